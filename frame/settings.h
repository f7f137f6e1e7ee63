// The settings file (read only) and what the library keeps of it:
// directories, library lists, packaging preferences, the floating toolbox
// table, and the program directory handed over by the host.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace frame {

struct ShortcutTool {
  int32_t Mode = 0;      // edit mode 0..11
  int32_t Function = 0;  // function button 0..10
};

struct SettingsValues {
  std::string serverPath;  // as the host set it through SeverPath
  std::string programDirectory;
  std::string iniFilePath;
  std::string jobDir, libDir, sysDir, vexaJobDir;
  // 1-based lists; element 0 unused.
  std::vector<std::string> partLibraries{std::string()};
  std::vector<std::string> symbolLibraries{std::string()};
  std::vector<std::string> packageLibraries{std::string()};
  // Flags 1..n; element 0 unused.
  std::array<int32_t, 5> prefCompName{};
  std::array<int32_t, 7> prefPinout{};
  std::array<int32_t, 11> prefDescription{};
  // Entry 0 is (0, 0) and no button; entries 1..n are the floating toolbox.
  std::vector<ShortcutTool> shortcutTools{ShortcutTool{}};

  int32_t PartLibraryCount() const { return static_cast<int32_t>(partLibraries.size()) - 1; }
  int32_t SymbolLibraryCount() const { return static_cast<int32_t>(symbolLibraries.size()) - 1; }
  int32_t PackageLibraryCount() const { return static_cast<int32_t>(packageLibraries.size()) - 1; }
  int32_t ShortcutCount() const { return static_cast<int32_t>(shortcutTools.size()) - 1; }
};
SettingsValues& Settings();

// The file named by the file error messages: the settings file after a
// settings read, else the file that the menu profile or library reader set.
std::string& CurrentFileName();

void ReadIniFileName();
// The value of a key of the settings file (at most 1,023 characters), the
// default when the file, section or key is missing.
std::string ReadIniString(const std::string& section, const std::string& key,
                          const std::string& defaultValue);
void ReadDirectories();
void ReadLibraryLists();
void ReadShortcutKeys();
void ReadPackagingPreferences();
void ApplyServerPath();

}  // namespace frame
