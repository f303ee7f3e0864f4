// Lines, byte columns and snippets of findings, from offsets into a text.
#include "detect/push_violation.h"

#include <gtest/gtest.h>

#include <string>

namespace tessaron {
namespace {

struct Case {
  std::string text;
  uint32_t offset;
  uint32_t line;
  uint32_t col;
  std::string snippet;
};

const std::string kNbsp = "\xC2\xA0";
const std::string kLineSeparator = "\xE2\x80\xA8";
const std::string kZeroWidthSpace = "\xE2\x80\x8B";
const std::string kByteOrderMark = "\xEF\xBB\xBF";

TEST(PushViolationTest, LineColumnAndSnippet) {
  const std::string long_line = "x = [" + std::string(6000, '1') + "];";
  const Case cases[] = {
      {"fetch(u)", 0, 1, 1, "fetch(u)"},
      {"a\nfetch(u)\n", 2, 2, 1, "fetch(u)"},
      // At the LF itself: the line it ends, one column past its last byte.
      {"ab\ncd", 2, 1, 3, "ab"},
      {"", 0, 1, 1, ""},
      {"a\n", 2, 2, 1, ""},
      // CRLF: the CR is never in a snippet and columns before it are bytes.
      {"x;\r\n  y = f();\r\nz;\r\n", 10, 2, 7, "y = f();"},
      {"\t\tfetch(u);\n", 2, 1, 3, "fetch(u);"},
      // U+00E9 takes two bytes, the euro sign three.
      {"s = '\xC3\xA9\xE2\x82\xAC'; fetch(u)", 13, 1, 14, "s = '\xC3\xA9\xE2\x82\xAC'; fetch(u)"},
      // U+2028 ends a line for the grammar, not for the line table.
      {"a;" + kLineSeparator + " fetch(u)\nb", 6, 1, 7, "a;" + kLineSeparator + " fetch(u)"},
      {"a\n  last line, no LF  ", 4, 2, 3, "last line, no LF"},
      {"a\n" + long_line + "\n", 6, 2, 5, long_line},
      // Inner white space stays as it is.
      {"  a \t  b  ", 2, 1, 3, "a \t  b"},
      // Not White_Space: zero width space and byte order mark stay.
      {kZeroWidthSpace + "x" + kByteOrderMark, 3, 1, 4, kZeroWidthSpace + "x" + kByteOrderMark},
      {kNbsp + "x" + kNbsp, 2, 1, 3, "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 60));
    std::vector<Finding> findings;
    LineCursor lines;
    lines.reset(c.text);
    push_violation(findings, lines, c.offset, RuleId::kRawDbCall, "query");
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].line, c.line);
    EXPECT_EQ(findings[0].col, c.col);
    EXPECT_EQ(findings[0].snippet, c.snippet);
    EXPECT_EQ(findings[0].rule_id(), "raw-db-call-in-component");
    EXPECT_EQ(findings[0].severity(), "high");
    EXPECT_EQ(findings[0].message(),
              "direct `.query(...)` data call in presentation file \xE2\x80\x94 move to a repository/service");
  }
}

TEST(PushViolationTest, FindingsKeepTheOrderOfTheCalls) {
  std::string text = "a\nfetch(u).query()\n";
  LineCursor lines;
  lines.reset(text);
  std::vector<Finding> findings;
  push_violation(findings, lines, 2, RuleId::kRawGlobalIo, "fetch");
  push_violation(findings, lines, 2, RuleId::kInlineQuery, "sql");
  ASSERT_EQ(findings.size(), 2u);
  EXPECT_EQ(findings[0].rule_id(), "raw-global-io-in-component");
  EXPECT_EQ(findings[1].rule_id(), "inline-query-in-component");
  EXPECT_EQ(findings[1].severity(), "medium");
  EXPECT_EQ(findings[1].name, "sql");
  for (const Finding& f : findings) {
    EXPECT_EQ(f.line, 2u);
    EXPECT_EQ(f.col, 1u);
    EXPECT_EQ(f.snippet, "fetch(u).query()");
  }
}

// Each of the 25 White_Space code points is trimmed at either end; the code
// points next to them are not.
TEST(PushViolationTest, TrimsExactlyTheWhiteSpaceCodePoints) {
  const char* const kWhiteSpace[] = {
      "\t",           "\n",           "\v",           "\f",           "\r",           " ",
      "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82",
      "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88",
      "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F",
      "\xE3\x80\x80"};
  static_assert(std::size(kWhiteSpace) == 25);
  std::string all;
  for (const char* w : kWhiteSpace) {
    SCOPED_TRACE(::testing::PrintToString(std::string(w)));
    EXPECT_EQ(trim_white_space(std::string(w) + "x" + w), "x");
    all += w;
  }
  EXPECT_EQ(trim_white_space(all + "x y" + all), "x y");
  EXPECT_EQ(trim_white_space(all), "");

  const char* const kNotWhiteSpace[] = {
      "\x08",         "\x0E",         "\x1F",         "\xC2\x84",     "\xC2\xA1",        "\xC2\x9F",     "\xE1\x9A\x81",
      "\xE2\x80\x8B", "\xE2\x80\x8C", "\xE2\x80\xA7", "\xE2\x80\xAA", "\xE2\x80\xAE",    "\xE2\x80\xB0", "\xE2\x81\x9E",
      "\xE2\x81\xA0", "\xE3\x80\x81", "\xEF\xBB\xBF", "\xC3\xA9",     "\xF0\x9F\x98\x80"};
  for (const char* w : kNotWhiteSpace) {
    SCOPED_TRACE(::testing::PrintToString(std::string(w)));
    std::string s = std::string(w) + "x" + w;
    EXPECT_EQ(trim_white_space(" " + s + " "), s);
  }
}

}  // namespace
}  // namespace tessaron
