#pragma once
// Positions as the protocol counts them: a line (LF, CRLF and CR each end
// one) and a character offset within it, in UTF-8 bytes or UTF-16 code
// units as negotiated with the client.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tessaron::lsp {

enum class PositionEncoding : unsigned char { kUtf8, kUtf16 };

struct Position {
  uint32_t line = 0;
  uint32_t character = 0;
  bool operator==(const Position&) const = default;
};

// The line starts of one text; the text is borrowed.
class LineMap {
 public:
  explicit LineMap(std::string_view text);

  // The position of byte `offset` (at most the text's size; an offset
  // within a line break is the end of its line).
  Position position(size_t offset, PositionEncoding encoding) const;
  // The byte offset of `pos`; a line past the last is the end of the text,
  // a character past the line's end is the line's end (before its line
  // break), one inside a character is that character's start.
  size_t offset(Position pos, PositionEncoding encoding) const;

 private:
  // The end of line `line`'s content, before its line break.
  size_t content_end(size_t line) const;

  std::string_view text_;
  std::vector<size_t> starts_;
};

}  // namespace tessaron::lsp
