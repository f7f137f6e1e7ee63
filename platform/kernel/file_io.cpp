#include "kernel/file_io.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include <stdexcept>

#include "runtime/errors.h"
#include "runtime/files.h"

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
    const std::string temp = path + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = "Cannot write \"" + path + "\": " + Cause(errno);
        return false;
    }
    auto failWith = [&](const char* what, int err) {
        error = std::string(what) + " \"" + path + "\": " + Cause(err);
        ::close(fd);
        ::unlink(temp.c_str());
        return false;
    };
    size_t done = 0;
    while (done < contents.size()) {
        const ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return failWith("Cannot write", errno);
        }
        done += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0) return failWith("Cannot write", errno);
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        error = "Cannot write \"" + path + "\": " + Cause(err);
        return false;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        error = "Cannot replace \"" + path + "\": " + Cause(err);
        return false;
    }
    // The new name reaches the disk with the folder's entry.
    const auto slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace krn
