#include "detect/arena.h"

#include <gtest/gtest.h>

#include <cstdint>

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

}  // namespace
}  // namespace tessaron
