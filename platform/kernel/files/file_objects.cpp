// F_ file objects: named byte streams inside the design.
#include <algorithm>
#include <cstring>

#include "platform/kernel.h"
#include "platform/kernel/store/kernel_state.h"

using namespace krn;

namespace {

// Null when no design is open; the functions below turn a null result into 0.
FileObject* FileOf(int32_t id) {
  Design* d = Open();
  return d ? As<FileObject>(d->files.Find(id)) : nullptr;
}

}  // namespace

extern "C" {

int32_t F_CreateFile(int32_t mode, const char* name) {
  (void)mode;  // always 0
  return Guard(0, [&] {
    Design* d = Open();
    const std::string n = NormalizeName(name);
    if (d == nullptr || n.empty()) return 0;
    // A name is never doubled: an object of that name goes first.
    for (int32_t cursor = 0; Object* old = d->files.NextNamed(n, cursor);) d->files.Remove(old->id);
    auto f = std::make_unique<FileObject>();
    f->id = d->files.LowestFreeId();
    if (f->id == 0) return 0;
    f->name = d->Intern(n);
    // Kept apart because f is empty once it has been moved into the store.
    const int32_t newId = f->id;
    d->files.Insert(std::move(f));
    return newId;
  });
}

int32_t F_File(int32_t id) {
  FileObject* f = FileOf(id);
  return f ? f->Handle() : 0;
}

// Origin 0 counts from the start, 1 from the current position and 2 from the end. The position may
// lie past the end: a read there returns 0, and a write fills the gap with zeros.
int32_t F_Seek(int32_t id, int32_t offset, int32_t origin) {
  FileObject* f = FileOf(id);
  if (f == nullptr) return 0;
  int64_t base = 0;
  switch (origin) {
    case 0: base = 0; break;
    case 1: base = f->position; break;
    case 2: base = static_cast<int64_t>(f->data.size()); break;
    default: return 0;
  }
  // Added in 64 bits, so 2147483647 + 1 gives 2147483648 and is refused below instead of wrapping
  // to a negative value.
  const int64_t position = base + offset;
  if (position < 0 || position > INT32_MAX) return 0;
  f->position = position;
  return 1;
}

int32_t F_Read(int32_t id, void* buffer, int32_t n) {
  FileObject* f = FileOf(id);
  if (f == nullptr || buffer == nullptr || n <= 0) return 0;
  const auto length = static_cast<int64_t>(f->data.size());
  if (f->position >= length) return 0;
  // With 10 bytes of data, position 8 and n = 5, this gives 2 and the position moves to 10.
  const int64_t count = std::min<int64_t>(n, length - f->position);
  std::memcpy(buffer, f->data.data() + f->position, static_cast<size_t>(count));
  f->position += count;
  return static_cast<int32_t>(count);
}

int32_t F_Write(int32_t id, const void* buffer, int32_t n) {
  return Guard(0, [&] {
    FileObject* f = FileOf(id);
    if (f == nullptr || buffer == nullptr || n <= 0) return 0;
    const int64_t limit = State().fileObjectLimit;
    if (f->position >= limit) return 0;
    // A write that reaches the limit is cut short, not refused: with 3 bytes left and n = 8, it
    // stores 3 and returns 3.
    const int64_t count = std::min<int64_t>(n, limit - f->position);
    const int64_t end = f->position + count;
    // The data only grows here; overwriting bytes in the middle keeps those after them.
    if (end > static_cast<int64_t>(f->data.size())) f->data.resize(static_cast<size_t>(end), 0);
    std::memcpy(f->data.data() + f->position, buffer, static_cast<size_t>(count));
    f->position = end;
    // Reset whenever the bytes may have changed, here and in F_SetLength, so what it holds does
    // not outlive them.
    f->picture.reset();
    return static_cast<int32_t>(count);
  });
}

int32_t F_GetLength(int32_t id) {
  FileObject* f = FileOf(id);
  return f ? static_cast<int32_t>(f->data.size()) : 0;
}

int32_t F_SetLength(int32_t id, int32_t n) {
  return Guard(0, [&] {
    FileObject* f = FileOf(id);
    if (f == nullptr || n < 0 || n > State().fileObjectLimit) return 0;
    f->data.resize(static_cast<size_t>(n), 0);
    f->picture.reset();
    // Shrinking pulls the position back to the new end, so the next write appends without a gap;
    // growing leaves it alone.
    if (f->position > n) f->position = n;
    return 1;
  });
}

}  // extern "C"
