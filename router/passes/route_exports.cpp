// The exports of the preload, the routing order, the routing pass and the
// write-back, the loop clean-up and the mitering.
#include <cstdint>

#include "router/algorithms/mitering.h"
#include "router/algorithms/path_cleanup.h"
#include "router/engine/engine.h"
#include "router/engine/export_guard.h"
#include "router/engine/exports.h"
#include "router/engine/preload.h"
#include "router/engine/write_back.h"
#include "router/passes/pour_links.h"
#include "router/passes/routing_order.h"

using namespace lrt;

int32_t LRT_PreloadingTraces() {
  return Guard("LRT_PreloadingTraces", [] { return PreloadingTraces(Ctx()) ? 1 : 0; });
}

int32_t LRT_PreroutingTest() { return 1; }

int32_t LRT_BuildPrimTree() { return 1; }

int32_t LRT_BuildSortTree(int32_t, int32_t, int32_t, int32_t) {
  return Guard("LRT_BuildSortTree", [] { return BuildSortTree(Ctx()) ? 1 : 0; });
}

namespace {

template <class F>
int32_t PassStepExport(const char* name, int32_t* routed, int32_t* done, F f) {
  return Guard(name, [&] {
    PassStep step;
    if (!f(Ctx(), step)) return 0;
    if (routed && step.routedWritten) *routed = step.routed;
    if (done) *done = step.done;
    return 1;
  });
}

}  // namespace

int32_t LRT_RouteFirst(int32_t* routed, int32_t* done) {
  return PassStepExport("LRT_RouteFirst", routed, done, RouteFirst);
}

int32_t LRT_RouteNext(int32_t* routed, int32_t* done) {
  return PassStepExport("LRT_RouteNext", routed, done, RouteNext);
}

int32_t LRT_GetNumberOfPairsAndRouted(int32_t* pairs, int32_t* routed) {
  return Guard("LRT_GetNumberOfPairsAndRouted", [&] {
    int32_t p = 0, r = 0;
    // A pour that other copper has cut since is counted as its pieces.
    SplitCutPourLinks(Ctx());
    CountPairsAndRouted(Ctx(), p, r);
    if (pairs) *pairs = p;
    if (routed) *routed = r;
    return 1;
  });
}

int32_t LRT_ToQarto() {
  return Guard("LRT_ToQarto", [] { return ToQarto(Ctx()) ? 1 : 0; });
}

// One clean-up cycle with buffers of its own; again = 1 when it changed a
// path.
int32_t LRT_DeleteLoopsOfTraces(int32_t* again) {
  return Guard("LRT_DeleteLoopsOfTraces", [&] {
    Engine& e = Ctx();
    if (again) *again = 0;
    const bool ready = e.work.AllocRouteWorkBuffers() && e.conflicts.AllocConflictBuffers(e.error);
    const int32_t changed = ready ? RemoveLoopsPass(e) : 0;
    e.work.FreeRouteWorkBuffers();
    e.conflicts.FreeConflictBuffers();
    if (!ready) return 0;
    if (again) *again = changed;
    return 1;
  });
}

int32_t LRT_GlobalSmoothOfTraces(int32_t skipFixed) {
  return Guard("LRT_GlobalSmoothOfTraces", [&] { return GlobalSmoothOfTraces(Ctx(), skipFixed != 0); });
}
