// The configuration file reader: every description with its position, and
// the lists it reads from well-formed texts.
#include "common/json_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/utf8.h"
#include "config/raw_config.h"

namespace tessaron {
namespace {

using Lists = std::vector<std::vector<std::string>>;

// Copies the parsed lists into a plain vector, so that one comparison covers both how many lists
// there are and what each of them holds, in order.
Lists lists_of(const RawConfig& raw) { return Lists(raw.lists.begin(), raw.lists.end()); }

// Builds the expected result for a text that fills a single list: kConfigListCount empty lists,
// with the given one moved in at index. For example, only(2, {"knex"}) stands for {}, {},
// {"knex"}, {}, {}, {}. The index must be below kConfigListCount, since operator[] does not check
// it.
Lists only(size_t index, std::vector<std::string> list) {
  Lists lists(kConfigListCount);
  lists[index] = std::move(list);
  return lists;
}

// Goes directly after the offending key, so it begins with the backtick that closes the quoted
// name; each case then adds its own position. The names stand in the order of the list indices,
// from presentation_globs at 0 to global_calls at 5.
const std::string kUnknownTail =
    "`, expected one of `presentation_globs`, `exempt_globs`, `banned_modules`, `db_methods`, "
    "`query_tags`, `global_calls`";

// An object assigns its lists by key, while an array assigns them by position. Lists that the text
// leaves out stay empty, so {} and [] both give kConfigListCount empty lists.
TEST(RawConfigParse, ReadsBothForms) {
  struct Case {
    std::string text;
    Lists lists;
  };
  // The expected lists also fix what the reader leaves alone: ["a", "a", ""] keeps its duplicate
  // and its empty string. In the case that names global_calls first, ["x"] still lands at index 0
  // and ["b", "a"] at index 5, because the key picks the index and not its place in the text.
  const Case cases[] = {
      {"{}", Lists(kConfigListCount)},
      {" \t\r\n{ } \n", Lists(kConfigListCount)},
      {"[]", Lists(kConfigListCount)},
      {R"({"db_methods": [], "query_tags": []})", Lists(kConfigListCount)},
      {R"({"banned_modules": ["knex"]})", only(2, {"knex"})},
      {R"([["**/ui/**"]])", only(0, {"**/ui/**"})},
      {R"([[], [], [], [], [], ["a", "a", ""]])", only(5, {"a", "a", ""})},
      {R"({"global_calls":["b","a"],"presentation_globs":["x"]})", Lists{{"x"}, {}, {}, {}, {}, {"b", "a"}}},
      // Keys are compared after decoding their escapes.
      {R"({"query\u005ftags": ["sql2"]})", only(4, {"sql2"})},
      // Every escape, a surrogate pair and raw non-ASCII text.
      {R"({"query_tags": ["\"\\\/\b\f\n\r\t", "\u00e9\u2014\ud83d\ude00\uD83D\uDE00", "caf)"
       "\xc3\xa9 \xe2\x80\x94\"]}",
       only(4,
            {"\"\\/\b\f\n\r\t", "\xc3\xa9\xe2\x80\x94\xf0\x9f\x98\x80\xf0\x9f\x98\x80", "caf\xc3\xa9 \xe2\x80\x94"})},
      {R"({"query_tags": ["\u0000"]})", only(4, {std::string(1, '\0')})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto raw = parse_raw_config(c.text);
    // Has to end the test on failure, because the next line dereferences the result.
    ASSERT_TRUE(raw.ok()) << raw.error();
    EXPECT_EQ(lists_of(*raw), c.lists);
  }
}

TEST(RawConfigParse, DescribesEachProblemWhereItIs) {
  struct Case {
    // Needs to be a std::string and not a C string: one case holds a NUL byte and is built with an
    // explicit length of 7.
    std::string text;
    std::string message;
  };
  // The first fault met is the one reported, so some texts hold another further on that must not
  // win: after six lists, {{{{ is trailing characters at column 21, whatever it contains. A bad
  // escape is placed at its backslash, but a bad number at its first character. A leading
  // surrogate without a partner is placed at its own backslash, column 4, while bad hex digits in
  // the second escape are placed at the second backslash, column 10.
  const Case cases[] = {
      // The file's shape.
      {R"({"Banned_Modules": []})", "unknown field `Banned_Modules" + kUnknownTail + " at line 1 column 2"},
      {"{\"x\\ny\": 5}", "unknown field `x\ny" + kUnknownTail + " at line 1 column 2"},
      // Unknown and duplicate keys are reported before their value is read.
      {R"({"nope": nul)", "unknown field `nope" + kUnknownTail + " at line 1 column 2"},
      {"{\"db_methods\": [\"a\"],\n \"db_methods\": [\"a\"]}", "duplicate field `db_methods` at line 2 column 2"},
      {R"({"db_methods": [], "db_methods": {)", "duplicate field `db_methods` at line 1 column 20"},
      {"\"x\"", "invalid type: string \"x\", expected struct RawConfig at line 1 column 1"},
      {" \"a\\\"\\n\\u0001\" ",
       "invalid type: string \"a\\\"\\n\\u0001\", expected struct RawConfig at line 1 column 2"},
      {"5", "invalid type: integer `5`, expected struct RawConfig at line 1 column 1"},
      {"null", "invalid type: null, expected struct RawConfig at line 1 column 1"},
      {"false", "invalid type: boolean `false`, expected struct RawConfig at line 1 column 1"},
      {R"({"db_methods": null})", "invalid type: null, expected a sequence at line 1 column 16"},
      {R"({"db_methods": true})", "invalid type: boolean `true`, expected a sequence at line 1 column 16"},
      {R"({"db_methods": "query"})", "invalid type: string \"query\", expected a sequence at line 1 column 16"},
      {R"({"db_methods": -1.5e3})", "invalid type: floating point `-1.5e3`, expected a sequence at line 1 column 16"},
      {R"({"db_methods": {"a": 1}})", "invalid type: map, expected a sequence at line 1 column 16"},
      {R"([["a"], "b"])", "invalid type: string \"b\", expected a sequence at line 1 column 9"},
      {R"({"db_methods": ["a", 5, "b"]})", "invalid type: integer `5`, expected a string at line 1 column 22"},
      {R"({"db_methods": [1.5]})", "invalid type: floating point `1.5`, expected a string at line 1 column 17"},
      {R"({"db_methods": [-0]})", "invalid type: integer `-0`, expected a string at line 1 column 17"},
      {R"({"db_methods": [null]})", "invalid type: null, expected a string at line 1 column 17"},
      {R"({"db_methods": [false]})", "invalid type: boolean `false`, expected a string at line 1 column 17"},
      // Nested values are refused where they start, however deep they go.
      {R"({"db_methods": [[[[[[[[[[)", "invalid type: sequence, expected a string at line 1 column 17"},
      {R"({"db_methods": [{"a":)", "invalid type: map, expected a string at line 1 column 17"},
      {"[[],[],[],[],[],[],[]]", "trailing characters at line 1 column 20"},
      {"[[],[],[],[],[],[], {{{{", "trailing characters at line 1 column 21"},
      {"[[],[],[],[],[],[],]", "trailing comma at line 1 column 20"},
      {"[[],[],[],[],[],[],", "EOF while parsing a value at line 1 column 20"},
      // Syntax.
      {"", "EOF while parsing a value at line 1 column 1"},
      {" \n\t\r\n  ", "EOF while parsing a value at line 3 column 3"},
      {"[", "EOF while parsing a list at line 1 column 2"},
      {"[[\"a\"", "EOF while parsing a list at line 1 column 6"},
      {"[[\"a\"]", "EOF while parsing a list at line 1 column 7"},
      {"[[\"a\",", "EOF while parsing a value at line 1 column 7"},
      {"{", "EOF while parsing an object at line 1 column 2"},
      {"{\"db_methods\"", "EOF while parsing an object at line 1 column 14"},
      {"{\"db_methods\":", "EOF while parsing a value at line 1 column 15"},
      {"{\"db_methods\":[],", "EOF while parsing an object at line 1 column 18"},
      {"{\"db_methods\":[]", "EOF while parsing an object at line 1 column 17"},
      {"{\"db_meth", "EOF while parsing a string at line 1 column 10"},
      {"{\"db_methods\":[\"a\\", "EOF while parsing a string at line 1 column 19"},
      {"{\"db_methods\":[\"\\u12", "EOF while parsing a string at line 1 column 21"},
      {"{\"db_methods\" []}", "expected `:` at line 1 column 15"},
      {"{\"db_methods\":[\"a\" \"b\"]}", "expected `,` or `]` at line 1 column 20"},
      {"[[] []]", "expected `,` or `]` at line 1 column 5"},
      {"{\"db_methods\":[] \"query_tags\":[]}", "expected `,` or `}` at line 1 column 18"},
      {"{db_methods: []}", "key must be a string at line 1 column 2"},
      {"{\"db_methods\":[],}", "trailing comma at line 1 column 18"},
      {"{\"db_methods\":[\"a\",]}", "trailing comma at line 1 column 20"},
      {"{} {}", "trailing characters at line 1 column 4"},
      {"{}\nx", "trailing characters at line 2 column 1"},
      {"[] 5", "trailing characters at line 1 column 4"},
      {"{\"db_methods\":[nul]}", "expected ident at line 1 column 16"},
      {"{\"db_methods\":[tru", "EOF while parsing a value at line 1 column 19"},
      {"{\"db_methods\":nULL}", "expected ident at line 1 column 15"},
      {"\xef\xbb\xbf{}", "expected value at line 1 column 1"},
      {"// comment\n{}", "expected value at line 1 column 1"},
      {"{\"db_methods\": /* c */ []}", "expected value at line 1 column 16"},
      {"[[\"a\", }]", "expected value at line 1 column 8"},
      {"[[\"a\", ]]", "trailing comma at line 1 column 8"},
      {"{\"db_methods\":[+1]}", "expected value at line 1 column 16"},
      {"{\"db_methods\":[01]}", "invalid number at line 1 column 16"},
      {"{\"db_methods\":[-]}", "invalid number at line 1 column 16"},
      {"{\"db_methods\":[1.]}", "invalid number at line 1 column 16"},
      {"{\"db_methods\":[.5]}", "expected value at line 1 column 16"},
      {"{\"db_methods\":[1e+]}", "invalid number at line 1 column 16"},
      {"1.e5", "invalid number at line 1 column 1"},
      {"-", "invalid number at line 1 column 1"},
      {"{\"db_methods\":[1e309]}", "number out of range at line 1 column 16"},
      {"-1.8e308", "number out of range at line 1 column 1"},
      {"1" + std::string(400, '0'), "number out of range at line 1 column 1"},
      {"1.7976931348623157e308",
       "invalid type: floating point `1.7976931348623157e308`, expected struct RawConfig at line 1 "
       "column 1"},
      // Tiny numbers are close to zero, not out of range.
      {"1e-400", "invalid type: floating point `1e-400`, expected struct RawConfig at line 1 column 1"},
      {"0.000001e-99999999999999999999",
       "invalid type: floating point `0.000001e-99999999999999999999`, expected struct RawConfig "
       "at line 1 column 1"},
      {"123456789012345678901234567890",
       "invalid type: integer `123456789012345678901234567890`, expected struct RawConfig at line "
       "1 column 1"},
      {"{\"db_methods\":[\"a\\x\"]}", "invalid escape at line 1 column 18"},
      {"{\"db_methods\":[\"a\\'\"]}", "invalid escape at line 1 column 18"},
      {"{\"db_methods\":[\"a\tb\"]}",
       "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 18"},
      {"{\"db_methods\":[\"a\nb\"]}",
       "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 18"},
      {std::string("[[\"\0\"]]", 7),
       "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 4"},
      {"[[\"\\udc00\"]]", "invalid unicode code point at line 1 column 4"},
      {"[[\"\\ud800\"]]", "lone leading surrogate in hex escape at line 1 column 4"},
      {"[[\"\\ud800x\"]]", "lone leading surrogate in hex escape at line 1 column 4"},
      {"[[\"\\ud800\\n\"]]", "lone leading surrogate in hex escape at line 1 column 4"},
      {"[[\"\\ud800\\u0041\"]]", "lone leading surrogate in hex escape at line 1 column 4"},
      {"[[\"\\ud800\\ud800\"]]", "lone leading surrogate in hex escape at line 1 column 4"},
      {"[[\"\\ud800\\", "EOF while parsing a string at line 1 column 11"},
      {"[[\"\\u12g4\"]]", "unexpected end of hex escape at line 1 column 4"},
      {"[[\"\\u\"]]", "unexpected end of hex escape at line 1 column 4"},
      {"[[\"\\ud800\\uDC0\"]]", "unexpected end of hex escape at line 1 column 10"},
      // Columns count bytes, not characters.
      {"[[\"\xc3\xa9\"] x", "expected `,` or `]` at line 1 column 9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto raw = parse_raw_config(c.text);
    // An accepted text has no message to compare, so the test ends here in that case.
    ASSERT_FALSE(raw.ok());
    // A wrong message does not end the loop, so one run shows the other cases that differ too.
    EXPECT_EQ(raw.error(), c.message);
  }
}

// The two characters in the string take two and three bytes, so the string with its quotes fills
// columns 3 to 9. The bracket, comma and space take 10 to 12, and the 1 stands at 13. Counting
// characters would give 10.
TEST(RawConfigParse, ColumnsCountBytes) {
  auto raw = parse_raw_config("[[\"\xc3\xa9\xe2\x80\x94\"], 1]");
  ASSERT_FALSE(raw.ok());
  EXPECT_EQ(raw.error(), "invalid type: integer `1`, expected a sequence at line 1 column 13");
}

// Hostile sizes stay linear and never recurse: a deep nest is refused at its
// start, and long strings, numbers and lists are read in one pass.
TEST(RawConfigParse, HostileInputs) {
  // The key, colon and first bracket take 15 bytes, so the first of the 1,048,576 further brackets
  // is at column 16. A string is expected there, and the error must name that place and not the
  // end of the text.
  std::string deep = "{\"db_methods\":[" + std::string(1 << 20, '[');
  auto raw = parse_raw_config(deep);
  ASSERT_FALSE(raw.ok());
  EXPECT_EQ(raw.error(), "invalid type: sequence, expected a string at line 1 column 16");

  // In the array form two brackets are legitimate, the outer array and its first list. The third
  // is where a string is expected, hence column 3.
  std::string deep_top(1 << 20, '[');
  raw = parse_raw_config(deep_top);
  ASSERT_FALSE(raw.ok());
  EXPECT_EQ(raw.error(), "invalid type: sequence, expected a string at line 1 column 3");

  std::string escapes;
  // Each round is 14 bytes of text but 5 bytes once decoded: the surrogate pair becomes one
  // four-byte character, and the line feed adds one byte.
  for (int i = 0; i < 100000; ++i) escapes += "\\ud83d\\ude00\\n";
  std::string many = "[[";
  // Each item ends in a comma, which is valid because the long string appended after the loop is
  // the last item.
  for (int i = 0; i < 100000; ++i) many += "\"x\",";
  many += "\"" + escapes + "\"]]";
  raw = parse_raw_config(many);
  ASSERT_TRUE(raw.ok()) << raw.error();
  // The 100,000 short strings and the long one. This must hold before back() is called, which is
  // undefined on an empty list.
  ASSERT_EQ(raw->lists[0].size(), 100001u);
  EXPECT_EQ(raw->lists[0].back().size(), 100000u * 5);

  // An integer this long exceeds the range of a double, so it is refused for its size before its
  // type is considered, and placed at its first digit.
  raw = parse_raw_config(std::string(1 << 20, '7'));
  ASSERT_FALSE(raw.ok());
  EXPECT_EQ(raw.error(), "number out of range at line 1 column 1");

  std::string lines(1 << 20, '\n');
  raw = parse_raw_config(lines + "x");
  ASSERT_FALSE(raw.ok());
  // The x follows 1 << 20 line feeds, so it is on the line after them. The inner parentheses are
  // needed: + binds tighter than <<, and without them the shift would be by 21.
  EXPECT_EQ(raw.error(), "expected value at line " + std::to_string((1 << 20) + 1) + " column 1");
}

TEST(JsonQuote, EscapesQuotesBackslashesAndControls) {
  EXPECT_EQ(json_quote(""), "\"\"");
  // The length of 15 is given because the input ends in a NUL byte, which a C string would drop.
  // The two bytes of the accented letter count separately.
  EXPECT_EQ(json_quote(std::string("a\"\\\b\f\n\r\t\x01\x1f\x7f/\xc3\xa9\0", 15)),
            "\"a\\\"\\\\\\b\\f\\n\\r\\t\\u0001\\u001f\x7f/\xc3\xa9\\u0000\"");
}

}  // namespace
}  // namespace tessaron
