// The built checker piped into the built tessaron-gate on a component
// whose JSX text looks like comments: the suppression in the code covers
// its finding, the text covers nothing.
#include <gtest/gtest.h>

#include "gate/gate_harness.h"

namespace tessaron::testing {
namespace {

TEST(GateSuppressionE2E, JsxTextIsNeverASuppression) {
  FixtureTree tree;
  tree.write("web/src/components/Docs.tsx",
             "export function Docs() {\n"
             "  return (\n"
             "    <div>\n"
             "      <p>Globs like src/*.ts</p>\n"
             "      {/* tessaron-ignore-next-line raw-global-io-in-component: warms the cache, no data */}\n"
             "      <img src={String(fetch('/warm'))} />\n"
             "      <pre>\n"
             "        // tessaron-ignore-next-line raw-global-io-in-component: sample text\n"
             "        {String(fetch('/data'))}\n"
             "      </pre>\n"
             "    </div>\n"
             "  );\n"
             "}\n");
  RunOutput report = run_tessaron({"web"}, tree.root());
  ASSERT_EQ(report.status, 0);
  RunOutput r = run_gate({}, tree.root(), report.out);
  EXPECT_EQ(r.status, 1);
  // The fetch after the text is new; the one after the comment is covered.
  EXPECT_EQ(r.out,
            "web/src/components/Docs.tsx:9:17: high raw-global-io-in-component: direct `fetch(...)` in "
            "presentation file \u2014 wrap transport in a service/API client\n"
            "    {String(fetch('/data'))}\n"
            "\n"
            "1 file scanned, 2 violations: 1 new, 1 suppressed\n"
            "  raw-global-io-in-component: 2 (1 new, 1 suppressed)\n"
            "gate failed: 1 new violation\n");
  EXPECT_EQ(r.err, "");
}

TEST(GateSuppressionE2E, CrLineEndsEndNoLineSoTheSuppressionIsToldToMatchNothing) {
  // Only LF ends the checker's lines: with CR line ends the file is one
  // line, and the suppression covers the line after it, which is none.
  FixtureTree tree;
  tree.write("web/src/components/Old.tsx",
             "export function Old() {\r"
             "  // tessaron-ignore-next-line raw-global-io-in-component: legacy ping\r"
             "  fetch('/ping');\r"
             "}\r");
  RunOutput report = run_tessaron({"web"}, tree.root());
  ASSERT_EQ(report.status, 0);
  RunOutput r = run_gate({}, tree.root(), report.out);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out,
            "web/src/components/Old.tsx:1:98: high raw-global-io-in-component: direct `fetch(...)` in "
            "presentation file \u2014 wrap transport in a service/API client\n"
            "    export function Old() {\\r  // tessaron-ignore-next-line raw-global-io-in-component: legacy "
            "ping\\r  fetch('/ping');\\r}\n"
            "\n"
            "web/src/components/Old.tsx:1:27: warning: suppression of `raw-global-io-in-component` matches no "
            "violation on the next line\n"
            "\n"
            "1 file scanned, 1 violation: 1 new\n"
            "  raw-global-io-in-component: 1 (1 new)\n"
            "gate failed: 1 new violation\n");
  EXPECT_EQ(r.err, "");
}

// The reason the editor's quick fix leaves for the user to write: until it
// is written, and while it is a placeholder, the comment covers nothing and
// the gate fails, saying why.
TEST(GateSuppressionE2E, MissingAndPlaceholderReasonsFailTheGate) {
  struct Case {
    std::string reason;
    int status;
    std::string note;
  };
  const Case cases[] = {
      {"", 1,
       "web/src/components/Ping.tsx:2:3: warning: suppression of `raw-global-io-in-component` gives no reason, so "
       "it covers nothing: write `// tessaron-ignore-next-line raw-global-io-in-component: REASON`\n"},
      {" REASON", 1,
       "web/src/components/Ping.tsx:2:3: warning: suppression of `raw-global-io-in-component` gives the "
       "placeholder `REASON` as its reason, so it covers nothing: write why the finding is acceptable here\n"},
      {" TODO: fill in", 1,
       "web/src/components/Ping.tsx:2:3: warning: suppression of `raw-global-io-in-component` gives the "
       "placeholder `TODO: fill in` as its reason, so it covers nothing: write why the finding is acceptable "
       "here\n"},
      {" health check, no data", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    FixtureTree tree;
    tree.write("web/src/components/Ping.tsx",
               "export function Ping() {\n"
               "  // tessaron-ignore-next-line raw-global-io-in-component:" +
                   c.reason +
                   "\n"
                   "  fetch('/health');\n"
                   "}\n");
    RunOutput report = run_tessaron({"web"}, tree.root());
    ASSERT_EQ(report.status, 0);
    RunOutput r = run_gate({}, tree.root(), report.out);
    EXPECT_EQ(r.status, c.status) << r.out;
    if (c.note.empty()) {
      EXPECT_EQ(r.out.find("warning:"), std::string::npos) << r.out;
    } else {
      EXPECT_NE(r.out.find(c.note), std::string::npos) << r.out;
    }
  }
}

}  // namespace
}  // namespace tessaron::testing
