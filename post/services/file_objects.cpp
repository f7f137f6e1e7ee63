#include "post/services/file_objects.h"

#include "platform/kernel.h"

namespace layps {

bool ReplaceFileObject(const std::string& name, const std::string& bytes) {
  const int32_t map = DB_FileMap();
  const std::string newName = name + "$NEW";
  const int32_t id = F_CreateFile(0, newName.c_str());
  if (id < 1) return false;
  const auto n = static_cast<int32_t>(bytes.size());
  if (F_Write(id, bytes.data(), n) != n) {
    OM_Delete(map, id);
    return false;
  }
  // File objects need not have names of their own: the new one takes the
  // name while the old one still has it, so that a refused rename, or an
  // old object that cannot go, leaves the old one as it was.
  const int32_t old = OM_FindName(map, name.c_str());
  if (O_Rename(F_File(id), name.c_str()) == 0 || (old >= 1 && OM_Delete(map, old) == 0)) {
    OM_Delete(map, id);
    return false;
  }
  return true;
}

}  // namespace layps
