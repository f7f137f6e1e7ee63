// The net test's working copy of one net's copper: its traces cut into
// straight and arc segments, each end knowing the pad or via under it, and
// its copper pour outlines with their points; and the pad measurements these
// need.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "layout/automation/copper_areas.h"
#include "layout/data/items.h"
#include "layout/verify/net_test_result.h"
#include "layout/verify/pour_islands.h"

namespace layed {

// Node marks of the test on the tested net's nodes, cleared before it returns.
inline constexpr int32_t kNodeWaiting = 0x100;
inline constexpr int32_t kNodeOnTrace = 0x200;
inline constexpr int32_t kNodeInPour = 0x400;

// One straight or arc piece of a trace; the contact tests take every piece
// as the straight line between its ends.
struct TraceSegmentRecord {
  int32_t layer = 0;
  int32_t width = 0;
  int32_t gap = 0;  // the trace's clearance to copper pour
  int32_t flags = 0;
  int32_t startRef = 0;
  int32_t startPadKind = 0;   // drill of a drilled pad, 1 for a via, 0 otherwise
  int32_t startPadSize = 0;   // on the segment's layer; 0 at a bend point
  uint32_t startPadSpan = 0;  // a via's layers (bit n = layer n); 0: every layer
  double x1 = 0, y1 = 0;
  double x2 = 0, y2 = 0;
  double centreX = 0, centreY = 0;  // arcs only
  double startAngle = 0;
  double sweep = 0;
  double radius = 0;
  int32_t endFlags = 0;
  int32_t endRef = 0;
  int32_t endPadKind = 0;
  int32_t endPadSize = 0;
  uint32_t endPadSpan = 0;
};

// The segment as the stroke the film draws: straight, or its arc.
inline TraceStrokeShape StrokeOf(const TraceSegmentRecord& s) {
  TraceStrokeShape stroke{s.x1, s.y1, s.x2, s.y2};
  if (s.radius > 0 && s.sweep > 0) {
    stroke.cx = s.centreX;
    stroke.cy = s.centreY;
    stroke.radius = s.radius;
    stroke.start = s.startAngle;
    stroke.sweep = s.sweep;
  }
  return stroke;
}

// Whether a drilled pad or via of the span (0: every layer) reaches the layer.
inline bool ReachesLayer(uint32_t span, int32_t layer) {
  return span == 0 || (layer >= 0 && layer < 32 && (span >> layer & 1) != 0);
}

struct NetCopper {
  std::vector<NetTestTraceRecord> traces;  // branch = own position from 1
  std::vector<TraceSegmentRecord> segments;
  std::vector<PourAreaRecord> areas;  // group = own position from 1
  std::vector<PolygonVertexRecord> vertices;
  // The islands of each set of overlapping outlines the film parts, and by
  // the first vertex of each outline in such a set its set's position.
  std::vector<PourIslands> islandGrids;
  std::map<int32_t, size_t> islands;
};

// Replaces copper.traces and copper.segments by the net's traces, a trace cut
// in pieces where it changes layer with nothing there joining the two; marks
// the nodes its vertices refer to as attached where the trace's end meets
// their pads' copper (or plated hole) on its layer.
void CollectNetTraces(int32_t net, NetCopper& copper);
// Appends one trace of a net as CollectNetTraces reads it, marking its net's
// nodes alike.
void CollectTrace(int32_t trace, NetCopper& copper);
// Replaces copper.areas and copper.vertices by the net's pour outlines in the
// copper pour symbol.
void CollectNetPourAreas(int32_t net, int32_t copperSymbol, NetCopper& copper);

// The drill of the pad under a node (0 for a surface pad, whose side, 2 or 29
// for a mirrored component, goes to `side`); with a measuring layer other
// than 0 also the pad's size on that layer.
int32_t GetNodePadDrill(int32_t net, int32_t node, int32_t& side, int32_t measuringLayer, int32_t& size);
int32_t GetViaPadSize(int32_t via, int32_t layer);
// The larger side of the frame of a pad stack's items on the layer, outline
// items grown by half their line width; 0 without an electrical item there.
// Measured under the placement transform the caller set.
int32_t GetPadSizeOnLayer(int32_t padStack, int32_t layer);

}  // namespace layed
