// Drive, folder and file lists over the mapped drives.
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/runtime/basic/basic.h"
#include "platform/runtime/basic/errors.h"
#include "platform/runtime/controls/controls_files.h"
#include "platform/runtime/controls/controls_list.h"
#include "platform/runtime/files/files.h"
#include "platform/runtime/user/user.h"

namespace fs = std::filesystem;

namespace rt {

namespace {

std::string DriveEntry(char letter) {
  char lower = static_cast<char>(letter - 'A' + 'a');
  return std::string(1, lower) + ": [DRIVE_" + std::string(1, letter) + "]";
}

// The folder's Linux path, or error 76 when it is no folder.
std::string FolderOf(std::string_view windowsPath) {
  std::string linux = MapPath(windowsPath, PathUse::File);
  std::error_code ec;
  if (!fs::is_directory(linux, ec)) Raise(76);
  return linux;
}

// The Windows form of an existing folder (error 76 for none), without a
// trailing separator but at a drive root.
std::string FolderPath(std::string_view windowsPath) {
  std::string linux = FolderOf(windowsPath);
  std::string windows = ToWindowsPath(fs::path(linux).lexically_normal().string());
  if (windows.size() > 3 && (windows.back() == '\\' || windows.back() == '/')) windows.pop_back();
  return windows;
}

std::string JoinWindows(const std::string& dir, const std::string& name) {
  if (!dir.empty() && (dir.back() == '\\' || dir.back() == '/')) return dir + name;
  bool linux = !dir.empty() && dir[0] == '/';
  return dir + (linux ? "/" : "\\") + name;
}

// The folder and its parents, nearest first: "C:\A\B", "C:\A", "C:\".
std::vector<std::string> Ancestors(const std::string& path) {
  std::vector<std::string> out;
  std::string p = path;
  bool linux = !p.empty() && p[0] == '/';
  char sep = linux ? '/' : '\\';
  while (true) {
    out.push_back(p);
    std::string trimmed = p;
    if (trimmed.size() > 1 && trimmed.back() == sep) trimmed.pop_back();
    auto pos = trimmed.rfind(sep);
    if (pos == std::string::npos) break;
    std::string parent = trimmed.substr(0, pos);
    if (linux && parent.empty()) parent = "/";
    if (!linux && parent.size() == 2 && parent[1] == ':') parent += "\\";
    if (parent == p) break;
    p = parent;
  }
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------
// DriveListBox

void DriveListBox::OnFormLoaded() {
  l_.items.clear();
  l_.listIndex = -1;
  for (char d = 'A'; d <= 'Z'; ++d)
    if (!DriveRoot(d).empty()) {
      if (d == 'C') l_.listIndex = static_cast<int32_t>(l_.items.size());
      l_.items.push_back(Item{DriveEntry(d)});
    }
}

std::string DriveListBox::Drive() const {
  LoadFormOnTouch();
  return RawText();
}

void DriveListBox::SetDrive(std::string s) {
  LoadFormOnTouch();
  if (s.empty() || !std::isalpha(static_cast<unsigned char>(s[0]))) Raise(68);
  char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
  if (DriveRoot(letter).empty()) Raise(68);
  int32_t i = FindItem(DriveEntry(letter));
  if (i < 0) {
    OnFormLoaded();
    i = FindItem(DriveEntry(letter));
  }
  if (SetCurrent(i)) Change.raise();
}

void DriveListBox::UserChoose(int32_t index) {
  if (SetCurrent(index)) Change.raise();
}

// ---------------------------------------------------------------------------
// DirListBox

void DirListBox::Read() {
  l_.items.clear();
  l_.listIndex = -1;
  std::vector<std::string> names;
  std::error_code ec;
  std::string linux;
  try {
    linux = MapPath(path_);
  } catch (const BasicError&) {
    return;
  }
  for (auto& e : fs::directory_iterator(linux, ec))
    if (e.is_directory(ec)) {
      std::string n = e.path().filename().string();
      if (!n.empty() && n[0] != '.') names.push_back(n);
    }
  SortLikeList(names);
  for (auto& n : names) l_.items.push_back(Item{JoinWindows(path_, n)});
}

void DirListBox::OnFormLoaded() {
  path_ = CurDir();
  Read();
}

std::string DirListBox::List(int32_t i) const {
  LoadFormOnTouch();
  if (i >= 0) return ListControl::List(i);
  auto anc = Ancestors(path_);
  size_t k = static_cast<size_t>(-i - 1);
  return k < anc.size() ? anc[k] : std::string();
}

void DirListBox::SetPath(std::string s) {
  LoadFormOnTouch();
  std::string target = s;
  if (s.size() >= 2 && s[1] == ':' && (s.size() == 2 || s.find('[') != std::string::npos)) {
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
    if (DriveRoot(letter).empty()) Raise(68);
    std::string cur = CurDir();
    target = (cur.size() >= 2 && std::toupper(static_cast<unsigned char>(cur[0])) == letter && cur[1] == ':')
                 ? cur
                 : std::string(1, letter) + ":\\";
  }
  std::string windows = FolderPath(target);
  bool changed = windows != path_;
  path_ = windows;
  Read();
  if (changed) Change.raise();
}

void DirListBox::UserChoose(int32_t index) {
  std::string target = index >= 0 ? ListControl::List(index) : List(index);
  if (target.empty()) Fault("The folder list " + Path() + " has no entry " + std::to_string(index));
  SetPath(target);
}

void DirListBox::UserChooseText(std::string_view text) {
  auto anc = Ancestors(path_);
  for (size_t k = 0; k < anc.size(); ++k)
    if (anc[k] == text) return UserChoose(-static_cast<int32_t>(k) - 1);
  int32_t i = FindItem(text);
  if (i >= 0) return UserChoose(i);
  for (size_t k = 0; k < anc.size(); ++k)
    if (StrEqualNoCase(anc[k], text)) return UserChoose(-static_cast<int32_t>(k) - 1);
  Fault("The folder list " + Path() + " has no entry \"" + std::string(text) + "\"");
}

// ---------------------------------------------------------------------------
// FileListBox

void FileListBox::Read() {
  l_.items.clear();
  l_.listIndex = -1;
  std::string linux;
  try {
    linux = MapPath(path_);
  } catch (const BasicError&) {
    return;
  }
  std::vector<std::string> names;
  std::error_code ec;
  for (auto& e : fs::directory_iterator(linux, ec)) {
    if (!e.is_regular_file(ec)) continue;
    std::string n = e.path().filename().string();
    if (n.empty() || n[0] == '.') continue;
    if (Like(n, pattern_)) names.push_back(n);
  }
  SortLikeList(names);
  for (auto& n : names) l_.items.push_back(Item{n});
}

void FileListBox::OnFormLoaded() {
  path_ = CurDir();
  Read();
}

void FileListBox::SetPath(std::string s) {
  LoadFormOnTouch();
  std::string windows = FolderPath(s);
  bool changed = windows != path_;
  path_ = windows;
  Read();
  if (changed) PathChange.raise();
}

void FileListBox::SetPattern(std::string s) {
  LoadFormOnTouch();
  bool changed = s != pattern_;
  pattern_ = std::move(s);
  Read();
  if (changed) PatternChange.raise();
}

std::string FileListBox::FileName() const {
  LoadFormOnTouch();
  return RawText();
}

void FileListBox::SetFileName(std::string s) {
  LoadFormOnTouch();
  SetListIndex(FindItem(s));
}

void FileListBox::Refresh() {
  LoadFormOnTouch();
  std::string current = RawText();
  Read();
  if (!current.empty()) l_.listIndex = FindItem(current);
}

}  // namespace rt
