/*
 * Converts between byte offsets and protocol positions for one text. The constructor records where
 * each line starts; position() finds the line by binary search and offset() by index. Both then
 * count code units from the line's start, so a call takes time in proportion to the line's length.
 */
#include "lsp/position.h"

#include <algorithm>

namespace tessaron::lsp {
namespace {

// Code units the character led by byte `b` takes; 0 for a continuation byte.
uint32_t units_of(unsigned char b, PositionEncoding encoding) {
  if (encoding == PositionEncoding::kUtf8) return 1;
  // The lead byte stands for the whole character: a four-byte character takes 2 units, a shorter
  // one 1.
  if (b >= 0x80 && b <= 0xBF) return 0;
  return b >= 0xF0 ? 2 : 1;
}

}  // namespace

LineMap::LineMap(std::string_view text) : text_(text) {
  starts_.push_back(0);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') {
      starts_.push_back(i + 1);
    } else if (text[i] == '\r') {
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      starts_.push_back(i + 1);
    }
  }
}

size_t LineMap::content_end(size_t line) const {
  if (line + 1 >= starts_.size()) return text_.size();
  size_t end = starts_[line + 1] - 1;  // the LF or the lone CR
  // For "a", CR, LF, "b" the starts are 0 and 3, so end goes from 2 to 1.
  if (text_[end] == '\n' && end > starts_[line] && text_[end - 1] == '\r') --end;
  return end;
}

Position LineMap::position(size_t offset, PositionEncoding encoding) const {
  offset = std::min(offset, text_.size());
  size_t line = static_cast<size_t>(std::upper_bound(starts_.begin(), starts_.end(), offset) - starts_.begin()) - 1;
  uint32_t character = 0;
  size_t end = std::min(offset, content_end(line));
  for (size_t i = starts_[line]; i < end; ++i) character += units_of(static_cast<unsigned char>(text_[i]), encoding);
  return {static_cast<uint32_t>(line), character};
}

size_t LineMap::offset(Position pos, PositionEncoding encoding) const {
  if (pos.line >= starts_.size()) return text_.size();
  size_t i = starts_[pos.line];
  size_t end = content_end(pos.line);
  uint32_t units = 0;
  while (i < end) {
    unsigned char b = static_cast<unsigned char>(text_[i]);
    uint32_t u = units_of(b, encoding);
    // Continuation bytes have a u of 0 in UTF-16 and are passed over even when the count is
    // reached, so the offset lands after the whole character. Character 1 of a leading four-byte
    // character stops at its first byte, since 0 + 2 > 1.
    if (u > 0 && units + u > pos.character) break;
    units += u;
    ++i;
  }
  // Never inside a character: back to its first byte.
  while (i > starts_[pos.line] && i < end && (static_cast<unsigned char>(text_[i]) & 0xC0) == 0x80) {
    --i;
  }
  return i;
}

}  // namespace tessaron::lsp
