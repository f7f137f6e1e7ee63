// The one engine context: every table, pool, buffer and setting of the
// routing engine. Only the exports reach the one instance, through Ctx();
// the modules take the context, or the part they work on, as a parameter.
#pragma once

#include <cstdint>
#include <vector>

#include "router/engine/bucket_grid.h"
#include "router/engine/error_state.h"
#include "router/engine/global_memory.h"
#include "router/engine/parameters.h"
#include "router/engine/path_journal.h"
#include "router/engine/router_state.h"
#include "router/engine/tables.h"
#include "router/engine/vertex_store.h"
#include "router/engine/visited_nodes.h"
#include "router/engine/work_buffers.h"

namespace lrt {

// A kernel metafile recorded while a connection is routed; -1 when none.
struct ScratchMetafile {
  int32_t handle = -1;
  bool shown = false;
};

// The drawing layer's pad location: origin, angle and mirror flag of the pad
// items drawn next.
struct PadLocation {
  int32_t x = 0, y = 0;
  int32_t angle = 0;
  bool mirror = false;
};

struct Engine {
  ErrorState error;
  Parameters params;

  Table<CompEntry> comps;
  int32_t compCount = 0;  // placed components loaded
  Table<NodeEntry> nodes;
  int32_t nodeCount = 0;
  int32_t copperFirst = 0, copperEnd = 0;  // the board copper items' nodes
  Table<NetEntry> nets;
  int32_t netCount = 0;    // nets loaded
  int32_t netPins = 0;     // pins in them
  int32_t netMaxId = 0;    // largest net id loaded
  Table<NetsRow> netRows;  // the nets' settings kept for the front end
  int32_t netRowCount = 0;
  Table<SymbEntry> symbs;
  Table<SEntry> sentries;
  int32_t sentryCount = 0;
  Table<PadStackEntry> padStacks;
  int32_t padStackCount = 0;
  Table<PadStackItemEntry> padStackItems;
  int32_t padStackItemCount = 0;
  Table<int32_t> padStackMap;
  Table<ViaTypeEntry> viaTypes;

  VertexStore vertices{error, &params.clearance};
  PathJournal journal;  // of the optimisation's trial
  BucketGrid grid{error};

  WorkBuffers work{error};
  ConflictBuffers conflicts;
  VisitedNodes visitedPaths, visitedPads;  // of the running probe
  ScratchMetafile scratch;
  RouterState router;  // the connection router's modes and working state
  PadLocation padLocation;
  CountedArray<PinGroup*> groups{};
  Table<TraceVertexRecord> outline;  // the board outline's records 1..outlineCount
  int32_t outlineCount = 0;

  int32_t orderHead = 0;   // first pin of the routing order
  int32_t passCursor = 0;  // the node the next step of a pass processes
  // Routing one component's connections step by step: its kernel id and the
  // connection the next step routes.
  int32_t currentComponent = 0;
  int32_t currentConnection = 0;
  // Kernel traces the engine owns: those the preload took over, after a save
  // those it wrote. The write-back replaces only these.
  std::vector<int32_t> takenTraces;
  // Kernel traces of routed nets kept as drawn (they have an arc): loaded
  // as fixed copper, never taken over. Sorted.
  std::vector<int32_t> keptTraces;
  // For each kept trace, the pins its records name: its copper joins them.
  std::vector<std::vector<int32_t>> keptJoins;
  int32_t pickedVertex = 0;  // the vertex of the last path pick
  int32_t copperSymbol = 0;  // kept for the front end; nothing reads it
  int32_t searchStart = 0;   // where the preload's last copper search started
  int32_t mergeNet1 = 0, mergeNet2 = 0;
  int32_t preloadFlag = 0;
  // The largest clearance a net's saved copper asks for (NetEntry).
  int32_t widestNetClearance = 0;
  // A fingerprint of the copper, links and connections the last measuring of
  // the pours left (router/passes/pour_links.h); 0 when none was measured.
  uint64_t pourLinksMeasured = 0;

  Engine() = default;
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  ~Engine();

  // Library attach: every table empty, every parameter at its default.
  void Attach();
  // Frees the loaded board; keepNetRows keeps the net rows (filled by the
  // caller with InitAllNetsToBuffer) for a reload.
  void CloseBoard(bool keepNetRows);
};

// The one instance, for the exports.
Engine& Ctx();
// The library's detach: the one instance goes with everything it holds.
void Detach();

}  // namespace lrt
