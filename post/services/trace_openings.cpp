/*
 * Walks the traces of a layer stroke by stroke and works out the clearance a stroke needs.
 * ForEachTraceStroke turns vertex records into strokes, VertexArc turns an arc's records into a
 * centre and angles, and StrokeOpeningGap builds from these the shape it tests against foreign
 * copper.
 */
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

namespace {}  // namespace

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
        // An arc takes two records, the arc and then its end point, so k moves by 2: a start in
        // record 1 with an arc in 2 ends in 3. Without the end record the trace stops here.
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
  // The ends swap for a clockwise arc, so the sweep runs counter-clockwise from p to q: angles 350
  // and 20 give -330, and 360 more makes 30.
  const TraceVertexRecord& p = clockwise ? to : from;
  const TraceVertexRecord& q = clockwise ? from : to;
  if (std::hypot(p.x - a.cx, p.y - a.cy) * std::hypot(q.x - a.cx, q.y - a.cy) <= 0) return std::nullopt;
  a.start = frame::GetVectorAngle(p.x - a.cx, p.y - a.cy);
  a.sweep = frame::GetVectorAngle(q.x - a.cx, q.y - a.cy) - a.start;
  if (a.sweep < 0) a.sweep += 360;
  return a;
}

int32_t StrokeOpeningGap(const TraceStroke& s) {
  // A gap set on the trace wins; the test against foreign copper is for gap 0.
  if (s.from.gap > 0) return s.from.gap;
  layed::TraceStrokeShape shape{double(s.from.x), double(s.from.y), double(s.to.x), double(s.to.y)};
  if (s.arc) {
    const std::optional<ArcSweep> a = VertexArc(s.from, *s.arc, s.to);
    if (!a) return 0;
    shape.cx = a->cx;
    shape.cy = a->cy;
    shape.radius = s.arc->Radius();
    shape.start = a->start;
    shape.sweep = a->sweep;
  }
  return layed::StrokeOpeningGap(0, s.from.width, shape, ForeignCopperAreas(s.net));
}

}  // namespace layps
