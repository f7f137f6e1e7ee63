#include "layout/verify/net_test_geometry.h"

#include <algorithm>
#include <cmath>

#include "frame/geometry.h"
#include "layout/data/pin_copper.h"
#include "layout/verify/net_test_openings.h"

namespace layed {

namespace {

// Coordinates at or beyond this are off the board.
constexpr double kWorldLimit = 220000000.0;

struct Pt {
  double x = 0, y = 0;
};

int32_t Turn(Pt a, Pt b, Pt c) { return frame::GetTurnDirection(a.x, a.y, b.x, b.y, c.x, c.y); }

double Whole(double v) { return std::nearbyint(v); }

// X lies in the closed axis-parallel rectangle spanned by A and B, all three
// taken to whole units.
bool InBox(Pt x, Pt a, Pt b) {
  const double px = Whole(x.x), py = Whole(x.y);
  const double ax = Whole(a.x), ay = Whole(a.y), bx = Whole(b.x), by = Whole(b.y);
  return px >= std::min(ax, bx) && px <= std::max(ax, bx) && py >= std::min(ay, by) && py <= std::max(ay, by);
}

Pt Start(const TraceSegmentRecord& s) { return {s.x1, s.y1}; }
Pt End(const TraceSegmentRecord& s) { return {s.x2, s.y2}; }
Pt At(const std::vector<PolygonVertexRecord>& v, int32_t k) { return {v[size_t(k)].x, v[size_t(k)].y}; }

// Whether a contact on different layers goes through a drilled pad or via
// that reaches both layers: each bit of the contact class names the ends
// that meet there.
bool ContactThroughPad(int32_t contact, const TraceSegmentRecord& p, const TraceSegmentRecord& q) {
  const auto through = [&p, &q](int32_t kind, uint32_t span) {
    return kind > 0 && ReachesLayer(span, p.layer) && ReachesLayer(span, q.layer);
  };
  const bool ps = through(p.startPadKind, p.startPadSpan), pe = through(p.endPadKind, p.endPadSpan),
             qs = through(q.startPadKind, q.startPadSpan), qe = through(q.endPadKind, q.endPadSpan);
  const struct {
    int32_t bit;
    bool through;
  } ends[] = {{2, ps},        {4, pe},        {8, ps || qs}, {16, pe || qs},
              {32, ps || qe}, {64, pe || qe}, {128, qs},     {256, qe}};
  for (const auto& e : ends)
    if ((contact & e.bit) != 0 && e.through) return true;
  return false;
}

// The vertex before position k on the outline's cycle whose y differs from
// y, so that a ray along y through vertex k sees the outline's real turn
// there. A closed outline repeats its first point last; that repeat is no
// vertex of its own.
Pt PrecedingOffRay(const PourAreaRecord& area, const std::vector<PolygonVertexRecord>& v, int32_t k,
                   double y) {
  int32_t last = area.lastVertex;
  if (last > area.firstVertex && v[size_t(last)].x == v[size_t(area.firstVertex)].x &&
      v[size_t(last)].y == v[size_t(area.firstVertex)].y)
    --last;
  const int32_t count = last - area.firstVertex + 1;
  int32_t j = k;
  for (int32_t step = 1; step < count; ++step) {
    j = j == area.firstVertex ? last : j - 1;
    if (v[size_t(j)].y != y) return At(v, j);
  }
  return At(v, k);
}

bool IsArc(const TraceSegmentRecord& s) { return s.radius > 0 && s.sweep > 0; }

// The centre line of a segment as points: an arc as its chords.
std::vector<CopperPoint> CentreLine(const TraceSegmentRecord& s) {
  if (IsArc(s)) return ArcChordPoints(s.centreX, s.centreY, s.radius, s.startAngle, s.sweep);
  return {{s.x1, s.y1}, {s.x2, s.y2}};
}

// The box of a segment's centre line; an arc's is its whole circle's.
struct Box {
  double x1, y1, x2, y2;
  explicit Box(const TraceSegmentRecord& s) {
    if (IsArc(s)) {
      x1 = s.centreX - s.radius, y1 = s.centreY - s.radius, x2 = s.centreX + s.radius,
      y2 = s.centreY + s.radius;
    } else {
      x1 = s.x1 < s.x2 ? s.x1 : s.x2, x2 = s.x1 < s.x2 ? s.x2 : s.x1;
      y1 = s.y1 < s.y2 ? s.y1 : s.y2, y2 = s.y1 < s.y2 ? s.y2 : s.y1;
    }
  }
  bool Apart(const Box& o, double margin) const {
    return x1 > o.x2 + margin || o.x1 > x2 + margin || y1 > o.y2 + margin || o.y1 > y2 + margin;
  }
};

// Half the widths of two segments: how near their centre lines come where
// their copper meets.
double CopperReach(const TraceSegmentRecord& p, const TraceSegmentRecord& q) {
  return (std::max(p.width, 0) + std::max(q.width, 0)) / 2.0 + 1e-6;
}

// The copper of two segments on one layer meets.
bool CopperMeets(const TraceSegmentRecord& p, const TraceSegmentRecord& q) {
  const double reach = CopperReach(p, q);
  if (!IsArc(p) && !IsArc(q))
    return CentreLineDistance({p.x1, p.y1}, {p.x2, p.y2}, {q.x1, q.y1}, {q.x2, q.y2}) <= reach;
  const std::vector<CopperPoint> u = CentreLine(p), v = CentreLine(q);
  for (size_t i = 1; i < u.size(); ++i)
    for (size_t j = 1; j < v.size(); ++j)
      if (CentreLineDistance(u[i - 1], u[i], v[j - 1], v[j]) <= reach) return true;
  return false;
}

// The point lies on an arc's centre line: on its circle and within its
// sweep, within a unit for the rounding of whole-unit ends.
bool OnArc(Pt x, const TraceSegmentRecord& s) {
  if (std::fabs(std::hypot(x.x - s.centreX, x.y - s.centreY) - s.radius) > 1) return false;
  if (std::hypot(x.x - s.x1, x.y - s.y1) <= 1 || std::hypot(x.x - s.x2, x.y - s.y2) <= 1) return true;
  double from = frame::GetVectorAngle(x.x - s.centreX, x.y - s.centreY) - s.startAngle;
  if (from < 0) from += 360;
  return from <= s.sweep;
}

bool OnCentreLine(Pt x, const TraceSegmentRecord& s) {
  return IsArc(s) ? OnArc(x, s) : Turn(x, Start(s), End(s)) == 0 && InBox(x, Start(s), End(s));
}

// Two pieces of which one is an arc, taken along its curve rather than its
// chord: on one layer they touch where they share an end or their copper
// meets; on two layers where an end with a drilled pad or via reaching both
// lies on the other's centre line.
bool ArcPiecesTouch(const TraceSegmentRecord& p, const TraceSegmentRecord& q) {
  if (p.layer == q.layer) {
    for (const Pt a : {Start(p), End(p)})
      for (const Pt b : {Start(q), End(q)})
        if (Whole(a.x) == Whole(b.x) && Whole(a.y) == Whole(b.y)) return true;
    return CopperMeets(p, q);
  }
  const auto through = [&p, &q](int32_t kind, uint32_t span) {
    return kind > 0 && ReachesLayer(span, p.layer) && ReachesLayer(span, q.layer);
  };
  return (through(p.startPadKind, p.startPadSpan) && OnCentreLine(Start(p), q)) ||
         (through(p.endPadKind, p.endPadSpan) && OnCentreLine(End(p), q)) ||
         (through(q.startPadKind, q.startPadSpan) && OnCentreLine(Start(q), p)) ||
         (through(q.endPadKind, q.endPadSpan) && OnCentreLine(End(q), p));
}

// Where the centre line a-b crosses the outline's edge v1-v2, the copper
// there, `reach` to each side of it, meets the island.
bool CrossesIntoIsland(Pt a, Pt b, Pt v1, Pt v2, int32_t island, const PourIslands& islands, double reach) {
  const double d = (b.x - a.x) * (v2.y - v1.y) - (b.y - a.y) * (v2.x - v1.x);
  const double t = d == 0 ? 0 : ((v1.x - a.x) * (v2.y - v1.y) - (v1.y - a.y) * (v2.x - v1.x)) / d;
  const double x = a.x + t * (b.x - a.x), y = a.y + t * (b.y - a.y);
  return islands.IslandAt(x, y) == island || islands.Reaches(x, y, reach, island);
}

}  // namespace

std::set<int32_t> IslandsUnderSegment(const PourIslands& islands, const TraceSegmentRecord& s) {
  double strays = 0;
  const std::vector<CopperPoint> line = SegmentCentreLine(s, strays);
  const double half = std::max(s.width, 0) / 2.0 - strays;
  std::set<int32_t> met;
  for (size_t k = 1; k < line.size(); ++k)
    met.merge(islands.IslandsAlong(line[k - 1].x, line[k - 1].y, line[k].x, line[k].y, half));
  return met;
}

int32_t SegmentContactClass(const TraceSegmentRecord& p, const TraceSegmentRecord& q) {
  const Pt p1 = Start(p), p2 = End(p), q1 = Start(q), q2 = End(q);
  const int32_t a = Turn(p1, p2, q1), e = Turn(p1, p2, q2);
  const int32_t l = Turn(q1, q2, p1), v = Turn(q1, q2, p2);
  if (a * e == -1 && l * v == -1) return 1;
  if (a * e == -1 && l == 0) return 2;
  if (a * e == -1 && v == 0) return 4;
  if (l == 0 && a != e && a == 0) return 8;
  if (v == 0 && a != e && a == 0) return 16;
  if (l == 0 && a != e && e == 0) return 32;
  if (v == 0 && a != e && e == 0) return 64;
  // Collinear: every end that lies in the other segment meets it, so that
  // one segment lying within the other touches it too.
  if (a == 0 && e == 0)
    return (InBox(p1, q1, q2) ? 2 : 0) | (InBox(p2, q1, q2) ? 4 : 0) | (InBox(q1, p1, p2) ? 128 : 0) |
           (InBox(q2, p1, p2) ? 256 : 0);
  if (l * v == -1 && a == 0) return 128;
  if (l * v == -1 && e == 0) return 256;
  if (l == 0 && v == 0) return (InBox(q1, p1, p2) ? 128 : 0) + (InBox(q2, p1, p2) ? 256 : 0);
  return 0;
}

bool TraceSegmentsTouch(const std::vector<TraceSegmentRecord>& segments, int32_t first1, int32_t last1,
                        int32_t first2, int32_t last2) {
  for (int32_t i = first1; i <= last1; ++i) {
    const TraceSegmentRecord& p = segments[size_t(i)];
    const Box a(p);
    for (int32_t j = first2; j <= last2; ++j) {
      const TraceSegmentRecord& q = segments[size_t(j)];
      // Centre lines whose boxes stay apart neither meet nor bring their copper together.
      if (a.Apart(Box(q), p.layer == q.layer ? CopperReach(p, q) : 0)) continue;
      if (IsArc(p) || IsArc(q)) {
        if (ArcPiecesTouch(p, q)) return true;
        continue;
      }
      const int32_t contact = SegmentContactClass(p, q);
      if (contact != 0 && (p.layer == q.layer || ContactThroughPad(contact, p, q))) return true;
      if (contact == 0 && p.layer == q.layer && CopperMeets(p, q)) return true;
    }
  }
  return false;
}

bool PourOutlinesCross(const std::vector<PolygonVertexRecord>& vertices, int32_t first1, int32_t last1,
                       int32_t first2, int32_t last2) {
  for (int32_t i = first1; i < last1; ++i) {
    const Pt a1 = At(vertices, i), a2 = At(vertices, i + 1);
    for (int32_t j = first2; j < last2; ++j) {
      const Pt b1 = At(vertices, j), b2 = At(vertices, j + 1);
      if (Turn(a1, a2, b1) != Turn(a1, a2, b2) && Turn(b1, b2, a1) != Turn(b1, b2, a2)) return true;
    }
  }
  return false;
}

bool PourOutlinesMeet(const std::vector<PolygonVertexRecord>& vertices, const PourAreaRecord& a,
                      const PourAreaRecord& b) {
  // One wholly inside the other: a point of it lies in the other.
  const auto within = [&vertices](const PourAreaRecord& inner, const PourAreaRecord& outer) {
    const PolygonVertexRecord& p = vertices[size_t(inner.firstVertex)];
    return IsPointInPourArea(int32_t(std::nearbyint(p.x)), int32_t(std::nearbyint(p.y)), outer.layer, 0,
                             outer, vertices);
  };
  return PourOutlinesCross(vertices, a.firstVertex, a.lastVertex, b.firstVertex, b.lastVertex) ||
         within(a, b) || within(b, a);
}

bool IsPointInPourArea(int32_t x, int32_t y, int32_t layer, int32_t drill, const PourAreaRecord& area,
                       const std::vector<PolygonVertexRecord>& vertices, const PourIslands* islands,
                       double reach) {
  const Pt p{double(x), double(y)};
  if (p.x < area.minX || p.x > area.maxX || p.y < area.minY || p.y > area.maxY) return false;
  const Pt ray{area.maxX + 10, p.y};
  int32_t crossings = 0;
  bool onEdge = false;
  for (int32_t k = area.firstVertex; k < area.lastVertex; ++k) {
    const Pt a = At(vertices, k), b = At(vertices, k + 1);
    if (Turn(p, a, b) == 0 && InBox(p, a, b)) {
      onEdge = true;
      break;
    }
    if (a.y == b.y) continue;  // a horizontal edge meets the ray's line nowhere or all along
    // Where the edge's line meets the ray's line; exactly a vertex when the
    // ray runs through it.
    Pt hit{0, p.y};
    if (p.y == a.y) {
      hit.x = a.x;
    } else if (p.y == b.y) {
      hit.x = b.x;
    } else {
      const long double dx = (long double)b.x - a.x, dy = (long double)b.y - a.y;
      hit.x = static_cast<double>(a.x + dx * ((long double)p.y - a.y) / dy);
    }
    if (std::fabs(hit.x) >= kWorldLimit || std::fabs(hit.y) >= kWorldLimit) continue;
    if (!InBox(hit, a, b) || !InBox(hit, p, ray)) continue;
    if (hit.x == a.x && hit.y == a.y) {
      // The edge before counted this vertex already: once more only when the
      // outline turns back here, so that a grazing ray counts 0 or 2.
      const Pt w = PrecedingOffRay(area, vertices, k, p.y);
      if ((b.y > p.y && w.y > p.y) || (b.y < p.y && w.y < p.y)) ++crossings;
    } else {
      ++crossings;
    }
  }
  if (!onEdge && crossings % 2 == 0) return false;
  if (islands != nullptr && islands->IslandAt(p.x, p.y) != area.island &&
      !islands->Reaches(p.x, p.y, reach, area.island))
    return false;
  return area.layer == layer || drill != 0;
}

bool TraceTouchesPourArea(const PourAreaRecord& area, const std::vector<PolygonVertexRecord>& vertices,
                          const std::vector<TraceSegmentRecord>& segments, int32_t first, int32_t last,
                          int32_t& airgap, const PadCutOut& cutOut, const PourIslands* islands) {
  bool connected = false, sameLayerMiss = false, otherLayerPad = false;
  for (int32_t i = first; i <= last && !connected; ++i) {
    const TraceSegmentRecord& s = segments[size_t(i)];
    struct SegmentEnd {
      Pt at;
      int32_t padKind, padSize, flags, ref;
    };
    // A drilled pad or via counts on the area's layer only when it reaches it.
    const auto kind = [&area](int32_t padKind, uint32_t span) {
      return padKind > 0 && !ReachesLayer(span, area.layer) ? 0 : padKind;
    };
    SegmentEnd ends[2] = {
        {Start(s), kind(s.startPadKind, s.startPadSpan), s.startPadSize, s.flags, s.startRef},
        {End(s), kind(s.endPadKind, s.endPadSpan), s.endPadSize, s.endFlags, s.endRef}};
    bool anyInside = false;
    for (SegmentEnd& end : ends) {
      const auto inside = [&] {
        // The copper there: the trace's, or a via's pad.
        const double reach =
            std::max(s.width, (end.flags & KRN_REC_VIA) != 0 && end.padKind != 0 ? end.padSize : 0) / 2.0;
        return IsPointInPourArea(int32_t(Whole(end.at.x)), int32_t(Whole(end.at.y)), s.layer, end.padKind,
                                 area, vertices, islands, reach);
      };
      if (!inside()) continue;
      // Nor when the film cuts it out of the pours there.
      if (end.padKind != 0 && cutOut && cutOut(end.flags, end.ref, area.layer)) {
        end.padKind = 0;
        if (!inside()) continue;
      }
      anyInside = true;
      if (end.padKind != 0 && s.layer != area.layer) {
        // A drilled pad or via reaches the area's layer through its hole.
        otherLayerPad = true;
        continue;
      }
      // The trace's own copper joins without a gap; with one, its opening
      // cuts the pad out of the pour unless a via's pad reaches beyond it.
      bool joins = s.gap == 0;
      if (end.padKind != 0) {
        if ((end.flags & KRN_REC_VIA) != 0)
          joins = joins || double(end.padSize) > double(s.width) + 2.0 * s.gap;
        if (!joins) sameLayerMiss = true;
      }
      if (joins) {
        connected = true;
        break;
      }
      airgap |= 1;
    }
    // Copper of gap 0 on the layer joins the island it lies on.
    if (!connected && s.gap == 0 && s.layer == area.layer && islands != nullptr &&
        IslandsUnderSegment(*islands, s).count(area.island) != 0)
      connected = true;
    if (connected || anyInside || s.layer != area.layer) continue;
    // Along an arc's curve, not its chord.
    const std::vector<CopperPoint> line = CentreLine(s);
    for (size_t k = 1; k < line.size() && !connected; ++k) {
      const Pt a{line[k - 1].x, line[k - 1].y}, b{line[k].x, line[k].y};
      for (int32_t j = area.firstVertex; j < area.lastVertex; ++j) {
        const Pt v1 = At(vertices, j), v2 = At(vertices, j + 1);
        if (Turn(v1, v2, a) != Turn(v1, v2, b) && Turn(a, b, v1) != Turn(a, b, v2)) {
          if (islands != nullptr &&
              !CrossesIntoIsland(a, b, v1, v2, area.island, *islands, std::max(s.width, 0) / 2.0))
            continue;
          if (s.gap == 0) {
            connected = true;
            break;
          }
          airgap |= 1;
        }
      }
    }
  }
  if (otherLayerPad) return !sameLayerMiss;
  return connected;
}

}  // namespace layed
