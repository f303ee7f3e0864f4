#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tessaron {

// Where in one text the finding screen's search saw a place that may begin
// a list entry (a name's first bytes, a quote before a module's, a
// backslash), by blocks of 64 bytes. Every finding, and every declared name
// the rules look up, is spelled by bytes the search stops at, inside the
// span of each node that holds it: a subtree whose span meets no such block
// holds none, and the rule pass need not walk it.
class CandidateBlocks {
 public:
  // No place marked, for a text of `size` bytes.
  void reset(uint32_t size);
  // Every block counts (a screen that cannot reason about its lists).
  void mark_all() { all_ = true; }
  // Marks the place `at` of the text.
  void mark(uint32_t at) {
    if (at < size_) ++counts_[at / kBlock + 1];
  }
  // After the last mark.
  void finish();
  // Whether a marked place may lie in [start, end).
  bool any_in(uint32_t start, uint32_t end) const {
    if (all_ || end > size_) return true;
    if (end <= start) return false;
    return counts_[(end - 1) / kBlock + 1] != counts_[start / kBlock];
  }

 private:
  static constexpr uint32_t kBlock = 64;
  bool all_ = false;
  uint32_t size_ = 0;
  // Before finish(): marks in block b at b + 1. After: marks before block b
  // at b, for blocks 0 to the last and one past it.
  std::vector<uint32_t> counts_;
};

}  // namespace tessaron
