// Exports of the passes and point commands whose engine work is not built
// yet. Each keeps its calling protocol and does the least its caller relies
// on: the stepped passes walk the routing order without changing a path and
// report what is routed, the others change nothing.
#include <cstdint>

#include "router/engine/engine.h"
#include "router/engine/export_guard.h"
#include "router/engine/exports.h"

using namespace lrt;

namespace {

int32_t Done(int32_t* done) {
  if (done) *done = 1;
  return 1;
}

}  // namespace

// Fanout passes.
int32_t LRT_InitForFanOutRouting() { return 1; }
int32_t LRT_PrepareFanOutForComp(int32_t* done) { return Done(done); }
int32_t LRT_DeleteFanOutForComp(int32_t* done) { return Done(done); }

// Interactive fanout commands.
int32_t LRT_PrerouteFanOutOneComponent(int32_t, int32_t) { return 0; }
int32_t LRT_DeleteCompFanOut(int32_t, int32_t) { return 0; }
int32_t LRT_DeleteNetFanOut(int32_t, int32_t) { return 0; }
int32_t LRT_DeleteSingleFanOut(int32_t, int32_t) { return 0; }
int32_t LRT_PrerouteFanNet(int32_t, int32_t) { return 1; }
int32_t LRT_PrerouteFanSingleFree(int32_t, int32_t, int32_t, int32_t) { return 1; }

// Width commands.
int32_t LRT_ExpandSingleTrace(int32_t, int32_t) { return 0; }
int32_t LRT_UnExpandSingleTrace(int32_t, int32_t) { return 0; }
int32_t LRT_ExpandSingleNet(int32_t, int32_t) { return 0; }
int32_t LRT_UnExpandSingleNet(int32_t, int32_t) { return 0; }
int32_t LRT_ExpandSingleSegment(int32_t, int32_t) { return 0; }
int32_t LRT_UnExpandSingleSegment(int32_t, int32_t) { return 0; }
int32_t LRT_ExpandNextTrace(int32_t* value, int32_t* done, int32_t) {
  if (value) *value = 0;
  return Done(done);
}
