#include "common/utf8.h"

#include <cstdint>
#include <cstring>

#include "common/byte_lanes.h"

namespace tessaron {
int32_t decode_utf8(const char* p, const char* end, uint32_t& length) {
  auto* s = reinterpret_cast<const unsigned char*>(p);
  length = 1;
  if (p >= end) return -1;
  const unsigned char b = s[0];
  if (b < 0x80) return b;
  int need;
  int32_t cp;
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  if (b >= 0xC2 && b <= 0xDF) {
    need = 1;
    cp = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    need = 2;
    cp = b & 0x0F;
    if (b == 0xE0) lo = 0xA0;  // no overlong forms
    if (b == 0xED) hi = 0x9F;  // no surrogates
  } else if (b >= 0xF0 && b <= 0xF4) {
    need = 3;
    cp = b & 0x07;
    if (b == 0xF0) lo = 0x90;  // no overlong forms
    if (b == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
  } else {
    return -1;
  }
  for (int i = 1; i <= need; ++i) {
    if (p + i >= end) return -1;
    const unsigned char c = s[i];
    if (i == 1 ? (c < lo || c > hi) : (c < 0x80 || c > 0xBF)) return -1;
    cp = (cp << 6) | (c & 0x3F);
    ++length;
  }
  return cp;
}

uint32_t encode_utf8(uint32_t cp, char* out) {
  if (cp < 0x80) {
    out[0] = static_cast<char>(cp);
    return 1;
  }
  if (cp < 0x800) {
    out[0] = static_cast<char>(0xC0 | (cp >> 6));
    out[1] = static_cast<char>(0x80 | (cp & 0x3F));
    return 2;
  }
  if (cp < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (cp >> 12));
    out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (cp & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (cp >> 18));
  out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (cp & 0x3F));
  return 4;
}

namespace {

// Length of the well-formed sequence starting at `p` (1 to 4), or, when the
// sequence is ill-formed, the negated length of its maximal subpart.
int decode_length(const unsigned char* p, const unsigned char* end) {
  uint32_t length = 0;
  const int32_t cp = decode_utf8(reinterpret_cast<const char*>(p), reinterpret_cast<const char*>(end), length);
  return cp < 0 ? -static_cast<int>(length) : static_cast<int>(length);
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
  auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  auto* end = p + bytes.size();
  while (p < end) {
    // Source text is overwhelmingly ASCII: skip it sixty-four bytes at a
    // time, then sixteen.
    while (end - p >= 64) {
      const Bytes16 lanes = load16(p) | load16(p + 16) | load16(p + 32) | load16(p + 48);
      if (lane_bits(lanes) != 0) break;
      p += 64;
    }
    while (end - p >= 16 && !any_non_ascii16(reinterpret_cast<const char*>(p))) p += 16;
    if (p >= end) break;
    if (*p < 0x80) {
      ++p;
      continue;
    }
    int n = decode_length(p, end);
    if (n < 0) return false;
    p += n;
  }
  return true;
}

namespace {

// The length of the sequence that `lead` starts, for a lead byte of a
// multi-byte sequence (the checks of is_valid_utf8 judge the rest).
std::size_t sequence_length(unsigned char lead) { return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2; }

}  // namespace

bool Utf8Stream::feed(std::string_view piece) {
  if (!valid_) return false;
  if (carry_size_ > 0) {
    const std::size_t need = sequence_length(carry_[0]);
    while (carry_size_ < need && !piece.empty()) {
      carry_[carry_size_++] = static_cast<unsigned char>(piece.front());
      piece.remove_prefix(1);
    }
    if (carry_size_ < need) return true;
    valid_ = is_valid_utf8({reinterpret_cast<const char*>(carry_), carry_size_});
    carry_size_ = 0;
    if (!valid_) return false;
  }
  // Keep back a sequence that the piece's last bytes begin but do not end.
  std::size_t tail = 0;
  for (std::size_t back = 1; back <= 3 && back <= piece.size(); ++back) {
    const auto b = static_cast<unsigned char>(piece[piece.size() - back]);
    if (b < 0x80) break;
    if (b >= 0xC0) {
      if (sequence_length(b) > back) tail = back;
      break;
    }
  }
  valid_ = is_valid_utf8(piece.substr(0, piece.size() - tail));
  if (valid_) {
    for (std::size_t k = 0; k < tail; ++k) {
      carry_[k] = static_cast<unsigned char>(piece[piece.size() - tail + k]);
    }
    carry_size_ = tail;
  }
  return valid_;
}

bool Utf8Stream::finish() const { return valid_ && carry_size_ == 0; }

std::string utf8_lossy(std::string_view bytes) {
  auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  auto* end = p + bytes.size();
  std::string out;
  out.reserve(bytes.size());
  while (p < end) {
    int n = decode_length(p, end);
    if (n > 0) {
      out.append(reinterpret_cast<const char*>(p), static_cast<size_t>(n));
      p += n;
    } else {
      out += "\xEF\xBF\xBD";
      p += -n;
    }
  }
  return out;
}

void append_utf8(std::string& out, uint32_t cp) {
  char bytes[4];
  out.append(bytes, encode_utf8(cp, bytes));
}

}  // namespace tessaron
