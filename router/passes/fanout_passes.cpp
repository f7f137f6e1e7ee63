// The stepped fanout passes, one component per call: the fanout of every
// component's SMD pins and the removal of every fanout.
#include <cstdint>

#include "router/algorithms/area_fanout.h"
#include "router/algorithms/component_fanout.h"
#include "router/engine/engine.h"
#include "router/engine/export_guard.h"
#include "router/engine/exports.h"

using namespace lrt;

namespace {

// An SMD pad of a component that the fanout passes treat.
bool FanoutPin(const Engine& e, int32_t p) {
  const NodeEntry& n = e.nodes[p];
  return (n.flags & kNodeSmd) && !(n.flags & (kNodeBoardCopper | kNodeOutline)) && n.component;
}

// The first fanout pin after the component of pin p; 0 when none.
int32_t NextComponentStart(const Engine& e, int32_t p) {
  const int32_t component = e.nodes.Has(p) ? e.nodes[p].component : 0;
  for (int32_t q = p + 1; q <= e.nodeCount; ++q)
    if (FanoutPin(e, q) && e.nodes[q].component != component) return q;
  return 0;
}

int32_t Finish(Engine& e, int32_t* done) {
  e.work.FreeRouteWorkBuffers();
  e.conflicts.FreeConflictBuffers();
  e.passCursor = 0;
  if (done) *done = 1;
  return 1;
}

template <class F>
int32_t ComponentStep(int32_t* done, F treat) {
  Engine& e = Ctx();
  const int32_t p = e.passCursor;
  if (!e.nodes.Has(p)) return Finish(e, done);
  treat(e, p);
  e.passCursor = NextComponentStart(e, p);
  if (!e.passCursor) return Finish(e, done);
  if (done) *done = 0;
  return 1;
}

}  // namespace

int32_t LRT_InitForFanOutRouting() {
  return Guard("LRT_InitForFanOutRouting", [] {
    Engine& e = Ctx();
    if (e.nodeCount < 2) return 0;
    int32_t first = 0;
    for (int32_t p = 1; p <= e.nodeCount && !first; ++p)
      if (FanoutPin(e, p)) first = p;
    if (!first) return 0;
    if (!e.work.AllocRouteWorkBuffers()) return 0;
    if (!e.conflicts.AllocConflictBuffers(e.error)) {
      e.work.FreeRouteWorkBuffers();
      return 0;
    }
    e.passCursor = first;
    return 1;
  });
}

int32_t LRT_PrepareFanOutForComp(int32_t* done) {
  return Guard("LRT_PrepareFanOutForComp", [&] {
    return ComponentStep(done, [](Engine& e, int32_t start) {
      FanoutComponent(e, start, kEscapeNear);
      // After the last component the pads over a pour get their ways into
      // it, as the routing pass would make them first: a pad over a pour of
      // the other layer is joined only once its via is there.
      if (!NextComponentStart(e, start)) FanoutAreaSmdPins(e);
    });
  });
}

int32_t LRT_DeleteFanOutForComp(int32_t* done) {
  return Guard("LRT_DeleteFanOutForComp", [&] {
    return ComponentStep(done, [](Engine& e, int32_t start) { RemoveComponentFanouts(e, start); });
  });
}
