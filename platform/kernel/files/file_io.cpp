#include "platform/kernel/files/file_io.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <stdexcept>

#include "platform/runtime/basic/errors.h"
#include "platform/runtime/files/files.h"

namespace krn {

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
  contents.clear();
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = "Cannot read \"" + path + "\": " + Cause(errno);
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    contents.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return true;
}

bool WriteFileAtomically(const std::string& path, std::string_view contents, std::string& error) {
  std::string cause;
  if (rt::ReplaceFile(path, contents, &cause) == 0) return true;
  error = "Cannot write \"" + path + "\": " + cause;
  return false;
}

}  // namespace krn
