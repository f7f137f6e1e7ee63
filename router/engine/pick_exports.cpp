// The exports of picking, the object text and the display switches.
#include <cstdint>
#include <cstring>

#include "router/engine/board_redraw.h"
#include "router/engine/engine.h"
#include "router/engine/export_guard.h"
#include "router/engine/exports.h"
#include "router/engine/picking.h"

using namespace lrt;

namespace {

// A point command's pick: the work buffers and the conflict buffers for the
// call, a probe around the point and the growing search; 0 when nothing is
// picked or a buffer cannot be had.
int32_t PickAt(Engine& e, int32_t x, int32_t y, std::initializer_list<Picker> pickers) {
  if (!e.work.AllocRouteWorkBuffers()) return 0;
  if (!e.conflicts.AllocConflictBuffers(e.error)) {
    e.work.FreeRouteWorkBuffers();
    return 0;
  }
  // The pickers read the conflict entries, so the search has to end before the buffers go; the
  // node number stays usable afterwards.
  const int32_t node = ProbeAroundPoint(e, x, y) ? GrowingPick(e, x, y, pickers) : 0;
  e.work.FreeRouteWorkBuffers();
  e.conflicts.FreeConflictBuffers();
  return node;
}

bool OutsideFrame(const Engine& e, int32_t x, int32_t y) {
  const BoardFrame& f = e.params.board;
  // A point on the frame's edge counts as inside.
  return x < f.x0 || x > f.x1 || y < f.y0 || y > f.y1;
}

}  // namespace

int32_t LRT_GetObject(int32_t x, int32_t y, char* text) {
  return Guard("LRT_GetObject", [&] {
    Engine& e = Ctx();
    if (!text) return 0;
    if (OutsideFrame(e, x, y)) {
      // Off the board the call succeeds with one blank; on the board with nothing found it
      // succeeds with an empty string. 0 is left for a null text, a failed buffer or probe, and a
      // failed read.
      std::strcpy(text, " ");
      return 1;
    }
    // The conflict buffers stay for the next command.
    if (!e.conflicts.AllocConflictBuffers(e.error) || !ProbeAroundPoint(e, x, y)) return 0;
    // At equal radius a pad without the board copper flag wins over one with it, and a pad wins
    // over a path; a path found at a smaller radius still beats both.
    const int32_t node = GrowingPick(e, x, y, {PickPlainPad, PickPad, PickPath});
    if (!node) {
      text[0] = '\0';
      return 1;
    }
    const auto object = ObjectText(e, node);
    if (!object) return 0;
    // The caller's text must have room for kObjectTextBytes, the terminator included.
    const std::size_t n = std::min<std::size_t>(object->size(), kObjectTextBytes - 1);
    std::memcpy(text, object->data(), n);
    text[n] = '\0';
    return 1;
  });
}

// The body returns 0 whether or not the selection changed; the effect is the new selectedNet and
// its redrawn lines.
int32_t LRT_ChangeSelectedNet(int32_t x, int32_t y) {
  return Guard("LRT_ChangeSelectedNet", [&] {
    Engine& e = Ctx();
    const int32_t node = PickAt(e, x, y, {PickPad});
    if (node && e.nodes[node].net != e.params.selectedNet) {
      // The old net's lines go while selectedNet still names it.
      EraseNetRatsnest(e, e.params.selectedNet);
      e.params.selectedNet = e.nodes[node].net;
      DrawNetRatsnest(e, e.params.selectedNet);
    }
    return 0;
  });
}

int32_t LRT_GetReallyPointCoordinate(int32_t x, int32_t y) {
  return Guard("LRT_GetReallyPointCoordinate", [&] {
    Engine& e = Ctx();
    const int32_t node = PickAt(e, x, y, {PickPad});
    if (!node) return 0;
    const NodeEntry& n = e.nodes[node];
    // A pin of another net, or one that has a fanout path, counts as no hit.
    return n.net == e.params.selectedNet && !n.fanoutPath ? node : 0;
  });
}

int32_t LRT_CheckNodeBySMD(int32_t node) {
  const Engine& e = Ctx();
  if (!e.nodes.Has(node)) return 0;
  return (e.nodes[node].flags & (kNodeSmd | kNodeBoardCopper)) ? 1 : 0;
}

int32_t LRT_Testing(int32_t x, int32_t y) {
  return Guard("LRT_Testing", [&] {
    // The node is dropped, but on a hit PickPath leaves the vertex in pickedVertex.
    PickAt(Ctx(), x, y, {PickPath});
    return 0;
  });
}

int32_t LRT_SetRatsNestFlag(int32_t flag) {
  Ctx().params.ratsnest = flag;
  return 1;
}

int32_t LRT_SetRatsNestFlagNet(int32_t flag) {
  Parameters& p = Ctx().params;
  // No net stays selected, and nothing is redrawn here.
  p.selectedNet = 0;
  p.ratsnestSelected = flag;
  return 1;
}

int32_t LRT_SetFanDrawFlag(int32_t value) {
  Ctx().params.fanDraw = value;
  return value;
}

int32_t LRT_SetCopparSimbol(int32_t value) {
  Ctx().copperSymbol = value;
  return value;
}
