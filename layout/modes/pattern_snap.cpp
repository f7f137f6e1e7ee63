/*
 * Turns a pointer position into a position for the current component by looking up pattern lines
 * in two cached, sorted tables. SnapToPlacementGrid calls BuildPatternTables whenever the tables
 * no longer fit the component, its rotation or its side, or the command state marks them stale.
 * Building picks a pattern by name, reads its lines from the grid symbol and records the choice in
 * the command state. The tables sit in one static object, so they serve one component at a time.
 */
#include "layout/modes/pattern_snap.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "frame/startup_defaults.h"
#include "layout/data/component_extent.h"
#include "layout/data/components.h"
#include "layout/editing/command_state.h"
#include "layout/editing/component_command.h"
#include "layout/modes/placement_cells.h"
#include "platform/kernel.h"

namespace layed {

namespace {

constexpr int32_t kMirrored = 2;
constexpr size_t kMaxLines = 999;

struct PatternTables {
  std::vector<int32_t> rows, columns;
  bool built = false;
  int32_t component = 0, rotation = 0;
  bool mirrored = false;
  std::array<int64_t, 2> offset{};  // from the extent's lower-left corner to the origin
};
PatternTables& Tables() {
  static PatternTables t;
  return t;
}

// The line at or below v, the lowest when v lies below all; 0 without lines.
int64_t AtOrBelow(const std::vector<int32_t>& table, int64_t v) {
  if (table.empty()) return 0;
  const auto above = std::upper_bound(table.begin(), table.end(), v);
  if (above == table.begin()) return table.front();
  return *(above - 1);
}

std::vector<int32_t> LinePositions(int32_t mark, int32_t link, bool row) {
  std::vector<int32_t> out;
  const int32_t items = S_SymbolItemArray(PlacementPatterns().gridSymbol);
  for (int32_t k = IA_SearchMaskLink(items, 1, mark, link); k >= 1 && out.size() < kMaxLines;
       k = IA_SearchMaskLink(items, k + 1, mark, link)) {
    ItemRecord r;
    if (I_ReadItem(OA_Object(items, k), r) != 0) out.push_back(row ? r.y : r.x);
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

int32_t MatchPatternPrefix(const std::string& name, const std::array<PrefixRow, kPlacementPatterns>& side) {
  if (name.empty()) return 1;
  int32_t chosen = 0;
  size_t chosenHead = 0;
  for (int32_t p = 0; p < kPlacementPatterns; ++p) {
    for (const std::string& prefix : side[static_cast<size_t>(p)]) {
      if (prefix.empty()) continue;
      const size_t star = prefix.find('*');
      // The star does not count, so "IC*" needs two characters and also matches the name "IC"
      // itself.
      const size_t bare = prefix.size() - (star == std::string::npos ? 0 : 1);
      if (name.size() < bare) continue;
      if (prefix == name) return p + 1;
      if (star == std::string::npos) continue;
      const std::string head = prefix.substr(0, star);
      if (head.empty()) {
        // chosenHead stays 0 here, so a longer head still takes over: with "*" in pattern 2 and
        // "R*" in pattern 4, "R10" gives 4 and "C1" gives 2.
        if (chosen == 0) chosen = p + 1;
      } else if (name.compare(0, head.size(), head) == 0 && (chosen == 0 || head.size() > chosenHead)) {
        chosen = p + 1;
        chosenHead = head.size();
      }
    }
  }
  return chosen == 0 ? 1 : chosen;
}

void BuildPatternTables() {
  PatternTables& t = Tables();
  const int32_t id = Current().CurrentComponent;
  const LayoutComponentRecord& r = Components().currentComponent;
  t.built = true;
  t.component = id;
  t.rotation = r.rotation;
  t.mirrored = (r.status & kMirrored) != 0;
  Current().CurrentComponentName = r.name == nullptr ? "" : r.name;
  const std::array<int32_t, 4> extent = ComponentExtent(id, r.x, r.y);
  t.offset = {int64_t{r.x} - extent[0], int64_t{r.y} - extent[1]};
  const int32_t c =
      MatchPatternPrefix(Current().CurrentComponentName, PatternPrefixTable()[t.mirrored ? 1 : 0]);
  const PlacementPatternState& p = PlacementPatterns();
  // Displayed lines carry kCellShown instead of kCellStored, so the search must use the mark they
  // have now or it finds none.
  const bool shown =
      p.patternDisplayMade != 0 && p.shownPattern == c && (p.shownPatternSolder != 0) == t.mirrored;
  const int32_t mark = shown ? kCellShown : kCellStored;
  ComponentCommand().PlacementPattern = c;
  const int32_t row = PatternRowLink(c, t.mirrored);
  t.rows = LinePositions(mark, row, true);
  t.columns = LinePositions(mark, row + 1, false);
}

void SnapToPlacementGrid(int32_t x, int32_t y) {
  PatternTables& t = Tables();
  LayoutComponentRecord& r = Components().currentComponent;
  bool& stale = ComponentCommand().PatternTablesStale;
  if (stale || !t.built || t.component != Current().CurrentComponent || t.rotation != r.rotation ||
      t.mirrored != ((r.status & kMirrored) != 0))
    BuildPatternTables();
  stale = false;
  // An alignment below 1 would divide by zero.
  const int64_t a = std::max<int64_t>(frame::Defaults().patternSpacings[3], 1);
  const auto align = [a](int64_t v) {
    // Rounds up to a multiple of a: with a = 25, 110 gives 125 and -110 gives -100. Truncating
    // division instead of floor would give -75 for the latter.
    return v % a == 0 ? v : (static_cast<int64_t>(std::floor(static_cast<double>(v) / a)) + 1) * a;
  };
  // The line is meant for the corner, so the offset is added before aligning; it is the origin
  // that ends on a multiple of a.
  r.x = static_cast<int32_t>(align(AtOrBelow(t.columns, x) + t.offset[0]));
  r.y = static_cast<int32_t>(align(AtOrBelow(t.rows, y) + t.offset[1]));
}

}  // namespace layed
