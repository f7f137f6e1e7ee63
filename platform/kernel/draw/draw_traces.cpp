// Drawing of trace segments: straight ones as lines, arc segments as arcs,
// at the start record's width (or thin), on shown layers.
#include <cmath>
#include <numbers>

#include "platform/kernel.h"
#include "platform/kernel/draw/draw.h"
#include "platform/kernel/families/trace_links.h"
#include "platform/kernel/store/lookup.h"

namespace krn::draw {

namespace {

using rt::gdi::Point;

// The vertex records of a trace (0-based indexes), in order.
std::vector<size_t> Vertices(const Trace& t) {
  std::vector<size_t> v;
  for (size_t i = 0; i < t.records.size(); ++i)
    if (!t.records[i].IsArc()) v.push_back(i);
  return v;
}

// The segment from vertex record a to vertex record b (a < b), with the arc
// record between them when there is one.
void DrawSegment(const Design& d, const Trace& t, size_t a, size_t b) {
  const TraceVertexRecord& start = t.records[a];
  const int32_t layer = start.layer & 31;
  if (!LayerShown(layer)) return;
  const PenState& pen = Pen();
  Look look;
  look.colour = ShapeColour((pen.mode & KRN_DRAW_SINGLE_COLOUR) != 0 ? pen.colour : LayerColourCode(layer));
  const int64_t gap = (pen.mode & KRN_DRAW_GROWN) != 0 ? std::max(start.gap, 0) : 0;
  look.width = static_cast<int32_t>(std::min<int64_t>(std::max(start.width, 0) + 2 * gap, INT32_MAX));
  look.onePixel = (pen.mode & KRN_DRAW_THIN) != 0;
  const Point2 pa = RecordPosition(d, t, a), pb = RecordPosition(d, t, b);
  const TraceVertexRecord* arc = nullptr;
  for (size_t i = a + 1; i < b; ++i)
    if (t.records[i].IsArc()) arc = &t.records[i];
  if (arc == nullptr || arc->Radius() == 0) {
    StrokePath(look, {{pa.x, pa.y}, {pb.x, pb.y}});
    return;
  }
  if (pa == pb) return;
  const double cx = static_cast<double>(pa.x) + arc->CentreDx(),
               cy = static_cast<double>(pa.y) + arc->CentreDy();
  const double angleA = std::atan2(pa.y - cy, pa.x - cx), angleB = std::atan2(pb.y - cy, pb.x - cx);
  double sweep = angleB - angleA;
  if ((arc->flags & KRN_REC_CLOCKWISE) != 0) {
    while (sweep >= 0) sweep -= 2 * std::numbers::pi;
  } else {
    while (sweep <= 0) sweep += 2 * std::numbers::pi;
  }
  std::vector<Point> pts = FlattenArc(cx, cy, arc->Radius(), angleA, sweep);
  pts.front() = {pa.x, pa.y};
  pts.back() = {pb.x, pb.y};
  StrokePath(look, std::move(pts));
}

// count segments starting with the one at vertex number first (0-based into vertices).
void DrawSegments(const Design& d, const Trace& t, const std::vector<size_t>& v, size_t first, size_t count) {
  for (size_t k = first; k + 1 < v.size() && k < first + count; ++k) DrawSegment(d, t, v[k], v[k + 1]);
}

void DrawMatching(const Design& d, const Trace& t, int32_t mask) {
  const std::vector<size_t> v = Vertices(t);
  for (size_t k = 0; k + 1 < v.size(); ++k)
    if (MatchAllBits(t.records[v[k]].flags, mask)) DrawSegment(d, t, v[k], v[k + 1]);
}

}  // namespace

}  // namespace krn::draw

using namespace krn;
using namespace krn::draw;

extern "C" {

int32_t T_DrawRecords(int32_t trace, int32_t first, int32_t count) {
  const auto* t = Member<Trace>(&Design::traces, trace);
  if (t == nullptr || !CanDraw() || first < 1 || first > static_cast<int32_t>(t->records.size())) return 0;
  DrawScope scope(Note("T_DrawRecords", {trace, first, count}));
  const std::vector<size_t> v = Vertices(*t);
  // The vertex at or before the record: an arc record stands for its segment.
  size_t k = 0;
  for (size_t i = 0; i < v.size(); ++i)
    if (v[i] <= static_cast<size_t>(first - 1)) k = i;
  if (count > 0) DrawSegments(*Open(), *t, v, k, static_cast<size_t>(count));
  return 1;
}

int32_t T_DrawAllRecords(int32_t trace, int32_t mask) {
  const auto* t = Member<Trace>(&Design::traces, trace);
  if (t == nullptr || !CanDraw()) return 0;
  DrawScope scope(Note("T_DrawAllRecords", {trace, mask}));
  DrawMatching(*Open(), *t, mask);
  return 1;
}

int32_t T_DrawAllTraceMask(int32_t value, int32_t mask) {
  Design* d = Open();
  if (d == nullptr || !CanDraw()) return 0;
  DrawScope scope(Note("T_DrawAllTraceMask", {value, mask}));
  ForEachDrawn<Trace>(d->traces, *d, index::TracesIn, [&](Trace& t) {
    if (MatchValue(t.status, value, mask)) DrawMatching(*d, t, -1);
  });
  return 1;
}

}  // extern "C"
