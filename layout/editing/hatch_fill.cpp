#include "layout/editing/hatch_fill.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <numbers>
#include <string>
#include <utility>

#include "frame/display_unit.h"
#include "frame/error_table.h"
#include "frame/geometry.h"
#include "frame/input_box.h"
#include "frame/message_box.h"
#include "frame/messages.h"
#include "frame/startup_defaults.h"
#include "frame/system_tables.h"
#include "layout/data/item_groups.h"
#include "layout/data/items.h"
#include "layout/editing/copper_items.h"
#include "layout/editing/item_edit.h"
#include "layout/editing/item_picks.h"
#include "layout/editing/window_calls.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/win32/screen.h"

namespace layed {

namespace {

constexpr double kRadians = std::numbers::pi / 180;
constexpr double kPlane = 220000000;
constexpr int32_t kLine = 1, kTriangle = 2, kRectangle = 3, kCircle = 4, kArc = 5, kText = 6;
constexpr int32_t kStraight = 1;

int32_t Round(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

// A crossing with the net and outline of the edge it lies on.
struct Crossing {
  int32_t x = 0, y = 0, link = 0, outline = 0;
};

void AddStraight(double x1, double y1, double x2, double y2) {
  HatchEdgeRecord e;
  e.kind = kStraight;
  e.x1 = x1;
  e.y1 = y1;
  e.x2 = x2;
  e.y2 = y2;
  HatchEdges().push_back(e);
}

void AddCorners(int32_t count) {
  const std::array<PickCorner, 4>& c = ItemPick().ItemCorners;
  for (int32_t i = 0; i < count; ++i) {
    const PickCorner &a = c[static_cast<size_t>(i)], &b = c[static_cast<size_t>((i + 1) % count)];
    AddStraight(a.x, a.y, b.x, b.y);
  }
}

// The edges of the current item appended to the list, with its layer and
// net.
void CollectEdges(ItemRecord& r) {
  std::vector<HatchEdgeRecord>& edges = HatchEdges();
  const size_t first = edges.size();
  switch (r.kind) {
    case kLine:
      AddStraight(r.x, r.y, r.x + static_cast<double>(r.shape1), r.y + static_cast<double>(r.shape2));
      break;
    case kTriangle: AddCorners(3); break;
    case kRectangle: AddCorners(4); break;
    case kCircle:
    case kArc: {
      HatchEdgeRecord e;
      e.kind = r.kind;
      e.centreX = r.x;
      e.centreY = r.y;
      e.radius = r.shape1;
      if (r.kind == kArc) {
        G_ArcNormalize(r.shape2, r.shape3);
        e.start = r.shape2 / 1000.0;
        e.sweep = r.shape3 / 1000.0;
      }
      edges.push_back(e);
      break;
    }
    default: break;
  }
  for (size_t k = first; k < edges.size(); ++k) {
    edges[k].layer = r.layerByte & 31;
    edges[k].link = r.link;
    edges[k].width = (r.style & 0x10) != 0 ? 0 : r.width;
    edges[k].gap = r.gap;
  }
}

// The ends of an edge; false for a circle, which has none.
bool EdgeEnds(const HatchEdgeRecord& e, std::array<double, 4>& ends) {
  if (e.kind == kStraight) {
    ends = {e.x1, e.y1, e.x2, e.y2};
    return true;
  }
  if (e.kind != kArc) return false;
  const double a = e.start * kRadians, b = (e.start + e.sweep) * kRadians;
  ends = {e.centreX + e.radius * std::cos(a), e.centreY + e.radius * std::sin(a),
          e.centreX + e.radius * std::cos(b), e.centreY + e.radius * std::sin(b)};
  return true;
}

// Union-find over the ends of the edges.
size_t Root(std::vector<size_t>& up, size_t i) {
  while (up[i] != i) i = up[i] = up[up[i]];
  return i;
}

// Numbers the closed outlines of the edges. Ends of one layer meet within
// the larger half width of their edges (the copper joins there), or the
// rounding of an arc's end to a thousandth of a degree. An edge with an end
// that meets no other edge is open (a line drawn across the set), and so is
// the edge whose end then lies loose; what remains closes into outlines.
// An open edge would add one crossing to a hatch line and shift the
// pairing, so that lines ran outside the outlines.
void NumberOutlines(std::vector<HatchEdgeRecord>& edges) {
  constexpr double kJoinSlack = 100;
  const size_t n = edges.size();
  std::vector<std::array<double, 4>> ends(n);
  std::vector<bool> round(n);
  double reach = kJoinSlack;
  // Ends in order of x, so that only ends within reach are compared.
  std::vector<size_t> order;
  for (size_t i = 0; i < n; ++i) {
    round[i] = !EdgeEnds(edges[i], ends[i]);
    if (round[i]) continue;
    reach = std::max(reach, edges[i].width / 2.0 + kJoinSlack);
    order.push_back(2 * i);
    order.push_back(2 * i + 1);
  }
  const auto x = [&](size_t end) { return ends[end / 2][end % 2 * 2]; };
  const auto y = [&](size_t end) { return ends[end / 2][end % 2 * 2 + 1]; };
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return x(a) < x(b); });
  std::vector<size_t> up(2 * n);
  for (size_t i = 0; i < up.size(); ++i) up[i] = i;
  for (size_t a = 0; a < order.size(); ++a)
    for (size_t b = a + 1; b < order.size() && x(order[b]) - x(order[a]) <= reach; ++b) {
      const HatchEdgeRecord &p = edges[order[a] / 2], &q = edges[order[b] / 2];
      const double join = std::max(p.width, q.width) / 2.0 + kJoinSlack;
      if (p.layer == q.layer &&
          frame::GetVectorLength(x(order[b]) - x(order[a]), y(order[b]) - y(order[a])) <= join)
        up[Root(up, order[a])] = Root(up, order[b]);
    }
  std::vector<int32_t> degree(2 * n, 0);
  for (const size_t end : order) ++degree[Root(up, end)];
  std::vector<bool> open(n, false);
  for (bool pruned = true; pruned;) {
    pruned = false;
    for (size_t i = 0; i < n; ++i) {
      if (round[i] || open[i]) continue;
      const size_t a = Root(up, 2 * i), b = Root(up, 2 * i + 1);
      if (degree[a] > 1 && degree[b] > 1) continue;
      open[i] = true;
      --degree[a];
      --degree[b];
      pruned = true;
    }
  }
  for (size_t i = 0; i < n; ++i)
    if (!round[i] && !open[i]) up[Root(up, 2 * i)] = Root(up, 2 * i + 1);
  for (size_t i = 0; i < n; ++i) edges[i].outline = open[i] ? 0 : static_cast<int32_t>(Root(up, 2 * i)) + 1;
}

// Side of a point against the hatch line through S along (dx, dy), in
// extended precision so that whole coordinates give exact signs.
long double Side(double px, double py, double sx, double sy, double dx, double dy) {
  return static_cast<long double>(dx) * (static_cast<long double>(py) - sy) -
         static_cast<long double>(dy) * (static_cast<long double>(px) - sx);
}

// The crossings of the hatch line with one edge. A straight edge crosses
// when its ends lie on opposite sides, an end on the line counting with the
// negative side: a vertex on the line between edges on opposite sides is
// crossed once, between edges on the same side twice or not at all, so the
// pairing of the crossings into stretches inside stays right.
void CrossStraight(const HatchEdgeRecord& e, double sx, double sy, double dx, double dy,
                   std::vector<Crossing>& out) {
  const long double s1 = Side(e.x1, e.y1, sx, sy, dx, dy), s2 = Side(e.x2, e.y2, sx, sy, dx, dy);
  if ((s1 > 0) == (s2 > 0)) return;
  const long double t = s1 / (s1 - s2);
  const double x = static_cast<double>(e.x1 + t * (static_cast<long double>(e.x2) - e.x1));
  const double y = static_cast<double>(e.y1 + t * (static_cast<long double>(e.y2) - e.y1));
  if (std::fabs(x) < kPlane && std::fabs(y) < kPlane) out.push_back({Round(x), Round(y), e.link, e.outline});
}

// A circle, or an arc by the same rule as a straight edge: its ends are
// taken at the whole units where the edges joining it end, and a crossing
// counts only where the arc passes from one side to the other. An arc end
// on the line, where a side or another arc goes on, is thus crossed once
// when the outline passes through and not at all when it turns back.
void CrossRound(const HatchEdgeRecord& e, double sx, double sy, double dx, double dy,
                std::vector<Crossing>& out) {
  const double l2 = dx * dx + dy * dy;
  if (l2 == 0) return;
  // The foot of the centre on the whole line, as a straight edge is
  // crossed by the whole line: an arc's centre may lie far outside the
  // frame, and so the foot beyond the ends of the hatch line, while the arc
  // itself is crossed inside.
  const double t = (dy * (e.centreY - sy) + dx * (e.centreX - sx)) / l2;
  const double fx = sx + t * dx, fy = sy + t * dy;
  const double d = frame::GetVectorLength(fx - e.centreX, fy - e.centreY);
  if (d >= e.radius) return;
  const double theta = frame::GetVectorAngle(dx, dy) * kRadians;
  const double h = std::sqrt(e.radius * e.radius - d * d);
  struct Point {
    double x, y, along;
  };
  std::vector<Point> points;
  // Within this angle of an end a crossing is the end's own.
  const double slack = 2 / e.radius / kRadians;
  for (const double sign : {-1.0, 1.0}) {
    const double px = fx + sign * h * std::cos(theta), py = fy + sign * h * std::sin(theta);
    double along = 0;
    if (e.kind == kArc) {
      along = frame::GetVectorAngle(px - e.centreX, py - e.centreY) - e.start;
      if (along < 0) along += 360;
      if (along > e.sweep + slack && along < 360 - slack) continue;
      if (along > e.sweep) along = along - e.sweep < 360 - along ? e.sweep : 0;
    }
    points.push_back({px, py, along});
  }
  if (e.kind != kArc) {
    for (const Point& p : points) out.push_back({Round(p.x), Round(p.y), e.link, e.outline});
    return;
  }
  // Side of the arc at an angle from its start; the ends at whole units.
  const auto positive = [&](double along) {
    const double a = (e.start + along) * kRadians;
    double x = e.centreX + e.radius * std::cos(a), y = e.centreY + e.radius * std::sin(a);
    if (along <= 0 || along >= e.sweep) {
      x = Round(x);
      y = Round(y);
    }
    return Side(x, y, sx, sy, dx, dy) > 0;
  };
  if (points.size() == 2 && points[1].along < points[0].along) std::swap(points[0], points[1]);
  bool before = positive(0);
  for (size_t i = 0; i < points.size(); ++i) {
    const bool after =
        positive(i + 1 < points.size() ? (points[i].along + points[i + 1].along) / 2 : e.sweep);
    if (after != before) out.push_back({Round(points[i].x), Round(points[i].y), e.link, e.outline});
    before = after;
  }
}

// Where the line P + u v comes within r of the segment AB, as the interval
// [lo, hi] of u (the points within r of a segment make a convex shape):
// the discs about the ends and the band along it. False when nowhere.
bool NearSegment(double px, double py, double vx, double vy, double ax, double ay, double bx, double by,
                 double r, double& lo, double& hi) {
  lo = std::numeric_limits<double>::infinity();
  hi = -lo;
  const auto take = [&](double a, double b) {
    if (a > b) return;
    lo = std::min(lo, a);
    hi = std::max(hi, b);
  };
  const double vv = vx * vx + vy * vy;
  for (const auto& [qx, qy] : {std::pair{ax, ay}, std::pair{bx, by}}) {
    const double wx = px - qx, wy = py - qy;
    const double b = vx * wx + vy * wy, c = wx * wx + wy * wy - r * r, disc = b * b - vv * c;
    if (disc >= 0) take((-b - std::sqrt(disc)) / vv, (-b + std::sqrt(disc)) / vv);
  }
  const double length = frame::GetVectorLength(bx - ax, by - ay);
  if (length > 0) {
    const double ux = (bx - ax) / length, uy = (by - ay) / length;
    double a = -std::numeric_limits<double>::infinity(), b = -a;
    bool none = false;
    // low <= at + step * u <= high
    const auto within = [&](double at, double step, double low, double high) {
      if (step == 0) {
        none = none || at < low || at > high;
        return;
      }
      const double u1 = (low - at) / step, u2 = (high - at) / step;
      a = std::max(a, std::min(u1, u2));
      b = std::min(b, std::max(u1, u2));
    };
    within((px - ax) * ux + (py - ay) * uy, vx * ux + vy * uy, 0, length);
    within((py - ay) * ux - (px - ax) * uy, vy * ux - vx * uy, -r, r);
    if (!none) take(a, b);
  }
  return lo <= hi;
}

// Calls `near` with the intervals of the line P + u v within `reach` of the
// edge: a straight edge itself, a circle or arc by chords, each chord
// within `sag` of the arc and the reach grown by it.
void NearEdge(const HatchEdgeRecord& e, double px, double py, double vx, double vy, double reach,
              const std::function<void(double, double)>& near) {
  double lo = 0, hi = 0;
  if (e.kind == kStraight) {
    if (NearSegment(px, py, vx, vy, e.x1, e.y1, e.x2, e.y2, reach, lo, hi)) near(lo, hi);
    return;
  }
  const double sag = std::clamp(reach / 64, 2.0, 100.0);
  const double start = e.kind == kArc ? e.start * kRadians : 0,
               sweep = e.kind == kArc ? e.sweep * kRadians : 2 * std::numbers::pi;
  if (e.radius <= sag) {
    if (NearSegment(px, py, vx, vy, e.centreX, e.centreY, e.centreX, e.centreY, e.radius + reach, lo, hi))
      near(lo, hi);
    return;
  }
  const double step = 2 * std::acos(1 - sag / e.radius);
  const int32_t chords = static_cast<int32_t>(std::clamp(std::ceil(sweep / step), 1.0, 20000.0));
  double ax = e.centreX + e.radius * std::cos(start), ay = e.centreY + e.radius * std::sin(start);
  for (int32_t k = 1; k <= chords; ++k) {
    const double a = start + sweep * k / chords;
    const double bx = e.centreX + e.radius * std::cos(a), by = e.centreY + e.radius * std::sin(a);
    if (NearSegment(px, py, vx, vy, ax, ay, bx, by, reach + sag, lo, hi)) near(lo, hi);
    ax = bx;
    ay = by;
  }
}

// The bounding box of an edge.
std::array<double, 4> EdgeBox(const HatchEdgeRecord& e) {
  if (e.kind == kStraight)
    return {std::min(e.x1, e.x2), std::min(e.y1, e.y2), std::max(e.x1, e.x2), std::max(e.y1, e.y2)};
  return {e.centreX - e.radius, e.centreY - e.radius, e.centreX + e.radius, e.centreY + e.radius};
}

// The stretch from `from` to `to` of net `link` less every part where its
// copper comes within clearance of the copper of an edge of another net on
// the layer (in the set, closed or not): the pieces left, as parameters
// 0..1 along it. Clearance is the larger gap of the two; a little more
// keeps the rounded ends clear.
std::vector<std::pair<double, double>> ClearPieces(const Crossing& from, const Crossing& to, int32_t link,
                                                   const std::vector<const HatchEdgeRecord*>& layerEdges) {
  constexpr double kRoundingMargin = 2;
  const double px = from.x, py = from.y, vx = to.x - px, vy = to.y - py;
  std::vector<std::pair<double, double>> blocked;
  for (const HatchEdgeRecord* edge : layerEdges) {
    const HatchEdgeRecord& e = *edge;
    if (e.link == link) continue;
    const double reach =
        CurrentWidth() / 2.0 + e.width / 2.0 + std::max(CurrentGap(), e.gap) + kRoundingMargin;
    const std::array<double, 4> box = EdgeBox(e);
    if (std::max(from.x, to.x) < box[0] - 2 * reach || std::min(from.x, to.x) > box[2] + 2 * reach ||
        std::max(from.y, to.y) < box[1] - 2 * reach || std::min(from.y, to.y) > box[3] + 2 * reach)
      continue;
    NearEdge(e, px, py, vx, vy, reach, [&](double lo, double hi) {
      if (hi > 0 && lo < 1) blocked.emplace_back(lo, hi);
    });
  }
  std::sort(blocked.begin(), blocked.end());
  std::vector<std::pair<double, double>> pieces;
  double at = 0;
  for (const auto& [lo, hi] : blocked) {
    if (lo > at) pieces.emplace_back(at, lo);
    at = std::max(at, hi);
  }
  if (at < 1) pieces.emplace_back(at, 1.0);
  return pieces;
}

// The net of the stretch after crossing i: of the innermost outline around
// it, the one entered last of those crossed an odd number of times so far;
// of crossing i when there is none.
class Enclosures {
 public:
  void Cross(const Crossing& c, size_t i) {
    State& s = outlines_[c.outline];
    s.inside = !s.inside;
    s.entered = i;
    s.link = c.link;
  }
  int32_t Innermost(int32_t otherwise) const {
    const State* found = nullptr;
    for (const auto& [outline, s] : outlines_)
      if (s.inside && (found == nullptr || s.entered > found->entered)) found = &s;
    return found != nullptr ? found->link : otherwise;
  }

 private:
  struct State {
    bool inside = false;
    size_t entered = 0;
    int32_t link = 0;
  };
  std::map<int32_t, State> outlines_;
};

// The crossings of one layer's outlines with the hatch line from S paired
// into lines on that layer. A line takes the net of the innermost outline
// around it, and keeps clear of the edges of other nets: where two nets'
// outlines nest or overlap, neither net's lines touch the other's copper.
void LayHatchLines(std::vector<Crossing>& crossings, double sx, double sy, int32_t layer,
                   const std::vector<const HatchEdgeRecord*>& layerEdges, bool oneNet) {
  if (crossings.size() < 2) return;
  // Nearest to S first; equal distances keep their order.
  std::stable_sort(crossings.begin(), crossings.end(), [&](const Crossing& p, const Crossing& q) {
    return frame::GetVectorLength(p.x - sx, p.y - sy) < frame::GetVectorLength(q.x - sx, q.y - sy);
  });
  ItemRecord r;
  r.kind = kLine;
  r.status = kItemDrawn | kHatchLine;
  r.layerByte = static_cast<uint8_t>(layer | KRN_LAYOUT_LAYER_BYTE);
  r.width = CurrentWidth();
  r.gap = CurrentGap();
  Enclosures enclosures;
  for (size_t i = 0; i < crossings.size(); ++i) {
    enclosures.Cross(crossings[i], i);
    if (i % 2 != 0 || i + 1 >= crossings.size()) continue;
    const Crossing &from = crossings[i], &to = crossings[i + 1];
    // Two crossings at one point (a vertex counted twice) make no line.
    if (from.x == to.x && from.y == to.y) continue;
    r.link = enclosures.Innermost(from.link);
    const std::vector<std::pair<double, double>> pieces =
        oneNet ? std::vector<std::pair<double, double>>{{0.0, 1.0}}
               : ClearPieces(from, to, r.link, layerEdges);
    for (const auto& [a, b] : pieces) {
      const auto at = [&](double u) {
        if (u <= 0) return std::pair{from.x, from.y};
        if (u >= 1) return std::pair{to.x, to.y};
        return std::pair{Round(from.x + u * (to.x - from.x)), Round(from.y + u * (to.y - from.y))};
      };
      const auto [x1, y1] = at(a);
      const auto [x2, y2] = at(b);
      if (x1 == x2 && y1 == y2) continue;
      r.x = x1;
      r.y = y1;
      r.shape1 = x2 - x1;
      r.shape2 = y2 - y1;
      OpenView();
      int32_t error = 1, index = 0;
      CreateItemInOwner(error, kOwnerSymbol, CurrentSymbol(), r, "", index);
      if (error == 0) DrawItemOrText(CurrentSymbol(), index);
      CloseView();
    }
  }
}

// F10, or the end button, asks a long hatch to stop.
bool StopRequested() {
  rt::DoEvents();
  if (frame::CheckAbortKey()) return true;
  const EditingWindow& w = WindowHooks();
  return w.endButtonDown && w.endButtonDown();
}

void ReleaseOptionZero() { ReleaseOption(0); }

// The pitch asked in the display unit: 0 when cancelled or out of range.
// A pitch typed out of range (0, no number, too large) is refused with a
// message: the outlines have left the set, and nothing done without a word
// looks like a hatch that went wrong.
double AskPitch() {
  const frame::StartupValues& s = frame::Startup();
  const size_t unit = frame::DisplayUnitIndex();
  const std::string answer = frame::ShowInputBox(
      frame::GetMessageText("Hatch pitch(", "15249") + " " + s.unitName[unit] + " " + "):", "", "");
  if (answer.empty()) return 0;
  const double pitch = std::fabs(frame::TypedLength(answer));
  if (pitch >= kMinHatchPitch && pitch <= kMaxHatchPitch) return pitch;
  frame::ShowMessageBox("Hatch pitch must be above 0 and at most " + frame::FormatLength(kMaxHatchPitch),
                        frame::kButtonsOk, "");
  return 0;
}

// The set's items drawn again, their edges collected and their marks
// cleared; then the pitch asked and both families laid.
void HatchTheSet() {
  HatchEdges().clear();
  ReleaseOptionZero();
  const int32_t symbol = CurrentSymbol();
  int32_t frameBox[4] = {0, 0, 0, 0};
  if (S_FrameSymbolItems(symbol, kHatchSet, frameBox) == 0) return;
  const int32_t items = S_SymbolItemArray(symbol);
  for (int32_t k = OA_SearchMask(items, 1, kHatchSet); k > 0; k = OA_SearchMask(items, k + 1, kHatchSet)) {
    OpenView();
    DrawItemOrText(symbol, k);
    CloseView();
    int32_t error = 1;
    std::string text;
    ReadCurrentItem(error, symbol, k, text);
    O_Mask(OA_Object(items, k), 0, kHatchSet);
    if (error != 0) continue;
    ComputeItemPickPoints(0, 0);
    CollectEdges(CurrentItem());
  }
  if (HatchEdges().empty()) return;
  const double pitch = AskPitch();
  if (pitch == 0) return;
  const bool orthogonal = OptionDown(1);
  if (HatchLineCount(frameBox[2] - frameBox[0], frameBox[3] - frameBox[1], pitch, orthogonal) >
      kMaxHatchLines) {
    frame::ShowMessageBox("Hatch pitch too small: more than 100000 lines", frame::kButtonsOk, "");
    return;
  }
  HatchFrame(frameBox[0], frameBox[1], frameBox[2], frameBox[3], pitch, orthogonal);
}

bool SetEmpty() { return OA_SearchMask(S_SymbolItemArray(CurrentSymbol()), 1, kHatchSet) <= 0; }

}  // namespace

double HatchLineCount(double w, double h, double pitch, bool orthogonal) {
  // A diagonal family crosses the frame's width and height at the lines'
  // axis distance.
  const double step = orthogonal ? pitch : pitch / std::sin(45 * kRadians);
  return orthogonal ? (w + h) / step : 2 * (w + h) / step;
}

std::vector<HatchEdgeRecord>& HatchEdges() {
  static std::vector<HatchEdgeRecord> edges;
  return edges;
}

bool HatchFrame(double x1, double y1, double x2, double y2, double pitch, bool orthogonal) {
  NumberOutlines(HatchEdges());
  const double k = pitch / std::sin(45 * kRadians);
  double kx = orthogonal ? 0 : k, ky = orthogonal ? pitch : k;
  // First family: rising diagonals, or horizontal lines.
  for (int32_t a = 1, b = 0, e = 1, c = 0;;) {
    const double sy = y2 - a * ky, sx = x1 + b * kx;
    if (sy < y1) {
      ++b;
    } else {
      ++a;
    }
    double ex = x2, ey = sy;
    if (kx != 0) {
      ex = x1 + e * kx;
      ey = y2 - c * ky;
      if (ex > x2) {
        ++c;
      } else {
        ++e;
      }
    }
    HatchAlongLine(sx, sy, ex, ey);
    if (sx >= x2 || ey <= y1) break;
    if (StopRequested()) return false;
  }
  if (orthogonal) {
    kx = pitch;
    ky = 0;
  }
  // Second family: falling diagonals, or vertical lines.
  for (int32_t a = 1, b = 0, e = 1, c = 0;;) {
    const double ex = x1 + e * kx, ey = y1 + c * ky;
    if (ex > x2) {
      ++c;
    } else {
      ++e;
    }
    double sx = ex, sy = y2;
    if (ky != 0) {
      sy = y1 + a * ky;
      sx = x1 + b * kx;
      if (sy > y2) {
        ++b;
      } else {
        ++a;
      }
    }
    HatchAlongLine(sx, sy, ex, ey);
    if (sx > x2 || ey > y2) break;
    if (StopRequested()) return false;
  }
  return true;
}

void HatchAlongLine(double sx, double sy, double ex, double ey) {
  // Each layer's outlines are hatched on their own: an outline on another
  // layer neither cuts nor carries this layer's lines.
  const std::vector<HatchEdgeRecord>& edges = HatchEdges();
  std::vector<int32_t> layers;
  for (const HatchEdgeRecord& e : edges)
    if (std::find(layers.begin(), layers.end(), e.layer) == layers.end()) layers.push_back(e.layer);
  for (const int32_t layer : layers) {
    std::vector<Crossing> crossings;
    // The layer's edges, and whether they are all of one net (nothing then
    // to keep clear of).
    std::vector<const HatchEdgeRecord*> layerEdges;
    bool oneNet = true;
    for (const HatchEdgeRecord& e : edges) {
      if (e.layer != layer) continue;
      oneNet = oneNet && (layerEdges.empty() || e.link == layerEdges.front()->link);
      layerEdges.push_back(&e);
      if (e.outline == 0) continue;
      if (e.kind == kStraight) {
        CrossStraight(e, sx, sy, ex - sx, ey - sy, crossings);
      } else {
        CrossRound(e, sx, sy, ex - sx, ey - sy, crossings);
      }
    }
    LayHatchLines(crossings, sx, sy, layer, layerEdges, oneNet);
  }
}

bool PickOrHatchItems(int32_t x, int32_t y) {
  const int32_t symbol = CurrentSymbol();
  const int32_t items = S_SymbolItemArray(symbol);
  if (OptionDown(2)) {
    OpenView();
    for (int32_t k = OA_SearchMask(items, 1, kItemDrawn); k > 0;
         k = OA_SearchMask(items, k + 1, kItemDrawn)) {
      int32_t error = 1;
      std::string text;
      ReadCurrentItem(error, symbol, k, text);
      // Pour areas are no outlines to hatch, nor are hatch lines: an old
      // hatch in the box would cut the new one at every line and shift the
      // pairing of its crossings.
      if (error != 0 || ItemEdit().polylineSelected || (CurrentItem().status & kHatchLine) != 0) continue;
      if (frame::LayerTable()[static_cast<size_t>(CurrentItem().layerByte & 31)].Shown == 0) continue;
      int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
      FrameOneItem(symbol, k, x1, y1, x2, y2);
      const std::array<int32_t, 4>& b = Command().SelectionBox;
      if (DB_CoverRectangle(x1, y1, 1, b[0], b[1], b[2], b[3]) == 0 ||
          DB_CoverRectangle(x2, y2, 1, b[0], b[1], b[2], b[3]) == 0)
        continue;
      EraseItemOrText(false, symbol, k);
      O_Mask(OA_Object(items, k), kHatchSet, kHatchSet);
    }
    CloseView();
    ReleaseOption(2);
    return SetEmpty();
  }
  if (OptionDown(0)) {
    HatchTheSet();
    return true;
  }
  int32_t error = 1, index = 0;
  PickItem(error, symbol, x, y, index);
  if (error != 0) return SetEmpty();
  std::string text;
  ReadCurrentItem(error, symbol, index, text);
  if (error != 0 || CurrentItem().kind == kText) return SetEmpty();
  if (ItemEdit().polylineSelected) {
    frame::ReportError(300, "");
    return false;
  }
  ItemEditData().CurrentItem = index;
  const int32_t object = OA_Object(items, index);
  OpenView();
  G_SetDrawMode(4);
  if ((O_GetStatus(object) & kHatchSet) != 0) {
    DrawItemOrText(symbol, index);
    O_Mask(object, 0, kHatchSet);
  } else {
    EraseItemOrText(false, symbol, index);
    O_Mask(object, kHatchSet, kHatchSet);
  }
  CloseView();
  return SetEmpty();
}

}  // namespace layed
