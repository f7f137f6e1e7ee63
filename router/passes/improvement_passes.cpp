// The passes over routed connections, one connection per call so that the
// window can show progress and stop between calls: via reduction, the test
// pass that re-checks every fanout and routed path against the present
// clearances and widths, and the optimisation that rips up long or via-laden
// paths and keeps a new one only when it is strictly cheaper.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "router/algorithms/connection_router.h"
#include "router/algorithms/objects_in_box.h"
#include "router/algorithms/path_acceptance.h"
#include "router/algorithms/path_cleanup.h"
#include "router/algorithms/path_cost.h"
#include "router/algorithms/pin_fanout.h"
#include "router/algorithms/trace_widths.h"
#include "router/algorithms/via_reduction.h"
#include "router/engine/board_redraw.h"
#include "router/engine/bucket_grid.h"
#include "router/engine/drawing.h"
#include "router/engine/engine.h"
#include "router/engine/export_guard.h"
#include "router/engine/exports.h"
#include "router/engine/grid_paths.h"
#include "router/engine/path_restore.h"
#include "router/passes/pour_links.h"
#include "router/passes/pushed_paths.h"

using namespace lrt;

namespace {

constexpr int32_t kObjectCapacity = 2000;

bool AllocBuffers(Engine& e) {
  if (!e.work.AllocRouteWorkBuffers()) return false;
  if (!e.conflicts.AllocConflictBuffers(e.error)) {
    e.work.FreeRouteWorkBuffers();
    return false;
  }
  return true;
}

void FreeBuffers(Engine& e) {
  e.work.FreeRouteWorkBuffers();
  e.conflicts.FreeConflictBuffers();
}

int32_t Finish(Engine& e, int32_t* done) {
  FreeBuffers(e);
  e.journal.Close();
  e.passCursor = 0;
  if (done) *done = 1;
  return 1;
}

// The first pin of the routing order from p on with a routed path (or, when
// asked, a fanout path); 0 when none.
int32_t NextWithPath(const Engine& e, int32_t p, bool fanoutToo) {
  for (; e.nodes.Has(p); p = e.nodes[p].nextInOrder)
    if (e.nodes[p].routedPath || (fanoutToo && e.nodes[p].fanoutPath)) return p;
  return 0;
}

bool Fixed(const NodeEntry& n) { return (n.flags & kNodeFixed) != 0; }

void ClearScratch(Engine& e) {
  PlayScratchMetafile(e);
  DeleteScratchMetafile(e);
}

// One step of the via reduction on the pass cursor.
int32_t ReduceStep(Engine& e, int32_t* routed, int32_t* done) {
  const int32_t pin = e.passCursor;
  if (!e.nodes.Has(pin)) return Finish(e, done);
  e.passCursor = e.nodes[pin].nextInOrder;
  if (done) *done = 0;
  if (e.params.reduceStatus == 0) return 1;
  int32_t r = 0;
  e.router.axisRule = false;
  // A path that parts a pour its net or another relies on is not kept, nor
  // one whose pushes part one.
  const bool ok = ReduceViasOfConnection(e, pin, r, [&] {
    std::vector<int32_t> changed = e.journal.Pins();
    changed.push_back(pin);
    return PourLinksHold(e, changed);
  });
  e.router.axisRule = true;
  ClearScratch(e);
  if (routed) *routed = r;
  if (!ok) {
    FreeBuffers(e);
    return 0;
  }
  return 1;
}

// Path measure of the optimisation: the vertices after the first plus twice
// the vias, for a path that is a quarter longer than the direct distance or
// has a via; else 0.
int32_t PathMeasure(const Engine& e, int32_t pin) {
  const NodeEntry& n = e.nodes[pin];
  if (!n.routedPath || !e.nodes.Has(n.partner)) return 0;
  const VertexStore& s = e.vertices;
  const Vertex& f = s[n.routedPath];
  const NodeEntry& q = e.nodes[n.partner];
  const int64_t d = std::llabs(int64_t{f.x} - q.x) + std::llabs(int64_t{f.y} - q.y);
  int64_t length = 0;
  int32_t count = 0, vias = 0;
  for (int32_t v = n.routedPath, w = s.NextLiveVertex(v); w; v = w, w = s.NextLiveVertex(w)) {
    length += std::llabs(int64_t{s[v].x} - s[w].x) + std::llabs(int64_t{s[v].y} - s[w].y);
    ++count;
    if (s[w].viaType) ++vias;
  }
  return (length - d >= d / 4 || vias > 0) ? count + 2 * vias : 0;
}

// A via of the path clear of the pads of its own net: a pad of the net whose
// box overlaps the via's square (with positive area) makes it not clear.
bool ViasClear(Engine& e, int32_t pin) {
  const NodeEntry& n = e.nodes[pin];
  const int32_t type = e.nets.Has(n.net) ? e.nets[n.net].viaType : 0;
  int32_t h = (e.viaTypes.Has(type) ? e.viaTypes[type].word[kViaDiameterWord] : 0) / 2 + e.params.clearance;
  if (h % 2) ++h;
  std::vector<BoxObject> block(kObjectCapacity + 1);
  block[0].kind = kObjectCapacity;
  for (int32_t v = e.vertices.NextLiveVertex(n.routedPath); v; v = e.vertices.NextLiveVertex(v)) {
    const Vertex& x = e.vertices[v];
    if (!x.viaType) continue;
    const BoundingBox square{x.x - h, x.y - h, x.x + h, x.y + h};
    ObjectList objects(block.data());
    if (!CollectObjectsInBox(e, objects, square, e.params.enabledLayers)) return false;
    for (int32_t i = 1; i <= objects.Count(); ++i) {
      const BoxObject& o = objects[i];
      if (o.kind != kObjectPad || e.nodes[o.node].net != n.net) continue;
      if (o.x0 < square.x1 && o.x1 > square.x0 && o.y0 < square.y1 && o.y1 > square.y0) return false;
    }
  }
  return true;
}

// The fanout of one end of a connection as it was before the connection is
// routed again: the SMD chain may drop it as superfluous, or fan the end out
// anew, for a path that is then not kept.
struct FanoutBefore {
  int32_t pin = 0, copy = 0;
  uint32_t flag = 0;
  bool copied = false;
};

FanoutBefore KeepFanout(Engine& e, int32_t pin) {
  FanoutBefore before{pin, 0, 0, true};
  if (!e.nodes.Has(pin)) return {};
  NodeEntry& n = e.nodes[pin];
  before.flag = n.flags & kNodeFanout;
  if (!n.fanoutPath) return before;
  const int32_t routed = n.routedPath;
  n.routedPath = 0;
  before.copied = CopyLiftedPath(e, pin, n.fanoutPath);
  before.copy = e.nodes[pin].routedPath;
  e.nodes[pin].routedPath = routed;
  if (!before.copied) e.error = {};
  return before;
}

// The end's fanout as it was; the one it has now goes.
void PutFanoutBack(Engine& e, const FanoutBefore& before) {
  if (!before.copied) return;
  NodeEntry& n = e.nodes[before.pin];
  if (n.fanoutPath) RemoveFanoutPath(e, before.pin);
  n.fanoutPath = before.copy;
  n.flags = (n.flags & ~kNodeFanout) | before.flag;
  if (n.fanoutPath) {
    InsertFanoutIntoGrid(e, before.pin);
    RedrawPathsAtPin(e, before.pin);
  }
}

// The same vertices with the same values: a path the trial left alone.
bool SameVertices(const std::vector<Vertex>& a, const std::vector<Vertex>& b) {
  return std::ranges::equal(a, b, [](const Vertex& u, const Vertex& v) {
    return u.x == v.x && u.y == v.y && u.layer == v.layer && u.viaType == v.viaType && u.width == v.width &&
           u.next == v.next;
  });
}

}  // namespace

int32_t LRT_ViaReduceFirst(int32_t* routed, int32_t* done) {
  return Guard("LRT_ViaReduceFirst", [&] {
    Engine& e = Ctx();
    if (!AllocBuffers(e)) return 0;
    // Every pour link joined before the first change, which then must not
    // part one.
    SplitCutPourLinks(e);
    if (e.params.reduceStatus == 0 || e.params.reduceStatus == 2)
      PrepareViaReduction(e, [&](int32_t pin) { return PourLinksHold(e, {pin}); });
    e.passCursor = e.orderHead;
    if (!e.nodes.Has(e.passCursor)) {
      RemoveLoopsPass(e);
      return Finish(e, done);
    }
    return ReduceStep(e, routed, done);
  });
}

int32_t LRT_ViaReduceNext(int32_t* routed, int32_t* done) {
  return Guard("LRT_ViaReduceNext", [&] { return ReduceStep(Ctx(), routed, done); });
}

int32_t LRT_TestFanOut(int32_t* result, int32_t* second) {
  return Guard("LRT_TestFanOut", [&] {
    Engine& e = Ctx();
    if (result) *result = 1;
    if (second) *second = 0;
    if (!AllocBuffers(e)) return 0;
    for (int32_t p = 1; p <= e.nodeCount; ++p) {
      NodeEntry& n = e.nodes[p];
      if (!n.net || !n.fanoutPath || Fixed(n)) continue;
      for (int32_t v = n.fanoutPath; v; v = e.vertices[v].next) e.vertices[v].width = 1;
      RemoveFanoutFromGrid(e, p);
      std::swap(n.routedPath, n.fanoutPath);
      ErasePinPath(e, p);
      n.flags |= kNodeCandidate;
      e.router.commitMode = true;
      e.router.testMode = false;
      int32_t accepted = 0;
      if (!AcceptPath(e, p, accepted)) {
        FreeBuffers(e);
        return 0;
      }
      NodeEntry& m = e.nodes[p];
      int32_t ok = accepted;
      if (accepted && !RecheckPinPath(e, p)) ok = 0;
      if (result) *result = ok;
      if (m.routedPath) RemovePathFromGrid(e, p);
      std::swap(m.routedPath, m.fanoutPath);
      InsertPathIntoGrid(e, p);
      if (m.fanoutPath) {
        InsertFanoutIntoGrid(e, p);
      } else {
        m.flags &= ~kNodeFanout;
      }
      if (ok) DrawPinPaths(e, p);
    }
    FreeBuffers(e);
    return 1;
  });
}

int32_t LRT_PrepareFirstNodeForTest() {
  return Guard("LRT_PrepareFirstNodeForTest", [] {
    Engine& e = Ctx();
    if (!AllocBuffers(e)) return 0;
    if (!e.nodes.Has(e.orderHead)) {
      FreeBuffers(e);
      return 0;
    }
    e.passCursor = NextWithPath(e, e.orderHead, true);
    e.currentConnection = e.passCursor;
    return e.passCursor ? 1 : 0;
  });
}

int32_t LRT_TestNextTrace(int32_t* routed, int32_t* done) {
  return Guard("LRT_TestNextTrace", [&] {
    Engine& e = Ctx();
    const int32_t p = e.passCursor;
    if (!e.nodes.Has(p)) return Finish(e, done);
    int32_t r = 0;
    NodeEntry& n = e.nodes[p];
    if (!Fixed(n) && n.routedPath && e.nets.Has(n.net)) {
      NetEntry& net = e.nets[n.net];
      const int32_t kept = net.width;
      int32_t w = MinPathWidth(e, p);
      if (w == 0 || w < kept) w = kept;
      net.width = w;
      const auto restore = [&] { e.nets[n.net].width = kept; };
      for (int32_t v = e.vertices.NextLiveVertex(n.routedPath); v; v = e.vertices.NextLiveVertex(v)) {
        const int32_t before = e.vertices.PrevLiveVertex(v);
        if (e.vertices.NextLiveVertex(v) && e.vertices[v].layer != e.vertices[before].layer)
          e.vertices[v].viaType = static_cast<uint8_t>(net.viaType);
      }
      ErasePinPath(e, p);
      e.router.commitMode = true;
      e.router.testMode = false;
      bool keep = false;
      if (ViasClear(e, p)) {
        // The path checked as it stands: every vertex a fresh candidate.
        RemovePathFromGrid(e, p);
        for (int32_t v = n.routedPath; v; v = e.vertices[v].next) e.vertices[v].width = 1;
        e.nodes[p].flags |= kNodeCandidate;
        int32_t accepted = 0;
        if (!AcceptPath(e, p, accepted)) {
          restore();
          FreeBuffers(e);
          return 0;
        }
        keep = accepted != 0;
        ClearScratch(e);
      } else {
        RemovePathFromGrid(e, p);
        e.vertices.FreePinPath(e.nodes[p]);
      }
      if (keep) {
        r = 1;
        DrawPinPaths(e, p);
      } else {
        if (e.nodes[p].routedPath) {
          RemovePathFromGrid(e, p);
          e.vertices.FreePinPath(e.nodes[p]);
        }
        if (w > kept) e.nets[n.net].width = std::max(kept, w - ExpandStep(e, w));
        if (!RouteKeepingPushedPathsClear(e, p, r)) {
          if (e.error.IsFatalReason()) {
            restore();
            FreeBuffers(e);
            return 0;
          }
          e.error = {};
          r = 0;
        }
        ClearScratch(e);
      }
      restore();
    }
    if (routed) *routed = r;
    e.passCursor = NextWithPath(e, e.nodes[p].nextInOrder, true);
    e.currentConnection = e.passCursor;
    if (!e.passCursor) return Finish(e, done);
    if (done) *done = 0;
    return 1;
  });
}

int32_t LRT_InitForOptimization() {
  return Guard("LRT_InitForOptimization", [] {
    Engine& e = Ctx();
    if (!AllocBuffers(e)) return 0;
    if (!e.nodes.Has(e.orderHead)) {
      FreeBuffers(e);
      return 0;
    }
    // Every pour link joined before the first trial, which then must not part one.
    SplitCutPourLinks(e);
    e.passCursor = NextWithPath(e, e.orderHead, false);
    e.currentConnection = e.passCursor;
    return 1;
  });
}

int32_t LRT_OptimizationNextPair(int32_t* done) {
  return Guard("LRT_OptimizationNextPair", [&] {
    Engine& e = Ctx();
    const int32_t p = e.passCursor;
    RouterState& r = e.router;
    if (!e.nodes.Has(p)) {
      r.optimisation = false;
      return Finish(e, done);
    }
    const NodeEntry& n = e.nodes[p];
    const bool leftOut = e.nets.Has(n.net) && (e.nets[n.net].flags & kNetLeftOut);
    if (!leftOut && !Fixed(n) && PathMeasure(e, p) > 3) {
      r.optimisation = true;
      r.referenceCost = PathCost(e, p);
      e.error = {};
      ErasePinPath(e, p);
      RemovePathFromGrid(e, p);
      const int32_t old = e.nodes[p].routedPath;
      e.nodes[p].routedPath = 0;
      const FanoutBefore ends[] = {KeepFanout(e, p), KeepFanout(e, e.nodes[p].partner)};
      // Fanning an end out anew may change the paths of the net's other
      // connections.
      std::vector<std::pair<int32_t, std::vector<Vertex>>> netPaths;
      for (int32_t q = e.nets.Has(n.net) ? e.nets[n.net].firstPin : 0; e.nodes.Has(q);
           q = e.nodes[q].nextInNet)
        if (q != p) netPaths.emplace_back(q, e.vertices.CommittedValues(e.nodes[q].routedPath));
      // Paths the trial pushes aside go back with the old path.
      e.journal.Open(e.nodes[p].net);
      int32_t routed = 0;
      if (!RouteConnection(e, p, routed)) {
        e.error = {};
        routed = 0;
      }
      // Only a strictly cheaper path replaces the old one, and only when it
      // parts no pour that a net relies on: the copper of the net's paths and
      // of the paths pushed aside is new.
      const auto partsPour = [&] {
        std::vector<int32_t> changed = e.journal.Pins();
        for (int32_t q = e.nets.Has(n.net) ? e.nets[n.net].firstPin : 0; e.nodes.Has(q);
             q = e.nodes[q].nextInNet)
          changed.push_back(q);
        return !PourLinksHold(e, changed);
      };
      if (routed && e.nodes[p].routedPath && (PathCost(e, p) >= r.referenceCost || partsPour())) {
        ErasePinPath(e, p);
        RemovePathFromGrid(e, p);
        e.vertices.FreePinPath(e.nodes[p]);
        routed = 0;
      }
      e.error = {};
      if (routed && e.nodes[p].routedPath) {
        e.journal.Close();
        e.vertices.FreeChain(old);
        for (const FanoutBefore& end : ends) e.vertices.FreeChain(end.copy);
      } else {
        if (e.nodes[p].routedPath) {
          RemovePathFromGrid(e, p);
          e.vertices.FreePinPath(e.nodes[p]);
        }
        bool ok = PutPushedPathsBack(e);
        for (const auto& [q, path] : netPaths)
          if (!SameVertices(path, e.vertices.CommittedValues(e.nodes[q].routedPath)))
            ok = PutRoutedPathBack(e, q, path) && ok;
        if (!ok) {
          r.optimisation = false;
          FreeBuffers(e);
          return 0;
        }
        for (const FanoutBefore& end : ends) PutFanoutBack(e, end);
        e.nodes[p].routedPath = old;
        InsertPathIntoGrid(e, p);
        DrawPinPaths(e, p);
      }
      ClearScratch(e);
      r.optimisation = false;
    }
    e.passCursor = NextWithPath(e, e.nodes[p].nextInOrder, false);
    e.currentConnection = e.passCursor;
    if (!e.passCursor) {
      r.optimisation = false;
      return Finish(e, done);
    }
    if (done) *done = 0;
    return 1;
  });
}
