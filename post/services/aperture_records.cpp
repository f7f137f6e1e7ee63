/*
 * Turns aperture tables into file text and back, and checks them. ReadApertureRecords collects the
 * records with their line numbers, sorts them by size and passes both lists to ApertureTableFault,
 * which describes the first fault it meets; any text it returns becomes a raised error. Entry 0 is
 * unused in every table here, so loops start at 1.
 */
#include "post/services/aperture_records.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/runtime/basic/basic.h"
#include "platform/runtime/basic/errors.h"
#include "platform/runtime/files/files.h"

namespace layps {

namespace {

constexpr int kFields = 4;
constexpr int32_t kEndOfFile = 62, kTypeMismatch = 13;

std::string LineText(int32_t line) { return "Line " + std::to_string(line) + ": "; }

// The number must fill the whole trimmed field: "12x" stops the parse at 2 of 3 characters and is
// refused, as are "12.5" and an empty field. The negated range test also catches a NaN, and it
// must pass before the cast.
int32_t WholeNumber(const std::string& field, int32_t line) {
  const std::string t = rt::Trim(field);
  size_t end = 0;
  const double v = t.empty() ? 0 : rt::ValPrefix(t, &end);
  if (t.empty() || end != t.size() || !(std::abs(v) <= INT32_MAX) || v != std::floor(v))
    rt::Raise(kTypeMismatch, LineText(line) + "\"" + t + "\" is not a whole number");
  return static_cast<int32_t>(v);
}

// A value on two lines, named at the later one.
std::string Twice(const std::string& what, int32_t line, int32_t other) {
  return LineText(std::max(line, other)) + what + " is also on line " + std::to_string(std::min(line, other));
}

}  // namespace

std::string ApertureRecordText(const ApertureEntry& e) {
  return std::to_string(e.size) + "," + std::to_string(e.lineDcode) + "," + std::to_string(e.roundDcode) +
         "," + std::to_string(e.squareDcode);
}

std::string ApertureTableText(const std::vector<ApertureEntry>& table) {
  std::string text;
  for (size_t i = 1; i < table.size(); ++i) text += ApertureRecordText(table[i]) + "\r\n";
  // An empty table still gets its end record, without which ReadApertureRecords would raise error
  // 62.
  return text + "\"#\",\"#\",\"#\",\"#\"\r\n";
}

std::string ApertureTableFault(const std::vector<ApertureEntry>& table, const std::vector<int32_t>& lines,
                               int32_t smallestSize) {
  std::map<int32_t, int32_t> lineOfSize;
  struct Holder {
    int32_t line;
    bool square;
  };
  std::map<int32_t, Holder> holderOfDcode;
  bool anyDcode = false;
  for (size_t k = 1; k < table.size(); ++k) {
    const ApertureEntry& e = table[k];
    // Without a line number for the entry, its own position in the table is named.
    const int32_t line = k < lines.size() ? lines[k] : static_cast<int32_t>(k);
    const std::string at = LineText(line);
    if (e.size < smallestSize) {
      return at + "size " + std::to_string(e.size) + " is below " + std::to_string(smallestSize) +
             ", the smallest the output format can express";
    }
    if (e.size > kLargestApertureSize) {
      return at + "size " + std::to_string(e.size) + " is above " + std::to_string(kLargestApertureSize) +
             ", the largest aperture";
    }
    if (auto [it, added] = lineOfSize.emplace(e.size, line); !added) {
      return Twice("size " + std::to_string(e.size), line, it->second);
    }
    // Line and round uses both count as not square, so 25400,11,11,0 passes while 25400,11,0,11 is
    // refused.
    const std::pair<int32_t, bool> uses[] = {
        {e.lineDcode, false}, {e.roundDcode, false}, {e.squareDcode, true}};
    for (const auto& [d, square] : uses) {
      if (d == 0) continue;
      anyDcode = true;
      const std::string code = "D-code " + std::to_string(d);
      if (d < kFirstDcode || d > kLastDcode) return at + code + " is outside 10..999";
      auto [it, added] = holderOfDcode.emplace(d, Holder{line, square});
      if (added) continue;
      // Sizes are unique by this point, so a holder on another line means the D-code serves two
      // sizes.
      if (it->second.line != line) return Twice(code, line, it->second.line);
      if (it->second.square != square) return at + code + " is given to a round and a square aperture";
    }
  }
  // A table with no entries at all passes.
  if (table.size() > 1 && !anyDcode) return "No aperture of the table has a D-code";
  return {};
}

std::vector<ApertureEntry> ReadApertureRecords(int16_t file, int32_t smallestSize) {
  struct Read {
    ApertureEntry entry;
    int32_t line;
  };
  std::vector<Read> records;
  for (int32_t line = 1;; ++line) {
    std::string fields[kFields];
    try {
      for (std::string& f : fields) f = rt::InputField(file);
    } catch (const rt::BasicError& e) {
      // Only the end of the file gets a new description; other read errors go on unchanged.
      if (e.Number() != kEndOfFile) throw;
      rt::Raise(kEndOfFile, LineText(line) + "the table ends without its end record");
    }
    // The first field alone marks the end record, but all four are read before it is tested.
    if (fields[0] == "#") break;
    int32_t v[kFields];
    for (int i = 0; i < kFields; ++i) v[i] = WholeNumber(fields[i], line);
    records.push_back({{v[0], v[1], v[2], v[3], 0, 7}, line});
  }
  std::stable_sort(records.begin(), records.end(),
                   [](const Read& a, const Read& b) { return a.entry.size < b.entry.size; });
  // Both lists start with an unused element, which keeps lines[k] matched to table[k].
  std::vector<ApertureEntry> table(1);
  std::vector<int32_t> lines(1);
  for (const Read& r : records) {
    table.push_back(r.entry);
    lines.push_back(r.line);
  }
  const std::string fault = ApertureTableFault(table, lines, smallestSize);
  if (!fault.empty()) rt::Raise(kTypeMismatch, fault);
  return table;
}

}  // namespace layps
