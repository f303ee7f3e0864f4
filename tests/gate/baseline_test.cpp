// The baseline: fingerprints that survive unrelated edits, counts, stale
// entries, the file's exact layout and what an invalid one is told.
#include "gate/baseline.h"

#include <gtest/gtest.h>

#include "gate/gate_test_util.h"

namespace tessaron::gate {
namespace {

using testing::fake_files;
using testing::report_of;
using testing::violation;

// Builds violations in memory and takes them through the baseline's life: fingerprinting, folding
// into entries, rendering to JSON, parsing back and deciding a later run. The verdict tests feed
// the uncovered violations of a first run to baseline_of and hand the result to decide with a
// changed report, so they cover both functions together. The file tests pin the rendered text and
// the parser's error strings byte for byte, which makes a change of wording or layout show up
// here. Source texts come from fake_files, not from disk.
const char* const kFile = "./web/src/components/A.tsx";

TEST(Fingerprint, NamesFileRuleMessageAndSnippetButNotThePosition) {
  Violation v = violation(kFile, 3, 1, "banned-import-in-component", "import pg from 'pg';");
  std::string print = fingerprint(v);
  // The print is fixed at 16 lowercase hex digits. The column numbers expected by the invalid-file
  // test further down depend on that width.
  EXPECT_EQ(print.size(), 16u);
  EXPECT_EQ(print.find_first_not_of("0123456789abcdef"), std::string::npos);

  Violation moved = v;
  moved.line = 40;
  moved.col = 9;
  EXPECT_EQ(fingerprint(moved), print);

  Violation other_file = v, other_rule = v, other_message = v, other_snippet = v;
  other_file.file += "x";
  other_rule.rule = "raw-db-call-in-component";
  other_message.message += ".";
  other_snippet.snippet = "import pg from 'pg'";
  for (const Violation* w : {&other_file, &other_rule, &other_message, &other_snippet}) {
    EXPECT_NE(fingerprint(*w), print);
  }
  // Lengths keep field boundaries: moving a byte from one text to the next
  // changes the fingerprint.
  Violation shifted = v;
  // The "t" cut from the end of the rule is put at the front of the message, so rule and message
  // joined together are the same bytes as before. A hash over the bare concatenation could not
  // tell the two apart.
  shifted.rule = "banned-import-in-componen";
  shifted.message = "t" + v.message;
  EXPECT_NE(fingerprint(shifted), print);
}

TEST(BaselineVerdict, SurvivesLineShiftsAndEditsElsewhere) {
  const std::string before = "import pg from 'pg';\nconst a = 1;\nfetch('/x');\n";
  const std::string after = "// new header\n\nimport pg from 'pg';\nconst a = 2; // edited\n\nfetch('/x');\n";
  Report old_run = report_of({violation(kFile, 1, 1, "banned-import-in-component", "import pg from 'pg';"),
                              violation(kFile, 3, 1, "raw-global-io-in-component", "fetch('/x');")});
  // With no baseline to cover them both violations are uncovered, so baseline_of receives the two
  // and makes an entry for each.
  Verdict first = decide(old_run, nullptr, false, fake_files({{kFile, before}}));
  Baseline baseline = baseline_of(first.uncovered());

  // The positions follow the edited text: two added lines at the top move the import from 1 to 3,
  // and one more blank line moves the fetch from 3 to 6.
  Report new_run = report_of({violation(kFile, 3, 1, "banned-import-in-component", "import pg from 'pg';"),
                              violation(kFile, 6, 1, "raw-global-io-in-component", "fetch('/x');")});
  Verdict v = decide(new_run, &baseline, false, fake_files({{kFile, after}}));
  EXPECT_EQ(v.status, 0);
  EXPECT_EQ(v.count(Coverage::kBaselined), 2u);
  EXPECT_TRUE(v.stale.empty());

  // An edit of the offending line itself is a new violation, and the old
  // entry is stale.
  new_run.violations[1].snippet = "fetch('/y');";
  v = decide(new_run, &baseline, false, fake_files({{kFile, after}}));
  EXPECT_EQ(v.status, 1);
  // This has to be an ASSERT, because the next line indexes the list and would read past its end
  // if it were empty.
  ASSERT_EQ(v.uncovered().size(), 1u);
  EXPECT_EQ(v.uncovered()[0].snippet, "fetch('/y');");
  ASSERT_EQ(v.stale.size(), 1u);
  EXPECT_EQ(v.stale[0].entry.snippet, "fetch('/x');");
}

TEST(BaselineVerdict, DuplicateSnippetsAreCountedAndStaleCountsListed) {
  // Only the line differs between calls, so all the results share one fingerprint and fold into a
  // single entry with a count.
  auto dup = [](uint32_t line) { return violation(kFile, line, 3, "raw-global-io-in-component", "fetch(u);"); };
  Baseline baseline = baseline_of({dup(4), dup(9)});
  ASSERT_EQ(baseline.entries.size(), 1u);
  EXPECT_EQ(baseline.entries[0].count, 2u);

  // Each case replays the duplicate at the given lines against an entry of count 2. With one
  // occurrence, one of the two is used and `unused` is 1. With none it is 2, and the status is
  // still 0, since stale entries alone do not fail a run.
  struct Case {
    std::vector<uint32_t> lines;
    int status;
    std::vector<uint32_t> uncovered_lines;
    uint64_t unused;
  };
  const Case cases[] = {
      {{5, 12}, 0, {}, 0},
      {{5, 12, 20}, 1, {20}, 0},  // the baseline covers the first two in report order
      {{7}, 0, {}, 1},
      {{}, 0, {}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.lines));
    std::vector<Violation> vs;
    for (uint32_t line : c.lines) vs.push_back(dup(line));
    Verdict v = decide(report_of(vs), &baseline, false, fake_files({}));
    EXPECT_EQ(v.status, c.status);
    std::vector<uint32_t> lines;
    for (const Violation& u : v.uncovered()) lines.push_back(u.line);
    EXPECT_EQ(lines, c.uncovered_lines);
    // An entry that is fully used is not listed as stale at all, so an empty list stands for 0
    // unused and must not be indexed.
    EXPECT_EQ(v.stale.empty() ? 0 : v.stale[0].unused, c.unused);
  }
}

TEST(BaselineFile, SortedReviewableLayoutReadsBack) {
  // The input is deliberately out of order, and the two z-rule violations differ only in line. The
  // output must have three entries, a.tsx before b.tsx, with the z-rule pair counted as 2. The tab
  // and quotes in its snippet exercise JSON escaping.
  Baseline b = baseline_of({violation("b.tsx", 1, 1, "raw-db-call-in-component", "db.query(q);"),
                            violation("a.tsx", 9, 1, "z-rule", "x\t\"y\""),
                            violation("a.tsx", 2, 1, "banned-import-in-component", "import a from 'axios';"),
                            violation("a.tsx", 7, 1, "z-rule", "x\t\"y\"")});
  std::string text = render_baseline(b);
  // The fingerprints are computed with line and column 0, which works because the position is no
  // part of them.
  const std::string expected =
      "{\n"
      "  \"version\": 1,\n"
      "  \"entries\": [\n"
      "    {\n"
      "      \"fingerprint\": \"" +
      fingerprint(violation("a.tsx", 0, 0, "banned-import-in-component", "import a from 'axios';")) +
      "\",\n"
      "      \"file\": \"a.tsx\",\n"
      "      \"rule\": \"banned-import-in-component\",\n"
      "      \"message\": \"message of banned-import-in-component\",\n"
      "      \"snippet\": \"import a from 'axios';\",\n"
      "      \"count\": 1\n"
      "    },\n"
      "    {\n"
      "      \"fingerprint\": \"" +
      fingerprint(violation("a.tsx", 0, 0, "z-rule", "x\t\"y\"")) +
      "\",\n"
      "      \"file\": \"a.tsx\",\n"
      "      \"rule\": \"z-rule\",\n"
      "      \"message\": \"message of z-rule\",\n"
      "      \"snippet\": \"x\\t\\\"y\\\"\",\n"
      "      \"count\": 2\n"
      "    },\n"
      "    {\n"
      "      \"fingerprint\": \"" +
      fingerprint(violation("b.tsx", 0, 0, "raw-db-call-in-component", "db.query(q);")) +
      "\",\n"
      "      \"file\": \"b.tsx\",\n"
      "      \"rule\": \"raw-db-call-in-component\",\n"
      "      \"message\": \"message of raw-db-call-in-component\",\n"
      "      \"snippet\": \"db.query(q);\",\n"
      "      \"count\": 1\n"
      "    }\n"
      "  ]\n"
      "}\n";
  EXPECT_EQ(text, expected);
  Result<Baseline> back = parse_baseline(text);
  ASSERT_TRUE(back.ok()) << back.error();
  // Rendering the parsed baseline again compares all the fields at once: a field lost or altered
  // in parsing would change the text.
  EXPECT_EQ(render_baseline(*back), text);
  EXPECT_EQ(render_baseline(Baseline{}), "{\n  \"version\": 1,\n  \"entries\": []\n}\n");
  // Hand-edited files may differ from the rendered layout: key order and whitespace are free.
  ASSERT_TRUE(parse_baseline("{\"entries\":[],\"version\":1}").ok());
}

TEST(BaselineFile, InvalidFilesSayWhatAndWhere) {
  Violation v = violation("./a.tsx", 1, 1, "r", "s");
  const std::string good_print = fingerprint(v);
  // The file, rule, message and snippet must equal those of `v`, or good_print would not match the
  // entry. The count is passed as text and spliced in unquoted.
  auto entry = [&](const std::string& print, const std::string& count) {
    return "{\"fingerprint\":\"" + print +
           "\",\"file\":\"./a.tsx\",\"rule\":\"r\",\"message\":\"message of r\",\"snippet\":\"s\",\"count\":" + count +
           "}";
  };
  struct Case {
    std::string text;
    std::string error;
  };
  // Positions point at the offending value, at the key for an unknown field, or at the opening
  // brace of the object for a missing field or a repeated entry. In the zero count case the prefix
  // takes 24 columns and the entry 109 up to its count, so the 0 stands at column 134. The
  // repeated entry has a different count, which shows that the fingerprint alone makes it a
  // duplicate.
  const Case cases[] = {
      {"", "EOF while parsing a value at line 1 column 1"},
      {"{\"version\":2,\"entries\":[]}",
       "unsupported baseline version 2 (this gate reads version 1) at line 1 column 12"},
      {"{\"entries\":[]}", "missing field `version` at line 1 column 1"},
      {"{\"version\":1,\n\"entries\":[\n" + entry("0000000000000000", "1") + "]}",
       "fingerprint `0000000000000000` does not match the entry's file, rule, message and snippet "
       "(expected `" +
           good_print + "`) at line 3 column 16"},
      {"{\"version\":1,\"entries\":[" + entry(good_print, "0") + "]}", "count must be at least 1 at line 1 column 134"},
      {"{\"version\":1,\"entries\":[" + entry(good_print, "1") + ",\n" + entry(good_print, "2") + "]}",
       "entry repeats an earlier one (fingerprint `" + good_print + "`) at line 2 column 1"},
      {"{\"version\":1,\"entries\":[{\"file\":\"a\"}]}", "missing field `fingerprint` in entry at line 1 column 25"},
      {"{\"version\":1,\"entries\":[{\"line\":3}]}",
       "unknown field `line`, expected one of `fingerprint`, `file`, `rule`, `message`, `snippet`, "
       "`count` at line 1 column 26"},
      {"{\"version\":1,\"entries\":{}}", "invalid type: map, expected a sequence at line 1 column 24"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Result<Baseline> r = parse_baseline(c.text);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), c.error);
  }
}

}  // namespace
}  // namespace tessaron::gate
