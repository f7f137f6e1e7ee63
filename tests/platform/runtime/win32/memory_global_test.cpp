// Global memory blocks: zero fill, moves, locks and the injected failures.
#include <cstring>

#include <gtest/gtest.h>

#include "platform/runtime/testing/testing.h"
#include "platform/runtime/win32/win32.h"

namespace {

using rt::testing::Fixture;

// Exercises movable global memory through its handles: blocks are allocated, locked to get an
// address, written, resized and freed, with contents, sizes and lock counts checked between the
// steps. A Fixture is constructed before the first memory call of each test, and block counts,
// handle values and injected failures are checked against that fixture's state. An address belongs
// to a lock, so the tests lock again after a resize that succeeds.
bool AllZero(const unsigned char* p, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (p[i] != 0) return false;
  }
  return true;
}

TEST(GlobalMemory, ZeroFilledBlockStaysZeroFilledWhenItGrows) {
  Fixture fx;
  win::HGLOBAL h = win::GlobalAlloc(win::GHND, 64);
  ASSERT_NE(h, nullptr);
  auto* p = static_cast<unsigned char*>(win::GlobalLock(h));
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(AllZero(p, 64));
  // A non-zero pattern, so the old 64 bytes can be told from the zero fill that growth adds.
  std::memset(p, 0x5A, 64);
  win::GlobalUnlock(h);

  // Grown without GMEM_ZEROINIT in the call: still zero beyond the old end.
  ASSERT_EQ(win::GlobalReAlloc(h, 4096, win::GMEM_MOVEABLE), h);
  EXPECT_EQ(win::GlobalSize(h), 4096u);
  p = static_cast<unsigned char*>(win::GlobalLock(h));
  for (size_t i = 0; i < 64; ++i) ASSERT_EQ(p[i], 0x5A) << i;
  EXPECT_TRUE(AllZero(p + 64, 4096 - 64));
  win::GlobalUnlock(h);

  // Shrunk, then grown again: the part added back is zero, not the old bytes.
  ASSERT_EQ(win::GlobalReAlloc(h, 16, win::GMEM_MOVEABLE), h);
  ASSERT_EQ(win::GlobalReAlloc(h, 64, win::GMEM_MOVEABLE), h);
  p = static_cast<unsigned char*>(win::GlobalLock(h));
  // Shrinking to 16 keeps bytes 0 to 15, so byte 15 is the last old one and the 48 bytes from 16
  // to 63 must be zero.
  EXPECT_EQ(p[15], 0x5A);
  EXPECT_TRUE(AllZero(p + 16, 48));
  win::GlobalUnlock(h);
  EXPECT_EQ(win::GlobalFree(h), nullptr);
}

TEST(GlobalMemory, UninitialisedBytesAreNotZero) {
  Fixture fx;
  win::HGLOBAL h = win::GlobalAlloc(win::GMEM_MOVEABLE, 8);
  auto* p = static_cast<unsigned char*>(win::GlobalLock(h));
  EXPECT_FALSE(AllZero(p, 8));  // code that relies on zeros without asking is found
  win::GlobalUnlock(h);
  win::GlobalFree(h);
}

TEST(GlobalMemory, ReAllocMovesTheBlockAndKeepsTheHandle) {
  Fixture fx;
  win::HGLOBAL h = win::GlobalAlloc(win::GHND, 100);
  auto* before = static_cast<int32_t*>(win::GlobalLock(h));
  before[0] = 1234;
  // Element 24 covers bytes 96 to 99, the very end of the 100-byte block, so its survival shows
  // that the whole block was carried over.
  before[24] = 5678;
  EXPECT_EQ(win::GlobalReAlloc(h, 200, win::GHND), h);
  // The first lock is still held, so this one raises the count to 2. From here the old address
  // serves for comparison only.
  auto* after = static_cast<int32_t*>(win::GlobalLock(h));
  EXPECT_NE(after, before);
  EXPECT_EQ(after[0], 1234);
  EXPECT_EQ(after[24], 5678);
  EXPECT_EQ(win::GlobalLockCount(h), 2u);
  EXPECT_EQ(win::GlobalUnlock(h), 1);  // still locked once
  EXPECT_EQ(win::GlobalUnlock(h), 0);
  EXPECT_EQ(win::GlobalUnlock(h), 0);  // not locked: no underflow
  EXPECT_EQ(win::GlobalLockCount(h), 0u);
  EXPECT_EQ(win::GlobalFree(h), nullptr);
  EXPECT_EQ(win::GlobalFree(h), h);  // a second free is refused
  EXPECT_EQ(win::GlobalLock(h), nullptr);
  EXPECT_EQ(win::GlobalSize(h), 0u);
}

TEST(GlobalMemory, InjectedFailuresHitTheNthCallAndLeaveTheBlockValid) {
  Fixture fx;
  fx.FailGlobalAlloc(2);
  win::HGLOBAL a = win::GlobalAlloc(win::GHND, 10);
  EXPECT_NE(a, nullptr);
  EXPECT_EQ(win::GlobalAlloc(win::GHND, 10), nullptr);
  win::HGLOBAL b = win::GlobalAlloc(win::GHND, 10);
  EXPECT_NE(b, nullptr);

  fx.FailGlobalLock(1);
  EXPECT_EQ(win::GlobalLock(a), nullptr);
  // A failed lock must not be counted, or the single unlock below would leave the block locked.
  EXPECT_EQ(win::GlobalLockCount(a), 0u);
  auto* p = static_cast<char*>(win::GlobalLock(a));
  ASSERT_NE(p, nullptr);
  std::strcpy(p, "kept");

  fx.FailGlobalReAlloc(1);
  EXPECT_EQ(win::GlobalReAlloc(a, 1000, win::GHND), nullptr);
  EXPECT_EQ(win::GlobalSize(a), 10u);
  EXPECT_STREQ(p, "kept");  // the old block stays valid at its address
  win::GlobalUnlock(a);
  // The injected failure is used up by one call, so the same resize now succeeds.
  EXPECT_EQ(win::GlobalReAlloc(a, 1000, win::GHND), a);

  EXPECT_EQ(win::GlobalBlocksAlive(), 2u);
  win::GlobalFree(a);
  win::GlobalFree(b);
  EXPECT_EQ(win::GlobalBlocksAlive(), 0u);
}

TEST(GlobalMemory, HandlesStartAtTheSameValueInEveryTest) {
  win::HGLOBAL first;
  {
    Fixture fx;
    first = win::GlobalAlloc(win::GHND, 1);
    win::GlobalAlloc(win::GHND, 1);  // left for the fixture to release
  }
  // Made only after the inner scope has ended, because the first fixture has to release its
  // leftover block before handles and the block count can start afresh.
  Fixture fx;
  win::HGLOBAL again = win::GlobalAlloc(win::GHND, 1);
  EXPECT_EQ(again, first);
  EXPECT_EQ(win::GlobalBlocksAlive(), 1u);
  win::GlobalFree(again);
}

TEST(GlobalMemory, ImpossibleSizeFailsWithNull) {
  Fixture fx;
  // The cast comes before the shift so that 2,147,483,648 is computed in size_t and not in int.
  EXPECT_EQ(win::GlobalAlloc(win::GHND, static_cast<size_t>(1) << 31), nullptr);
  win::HGLOBAL h = win::GlobalAlloc(win::GHND, 4);
  EXPECT_EQ(win::GlobalReAlloc(h, static_cast<size_t>(1) << 31, win::GHND), nullptr);
  // A refused resize leaves the handle owning its 4 bytes, so it still has to be freed.
  EXPECT_EQ(win::GlobalSize(h), 4u);
  win::GlobalFree(h);
}

}  // namespace
