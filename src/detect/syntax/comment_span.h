#pragma once
#include <cstdint>

namespace tessaron {

// Where one comment lies in the text: [start, end), from its opening
// (`//`, `/*`, `#!`, `<!--` or `-->`) to the end of its last character (a
// block comment's `*/`; a line comment stops before the line terminator).
struct CommentSpan {
  uint32_t start = 0;
  uint32_t end = 0;
};

}  // namespace tessaron
