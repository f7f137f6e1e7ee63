/*
 * Turns a polyline into a pin's fanout by sending it through the storing and acceptance steps of a
 * routed path. While that runs, the pin's real routed path waits in the fanout slot, and
 * afterwards both slots and the grid are set up again. A via fanout is first built, which moves
 * other paths to make room, and then offered; the two steps share only the polyline and the state
 * of the board.
 */
#include "router/algorithms/fanout_offer.h"

#include "router/algorithms/path_acceptance.h"
#include "router/algorithms/via_placement.h"
#include "router/engine/board_redraw.h"
#include "router/engine/candidate_path.h"
#include "router/engine/corner_cleanup.h"
#include "router/engine/drawing.h"
#include "router/engine/engine.h"
#include "router/engine/grid_paths.h"
#include "router/engine/pad_boxes.h"
#include "router/engine/path_steps.h"
#include "router/engine/path_tidying.h"

namespace lrt {

namespace {

// A pin without a valid net gives 0, which as a vertex's via type means no via.
int32_t NetViaType(const Engine& e, int32_t pin) {
  const int32_t net = e.nodes[pin].net;
  return e.nets.Has(net) ? e.nets[net].viaType : 0;
}

int32_t ViaDiameter(const Engine& e, int32_t viaType) {
  return e.viaTypes.Has(viaType) ? e.viaTypes[viaType].word[kViaDiameterWord] : 0;
}

int32_t LastVertex(const Engine& e, int32_t first) {
  int32_t last = first;
  while (last && e.vertices.NextLiveVertex(last)) last = e.vertices.NextLiveVertex(last);
  return last;
}

// The candidate becomes the pin's routed path, its last vertex a via when
// asked, and is offered in commit mode. False on an error.
bool StoreAndAccept(Engine& e, int32_t pin, const Polyline& points, bool endVia, int32_t& accepted) {
  accepted = 0;
  Block& block = e.work.LargePointLists()[0];
  PointList list(block.Data());
  // The list is filled from index 1, so a capacity of 100 holds 99 points. A longer polyline is
  // simply not accepted and raises no error.
  if (static_cast<int32_t>(points.size()) >= list.Capacity()) return true;
  for (std::size_t i = 0; i < points.size(); ++i) list[static_cast<int32_t>(i) + 1] = points[i];
  list.SetCount(static_cast<int32_t>(points.size()));
  if (!StoreCandidatePath(e, pin, list)) return false;
  NodeEntry& n = e.nodes[pin];
  if (endVia) {
    const int32_t last = LastVertex(e, n.routedPath);
    // A path with a single vertex gets no via, as that vertex is the path's start at the pin.
    if (last && last != n.routedPath) e.vertices[last].viaType = static_cast<uint8_t>(NetViaType(e, pin));
  }
  MergePathVertices(e, pin);
  RecordCandidatePath(e, list);
  e.router.commitMode = true;
  e.router.testMode = false;
  // The result is kept until the scratch metafile has been played and deleted, which happens for a
  // refused candidate too.
  const bool ok = AcceptPath(e, pin, accepted);
  PlayScratchMetafile(e);
  DeleteScratchMetafile(e);
  return ok;
}

}  // namespace

bool OfferAsFanout(Engine& e, int32_t pin, const Polyline& points, bool endVia, int32_t& accepted) {
  NodeEntry& n = e.nodes[pin];
  // The routed path waits in the fanout slot, where the candidate's checks
  // see it: a fanout via beside the path's own via would be drilled into or
  // beside its hole.
  const int32_t parked = n.routedPath;
  RemoveFanoutFromGrid(e, pin);
  n.fanoutPath = parked;
  n.routedPath = 0;
  const bool ok = StoreAndAccept(e, pin, points, endVia, accepted);
  NodeEntry& m = e.nodes[pin];
  int32_t made = 0;
  if (m.routedPath) {
    // The candidate leaves the grid while it is still in the routed slot. It returns as the fanout
    // below if it was accepted, and is freed if not.
    RemovePathFromGrid(e, pin);
    if (ok && accepted)
      made = m.routedPath;
    else
      e.vertices.FreePinPath(m);
  }
  m.fanoutPath = made;
  if (made) m.flags |= kNodeFanout;
  m.routedPath = parked;
  e.vertices.CommitPinPaths(m);
  InsertPathIntoGrid(e, pin);
  InsertFanoutIntoGrid(e, pin);
  if (made) DrawPinPaths(e, pin);
  return ok;
}

bool BuildViaFanoutCandidate(Engine& e, Polyline& out, int32_t pin, Point escape) {
  const int32_t layer = SmdEndLayer(e, pin);
  const Point at = NodePoint(e.nodes[pin]);
  const int32_t net = e.nodes[pin].net;
  // Half the via less half the track width, so that the via's edge lines up with the track's edge
  // on the other side: diameter 600000 and width 200000 give 200000.
  const int32_t j = ViaDiameter(e, NetViaType(e, pin)) / 2 - (e.nets.Has(net) ? e.nets[net].width : 0) / 2;
  out = {{at.x, at.y, layer}, {escape.x, escape.y, layer}};
  if (!MakeRoomForSegment(e, pin, at, escape, layer, false)) return false;
  const int32_t d = DirectionBetween(at, escape);
  const bool odd = e.nodes[pin].pinNumber % 2 != 0;
  // The second side is the fallback: pin 3 tries d + 6 and then d + 2, pin 4 the reverse.
  for (int32_t side : {odd ? d + 6 : d + 2, odd ? d + 2 : d + 6}) {
    const Point v = MoveAlong(escape, side, j);
    if (MakeRoomForSegment(e, pin, escape, v, layer, true) && MakeRoomForVia(e, pin, v.x, v.y)) {
      out.push_back({v.x, v.y, layer});
      return true;
    }
  }
  // With no room on either side the via goes onto the escape point itself, and the candidate keeps
  // its two points.
  if (MakeRoomForVia(e, pin, escape.x, escape.y)) return true;
  CleanUpMovedPaths(e);
  return false;
}

bool AcceptFanoutCandidate(Engine& e, const Polyline& candidate, int32_t pin) {
  int32_t accepted = 0;
  if (!OfferAsFanout(e, pin, candidate, true, accepted)) {
    // An error only means that this candidate is refused, so it is cleared and does not reach the
    // caller.
    e.error = {};
    return false;
  }
  return accepted != 0;
}

}  // namespace lrt
