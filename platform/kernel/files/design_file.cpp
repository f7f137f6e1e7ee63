// Design files: atomic saves and loads that replace the open design only
// when the whole file is valid.
#include <cstring>

#include "platform/kernel.h"
#include "platform/kernel/files/design_json.h"
#include "platform/kernel/files/file_io.h"
#include "platform/kernel/store/kernel_state.h"
#include "platform/kernel/store/system_tables.h"

using namespace krn;

namespace {

// The repairs of a load, one a line, as many as the error text holds, then
// how many more there were.
std::string RepairList(const std::vector<std::string>& repairs) {
  constexpr size_t kRoomForCount = 40;
  std::string list;
  size_t listed = 0;
  for (; listed < repairs.size(); ++listed) {
    const std::string& repair = repairs[listed];
    if (list.size() + 1 + repair.size() + kRoomForCount > kMaxErrorText) break;
    list += (list.empty() ? "" : "\n") + repair;
  }
  if (listed < repairs.size()) {
    list += (list.empty() ? "" : "\n") + std::string("... and ") + std::to_string(repairs.size() - listed) +
            " more repairs";
  }
  return list;
}

}  // namespace

extern "C" {

int32_t DB_SaveDataBase(const char* path) {
  return Guard(0, [&] {
    Design* d = Open();
    if (d == nullptr) {
      SetLastError("No design is open");
      return 0;
    }
    const std::string mapped = MapKernelPath(path);
    const std::string text = WriteDesign(*d);
    std::string error;
    if (!WriteFileAtomically(mapped, text, error)) {
      SetLastError(error);
      return 0;
    }
    return 1;
  });
}

int32_t DB_LoadDataBase(const char* path) {
  return Guard(0, [&] {
    const std::string mapped = MapKernelPath(path);
    std::string text, error;
    if (!ReadWholeFile(mapped, text, error)) {
      SetLastError(error);
      return 0;
    }
    auto staged = std::make_unique<Design>();
    JsonReader reader(*staged);
    StagedTables tables;
    try {
      tables = ReadDesign(text, reader);
    } catch (const LoadError& e) {
      SetLastError("\"" + mapped + "\": " + e.what());
      return 0;
    }
    staged->fileSize = text.size();
    ReplaceDesign(std::move(staged));
    for (auto& [n, image] : tables.tables) std::memcpy(SystemTableBlock(n), image.data(), image.size());
    std::memcpy(TextSizeBlock(), tables.textSizes.data(), tables.textSizes.size());
    SetLastError(RepairList(reader.repairs));
    return 1;
  });
}

}  // extern "C"
