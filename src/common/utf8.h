#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tessaron {

// True when `bytes` is well-formed UTF-8 (no overlongs, no surrogates,
// nothing above U+10FFFF).
bool is_valid_utf8(std::string_view bytes);

// Checks a text that arrives in pieces, each piece as it comes, so a text
// of any size is checked in the memory of one piece. A sequence split
// between two pieces is judged whole.
class Utf8Stream {
 public:
  // Checks the next piece. Returns false once the text read so far cannot
  // be the start of valid UTF-8 (and from then on).
  bool feed(std::string_view piece);
  // True when the whole text fed is valid UTF-8: no piece was rejected and
  // no sequence is left incomplete at the end.
  bool finish() const;

 private:
  unsigned char carry_[4] = {};  // an incomplete sequence at the end of the last piece
  std::size_t carry_size_ = 0;
  bool valid_ = true;
};

// Appends the UTF-8 encoding of `cp`, a Unicode scalar value (not a
// surrogate, at most U+10FFFF).
void append_utf8(std::string& out, uint32_t cp);

// `bytes` decoded as UTF-8 with every maximal invalid subpart replaced by
// one U+FFFD, as the Unicode standard recommends.
std::string utf8_lossy(std::string_view bytes);

}  // namespace tessaron
