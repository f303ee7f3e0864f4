#pragma once
// A deterministic table for a GlobNfa, built ahead of matching by the
// subset construction so that matching costs one table look-up per byte.
// The construction can blow up for some patterns, so it gives up past fixed
// bounds on states, table bytes and work; the set then builds its table
// while matching instead (GlobLazyDfa).

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "select/glob_nfa.h"

namespace tessaron {

// The 256 bytes split into columns: bytes that every test of an automaton
// treats alike share a column, so a table needs one entry per column.
struct GlobColumns {
  std::array<uint16_t, 256> column_of{};
  uint32_t count = 1;
  // One byte of each column, to step the automaton with.
  std::vector<unsigned char> sample;
  // The distinct byte tests the split was made from.
  std::size_t tests = 0;
};

GlobColumns glob_columns(const GlobNfa& nfa);

// A state of a table is the sorted set of its threads, followed by this mark
// when the text read so far matches.
inline constexpr uint32_t kGlobAcceptedMark = UINT32_MAX;

// Hashes such a set, to look states up by it.
struct GlobThreadsHash {
  std::size_t operator()(const std::vector<uint32_t>& threads) const {
    uint64_t h = 1469598103934665603u;
    for (const uint32_t t : threads) h = (h ^ t) * 1099511628211u;
    return static_cast<std::size_t>(h);
  }
};

class GlobDfa {
 public:
  // The table for `nfa`, or nothing when it would pass `max_bytes`, the
  // construction's bound on states, or `work_left`: the number of threads
  // the construction may still step and produce (it is decreased by what
  // was spent, and also bounds the memory the construction takes).
  static std::optional<GlobDfa> build(const GlobNfa& nfa, std::size_t max_bytes, std::size_t& work_left);

  bool matches(std::string_view text) const;
  // What the texts that start with `prefix` and go on past it give; exact,
  // as the table has every state.
  GlobBelow below(std::string_view prefix) const;

 private:
  GlobDfa() = default;
  std::size_t compiled_size() const;
  // Fills below_ from the finished table.
  void settle_below();

  // Bytes that every test of the automaton treats alike share a column.
  std::array<uint16_t, 256> column_of_{};
  uint32_t columns_ = 0;
  uint32_t start_ = 0;
  // next_[state * columns_ + column]; state 0 is dead (no thread left).
  std::vector<uint32_t> next_;
  std::vector<uint8_t> accepting_;
  // below_[state]: a GlobBelow for the texts going on past the state.
  std::vector<GlobBelow> below_;
};

}  // namespace tessaron
