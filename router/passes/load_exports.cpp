// The loading exports: components, nets and the bucket grid.
#include <cstdint>

#include "router/engine/component_loader.h"
#include "router/engine/engine.h"
#include "router/engine/export_guard.h"
#include "router/engine/exports.h"
#include "router/engine/net_loader.h"
#include "router/passes/prepare_boxes.h"

using namespace lrt;

// Runs the loader on the engine that Ctx() returns, as the two exports below do, and turns its
// bool into 1 or 0 inside Guard.
int32_t LRT_LoadComponents() {
  return Guard("LRT_LoadComponents", [] { return LoadComponents(Ctx()) ? 1 : 0; });
}

int32_t LRT_LoadNets() {
  return Guard("LRT_LoadNets", [] { return LoadNets(Ctx()) ? 1 : 0; });
}

// There is no done flag as in the stepped passes: one call makes one PrepareBoxes run, and 1 or 0
// is all it reports.
int32_t LRT_PrepareBoxes() {
  return Guard("LRT_PrepareBoxes", [] { return PrepareBoxes(Ctx()) ? 1 : 0; });
}
