#include "router/engine/engine.h"

namespace lrt {

namespace {

// The one instance, made at the first call and deleted at the library's
// detach: it outlives every static object of the process, whose destructors
// may still call the exports when the process ends.
Engine* instance = nullptr;

}  // namespace

Engine& Ctx() {
  if (!instance) instance = new Engine;
  return *instance;
}

void Detach() {
  delete instance;
  instance = nullptr;
}

// Frees only what is still held: every release nulls its handle.
Engine::~Engine() { CloseBoard(false); }

void Engine::Attach() {
  // A second attach must not lose what a first one loaded.
  CloseBoard(false);
  params = Parameters{};
  preloadFlag = 0;
  searchStart = 0;
}

void Engine::CloseBoard(bool keepNetRows) {
  if (nets.Locked()) {
    for (int32_t id = 1; id < nets.Capacity(); ++id) DestroyCopperAreas(nets[id].copperAreas);
  }
  error = ErrorState{};
  mergeNet1 = mergeNet2 = 0;  // the nets a load found merged belong to that board

  journal.Close();
  vertices.Release();
  grid.Release();
  comps.Release();
  compCount = 0;
  nets.Release();
  netCount = 0;
  netPins = 0;
  netMaxId = 0;
  widestNetClearance = 0;
  pourLinksMeasured = 0;
  if (!keepNetRows) {
    netRows.Release();
    netRowCount = 0;
  }
  nodes.Release();
  nodeCount = 0;
  padStackItems.Release();
  padStackItemCount = 0;
  padStacks.Release();
  padStackCount = 0;
  padStackMap.Release();
  sentries.Release();
  sentryCount = 0;
  symbs.Release();
  viaTypes.Release();

  work.FreeRouteWorkBuffers();
  conflicts.FreeConflictBuffers();
  DestroyGroups(groups);
  outline.Release();
  outlineCount = 0;
  copperFirst = copperEnd = 0;
  orderHead = 0;
  passCursor = 0;
  currentComponent = 0;
  currentConnection = 0;
  takenTraces.clear();
  keptTraces.clear();
  keptJoins.clear();
  pickedVertex = 0;
}

}  // namespace lrt
