// What the layout editor leaves in the design's grid symbol for placement:
// the row and column lines of four patterns per board side, the name
// prefixes that assign components to them and the prefixes of the seven
// orientation groups.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace plc {

inline constexpr int kPatterns = 4;
inline constexpr int kOrientationGroups = 7;

// Prefix rows: a prefix with "*" matches by the head before it.
using PrefixRows = std::vector<std::vector<std::string>>;

// What a prefix without "*" matches: the whole name alone (the pattern rows,
// as the layout editor snaps a dragged component to its pattern) or the
// beginning of the name (the orientation rows).
enum class PlainPrefix { WholeName, Beginning };

// The row (1-based) a name belongs to: a prefix equal to the name decides at
// once; otherwise the longest matching head wins (the first of equals), an
// empty head ("*") only when nothing else matched; 0 when none.
int MatchPrefixRow(const std::string& name, const PrefixRows& rows, PlainPrefix plain);

struct PatternLines {
  std::vector<int64_t> rows;     // y, ascending
  std::vector<int64_t> columns;  // x, ascending
};

struct PatternData {
  std::array<PrefixRows, 2> patternPrefixes;                 // [side]: four rows each
  PrefixRows orientationPrefixes;                            // seven rows
  std::array<std::array<PatternLines, kPatterns>, 2> lines;  // [side][pattern]
  // Reads the grid symbol; without one every table is empty.
  void Read(int32_t gridSymbol);
};

}  // namespace plc
