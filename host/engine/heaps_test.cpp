// Private heaps: zero-filled blocks, destruction that frees every block, and
// failures injected at each step.
#include <gtest/gtest.h>

#include "engine/pool_control.h"
#include "plat/errors.h"
#include "plat/kernel.h"
#include "plat/memory.h"

namespace {

TEST(Heaps, DestroyFreesEveryBlock) {
  host::pool::Scope scope;
  size_t heaps = host::pool::LiveHeapCount();
  HANDLE heap = HeapCreate(0, 4096, 0);
  ASSERT_NE(heap, nullptr);
  EXPECT_EQ(host::pool::LiveHeapCount(), heaps + 1);
  auto* zeroed = static_cast<unsigned char*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, 64));
  auto* raw = static_cast<unsigned char*>(HeapAlloc(heap, 0, 16));
  ASSERT_NE(zeroed, nullptr);
  ASSERT_NE(raw, nullptr);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(zeroed[i], 0);
  EXPECT_EQ(raw[0], host::pool::kPoisonByte);
  EXPECT_TRUE(HeapFree(heap, 0, raw));
  EXPECT_FALSE(HeapFree(heap, 0, raw)) << "freed twice";
  EXPECT_TRUE(HeapDestroy(heap));
  EXPECT_FALSE(HeapDestroy(heap));
  EXPECT_EQ(HeapAlloc(heap, 0, 4), nullptr) << "a destroyed heap gives nothing";
  EXPECT_EQ(host::pool::LiveHeapCount(), heaps);
  EXPECT_EQ(scope.LeakedBlocks(), 0);
}

TEST(Heaps, InjectedFailures) {
  host::pool::Scope scope;
  host::pool::FailNth(1);
  EXPECT_EQ(HeapCreate(0, 0, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
  HANDLE heap = HeapCreate(0, 0, 0);
  ASSERT_NE(heap, nullptr);
  host::pool::FailNth(1);
  EXPECT_EQ(HeapAlloc(heap, HEAP_ZERO_MEMORY, 8), nullptr);
  EXPECT_NE(HeapAlloc(heap, HEAP_ZERO_MEMORY, 8), nullptr);
  EXPECT_TRUE(HeapDestroy(heap));
  EXPECT_EQ(scope.LeakedBlocks(), 0);
}

}  // namespace
