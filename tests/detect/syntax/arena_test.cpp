#include "detect/syntax/arena.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace tessaron {
namespace {

TEST(ArenaTest, AllocationsAreAlignedDistinctAndReusedAfterReset) {
  Arena arena;
  std::vector<uintptr_t> first;
  for (int i = 0; i < 20000; ++i) {
    auto* p = arena.make<uint64_t>();
    *p = static_cast<uint64_t>(i);
    first.push_back(reinterpret_cast<uintptr_t>(p));
    EXPECT_EQ(first.back() % alignof(uint64_t), 0u);
    arena.allocate(3, 1);  // misalign the bump pointer
  }
  // Earlier objects were not overwritten by later ones.
  for (int i = 0; i < 20000; ++i) EXPECT_EQ(*reinterpret_cast<uint64_t*>(first[i]), static_cast<uint64_t>(i));
  size_t reserved = arena.bytes_reserved();
  arena.reset();
  for (int i = 0; i < 20000; ++i) {
    arena.make<uint64_t>();
    arena.allocate(3, 1);
  }
  EXPECT_EQ(arena.bytes_reserved(), reserved);
  // A single allocation larger than any block gets a block of its own.
  void* big = arena.allocate(size_t{16} << 20, 16);
  EXPECT_NE(big, nullptr);
  EXPECT_EQ(arena.copy("abc"), "abc");
}

TEST(ArenaTest, LimitIsReportedWhenCrossedAndLiftedByReset) {
  // Limits within the first block, at a block boundary and past several
  // blocks; the arena keeps handing out valid memory past the limit.
  for (size_t limit : {size_t{1000}, size_t{64} << 10, size_t{300} << 10}) {
    SCOPED_TRACE(limit);
    Arena arena;
    arena.make<uint64_t>();  // a limit counts from where the arena stands
    size_t base = arena.bytes_used();
    arena.set_limit(limit);
    std::vector<char*> chunks;
    while (!arena.over_limit()) {
      ASSERT_LE(arena.bytes_used() - base, limit);
      char* p = static_cast<char*>(arena.allocate(100, 1));
      std::memset(p, static_cast<int>(chunks.size() & 0x7F), 100);
      chunks.push_back(p);
    }
    // Reported by the allocation that crossed it (allowing for the unused
    // tail of a block left behind).
    EXPECT_GT(arena.bytes_used() - base, limit);
    EXPECT_LE(arena.bytes_used() - base, limit + 100 + (size_t{4} << 20));
    for (size_t i = 0; i < chunks.size(); ++i) EXPECT_EQ(chunks[i][99], static_cast<char>(i & 0x7F));
    arena.allocate(1 << 20, 8);
    EXPECT_TRUE(arena.over_limit());
    arena.reset();
    EXPECT_FALSE(arena.over_limit());
    EXPECT_EQ(arena.bytes_used(), 0u);
    for (int i = 0; i < 10000; ++i) arena.allocate(100, 1);
    EXPECT_FALSE(arena.over_limit());
  }
}

TEST(ArenaTest, ClearedLimitStaysClearedAcrossBlocks) {
  Arena arena;
  arena.set_limit(4096);
  arena.clear_limit();
  for (int i = 0; i < 50000; ++i) arena.allocate(64, 8);
  EXPECT_FALSE(arena.over_limit());
  EXPECT_GE(arena.bytes_used(), size_t{50000} * 64);
}

TEST(ArenaTest, RewindReleasesWhatCameAfterTheMarkAcrossBlocks) {
  Arena arena;
  arena.make<int>();
  Arena::Mark mark = arena.mark();
  size_t used = arena.bytes_used();
  void* first = arena.allocate(64, 8);
  // Enough to spill into further blocks.
  for (int i = 0; i < 200; ++i) arena.allocate(8 << 10, 8);
  arena.rewind(mark);
  EXPECT_EQ(arena.bytes_used(), used);
  EXPECT_EQ(arena.allocate(64, 8), first);
}

}  // namespace
}  // namespace tessaron
