/*
 * Reads the settings file into one shared SettingsValues object. ReadIniFileName must run first,
 * because ReadIniString takes the path from that object. Every value passes through the shared
 * text buffer, and comma lists also through the shared split fields, so each result is copied out
 * before the next read. Numbered lists are rebuilt from key 1 upwards on each call.
 */
#include "frame/settings.h"

#include <string_view>

#include "frame/text_routines.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/basic/errors.h"
#include "platform/runtime/win32/win32.h"

namespace frame {

namespace {
SettingsValues settingsValues;
std::string currentFileName;

std::string ToKey(int32_t k) { return rt::CStr(k); }

void ReadLibraryList(const char* section, std::vector<std::string>& list) {
  // Drops the former list but keeps the unused element 0, so that entry k sits at index k.
  list.assign(1, std::string());
  RT_TRY({
    for (int32_t k = 1;; ++k) {
      std::string value = ReadIniString(section, ToKey(k), "");
      // The first missing or empty key ends the list: with keys 1, 2 and 4 present, only two
      // entries are read.
      if (value.empty()) break;
      list.push_back(std::move(value));
    }
  });
}

template <size_t N>
void ReadFlags(const char* key, const char* defaultValue, std::array<int32_t, N>& flags) {
  SplitCommaList(ReadIniString("PACKAGING", key, defaultValue));
  const int32_t n = Split().Count();
  // Bounded by both the array and the fields found. For N = 5, "1,0,1,0" fills flags 1 to 4; flags
  // without a field keep their value.
  for (int32_t i = 1; i < static_cast<int32_t>(N) && i <= n; ++i) {
    flags[static_cast<size_t>(i)] = rt::ClampLng(SplitValues(i));
  }
}
}  // namespace

SettingsValues& Settings() { return settingsValues; }
std::string& CurrentFileName() { return currentFileName; }

void ReadIniFileName() { settingsValues.iniFilePath = ReadCString(E_GetString("IniFile")); }

std::string ReadIniString(const std::string& section, const std::string& key,
                          const std::string& defaultValue) {
  // Set before the read, so that a later file error message names the settings file.
  CurrentFileName() = settingsValues.iniFilePath;
  char* buffer = TextBuffer();
  const auto n = static_cast<int32_t>(
      win::GetPrivateProfileStringA(section.c_str(), key.c_str(), defaultValue.c_str(), buffer,
                                    kTextBufferSize, settingsValues.iniFilePath.c_str()));
  if (n <= 0) return std::string();
  // The length is held to one below the buffer size, which leaves out the terminator.
  return std::string(buffer, static_cast<size_t>(n < kTextBufferSize ? n : kTextBufferSize - 1));
}

void ReadDirectories() {
  settingsValues.jobDir = ReadIniString("Qarto32", "JobDir", "\\Qarto32\\JOB");
  settingsValues.libDir = ReadIniString("Qarto32", "LibDir", "\\Qarto32\\LIB");
  settingsValues.sysDir = ReadIniString("Qarto32", "SysDir", "\\Qarto32\\SYS");
  settingsValues.vexaJobDir = ReadIniString("Qarto32", "VexaJobDir", "\\CADJOB");
}

void ReadLibraryLists() {
  ReadLibraryList("DEVLIBS", settingsValues.partLibraries);
  ReadLibraryList("SCHLIBS", settingsValues.symbolLibraries);
  ReadLibraryList("LAYLIBS", settingsValues.packageLibraries);
}

void ReadShortcutKeys() {
  std::vector<ShortcutTool>& table = settingsValues.shortcutTools;
  table.assign(1, ShortcutTool{});
  for (int32_t k = 1;; ++k) {
    const std::string value = ReadIniString("ShortCutsLay", ToKey(k), "none");
    // The default "none" marks a missing key and ends the list, while a key that is present but
    // empty is just skipped.
    if (value == "none") break;
    if (value.empty()) continue;
    SplitCommaList(value);
    if (Split().Count() < 2) continue;
    const ShortcutTool entry{rt::ClampLng(SplitValues(1)), rt::ClampLng(SplitValues(2))};
    // An entry that names no toolbox button would index outside the toolbox
    // table; it is skipped like a malformed one.
    if (entry.Mode < 0 || entry.Mode > 11 || entry.Function < 0 || entry.Function > 10) continue;
    // Skipped keys leave no gap: if key 2 is malformed, key 3 becomes entry 2.
    table.push_back(entry);
  }
}

void ReadPackagingPreferences() {
  ReadFlags("PREFCOMPNAME", "1,0,1,0", settingsValues.prefCompName);
  ReadFlags("PREFPINOUT", "1,1,0,1,0,0", settingsValues.prefPinout);
  ReadFlags("PREFDESCRIPTION", "1,0,1,0,1,0,0,0,1,0", settingsValues.prefDescription);
}

// Needs serverPath to be set first; ReadMenuProfile builds its path from the result.
void ApplyServerPath() { settingsValues.programDirectory = rt::Trim(settingsValues.serverPath); }

}  // namespace frame
