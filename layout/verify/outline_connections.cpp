/*
 * Joins a net's pins, in the order given, by right-angled lines that follow the board outline
 * where they would cross it. Load must come first: it reads the outline from trace -1, turns arcs
 * into chords and builds numbered edges, moved inward if there are no arcs. Connect tests both
 * possible corners of each pin pair against those edges and appends segments to the caller's list.
 * NextInset moves the edges between calls, so that later walks run at another distance.
 */
#include "layout/verify/outline_connections.h"

#include <cmath>
#include <cstdlib>
#include <utility>

#include "frame/geometry.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"

namespace layed {

namespace {

constexpr double kHalfPi = 1.570795;  // as the inset has always used it
constexpr int32_t kFrameNear = 10;
constexpr double kCoordinateLimit = 2.2e8;
constexpr int32_t kInsetSteps = 10;

int32_t Sign(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }
int32_t RoundUnit(double v) { return rt::ClampLng(v); }

bool ReadPoint(int32_t index, DensityPoint& p) {
  TraceVertexRecord r;
  if (T_ReadRecord(-1, index, r) == 0) return false;
  p = {r.x, r.y};
  return true;
}

}  // namespace

void OutlinePaths::Load(const std::array<int32_t, 4>& frame) {
  frame_ = frame;
  hasArcs_ = false;
  step_ = 1;
  points_.clear();
  TraceRecord t;
  if (T_ReadTrace(-1, t) != 0) {
    for (int32_t b = 1; b <= t.recordCount; ++b) {
      TraceVertexRecord r;
      if (T_ReadRecord(-1, b, r) == 0) continue;
      if ((r.flags & 0x30) != 0) {
        ArcToPolyline(b);
        hasArcs_ = true;
      } else {
        points_.push_back({r.x, r.y});
      }
    }
  }
  // InsetOutline overwrites by index, so inset_ must start at full size; an outline with arcs
  // keeps this unmoved copy.
  inset_ = points_;
  if (!hasArcs_) InsetOutline(1, -1);
  BuildEdges();
}

// The arc between the points before and after its record as points every
// ten degrees or so; the record after the arc is taken with it.
void OutlinePaths::ArcToPolyline(int32_t& b) {
  DensityPoint p, n;
  TraceVertexRecord arc;
  const bool read = ReadPoint(b - 1, p) && T_ReadRecord(-1, b, arc) != 0 && ReadPoint(b + 1, n);
  // Makes Load skip the record after the arc, which is the end point added below; it is skipped
  // even when a read fails.
  b += 1;
  if (!read) return;
  const double cx = static_cast<double>(p.x) + arc.CentreDx(), cy = static_cast<double>(p.y) + arc.CentreDy();
  const double radius = arc.Radius();
  const bool clockwise = (arc.flags & 0x20) != 0;
  const DensityPoint from = clockwise ? p : n, to = clockwise ? n : p;
  const double w1x = from.x - cx, w1y = from.y - cy, w2x = to.x - cx, w2y = to.y - cy;
  if (!(frame::GetVectorLength(w1x, w1y) * frame::GetVectorLength(w2x, w2y) > 0)) return;
  double t = frame::GetVectorAngle(w1x, w1y);
  double u = frame::GetVectorAngle(w2x, w2y) - t;
  if (u > 90) u -= 360;
  // Turns a negative sweep into a positive one from its other end: t = 90, u = -90 becomes t = 0,
  // u = 90. The samples then run from n to p on a clockwise arc, hence the reversed insertion.
  while (t < 0 || u < 0) {
    if (t < 0) t += 360;
    if (u < 0) {
      u = -u;
      t -= u;
    }
  }
  const double k = rt::Round(t / 10);
  // A start angle below 5 degrees gives k = 0, which must not divide; 93 degrees gives k = 9 and
  // steps of about 10.33.
  const double step = k != 0 ? t / k : 10;
  const double toRad = std::atan(1.0) * 4 / 180;
  std::vector<DensityPoint> arcPoints;
  for (double a = t; a <= t + u; a += step)
    arcPoints.push_back(
        {RoundUnit(cx + radius * std::cos(a * toRad)), RoundUnit(cy + radius * std::sin(a * toRad))});
  // The exact end points are added beside the samples, so the chords meet their neighbours
  // wherever the last sample falls. If p is already in the list, the zero-length edge this leaves
  // is never crossed.
  points_.push_back(p);
  if (clockwise) {
    points_.insert(points_.end(), arcPoints.rbegin(), arcPoints.rend());
  } else {
    points_.insert(points_.end(), arcPoints.begin(), arcPoints.end());
  }
  points_.push_back(n);
}

// Walks the closed outline from its top-left vertex, moving every corner by
// the step's distance to the side the turn flags give.
void OutlinePaths::InsetOutline(int32_t step, int32_t orientation) {
  const size_t n = points_.size();
  if (n < 3) return;
  const auto P = [this](size_t k) { return points_[k - 1]; };
  DensityPoint best = P(1);
  size_t s = 2;
  for (size_t k = 2; k <= n; ++k)
    if (best.y < P(k).y && P(k).x <= best.x) {
      best = P(k);
      s = k;
    }
  turnA_ = orientation != 0 ? 1 : -1;
  turnB_ = orientation != 0 ? -1 : 1;
  const DensityPoint prev0 = s == 1 ? P(n) : P(s - 1), next0 = s + 1 < n ? P(s + 1) : P(1);
  lastDx_ = Sign(static_cast<double>(next0.x) - prev0.x);
  lastDy_ = Sign(static_cast<double>(next0.y) - prev0.y);
  size_t k = s;
  for (size_t walk = 0; walk < n + 1; ++walk) {
    DensityPoint prev;
    if (k == 1) {
      prev = P(n);
      k = n;
    } else {
      prev = P(k - 1);
    }
    const DensityPoint cur = P(k);
    DensityPoint next;
    // The last point repeats the first, so its corner is stored as the first, with point 2 as its
    // next; the copy after the loop closes the inset.
    if (k == n) {
      k = 1;
      next = P(2);
    } else {
      next = P(k + 1);
    }
    inset_[k - 1] = InsetCorner(prev, cur, next, step);
    k += 1;
  }
  inset_[n - 1] = inset_[0];
}

// turnA_ is the side in x and turnB_ the side in y to which corners move; a reversal of the
// outline's run in y flips the first, one in x the second. On a clockwise rectangle the top-left
// corner moves right and down, the top-right left and down.
DensityPoint OutlinePaths::InsetCorner(DensityPoint prev, DensityPoint cur, DensityPoint next, int32_t step) {
  const int32_t sy = Sign(static_cast<double>(next.y) - prev.y);
  if (sy != 0 && sy != lastDy_) {
    lastDy_ = sy;
    turnA_ = -turnA_;
  }
  const int32_t sx = Sign(static_cast<double>(next.x) - prev.x);
  if (sx != 0 && sx != lastDx_) {
    lastDx_ = sx;
    turnB_ = -turnB_;
  }
  const auto angle = [&cur](DensityPoint o) {
    return o.x != cur.x ? std::atan((static_cast<double>(o.y) - cur.y) / (static_cast<double>(o.x) - cur.x))
                        : kHalfPi;
  };
  const double a1 = angle(prev), a2 = angle(next);
  const double d = step == 1 ? 50 : step * 10.0;
  // For a square corner with a1 = 1.570795 and a2 = 0 the slope is about 1, so step 1 moves it
  // some 35 units (50 / 1.414) on each axis.
  const double m = (a1 + a2) / 2, t1 = std::tan(m);
  const double o = m > kHalfPi ? m - kHalfPi : m + kHalfPi, t2 = std::tan(o);
  const auto candidate = [&cur, d](double slope, double side) {
    DensityPoint p;
    p.x = RoundUnit(cur.x + side * d / std::sqrt(slope * slope + 1));
    p.y = RoundUnit((static_cast<double>(p.x) - cur.x) * slope + cur.y);
    return p;
  };
  const DensityPoint p1 = candidate(t1, 1), p2 = candidate(t1, -1), p3 = candidate(t2, 1),
                     p4 = candidate(t2, -1);
  // The x side is settled first; if that candidate lies on the wrong side in y, the perpendicular
  // line, of opposite slope, gives the right one.
  const DensityPoint& first = turnA_ == 1 ? p1 : p2;
  const int32_t s = Sign(static_cast<double>(first.y) - cur.y);
  const bool keep = (turnB_ == 1 && s == 1) || (turnB_ != 1 && s != 1);
  if (turnA_ == 1) return keep ? p1 : p3;
  return keep ? p2 : p4;
}

void OutlinePaths::BuildEdges() {
  rectangular_ = true;
  edges_.clear();
  const auto near = [](int32_t a, int32_t b) { return std::llabs(int64_t{a} - b) < kFrameNear; };
  for (size_t k = 2; k <= points_.size(); ++k) {
    const DensityPoint p = points_[k - 2], q = points_[k - 1];
    // Judged on the true outline, while the edge's ends come from the inset. Crossing tests pass
    // over frame edges, but these keep their numbers so that walks can still follow them.
    const bool onFrame =
        (near(p.x, frame_[0]) && near(q.x, frame_[0])) || (near(p.y, frame_[3]) && near(q.y, frame_[3])) ||
        (near(p.x, frame_[2]) && near(q.x, frame_[2])) || (near(p.y, frame_[1]) && near(q.y, frame_[1]));
    if (!onFrame) rectangular_ = false;
    edges_.push_back({inset_[k - 2], inset_[k - 1], onFrame, static_cast<int32_t>(k - 1)});
  }
}

void OutlinePaths::RefreshEdges() {
  for (OutlineEdge& e : edges_) {
    e.start = inset_[static_cast<size_t>(e.number) - 1];
    e.end = inset_[static_cast<size_t>(e.number)];
  }
}

void OutlinePaths::NextInset() {
  if (hasArcs_) return;
  // Steps run from 1 to 10 and round again, giving distances 50, 20, 30 and so on to 100.
  step_ = step_ % kInsetSteps + 1;
  InsetOutline(step_, -1);
  RefreshEdges();
}

// The crossing of the leg's line and the edge's line, when it lies on both
// (their rectangles, borders included) and within the drawing area.
bool OutlinePaths::Intersect(DensityPoint a, DensityPoint b, const OutlineEdge& e, DensityPoint& hit) const {
  const auto line = [](DensityPoint p, DensityPoint q, double& A, double& B, double& C) {
    const double dx = static_cast<double>(q.x) - p.x, dy = static_cast<double>(q.y) - p.y;
    A = dy;
    B = -dx;
    C = dx * q.y - dy * q.x;
  };
  double A1, B1, C1, A2, B2, C2;
  line(a, b, A1, B1, C1);
  line(e.start, e.end, A2, B2, C2);
  // Zero for parallel lines and for a leg or edge of no length. Past this test A1 and A2 are not
  // both 0, so the swap below ensures a usable divisor.
  if (A1 * B2 - A2 * B1 == 0) return false;
  if (A1 == 0) {
    std::swap(A1, A2);
    std::swap(B1, B2);
    std::swap(C1, C2);
  }
  const double y = (A2 * C1 - A1 * C2) / (A1 * B2 - A2 * B1);
  const double x = (-B1 * y - C1) / A1;
  if (!(std::fabs(x) < kCoordinateLimit && std::fabs(y) < kCoordinateLimit)) return false;
  const DensityPoint p{RoundUnit(x), RoundUnit(y)};
  const auto within = [&p](DensityPoint s, DensityPoint t) {
    return DB_CoverRectangle(p.x, p.y, 1, s.x, s.y, t.x - s.x, t.y - s.y) != 0;
  };
  if (!within(a, b) || !within(e.start, e.end)) return false;
  hit = p;
  return true;
}

// Returns the span of edge numbers between the first and last crossed, not the number of
// crossings: edges 2 and 7 alone give 6.
int32_t OutlinePaths::CountCrossedEdges(DensityPoint a, DensityPoint b) const {
  int32_t first = 0, last = 0;
  bool any = false;
  for (const OutlineEdge& e : edges_) {
    DensityPoint hit;
    if (e.onFrame || !Intersect(a, b, e, hit)) continue;
    if (!any) first = e.number;
    last = e.number;
    any = true;
  }
  return any ? std::abs(last - first) + 1 : 0;
}

// Tag -1 marks a, -2 marks b, and a positive tag is the crossed edge's number. One coordinate is
// enough to sort by, as Connect's legs are level or upright; b comes first when the leg runs
// towards smaller values.
void OutlinePaths::ListCrossings(DensityPoint a, DensityPoint b) {
  crossings_ = {{a, -1}, {b, -2}};
  for (const OutlineEdge& e : edges_) {
    DensityPoint hit;
    if (!e.onFrame && Intersect(a, b, e, hit)) crossings_.push_back({hit, e.number});
  }
  const bool byX = a.x != b.x;
  const auto key = [byX](const OutlineCrossing& c) { return byX ? c.at.x : c.at.y; };
  for (size_t p = 0; p + 1 < crossings_.size(); ++p)
    for (size_t q = p; q < crossings_.size(); ++q)
      if (key(crossings_[q]) < key(crossings_[p])) std::swap(crossings_[p], crossings_[q]);
}

// The pieces of the leg inside the board; an even list alternates inside
// and outside, the outside pieces walked along the outline.
bool OutlinePaths::AddLegInsideBoard() {
  const size_t m = crossings_.size();
  if (m % 2 == 0) {
    for (size_t k = 0; k + 1 < m; k += 2) AddSegment(crossings_[k].at, crossings_[k + 1].at);
    for (size_t k = 1; k + 2 < m; k += 2) WalkAlongOutline(crossings_[k], crossings_[k + 1]);
    return false;
  }
  // With a single crossing only the piece from the pin's end is drawn; true tells Connect that the
  // corner lies across the outline.
  if (m == 3) AddSegment((crossings_[0].tag == -1 ? crossings_[0] : crossings_[2]).at, crossings_[1].at);
  return true;
}

const OutlineEdge& OutlinePaths::EdgeOf(int32_t tag) const {
  const size_t i = tag < 1 ? 0 : static_cast<size_t>(tag) - 1;
  return edges_[std::min(i, edges_.size() - 1)];
}

// Follows edge numbers and never passes the closing vertex. From edge 2 to edge 5 it runs to the
// end of 2, along 3 and 4, then to the target.
void OutlinePaths::WalkAlongOutline(const OutlineCrossing& from, const OutlineCrossing& to) {
  if (edges_.empty()) return;
  const int32_t i = from.tag < 0 ? 1 : from.tag, j = to.tag < 0 ? 1 : to.tag;
  DensityPoint reached;
  if (i > j) {
    reached = EdgeOf(i).start;
    AddSegment(from.at, reached);
    for (int32_t e = i - 1; e >= j + 1; --e) {
      AddSegment(EdgeOf(e).end, EdgeOf(e).start);
      reached = EdgeOf(e).start;
    }
  } else {
    reached = EdgeOf(i).end;
    AddSegment(from.at, reached);
    for (int32_t e = i + 1; e <= j - 1; ++e) {
      AddSegment(EdgeOf(e).start, EdgeOf(e).end);
      reached = EdgeOf(e).end;
    }
  }
  AddSegment(reached, to.at);
}

void OutlinePaths::AddSegment(DensityPoint a, DensityPoint b) {
  out_->push_back({netId_, 0, a.x, a.y, b.x, b.y});
}

void OutlinePaths::Connect(const std::vector<DensityPoint>& pins, int32_t netId,
                           std::vector<DensitySegment>& out) {
  out_ = &out;
  netId_ = netId;
  for (size_t b = 0; b + 1 < pins.size(); ++b) {
    const DensityPoint A = pins[b], B = pins[b + 1];
    const DensityPoint K1{B.x, A.y}, K2{A.x, B.y};
    const int32_t s2 = CountCrossedEdges(A, K2) + CountCrossedEdges(K2, B);
    // K1 is measured only when K2 is blocked, so a free K2 wins; with both blocked the shorter
    // span wins, a tie going to K1.
    const int32_t s1 = s2 != 0 ? CountCrossedEdges(A, K1) + CountCrossedEdges(K1, B) : 0;
    if (s2 != 0 && s1 != 0) {
      const DensityPoint K = s2 < s1 ? K2 : K1;
      // Each leg up to its crossing nearest the corner.
      const auto leg = [this, K](DensityPoint from, OutlineCrossing& nearest) {
        ListCrossings(from, K);
        // The corner may be sorted first or last. Its neighbour is copied because the next leg
        // replaces the list.
        nearest = crossings_[0].tag == -2 ? crossings_[1] : crossings_[crossings_.size() - 2];
        return AddLegInsideBoard();
      };
      OutlineCrossing x1, x2;
      const bool odd1 = leg(A, x1);
      const bool odd2 = leg(B, x2);
      // Both legs leave the board before the corner, so the outline between their crossings takes
      // its place.
      if (odd1 && odd2) WalkAlongOutline(x1, x2);
    } else {
      const DensityPoint K = s2 == 0 ? K2 : K1;
      AddSegment(A, K);
      AddSegment(K, B);
    }
  }
  out_ = nullptr;
}

}  // namespace layed
