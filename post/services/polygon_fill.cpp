/*
 * Turns polygon outlines into triangles, which are either drawn at once or appended to a list for
 * later point tests. An outline to be filled is normalised to one direction, cut into simple loops
 * if it meets itself, and then clipped ear by ear. Ear clipping relies on that direction, since it
 * tells a convex corner from a reflex one by the sign of the turn. Pour areas come from the items
 * of a symbol and run down the same path. The boundary check works separately, on line crossings,
 * and shortens the array it is given.
 */
#include "post/services/polygon_fill.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "frame/geometry.h"
#include "layout/data/item_groups.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "post/services/post_messages.h"

namespace layps {

namespace {

// Selects the pour items in the masked search of a symbol's item array.
constexpr int32_t kPourItemMask = 16;
// Well inside the 32-bit range, so a crossing that passes this limit converts to whole units
// without being clamped.
constexpr double kCrossingReach = 220000000.0;

// Callers pass the corner first and its two neighbours after it. Swapping the neighbours flips the
// sign.
int32_t Turn(const PolygonVertexRecord& a, const PolygonVertexRecord& b, const PolygonVertexRecord& c) {
  return frame::GetTurnDirection(a.x, a.y, b.x, b.y, c.x, c.y);
}

int32_t LastIndex(const PointArray& points) { return static_cast<int32_t>(points.size()) - 1; }

// Cuts W (vertices 1..u) into triangles, handing each to `emit`. A pass that
// removes no vertex ends the decomposition: a self-crossing outline or one
// with a vertex blocking every ear would loop forever; the triangles made so
// far stay.
template <class Emit>
void ClipEars(PointArray w, Emit emit) {
  // The outline is a private copy, so vertices can be erased freely. For a convex four-cornered
  // outline the first pass emits 2,1,3 and then 3,1,4, drops one of the two remaining points as
  // collinear, and leaves nothing for the final test.
  while (LastIndex(w) > 3) {
    bool removed = false;
    int32_t i = 1;
    while (i <= LastIndex(w) - 1) {
      const int32_t u = LastIndex(w);
      // The candidate ear is vertex i + 1, and its successor wraps to vertex 1 at the end of the
      // array. With u = 5 and i = 4 the corner is 5 and its neighbours are 4 and 1.
      const int32_t c = i + 1 == u ? 1 : i + 2;
      const PolygonVertexRecord& corner = w[static_cast<size_t>(i + 1)];
      const PolygonVertexRecord& before = w[static_cast<size_t>(i)];
      const PolygonVertexRecord& after = w[static_cast<size_t>(c)];
      const int32_t t = Turn(corner, before, after);
      if (t > 0) {
        if (!IsTriangleEmpty(w, corner.x, corner.y, before.x, before.y, after.x, after.y, i, i + 1, c)) {
          ++i;
          continue;
        }
        // The triangle must be emitted before the erase below, because the three names are
        // references into the array.
        emit(corner, before, after);
      } else if (t < 0) {
        ++i;
        continue;
      }
      // A turn of 0 also arrives here, so a collinear vertex goes without a triangle. The index
      // stays put, which makes the vertex that moved up the next candidate.
      w.erase(w.begin() + i + 1);
      removed = true;
    }
    if (!removed) return;
  }
  if (LastIndex(w) == 3) emit(w[1], w[2], w[3]);
}

int32_t ToLong(double v) { return rt::ClampLng(v); }

// A vertex in whole units, so that equality is exact. The ordering, x before y, serves the sort
// and the map in SplitIntoLoops.
struct Corner {
  int64_t x, y;
  bool operator==(const Corner&) const = default;
  auto operator<=>(const Corner&) const = default;
};

// The sign of (b - a) x (c - a), exact for whole units of any size.
int32_t Orient(const Corner& a, const Corner& b, const Corner& c) {
  // The product of two 64-bit differences can exceed 64 bits, hence the wider type.
  const __int128 v =
      static_cast<__int128>(b.x - a.x) * (c.y - a.y) - static_cast<__int128>(b.y - a.y) * (c.x - a.x);
  return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

// A box test that leaves out both ends. It proves a point lies on the side only if the point is
// already known to be collinear with it, so Orient must have given 0 first.
bool Inside(const Corner& p, const Corner& a, const Corner& b) {
  return p != a && p != b && std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) &&
         std::min(a.y, b.y) <= p.y && p.y <= std::max(a.y, b.y);
}

// The points where other sides cross or touch side a-b inside it, in their
// order from a; empty for a simple outline.
std::vector<Corner> SidePoints(const std::vector<Corner>& v, size_t side) {
  const size_t n = v.size();
  const Corner& a = v[side];
  const Corner& b = v[(side + 1) % n];
  std::vector<std::pair<long double, Corner>> found;
  auto along = [&](const Corner& p) {
    // Position along the side, 0 at a and 1 at b, measured on the longer axis. Neighbouring
    // corners differ, so that axis has a nonzero length to divide by.
    return std::abs(b.x - a.x) >= std::abs(b.y - a.y) ? static_cast<long double>(p.x - a.x) / (b.x - a.x)
                                                      : static_cast<long double>(p.y - a.y) / (b.y - a.y);
  };
  for (size_t k = 0; k < n; ++k) {
    if (k == side) continue;
    const Corner& c = v[k];
    const Corner& d = v[(k + 1) % n];
    const int32_t oc = Orient(a, b, c), od = Orient(a, b, d);
    // A corner of another side lying on this one. Testing c alone is enough, since each corner is
    // the start of one side and so has its turn as c.
    if (oc == 0 && Inside(c, a, b)) found.push_back({along(c), c});
    // A real crossing needs c and d strictly on opposite sides of a-b, and a and b strictly on
    // opposite sides of c-d. A product of 0 means a touch, which the line above deals with.
    if (oc * od >= 0) continue;
    const int32_t oa = Orient(c, d, a), ob = Orient(c, d, b);
    if (oa * ob >= 0) continue;
    const long double da =
        static_cast<long double>(d.x - c.x) * (a.y - c.y) - static_cast<long double>(d.y - c.y) * (a.x - c.x);
    const long double db =
        static_cast<long double>(d.x - c.x) * (b.y - c.y) - static_cast<long double>(d.y - c.y) * (b.x - c.x);
    // da and db are proportional to the signed distances of a and b from the line c-d. With da = 6
    // and db = -2, t is 6 / 8 = 0.75, three quarters of the way to b.
    const long double t = da / (da - db);
    const Corner x{std::llround(a.x + t * (b.x - a.x)), std::llround(a.y + t * (b.y - a.y))};
    // Rounding to whole units can move a crossing onto an end of the side. That end is already a
    // corner of the path, so the point is dropped.
    if (x != a && x != b) found.push_back({t, x});
  }
  std::sort(found.begin(), found.end(), [](const auto& l, const auto& r) { return l.first < r.first; });
  std::vector<Corner> out;
  for (const auto& f : found) out.push_back(f.second);
  return out;
}

// Limits the path of corners and crossings together, and with it the work spent on a badly tangled
// outline.
constexpr size_t kMostLoopCorners = 20000;

// An outline that crosses or touches itself, cut into simple loops at every
// point it passes twice; false when it is simple already. Each loop keeps its
// own turn, so that both lobes of a figure eight are filled.
bool SplitIntoLoops(const PointArray& w, std::vector<PointArray>& loops) {
  std::vector<Corner> v;
  for (size_t k = 1; k < w.size(); ++k) {
    const Corner c{std::llround(w[k].x), std::llround(w[k].y)};
    // Vertices that round to the same point as their predecessor are merged, as a side of no
    // length would have no direction.
    if (v.empty() || v.back() != c) v.push_back(c);
  }
  while (v.size() > 1 && v.front() == v.back()) v.pop_back();
  if (v.size() < 3) return false;
  std::vector<Corner> path;
  bool split = false;
  for (size_t k = 0; k < v.size(); ++k) {
    path.push_back(v[k]);
    for (const Corner& c : SidePoints(v, k)) {
      split = true;
      if (path.back() != c) path.push_back(c);
    }
    // An outline crossing itself at nearly every side is not cut into its
    // loops: the clipping takes what ears it can, as with any bad outline.
    if (path.size() > kMostLoopCorners) return false;
  }
  std::vector<Corner> sorted = path;
  std::sort(sorted.begin(), sorted.end());
  // Without crossings an outline may still visit a corner twice. Sorting a copy brings equal
  // corners together, so one pass finds them.
  if (!split && std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end()) return false;
  auto close = [&](std::vector<Corner>::const_iterator from, std::vector<Corner>::const_iterator to) {
    // Fewer than three corners enclose no area, such as a spur that runs out and straight back.
    if (to - from < 3) return;
    PointArray loop(1, w[0]);
    for (auto it = from; it != to; ++it)
      loop.push_back({0, static_cast<double>(it->x), static_cast<double>(it->y)});
    // NormalisePolygon leaves out the last element, so the first corner is repeated here to be the
    // one dropped.
    loop.push_back(loop[1]);
    PointArray normalised;
    NormalisePolygon(normalised, loop);
    loops.push_back(std::move(normalised));
  };
  std::vector<Corner> stack;
  std::map<Corner, size_t> at;
  for (const Corner& c : path) {
    const auto seen = at.find(c);
    if (seen == at.end()) {
      at[c] = stack.size();
      stack.push_back(c);
      continue;
    }
    // Meeting a corner again closes the loop since its first visit. The path A X B C X D gives X B
    // C at the second X, leaves A X on the stack, and ends with A X D.
    close(stack.begin() + static_cast<std::ptrdiff_t>(seen->second), stack.end());
    // The corners of the closed loop are forgotten, while the meeting point stays on the stack
    // because further loops may pass through it.
    for (size_t k = seen->second + 1; k < stack.size(); ++k) at.erase(stack[k]);
    stack.resize(seen->second + 1);
  }
  close(stack.begin(), stack.end());
  return true;
}

// The triangles of W (translation in element 0, vertices 1..u): its simple
// loops cut one by one when it crosses or touches itself.
template <class Emit>
void CutIntoTriangles(const PointArray& w, Emit emit) {
  std::vector<PointArray> loops;
  if (!SplitIntoLoops(w, loops)) {
    ClipEars(w, emit);
    return;
  }
  for (const PointArray& loop : loops) ClipEars(loop, emit);
}

// The line through two points as a*x + b*y + c = 0.
struct Line {
  double a, b, c;
};
Line LineThrough(double x1, double y1, double x2, double y2) {
  // For the points (0,5) and (10,5) this gives a = 0, b = -10, c = 50, which is y = 5.
  return {y2 - y1, -(x2 - x1), (x2 - x1) * y2 - x2 * (y2 - y1)};
}

bool InBox(int32_t x, int32_t y, double x1, double y1, double x2, double y2) {
  return DB_CoverRectangle(x, y, 1, ToLong(x1), ToLong(y1), ToLong(x2 - x1), ToLong(y2 - y1)) != 0;
}

}  // namespace

// The list starts with its placeholder element 0. Adding triangles only appends, so those of an
// earlier area stay until the list is cut back.
TriangleList& SharedTriangles() {
  static TriangleList list(1);
  return list;
}

void RotatePolygonStart(PointArray& points, int32_t& index) {
  const int32_t n = LastIndex(points);
  if (index <= 1) return;
  if (n < 1) {
    index = 1;
    return;
  }
  if (index <= n) {
    // Element 0 keeps its place. With five vertices and index 3 the order becomes 3, 4, 5, 1, 2.
    std::rotate(points.begin() + 1, points.begin() + index, points.begin() + n + 1);
  } else {
    // Past the last vertex: a whole number of turns and the rest.
    const int32_t steps = (index - 1) % n;
    // With five vertices and index 7 there is one step left after a full turn, so vertex 2 comes
    // first.
    std::rotate(points.begin() + 1, points.begin() + 1 + steps, points.begin() + n + 1);
  }
  index = 1;
}

// `out` and `source` must be different arrays, because a reversal reads the source again after
// `out` has been filled.
void NormalisePolygon(PointArray& out, const PointArray& source) {
  const int32_t m = LastIndex(source) - 1;
  out.assign(source.begin(), source.begin() + m + 1);
  int32_t left = 1;
  for (int32_t k = 2; k <= m; ++k) {
    if (out[static_cast<size_t>(k)].x < out[static_cast<size_t>(left)].x) left = k;
  }
  RotatePolygonStart(out, left);
  // The corner before the first one: an outline whose first corner comes
  // again as its last would otherwise show no turn at all and keep its
  // order whichever way it runs.
  int32_t before = m;
  while (before > 2 && out[static_cast<size_t>(before)].x == out[1].x &&
         out[static_cast<size_t>(before)].y == out[1].y)
    --before;
  int32_t t = 0;
  for (int32_t j = 2; j <= m && t == 0; ++j) {
    // The outline can't bend inwards at a left-most corner, so the turn there tells which way the
    // whole outline runs. Collinear points give 0 and are passed over until one decides.
    t = Turn(out[1], out[static_cast<size_t>(before)], out[static_cast<size_t>(j)]);
  }
  if (t < 0) {
    for (int32_t k = 1; k <= m; ++k) out[static_cast<size_t>(k)] = source[static_cast<size_t>(m + 1 - k)];
  }
}

void FillPolygonByEars(const PointArray& points, int32_t style) {
  if (LastIndex(points) - 1 < 3) return;
  PointArray w;
  NormalisePolygon(w, points);
  // Cutting works on the coordinates as stored, and the translation is added only when a triangle
  // is drawn.
  const double dx = w[0].x;
  const double dy = w[0].y;
  CutIntoTriangles(
      w, [&](const PolygonVertexRecord& a, const PolygonVertexRecord& b, const PolygonVertexRecord& c) {
        DrawFilledTriangle(a.x + dx, a.y + dy, b.x + dx, b.y + dy, c.x + dx, c.y + dy, style);
      });
}

// Unlike the fill, this leaves the translation of element 0 out of the collected triangles. Fewer
// than three vertices add nothing.
void TriangulatePolygon(const PointArray& points, TriangleList& list) {
  if (LastIndex(points) < 3) return;
  CutIntoTriangles(
      points, [&](const PolygonVertexRecord& a, const PolygonVertexRecord& b, const PolygonVertexRecord& c) {
        AddTriangleRecord(list, a.x, a.y, b.x, b.y, c.x, c.y);
      });
}

bool IsTriangleEmpty(const PointArray& points, double x1, double y1, double x2, double y2, double x3,
                     double y3, int32_t a, int32_t b, int32_t c) {
  for (int32_t k = 1; k <= LastIndex(points); ++k) {
    // The triangle's own corners would count as inside, since the border does. Another vertex at
    // the same coordinates as a corner still blocks the ear.
    if (k == a || k == b || k == c) continue;
    const PolygonVertexRecord& p = points[static_cast<size_t>(k)];
    if (IsPointInTriangle(ToLong(p.x), ToLong(p.y), x1, y1, x2, y2, x3, y3)) return false;
  }
  return true;
}

bool IsPointInTriangle(int32_t x, int32_t y, double x1, double y1, double x2, double y2, double x3,
                       double y3) {
  const int32_t h = frame::GetTurnDirection(x1, y1, x2, y2, x3, y3);
  auto side = [&](double ax, double ay, double bx, double by) {
    const int32_t t = frame::GetTurnDirection(x, y, ax, ay, bx, by);
    // A point on the line of a side takes the triangle's own turn, so that side can't exclude it.
    // The other two sides still decide whether it lies between the corners.
    return t == 0 ? h : t;
  };
  const int32_t l = side(x1, y1, x2, y2);
  const int32_t m = side(x2, y2, x3, y3);
  const int32_t o = side(x3, y3, x1, y1);
  return l == m && l == o;
}

bool IsPointInTriangleList(double x, double y, const TriangleList& list) {
  for (size_t k = 1; k < list.size(); ++k) {
    const TriangleRecord& t = list[k];
    // The stored box rules out most distant triangles before the three turns are worked out.
    if (IsBetween(t.xmin, x, t.xmax) && IsBetween(t.ymin, y, t.ymax) &&
        IsPointInTriangle(ToLong(x), ToLong(y), t.x1, t.y1, t.x2, t.y2, t.x3, t.y3)) {
      return true;
    }
  }
  return false;
}

void AddTriangleRecord(TriangleList& list, double x1, double y1, double x2, double y2, double x3, double y3) {
  // An empty list first gets its placeholder, so that the triangle lands at index 1, where the
  // searches begin.
  if (list.empty()) list.emplace_back();
  TriangleRecord t{0, x1, y1, x2, y2, x3, y3};
  t.xmin = MinDouble(x1, MinDouble(x2, x3));
  t.xmax = MaxDouble(x1, MaxDouble(x2, x3));
  t.ymin = MinDouble(y1, MinDouble(y2, y3));
  t.ymax = MaxDouble(y1, MaxDouble(y2, y3));
  list.push_back(t);
}

void DrawFilledTriangle(double x1, double y1, double x2, double y2, double x3, double y3, int32_t style) {
  // The style is set for each triangle and remains the kernel's current style afterwards.
  G_SetStyle(style);
  G_Triangle(ToLong(x1), ToLong(y1), ToLong(x2), ToLong(y2), ToLong(x3), ToLong(y3));
}

bool IsBetween(double low, double value, double high) { return low <= value && value <= high; }
double MinDouble(double a, double b) { return a < b ? a : b; }
double MaxDouble(double a, double b) { return a > b ? a : b; }

bool ValidatePourBoundary(PointArray& points) {
  int32_t n = LastIndex(points);
  for (int32_t i = 2; i <= n - 1;) {
    if (Turn(points[static_cast<size_t>(i)], points[static_cast<size_t>(i - 1)],
             points[static_cast<size_t>(i + 1)]) == 0) {
      // After an erase the index stays, so the next point is tested against the same predecessor.
      // Vertex 1 and the closing point are not candidates, and points removed stay removed even if
      // the boundary is refused.
      points.erase(points.begin() + i);
      --n;
    } else {
      ++i;
    }
  }
  // Three corners and the closing point are the least that enclose an area, so n must be at least
  // 4.
  bool valid = n > 3;
  for (int32_t j = 1; valid && j <= n - 1; ++j) {
    // The closing point n is left out of the comparison, as it repeats vertex 1.
    for (int32_t a = j + 1; a <= n - 1; ++a) {
      const PolygonVertexRecord& p = points[static_cast<size_t>(j)];
      const PolygonVertexRecord& q = points[static_cast<size_t>(a)];
      if (p.x == q.x && p.y == q.y) valid = false;
    }
  }
  if (valid && n - 1 > 3) {
    int32_t crossing = 0;
    const PolygonVertexRecord& s = points[static_cast<size_t>(n - 1)];
    const PolygonVertexRecord& e = points[static_cast<size_t>(n)];
    // The closing side is tested apart from its two neighbours, which it meets at shared corners.
    // With n = 5, side 4-5 is compared with side 2-3 alone.
    SegmentCrossesPolyline(crossing, s.x, s.y, e.x, e.y, points, 2, n - 2, 1);
    for (int32_t j = 1; crossing == 0 && j <= n - 1; ++j) {
      const PolygonVertexRecord& p = points[static_cast<size_t>(j)];
      const PolygonVertexRecord& q = points[static_cast<size_t>(j + 1)];
      SegmentCrossesPolyline(crossing, p.x, p.y, q.x, q.y, points, j + 1, n - 1, 1);
    }
    valid = crossing == 0;
  }
  if (!valid) ShowPostMessage(101, "");
  return valid;
}

void SegmentCrossesPolyline(int32_t& crossing, double x1, double y1, double x2, double y2,
                            const PointArray& points, int32_t first, int32_t last, int32_t step) {
  crossing = 0;
  // A step below 1 would never reach the end of the loop, so it reports no crossing.
  if (step < 1) return;
  const Line tested = LineThrough(x1, y1, x2, y2);
  for (int32_t e = first; e + step <= last; e += step) {
    const PolygonVertexRecord& p = points[static_cast<size_t>(e)];
    const PolygonVertexRecord& q = points[static_cast<size_t>(e + step)];
    const Line edge = LineThrough(p.x, p.y, q.x, q.y);
    // A determinant of 0 means parallel lines, which have no single crossing. The edge
    // (0,5)-(10,5) and the segment (4,0)-(4,10) give 100, and from it the point (4,5).
    const double det = edge.a * tested.b - tested.a * edge.b;
    if (det == 0) continue;
    const double fx = (edge.b * tested.c - tested.b * edge.c) / det;
    const double fy = (edge.c * tested.a - tested.c * edge.a) / det;
    // Far-off crossings of nearly parallel lines lie outside every segment.
    if (!(std::abs(fx) < kCrossingReach && std::abs(fy) < kCrossingReach)) continue;
    const int32_t x = ToLong(fx);
    const int32_t y = ToLong(fy);
    // The point is on both lines already, so lying in both boxes places it on both segments.
    if (!InBox(x, y, p.x, p.y, q.x, q.y) || !InBox(x, y, x1, y1, x2, y2)) continue;
    // The end of the tested segment meeting the start of the edge is the ordinary joint between
    // two successive sides.
    if (x == ToLong(x2) && y == ToLong(y2) && x == ToLong(p.x) && y == ToLong(p.y)) continue;
    crossing = 1;
    return;
  }
}

void InsertPolygonVertex(PointArray& points, int32_t position, int32_t x, int32_t y) {
  const int32_t last = LastIndex(points);
  if (position < 0 || position > last + 1) return;
  // The new vertex takes over the other fields of the one it pushes back. At the end of the array
  // there is none, so a blank record is used. A position outside the array and its end is ignored.
  const PolygonVertexRecord copy =
      position <= last ? points[static_cast<size_t>(position)] : PolygonVertexRecord{};
  points.insert(points.begin() + position, copy);
  points[static_cast<size_t>(position)].x = x;
  points[static_cast<size_t>(position)].y = y;
}

void ForEachPourOutline(int32_t symbolId, int32_t layer,
                        const std::function<void(PointArray& outline, int32_t first, int32_t last)>& f) {
  const int32_t items = S_SymbolItemArray(symbolId);
  if (items == 0) return;
  for (int32_t i = OA_SearchMask(items, 1, kPourItemMask); i != 0;
       i = OA_SearchMask(items, i + 1, kPourItemMask)) {
    ItemRecord r;
    if (I_ReadItem(OA_Object(items, i), r) == 0) continue;
    // The low five bits of the byte hold the layer, so values from 0 to 31 can match.
    if (layer != -1 && (r.layerByte & 31) != layer) continue;
    int32_t error = 0, first = 0, last = 0;
    PointArray outline;
    layed::ReadPolylinePoints(error, symbolId, i, first, last, outline);
    if (error != 0) continue;
    // The points are read in from index 0, so a zero record is put in front to give the
    // translation slot and move the vertices to 1..n.
    outline.insert(outline.begin(), PolygonVertexRecord{});
    f(outline, first, last);
  }
}

void FillPourAreas(int32_t symbolId, const ArtworkRecord& artwork, int32_t style) {
  ForEachPourOutline(symbolId, artwork.layer,
                     [&](PointArray& outline, int32_t, int32_t) { FillPolygonByEars(outline, style); });
}

}  // namespace layps
