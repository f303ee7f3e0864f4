#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace tessaron {

// The byte offsets at which the lines of one text start. Only LF ends a
// line: the first entry is 0 and every LF at offset i adds i + 1. The text is
// borrowed and must outlive the index.
struct LineIndex {
  std::vector<uint32_t> line_starts;
  std::string_view text;
};

LineIndex build_line_index(std::string_view text);

}  // namespace tessaron
