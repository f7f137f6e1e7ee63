// The prompts of a running command: marks recorded once as the view's prompt
// overlay (a second play takes them off again) and the text that tells the
// user what to click next.
#include <cmath>
#include <string>

#include "frame/messages.h"
#include "layout/data/items.h"
#include "layout/data/nets.h"
#include "layout/data/trace_changes.h"
#include "layout/data/trace_cursor.h"
#include "layout/data/view_state.h"
#include "layout/editing/command_state.h"
#include "layout/editing/editing_services.h"
#include "layout/editing/item_edit.h"
#include "layout/editing/trace_bands.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"

namespace layed {

namespace {

constexpr int32_t kWorld = 220000000;
constexpr int32_t kPinSquare = 162560;   // 64 mils
constexpr int32_t kNodeSquare = 157480;  // 62 mils
constexpr int32_t kDiamondSide = 162560;
constexpr int32_t kPinCircle = 78740;  // 31 mils
constexpr int32_t kMarkDrawMode = 0x24;
constexpr int32_t kItemSquarePixels = 8;
constexpr int32_t kSelectedItem = 512;

void RecordPrompt(const std::function<void()>& draw, const std::string& message, bool ownContext = true) {
  EditingWindow& w = WindowHooks();
  if (w.recordPrompt) w.recordPrompt(draw, ownContext);
  if (w.setMessageLine) w.setMessageLine(message);
}

// A square of `side` centred on the point.
void CentredSquare(int32_t x, int32_t y, int32_t side) {
  G_Rectangle(x - side / 2, y - side / 2, side, side, 0);
}

// A square turned by 45 degrees about its corner, that corner placed so that
// the square stands centred on the point.
void Diamond(int32_t x, int32_t y) {
  const double half = kDiamondSide / 2.0;
  const int32_t drop = static_cast<int32_t>(std::lround(std::sqrt(2.0 * half * half)));
  G_Rectangle(x, y - drop, kDiamondSide, kDiamondSide, 45000);
}

const std::vector<NodeRecord>& Nodes() { return NetData().nodeList; }

// "Net: NAME LAYER,Size: w,Gap: g,Ls:...VIAS" of the selected trace's
// segment from the cursor's previous record (or its current one).
std::string SelectedTraceText() {
  const TraceEditCursor& c = TraceCursor();
  const int32_t index = c.prevIndex != 0 ? c.prevIndex : c.curIndex;
  return TraceSegmentText(frame::GetMessageText("Net: ", "99931"), index, index + 1) +
         FormatViaTypes(c.traceId, index, index + 1);
}

}  // namespace

void HighlightSwapPin() {
  const EditingObjects& o = Current();
  RecordPrompt(
      [&o] {
        G_SetDrawMode(36);
        SymbolEntryRecord entry;
        if (L_ReadEntry(o.CurrentComponent, o.CurrentEntry, entry) != 0)
          G_Rectangle(entry.x - kPinSquare / 2, entry.y - kPinSquare / 2, kPinSquare, kPinSquare, 0);
      },
      frame::GetMessageText("Select Pin to swap with: ", "991191") + o.CurrentComponentName + ",#" +
          rt::Str(o.CurrentEntry));
}

void HighlightSwapGate() {
  RecordPrompt(
      [] {
        N_SetNodeView(1);
        G_SetStyle(0);
        G_SetDrawMode(View().drawFlags | kMarkDrawMode);
        const std::vector<NodeRecord>& nodes = Nodes();
        for (size_t i = 1; i < nodes.size(); ++i) CentredSquare(nodes[i].x, nodes[i].y, kNodeSquare);
      },
      frame::GetMessageText("Component: ", "99472") + Current().CurrentComponentName +
          frame::GetMessageText(" Point Gate to Swap", "991054"));
}

void HighlightSplitPoints() {
  RecordPrompt(
      [] {
        N_SetNodeView(1);
        G_SetDrawMode(View().drawFlags | kMarkDrawMode);
        const std::vector<NodeRecord>& nodes = Nodes();
        for (size_t i = 2; i < nodes.size(); ++i) {
          if (View().netGuidelines != 0) {
            G_SetStyle(2);
            G_Line(nodes[i - 1].x, nodes[i - 1].y, nodes[i].x, nodes[i].y);
          }
          G_SetStyle(0);
          CentredSquare(nodes[i - 1].x, nodes[i - 1].y, kNodeSquare);
          if (i == 2) Diamond(nodes[1].x, nodes[1].y);
        }
        if (nodes.size() > 2) CentredSquare(nodes.back().x, nodes.back().y, kNodeSquare);
      },
      frame::GetMessageText("Net: ", "99931") + Current().CurrentNetName +
          frame::GetMessageText(" Select Branch to Split", "991173"));
}

void HighlightComponentSelection() {
  std::string message;
  switch (Current().ComponentSelectionStep) {
    case 1: message = frame::GetMessageText("Select Next Component", "991184"); break;
    case 2: message = frame::GetMessageText("Point Vector Base Point", "991056"); break;
    case 3: message = frame::GetMessageText("Point Vector End Point", "991057"); break;
    case 4: message = frame::GetMessageText("Select Component to Swap", "991174"); break;
    default: break;
  }
  RecordPrompt(
      [] {
        N_SetNodeView(1);
        G_SetStyle(0);
        G_SetDrawMode(View().drawFlags | kMarkDrawMode);
        for (const EditingObjects::GroupMember& m : Current().ComponentGroupList)
          CentredSquare(m.x, m.y, kNodeSquare);
      },
      message);
}

// The selected trace drawn as the prompt: a diamond at its start, its
// arcs' centres and its pins marked, the net's ratsnest unless the view
// shows it already; the segment the state works on in the message line.
void HighlightSelectedTrace() {
  const TraceEditCursor& c = TraceCursor();
  const int32_t trace = c.traceId;
  const int32_t net = c.header.netId;
  const int32_t count = c.header.recordCount;
  RecordPrompt(
      [&] {
        G_SetDrawMode(View().drawFlags | KRN_DRAW_DRAW);
        G_SetStyle(0);
        T_DrawRecords(trace, 1, count - 1);
        G_SetWidth(1);
        TraceVertexRecord r;
        for (int32_t i = 1; i <= count && T_ReadRecord(trace, i, r) == 1; ++i) {
          if (i == 1) {
            Diamond(r.x, r.y);
          } else if ((r.flags & (KRN_REC_ARC | KRN_REC_CLOCKWISE)) != 0) {
            CentredSquare(r.x + r.CentreDx(), r.y + r.CentreDy(), kNodeSquare);
          } else if ((r.flags & KRN_REC_NODE) != 0) {
            G_Circle(r.x, r.y, kPinCircle);
          }
        }
        if (net != 0 && View().ratsnestShown == 0) N_DrawNetRatsnest(net, 1, 0);
      },
      SelectedTraceText());
  EditingWindow& w = WindowHooks();
  const bool overlay = w.netHighlightShown && w.netHighlightShown();
  if (View().ratsnestShown != 0 && !overlay) {
    DrawNetHighlight(1);
  } else if (View().ratsnestShown == 0 && overlay && w.dropNetHighlight) {
    w.dropNetHighlight();
  }
}

// The cursor cross of the rubber bands, and the point in the readout.
void DrawCrosshair(int32_t full, int32_t small, int32_t x, int32_t y) {
  if (full != 0) {
    G_Line(-kWorld, y, kWorld, y);
    G_Line(x, -kWorld, x, kWorld);
  } else {
    const int32_t h = View().viewZoom * (small != 0 ? 8 : 16);
    G_Line(x - h, y, x + h, y);
    G_Line(x, y - h, x, y + h);
  }
  if (WindowHooks().showCursorCoordinates) WindowHooks().showCursorCoordinates(x, y);
}

// Recorded in the caller's open context: the item in normal drawing with
// its reference square.
void HighlightCurrentItem() {
  EditingWindow& w = WindowHooks();
  if (!w.recordPrompt) return;
  w.recordPrompt(
      [] {
        G_SetDrawMode(4);
        S_DrawItem(CurrentSymbol(), ItemEditData().CurrentItem);
        const ItemRecord& item = CurrentItem();
        CentredSquare(item.x, item.y, static_cast<int32_t>(std::lround(kItemSquarePixels * View().viewZoom)));
      },
      false);
}

// The items of the hatch set or of a box, in the caller's open context; the
// view's backing copy is then out of date.
void HighlightSelectedItems() {
  RecordPrompt(
      [] {
        N_SetNodeView(1);
        G_SetStyle(0);
        G_SetDrawMode(View().drawFlags | kMarkDrawMode);
        S_SetCompLocation(0, 0, 0, 0);
        S_SetPadLocation(0, 0, 0);
        S_DrawSymbol(CurrentSymbol(), kSelectedItem, 0);
      },
      frame::GetMessageText("Select Next Item(s)", "15390"), false);
  View().viewChanged = -1;
}

}  // namespace layed
