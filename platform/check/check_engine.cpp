#include "platform/check/check_engine.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>
#include <utility>

namespace chk {

namespace {

// A grid cell of the pair search.
struct CellRange {
  int64_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  int64_t Cells() const { return (x1 - x0 + 1) * (y1 - y0 + 1); }
};

// Shapes whose box spans more cells than this are compared with every
// other shape instead of being entered cell by cell.
constexpr int64_t kMostCells = 256;
// The grid's cells grow until the shapes enter at most this many per shape
// on average, which bounds its memory.
constexpr int64_t kEntriesPerShape = 16;
constexpr int64_t kMostLarge = 64;
// A fault's other places written after its error: every one up to this
// many; beyond, the first of each cell of a grid that holds no more cells
// with a place, so that an error file of a layer full of overlapping
// copper (two hatched planes laid over each other) stays small, and one
// inside each window.
constexpr size_t kMostPlaces = 1024;

int64_t FloorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

bool Inside(const CheckErrorRecord& e, const CheckWindowRecord& w) {
  return e.x >= w.x1 && e.x <= w.x2 && e.y >= w.y1 && e.y <= w.y2;
}

class Search {
 public:
  Search(const std::vector<Shape>& shapes, const CheckValues& values, size_t limit,
         const std::vector<CheckWindowRecord>& windows)
      : shapes_(shapes), values_(values), limit_(limit), windows_(windows) {}

  CheckOutcome Run() {
    const int64_t most =
        std::max({int64_t{values_.padToPad}, int64_t{values_.padToTrace}, int64_t{values_.traceToTrace}});
    if (most < 0 || shapes_.size() < 2) return {};
    BuildGrid(most + 1);
    // A cell's entries by tag: each shape is paired with those of the later
    // tags only, as shapes of one tag are never compared (a pour's many fill
    // lines share a cell with a few other shapes).
    for (size_t g = 0; g < entries_.size();) {
      size_t end = g;
      while (end < entries_.size() && entries_[end].cell == entries_[g].cell) ++end;
      for (size_t t = g; t < end;) {
        size_t others = t;
        while (others < end && entries_[others].tag == entries_[t].tag) ++others;
        for (size_t i = t; i < others; ++i)
          for (size_t j = others; j < end; ++j) {
            const uint32_t a = entries_[i].shape, b = entries_[j].shape;
            if (FirstCommonCell(a, b) == entries_[g].cell) Test(std::min(a, b), std::max(a, b));
          }
        t = others;
      }
      g = end;
    }
    for (uint32_t big : large_)
      for (uint32_t other = 0; other < shapes_.size(); ++other)
        if (other != big && (!isLarge_[other] || other > big))
          Test(std::min(big, other), std::max(big, other));
    if (violations_.empty()) return {};
    JoinRegions(2 * (most + 1));
    return Outcome(most + 1);
  }

 private:
  using Key = std::pair<uint32_t, uint32_t>;

  // A shape entered in a grid cell.
  struct Entry {
    uint64_t cell;
    int32_t tag;
    uint32_t shape;
  };

  struct Violation {
    Key pair;
    CheckErrorRecord error;
  };

  // One conductor's shapes that took part in errors and lie within `reach`
  // (doubled units) of each other are one region: the chords of a circle,
  // the strokes of a text, the segments at a bend, a via written for each of
  // its traces. By tag, then from left to right.
  void JoinRegions(int64_t reach) {
    parent_.resize(shapes_.size());
    std::vector<uint32_t> order;
    for (uint32_t i = 0; i < shapes_.size(); ++i) {
      parent_[i] = i;
      if (involved_[i]) order.push_back(i);
    }
    std::sort(order.begin(), order.end(), [this](uint32_t l, uint32_t r) {
      return std::pair{shapes_[l].tag, shapes_[l].low.x} < std::pair{shapes_[r].tag, shapes_[r].low.x};
    });
    for (size_t i = 0; i < order.size(); ++i) {
      const Shape& a = shapes_[order[i]];
      for (size_t j = i + 1; j < order.size(); ++j) {
        const Shape& b = shapes_[order[j]];
        if (b.tag != a.tag || b.low.x - a.high.x > reach) break;
        if (b.low.y - a.high.y > reach || a.low.y - b.high.y > reach || !WithinGap(a, b, reach)) continue;
        parent_[Root(order[i])] = Root(order[j]);
      }
    }
  }

  uint32_t Root(uint32_t i) {
    while (parent_[i] != i) i = parent_[i] = parent_[parent_[i]];
    return i;
  }

  static uint64_t CellKey(int64_t cx, int64_t cy) {
    return (static_cast<uint64_t>(cx + (int64_t{1} << 31)) << 32) |
           static_cast<uint64_t>(cy + (int64_t{1} << 31));
  }

  void BuildGrid(int64_t reach) {
    ranges_.resize(shapes_.size());
    isLarge_.assign(shapes_.size(), false);
    involved_.assign(shapes_.size(), false);
    cell_ = CellSize(reach);
    for (uint32_t i = 0; i < shapes_.size(); ++i) {
      const CellRange& r = ranges_[i] = RangeOf(shapes_[i], reach);
      if (r.Cells() > kMostCells) {
        isLarge_[i] = true;
        large_.push_back(i);
        continue;
      }
      for (int64_t cx = r.x0; cx <= r.x1; ++cx)
        for (int64_t cy = r.y0; cy <= r.y1; ++cy) entries_.push_back({CellKey(cx, cy), shapes_[i].tag, i});
    }
    std::sort(entries_.begin(), entries_.end(), [](const Entry& l, const Entry& r) {
      return std::tie(l.cell, l.tag, l.shape) < std::tie(r.cell, r.tag, r.shape);
    });
  }

  CellRange RangeOf(const Shape& s, int64_t reach) const {
    return {FloorDiv(s.low.x - reach, cell_), FloorDiv(s.low.y - reach, cell_),
            FloorDiv(s.high.x + reach, cell_), FloorDiv(s.high.y + reach, cell_)};
  }

  // Cells four times the typical box grown by the reach (a few shapes to a
  // cell, most in one cell only), but no wider than four times the side of
  // an equal share of the shapes' extent: where most shapes are longer than
  // their share (a pour's fill lines across the layer), cells of their size
  // would hold nearly all of them. Doubled while the shapes would enter too
  // many cells in all or too many shapes would be compared with every other.
  int64_t CellSize(int64_t reach) {
    std::vector<int64_t> sides;
    sides.reserve(shapes_.size());
    Vec low = shapes_.front().low, high = shapes_.front().high;
    for (const Shape& s : shapes_) {
      sides.push_back(std::max(s.high.x - s.low.x, s.high.y - s.low.y) + 2 * reach);
      low = {std::min(low.x, s.low.x), std::min(low.y, s.low.y)};
      high = {std::max(high.x, s.high.x), std::max(high.y, s.high.y)};
    }
    const auto middle = sides.begin() + static_cast<std::ptrdiff_t>(sides.size() / 2);
    std::nth_element(sides.begin(), middle, sides.end());
    const double area =
        static_cast<double>(high.x - low.x + 2 * reach) * static_cast<double>(high.y - low.y + 2 * reach);
    const auto share = static_cast<int64_t>(std::sqrt(area / static_cast<double>(shapes_.size())));
    const auto most = static_cast<int64_t>(kEntriesPerShape * shapes_.size());
    for (cell_ = std::max<int64_t>(4 * std::min(*middle, share), 64); cell_ < (int64_t{1} << 40);
         cell_ *= 2) {
      int64_t entries = 0, large = 0;
      for (const Shape& s : shapes_) {
        const int64_t cells = RangeOf(s, reach).Cells();
        if (cells <= kMostCells)
          entries += cells;
        else
          ++large;
      }
      if (entries <= most && large <= kMostLarge) break;
    }
    return cell_;
  }

  // The pair is tested in the first cell both enter, and only there.
  uint64_t FirstCommonCell(uint32_t a, uint32_t b) const {
    return CellKey(std::max(ranges_[a].x0, ranges_[b].x0), std::max(ranges_[a].y0, ranges_[b].y0));
  }

  void Test(uint32_t i, uint32_t j) {
    const Shape& a = shapes_[i];
    const Shape& b = shapes_[j];
    if (a.tag == b.tag) return;
    const int32_t value = a.pad && b.pad   ? values_.padToPad
                          : a.pad || b.pad ? values_.padToTrace
                                           : values_.traceToTrace;
    if (value < 0) return;
    // Closer than the value and one unit: a distance between two whole
    // units (a diagonal, a half width) that the value and one would not
    // keep is an error too.
    const int64_t gap = 2 * (int64_t{value} + 1);
    if (a.low.x - b.high.x >= gap || b.low.x - a.high.x >= gap || a.low.y - b.high.y >= gap ||
        b.low.y - a.high.y >= gap)
      return;
    if (!CloserThan(a, b, gap)) return;
    const int32_t kind = a.pad && b.pad   ? CHK_PADS_TOO_CLOSE
                         : a.pad || b.pad ? CHK_PAD_TRACE_TOO_CLOSE
                                          : CHK_TRACES_TOO_CLOSE;
    const Vec at = ErrorPosition(a, b);
    violations_.push_back(
        {{i, j},
         {WithinGap(a, b, 0) ? kind + 1 : kind, static_cast<int32_t>(at.x), static_cast<int32_t>(at.y)}});
    involved_[i] = involved_[j] = true;
  }

  // The places of a fault besides its error, in pair order: all of them, or
  // when there are too many the first in each cell of a square grid, its
  // cells `cell` wide, doubled until few enough cells hold one, and inside
  // each window that the error lies outside the first where the copper
  // touches, else the first (a cell far wider than a window may hold its
  // one place elsewhere).
  std::vector<size_t> OtherPlaces(const std::vector<size_t>& members, size_t shown, int64_t cell) const {
    std::vector<size_t> kept;
    if (members.size() <= kMostPlaces + 1) {
      for (const size_t v : members)
        if (v != shown) kept.push_back(v);
      return kept;
    }
    std::vector<bool> inWindow(members.size(), false);
    for (const CheckWindowRecord& w : windows_) {
      if (Inside(violations_[shown].error, w)) continue;
      size_t chosen = members.size();
      for (size_t k = 0; k < members.size(); ++k) {
        if (members[k] == shown || !Inside(violations_[members[k]].error, w)) continue;
        if (chosen == members.size()) chosen = k;
        if (violations_[members[k]].error.type % 2 == 0) {
          chosen = k;
          break;
        }
      }
      if (chosen < members.size()) inWindow[chosen] = true;
    }
    for (;; cell *= 2) {
      kept.clear();
      size_t cellsHeld = 0;
      std::set<std::pair<int64_t, int64_t>> cells;
      for (size_t k = 0; k < members.size() && cellsHeld <= kMostPlaces; ++k) {
        const size_t v = members[k];
        if (v == shown) continue;
        const CheckErrorRecord& e = violations_[v].error;
        const bool first = cells.insert({FloorDiv(e.x, cell), FloorDiv(e.y, cell)}).second;
        if (first) ++cellsHeld;
        if (first || inWindow[k]) kept.push_back(v);
      }
      if (cellsHeld <= kMostPlaces) return kept;
    }
  }

  // One error per pair of regions of two conductors: where they touch or
  // overlap, else where they come too close; ordered by the first pair of
  // shapes that gave one of its errors. Each is followed by the group's other
  // places (OtherPlaces, cells from `cell` wide) with their types negated, so
  // that a check of windows can mark the fault at a place inside them.
  CheckOutcome Outcome(int64_t cell) {
    struct Group {
      Key first;
      size_t shown;
      std::vector<size_t> members;
    };
    const auto rank = [this](size_t v) {
      return std::pair{violations_[v].error.type % 2 != 0, violations_[v].pair};
    };
    std::vector<Group> groups;
    std::map<Key, size_t> ofRegions;
    for (size_t v = 0; v < violations_.size(); ++v) {
      const auto [i, j] = violations_[v].pair;
      const uint32_t ri = Root(i), rj = Root(j);
      const auto [found, added] = ofRegions.try_emplace({std::min(ri, rj), std::max(ri, rj)}, groups.size());
      if (added) groups.push_back({violations_[v].pair, v, {}});
      Group& g = groups[found->second];
      g.members.push_back(v);
      g.first = std::min(g.first, violations_[v].pair);
      if (rank(v) < rank(g.shown)) g.shown = v;
    }
    std::sort(groups.begin(), groups.end(), [](const Group& l, const Group& r) { return l.first < r.first; });
    CheckOutcome outcome;
    outcome.count = static_cast<int64_t>(groups.size());
    if (groups.size() > limit_) groups.resize(limit_);
    for (Group& g : groups) {
      outcome.errors.push_back(violations_[g.shown].error);
      std::sort(g.members.begin(), g.members.end(),
                [this](size_t l, size_t r) { return violations_[l].pair < violations_[r].pair; });
      for (const size_t v : OtherPlaces(g.members, g.shown, cell)) {
        CheckErrorRecord other = violations_[v].error;
        other.type = -other.type;
        outcome.errors.push_back(other);
      }
    }
    return outcome;
  }

  const std::vector<Shape>& shapes_;
  const CheckValues values_;
  const size_t limit_;
  const std::vector<CheckWindowRecord>& windows_;
  int64_t cell_ = 1;
  std::vector<CellRange> ranges_;
  std::vector<bool> isLarge_;
  std::vector<uint32_t> large_;
  std::vector<Entry> entries_;
  std::vector<Violation> violations_;
  std::vector<bool> involved_;    // shapes in a violation
  std::vector<uint32_t> parent_;  // the regions, as a union-find forest
};

}  // namespace

CheckOutcome FindViolations(const std::vector<Shape>& shapes, const CheckValues& values, size_t limit,
                            const std::vector<CheckWindowRecord>& windows) {
  return Search(shapes, values, limit, windows).Run();
}

}  // namespace chk
