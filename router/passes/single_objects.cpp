#include "router/passes/single_objects.h"

#include <initializer_list>
#include <limits>

#include "router/algorithms/area_fanout.h"
#include "router/algorithms/connection_router.h"
#include "router/algorithms/via_reduction.h"
#include "router/engine/board_redraw.h"
#include "router/engine/drawing.h"
#include "router/engine/engine.h"
#include "router/engine/grid_paths.h"
#include "router/engine/path_restore.h"
#include "router/engine/picking.h"

namespace lrt {

namespace {

constexpr int32_t kRatsnestPickTolerance = 50800;

// The buffers of a point command: route work buffers (when asked) and the
// conflict buffers, held for the command and freed when it ends.
class PickFrame {
 public:
  PickFrame(Engine& e, bool workBuffers) : e_(e), work_(workBuffers) {
    if (work_ && !e_.work.AllocRouteWorkBuffers()) return;
    if (!e_.conflicts.AllocConflictBuffers(e_.error)) {
      if (work_) e_.work.FreeRouteWorkBuffers();
      return;
    }
    held_ = true;
  }
  ~PickFrame() {
    if (!held_) return;
    if (work_) e_.work.FreeRouteWorkBuffers();
    e_.conflicts.FreeConflictBuffers();
  }
  PickFrame(const PickFrame&) = delete;
  PickFrame& operator=(const PickFrame&) = delete;

  // The probe about the point; false when a buffer is missing or it fails.
  bool Probe(int32_t x, int32_t y) { return held_ && ProbeAroundPoint(e_, x, y); }

 private:
  Engine& e_;
  bool work_;
  bool held_ = false;
};

bool IsFixed(const NodeEntry& n) { return (n.flags & kNodeFixed) != 0; }

bool Reroute(Engine& e, int32_t pin, int32_t& routed) {
  if (e.params.wrongLimit == std::numeric_limits<int32_t>::max())
    return RerouteForViaReduction(e, pin, routed);
  return RouteConnection(e, pin, routed);
}

void ClearScratch(Engine& e) {
  PlayScratchMetafile(e);
  DeleteScratchMetafile(e);
}

bool OnComponent(const Engine& e, int32_t pin, int32_t component) {
  const NodeEntry& n = e.nodes[pin];
  return n.component == component || (e.nodes.Has(n.partner) && e.nodes[n.partner].component == component);
}

int32_t CountOnComponent(const Engine& e, int32_t pin, int32_t component) {
  const NodeEntry& n = e.nodes[pin];
  return (n.component == component ? 1 : 0) +
         (e.nodes.Has(n.partner) && e.nodes[n.partner].component == component ? 1 : 0);
}

// Takes the pin's routed path off the screen, out of the grid and back to
// the vertex store.
void DeletePinPath(Engine& e, int32_t pin) {
  ErasePinPath(e, pin);
  RemovePathFromGrid(e, pin);
  e.vertices.FreePinPath(e.nodes[pin]);
  if (RatsnestShown(e, pin)) DrawRatsnestLine(e, pin);
}

}  // namespace

void RouteTraceAt(Engine& e, int32_t x, int32_t y) {
  PickFrame frame(e, true);
  if (!frame.Probe(x, y)) return;
  int32_t pin = GrowingPick(e, x, y, {PickPad});
  if (!pin) pin = PickRatsnestLine(e, x, y, kRatsnestPickTolerance);
  if (!pin || IsFixed(e.nodes[pin])) return;
  // An SMD pin on a copper area of its net gets its via first.
  if (!FanoutAreaSmdPin(e, pin) && e.error.IsFatalReason()) return;
  if (e.nodes[pin].routedPath || !e.nodes.Has(e.nodes[pin].partner)) {
    // Another pin of the net that waits for this one.
    const int32_t net = e.nodes[pin].net;
    int32_t other = 0;
    for (int32_t p = e.nets.Has(net) ? e.nets[net].firstPin : 0; e.nodes.Has(p); p = e.nodes[p].nextInNet) {
      if (e.nodes[p].partner == pin && !e.nodes[p].routedPath) {
        other = p;
        break;
      }
    }
    if (!other) return;
    pin = other;
  }
  int32_t routed = 0;
  const bool ok = RouteConnection(e, pin, routed);
  if (ok && routed == 1 && RatsnestShown(e, pin)) ErasePinRatsnestLine(e, pin);
  ClearScratch(e);
}

void RerouteTraceAt(Engine& e, int32_t x, int32_t y) {
  PickFrame frame(e, true);
  if (!frame.Probe(x, y)) return;
  const int32_t pin = GrowingPick(e, x, y, {PickPinPath});
  if (!pin || IsFixed(e.nodes[pin])) {
    ClearScratch(e);
    return;
  }
  NodeEntry& n = e.nodes[pin];
  ErasePinPath(e, pin);
  const int32_t oldPath = n.routedPath;
  RemovePathFromGrid(e, pin);
  n.routedPath = 0;
  // The ends' fanouts before the attempt: one the attempt makes was placed
  // with the old path out of the grid, its via beside the old path's own.
  const int32_t partner = e.nodes.Has(n.partner) ? n.partner : 0;
  const bool pinFanned = n.fanoutPath != 0, partnerFanned = partner && e.nodes[partner].fanoutPath;
  int32_t routed = 0;
  // Paths the attempt pushes aside go back if it fails, those of other nets
  // and of its own: the old path returns into the room they had left it.
  const NetPaths netPaths = KeepNetPaths(e, pin);
  e.journal.Open(n.net);
  // A net left out of routing counts as routed without a path: its old
  // route stays, as after a failed attempt.
  if (!Reroute(e, pin, routed) || routed != 1 || !n.routedPath) {
    if (n.routedPath) e.vertices.FreePinPath(n);
    if (!pinFanned && n.fanoutPath) RemoveFanoutPath(e, pin);
    if (partner && !partnerFanned && e.nodes[partner].fanoutPath) RemoveFanoutPath(e, partner);
    PutPushedPathsBack(e);
    PutNetPathsBack(e, netPaths);
    n.routedPath = oldPath;
    InsertPathIntoGrid(e, pin);
    DrawPinPaths(e, pin);
  } else {
    e.journal.Close();
    const int32_t newPath = n.routedPath;
    n.routedPath = oldPath;
    e.vertices.FreePinPath(n);
    n.routedPath = newPath;
    InsertPathIntoGrid(e, pin);
    // The new route makes a fanout of the pin, else of its partner, needless.
    if (n.fanoutPath) {
      RemoveFanoutPath(e, pin);
    } else if (e.nodes.Has(n.partner) && e.nodes[n.partner].fanoutPath) {
      RemoveFanoutPath(e, n.partner);
    }
  }
  ClearScratch(e);
}

void DeleteTraceAt(Engine& e, int32_t x, int32_t y) {
  PickFrame frame(e, false);
  if (!frame.Probe(x, y)) return;
  const int32_t pin = GrowingPick(e, x, y, {PickPinPath});
  if (!pin || IsFixed(e.nodes[pin])) return;
  DeletePinPath(e, pin);
}

void RouteComponentAt(Engine& e, int32_t x, int32_t y) {
  PickFrame frame(e, true);
  if (!frame.Probe(x, y)) return;
  const int32_t picked = GrowingPick(e, x, y, {PickPad});
  if (picked) {
    const int32_t component = e.nodes[picked].component;
    for (int32_t p = e.orderHead; e.nodes.Has(p); p = e.nodes[p].nextInOrder) {
      if (e.nodes[p].routedPath || !OnComponent(e, p, component)) continue;
      int32_t routed = 0;
      if (Reroute(e, p, routed) && routed == 1 && RatsnestShown(e, p)) ErasePinRatsnestLine(e, p);
    }
  }
  ClearScratch(e);
}

namespace {

// The routed paths of the component's connections that are not fixed; with
// `keepLeftOut`, not those of nets left out of routing either.
void DeleteComponentPaths(Engine& e, int32_t x, int32_t y, bool keepLeftOut) {
  PickFrame frame(e, true);
  if (!frame.Probe(x, y)) return;
  const int32_t picked = GrowingPick(e, x, y, {PickPad});
  if (picked) {
    const int32_t component = e.nodes[picked].component;
    for (int32_t p = e.orderHead; e.nodes.Has(p); p = e.nodes[p].nextInOrder) {
      const NodeEntry& n = e.nodes[p];
      if (!n.routedPath || IsFixed(n) || !OnComponent(e, p, component)) continue;
      if (keepLeftOut && e.nets.Has(n.net) && (e.nets[n.net].flags & kNetLeftOut)) continue;
      DeletePinPath(e, p);
    }
  }
  ClearScratch(e);
}

}  // namespace

void DeleteComponentAt(Engine& e, int32_t x, int32_t y) { DeleteComponentPaths(e, x, y, false); }

void RipUpComponentAt(Engine& e, int32_t x, int32_t y) { DeleteComponentPaths(e, x, y, true); }

int32_t InitComponentRouting(Engine& e, int32_t x, int32_t y) {
  if (!e.work.AllocRouteWorkBuffers()) return 0;
  if (!e.conflicts.AllocConflictBuffers(e.error)) {
    e.work.FreeRouteWorkBuffers();
    return 0;
  }
  e.currentComponent = 0;
  e.currentConnection = 0;
  if (!ProbeAroundPoint(e, x, y)) {
    e.work.FreeRouteWorkBuffers();
    e.conflicts.FreeConflictBuffers();
    return 0;
  }
  const int32_t picked = GrowingPick(e, x, y, {PickPad});
  if (!picked) return 0;
  const int32_t component = e.nodes[picked].component;
  int32_t count = 0;
  for (int32_t p = e.orderHead; e.nodes.Has(p); p = e.nodes[p].nextInOrder) {
    const int32_t c = CountOnComponent(e, p, component);
    if (c && !count) e.currentConnection = p;
    count += c;
  }
  if (count) e.currentComponent = component;
  return count;
}

bool RouteNextOfComponent(Engine& e, int32_t& routed, bool& routedWritten, int32_t& done) {
  const int32_t pin = e.currentConnection;
  e.currentConnection = 0;
  done = 1;
  routedWritten = false;
  if (!e.nodes.Has(pin)) return true;
  if (!e.nodes[pin].routedPath) {
    if (!RouteConnection(e, pin, routed)) return false;
    routedWritten = true;
    ClearScratch(e);
    if (routed == 1 && RatsnestShown(e, pin)) ErasePinRatsnestLine(e, pin);
  }
  for (int32_t p = e.nodes[pin].nextInOrder; e.nodes.Has(p); p = e.nodes[p].nextInOrder) {
    if (OnComponent(e, p, e.currentComponent)) {
      e.currentConnection = p;
      done = 0;
      break;
    }
  }
  return true;
}

}  // namespace lrt
