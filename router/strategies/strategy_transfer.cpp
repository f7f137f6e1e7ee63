/*
 * Moves a strategy between its stored object and a text file. Export reads the object's bytes,
 * turns them into text and replaces the target file; import goes the other way, taking the name
 * from the path and storing the parsed words under it.
 */
#include "router/strategies/strategy_transfer.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "frame/error_table.h"
#include "frame/file_routines.h"
#include "frame/settings.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/errors.h"
#include "platform/runtime/files/files.h"
#include "router/strategies/strategy_file.h"
#include "router/strategies/strategy_record.h"

namespace layrt {

namespace {

constexpr int32_t kExportMissing = 100;
constexpr int32_t kImportFailed = 101;
constexpr int32_t kNoName = 102;

}  // namespace

int32_t ExportStrategy(const std::string& name, const std::string& path) {
  const int32_t object = FindStrategyObject(name);
  if (object <= 0) return kExportMissing;
  // Rounded down to whole words: a length of 10 gives 8 bytes, a negative one gives none.
  std::string bytes(static_cast<size_t>(std::max(F_GetLength(object), 0)) / 4 * 4, '\0');
  F_Seek(object, 0, 0);
  const int32_t read = F_Read(object, bytes.data(), static_cast<int32_t>(bytes.size()));
  bytes.resize(static_cast<size_t>(std::max(read, 0)) / 4 * 4);
  frame::CurrentFileName() = path;
  // Written whole or not at all: the file replaced stays as it was on failure.
  std::string cause;
  int32_t error = 0;
  // ReplaceFile can fail by its return value or by throwing; both ways end in `error` and `cause`,
  // so one report follows.
  try {
    error = rt::ReplaceFile(rt::MapPath(path), StrategyFileText(bytes), &cause);
  } catch (const rt::BasicError& e) {
    error = e.Number();
    cause = e.Description();
  }
  if (error == 0) return 0;
  rt::Err().Set(rt::BasicError(error, cause));
  frame::ReportWriteError(path);
  return -1;
}

int32_t ImportStrategy(const std::string& path, std::string& name) {
  const size_t slash = path.find_last_of("\\/");
  name = StrategyNameOfTitle(slash == std::string::npos ? path : std::string_view(path).substr(slash + 1));
  // Checked before the file is opened, so an empty name gives 102 whether or not the file exists.
  if (name.empty()) return kNoName;
  frame::CurrentFileName() = path;
  int32_t error = 0;
  int16_t file = 0;
  frame::OpenFileForRead(error, file, path);
  if (error != 0) return -1;
  std::string text;
  while (error == 0 && !rt::Eof(file)) {
    std::string line;
    frame::ReadFileLine(error, file, line);
    text += line + "\r\n";
  }
  // Closed before the error check, so a failed read does not leave the file open.
  frame::CloseFile(0, file, path);
  if (error != 0) return kImportFailed;
  const std::optional<std::vector<int32_t>> words = StrategyFileWords(text);
  if (!words || !StoreStrategy(name, *words)) return kImportFailed;
  return 0;
}

}  // namespace layrt
