// The process locale: system and user locale identifiers.
#include <cstdlib>
#include <string>

#include "platform/runtime/basic/basic.h"

namespace rt {

namespace {

// These defaults hold when the environment variable is missing, empty or malformed.
struct LocaleState {
  uint32_t system = 0x0409;
  uint32_t user = 0x0409;
};

// QARTO32_LCID: "system" or "system,user", hexadecimal. A malformed value
// keeps the default.
LocaleState FromEnvironment() {
  LocaleState st;
  const char* env = std::getenv("QARTO32_LCID");
  if (!env || !*env) return st;
  std::string text(env);
  size_t comma = text.find(',');
  auto parse = [](const std::string& t, uint32_t& out) {
    char* end = nullptr;
    unsigned long v = std::strtoul(t.c_str(), &end, 16);
    // The whole text must be a hexadecimal number other than zero; left-over characters reject it.
    if (t.empty() || *end != '\0' || v == 0 || v > 0xFFFFFFFFul) return false;
    out = static_cast<uint32_t>(v);
    return true;
  };
  // Both values are parsed into locals and stored only when both are good, so "407,xyz" keeps both
  // defaults, while "407" alone sets both to 0x407.
  uint32_t sys = 0, usr = 0;
  if (!parse(text.substr(0, comma), sys)) return st;
  usr = sys;
  if (comma != std::string::npos && !parse(text.substr(comma + 1), usr)) return st;
  st.system = sys;
  st.user = usr;
  return st;
}

LocaleState& State() {
  // The environment is read at the first use, not at program start.
  static LocaleState st = FromEnvironment();
  return st;
}

}  // namespace

void SetLocale(uint32_t systemLcid, uint32_t userLcid) {
  State().system = systemLcid;
  State().user = userLcid;
}

// Reads the environment again, which discards whatever SetLocale stored.
void ResetLocale() { State() = FromEnvironment(); }

uint32_t SystemLCID() { return State().system; }
uint32_t UserLCID() { return State().user; }

char DecimalSeparator() {
  // The low ten bits are the primary language, so regional variants share a case: 0x0407 and
  // 0x0C07 both give 7 and a comma, while 0x0409 gives 9 and a point.
  switch (UserLCID() & 0x3FF) {
    case 5:
    case 6:
    case 7:
    case 10:
    case 11:
    case 12:
    case 14:
    case 16:
    case 19:
    case 20:
    case 21:
    case 22:
    case 25:
    case 29: return ',';
    default: return '.';
  }
}

}  // namespace rt
