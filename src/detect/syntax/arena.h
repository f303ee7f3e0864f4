#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <type_traits>
#include <vector>

namespace tessaron {

// A bump allocator for one file's syntax tree. Allocation is a pointer bump;
// nothing is freed one by one: reset() releases everything at once and keeps
// the blocks for the next file. Only trivially destructible objects may live
// here, since no destructor ever runs.
//
// An optional limit caps the bytes a user (one parse) may take. Crossing it
// does not make an allocation fail (every pointer handed out stays valid):
// it sets over_limit(), which the user polls to stop allocating. The limit
// is checked only where the bump pointer meets the end of the room left,
// so the fast path costs nothing extra.
class Arena {
 public:
  Arena() = default;
  // Copying would duplicate every block of a tree that nobody owns twice.
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;

  static constexpr size_t kNoLimit = SIZE_MAX;
  static constexpr size_t kGrain = 8;

  // The bump pointer stays a multiple of kGrain (every size is rounded up
  // to it), so an object aligned to kGrain or less needs no rounding of the
  // pointer, and with the sizes of nodes known when compiled the fast path
  // is a compare and an add.
  void* allocate(size_t size, size_t align) {
    size = (size + (kGrain - 1)) & ~(kGrain - 1);
    uintptr_t p = reinterpret_cast<uintptr_t>(cur_);
    if (align > kGrain) p = (p + (align - 1)) & ~(uintptr_t{align} - 1);
    // With no block yet cur_ and end_ are both null: any size above zero
    // fails the first test.
    if (p + size > reinterpret_cast<uintptr_t>(end_) || (size == 0 && cur_ == nullptr)) {
      return allocate_slow(size, align);
    }
    cur_ = reinterpret_cast<std::byte*>(p + size);
    return reinterpret_cast<void*>(p);
  }

  template <class T>
  T* make() {
    static_assert(std::is_trivially_destructible_v<T>, "arena objects are never destroyed");
    return new (allocate(sizeof(T), alignof(T))) T{};
  }

  template <class T>
  T* make_array(size_t count) {
    static_assert(std::is_trivially_destructible_v<T>, "arena objects are never destroyed");
    if (count == 0) return nullptr;
    return static_cast<T*>(allocate(sizeof(T) * count, alignof(T)));
  }

  // A copy of `text` that lives as long as the arena's current contents.
  std::string_view copy(std::string_view text);

  // Releases everything allocated so far; the blocks are kept for reuse, up
  // to a bound so that one huge file does not pin its memory for the run.
  void reset();

  // A point to come back to: rewind() releases what was allocated since
  // mark() (the blocks stay, for the allocations that follow).
  struct Mark {
    size_t current = 0;
    size_t used_before = 0;
    std::byte* cur = nullptr;
  };
  Mark mark() const { return Mark{current_, used_before_, cur_}; }
  void rewind(const Mark& m) {
    if (m.cur == nullptr) return;  // nothing was allocated at the mark: keep what is there
    current_ = m.current;
    used_before_ = m.used_before;
    cur_ = m.cur;
    update_end();
  }

  size_t bytes_reserved() const;
  // Bytes taken since the last reset(), counting the unused tails of the
  // blocks left behind.
  size_t bytes_used() const;

  // Lets allocations take `bytes` more than bytes_used() now before
  // over_limit() turns true (and clears it). reset() lifts the limit.
  void set_limit(size_t bytes);
  void clear_limit();
  bool over_limit() const { return over_limit_; }

 private:
  void* allocate_slow(size_t size, size_t align);
  void* place_in_new_block(size_t size, size_t align);
  // Sets end_: the end of the current block, or where the limit falls if
  // that is sooner.
  void update_end();

  struct Block {
    std::unique_ptr<std::byte[]> data;
    size_t size;
  };
  std::vector<Block> blocks_;
  size_t current_ = 0;      // index of the block cur_ points into
  size_t used_before_ = 0;  // sizes of the blocks before current_
  std::byte* cur_ = nullptr;
  std::byte* end_ = nullptr;  // end of the room: the block's end or the limit
  size_t limit_ = kNoLimit;   // in bytes_used() terms
  bool over_limit_ = false;
};

}  // namespace tessaron
