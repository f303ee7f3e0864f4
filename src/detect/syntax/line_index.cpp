/*
 * Finds line starts by hopping from LF to LF with memchr; building an index is filling an empty
 * one, so both ways share one scan.
 */
#include "detect/syntax/line_index.h"

#include <cstring>

namespace tessaron {

LineIndex build_line_index(std::string_view text) {
  LineIndex index;
  fill_line_index(index, text);
  return index;
}

void fill_line_index(LineIndex& index, std::string_view text) {
  index.text = text;
  index.line_starts.clear();
  index.line_starts.reserve(text.size() / 32 + 1);
  index.line_starts.push_back(0);
  const char* base = text.data();
  const char* p = base;
  const char* end = base + text.size();
  while (p < end) {
    const void* hit = std::memchr(p, '\n', static_cast<size_t>(end - p));
    if (hit == nullptr) break;
    p = static_cast<const char*>(hit) + 1;
    // A text that ends in LF gets a last entry equal to its size.
    index.line_starts.push_back(static_cast<uint32_t>(p - base));
  }
}

}  // namespace tessaron
