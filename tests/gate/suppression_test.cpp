// Suppression comments: how they are read, what they cover, and what is
// reported about the ones that cover nothing.
#include "gate/suppression.h"

#include <gtest/gtest.h>

#include "detect/syntax/source_kind.h"
#include "gate/gate_test_util.h"

namespace tessaron::gate {
namespace {

using testing::fake_files;
using testing::report_of;
using testing::violation;

const SourceKind kTsx = source_kind_for_path("a.tsx");

using Found = std::vector<std::pair<uint32_t, std::string>>;  // line, rule

// Reduces each suppression to its line and rule, in the order found. A comment naming two rules
// gives two entries with the same line, and a comment read twice would show up as an extra entry.
Found lines_and_rules(std::string_view text, std::string_view path) {
  Found got;
  for (const Suppression& s : find_suppressions(text, source_kind_for_path(path))) got.emplace_back(s.line, s.rule);
  return got;
}

TEST(FindSuppressions, ReadsCommentLinesOnly) {
  struct Case {
    std::string line;
    bool found;
    uint32_t col;
    std::string rule;
    std::string reason;
  };
  // The column is that of the first non-blank byte of the line: 4 after one tab and two spaces,
  // and 3 for the JSX case, which is the brace and not the comment inside it. A reason needs the
  // colon, so "r because" yields rule r and an empty reason. Spaces and the trailing carriage
  // return are trimmed. A marker without a rule is still found, with an empty rule, which lets
  // decide report it.
  const Case cases[] = {
      {"// tessaron-ignore-next-line raw-db-call-in-component: seeded in tests", true, 1, "raw-db-call-in-component",
       "seeded in tests"},
      {"\t  //tessaron-ignore-next-line   r-1 :  spaced out  \r", true, 4, "r-1", "spaced out"},
      {"  {/* tessaron-ignore-next-line r: inside JSX */}", true, 3, "r", "inside JSX"},
      {"/* tessaron-ignore-next-line r: block */", true, 1, "r", "block"},
      {"// tessaron-ignore-next-line r", true, 1, "r", ""},
      {"// tessaron-ignore-next-line r:   ", true, 1, "r", ""},
      {"// tessaron-ignore-next-line r because", true, 1, "r", ""},
      {"// tessaron-ignore-next-line: no rule", true, 1, "", "no rule"},
      {"// tessaron-ignore-next-line", true, 1, "", ""},
      {"// tessaron-ignore-next-lines r: other marker", false, 0, "", ""},
      {"fetch(x); // tessaron-ignore-next-line r: after code", false, 0, "", ""},
      {"const s = '// tessaron-ignore-next-line r: in a string';", false, 0, "", ""},
      {"/* tessaron-ignore-next-line r: unclosed", false, 0, "", ""},
      {"// see tessaron-ignore-next-line r: not at the start", false, 0, "", ""},
  };
  // Each line between code that parses, and between text that does not
  // (read by the lexer alone): the same reading either way.
  for (const auto& [before, after] : {std::pair{"x();\n", "\ny();"}, std::pair{"first line\n", "\nlast"}}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(before + c.line);
      std::vector<Suppression> found = find_suppressions(before + c.line + after, kTsx);
      // Stops the test before found[0] is read from an empty list, and also rejects a second entry
      // for the same comment.
      ASSERT_EQ(found.size(), c.found ? 1u : 0u);
      if (!c.found) continue;
      EXPECT_EQ(found[0].line, 2u);
      EXPECT_EQ(found[0].col, c.col);
      EXPECT_EQ(found[0].rule, c.rule);
      EXPECT_EQ(found[0].reason, c.reason);
    }
  }
}

// What counts as a comment follows from parsing the text for its source kind, not from how a line
// looks. The same marker is plain text inside a pre element in a.tsx, yet counts inside the JSX of
// a.ts, where the parse fails and the lexer reads alone.
TEST(FindSuppressions, OnlyCommentsOfTheCodeCount) {
  struct Case {
    const char* name;
    const char* path;
    std::string text;
    Found found;
  };
  const std::string marker = "// tessaron-ignore-next-line r: reason\n";
  const Case cases[] = {
      {"inside a template literal", "a.tsx", "const t = `\n" + marker + "`;\nfetch(x);\n", {}},
      {"inside a template after a substitution", "a.tsx", "const t = `${a}\n" + marker + "${ {b: 1}.b }`;\n", {}},
      {"after a template with a substitution", "a.tsx", "const t = `${a}`;\n" + marker, {{2, "r"}}},
      {"inside a string continued over lines",
       "a.tsx",
       "const s = '\\\n// tessaron-ignore-next-line r: reason\\\n';\n",
       {}},
      {"inside a block comment", "a.tsx", "/*\n" + marker + "*/\n", {}},
      {"after a regular expression holding a quote", "a.tsx", "const re = /'/;\n" + marker, {{2, "r"}}},
      {"after a division", "a.tsx", "const q = a / b; const r = c / d;\n" + marker, {{2, "r"}}},
      {"first line after a byte order mark", "a.tsx", "\xEF\xBB\xBF" + marker + "fetch(x);\n", {{1, "r"}}},
      {"in a JSX expression container",
       "a.tsx",
       "<div>\n  {/* tessaron-ignore-next-line r: jsx */}\n</div>\n",
       {{2, "r"}}},
      {"two rules", "a.tsx", "// tessaron-ignore-next-line a, b-2 : both\n", {{1, "a"}, {1, "b-2"}}},
      {"after an unterminated comment", "a.tsx", "/* open\n" + marker, {}},
      // JSX text is text, whatever it holds.
      {"after JSX text holding `/*`, up to a later `*/`",
       "a.tsx",
       "export const A = () => (\n"
       "  <div>\n"
       "    <p>Globs like src/*.ts</p>\n"
       "    {/* tessaron-ignore-next-line r: reason */}\n"
       "    <img src={fetch(x)} />\n"
       "  </div>\n"
       ");\n",
       {{4, "r"}}},
      {"after JSX text holding `/*`, with no `*/` after",
       "a.jsx",
       "const A = <p>src/*.ts</p>;\n" + marker + "fetch(x);\n",
       {{2, "r"}}},
      {"in JSX text that reads as a line comment",
       "a.tsx",
       "const A = (\n  <pre>\n    " + marker + "  </pre>\n);\nfetch(x);\n",
       {}},
      {"after a regular expression after a parenthesis",
       "a.tsx",
       "if (ok) /`/.test(s);\n" + marker + "fetch(`/x`);\n",
       {{2, "r"}}},
      {"hashbang and HTML-like comments are not suppressions",
       "a.cjs",
       "#!tessaron-ignore-next-line r: reason\nfetch(x);\n<!--tessaron-ignore-next-line r: reason\nfetch(x);\n",
       {}},
      // Comments read in a trial parse the parser abandons are read again:
      // each counts once.
      {"in an abandoned type argument list", "a.ts", "const ok = a <\n  " + marker + "  b;\n", {{2, "r"}}},
      {"in an abandoned arrow function head", "a.ts", "const v = (\n  " + marker + "  fetch(x)\n);\n", {{2, "r"}}},
      {"before JSX in a .js file, parsed again with JSX", "a.js", marker + "const A = () => <p>x</p>;\n", {{1, "r"}}},
      // A text the parser gives up on is read by the lexer alone, as
      // before: there JSX text that reads as a comment still counts.
      {"a syntax error", "a.tsx", marker + "fetch(x);\nconst = 1;\n", {{1, "r"}}},
      {"JSX in a .ts file", "a.ts", "const e = <p>Don't\n" + marker + "</p>;\n", {{2, "r"}}},
      {"nesting past the parser's bound", "a.ts", marker + "fetch(x);\n" + std::string(100000, '['), {{1, "r"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Compares the complete list, so a comment counted twice after an abandoned trial parse fails
    // as surely as a missed one.
    EXPECT_EQ(lines_and_rules(c.text, c.path), c.found);
  }
  // A BOM counts in the column, which is in bytes.
  std::vector<Suppression> bom = find_suppressions("\xEF\xBB\xBF" + marker, kTsx);
  ASSERT_EQ(bom.size(), 1u);
  EXPECT_EQ(bom[0].col, 4u);
}

TEST(SuppressionVerdict, OneCommentCoversEveryRuleItNames) {
  const std::string file = "./A.tsx";
  const std::string text =
      "// tessaron-ignore-next-line raw-global-io-in-component, raw-db-call-in-component: seeded\n"  // 1
      "fetch(db.query(x));\n"                                                                        // 2
      "// tessaron-ignore-next-line raw-global-io-in-component, banned-import-in-component\n"        // 3
      "fetch(y);\n";                                                                                 // 4
  Report r = report_of({violation(file, 2, 1, "raw-global-io-in-component", "fetch(db.query(x));"),
                        violation(file, 2, 7, "raw-db-call-in-component", "fetch(db.query(x));"),
                        violation(file, 4, 1, "raw-global-io-in-component", "fetch(y);")});
  // Null means no baseline and false disallows empty runs, so the comments alone can cover
  // anything here.
  Verdict v = decide(r, nullptr, false, fake_files({{file, text}}));
  // One entry per violation, in report order. The third stays uncovered although its comment names
  // the right rule, because that comment gives no reason.
  EXPECT_EQ(v.coverage, (std::vector<Coverage>{Coverage::kSuppressed, Coverage::kSuppressed, Coverage::kNone}));
  std::vector<std::pair<std::string, SuppressionNote::Kind>> notes;
  for (const SuppressionNote& n : v.suppression_notes) notes.emplace_back(n.suppression.rule, n.kind);
  EXPECT_EQ(notes, (std::vector<std::pair<std::string, SuppressionNote::Kind>>{
                       {"raw-global-io-in-component", SuppressionNote::kNoReason},
                       {"banned-import-in-component", SuppressionNote::kNoReason}}));
}

TEST(SuppressionVerdict, MatchedUnmatchedAndReasonless) {
  const std::string file = "./web/components/A.tsx";
  const std::string text =
      "// tessaron-ignore-next-line raw-global-io-in-component: health probe\n"  // 1
      "fetch('/health'); fetch('/ready');\n"                                     // 2
      "// tessaron-ignore-next-line raw-db-call-in-component: wrong rule\n"      // 3
      "fetch('/x');\n"                                                           // 4
      "// tessaron-ignore-next-line raw-global-io-in-component\n"                // 5
      "fetch('/y');\n"                                                           // 6
      "// tessaron-ignore-next-line raw-global-io-in-component: two lines up\n"  // 7
      "\n"                                                                       // 8
      "fetch('/z');\n"                                                           // 9
      "// tessaron-ignore-next-line: no rule given\n";                           // 10
  auto io = [&](uint32_t line, uint32_t col, const char* snippet) {
    return violation(file, line, col, "raw-global-io-in-component", snippet);
  };
  Report r = report_of({io(2, 1, "fetch('/health'); fetch('/ready');"), io(2, 19, "fetch('/health'); fetch('/ready');"),
                        io(4, 1, "fetch('/x');"), io(6, 1, "fetch('/y');"), io(9, 1, "fetch('/z');")});
  Verdict v = decide(r, nullptr, false, fake_files({{file, text}}));
  EXPECT_EQ(v.coverage, (std::vector<Coverage>{Coverage::kSuppressed, Coverage::kSuppressed, Coverage::kNone,
                                               Coverage::kNone, Coverage::kNone}));
  EXPECT_EQ(v.status, 1);
  std::vector<std::pair<uint32_t, SuppressionNote::Kind>> notes;
  for (const SuppressionNote& n : v.suppression_notes) notes.emplace_back(n.suppression.line, n.kind);
  EXPECT_EQ(notes, (std::vector<std::pair<uint32_t, SuppressionNote::Kind>>{{3, SuppressionNote::kUnmatched},
                                                                            {5, SuppressionNote::kNoReason},
                                                                            {7, SuppressionNote::kUnmatched},
                                                                            {10, SuppressionNote::kNoRule}}));
  EXPECT_TRUE(v.unread.empty());
}

// A reason that only holds a place covers nothing, and the note says so;
// the reason that does cover is kept for the reports.
TEST(SuppressionVerdict, PlaceholderReasonsCoverNothing) {
  struct Case {
    std::string reason;
    bool placeholder;
  };
  const Case cases[] = {
      {"REASON", true},
      {"reason", true},
      {"<reason>", true},
      {"[REASON]", true},
      {"TODO", true},
      {"todo: explain", true},
      {"TBD.", true},
      {"FIXME later", true},
      {"XXX", true},
      {"N/A", true},
      {"none", true},
      {"...", true},
      {"\xe2\x80\xa6", true},
      {"-", true},
      {"\"none\"", true},
      {"health probe, no data", false},
      {"todos are fetched by the server", false},
      {"reason given in ADR-12", false},
      {"TBDs resolved in #41", false},
      {"ok", false},
  };
  const std::string file = "./A.tsx";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    // Checks the classification by itself; the rest of the loop checks that decide acts on it once
    // the reason has been read out of a comment.
    EXPECT_EQ(is_placeholder_reason(c.reason), c.placeholder);
    const std::string text = "// tessaron-ignore-next-line raw-global-io-in-component: " + c.reason + "\nfetch(y);\n";
    Verdict v = decide(report_of({violation(file, 2, 1, "raw-global-io-in-component", "fetch(y);")}), nullptr, false,
                       fake_files({{file, text}}));
    if (c.placeholder) {
      EXPECT_EQ(v.coverage, std::vector<Coverage>{Coverage::kNone});
      ASSERT_EQ(v.suppression_notes.size(), 1u);
      EXPECT_EQ(v.suppression_notes[0].kind, SuppressionNote::kPlaceholderReason);
      EXPECT_EQ(v.status, 1);
    } else {
      EXPECT_EQ(v.coverage, std::vector<Coverage>{Coverage::kSuppressed});
      // One violation gives one reason, with the text after the colon kept as written.
      EXPECT_EQ(v.reasons, std::vector<std::string>{c.reason});
      EXPECT_TRUE(v.suppression_notes.empty());
    }
  }
}

TEST(SuppressionVerdict, SuppressedViolationsUseNoBaselineCountAndUnreadFilesAreNoted) {
  const std::string a = "./a.tsx", b = "./b.tsx";
  Violation in_a = violation(a, 2, 1, "r", "x();");
  Violation in_b = violation(b, 2, 1, "r", "x();");
  // in_b has the same rule and snippet as in_a, but the baseline is made from in_a, so it must not
  // cover the violation in the other file.
  Baseline baseline = baseline_of({in_a});
  Verdict v = decide(report_of({in_a, in_b}), &baseline, false,
                     fake_files({{a, "// tessaron-ignore-next-line r: reviewed\nx();\n"}}));
  // The comment covers a.tsx before the baseline is drawn on, so the baseline entry stays unspent
  // and turns up in stale.
  EXPECT_EQ(v.coverage, (std::vector<Coverage>{Coverage::kSuppressed, Coverage::kNone}));
  ASSERT_EQ(v.stale.size(), 1u);  // the baseline entry for a.tsx is now unused
  ASSERT_EQ(v.unread.size(), 1u);
  EXPECT_EQ(v.unread[0].file, b);
  EXPECT_EQ(v.unread[0].reason, "No such file or directory (os error 2)");
  // The 1 comes from the uncovered violation in b.tsx. A source file that cannot be read does not
  // raise the status to 2, as an error listed in the report does.
  EXPECT_EQ(v.status, 1);
}

// 0 is a pass, 1 a new violation, and 2 a run that cannot be judged: an empty one, unless allowed,
// or one whose report lists errors.
TEST(Verdict, EveryStatus) {
  Violation x = violation("./a.tsx", 1, 1, "r", "x();");
  Baseline covers_x = baseline_of({x});
  struct Case {
    const char* name;
    Report report;
    bool use_baseline;
    bool allow_empty;
    int status;
  };
  Report with_error = report_of({x});
  with_error.errors = {"read ./b.tsx: Permission denied (os error 13)"};
  // The 0 makes this an empty run as well. Its case allows empty runs, which would otherwise give
  // status 0, so the expected 2 shows that errors count regardless of that permission.
  Report config_error = report_of({}, 0);
  config_error.errors = {"config read cfg.json: No such file or directory (os error 2)"};
  const Case cases[] = {
      {"clean run", report_of({}), false, false, 0},
      {"new violation", report_of({x}), false, false, 1},
      {"baselined violation", report_of({x}), true, false, 0},
      {"empty run", report_of({}, 0), false, false, 2},
      {"empty run allowed", report_of({}, 0), false, true, 0},
      {"error with covered violations", with_error, true, false, 2},
      {"configuration error, even when empty runs are allowed", config_error, false, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // With no files to read, no suppression can apply, so where a violation is covered the
    // baseline alone did it.
    Verdict v = decide(c.report, c.use_baseline ? &covers_x : nullptr, c.allow_empty, fake_files({}));
    EXPECT_EQ(v.status, c.status);
  }
}

}  // namespace
}  // namespace tessaron::gate
