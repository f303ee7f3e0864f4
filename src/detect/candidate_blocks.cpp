/*
 * Turns marks per block into running totals, which any_in compares.
 */
#include "detect/candidate_blocks.h"

namespace tessaron {

void CandidateBlocks::reset(uint32_t size) {
  all_ = false;
  size_ = size;
  // For 130 bytes, 130 / 64 + 2 = 4 counters.
  counts_.assign(size / kBlock + 2, 0);
}

void CandidateBlocks::finish() {
  for (std::size_t b = 1; b < counts_.size(); ++b) counts_[b] += counts_[b - 1];
}

}  // namespace tessaron
