// The JSON layer: the tree reader (with the reader's positions and a depth
// bound), the compact writer, and the object walk's key checks.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

#include "common/json_reader.h"
#include "common/json_value.h"
#include "common/json_writer.h"

namespace tessaron {
namespace {

// Each text is parsed to a tree and the tree written out again, so the reader and the writer are
// checked together: a fault in either one shows as a difference from the expected text.
TEST(JsonTree, ReadsAndWritesBackCompactly) {
  struct Case {
    std::string_view text;
    std::string_view compact;
  };
  const Case cases[] = {
      {R"( {"a" : [1, -2.5e3, true, false, null], "b": {"c": "x\u00e9\ud83d\ude00\n"}} )",
       "{\"a\":[1,-2.5e3,true,false,null],\"b\":{\"c\":\"x\xC3\xA9\xF0\x9F\x98\x80\\n\"}}"},
      {"[]", "[]"},
      {"{}", "{}"},
      {"\"\\u0001\"", "\"\\u0001\""},
      {"0", "0"},
  };
  for (const Case& c : cases) {
    Result<JsonValue> v = parse_json(c.text);
    ASSERT_TRUE(v.ok()) << c.text << ": " << v.error();
    std::string out;
    append_json(out, *v);
    EXPECT_EQ(out, c.compact) << c.text;
  }
}

TEST(JsonTree, RefusesWithThePlaceOfTheFault) {
  struct Case {
    std::string_view text;
    std::string_view error;
  };
  // Columns count from 1 and point at the start of the offending token, not at where reading gave
  // up: in [tru] and [1e999] that is column 2. In the repeated key case it is the opening quote of
  // the second key, column 8. When the text ends too early the place is one past the last
  // character, so the line " 2" gives column 3.
  const Case cases[] = {
      {"", "EOF while parsing a value at line 1 column 1"},
      {"{\"a\":1,}", "trailing comma at line 1 column 8"},
      {"{\"a\":1 \"b\":2}", "expected `,` or `}` at line 1 column 8"},
      {"[1,\n 2", "EOF while parsing a list at line 2 column 3"},
      {"{\"a\":1,\"a\":2}", "duplicate field `a` at line 1 column 8"},
      {"{1:2}", "key must be a string at line 1 column 2"},
      {"[01]", "invalid number at line 1 column 2"},
      {"[tru]", "expected ident at line 1 column 2"},
      {"\"\\ud800\"", "lone leading surrogate in hex escape at line 1 column 2"},
      {"1 2", "trailing characters at line 1 column 3"},
      {"[1e999]", "number out of range at line 1 column 2"},
  };
  for (const Case& c : cases) {
    Result<JsonValue> v = parse_json(c.text);
    ASSERT_FALSE(v.ok()) << c.text;
    EXPECT_EQ(v.error(), c.error) << c.text;
  }
}

TEST(JsonTree, LoneSurrogatesReadAsReplacementWhenAsked) {
  const std::string kFffd = "\xEF\xBF\xBD";
  struct Case {
    std::string_view text;
    std::string value;
  };
  const Case cases[] = {
      {"\"\\ud83d\"", kFffd},
      {"\"a\\ude00b\"", "a" + kFffd + "b"},
      {"\"\\ud83d\\u0041\"", kFffd + "A"},
      {"\"\\ud83d\\ud83d\\ude00\"", kFffd + "\xF0\x9F\x98\x80"},
      {"\"\\ud83d\\n\"", kFffd + "\n"},
  };
  for (const Case& c : cases) {
    Result<JsonValue> v = parse_json(c.text, LoneSurrogates::kReplace);
    ASSERT_TRUE(v.ok()) << c.text << " " << v.error();
    EXPECT_EQ(v->text(), c.value) << c.text;
    // The same text without the option must fail, so replacement happens only on request.
    EXPECT_FALSE(parse_json(c.text).ok()) << c.text;
  }
  // A text cut inside the escape is still an error.
  EXPECT_FALSE(parse_json("\"\\ud83d\\", LoneSurrogates::kReplace).ok());
}

TEST(JsonTree, NestingPastTheBoundIsRefusedNotFollowed) {
  std::string deep(kMaxJsonDepth, '[');
  deep += std::string(kMaxJsonDepth, ']');
  EXPECT_TRUE(parse_json(deep).ok());
  // One bracket past the bound: the failure is placed at that very bracket, which is column
  // kMaxJsonDepth + 1 since the text is all brackets.
  std::string deeper(kMaxJsonDepth + 1, '[');
  Result<JsonValue> v = parse_json(deeper + std::string(kMaxJsonDepth + 1, ']'));
  ASSERT_FALSE(v.ok());
  EXPECT_EQ(v.error(), "recursion limit exceeded at line 1 column " + std::to_string(kMaxJsonDepth + 1));
  // A million brackets cost nothing more.
  EXPECT_FALSE(parse_json(std::string(1 << 20, '[')).ok());
}

TEST(JsonTree, LooksUpMembersAndIndices) {
  Result<JsonValue> v = parse_json(R"({"line":3,"neg":-1,"frac":1.5,"s":"x","s":"y"})");
  ASSERT_FALSE(v.ok());  // a repeated key is refused
  v = parse_json(R"({"line":3,"neg":-1,"frac":1.5,"big":4294967296,"s":"y"})");
  ASSERT_TRUE(v.ok());
  // find_index answers -1 for whatever is not a usable index: a negative number, a fraction, a
  // string, or 4294967296, which is 2^32 and so one more than 32 unsigned bits hold.
  EXPECT_EQ(v->find_index("line"), 3);
  EXPECT_EQ(v->find_index("neg"), -1);
  EXPECT_EQ(v->find_index("frac"), -1);
  EXPECT_EQ(v->find_index("big"), -1);
  EXPECT_EQ(v->find_index("s"), -1);
  ASSERT_NE(v->find_string("s"), nullptr);
  EXPECT_EQ(*v->find_string("s"), "y");
  EXPECT_EQ(v->find("missing"), nullptr);
}

TEST(JsonWriter, PutsCommasAndColonsWhereTheyBelong) {
  JsonWriter w;
  w.begin_object().key("a").number(-3).key("b").begin_array();
  // The number is 2^64 - 1, the largest the unsigned call can be given; passing it through a
  // signed or floating type would change its digits.
  w.string("q\"\\\x01").unsigned_number(18446744073709551615u).boolean(true).null().begin_object().end_object();
  // A raw piece counts as one value: it gets a comma before it like the others, but its text goes
  // in unescaped.
  w.begin_array().end_array().raw("{\"x\":1}").end_array().key("c").string("").end_object();
  EXPECT_EQ(w.text(), R"({"a":-3,"b":["q\"\\\u0001",18446744073709551615,true,null,{},[],{"x":1}],"c":""})");
}

TEST(JsonWriter, IndentedLayoutPutsEachValueOnItsOwnLine) {
  struct Case {
    std::string_view name;
    void (*write)(JsonWriter&);
    std::string_view expected;
  };
  // Each case leaves its outer object open, and the expected texts stop there too; the loop below
  // closes the object and adds the ending shared by all cases.
  const Case cases[] = {
      {"empty containers stay on their line",
       [](JsonWriter& w) { w.begin_object().key("a").begin_array().end_array().key("b").begin_object().end_object(); },
       "{\n  \"a\": [],\n  \"b\": {}"},
      {"nested",
       [](JsonWriter& w) {
         w.begin_object().key("v").unsigned_number(1).key("e").begin_array();
         w.begin_object().key("s").string("\t").end_object().string("x").end_array();
       },
       "{\n  \"v\": 1,\n  \"e\": [\n    {\n      \"s\": \"\\t\"\n    },\n    \"x\"\n  ]"},
  };
  for (const Case& c : cases) {
    JsonWriter w(JsonWriter::Layout::kIndented);
    c.write(w);
    w.end_object().line_feed();
    EXPECT_EQ(w.text(), std::string(c.expected) + "\n}\n") << c.name;
  }
}

TEST(JsonWriter, StringOfPartsEscapesLikeTheJoinedText) {
  const std::string_view parts[] = {"a\"", "\x01\\", "", "\xC3\xA9\n"};
  JsonWriter joined, in_parts;
  // The empty third part is left out here, so the comparison also shows that an empty part adds
  // nothing. Both arrays stay open, which is why the expected text has no closing bracket.
  joined.begin_array().string(std::string(parts[0]) + std::string(parts[1]) + std::string(parts[3]));
  in_parts.begin_array().string_of({parts[0], parts[1], parts[2], parts[3]});
  EXPECT_EQ(in_parts.text(), joined.text());
  EXPECT_EQ(in_parts.text(), "[\"a\\\"\\u0001\\\\\xC3\xA9\\n\"");
}

TEST(JsonWriter, FlushedChunksMakeTheSameDocument) {
  // With flush set, the text is taken out after each element and the writer emptied, while its
  // place in the open array must survive. The pieces are {"a":[{"i":0} then ,{"i":1} then ,{"i":2}
  // and last ]}, so the comma has to come from remembered state, not from looking at the buffer.
  auto write = [](JsonWriter& w, std::string& flushed, bool flush) {
    w.begin_object().key("a").begin_array();
    for (int i = 0; i < 3; ++i) {
      w.begin_object().key("i").number(i).end_object();
      if (!flush) continue;
      flushed += w.text();
      w.discard();
    }
    w.end_array().end_object();
    flushed += w.take();
  };
  JsonWriter whole, chunked;
  std::string one, pieces;
  write(whole, one, false);
  write(chunked, pieces, true);
  EXPECT_EQ(pieces, one);
  EXPECT_EQ(one, R"({"a":[{"i":0},{"i":1},{"i":2}]})");
}

TEST(JsonObjectWalk, ChecksEachKnownKeyOnce) {
  constexpr std::array<std::string_view, 2> kKeys = {"one", "two"};
  struct Case {
    std::string_view text;
    std::string_view outcome;  // the indices read, or the failure
  };
  // An index is the key's position in kKeys, and the keys are reported in the order of the text:
  // "two" before "one" reads as 10. Missing keys are no failure here, as the empty object shows.
  const Case cases[] = {
      {R"({"two":1,"one":2})", "10"},
      {R"({})", ""},
      {R"({"one":1,"one":2})", "duplicate field `one` at line 1 column 10"},
      {R"({"three":1})", "unknown field `three`, expected one of `one`, `two` at line 1 column 2"},
      {R"([])", "invalid type: sequence, expected struct Test at line 1 column 1"},
  };
  for (const Case& c : cases) {
    JsonReader reader(c.text);
    std::string read;
    // The callback has to consume the value of its key itself, and its result tells the walk
    // whether that worked.
    bool ok = reader.object("struct Test", kKeys, [&](size_t index, std::string_view, size_t) {
      read += std::to_string(index);
      std::string_view number;
      bool integer;
      return reader.read_number(number, integer);
    });
    // On a failure the indices gathered so far are ignored and only the message is compared.
    EXPECT_EQ(ok ? read : reader.failure_message(), c.outcome) << c.text;
  }
}

}  // namespace
}  // namespace tessaron
