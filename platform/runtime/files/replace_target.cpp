/*
 * Finds the file a path really stands for, judges whether it may be overwritten, and flushes the
 * folder that holds it; FollowLinks relies on FolderOf to place relative links.
 */
#include "platform/runtime/files/replace_target.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace rt {

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

int FollowLinks(const std::string& path, std::string& target) {
  target = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return 0;
    char buffer[4096];
    const ssize_t n = ::readlink(target.c_str(), buffer, sizeof buffer);
    if (n < 0) return errno;
    // A completely filled buffer may hold a cut-off link text, so it is refused instead of
    // followed.
    if (static_cast<size_t>(n) == sizeof buffer) return ENAMETOOLONG;
    std::string next(buffer, static_cast<size_t>(n));
    // A relative link counts from the link's own folder: /a/b pointing to c gives /a/c.
    target = next.front() == '/' ? next : FolderOf(target) + "/" + next;
  }
  return ELOOP;
}

bool MayReplace(const std::string& path, const struct stat& st) {
  if (::access(path.c_str(), W_OK) != 0) return false;
  if ((st.st_mode & 0222) == 0) return false;
  return st.st_uid != ::geteuid() || (st.st_mode & S_IWUSR) != 0;
}

void SyncFolder(const std::string& folder) {
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  ::fsync(dir);
  ::close(dir);
}

}  // namespace rt
