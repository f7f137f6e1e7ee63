// The router window's menus, its two toolbar groups read from the menu
// profile, the function and option buttons, and Stop.
#include "frame/help.h"
#include "frame/menu_profile.h"
#include "frame/messages.h"
#include "frame/settings.h"
#include "frame/startup_defaults.h"
#include "frame/toolbox_pictures.h"
#include "layout/data/board.h"
#include "layout/data/view_state.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "router/frontend/rtdefdll.h"
#include "router/frontend/rtglobal.h"
#include "router/frontend/rtmain.h"
#include "router/frontend/rtshr.h"
#include "router/strategies/dialogs/parameter_dialogs.h"
#include "router/strategies/rtstrgsl.h"

namespace layrt {

namespace {

// Hands out a reference into the frame's mode table, so what the handlers below write to Pressed,
// SelectedFunction or Value is kept when another group is shown. The index must be a valid group.
frame::ToolboxModeRecord& Group(int32_t g) { return frame::ToolboxModes()[static_cast<size_t>(g)]; }

}  // namespace

void RTMAIN::ConnectMenus() {
  M_Bload.Click.connect([this] { M_Bload_Click(); });
  M_Bsave.Click.connect([this] { M_Bsave_Click(); });
  M_Scopy.Click.connect([this] {
    frame::SetMenuHelpContext(1, 4, 0, 0);
    CopyViewToClipboard([this] { ViewPicture_Paint(); });
  });
  M_Exit.Click.connect([this] { Unload(); });
  M_Yes.Click.connect([this] { YesNoAnswer = true; });
  M_No.Click.connect([this] { YesNoAnswer = false; });
  M_FSI.On(&rt::Menu::Click, [this](int16_t i) { M_FSI_Click(i); });
  M_Strategy.Click.connect([this] { M_Strategy_Click(); });
  // Only the value 1 counts as on, so 0 and -1 both turn to 1. The new value goes to the engine at
  // once, which keeps it in step with the router settings. The connected handlers copy this
  // helper, because it is a local that ends with ConnectMenus.
  auto toggleLoadOption = [](rt::Menu& item, int32_t& flag, int32_t (*push)(int32_t), int32_t sub) {
    flag = flag == 1 ? 0 : 1;
    item.SetChecked(flag == 1);
    push(flag);
    frame::SetMenuHelpContext(1, 2, sub, 0);
  };
  M_BloadOptionsFixPrerouted.Click.connect([this, toggleLoadOption] {
    toggleLoadOption(M_BloadOptionsFixPrerouted, Settings().fixPrerouted, engine::LRT_SetTraceFixed, 1);
  });
  M_BloadOptionsCopper.Click.connect([this, toggleLoadOption] {
    toggleLoadOption(M_BloadOptionsCopper, Settings().loadCopper, engine::LRT_SetLoadCopper, 2);
  });
  // The flag must change before Form_Resize, which lays out the window from ToolbarShown,
  // ScrollBarsShown and SettingsPanelShown.
  auto togglePanel = [this](rt::Menu& item, int32_t& flag, int32_t sub) {
    frame::SetMenuHelpContext(2, sub, 0, 0);
    flag = flag == 1 ? 0 : 1;
    item.SetChecked(flag == 1);
    Form_Resize();
  };
  M_TBar.Click.connect([this, togglePanel] { togglePanel(M_TBar, ToolbarShown, 1); });
  M_SBars.Click.connect([this, togglePanel] { togglePanel(M_SBars, ScrollBarsShown, 2); });
  M_Tpan.Click.connect([this, togglePanel] { togglePanel(M_Tpan, SettingsPanelShown, 3); });
  // Unlike the two toggles above, any non-zero flag counts as on here, so -1 turns to 0. These
  // flags change what is drawn, not the layout, hence a redraw in place of a resize.
  auto toggleView = [this](rt::Menu& item, int32_t& flag, int32_t sub) {
    frame::SetMenuHelpContext(4, sub, 0, 0);
    flag = flag != 0 ? 0 : 1;
    item.SetChecked(flag != 0);
    RemoveViewPortCursor();
    RedrawView();
  };
  M_CompOut.Click.connect([this, toggleView] { toggleView(M_CompOut, ComponentOutlines, 2); });
  M_Copper.Click.connect([this, toggleView] { toggleView(M_Copper, CopperShown, 4); });
  M_Nodes.Click.connect([this] {
    OpenRouterViewContext();
    // Nodes are put on or taken off the present picture without a full redraw. The mode depends on
    // the old state, so this test has to come before NodesShown is flipped; the draw mode then
    // goes back to 0 and the backing copy is taken again so that it holds the new state.
    if (NodesShown != 0) G_SetDrawMode(6);
    M_Nodes.SetChecked(NodesShown == 0);
    NodesShown = NodesShown != 0 ? 0 : 1;
    N_SetNodeView(1);
    N_DrawAllNodes(1);
    N_SetNodeView(0);
    G_SetDrawMode(0);
    CloseViewContext();
    RefreshRouterViewCopy();
    frame::SetMenuHelpContext(4, 3, 0, 0);
  });
  M_ActiveLayers.Click.connect([this] {
    frame::SetMenuHelpContext(4, 1, 0, 0);
    CancelF10 = 0;
    // The context is open just for taking off the rubber band: without one RemoveViewPortCursor
    // deletes the recording but leaves the band on the picture.
    OpenRouterViewContext();
    RemoveViewPortCursor();
    CloseViewContext();
    ShowLayerDisplay();
    // CancelF10 serves as the answer of the layer display: it was cleared before, and -1 now means
    // no redraw. SkipMouse then holds back mouse moves until the next paint clears it.
    if (CancelF10 == -1) {
      SkipMouse = -1;
    } else {
      RedrawView();
    }
    CancelF10 = 0;
  });
  M_UnroutesList.Click.connect([] {
    ShowUnroutedList();
    frame::SetMenuHelpContext(4, 5, 0, 0);
  });
  M_UnroutesAll.Click.connect([this] { ToggleRatsnest(true); });
  M_UnroutesNet.Click.connect([this] { ToggleRatsnest(false); });
  // Unit 0 is inches and 1 is millimetres, the order InitRouterUnits uses for its labels. The zoom
  // list is filled again after the unit has changed.
  auto unit = [this](int32_t u) {
    frame::SetMenuHelpContext(5, u + 1, 0, 0);
    frame::Startup().displayUnit = u;
    M_Inches.SetChecked(u == 0);
    M_Mm.SetChecked(u == 1);
    FillZoomCombo();
  };
  M_Inches.Click.connect([unit] { unit(0); });
  M_Mm.Click.connect([unit] { unit(1); });
  M_Help.Click.connect(
      [] { frame::CallWinHelp(frame::Settings().programDirectory + "\\QRTLAYRT.HLP", 3, "Qarto32"); });
  StopButt.Click.connect([this] { StopButt_Click(); });
  F_FSI.On(&rt::SSRibbon::Click, [this](int16_t i, int16_t v) { F_FSI_Click(i, v); });
  F_OST.On(&rt::SSRibbon::Click, [this](int16_t i, int16_t) { F_OST_Click(i); });
  F_OST.On(&rt::SSRibbon::MouseUp, [this](int16_t i, int16_t, int16_t, float, float) { F_OST_MouseUp(i); });
  KeyDown.connect([this](int16_t& key, int16_t shift) { Form_KeyDown(key, shift); });
  ViewPicture.Paint.connect([this] { ViewPicture_Paint(); });
  ViewPicture.MouseMove.connect(
      [this](int16_t b, int16_t s, float x, float y) { ViewPicture_MouseMove(b, s, x, y); });
  ViewPicture.MouseUp.connect(
      [this](int16_t b, int16_t s, float x, float y) { ViewPicture_MouseUp(b, s, x, y); });
}

// The two ratsnest modes exclude each other, and choosing the one that is on turns both off. From
// all = 1, net = 0, a call with false gives 0 and 1; a second call with false gives 0 and 0.
void RTMAIN::ToggleRatsnest(bool all) {
  RouterSettings& s = Settings();
  if (all) {
    s.ratsnestAll = s.ratsnestAll == 1 ? 0 : 1;
    s.ratsnestNet = 0;
  } else {
    s.ratsnestAll = 0;
    s.ratsnestNet = s.ratsnestNet == 1 ? 0 : 1;
  }
  M_UnroutesAll.SetChecked(s.ratsnestAll == 1);
  M_UnroutesNet.SetChecked(s.ratsnestNet == 1);
  // Both flags are sent, since the mode not chosen may just have been cleared, and they must reach
  // the engine before the redraw.
  engine::LRT_SetRatsNestFlag(s.ratsnestAll);
  engine::LRT_SetRatsNestFlagNet(s.ratsnestNet);
  RemoveViewPortCursor();
  RedrawView();
  frame::SetMenuHelpContext(4, 6, all ? 1 : 2, 0);
}

// On false the menu profile could not be read, and ReadMenuFile has already shown the message and
// told the main form to shut down, so the caller should not go on with the start.
bool RTMAIN::SetupZoomModesAndMenus() {
  ZoomMode.Clear();
  ZoomMode.AddItem(frame::GetMessageText("Current", "99494"));
  ZoomMode.AddItem(frame::GetMessageText("Center", "99400"));
  ZoomMode.AddItem(frame::GetMessageText("Board", "99252"));
  ZoomMode.AddItem(frame::GetMessageText("Component", "99460"));
  // A failure message puts this name in its title, so an old command must not linger there.
  Shared().currentCommandName.clear();
  if (!ReadMenuFile(frame::Library().menuProfile)) return false;
  frame::BuildToolboxStrips("RTMAIN", P_FSI, P_OST);
  layed::View().drawFlags |= KRN_DRAW_THIN;
  return true;
}

// Loads one group's records into the eleven function buttons. The picture number runs on from the
// group's first, so with FirstPicture 20 button 3 shows picture 23. The pressed function brings
// its options with it, which keeps the option column in step with the group.
void RTMAIN::SetupGroupFunctions(int32_t group) {
  const frame::ToolboxModeRecord& g = Group(group);
  for (int32_t i = 0; i <= 10; ++i) {
    const frame::ToolboxFunctionEntry& f = g.Functions[static_cast<size_t>(i)];
    rt::SSRibbon& b = F_FSI(i);
    frame::ShowToolboxCell(b, &P_FSI, g.FirstPicture + i, f.Hint);
    b.SetEnabled(f.Enabled != 0);
    if (f.Enabled != 0) {
      b.SetVisible(true);
      b.SetValue(f.Pressed != 0);
      if (f.Pressed != 0) SetupFunctionOptions(group, i);
    } else {
      b.SetVisible(false);
    }
  }
  EnableView();
}

void RTMAIN::SetupFunctionOptions(int32_t group, int32_t function) {
  const frame::ToolboxFunctionEntry& f = Group(group).Functions[static_cast<size_t>(function)];
  for (int32_t i = 0; i <= 10; ++i) {
    const frame::ToolboxOptionEntry& o = f.Options[static_cast<size_t>(i)];
    rt::SSRibbon& b = F_OST(i);
    frame::ShowToolboxCell(b, frame::OptionStrip(P_OST, group), f.FirstOptionPicture + i, o.Hint);
    b.SetEnabled(o.Enabled != 0);
    b.SetVisible(o.Enabled != 0);
    b.SetGroupNumber(static_cast<int16_t>(o.Group));
    // Option 10 acts as a push button: it is never shown pressed, and its stored value is cleared
    // below, so it does not come back as chosen when the function is selected again.
    b.SetValue(i != 10 && o.Value != 0);
  }
  frame::ToolboxModes()[static_cast<size_t>(group)]
      .Functions[static_cast<size_t>(function)]
      .Options[10]
      .Value = 0;
  EnableView();
}

void RTMAIN::M_FSI_Click(int16_t index) {
  layed::UpdateBoardFrame();
  // Choosing the current group again changes no button or record; just the board frame has been
  // brought up to date by then.
  if (index == ToolbarGroup) return;
  // The old group's check mark has to go while ToolbarGroup still holds its index.
  M_FSI(ToolbarGroup).SetChecked(false);
  ToolbarGroup = index;
  M_FSI(index).SetChecked(true);
  SetupGroupFunctions(index);
  Shared().currentCommandName.clear();
  F_MsgLine.SetCaption(Group(index).Hint);
  // This has to follow SetupGroupFunctions, which may have shown options for a pressed function
  // and shows functions by the profile alone. Functions 1 and 6 also need VelmoraVariant.
  if (index == kGroupNotLoaded) {
    for (int32_t i = 0; i <= 10; ++i) F_OST(i).SetVisible(false);
  } else {
    for (int32_t i : {1, 6})
      F_FSI(i).SetVisible(VelmoraVariant && Group(index).Functions[static_cast<size_t>(i)].Enabled != 0);
  }
}

void RTMAIN::F_FSI_Click(int16_t index, int16_t value) {
  // Value 0 reports a button coming up, which selects nothing.
  if (value == 0) return;
  frame::ToolboxModeRecord& g = Group(ToolbarGroup);
  // Clearing the old function before setting the new one keeps a function pressed when it is
  // chosen twice. SelectedFunction still names the old one here.
  g.Functions[static_cast<size_t>(g.SelectedFunction)].Pressed = 0;
  g.Functions[static_cast<size_t>(index)].Pressed = 1;
  g.SelectedFunction = index;
  SetupFunctionOptions(ToolbarGroup, index);
  const frame::ToolboxFunctionEntry& f = g.Functions[static_cast<size_t>(index)];
  // With the hint "Route" and the key "R" the English text reads "Route (Shortcut: *R)".
  F_MsgLine.SetCaption(f.Hint + frame::GetMessageText(" (Shortcut: *", "99116") + f.Key + ")");
  ShowStatusLine("");
  frame::SetMenuHelpContext(3, ToolbarGroup, index + 1, 0);
  EnableView();
}

// Brings the option records in line with the button just clicked. While a command runs, a pressed
// option also redraws its feedback at the last cursor position.
void RTMAIN::F_OST_Click(int16_t index) {
  frame::ToolboxModeRecord& g = Group(ToolbarGroup);
  frame::ToolboxFunctionEntry& f = g.Functions[static_cast<size_t>(g.SelectedFunction)];
  const bool pressed = F_OST(index).Value();
  if (pressed) {
    frame::SetMenuHelpContext(3, ToolbarGroup, g.SelectedFunction + 1, index + 1);
    if (CommandState != kStateIdle) {
      OpenRouterViewContext();
      DrawStateFeedback(1, CursorX, CursorY);
    } else if (index == 10) {
      F_OST(10).SetValue(false);
    }
  }
  // The button is read again because option 10 may have been let up just above; it then clears no
  // other option and is stored as 0.
  if (F_OST(index).Value()) {
    for (int32_t i = 0; i <= 10; ++i) {
      // Options with the same Group number exclude each other. If option 2 is pressed in group 1,
      // option 4 of group 1 drops to 0 while option 5 of group 2 keeps its value.
      if (i != index &&
          f.Options[static_cast<size_t>(i)].Group == f.Options[static_cast<size_t>(index)].Group)
        f.Options[static_cast<size_t>(i)].Value = 0;
    }
  }
  f.Options[static_cast<size_t>(index)].Value = F_OST(index).Value() ? 1 : 0;
  EnableView();
}

void RTMAIN::F_OST_MouseUp(int16_t index) {
  if (index > 9 || ToolbarGroup != kGroupLoaded) return;
  const int32_t selected = Group(ToolbarGroup).SelectedFunction;
  // Functions 0 and 2 act as soon as an option is clicked, with no click in the view. The window
  // may be gone after that, so Loaded is asked before going on.
  if (selected == 0 || selected == 2) DispatchViewClick(0, 0);
  if (Loaded()) CloseIfHostAsked();
}

// Reads the stored records, not the buttons. Options of different groups can be pressed together;
// the lowest index wins, and -1 means none. Option 10 is left out.
int32_t RTMAIN::PressedOption() const {
  const frame::ToolboxModeRecord& g = frame::ToolboxModes()[static_cast<size_t>(ToolbarGroup)];
  const frame::ToolboxFunctionEntry& f = g.Functions[static_cast<size_t>(g.SelectedFunction)];
  for (int32_t i = 0; i <= 9; ++i)
    if (f.Options[static_cast<size_t>(i)].Value != 0) return i;
  return -1;
}

void RTMAIN::ReleaseOption(int32_t option) {
  if (F_OST(option).Value()) F_OST(option).SetValue(false);
  frame::ToolboxModeRecord& g = Group(ToolbarGroup);
  // The record is cleared even if the button was already up, so PressedOption cannot report this
  // option any more.
  g.Functions[static_cast<size_t>(g.SelectedFunction)].Options[static_cast<size_t>(option)].Value = 0;
}

void RTMAIN::StopButt_Click() {
  // Nothing is halted here; the request is left in the run state, and hiding the button prevents a
  // second press.
  Run().StopRequested = true;
  StopButt.SetVisible(false);
}

void RTMAIN::M_Strategy_Click() {
  RunState& run = Run();
  run.RoutingClosed = false;
  for (rt::Control* c :
       std::initializer_list<rt::Control*>{&M_Edit, &M_File, &M_Strategy, &F_FSIPan, &F_OSTPan})
    c->SetEnabled(false);
  Shared().currentCommandName = frame::GetMessageText("Strategy ", "991262");
  // The manager asks for a run of its selected strategy when closed by Run.
  RedrawView();
  // Cleared before the dialog opens, so that a true value afterwards comes from this showing of
  // it.
  run.StrategyToRun = false;
  ShowFormModal(rt::Default<RTSTRGSL>());
  if (run.StrategyToRun) {
    OpenRouterViewContext();
    RunSelectedStrategy();
    CloseViewContext();
  }
  Shared().currentCommandName.clear();
  if (run.StrategyRunDone) RedrawView();
  for (rt::Control* c :
       std::initializer_list<rt::Control*>{&M_Edit, &M_File, &M_Strategy, &F_FSIPan, &F_OSTPan})
    c->SetEnabled(true);
  // This comes after the controls are enabled again, or the loop above would switch the strategy
  // menu back on. The toolbar falls back to the group for no loaded board.
  if (run.RoutingClosed) {
    M_Strategy.SetEnabled(false);
    M_FSI_Click(kGroupNotLoaded);
  }
  frame::SetMenuHelpContext(3, 0, 0, 0);
  CloseIfHostAsked();
}

}  // namespace layrt
