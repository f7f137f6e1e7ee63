/*
 * Stages the files of one run: OpenStaged creates each under a temporary name in its target's
 * folder and records it in files_, Close ends the writing, and Commit syncs them all and renames
 * them over their targets. Old files to be removed wait in removed_; Commit renames them aside
 * before placing the new ones and deletes them last, so that a failure can still bring them back.
 * The number in a Staged entry tells whether its file is still open. Discard, which the destructor
 * also runs, drops whatever was not committed.
 */
#include "post/services/output_run.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <set>

#include "frame/error_table.h"
#include "platform/runtime/basic/errors.h"
#include "platform/runtime/files/files.h"
#include "platform/runtime/files/replace_target.h"

namespace layps {

namespace {
bool g_cancelRequested = false;
int32_t g_stopRequest = 0;

// Shows the write error box for `path` with the Basic error of a system
// error number.
void ReportSystemWriteError(const std::string& path, int err) {
  // Basic knows 61 as disk full and 75 as a path or file access error; ENOSPC becomes the first,
  // every other system error the second.
  rt::Err().Set(rt::BasicError(err == ENOSPC ? 61 : 75));
  frame::ReportWriteError(path);
}

// A name of its own beside the target that still ends in the target's
// name, hidden from folder listings.
std::string TemporaryBeside(const std::string& linuxTarget) {
  static uint32_t counter = 0;
  const size_t slash = linuxTarget.rfind('/');
  const std::string name = linuxTarget.substr(slash == std::string::npos ? 0 : slash + 1);
  std::string temporary;
  struct stat st;
  do {
    // Staying in the target's folder keeps the later rename within one file system. For
    // /out/top.gbr, process 4321 and counter 1 the name is /out/.~4321-1~top.gbr; if that exists,
    // the loop takes the next counter.
    temporary = rt::FolderOf(linuxTarget) + "/.~" + std::to_string(::getpid()) + "-" +
                std::to_string(++counter) + "~" + name;
  } while (::lstat(temporary.c_str(), &st) == 0);
  return temporary;
}

// A folder is never replaced; a file only when the user may replace it.
bool MayReplaceTarget(const std::string& linuxTarget) {
  struct stat st;
  if (::stat(linuxTarget.c_str(), &st) != 0) return true;
  return !S_ISDIR(st.st_mode) && rt::MayReplace(linuxTarget, st);
}

}  // namespace

bool& CancelRequested() { return g_cancelRequested; }
int32_t& StopRequest() { return g_stopRequest; }

OutputFileSet::~OutputFileSet() { Discard(); }

void OutputFileSet::Open(int32_t& error, int16_t& fileNumber, const std::string& path) {
  OpenStaged(error, fileNumber, path, rt::OpenMode::Output, 0);
}

void OutputFileSet::OpenRandom(int32_t& error, int16_t& fileNumber, const std::string& path,
                               int32_t recordLength) {
  OpenStaged(error, fileNumber, path, rt::OpenMode::Random, recordLength);
}

void OutputFileSet::OpenStaged(int32_t& error, int16_t& fileNumber, const std::string& path,
                               rt::OpenMode mode, int32_t recordLength) {
  error = 0;
  fileNumber = 0;
  Staged file;
  file.target = path;
  try {
    if (rt::FollowLinks(rt::MapPath(path), file.linuxTarget) != 0) rt::Raise(75);
    if (!MayReplaceTarget(file.linuxTarget)) rt::Raise(75);
    file.temporary = TemporaryBeside(file.linuxTarget);
    fileNumber = rt::FreeFile();
    rt::Open(file.temporary, mode, fileNumber, recordLength);
  } catch (const rt::BasicError& e) {
    rt::Err().Set(e);
    fileNumber = 0;
    frame::ReportWriteError(path);
    error = 1;
    return;
  }
  file.number = fileNumber;
  // The entry joins the set only after a successful open; a failed one leaves files_ unchanged and
  // the caller with file number 0.
  files_.push_back(std::move(file));
}

void OutputFileSet::RemoveAtCommit(const std::string& path) {
  Staged file;
  file.target = path;
  removed_.push_back(std::move(file));
}

void OutputFileSet::MoveAsideRemoved(int32_t& error) {
  error = 0;
  for (Staged& f : removed_) {
    int err = 0;
    try {
      if (rt::FollowLinks(rt::MapPath(f.target), f.linuxTarget) != 0) rt::Raise(75);
    } catch (const rt::BasicError& e) {
      rt::Err().Set(e);
      frame::ReportWriteError(f.target);
      error = 1;
      return PutBackRemoved();
    }
    struct stat st;
    // A name that is absent, or is not a regular file, is passed over without an error.
    if (::lstat(f.linuxTarget.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    const std::string temporary = TemporaryBeside(f.linuxTarget);
    if (!rt::MayReplace(f.linuxTarget, st)) {
      err = EACCES;
    } else if (::rename(f.linuxTarget.c_str(), temporary.c_str()) != 0) {
      err = errno;
    }
    if (err != 0) {
      ReportSystemWriteError(f.target, err);
      error = 1;
      return PutBackRemoved();
    }
    // Set only once the rename has worked: an empty temporary tells PutBackRemoved and Commit that
    // this file was not moved.
    f.temporary = temporary;
  }
}

void OutputFileSet::PutBackRemoved() {
  for (Staged& f : removed_)
    if (!f.temporary.empty()) ::rename(f.temporary.c_str(), f.linuxTarget.c_str());
  removed_.clear();
}

void OutputFileSet::Close(int32_t& error, int16_t fileNumber) {
  error = 0;
  for (Staged& f : files_) {
    if (f.number != fileNumber || fileNumber == 0) continue;
    // Cleared before the library call, so that if the call throws, Discard does not close the same
    // number again.
    f.number = 0;
    try {
      rt::Close(fileNumber);
    } catch (const rt::BasicError& e) {
      rt::Err().Set(e);
      frame::ReportWriteError(f.target);
      error = 1;
    }
    return;
  }
}

void OutputFileSet::Commit(int32_t& error) {
  error = 0;
  for (Staged& f : files_) {
    if (f.number != 0) Close(error, f.number);
    if (error != 0) return Discard();
  }
  // Every file complete on the disk before the first one is put in place.
  for (const Staged& f : files_) {
    const int fd = ::open(f.temporary.c_str(), O_RDONLY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    // Taken before close, which may change errno.
    const int err = errno;
    if (fd >= 0) ::close(fd);
    struct stat st;
    // The rename would give the target the temporary's mode, so an existing target's permission
    // bits are copied over first; for a new target stat fails and the mode stays.
    if (synced && ::stat(f.linuxTarget.c_str(), &st) == 0) ::chmod(f.temporary.c_str(), st.st_mode & 07777);
    if (!synced) {
      ReportSystemWriteError(f.target, err);
      error = 1;
      return Discard();
    }
  }
  MoveAsideRemoved(error);
  if (error != 0) return Discard();
  std::set<std::string> folders;
  for (size_t i = 0; i < files_.size(); ++i) {
    if (::rename(files_[i].temporary.c_str(), files_[i].linuxTarget.c_str()) != 0) {
      ReportSystemWriteError(files_[i].target, errno);
      error = 1;
      PutBackRemoved();
      // With i = 2, entries 0 and 1 are already in place and leave the set; Discard then handles
      // entry 2 onwards.
      files_.erase(files_.begin(), files_.begin() + static_cast<std::ptrdiff_t>(i));
      return Discard();
    }
    folders.insert(rt::FolderOf(files_[i].linuxTarget));
  }
  files_.clear();
  for (const Staged& f : removed_) {
    if (f.temporary.empty()) continue;
    ::unlink(f.temporary.c_str());
    folders.insert(rt::FolderOf(f.linuxTarget));
  }
  removed_.clear();
  // Syncing the folders makes the renames themselves durable; the set holds each folder once,
  // however many files it received.
  for (const std::string& folder : folders) rt::SyncFolder(folder);
}

void OutputFileSet::Discard() {
  for (const Staged& f : files_) {
    if (f.number != 0) RT_TRY(rt::Close(f.number));
    ::unlink(f.temporary.c_str());
  }
  files_.clear();
  PutBackRemoved();
}

}  // namespace layps
