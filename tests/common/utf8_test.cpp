#include "common/utf8.h"

#include <gtest/gtest.h>

#include <random>

namespace tessaron {
namespace {

TEST(Utf8, ValidationAndMaximalSubpartReplacement) {
  const std::string R = "\xef\xbf\xbd";
  struct Case {
    std::string in;
    bool valid;
    std::string lossy;
  };
  const Case cases[] = {
      {"", true, ""},
      {"plain ascii text longer than eight bytes", true, "plain ascii text longer than eight bytes"},
      {"caf\xc3\xa9 \xe2\x80\x94 \xf0\x9f\x98\x80", true, "caf\xc3\xa9 \xe2\x80\x94 \xf0\x9f\x98\x80"},
      {"a\xff"
       "b",
       false, "a" + R + "b"},
      {"\xc0\xaf", false, R + R},                  // overlong lead is its own subpart
      {"\xe0\x80\xaf", false, R + R + R},          // E0 needs A0..BF next
      {"\xed\xa0\x80", false, R + R + R},          // surrogate
      {"\xf4\x90\x80\x80", false, R + R + R + R},  // above U+10FFFF
      {"\xe2\x80", false, R},                      // truncated: one subpart
      {"\xf0\x9f\x98"
       "x",
       false, R + "x"},
      {"\x80\x80", false, R + R},
      {"12345678\xc3", false, "12345678" + R},  // fast path then tail
      {"\x61\xf1\x80\x80\xe1\x80\xc2\x62\x80\x63\x80\xbf\x64", false,
       "a" + R + R + R + "b" + R + "c" + R + R + "d"},  // the Unicode standard's example
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(is_valid_utf8(c.in), c.valid);
    EXPECT_EQ(utf8_lossy(c.in), c.lossy);
  }
}

// A long ASCII text is read in wide blocks: one stray byte, or one valid
// character, is found wherever it stands among them.
TEST(Utf8, OneByteAnywhereInALongAsciiText) {
  for (size_t at = 0; at < 200; ++at) {
    SCOPED_TRACE(at);
    std::string stray(200, 'a');
    stray[at] = '\x80';
    EXPECT_FALSE(is_valid_utf8(stray));
    std::string valid = std::string(at, 'a') + "\xc3\xa9" + std::string(200 - at, 'a');
    EXPECT_TRUE(is_valid_utf8(valid));
    valid.pop_back();
    valid.back() = '\xc3';  // a character cut by the end
    EXPECT_FALSE(is_valid_utf8(valid));
  }
}

// A text fed in pieces is judged as the whole text is, wherever it is cut:
// texts of valid characters of every length with some bytes spoilt.
TEST(Utf8, DecodeGivesTheCodePointAndEncodeWritesItBack) {
  struct Case {
    std::string in;
    int32_t code_point;  // -1: ill-formed
    uint32_t length;     // the sequence's, or its maximal subpart's
  };
  const Case cases[] = {
      {"a", 'a', 1},
      {"\xc2\x80", 0x80, 2},
      {"\xdf\xbf", 0x7FF, 2},
      {"\xe0\xa0\x80", 0x800, 3},
      {"\xef\xbf\xbf", 0xFFFF, 3},
      {"\xf0\x90\x80\x80", 0x10000, 4},
      {"\xf4\x8f\xbf\xbf", 0x10FFFF, 4},
      {"\xc1\xbf", -1, 1},          // overlong
      {"\xe0\x9f\xbf", -1, 1},      // overlong
      {"\xed\xa0\x80", -1, 1},      // surrogate
      {"\xf4\x90\x80\x80", -1, 1},  // above U+10FFFF
      {"\xe2\x80", -1, 2},          // cut short
      {"\xf0\x9f\x98"
       "x",
       -1, 3},
      {"\x80", -1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    uint32_t length = 0;
    EXPECT_EQ(decode_utf8(c.in.data(), c.in.data() + c.in.size(), length), c.code_point);
    EXPECT_EQ(length, c.length);
    if (c.code_point >= 0) {
      char out[4];
      const uint32_t n = encode_utf8(static_cast<uint32_t>(c.code_point), out);
      EXPECT_EQ(std::string(out, n), c.in);
    }
  }
  // A lone surrogate (from a \uD800 escape) is written as its three bytes.
  char out[4];
  EXPECT_EQ(std::string(out, encode_utf8(0xD800, out)), "\xed\xa0\x80");
  for (char c : std::string("0123456789abcdefABCDEF")) EXPECT_GE(hex_digit_value(c), 0) << c;
  EXPECT_EQ(hex_digit_value('f'), 15);
  EXPECT_EQ(hex_digit_value('A'), 10);
  for (char c : std::string("gG/:@`x ")) EXPECT_EQ(hex_digit_value(c), -1) << c;
}

TEST(Utf8, StreamAgreesWithTheWholeText) {
  const std::vector<std::string> units = {
      "a", "\xc3\xa9", "\xe2\x80\x94", "\xf0\x9f\x98\x80", "\xed\x9f\xbf", "\xf4\x8f\xbf\xbf"};
  const std::string spoilers = std::string("\x80\xbf\xc0\xc2\xe0\xed\xf0\xf4\xf5\xff") + '\0';
  std::mt19937 rng(99);
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    const unsigned length = rng() % 12;
    for (unsigned k = 0; k < length; ++k) text += units[rng() % units.size()];
    if (round % 2 && !text.empty()) text[rng() % text.size()] = spoilers[rng() % spoilers.size()];
    if (round % 5 == 0 && !text.empty()) text.pop_back();  // cut inside a sequence
    const bool expected = is_valid_utf8(text);
    SCOPED_TRACE(::testing::PrintToString(text));
    // Every single cut, and pieces of random lengths (empty ones too).
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
      Utf8Stream stream;
      stream.feed(text.substr(0, cut));
      stream.feed(text.substr(cut));
      ASSERT_EQ(stream.finish(), expected) << "cut at " << cut;
    }
    Utf8Stream stream;
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t n = std::min<std::size_t>(rng() % 4, text.size() - at);
      stream.feed(text.substr(at, n));
      at += n;
    }
    ASSERT_EQ(stream.finish(), expected);
  }
}

}  // namespace
}  // namespace tessaron
