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

int32_t ToLong(double v) { return static_cast<int32_t>(rt::Round(v)); }
int32_t Sign(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

int32_t Turn(double x1, double y1, double x2, double y2, double x3, double y3) {
  return frame::GetTurnDirection(x1, y1, x2, y2, x3, y3);
}

class ShapeWriter {
 public:
  explicit ShapeWriter(std::vector<PourFillShape>& out) : out_(out) {}

  // A full cell: starts the column's run or makes it taller.
  void AddToRun(double xl, double yb, double xr, double yt) {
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
    Rectangle(x_, y_, width_, height_);
    pending_ = false;
  }
  void Rectangle(double x, double y, double w, double h) {
    out_.push_back({PourFillShape::Kind::kRectangle, {ToLong(x), ToLong(y), ToLong(w), ToLong(h), 0, 0}});
  }
  void Triangle(double x0, double y0, double x1, double y1, double x2, double y2) {
    out_.push_back(
        {PourFillShape::Kind::kTriangle,
         {ToLong(x0), ToLong(y0), ToLong(x1 - x0), ToLong(y1 - y0), ToLong(x2 - x0), ToLong(y2 - y0)}});
  }

 private:
  std::vector<PourFillShape>& out_;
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

// Adds the crossings of the scan segments on every value of one list into
// the other, until neither grows.
void RefineCellGrid(CoordinateList& xs, CoordinateList& ys, const EdgeList& edges) {
  for (bool grew = true; grew;) {
    grew = false;
    const CoordinateList columns = xs;
    for (size_t k = 1; k < columns.size(); ++k) {
      int32_t added = 0;
      const int32_t x = ToLong(columns[k]);
      CollectEdgeCrossings(added, {x, ToLong(ys[1]), x, ToLong(ys.back())}, edges, ys, 0);
      grew = grew || added != 0;
    }
    const CoordinateList rows = ys;
    for (size_t k = 1; k < rows.size(); ++k) {
      int32_t added = 0;
      const int32_t y = ToLong(rows[k]);
      CollectEdgeCrossings(added, {ToLong(xs[1]), y, ToLong(xs.back()), y}, edges, xs, 1);
      grew = grew || added != 0;
    }
  }
}

void WriteHalfCell(ShapeWriter& writer, int32_t mask, double xl, double yb, double xr, double yt) {
  switch (mask & 15) {
    case 1:
    case 11: writer.Triangle(xl, yt, xl, yb, xr, yb); break;
    case 2:
    case 7: writer.Triangle(xr, yt, xl, yt, xl, yb); break;
    case 4:
    case 14: writer.Triangle(xl, yt, xr, yt, xr, yb); break;
    case 8:
    case 13: writer.Triangle(xr, yt, xr, yb, xl, yb); break;
    default: break;
  }
}

// The complementary halves: the part of a sub-cell outside the area.
void WriteOutsideHalfCell(ShapeWriter& writer, int32_t mask, double x0, double y0, double x1, double y1) {
  switch (mask & 15) {
    case 1:
    case 11: writer.Triangle(x1, y1, x0, y1, x1, y0); break;
    case 2:
    case 7: writer.Triangle(x1, y0, x0, y0, x1, y1); break;
    case 4:
    case 14: writer.Triangle(x0, y0, x0, y1, x1, y0); break;
    case 8:
    case 13: writer.Triangle(x0, y1, x0, y0, x1, y1); break;
    default: break;
  }
}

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

// The cell cut along the edges that reach into it: each sub-cell, column by
// column, with whether no corner lies inside the area and which corners do
// the area; the writer's run is flushed after each column.
template <class Visit>
void SubdivideCell(ShapeWriter& writer, const DeferredCell& cell, const EdgeList& edges, Visit visit) {
  EdgeList cellEdges;
  TriangleList cellTriangles;
  BoxShare(cell.xl, cell.yb, cell.xr, cell.yt, edges, SharedTriangles(), cellEdges, cellTriangles);
  CoordinateList xs = {0, cell.xl, cell.xr};
  CoordinateList ys = {0, cell.yb, cell.yt};
  RefineCellGrid(xs, ys, cellEdges);
  for (size_t k = 2; k < xs.size(); ++k) {
    for (size_t j = 2; j < ys.size(); ++j) {
      const double xl = xs[k - 1], xr = xs[k], yb = ys[j - 1], yt = ys[j];
      int32_t mask = 0;
      const bool outside =
          TestQuadCornersInArea({xl, yb, xl, yt, xr, yt, xr, yb}, cellTriangles, mask, 1.0, true);
      visit(outside, mask, xl, yb, xr, yt);
    }
    writer.Flush();
  }
}

// The area's share of a cell on its outline.
void FillCell(ShapeWriter& writer, const DeferredCell& cell, const EdgeList& edges) {
  SubdivideCell(writer, cell, edges,
                [&](bool outside, int32_t mask, double xl, double yb, double xr, double yt) {
                  if (outside) {
                    writer.Flush();
                  } else if (mask == 15) {
                    writer.AddToRun(xl, yb, xr, yt);
                  } else {
                    writer.Flush();
                    WriteHalfCell(writer, mask, xl, yb, xr, yt);
                  }
                });
}

// What lies outside the area of a cell on its outline.
void FillOutsideCell(ShapeWriter& writer, const DeferredCell& cell, const EdgeList& edges) {
  SubdivideCell(writer, cell, edges,
                [&](bool outside, int32_t mask, double xl, double yb, double xr, double yt) {
                  if (outside) {
                    writer.AddToRun(xl, yb, xr, yt);
                  } else {
                    writer.Flush();
                    WriteOutsideHalfCell(writer, mask, xl, yb, xr, yt);
                  }
                });
}

// The coordinate lists of the edges' first points, with the crossings of
// the edges among themselves.
void CutLists(const EdgeList& edges, CoordinateList& xs, CoordinateList& ys) {
  xs.assign(1, 0);
  ys.assign(1, 0);
  for (size_t k = 1; k < edges.size(); ++k) {
    xs.push_back(edges[k].x1);
    ys.push_back(edges[k].y1);
  }
  SortUniqueReals(xs);
  SortUniqueReals(ys);
  for (size_t k = 1; k < edges.size(); ++k) {
    int32_t added = 0;
    CollectEdgeCrossings(added, edges[k], edges, ys, 0);
    CollectEdgeCrossings(added, edges[k], edges, xs, 1);
  }
}

}  // namespace

std::vector<PourFillShape> DecomposePourArea(const PointArray& outline) {
  std::vector<PourFillShape> shapes;
  TriangleList& triangles = SharedTriangles();
  triangles.assign(1, TriangleRecord{});
  if (static_cast<int32_t>(outline.size()) - 2 < 3) return shapes;
  PointArray w;
  NormalisePolygon(w, outline);
  DropCollinearVertices(w);
  ShapeWriter writer(shapes);
  if (w.size() == 4) {
    writer.Triangle(w[1].x, w[1].y, w[2].x, w[2].y, w[3].x, w[3].y);
    return shapes;
  }
  BluntDiagonalTips(w);
  TriangulatePolygon(w, triangles);
  const EdgeList edges = EdgesOf(w);
  CoordinateList xs, ys;
  CutLists(edges, xs, ys);
  if (xs.size() == 3 && ys.size() == 3) {
    writer.Rectangle(xs[1], ys[1], xs[2] - xs[1], ys[2] - ys[1]);
    triangles.assign(1, TriangleRecord{});
    return shapes;
  }
  std::vector<DeferredCell> deferred;
  EdgeList columnEdges;
  TriangleList columnTriangles;
  for (size_t k = 2; k < xs.size(); ++k) {
    BoxShare(xs[k - 1], -kEverywhere, xs[k], kEverywhere, edges, triangles, columnEdges, columnTriangles);
    for (size_t j = 2; j < ys.size(); ++j) {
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
  for (const DeferredCell& cell : deferred) FillCell(writer, cell, edges);
  triangles.assign(1, TriangleRecord{});
  return shapes;
}

std::vector<PourFillShape> DecomposeOutsideAreas(const std::vector<PointArray>& outlines,
                                                 const std::array<int32_t, 4>& areaBox,
                                                 const std::array<int32_t, 4>& boardFrame) {
  std::vector<PourFillShape> shapes;
  TriangleList& triangles = SharedTriangles();
  triangles.assign(1, TriangleRecord{});
  EdgeList edges(1);
  bool any = false;
  for (const PointArray& outline : outlines) {
    if (static_cast<int32_t>(outline.size()) - 2 < 3) continue;
    any = true;
    PointArray w;
    NormalisePolygon(w, outline);
    BluntDiagonalTips(w);
    TriangulatePolygon(w, triangles);
    const EdgeList own = EdgesOf(w);
    edges.insert(edges.end(), own.begin() + 1, own.end());
  }
  if (!any) {
    triangles.assign(1, TriangleRecord{});
    return shapes;
  }
  const double ax1 = areaBox[0], ay1 = areaBox[1], ax2 = areaBox[2], ay2 = areaBox[3];
  const double xl = std::min(ax1, static_cast<double>(boardFrame[0]));
  const double yb = std::min(ay1, static_cast<double>(boardFrame[1]));
  const double xr = std::max(ax2, static_cast<double>(boardFrame[2]));
  const double yt = std::max(ay2, static_cast<double>(boardFrame[3]));
  ShapeWriter writer(shapes);
  writer.Rectangle(xl, yb, ax1 - xl, yt - yb);
  writer.Rectangle(ax2, yb, xr - ax2, yt - yb);
  writer.Rectangle(ax1, yb, ax2 - ax1, ay1 - yb);
  writer.Rectangle(ax1, ay2, ax2 - ax1, yt - ay2);
  CoordinateList xs, ys;
  CutLists(edges, xs, ys);
  std::vector<DeferredCell> refine;
  EdgeList columnEdges;
  TriangleList columnTriangles;
  for (size_t m = 2; m < xs.size(); ++m) {
    BoxShare(xs[m - 1], -kEverywhere, xs[m], kEverywhere, edges, triangles, columnEdges, columnTriangles);
    for (size_t i = 2; i < ys.size(); ++i) {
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
  for (const DeferredCell& cell : refine) FillOutsideCell(writer, cell, edges);
  triangles.assign(1, TriangleRecord{});
  return shapes;
}

std::vector<PourFillShape> RelieveAreaFillShapes(int32_t layer) {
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
  return DecomposeOutsideAreas(outlines, box, layed::Board().boardFrame);
}

}  // namespace layps
