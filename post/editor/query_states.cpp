// The states that show something and take only the end button: the net
// query (10), the trace information (11), the connectivity check's flood
// point (80) and the open item property editor (89). Except after the end
// button, 10, 11 and 89 hand their click back as an idle click.
#include "layout/data/net_highlight.h"
#include "layout/data/trace_drawing.h"
#include "layout/data/view_state.h"
#include "layout/editing/command_state.h"
#include "platform/kernel.h"
#include "post/editor/band_steps.h"
#include "post/editor/edit_vars.h"
#include "post/editor/edit_window.h"
#include "post/editor/highlights.h"
#include "post/editor/item_feedback.h"
#include "post/editor/state_families.h"
#include "post/services/design_context.h"
#include "post/services/item_drawing.h"
#include "post/services/net_highlight.h"

namespace layps {

namespace {

bool Ending() { return layed::Command().EndRequest != 0; }

void RepeatUnlessEnding() {
  if (!Ending()) EditVars().RepeatAsIdleClick = -1;
}

void EnterNetQuery() {
  const int32_t net = EditVars().QueryNetId;
  UnhighlightNetTraces(net);
  layed::ListAffectedTraces(0, layed::kRedrawMark);
  S_SetCompLocation(0, 0, 0, 0);
  S_SetPadLocation(0, 0, 0);
  EraseLinkedItems(SpecialSymbols().copperPour, 1, net);
  ShowNetNodeInfo(4);
  RecaptureViewCopy();
  EditVars().StateOwnsCursor = 0;
}

bool EndNetQuery(int32_t&, int32_t&) {
  const int32_t net = EditVars().QueryNetId;
  BeginViewDrawing();
  UnhighlightNetTraces(net);
  N_DrawNetRatsnest(net, 1, layed::View().ratsnestShown);
  HighlightNetAndTraces(net);
  S_SetCompLocation(0, 0, 0, 0);
  S_SetPadLocation(0, 0, 0);
  RedrawMaskedItems(SpecialSymbols().copperPour, kErasingMark);
  EndViewDrawing();
  RecaptureViewCopy();
  OM_MaskAll(DB_TraceMap(), 1, 1);
  OM_MaskAll(DB_ViaMap(), 1, 1);
  O_Mask(T_Trace(-1), 0, 1);
  RepeatUnlessEnding();
  return true;
}

void DrawPickedTrace() {
  const int32_t trace = EditVars().PickedTraceId;
  TraceRecord t;
  if (trace == 0 || T_ReadTrace(trace, t) == 0) return;
  layed::DrawTraceRecords(0, trace, 1, t.recordCount - 1);
}

bool EndTraceInfo(int32_t&, int32_t&) {
  BeginViewDrawing();
  DrawPickedTrace();
  EndViewDrawing();
  RepeatUnlessEnding();
  return true;
}

bool FloodPoint(int32_t& x, int32_t& y) {
  PostEditWindow& w = EditWindow();
  if (Ending() || OptionDown(0)) {
    if (w.endConnectivityCheck) w.endConnectivityCheck();
    if (w.redrawScreen) w.redrawScreen();
    if (w.enableViewMenus) w.enableViewMenus(true);
    return true;
  }
  if (w.setViewCursor) w.setViewCursor(-1);
  if (w.clickConnectivityPoint) w.clickConnectivityPoint(x, y);
  return false;
}

// Ended or not, the picked item is drawn again: it was erased when picked,
// and an item left erased is left out of the films.
bool ItemEditorClick(int32_t&, int32_t&) {
  PostEditVars& v = EditVars();
  if (Ending()) {
    if (EditWindow().unloadItemDialog) EditWindow().unloadItemDialog();
    v.ItemDialogLoaded = 0;
  } else {
    v.RepeatAsIdleClick = -1;
  }
  if (v.ItemSelected != 0) {
    if (EditWindow().restoreViewCopyOnTop) EditWindow().restoreViewCopyOnTop();
    RedrawSelectedItem();
  }
  return true;
}

void TakeEndButton(int16_t&, int32_t&, int32_t&) { layed::TakeEndButtonPress(); }

void NoOwnCursor() { EditVars().StateOwnsCursor = 0; }

// The picked trace's marks and data follow the pointer (the end button
// ends the state).
void TraceInfoBand(int16_t&, int32_t&, int32_t&) {
  if (EditWindow().showTraceInfo) EditWindow().showTraceInfo();
}

}  // namespace

void AddQueryStates(EditStateTable& t) {
  t[10] = {EnterNetQuery, TakeEndButton, EndNetQuery};
  t[11] = {[] {
             DrawPickedTrace();
             NoOwnCursor();
           },
           TraceInfoBand, EndTraceInfo};
  t[80] = {[] {
             NoOwnCursor();
             if (EditWindow().enableViewMenus) EditWindow().enableViewMenus(false);
           },
           TakeEndButton, FloodPoint};
  t[89] = {NoOwnCursor, TakeEndButton, ItemEditorClick};
}

}  // namespace layps
