#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/hex_digits.h"

namespace tessaron {

// The code point of the UTF-8 sequence at `p` (before `end`), and in
// `length` the sequence's length. For an ill-formed sequence -1, and
// `length` is the length of its maximal subpart (the longest prefix that
// could still begin a well-formed sequence), at least 1.
int32_t decode_utf8(const char* p, const char* end, uint32_t& length);

// Writes `cp` (below 0x110000; a lone surrogate is written as its three
// bytes) at `out` and returns how many bytes it took, 1 to 4.
uint32_t encode_utf8(uint32_t cp, char* out);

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
