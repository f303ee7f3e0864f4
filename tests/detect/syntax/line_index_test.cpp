/*
 * Checks which bytes open a new line in the index, and that the index refers to the caller's text.
 */
#include "detect/syntax/line_index.h"

#include <gtest/gtest.h>

namespace tessaron {
namespace {

TEST(LineIndexTest, OnlyLineFeedsStartLines) {
  struct Case {
    std::string_view text;
    std::vector<uint32_t> starts;
  };
  const Case cases[] = {
      {"", {0}},
      {"a\r\nb\n", {0, 3, 5}},
      {"a\rb", {0}},
      {"a\xE2\x80\xA8"
       "b\xC2\x85"
       "c",
       {0}},  // U+2028 and NEL stay inside the line
      {"\n\n", {0, 1, 2}},
      {"abc", {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    LineIndex index = build_line_index(c.text);
    EXPECT_EQ(index.line_starts, c.starts);
    // Same pointer, not equal bytes: the text must outlive its index.
    EXPECT_EQ(index.text.data(), c.text.data());
  }
}

}  // namespace
}  // namespace tessaron
