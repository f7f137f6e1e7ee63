// The rubber bands of the trace states: the moving vertex of a route or of a
// moved, inserted or reconnected trace point, a segment moved parallel to
// itself, a via, and the outline of a repeated trace. Each moves the design
// at once and keeps the copies from which the end button puts it back.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "frame/messages.h"
#include "frame/startup_defaults.h"
#include "frame/system_tables.h"
#include "frame/text_routines.h"
#include "layout/data/editor_links.h"
#include "layout/data/nets.h"
#include "layout/data/trace_changes.h"
#include "layout/data/trace_cursor.h"
#include "layout/data/trace_drawing.h"
#include "layout/data/trace_picking.h"
#include "layout/data/view_state.h"
#include "layout/editing/command_state.h"
#include "layout/editing/editing_services.h"
#include "layout/editing/rubber_bands.h"
#include "layout/editing/trace_bands.h"
#include "layout/editing/trace_operations.h"
#include "layout/editing/window_calls.h"
#include "platform/kernel.h"

namespace layed {

namespace {

constexpr int32_t kWorld = 220000000;
constexpr int32_t kEditMark = 256;
constexpr int32_t kBandDrawMode = 0x24;
constexpr int32_t kEndButton = 10;
constexpr int32_t kRouteState = 31;

// The bound is exclusive and the argument 64 bits wide, so a sum can be tested before it is
// narrowed to 32 bits.
bool Inside(int64_t v) { return std::llabs(v) < kWorld; }

// The end button, when down, released as the end request.
bool TakeEnd() {
  TakeEndButtonPress();
  return Command().EndRequest != 0;
}

// The band's figures recorded as the prompt overlay in the open view
// context: the edited trace's records and the affected traces' marked 256,
// the vias marked 256, then `draw`.
void DrawBand(bool withTrace, const std::function<void()>& draw) {
  const auto figures = [&] {
    G_SetDrawMode(View().drawFlags | kBandDrawMode);
    if (withTrace) T_DrawAllRecords(TraceCursor().traceId, kEditMark);
    DrawAffectedTraces(kEditMark);
    if (withTrace) V_DrawAllVias(kEditMark);
    draw();
  };
  // The figures refer to locals of this call and of the caller, so the hook has to run them before
  // it returns. Without the hook `draw` never runs.
  if (WindowHooks().recordPrompt) WindowHooks().recordPrompt(figures, false);
}

void Crosshair(int32_t x, int32_t y) {
  DrawCrosshair(WindowHooks().fullCrosshair ? WindowHooks().fullCrosshair() : 0, 0, x, y);
}

std::string SegmentText(int32_t start, int32_t end) {
  return TraceSegmentText(frame::GetMessageText("In Net: ", "99767"), start, end);
}

}  // namespace

std::string TraceSegmentText(const std::string& netLabel, int32_t start, int32_t end) {
  const TraceEditCursor& c = TraceCursor();
  std::string text;
  const int32_t net = c.header.netId;
  if (net != 0) text = netLabel + frame::ReadCString(O_GetName(N_Net(net)));
  TraceVertexRecord r;
  // An unreadable start record leaves just the net part, which is empty for net 0.
  if (T_ReadRecord(c.traceId, start, r) != 1) return text;
  return text + " " + frame::LayerTable()[static_cast<size_t>(r.layer & 31)].Name + "," +
         frame::GetMessageText("Size: ", "991219") + frame::FormatLength(r.width) + "," +
         frame::GetMessageText("Gap: ", "99714") + frame::FormatLength(r.gap) + "," +
         FormatSegmentLength(c.traceId, start, end);
}

// For example (100, 40) becomes (100, 0) because 50 > 40, while (100, -60) becomes (100, -100).
// Exactly half, as in (100, 50), goes diagonal. Dividing by 2.0 keeps the half of an odd length:
// (5, 2) compares 2.5 with 2 and turns horizontal.
void RestrictToOctant(int64_t& dx, int64_t& dy) {
  const int64_t ax = std::llabs(dx), ay = std::llabs(dy);
  if (ax == ay || ax == 0 || ay == 0) return;
  int64_t& small = ax > ay ? dy : dx;
  const int64_t big = std::max(ax, ay);
  if (big / 2.0 > static_cast<double>(std::llabs(small))) {
    small = 0;
  } else {
    small = small < 0 ? -big : big;
  }
}

// Requests are served in a fixed order, step back, end, action, layer change, and the vertex
// follows the pointer when none of them has returned first.
void DragRoute(int32_t flags, int32_t x, int32_t y) {
  CommandFlags& f = Command();
  TraceEditCursor& c = TraceCursor();
  // Option 0 has two meanings: in state 31 it steps the route back and is released at once, in the
  // other states it stays down and chooses the anchor further on.
  if (f.CommandState == kRouteState && OptionDown(0)) {
    int32_t error = 0;
    if (TraceOps().stepBackRoute) TraceOps().stepBackRoute(error);
    flags = 1;
    ReleaseOption(0);
    if (error != 0) {
      // The end button cancels the route; its own replay may have done so.
      PressOption(kEndButton);
      // If the route is still running, the press just made is picked up by TakeEnd below.
      if (f.CommandState != kRouteState || f.EndRequest != 0) return;
    }
  }
  if (OptionDown(2)) flags = 1;
  if (TakeEnd()) {
    c.prev = c.prevSaved;
    c.next = c.nextSaved;
    // The put-back keeps the flags and ref now stored in the record and takes the rest from the
    // saved copy. `now` starts as a copy of c.cur, so a failed read still leaves usable values,
    // and it must be filled before c.cur is overwritten.
    TraceVertexRecord now = c.cur;
    T_ReadRecord(c.traceId, c.curIndex, now);
    c.cur = c.curSaved;
    c.cur.flags = now.flags;
    c.cur.ref = now.ref;
    // Option 4 may have changed a width during the drag, so widths and gaps are written back as
    // well as the position.
    SetRecordsWidthGap(c.traceId, c.prevIndex, c.curIndex, c.nextIndex, c.prev, c.cur, c.next);
    MoveRecordPoint(c.cur);
    return;
  }
  if (OptionDown(3)) {
    f.ActionRequest = -1;
    ReleaseOption(3);
    return;
  }
  // Both options stay down here: the state's step reads option 5 to tell the opposite side from
  // the layer menu, then releases the two.
  if (OptionDown(5) || OptionDown(6)) {
    f.ModifyRequest = -1;
    return;
  }
  if (!SnapBandPoint(flags, x, y)) return;

  // The previous vertex is the anchor unless it is missing or option 0 asks for the next one and
  // there is one. With neither neighbour the index is 0, which switches off the angle rule and the
  // anchor's triangle.
  c.anchorIsNext = OptionDown(0) ? c.nextIndex != 0 : c.prevIndex == 0;
  const int32_t anchorIndex = c.anchorIsNext ? c.nextIndex : c.prevIndex;
  const TraceVertexRecord& anchor = c.anchorIsNext ? c.next : c.prev;
  int64_t nx = x, ny = y;
  if (OptionDown(1) && anchorIndex != 0) {
    int64_t dx = nx - anchor.x, dy = ny - anchor.y;
    RestrictToOctant(dx, dy);
    nx = anchor.x + dx;
    ny = anchor.y + dy;
  }
  // The angle rule can push a point out: an anchor at y 200000000 with a diagonal of 30000000
  // gives 230000000. Both coordinates are then refused together, as taking one alone would break
  // the angle, and the vertex keeps its last place.
  if (Inside(nx) && Inside(ny)) {
    c.cur.x = static_cast<int32_t>(nx);
    c.cur.y = static_cast<int32_t>(ny);
  }
  MoveRecordPoint(c.cur);
  // The moving segment starts at the previous record, or at the current one when the next is the
  // anchor, and the starting record takes the width. Releasing the option applies it once per
  // press.
  if (OptionDown(4)) {
    (c.anchorIsNext ? c.cur : c.prev).width = LinkedTraceWidth();
    SetRecordsWidthGap(c.traceId, c.prevIndex, c.curIndex, c.nextIndex, c.prev, c.cur, c.next);
    ReleaseOption(4);
  }

  DrawBand(true, [&] {
    Crosshair(c.cur.x, c.cur.y);
    G_SetStyle(0);
    const int32_t px = View().viewZoom * 4;
    if (anchorIndex != 0)
      G_Triangle(anchor.x, anchor.y, anchor.x + px, anchor.y + px, anchor.x + px, anchor.y - px);
    if (c.cur.Kind() == KRN_REC_BEND) G_Circle(c.cur.x, c.cur.y, Picks().pickAperture);
    if (WindowHooks().nextNodeGuidelines && WindowHooks().nextNodeGuidelines()) {
      int32_t nodeX = 0, nodeY = 0;
      if (FindNearestNode(1, c.header.netId, 256, 260, c.cur.x, c.cur.y, nodeX, nodeY) != 0) {
        G_SetStyle(2);
        G_Line(c.cur.x, c.cur.y, nodeX, nodeY);
        G_SetStyle(0);
      }
    }
  });
  // The highlight is touched only when it differs from option 7, so an unchanged option does not
  // draw or remove it again on each move.
  const EditingWindow& w = WindowHooks();
  const bool shown = w.netHighlightShown && w.netHighlightShown();
  if (OptionDown(7) && !shown) {
    DrawNetHighlight(1);
  } else if (!OptionDown(7) && shown && w.removeNetHighlight) {
    w.removeNetHighlight();
  }
  if (w.showHiddenNetHighlight) w.showHiddenNetHighlight();
  CloseView();
  const int32_t start = c.anchorIsNext ? c.curIndex : c.prevIndex;
  SetMessage(SegmentText(start, c.anchorIsNext ? c.curIndex + 1 : c.curIndex));
}

void DragSegment(int32_t flags, int32_t x, int32_t y) {
  TraceEditCursor& c = TraceCursor();
  if (TakeEnd()) {
    c.cur = c.curSaved;
    c.prev = c.prevSaved;
    MoveSegmentPoints(c.prev, c.cur);
    return;
  }
  // pickPoint is the offset between the pointer and the segment's current end: pointer 1050 with
  // offset 50 puts that end at 1000. It comes off before snapping, so the end itself lands on the
  // snapped point.
  x -= Picks().pickPoint[0];
  y -= Picks().pickPoint[1];
  if (!SnapBandPoint(flags, x, y)) return;
  // Option 0 holds x and option 1 holds y. An axis is also left alone when either end would leave
  // the world.
  if (!OptionDown(0)) {
    // The other end moves by the same distance, which is measured from the old c.cur.x and so must
    // be computed before that is overwritten: ends 100 and 300 with x 350 give 150 and 350.
    const int64_t px = static_cast<int64_t>(c.prev.x) + x - c.cur.x;
    if (Inside(px) && Inside(x)) {
      c.cur.x = x;
      c.prev.x = static_cast<int32_t>(px);
    }
  }
  if (!OptionDown(1)) {
    const int64_t py = static_cast<int64_t>(c.prev.y) + y - c.cur.y;
    if (Inside(py) && Inside(y)) {
      c.cur.y = y;
      c.prev.y = static_cast<int32_t>(py);
    }
  }
  MoveSegmentPoints(c.prev, c.cur);
  DrawBand(true, [&] { Crosshair(c.cur.x, c.cur.y); });
  CloseView();
  SetMessage(SegmentText(c.prevIndex, c.prevIndex + 1));
}

void DragVia(int32_t flags, int32_t x, int32_t y) {
  CommandFlags& f = Command();
  TraceEditCursor& c = TraceCursor();
  if (TakeEnd()) {
    c.via = c.viaSaved;
    WriteViaRecord(c.viaId, c.via);
    // The saved via is written back first, so the action request that option 0 adds finds it at
    // its old place.
    if (OptionDown(0)) f.ActionRequest = -1;
    return;
  }
  if (OptionDown(1)) {
    f.ActionRequest = -1;
    ReleaseOption(1);
    return;
  }
  if (!SnapBandPoint(flags, x, y)) return;
  c.via.x = x;
  c.via.y = y;
  WriteViaRecord(c.viaId, c.via);
  DrawBand(false, [&] {
    // DrawBand leaves the vias out when no trace is passed, so they are drawn here.
    V_DrawAllVias(kEditMark);
    Crosshair(x, y);
  });
  CloseView();
  SetMessage("");
}

void DragRepeatedTrace(int32_t flags, int32_t x, int32_t y) {
  // The band changes only the template's origin, not a trace, so there is nothing to put back.
  if (TakeEnd()) return;
  if (!SnapBandPoint(flags, x, y)) return;
  std::vector<TemplateElement>& list = TraceTemplate();
  DrawBand(false, [&] {
    N_SetNodeView(1);
    G_SetStyle(0);
    Crosshair(x, y);
    // Element 0 must exist: its fields 5 and 6 keep the origin for the next copy. Element 1 is the
    // reference point that falls on the pointer, and the outline's points start at element 2.
    list[0][5] = x;
    list[0][6] = y;
    const int32_t z = View().viewZoom;
    G_Circle(x, y, 8 * z);
    if (list.size() < 2) return;
    int64_t lastX = 0, lastY = 0;
    for (size_t i = 2; i < list.size(); ++i) {
      const TemplateElement& e = list[i];
      // Arc records are passed over, so the points on either side of one are joined by a straight
      // line.
      if ((e[0] & KRN_REC_ARC) != 0) continue;
      const int64_t ox = static_cast<int64_t>(e[5]) - list[1][5],
                    oy = static_cast<int64_t>(e[6]) - list[1][6];
      // Points past the world's edge are drawn on it: 200000000 + 100000000 becomes 220000000.
      // lastX and lastY keep the unclamped offsets, so the following line still starts from the
      // true point.
      const auto at = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, -kWorld, kWorld)); };
      G_Line(at(x + lastX), at(y + lastY), at(x + ox), at(y + oy));
      if ((e[0] & KRN_REC_NODE) != 0) {
        G_Rectangle(at(x + ox - 4 * z), at(y + oy - 4 * z), 8 * z, 8 * z, 0);
      } else {
        G_Circle(at(x + ox), at(y + oy), 4 * z);
      }
      lastX = ox;
      lastY = oy;
    }
  });
  CloseView();
  SetMessage(frame::GetMessageText("Repeating trace", "14180"));
}

}  // namespace layed
