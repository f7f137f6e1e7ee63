// The fanout and width commands at a board point: the object is picked with
// the growing pick, the fanout builders or the width changes run on it, the
// screen is kept in step, and the route work and conflict buffers are held
// for the call.
#include <cstdint>

#include "router/algorithms/area_fanout.h"
#include "router/algorithms/component_fanout.h"
#include "router/algorithms/connection_router.h"
#include "router/algorithms/pin_fanout.h"
#include "router/algorithms/trace_widths.h"
#include "router/engine/board_redraw.h"
#include "router/engine/engine.h"
#include "router/engine/export_guard.h"
#include "router/engine/exports.h"
#include "router/engine/pad_boxes.h"
#include "router/engine/picking.h"

using namespace lrt;

namespace {

constexpr int32_t kFanoutDistance = 127000;
// The probe width and the ratsnest reach of the fanout removals.
constexpr int32_t kNarrowPickRadius = 50800;
constexpr int32_t kNarrowPicks = 4;

// The buffers of one command; held while the object lives.
class CommandBuffers {
 public:
  explicit CommandBuffers(Engine& e) : e_(e) {
    ok_ = e.work.AllocRouteWorkBuffers();
    if (ok_ && !e.conflicts.AllocConflictBuffers(e.error)) {
      e.work.FreeRouteWorkBuffers();
      ok_ = false;
    }
  }
  ~CommandBuffers() {
    if (!ok_) return;
    e_.work.FreeRouteWorkBuffers();
    e_.conflicts.FreeConflictBuffers();
  }
  CommandBuffers(const CommandBuffers&) = delete;
  CommandBuffers& operator=(const CommandBuffers&) = delete;
  explicit operator bool() const { return ok_; }

 private:
  Engine& e_;
  bool ok_ = false;
};

// The pad at the point, picked at growing radii from the first one while at
// most `last` among those the probe of `width` found; 0 when none.
int32_t PadAt(Engine& e, int32_t x, int32_t y, int32_t first, int32_t last, int32_t width = kPickProbeWidth) {
  if (!ProbeAroundPoint(e, x, y, width)) return 0;
  for (int32_t r = first; r <= last; r += kPickRadiusStep)
    if (const int32_t node = PickPad(e, x, y, r)) return node;
  return 0;
}

// The pad of the fanout removals: the narrow probe keeps a click beside a
// pad, or on a ratsnest line near another net's pad, off that pad's fanout.
int32_t NearPadAt(Engine& e, int32_t x, int32_t y) {
  return PadAt(e, x, y, kFirstPickRadius, kFirstPickRadius + (kNarrowPicks - 1) * kPickRadiusStep,
               kNarrowPickRadius);
}

// The routed path at the point: its pin, the picked vertex remembered.
int32_t PathAt(Engine& e, int32_t x, int32_t y, int32_t first) {
  if (!ProbeAroundPoint(e, x, y)) return 0;
  for (int32_t r = first; r <= kLastPickRadius; r += kPickRadiusStep)
    if (const int32_t node = PickPinPath(e, x, y, r)) return node;
  return 0;
}

// The first pin of the pin's component (its pins follow one another).
int32_t FirstPinOfComponent(const Engine& e, int32_t pin) {
  const int32_t c = e.nodes[pin].component;
  if (!c) return 0;
  int32_t first = pin;
  while (e.nodes.Has(first - 1) && e.nodes[first - 1].component == c) --first;
  return first;
}

// Switches the selected net to the pin's net with its ratsnest; true when
// it was another net.
bool SelectNetOf(Engine& e, int32_t pin) {
  const int32_t net = e.nodes[pin].net;
  if (net == e.params.selectedNet) return false;
  if (e.params.selectedNet) EraseNetRatsnest(e, e.params.selectedNet);
  e.params.selectedNet = net;
  DrawNetRatsnest(e, net);
  return true;
}

void RemovePinFanout(Engine& e, int32_t pin) {
  if (e.nodes.Has(pin) && e.nodes[pin].fanoutPath) RemoveFanoutPath(e, pin);
}

bool Fixed(const Engine& e, int32_t pin) { return (e.nodes[pin].flags & kNodeFixed) != 0; }

// Widens (or narrows) the pin's paths with the screen kept in step; false
// only when widening failed with an error.
bool ChangeWidth(Engine& e, int32_t pin, int32_t vertex, bool widen, bool erase) {
  if (Fixed(e, pin)) return true;
  if (erase) ErasePinPath(e, pin);
  bool ok = true;
  if (widen)
    ok = ExpandPathWidth(e, pin, vertex);
  else
    ShrinkPathWidth(e, pin, vertex);
  DrawPinPaths(e, pin);
  return ok;
}

// A width command at a point: the whole path, the net's paths, or one
// segment.
enum class Scope { kPath, kNet, kSegment };

int32_t WidthAt(int32_t x, int32_t y, bool widen, Scope scope, int32_t firstRadius) {
  Engine& e = Ctx();
  CommandBuffers buffers(e);
  if (!buffers) return 1;
  if (scope == Scope::kSegment) e.pickedVertex = 0;
  const int32_t pin = PathAt(e, x, y, firstRadius);
  if (!pin) return 1;
  switch (scope) {
    case Scope::kPath: return ChangeWidth(e, pin, 0, widen, true) ? 1 : 0;
    case Scope::kSegment: return ChangeWidth(e, pin, e.pickedVertex, widen, !widen) ? 1 : 0;
    case Scope::kNet: {
      const int32_t net = e.nodes[pin].net;
      if (!e.nets.Has(net)) return ChangeWidth(e, pin, 0, widen, true) ? 1 : 0;
      for (int32_t p = e.nets[net].firstPin; e.nodes.Has(p); p = e.nodes[p].nextInNet)
        if (e.nodes[p].routedPath && !ChangeWidth(e, p, 0, widen, true)) return 0;
      return 1;
    }
  }
  return 1;
}

}  // namespace

int32_t LRT_PrerouteFanOutOneComponent(int32_t x, int32_t y) {
  return Guard("LRT_PrerouteFanOutOneComponent", [&] {
    Engine& e = Ctx();
    CommandBuffers buffers(e);
    if (!buffers) return 0;
    const int32_t pin = PadAt(e, x, y, kFirstPickRadius, kLastPickRadius);
    if (!pin || !(e.nodes[pin].flags & kNodeSmd)) return 0;
    const int32_t first = FirstPinOfComponent(e, pin);
    if (!first) return 0;
    FanoutComponent(e, first, kEscapeNear);
    FanoutComponent(e, first, kEscapeFar);
    return 0;
  });
}

int32_t LRT_DeleteCompFanOut(int32_t x, int32_t y) {
  return Guard("LRT_DeleteCompFanOut", [&] {
    Engine& e = Ctx();
    CommandBuffers buffers(e);
    if (!buffers) return 0;
    const int32_t pin = PadAt(e, x, y, kFirstPickRadius, kLastPickRadius);
    const int32_t first = pin ? FirstPinOfComponent(e, pin) : 0;
    if (!first) return 0;
    RemoveComponentFanouts(e, first);
    return 0;
  });
}

int32_t LRT_DeleteNetFanOut(int32_t x, int32_t y) {
  return Guard("LRT_DeleteNetFanOut", [&] {
    Engine& e = Ctx();
    CommandBuffers buffers(e);
    if (!buffers) return 0;
    int32_t pin = NearPadAt(e, x, y);
    if (!pin) pin = PickRatsnestLine(e, x, y, kNarrowPickRadius);
    if (!pin || !e.nets.Has(e.nodes[pin].net)) return 0;
    for (int32_t p = e.nets[e.nodes[pin].net].firstPin; e.nodes.Has(p); p = e.nodes[p].nextInNet)
      RemovePinFanout(e, p);
    return 0;
  });
}

int32_t LRT_DeleteSingleFanOut(int32_t x, int32_t y) {
  return Guard("LRT_DeleteSingleFanOut", [&] {
    Engine& e = Ctx();
    CommandBuffers buffers(e);
    if (!buffers) return 0;
    RemovePinFanout(e, NearPadAt(e, x, y));
    return 0;
  });
}

int32_t LRT_PrerouteFanNet(int32_t x, int32_t y) {
  return Guard("LRT_PrerouteFanNet", [&] {
    Engine& e = Ctx();
    CommandBuffers buffers(e);
    if (!buffers) return 1;
    const int32_t pin = PadAt(e, x, y, kFirstPickRadius, kLastPickRadius);
    if (!pin || SelectNetOf(e, pin)) return 1;
    return FanoutNetPins(e, e.params.selectedNet, kFanoutDistance) ? 1 : 0;
  });
}

int32_t LRT_PrerouteFanSingleFree(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  return Guard("LRT_PrerouteFanSingleFree", [&] {
    Engine& e = Ctx();
    CommandBuffers buffers(e);
    if (!buffers) return 1;
    if (const int32_t target = PadAt(e, x2, y2, kFirstPickRadius, kLastPickRadius)) {
      if (SelectNetOf(e, target)) return 1;
      if (FanoutAreaSmdPin(e, target) && e.nodes[target].fanoutPath) return 1;
      if (FanoutSmdPin(e, target, kFanoutDistance) && e.nodes[target].fanoutPath) return 1;
      return FanoutPinTowardPartner(e, target, kFanoutDistance, 0) ? 1 : 0;
    }
    const int32_t pin = PadAt(e, x1, y1, kFirstPickRadius, kLastPickRadius);
    if (!pin) return 1;
    return FanoutPinTowardPoint(e, pin, NodePoint(e.nodes[pin]), Point{x2, y2}) ? 1 : 0;
  });
}

int32_t LRT_ExpandSingleTrace(int32_t x, int32_t y) {
  return Guard("LRT_ExpandSingleTrace", [&] { return WidthAt(x, y, true, Scope::kPath, kFirstPickRadius); });
}
int32_t LRT_UnExpandSingleTrace(int32_t x, int32_t y) {
  return Guard("LRT_UnExpandSingleTrace", [&] { return WidthAt(x, y, false, Scope::kPath, 1); });
}
int32_t LRT_ExpandSingleNet(int32_t x, int32_t y) {
  return Guard("LRT_ExpandSingleNet", [&] { return WidthAt(x, y, true, Scope::kNet, kFirstPickRadius); });
}
int32_t LRT_UnExpandSingleNet(int32_t x, int32_t y) {
  return Guard("LRT_UnExpandSingleNet", [&] { return WidthAt(x, y, false, Scope::kNet, kFirstPickRadius); });
}
int32_t LRT_ExpandSingleSegment(int32_t x, int32_t y) {
  return Guard("LRT_ExpandSingleSegment",
               [&] { return WidthAt(x, y, true, Scope::kSegment, kFirstPickRadius); });
}
int32_t LRT_UnExpandSingleSegment(int32_t x, int32_t y) {
  return Guard("LRT_UnExpandSingleSegment",
               [&] { return WidthAt(x, y, false, Scope::kSegment, kFirstPickRadius); });
}

int32_t LRT_ExpandNextTrace(int32_t* value, int32_t* done, int32_t widen) {
  return Guard("LRT_ExpandNextTrace", [&] {
    Engine& e = Ctx();
    const int32_t p = e.passCursor;
    const auto finish = [&] {
      e.work.FreeRouteWorkBuffers();
      e.conflicts.FreeConflictBuffers();
      e.passCursor = 0;
      if (done) *done = 1;
      return 1;
    };
    if (!e.nodes.Has(p)) return finish();
    if (value) *value = 0;
    if (!Fixed(e, p) && e.nodes[p].routedPath && !ChangeWidth(e, p, 0, widen != 0, true)) {
      e.work.FreeRouteWorkBuffers();
      e.conflicts.FreeConflictBuffers();
      return 0;
    }
    int32_t next = e.nodes[p].nextInOrder;
    while (e.nodes.Has(next) && !e.nodes[next].routedPath && !e.nodes[next].fanoutPath)
      next = e.nodes[next].nextInOrder;
    e.passCursor = e.nodes.Has(next) ? next : 0;
    if (!e.passCursor) return finish();
    if (done) *done = 0;
    return 1;
  });
}
