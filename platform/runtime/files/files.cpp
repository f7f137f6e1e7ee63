// Basic file numbers: Open, Close, sequential text, Write #, Get and Put.
#include "platform/runtime/files/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "platform/runtime/basic/basic.h"
#include "platform/runtime/basic/errors.h"
#include "platform/runtime/files/replace_target.h"
#include "platform/runtime/testing/testing.h"

namespace rt {

// Carries out Basic file statements over C streams, and replaces whole files by way of a temporary
// one. Open maps the path, compares it with the files already open in the process and fills a slot
// with an Entry. The reading and writing methods reach that Entry by file number through Find and
// check its mode before they touch the stream; Close or CloseAll frees it. Each owner has its own
// numbers through FilesOf, while the map of tables and the list of injected faults serve the whole
// process. Failures leave as Basic error numbers through Raise, except in ReplaceFile, which
// returns them.
struct FileTable::Entry {
  FILE* f = nullptr;
  OpenMode mode = OpenMode::Input;
  std::string path;  // the Linux path
  // Device and inode together identify the file itself, so a second path that reaches it through a
  // link is still recognised as the same file.
  dev_t dev = 0;
  ino_t ino = 0;
  int64_t recordLength = 128;  // Random mode
  int64_t lastRecord = 0;      // Random mode: the last record read or written
  bool pastEnd = false;        // a Get reached beyond the end
};

int32_t FileErrorNumber(int err) {
  switch (err) {
    case ENOENT: return 53;
    case ENOTDIR: return 76;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return 75;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return 61;
    case EIO: return 57;
    case EBUSY:
    case ETXTBSY: return 70;
    case EEXIST: return 58;
    case EXDEV: return 74;
    case EMFILE:
    case ENFILE: return 67;
    case ENAMETOOLONG: return 52;
    default: return 75;
  }
}

namespace {

// Built on the first call, so code that runs during static initialisation can already use it.
std::map<const void*, std::unique_ptr<FileTable>>& Tables() {
  static std::map<const void*, std::unique_ptr<FileTable>> tables;
  return tables;
}

struct InjectedFault {
  std::string pattern;
  int32_t error;
};
std::vector<InjectedFault>& Faults() {
  static std::vector<InjectedFault> faults;
  return faults;
}

std::string NamePart(std::string_view p) {
  size_t slash = p.rfind('/');
  return std::string(slash == std::string_view::npos ? p : p.substr(slash + 1));
}

bool FolderExists(const std::string& path) {
  size_t slash = path.rfind('/');
  // A bare name lies in the current folder, and "/x" lies in "/", where cutting at the slash would
  // leave an empty path.
  std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  struct stat st;
  return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A missing file is 53, a missing folder on the way 76.
[[noreturn]] void RaiseSystem(int err, const std::string& path) {
  if (err == ENOENT && !FolderExists(path)) Raise(76);
  Raise(FileErrorNumber(err));
}

void CheckNumber(int16_t n) {
  if (n < 1 || n > FileTable::kMaxFileNumber) Raise(52);
}

bool Sequential(OpenMode m) { return m == OpenMode::Input || m == OpenMode::Output || m == OpenMode::Append; }
bool Writing(OpenMode m) { return m != OpenMode::Input; }

void Reposition(FILE* f) {
  // Switching between reading and writing needs a seek in between.
  ::fseeko(f, ::ftello(f), SEEK_SET);
}

// The stream buffers its output, so a full disk may go unnoticed here and show up only when Close
// flushes the rest.
void WriteBytes(FileTable::Entry& e, const void* data, size_t size) {
  if (size && std::fwrite(data, 1, size, e.f) != size) Raise(FileErrorNumber(errno));
}

}  // namespace

namespace detail {

// The first call for an owner creates its table. CloseAll empties a table but leaves it in the
// map, so the returned reference stays valid.
FileTable& FilesOf(const void* owner) {
  auto& t = Tables()[owner];
  if (!t) t = std::make_unique<FileTable>();
  return *t;
}

void CloseEveryFile() {
  for (auto& [owner, table] : Tables()) {
    try {
      table->CloseAll();
    } catch (const BasicError&) {
      // a file that cannot be flushed at the end is dropped
    }
  }
}

// Only the last name of the path is compared with the patterns, not its folders. When several
// patterns match, the one added first decides.
int32_t InjectedOpenError(std::string_view linuxPath) {
  std::string name = NamePart(linuxPath);
  for (const InjectedFault& f : Faults()) {
    if (Like(name, f.pattern)) return f.error;
  }
  return 0;
}

// Compares device and inode rather than text, so any path to an open file counts. A path that
// cannot be examined counts as not open.
bool IsOpen(const std::string& linuxPath) {
  struct stat st;
  if (::stat(linuxPath.c_str(), &st) != 0) return false;
  for (auto& [owner, table] : Tables()) {
    for (FileTable::Entry* e : table->entries_) {
      if (e && e->dev == st.st_dev && e->ino == st.st_ino) return true;
    }
  }
  return false;
}

void SetInjectedOpenError(std::string pattern, int32_t error) {
  Faults().push_back({std::move(pattern), error});
}
void ClearInjectedOpenErrors() { Faults().clear(); }

}  // namespace detail

int32_t ReplaceFile(const std::string& linuxPath, std::string_view data, std::string* cause) {
  int32_t error = 0;
  // Keeps the first failure only, so a later one during clean-up, such as a failing close, cannot
  // hide the real cause.
  auto fail = [&](int err) {
    if (!error) {
      error = err == ENOSPC ? 61 : 75;
      if (cause) *cause = std::strerror(err);
    }
  };
  // A link stays a link: its target is replaced, from a temporary file
  // beside the target.
  std::string target;
  if (int err = FollowLinks(linuxPath, target)) {
    fail(err);
    return error;
  }
  struct stat st;
  const bool exists = ::stat(target.c_str(), &st) == 0;
  // The rename below needs write permission on the folder, not on the file, so a protected file
  // has to be refused explicitly here.
  if (exists && S_ISREG(st.st_mode) && !MayReplace(target, st)) {
    fail(EACCES);
    return error;
  }
  const size_t slash = target.rfind('/');
  const std::string folder = FolderOf(target);
  const std::string name = target.substr(slash == std::string::npos ? 0 : slash + 1);
  // The temporary file shares the target's folder because a rename cannot cross file systems.
  // mkostemp fills in the X's in place, so temp then holds the real name for the rename or the
  // unlink.
  std::string temp = folder + "/." + name + ".XXXXXX";
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    fail(errno);
    return error;
  }
  // One write may take only part of the data, so done counts what has been accepted. Empty data
  // skips the loop and gives an empty file.
  for (size_t done = 0; !error && done < data.size();) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A write that accepts nothing is treated as an I/O error; otherwise the loop could run
    // forever.
    if (n <= 0)
      fail(n < 0 ? errno : EIO);
    else
      done += static_cast<size_t>(n);
  }
  // The replaced file keeps its permissions; a new one gets the usual ones.
  mode_t mode;
  if (exists) {
    mode = st.st_mode & 07777;
  } else {
    // The umask can be read only by setting it, so it is set to 0 and put back at once. With a
    // umask of 022 a new file gets 0644.
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  // mkostemp creates the file for its owner alone, hence the fchmod. The fsync must come before
  // the rename, or after a crash the name could lead to content that never reached the disk.
  if (!error && (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0)) fail(errno);
  if (::close(fd) != 0) fail(errno);
  // An injected fault strikes here, after the new content was written, so a
  // test sees that nothing of it reaches the file.
  if (!error) {
    error = detail::InjectedOpenError(linuxPath);
    if (error && cause) *cause = ErrorDescription(error);
  }
  // The rename swaps the name in one step: a reader finds either the whole old file or the whole
  // new one.
  if (!error && ::rename(temp.c_str(), target.c_str()) != 0) fail(errno);
  if (error) {
    ::unlink(temp.c_str());
    return error;
  }
  // The new name reaches the disk with the folder's entry.
  SyncFolder(folder);
  return 0;
}

// A destructor must not throw, so a failed flush goes unreported here. Call CloseAll first where
// that error matters.
FileTable::~FileTable() {
  for (Entry*& e : entries_) {
    if (e) {
      std::fclose(e->f);
      delete e;
      e = nullptr;
    }
  }
}

FileTable::Entry& FileTable::Find(int16_t n) {
  CheckNumber(n);
  if (!Slot(n)) Raise(52);
  return *Slot(n);
}

// Finds the lowest free number but does not reserve it: a second call before Open returns the same
// one.
int16_t FileTable::FreeFile() const {
  for (int16_t n = 1; n <= kMaxFileNumber; ++n) {
    if (!Slot(n)) return n;
  }
  Raise(67);
}

void FileTable::Open(std::string_view path, OpenMode mode, int16_t n, int32_t recordLength) {
  CheckNumber(n);
  if (Slot(n)) Raise(55);
  if (recordLength < 0) Raise(5);
  std::string target = MapPath(path);
  // Injected faults are tested before the disk is touched, so a test can make the opening of a
  // missing file fail with any error.
  if (int32_t injected = detail::InjectedOpenError(target)) Raise(injected);

  struct stat st;
  bool exists = ::stat(target.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) Raise(75);
  if (exists) {
    // The sharing rules of one process, across every library.
    for (auto& [owner, table] : Tables()) {
      for (Entry* e : table->entries_) {
        if (!e || e->dev != st.st_dev || e->ino != st.st_ino) continue;
        // Opening for anything but Input needs the file to be closed everywhere. Opening for Input
        // is refused only while an Output or Append entry holds it. This must run before fopen,
        // since "wb" would already have emptied the file.
        if (Writing(mode) || e->mode == OpenMode::Output || e->mode == OpenMode::Append) Raise(55);
      }
    }
  } else if (mode == OpenMode::Input) {
    RaiseSystem(ENOENT, target);
  }

  const char* how = "rb";
  switch (mode) {
    case OpenMode::Input: how = "rb"; break;
    case OpenMode::Output: how = "wb"; break;
    case OpenMode::Append: how = "ab"; break;
    case OpenMode::Binary:
    // "r+b" fails on a missing file and "w+b" empties an existing one, so the choice depends on
    // whether the file was there.
    case OpenMode::Random: how = exists ? "r+b" : "w+b"; break;
  }
  FILE* f = std::fopen(target.c_str(), how);
  if (!f) RaiseSystem(errno, target);
  // Moves to the end at once so that Seek and Loc report the true position before the first Print.
  if (mode == OpenMode::Append) ::fseeko(f, 0, SEEK_END);
  ::fstat(::fileno(f), &st);

  auto* e = new Entry;
  e->f = f;
  e->mode = mode;
  e->path = target;
  // Taken from the opened stream, because a file that fopen has just created had no inode at the
  // earlier stat.
  e->dev = st.st_dev;
  e->ino = st.st_ino;
  e->recordLength = recordLength > 0 ? recordLength : 128;
  Slot(n) = e;
}

// The number is free again even when the final flush fails. errno is saved first because the
// delete could change it.
void FileTable::Close(int16_t n) {
  Entry& e = Find(n);
  int rc = std::fclose(e.f);
  int err = errno;
  delete Slot(n);
  Slot(n) = nullptr;
  if (rc != 0) Raise(FileErrorNumber(err));
}

// A failure does not stop the loop: every slot is emptied first, then the first error is raised.
void FileTable::CloseAll() {
  int32_t firstError = 0;
  for (int16_t n = 1; n <= kMaxFileNumber; ++n) {
    if (!Slot(n)) continue;
    if (std::fclose(Slot(n)->f) != 0 && !firstError) firstError = FileErrorNumber(errno);
    delete Slot(n);
    Slot(n) = nullptr;
  }
  if (firstError) Raise(firstError);
}

// A line ends at LF, CR LF, a lone CR or the end of the file, and the ending is not returned. An
// empty line gives "", while error 62 means no byte was left.
std::string FileTable::LineInput(int16_t n) {
  Entry& e = Find(n);
  if (e.mode != OpenMode::Input) Raise(54);
  int c = std::fgetc(e.f);
  if (c == EOF) Raise(62);
  std::string line;
  for (; c != EOF; c = std::fgetc(e.f)) {
    if (c == '\n') break;
    if (c == '\r') {
      int next = std::fgetc(e.f);
      // After a lone CR this byte belongs to the next line, so it goes back into the stream.
      if (next != '\n' && next != EOF) std::ungetc(next, e.f);
      break;
    }
    line.push_back(static_cast<char>(c));
  }
  return line;
}

// Reads up to a comma or line end and consumes that separator. From "a,b" ,7 with the quotes in
// the file, the first call returns a,b and the second returns 7.
std::string FileTable::InputField(int16_t n) {
  Entry& e = Find(n);
  if (e.mode != OpenMode::Input) Raise(54);
  int c = std::fgetc(e.f);
  while (c == ' ' || c == '\t') c = std::fgetc(e.f);
  if (c == EOF) Raise(62);
  std::string field;
  auto endOfLine = [&](int ch) {
    if (ch == '\r') {
      int next = std::fgetc(e.f);
      if (next != '\n' && next != EOF) std::ungetc(next, e.f);
    }
  };
  if (c == '"') {
    // Inside quotes, commas, blanks and line breaks are content, and the text is returned
    // untrimmed.
    for (c = std::fgetc(e.f); c != EOF && c != '"'; c = std::fgetc(e.f))
      field.push_back(static_cast<char>(c));
    // Skip to the separator after the closing quote and consume it.
    if (c == '"') c = std::fgetc(e.f);
    while (c != EOF && c != ',' && c != '\r' && c != '\n') c = std::fgetc(e.f);
    endOfLine(c);
    return field;
  }
  for (; c != EOF && c != ',' && c != '\r' && c != '\n'; c = std::fgetc(e.f))
    field.push_back(static_cast<char>(c));
  endOfLine(c);
  return RTrim(field);
}

double FileTable::InputNumber(int16_t n) {
  std::string field = InputField(n);
  size_t end = 0;
  double v = ValPrefix(field, &end);
  // Only blanks may follow the number. The field has been consumed by then, so after error 13 the
  // next read starts at the following field.
  if (field.find_first_not_of(" \t", end) != std::string::npos) Raise(13);
  return v;
}

std::string FileTable::InputChars(int16_t n, int32_t count) {
  Entry& e = Find(n);
  if (e.mode != OpenMode::Input && e.mode != OpenMode::Binary) Raise(54);
  if (count < 0) Raise(5);
  std::string s(static_cast<size_t>(count), '\0');
  // A Put may have come just before, and C streams need a seek between writing and reading.
  if (e.mode == OpenMode::Binary) Reposition(e.f);
  size_t got = std::fread(s.data(), 1, s.size(), e.f);
  if (got < s.size()) Raise(62);
  return s;
}

void FileTable::Print(int16_t n, std::string_view text) {
  Entry& e = Find(n);
  if (e.mode != OpenMode::Output && e.mode != OpenMode::Append) Raise(54);
  WriteBytes(e, text.data(), text.size());
}

void FileTable::PrintLine(int16_t n, std::string_view text) {
  Print(n, text);
  Print(n, "\r\n");
}

void FileTable::WriteFields(int16_t n, std::initializer_list<WriteField> fields) {
  std::string line;
  bool first = true;
  for (const WriteField& f : fields) {
    if (!first) line.push_back(',');
    first = false;
    if (const std::string* s = std::get_if<std::string>(&f.value)) {
      line += '"' + *s + '"';
    } else {
      std::string number = CStr(std::get<double>(f.value));
      for (char& c : number) {
        // The comma separates fields, so a number such as 1,5 would read back as two; it is
        // written as 1.5.
        if (c == ',') c = '.';
      }
      line += number;
    }
  }
  PrintLine(n, line);
}

namespace {

// The byte offset of a Get or Put; 0 keeps the current position.
int64_t Offset(FileTable::Entry& e, int64_t position) {
  if (position < 0) Raise(63);
  if (e.mode == OpenMode::Random) {
    // Random positions count records from 1, and 0 means the one after lastRecord. With 128-byte
    // records, record 3 starts at byte (3 - 1) * 128 = 256.
    int64_t record = position == 0 ? e.lastRecord + 1 : position;
    e.lastRecord = record;
    return (record - 1) * e.recordLength;
  }
  // Other positions count bytes from 1, so position 1 is offset 0.
  return position == 0 ? ::ftello(e.f) : position - 1;
}

// Must run before Offset, which already moves lastRecord; a refused call then leaves the position
// alone.
void CheckRecordAccess(FileTable::Entry& e, size_t size) {
  if (Sequential(e.mode)) Raise(54);
  if (e.mode == OpenMode::Random && static_cast<int64_t>(size) > e.recordLength) Raise(59);
}

}  // namespace

void FileTable::Get(int16_t n, int64_t position, void* data, size_t size) {
  Entry& e = Find(n);
  CheckRecordAccess(e, size);
  ::fseeko(e.f, Offset(e, position), SEEK_SET);
  size_t got = std::fread(data, 1, size, e.f);
  if (got < size) {
    if (std::ferror(e.f)) Raise(57);
    // A short read is no error: the rest of the buffer is zeroed and pastEnd is set for Eof.
    std::memset(static_cast<char*>(data) + got, 0, size - got);
    e.pastEnd = true;
    std::clearerr(e.f);
  } else {
    e.pastEnd = false;
  }
}

void FileTable::Put(int16_t n, int64_t position, const void* data, size_t size) {
  Entry& e = Find(n);
  CheckRecordAccess(e, size);
  ::fseeko(e.f, Offset(e, position), SEEK_SET);
  WriteBytes(e, data, size);
}

int64_t FileTable::Seek(int16_t n) {
  Entry& e = Find(n);
  if (e.mode == OpenMode::Random) return e.lastRecord + 1;
  return ::ftello(e.f) + 1;
}

void FileTable::Seek(int16_t n, int64_t position) {
  Entry& e = Find(n);
  if (position < 1) Raise(63);
  if (e.mode == OpenMode::Random) {
    // Stores the record before the wanted one, so that a Get or Put with position 0 lands exactly
    // on position.
    e.lastRecord = position - 1;
    ::fseeko(e.f, (position - 1) * e.recordLength, SEEK_SET);
  } else {
    ::fseeko(e.f, position - 1, SEEK_SET);
  }
  e.pastEnd = false;
}

int64_t FileTable::Loc(int16_t n) {
  Entry& e = Find(n);
  if (e.mode == OpenMode::Random) return e.lastRecord;
  int64_t pos = ::ftello(e.f);
  // Sequential files are measured in whole blocks of 128 bytes: byte offset 300 gives 2.
  return e.mode == OpenMode::Binary ? pos : pos / 128;
}

int64_t FileTable::LOF(int16_t n) {
  Entry& e = Find(n);
  // Pushes buffered output to the file first, or fstat would miss bytes already printed.
  std::fflush(e.f);
  struct stat st;
  if (::fstat(::fileno(e.f), &st) != 0) Raise(FileErrorNumber(errno));
  return static_cast<int64_t>(st.st_size);
}

bool FileTable::Eof(int16_t n) {
  Entry& e = Find(n);
  // Turns true only after a Get ran short. In a 256-byte file with 128-byte records, reading
  // record 2 leaves it false and reading record 3 sets it.
  if (e.mode == OpenMode::Binary || e.mode == OpenMode::Random) return e.pastEnd;
  if (e.mode != OpenMode::Input) return true;
  // Looks one byte ahead and puts it back, so asking does not move the reading position.
  int c = std::fgetc(e.f);
  if (c == EOF) return true;
  std::ungetc(c, e.f);
  return false;
}

// ---- Test fixture: every file closed and every injected fault cleared ------

namespace {

void BeginFiles() { detail::ClearInjectedOpenErrors(); }

void EndFiles(std::vector<std::string>& /*failures*/) {
  detail::CloseEveryFile();
  detail::ClearInjectedOpenErrors();
}

// The initialiser registers the fixture part during static initialisation, before any test needs
// it.
const bool kFilesPart = testing::detail::RegisterFixturePart({"files", 5, BeginFiles, EndFiles});

}  // namespace

// The fault stays active for every matching open until the fixture part clears the list.
void testing::Fixture::FailFileOpen(std::string pattern, int32_t error) {
  rt::detail::SetInjectedOpenError(std::move(pattern), error);
}

}  // namespace rt
