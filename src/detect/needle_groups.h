#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tessaron {

// The finding screen's search looks at the first kNeedlePlaces bytes from
// every place of a text at once, for eight groups of patterns: a place is a
// candidate of a group where, at each of those bytes, the byte's low half
// and its high half are both among the halves of that place's bytes in the
// group's patterns. A group thus lets through every pattern put in it, and
// also the mixtures of their halves; grouping patterns that share bytes
// keeps such mixtures few.
inline constexpr size_t kNeedlePlaces = 4;
inline constexpr size_t kNeedleGroups = 8;

// For each of the bytes from a place on, the groups that may begin there;
// a place is a candidate where some group has the bit in all of them. The
// groups come by the halves of a byte (a shuffle of sixteen bytes looks up
// each) or by the whole byte (where a search can look up 128 or 256 at
// once): whole, a group holds the bytes of its patterns at that place; by
// halves, those and the mixtures of their halves as well. The places found
// by whole bytes are thus among those found by halves.
struct NeedleMasks {
  std::array<std::array<uint8_t, 16>, kNeedlePlaces> low{};
  std::array<std::array<uint8_t, 16>, kNeedlePlaces> high{};
  std::array<std::array<uint8_t, 256>, kNeedlePlaces> by_byte{};  // a subset of low & high of each byte
};

// One pattern: the bytes it begins with (those past kNeedlePlaces do not
// count; anything may follow a shorter one) and a kind, a bit of the
// caller's own meaning.
struct Needle {
  std::string_view bytes;
  uint8_t kind = 0;
};

struct NeedleGroups {
  NeedleMasks masks;
  // Bit g set: group g holds a pattern of this kind bit.
  uint8_t groups_of(uint8_t kind) const {
    uint8_t groups = 0;
    for (size_t g = 0; g < kNeedleGroups; ++g) {
      if (kinds[g] & kind) groups |= static_cast<uint8_t>(1u << g);
    }
    return groups;
  }
  std::array<uint8_t, kNeedleGroups> kinds{};
};

// Puts the patterns into the groups so that, on typical JavaScript and
// TypeScript source, few places are candidates that match none: pairs of
// groups are merged, the pair that adds least to the expected count of
// candidates first, until eight are left.
NeedleGroups group_needles(const std::vector<Needle>& needles);

}  // namespace tessaron
