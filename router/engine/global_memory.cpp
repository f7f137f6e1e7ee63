#include "router/engine/global_memory.h"

#include <cstdlib>
#include <cstring>

namespace lrt {

// Private stand-in for the runtime's global memory until it is available;
// the same calls, so the switch is one include.
namespace win {
namespace {
struct Header {
  std::size_t bytes;
  int32_t locks;
  unsigned char* data;
};
void* GlobalAlloc(uint32_t flags, std::size_t bytes) {
  auto* h = static_cast<Header*>(std::calloc(1, sizeof(Header)));
  if (!h) return nullptr;
  h->data = static_cast<unsigned char*>((flags & 0x40) ? std::calloc(bytes ? bytes : 1, 1)
                                                       : std::malloc(bytes ? bytes : 1));
  if (!h->data) {
    std::free(h);
    return nullptr;
  }
  h->bytes = bytes;
  return h;
}
void* GlobalLock(void* handle) {
  auto* h = static_cast<Header*>(handle);
  ++h->locks;
  return h->data;
}
int32_t GlobalUnlock(void* handle) {
  auto* h = static_cast<Header*>(handle);
  if (h->locks > 0) --h->locks;
  return h->locks;
}
std::size_t GlobalSize(void* handle) { return static_cast<Header*>(handle)->bytes; }
void* GlobalReAlloc(void* handle, std::size_t bytes, uint32_t flags) {
  auto* h = static_cast<Header*>(handle);
  auto* moved = static_cast<unsigned char*>(std::malloc(bytes ? bytes : 1));
  if (!moved) return nullptr;
  std::memcpy(moved, h->data, bytes < h->bytes ? bytes : h->bytes);
  if ((flags & 0x40) && bytes > h->bytes) std::memset(moved + h->bytes, 0, bytes - h->bytes);
  std::free(h->data);
  h->data = moved;
  h->bytes = bytes;
  return h;
}
void* GlobalFree(void* handle) {
  auto* h = static_cast<Header*>(handle);
  std::free(h->data);
  std::free(h);
  return nullptr;
}
}  // namespace
}  // namespace win

namespace {
constexpr uint32_t kMoveableZeroInit = 0x42;  // GMEM_MOVEABLE | GMEM_ZEROINIT
}

uint32_t Block::AllocateOnly(std::size_t bytes) {
  Release();
  handle_ = win::GlobalAlloc(kMoveableZeroInit, bytes);
  return handle_ ? 0 : 1;
}

uint32_t Block::Lock() {
  if (!handle_) return 2;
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
