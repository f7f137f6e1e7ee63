#include "router/algorithms/via_reduction.h"

#include <cstdlib>
#include <vector>

#include "router/algorithms/connection_router.h"
#include "router/algorithms/fixed_shapes.h"
#include "router/algorithms/path_acceptance.h"
#include "router/algorithms/polyline.h"
#include "router/algorithms/smd_ends.h"
#include "router/engine/bucket_grid.h"
#include "router/engine/clearance_probe.h"
#include "router/engine/corner_cleanup.h"
#include "router/engine/drawing.h"
#include "router/engine/engine.h"
#include "router/engine/grid_paths.h"
#include "router/engine/path_restore.h"
#include "router/engine/path_steps.h"
#include "router/engine/path_tidying.h"
#include "router/engine/via_types.h"

namespace lrt {

bool PathHasVia(const Engine& e, int32_t first) {
  for (int32_t v = first ? e.vertices.NextLiveVertex(first) : 0; v; v = e.vertices.NextLiveVertex(v))
    if (e.vertices[v].viaType) return true;
  return false;
}

namespace {

constexpr int32_t kMostStretches = 19;

bool IsSmd(const Engine& e, int32_t pin) { return e.nodes.Has(pin) && (e.nodes[pin].flags & kNodeSmd); }

int32_t NextVia(const Engine& e, int32_t v) {
  for (v = e.vertices.NextLiveVertex(v); v; v = e.vertices.NextLiveVertex(v))
    if (e.vertices[v].viaType) return v;
  return 0;
}

// The next via after v that is not the path's last vertex: a via mark on the
// end vertex (whose layer is unset) changes no layer of the path.
int32_t NextInnerVia(const Engine& e, int32_t v) {
  const int32_t via = NextVia(e, v);
  return via && e.vertices.NextLiveVertex(via) ? via : 0;
}

int32_t ViaCount(const Engine& e, int32_t first) {
  int32_t n = 0;
  for (int32_t v = first; v; v = e.vertices.NextLiveVertex(v))
    if (e.vertices[v].viaType) ++n;
  return n;
}

int32_t NetViaType(const Engine& e, int32_t pin) {
  const int32_t net = e.nodes[pin].net;
  return e.nets.Has(net) ? e.nets[net].viaType : 0;
}

// True when the pin's net is routed on the layer. A surface pad's escape
// runs on its pad's layer whether or not that is one: a stretch is moved
// there only when it is.
bool NetRoutesOn(const Engine& e, int32_t pin, int32_t layer) {
  const int32_t net = e.nodes[pin].net;
  return e.nets.Has(net) && layer >= 0 && layer < 32 &&
         ((static_cast<uint32_t>(NetRoutingLayers(e.viaTypes, e.nets[net])) >> layer) & 1);
}

}  // namespace

bool CopyLiftedPath(Engine& e, int32_t pin, int32_t lifted) {
  VertexStore& s = e.vertices;
  const auto keep = [&](int32_t copy, int32_t from) {
    s[copy].zeroWidth = s[from].zeroWidth;
    s[copy].flags = static_cast<uint8_t>(s[from].flags & kVertexProtected);
  };
  int32_t v = s.StartPinPath(e.nodes[pin], s[lifted].x, s[lifted].y, 0, s[lifted].width, s[lifted].layer);
  if (!v) return false;
  keep(v, lifted);
  for (int32_t w = s.NextLiveVertex(lifted); w; w = s.NextLiveVertex(w)) {
    v = s.InsertVertexAfter(v, s[w].x, s[w].y, s[w].viaType, s[w].width, s[w].layer);
    if (!v) {
      s.FreePinPath(e.nodes[pin]);
      return false;
    }
    keep(v, w);
  }
  return true;
}

namespace {

// The lifted chain copied as the pin's new routed path, every vertex a
// candidate of width 1; false when a vertex cannot be had.
bool CopyAsCandidate(Engine& e, int32_t pin, int32_t lifted) {
  if (!CopyLiftedPath(e, pin, lifted)) return false;
  for (int32_t v = e.nodes[pin].routedPath; v; v = e.vertices[v].next) {
    e.vertices[v].width = 1;
    e.vertices[v].flags = 0;
    e.vertices[v].zeroWidth = 0;
  }
  e.nodes[pin].flags |= kNodeCandidate;
  return true;
}

// The next stretch of the pin's path from s: up to the next via (or the end,
// unless an SMD partner ends it there), with the layer it is tried on: the
// layer the path reaches s on, or for the first vertex the layer behind the
// first via. 0 when there is none.
bool FindViaStretch(const Engine& e, int32_t pin, int32_t& s, int32_t& t, int32_t& layer) {
  const NodeEntry& n = e.nodes[pin];
  const int32_t first = n.routedPath;
  if (s == first && IsSmd(e, pin)) s = NextVia(e, s);
  if (!s || !e.vertices.NextLiveVertex(s)) return false;
  const int32_t via = NextVia(e, s);
  const bool smdPartner = IsSmd(e, n.partner);
  if (via) {
    t = via;
    if (s == first) {
      layer = e.vertices[via].layer;
      return true;
    }
    if (!e.vertices.NextLiveVertex(via) && smdPartner) return false;
    layer = e.vertices[e.vertices.PrevLiveVertex(s)].layer;
    return true;
  }
  if (s == first || smdPartner) return false;
  t = s;
  while (e.vertices.NextLiveVertex(t)) t = e.vertices.NextLiveVertex(t);
  layer = e.vertices[e.vertices.PrevLiveVertex(s)].layer;
  return true;
}

// Replaces the vertices between s and t by the inner points of the polyline
// on its layer; s and every new vertex become vias only where the layer
// changes. False when a vertex cannot be had.
bool ReplaceStretch(Engine& e, int32_t pin, int32_t s, int32_t t, const Polyline& poly) {
  NodeEntry& n = e.nodes[pin];
  VertexStore& store = e.vertices;
  for (int32_t v = store.NextLiveVertex(s); v && v != t;) {
    const int32_t next = store.NextLiveVertex(v);
    store.RemoveVertex(v, n);
    v = next;
  }
  const int32_t layer = poly.front().layer;
  const int32_t via = NetViaType(e, pin);
  store[s].layer = static_cast<uint8_t>(layer);
  int32_t v = s;
  for (std::size_t i = 1; i + 1 < poly.size(); ++i) {
    v = store.InsertVertexAfter(v, poly[i].x, poly[i].y, 0, 1, poly[i].layer);
    if (!v) return false;
  }
  if (!store.NextLiveVertex(t)) store[t].layer = store[store.PrevLiveVertex(t)].layer;
  for (int32_t w = store.NextLiveVertex(n.routedPath); w; w = store.NextLiveVertex(w)) {
    Vertex& x = store[w];
    x.width = 1;
    x.flags = static_cast<uint8_t>(x.flags & ~kVertexDeleted);
    const bool last = !store.NextLiveVertex(w);
    x.viaType = static_cast<uint8_t>(!last && x.layer != store[store.PrevLiveVertex(w)].layer ? via : 0);
  }
  store[n.routedPath].width = 1;
  return true;
}

// 1 a stretch was re-routed, 0 none, -1 an error.
int32_t RerouteViaStretches(Engine& e, int32_t pin, int32_t lifted) {
  RouterState& r = e.router;
  if (!CopyAsCandidate(e, pin, lifted)) return -1;
  int32_t rerouted = 0;
  int32_t s = e.nodes[pin].routedPath;
  for (int32_t stretches = 0, t = 0, layer = 0; stretches < kMostStretches; ++stretches) {
    if (!FindViaStretch(e, pin, s, t, layer)) break;
    if (!NetRoutesOn(e, pin, layer)) {
      if (!e.vertices.NextLiveVertex(t)) break;
      s = t;
      continue;
    }
    NodeEntry& n = e.nodes[pin];
    r.forcedLayer = r.firstLegLayer = r.secondLegLayer = layer;
    r.commitMode = false;
    r.testMode = false;
    r.axisRule = false;
    const int32_t copy = n.routedPath;
    n.routedPath = 0;
    int32_t shape = 0;
    const bool ok = TryOneBendShapes(e, PointOf(e.vertices[s]), PointOf(e.vertices[t]), pin, shape);
    e.nodes[pin].routedPath = copy;
    r.commitMode = true;
    r.forcedLayer = r.firstLegLayer = r.secondLegLayer = 0;
    if (!ok && e.error.reason != kReasonNoCandidate) {
      e.vertices.FreePinPath(e.nodes[pin]);
      return -1;
    }
    e.error = ok ? e.error : ErrorState{};
    if (!ok || !shape || r.accepted.size() < 2) {
      if (!e.vertices.NextLiveVertex(t)) break;
      s = t;
      continue;
    }
    if (!ReplaceStretch(e, pin, s, t, r.accepted)) {
      e.vertices.FreePinPath(e.nodes[pin]);
      return -1;
    }
    MarkRedundantVertices(e, pin);
    int32_t accepted = 0;
    const bool fine = AcceptPath(e, pin, accepted);
    PlayScratchMetafile(e);
    DeleteScratchMetafile(e);
    if (!fine) return -1;
    if (!accepted) {
      e.nodes[pin].routedPath = 0;
      return rerouted ? 1 : 0;
    }
    rerouted = 1;
    StraightenJogs(e, pin, 0);
    MarkRedundantVertices(e, pin);
    CollapseSteps(e, pin);
    MarkRedundantVertices(e, pin);
    e.vertices.CommitPinPaths(e.nodes[pin]);
    // The accepted path goes on as the copy that the next stretch changes.
    RemovePathFromGrid(e, pin);
    const int32_t done = e.nodes[pin].routedPath;
    e.nodes[pin].routedPath = 0;
    if (!CopyAsCandidate(e, pin, done)) {
      e.nodes[pin].routedPath = done;
      InsertPathIntoGrid(e, pin);
      return 1;
    }
    e.vertices.FreeChain(done);
    s = e.nodes[pin].routedPath;
  }
  if (rerouted) {
    // The last accepted state, tidied once more.
    int32_t accepted = 0;
    if (!AcceptPath(e, pin, accepted)) return -1;
    PlayScratchMetafile(e);
    DeleteScratchMetafile(e);
    if (accepted) return 1;
    e.nodes[pin].routedPath = 0;
    return 0;
  }
  e.vertices.FreePinPath(e.nodes[pin]);
  return 0;
}

}  // namespace

bool RerouteForViaReduction(Engine& e, int32_t pin, int32_t lifted, int32_t& routed) {
  NodeEntry& n = e.nodes[pin];
  if (n.flags & kNodeFixed) return true;
  routed = 0;
  RouterState& r = e.router;
  r.currentNet = n.net;
  r.currentPin = pin;
  r.commitMode = true;
  r.testMode = false;
  if (e.params.reduceStatus != 0 && lifted) {
    const int32_t s = RerouteViaStretches(e, pin, lifted);
    if (s < 0) return false;
    if (s > 0 && e.nodes[pin].routedPath) {
      InsertPathIntoGrid(e, pin);
      routed = 1;
      r.axisRule = true;
      return true;
    }
  }
  e.nodes[pin].routedPath = 0;
  if (IsSmd(e, pin) || IsSmd(e, n.partner) || !e.nodes.Has(n.partner)) return true;
  const NodeEntry& q = e.nodes[n.partner];
  const Point a{n.x, n.y}, b{q.x, q.y};
  const int64_t dx = std::llabs(int64_t{a.x} - b.x), dy = std::llabs(int64_t{a.y} - b.y);
  const int64_t limit = e.params.wrongLimit;
  r.forcedLayer = r.firstLegLayer = r.secondLegLayer = 0;
  r.commitMode = true;
  int32_t shape = 0;
  bool ok = true;
  if (dx == 0 || dy == 0)
    ok = TryStraightShapes(e, a, b, pin, shape);
  else if (2 * limit >= dx || 2 * limit >= dy)
    ok = TryOneBendShapes(e, a, b, pin, shape);
  if (!ok) return false;
  routed = shape && e.nodes[pin].routedPath ? 1 : 0;
  return true;
}

bool RerouteForViaReduction(Engine& e, int32_t pin, int32_t& routed) {
  return RerouteForViaReduction(e, pin, 0, routed);
}

namespace {

// The paths a trial's pushes moved keep the clearance from all copper, each
// net's own where it is larger: the pushes keep them apart from one another
// only, and no pass after the reduction routes one anew.
bool PushedPathsKeepClearance(Engine& e) {
  for (const int32_t p : e.journal.Pins())
    if (!PinPathsKeepClearance(e, p, e.params.clearance)) return false;
  return true;
}

}  // namespace

bool ReduceViasOfConnection(Engine& e, int32_t pin, int32_t& routed, const std::function<bool()>& keep) {
  NodeEntry& n = e.nodes[pin];
  if (e.nets.Has(n.net) && (e.nets[n.net].flags & kNetLeftOut)) {
    routed = n.routedPath ? 1 : 0;
    return true;
  }
  routed = 0;
  if (!n.routedPath) return true;
  routed = 1;
  if (!PathHasVia(e, n.routedPath) || (n.flags & kNodeFixed)) return true;
  const int32_t vias = ViaCount(e, n.routedPath);
  RemovePathFromGrid(e, pin);
  const int32_t lifted = n.routedPath;
  n.routedPath = 0;
  RecordRatsnestLine(e, pin);
  // The paths of other nets the trial pushes aside go back with the old
  // path: a push may have parted a pour their nets rely on.
  e.journal.Open(n.net);
  const auto putBack = [&] {
    if (e.nodes[pin].routedPath) {
      RemovePathFromGrid(e, pin);
      e.vertices.FreePinPath(e.nodes[pin]);
    }
    const bool pushedBack = PutPushedPathsBack(e);
    e.nodes[pin].routedPath = lifted;
    InsertPathIntoGrid(e, pin);
    return pushedBack;
  };
  int32_t again = 0;
  const bool ok = RerouteForViaReduction(e, pin, lifted, again);
  e.router.axisRule = true;
  e.router.commitMode = true;
  e.router.testMode = false;
  if (!ok) {
    const bool fatal = e.error.IsFatalReason();
    if (!putBack()) return false;
    if (fatal) {
      routed = 0;
      return false;
    }
    e.error = {};
    return true;
  }
  // A new path that is not better in vias gives way to the old one.
  if (again && e.nodes[pin].routedPath && ViaCount(e, e.nodes[pin].routedPath) <= vias &&
      PushedPathsKeepClearance(e) && (!keep || keep())) {
    e.vertices.FreeChain(lifted);
    e.journal.Close();
    return true;
  }
  return putBack();
}

void PrepareViaReduction(Engine& e, const std::function<bool(int32_t pin)>& keep) {
  for (int32_t p = e.orderHead; e.nodes.Has(p); p = e.nodes[p].nextInOrder) {
    const NodeEntry& n = e.nodes[p];
    if ((n.flags & kNodeFixed) || !n.routedPath) continue;
    SimplifyRoutedPath(e, p);
    const std::vector<Vertex> before =
        keep ? e.vertices.CommittedValues(n.routedPath) : std::vector<Vertex>{};
    if (!ReduceLayerChanges(e, p)) continue;
    SimplifyRoutedPath(e, p);
    if (keep && !keep(p)) PutRoutedPathBack(e, p, before);
  }
}

bool ReduceLayerChanges(Engine& e, int32_t pin) {
  NodeEntry& n = e.nodes[pin];
  VertexStore& s = e.vertices;
  const int32_t first = n.routedPath;
  if (!NextInnerVia(e, first)) return false;
  const NodeEntry* partner = e.nodes.Has(n.partner) ? &e.nodes[n.partner] : nullptr;
  const bool smdPartner = partner && (partner->flags & kNodeSmd);
  int32_t start, target;
  if (IsSmd(e, pin)) {
    start = NextInnerVia(e, first);
    target = s[first].layer;
  } else {
    start = first;
    target = s[NextInnerVia(e, first)].layer;
  }
  bool changed = false;
  for (int32_t f = start;;) {
    if (!NetRoutesOn(e, pin, target)) {
      start = NextInnerVia(e, start);
      if (!start) return changed;
      target = s[start].layer;
      f = start;
      continue;
    }
    const int32_t next = s.NextLiveVertex(f);
    if (!next) {
      if (smdPartner) return changed;
      for (int32_t v = start; v; v = s.NextLiveVertex(v)) s[v].layer = static_cast<uint8_t>(target);
      // The via before the last stretch goes only where the stretch before
      // it runs on the same layer.
      if (start != first && s[s.PrevLiveVertex(start)].layer == target) s[start].viaType = 0;
      return true;
    }
    const Segment seg{s[f].x,
                      s[f].y,
                      s[next].x,
                      s[next].y,
                      s[f].width + 2 * e.params.clearance,
                      DirectionBetween(PointOf(s[f]), PointOf(s[next])) | (target << kLayerShift)};
    if (seg.x0 != seg.x1 && seg.y0 != seg.y1) return changed;
    if (!SegmentHasRoom(e, seg, pin)) {
      start = NextInnerVia(e, start);
      if (!start) return changed;
      target = s[f].layer;
      f = start;
      continue;
    }
    f = next;
    if (!s[next].viaType) continue;
    for (int32_t v = start; v && v != next; v = s.NextLiveVertex(v))
      s[v].layer = static_cast<uint8_t>(target);
    if (start != first && s[start].viaType && s[s.PrevLiveVertex(start)].layer == target)
      s[start].viaType = 0;
    if (s[next].layer == target) s[next].viaType = 0;
    start = NextInnerVia(e, start);
    if (!start) return true;
    target = s[start].layer;
    changed = true;
    f = start;
  }
}

}  // namespace lrt
