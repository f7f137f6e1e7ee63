// The View, Preferences, Unit and File menus' display options: drawing
// flags, nodes, ratsnest and guidelines, the window's parts and the view
// port, the coordinate readout, the display unit, the grid, the floating
// toolbox, the screen copy and Exit.
#include <string>
#include <utility>

#include "frame/app_registry.h"
#include "frame/help.h"
#include "frame/messages.h"
#include "frame/startup_defaults.h"
#include "layout/data/editor_options.h"
#include "layout/data/text_blocks.h"
#include "layout/data/trace_picking.h"
#include "layout/data/view_state.h"
#include "layout/dialogs/layactiv.h"
#include "layout/dialogs/qrtshort.h"
#include "layout/editing/command_state.h"
#include "layout/editing/editing_services.h"
#include "layout/verify/net_test.h"
#include "layout/window/laymain.h"
#include "platform/kernel.h"
#include "platform/runtime/win32/screen.h"

namespace layed {

// Runs the display choices of the menus, which ConnectOptionHandlers ties to their items. A
// handler typically sets the help context, flips a flag in View(), Options() or the window, and
// sets the item's mark from the new value. The picture then follows in one of two ways: a full
// RedrawView, or drawing over it between OpenViewContext and CloseViewContext, after which
// RefreshViewCopy must renew the backing copy. ToggleDrawOption serves the plain redraw cases;
// with markWhenSet false the mark shows that the bits are clear.
void LAYMAIN::ToggleDrawOption(rt::Menu& item, int32_t& flag, int32_t bits, bool markWhenSet) {
  DiscardHighlight();
  flag ^= bits;
  item.SetChecked(((flag & bits) != 0) == markWhenSet);
  RedrawView();
}

// The options outlive the window, whose menus come up unmarked at each
// load: the marks are set from the options.
void LAYMAIN::ShowDisplayOptionMarks() {
  const ViewState& v = View();
  // M_TrueSize is marked while the thin bit is clear, the reverse of the other drawing flags. The
  // two M_TcModeSLN items test separate bits, so a value of 3 marks both.
  const std::pair<rt::Menu*, bool> marks[] = {
      {&M_TrueSize, (v.drawFlags & KRN_DRAW_THIN) == 0},
      {&M_PadFrame, (v.drawFlags & KRN_DRAW_PAD_FRAMES) != 0},
      {&M_Mirror, (v.drawFlags & KRN_DRAW_MIRRORED) != 0},
      {&M_Nodes, v.nodesShown == 1},
      {&M_Ratsnest, v.ratsnestShown != 0},
      {&M_Copper, v.copperShown != 0},
      {&M_PlayerTop, v.activeLayerOnTop != 0},
      {&M_LayerSq, v.stackedLayers != 0},
      {&M_SRatsnest, v.netGuidelines != 0},
      {&M_NRatsnest, Options().nextNodeGuidelines != 0},
      {&M_TcModeSLN(1), (Picks().tConnectModes & 1) != 0},
      {&M_TcModeSLN(2), (Picks().tConnectModes & 2) != 0},
  };
  for (const auto& [item, on] : marks) item->SetChecked(on);
}

void LAYMAIN::M_Copper_Click() {
  frame::SetMenuHelpContext(7, 6, 0, 0);
  // In edit mode 9 the click sets only the help context; flag, mark and picture stay as they are.
  if (Command().EditMode == 9) return;
  View().copperShown = View().copperShown != 0 ? 0 : -1;
  M_Copper.SetChecked(View().copperShown != 0);
  DiscardHighlight();
  RedrawView();
}

void LAYMAIN::M_UnroutesOff_Click() {
  // ViewPicture_Paint tests this flag before drawing the net test highlights, so it must be
  // cleared before the redraw.
  NetTest().UnroutesShown = 0;
  M_UnroutesOff.SetEnabled(false);
  RedrawView();
}

// Nodes are drawn over the picture, and erased the same way, without a
// repaint.
void LAYMAIN::M_Nodes_Click() {
  frame::SetMenuHelpContext(7, 4, 0, 0);
  if (frame::IsViewLocked() != 0) return;
  ViewState& v = View();
  OpenViewContext();
  // The old value decides between drawing and erasing, so it is tested before the flip below. Mode
  // 6 makes the same N_DrawAllNodes call take the nodes away.
  if (v.nodesShown == 1) {
    G_SetDrawMode(6);
    M_Nodes.SetChecked(false);
  } else {
    M_Nodes.SetChecked(true);
  }
  v.nodesShown ^= 1;
  N_SetNodeView(1);
  N_DrawAllNodes(1);
  N_SetNodeView(0);
  G_SetDrawMode(0);
  CloseViewContext();
  // ViewPicture_Paint can answer from the backing copy, so without a new copy a later Paint could
  // bring back the nodes as they were before the click.
  RefreshViewCopy(true);
}

void LAYMAIN::M_Ratsnest_Click() {
  frame::SetMenuHelpContext(7, 5, 0, 0);
  ViewState& v = View();
  // While the net guidelines are on they own the ratsnest flag, which M_SRatsnest_Click sets
  // together with its own, so this item does nothing.
  if (frame::IsViewLocked() != 0 || v.netGuidelines != 0) return;
  // Switching off needs a full redraw to remove the lines; switching on only draws them over the
  // present picture.
  if (v.ratsnestShown != 0) {
    DiscardHighlight();
    M_Ratsnest.SetChecked(false);
    v.ratsnestShown = 0;
    RedrawView();
    return;
  }
  v.ratsnestShown = 1;
  OpenViewContext();
  G_SetDrawMode(v.drawFlags | KRN_DRAW_DRAW);
  G_SetColor(66);
  M_Ratsnest.SetChecked(true);
  // OM_SearchMask gets the same cursor on each call to carry the search on; a result below 1 ends
  // the loop.
  int32_t cursor = 0;
  for (int32_t net = OM_SearchMask(DB_NetMap(), cursor, 1, 1); net >= 1;
       net = OM_SearchMask(DB_NetMap(), cursor, 1, 1))
    N_DrawNetRatsnest(net, 0, 1);
  CloseViewContext();
  RefreshViewCopy(true);
}

void LAYMAIN::M_SRatsnest_Click() {
  frame::SetMenuHelpContext(4, 9, 0, 0);
  ViewState& v = View();
  v.netGuidelines = v.netGuidelines != 0 ? 0 : -1;
  M_SRatsnest.SetChecked(v.netGuidelines != 0);
  M_Ratsnest.SetChecked(v.netGuidelines != 0);
  v.ratsnestShown = v.netGuidelines;
  const int32_t state = Command().CommandState;
  // With no command in progress there is no net highlight to rebuild, so only the flags and marks
  // change. Otherwise the highlight is removed, and drawn again only in states 10 and 11.
  if (state == 0) return;
  OpenViewContext();
  RemoveNetHighlight();
  if (state == 10 || state == 11) DrawNetHighlight(4);
  CloseViewContext();
  ReplayMouseMove();
}

void LAYMAIN::M_ActiveLayers_Click() {
  frame::SetMenuHelpContext(7, 1, 0, 0);
  ViewState& v = View();
  // The field doubles as the dialog's answer, so it is cleared first, and again at the end because
  // ViewPicture_Paint reports a cancelled redraw when it is not zero.
  v.redrawCancelled = 0;
  if (HighlightMetafile != 0) {
    OpenViewContext();
    RemoveHighlight();
    CloseViewContext();
  }
  ShowActiveLayersDialog(v.redrawCancelled);
  if (v.redrawCancelled == -1) {
    // Nothing is redrawn after a cancel. The hold makes ViewPicture_MouseMove return at once until
    // a Paint clears it.
    Command().MouseMoveHold = -1;
  } else {
    DiscardHighlight();
    RedrawView();
  }
  v.redrawCancelled = 0;
}

void LAYMAIN::M_Coords_Click() {
  frame::SetMenuHelpContext(4, 13, 0, 0);
  DistanceMode = DistanceMode != 0 ? 0 : -1;
  M_Coords.SetCaption(DistanceMode != 0 ? frame::GetMessageText("Distance:", "99575")
                                        : frame::GetMessageText("X/Y Coords:", "991417"));
}

void LAYMAIN::M_XYMeasure_Click(int16_t index) {
  frame::SetMenuHelpContext(4, 14 + index, 0, 0);
  // The old item can be found only through measureOrigin, so its mark goes before the new index is
  // stored.
  M_XYMeasure(Options().measureOrigin).SetChecked(false);
  Options().measureOrigin = index;
  M_XYMeasure(index).SetChecked(true);
}

void LAYMAIN::SetDisplayUnit(int32_t unit) {
  frame::SetMenuHelpContext(8, unit + 1, 0, 0);
  // The unit is 0 for inches and 1 for millimetres, giving help entries 1 and 2. The call must be
  // qualified because this method hides the ViewWindow one of the same name.
  ViewWindow::SetDisplayUnit(unit, M_Inches, M_Mm);
}

void LAYMAIN::RefillUnitLists() {
  // The list entries are formatted text, so they are built anew for the unit; TraceWidth and
  // ArcRadius keep their values and are only written out again.
  FillSizeLists();
  FillTextSizeList(F_Tsize);
}

void LAYMAIN::ToggleWindowPart(rt::Menu& item, int32_t& flag) {
  // The flag must hold 0 or 1: a -1 would turn into -2, which still counts as shown.
  flag ^= 1;
  item.SetChecked(flag != 0);
  Form_Resize();
}

void LAYMAIN::M_ViewPort_Click() {
  frame::SetMenuHelpContext(4, 6, 0, 0);
  ViewPortShown ^= 1;
  M_ViewPort.SetChecked(ViewPortShown != 0);
  ClearHighlight();
  F_PicView.SetVisible(ViewPortShown != 0);
  CommandFlags& c = Command();
  if (ViewPortShown != 0) {
    RemoveViewPortCursor();
    // PortMode keeps the edit mode only while a command is in progress, and is 0 otherwise.
    PortMode = c.CommandState != 0 ? c.EditMode : 0;
    if (c.CommandState != 0) {
      const int32_t state = c.CommandState;
      // The state is held at 0 so that whatever runs inside RedrawView sees no command in
      // progress, then it is put back for the command to go on.
      c.CommandState = 0;
      RedrawView();
      c.CommandState = state;
    }
    F_PicView.Refresh();
  } else {
    RedrawView();
    PortMode = 0;
  }
  ReplayMouseMove();
}

void LAYMAIN::M_Short_Click() {
  frame::SetMenuHelpContext(4, 1, 0, 0);
  // The mark itself is the record of whether the toolbox is open, which is why the toolbox's
  // closed hook clears it too.
  if (M_Short.Checked()) {
    CloseFloatingToolbox();
    M_Short.SetChecked(false);
  } else {
    ShowFloatingToolbox();
    M_Short.SetChecked(true);
  }
}

void LAYMAIN::M_Scopy_Click() {
  frame::SetMenuHelpContext(1, 3, 0, 0);
  CopyViewToClipboard([this] { ViewPicture_Paint(); });
}

void LAYMAIN::ConnectOptionHandlers() {
  ToolboxWindow& toolbox = ToolboxHooks();
  toolbox.panelEnabled = [this] { return F_FSIPan.Enabled(); };
  toolbox.modeEnabled = [this](int32_t m) { return M_FSI.Exists(m) && M_FSI(m).Enabled(); };
  // Writing to F_Short raises its Change event, where Short_Change reads the text: "+3" selects
  // edit mode 3.
  toolbox.writeMailbox = [this](const std::string& text) { F_Short.SetText(text); };
  toolbox.pictureStrip = [this] { return &P_FSI; };
  toolbox.closed = [this] { M_Short.SetChecked(false); };
  M_TrueSize.Click.connect([this] {
    frame::SetMenuHelpContext(7, 2, 0, 0);
    ToggleDrawOption(M_TrueSize, View().drawFlags, KRN_DRAW_THIN, false);
  });
  M_PadFrame.Click.connect([this] {
    frame::SetMenuHelpContext(7, 3, 0, 0);
    ToggleDrawOption(M_PadFrame, View().drawFlags, KRN_DRAW_PAD_FRAMES, true);
  });
  M_Mirror.Click.connect([this] {
    frame::SetMenuHelpContext(7, 7, 0, 0);
    ToggleDrawOption(M_Mirror, View().drawFlags, KRN_DRAW_MIRRORED, true);
    RefreshViewPort();
  });
  M_PlayerTop.Click.connect([this] {
    frame::SetMenuHelpContext(4, 7, 0, 0);
    ToggleDrawOption(M_PlayerTop, View().activeLayerOnTop, 1, true);
  });
  M_LayerSq.Click.connect([this] {
    frame::SetMenuHelpContext(4, 8, 0, 0);
    // The field alternates between 0 and 2 here, not 0 and 1.
    ToggleDrawOption(M_LayerSq, View().stackedLayers, 2, true);
  });
  M_Copper.Click.connect([this] { M_Copper_Click(); });
  M_UnroutesOff.Click.connect([this] { M_UnroutesOff_Click(); });
  M_Nodes.Click.connect([this] { M_Nodes_Click(); });
  M_Ratsnest.Click.connect([this] { M_Ratsnest_Click(); });
  M_SRatsnest.Click.connect([this] { M_SRatsnest_Click(); });
  M_NRatsnest.Click.connect([this] {
    frame::SetMenuHelpContext(4, 10, 0, 0);
    Options().nextNodeGuidelines = Options().nextNodeGuidelines != 0 ? 0 : -1;
    M_NRatsnest.SetChecked(Options().nextNodeGuidelines != 0);
  });
  M_TcModeSLN.On(&rt::Menu::Click, [this](int16_t i) {
    frame::SetMenuHelpContext(4, 10 + i, 0, 0);
    // The item's index is used as its bit: with mode 1 on, clicking item 2 gives 3, and clicking
    // item 1 then leaves 2.
    Picks().tConnectModes ^= i;
    M_TcModeSLN(i).SetChecked((Picks().tConnectModes & i) != 0);
  });
  M_ActiveLayers.Click.connect([this] { M_ActiveLayers_Click(); });
  M_Coords.Click.connect([this] { M_Coords_Click(); });
  M_XYMeasure.On(&rt::Menu::Click, [this](int16_t i) { M_XYMeasure_Click(i); });
  M_Inches.Click.connect([this] { SetDisplayUnit(0); });
  M_Mm.Click.connect([this] { SetDisplayUnit(1); });
  M_TBar.Click.connect([this] {
    frame::SetMenuHelpContext(4, 2, 0, 0);
    ToggleWindowPart(M_TBar, ToolbarShown);
  });
  M_SBars.Click.connect([this] {
    frame::SetMenuHelpContext(4, 3, 0, 0);
    ToggleWindowPart(M_SBars, ScrollBarsShown);
  });
  M_Tpan.Click.connect([this] {
    frame::SetMenuHelpContext(4, 3, 0, 0);
    ToggleWindowPart(M_Tpan, SettingsPanelShown);
  });
  M_ViewPort.Click.connect([this] { M_ViewPort_Click(); });
  M_Short.Click.connect([this] { M_Short_Click(); });
  M_Scopy.Click.connect([this] { M_Scopy_Click(); });
  M_Exit.Click.connect([this] { Unload(); });
}

}  // namespace layed
