// Pad names of grid packages (a row label and a column number) and back, the
// lookup of symbol entries by pin name, the removal of a deleted gate's file
// objects, two text splitters and the wait loop of modeless dialogs.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace layed {

// True for a grid package: its first description text (status 4) holds at
// least three comma-separated fields, the column count and the row labels
// from the top row down (labels 1-based, element 0 unused).
bool ReadGridPackageLabels(int32_t packageId, int32_t& columns, std::vector<std::string>& labels);
// The pitch of the entries within the entry frame (x1, y1, x2, y2).
void GridPackagePitch(int32_t packageId, const std::array<int32_t, 4>& frame, int32_t& pitchX,
                      int32_t& pitchY);
// The pad name of an entry: kind 1 takes the package of layout component
// `id`, any other kind `id` as the package. The entry number unless the
// entry lies on a grid position.
std::string PinGridName(int32_t kind, int32_t id, int32_t entry);
// The entry of a pad name: a grid name's entry, else the name's number.
int32_t FindGridPinEntry(int32_t kind, int32_t id, const std::string& pinName);

// The first entry whose trimmed name equals the trimmed name: kind 1 of
// schematic component `id`, any other kind of symbol `id`; 0 when none.
int32_t FindEntryByName(int32_t kind, int32_t id, const std::string& name);
// As FindEntryByName over a symbol's entries, names compared as they stand.
void FindEntryByExactName(int32_t& index, int32_t symbolId, const std::string& pinName);

// Deletes the design file objects of a gate ("!SEX" + hierarchy as two
// digits + id, and the seven other prefixes).
void DeleteCompFileMapEntries(int32_t schComponentId, int32_t hierarchy);

// Fields 1..n of the text split at every ",", values 1..n their numbers and
// value 0 = n.
void SplitCommaArrays(const std::string& text, std::vector<double>& values, std::vector<std::string>& fields);
// The text up to and including (keepHead) or after the last occurrence of a
// one-character delimiter, found case-insensitively.
std::string SplitAtLastDelimiter(const std::string& text, std::string& delimiter, bool keepHead);
// Sets the flag to -1 and lets window messages run until a handler clears it.
void WaitUntilCleared(int32_t& flag);

}  // namespace layed
