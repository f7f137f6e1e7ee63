/*
 * Translates between entry numbers and pad names such as B3 by laying a grid over a package's
 * entries. Labels and column count come from a text in the symbol, the pitch from the entry
 * positions; rows count down from the frame's top and columns right from its left edge, both from
 * 1. PinGridName and FindGridPinEntry share this reading and fall back to plain numbers when it
 * fails. SplitCommaArrays serves the label reading, while the other routines stand alone.
 */
#include "layout/data/grid_names.h"

#include <cstdlib>

#include "frame/text_routines.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/win32/screen.h"

namespace layed {

namespace {

struct GridPackage {
  int32_t columns = 0;
  std::vector<std::string> labels;
  std::array<int32_t, 4> frame{};
  int32_t pitchX = 0;
  int32_t pitchY = 0;
};

// The package of `id` by kind (1: a layout component's), 0 when unreadable.
int32_t PackageOf(int32_t kind, int32_t id) {
  if (kind != 1) return id;
  LayoutComponentRecord component;
  return L_ReadComponent(id, component) != 0 ? component.packageId : 0;
}

bool ReadGridPackage(int32_t packageId, GridPackage& grid) {
  if (packageId == 0 || !ReadGridPackageLabels(packageId, grid.columns, grid.labels)) return false;
  S_SetCompLocation(0, 0, 0, 0);
  if (S_FrameSymbolEntries(packageId, -1, grid.frame.data()) == 0) grid.frame = {};
  GridPackagePitch(packageId, grid.frame, grid.pitchX, grid.pitchY);
  return true;
}

// Rounds to the nearest grid position, counted from 1: offset 98 at pitch 50 gives 2 + 1 = 3. A
// pitch of 0 means a single row or column, hence 1.
int32_t GridIndex(int32_t offset, int32_t pitch) {
  return pitch == 0 ? 1 : rt::CLng(static_cast<double>(offset) / pitch) + 1;
}

}  // namespace

bool ReadGridPackageLabels(int32_t packageId, int32_t& columns, std::vector<std::string>& labels) {
  columns = 0;
  labels.assign(1, std::string());
  ItemRecord text;
  const int32_t index = OA_SearchMask(S_SymbolItemArray(packageId), 1, 4);
  if (I_ReadItem(S_SymbolItem(packageId, index), text) != KRN_ITEM_TEXT) return false;
  std::vector<double> values;
  std::vector<std::string> fields;
  SplitCommaArrays(frame::ReadCString(text.text), values, fields);
  // Element 0 is a filler, so size 4 means three fields. The text "X,12,A,B" gives 12 columns and
  // the labels A and B at 1 and 2.
  if (fields.size() < 4) return false;
  columns = rt::CLng(values[2]);
  labels.insert(labels.end(), fields.begin() + 3, fields.end());
  return true;
}

void GridPackagePitch(int32_t packageId, const std::array<int32_t, 4>& frame, int32_t& pitchX,
                      int32_t& pitchY) {
  // Starts from the whole frame and shrinks to the smallest nonzero distance of an entry from the
  // left or top edge. Entries at 0, 50 and 100 give 50; a frame without width keeps 0.
  pitchX = frame[2] - frame[0];
  pitchY = frame[3] - frame[1];
  SymbolEntryRecord e;
  for (int32_t i = 1; S_ReadEntry(packageId, i, e) > 0; ++i) {
    const int32_t dx = std::abs(e.x - frame[0]);
    const int32_t dy = std::abs(frame[3] - e.y);
    if (dx != 0 && dx <= pitchX) pitchX = dx;
    if (dy != 0 && dy <= pitchY) pitchY = dy;
  }
}

std::string PinGridName(int32_t kind, int32_t id, int32_t entry) {
  std::string name = std::to_string(entry);
  GridPackage grid;
  const int32_t package = PackageOf(kind, id);
  if (!ReadGridPackage(package, grid)) return name;
  SymbolEntryRecord e;
  if (S_ReadEntry(package, entry, e) <= 0) return name;
  const int32_t column = GridIndex(e.x - grid.frame[0], grid.pitchX);
  const int32_t row = GridIndex(grid.frame[3] - e.y, grid.pitchY);
  if (row >= 1 && row < static_cast<int32_t>(grid.labels.size()) && column >= 1 && column <= grid.columns)
    name = rt::Trim(grid.labels[static_cast<size_t>(row)]) + std::to_string(column);
  return name;
}

int32_t FindGridPinEntry(int32_t kind, int32_t id, const std::string& pinName) {
  const double number = frame::ValLocale(pinName);
  // The limit keeps the conversion within 32 bits; larger numbers fall back to 0.
  const int32_t fallback = std::abs(number) < 2.0e9 ? rt::CLng(number) : 0;
  GridPackage grid;
  const int32_t package = PackageOf(kind, id);
  if (!ReadGridPackage(package, grid)) return fallback;
  std::string digits, label;
  // Digits and capitals are collected separately and other characters dropped, so "AB12" gives
  // label AB and column 12.
  for (char c : pinName) {
    if (c >= '0' && c <= '9') digits += c;
    if (c >= 'A' && c <= 'Z') label += c;
  }
  int32_t row = 0;
  for (size_t r = 1; r < grid.labels.size() && row == 0; ++r)
    if (grid.labels[r] == label) row = static_cast<int32_t>(r);
  // Nine digits at most, so that stoll cannot overflow and the product with the pitch fits 64
  // bits.
  if (row == 0 || digits.empty() || digits.size() > 9) return fallback;
  // For B3 with rows A and B and pitch 50, x is 100 right of the left edge and y is 50 below the
  // top. An entry must lie exactly there to match.
  const int64_t x = static_cast<int64_t>(grid.frame[0]) + (std::stoll(digits) - 1) * grid.pitchX;
  const int64_t y = static_cast<int64_t>(grid.frame[3]) - static_cast<int64_t>(row - 1) * grid.pitchY;
  SymbolEntryRecord e;
  for (int32_t i = 1; S_ReadEntry(package, i, e) > 0; ++i)
    if (e.x == x && e.y == y) return i;
  return fallback;
}

int32_t FindEntryByName(int32_t kind, int32_t id, const std::string& name) {
  const std::string wanted = rt::Trim(name);
  SymbolEntryRecord e;
  for (int32_t i = 1; (kind == 1 ? C_ReadEntry(id, i, e) : S_ReadEntry(id, i, e)) > 0; ++i)
    if (rt::Trim(frame::ReadCString(e.pinName)) == wanted) return i;
  return 0;
}

void FindEntryByExactName(int32_t& index, int32_t symbolId, const std::string& pinName) {
  index = 0;
  SymbolEntryRecord e;
  for (int32_t i = 1; S_ReadEntry(symbolId, i, e) > 0; ++i) {
    if (frame::ReadCString(e.pinName) == pinName) {
      index = i;
      return;
    }
  }
}

void DeleteCompFileMapEntries(int32_t schComponentId, int32_t hierarchy) {
  static constexpr const char* kPrefixes[] = {"!SEX", "!SFN",   "!SEP",   "!SMP",
                                              "!SNM", "!SPOLY", "!SFILE", "!MSTRING"};
  const std::string number = "00" + std::to_string(hierarchy);
  // Hierarchy 7 and id 123 give "07123"; hierarchy 112 keeps only "12".
  const std::string suffix = number.substr(number.size() - 2) + std::to_string(schComponentId);
  for (const char* prefix : kPrefixes) {
    const std::string name = prefix + suffix;
    const int32_t file = OM_FindName(DB_FileMap(), name.c_str());
    if (file != 0) OM_Delete(DB_FileMap(), file);
  }
}

void SplitCommaArrays(const std::string& text, std::vector<double>& values,
                      std::vector<std::string>& fields) {
  fields.assign(1, std::string());
  values.assign(1, 0.0);
  size_t start = 0;
  for (;;) {
    const size_t comma = text.find(',', start);
    const std::string piece =
        text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    // Stored before the end test, so empty text still yields one empty field and a trailing comma
    // adds one.
    fields.push_back(piece);
    values.push_back(frame::ValLocale(piece));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  values[0] = static_cast<double>(fields.size() - 1);
}

std::string SplitAtLastDelimiter(const std::string& text, std::string& delimiter, bool keepHead) {
  delimiter = rt::Trim(delimiter);
  if (delimiter.size() >= 2) return std::string();
  // The position counts from 1 and so equals the length of the head: "a-b-c" gives 4, head "a-b-"
  // and tail "c". A delimiter of blanks is trimmed to nothing and counts as not found.
  const int32_t at = delimiter.empty() ? 0 : rt::InStrRev(rt::UCase(text), rt::UCase(delimiter));
  if (keepHead) return at == 0 ? std::string() : text.substr(0, static_cast<size_t>(at));
  return at == 0 ? text : text.substr(static_cast<size_t>(at));
}

void WaitUntilCleared(int32_t& flag) {
  flag = -1;
  rt::WaitWhile([&flag] { return flag != 0; }, "a modeless dialog");
}

}  // namespace layed
