#include "layout/verify/test_net_list.h"

#include <cmath>

#include "frame/design_attach.h"
#include "platform/kernel.h"

namespace layed {

namespace {

// The new list is written here first, so that a failed write loses nothing.
constexpr const char* kPendingSuffix = "~NEW";

void DeleteNamed(const std::string& name) {
  const int32_t map = DB_FileMap();
  for (int32_t id = OM_FindName(map, name.c_str()); id != 0; id = OM_FindName(map, name.c_str()))
    if (OM_Delete(map, id) == 0) break;
}

}  // namespace

std::string TestNetListName(int32_t hierarchy) {
  const std::string digits = "00" + std::to_string(hierarchy);
  return "#TESTCONNECTNETS" + digits.substr(digits.size() - 2);
}

void LoadTestNets(std::vector<int32_t>& nets) {
  nets.clear();
  const int32_t map = DB_FileMap();
  const int32_t file = OM_FindName(map, TestNetListName(frame::Design().currentHierarchy).c_str());
  if (file == 0) return;
  F_Seek(file, 0, 0);
  const auto count = static_cast<int64_t>(std::nearbyint(F_GetLength(file) / 4.0));
  for (int64_t i = 0; i < count; ++i) {
    int32_t id = 0;
    if (F_Read(file, &id, 4) != 4) {
      OM_Delete(map, file);
      return;
    }
    if (N_Net(id) != 0) nets.push_back(id);
  }
}

void SaveTestNets(const std::vector<int32_t>& nets) {
  const std::string name = TestNetListName(frame::Design().currentHierarchy);
  if (nets.empty()) {
    DeleteNamed(name);
    return;
  }
  const std::string pending = name + kPendingSuffix;
  const int32_t file = F_CreateFile(0, pending.c_str());
  if (file == 0) return;
  for (const int32_t id : nets) {
    if (F_Write(file, &id, 4) != 4) {
      OM_Delete(DB_FileMap(), file);
      return;
    }
  }
  DeleteNamed(name);
  O_Rename(F_File(file), name.c_str());
}

}  // namespace layed
