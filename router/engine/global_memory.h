// The engine's memory blocks: moveable, zero-filled global memory, kept locked
// while in use. Every table, pool and buffer of the engine is one Block.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lrt {

class Block {
 public:
  Block() = default;
  Block(const Block&) = delete;
  Block& operator=(const Block&) = delete;
  ~Block() { Release(); }

  // Allocates a zero-filled block and locks it. Returns 0, or the reason of
  // the failure: 1 not allocated, 2 not locked (the handle is kept, so that
  // Release frees it).
  uint32_t Allocate(std::size_t bytes);
  // Allocates without locking: 0 or reason 1.
  uint32_t AllocateOnly(std::size_t bytes);
  // Locks an allocated block that is not locked: 0 or reason 2.
  uint32_t Lock();
  // Re-allocates to a new size, keeping the contents; the part added is
  // zero-filled and the block may move. Returns 0, 3 when the block could not
  // be re-allocated (it then stays as it was, locked), or 2 when the new block
  // could not be locked (it is kept unlocked, with size 0 recorded).
  uint32_t Resize(std::size_t bytes);
  // Unlocks and frees; every field back to zero.
  void Release();

  bool Allocated() const { return handle_ != nullptr; }
  bool Locked() const { return data_ != nullptr; }
  void* Data() const { return data_; }
  std::size_t Bytes() const { return bytes_; }

 private:
  void* handle_ = nullptr;
  void* data_ = nullptr;
  std::size_t bytes_ = 0;
};

// A Block seen as an array of entries of one type.
template <class T>
class Table {
 public:
  uint32_t Allocate(int32_t entries) { return block_.Allocate(Size(entries)); }
  uint32_t Resize(int32_t entries) { return block_.Resize(Size(entries)); }
  // Shrinks a filled table to its entries 0..largest and locks it again, as
  // loading does once a table is filled: 0, 3 (not re-allocated) or 2 (not
  // locked again).
  uint32_t ShrinkTo(int32_t largest) { return Resize(largest + 1); }
  void Release() { block_.Release(); }

  bool Allocated() const { return block_.Allocated(); }
  bool Locked() const { return block_.Locked(); }
  T* Data() const { return static_cast<T*>(block_.Data()); }
  T& operator[](int32_t i) const { return Data()[i]; }
  // Entries the locked block holds (0 when not locked).
  int32_t Capacity() const { return static_cast<int32_t>(block_.Bytes() / sizeof(T)); }
  bool Has(int32_t i) const { return Locked() && i >= 1 && i < Capacity(); }
  std::size_t Bytes() const { return block_.Bytes(); }
  Block& Raw() { return block_; }

 private:
  static std::size_t Size(int32_t entries) {
    return entries > 0 ? static_cast<std::size_t>(entries) * sizeof(T) : 0;
  }
  Block block_;
};

}  // namespace lrt
