/*
 * Takes a block through allocation, locking, resizing and release, keeping the handle apart from
 * the locked address so that either step can fail alone.
 */
#include "router/engine/global_memory.h"

#include "platform/runtime/win32/win32.h"

namespace lrt {

namespace {
constexpr win::UINT kMoveableZeroInit = win::GMEM_MOVEABLE | win::GMEM_ZEROINIT;
}

uint32_t Block::AllocateOnly(std::size_t bytes) {
  Release();
  handle_ = win::GlobalAlloc(kMoveableZeroInit, bytes);
  return handle_ ? 0 : 1;
}

uint32_t Block::Lock() {
  if (!handle_) return 2;
  // A repeated call takes no second lock, so the single unlock in Release or Resize balances it.
  if (data_) return 0;
  data_ = win::GlobalLock(handle_);
  if (!data_) return 2;
  bytes_ = win::GlobalSize(handle_);
  return 0;
}

uint32_t Block::Allocate(std::size_t bytes) {
  if (uint32_t r = AllocateOnly(bytes)) return r;
  return Lock();
}

uint32_t Block::Resize(std::size_t bytes) {
  if (!handle_) return Allocate(bytes);
  const bool wasLocked = data_ != nullptr;
  if (wasLocked) win::GlobalUnlock(handle_);
  // Cleared before the block may move, since Lock returns early while an address is set and would
  // keep the old one.
  data_ = nullptr;
  bytes_ = 0;
  void* moved = win::GlobalReAlloc(handle_, bytes, kMoveableZeroInit);
  if (!moved) {
    // The old block is still valid: lock it again as it was.
    if (wasLocked && Lock() != 0) return 2;
    return 3;
  }
  handle_ = moved;
  return Lock();
}

void Block::Release() {
  if (handle_) {
    if (data_) win::GlobalUnlock(handle_);
    win::GlobalFree(handle_);
  }
  handle_ = nullptr;
  data_ = nullptr;
  bytes_ = 0;
}

}  // namespace lrt
