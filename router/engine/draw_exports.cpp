// The drawing exports: the kernel drawing context for the front end, the
// scratch metafile, the drawing primitives and the board redraw.
#include <cstdint>

#include "platform/kernel.h"
#include "platform/runtime/surface/surface.h"
#include "router/engine/board_redraw.h"
#include "router/engine/drawing.h"
#include "router/engine/engine.h"
#include "router/engine/export_guard.h"
#include "router/engine/exports.h"

using namespace lrt;

namespace {

// w must hold six values in the order x0, y0, x1, y1, width, kind; the callers test it for null.
Segment SegmentRecord(const int32_t* w) { return {w[0], w[1], w[2], w[3], w[4], w[5]}; }

// Records lines into a new scratch metafile, the earlier one removed first,
// and shows it.
template <class F>
int32_t RecordScratch(Engine& e, F record) {
  // Deletion needs the old handle to take its picture off the screen, so it must come before the
  // close that stores a new one.
  DeleteScratchMetafile(e);
  if (!OpenScratchMetafile(e)) return 0;
  record();
  CloseScratchMetafile(e);
  return PlayScratchMetafile(e);
}

}  // namespace

int32_t LG_OpenDc(int32_t hdc, const void* view) {
  return view ? G_OpenDC(hdc, *static_cast<const ViewRecord*>(view)) : 0;
}

int32_t LG_CloseDc() { return G_CloseDC(); }

int32_t LG_GetRealCoordinate(int32_t* point) {
  if (!point) return 0;
  rt::gdi::Point p{point[0], point[1]};
  const int32_t ok = rt::gdi::DPtoLP(G_GetDC(), &p, 1);
  // The caller's point is written only after a successful conversion, so a failure leaves it
  // unchanged.
  if (ok) {
    point[0] = p.x;
    point[1] = p.y;
  }
  return ok;
}

// An earlier metafile is not removed here: LG_DeleteMF belongs before this call, since LG_CloseMF
// stores the new handle over the old one.
int32_t LG_OpenMF() { return OpenScratchMetafile(Ctx()) ? 1 : 0; }

int32_t LG_CloseMF() {
  CloseScratchMetafile(Ctx());
  // The engine keeps the returned handle as its scratch metafile, and LG_DeleteMF frees it.
  return Ctx().scratch.handle;
}

int32_t LG_PlayMF() { return PlayScratchMetafile(Ctx()); }

int32_t LG_DeleteMF() {
  DeleteScratchMetafile(Ctx());
  return 1;
}

int32_t LG_LineMF(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  RecordLine(x0, y0, x1, y1);
  return 1;
}

int32_t LG_SetPadLocation(int32_t x, int32_t y, int32_t angle, int32_t mirror) {
  // The location stays in force for every later LG_DrawPadStackItem until it is set again.
  SetPadLocation(Ctx(), x, y, angle, mirror != 0);
  return 1;
}

int32_t LG_DrawPadStackItem(const int32_t* item, int32_t layer) {
  if (!item) return 0;
  // Six values are read from item; the entry's last field is filled with 0.
  const PadStackItemEntry entry{item[0], item[1], item[2], item[3], item[4], item[5], 0};
  return DrawPadItem(Ctx(), entry, layer);
}

int32_t LG_DrawVia(int32_t x, int32_t y, int32_t diameter) { return DrawViaCircle(x, y, diameter); }

int32_t LG_EraseVia(int32_t x, int32_t y, int32_t diameter) { return EraseViaCircle(Ctx(), x, y, diameter); }

int32_t LG_DrawSegmentVia(const int32_t* segment) {
  return segment ? DrawSegment(Ctx(), SegmentRecord(segment)) : 0;
}

int32_t LG_EraseSegment(const int32_t* segment) {
  return segment ? EraseSegment(Ctx(), SegmentRecord(segment)) : 0;
}

int32_t LRT_DrawMetaFile(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  return Guard("LRT_DrawMetaFile", [&] {
    Engine& e = Ctx();
    // This play toggles the earlier picture. The deletion in RecordScratch plays it again only if
    // it is now shown, so it ends up removed whether it was visible before or not.
    PlayScratchMetafile(e);
    return RecordScratch(e, [&] { RecordLine(x0, y0, x1, y1); });
  });
}

int32_t LRT_TestMetaFile() {
  return Guard("LRT_TestMetaFile", [] {
    Engine& e = Ctx();
    return RecordScratch(e, [&] {
      const int32_t pin = e.orderHead;
      // With no first pin or no partner nothing is recorded, but the empty metafile is still
      // closed, kept and played.
      if (e.nodes.Has(pin) && e.nodes.Has(e.nodes[pin].partner)) {
        const NodeEntry& a = e.nodes[pin];
        RecordLine(a.x, a.y, e.nodes[a.partner].x, e.nodes[a.partner].y);
      }
    });
  });
}

int32_t LRT_ViewPrimTree() {
  return Guard("LRT_ViewPrimTree", [] {
    Engine& e = Ctx();
    return RecordScratch(e, [&] {
      for (int32_t p = 1; p <= e.nodeCount; ++p) {
        const NodeEntry& a = e.nodes[p];
        // Nodes whose partner is not in the table add no line. Two nodes that name each other
        // record the same line twice, once from each end.
        if (e.nodes.Has(a.partner)) RecordLine(a.x, a.y, e.nodes[a.partner].x, e.nodes[a.partner].y);
      }
    });
  });
}

int32_t LRT_ReDrawBoard() {
  return Guard("LRT_ReDrawBoard", [] {
    RedrawBoard(Ctx());
    return 1;
  });
}
