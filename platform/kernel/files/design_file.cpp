// Design files: atomic saves and loads that replace the open design only
// when the whole file is valid.
#include <cstring>

#include "platform/kernel.h"
#include "platform/kernel/files/design_json.h"
#include "platform/kernel/files/file_io.h"
#include "platform/kernel/store/kernel_state.h"
#include "platform/kernel/store/system_tables.h"

using namespace krn;

namespace krn {

Json ParseDocument(const std::string& text) {
  try {
    return Json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    const auto [line, column] = LineAndColumn(text, e.byte > 0 ? e.byte - 1 : 0);
    std::string what = e.what();
    // Keep the parser's explanation, without its own position prefix.
    const auto colon = what.find("parse error");
    if (colon != std::string::npos) what = what.substr(colon);
    throw LoadError("line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + what);
  }
}

}  // namespace krn

extern "C" {

int32_t DB_SaveDataBase(const char* path) {
  return Guard(0, [&] {
    Design* d = Open();
    if (d == nullptr) {
      SetLastError("No design is open");
      return 0;
    }
    const std::string mapped = MapKernelPath(path);
    const std::string text = FormatJson(WriteDesign(*d));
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
      tables = ReadDesign(ParseDocument(text), reader);
    } catch (const LoadError& e) {
      SetLastError("\"" + mapped + "\": " + e.what());
      return 0;
    }
    ReplaceDesign(std::move(staged));
    for (auto& [n, image] : tables.tables) std::memcpy(SystemTableBlock(n), image.data(), image.size());
    std::memcpy(TextSizeBlock(), tables.textSizes.data(), tables.textSizes.size());
    std::string repairs;
    for (const std::string& repair : reader.repairs) repairs += (repairs.empty() ? "" : "\n") + repair;
    SetLastError(repairs);
    return 1;
  });
}

}  // extern "C"
