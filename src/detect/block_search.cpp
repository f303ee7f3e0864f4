// The block searches of the finding screen: from a place on, the first
// block of sixteen places where one of its groups of patterns may begin,
// byte by byte or with each processor's vector byte shuffles (by the
// halves of each byte, or by whole bytes where the processor has a
// shuffle of 128 bytes).
#include "detect/block_search.h"

#include <bit>
#include <cstring>

#include "common/byte_lanes.h"
#include "platform/cpu.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define TESSARON_SCREEN_SSSE3 1
#elif defined(__aarch64__) && defined(__ARM_NEON)
#include <arm_neon.h>
#define TESSARON_SCREEN_NEON 1
#endif

namespace tessaron::block_search_detail {
namespace {

using NeedleMasks = FindingScreen::NeedleMasks;

// Places `i` to `i + 15` looked up one by one, by whole bytes: the search
// where there is no other, and the reference of the others (those by
// halves stop at its places and at the mixtures of halves too).
uint32_t search_blocks_portable(const NeedleMasks& masks, const uint8_t* p, size_t n, size_t& i, uint8_t* groups,
                                uint8_t& seen) {
  for (; i + 19 <= n; i += 16) {
    uint32_t bits = 0;
    for (size_t lane = 0; lane < 16; ++lane) {
      const uint8_t* q = p + i + lane;
      seen |= q[0];
      uint8_t g = masks.by_byte[0][q[0]] & masks.by_byte[1][q[1]] & masks.by_byte[2][q[2]] & masks.by_byte[3][q[3]];
      groups[lane] = g;
      bits |= static_cast<uint32_t>(g != 0) << lane;
    }
    if (bits != 0) return bits;
  }
  return 0;
}

#if defined(TESSARON_SCREEN_SSSE3)
// Sixteen places at a time, with SSSE3's byte shuffle as the table lookup.
__attribute__((target("ssse3"))) uint32_t search_blocks_ssse3(const NeedleMasks& masks, const uint8_t* p, size_t n,
                                                              size_t& i, uint8_t* groups, uint8_t& seen) {
  const __m128i nibble = _mm_set1_epi8(0x0F);
  __m128i low[kNeedlePlaces], high[kNeedlePlaces];
  for (size_t k = 0; k < kNeedlePlaces; ++k) {
    low[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(masks.low[k].data()));
    high[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(masks.high[k].data()));
  }
  __m128i all = _mm_setzero_si128();
  for (; i + 19 <= n; i += 16) {
    __m128i found = _mm_set1_epi8(-1);
    for (size_t k = 0; k < kNeedlePlaces; ++k) {
      __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + k));
      if (k == 0) all = _mm_or_si128(all, v);
      __m128i lo = _mm_shuffle_epi8(low[k], _mm_and_si128(v, nibble));
      __m128i hi = _mm_shuffle_epi8(high[k], _mm_and_si128(_mm_srli_epi16(v, 4), nibble));
      found = _mm_and_si128(found, _mm_and_si128(lo, hi));
    }
    auto bits = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(found, _mm_setzero_si128()))) ^ 0xFFFFu;
    if (bits != 0) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(groups), found);
      seen |= _mm_movemask_epi8(all) != 0 ? 0x80 : 0;
      return bits;
    }
  }
  seen |= _mm_movemask_epi8(all) != 0 ? 0x80 : 0;
  return 0;
}
#endif

#if defined(TESSARON_SCREEN_NEON)
// Sixteen places at a time, with NEON's table lookup.
uint32_t search_blocks_neon(const NeedleMasks& masks, const uint8_t* p, size_t n, size_t& i, uint8_t* groups,
                            uint8_t& seen) {
  const uint8x16_t nibble = vdupq_n_u8(0x0F);
  uint8x16_t low[kNeedlePlaces], high[kNeedlePlaces];
  for (size_t k = 0; k < kNeedlePlaces; ++k) {
    low[k] = vld1q_u8(masks.low[k].data());
    high[k] = vld1q_u8(masks.high[k].data());
  }
  uint8x16_t all = vdupq_n_u8(0);
  for (; i + 19 <= n; i += 16) {
    uint8x16_t found = vdupq_n_u8(0xFF);
    for (size_t k = 0; k < kNeedlePlaces; ++k) {
      uint8x16_t v = vld1q_u8(p + i + k);
      if (k == 0) all = vorrq_u8(all, v);
      uint8x16_t lo = vqtbl1q_u8(low[k], vandq_u8(v, nibble));
      uint8x16_t hi = vqtbl1q_u8(high[k], vshrq_n_u8(v, 4));
      found = vandq_u8(found, vandq_u8(lo, hi));
    }
    if (vmaxvq_u8(found) != 0) {
      vst1q_u8(groups, found);
      seen |= vmaxvq_u8(all);
      return lane_bits(reinterpret_cast<Bytes16>(vtstq_u8(found, found)));
    }
  }
  seen |= vmaxvq_u8(all);
  return 0;
}
#endif

#if defined(TESSARON_SCREEN_SSSE3)
// Thirty-two places at a time, AVX2's byte shuffle looking up the same
// sixteen-byte tables in each 128-bit half. It hands back the block of
// sixteen that holds the first candidate, as the SSSE3 search would: the
// first half of the 32, or the second with `i` moved on to it.
__attribute__((target("avx2"))) uint32_t search_blocks_avx2(const NeedleMasks& masks, const uint8_t* p, size_t n,
                                                            size_t& i, uint8_t* groups, uint8_t& seen) {
  const __m256i nibble = _mm256_set1_epi8(0x0F);
  __m256i low[kNeedlePlaces], high[kNeedlePlaces];
  for (size_t k = 0; k < kNeedlePlaces; ++k) {
    low[k] = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(masks.low[k].data())));
    high[k] = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(masks.high[k].data())));
  }
  __m256i all = _mm256_setzero_si256();
  for (; i + 35 <= n; i += 32) {
    __m256i found = _mm256_set1_epi8(-1);
    for (size_t k = 0; k < kNeedlePlaces; ++k) {
      __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + k));
      if (k == 0) all = _mm256_or_si256(all, v);
      __m256i lo = _mm256_shuffle_epi8(low[k], _mm256_and_si256(v, nibble));
      __m256i hi = _mm256_shuffle_epi8(high[k], _mm256_and_si256(_mm256_srli_epi16(v, 4), nibble));
      found = _mm256_and_si256(found, _mm256_and_si256(lo, hi));
    }
    auto bits = ~static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(found, _mm256_setzero_si256())));
    if (bits == 0) continue;
    seen |= _mm256_movemask_epi8(all) != 0 ? 0x80 : 0;
    if (bits & 0xFFFFu) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(groups), _mm256_castsi256_si128(found));
      return bits & 0xFFFFu;
    }
    i += 16;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(groups), _mm256_extracti128_si256(found, 1));
    return bits >> 16;
  }
  seen |= _mm256_movemask_epi8(all) != 0 ? 0x80 : 0;
  return 0;
}
#endif

#if defined(TESSARON_SCREEN_SSSE3)
#define TESSARON_AVX512 __attribute__((target("avx512bw"), always_inline)) inline

// The nibble tables of each place in every 128-bit quarter.
struct NibbleTables512 {
  __m512i low[kNeedlePlaces], high[kNeedlePlaces];
};

TESSARON_AVX512 NibbleTables512 nibble_tables_512(const NeedleMasks& masks) {
  NibbleTables512 tables;
  for (size_t k = 0; k < kNeedlePlaces; ++k) {
    tables.low[k] =
        _mm512_maskz_broadcast_i32x4(0xFFFF, _mm_loadu_si128(reinterpret_cast<const __m128i*>(masks.low[k].data())));
    tables.high[k] =
        _mm512_maskz_broadcast_i32x4(0xFFFF, _mm_loadu_si128(reinterpret_cast<const __m128i*>(masks.high[k].data())));
  }
  return tables;
}

// The groups of sixty-four places, `v[k]` holding the bytes k after them.
TESSARON_AVX512 __m512i nibble_groups_512(const NibbleTables512& tables, const __m512i* v) {
  const __m512i nibble = _mm512_set1_epi8(0x0F);
  __m512i found = _mm512_set1_epi8(-1);
  for (size_t k = 0; k < kNeedlePlaces; ++k) {
    __m512i lo = _mm512_shuffle_epi8(tables.low[k], _mm512_and_si512(v[k], nibble));
    __m512i hi = _mm512_shuffle_epi8(tables.high[k], _mm512_and_si512(_mm512_srli_epi16(v[k], 4), nibble));
    found = _mm512_and_si512(found, _mm512_and_si512(lo, hi));
  }
  return found;
}

// Hands back the first block of sixteen of the sixty-four at `i` that holds
// a candidate (`bits`, one a place, not all zero), with `i` moved on to it.
TESSARON_AVX512 uint32_t first_block_512(__m512i found, uint64_t bits, size_t& i, uint8_t* groups) {
  const size_t block = static_cast<size_t>(std::countr_zero(bits)) / 16;
  alignas(64) uint8_t found_bytes[64];
  _mm512_store_si512(found_bytes, found);
  std::memcpy(groups, found_bytes + 16 * block, 16);
  i += 16 * block;
  return static_cast<uint32_t>(bits >> (16 * block)) & 0xFFFFu;
}

TESSARON_AVX512 void note_seen_512(__m512i all, uint8_t& seen) {
  if (_mm512_movepi8_mask(all) != 0) seen |= 0x80;
}

// Sixty-four places at a time, AVX-512's byte shuffle looking up the same
// sixteen-byte tables in each 128-bit quarter. It hands back the first
// block of sixteen that holds a candidate, with `i` moved on to it.
__attribute__((target("avx512bw"))) uint32_t search_blocks_avx512(const NeedleMasks& masks, const uint8_t* p, size_t n,
                                                                  size_t& i, uint8_t* groups, uint8_t& seen) {
  const NibbleTables512 tables = nibble_tables_512(masks);
  __m512i all = _mm512_setzero_si512();
  for (; i + 67 <= n; i += 64) {
    __m512i v[kNeedlePlaces];
    for (size_t k = 0; k < kNeedlePlaces; ++k) v[k] = _mm512_loadu_si512(p + i + k);
    all = _mm512_or_si512(all, v[0]);
    const __m512i found = nibble_groups_512(tables, v);
    const uint64_t bits = _mm512_test_epi8_mask(found, found);
    if (bits == 0) continue;
    note_seen_512(all, seen);
    return first_block_512(found, bits, i, groups);
  }
  note_seen_512(all, seen);
  return 0;
}

// Sixty-four places at a time as the AVX-512 search, but by whole bytes,
// as the byte-by-byte search: AVX-512 VBMI's two-table byte permute looks
// up a byte's groups in a table of 128, one instruction a place where none
// of the bytes read has the high bit set (most blocks of source text), two
// and a blend where some has.
__attribute__((target("avx512bw,avx512vbmi"))) uint32_t search_blocks_avx512vbmi(const NeedleMasks& masks,
                                                                                 const uint8_t* p, size_t n, size_t& i,
                                                                                 uint8_t* groups, uint8_t& seen) {
  __m512i quarter[4][kNeedlePlaces];
  for (size_t q = 0; q < 4; ++q) {
    for (size_t k = 0; k < kNeedlePlaces; ++k) quarter[q][k] = _mm512_loadu_si512(masks.by_byte[k].data() + 64 * q);
  }
  __m512i all = _mm512_setzero_si512();
  for (; i + 67 <= n; i += 64) {
    __m512i v[kNeedlePlaces];
    for (size_t k = 0; k < kNeedlePlaces; ++k) v[k] = _mm512_loadu_si512(p + i + k);
    all = _mm512_or_si512(all, v[0]);
    __m512i found = _mm512_set1_epi8(-1);
    // The first and last loads between them hold every byte read.
    if (_mm512_movepi8_mask(_mm512_or_si512(v[0], v[kNeedlePlaces - 1])) == 0) {
      for (size_t k = 0; k < kNeedlePlaces; ++k) {
        found = _mm512_and_si512(found, _mm512_permutex2var_epi8(quarter[0][k], v[k], quarter[1][k]));
      }
    } else {
      for (size_t k = 0; k < kNeedlePlaces; ++k) {
        const __m512i below = _mm512_permutex2var_epi8(quarter[0][k], v[k], quarter[1][k]);
        const __m512i above = _mm512_permutex2var_epi8(quarter[2][k], v[k], quarter[3][k]);
        found = _mm512_and_si512(found, _mm512_mask_blend_epi8(_mm512_movepi8_mask(v[k]), below, above));
      }
    }
    const uint64_t bits = _mm512_test_epi8_mask(found, found);
    if (bits == 0) continue;
    note_seen_512(all, seen);
    return first_block_512(found, bits, i, groups);
  }
  note_seen_512(all, seen);
  return 0;
}
#undef TESSARON_AVX512
#endif

using Search = FindingScreen::Search;

}  // namespace

bool can_run(Search search) {
  switch (search) {
    case Search::kFastest:
    case Search::kPortable: return true;
#if defined(TESSARON_SCREEN_SSSE3)
#if defined(__SSSE3__)
    case Search::kSsse3: return true;
#else
    case Search::kSsse3: return platform::cpu_has_ssse3();
#endif
    case Search::kAvx2: return platform::cpu_has_avx2();
    case Search::kAvx512: return platform::cpu_has_avx512bw();
    case Search::kAvx512Vbmi: return platform::cpu_has_avx512vbmi();
#endif
#if defined(TESSARON_SCREEN_NEON)
    case Search::kNeon: return true;
#endif
    default: return false;
  }
}

bool by_whole_bytes(Search search) {
  return search == Search::kPortable || search == Search::kAvx512Vbmi ||
         (search == Search::kFastest && by_whole_bytes(FindingScreen::available_searches().front()));
}

FindingScreen::BlockSearch block_search(Search search) {
  switch (search) {
#if defined(TESSARON_SCREEN_SSSE3)
    case Search::kSsse3: return search_blocks_ssse3;
    case Search::kAvx2: return search_blocks_avx2;
    case Search::kAvx512: return search_blocks_avx512;
    case Search::kAvx512Vbmi: return search_blocks_avx512vbmi;
#endif
#if defined(TESSARON_SCREEN_NEON)
    case Search::kNeon: return search_blocks_neon;
#endif
    default: return search_blocks_portable;
  }
}

// The widest search first; the byte tables, which any processor runs, last.
const Search kWidestFirst[] = {Search::kAvx512Vbmi, Search::kAvx512, Search::kAvx2,
                               Search::kNeon,       Search::kSsse3,  Search::kPortable};

}  // namespace tessaron::block_search_detail
