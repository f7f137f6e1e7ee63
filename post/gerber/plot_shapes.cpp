#include "post/gerber/plot_shapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "frame/geometry.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "post/gerber/apertures.h"
#include "post/gerber/primitives.h"
#include "post/gerber/run_state.h"
#include "post/services/aperture_table.h"
#include "post/services/output_format.h"
#include "post/services/output_settings.h"
#include "post/services/post_messages.h"

namespace layps {

namespace {

constexpr double kRad = std::numbers::pi / 180.0;
constexpr int32_t kLineUse = 1, kRoundUse = 2, kSquareUse = 4;
// A line drawn with an aperture this much narrower or wider is taken as right.
constexpr int32_t kCloseEnough = 5080;

int32_t RoundEven(double v) { return rt::ClampLng(std::nearbyint(v)); }

std::vector<ApertureEntry>& Table() { return ApertureTable(); }
int32_t Count() { return static_cast<int32_t>(Table().size()) - 1; }
ApertureEntry& Entry(int32_t i) { return Table()[static_cast<size_t>(i)]; }

int32_t Dcode(const ApertureEntry& e, int32_t use) {
  return use == kLineUse ? e.lineDcode : use == kRoundUse ? e.roundDcode : e.squareDcode;
}

void Select(int32_t index, int32_t use) {
  ApertureEntry& e = Entry(index);
  GerberRun().wantedSelect = FormatDcodeField(Dcode(e, use));
  e.useFlags |= use;
}

// The first entry from `from` downward with a D-code of the use; 0 none.
int32_t DownwardWith(int32_t from, int32_t use) {
  for (int32_t i = std::min(from, Count()); i >= 1; --i)
    if (Dcode(Entry(i), use) != 0) return i;
  return 0;
}

// The largest entry not above `size` with a D-code of the use; 0 none.
int32_t LargestNotAbove(int32_t size, int32_t use) {
  for (int32_t i = Count(); i >= 1; --i)
    if (Entry(i).size <= size && Dcode(Entry(i), use) != 0) return i;
  return 0;
}

// The line aperture a line or arc of width w is drawn with when the table
// has none of that width: the largest narrower one, else the smallest when
// it is within two mils of w. 0 when there is none: the copper cannot be
// drawn. The entry of the width itself (a size kept for flashes) and every
// larger one would put copper beside the line.
int32_t LineApertureBelow(int32_t w) {
  int32_t found = 0, bound = 0;
  FindApertureSize(found, w, bound);
  if (const int32_t below = DownwardWith((found != 0 ? found : bound) - 1, kLineUse); below != 0)
    return below;
  for (int32_t i = 1; i <= Count(); ++i) {
    if (Entry(i).lineDcode != 0) return std::abs(int64_t{Entry(i).size} - w) < kCloseEnough ? i : 0;
  }
  return 0;
}

// The cached entry or the table's entry of exactly this size with a D-code
// of the use; 0 none.
int32_t ExactWith(int32_t size, int32_t use, int32_t& bound) {
  const GerberRunState& s = GerberRun();
  bound = 0;
  if (s.cacheIndex != 0 && s.cacheSize == size && s.cacheIndex <= Count() &&
      Dcode(Entry(s.cacheIndex), use) != 0)
    return s.cacheIndex;
  int32_t found = 0;
  LookUpApertureSize(found, size, bound);
  return found != 0 && Dcode(Entry(found), use) != 0 ? found : 0;
}

// A shape the table cannot draw is reported once per run and kind.
void ReportMissing(int32_t code, const std::string& detail = {}) {
  GerberRunState& s = GerberRun();
  if ((s.reportedMissing & (1 << code)) != 0) return;
  s.reportedMissing |= 1 << code;
  ShowPostMessage(code, detail);
}

std::string SizeText(int32_t size) { return rt::CStr(size / 100000.0) + " mm"; }

void RegionFill(int32_t& stop, const std::vector<GerberPoint>& ring) {
  std::vector<GerberPoint> points(1);
  points.insert(points.end(), ring.begin(), ring.end());
  WritePolygonFill(stop, points);
}

// The corners of the rectangle: P1 the corner, P2 along angle + 90, P3, P4.
std::vector<GerberPoint> RectangleRing(int32_t x, int32_t y, int32_t w, int32_t h, double angle) {
  const double c = std::cos(angle * kRad), s = std::sin(angle * kRad);
  const GerberPoint p1{x, y};
  const GerberPoint p2{RoundEven(x - h * s), RoundEven(y + h * c)};
  const GerberPoint p3{RoundEven(x - h * s + w * c), RoundEven(y + h * c + w * s)};
  const GerberPoint p4{RoundEven(x + w * c), RoundEven(y + w * s)};
  return {p1, p2, p3, p4, p1};
}

// A polygon inside the circle, its sides at most a micron within it.
std::vector<GerberPoint> CircleRing(int32_t x, int32_t y, double r) {
  constexpr double kSagitta = 100;
  const double step = r > kSagitta ? 2 * std::acos(1 - kSagitta / r) : std::numbers::pi / 2;
  const int32_t n = std::max(8, static_cast<int32_t>(std::ceil(2 * std::numbers::pi / step)));
  std::vector<GerberPoint> ring;
  for (int32_t k = 0; k <= n; ++k) {
    const double a = 2 * std::numbers::pi * (k % n) / n;
    ring.push_back({RoundEven(x + r * std::cos(a)), RoundEven(y + r * std::sin(a))});
  }
  return ring;
}

bool IsRightAngle(double a) { return a == 0 || a == 90 || a == 180 || a == 270 || a == 360; }

void StrokeFill(int32_t& stop, int32_t x, int32_t y, int32_t w, int32_t h, double angle) {
  if (std::abs(w) < std::abs(h)) {
    const int32_t oldW = w;
    w = h;
    h = -oldW;
    angle += 90;
    if (angle > 360) angle -= 360;
  }
  double l = angle + 45;
  if (h < 0 && w > 0) {
    l = angle + 315;
  } else if (h < 0 && w < 0) {
    l = angle + 225;
  } else if (h > 0 && w < 0) {
    l = angle + 135;
  }
  const int32_t outer = LargestNotAbove(std::abs(h), kLineUse);
  if (outer == 0) {
    // Even the smallest line aperture is wider than the rectangle: the
    // strokes would paint outside it. A region needs no aperture.
    const bool anyLine = DownwardWith(Count(), kLineUse) != 0;
    ReportMissing(anyLine ? 7 : 6, SizeText(std::abs(h)));
    RegionFill(stop, RectangleRing(x, y, w, h, angle));
    return;
  }
  const double e1x = std::cos(angle * kRad), e1y = std::sin(angle * kRad);
  const double e2x = -e1y, e2y = e1x;
  const double lx = std::cos(l * kRad), ly = std::sin(l * kRad);
  auto sides = [&](double px, double py, double W, double H) {
    const GerberPoint p{RoundEven(px), RoundEven(py)};
    const GerberPoint q{RoundEven(px + H * e2x), RoundEven(py + H * e2y)};
    const GerberPoint r{RoundEven(px + H * e2x + W * e1x), RoundEven(py + H * e2y + W * e1y)};
    const GerberPoint t{RoundEven(px + W * e1x), RoundEven(py + W * e1y)};
    WriteLine(stop, p.x, p.y, q.x, q.y);
    if (stop == 0) WriteLine(stop, q.x, q.y, r.x, r.y);
    if (stop == 0) WriteLine(stop, r.x, r.y, t.x, t.y);
    if (stop == 0) WriteLine(stop, t.x, t.y, p.x, p.y);
  };
  auto pass = [&](int32_t index, bool corner, double limit) {
    Select(index, kLineUse);
    const double S = Entry(index).size;
    double px = x, py = y, W = w, H = h;
    double remaining = std::abs(h) - S, covered = 0;
    for (;;) {
      px = RoundEven(px + S / 2 * std::numbers::sqrt2 * lx);
      py = RoundEven(py + S / 2 * std::numbers::sqrt2 * ly);
      H = std::copysign(std::abs(H) - S, static_cast<double>(h));
      W = std::copysign(std::abs(W) - S, static_cast<double>(w));
      sides(px, py, W, H);
      if (stop != 0) return;
      if (corner) {
        covered += S;
        if (!(limit / 2 >= covered)) return;
      } else {
        remaining -= S;
        if (remaining < 1) return;
      }
    }
  };
  const double outerSize = Entry(outer).size;
  pass(outer, false, 0);
  if (stop != 0) return;
  for (int32_t i = 1; i <= Count(); ++i) {
    if (Entry(i).size >= 4 && Entry(i).lineDcode != 0) {
      pass(i, true, outerSize);
      return;
    }
  }
}

}  // namespace

void PlotWideLine(int32_t& stop, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t w) {
  stop = 0;
  int32_t bound = 0;
  int32_t index = ExactWith(w, kLineUse, bound);
  if (index != 0) {
    Select(index, kLineUse);
    WriteLine(stop, x1, y1, x2, y2);
    return;
  }
  index = LineApertureBelow(w);
  if (index == 0) {
    ReportMissing(5, SizeText(w));
    stop = 1;
    return;
  }
  const int32_t S = Entry(index).size;
  if (std::abs(int64_t{S} - w) < kCloseEnough) {
    Select(index, kLineUse);
    WriteLine(stop, x1, y1, x2, y2);
    return;
  }
  const float dx = static_cast<float>(x2 - x1), dy = static_cast<float>(y2 - y1);
  const double length = frame::GetVectorLength(dx, dy);
  if (length > 0) {
    const double ux = -dy / length, uy = dx / length;
    Select(index, kLineUse);
    auto edge = [&](double offset) {
      WriteLine(stop, RoundEven(x1 + offset * ux), RoundEven(y1 + offset * uy), RoundEven(x2 + offset * ux),
                RoundEven(y2 + offset * uy));
    };
    double offset = w / 2.0;
    for (double covered = S; covered < w && stop == 0; covered += S) {
      offset -= S / 2.0;
      edge(offset);
      offset -= S / 2.0;
    }
    if (stop == 0) edge(-w / 2.0 + S / 2.0);
    if (stop != 0) return;
  }
  PlotRoundPad(stop, x1, y1, w / 2.0);
  if (stop == 0) PlotRoundPad(stop, x2, y2, w / 2.0);
}

void PlotWideArc(int32_t& stop, int32_t xc, int32_t yc, int32_t r, int32_t w, double& start, double& sweep) {
  stop = 0;
  const GerberRunState& s = GerberRun();
  int32_t index = 0;
  if (s.cacheIndex != 0 && s.cacheSize == w && s.cacheIndex <= Count() &&
      Entry(s.cacheIndex).lineDcode != 0) {
    index = s.cacheIndex;
  }
  if (index == 0) {
    int32_t found = 0, bound = 0;
    FindApertureSize(found, w, bound);
    if (found != 0 && Entry(found).lineDcode != 0) index = found;
  }
  if (index != 0) {
    // A draw with the round aperture of the arc's width ends round by itself.
    Select(index, kLineUse);
    WriteArc(stop, xc, yc, r, start, sweep);
    return;
  }
  index = LineApertureBelow(w);
  if (index == 0) {
    ReportMissing(4);
    stop = 1;
    return;
  }
  const double S = Entry(index).size;
  const int32_t a = RoundEven(w / 2.0 + r - S / 2);
  int32_t b = RoundEven(r - w / 2.0 + S / 2);
  Select(index, kLineUse);
  while (b < a && stop == 0) {
    WriteArc(stop, xc, yc, b, start, sweep);
    b = RoundEven(S / 2 + b);
  }
  if (stop == 0) WriteArc(stop, xc, yc, a, start, sweep);
  if (stop != 0) return;
  // Every composed arc short of a full circle gets its round ends, whatever
  // angle it starts at.
  if (sweep < 360) {
    const GerberPoint p = PointOnCircle(xc, yc, r, start);
    const GerberPoint q = PointOnCircle(xc, yc, r, start + sweep);
    PlotRoundPad(stop, p.x, p.y, RoundEven(w / 2.0));
    if (stop == 0) PlotRoundPad(stop, q.x, q.y, RoundEven(w / 2.0));
  }
}

void PlotRoundPad(int32_t& stop, int32_t x, int32_t y, double r) {
  stop = 0;
  if (r == 0) return;
  const int32_t d = RoundEven(2 * r);
  int32_t bound = 0;
  int32_t index = ExactWith(d, kRoundUse, bound);
  int32_t c = 0;
  if (index == 0) {
    int32_t found = 0;
    FindApertureSize(found, d, bound);
    index = DownwardWith(found != 0 ? found : bound - 1, kRoundUse);
  }
  if (index != 0) {
    Select(index, kRoundUse);
    WriteFlash(stop, x, y);
    if (stop != 0) return;
    c = Entry(index).size;
  }
  if (c >= d) return;
  const int32_t e = RoundEven(r - c / 2.0);
  if (e < 2) return;
  // The ring round the flash: circles of a line aperture that fits in it,
  // else one circle flush with the edge of a line aperture not wider than
  // the pad, which reaches over the ring into the flash.
  int32_t line = LargestNotAbove(e, kLineUse);
  if (line == 0) line = LargestNotAbove(d, kLineUse);
  if (line == 0) {
    // No line aperture fits in the pad: a region, which needs none.
    RegionFill(stop, CircleRing(x, y, r));
    return;
  }
  const int32_t halfS = RoundEven(Entry(line).size / 2.0);
  Select(line, kLineUse);
  int32_t radius = RoundEven(c / 2.0);
  while (radius + halfS <= r && stop == 0) {
    double start = 0, sweep = 360;
    WriteArc(stop, x, y, radius, start, sweep);
    radius += halfS;
  }
  if (stop != 0) return;
  const int32_t last = RoundEven(r - halfS);
  if (last < 1) {
    // The aperture is the pad: a dot of it.
    WriteLine(stop, x, y, x, y);
    return;
  }
  double start = 0, sweep = 360;
  WriteArc(stop, x, y, last, start, sweep);
}

void PlotRectangle(int32_t& stop, int32_t x, int32_t y, int32_t w, int32_t h, double& angle) {
  stop = 0;
  if (w == 0 || h == 0) return;
  const GerberSettings& g = OutputSettings().gerber;
  if (g.Flashfill != 0) {
    int32_t notDone = 1;
    int32_t fw = w, fh = h;
    double fa = angle;
    FlashFillRectangle(stop, notDone, x, y, fw, fh, fa);
    if (stop != 0 || notDone == 0) return;
  }
  if (angle < 0) angle += 360;
  if (std::abs(w) == std::abs(h) && IsRightAngle(angle)) {
    const double c = std::cos(angle * kRad), s = std::sin(angle * kRad);
    const double dx = w * c - h * s, dy = w * s + h * c;
    if (RoundEven(dx) != 0 && RoundEven(dy) != 0) {
      int32_t bound = 0;
      const int32_t index = ExactWith(std::abs(w), kSquareUse, bound);
      if (index != 0) {
        Select(index, kSquareUse);
        WriteFlash(stop, RoundEven(x + dx / 2), RoundEven(y + dy / 2));
        return;
      }
    }
  }
  if (g.Autofill != 0) {
    RegionFill(stop, RectangleRing(x, y, w, h, angle));
    return;
  }
  StrokeFill(stop, x, y, w, h, angle);
}

void FlashFillRectangle(int32_t& stop, int32_t& notDone, int32_t x, int32_t y, int32_t& w, int32_t& h,
                        double& angle) {
  stop = 0;
  if (w == 0 || h == 0) return;
  notDone = 0;
  if (angle < 0) angle += 360;
  if (std::abs(w) == std::abs(h)) {
    if (!IsRightAngle(angle)) {
      notDone = 1;
      return;
    }
    const double c = std::cos(angle * kRad), s = std::sin(angle * kRad);
    const double dx = w * c - h * s, dy = w * s + h * c;
    if (RoundEven(dx) != 0 && RoundEven(dy) != 0) {
      int32_t bound = 0;
      const int32_t index = ExactWith(std::abs(w), kSquareUse, bound);
      if (index != 0) {
        Select(index, kSquareUse);
        WriteFlash(stop, RoundEven(x + dx / 2), RoundEven(y + dy / 2));
        return;
      }
    }
  }
  const int32_t m = std::min(std::abs(w), std::abs(h));
  if (angle == 90) {
    const int32_t ow = w;
    w = -h;
    h = ow;
  } else if (angle == 180) {
    w = -w;
    h = -h;
  } else if (angle == 270) {
    const int32_t ow = w;
    w = h;
    h = -ow;
  } else if (angle != 0) {
    notDone = 1;
    return;
  }
  const int32_t index = LargestNotAbove(m, kSquareUse);
  if (index == 0) {
    // No square aperture fits: the other methods fill it.
    notDone = 1;
    return;
  }
  Select(index, kSquareUse);
  const int32_t S = Entry(index).size;
  const int32_t sw = w < 0 ? -1 : 1, sh = h < 0 ? -1 : 1;
  const int32_t x0 = RoundEven(x + sw * S / 2.0), y0 = RoundEven(y + sh * S / 2.0);
  const int64_t spanX = std::abs(w) - S, spanY = std::abs(h) - S;
  std::vector<int64_t> rows, columns;
  for (int64_t d = 0; d <= spanY; d += S) rows.push_back(d);
  rows.push_back(spanY);
  for (int64_t d = 0; d < spanX; d += S) columns.push_back(d);
  columns.push_back(spanX);
  for (int64_t dy : rows) {
    for (int64_t dx : columns) {
      WriteFlash(stop, static_cast<int32_t>(x0 + sw * dx), static_cast<int32_t>(y0 + sh * dy));
      if (stop != 0) return;
    }
  }
  notDone = 0;
}

void PlotTriangle(int32_t& stop, int32_t x, int32_t y, int32_t dx1, int32_t dy1, int32_t dx2, int32_t dy2) {
  stop = 0;
  const GerberPoint a{x, y}, b{x + dx1, y + dy1}, c{x + dx2, y + dy2};
  int32_t index = 0;
  for (int32_t i = 1; i <= Count() && index == 0; ++i)
    if (Entry(i).lineDcode != 0 && Entry(i).size > 2540) index = i;
  // The strokes run half an aperture inside the edges, so that the copper
  // ends at the edges: the triangle drawn smaller towards its incentre.
  const double sideA = std::hypot(c.x - b.x, c.y - b.y), sideB = std::hypot(c.x - a.x, c.y - a.y),
               sideC = std::hypot(b.x - a.x, b.y - a.y), perimeter = sideA + sideB + sideC;
  const double area = std::abs((static_cast<double>(b.x) - a.x) * (static_cast<double>(c.y) - a.y) -
                               (static_cast<double>(c.x) - a.x) * (static_cast<double>(b.y) - a.y)) /
                      2;
  const double inradius = perimeter > 0 ? 2 * area / perimeter : 0;
  const double ix = perimeter > 0 ? (sideA * a.x + sideB * b.x + sideC * c.x) / perimeter : a.x;
  const double iy = perimeter > 0 ? (sideA * a.y + sideB * b.y + sideC * c.y) / perimeter : a.y;
  auto inset = [&](double by) {
    const double f = (inradius - by) / inradius;
    auto towards = [&](const GerberPoint& p) {
      return GerberPoint{RoundEven(ix + (p.x - ix) * f), RoundEven(iy + (p.y - iy) * f)};
    };
    return std::array<GerberPoint, 3>{towards(a), towards(b), towards(c)};
  };
  if (area == 0) return;  // no copper
  // Without a line aperture to stroke it with, or one that fits inside it,
  // a region fills it: a triangle never vanishes nor grows.
  if (OutputSettings().gerber.Autofill != 0 || index == 0 || Entry(index).size >= 2 * inradius) {
    RegionFill(stop, {a, b, c, a});
    return;
  }
  const int32_t S = Entry(index).size;
  const auto [p, q, r] = inset(S / 2.0);
  PlotWideLine(stop, p.x, p.y, q.x, q.y, S);
  if (stop == 0) PlotWideLine(stop, q.x, q.y, r.x, r.y, S);
  if (stop == 0) PlotWideLine(stop, r.x, r.y, p.x, p.y, S);
  if (stop != 0) return;
  // A round stroke cannot reach into a corner: from the vertex up to where
  // the corner's stroke touches both edges, the tip is a region, so that
  // the copper ends at the vertex as the pad does.
  const std::array<GerberPoint, 3> v{a, b, c};
  for (size_t k = 0; k < 3; ++k) {
    const GerberPoint at = v[k], u = v[(k + 1) % 3], w = v[(k + 2) % 3];
    const double ux = u.x - at.x, uy = u.y - at.y, wx = w.x - at.x, wy = w.y - at.y;
    const double lu = std::hypot(ux, uy), lw = std::hypot(wx, wy);
    const double cosine = std::clamp((ux * wx + uy * wy) / (lu * lw), -1.0, 1.0);
    const double tanHalf = std::sqrt((1 - cosine) / (1 + cosine));
    // One unit more than the touching points, for the rounding of the stroke.
    const double reach = std::min({S / 2.0 / tanHalf + 1, lu, lw});
    RegionFill(stop, {at,
                      {RoundEven(at.x + reach * ux / lu), RoundEven(at.y + reach * uy / lu)},
                      {RoundEven(at.x + reach * wx / lw), RoundEven(at.y + reach * wy / lw)},
                      at});
    if (stop != 0) return;
  }
  // The hatch inside the strokes: lines parallel to P->Q, S/2 apart.
  auto between = [](double u, double v) {
    double d = std::abs(u - v);
    if (d > 180) d -= 180;
    return std::abs(std::sin(d * kRad));
  };
  const double sinA =
      between(frame::GetVectorAngle(q.x - p.x, q.y - p.y), frame::GetVectorAngle(r.x - p.x, r.y - p.y));
  const double sinB =
      between(frame::GetVectorAngle(p.x - q.x, p.y - q.y), frame::GetVectorAngle(r.x - q.x, r.y - q.y));
  if (sinA < 1e-12 || sinB < 1e-12) return;
  const double pr = std::hypot(r.x - p.x, r.y - p.y), qr = std::hypot(r.x - q.x, r.y - q.y);
  const double stepA = S / sinA / 2, stepB = S / sinB / 2;
  double height = sinA * pr;
  double px = p.x, py = p.y, qx = q.x, qy = q.y;
  for (;;) {
    px += stepA * (r.x - p.x) / pr;
    py += stepA * (r.y - p.y) / pr;
    qx += stepB * (r.x - q.x) / qr;
    qy += stepB * (r.y - q.y) / qr;
    height -= S / 2.0;
    if (height < 0) return;
    PlotWideLine(stop, RoundEven(px), RoundEven(py), RoundEven(qx), RoundEven(qy), RoundEven(S + 1.0));
    if (stop != 0) return;
  }
}

void PlotRectangleOutline(int32_t& stop, int32_t x, int32_t y, int32_t w, int32_t h, double angle,
                          int32_t lw) {
  const double c = std::cos(angle * kRad), s = std::sin(angle * kRad);
  const GerberPoint p0{x, y};
  const GerberPoint p1{RoundEven(x - h * s), RoundEven(y + h * c)};
  const GerberPoint p2{RoundEven(p1.x + w * c), RoundEven(p1.y + w * s)};
  const GerberPoint p3{RoundEven(x + w * c), RoundEven(y + w * s)};
  PlotWideLine(stop, p0.x, p0.y, p1.x, p1.y, lw);
  if (stop == 0) PlotWideLine(stop, p1.x, p1.y, p2.x, p2.y, lw);
  if (stop == 0) PlotWideLine(stop, p2.x, p2.y, p3.x, p3.y, lw);
  if (stop == 0) PlotWideLine(stop, p3.x, p3.y, p0.x, p0.y, lw);
}

void PlotTriangleOutline(int32_t& stop, int32_t x, int32_t y, int32_t dx1, int32_t dy1, int32_t dx2,
                         int32_t dy2, int32_t lw) {
  PlotWideLine(stop, x, y, x + dx1, y + dy1, lw);
  if (stop == 0) PlotWideLine(stop, x + dx1, y + dy1, x + dx2, y + dy2, lw);
  if (stop == 0) PlotWideLine(stop, x + dx2, y + dy2, x, y, lw);
}

void PlotStrokeText(int32_t& stop, int32_t x, int32_t y, int32_t lw, int32_t size1, int32_t size2,
                    int32_t rotation, int32_t mirror, const std::string& text) {
  stop = 0;
  if (rt::Trim(text).empty()) return;
  G_SetTextMode(rotation, size1, size2);
  G_SetTextMirror(mirror);
  const int32_t file = G_EnumerateText(x, y, text.c_str());
  if (file < 1) return;
  const int32_t length = F_GetLength(file);
  F_Seek(file, 0, 0);
  int32_t penX = x, penY = y;
  for (int32_t read = 0; read + 12 <= length && stop == 0; read += 12) {
    unsigned char record[12];
    if (F_Read(file, record, 12) < 12) break;
    int32_t px = 0, py = 0;
    std::memcpy(&px, record + 4, 4);
    std::memcpy(&py, record + 8, 4);
    if (record[0] != 0) PlotWideLine(stop, penX, penY, px, py, lw);
    penX = px;
    penY = py;
  }
  OM_Delete(DB_FileMap(), file);
}

}  // namespace layps
