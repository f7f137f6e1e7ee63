// Drives and the mapping of Windows paths onto the Linux file system.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "platform/runtime/basic/basic.h"
#include "platform/runtime/basic/errors.h"
#include "platform/runtime/files/files.h"

namespace rt {

namespace {

// Turns Windows-style paths into Linux paths and back, using a table of drive folders. The table
// is read from the environment on first use and shared by the process; SetDriveRoot and
// ResetDrives change it for later calls. MapPath picks a start folder, splits and checks the
// names, then walks them against the disk, ignoring case where the exact spelling is missing. It
// may create the folder of drive C, but it does not promise that the resulting path exists.
// ToWindowsPath compares text only and does not look at the disk.
std::string WithoutTrailingSlash(std::string p) {
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

std::string DefaultDriveC() {
  // A relative or empty value is passed over, since the drive folder must not depend on the
  // current directory.
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x == '/') return std::string(x) + "/qarto32/c";
  if (const char* h = std::getenv("HOME"); h && *h == '/') return std::string(h) + "/.local/share/qarto32/c";
  return "/tmp/qarto32/c";
}

struct Drives {
  // An empty string means the drive is not mapped.
  std::array<std::string, 26> roots;  // index letter - 'A'
  bool cCreated = false;
};

Drives FromEnvironment() {
  Drives d;
  for (char letter = 'C'; letter <= 'Z'; ++letter) {
    std::string var = std::string("QARTO32_DRIVE_") + letter;
    const char* v = std::getenv(var.c_str());
    if (v && *v) d.roots[static_cast<size_t>(letter - 'A')] = WithoutTrailingSlash(v);
  }
  if (d.roots['C' - 'A'].empty()) d.roots['C' - 'A'] = DefaultDriveC();
  return d;
}

Drives& TheDrives() {
  static Drives d = FromEnvironment();
  return d;
}

char UpperLetter(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Uses lstat so that a link whose target is missing still counts as an existing name.
bool Exists(const std::string& p) {
  struct stat st;
  return ::lstat(p.c_str(), &st) == 0;
}

std::string Join(const std::string& folder, std::string_view name) {
  if (folder == "/") return "/" + std::string(name);
  return folder + "/" + std::string(name);
}

// The entry of `folder` that equals `name` ignoring case, the first in byte
// order when several do.
std::optional<std::string> FindNoCase(const std::string& folder, std::string_view name) {
  DIR* d = ::opendir(folder.c_str());
  if (!d) return std::nullopt;
  std::optional<std::string> best;
  while (dirent* e = ::readdir(d)) {
    std::string_view n = e->d_name;
    if (n == "." || n == "..") continue;
    // Directory order is arbitrary, so the smallest name is kept to make the result stable:
    // "A.txt" wins over "a.txt".
    if (StrEqualNoCase(n, name) && (!best || n < *best)) best = std::string(n);
  }
  ::closedir(d);
  return best;
}

bool Forbidden(char c, bool wildcardsAllowed) {
  // Without the cast, bytes of 128 and up could be negative and be taken for control characters,
  // which would forbid UTF-8 names.
  unsigned char u = static_cast<unsigned char>(c);
  if (u < 32) return true;
  switch (c) {
    case '<':
    case '>':
    case ':':
    case '"':
    case '|': return true;
    case '?':
    case '*': return !wildcardsAllowed;
    default: return false;
  }
}

std::string CurrentDirectory() {
  std::error_code ec;
  std::string cwd = std::filesystem::current_path(ec).string();
  if (ec || cwd.empty()) Raise(76);
  return cwd;
}

}  // namespace

std::string DriveRoot(char letter) {
  letter = UpperLetter(letter);
  if (letter < 'A' || letter > 'Z') return {};
  return TheDrives().roots[static_cast<size_t>(letter - 'A')];
}

void SetDriveRoot(char letter, std::string linuxFolder) {
  letter = UpperLetter(letter);
  if (letter < 'A' || letter > 'Z') Raise(5);
  TheDrives().roots[static_cast<size_t>(letter - 'A')] =
      linuxFolder.empty() ? std::string() : WithoutTrailingSlash(linuxFolder);
  if (letter == 'C') TheDrives().cCreated = false;
}

// Also clears cCreated, so the next path on C: tries to create its folder again.
void ResetDrives() { TheDrives() = FromEnvironment(); }

std::string MapPath(std::string_view path, PathUse use) {
  if (path.empty()) Raise(52);
  std::string p(path);
  std::replace(p.begin(), p.end(), '\\', '/');

  std::string base;  // the folder the path starts from
  std::string top;   // ".." never climbs above it
  size_t i = 0;
  if (p.size() >= 2 && IsLetter(p[0]) && p[1] == ':') {
    char letter = UpperLetter(p[0]);
    base = DriveRoot(letter);
    if (base.empty()) Raise(68);
    // Tried once per setting of the drive. A failure is not raised here.
    if (letter == 'C' && !TheDrives().cCreated) {
      std::error_code ec;
      std::filesystem::create_directories(base, ec);
      TheDrives().cCreated = true;
    }
    top = base;
    // Both "C:x" and "C:\x" start at the drive's folder, as no current directory is kept per
    // drive.
    i = 2;
  } else if (p.size() >= 2 && p[0] == '/' && p[1] == '/') {
    Raise(76);
  } else if (path[0] == '\\') {
    // The original text tells "\x", which belongs to drive C, from "/x", a Linux path. The added
    // prefix sends the second call into the drive branch.
    return MapPath("C:" + std::string(path), use);
  } else if (p[0] == '/') {
    base = top = "/";
  } else {
    base = CurrentDirectory();
    top = "/";
  }

  std::vector<std::string_view> names;
  std::string_view rest(p);
  rest.remove_prefix(i);
  while (!rest.empty()) {
    size_t slash = rest.find('/');
    std::string_view name = rest.substr(0, slash);
    // Empty names are dropped, so doubled and trailing slashes do no harm. The views point into p,
    // which must stay unchanged from here on.
    if (!name.empty()) names.push_back(name);
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  for (size_t k = 0; k < names.size(); ++k) {
    bool wild = use == PathUse::Pattern && k + 1 == names.size();
    for (char c : names[k]) {
      if (Forbidden(c, wild)) Raise(52);
    }
  }

  std::string cur = base;
  bool found = true;  // every name so far exists
  for (size_t k = 0; k < names.size(); ++k) {
    std::string_view name = names[k];
    if (name == ".") continue;
    if (name == "..") {
      if (cur != top) {
        size_t slash = cur.rfind('/');
        cur = slash == 0 ? "/" : cur.substr(0, slash);
        if (cur.size() < top.size()) cur = top;
      }
      // Going up can lead back from a missing folder to an existing one, after which names are
      // looked up again.
      found = Exists(cur);
      continue;
    }
    bool last = k + 1 == names.size();
    // The last name of a pattern is appended as written, because it is meant for matching and not
    // for lookup.
    if (found && !(use == PathUse::Pattern && last)) {
      std::string exact = Join(cur, name);
      // The exact spelling comes first, so a file named precisely is chosen even beside one that
      // differs only in case.
      if (Exists(exact)) {
        cur = exact;
        continue;
      }
      if (auto other = FindNoCase(cur, name)) {
        cur = Join(cur, *other);
        continue;
      }
      // From here names keep the caller's spelling. If /r is drive C and holds only Job,
      // "C:\JOB\New.txt" becomes /r/Job/New.txt.
      found = false;
    }
    cur = Join(cur, name);
  }
  return cur;
}

std::string ToWindowsPath(std::string_view linuxPath) {
  std::string path(linuxPath);
  char bestLetter = 0;
  size_t bestLen = 0;
  for (char letter = 'C'; letter <= 'Z'; ++letter) {
    const std::string& root = TheDrives().roots[static_cast<size_t>(letter - 'A')];
    if (root.empty() || root.size() < bestLen || path.compare(0, root.size(), root) != 0) continue;
    // The root must end at a name boundary: /data/c does not contain /data/cad.
    if (path.size() > root.size() && path[root.size()] != '/' && root != "/") continue;
    // The longest root wins, and the first letter wins a tie. With C: on /d and D: on /d/job,
    // /d/job/x becomes D:\x.
    if (root.size() > bestLen || bestLetter == 0) {
      bestLetter = letter;
      bestLen = root.size();
    }
  }
  if (!bestLetter) return path;
  std::string rest = path.substr(bestLen);
  while (!rest.empty() && rest.front() == '/') rest.erase(rest.begin());
  std::replace(rest.begin(), rest.end(), '/', '\\');
  return std::string(1, bestLetter) + ":\\" + rest;
}

std::string CurDir() { return ToWindowsPath(CurrentDirectory()); }

}  // namespace rt
