/*
 * Failure is reported in two ways here: mapping throws std::runtime_error, while reading and
 * writing return false and put a message in error. Neither of those two maps its path, so a caller
 * maps first and passes on the result. Reading works on a file descriptor directly, and writing
 * leaves the replacement to the runtime.
 */
#include "platform/kernel/files/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <algorithm>
#include <stdexcept>

#include "platform/runtime/basic/errors.h"
#include "platform/runtime/files/files.h"

namespace krn {

// A null path is mapped as an empty one, and the message quotes the path as it was given.
std::string MapKernelPath(const char* path) {
  const std::string_view p(path ? path : "");
  try {
    return rt::MapPath(p);
  } catch (const rt::BasicError& e) {
    throw std::runtime_error("\"" + std::string(p) + "\": " + e.Description());
  }
}

namespace {

std::string Cause(int err) { return std::strerror(err); }

}  // namespace

bool ReadWholeFile(const std::string& path, std::string& contents, std::string& error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = "Cannot open \"" + path + "\": " + Cause(errno);
    return false;
  }
  // One buffer of the file's size; a file that grows meanwhile is read on.
  struct stat info {};
  contents.clear();
  // The size is only a hint: if it is unknown or 0, contents stays empty and the loop starts with
  // the probe.
  if (::fstat(fd, &info) == 0 && info.st_size > 0) contents.resize(static_cast<size_t>(info.st_size));
  size_t used = 0;
  char probe[1 << 12];
  for (;;) {
    // Past the size found: a small read first, so a file of the size found
    // needs no larger buffer.
    const bool full = used == contents.size();
    const ssize_t n =
        full ? ::read(fd, probe, sizeof probe) : ::read(fd, contents.data() + used, contents.size() - used);
    if (n < 0) {
      if (errno == EINTR) continue;
      // The message is built before close, which may change errno.
      error = "Cannot read \"" + path + "\": " + Cause(errno);
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    if (full) {
      // With 10000 bytes full and 4096 more in the probe, this takes max(20000, 14096) = 20000,
      // and later reads go straight into contents.
      contents.resize(std::max(contents.size() * 2, used + static_cast<size_t>(n)));
      std::memcpy(contents.data() + used, probe, static_cast<size_t>(n));
    }
    used += static_cast<size_t>(n);
  }
  ::close(fd);
  contents.resize(used);
  return true;
}

bool WriteFileAtomically(const std::string& path, std::string_view contents, std::string& error) {
  std::string cause;
  if (rt::ReplaceFile(path, contents, &cause) == 0) return true;
  error = "Cannot write \"" + path + "\": " + cause;
  return false;
}

}  // namespace krn
