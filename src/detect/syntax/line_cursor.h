#pragma once
#include <cstdint>
#include <string_view>

namespace tessaron {

// The line that holds a byte offset of one text, found by counting line
// feeds from the place asked about last. Only LF ends a line, as in
// LineIndex. A walk asks in increasing order but for a few places, so the
// text is read about once, and only as far as its last finding: a file
// without findings costs nothing. Asking for an earlier place counts again
// from the start. The text is borrowed and must outlive the cursor's use.
class LineCursor {
 public:
  struct Line {
    uint32_t number = 1;  // from 1
    uint32_t start = 0;   // offset of the line's first byte
    uint32_t end = 0;     // offset after its LF, or the text's size
  };

  void reset(std::string_view text) {
    text_ = text;
    counted_to_ = 0;
    line_ = 1;
    start_ = 0;
  }
  // The line of `offset` (at most the text's size); an offset at an LF is
  // on the line that LF ends.
  Line line_of(uint32_t offset);
  std::string_view text() const { return text_; }

 private:
  std::string_view text_;
  uint32_t counted_to_ = 0;  // line feeds before this offset are counted
  uint32_t line_ = 1;        // the line of counted_to_
  uint32_t start_ = 0;       // and where it starts
};

}  // namespace tessaron
