/*
 * Holds the current aperture table and loads it from the system directory. LoadApertureTable
 * empties the shared table, reads records into a local list, has CheckAndSort verify that list and
 * only then copies it over, so a damaged file leaves none of its entries behind. Errors raised
 * while parsing or checking meet in one handler, which reports them and closes the file.
 */
#include "post/services/aperture_table.h"

#include <algorithm>
#include <map>

#include "frame/error_table.h"
#include "frame/file_routines.h"
#include "frame/settings.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/basic/errors.h"
#include "platform/runtime/files/files.h"
#include "post/services/output_settings.h"

namespace layps {

namespace {
std::vector<ApertureEntry> g_table(1);

struct ReadEntry {
  ApertureEntry entry;
  int32_t line = 0;
};

// Trailing characters and empty fields raise error 13, which LoadApertureTable treats as a damaged
// file.
int32_t NumberField(const std::string& field) {
  const std::string t = rt::Trim(field);
  size_t end = 0;
  const double v = rt::ValPrefix(t, &end);
  if (t.empty() || end != t.size()) rt::Raise(13);
  return rt::ClampLng(v);
}

[[noreturn]] void Damaged(int32_t line) {
  rt::Raise(13, "Line " + rt::CStr(line) + " repeats a size or D-code");
}

// Sorted by size; a size twice, or a D-code for two sizes, is refused,
// naming the later of the two lines.
void CheckAndSort(std::vector<ReadEntry>& entries) {
  std::stable_sort(entries.begin(), entries.end(),
                   [](const ReadEntry& a, const ReadEntry& b) { return a.entry.size < b.entry.size; });
  std::map<int32_t, ReadEntry> holderOfDcode;
  for (size_t i = 0; i < entries.size(); ++i) {
    const ApertureEntry& e = entries[i].entry;
    if (i > 0 && entries[i - 1].entry.size == e.size) Damaged(std::max(entries[i - 1].line, entries[i].line));
    for (int32_t d : {e.lineDcode, e.roundDcode, e.squareDcode}) {
      if (d == 0) continue;
      auto [at, added] = holderOfDcode.emplace(d, entries[i]);
      if (!added && at->second.entry.size != e.size) Damaged(std::max(at->second.line, entries[i].line));
    }
  }
}
}  // namespace

std::vector<ApertureEntry>& ApertureTable() { return g_table; }

void LoadApertureTable(int32_t& error, const std::string& extension) {
  // Cleared before the file is opened, so that a failed open leaves only the unused slot 0.
  g_table.assign(1, ApertureEntry{});
  const std::string path = frame::Settings().sysDir + "\\" + OutputSettings().apertureTableName + extension;
  frame::CurrentFileName() = path;
  int16_t file = 0;
  frame::OpenFileForRead(error, file, path);
  if (error != 0) {
    error = 1;
    return;
  }
  std::vector<ReadEntry> entries;
  try {
    for (int32_t line = 1;; ++line) {
      std::string fields[4];
      for (std::string& f : fields) f = rt::InputField(file);
      if (fields[0] == "#") break;
      ReadEntry r;
      r.line = line;
      r.entry = {NumberField(fields[0]),
                 NumberField(fields[1]),
                 NumberField(fields[2]),
                 NumberField(fields[3]),
                 0,
                 7};
      entries.push_back(r);
    }
    CheckAndSort(entries);
  } catch (const rt::BasicError& e) {
    rt::Err().Set(e);
    g_table.push_back({1, 0, 0, 0, 0, 7});
    frame::ReportReadError(path);
    frame::CloseFile(0, file, path);
    error = 1;
    return;
  }
  for (const ReadEntry& r : entries) g_table.push_back(r.entry);
  frame::CloseFile(0, file, path);
  error = 0;
}

}  // namespace layps
