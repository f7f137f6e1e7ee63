// Windows-style paths on the Linux file system, and the Basic file statements.
// Every file the runtime opens goes through MapPath.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

#include "platform/runtime/basic/errors.h"

namespace rt {

class Project;
__attribute__((visibility("hidden"))) Project& ThisProject();

// ---------------------------------------------------------------------------
// Drives and paths

// The Linux folder of a drive ('C'..'Z'), "" when the drive is not mapped.
// Drive C: defaults to $XDG_DATA_HOME/qarto32/c and is created on first use.
std::string DriveRoot(char letter);
// Maps a drive to a folder ("" unmaps it); for tests and the host.
void SetDriveRoot(char letter, std::string linuxFolder);
// Back to the configuration of the environment (QARTO32_DRIVE_<X>).
void ResetDrives();

enum class PathUse {
  File,     // a file or folder name: wildcards are bad names
  Pattern,  // Dir, Kill, file lists: "*" and "?" allowed in the last name
};

// A Windows path ("C:\Qarto32\JOB\x.job", "\Qarto32\SYS", "..\out\a.gbr",
// "/home/u/x") to the Linux path, each existing name found ignoring case.
// Errors: 68 drive not mapped, 76 network name, 52 forbidden character or
// empty path.
std::string MapPath(std::string_view path, PathUse use = PathUse::File);
// "C:\..." for a path under a drive's folder, otherwise unchanged.
std::string ToWindowsPath(std::string_view linuxPath);
// The current directory in the Windows form.
std::string CurDir();

// ---------------------------------------------------------------------------
// Basic file statements. File numbers 1..255 belong to the calling library.

enum class OpenMode { Input, Output, Append, Binary, Random };

// One field of Write #: a text (written in quotes) or a number.
struct WriteField {
  WriteField(std::string_view s) : value(std::string(s)) {}  // NOLINT
  WriteField(const char* s) : value(std::string(s)) {}       // NOLINT
  WriteField(const std::string& s) : value(s) {}             // NOLINT
  WriteField(double x) : value(x) {}                         // NOLINT
  WriteField(int32_t x) : value(static_cast<double>(x)) {}   // NOLINT
  std::variant<std::string, double> value;
};

class FileTable;
namespace detail {
bool IsOpen(const std::string& linuxPath);
}

// The open files of one library.
class FileTable {
 public:
  FileTable() = default;
  FileTable(const FileTable&) = delete;
  FileTable& operator=(const FileTable&) = delete;
  ~FileTable();

  // File numbers are 1..kMaxFileNumber.
  static constexpr int16_t kMaxFileNumber = 255;

  int16_t FreeFile() const;
  void Open(std::string_view path, OpenMode mode, int16_t n, int32_t recordLength = 0);
  void Close(int16_t n);
  void CloseAll();

  std::string LineInput(int16_t n);
  std::string InputField(int16_t n);
  double InputNumber(int16_t n);
  std::string InputChars(int16_t n, int32_t count);
  void Print(int16_t n, std::string_view text);
  void PrintLine(int16_t n, std::string_view text);
  void WriteFields(int16_t n, std::initializer_list<WriteField> fields);
  void Get(int16_t n, int64_t position, void* data, size_t size);
  void Put(int16_t n, int64_t position, const void* data, size_t size);
  int64_t Seek(int16_t n);
  void Seek(int16_t n, int64_t position);
  int64_t Loc(int16_t n);
  int64_t LOF(int16_t n);
  bool Eof(int16_t n);  // Basic EOF (the C macro takes that name)

  struct Entry;

 private:
  friend bool detail::IsOpen(const std::string&);
  Entry& Find(int16_t n);
  // The entry of file number n (1..kMaxFileNumber, checked by the caller).
  Entry*& Slot(int16_t n) { return entries_[static_cast<size_t>(n - 1)]; }
  Entry* Slot(int16_t n) const { return entries_[static_cast<size_t>(n - 1)]; }
  std::array<Entry*, kMaxFileNumber> entries_{};
};

namespace detail {
// The file table of the library identified by `owner` (its project).
FileTable& FilesOf(const void* owner);
// Closes every file of every library (fixture end).
void CloseEveryFile();
// The error an injected fault gives for opening this Linux path, else 0.
int32_t InjectedOpenError(std::string_view linuxPath);
void SetInjectedOpenError(std::string pattern, int32_t error);
void ClearInjectedOpenErrors();
// Whether any library has this Linux file open.
bool IsOpen(const std::string& linuxPath);
}  // namespace detail

// The one atomic file writer of the system: writes `data` to a temporary file
// of its own beside the Linux path, flushes it and renames it over the path,
// keeping an existing file's permissions. A symbolic link is written through:
// its target is replaced (the temporary file beside the target) and the link
// stays. A file the user may not write, and a read-only file whoever runs, is
// refused (75, "Permission denied"). Returns 0, or the Basic error (61 disk full, an injected fault for
// the path, else 75) with the system's cause in `cause` when given; on failure the old file is untouched and
// no temporary file is left.
int32_t ReplaceFile(const std::string& linuxPath, std::string_view data, std::string* cause = nullptr);

inline FileTable& ThisFiles() { return detail::FilesOf(&ThisProject()); }

inline int16_t FreeFile() { return ThisFiles().FreeFile(); }
inline void Open(std::string_view path, OpenMode mode, int16_t n, int32_t recordLength = 0) {
  ThisFiles().Open(path, mode, n, recordLength);
}
inline void Close(int16_t n) { ThisFiles().Close(n); }
inline void CloseAll() { ThisFiles().CloseAll(); }
inline std::string LineInput(int16_t n) { return ThisFiles().LineInput(n); }
inline std::string InputField(int16_t n) { return ThisFiles().InputField(n); }
inline double InputNumber(int16_t n) { return ThisFiles().InputNumber(n); }
inline std::string InputChars(int16_t n, int32_t count) { return ThisFiles().InputChars(n, count); }
inline void Print(int16_t n, std::string_view text) { ThisFiles().Print(n, text); }
inline void PrintLine(int16_t n, std::string_view text) { ThisFiles().PrintLine(n, text); }
inline void WriteFields(int16_t n, std::initializer_list<WriteField> fields) {
  ThisFiles().WriteFields(n, fields);
}
inline void Get(int16_t n, int64_t position, void* data, size_t size) {
  ThisFiles().Get(n, position, data, size);
}
inline void Put(int16_t n, int64_t position, const void* data, size_t size) {
  ThisFiles().Put(n, position, data, size);
}
inline int64_t Seek(int16_t n) { return ThisFiles().Seek(n); }
inline void Seek(int16_t n, int64_t position) { ThisFiles().Seek(n, position); }
inline int64_t Loc(int16_t n) { return ThisFiles().Loc(n); }
inline int64_t LOF(int16_t n) { return ThisFiles().LOF(n); }
inline bool Eof(int16_t n) { return ThisFiles().Eof(n); }

// Statements on names (process-wide).
void Kill(std::string_view path);
int64_t FileLen(std::string_view path);
void Name(std::string_view oldPath, std::string_view newPath);
std::string Dir(std::string_view pattern, int32_t attributes = 0);
std::string Dir();
void MkDir(std::string_view path);
void RmDir(std::string_view path);

// The Basic error number of a system error (errno) met on a file operation.
int32_t FileErrorNumber(int err);

}  // namespace rt
