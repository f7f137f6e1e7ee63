#include "router/engine/engine.h"

namespace lrt {

Engine& Ctx() {
  static Engine engine;
  return engine;
}

Engine::~Engine() { DestroyGroups(groups); }

void Attach() {
  Engine& e = Ctx();
  // A second attach must not lose what a first one loaded.
  CloseBoard(0);
  e.params = Parameters{};
  e.preloadFlag = 0;
  e.searchStart = 0;
  e.vertices.blocks = 1;
}

void CloseBoard(int32_t keep) {
  Engine& e = Ctx();
  if (e.nets.Locked()) {
    for (int32_t id = 1; id < e.nets.Capacity(); ++id) DestroyCopperAreas(e.nets[id].copperAreas);
  }
  e.error = ErrorState{};
  e.mergeNet1 = e.mergeNet2 = 0;  // the nets a load found merged belong to that board

  e.vertices.table.Release();
  e.vertices.freeHead = 0;
  e.bListPool.Release();
  e.gridCells.Release();
  e.pListPool.Release();
  e.comps.Release();
  e.compCount = 0;
  e.nets.Release();
  e.netCount = 0;
  e.netPins = 0;
  e.netMaxId = 0;
  if (!keep) {
    e.netRows.Release();
    e.netRowCount = 0;
  }
  e.nodes.Release();
  e.nodeCount = 0;
  e.padStackItems.Release();
  e.padStackItemCount = 0;
  e.padStacks.Release();
  e.padStackCount = 0;
  e.padStackMap.Release();
  e.sentries.Release();
  e.sentryCount = 0;
  e.symbs.Release();
  e.viaTypes.Release();
  e.moved.count = 0;

  FreeRouteWorkBuffers();
  FreeConflictBuffers();
  DestroyGroups(e.groups);
  e.outlineRecords.Release();
}

}  // namespace lrt
