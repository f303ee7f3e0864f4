// The block helpers against the byte-by-byte meaning they stand for: every
// byte value in every lane, among ordinary bytes, so that a wrong lane
// order, a lost high bit or a signed comparison gone astray shows.
#include "common/byte_lanes.h"

#include <gtest/gtest.h>

#include <string>

namespace tessaron {
namespace {

bool is_word(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
}

TEST(ByteLanesTest, EachHelperMatchesItsByteByByteMeaning) {
  for (const char filler : {'a', ' ', '\x80'}) {
    for (int lane = 0; lane < 16; ++lane) {
      for (int value = 0; value < 256; ++value) {
        std::string block(16, filler);
        block[lane] = static_cast<char>(value);
        SCOPED_TRACE(testing::Message() << "filler " << int(filler) << " lane " << lane << " value " << value);
        uint32_t among = 0, leading_words = 16, leading_spaces = 16;
        bool non_ascii = false;
        for (int k = 0; k < 16; ++k) {
          auto c = static_cast<unsigned char>(block[k]);
          if (c == '*' || c == '\n' || c == '\r' || c == 0xE2) among |= 1u << k;
          if (!is_word(c) && leading_words == 16) leading_words = k;
          if (c != ' ' && leading_spaces == 16) leading_spaces = k;
          non_ascii |= c >= 0x80;
        }
        EXPECT_EQ(bytes_among16(block.data(), '*', '\n', '\r', static_cast<char>(0xE2)), among);
        EXPECT_EQ(ascii_word_bytes16(block.data()), leading_words);
        EXPECT_EQ(leading_bytes16(block.data(), ' '), leading_spaces);
        EXPECT_EQ(any_non_ascii16(block.data()), non_ascii);
      }
    }
  }
}

}  // namespace
}  // namespace tessaron
