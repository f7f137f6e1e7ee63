// Global memory blocks with handles, and their fault injection for tests.
#include <cstring>
#include <map>
#include <memory>
#include <new>

#include "platform/runtime/testing/testing.h"
#include "platform/runtime/win32/win32.h"

namespace win {

namespace {

constexpr uintptr_t kFirstHandle = 0x00400000;
constexpr uintptr_t kHandleStep = 8;
constexpr unsigned char kUninitialised = 0xCD;

struct Block {
  std::unique_ptr<unsigned char[]> data;
  SIZE_T size = 0;
  bool zeroFilled = false;
  UINT locks = 0;
};

struct State {
  std::map<uintptr_t, Block> blocks;
  uintptr_t next = kFirstHandle;
  // Countdown to an injected failure: the call that brings it to 0 fails.
  int32_t failAlloc = 0, failLock = 0, failReAlloc = 0;
};

// Lives to the very end, as the system's heap does: the libraries free their
// blocks when they are detached, after the static objects are destroyed.
State& S() {
  static State& s = *new State;
  return s;
}

bool Injected(int32_t& countdown) {
  if (countdown <= 0) return false;
  return --countdown == 0;
}

Block* Find(HGLOBAL h) {
  auto it = S().blocks.find(reinterpret_cast<uintptr_t>(h));
  return it == S().blocks.end() ? nullptr : &it->second;
}

// The largest block a 32-bit process could have.
constexpr SIZE_T kMaxBlock = 0x7FFFFFFF;

// At least one byte, so that a locked empty block has an address.
std::unique_ptr<unsigned char[]> NewBytes(SIZE_T bytes) {
  if (bytes > kMaxBlock) return nullptr;
  return std::unique_ptr<unsigned char[]>(new (std::nothrow) unsigned char[bytes ? bytes : 1]);
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
  if (Injected(S().failAlloc)) return nullptr;
  Block b;
  b.data = NewBytes(bytes);
  if (!b.data) return nullptr;
  b.size = bytes;
  b.zeroFilled = (flags & GMEM_ZEROINIT) != 0;
  std::memset(b.data.get(), b.zeroFilled ? 0 : kUninitialised, bytes ? bytes : 1);
  uintptr_t h = S().next;
  S().next += kHandleStep;
  S().blocks.emplace(h, std::move(b));
  return reinterpret_cast<HGLOBAL>(h);
}

LPVOID GlobalLock(HGLOBAL h) {
  Block* b = Find(h);
  if (!b || Injected(S().failLock)) return nullptr;
  ++b->locks;
  return b->data.get();
}

BOOL GlobalUnlock(HGLOBAL h) {
  Block* b = Find(h);
  if (!b || b->locks == 0) return 0;
  --b->locks;
  return b->locks > 0 ? 1 : 0;
}

HGLOBAL GlobalReAlloc(HGLOBAL h, SIZE_T bytes, UINT flags) {
  Block* b = Find(h);
  if (!b || Injected(S().failReAlloc)) return nullptr;
  auto data = NewBytes(bytes);
  if (!data) return nullptr;
  SIZE_T keep = bytes < b->size ? bytes : b->size;
  std::memcpy(data.get(), b->data.get(), keep);
  bool zero = b->zeroFilled || (flags & GMEM_ZEROINIT) != 0;
  if (bytes > keep) std::memset(data.get() + keep, zero ? 0 : kUninitialised, bytes - keep);
  b->data = std::move(data);  // the old address is freed: the block always moves
  b->size = bytes;
  b->zeroFilled = zero;
  return h;
}

SIZE_T GlobalSize(HGLOBAL h) {
  Block* b = Find(h);
  return b ? b->size : 0;
}

HGLOBAL GlobalFree(HGLOBAL h) {
  if (!Find(h)) return h;
  S().blocks.erase(reinterpret_cast<uintptr_t>(h));
  return nullptr;
}

UINT GlobalLockCount(HGLOBAL h) {
  Block* b = Find(h);
  return b ? b->locks : 0;
}

SIZE_T GlobalBlocksAlive() { return S().blocks.size(); }

namespace {

void ResetGlobalMemory() { S() = State(); }

void EndGlobalMemory(std::vector<std::string>& /*failures*/) { ResetGlobalMemory(); }

const bool kPart =
    rt::testing::detail::RegisterFixturePart({"global memory", 10, ResetGlobalMemory, EndGlobalMemory});

}  // namespace

}  // namespace win

namespace rt::testing {

void Fixture::FailGlobalAlloc(int32_t n) { win::S().failAlloc = n; }
void Fixture::FailGlobalLock(int32_t n) { win::S().failLock = n; }
void Fixture::FailGlobalReAlloc(int32_t n) { win::S().failReAlloc = n; }

}  // namespace rt::testing
