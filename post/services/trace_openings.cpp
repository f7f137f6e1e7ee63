#include "post/services/trace_openings.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "frame/geometry.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "post/services/containment.h"
#include "post/services/copper_touch.h"

namespace layps {

namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180;

bool SegmentMeets(double x1, double y1, double x2, double y2, double width,
                  const layed::CopperAreaTables& t) {
  SegmentOutlineRecord o{0,
                         rt::ClampLng(std::nearbyint(x1)),
                         rt::ClampLng(std::nearbyint(y1)),
                         rt::ClampLng(std::nearbyint(x2)),
                         rt::ClampLng(std::nearbyint(y2)),
                         rt::ClampLng(std::ceil(width)),
                         0};
  GetSegmentOutline(o);
  return IsQuadTouchingCopperAreas(o, t);
}

}  // namespace

void ForEachTraceStroke(int32_t layer, const std::function<bool(const TraceStroke&)>& f) {
  const int32_t traces = DB_TraceMap();
  int32_t cursor = OM_GetFirst(traces);
  for (int32_t t = OM_SearchMask(traces, cursor, 1, 1); t != 0; t = OM_SearchMask(traces, cursor, 1, 1)) {
    TraceRecord trace;
    TraceStroke s;
    if (t < 0 || T_ReadTrace(t, trace) == 0 || T_ReadRecord(t, 1, s.from) == 0) continue;
    s.net = trace.netId;
    for (int32_t k = 1;;) {
      TraceVertexRecord next;
      if (T_ReadRecord(t, k + 1, next) == 0) break;
      s.arc.reset();
      if (next.IsArc()) {
        if (T_ReadRecord(t, k + 2, s.to) == 0) break;
        s.arc = next;
        k += 2;
      } else {
        s.to = next;
        k += 1;
      }
      if ((s.from.layer & 31) == layer && !f(s)) return;
      s.from = s.to;
    }
  }
}

std::optional<ArcSweep> VertexArc(const TraceVertexRecord& from, const TraceVertexRecord& arc,
                                  const TraceVertexRecord& to) {
  ArcSweep a;
  a.cx = static_cast<double>(from.x) + arc.CentreDx();
  a.cy = static_cast<double>(from.y) + arc.CentreDy();
  const bool clockwise = (arc.flags & KRN_REC_CLOCKWISE) != 0;
  const TraceVertexRecord& p = clockwise ? to : from;
  const TraceVertexRecord& q = clockwise ? from : to;
  if (std::hypot(p.x - a.cx, p.y - a.cy) * std::hypot(q.x - a.cx, q.y - a.cy) <= 0) return std::nullopt;
  a.start = frame::GetVectorAngle(p.x - a.cx, p.y - a.cy);
  a.sweep = frame::GetVectorAngle(q.x - a.cx, q.y - a.cy) - a.start;
  if (a.sweep < 0) a.sweep += 360;
  return a;
}

int32_t StrokeOpeningGap(const TraceStroke& s) {
  if (s.from.gap > 0) return s.from.gap;
  const int32_t clearance = PourClearance(0);
  if (clearance <= 0) return 0;
  const layed::CopperAreaTables others = ForeignCopperAreas(s.net);
  if (others.areas.size() < 2) return 0;
  const double width = s.from.width + 2.0 * clearance;
  if (!s.arc) return SegmentMeets(s.from.x, s.from.y, s.to.x, s.to.y, width, others) ? clearance : 0;
  // The arc by chords, each widened by the most it strays from the arc.
  const std::optional<ArcSweep> arc = VertexArc(s.from, *s.arc, s.to);
  if (!arc) return 0;
  const ArcSweep& a = *arc;
  const double r = s.arc->Radius();
  const int32_t n = std::clamp(static_cast<int32_t>(std::ceil(a.sweep / 10)), 1, 36);
  const double step = a.sweep / n * kRadiansPerDegree;
  const double strays = r * (1 - std::cos(step / 2));
  for (int32_t i = 0; i < n; ++i) {
    const double u = a.start * kRadiansPerDegree + i * step, v = u + step;
    if (SegmentMeets(a.cx + r * std::cos(u), a.cy + r * std::sin(u), a.cx + r * std::cos(v),
                     a.cy + r * std::sin(v), width + 2 * strays, others))
      return clearance;
  }
  return 0;
}

}  // namespace layps
