// Reading reports back and merging the reports of several shards.
#include "gate/report_input.h"

#include <gtest/gtest.h>

namespace tessaron::gate {
namespace {

// Severity, message and snippet are fixed, so a test that cares about a snippet sets it
// afterwards, and a violation left alone still holds "s".
Violation at(std::string file, uint32_t line, uint32_t col, std::string rule = "r") {
  return Violation{std::move(file), line, col, std::move(rule), "high", "m", "s"};
}

// Compares rendered text rather than the two reports: whatever render_report writes must survive
// parse_report and come out byte for byte the same.
TEST(ParseReport, ReadsBackWhatTheCheckerWrites) {
  Report report;
  // 4294967295 is the largest uint32_t, so the highest line a violation can hold. The second path
  // mixes a two-byte UTF-8 letter with a tab, quotes and a backslash, which JSON has to escape.
  report.violations = {at("./a/x.tsx", 4294967295u, 1), at("./b/\xc3\xa9\t\"q\"\\.jsx", 1, 7)};
  report.violations[1].snippet = "fetch(`\x01`) // \xe2\x80\x94";
  // A double holds whole numbers exactly only up to 2^53, so a parser that went through one would
  // round this count and the texts would differ.
  report.scanned = UINT64_MAX;
  report.errors = {"read ./c.tsx: Permission denied (os error 13)"};
  for (const Report& r : {report, Report{}}) {
    std::string doc = render_report(r);
    Result<Report> back = parse_report(doc);
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(render_report(*back), doc);
  }
  // Whitespace between tokens is accepted: reports may be pretty-printed.
  Result<Report> spaced = parse_report(" {\n \"errors\" : [ ] , \"scanned\" : 3 ,\"violations\":[]}\n");
  // Here errors comes first and violations last, so the order of the fields is free too.
  ASSERT_TRUE(spaced.ok()) << spaced.error();
  EXPECT_EQ(spaced->scanned, 3u);
}

TEST(ParseReport, TheViolationsOfOneLineShareItsSnippet) {
  Report report;
  report.violations = {at("a.js", 1, 1), at("a.js", 1, 9), at("b.js", 1, 1), at("b.js", 2, 1)};
  const std::string line(1 << 16, 'x');
  // The fourth violation is skipped and keeps the "s" that at() gave it, so it is the one whose
  // buffer must differ.
  for (size_t i = 0; i < 3; ++i) report.violations[i].snippet = line;
  Result<Report> back = parse_report(render_report(report));
  ASSERT_TRUE(back.ok()) << back.error();
  const std::vector<Violation>& v = back->violations;
  EXPECT_TRUE(v[0].snippet.same_buffer(v[1].snippet));
  EXPECT_TRUE(v[0].snippet.same_buffer(v[2].snippet));  // equal texts, whatever the file
  EXPECT_FALSE(v[0].snippet.same_buffer(v[3].snippet));
  EXPECT_EQ(v[3].snippet, "s");
}

TEST(ParseReport, InvalidInputsSayWhatAndWhere) {
  // A complete violation, 86 bytes long. In the trailing comma case it fills columns 16 to 101,
  // the comma is column 102, and the error names column 103, the bracket after it.
  const std::string v = R"({"file":"a","line":1,"col":1,"rule":"r","severity":"high","message":"m","snippet":"s"})";
  struct Case {
    std::string text;
    std::string error;
  };
  // Columns count from 1 and name the first byte of the offending token: after an empty violations
  // list the key scanned begins at column 18 and its value at 28. A missing field is reported at
  // the opening brace of its object, and an input cut short at one past its last byte, so 16 bytes
  // give column 17. Some texts also lack closing brackets, but the earlier error is the one
  // reported.
  const Case cases[] = {
      {"", "EOF while parsing a value at line 1 column 1"},
      {"[]", "invalid type: sequence, expected a report object at line 1 column 1"},
      {"{\"violations\":[],\"scanned\":1}", "missing field `errors` at line 1 column 1"},
      {"{\"violations\":[],\"scanned\":1,\"errors\":[],\"x\":1}",
       "unknown field `x`, expected one of `violations`, `scanned`, `errors` at line 1 column 42"},
      {"{\"violations\":[],\"violations\":[],\"scanned\":1,\"errors\":[]}",
       "duplicate field `violations` at line 1 column 18"},
      {"{\"violations\":[],\"scanned\":-1,\"errors\":[]}",
       "invalid type: integer `-1`, expected an unsigned integer at line 1 column 28"},
      {"{\"violations\":[],\"scanned\":1.5,\"errors\":[]}",
       "invalid type: floating point `1.5`, expected an unsigned integer at line 1 column 28"},
      {"{\"violations\":[],\"scanned\":18446744073709551616,\"errors\":[]}",
       "number out of range (at most 18446744073709551615) at line 1 column 28"},
      {"{\"violations\":[],\"scanned\":1,\"errors\":[1]}",
       "invalid type: integer `1`, expected a string at line 1 column 40"},
      {"{\"violations\":[],\"scanned\":1,\"errors\":[]} x", "trailing characters at line 1 column 43"},
      {"{\"violations\":[],\n\"scanned\":1,\"errors\":[],}", "trailing comma at line 2 column 25"},
      {"{\"violations\":[" + v + ",]", "trailing comma at line 1 column 103"},
      {R"({"violations":[{"file":"a","line":1,"col":1}]})", "missing field `rule` in violation at line 1 column 16"},
      {R"({"violations":[{"file":"a","line":0,"col":1}]})", "line must be at least 1 at line 1 column 35"},
      {R"({"violations":[{"file":"a","line":1,"col":4294967296}]})",
       "number out of range (at most 4294967295) at line 1 column 43"},
      {"{\"violations\":[{\"file\":\"a\",\"column\":1}]",
       "unknown field `column`, expected one of `file`, `line`, `col`, `rule`, `severity`, "
       "`message`, `snippet` at line 1 column 28"},
      {"{\"violations\":[[[[[[[[[[", "invalid type: sequence, expected a violation object at line 1 column 16"},
      // Cut short where the first element was due.
      {"{\"violations\":[ ", "EOF while parsing a value at line 1 column 17"},
      {"{\"violations\":[],\"scanned\":1,\"errors\":[", "EOF while parsing a value at line 1 column 40"},
      {"{\"violations\":[],\"scanned\":1,\"errors\":[\"e\"", "EOF while parsing a list at line 1 column 43"},
      // Past what a double holds, yet still a count that is too large.
      {"{\"violations\":[],\"scanned\":" + std::string(400, '9') + ",\"errors\":[]}",
       "number out of range (at most 18446744073709551615) at line 1 column 28"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Result<Report> r = parse_report(c.text);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), c.error);
  }
}

TEST(MergeReports, OrdersLikeOneRunSumsCountsKeepsErrors) {
  Report a, b, c;
  a.violations = {at("./web/b.tsx", 3, 1, "a1"), at("./web/b.tsx", 3, 1, "a2"), at("./web/z.tsx", 1, 1)};
  a.scanned = 5;
  a.errors = {"read ./web/x.tsx: e1"};
  b.violations = {at("./api/a.tsx", 9, 9), at("./web/b.tsx", 3, 1, "b1"), at("./web/b.tsx", 2, 40),
                  at("./web/b.tsxx", 1, 1), at("./web/B.tsx", 1, 1)};
  b.scanned = 7;
  b.errors = {"read ./api/y.tsx: e2"};
  c.scanned = 0;
  // The empty c sits in the middle and must add nothing. Passing a before b is what puts a1 and a2
  // ahead of b1 at the position they share.
  Result<Report> merged = merge_reports({a, c, b});
  ASSERT_TRUE(merged.ok());
  std::vector<std::string> order;
  for (const Violation& v : merged->violations) {
    order.push_back(v.file + ":" + std::to_string(v.line) + ":" + std::to_string(v.col) + ":" + v.rule);
  }
  // Paths in their normal form; bytewise by file (upper case first, a
  // prefix first), then line, then column; equal positions keep argument
  // order.
  EXPECT_EQ(order,
            (std::vector<std::string>{"api/a.tsx:9:9:r", "web/B.tsx:1:1:r", "web/b.tsx:2:40:r", "web/b.tsx:3:1:a1",
                                      "web/b.tsx:3:1:a2", "web/b.tsx:3:1:b1", "web/b.tsxx:1:1:r", "web/z.tsx:1:1:r"}));
  EXPECT_EQ(merged->scanned, 12u);
  // Errors are joined in argument order, not sorted by path, and keep their leading "./", unlike
  // the files of the violations.
  EXPECT_EQ(merged->errors, (std::vector<std::string>{"read ./web/x.tsx: e1", "read ./api/y.tsx: e2"}));

  Report huge;
  // Adding 1 would wrap an unsigned 64-bit sum round to 0, as if nothing had been scanned, so the
  // merge has to fail instead.
  huge.scanned = UINT64_MAX;
  Report one;
  one.scanned = 1;
  Result<Report> overflow = merge_reports({huge, one});
  ASSERT_FALSE(overflow.ok());
  EXPECT_EQ(overflow.error(), "the scanned counts add up to more than 18446744073709551615");
}

}  // namespace
}  // namespace tessaron::gate
