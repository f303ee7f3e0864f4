/*
 * Serves allocations from a growing list of blocks, with one cursor and one end pointer for the
 * block in use. When the inline fast path finds no room, the slow path decides whether a limit or
 * the block itself ran out, then moves on to a kept or a new block. Byte counts hold only while
 * the cursor, the block index and the sum of earlier block sizes change together.
 */
#include "detect/syntax/arena.h"

#include <algorithm>

namespace tessaron {

namespace {
constexpr size_t kFirstBlock = size_t{64} << 10;
constexpr size_t kLargestBlock = size_t{4} << 20;
constexpr size_t kRetainedBytes = size_t{64} << 20;
}  // namespace

std::string_view Arena::copy(std::string_view text) {
  if (text.empty()) return {};
  char* p = make_array<char>(text.size());
  std::memcpy(p, text.data(), text.size());
  return {p, text.size()};
}

void* Arena::allocate_slow(size_t size, size_t align) {
  if (cur_ != nullptr) {
    std::byte* block_end = blocks_[current_].data.get() + blocks_[current_].size;
    if (end_ != block_end) {
      // The room ended at the limit, not at the block's end: record the
      // crossing and go on without the limit.
      over_limit_ = true;
      limit_ = kNoLimit;
      end_ = block_end;
      // With end_ at the true block end, the retry either fits or falls through to another block.
      return allocate(size, align);
    }
  }
  return place_in_new_block(size, align);
}

void* Arena::place_in_new_block(size_t size, size_t align) {
  auto fits = [&](const Block& b) {
    uintptr_t base = reinterpret_cast<uintptr_t>(b.data.get());
    return ((base + (align - 1)) & ~(uintptr_t{align} - 1)) + size <= base + b.size;
  };
  // Try the blocks kept from earlier files first.
  size_t next = cur_ == nullptr ? 0 : current_ + 1;
  while (next < blocks_.size() && !fits(blocks_[next])) ++next;
  if (next == blocks_.size()) {
    size_t grow = blocks_.empty() ? kFirstBlock : std::min(blocks_.back().size * 2, kLargestBlock);
    // Alignment padding takes at most align - 1 bytes, so size + align fits at any base address.
    // Sizes double from 64 KiB up to 4 MiB; after a block made for a 10 MiB request, the next
    // ordinary one is 4 MiB.
    size_t want = std::max(grow, size + align);
    blocks_.push_back(Block{std::make_unique_for_overwrite<std::byte[]>(want), want});
  }
  // The blocks passed over count as used: their tails are not revisited.
  if (cur_ != nullptr) {
    for (size_t i = current_; i < next; ++i) used_before_ += blocks_[i].size;
  }
  current_ = next;
  Block& b = blocks_[current_];
  uintptr_t base = reinterpret_cast<uintptr_t>(b.data.get());
  uintptr_t p = (base + (align - 1)) & ~(uintptr_t{align} - 1);
  cur_ = reinterpret_cast<std::byte*>(p + size);
  if (limit_ != kNoLimit && bytes_used() > limit_) {
    over_limit_ = true;
    limit_ = kNoLimit;
  }
  update_end();
  return reinterpret_cast<void*>(p);
}

void Arena::update_end() {
  const Block& b = blocks_[current_];
  end_ = b.data.get() + b.size;
  if (limit_ != kNoLimit) {
    // With a limit of 100 KiB and 64 KiB in earlier blocks, end_ falls 36 KiB into this one. A
    // limit already passed leaves room 0, which sends the next non-empty allocation to the slow
    // path.
    size_t room = limit_ > used_before_ ? limit_ - used_before_ : 0;
    if (room < b.size) end_ = b.data.get() + room;
  }
}

void Arena::reset() {
  size_t kept = 0;
  size_t i = 0;
  for (; i < blocks_.size(); ++i) {
    // The first block stays even when it alone exceeds the bound.
    if (kept + blocks_[i].size > kRetainedBytes && i > 0) break;
    kept += blocks_[i].size;
  }
  blocks_.resize(i);
  current_ = 0;
  used_before_ = 0;
  limit_ = kNoLimit;
  over_limit_ = false;
  if (blocks_.empty()) {
    cur_ = end_ = nullptr;
  } else {
    cur_ = blocks_[0].data.get();
    end_ = cur_ + blocks_[0].size;
  }
}

size_t Arena::bytes_used() const {
  return cur_ == nullptr ? 0 : used_before_ + static_cast<size_t>(cur_ - blocks_[current_].data.get());
}

void Arena::set_limit(size_t bytes) {
  size_t used = bytes_used();
  // Saturates to kNoLimit where the sum would otherwise wrap to a small limit.
  limit_ = bytes >= kNoLimit - used ? kNoLimit : used + bytes;
  over_limit_ = false;
  if (cur_ != nullptr) update_end();
}

void Arena::clear_limit() {
  limit_ = kNoLimit;
  over_limit_ = false;
  if (cur_ != nullptr) update_end();
}

size_t Arena::bytes_reserved() const {
  size_t total = 0;
  for (const Block& b : blocks_) total += b.size;
  return total;
}

}  // namespace tessaron
