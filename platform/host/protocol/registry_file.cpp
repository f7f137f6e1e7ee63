/*
 * Keeps a text file of "program id=library path" lines and finds the file a loaded address belongs
 * to. RegisterClassFile and UnregisterClassFile read the whole list with ReadRegistryFile, change
 * it in memory and hand it to WriteAtomically. A rewrite therefore holds just the fixed heading
 * and the parsed entries; other comments and malformed lines are dropped. Program ids are matched
 * through SameProgId, without regard to ASCII case or outer blanks.
 */
#include "platform/host/protocol/registry_file.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/host.h"
#include "platform/host/protocol/text_fields.h"

namespace host {
namespace {

// Writes the whole file beside its final name and renames it over, so that
// a failed write leaves the old registry as it was.
bool WriteAtomically(const std::string& file, const std::vector<RegistryEntry>& entries) {
  // The process id keeps two processes from sharing a temporary file, and the same directory keeps
  // the rename within one file system.
  const std::string temp = file + ".tmp" + std::to_string(::getpid());
  FILE* f = std::fopen(temp.c_str(), "wb");
  if (f == nullptr) return false;
  bool ok = std::fputs("# qarto32 class registry: program id=library file\n", f) >= 0;
  for (const auto& e : entries)
    ok = ok && std::fprintf(f, "%s=%s\n", e.progId.c_str(), e.libraryPath.c_str()) >= 0;
  // The call stands left of && here and in the next two lines so that it runs even after a failed
  // write; otherwise the stream would stay open.
  ok = (std::fflush(f) == 0) && ok;
  // The data must reach the disk before the rename, or a crash could leave the final name on an
  // incomplete file.
  ok = (::fsync(::fileno(f)) == 0) && ok;
  ok = (std::fclose(f) == 0) && ok;
  if (ok && std::rename(temp.c_str(), file.c_str()) == 0) return true;
  std::remove(temp.c_str());
  return false;
}

}  // namespace

std::string RegistryNameOf(const std::string& progId) {
  // "abc.Thing" gives "ABC"; without a dot find returns npos and substr takes the whole text.
  return Upper(Trim(progId.substr(0, progId.find('.'))));
}

bool SameProgId(const std::string& a, const std::string& b) { return Upper(Trim(a)) == Upper(Trim(b)); }

std::optional<std::vector<RegistryEntry>> ReadRegistryFile(const std::string& file, std::string& error) {
  std::vector<RegistryEntry> entries;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    // A missing file counts as an empty registry, which lets the first registration create it.
    if (errno == ENOENT) return entries;
    error = "cannot read the registry file " + file + ": " + std::strerror(errno);
    return std::nullopt;
  }
  std::string line;
  while (std::getline(in, line)) {
    line = Trim(line);
    if (line.empty() || line[0] == '#') continue;
    // The first "=" splits the line, so a library path may contain further ones but a program id
    // may not.
    const auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    RegistryEntry e{Trim(line.substr(0, eq)), Trim(line.substr(eq + 1))};
    if (e.progId.empty() || e.libraryPath.empty()) continue;
    entries.push_back(std::move(e));
  }
  // getline stops at the end and on a read error alike. Without this test a partial list would be
  // written back and entries lost.
  if (in.bad()) {
    error = "cannot read the registry file " + file;
    return std::nullopt;
  }
  return entries;
}

std::string FindRegisteredLibrary(const std::vector<RegistryEntry>& entries, const std::string& progId) {
  // With duplicate ids the first entry in file order wins.
  for (const auto& e : entries)
    if (SameProgId(e.progId, progId)) return e.libraryPath;
  return {};
}

int32_t RegisterClassFile(const char* registryFile, const char* progId, const char* libraryPath) {
  if (registryFile == nullptr || progId == nullptr || libraryPath == nullptr || *registryFile == '\0' ||
      Trim(progId).empty() || Trim(libraryPath).empty())
    return 0;
  std::string error;
  auto entries = ReadRegistryFile(registryFile, error);
  if (!entries) return 0;
  bool replaced = false;
  // The loop goes on after a match, so duplicates of the id all get the new path.
  for (auto& e : *entries) {
    if (SameProgId(e.progId, progId)) {
      e = RegistryEntry{Trim(progId), Trim(libraryPath)};
      replaced = true;
    }
  }
  if (!replaced) entries->push_back(RegistryEntry{Trim(progId), Trim(libraryPath)});
  return WriteAtomically(registryFile, *entries) ? 1 : 0;
}

int32_t UnregisterClassFile(const char* registryFile, const char* libraryPath) {
  if (registryFile == nullptr || libraryPath == nullptr || *registryFile == '\0') return 0;
  std::string error;
  auto entries = ReadRegistryFile(registryFile, error);
  if (!entries) return 0;
  std::vector<RegistryEntry> kept;
  // Paths are compared exactly, case included; the stored one was already trimmed when read.
  for (auto& e : *entries)
    if (e.libraryPath != Trim(libraryPath)) kept.push_back(std::move(e));
  // Moving entries out does not shrink the vector, so equal sizes mean nothing matched: success,
  // with the file left untouched.
  if (kept.size() == entries->size()) return 1;
  return WriteAtomically(registryFile, kept) ? 1 : 0;
}

std::string LibraryPathOf(const void* address) {
  Dl_info info{};
  if (::dladdr(address, &info) == 0 || info.dli_fname == nullptr) return {};
  char resolved[PATH_MAX];
  // Symbolic links are resolved where possible; otherwise the name known to the loader is
  // returned.
  if (::realpath(info.dli_fname, resolved) != nullptr) return resolved;
  return info.dli_fname;
}

}  // namespace host
