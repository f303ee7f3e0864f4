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

// The same index of `text` in `index`, whose line_starts keep their memory
// from the text before.
void fill_line_index(LineIndex& index, std::string_view text);

}  // namespace tessaron
