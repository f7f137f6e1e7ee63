#include "post/services/pour_cells.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <utility>

#include "frame/geometry.h"
#include "layout/data/board.h"
#include "layout/data/item_groups.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "post/services/containment.h"
#include "post/services/edge_pairs.h"

namespace layps {

namespace {

constexpr int32_t kBluntStep = 2540;

int32_t ToLong(double v) { return rt::ClampLng(v); }
int32_t Sign(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

int32_t Turn(double x1, double y1, double x2, double y2, double x3, double y3) {
  return frame::GetTurnDirection(x1, y1, x2, y2, x3, y3);
}

// The first element of the sorted run v for which below(e) fails, searched
// outward from the last answer `hint`: a run of queries that climbs the
// run step by step costs a few tests each instead of a binary search.
template <class T, class Below>
size_t SearchFrom(const std::vector<T>& v, size_t& hint, Below below) {
  const size_t n = v.size();
  size_t lo = 0, hi = std::min(hint, n), step = 1;  // below holds before lo and fails from hi
  if (hi < n && below(v[hi])) {
    lo = hi + 1;
    while (lo + step <= n && below(v[lo + step - 1])) {
      lo += step;
      step *= 2;
    }
    hi = std::min(n, lo + step - 1);
  } else {
    while (hi >= step && !below(v[hi - step])) {
      hi -= step;
      step *= 2;
    }
    lo = hi >= step ? hi - step + 1 : 0;
  }
  hint = static_cast<size_t>(std::partition_point(v.begin() + static_cast<std::ptrdiff_t>(lo),
                                                  v.begin() + static_cast<std::ptrdiff_t>(hi), below) -
                             v.begin());
  return hint;
}

// Hands the shapes to the sink, merging full cells of one column into one
// rectangle; once the sink has said stop, nothing more goes out.
class ShapeWriter {
 public:
  explicit ShapeWriter(PourFillSink& sink) : sink_(sink) {}

  bool Ok() const { return ok_; }
  bool Poll() {
    ok_ = ok_ && sink_.Poll();
    return ok_;
  }
  // A full cell: starts the column's run or makes it taller.
  void AddToRun(double xl, double yb, double xr, double yt) {
    if (pending_ && (xl != x_ || xr - xl != width_ || yb != y_ + height_)) Flush();
    if (!pending_) {
      pending_ = true;
      x_ = xl;
      y_ = yb;
      width_ = xr - xl;
      height_ = 0;
    }
    height_ += yt - yb;
  }
  void Flush() {
    if (!pending_) return;
    pending_ = false;
    Rectangle(x_, y_, width_, height_);
  }
  void Rectangle(double x, double y, double w, double h) {
    Put({PourFillShape::Kind::kRectangle,
         {ToLong(x), ToLong(y), ToLong(x + w) - ToLong(x), ToLong(y + h) - ToLong(y), 0, 0}});
  }
  // A triangle of no area after rounding would still be stroked: left out.
  void Triangle(double x0, double y0, double x1, double y1, double x2, double y2) {
    const int32_t ax = ToLong(x0), ay = ToLong(y0);
    const int32_t dx1 = ToLong(x1) - ax, dy1 = ToLong(y1) - ay, dx2 = ToLong(x2) - ax, dy2 = ToLong(y2) - ay;
    if (static_cast<int64_t>(dx1) * dy2 == static_cast<int64_t>(dy1) * dx2) return;
    Put({PourFillShape::Kind::kTriangle, {ax, ay, dx1, dy1, dx2, dy2}});
  }

 private:
  void Put(const PourFillShape& shape) { ok_ = ok_ && sink_.Put(shape); }

  PourFillSink& sink_;
  bool ok_ = true;
  bool pending_ = false;
  double x_ = 0, y_ = 0, width_ = 0, height_ = 0;
};

// A tip whose two neighbours lie on the same side of it in x and in y gets a
// point 2540 units along one of its edges, so that no cell ends in a spike.
void BluntDiagonalTips(PointArray& w) {
  for (int32_t i = 1; i <= static_cast<int32_t>(w.size()) - 1; ++i) {
    const int32_t c = static_cast<int32_t>(w.size()) - 1;
    const int32_t prev = i == 1 ? c : i - 1;
    const int32_t next = i == c ? 1 : i + 1;
    const PolygonVertexRecord p = w[static_cast<size_t>(i)];
    const PolygonVertexRecord a = w[static_cast<size_t>(prev)];
    const PolygonVertexRecord b = w[static_cast<size_t>(next)];
    const int32_t t = Turn(p.x, p.y, a.x, a.y, b.x, b.y);
    const int32_t ya = Turn(a.x, a.y, p.x, p.y, p.x + 1000, p.y);
    const int32_t yb = Turn(b.x, b.y, p.x, p.y, p.x + 1000, p.y);
    const int32_t xa = Turn(a.x, a.y, p.x, p.y, p.x, p.y + 1000);
    const int32_t xb = Turn(b.x, b.y, p.x, p.y, p.x, p.y + 1000);
    if (ya == 0 || yb == 0 || xa == 0 || xb == 0 || ya != yb || xa != xb) continue;
    const int32_t position = xa * ya <= 0 ? i : next;
    const double x = t > 0 ? p.x + Sign(b.x - p.x) * kBluntStep : p.x;
    const double y = t > 0 ? p.y : p.y + Sign(b.y - p.y) * kBluntStep;
    InsertPolygonVertex(w, position, ToLong(x), ToLong(y));
  }
}

bool HasArea(const PointArray& w) {
  for (size_t i = 3; i < w.size(); ++i)
    if (Turn(w[1].x, w[1].y, w[i - 1].x, w[i - 1].y, w[i].x, w[i].y) != 0) return true;
  return false;
}

// Vertices on a straight run between their neighbours add no shape, only
// grid lines that split full cells; a rectangle with points on its sides is
// one rectangle.
void DropCollinearVertices(PointArray& w) {
  for (size_t i = 1; i < w.size() && w.size() > 4;) {
    const size_t c = w.size() - 1;
    const PolygonVertexRecord& p = w[i];
    const PolygonVertexRecord& a = w[i == 1 ? c : i - 1];
    const PolygonVertexRecord& b = w[i == c ? 1 : i + 1];
    if (Turn(p.x, p.y, a.x, a.y, b.x, b.y) == 0) {
      w.erase(w.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
}

EdgeList EdgesOf(const PointArray& w) {
  EdgeList edges(1);
  const size_t c = w.size() - 1;
  for (size_t k = 1; k <= c; ++k) {
    const PolygonVertexRecord& p = w[k];
    const PolygonVertexRecord& q = w[k == c ? 1 : k + 1];
    edges.push_back({ToLong(p.x), ToLong(p.y), ToLong(q.x), ToLong(q.y)});
  }
  return edges;
}

// Empties the shared triangle list however the cut ends.
struct EmptiedOnReturn {
  explicit EmptiedOnReturn(TriangleList& list) : list_(list) {}
  ~EmptiedOnReturn() { list_.assign(1, TriangleRecord{}); }
  EmptiedOnReturn(const EmptiedOnReturn&) = delete;
  EmptiedOnReturn& operator=(const EmptiedOnReturn&) = delete;

 private:
  TriangleList& list_;
};

struct DeferredCell {
  double xl, yt, xr, yb;
};

// The edges and triangles that reach into the box x0..x1, y0..y1, a few
// units wider than any margin of the cell tests: the only ones that can
// cross or cover a cell in it.
void BoxShare(double x0, double y0, double x1, double y1, const EdgeList& edges,
              const TriangleList& triangles, EdgeList& boxEdges, TriangleList& boxTriangles) {
  constexpr double kReach = 8;
  x0 -= kReach;
  y0 -= kReach;
  x1 += kReach;
  y1 += kReach;
  boxEdges.assign(1, EdgeSegmentRecord{});
  boxTriangles.assign(1, TriangleRecord{});
  for (size_t k = 1; k < edges.size(); ++k) {
    const EdgeSegmentRecord& e = edges[k];
    if (std::max(e.x1, e.x2) >= x0 && std::min(e.x1, e.x2) <= x1 && std::max(e.y1, e.y2) >= y0 &&
        std::min(e.y1, e.y2) <= y1)
      boxEdges.push_back(e);
  }
  for (size_t k = 1; k < triangles.size(); ++k) {
    const TriangleRecord& t = triangles[k];
    if (t.xmax >= x0 && t.xmin <= x1 && t.ymax >= y0 && t.ymin <= y1) boxTriangles.push_back(t);
  }
}

constexpr double kEverywhere = 1e12;

// A side of the area inside a cell, left to right.
struct Piece {
  double xa, ya, xb, yb;
  double YAt(double x) const { return xb == xa ? ya : ya + (yb - ya) * (x - xa) / (xb - xa); }
};

// The part of the edge inside the cell, left to right; false when it only
// touches the cell or runs upright (on a grid line).
bool ClipToCell(const EdgeSegmentRecord& e, const DeferredCell& cell, Piece& piece) {
  double t0 = 0, t1 = 1;
  const double dx = static_cast<double>(e.x2) - e.x1, dy = static_cast<double>(e.y2) - e.y1;
  auto clip = [&](double p, double q) {
    if (p == 0) return q >= 0;
    const double r = q / p;
    if (p < 0) {
      t0 = std::max(t0, r);
    } else {
      t1 = std::min(t1, r);
    }
    return t0 < t1;
  };
  if (!clip(-dx, e.x1 - cell.xl) || !clip(dx, cell.xr - e.x1) || !clip(-dy, e.y1 - cell.yb) ||
      !clip(dy, cell.yt - e.y1))
    return false;
  double xa = e.x1 + t0 * dx, ya = e.y1 + t0 * dy, xb = e.x1 + t1 * dx, yb = e.y1 + t1 * dy;
  if (xa > xb) {
    std::swap(xa, xb);
    std::swap(ya, yb);
  }
  if (!(xb - xa > 1e-6)) return false;
  piece = {xa, std::clamp(ya, cell.yb, cell.yt), xb, std::clamp(yb, cell.yb, cell.yt)};
  return true;
}

// Inside or on the border of a triangle of the list.
bool InArea(double x, double y, const TriangleList& triangles) {
  for (size_t k = 1; k < triangles.size(); ++k) {
    const TriangleRecord& t = triangles[k];
    if (x < t.xmin || x > t.xmax || y < t.ymin || y > t.ymax) continue;
    const int32_t h = Turn(t.x1, t.y1, t.x2, t.y2, t.x3, t.y3);
    auto side = [&](double ax, double ay, double bx, double by) {
      const int32_t s = Turn(x, y, ax, ay, bx, by);
      return s == 0 ? h : s;
    };
    const int32_t l = side(t.x1, t.y1, t.x2, t.y2);
    if (l == side(t.x2, t.y2, t.x3, t.y3) && l == side(t.x3, t.y3, t.x1, t.y1)) return true;
  }
  return false;
}

// The piece of a sub-column [xa, xb] between the lines `lo` and `hi`: a
// rectangle where both run level, else the rectangle between their inner
// ends and a triangle on each sloping side.
void WriteBand(ShapeWriter& writer, double xa, double xb, const Piece& lo, const Piece& hi) {
  const double la = lo.YAt(xa), lb = lo.YAt(xb), ha = hi.YAt(xa), hb = hi.YAt(xb);
  if (la == lb && ha == hb) {
    writer.AddToRun(xa, la, xb, ha);
    return;
  }
  writer.Flush();
  const double bottom = std::max(la, lb), top = std::min(ha, hb);
  if (top <= bottom) {
    writer.Triangle(xa, la, xa, ha, xb, hb);
    writer.Triangle(xa, la, xb, hb, xb, lb);
    return;
  }
  if (la != lb) writer.Triangle(xa, la, xb, lb, la < lb ? xa : xb, bottom);
  writer.Rectangle(xa, bottom, xb - xa, top - bottom);
  if (ha != hb) writer.Triangle(xa, ha, xb, hb, ha > hb ? xa : xb, top);
}

// A cell on the outline cut along the sides of the area that pass through
// it: sub-columns at every end and crossing of those sides, and in each the
// bands between neighbouring sides, written where they are `inside` the area
// (or outside it). The cut is exact and bounded by the sides in the cell.
// `cellEdges` holds the edges near the cell; `inArea` tells whether a point
// of the cell lies in the area.
using AreaTest = std::function<bool(double x, double y)>;
void CutCell(ShapeWriter& writer, const DeferredCell& cell, const EdgeList& cellEdges, const AreaTest& inArea,
             bool inside) {
  // Kept from cell to cell: a cut makes hundreds of thousands of cells.
  static thread_local std::vector<Piece> pieces;
  static thread_local std::vector<double> cuts;
  static thread_local std::vector<const Piece*> bands;
  pieces.clear();
  cuts.assign({cell.xl, cell.xr});
  for (size_t k = 1; k < cellEdges.size(); ++k) {
    Piece p{};
    if (!ClipToCell(cellEdges[k], cell, p)) continue;
    pieces.push_back(p);
    cuts.push_back(p.xa);
    cuts.push_back(p.xb);
  }
  for (size_t i = 0; i < pieces.size(); ++i) {
    for (size_t j = i + 1; j < pieces.size(); ++j) {
      const Piece& a = pieces[i];
      const Piece& b = pieces[j];
      const double from = std::max(a.xa, b.xa), to = std::min(a.xb, b.xb);
      if (!(to > from)) continue;
      const double d0 = a.YAt(from) - b.YAt(from), d1 = a.YAt(to) - b.YAt(to);
      if ((d0 < 0 && d1 > 0) || (d0 > 0 && d1 < 0)) cuts.push_back(from + (to - from) * d0 / (d0 - d1));
    }
  }
  std::sort(cuts.begin(), cuts.end());
  cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
  const Piece floor{cell.xl, cell.yb, cell.xr, cell.yb}, ceiling{cell.xl, cell.yt, cell.xr, cell.yt};
  for (size_t c = 1; c < cuts.size() && writer.Ok(); ++c) {
    const double xa = cuts[c - 1], xb = cuts[c], xm = (xa + xb) / 2;
    if (!(xb - xa > 1e-6)) continue;
    bands.assign(1, &floor);
    for (const Piece& p : pieces)
      if (p.xa <= xa + 1e-6 && p.xb >= xb - 1e-6) bands.push_back(&p);
    bands.push_back(&ceiling);
    std::sort(bands.begin() + 1, bands.end() - 1,
              [xm](const Piece* l, const Piece* r) { return l->YAt(xm) < r->YAt(xm); });
    for (size_t b = 1; b < bands.size(); ++b) {
      const Piece& lo = *bands[b - 1];
      const Piece& hi = *bands[b];
      const double ylo = lo.YAt(xm), yhi = hi.YAt(xm);
      if (yhi - ylo <= 1e-6 && lo.YAt(xa) >= hi.YAt(xa) - 1e-6 && lo.YAt(xb) >= hi.YAt(xb) - 1e-6) continue;
      if (inArea(xm, (ylo + yhi) / 2) != inside) {
        writer.Flush();
        continue;
      }
      WriteBand(writer, xa, xb, lo, hi);
    }
    writer.Flush();
  }
}

// Bounds of a cut over the whole grid: the corners of its outlines, and the
// cells of their grid (the square of the distinct coordinates, each tested
// against the sides and triangles near it).
constexpr size_t kMostCorners = 5000;
constexpr double kMostCells = 4e6;
// Bounds of a swept cut: the corners, and the cells it tests one by one
// (those near a side: about the shapes it writes).
constexpr size_t kMostSweptCorners = 200000;
constexpr size_t kMostSweptCells = 20000000;

bool TooManyCells(const CoordinateList& xs, const CoordinateList& ys) {
  return static_cast<double>(xs.size()) * static_cast<double>(ys.size()) > kMostCells;
}

// The coordinate lists of the edges' first points, with the crossings of
// the edges among themselves; false as soon as their grid would hold too
// many cells.
bool CutLists(const EdgeList& edges, CoordinateList& xs, CoordinateList& ys) {
  xs.assign(1, 0);
  ys.assign(1, 0);
  for (size_t k = 1; k < edges.size(); ++k) {
    xs.push_back(edges[k].x1);
    ys.push_back(edges[k].y1);
  }
  SortUniqueReals(xs);
  SortUniqueReals(ys);
  for (size_t k = 1; k < edges.size(); ++k) {
    if (TooManyCells(xs, ys)) return false;
    int32_t added = 0;
    CollectEdgeCrossings(added, edges[k], edges, ys, 0);
    CollectEdgeCrossings(added, edges[k], edges, xs, 1);
  }
  return !TooManyCells(xs, ys);
}

// The same lists from the pairs of edges that come near each other only.
void SweptCutLists(const EdgeList& edges, CoordinateList& xs, CoordinateList& ys) {
  xs.assign(1, 0);
  ys.assign(1, 0);
  for (size_t k = 1; k < edges.size(); ++k) {
    xs.push_back(edges[k].x1);
    ys.push_back(edges[k].y1);
  }
  ForEachNearEdgePair(edges, 2, [&](size_t i, size_t j) {
    int32_t x = 0, y = 0;
    for (const auto& [edge, scan] : {std::pair{i, j}, std::pair{j, i}}) {
      if (!EdgeCrossingPoint(edges[edge], edges[scan], x, y)) continue;
      xs.push_back(x);
      ys.push_back(y);
    }
    return true;
  });
  SortUniqueReals(xs);
  SortUniqueReals(ys);
}

// Whether the closed segments p-q and r-s share a point.
bool SegmentsMeet(const EdgeSegmentRecord& a, const EdgeSegmentRecord& b) {
  const int32_t d1 = Turn(a.x1, a.y1, a.x2, a.y2, b.x1, b.y1), d2 = Turn(a.x1, a.y1, a.x2, a.y2, b.x2, b.y2);
  const int32_t d3 = Turn(b.x1, b.y1, b.x2, b.y2, a.x1, a.y1), d4 = Turn(b.x1, b.y1, b.x2, b.y2, a.x2, a.y2);
  if (d1 * d2 < 0 && d3 * d4 < 0) return true;
  auto within = [](const EdgeSegmentRecord& e, int32_t x, int32_t y) {
    return std::min(e.x1, e.x2) <= x && x <= std::max(e.x1, e.x2) && std::min(e.y1, e.y2) <= y &&
           y <= std::max(e.y1, e.y2);
  };
  return (d1 == 0 && within(a, b.x1, b.y1)) || (d2 == 0 && within(a, b.x2, b.y2)) ||
         (d3 == 0 && within(b, a.x1, a.y1)) || (d4 == 0 && within(b, a.x2, a.y2));
}

// The outlines' edges, each with the outline it belongs to (0, 1, ...).
struct OutlineEdges {
  EdgeList edges{EdgeSegmentRecord{}};
  std::vector<int32_t> outline{0};
  std::vector<size_t> first;  // the first edge of each outline
  bool wholeUnits = true;     // every corner on whole units

  void Add(const PointArray& w) {
    first.push_back(edges.size());
    const EdgeList own = EdgesOf(w);
    edges.insert(edges.end(), own.begin() + 1, own.end());
    outline.resize(edges.size(), static_cast<int32_t>(first.size()) - 1);
    for (size_t k = 1; k < w.size(); ++k)
      wholeUnits = wholeUnits && w[k].x == std::round(w[k].x) && w[k].y == std::round(w[k].y);
  }
  size_t Last(int32_t o) const {
    return static_cast<size_t>(o) + 1 < first.size() ? first[static_cast<size_t>(o) + 1] - 1
                                                     : edges.size() - 1;
  }
  // Each outline a simple polygon on whole units: no side of no length, and
  // no two sides meeting but neighbours at their common corner. Only then do
  // the outline's triangles cover exactly what its sides enclose, which the
  // swept cut relies on.
  bool Simple() const {
    if (!wholeUnits) return false;
    for (size_t k = 1; k < edges.size(); ++k)
      if (edges[k].x1 == edges[k].x2 && edges[k].y1 == edges[k].y2) return false;
    return ForEachNearEdgePair(edges, 1, [&](size_t i, size_t j) {
      if (outline[i] != outline[j]) return true;
      const size_t last = Last(outline[i]);
      const bool closing = i == first[static_cast<size_t>(outline[i])] && j == last;
      if (j == i + 1 || closing) {
        // Neighbours share one corner; they must not fold back onto each other.
        const EdgeSegmentRecord& a = closing ? edges[j] : edges[i];
        const EdgeSegmentRecord& b = closing ? edges[i] : edges[j];
        if (Turn(a.x1, a.y1, a.x2, a.y2, b.x2, b.y2) != 0) return true;
        const int64_t dot = (static_cast<int64_t>(a.x1) - a.x2) * (static_cast<int64_t>(b.x2) - b.x1) +
                            (static_cast<int64_t>(a.y1) - a.y2) * (static_cast<int64_t>(b.y2) - b.y1);
        return dot <= 0;
      }
      return !SegmentsMeet(edges[i], edges[j]);
    });
  }
};

// A run of cells of one column with the same class: rows first..last, the
// cell of row j lying between ys[j - 1] and ys[j].
struct CellRun {
  size_t column, first, last;
  bool crosses;  // a side of the area crosses the cell
  int32_t mask;  // the cell's corners (moved by the margin) in the area
};
// Writes or skips a run; true keeps its cells for the exact cut.
using RunClass = std::function<bool(const CellRun&)>;

// The grid of a cut, walked column by column with its cells classed, then
// the kept cells cut exactly.
class CellGrid {
 public:
  CellGrid(const CoordinateList& xs, const CoordinateList& ys, int32_t margin)
      : xs_(xs), ys_(ys), margin_(margin) {}
  virtual ~CellGrid() = default;
  // Whether the cells are classed by the outlines' triangles (the shared
  // list, filled before the walk).
  virtual bool UsesTriangles() const = 0;
  virtual void Walk(ShapeWriter& writer, const RunClass& classify) = 0;
  virtual void CutKept(ShapeWriter& writer, bool inside) = 0;

 protected:
  DeferredCell Cell(size_t column, size_t row) const {
    return {xs_[column - 1], ys_[row], xs_[column], ys_[row - 1]};
  }
  CellCorners Corners(size_t column, size_t row) const {
    const double xl = xs_[column - 1], xr = xs_[column], yb = ys_[row - 1], yt = ys_[row];
    return {xl, yb, xl, yt, xr, yt, xr, yb};
  }

  const CoordinateList& xs_;
  const CoordinateList& ys_;
  int32_t margin_;
};

// Every cell tested against the sides and triangles of its column.
class FullGrid : public CellGrid {
 public:
  FullGrid(const CoordinateList& xs, const CoordinateList& ys, int32_t margin, const EdgeList& edges)
      : CellGrid(xs, ys, margin), edges_(edges) {}

  bool UsesTriangles() const override { return true; }
  void Walk(ShapeWriter& writer, const RunClass& classify) override {
    EdgeList columnEdges;
    TriangleList columnTriangles;
    for (size_t k = 2; k < xs_.size() && writer.Poll(); ++k) {
      BoxShare(xs_[k - 1], -kEverywhere, xs_[k], kEverywhere, edges_, SharedTriangles(), columnEdges,
               columnTriangles);
      for (size_t j = 2; j < ys_.size() && writer.Ok(); ++j) {
        const CellCorners cell = Corners(k, j);
        int32_t crossing = 0, mask = 0;
        const bool crosses = IsRectCrossingEdges(crossing, cell, margin_, columnEdges);
        TestQuadCornersInArea(cell, columnTriangles, mask, margin_, false);
        if (classify({k, j, j, crosses, mask})) kept_.push_back(Cell(k, j));
      }
      writer.Flush();
    }
  }
  void CutKept(ShapeWriter& writer, bool inside) override {
    EdgeList cellEdges;
    TriangleList cellTriangles;
    for (size_t k = 0; k < kept_.size() && writer.Poll(); ++k) {
      const DeferredCell& c = kept_[k];
      BoxShare(c.xl, c.yb, c.xr, c.yt, edges_, SharedTriangles(), cellEdges, cellTriangles);
      CutCell(
          writer, c, cellEdges, [&](double x, double y) { return InArea(x, y, cellTriangles); }, inside);
    }
  }

 private:
  const EdgeList& edges_;
  std::vector<DeferredCell> kept_;
};

// The sides of the outlines crossing a vertical line, bottom to top, with
// how many outlines hold the line's points between them: whether a point
// of the line lies in the area (inside or on a side of any outline) in a
// binary search, exact where a side passes within a unit of it.
class VerticalLine {
 public:
  void Build(double x, const std::vector<uint32_t>& edges, const OutlineEdges& o) {
    x_ = x;
    crossings_.clear();
    upright_.clear();
    corners_.clear();
    for (uint32_t a : edges) {
      const EdgeSegmentRecord& s = o.edges[a];
      if (s.x1 == x && s.x2 == x) {
        upright_.push_back(a);
      } else if ((s.x1 <= x) != (s.x2 <= x)) {
        const double y =
            s.y1 + (static_cast<double>(s.y2) - s.y1) * (x - s.x1) / (static_cast<double>(s.x2) - s.x1);
        crossings_.push_back({y, a});
      } else if (s.x1 == x || s.x2 == x) {
        // A corner on the line whose sides both leave to one side: a point
        // of the area, crossed by no ray.
        corners_.push_back(a);
      }
    }
    std::sort(crossings_.begin(), crossings_.end());
    hint_ = 0;
    depth_.assign(1, 0);
    parity_.assign(o.first.size(), 0);
    int32_t depth = 0;
    for (const auto& [y, a] : crossings_) {
      uint8_t& p = parity_[static_cast<size_t>(o.outline[a])];
      depth += p == 0 ? 1 : -1;
      p ^= 1;
      depth_.push_back(depth);
    }
  }

  bool Inside(double y, const OutlineEdges& o) const {
    for (uint32_t a : upright_) {
      const EdgeSegmentRecord& s = o.edges[a];
      if (std::min(s.y1, s.y2) <= y && y <= std::max(s.y1, s.y2)) return true;
    }
    for (uint32_t a : corners_) {
      const EdgeSegmentRecord& s = o.edges[a];
      if ((s.x1 == x_ && s.y1 == y) || (s.x2 == x_ && s.y2 == y)) return true;
    }
    // The rows of a column ask from the bottom up.
    size_t count = SearchFrom(crossings_, hint_, [y](const auto& c) { return c.first < y - 1; });
    const auto below = crossings_.begin() + static_cast<std::ptrdiff_t>(count);
    for (auto c = below; c != crossings_.end() && c->first <= y + 1; ++c) {
      const EdgeSegmentRecord& s = o.edges[c->second];
      const bool leftToRight = s.x1 < s.x2;
      const int32_t side =
          leftToRight ? Turn(s.x1, s.y1, s.x2, s.y2, x_, y) : Turn(s.x2, s.y2, s.x1, s.y1, x_, y);
      if (side == 0) return true;
      if (side > 0) ++count;
    }
    return depth_[count] > 0;
  }

 private:
  double x_ = 0;
  std::vector<std::pair<double, uint32_t>> crossings_;  // y at the line, edge
  std::vector<uint32_t> upright_, corners_;
  std::vector<int32_t> depth_;  // outlines holding the points above the first i crossings
  std::vector<uint8_t> parity_;
  mutable size_t hint_ = 0;  // the last search's answer
};

// The sides of one outline over a column: those running across the whole
// column bottom to top (they do not cross inside it), the others apart.
// Whether a point strictly inside the column lies in the outline takes a
// binary search over the first and a scan of the others, exact where a side
// passes within a unit of the point.
class ColumnOrder {
 public:
  void Build(double xl, double xr, const std::vector<uint32_t>& edges, const EdgeList& all) {
    all_ = &all;
    across_.clear();
    other_.clear();
    const double xm = (xl + xr) / 2;
    for (uint32_t a : edges) {
      const EdgeSegmentRecord& s = all[a];
      const int32_t left = std::min(s.x1, s.x2), right = std::max(s.x1, s.x2);
      if (right <= xl || left >= xr) continue;  // never meets a point strictly inside
      if (left <= xl && right >= xr) {
        across_.push_back(a);
      } else {
        other_.push_back(a);
      }
    }
    std::sort(across_.begin(), across_.end(),
              [&](uint32_t a, uint32_t b) { return YAt(a, xm) < YAt(b, xm); });
    hint_ = 0;
  }

  bool Inside(double x, double y) const {
    int32_t below = 0;
    for (uint32_t a : other_) {
      const int32_t side = Side(a, x, y);
      if (side == 2) continue;
      if (side == 0) return true;
      const EdgeSegmentRecord& s = (*all_)[a];
      if ((s.x1 <= x) != (s.x2 <= x) && side > 0) ++below;
    }
    // The bands of a cell ask from the bottom up, the cells of a column too.
    size_t first = SearchFrom(across_, hint_, [&](uint32_t a) { return YAt(a, x) < y - 1; });
    below += static_cast<int32_t>(first);
    for (; first < across_.size() && YAt(across_[first], x) <= y + 1; ++first) {
      const int32_t side = Side(across_[first], x, y);
      if (side == 0) return true;
      if (side > 0) ++below;
    }
    return below % 2 != 0;
  }

 private:
  double YAt(uint32_t a, double x) const {
    const EdgeSegmentRecord& s = (*all_)[a];
    return s.y1 + (static_cast<double>(s.y2) - s.y1) * (x - s.x1) / (static_cast<double>(s.x2) - s.x1);
  }
  // 1 when the point lies above the side, -1 below, 0 on it, 2 when the
  // side does not reach the point's x.
  int32_t Side(uint32_t a, double x, double y) const {
    const EdgeSegmentRecord& s = (*all_)[a];
    if (x < std::min(s.x1, s.x2) || x > std::max(s.x1, s.x2)) return 2;
    if (s.x1 == s.x2) return std::min(s.y1, s.y2) <= y && y <= std::max(s.y1, s.y2) ? 0 : 2;
    const bool leftToRight = s.x1 < s.x2;
    const int32_t side =
        leftToRight ? Turn(s.x1, s.y1, s.x2, s.y2, x, y) : Turn(s.x2, s.y2, s.x1, s.y1, x, y);
    return side;
  }

  const EdgeList* all_ = nullptr;
  std::vector<uint32_t> across_, other_;
  mutable size_t hint_ = 0;  // the last search's answer
};

// Only the cells near a side are tested one by one; the rows between them
// lie wholly inside or outside, so one test classes each such run. Whether
// a point lies in the area is counted on the sides of the outlines crossing
// the column (inside or on a side of any outline), which for simple
// outlines is what their triangles cover.
class SweptGrid : public CellGrid {
 public:
  SweptGrid(const CoordinateList& xs, const CoordinateList& ys, int32_t margin, const OutlineEdges& outlines)
      : CellGrid(xs, ys, margin), o_(outlines), parity_(outlines.first.size(), 0) {
    const EdgeList& e = o_.edges;
    byLeft_.resize(e.size() - 1);
    for (size_t k = 1; k < e.size(); ++k) byLeft_[k - 1] = static_cast<uint32_t>(k);
    std::sort(byLeft_.begin(), byLeft_.end(), [&](uint32_t a, uint32_t b) {
      return std::min(e[a].x1, e[a].x2) < std::min(e[b].x1, e[b].x2);
    });
  }

  bool UsesTriangles() const override { return false; }

  // The cells near a side, tested one by one: false beyond the bound.
  bool Fits() {
    size_t tested = 0;
    return ForEachColumn([&](size_t k, const std::vector<uint32_t>& column) {
      for (uint32_t a : column) {
        const auto [first, last] = NearRows(o_.edges[a], xs_[k - 1], xs_[k]);
        tested += last - first;
      }
      return tested <= kMostSweptCells;
    });
  }

  void Walk(ShapeWriter& writer, const RunClass& classify) override {
    const EdgeList& e = o_.edges;
    std::vector<std::pair<uint32_t, uint32_t>> near;  // (row, edge)
    EdgeList rowEdges;
    ForEachColumn([&](size_t k, const std::vector<uint32_t>& column) {
      if (!writer.Poll()) return false;
      near.clear();
      for (uint32_t a : column) {
        const auto [first, last] = NearRows(e[a], xs_[k - 1], xs_[k]);
        for (size_t j = first; j < last; ++j) near.emplace_back(static_cast<uint32_t>(j), a);
      }
      std::sort(near.begin(), near.end());
      left_.Build(xs_[k - 1] + margin_, column, o_);
      right_.Build(xs_[k] - margin_, column, o_);
      size_t from = 2, n = 0;
      bool keptHere = false;
      while (from < ys_.size() && writer.Ok()) {
        const size_t row = n < near.size() ? near[n].first : ys_.size();
        if (from < row) {
          // A run far from every side: its first cell classes it.
          keptHere = Keep(classify, {k, from, row - 1, false, CornerMask(k, from, column)}) || keptHere;
          from = row;
          continue;
        }
        rowEdges.assign(1, EdgeSegmentRecord{});
        const size_t firstNear = n;
        for (; n < near.size() && near[n].first == row; ++n) rowEdges.push_back(e[near[n].second]);
        int32_t crossing = 0;
        const bool crosses = IsRectCrossingEdges(crossing, Corners(k, row), margin_, rowEdges);
        if (classify({k, row, row, crosses, CornerMask(k, row, column)})) {
          kept_.push_back({Cell(k, row), columns_.size(), {}});
          for (size_t m = firstNear; m < n; ++m) kept_.back().edges.push_back(near[m].second);
          keptHere = true;
        }
        from = row + 1;
      }
      if (keptHere) columns_.push_back(column);
      writer.Flush();
      return true;
    });
  }

  void CutKept(ShapeWriter& writer, bool inside) override {
    EdgeList candidates, cellEdges;
    TriangleList none(1), noTriangles;
    ColumnOrder order;
    for (size_t k = 0; k < kept_.size() && writer.Poll(); ++k) {
      const Kept& c = kept_[k];
      candidates.assign(1, EdgeSegmentRecord{});
      for (uint32_t a : c.edges) candidates.push_back(o_.edges[a]);
      BoxShare(c.cell.xl, c.cell.yb, c.cell.xr, c.cell.yt, candidates, none, cellEdges, noTriangles);
      const std::vector<uint32_t>& column = columns_[c.column];
      if (o_.first.size() > 1) {
        CutCell(
            writer, c.cell, cellEdges, [&](double x, double y) { return InUnion(x, y, column); }, inside);
        continue;
      }
      if (k == 0 || kept_[k - 1].column != c.column) order.Build(c.cell.xl, c.cell.xr, column, o_.edges);
      CutCell(
          writer, c.cell, cellEdges, [&](double x, double y) { return order.Inside(x, y); }, inside);
    }
  }

 private:
  // Edges whose boxes come this near a column are the column's; a side this
  // near a row makes it a row tested on its own.
  static constexpr double kColumnReach = 8;
  static constexpr double kRowReach = 16;

  // Calls `visit(k, edges)` for the columns k = 2.. in turn with the edges
  // whose boxes come within kColumnReach of the column, ascending; stops
  // when `visit` returns false.
  template <class Visit>
  bool ForEachColumn(Visit visit) const {
    const EdgeList& e = o_.edges;
    std::vector<uint32_t> active, column;
    size_t next = 0;
    for (size_t k = 2; k < xs_.size(); ++k) {
      const double x0 = xs_[k - 1], x1 = xs_[k];
      while (next < byLeft_.size() && std::min(e[byLeft_[next]].x1, e[byLeft_[next]].x2) <= x1 + kColumnReach)
        active.push_back(byLeft_[next++]);
      std::erase_if(active, [&](uint32_t a) { return std::max(e[a].x1, e[a].x2) < x0 - kColumnReach; });
      column = active;
      std::sort(column.begin(), column.end());
      if (!visit(k, column)) return false;
    }
    return true;
  }

  struct Kept {
    DeferredCell cell;
    size_t column;                // in columns_
    std::vector<uint32_t> edges;  // the edges near the cell
  };

  bool Keep(const RunClass& classify, const CellRun& run) {
    if (!classify(run)) return false;
    // Not met on simple outlines; kept cell by cell all the same.
    for (size_t j = run.first; j <= run.last; ++j)
      kept_.push_back({Cell(run.column, j), columns_.size(), {}});
    return true;
  }

  // The rows the edge passes within kRowReach of, where it runs over the
  // column and a little beyond: first..last - 1.
  std::pair<size_t, size_t> NearRows(const EdgeSegmentRecord& s, double x0, double x1) const {
    double low = std::min(s.y1, s.y2), high = std::max(s.y1, s.y2);
    if (s.x1 != s.x2) {
      const double from = std::max<double>(std::min(s.x1, s.x2), x0 - kRowReach);
      const double to = std::min<double>(std::max(s.x1, s.x2), x1 + kRowReach);
      if (from > to) return {0, 0};
      const double slope = (static_cast<double>(s.y2) - s.y1) / (static_cast<double>(s.x2) - s.x1);
      const double ya = s.y1 + slope * (from - s.x1), yb = s.y1 + slope * (to - s.x1);
      low = std::max(low, std::min(ya, yb) - 1);
      high = std::min(high, std::max(ya, yb) + 1);
    }
    low -= kRowReach;
    high += kRowReach;
    // Rows j >= 2 with ys[j - 1] <= high and ys[j] >= low.
    const auto first = std::lower_bound(ys_.begin() + 1, ys_.end(), low) - ys_.begin();
    const auto last = std::upper_bound(ys_.begin() + 1, ys_.end(), high) - ys_.begin() + 1;
    const size_t from = static_cast<size_t>(std::max<std::ptrdiff_t>(first, 2));
    return {from, std::max(from, std::min(ys_.size(), static_cast<size_t>(last)))};
  }

  // The corners of the cell moved by the margin, as the corner test takes
  // them, each a bit when in the area.
  int32_t CornerMask(size_t column, size_t row, const std::vector<uint32_t>& edges) {
    (void)column;
    (void)edges;
    const double m = margin_;
    const double yb = ys_[row - 1] + m, yt = ys_[row] - m;
    return (left_.Inside(yb, o_) ? 1 : 0) | (left_.Inside(yt, o_) ? 2 : 0) | (right_.Inside(yt, o_) ? 4 : 0) |
           (right_.Inside(yb, o_) ? 8 : 0);
  }

  // Inside or on a side of any outline: the crossings of a ray from the
  // point straight down, counted per outline.
  bool InUnion(double x, double y, const std::vector<uint32_t>& edges) {
    bool in = false;
    touched_.clear();
    for (uint32_t a : edges) {
      const EdgeSegmentRecord& s = o_.edges[a];
      if (x < std::min(s.x1, s.x2) || x > std::max(s.x1, s.x2)) continue;
      const bool leftToRight = s.x1 < s.x2 || (s.x1 == s.x2 && s.y1 <= s.y2);
      const double ax = leftToRight ? s.x1 : s.x2, ay = leftToRight ? s.y1 : s.y2;
      const double bx = leftToRight ? s.x2 : s.x1, by = leftToRight ? s.y2 : s.y1;
      int32_t side = 0;
      if (ax != bx) {
        // Clear of the side by more than a unit: its height at x decides.
        const double d = y - (ay + (by - ay) * (x - ax) / (bx - ax));
        side = d > 1 ? 1 : (d < -1 ? -1 : 0);
      }
      if (side == 0) side = Turn(ax, ay, bx, by, x, y);
      if (side == 0 && std::min(ay, by) <= y && y <= std::max(ay, by)) {
        in = true;
        break;
      }
      // Each side spanning the ray's x half-open, so a corner counts once.
      if ((s.x1 <= x) != (s.x2 <= x) && side > 0) {
        const auto o = static_cast<size_t>(o_.outline[a]);
        if ((parity_[o] & 2) == 0) {
          parity_[o] |= 2;
          touched_.push_back(o_.outline[a]);
        }
        parity_[o] ^= 1;
      }
    }
    for (int32_t t : touched_) {
      in = in || (parity_[static_cast<size_t>(t)] & 1) != 0;
      parity_[static_cast<size_t>(t)] = 0;
    }
    return in;
  }

  const OutlineEdges& o_;
  std::vector<uint32_t> byLeft_;
  std::vector<std::vector<uint32_t>> columns_;  // the edges of each column with kept cells
  VerticalLine left_, right_;                   // through the corners of the column's cells
  std::vector<Kept> kept_;
  std::vector<uint8_t> parity_;
  std::vector<int32_t> touched_;
};

PourCut Result(const ShapeWriter& writer) { return writer.Ok() ? PourCut::kDone : PourCut::kStopped; }

// The grid the cut takes: the swept one where every outline is simple, else
// every cell tested (the outlines' triangles then decide what is inside).
// Null when the cut would take too long.
std::unique_ptr<CellGrid> ChooseGrid(const OutlineEdges& outlines, size_t corners, int32_t margin,
                                     PourCellTests tests, CoordinateList& xs, CoordinateList& ys) {
  if (tests == PourCellTests::kNearSides && corners <= kMostSweptCorners && outlines.Simple()) {
    SweptCutLists(outlines.edges, xs, ys);
    auto swept = std::make_unique<SweptGrid>(xs, ys, margin, outlines);
    if (!swept->Fits()) return nullptr;
    return swept;
  }
  if (corners > kMostCorners || !CutLists(outlines.edges, xs, ys)) return nullptr;
  return std::make_unique<FullGrid>(xs, ys, margin, outlines.edges);
}

}  // namespace

PourCut DecomposePourArea(const PointArray& outline, PourFillSink& sink, PourCellTests tests) {
  TriangleList& triangles = SharedTriangles();
  triangles.assign(1, TriangleRecord{});
  const EmptiedOnReturn emptied(triangles);
  if (static_cast<int32_t>(outline.size()) - 2 < 3) return PourCut::kDone;
  if (outline.size() > kMostSweptCorners) return PourCut::kTooComplex;
  PointArray w;
  NormalisePolygon(w, outline);
  DropCollinearVertices(w);
  ShapeWriter writer(sink);
  if (w.size() == 4) {
    writer.Triangle(w[1].x, w[1].y, w[2].x, w[2].y, w[3].x, w[3].y);
    return Result(writer);
  }
  BluntDiagonalTips(w);
  OutlineEdges edges;
  edges.Add(w);
  CoordinateList xs, ys;
  std::unique_ptr<CellGrid> grid = ChooseGrid(edges, outline.size(), -2, tests, xs, ys);
  if (!grid) return PourCut::kTooComplex;
  if (grid->UsesTriangles()) TriangulatePolygon(w, triangles);
  if (xs.size() == 3 && ys.size() == 3) {
    writer.Rectangle(xs[1], ys[1], xs[2] - xs[1], ys[2] - ys[1]);
    return Result(writer);
  }
  grid->Walk(writer, [&](const CellRun& r) {
    if (!r.crosses && r.mask == 0) {
      writer.Flush();
      return false;
    }
    if (!r.crosses && r.mask == 15) {
      writer.AddToRun(xs[r.column - 1], ys[r.first - 1], xs[r.column], ys[r.last]);
      return false;
    }
    writer.Flush();
    return true;
  });
  grid->CutKept(writer, true);
  return Result(writer);
}

PourCut DecomposeOutsideAreas(const std::vector<PointArray>& outlines, const std::array<int32_t, 4>& areaBox,
                              const std::array<int32_t, 4>& boardFrame, PourFillSink& sink,
                              PourCellTests tests) {
  TriangleList& triangles = SharedTriangles();
  triangles.assign(1, TriangleRecord{});
  const EmptiedOnReturn emptied(triangles);
  size_t corners = 0;
  for (const PointArray& outline : outlines) corners += outline.size();
  if (corners > kMostSweptCorners) return PourCut::kTooComplex;
  ShapeWriter writer(sink);
  OutlineEdges edges;
  std::vector<PointArray> kept;
  for (size_t k = 0; k < outlines.size() && writer.Poll(); ++k) {
    if (static_cast<int32_t>(outlines[k].size()) - 2 < 3) continue;
    PointArray w;
    NormalisePolygon(w, outlines[k]);
    // An outline without area (all its corners on one line) covers nothing.
    if (!HasArea(w)) continue;
    // A corner given twice, or a spike of no width, would make the outline
    // look self-touching and be cut cell by cell: refused when large.
    DropCollinearVertices(w);
    BluntDiagonalTips(w);
    edges.Add(w);
    kept.push_back(std::move(w));
  }
  if (!writer.Ok()) return PourCut::kStopped;
  double xl = std::min(areaBox[0], boardFrame[0]), yb = std::min(areaBox[1], boardFrame[1]);
  double xr = std::max(areaBox[2], boardFrame[2]), yt = std::max(areaBox[3], boardFrame[3]);
  if (edges.edges.size() == 1) {
    // No area to spare: all of the box lies outside.
    writer.Rectangle(xl, yb, xr - xl, yt - yb);
    return Result(writer);
  }
  CoordinateList xs, ys;
  std::unique_ptr<CellGrid> grid = ChooseGrid(edges, corners, 2, tests, xs, ys);
  if (!grid) return PourCut::kTooComplex;
  if (grid->UsesTriangles())
    for (const PointArray& w : kept) TriangulatePolygon(w, triangles);
  // The margins meet the cells of the areas' corners exactly.
  const double ax1 = xs[1], ay1 = ys[1], ax2 = xs.back(), ay2 = ys.back();
  xl = std::min(xl, ax1);
  yb = std::min(yb, ay1);
  xr = std::max(xr, ax2);
  yt = std::max(yt, ay2);
  writer.Rectangle(xl, yb, ax1 - xl, yt - yb);
  writer.Rectangle(ax2, yb, xr - ax2, yt - yb);
  writer.Rectangle(ax1, yb, ax2 - ax1, ay1 - yb);
  writer.Rectangle(ax1, ay2, ax2 - ax1, yt - ay2);
  grid->Walk(writer, [&](const CellRun& r) {
    const bool outside = r.mask == 0;
    if (outside && !r.crosses) {
      writer.AddToRun(xs[r.column - 1], ys[r.first - 1], xs[r.column], ys[r.last]);
      return false;
    }
    writer.Flush();
    return !(!outside && r.mask == 15 && !r.crosses);
  });
  grid->CutKept(writer, false);
  return Result(writer);
}

PourCut RelieveAreaFill(int32_t layer, PourFillSink& sink) {
  const int32_t symbol = layed::SpecialSymbolId(layed::kCopperOffset);
  std::vector<PointArray> outlines;
  std::array<int32_t, 4> box{220000000, 220000000, -220000000, -220000000};
  ForEachPourOutline(symbol, layer, [&](PointArray& outline, int32_t first, int32_t last) {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    layed::FrameItemRange(symbol, first, last, x1, y1, x2, y2);
    box = {std::min(box[0], x1), std::min(box[1], y1), std::max(box[2], x2), std::max(box[3], y2)};
    outlines.push_back(std::move(outline));
  });
  layed::UpdateBoardFrame();
  return DecomposeOutsideAreas(outlines, box, layed::Board().boardFrame, sink);
}

}  // namespace layps
