#pragma once
// Sixteen bytes at a time, the one way the code scans bytes in blocks: a
// `Bytes16` holds sixteen lanes, comparisons give a lane of all ones where
// they hold, and `lane_bits` turns lanes into one bit each (lane 0 in bit
// 0) to find the first with countr_zero. Written in GCC/Clang vector types,
// which become plain SSE2 on x86-64 and NEON on arm64; only `lane_bits`
// needs an instruction of each (and has a portable form for the rest).
// The one exception is the finding screen's search, which looks up a table
// in each lane (the byte shuffles of SSSE3, AVX2 and NEON, which these
// types have no form for) and so holds its own intrinsics.
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#elif defined(__aarch64__) && defined(__ARM_NEON)
#include <arm_neon.h>
#endif

namespace tessaron {

using Bytes16 = uint8_t __attribute__((vector_size(16)));
using SignedBytes16 = int8_t __attribute__((vector_size(16)));

inline Bytes16 load16(const void* p) {
  Bytes16 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

inline constexpr Bytes16 splat16(uint8_t c) { return Bytes16{c, c, c, c, c, c, c, c, c, c, c, c, c, c, c, c}; }

// Lanes where `v` equals `c`.
inline Bytes16 lanes_equal(Bytes16 v, uint8_t c) { return reinterpret_cast<Bytes16>(v == splat16(c)); }

// Lanes of `v` in [lo, lo + count) (count at most 128). The range is moved
// to the bottom of the signed bytes first, so that one signed comparison
// (a single instruction on both SSE2 and NEON) decides it.
inline Bytes16 lanes_in_range(Bytes16 v, uint8_t lo, uint8_t count) {
  auto shifted = reinterpret_cast<SignedBytes16>(v + splat16(static_cast<uint8_t>(0x80 - lo)));
  auto bound = reinterpret_cast<SignedBytes16>(splat16(static_cast<uint8_t>(0x80 + count)));
  return reinterpret_cast<Bytes16>(shifted < bound);
}

// Lanes of ASCII identifier characters: letters, digits, '_' and '$'.
inline Bytes16 ascii_word_lanes(Bytes16 v) {
  Bytes16 letters = lanes_in_range(v | splat16(0x20), 'a', 26);
  return letters | lanes_in_range(v, '0', 10) | lanes_equal(v, '_') | lanes_equal(v, '$');
}

// The high bit of each lane, lane i in bit i. For lanes that are all ones
// or zero, one bit per lane that holds.
inline uint32_t lane_bits(Bytes16 v) {
#if defined(__SSE2__)
  return static_cast<uint32_t>(_mm_movemask_epi8(reinterpret_cast<__m128i>(v)));
#elif defined(__aarch64__) && defined(__ARM_NEON)
  static const uint8_t kWeights[16] = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
  uint8x16_t high = vreinterpretq_u8_s8(vshrq_n_s8(vreinterpretq_s8_u8(reinterpret_cast<uint8x16_t>(v)), 7));
  uint8x16_t bits = vandq_u8(high, vld1q_u8(kWeights));
  return static_cast<uint32_t>(vaddv_u8(vget_low_u8(bits))) |
         (static_cast<uint32_t>(vaddv_u8(vget_high_u8(bits))) << 8);
#else
  uint64_t half[2];
  std::memcpy(half, &v, sizeof half);
  auto gather = [](uint64_t x) {
    if constexpr (std::endian::native == std::endian::big) x = __builtin_bswap64(x);
    return static_cast<uint32_t>(((x & 0x8080808080808080ull) * 0x0002040810204081ull) >> 56);
  };
  return gather(half[0]) | (gather(half[1]) << 8);
#endif
}

// Bit i set when byte i of the sixteen at `p` is one of a, b, c and d.
inline uint32_t bytes_among16(const char* p, char a, char b, char c, char d) {
  Bytes16 v = load16(p);
  return lane_bits(lanes_equal(v, static_cast<uint8_t>(a)) | lanes_equal(v, static_cast<uint8_t>(b)) |
                   lanes_equal(v, static_cast<uint8_t>(c)) | lanes_equal(v, static_cast<uint8_t>(d)));
}

// How many of the sixteen bytes at `p` continue an ASCII identifier, from
// the first; 16 when all do.
inline uint32_t ascii_word_bytes16(const char* p) {
  return static_cast<uint32_t>(std::countr_zero(~lane_bits(ascii_word_lanes(load16(p)))));
}

// How many of the sixteen bytes at `p` equal `c`, from the first; 16 when
// all do.
inline uint32_t leading_bytes16(const char* p, char c) {
  return static_cast<uint32_t>(std::countr_zero(~lane_bits(lanes_equal(load16(p), static_cast<uint8_t>(c)))));
}

// True when one of the sixteen bytes at `p` is not ASCII.
inline bool any_non_ascii16(const char* p) { return lane_bits(load16(p)) != 0; }

}  // namespace tessaron
