#include "post/services/pour_cells.h"

#include <algorithm>
#include <cmath>

#include "frame/geometry.h"
#include "layout/data/board.h"
#include "layout/data/item_groups.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "post/services/containment.h"

namespace layps {

namespace {

constexpr int32_t kBluntStep = 2540;

int32_t ToLong(double v) { return rt::ClampLng(v); }
int32_t Sign(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

int32_t Turn(double x1, double y1, double x2, double y2, double x3, double y3) {
  return frame::GetTurnDirection(x1, y1, x2, y2, x3, y3);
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
void CutCell(ShapeWriter& writer, const DeferredCell& cell, const EdgeList& edges, bool inside) {
  EdgeList cellEdges;
  TriangleList cellTriangles;
  BoxShare(cell.xl, cell.yb, cell.xr, cell.yt, edges, SharedTriangles(), cellEdges, cellTriangles);
  std::vector<Piece> pieces;
  std::vector<double> cuts = {cell.xl, cell.xr};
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
  std::vector<const Piece*> bands;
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
      if (InArea(xm, (ylo + yhi) / 2, cellTriangles) != inside) {
        writer.Flush();
        continue;
      }
      WriteBand(writer, xa, xb, lo, hi);
    }
    writer.Flush();
  }
}

// Bounds of one cut: the corners of its outlines, and the cells of their
// grid (the square of the distinct coordinates, each tested against the
// sides and triangles near it).
constexpr size_t kMostCorners = 5000;
constexpr double kMostCells = 4e6;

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

PourCut Result(const ShapeWriter& writer) { return writer.Ok() ? PourCut::kDone : PourCut::kStopped; }

}  // namespace

PourCut DecomposePourArea(const PointArray& outline, PourFillSink& sink) {
  TriangleList& triangles = SharedTriangles();
  triangles.assign(1, TriangleRecord{});
  const EmptiedOnReturn emptied(triangles);
  if (static_cast<int32_t>(outline.size()) - 2 < 3) return PourCut::kDone;
  if (outline.size() > kMostCorners) return PourCut::kTooComplex;
  PointArray w;
  NormalisePolygon(w, outline);
  DropCollinearVertices(w);
  ShapeWriter writer(sink);
  if (w.size() == 4) {
    writer.Triangle(w[1].x, w[1].y, w[2].x, w[2].y, w[3].x, w[3].y);
    return Result(writer);
  }
  BluntDiagonalTips(w);
  TriangulatePolygon(w, triangles);
  const EdgeList edges = EdgesOf(w);
  CoordinateList xs, ys;
  if (!CutLists(edges, xs, ys)) return PourCut::kTooComplex;
  if (xs.size() == 3 && ys.size() == 3) {
    writer.Rectangle(xs[1], ys[1], xs[2] - xs[1], ys[2] - ys[1]);
    return Result(writer);
  }
  std::vector<DeferredCell> deferred;
  EdgeList columnEdges;
  TriangleList columnTriangles;
  for (size_t k = 2; k < xs.size() && writer.Poll(); ++k) {
    BoxShare(xs[k - 1], -kEverywhere, xs[k], kEverywhere, edges, triangles, columnEdges, columnTriangles);
    for (size_t j = 2; j < ys.size() && writer.Ok(); ++j) {
      const double xl = xs[k - 1], xr = xs[k], yb = ys[j - 1], yt = ys[j];
      const CellCorners cell{xl, yb, xl, yt, xr, yt, xr, yb};
      int32_t crossing = 0, mask = 0;
      const bool crosses = IsRectCrossingEdges(crossing, cell, -2, columnEdges);
      const bool clear = TestQuadCornersInArea(cell, columnTriangles, mask, -2.0, false);
      if (!crosses && clear) {
        writer.Flush();
      } else if (!crosses && mask == 15) {
        writer.AddToRun(xl, yb, xr, yt);
      } else {
        writer.Flush();
        deferred.push_back({xl, yt, xr, yb});
      }
    }
    writer.Flush();
  }
  for (size_t k = 0; k < deferred.size() && writer.Poll(); ++k) CutCell(writer, deferred[k], edges, true);
  return Result(writer);
}

PourCut DecomposeOutsideAreas(const std::vector<PointArray>& outlines, const std::array<int32_t, 4>& areaBox,
                              const std::array<int32_t, 4>& boardFrame, PourFillSink& sink) {
  TriangleList& triangles = SharedTriangles();
  triangles.assign(1, TriangleRecord{});
  const EmptiedOnReturn emptied(triangles);
  size_t corners = 0;
  for (const PointArray& outline : outlines) corners += outline.size();
  if (corners > kMostCorners) return PourCut::kTooComplex;
  ShapeWriter writer(sink);
  EdgeList edges(1);
  for (size_t k = 0; k < outlines.size() && writer.Poll(); ++k) {
    if (static_cast<int32_t>(outlines[k].size()) - 2 < 3) continue;
    PointArray w;
    NormalisePolygon(w, outlines[k]);
    // An outline without area (all its corners on one line) covers nothing.
    if (!HasArea(w)) continue;
    BluntDiagonalTips(w);
    TriangulatePolygon(w, triangles);
    const EdgeList own = EdgesOf(w);
    edges.insert(edges.end(), own.begin() + 1, own.end());
  }
  if (!writer.Ok()) return PourCut::kStopped;
  double xl = std::min(areaBox[0], boardFrame[0]), yb = std::min(areaBox[1], boardFrame[1]);
  double xr = std::max(areaBox[2], boardFrame[2]), yt = std::max(areaBox[3], boardFrame[3]);
  if (edges.size() == 1) {
    // No area to spare: all of the box lies outside.
    writer.Rectangle(xl, yb, xr - xl, yt - yb);
    return Result(writer);
  }
  CoordinateList xs, ys;
  if (!CutLists(edges, xs, ys)) return PourCut::kTooComplex;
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
  std::vector<DeferredCell> refine;
  EdgeList columnEdges;
  TriangleList columnTriangles;
  for (size_t m = 2; m < xs.size() && writer.Poll(); ++m) {
    BoxShare(xs[m - 1], -kEverywhere, xs[m], kEverywhere, edges, triangles, columnEdges, columnTriangles);
    for (size_t i = 2; i < ys.size() && writer.Ok(); ++i) {
      const double x0 = xs[m - 1], x1 = xs[m], y0 = ys[i - 1], y1 = ys[i];
      const CellCorners cell{x0, y0, x0, y1, x1, y1, x1, y0};
      int32_t crossing = 0, mask = 0;
      const bool crosses = IsRectCrossingEdges(crossing, cell, 2, columnEdges);
      const bool outside = TestQuadCornersInArea(cell, columnTriangles, mask, 2.0, false);
      if (outside && !crosses) {
        writer.AddToRun(x0, y0, x1, y1);
        continue;
      }
      writer.Flush();
      if (!outside && mask == 15 && !crosses) continue;
      refine.push_back({x0, y1, x1, y0});
    }
    writer.Flush();
  }
  for (size_t k = 0; k < refine.size() && writer.Poll(); ++k) CutCell(writer, refine[k], edges, false);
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
