// E_ environment: the process-wide string settings and the system tables.
#include <cstring>
#include <unordered_map>

#include "platform/kernel.h"
#include "platform/kernel/store/kernel_state.h"
#include "platform/kernel/store/system_tables.h"

namespace krn {

namespace {

// Key -> value; keys compared case-insensitively without leading and trailing blanks.
std::unordered_map<std::string, std::string>& Settings() {
  // Allocated once and not deleted, so the settings remain usable while other static objects are
  // destroyed at exit.
  static auto* settings = new std::unordered_map<std::string, std::string>();
  return *settings;
}

// Reading and writing must both build their key here, or a setting would not be found again. "
// Path " becomes "PATH"; only the letters a to z are raised, and null gives an empty key.
std::string SettingKey(const char* name) {
  std::string_view s(name ? name : "");
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  std::string key(s);
  for (char& c : key)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return key;
}

}  // namespace

void ClearStringSettings() { Settings().clear(); }

}  // namespace krn

using namespace krn;

extern "C" {

// Returns null for an unknown name. Otherwise the pointer leads into the stored string and holds
// only until that setting is changed, erased or cleared.
const char* E_GetString(const char* name) {
  return Guard<const char*>(nullptr, [&]() -> const char* {
    auto& settings = Settings();
    auto it = settings.find(SettingKey(name));
    return it == settings.end() ? nullptr : it->second.c_str();
  });
}

int32_t E_SetString(const char* name, const char* value) {
  return Guard(0, [&] {
    const std::string key = SettingKey(name);
    if (key.empty()) return 0;
    auto& settings = Settings();
    const std::string_view v = CutText(value);
    // An empty value removes the setting, so E_GetString then returns null and not an empty text.
    // Removing one that does not exist still returns 1.
    if (v.empty()) {
      settings.erase(key);
    } else {
      settings[key] = std::string(v);
    }
    return 1;
  });
}

void* E_SysTable(int32_t n) { return SystemTableBlock(n); }

int32_t E_MemCopy(void* destination, const void* source, int32_t bytes) {
  if (destination == nullptr || source == nullptr || bytes < 0) return 0;
  // memmove keeps the result right when the two blocks overlap. A count of 0 copies nothing and
  // returns 1.
  std::memmove(destination, source, static_cast<size_t>(bytes));
  return 1;
}

void* DB_TextSizeTable() { return TextSizeBlock(); }

}  // extern "C"
