/*
 * Stores and loads arrays of equal-sized records as named file objects in the design's file map. A
 * write goes to a second object with a suffixed name, which takes over the real name only once
 * complete. Reader and writer must agree on the record size, since none is stored.
 */
#include "layout/data/hierarchy_records.h"

#include <cmath>
#include <vector>

#include "platform/kernel.h"

namespace layed {

namespace {

// The new records are written here first, so that a failed write loses nothing.
constexpr const char* kPendingSuffix = "~NEW";

void DeleteNamed(const std::string& name) {
  const int32_t map = DB_FileMap();
  // Repeats because several objects may bear the name; a refused deletion must end the loop or it
  // would find the same object for ever.
  for (int32_t id = OM_FindName(map, name.c_str()); id != 0; id = OM_FindName(map, name.c_str()))
    if (OM_Delete(map, id) == 0) break;
}

}  // namespace

std::string HierarchyRecordsName(const std::string& prefix, int32_t hierarchy) {
  const std::string digits = "00" + std::to_string(hierarchy);
  return prefix + digits.substr(digits.size() - 2);
}

void ReadHierarchyRecords(const std::string& name, int32_t size,
                          const std::function<void(const void*)>& take) {
  const int32_t map = DB_FileMap();
  const int32_t file = OM_FindName(map, name.c_str());
  if (file == 0) return;
  F_Seek(file, 0, 0);
  // With size 40, length 130 gives 3 records and ignores the rest, but 140 gives 4, and the short
  // fourth read deletes the object.
  const auto count = static_cast<int64_t>(std::nearbyint(F_GetLength(file) / static_cast<double>(size)));
  std::vector<unsigned char> buffer(static_cast<size_t>(size));
  for (int64_t i = 0; i < count; ++i) {
    if (F_Read(file, buffer.data(), size) != size) {
      OM_Delete(map, file);
      return;
    }
    take(buffer.data());
  }
}

void WriteHierarchyRecords(const std::string& name, const void* records, int32_t size, size_t count) {
  if (count == 0) {
    DeleteNamed(name);
    return;
  }
  const std::string pending = name + kPendingSuffix;
  const int32_t file = F_CreateFile(0, pending.c_str());
  if (file == 0) return;
  const auto* bytes = static_cast<const unsigned char*>(records);
  for (size_t i = 0; i < count; ++i) {
    if (F_Write(file, bytes + i * static_cast<size_t>(size), size) != size) {
      OM_Delete(DB_FileMap(), file);
      return;
    }
  }
  DeleteNamed(name);
  O_Rename(F_File(file), name.c_str());
}

}  // namespace layed
