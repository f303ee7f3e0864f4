#include "common/utf8.h"

#include <gtest/gtest.h>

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
      {"plain ascii text longer than eight bytes", true,
       "plain ascii text longer than eight bytes"},
      {"caf\xc3\xa9 \xe2\x80\x94 \xf0\x9f\x98\x80", true, "caf\xc3\xa9 \xe2\x80\x94 \xf0\x9f\x98\x80"},
      {"a\xff" "b", false, "a" + R + "b"},
      {"\xc0\xaf", false, R + R},                     // overlong lead is its own subpart
      {"\xe0\x80\xaf", false, R + R + R},             // E0 needs A0..BF next
      {"\xed\xa0\x80", false, R + R + R},             // surrogate
      {"\xf4\x90\x80\x80", false, R + R + R + R},     // above U+10FFFF
      {"\xe2\x80", false, R},                         // truncated: one subpart
      {"\xf0\x9f\x98" "x", false, R + "x"},
      {"\x80\x80", false, R + R},
      {"12345678\xc3", false, "12345678" + R},        // fast path then tail
      {"\x61\xf1\x80\x80\xe1\x80\xc2\x62\x80\x63\x80\xbf\x64", false,
       "a" + R + R + R + "b" + R + "c" + R + R + "d"},  // the Unicode standard's example
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(is_valid_utf8(c.in), c.valid);
    EXPECT_EQ(utf8_lossy(c.in), c.lossy);
  }
}

}  // namespace
}  // namespace tessaron
