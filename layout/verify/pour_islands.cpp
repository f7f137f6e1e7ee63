/*
 * Finds the connected pieces of copper left of a pour once openings are cut out of it, on a grid
 * of square cells. The constructor does the work in a fixed order: it fills the cells inside the
 * outlines, clears those along the edge of their union and those the openings reach, then numbers
 * the connected groups that remain. The queries only read that grid, answering with island numbers
 * from 1 up, or with 0, false or an empty result where they find nothing. Answers are as fine as a
 * cell, so copper narrower than one can vanish.
 */
#include "layout/verify/pour_islands.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace layed {

namespace {
constexpr double kThou = 2540;  // board units in a thousandth of an inch
constexpr double kMostCellsAlong = 4000;
// A cell holds 0 where there is no copper, this value while its copper awaits a number, and
// afterwards its positive island number.
constexpr int32_t kCopper = -1;
constexpr int32_t kReach = 3;  // cells searched round a point
constexpr double kMostCellsReached = 200;
}  // namespace

// The side grows only once the longer dimension passes 4000 cells of 2540 units, that is
// 10,160,000 units; 20,000,000 units give a side of 5000. This bounds the grid at 4002 cells each
// way, however large the pour.
double PourIslands::CellSide(double width, double height) {
  return std::max(kThou, std::ceil(std::max(width, height) / kMostCellsAlong));
}

PourIslands::PourIslands(const std::vector<PolygonVertexRecord>& v, int32_t first, int32_t last,
                         const std::vector<PinCopper::Shape>& openings)
    : PourIslands(v, std::vector<std::pair<int32_t, int32_t>>{{first, last}}, openings) {}

PourIslands::PourIslands(const std::vector<PolygonVertexRecord>& v,
                         const std::vector<std::pair<int32_t, int32_t>>& outlines,
                         const std::vector<PinCopper::Shape>& openings) {
  std::vector<std::pair<int32_t, int32_t>> whole;
  // Edges run from record k to k + 1 and no closing edge is added, so an outline must repeat its
  // first point at the end: a triangle takes four records, last - first = 3. Shorter ranges
  // enclose nothing and are dropped.
  for (const auto& [first, last] : outlines)
    if (last - first >= 3) whole.emplace_back(first, last);
  // No grid is laid out then; the queries test count_ before they touch the cells.
  if (whole.empty()) return;
  double minX = v[size_t(whole.front().first)].x, maxX = minX, minY = v[size_t(whole.front().first)].y,
         maxY = minY;
  for (const auto& [first, last] : whole)
    for (int32_t k = first; k <= last; ++k) {
      minX = std::min(minX, v[size_t(k)].x);
      maxX = std::max(maxX, v[size_t(k)].x);
      minY = std::min(minY, v[size_t(k)].y);
      maxY = std::max(maxY, v[size_t(k)].y);
    }
  step_ = CellSide(maxX - minX, maxY - minY);
  // The grid starts one cell outside the outlines, and the + 2 below leaves at least one beyond
  // them too: a width of 25,000 at side 2540 takes 10 + 2 cells.
  x0_ = minX - step_;
  y0_ = minY - step_;
  nx_ = int32_t(std::ceil((maxX - minX) / step_)) + 2;
  ny_ = int32_t(std::ceil((maxY - minY) / step_)) + 2;
  cells_.assign(size_t(nx_) * size_t(ny_), 0);
  for (const auto& [first, last] : whole)
    ForEachInsideSpan(v, first, last, [this](int32_t j, int32_t from, int32_t to) {
      for (int32_t i = from; i <= to; ++i) Cell(i, j) = kCopper;
    });
  // Both cuts must follow the fill, which would set their cleared cells again, and precede Label,
  // which numbers only what is still copper.
  CutUnionEdges(v, whole);
  for (const PinCopper::Shape& opening : openings) CutOut(opening);
  Label();
}

// Works by the even-odd rule: the crossings of a row, sorted by x, bound in pairs the runs of
// cells whose centres lie inside. Runs are clipped to the grid, so CellsInside may pass an outline
// that extends beyond the pour.
template <typename Span>
void PourIslands::ForEachInsideSpan(const std::vector<PolygonVertexRecord>& v, int32_t first, int32_t last,
                                    Span span) const {
  // By the crossings of the outline with the line through the row's centres.
  std::vector<double> xs;
  for (int32_t j = 0; j < ny_; ++j) {
    const double yc = y0_ + (j + 0.5) * step_;
    xs.clear();
    for (int32_t k = first; k < last; ++k) {
      const PolygonVertexRecord &p = v[size_t(k)], &q = v[size_t(k + 1)];
      // One end must be at or below the line and the other above it. A vertex on the line is then
      // counted once where the outline passes through, and a horizontal edge not at all, which
      // also keeps the divisor from being 0.
      if ((p.y <= yc) != (q.y <= yc)) xs.push_back(p.x + (yc - p.y) * (q.x - p.x) / (q.y - p.y));
    }
    std::sort(xs.begin(), xs.end());
    for (size_t n = 0; n + 1 < xs.size(); n += 2) {
      // Rounds inwards to cells whose centres lie between the crossings: with x0_ 0 and side 10,
      // crossings at 12 and 37 give cells 1 to 3, centres 15 to 35.
      const int32_t from = std::max(0, int32_t(std::ceil((xs[n] - x0_) / step_ - 0.5)));
      const int32_t to = std::min(nx_ - 1, int32_t(std::floor((xs[n + 1] - x0_) / step_ - 0.5)));
      if (from <= to) span(j, from, to);
    }
  }
}

// Clears the cells along the outer edge of the outlines taken together. Where outlines overlap or
// abut, the edge inside the joint copper is left alone; cutting it would split one connected pour
// into separate islands.
void PourIslands::CutUnionEdges(const std::vector<PolygonVertexRecord>& v,
                                const std::vector<std::pair<int32_t, int32_t>>& outlines) {
  const auto inside = [&v](double x, double y, int32_t first, int32_t last) {
    bool in = false;
    for (int32_t k = first; k < last; ++k) {
      const PolygonVertexRecord &p = v[size_t(k)], &q = v[size_t(k + 1)];
      if ((p.y <= y) != (q.y <= y) && x < p.x + (y - p.y) * (q.x - p.x) / (q.y - p.y)) in = !in;
    }
    return in;
  };
  const auto inUnion = [&](double x, double y) {
    for (const auto& [first, last] : outlines)
      if (inside(x, y, first, last)) return true;
    return false;
  };
  const auto cut = [this](double x1, double y1, double x2, double y2) {
    PinCopper::Shape edge;
    edge.count = 2;
    edge.x[0] = x1;
    edge.y[0] = y1;
    edge.x[1] = x2;
    edge.y[1] = y2;
    CutOut(edge);
  };
  // How far beside an edge its two sides are probed, in board units.
  constexpr double kBeside = 1;
  for (size_t o = 0; o < outlines.size(); ++o) {
    for (int32_t k = outlines[o].first; k < outlines[o].second; ++k) {
      const double px = v[size_t(k)].x, py = v[size_t(k)].y;
      const double dx = v[size_t(k + 1)].x - px, dy = v[size_t(k + 1)].y - py;
      const double length = std::hypot(dx, dy);
      // A lone outline has no shared edges to spare, so its edges are cut whole. An edge of length
      // 0 goes the same way because the divisions by length further down cannot take it.
      if (outlines.size() == 1 || length == 0) {
        cut(px, py, px + dx, py + dy);
        continue;
      }
      // The edge in stretches between the points where other outlines'
      // edges cross or touch it.
      std::vector<double> ts{0, 1};
      for (size_t o2 = 0; o2 < outlines.size(); ++o2) {
        if (o2 == o) continue;
        for (int32_t m = outlines[o2].first; m < outlines[o2].second; ++m) {
          const double ax = v[size_t(m)].x - px, ay = v[size_t(m)].y - py;
          const double ex = v[size_t(m + 1)].x - v[size_t(m)].x, ey = v[size_t(m + 1)].y - v[size_t(m)].y;
          const double d = dx * ey - dy * ex;
          if (d != 0) {
            // Solves for the meeting point as a fraction t of this edge and u of the other. For
            // (0, 0)-(10, 0) against (4, -5)-(4, 5), d is 100, t is 0.4 and u is 0.5, so this edge
            // splits into 0 to 0.4 and 0.4 to 1.
            const double t = (ax * ey - ay * ex) / d, u = (ax * dy - ay * dx) / d;
            if (t >= 0 && t <= 1 && u >= 0 && u <= 1) ts.push_back(t);
          } else if (ax * dy - ay * dx == 0) {
            // Along the same line: its ends lying on this edge.
            for (const double t : {(ax * dx + ay * dy) / (length * length),
                                   ((ax + ex) * dx + (ay + ey) * dy) / (length * length)})
              if (t > 0 && t < 1) ts.push_back(t);
          }
        }
      }
      std::sort(ts.begin(), ts.end());
      const double nx = -dy / length * kBeside, ny = dx / length * kBeside;
      for (size_t n = 1; n < ts.size(); ++n) {
        // An edge touched at its end yields the same t twice, and such a stretch has no length.
        if (ts[n] - ts[n - 1] <= 0) continue;
        const double t = (ts[n - 1] + ts[n]) / 2, mx = px + t * dx, my = py + t * dy;
        // No other outline's edge crosses within a stretch, so its midpoint speaks for all of it.
        // Copper on both sides makes it an inner seam, which stays uncut.
        if (inUnion(mx + nx, my + ny) && inUnion(mx - nx, my - ny)) continue;
        cut(px + ts[n - 1] * dx, py + ts[n - 1] * dy, px + ts[n] * dx, py + ts[n] * dy);
      }
    }
  }
}

// Clears the cells the shape reaches. It only ever turns cells to 0, so shapes may overlap and
// come in any order. The shape is copied to layer 0 to match the layer asked of Meets below.
void PourIslands::CutOut(const PinCopper::Shape& shape) {
  PinCopper one;
  one.shapes.push_back(shape);
  one.shapes.back().layer = 0;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  one.Bounds(x1, y1, x2, y2);
  // Half the cell's diagonal: a shape farther than this from the centre cannot touch the cell. At
  // side 2540 it is about 1796, and the width below becomes 3594.
  const double reach = step_ * std::numbers::sqrt2 / 2;
  // Meets takes a whole width: one a unit wider than the cell's diagonal.
  const int32_t width = int32_t(std::ceil(2 * reach)) + 1;
  const int32_t i1 = std::max(0, int32_t(std::floor((x1 - reach - x0_) / step_)));
  const int32_t i2 = std::min(nx_ - 1, int32_t(std::ceil((x2 + reach - x0_) / step_)));
  const int32_t j1 = std::max(0, int32_t(std::floor((y1 - reach - y0_) / step_)));
  const int32_t j2 = std::min(ny_ - 1, int32_t(std::ceil((y2 + reach - y0_) / step_)));
  for (int32_t j = j1; j <= j2; ++j) {
    const double yc = y0_ + (j + 0.5) * step_;
    int32_t from = i1, to = i2;
    // Without this, a diagonal edge across a large pour would test its whole bounding box,
    // millions of cells, instead of a few in each row. A level bar is left out since the division
    // by its height would fail, and its box is already thin.
    if (shape.count == 2 && shape.y[0] != shape.y[1]) {
      // A long slanting bar: only the cells beside its stretch within the
      // row's reach.
      const double band = shape.rim + reach + 1;
      // The fractions of the bar at which it enters and leaves the row's band, held to 0 to 1 so
      // that the stretch ends with the bar.
      const double ta = std::clamp((yc - band - shape.y[0]) / (shape.y[1] - shape.y[0]), 0.0, 1.0);
      const double tb = std::clamp((yc + band - shape.y[0]) / (shape.y[1] - shape.y[0]), 0.0, 1.0);
      const double xa = shape.x[0] + ta * (shape.x[1] - shape.x[0]),
                   xb = shape.x[0] + tb * (shape.x[1] - shape.x[0]);
      from = std::max(i1, int32_t(std::floor((std::min(xa, xb) - band - x0_) / step_)));
      to = std::min(i2, int32_t(std::ceil((std::max(xa, xb) + band - x0_) / step_)));
    }
    for (int32_t i = from; i <= to; ++i) {
      if (Cell(i, j) == 0) continue;
      const double xc = x0_ + (i + 0.5) * step_;
      if (one.Meets(0, width, xc, yc, xc, yc)) Cell(i, j) = 0;
    }
  }
}

// Numbers the islands by flood fill, in row order of their first cells. Cells join through their
// sides only, so two pieces that meet at a corner are separate islands. The explicit stack keeps a
// large island from exhausting the call stack.
void PourIslands::Label() {
  // Slot 0 is a filler, so that sizes_ can be indexed by island number.
  sizes_.assign(1, 0);
  std::vector<std::pair<int32_t, int32_t>> todo;
  for (int32_t j = 0; j < ny_; ++j)
    for (int32_t i = 0; i < nx_; ++i) {
      if (Cell(i, j) != kCopper) continue;
      const int32_t island = ++count_;
      sizes_.push_back(0);
      Cell(i, j) = island;
      todo.emplace_back(i, j);
      while (!todo.empty()) {
        const auto [a, b] = todo.back();
        todo.pop_back();
        ++sizes_.back();
        const std::pair<int32_t, int32_t> next[] = {{a - 1, b}, {a + 1, b}, {a, b - 1}, {a, b + 1}};
        for (const auto& [c, d] : next) {
          if (c < 0 || d < 0 || c >= nx_ || d >= ny_ || Cell(c, d) != kCopper) continue;
          // Marked when pushed, not when popped, so that no cell enters the stack twice and sizes_
          // counts it once.
          Cell(c, d) = island;
          todo.emplace_back(c, d);
        }
      }
    }
}

// Takes the nearest island cell within kReach cells each way, since a point on the pour's edge or
// in an opening falls on a cleared cell. Returns 0 when there is none in that window; at equal
// distance the first in row order wins.
int32_t PourIslands::IslandAt(double x, double y) const {
  if (count_ == 0) return 0;
  const int32_t ci = int32_t(std::floor((x - x0_) / step_)), cj = int32_t(std::floor((y - y0_) / step_));
  int32_t best = 0;
  double nearest = INFINITY;
  for (int32_t j = std::max(0, cj - kReach); j <= std::min(ny_ - 1, cj + kReach); ++j)
    for (int32_t i = std::max(0, ci - kReach); i <= std::min(nx_ - 1, ci + kReach); ++i) {
      const int32_t island = CellAt(i, j);
      if (island <= 0) continue;
      const double d = std::hypot(x0_ + (i + 0.5) * step_ - x, y0_ + (j + 0.5) * step_ - y);
      if (d < nearest) {
        nearest = d;
        best = island;
      }
    }
  return best;
}

// Counts each island's cells whose centres lie inside the closed outline. An island with none
// there has no entry, rather than a count of 0.
std::map<int32_t, int64_t> PourIslands::CellsInside(const std::vector<PolygonVertexRecord>& v, int32_t first,
                                                    int32_t last) const {
  std::map<int32_t, int64_t> cells;
  if (count_ == 0 || last - first < 3) return cells;
  ForEachInsideSpan(v, first, last, [this, &cells](int32_t j, int32_t from, int32_t to) {
    for (int32_t i = from; i <= to; ++i)
      if (const int32_t island = CellAt(i, j); island > 0) ++cells[island];
  });
  return cells;
}

// Measures to the centres of the island's cells, not to their sides. The negated test of the
// radius turns away NaN as well as 0 and less.
bool PourIslands::Reaches(double x, double y, double radius, int32_t island) const {
  if (count_ == 0 || island <= 0 || !(radius > 0)) return false;
  // Far enough for any trace's copper; beyond it the reach is not sought.
  const double r = std::min(radius, kMostCellsReached * step_);
  const int32_t i1 = std::max(0, int32_t(std::floor((x - r - x0_) / step_)));
  const int32_t i2 = std::min(nx_ - 1, int32_t(std::floor((x + r - x0_) / step_)));
  const int32_t j1 = std::max(0, int32_t(std::floor((y - r - y0_) / step_)));
  const int32_t j2 = std::min(ny_ - 1, int32_t(std::floor((y + r - y0_) / step_)));
  for (int32_t j = j1; j <= j2; ++j)
    for (int32_t i = i1; i <= i2; ++i)
      if (CellAt(i, j) == island && std::hypot(x0_ + (i + 0.5) * step_ - x, y0_ + (j + 0.5) * step_ - y) <= r)
        return true;
  return false;
}

// Tests each cell centre as a point of width 0 against the copper. Once an island is met its other
// cells are skipped, which saves the costlier Meets.
std::set<int32_t> PourIslands::IslandsMeeting(const PinCopper& copper, int32_t layer) const {
  std::set<int32_t> met;
  if (count_ == 0 || copper.shapes.empty()) return met;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  copper.Bounds(x1, y1, x2, y2);
  const int32_t i1 = std::max(0, int32_t(std::floor((x1 - x0_) / step_)));
  const int32_t i2 = std::min(nx_ - 1, int32_t(std::floor((x2 - x0_) / step_)));
  const int32_t j1 = std::max(0, int32_t(std::floor((y1 - y0_) / step_)));
  const int32_t j2 = std::min(ny_ - 1, int32_t(std::floor((y2 - y0_) / step_)));
  for (int32_t j = j1; j <= j2; ++j)
    for (int32_t i = i1; i <= i2; ++i) {
      const int32_t island = CellAt(i, j);
      if (island <= 0 || met.count(island) != 0) continue;
      const double xc = x0_ + (i + 0.5) * step_, yc = y0_ + (j + 0.5) * step_;
      if (copper.Meets(layer, 0, xc, yc, xc, yc)) met.insert(island);
    }
  return met;
}

std::set<int32_t> PourIslands::IslandsAlong(double ax, double ay, double bx, double by, double half) const {
  std::set<int32_t> met;
  if (count_ == 0 || !(half > 0)) return met;
  const double dx = bx - ax, dy = by - ay;
  const int32_t j1 = std::max(0, int32_t(std::floor((std::min(ay, by) - half - y0_) / step_)));
  const int32_t j2 = std::min(ny_ - 1, int32_t(std::floor((std::max(ay, by) + half - y0_) / step_)));
  for (int32_t j = j1; j <= j2; ++j) {
    const double yc = y0_ + (j + 0.5) * step_;
    // The stretch of the line within `half` of the row's centres.
    double xa = ax, xb = bx;
    // Narrows the row to the part of the line that can matter: from (0, 0) to (100, 100) with half
    // 10, the row at 50 gives x 40 to 60, searched from 30 to 70. A level line keeps its full
    // length, as dy cannot divide.
    if (dy != 0) {
      xa = ax + std::clamp((yc - half - ay) / dy, 0.0, 1.0) * dx;
      xb = ax + std::clamp((yc + half - ay) / dy, 0.0, 1.0) * dx;
    }
    const int32_t i1 = std::max(0, int32_t(std::floor((std::min(xa, xb) - half - x0_) / step_)));
    const int32_t i2 = std::min(nx_ - 1, int32_t(std::floor((std::max(xa, xb) + half - x0_) / step_)));
    for (int32_t i = i1; i <= i2; ++i) {
      const int32_t island = CellAt(i, j);
      if (island <= 0 || met.count(island) != 0) continue;
      const CopperPoint c{x0_ + (i + 0.5) * step_, yc};
      if (CentreLineDistance(c, c, {ax, ay}, {bx, by}) <= half) met.insert(island);
    }
  }
  return met;
}

// Gives the number of the island with the most cells, the lowest number among equals, or 0 without
// islands. The search starts past the filler in slot 0, yet the offset is taken from the start, so
// it is the island number itself.
int32_t PourIslands::Largest() const {
  if (count_ == 0) return 0;
  return int32_t(std::max_element(sizes_.begin() + 1, sizes_.end()) - sizes_.begin());
}

}  // namespace layed
