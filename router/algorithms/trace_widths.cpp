#include "router/algorithms/trace_widths.h"

#include <algorithm>

#include "router/algorithms/path_acceptance.h"
#include "router/algorithms/path_cleanup.h"
#include "router/algorithms/path_steps.h"
#include "router/engine/bucket_grid.h"
#include "router/engine/engine.h"
#include "router/engine/path_tidying.h"

namespace lrt {

namespace {

constexpr int32_t kCheckTolerance = 7;

int32_t NetWidth(const Engine& e, int32_t pin) {
  const int32_t net = e.nodes[pin].net;
  return e.nets.Has(net) ? e.nets[net].width : 0;
}

Segment SegmentOf(const Vertex& a, const Vertex& b, int32_t width) {
  return {a.x, a.y, b.x, b.y, width, DirectionBetween(PointOf(a), PointOf(b)) | (a.layer << kLayerShift)};
}

// The smallest inner width, or the net's width when the path's widths are
// uniform; at least the net's width.
int32_t NarrowingFloor(const Engine& e, int32_t pin) {
  const NodeEntry& n = e.nodes[pin];
  if (!n.routedPath) return 0;
  const VertexStore& s = e.vertices;
  const int32_t net = NetWidth(e, pin);
  int32_t smallest = 0;
  bool uniform = true;
  for (int32_t v = s.NextLiveVertex(n.routedPath); v && s.NextLiveVertex(v); v = s.NextLiveVertex(v)) {
    smallest = smallest ? std::min(smallest, s[v].width) : s[v].width;
    if (s[v].width != s[s.PrevLiveVertex(v)].width) uniform = false;
  }
  int32_t floor = uniform || !smallest ? net : smallest;
  if (uniform && ExpandStep(e, net) < 0) floor = net - ExpandStep(e, net);
  return std::max(floor, net);
}

// Every segment whose widened copy keeps the clearance takes the new width;
// one that afterwards comes too near another net falls back.
bool WidenPath(Engine& e, int32_t pin, int32_t key) {
  VertexStore& s = e.vertices;
  const int32_t clearance = e.params.clearance ? e.params.clearance : 25400;
  const int32_t net = NetWidth(e, pin);
  int32_t m = MinPathWidth(e, pin);
  if (m < net || m == 0) m = net;
  const int32_t wide = std::min<int64_t>(int64_t{m} + ExpandStep(e, m), kWidestTrace);
  for (int32_t b = e.nodes[pin].routedPath; b;) {
    const int32_t next = s.NextLiveVertex(b);
    if (!next) break;
    if ((key == 0 || key == b) && wide > s[b].width) {
      const int32_t old = s[b].width;
      const Segment wider = SegmentOf(s[b], s[next], wide + 2 * clearance);
      s[b].width = wide;
      if (!SegmentHasRoom(e, wider, pin)) s[b].width = old;
      e.error = {};
      const Segment check = SegmentOf(s[b], s[next], s[b].width + 2 * clearance - kCheckTolerance);
      if (s[b].width != old && !SegmentHasRoom(e, check, pin)) s[b].width = net < s[b].width / 2 ? old : net;
      e.error = {};
    }
    b = next;
  }
  return true;
}

}  // namespace

int32_t ExpandStep(const Engine& e, int32_t width) {
  const Parameters& p = e.params;
  if (p.expandRelative) return p.expandDivisor ? width / p.expandDivisor : 0;
  return p.expandStep;
}

int32_t MinPathWidth(const Engine& e, int32_t pin) {
  const NodeEntry& n = e.nodes[pin];
  const int32_t net = NetWidth(e, pin);
  if (!n.routedPath) return net;
  const VertexStore& s = e.vertices;
  int32_t smallest = 0;
  for (int32_t v = n.routedPath; v && s.NextLiveVertex(v); v = s.NextLiveVertex(v))
    smallest = smallest ? std::min(smallest, s[v].width) : s[v].width;
  return std::max(smallest, net);
}

bool ExpandPathWidth(Engine& e, int32_t pin, int32_t vertex) {
  if (!e.nodes.Has(pin) || !e.nodes[pin].routedPath || (e.nodes[pin].flags & kNodeFixed)) return true;
  e.router.workingClearance = e.params.clearance;
  e.vertices.ClearMovedPins();
  int32_t key = 0;
  if (vertex) {
    key = vertex;
    for (int32_t v = e.nodes[pin].routedPath; v; v = e.vertices.NextLiveVertex(v))
      if (e.vertices[v].x == e.vertices[vertex].x && e.vertices[v].y == e.vertices[vertex].y) {
        key = v;
        break;
      }
  }
  // The widths change in place; the grid holds the path's cells by node, so
  // it is entered again with the new widths.
  RemovePathFromGrid(e, pin);
  WidenPath(e, pin, key);
  InsertPathIntoGrid(e, pin);
  return e.error.ClearNonFatalError();
}

void ShrinkPathWidth(Engine& e, int32_t pin, int32_t vertex) {
  if (!e.nodes.Has(pin) || !e.nodes[pin].routedPath || (e.nodes[pin].flags & kNodeFixed)) return;
  const int32_t net = NetWidth(e, pin);
  const int32_t floor = std::max(NarrowingFloor(e, pin), net);
  VertexStore& s = e.vertices;
  for (int32_t v = e.nodes[pin].routedPath; v; v = s.NextLiveVertex(v)) {
    if (vertex && v != vertex) continue;
    // Narrowing never widens: a floor above a vertex's own width (a narrow
    // segment beside wider ones) leaves that width as it is, since no
    // clearance is checked here.
    const int32_t x = s[v].width, y = x - ExpandStep(e, x);
    s[v].width = std::min(x, (y <= net || y < floor) ? floor : y);
  }
  MarkRedundantVertices(e, pin);
  CollapseSteps(e, pin);
  MarkRedundantVertices(e, pin);
  s.CommitPinPaths(e.nodes[pin]);
}

}  // namespace lrt
