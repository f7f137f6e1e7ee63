/*
 * Reads whole files into memory and replaces files so that a reader sees either the old content or
 * the complete new one. Paths go through MapKernelPath first, which throws on failure, while the
 * two file functions return false and put a message with the path into error. A write goes to a
 * temporary file beside the target, is flushed to disk and then renamed over it.
 */
#include "kernel/file_io.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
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
        // The runtime's error is rethrown as a standard exception with the path as the caller gave
        // it; a null path counts as empty.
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
            // The message is built before close, which may itself change errno.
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
    // A temporary file of its own beside the target: a file of the user's is
    // never overwritten, and two writers do not share one.
    const auto slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    // For "/a/b.txt" the pattern is "/a/.b.txt.XXXXXX". Staying in the target's folder matters
    // because rename cannot cross file systems.
    std::string temp = folder + "/." + path.substr(slash == std::string::npos ? 0 : slash + 1) + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        error = "Cannot write \"" + path + "\": " + Cause(errno);
        return false;
    }
    auto failWith = [&](const char* what, const std::string& cause) {
        error = std::string(what) + " \"" + path + "\": " + cause;
        ::unlink(temp.c_str());
        return false;
    };
    size_t done = 0;
    // write may accept fewer bytes than asked, so the loop goes on from the first unwritten byte.
    while (done < contents.size()) {
        const ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            return failWith("Cannot write", Cause(err));
        }
        done += static_cast<size_t>(n);
    }
    // The replaced file keeps its permissions; a new one gets the usual ones.
    struct stat st;
    mode_t mode;
    if (::stat(path.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        // The umask can be read only by setting it, so it is put back at once. With a mask of 022
        // a new file gets 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    // mkostemp creates the file for its owner alone, hence the fchmod. The fsync must precede the
    // rename, or a crash could leave the new name on incomplete content.
    if (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0) {
        const int err = errno;
        ::close(fd);
        return failWith("Cannot write", Cause(err));
    }
    if (::close(fd) != 0) return failWith("Cannot write", Cause(errno));
    // A fault injected for the file strikes after the new content was written.
    if (const int32_t injected = rt::detail::InjectedOpenError(path)) return failWith("Cannot write", rt::ErrorDescription(injected));
    if (::rename(temp.c_str(), path.c_str()) != 0) return failWith("Cannot replace", Cause(errno));
    // The new name reaches the disk with the folder's entry.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Failures from here on are not reported, since the target has already been replaced.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace krn
