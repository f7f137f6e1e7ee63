#include "router/engine/path_restore.h"

#include "router/engine/board_redraw.h"
#include "router/engine/engine.h"
#include "router/engine/grid_paths.h"

namespace lrt {

bool PutRoutedPathBack(Engine& e, int32_t pin, const std::vector<Vertex>& routed) {
  NodeEntry& n = e.nodes[pin];
  ErasePinPath(e, pin);
  RemovePathFromGrid(e, pin);
  e.vertices.FreeChain(n.routedPath);
  n.routedPath = e.vertices.NewChain(routed);
  InsertPathIntoGrid(e, pin);
  DrawPinPaths(e, pin);
  return routed.empty() || n.routedPath;
}

bool PutPushedPathsBack(Engine& e) {
  bool ok = true;
  for (const PathJournal::Kept& k : e.journal.Take()) {
    NodeEntry& n = e.nodes[k.pin];
    EraseFanoutPath(e, k.pin);
    RemoveFanoutFromGrid(e, k.pin);
    e.vertices.FreeChain(n.fanoutPath);
    n.fanoutPath = e.vertices.NewChain(k.fanout);
    ok = ok && (k.fanout.empty() || n.fanoutPath);
    InsertFanoutIntoGrid(e, k.pin);
    ok = PutRoutedPathBack(e, k.pin, k.routed) && ok;
  }
  return ok;
}

}  // namespace lrt
