#include "detect/syntax/line_cursor.h"

#include <bit>
#include <cstring>

#include "common/byte_lanes.h"

namespace tessaron {

LineCursor::Line LineCursor::line_of(uint32_t offset) {
  if (offset < counted_to_) reset(text_);
  const char* p = text_.data();
  uint32_t i = counted_to_;
  // Sixteen bytes at a time: each line feed adds a line, the last one of
  // a block starts it.
  for (; offset - i >= 16; i += 16) {
    if (uint32_t feeds = lane_bits(lanes_equal(load16(p + i), '\n'))) {
      line_ += static_cast<uint32_t>(std::popcount(feeds));
      start_ = i + 32 - static_cast<uint32_t>(std::countl_zero(feeds));
    }
  }
  for (; i < offset; ++i) {
    if (p[i] == '\n') {
      ++line_;
      start_ = i + 1;
    }
  }
  counted_to_ = offset;
  const size_t rest = text_.size() - offset;
  const void* feed = rest == 0 ? nullptr : std::memchr(p + offset, '\n', rest);
  const uint32_t end = feed == nullptr ? static_cast<uint32_t>(text_.size())
                                       : static_cast<uint32_t>(static_cast<const char*>(feed) - p) + 1;
  return Line{line_, start_, end};
}

}  // namespace tessaron
