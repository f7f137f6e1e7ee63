// Statements on file and folder names: Kill, FileLen, Name, Dir, MkDir, RmDir.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <vector>

#include "platform/runtime/basic/basic.h"
#include "platform/runtime/basic/errors.h"
#include "platform/runtime/files/files.h"

namespace rt {

namespace {

// Carries out the BASIC statements on files and folders with POSIX calls. Paths go through MapPath
// first, and failures come back as BASIC error numbers through Raise. Patterns are split at the
// last slash into folder and name, so "/a.txt" gives "/" and "a.txt", and SplitFolder counts on a
// mapped path having a slash. Kill and Dir share Matches for the search; Dir keeps its result in
// one static list that later calls walk through.
void SplitFolder(const std::string& path, std::string& folder, std::string& name) {
  size_t slash = path.rfind('/');
  folder = slash == 0 ? "/" : path.substr(0, slash);
  name = path.substr(slash + 1);
}

bool HasWildcard(std::string_view s) { return s.find_first_of("*?") != std::string_view::npos; }

// Follows links; a path that cannot be examined counts as no folder.
bool IsFolder(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The names of `folder` that match `pattern`, files and, with `folders`,
// sub-folders, in the order of a sorted list (ignoring case).
std::vector<std::string> Matches(const std::string& folder, const std::string& pattern, bool folders) {
  std::vector<std::string> names;
  DIR* d = ::opendir(folder.c_str());
  // A folder that cannot be opened looks the same as one without matches.
  if (!d) return names;
  while (dirent* e = ::readdir(d)) {
    std::string n = e->d_name;
    if (n == "." || n == ".." || !Like(n, pattern)) continue;
    std::string full = folder == "/" ? "/" + n : folder + "/" + n;
    struct stat st;
    // Follows links, so a link is listed as what it points to and a broken one is skipped.
    if (::stat(full.c_str(), &st) != 0) continue;
    // Anything that is neither a folder nor a regular file, such as a socket, is left out.
    if (S_ISDIR(st.st_mode) ? folders : S_ISREG(st.st_mode)) names.push_back(n);
  }
  ::closedir(d);
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    std::string ua = UCase(a), ub = UCase(b);
    // Names that differ only in case fall back to a plain comparison, so the order never depends
    // on how the folder was read.
    return ua != ub ? ua < ub : a < b;
  });
  return names;
}

struct DirState {
  std::vector<std::string> names;
  size_t next = 0;
};
// One list for the whole program: starting a new pattern inside a loop over Dir replaces the list
// that loop was walking.
DirState& TheDir() {
  static DirState st;
  return st;
}

}  // namespace

void Kill(std::string_view path) {
  std::string mapped = MapPath(path, PathUse::Pattern);
  std::string folder, name;
  SplitFolder(mapped, folder, name);
  std::vector<std::string> targets;
  if (HasWildcard(name)) {
    // Folders are not asked for, so a pattern never selects one; naming a folder outright raises
    // 75 below.
    for (const std::string& n : Matches(folder, name, false)) targets.push_back(folder + "/" + n);
    if (targets.empty()) Raise(53);
  } else {
    targets.push_back(MapPath(path));
  }
  // All targets are checked before the first is deleted, so one open file in a pattern stops the
  // statement with nothing removed.
  for (const std::string& t : targets) {
    struct stat st;
    // Looks at a link itself rather than its target, since unlink removes the link.
    if (::lstat(t.c_str(), &st) != 0) {
      // Tells a missing folder, error 76, from a file missing in an existing folder.
      if (errno == ENOENT && !IsFolder(folder)) Raise(76);
      Raise(FileErrorNumber(errno));
    }
    if (S_ISDIR(st.st_mode) || detail::IsOpen(t)) Raise(75);
  }
  for (const std::string& t : targets) {
    if (::unlink(t.c_str()) != 0) Raise(FileErrorNumber(errno));
  }
}

int64_t FileLen(std::string_view path) {
  std::string mapped = MapPath(path);
  struct stat st;
  // A folder is reported like a missing file.
  if (::stat(mapped.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) Raise(53);
  return static_cast<int64_t>(st.st_size);
}

void Name(std::string_view oldPath, std::string_view newPath) {
  std::string from = MapPath(oldPath), to = MapPath(newPath);
  struct stat st;
  if (::lstat(from.c_str(), &st) != 0) Raise(53);
  // Needed because rename would silently replace an existing file.
  if (::lstat(to.c_str(), &st) == 0) Raise(58);
  if (detail::IsOpen(from)) Raise(75);
  if (::rename(from.c_str(), to.c_str()) != 0) {
    int err = errno;
    if (err == ENOENT) Raise(76);  // the new name's folder is missing
    Raise(FileErrorNumber(err));
  }
}

std::string Dir(std::string_view pattern, int32_t attributes) {
  std::string p(pattern);
  // An empty pattern or a bare folder lists everything: "C:\data\" becomes "C:\data\*.*".
  if (p.empty() || p.back() == '\\' || p.back() == '/') p += "*.*";
  std::string mapped = MapPath(p, PathUse::Pattern);
  std::string folder, name;
  SplitFolder(mapped, folder, name);
  // Bit 16 adds sub-folders to the files; it does not leave the files out.
  TheDir().names = Matches(folder, name, (attributes & 16) != 0);
  TheDir().next = 0;
  return Dir();
}

std::string Dir() {
  DirState& st = TheDir();
  // Past the end, each further call returns an empty string until a new pattern is given.
  if (st.next >= st.names.size()) return {};
  return st.names[st.next++];
}

void MkDir(std::string_view path) {
  std::string mapped = MapPath(path);
  if (::mkdir(mapped.c_str(), 0777) != 0) {
    int err = errno;
    // Here ENOENT means that the parent folder is missing.
    if (err == ENOENT) Raise(76);
    Raise(err == EEXIST ? 75 : FileErrorNumber(err));
  }
}

void RmDir(std::string_view path) {
  std::string mapped = MapPath(path);
  if (::rmdir(mapped.c_str()) != 0) {
    int err = errno;
    if (err == ENOENT || err == ENOTDIR) Raise(76);
    // POSIX lets rmdir report a folder that is not empty with either code, so both become 75.
    Raise(err == ENOTEMPTY || err == EEXIST ? 75 : FileErrorNumber(err));
  }
}

}  // namespace rt
