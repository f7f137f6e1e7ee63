// Reading the host's registry file (program id -> library path).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace host {

struct RegistryEntry {
  std::string progId;
  std::string libraryPath;
};

// The entries of the file in file order; an empty list for a missing file;
// nullopt (with `error` set) when the file exists but cannot be read.
std::optional<std::vector<RegistryEntry>> ReadRegistryFile(const std::string& file, std::string& error);

// The library path registered for `progId`, or "" when none.
std::string FindRegisteredLibrary(const std::vector<RegistryEntry>& entries, const std::string& progId);

}  // namespace host
