/*
 * Rebuilds a pin's vertex chains from kept values and brings the bucket grid along. Each put-back
 * takes the present path off the screen and out of the grid, frees its chain, builds a new one and
 * enters that. PutPushedPathsBack empties the open journal for its list; PutNetPathsBack compares
 * a list made by KeepNetPaths with the present paths and rebuilds just those that differ.
 */
#include "router/engine/path_restore.h"

#include <algorithm>

#include "router/engine/board_redraw.h"
#include "router/engine/engine.h"
#include "router/engine/grid_paths.h"

namespace lrt {

bool PutRoutedPathBack(Engine& e, int32_t pin, const std::vector<Vertex>& routed) {
  NodeEntry& n = e.nodes[pin];
  // Erasing and grid removal come before FreeChain, while routedPath still leads to the vertices
  // being taken away.
  ErasePinPath(e, pin);
  RemovePathFromGrid(e, pin);
  e.vertices.FreeChain(n.routedPath);
  n.routedPath = e.vertices.NewChain(routed);
  InsertPathIntoGrid(e, pin);
  DrawPinPaths(e, pin);
  // An empty list succeeds without a chain; otherwise a zero head means the store had no room.
  return routed.empty() || n.routedPath;
}

namespace {

bool PutFanoutPathBack(Engine& e, int32_t pin, const std::vector<Vertex>& fanout) {
  NodeEntry& n = e.nodes[pin];
  EraseFanoutPath(e, pin);
  RemoveFanoutFromGrid(e, pin);
  e.vertices.FreeChain(n.fanoutPath);
  n.fanoutPath = e.vertices.NewChain(fanout);
  InsertFanoutIntoGrid(e, pin);
  return fanout.empty() || n.fanoutPath;
}

// The same vertices with the same values: a path the trial left alone.
bool SameVertices(const std::vector<Vertex>& a, const std::vector<Vertex>& b) {
  // Flags do not count, and lists of different length differ.
  return std::ranges::equal(a, b, [](const Vertex& u, const Vertex& v) {
    return u.x == v.x && u.y == v.y && u.layer == v.layer && u.viaType == v.viaType && u.width == v.width &&
           u.next == v.next;
  });
}

}  // namespace

bool PutPushedPathsBack(Engine& e) {
  bool ok = true;
  for (const PathJournal::Kept& k : e.journal.Take()) {
    // The call stands left of && so that an earlier failure does not skip the remaining paths.
    ok = PutFanoutPathBack(e, k.pin, k.fanout) && ok;
    ok = PutRoutedPathBack(e, k.pin, k.routed) && ok;
  }
  return ok;
}

NetPaths KeepNetPaths(const Engine& e, int32_t pin) {
  NetPaths kept;
  const int32_t net = e.nodes[pin].net;
  const VertexStore& s = e.vertices;
  for (int32_t q = e.nets.Has(net) ? e.nets[net].firstPin : 0; e.nodes.Has(q); q = e.nodes[q].nextInNet)
    if (q != pin)
      kept.push_back({q, s.CommittedValues(e.nodes[q].routedPath), s.CommittedValues(e.nodes[q].fanoutPath)});
  return kept;
}

bool PutNetPathsBack(Engine& e, const NetPaths& kept) {
  bool ok = true;
  for (const PathJournal::Kept& k : kept) {
    const NodeEntry& n = e.nodes[k.pin];
    if (!SameVertices(k.fanout, e.vertices.CommittedValues(n.fanoutPath)))
      ok = PutFanoutPathBack(e, k.pin, k.fanout) && ok;
    if (!SameVertices(k.routed, e.vertices.CommittedValues(n.routedPath)))
      ok = PutRoutedPathBack(e, k.pin, k.routed) && ok;
  }
  return ok;
}

}  // namespace lrt
