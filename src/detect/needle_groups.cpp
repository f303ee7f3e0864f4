#include "detect/needle_groups.h"

#include <algorithm>
#include <bit>
#include <limits>

namespace tessaron {
namespace {

// How often each byte stands in JavaScript and TypeScript source, per ten
// thousand bytes and at least 1 (counted over eleven thousand files of
// widely used npm packages): blanks and lowercase letters lead.
constexpr uint16_t kByteWeights[256] = {
    1,  1,   1,  1,   1,   1,   1,   1,  1,    108, 270, 1,  1,   1,   1,   1,   1,   1,   1,   1,   1,   1,   1,   1,
    1,  1,   1,  1,   1,   1,   1,   1,  2092, 10,  53,  3,  8,   1,   15,  52,  112, 112, 67,  4,   103, 20,  137, 62,
    24, 18,  11, 5,   4,   5,   4,   2,  4,    3,   65,  72, 19,  93,  31,  13,  12,  31,  18,  39,  21,  35,  20,  5,
    11, 33,  2,  6,   24,  21,  18,  24, 37,   6,   37,  48, 49,  13,  11,  8,   3,   3,   1,   15,  2,   15,  1,   36,
    26, 376, 73, 219, 210, 773, 110, 92, 134,  355, 14,  38, 244, 136, 404, 422, 188, 12,  448, 367, 567, 191, 61,  46,
    53, 79,  7,  60,  14,  60,  1,   1,  3,    1,   1,   1,  1,   1,   1,   1,   1,   1,   1,   1,   1,   1,   1,   1,
    1,  1,   1,  1,   4,   1,   1,   1,  1,    1,   1,   1,  1,   1,   1,   1,   1,   1,   1,   1,   1,   1,   1,   1,
    1,  1,   1,  1,   1,   1,   1,   1,  1,    1,   1,   1,  1,   1,   1,   1,   1,   1,   1,   1,   1,   1,   1,   1,
    1,  1,   1,  1,   1,   1,   1,   1,  1,    1,   1,   1,  1,   1,   1,   1,   1,   1,   1,   1,   1,   1,   1,   1,
    1,  1,   1,  1,   1,   1,   1,   1,  1,    1,   4,   1,  1,   1,   1,   1,   1,   1,   1,   1,   1,   1,   1,   1,
    1,  1,   1,  1,   1,   1,   1,   1,  1,    1,   1,   1,  1,   1,   1,   1};

// The bytes a group lets through at one place: by halves, every byte whose
// low half is in `lows` and whose high half is in `highs` (bit h of each);
// whole, the bytes its patterns hold there (bit b of `bytes`).
struct Place {
  uint16_t lows = 0, highs = 0;
  std::array<uint64_t, 4> bytes{};
  void widen(const Place& other) {
    lows |= other.lows;
    highs |= other.highs;
    for (size_t w = 0; w < bytes.size(); ++w) bytes[w] |= other.bytes[w];
  }
  bool holds(size_t b) const { return (bytes[b / 64] >> (b % 64)) & 1; }
};

struct Group {
  std::array<Place, kNeedlePlaces> places{};
  uint8_t kinds = 0;
  bool merged_away = false;
};

// The share of places of a typical text where the group has a candidate,
// taking the bytes of a text as independent of one another.
double candidate_share(const Group& group) {
  constexpr double kTotal = [] {
    double total = 0;
    for (uint16_t w : kByteWeights) total += w;
    return total;
  }();
  double share = 1;
  for (const Place& place : group.places) {
    uint32_t weight = 0;
    for (uint32_t highs = place.highs; highs != 0; highs &= highs - 1) {
      const auto h = static_cast<uint32_t>(std::countr_zero(highs));
      for (uint32_t lows = place.lows; lows != 0; lows &= lows - 1) {
        weight += kByteWeights[h * 16 + static_cast<uint32_t>(std::countr_zero(lows))];
      }
    }
    share *= weight / kTotal;
  }
  return share;
}

Group merge(const Group& a, const Group& b) {
  Group merged = a;
  for (size_t k = 0; k < kNeedlePlaces; ++k) merged.places[k].widen(b.places[k]);
  merged.kinds |= b.kinds;
  return merged;
}

}  // namespace

NeedleGroups group_needles(const std::vector<Needle>& needles) {
  std::vector<Group> groups;
  for (const Needle& needle : needles) {
    Group group;
    group.kinds = needle.kind;
    for (size_t k = 0; k < kNeedlePlaces; ++k) {
      if (k < needle.bytes.size()) {
        const auto b = static_cast<uint8_t>(needle.bytes[k]);
        group.places[k] = Place{static_cast<uint16_t>(1u << (b & 15)), static_cast<uint16_t>(1u << (b >> 4)), {}};
        group.places[k].bytes[b / 64] = uint64_t{1} << (b % 64);
      } else {
        group.places[k] = Place{0xFFFF, 0xFFFF, {~uint64_t{0}, ~uint64_t{0}, ~uint64_t{0}, ~uint64_t{0}}};
      }
    }
    groups.push_back(group);
  }
  // The cost of merging two groups: the share of candidates it adds.
  const size_t n = groups.size();
  std::vector<double> share(n), cost(n * n, 0);
  for (size_t a = 0; a < n; ++a) share[a] = candidate_share(groups[a]);
  auto merge_cost = [&](size_t a, size_t b) {
    return candidate_share(merge(groups[a], groups[b])) - share[a] - share[b];
  };
  for (size_t a = 0; a < n; ++a) {
    for (size_t b = a + 1; b < n; ++b) cost[a * n + b] = merge_cost(a, b);
  }
  for (size_t left = n; left > kNeedleGroups; --left) {
    size_t best_a = 0, best_b = 0;
    double best = std::numeric_limits<double>::infinity();
    for (size_t a = 0; a < n; ++a) {
      if (groups[a].merged_away) continue;
      for (size_t b = a + 1; b < n; ++b) {
        if (!groups[b].merged_away && cost[a * n + b] < best) {
          best = cost[a * n + b];
          best_a = a;
          best_b = b;
        }
      }
    }
    groups[best_a] = merge(groups[best_a], groups[best_b]);
    groups[best_b].merged_away = true;
    share[best_a] = candidate_share(groups[best_a]);
    for (size_t c = 0; c < n; ++c) {
      if (c == best_a || groups[c].merged_away) continue;
      const size_t lo = std::min(c, best_a), hi = std::max(c, best_a);
      cost[lo * n + hi] = merge_cost(lo, hi);
    }
  }
  NeedleGroups result;
  size_t g = 0;
  for (const Group& group : groups) {
    if (group.merged_away) continue;
    const auto bit = static_cast<uint8_t>(1u << g);
    result.kinds[g] = group.kinds;
    for (size_t k = 0; k < kNeedlePlaces; ++k) {
      for (size_t half = 0; half < 16; ++half) {
        if (group.places[k].lows >> half & 1) result.masks.low[k][half] |= bit;
        if (group.places[k].highs >> half & 1) result.masks.high[k][half] |= bit;
      }
      for (size_t b = 0; b < 256; ++b) {
        if (group.places[k].holds(b)) result.masks.by_byte[k][b] |= bit;
      }
    }
    ++g;
  }
  return result;
}

}  // namespace tessaron
