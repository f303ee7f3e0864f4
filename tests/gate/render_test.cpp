// The output formats' details that other tools depend on: GitHub's command
// escaping, SARIF columns, URIs and fingerprints.
#include "gate/render.h"

#include <gtest/gtest.h>

#include "gate/gate_test_util.h"
#include "gate/source_position.h"

namespace tessaron::gate {
namespace {

using testing::fake_files;
using testing::report_of;
using testing::violation;

// Each case renders one violation and compares the whole first output line. File and title are
// properties of the command; the message and the snippet after it are its data.
TEST(GithubFormat, EscapesDataAndProperties) {
  struct Case {
    std::string file, rule, message, snippet;
    std::string command;
  };
  // Properties also escape ":" and ",", so "r:1,2" becomes "r%3A1%2C2", while data keeps "a: b, c"
  // as it is. A percent sign is always escaped, so a file named "%0A" gives "%250A" and is not
  // read back as a line break. Breaks inside a snippet are shown as a visible \r\n; the %0A before
  // it is the gate's own separator.
  const Case cases[] = {
      {"./a.tsx", "r", "100% sure", "x", "::error file=./a.tsx,line=1,col=1,title=r::100%25 sure%0Ax\n"},
      {"./a:b,c.tsx", "r:1,2", "m", "a\r\nb",
       "::error file=./a%3Ab%2Cc.tsx,line=1,col=1,title=r%3A1%2C2::m%0Aa\\r\\nb\n"},
      {"./%0A.tsx", "r", "a: b, c", "::x::", "::error file=./%250A.tsx,line=1,col=1,title=r::a: b, c%0A::x::\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    Violation v{c.file, 1, 1, c.rule, "high", c.message, c.snippet};
    Verdict verdict = decide(report_of({v}), nullptr, false, fake_files({}));
    std::string out = render_github(verdict);
    // Taking the text up to and including the first newline means a raw line break let through
    // from a field would cut the command short and fail the comparison.
    EXPECT_EQ(out.substr(0, out.find('\n') + 1), c.command);
  }
}

// The order is part of the check: the violation, then the unused suppression, then the checker's
// error, which has no file to point at, then the summary. With a checker error, that error is
// given as the cause of failure, not the new violation.
TEST(GithubFormat, AnnotatesNotesAndEndsWithTheSummary) {
  Violation medium = violation("./a.tsx", 2, 5, "inline-query-in-component", "q = sql`x`;", "medium");
  Report r = report_of({medium}, 3);
  r.errors = {"read ./b.tsx: Permission denied (os error 13)"};
  Verdict v = decide(r, nullptr, false,
                     fake_files({{"./a.tsx", "// tessaron-ignore-next-line other-rule: why\n    q = sql`x`;\n"}}));
  EXPECT_EQ(render_github(v),
            "::warning file=./a.tsx,line=2,col=5,title=inline-query-in-component::message of "
            "inline-query-in-component%0Aq = sql`x`;\n"
            "::warning file=./a.tsx,line=1,col=1,title=tessaron-gate::suppression of `other-rule` "
            "matches no violation on the next line\n"
            "::error title=tessaron::read ./b.tsx: Permission denied (os error 13)\n"
            "3 files scanned, 1 violation: 1 new\n"
            "  inline-query-in-component: 1 (1 new)\n"
            "gate failed: the checker reported 1 error\n");
}

// The page is inert whatever the report holds: every report text is
// escaped, nothing refers to anything outside the page, and the policy
// forbids requests and scripts.
TEST(HtmlFormat, ReportTextsCannotBreakOutOfThePage) {
  // The fields try different ways out: a tag in the path, a quote that would end an attribute in
  // the rule, a raw escape character in the message, and closing tags in the snippet.
  Violation hostile{"web/<img src=x onerror=alert(1)>.tsx", 1, 1, "r\"><script>", "high", "m & \x1b[31m",
                    "</pre><script>alert('x')</script>"};
  Report r = report_of({hostile});
  r.errors = {"read <b>x</b>: boom"};
  std::string page = render_html(decide(r, nullptr, false, fake_files({})));
  // These must be missing from the whole page, so the page's own markup may not use them either.
  for (const char* absent : {"<script", "<img", "<b>", "<link", "url(", "http://", "https://", "\x1b"}) {
    EXPECT_EQ(page.find(absent), std::string::npos) << absent;
  }
  // The path is searched without "web/" because a <wbr> follows each slash. The escape character
  // appears as the visible text \x1b. The policy string is also what probe_copy in
  // html_browser_test.cpp searches for, so a change here has to be made there too.
  for (const char* present :
       {"&lt;img src=x onerror=alert(1)&gt;.tsx", "&lt;/pre&gt;&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;",
        "r&quot;&gt;&lt;script&gt;", "m &amp; \\x1b[31m", "read &lt;b&gt;x&lt;/b&gt;: boom",
        "content=\"default-src 'none'; style-src 'unsafe-inline'\""}) {
    EXPECT_NE(page.find(present), std::string::npos) << present;
  }
}

TEST(SourcePosition, Utf16ColumnsFromByteColumns) {
  // "é" is two bytes and one unit; "😀" four bytes and two units.
  const std::string text =
      "ab\n\xc3\xa9"
      "x\n\xf0\x9f\x98\x80y\n\tz";
  std::vector<size_t> starts = line_starts(text);
  struct Case {
    uint32_t line, col, expected;
  };
  const Case cases[] = {
      {1, 1, 1},
      {1, 3, 3},
      {2, 3, 2},
      {2, 4, 3},
      {3, 5, 3},
      {4, 2, 2},
      {4, 5, 5},  // past the end of the last line: one unit per byte
      {9, 7, 7},  // no such line: the byte column as it is
      {1, 4000000000u, 4000000000u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.line) + ":" + std::to_string(c.col));
    EXPECT_EQ(utf16_column(text, starts, c.line, c.col), c.expected);
  }
}

TEST(SourcePosition, PathsBecomeUriReferences) {
  // Every leading "./" is dropped but "../" is kept, as it changes the target. Absolute paths get
  // a file scheme. Non-ASCII characters are encoded byte by byte, and the colon in "c:/x.tsx" is
  // encoded because "c:" would otherwise read as a URI scheme.
  const std::pair<std::string, std::string> cases[] = {
      {"./web/src/A.tsx", "web/src/A.tsx"},
      {"././web/A.tsx", "web/A.tsx"},
      {"web/my file#1%.tsx", "web/my%20file%231%25.tsx"},
      {"/abs/\xc3\xa9.tsx", "file:///abs/%C3%A9.tsx"},
      {"../up/a.tsx", "../up/a.tsx"},
      {"c:/x.tsx", "c%3A/x.tsx"},
  };
  for (const auto& [path, uri] : cases) EXPECT_EQ(path_to_uri(path), uri) << path;
}

TEST(SarifFormat, FingerprintsAreTheBaselinesWithAnOccurrence) {
  Violation a = violation("./a.tsx", 1, 1, "raw-db-call-in-component", "db.query(q);");
  Violation a_again = a;
  // Only the line differs, and the fingerprint does not depend on it, so both share one and need
  // the occurrence number to be told apart.
  a_again.line = 7;
  Violation b = violation("./a.tsx", 3, 1, "custom-rule", "x();", "low");
  // The other violation stands between the two equal ones, showing that occurrences are counted
  // per fingerprint: the results end in :1, :1 and :2.
  Verdict v = decide(report_of({a, b, a_again}), nullptr, false, fake_files({}));
  std::string sarif = render_sarif(v);
  const std::string print_a = fingerprint(a), print_b = fingerprint(b);
  EXPECT_NE(sarif.find("\"partialFingerprints\":{\"tessaron/v1\":\"" + print_a + ":1\"}"), std::string::npos);
  EXPECT_NE(sarif.find("\"partialFingerprints\":{\"tessaron/v1\":\"" + print_a + ":2\"}"), std::string::npos);
  EXPECT_NE(sarif.find("\"partialFingerprints\":{\"tessaron/v1\":\"" + print_b + ":1\"}"), std::string::npos);
  // A rule id the gate does not know is listed after the four, with a level
  // from its severity.
  EXPECT_NE(sarif.find("{\"ruleId\":\"custom-rule\",\"ruleIndex\":4,\"level\":\"note\""), std::string::npos);
  // Index 4 above is the fifth place, after the four known rules at 0 to 3, so the rule must also
  // be listed for the index to resolve.
  EXPECT_NE(sarif.find("{\"id\":\"custom-rule\""), std::string::npos);
}

// GitLab matches issues across pipelines by fingerprint: the one the
// baseline file writes, with the occurrence, as SARIF has it; only new
// violations are issues.
TEST(GitlabFormat, FingerprintsAreTheBaselineFilesWithAnOccurrence) {
  Violation a = violation("a.tsx", 1, 1, "raw-db-call-in-component", "db.query(q);");
  Violation a_again = a;
  a_again.line = 7;
  Violation old = violation("b.tsx", 3, 1, "inline-query-in-component", "sql`x`", "medium");
  const Baseline baseline = baseline_of({old});
  const std::string file = render_baseline(baseline);
  const std::string print_old = fingerprint(old), print_a = fingerprint(a);
  // This ties fingerprint() to the text the baseline file really holds, so the checks below speak
  // for the file's fingerprints too.
  ASSERT_NE(file.find("\"fingerprint\": \"" + print_old + "\""), std::string::npos) << file;
  Verdict v = decide(report_of({a, a_again, old}), &baseline, false, fake_files({}));
  const std::string gitlab = render_gitlab(v);
  EXPECT_NE(gitlab.find("\"fingerprint\": \"" + print_a + ":1\""), std::string::npos) << gitlab;
  EXPECT_NE(gitlab.find("\"fingerprint\": \"" + print_a + ":2\""), std::string::npos) << gitlab;
  // The search leaves out the occurrence suffix, so the baselined violation is caught under any
  // number.
  EXPECT_EQ(gitlab.find(print_old), std::string::npos) << gitlab;
  EXPECT_NE(gitlab.find("\"severity\": \"critical\""), std::string::npos);
  // With nothing new the output is still a valid, empty JSON array.
  EXPECT_EQ(render_gitlab(decide(report_of({old}), &baseline, false, fake_files({}))), "[]\n");
}

TEST(SarifFormat, UnknownRulesAndCheckerErrorsInTheirExactBytes) {
  Report report = report_of({violation("./a.tsx", 3, 1, "custom-rule", "x();", "low")});
  report.errors = {"read ./b.tsx: \"odd\"\x01"};
  std::string sarif = render_sarif(decide(report, nullptr, false, fake_files({})));
  // The leading comma and the closing brackets pin the unknown rule as the last in the list. Its
  // id serves for both descriptions, and low gives the level note.
  EXPECT_NE(sarif.find(",{\"id\":\"custom-rule\",\"shortDescription\":{\"text\":\"tessaron rule custom-rule\"},"
                       "\"fullDescription\":{\"text\":\"tessaron rule custom-rule\"},"
                       "\"defaultConfiguration\":{\"level\":\"note\"},"
                       "\"properties\":{\"tags\":[\"architecture\"]}}]}},\"columnKind\":\"utf16CodeUnits\""),
            std::string::npos);
  const std::string tail =
      "],\"invocations\":[{\"executionSuccessful\":false,\"toolExecutionNotifications\":[{\"level\":\"error\","
      "\"message\":{\"text\":\"read ./b.tsx: \\\"odd\\\"\\u0001\"}}]}]}]}\n";
  // Without this check a shorter output would make the unsigned subtraction below wrap around.
  ASSERT_GE(sarif.size(), tail.size());
  EXPECT_EQ(sarif.substr(sarif.size() - tail.size()), tail);
}

}  // namespace
}  // namespace tessaron::gate
