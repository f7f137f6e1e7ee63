/*
 * Works out two kinds of shape to take away from poured copper: strokes along pour sides near
 * other copper areas, and a fill of the space past the board outline. The strokes go to a callback
 * one side at a time. The fill turns the board trace into a closed polygon, boxes it together with
 * the prepared copper areas, and passes what the cell decomposition finds outside it through a
 * filtering sink.
 */
#include "post/services/pour_bounds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "layout/automation/copper_areas.h"
#include "layout/data/board.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "post/services/containment.h"
#include "post/services/copper_touch.h"

namespace layps {

namespace {

// Arcs of the board outline follow it within this many units: closer than
// half the outline's width, so that the outline, cut out with the outside,
// covers what the chords leave.
constexpr double kArcChordError = 1270;

// The outside of the board as shapes: a rectangle of no area would still
// be stroked or drawn along the board's edge, and is left out.
class EdgeSink : public PourFillSink {
 public:
  explicit EdgeSink(PourFillSink& to) : to_(to) {}
  bool Put(const PourFillShape& s) override {
    // A dropped shape still answers true, since false would stop the whole decomposition. Margins
    // come out this thin where the pour areas reach no further than the board's box.
    if (s.kind == PourFillShape::Kind::kRectangle && (s.v[2] == 0 || s.v[3] == 0)) return true;
    return to_.Put(s);
  }
  bool Poll() override { return to_.Poll(); }

 private:
  PourFillSink& to_;
};

}  // namespace

void ForEachPourSeparation(int32_t layer, const std::function<bool(const PourBand&)>& f) {
  const int32_t symbol = layed::SpecialSymbolId(layed::kCopperOffset);
  // The outline walk takes no answer from its callback, so after a stop this flag makes the
  // remaining outlines return at once.
  bool going = true;
  ForEachPourOutline(symbol, layer, [&](PointArray& outline, int32_t first, int32_t) {
    ItemRecord pour;
    if (!going || I_ReadItem(S_SymbolItem(symbol, first), pour) == 0) return;
    const layed::CopperAreaTables others = ForeignCopperAreas(pour.link);
    if (others.areas.size() < 2) return;
    // The stroke is centred on the side: a clearance of 100 needs a width of 200.
    const int32_t band = 2 * PourClearance(pour.gap);
    for (size_t k = 1; k + 1 < outline.size() && going; ++k) {
      SegmentOutlineRecord side;
      side.x1 = static_cast<int32_t>(rt::Round(outline[k].x));
      side.y1 = static_cast<int32_t>(rt::Round(outline[k].y));
      side.x2 = static_cast<int32_t>(rt::Round(outline[k + 1].x));
      side.y2 = static_cast<int32_t>(rt::Round(outline[k + 1].y));
      side.width = band;
      GetSegmentOutline(side);
      if (IsQuadTouchingCopperAreas(side, others)) going = f({side.x1, side.y1, side.x2, side.y2, band});
    }
  });
}

PointArray BoardOutlinePolygon() {
  PointArray points(1);
  TraceRecord trace;
  TraceVertexRecord current;
  if (T_ReadTrace(-1, trace) == 0 || T_ReadRecord(-1, 1, current) == 0) return {};
  points.push_back({0, static_cast<double>(current.x), static_cast<double>(current.y)});
  for (int32_t k = 1;;) {
    TraceVertexRecord next;
    if (T_ReadRecord(-1, k + 1, next) == 0) break;
    // An arc takes two records, this one with the centre as an offset from the current point and
    // the next with the end point, so k moves on by 2.
    if (next.IsArc()) {
      TraceVertexRecord end;
      if (T_ReadRecord(-1, k + 2, end) == 0) break;
      const double cx = static_cast<double>(current.x) + next.CentreDx();
      const double cy = static_cast<double>(current.y) + next.CentreDy();
      const double r = std::hypot(current.x - cx, current.y - cy);
      const double a0 = std::atan2(current.y - cy, current.x - cx);
      double sweep = std::atan2(end.y - cy, end.x - cx) - a0;
      const bool clockwise = (next.flags & KRN_REC_CLOCKWISE) != 0;
      // The raw difference may run against the arc's direction: 170 to -170 degrees gives -340,
      // which counter-clockwise becomes 20. Equal angles become a full turn.
      if (!clockwise && sweep <= 0) sweep += 2 * std::numbers::pi;
      if (clockwise && sweep >= 0) sweep -= 2 * std::numbers::pi;
      // A chord over angle s strays r * (1 - cos(s / 2)) from its arc, solved here for s. With r =
      // 127000 the step is about 0.283 radians, so a half turn takes 12 chords. Tiny radii skip
      // the formula, as acos has no value below -1.
      const double step = r > kArcChordError ? 2 * std::acos(1 - kArcChordError / r) : std::numbers::pi;
      const int32_t n = std::clamp(static_cast<int32_t>(std::ceil(std::abs(sweep) / step)), 1, 3600);
      for (int32_t i = 1; i < n; ++i) {
        const double a = a0 + sweep * i / n;
        points.push_back({0, rt::Round(cx + r * std::cos(a)), rt::Round(cy + r * std::sin(a))});
      }
      current = end;
      k += 2;
    } else {
      current = next;
      k += 1;
    }
    points.push_back({0, static_cast<double>(current.x), static_cast<double>(current.y)});
  }
  if (points.size() < 5) return {};
  if (points.back().x != points[1].x || points.back().y != points[1].y) points.push_back(points[1]);
  return points;
}

PourCut BeyondBoardEdgeFill(PourFillSink& sink) {
  const PointArray board = BoardOutlinePolygon();
  const layed::CopperAreaTables& areas = PreparedCopperAreas();
  if (board.empty() || areas.areas.size() < 2) return PourCut::kDone;
  // Starts from the first corner, because element 0 is the zero translation and would pull the
  // origin into the box.
  std::array<double, 4> inner{board[1].x, board[1].y, board[1].x, board[1].y};
  for (size_t k = 1; k < board.size(); ++k)
    inner = {std::min(inner[0], board[k].x), std::min(inner[1], board[k].y), std::max(inner[2], board[k].x),
             std::max(inner[3], board[k].y)};
  std::array<double, 4> outer = inner;
  for (size_t a = 1; a < areas.areas.size(); ++a) {
    const layed::CopperAreaRecord& r = areas.areas[a];
    outer = {std::min(outer[0], r.minX), std::min(outer[1], r.minY), std::max(outer[2], r.maxX),
             std::max(outer[3], r.maxY)};
  }
  const auto box = [](const std::array<double, 4>& b) {
    return std::array<int32_t, 4>{rt::ClampLng(b[0]), rt::ClampLng(b[1]), rt::ClampLng(b[2]),
                                  rt::ClampLng(b[3])};
  };
  EdgeSink edge(sink);
  return DecomposeOutsideAreas({board}, box(inner), box(outer), edge);
}

}  // namespace layps
