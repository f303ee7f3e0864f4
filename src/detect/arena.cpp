/*
 * Hands out memory by moving cur_ towards end_ within block current_. When a request needs another
 * block, allocate_slow takes a later kept one or adds one. After reset() the same bytes are handed
 * out again, so earlier pointers and views must be gone by then.
 */
#include "detect/arena.h"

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
  // Try the blocks kept from earlier files first.
  size_t next = cur_ == nullptr ? 0 : current_ + 1;
  // A block too small for this request is passed over and stays unused until reset().
  while (next < blocks_.size()) {
    Block& b = blocks_[next];
    uintptr_t base = reinterpret_cast<uintptr_t>(b.data.get());
    // Rounds up to a multiple of align, a power of two: 0x1003 with align 8 gives 0x1008.
    uintptr_t p = (base + (align - 1)) & ~(uintptr_t{align} - 1);
    if (p + size <= base + b.size) {
      current_ = next;
      cur_ = reinterpret_cast<std::byte*>(p + size);
      end_ = b.data.get() + b.size;
      return reinterpret_cast<void*>(p);
    }
    ++next;
  }
  size_t grow = blocks_.empty() ? kFirstBlock : std::min(blocks_.back().size * 2, kLargestBlock);
  // Padding takes at most align - 1 bytes, so the request fits a new block without another check.
  size_t want = std::max(grow, size + align);
  blocks_.push_back(Block{std::make_unique<std::byte[]>(want), want});
  current_ = blocks_.size() - 1;
  Block& b = blocks_.back();
  uintptr_t base = reinterpret_cast<uintptr_t>(b.data.get());
  uintptr_t p = (base + (align - 1)) & ~(uintptr_t{align} - 1);
  cur_ = reinterpret_cast<std::byte*>(p + size);
  end_ = b.data.get() + b.size;
  return reinterpret_cast<void*>(p);
}

void Arena::reset() {
  size_t kept = 0;
  size_t i = 0;
  for (; i < blocks_.size(); ++i) {
    // The first block stays whatever its size, later ones only while the total is within 64 MiB.
    if (kept + blocks_[i].size > kRetainedBytes && i > 0) break;
    kept += blocks_[i].size;
  }
  blocks_.resize(i);
  current_ = 0;
  if (blocks_.empty()) {
    cur_ = end_ = nullptr;
  } else {
    cur_ = blocks_[0].data.get();
    end_ = cur_ + blocks_[0].size;
  }
}

size_t Arena::bytes_reserved() const {
  size_t total = 0;
  for (const Block& b : blocks_) total += b.size;
  return total;
}

}  // namespace tessaron
