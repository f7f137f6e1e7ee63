// The steps every replacement of a file through a temporary file beside its
// target shares: where the new content goes, whether the user may replace
// what is there, and the folder entry that must reach the disk.
#pragma once

#include <sys/stat.h>

#include <string>

namespace rt {

// The folder part of a path ("." for a bare name).
std::string FolderOf(const std::string& path);

// The path a chain of symbolic links ends at (the path itself when it is no
// link, or a target that does not exist yet), so that a link stays a link;
// 0, or the errno.
int FollowLinks(const std::string& path, std::string& target);

// Whether the user may replace the existing file st: the system's answer,
// and a read-only file (no write permission for its owner, or for nobody)
// is refused even to the super-user, who could otherwise replace anything.
bool MayReplace(const std::string& path, const struct stat& st);

// Flushes a folder's entries, so that a new name in it reaches the disk.
void SyncFolder(const std::string& folder);

}  // namespace rt
