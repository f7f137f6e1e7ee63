#include "layout/verify/actual_density.h"

#include <algorithm>
#include <unordered_map>

#include "frame/geometry.h"
#include "frame/system_tables.h"
#include "layout/data/pin_copper.h"
#include "layout/verify/clearance_setup.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"

namespace layed {

namespace {

constexpr int32_t kSmallestWidth = 25;
constexpr int32_t kVertexKinds = KRN_REC_NODE | KRN_REC_BEND | KRN_REC_VIA;
constexpr int32_t kArcKinds = 0x10 | 0x20;

// The point of a record and, for a vertex record, its width; false (nothing
// changed) for a record that cannot be read or is of no kind.
bool ReadVertexPoint(int32_t trace, int32_t index, int32_t& x, int32_t& y, int32_t& width) {
  TraceVertexRecord r;
  if (T_ReadRecord(trace, index, r) == 0) return false;
  if ((r.flags & kArcKinds) != 0) {
    x = r.x + r.CentreDx();
    y = r.y + r.CentreDy();
    return true;
  }
  if ((r.flags & kVertexKinds) == 0) return false;
  x = r.x;
  y = r.y;
  width = r.width;
  return true;
}

// The arc from (ax, ay) to (bx, by) as chords along its circle, so that it
// fills the cells it runs through (its centre may lie far from any copper).
void AddArcSegments(int32_t net, int32_t ax, int32_t ay, const TraceVertexRecord& arc, int32_t bx, int32_t by,
                    std::vector<DensitySegment>& out) {
  const double cx = double(ax) + arc.CentreDx(), cy = double(ay) + arc.CentreDy();
  const bool clockwise = (arc.flags & KRN_REC_CLOCKWISE) != 0;
  // Counter-clockwise from `from` to `to`.
  const double fromX = clockwise ? bx : ax, fromY = clockwise ? by : ay;
  const double toX = clockwise ? ax : bx, toY = clockwise ? ay : by;
  const double start = frame::GetVectorAngle(fromX - cx, fromY - cy);
  double sweep = frame::GetVectorAngle(toX - cx, toY - cy) - start;
  if (sweep < 0) sweep += 360;
  std::vector<CopperPoint> points = ArcChordPoints(cx, cy, arc.Radius(), start, sweep);
  if (clockwise) std::reverse(points.begin(), points.end());
  // The ends are the vertices themselves.
  points.front() = {double(ax), double(ay)};
  points.back() = {double(bx), double(by)};
  for (size_t k = 1; k < points.size(); ++k)
    out.push_back({net, 0, rt::ClampLng(points[k - 1].x), rt::ClampLng(points[k - 1].y),
                   rt::ClampLng(points[k].x), rt::ClampLng(points[k].y)});
}

// The traces of every net, each in trace-map order, from one walk of the map.
std::unordered_map<int32_t, std::vector<int32_t>> TracesByNet() {
  std::unordered_map<int32_t, std::vector<int32_t>> byNet;
  const int32_t map = DB_TraceMap();
  int32_t cursor = OM_GetFirst(map);
  for (int32_t id = OM_SearchMask(map, cursor, 0, 0); id != 0; id = OM_SearchMask(map, cursor, 0, 0)) {
    TraceRecord t;
    if (id > 0 && T_ReadTrace(id, t) != 0 && t.netId != 0) byNet[t.netId].push_back(id);
  }
  return byNet;
}

}  // namespace

ActualDensityInputs BuildTraceSegments() {
  ActualDensityInputs in;
  const std::unordered_map<int32_t, std::vector<int32_t>> traces = TracesByNet();
  const int32_t nets = DB_NetMap();
  int32_t cursor = OM_GetFirst(nets);
  for (int32_t net = OM_SearchMask(nets, cursor, 0, 0); net != 0; net = OM_SearchMask(nets, cursor, 0, 0)) {
    if (net < 0) continue;
    NetAverageWidth entry{net, 0};
    int32_t traceCount = 0;
    double sum = 0;
    const auto found = traces.find(net);
    if (found != traces.end()) {
      for (const int32_t trace : found->second) {
        TraceRecord t;
        if (T_ReadTrace(trace, t) == 0 || t.recordCount < 2) continue;
        ++traceCount;
        double traceSum = 0;
        int32_t x = 0, y = 0, w = 0;
        for (int32_t i = 1; i <= t.recordCount - 1; ++i) {
          ReadVertexPoint(trace, i, x, y, w);
          if (w > in.largestWidth) in.largestWidth = w;
          const int32_t fromX = x, fromY = y, segmentWidth = w;
          traceSum += segmentWidth;
          TraceVertexRecord arc;
          if (i + 2 <= t.recordCount && T_ReadRecord(trace, i + 1, arc) != 0 && arc.IsArc() &&
              ReadVertexPoint(trace, i + 2, x, y, w)) {
            // The arc record's pair still counts towards the trace's mean
            // with the width of the vertex before it.
            AddArcSegments(net, fromX, fromY, arc, x, y, in.segments);
            traceSum += segmentWidth;
            ++i;
            continue;
          }
          ReadVertexPoint(trace, i + 1, x, y, w);
          in.segments.push_back({net, 0, fromX, fromY, x, y});
        }
        sum += traceSum / (t.recordCount - 1);
      }
    }
    if (traceCount > 0) entry.width = sum / traceCount;
    in.nets.push_back(entry);
  }
  if (in.largestWidth < kSmallestWidth) in.largestWidth = kSmallestWidth;
  for (int32_t layer = 2; layer <= 29; ++layer)
    if (frame::LayerTable()[static_cast<size_t>(layer)].Shown != 0) ++in.layerCount;
  in.clearance = ReadCheckSettings().TraceToTraceGap;
  return in;
}

void AssignAverageWidths(std::vector<DensitySegment>& segments, const std::vector<NetAverageWidth>& nets) {
  std::unordered_map<int32_t, int32_t> widths;
  for (const NetAverageWidth& n : nets) widths[n.netId] = rt::ClampLng(n.width);
  for (DensitySegment& s : segments)
    if (const auto w = widths.find(s.netId); w != widths.end()) s.width = w->second;
}

int32_t ActualCellSize(const ActualDensityInputs& inputs, int32_t button) {
  static constexpr int32_t kFactor[3] = {4, 2, 1};
  const int64_t size = int64_t{inputs.largestWidth} * kFactor[button < 0 || button > 2 ? 0 : button];
  return static_cast<int32_t>(size > INT32_MAX ? INT32_MAX : size);
}

}  // namespace layed
