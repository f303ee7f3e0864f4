// Where the screen's reading of a text puts a place: each row marks one
// place with `@` (taken out of the text before reading) and gives the
// region it must be in; kUnknown wherever the reading would need the
// parser's context.
#include "detect/text_regions.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace tessaron {
namespace {

using Region = TextRegions::Region;

struct Case {
  const char* marked;
  bool jsx;
  Region region;
};

constexpr Case kCases[] = {
    {"@fetch(u)", false, Region::kCode},
    {"// @fetch(u)\n", false, Region::kComment},
    {"// c\n@fetch(u)", false, Region::kCode},
    {"// c\r@fetch(u)", false, Region::kCode},
    {"// c\xE2\x80\xA8@fetch(u)", false, Region::kCode},  // U+2028 ends the comment
    {"/* a\n * @fetch(u)\n */", false, Region::kComment},
    {"/* a */ @fetch(u)", false, Region::kCode},
    {"#!/usr/bin/env @node\n", false, Region::kComment},
    {"x = '@fetch(u)';", false, Region::kString},
    {"x = \"/*\"; @fetch(u);", false, Region::kCode},
    {"x = '\\'@x';", false, Region::kString},
    {"x = 'a\\\r\nb'; @fetch(u);", false, Region::kCode},
    {"x = 'a\nb'; @fetch(u);", false, Region::kUnknown},  // no string of valid code
    {"x = `@fetch(u)`;", false, Region::kTemplateText},
    {"x = `// ${@fetch(u)}`;", false, Region::kCode},
    {"x = `a${`b${c}`} @d`;", false, Region::kTemplateText},
    {"x = `a${ {b: 1} } @d`;", false, Region::kTemplateText},
    {"x = `a${`b${c}`}`; @fetch(u);", false, Region::kCode},
    {"x = /@fetch/;", false, Region::kRegExp},
    {"x = /\"/; @fetch(u); // \"", false, Region::kCode},
    {"x = /[/]@a/;", false, Region::kRegExp},
    {"x = a / b; // @fetch(u)", false, Region::kComment},
    {"a.return / 2; @fetch(u) / 3;", false, Region::kCode},
    {"x = a[0] / 2; // @c", false, Region::kComment},
    {"return /'/.test(s); // @c", false, Region::kComment},
    // A slash the reading cannot place: after `)`, `}`, `++` or a word that
    // may be a keyword.
    {"if (x) /'/.test(s); // @c", false, Region::kUnknown},
    {"{} /'/.test(s); // @c", false, Region::kUnknown},
    {"a++ / 2; // @c", false, Region::kUnknown},
    {"await /'/; // @c", false, Region::kUnknown},
    {"x => /'/; // @c", false, Region::kUnknown},
    // JSX, escapes and bytes outside ASCII in code end the reading.
    {"<p>Don't</p>; // @c", true, Region::kUnknown},
    {"a < b; // @c", true, Region::kComment},
    {"a <b; // @c", false, Region::kComment},
    {"f\\u0065tch(u); // @c", false, Region::kUnknown},
    {"caf\xC3\xA9(u); // @c", false, Region::kUnknown},
    {"\xEF\xBB\xBF// @c", false, Region::kComment},
    // Comments to the line's end outside modules, which no reading of
    // the lexer's own tells.
    {"x <!-- /*\n@fetch(u)", false, Region::kUnknown},
    {"--> /*\n@fetch(u)", false, Region::kUnknown},
    {"x = a-->b; // @c", false, Region::kUnknown},
    {"x = a < !b; // @c", false, Region::kComment},
    // Strings in plain code passed over, their ends among the last bytes
    // before the place asked about.
    {"a = b; c = d; e = f; g = h; i = j; k = l; f('a', '', 'ab',@fetch(u));", false, Region::kCode},
    {"a = b; c = d; e = f; g = h; i = j; k = l; f('a', '', 'ab','@c');", false, Region::kString},
};

TEST(TextRegionsTest, PlacesEachMarkedPlace) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.marked);
    std::string text = c.marked;
    size_t at = text.find('@');
    ASSERT_NE(at, std::string::npos);
    text.erase(at, 1);
    TextRegions regions(text, c.jsx);
    EXPECT_EQ(static_cast<int>(regions.at(at)), static_cast<int>(c.region));
  }
}

// Places asked about in increasing order, each answered as if alone.
TEST(TextRegionsTest, AnswersPlaceAfterPlace) {
  const std::string text = "a('x'); // y\n`t${u}v`; /w/";
  constexpr Region C = Region::kCode, S = Region::kString, M = Region::kComment, T = Region::kTemplateText,
                   R = Region::kRegExp;
  const Region expected[] = {C, C, S, S, S, C, C, C, M, M, M, M, C, T, T, T, T, C, C, T, T, C, C, R, R, R};
  ASSERT_EQ(std::size(expected), text.size());
  TextRegions regions(text, false);
  for (size_t i = 0; i < text.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(static_cast<int>(regions.at(i)), static_cast<int>(expected[i]));
  }
}

// The two tokens of code before a token, comments and blanks left out.
TEST(TextRegionsTest, TellsTheTokensBeforeAToken) {
  struct Tokens {
    const char* marked;
    const char* before;
    const char* two_before;
  };
  const Tokens cases[] = {
      {"@fetch(u)", "", ""},
      {"a.function\n@fetch(u)", "function", "."},
      {"this.#function /* c */ @fetch(u)", "function", "#"},
      {"x = 1 // c\n; async function @fetch() {}", "function", "async"},
      {"`a${b}c` . @query(q)", ".", "c`"},  // the template's last piece
  };
  for (const Tokens& c : cases) {
    SCOPED_TRACE(c.marked);
    std::string text = c.marked;
    size_t at = text.find('@');
    text.erase(at, 1);
    TextRegions regions(text, false);
    ASSERT_EQ(static_cast<int>(regions.at(at)), static_cast<int>(Region::kCode));
    EXPECT_EQ(regions.token_before(), c.before);
    EXPECT_EQ(regions.token_two_before(), c.two_before);
  }
}

// The reading skips comments, strings, templates' text, names and blanks
// sixteen bytes at a time where sixteen are left, byte by byte after
// that: each place gets the same answer wherever the text stands against
// those blocks and its end, with pieces long enough to span several.
TEST(TextRegionsTest, AnswersTheSameAtEveryOffset) {
  // Each piece ends a few bytes after the byte that ends a skip (or that
  // a skip must not take for its end), so that blanks after the text put
  // that byte now in a block of sixteen, now in the bytes after the last.
  const std::string l(37, 'n');
  const std::string texts[] = {
      "// " + l + "\r" + "x;",
      "/* " + l + "*/" + "x;",
      "/* " + l + "**/" + "x;",
      "/* " + l + "* /" + "x;",
      "/*/" + l + "*/" + "x;",
      "// " + l + "\xE2\x80\xA8" + "x;",
      "// " + l + "\xE2\x82\xAC" + "x;",
      "a = '" + l + "\\'" + "b';",
      "a = '" + l + "\\\r\n" + "b';",
      "a = '" + l + "\n" + "b';",
      "a = \"" + l + "\r" + "b\";",
      "a = '" + l + "\"';",
      "x = `" + l + "${y}`;",
      "x = `" + l + "$" + "y`;",
      "x = `" + l + "\\`" + "y`;",
      "x = `" + l + "'`;",
      l + "\\u0061;",
      l + "\xC3\xA9;",
      l + "/ 2;",
      "x\n" + std::string(35, ' ') + "\t\r\n/ 2;",
      "x\n" + std::string(35, ' ') + "\xE2\x80\xA8y;",
  };
  for (const std::string& text : texts) {
    for (bool jsx : {false, true}) {
      TextRegions plain(text, jsx);
      std::vector<Region> expected;
      std::vector<size_t> starts;
      for (size_t i = 0; i < text.size(); ++i) {
        expected.push_back(plain.at(i));
        starts.push_back(plain.region_start());
      }
      for (size_t pad = 1; pad <= 32; ++pad) {
        SCOPED_TRACE(::testing::Message() << text << ", pad " << pad);
        // Blanks before it move the text against the blocks; blanks after
        // it, how far each of its places stands from the end.
        const std::string padded = std::string(pad, ' ') + text + std::string(pad % 17, ' ');
        TextRegions regions(padded, jsx);
        for (size_t i = 0; i < text.size(); ++i) {
          ASSERT_EQ(static_cast<int>(regions.at(pad + i)), static_cast<int>(expected[i])) << i;
          if (expected[i] != Region::kUnknown) {
            ASSERT_EQ(regions.region_start(), pad + starts[i]) << i;
          }
        }
      }
    }
  }
}

// Towards a place far ahead the reading passes over stretches of plain
// code without reading their tokens: every place gets the same answer
// (its region, where the token there begins, the two tokens before it)
// whether the places before it were asked about one by one or few of
// them were, for random texts of plain stretches and of the bytes that
// end them.
TEST(TextRegionsTest, AnswersTheSameHoweverFewPlacesWereAsked) {
  const char* const pieces[] = {
      "a",
      "bb",
      " ",
      "\n",
      "\t",
      "(",
      ")",
      "[",
      "]",
      ";",
      ",",
      "=",
      "==",
      ".",
      "x.y",
      "1.5",
      "...",
      "++",
      "--",
      "-->",
      "<!--",
      "<a>",
      "<",
      "-",
      "+",
      ">",
      "!",
      "?",
      ":",
      "{",
      "}",
      "/",
      "/re/",
      "'s'",
      "\"t\"",
      "`t${",
      "`",
      "return ",
      "typeof ",
      "await ",
      "\\u0061",
      "\xC3\xA9",
      "// c\n",
      "/* c */",
      "function f",
      "aaaa bbbb = cccc(dddd, eeee) && ffff[gggg] || hhhh; ",
      "x ? y : z, w = v * u % t ^ s & r | q; ",
      "f('a', \"b\") + 'c\\'d' + \"e\" ",
      "\"s\"",
      "''",
      "'abc'",
      "a /* c */ + b // d\n",
  };
  std::mt19937 random(41);
  size_t compared = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    const size_t count = random() % 80;
    // Most pieces plain code, strings and comments, long stretches of them.
    for (size_t k = 0; k < count; ++k) {
      text += random() % 2 ? pieces[std::size(pieces) - 1 - random() % 8] : pieces[random() % std::size(pieces)];
    }
    if (text.empty()) continue;
    for (bool jsx : {false, true}) {
      SCOPED_TRACE(::testing::Message() << text << (jsx ? ", JSX" : ""));
      TextRegions dense(text, jsx), sparse(text, jsx);
      const size_t gap = 1 + random() % 200;
      size_t next = random() % gap;
      for (size_t at = 0; at < text.size(); ++at) {
        const Region region = dense.at(at);
        if (at == next) {
          next += 1 + random() % gap;
          ASSERT_EQ(static_cast<int>(sparse.at(at)), static_cast<int>(region)) << at;
          if (region != Region::kCode && region != Region::kString) continue;
          ASSERT_EQ(sparse.region_start(), dense.region_start()) << at;
          // The tokens before are told for a place that begins a token.
          const auto c = static_cast<uint8_t>(text[at]);
          if (dense.region_start() != at || c == ' ' || c == '\n' || c == '\t') continue;
          ASSERT_EQ(sparse.token_before(), dense.token_before()) << at;
          ASSERT_EQ(sparse.token_two_before(), dense.token_two_before()) << at;
          ++compared;
        }
        if (region == Region::kUnknown) {
          // Where the reading one by one gives up, no other reading may
          // know better.
          if (next < text.size()) {
            ASSERT_EQ(static_cast<int>(sparse.at(next)), static_cast<int>(region)) << next;
          }
          break;
        }
      }
    }
  }
  EXPECT_GT(compared, 10000u);
}

}  // namespace
}  // namespace tessaron
