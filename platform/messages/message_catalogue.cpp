#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <map>
#include <string>
#include <unordered_map>

#include "platform/messages.h"
#include "platform/messages/catalogue_reader.h"
#include "platform/runtime/basic/basic.h"

namespace {

// The user locale as four hexadecimal digits ("0407").
std::string UserLcid() {
  char text[8];
  std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(rt::UserLCID() & 0xFFFFu));
  return text;
}

// The folder this library was loaded from; "" when it cannot be told.
std::string LibraryFolder() {
  Dl_info info{};
  if (::dladdr(reinterpret_cast<const void*>(&L32_Object_GetMessage), &info) == 0 ||
      info.dli_fname == nullptr)
    return {};
  const std::string file = info.dli_fname;
  const auto slash = file.rfind('/');
  return slash == std::string::npos ? "." : file.substr(0, slash);
}

std::string CataloguePath() {
  if (const char* v = std::getenv("QARTO32_MESSAGES"); v != nullptr && *v != '\0') return v;
  // Asked for every text shown: the library's folder is looked up once.
  static const std::string folder = LibraryFolder();
  if (folder.empty()) return {};
  return folder + "/QRTLOCAL32_" + UserLcid() + ".MSG";
}

msg::Catalogue Read(const std::string& path) {
  if (path.empty()) return {};
  std::ifstream in(path, std::ios::binary);
  return msg::ReadCatalogue(in);
}

}  // namespace

extern "C" const char* L32_Object_GetMessage(int32_t number) {
  try {
    // Each catalogue file is read once; its texts live as long as the
    // process, since callers may keep the pointers.
    static std::map<std::string, msg::Catalogue> read;
    const std::string path = CataloguePath();
    auto at = read.find(path);
    if (at == read.end()) at = read.emplace(path, Read(path)).first;
    const auto it = at->second.find(number);
    return it == at->second.end() ? nullptr : it->second.c_str();
  } catch (const std::exception&) {
    return nullptr;  // no catalogue: the built-in defaults show
  }
}

namespace msg {

Catalogue ReadCatalogue(std::istream& in) {
  Catalogue texts;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto eq = line.find('=');
    if (eq == std::string::npos || line[0] == '#' || line[0] == ';') continue;
    const std::string key = line.substr(0, eq);
    char* end = nullptr;
    const long number = std::strtol(key.c_str(), &end, 10);
    if (end == key.c_str() ||
        key.find_first_not_of(" \t", static_cast<size_t>(end - key.c_str())) != std::string::npos ||
        number < INT32_MIN || number > INT32_MAX)
      continue;
    texts.emplace(static_cast<int32_t>(number), line.substr(eq + 1));
  }
  return texts;
}

}  // namespace msg
