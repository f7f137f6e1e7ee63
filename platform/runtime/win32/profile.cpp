// Private profiles: settings files of sections and keys, rewritten
// atomically, every untouched line kept byte for byte. Reads see the file as
// it is at every call; a parsed copy serves a run of reads of a file whose
// identity, size and times are unchanged.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/basic/basic.h"
#include "platform/runtime/basic/errors.h"
#include "platform/runtime/files/files.h"
#include "platform/runtime/win32/win32.h"

namespace win {

namespace {

struct Line {
  std::string bytes;  // the line without its end
  std::string end;    // "\r\n", "\n", "\r" or "" for a last line without one
};

enum class Kind { Other, Section, Key };

struct Parsed {
  Kind kind = Kind::Other;
  std::string name;
  std::string value;
};

bool IsBlankOrTab(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanksTabs(std::string_view s) {
  while (!s.empty() && IsBlankOrTab(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlankOrTab(s.back())) s.remove_suffix(1);
  return s;
}

std::vector<Line> SplitLines(const std::string& bytes) {
  std::vector<Line> lines;
  size_t i = 0;
  while (i < bytes.size()) {
    size_t e = bytes.find_first_of("\r\n", i);
    Line l;
    if (e == std::string::npos) {
      l.bytes = bytes.substr(i);
      i = bytes.size();
    } else {
      l.bytes = bytes.substr(i, e - i);
      size_t n = (bytes[e] == '\r' && e + 1 < bytes.size() && bytes[e + 1] == '\n') ? 2 : 1;
      l.end = bytes.substr(e, n);
      i = e + n;
    }
    lines.push_back(std::move(l));
  }
  return lines;
}

Parsed Parse(std::string_view text, bool first) {
  if (first && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  Parsed p;
  std::string_view t = TrimBlanksTabs(text);
  if (t.empty() || t.front() == ';') return p;
  if (t.front() == '[') {
    t.remove_prefix(1);
    size_t close = t.find(']');
    p.kind = Kind::Section;
    p.name = std::string(TrimBlanksTabs(t.substr(0, close)));
    return p;
  }
  size_t eq = text.find('=');
  if (eq == std::string_view::npos) return p;
  p.kind = Kind::Key;
  p.name = std::string(TrimBlanksTabs(text.substr(0, eq)));
  std::string_view v = TrimBlanksTabs(text.substr(eq + 1));
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
    v = v.substr(1, v.size() - 2);
  }
  p.value = std::string(v);
  return p;
}

// The settings file's Linux path; "" when it cannot be named. A bare name
// lies in the Windows folder, which always exists on Windows: a write makes
// it when missing.
std::string ProfilePath(const char* fileName, bool forWriting) {
  if (!fileName || !*fileName) return {};
  std::string name = fileName;
  try {
    if (name.find_first_of("\\/") == std::string::npos) {
      std::string folder = rt::MapPath("C:\\WINDOWS");
      if (forWriting) ::mkdir(folder.c_str(), 0777);
      return rt::MapPath("C:\\WINDOWS\\" + name);
    }
    return rt::MapPath(name);
  } catch (const rt::BasicError&) {
    return {};
  }
}

// The whole file; nullopt when it cannot be read (missing included).
std::optional<std::string> ReadAll(const std::string& path, int* err = nullptr) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (err) *err = errno;
    return std::nullopt;
  }
  std::string data;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (err) *err = errno;
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    data.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return data;
}

struct Located {
  size_t section = std::string::npos;  // its header line
  size_t sectionEnd = 0;               // the next section's header or the end
  size_t key = std::string::npos;
  std::string keySpelling;
};

Located Locate(const std::vector<Line>& lines, std::string_view section, const char* key) {
  Located at;
  for (size_t i = 0; i < lines.size(); ++i) {
    Parsed p = Parse(lines[i].bytes, i == 0);
    if (p.kind == Kind::Section) {
      if (at.section != std::string::npos) {
        at.sectionEnd = i;
        return at;
      }
      if (rt::StrEqualNoCase(p.name, section)) at.section = i;
    } else if (p.kind == Kind::Key && at.section != std::string::npos && key && at.key == std::string::npos &&
               rt::StrEqualNoCase(p.name, key)) {
      at.key = i;
      at.keySpelling = p.name;
    }
  }
  at.sectionEnd = lines.size();
  return at;
}

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

std::string Folded(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// The values of a file as Locate finds them: the first section of a name,
// the first key of a name in it.
struct ParsedFile {
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  timespec mtime{}, ctime{};
  std::map<std::string, std::map<std::string, std::string>> sections;  // folded names
};

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

bool Unchanged(const ParsedFile& f, const struct stat& st) {
  return f.dev == st.st_dev && f.ino == st.st_ino && f.size == st.st_size && SameTime(f.mtime, st.st_mtim) &&
         SameTime(f.ctime, st.st_ctim);
}

// A file changed within the last seconds may change again without its time
// changing (the clock of file times is coarse): such a file is not kept.
bool SettledBefore(const struct stat& st, const timespec& now) {
  constexpr int64_t kSettleNanoseconds = 2'000'000'000;
  const auto ns = [](const timespec& t) { return int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec; };
  return ns(now) - ns(st.st_mtim) > kSettleNanoseconds && ns(now) - ns(st.st_ctim) > kSettleNanoseconds;
}

ParsedFile ParseFile(const std::string& data) {
  ParsedFile f;
  const std::vector<Line> lines = SplitLines(data);
  std::map<std::string, std::string>* current = nullptr;
  for (size_t i = 0; i < lines.size(); ++i) {
    Parsed p = Parse(lines[i].bytes, i == 0);
    if (p.kind == Kind::Section) {
      auto [it, fresh] = f.sections.try_emplace(Folded(p.name));
      current = fresh ? &it->second : nullptr;  // a repeated section is never searched
    } else if (p.kind == Kind::Key && current) {
      current->try_emplace(Folded(p.name), std::move(p.value));
    }
  }
  return f;
}

std::map<std::string, ParsedFile>& ParsedFiles() {
  static std::map<std::string, ParsedFile> files;
  return files;
}

std::optional<std::string> Lookup(const ParsedFile& f, std::string_view section, std::string_view key) {
  const auto sec = f.sections.find(Folded(section));
  if (sec == f.sections.end()) return std::nullopt;
  const auto k = sec->second.find(Folded(key));
  if (k == sec->second.end()) return std::nullopt;
  return k->second;
}

// The value of section/key in the file at path; nullopt when the file or the
// key is missing. The parsed copy is kept only for a plain file that did not
// change while it was read and has not changed for a while.
std::optional<std::string> ReadValue(const std::string& path, std::string_view section,
                                     std::string_view key) {
  auto& kept = ParsedFiles();
  struct stat st;
  const bool plain = ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  auto it = kept.find(path);
  if (plain && it != kept.end() && Unchanged(it->second, st)) return Lookup(it->second, section, key);
  if (it != kept.end()) kept.erase(it);
  std::optional<std::string> data = ReadAll(path);
  if (!data) return std::nullopt;
  ParsedFile f = ParseFile(*data);
  if (!plain) return Lookup(f, section, key);
  f.dev = st.st_dev;
  f.ino = st.st_ino;
  f.size = st.st_size;
  f.mtime = st.st_mtim;
  f.ctime = st.st_ctim;
  struct stat after;
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  const bool keep = static_cast<off_t>(data->size()) == st.st_size && ::stat(path.c_str(), &after) == 0 &&
                    Unchanged(f, after) && SettledBefore(st, now);
  if (!keep) return Lookup(f, section, key);
  constexpr size_t kKeptFiles = 16;
  if (kept.size() >= kKeptFiles) kept.clear();
  return Lookup(kept.emplace(path, std::move(f)).first->second, section, key);
}

}  // namespace

DWORD GetPrivateProfileStringA(const char* section, const char* key, const char* defaultValue, char* buffer,
                               DWORD size, const char* fileName) {
  if (!buffer || size == 0) return 0;
  buffer[0] = '\0';
  if (!section || !key) return 0;

  std::string result = rt::RTrim(defaultValue ? defaultValue : "");
  std::string path = ProfilePath(fileName, false);
  if (!path.empty() && rt::detail::InjectedOpenError(path) == 0) {
    // Names are trimmed as the file's names are.
    if (std::optional<std::string> value = ReadValue(path, TrimBlanksTabs(section), TrimBlanksTabs(key)))
      result = std::move(*value);
  }
  size_t n = result.size() < size - 1 ? result.size() : size - 1;
  std::memcpy(buffer, result.data(), n);
  buffer[n] = '\0';
  return static_cast<DWORD>(n);
}

BOOL WritePrivateProfileStringA(const char* sectionName, const char* keyName, const char* value,
                                const char* fileName) {
  if (!sectionName || HasLineBreak(sectionName) || std::strchr(sectionName, ']')) return 0;
  // Names are trimmed as the reader trims them, or a padded name would never
  // be found again and add a section at every write.
  const std::string section(TrimBlanksTabs(sectionName));
  std::optional<std::string> keyText;
  if (keyName) {
    std::string_view k = TrimBlanksTabs(keyName);
    if (HasLineBreak(keyName) || std::strchr(keyName, '=') ||
        (!k.empty() && (k.front() == ';' || k.front() == '['))) {
      return 0;
    }
    keyText = std::string(k);
  }
  const char* key = keyText ? keyText->c_str() : nullptr;
  if (value && HasLineBreak(value)) return 0;
  std::string path = ProfilePath(fileName, true);
  if (path.empty()) return 0;

  int err = 0;
  std::optional<std::string> data = ReadAll(path, &err);
  if (!data && err != ENOENT) return 0;

  std::vector<Line> lines = data ? SplitLines(*data) : std::vector<Line>();
  Located at = Locate(lines, section, key);
  auto terminateLast = [&] {
    if (!lines.empty() && lines.back().end.empty()) lines.back().end = "\r\n";
  };
  auto insert = [&](size_t pos, std::string text) {
    if (pos > 0 && lines[pos - 1].end.empty()) lines[pos - 1].end = "\r\n";
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(pos), Line{std::move(text), "\r\n"});
  };

  if (!key) {  // delete the section with its lines
    if (at.section == std::string::npos) return 1;
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at.section),
                lines.begin() + static_cast<std::ptrdiff_t>(at.sectionEnd));
  } else if (!value) {  // delete the key's line
    if (at.key == std::string::npos) return 1;
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at.key));
  } else if (at.key != std::string::npos) {
    lines[at.key] = Line{at.keySpelling + "=" + value, "\r\n"};
  } else if (at.section != std::string::npos) {
    size_t last = at.section;
    for (size_t i = at.section + 1; i < at.sectionEnd; ++i) {
      if (!TrimBlanksTabs(lines[i].bytes).empty()) last = i;
    }
    insert(last + 1, std::string(key) + "=" + value);
  } else {
    bool empty = lines.empty() || (lines.size() == 1 && lines[0].bytes == "\xEF\xBB\xBF");
    if (!empty && !TrimBlanksTabs(lines.back().bytes).empty()) {
      terminateLast();
      lines.push_back(Line{"", "\r\n"});
    }
    terminateLast();
    lines.push_back(Line{"[" + std::string(section) + "]", "\r\n"});
    lines.push_back(Line{std::string(key) + "=" + value, "\r\n"});
  }

  std::string out;
  for (const Line& l : lines) out += l.bytes + l.end;
  ParsedFiles().erase(path);
  return rt::ReplaceFile(path, out) == 0 ? 1 : 0;
}

}  // namespace win
