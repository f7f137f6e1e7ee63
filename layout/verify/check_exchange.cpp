#include "layout/verify/check_exchange.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <optional>
#include <utility>
#include <vector>

#include "layout/verify/check_windows.h"
#include "platform/check.h"
#include "platform/kernel.h"
#include "platform/kernel_records.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/win32/screen.h"

namespace layed {

namespace {

constexpr double kDegree = 3.14159265358979323846 / 180;

// The real value rounded to the nearest integer (halves to even), held
// within the 32-bit range.
int32_t Nearest(double v) { return rt::ClampLng(v); }

struct Point {
  int32_t x = 0;
  int32_t y = 0;
};

// (x + dx, y + dy) held within the 32-bit range.
Point Plus(int32_t x, int32_t y, int32_t dx, int32_t dy) {
  return {Nearest(static_cast<double>(x) + dx), Nearest(static_cast<double>(y) + dy)};
}

// (x, y) moved by `length` in the direction of `degrees`, rounded.
Point Offset(double x, double y, double length, double degrees) {
  return {Nearest(x + length * std::cos(degrees * kDegree)),
          Nearest(y + length * std::sin(degrees * kDegree))};
}

void Append(bool& stop, int32_t file, const void* record, int32_t bytes) {
  if (F_Write(file, record, bytes) < bytes) {
    stop = true;
    ClearanceRun().CheckStatus = kCheckAreaTooLarge;
  }
}

int32_t FileOf(const std::array<int32_t, 32>& files, int32_t layer) {
  return layer >= 0 && layer < 32 ? files[static_cast<size_t>(layer)] : 0;
}

// In a check of pour copper: the shape of another net kept as taken when
// the film brings it closer to the pour than its clearance, else as an
// opening. True when the check is on (nothing is then written).
bool KeptForPourCopper(PourShape shape, bool padLike) {
  ClearanceRunState& run = ClearanceRun();
  PourCopperCheck& pour = run.PourCopper;
  if (!pour.on) return false;
  if (shape.tag == pour.net || run.ShapeGap == kNoOpening) return true;
  shape.gap = run.ShapeGap;
  shape.clearance = padLike ? pour.padClearance : pour.traceClearance;
  (shape.gap < shape.clearance ? pour.taken : pour.openings).push_back(shape);
  return true;
}

// In a check of pour copper: whether the film opens the pour round the pad
// of another net now written by at least its clearance (KeptForPourCopper
// keeps it as an opening).
bool OpensPour(int32_t tag) {
  const ClearanceRunState& run = ClearanceRun();
  const PourCopperCheck& pour = run.PourCopper;
  return pour.on && tag != pour.net && run.ShapeGap != kNoOpening && run.ShapeGap >= pour.padClearance;
}

// The copy of the segment's stretch from parameter t0 to t1 that lies
// wholly inside its copper, though its ends are rounded off the centreline
// (by up to 0.71): 2 narrower on each side, which also covers the rounding
// of a flat end's corners, and a flat-ended one kept 4 from the segment's
// ends and no shorter than its width, so that its turn by the rounding
// cannot carry a corner past them. None for copper too thin or too short.
// Being narrower, it gives no place to a fault less than 2 past the gap.
std::optional<CheckTraceRecord> InnerCopy(int32_t width, int32_t tag, int32_t x1, int32_t y1, int32_t x2,
                                          int32_t y2, double t0, double t1) {
  constexpr int32_t kNarrower = 4;
  const int64_t across = std::abs(int64_t{width});
  if (across <= kNarrower) return std::nullopt;
  const double dx = double(x2) - x1, dy = double(y2) - y1, length = std::hypot(dx, dy);
  if (width < 0) {
    if (length <= 0) return std::nullopt;
    t0 = std::max(t0, kNarrower / length);
    t1 = std::min(t1, 1 - kNarrower / length);
    if ((t1 - t0) * length < static_cast<double>(across)) return std::nullopt;
  }
  const int32_t narrower = static_cast<int32_t>(across - kNarrower);
  return CheckTraceRecord{width < 0 ? -narrower : narrower,
                          tag,
                          Nearest(x1 + dx * t0),
                          Nearest(y1 + dy * t0),
                          Nearest(x1 + dx * t1),
                          Nearest(y1 + dy * t1)};
}

// The stretches of a segment that a windowed check keeps: those whose
// copper comes within the run's WindowMargin of a window, where an error
// inside the window (within its reach of 2) can lie; the rest of the
// segment cannot take part in such an error and is left out, so that
// errors beside the windows do not fill the engine's 100 before those in
// them. Each stretch runs between points of the segment's own grid (its
// end points and the whole steps between them), so that it lies exactly on
// the segment; a segment without such points between its ends is kept
// whole. The stretches of several windows are joined where they overlap,
// and cut at the first and last such points inside each window: the engine
// places an error between parallel copper at an end of one of the pieces,
// so a fault along copper that crosses a window gets a place inside it.
// Where the grid has fewer than two points inside a window that the
// centreline crosses, a narrower copy of the stretch inside it follows,
// its ends rounded (with `probes`): it lies wholly inside the segment's
// copper, so it only adds places inside the window to the errors the
// segment has.
std::vector<CheckTraceRecord> WindowStretches(int32_t width, int32_t tag, int32_t x1, int32_t y1, int32_t x2,
                                              int32_t y2, bool probes) {
  const int64_t dx = int64_t{x2} - x1, dy = int64_t{y2} - y1;
  const int64_t steps = std::max<int64_t>(1, std::gcd(std::abs(dx), std::abs(dy)));
  const double reach = std::abs(static_cast<double>(width)) / 2 + ClearanceRun().WindowMargin + 1;
  std::vector<std::pair<int64_t, int64_t>> kept;
  std::vector<int64_t> cuts;
  std::vector<CheckTraceRecord> inner;
  const std::vector<CheckWindow>& windows = ClearanceCheckWindows();
  for (size_t i = 1; i < windows.size(); ++i) {
    const CheckWindow& w = windows[i];
    const double left = std::min<double>(w.x, double(w.x) + w.width);
    const double right = std::max<double>(w.x, double(w.x) + w.width);
    const double bottom = std::min<double>(w.y, double(w.y) + w.height);
    const double top = std::max<double>(w.y, double(w.y) + w.height);
    // The centreline's stretch inside the window grown by `grow`, by its
    // parameter; empty when t0 > t1.
    const auto inside = [&](double grow, double& t0, double& t1) {
      t0 = 0;
      t1 = 1;
      const auto clip = [&t0, &t1](double start, double delta, double low, double high) {
        if (delta == 0) {
          if (start < low || start > high) t0 = 2;
          return;
        }
        const double a = (low - start) / delta, b = (high - start) / delta;
        t0 = std::max(t0, std::min(a, b));
        t1 = std::min(t1, std::max(a, b));
      };
      clip(x1, double(dx), left - grow, right + grow);
      clip(y1, double(dy), bottom - grow, top + grow);
    };
    double t0 = 0, t1 = 1;
    inside(reach, t0, t1);
    if (t0 > t1) continue;
    kept.emplace_back(std::clamp<int64_t>(static_cast<int64_t>(std::floor(t0 * steps)), 0, steps),
                      std::clamp<int64_t>(static_cast<int64_t>(std::ceil(t1 * steps)), 0, steps));
    inside(0, t0, t1);
    if (t0 > t1) continue;
    const int64_t first = static_cast<int64_t>(std::ceil(t0 * steps));
    const int64_t last = static_cast<int64_t>(std::floor(t1 * steps));
    if (first <= last) cuts.insert(cuts.end(), {first, last});
    if (first < last || !probes) continue;
    const std::optional<CheckTraceRecord> probe = InnerCopy(width, tag, x1, y1, x2, y2, t0, t1);
    if (probe) inner.push_back(*probe);
  }
  std::sort(kept.begin(), kept.end());
  std::sort(cuts.begin(), cuts.end());
  std::vector<CheckTraceRecord> stretches;
  const auto at = [&](int64_t k) {
    return Point{static_cast<int32_t>(x1 + dx / steps * k), static_cast<int32_t>(y1 + dy / steps * k)};
  };
  const auto add = [&](int64_t from, int64_t to) {
    const Point p = at(from), q = at(to);
    stretches.push_back({width, tag, p.x, p.y, q.x, q.y});
  };
  for (size_t i = 0; i < kept.size();) {
    auto [from, to] = kept[i];
    for (++i; i < kept.size() && kept[i].first <= to; ++i) to = std::max(to, kept[i].second);
    for (const int64_t cut : cuts)
      if (cut > from && cut < to) {
        add(from, cut);
        from = cut;
      }
    add(from, to);
  }
  stretches.insert(stretches.end(), inner.begin(), inner.end());
  return stretches;
}

// The run's Reach widened by copper `half` beyond a centreline that lies
// within `centre` of the origin.
void Widen(double centre, double half) {
  ShapeReach& reach = *ClearanceRun().Reach;
  reach.copper = std::max(reach.copper, centre + half);
  const int32_t gap = ClearanceRun().ShapeGap;
  if (gap != kNoOpening) reach.opening = std::max(reach.opening, centre + half + std::max(0, gap));
}

// The kernel text of a text item, with blanks only counting as none.
bool HasVisibleText(const std::string& text) { return text.find_first_not_of(' ') != std::string::npos; }

}  // namespace

bool OnCheckedLayer(int32_t layer) {
  return layer >= 1 && layer <= 30 && (ClearanceRun().CheckLayerMask & (uint32_t{1} << layer)) != 0;
}

ClearanceRunState& ClearanceRun() {
  static ClearanceRunState state;
  return state;
}

void WritePadRecord(bool& stop, int32_t size, int32_t tag, int32_t x, int32_t y, int32_t layer) {
  rt::DoEvents();
  if (ClearanceRun().Reach != nullptr) return Widen(std::hypot(double(x), double(y)), std::abs(size / 2.0));
  const int32_t file = FileOf(ClearanceRun().PadFiles, layer);
  if (file == 0) return;
  // A windowed check keeps a pad whose copper comes within WindowMargin of a
  // window; one of pour copper also the opening of a pad beside the
  // windows: it may hold copper that lies in them.
  const int64_t near = std::max<int64_t>(size, (int64_t{size} + 1) / 2 + ClearanceRun().WindowMargin + 1);
  if (ClearanceRun().WholeBoard == 0 &&
      !InCheckWindows(x, y, static_cast<int32_t>(std::min<int64_t>(near, INT32_MAX))) && !OpensPour(tag))
    return;
  if (KeptForPourCopper({true, size, tag, x, y, x, y}, true)) return;
  const CheckPadRecord record{size, tag, x, y};
  Append(stop, file, &record, sizeof record);
}

void WriteTraceRecord(bool& stop, int32_t width, int32_t tag, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                      int32_t layer) {
  if (ClearanceRun().PadStrokes && width > 0) {
    WritePadRecord(stop, width, tag, x1, y1, layer);
    if (stop || (x1 == x2 && y1 == y2)) return;
    WritePadRecord(stop, width, tag, x2, y2, layer);
    if (!stop) WriteTraceRecord(stop, -width, tag, x1, y1, x2, y2, layer);
    return;
  }
  rt::DoEvents();
  if (ClearanceRun().Reach != nullptr)
    return Widen(std::max(std::hypot(double(x1), double(y1)), std::hypot(double(x2), double(y2))),
                 std::abs(width / 2.0));
  const int32_t file = FileOf(ClearanceRun().TraceFiles, layer);
  if (file == 0) return;
  const PourCopperCheck& pour = ClearanceRun().PourCopper;
  // A windowed check of pour copper keeps the stretches near its windows,
  // but the opening of the whole segment.
  const bool taken = pour.on && tag != pour.net &&
                     ClearanceRun().ShapeGap < (width < 0 ? pour.padClearance : pour.traceClearance);
  const auto write = [&](const CheckTraceRecord& r) {
    if (!KeptForPourCopper({false, r.width, r.tag, r.x1, r.y1, r.x2, r.y2}, width < 0))
      Append(stop, file, &r, sizeof r);
  };
  if (ClearanceRun().WholeBoard == 0 && (!pour.on || taken)) {
    // A narrower copy of other copper would meet the pour alone: the
    // openings that hold the segment might not be found to hold it.
    for (const CheckTraceRecord& r : WindowStretches(width, tag, x1, y1, x2, y2, !pour.on)) {
      write(r);
      if (stop) return;
    }
    return;
  }
  write({width, tag, x1, y1, x2, y2});
}

std::vector<CheckTraceRecord> ReadTraceRecords(int32_t file) {
  std::vector<CheckTraceRecord> records(static_cast<size_t>(std::max(0, F_GetLength(file))) /
                                        sizeof(CheckTraceRecord));
  F_Seek(file, 0, 0);
  for (size_t i = 0; i < records.size(); ++i)
    if (F_Read(file, &records[i], sizeof records[i]) < static_cast<int32_t>(sizeof records[i])) {
      records.resize(i);
      break;
    }
  return records;
}

void WritePourBatch(bool& stop, int32_t layer, const std::vector<CheckTraceRecord>& pour,
                    const std::vector<PourShape>& shapes) {
  const ClearanceRunState& run = ClearanceRun();
  const int32_t padFile = FileOf(run.PadFiles, layer), traceFile = FileOf(run.TraceFiles, layer);
  if (padFile == 0 || traceFile == 0) return;
  for (const CheckTraceRecord& r : pour) {
    Append(stop, traceFile, &r, sizeof r);
    if (stop) return;
  }
  for (const PourShape& s : shapes) {
    if (s.pad) {
      const CheckPadRecord r{s.width, s.tag, s.x1, s.y1};
      Append(stop, padFile, &r, sizeof r);
    } else {
      const CheckTraceRecord r{s.width, s.tag, s.x1, s.y1, s.x2, s.y2};
      Append(stop, traceFile, &r, sizeof r);
    }
    if (stop) return;
  }
}

void AddPad(bool& stop, int32_t tag, int32_t x, int32_t y, int32_t size, int32_t layer) {
  WritePadRecord(stop, size, tag, x, y, layer);
}

void AddSegment(bool& stop, int32_t tag, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t width,
                int32_t layer) {
  WriteTraceRecord(stop, width, tag, x1, y1, x2, y2, layer);
}

void AddArcSegments(bool& stop, int32_t tag, int32_t cx, int32_t cy, int32_t radius, int32_t width,
                    double start, double sweep, int32_t layer) {
  if (!std::isfinite(start) || !std::isfinite(sweep)) return;
  while (!(start >= 0 && sweep >= 0)) {
    if (start < -360) start = std::fmod(start, 360.0);
    if (start < 0) start += 360;
    if (sweep < 0) {
      sweep = -sweep;
      start -= sweep;
    }
  }
  // A sweep beyond a full turn (only a damaged or foreign design has one)
  // is the whole circle, as the films and views take it.
  sweep = std::min(sweep, 360.0);
  // The step follows the start angle: 1 degree from 0, else about 5.
  const double n = std::nearbyint(start / 5);
  const double step = n == 0 ? 1 : start / n;
  const double end = start + sweep;
  if (!(start + step > start)) return;  // angles no caller passes
  // A chord lies inside its arc by its sagitta at its middle: it is widened
  // by that on each side, so that the copper checked covers the whole arc,
  // and reaches beyond it by up to twice the sagitta. Each step is cut into
  // pieces of a sagitta of at most kArcSagitta: copper more than twice that
  // farther than the gap from the arc's own is never taken as too close
  // (with steps of 5 degrees an arc of 25 mm radius reached 48 um beyond).
  constexpr double kArcSagitta = 127;
  constexpr int kMostPieces = 64;
  const double r = std::abs(static_cast<double>(radius));
  const double finest = r > kArcSagitta ? 2 * std::acos(1 - kArcSagitta / r) / kDegree : step;
  const double pieces = std::clamp(std::ceil(step / finest), 1.0, double{kMostPieces});
  const auto chordWidth = [r, width](double sweep) {
    const double sagitta = r * (1 - std::cos(sweep / 2 * kDegree));
    return Nearest(static_cast<double>(width) + 2 * std::ceil(sagitta));
  };
  const int32_t pieceWidth = chordWidth(step / pieces);
  Point p = Offset(cx, cy, radius, start);
  double at = start;
  for (int64_t k = 1;; ++k) {
    // Counted in steps, so that the last piece of a step ends on it.
    const double a = start + step * (static_cast<double>(k) / pieces);
    if (!(a <= end)) break;
    const Point q = Offset(cx, cy, radius, a);
    WriteTraceRecord(stop, pieceWidth, tag, p.x, p.y, q.x, q.y, layer);
    if (stop) return;
    p = q;
    at = a;
  }
  const Point q = Offset(cx, cy, radius, end);
  WriteTraceRecord(stop, chordWidth(end - at), tag, p.x, p.y, q.x, q.y, layer);
}

void AddFilledRectangle(bool& stop, int32_t tag, int32_t x, int32_t y, int32_t w, int32_t h, double rotation,
                        int32_t layer) {
  // Along the long axis, from the middle of one short side to the other's.
  const bool wide = w > h;
  const double across = wide ? h : w, along = wide ? w : h;
  const double acrossAngle = wide ? rotation + 90 : rotation, alongAngle = wide ? rotation : rotation + 90;
  const Point p = Offset(x, y, across / 2, acrossAngle);
  const Point q = Offset(p.x, p.y, along, alongAngle);
  WriteTraceRecord(stop, -Nearest(std::abs(across)), tag, p.x, p.y, q.x, q.y, layer);
}

void AddFilledTriangle(bool& stop, int32_t tag, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x2,
                       int32_t y2, int32_t fill, int32_t layer) {
  const Point p[3] = {{x0, y0}, {x1, y1}, {x2, y2}};
  for (const auto& [a, b] : {std::pair{p[0], p[1]}, {p[0], p[2]}, {p[1], p[2]}}) {
    WriteTraceRecord(stop, 1, tag, a.x, a.y, b.x, b.y, layer);
    if (stop) return;
  }
  if (fill <= 0) return;
  double vx[3], vy[3], side[3];
  for (int i = 0; i < 3; ++i) {
    vx[i] = p[i].x;
    vy[i] = p[i].y;
  }
  for (int i = 0; i < 3; ++i)
    side[i] = std::hypot(vx[(i + 1) % 3] - vx[(i + 2) % 3], vy[(i + 1) % 3] - vy[(i + 2) % 3]);
  const double perimeter = side[0] + side[1] + side[2];
  const double area = std::abs((vx[1] - vx[0]) * (vy[2] - vy[0]) - (vy[1] - vy[0]) * (vx[2] - vx[0])) / 2;
  // Inside a triangle whose inscribed circle is no wider than the fill
  // everything lies within half the fill width of the outline.
  if (perimeter <= 0 || 2 * area / perimeter <= fill / 2.0) return;
  // The triangle shrunk about its incentre by half the fill width; strokes
  // across it parallel to its longest side A'B', one fill width apart from
  // that side up to the opposite corner C', keep their round ends inside the
  // triangle. A huge triangle takes wider strokes rather than too many.
  const int c = static_cast<int>(std::max_element(side, side + 3) - side), a = (c + 1) % 3, b = (c + 2) % 3;
  const double height = 2 * area / side[c];
  constexpr double kMostStrokes = 4096;
  fill = std::max(fill, static_cast<int32_t>(std::ceil(height / kMostStrokes)));
  const double inradius = 2 * area / perimeter, shrink = (inradius - fill / 2.0) / inradius;
  const double ix = (side[0] * vx[0] + side[1] * vx[1] + side[2] * vx[2]) / perimeter;
  const double iy = (side[0] * vy[0] + side[1] * vy[1] + side[2] * vy[2]) / perimeter;
  for (int i = 0; i < 3; ++i) {
    vx[i] = ix + (vx[i] - ix) * shrink;
    vy[i] = iy + (vy[i] - iy) * shrink;
  }
  const double inner = height * shrink;
  const int strokes = inner > 0 ? static_cast<int>(std::ceil(inner / fill)) + 1 : 1;
  for (int k = 0; k < strokes && !stop; ++k) {
    const double f = inner > 0 ? std::min(1.0, k * fill / inner) : 1.0;
    WriteTraceRecord(stop, fill, tag, Nearest(vx[a] + (vx[c] - vx[a]) * f),
                     Nearest(vy[a] + (vy[c] - vy[a]) * f), Nearest(vx[b] + (vx[c] - vx[b]) * f),
                     Nearest(vy[b] + (vy[c] - vy[b]) * f), layer);
  }
}

void AddPourFill(bool& stop, int32_t tag, const std::vector<PolygonVertexRecord>& ring, int32_t spacing,
                 int32_t layer) {
  if (ring.size() < 4 || spacing <= 0) return;
  struct Edge {
    double x0, y0, x1, y1;  // y0 < y1
  };
  std::vector<Edge> edges;
  double low = ring.front().y, high = low;
  for (size_t i = 0; i + 1 < ring.size(); ++i) {
    const PolygonVertexRecord &a = ring[i], &b = ring[i + 1];
    low = std::min(low, b.y);
    high = std::max(high, b.y);
    if (a.y < b.y) edges.push_back({a.x, a.y, b.x, b.y});
    if (b.y < a.y) edges.push_back({b.x, b.y, a.x, a.y});
  }
  constexpr double kMostLines = 4096;
  const double step = std::max<double>(spacing, std::ceil((high - low) / kMostLines));
  // Lines from the bottom up, the edges that span each (from their low end
  // up to, not including, their high end) kept in turn.
  std::sort(edges.begin(), edges.end(), [](const Edge& l, const Edge& r) { return l.y0 < r.y0; });
  std::vector<Edge> active;
  std::vector<double> crossings;
  size_t next = 0;
  for (double y = std::floor(low + step / 2); y < high && !stop; y += step) {
    while (next < edges.size() && edges[next].y0 <= y) active.push_back(edges[next++]);
    std::erase_if(active, [y](const Edge& e) { return e.y1 <= y; });
    crossings.clear();
    for (const Edge& e : active) crossings.push_back(e.x0 + (y - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0));
    std::sort(crossings.begin(), crossings.end());
    for (size_t k = 0; k + 1 < crossings.size() && !stop; k += 2) {
      const double from = std::ceil(crossings[k]) + 1, to = std::floor(crossings[k + 1]) - 1;
      if (from <= to)
        WriteTraceRecord(stop, 1, tag, Nearest(from), Nearest(y), Nearest(to), Nearest(y), layer);
    }
  }
}

void AddFilledItem(bool& stop, int32_t tag, const ItemRecord& item, int32_t layer) {
  if (item.kind == KRN_ITEM_RECTANGLE)
    AddFilledRectangle(stop, tag, item.x, item.y, item.shape1, item.shape2, item.rotation / 1000.0, layer);
  else if (item.kind == KRN_ITEM_CIRCLE)
    AddPad(stop, tag, item.x, item.y, Nearest(2.0 * item.shape1), layer);
}

void AddRectangleOutline(bool& stop, int32_t tag, int32_t x, int32_t y, int32_t w, int32_t h, double rotation,
                         int32_t width, int32_t layer) {
  const Point c0{x, y};
  const Point c1 = Offset(c0.x, c0.y, h, rotation + 90);
  const Point c2 = Offset(c1.x, c1.y, w, rotation);
  const Point c3 = Offset(c0.x, c0.y, w, rotation);
  for (const auto& [a, b] : {std::pair{c0, c1}, {c1, c2}, {c2, c3}, {c3, c0}}) {
    WriteTraceRecord(stop, width, tag, a.x, a.y, b.x, b.y, layer);
    if (stop) return;
  }
}

void AddTextStrokes(bool& stop, int32_t tag, int32_t x, int32_t y, int32_t width, int32_t size1,
                    int32_t size2, int32_t rotation, int32_t mirror, const std::string& text, int32_t layer) {
  if (!HasVisibleText(text)) return;
  G_SetTextMode(rotation, size1, size2);
  G_SetTextMirror(mirror);
  const int32_t pen = G_EnumerateText(x, y, text.c_str());
  if (pen < 1) return;
  const int32_t length = F_GetLength(pen);
  Point at{x, y};
  for (int32_t done = 0; done < length;) {
    uint8_t record[12] = {};
    const int32_t got = F_Read(pen, record, sizeof record);
    if (got <= 0) break;
    done += got;
    if (got < static_cast<int32_t>(sizeof record)) continue;
    Point to;
    std::memcpy(&to.x, record + 4, 4);
    std::memcpy(&to.y, record + 8, 4);
    if (record[0] != 0) {
      WriteTraceRecord(stop, width, tag, at.x, at.y, to.x, to.y, layer);
      if (stop) break;
    }
    at = to;
  }
  OM_Delete(DB_FileMap(), pen);
}

void DispatchItemShapes(bool& stop, int32_t items, int32_t mask, bool fixedTag, int32_t tag, bool mirror,
                        int32_t exclude, bool surfacePad) {
  const int32_t count = OA_GetCount(items);
  for (int32_t i = 1; i <= count && ClearanceRun().RunState == kRunRunning; ++i) {
    ItemRecord r;
    const int32_t item = OA_Object(items, i);
    const int32_t kind = I_ReadItemAbs(item, r);
    int32_t layer = r.layerByte & 31;
    if (surfacePad && layer >= 3 && layer <= 29) continue;
    if (mirror) layer ^= 31;
    if (layer == 31 || !OnCheckedLayer(layer) || (r.status & mask) != mask) continue;
    if (exclude != 0 && (r.status & exclude) == exclude) continue;
    const int32_t itemTag = fixedTag ? tag : r.link;
    ClearanceRun().ShapeGap = I_FilmGap(item);
    const bool filled = (r.style & 0x10) != 0;
    // A pour area's copper ends at its outline's middle, whatever the
    // outline's width: the outline is measured as that line.
    const int32_t width = (r.status & kPourOutline) == kPourOutline ? 0 : CheckedStrokeWidth(r.width);
    switch (kind) {
      case KRN_ITEM_LINE: {
        const Point end = Plus(r.x, r.y, r.shape1, r.shape2);
        AddSegment(stop, itemTag, r.x, r.y, end.x, end.y, width, layer);
        break;
      }
      case KRN_ITEM_TRIANGLE: {
        const Point p0{r.x, r.y}, p1 = Plus(r.x, r.y, r.shape1, r.shape2),
                                  p2 = Plus(r.x, r.y, r.shape3, r.shape4);
        if (filled) {
          AddFilledTriangle(stop, itemTag, p0.x, p0.y, p1.x, p1.y, p2.x, p2.y, ClearanceRun().FillWidth,
                            layer);
          break;
        }
        for (const auto& [a, b] : {std::pair{p0, p1}, {p0, p2}, {p1, p2}}) {
          AddSegment(stop, itemTag, a.x, a.y, b.x, b.y, width, layer);
          if (stop) break;
        }
        break;
      }
      case KRN_ITEM_RECTANGLE:
        if (filled)
          AddFilledItem(stop, itemTag, r, layer);
        else
          AddRectangleOutline(stop, itemTag, r.x, r.y, r.shape1, r.shape2, r.rotation / 1000.0, width, layer);
        break;
      case KRN_ITEM_CIRCLE:
        if (filled)
          AddFilledItem(stop, itemTag, r, layer);
        else
          AddArcSegments(stop, itemTag, r.x, r.y, r.shape1, width, 0, 360, layer);
        break;
      case KRN_ITEM_ARC:
        AddArcSegments(stop, itemTag, r.x, r.y, r.shape1, width, r.shape2 / 1000.0, r.shape3 / 1000.0, layer);
        break;
      case KRN_ITEM_TEXT:
        AddTextStrokes(stop, itemTag, r.x, r.y, width, r.shape1, r.shape2, r.rotation, layer > 15 ? -1 : 0,
                       r.text != nullptr ? std::string(r.text) : std::string(), layer);
        break;
      default: break;
    }
    if (stop) return;
  }
}

}  // namespace layed
