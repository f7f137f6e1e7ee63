/*
 * Builds the layout editor's main window and carries it from loading to closing. The constructor
 * sets out controls and menus and then connects the events, which from there on drive the rest.
 * Loading clears the window's state, links the data and editing services, reads the menu profile
 * and settings, and lets the mouse into the view only after the first drawing. Closing is refused
 * while a command runs; once it goes ahead, drawing handles are freed before the links to the
 * design are dropped. Startup and shutdown steps depend on their order.
 */
#include "layout/window/laymain.h"

#include "frame/app_registry.h"
#include "frame/design_attach.h"
#include "frame/dialog_routines.h"
#include "frame/error_table.h"
#include "frame/help.h"
#include "frame/menu_profile.h"
#include "frame/messages.h"
#include "frame/settings.h"
#include "frame/startup_defaults.h"
#include "frame/toolbox_pictures.h"
#include "frame/window_services.h"
#include "layout/data/editor_links.h"
#include "layout/data/net_report.h"
#include "layout/data/view_state.h"
#include "layout/dialogs/layinet.h"
#include "layout/editing/command_state.h"
#include "layout/editing/placement_cell_states.h"
#include "layout/verify/layntest.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/basic/errors.h"
#include "platform/runtime/forms/project.h"
#include "platform/runtime/win32/screen.h"

namespace layed {

namespace {

// Coordinates are passed on unchanged; callers give left, top, width, height in that order.
void Place(rt::Control& c, double left, double top, double width, double height) {
  c.Move(left, top, width, height);
}

void Labelled(rt::Label& l, const char* caption, const char* tag, double left, double top, double width,
              double height) {
  l.SetCaption(caption);
  l.SetTag(tag);
  Place(l, left, top, width, height);
}

// Without a tag argument the item's tag becomes an empty string, as for M_Edit, M_Conf and
// M_Query.
void Item(rt::Menu& m, const char* caption, const char* tag = "") {
  m.SetCaption(caption);
  m.SetTag(tag);
}

}  // namespace

// Handlers connected here come after the controls are filled, so none of the property settings
// above them can set one off while the window is half built.
LAYMAIN::LAYMAIN() : ViewWindow("LAYMAIN", 4) {
  SetCaption("Qarto32 - Layout Design");
  SetTag("14110");
  SetBorderStyle(2);
  // Large enough for the settings panel, the eleven buttons of each toolbox
  // column and the view.
  Move(0, 0, 12000, 7200);

  Place(F_MenuPan, 0, 0, 9585, 795);
  Labelled(Label1, "Zoom  Precision", "991461", 0, 120, 1188, 315);
  Labelled(Label2, "Snap:", "991230", 4095, 120, 540, 195);
  Labelled(Label3, "Asnap:", "99223", 5400, 120, 615, 195);
  Labelled(Label4, "Lsizes:", "99857", 2535, 480, 615, 195);
  Labelled(Label5, "Agap:", "99183", 4095, 480, 540, 195);
  Labelled(Label6, "Txtsizes:", "991342", 5370, 480, 705, 195);
  Labelled(Label7, "Viapad:", "991395", 6795, 120, 690, 195);
  Labelled(F_TypeSize, "R:", "", 7035, 480, 195, 195);
  Labelled(F_NetH, "Selected Net:", "14234", 8325, 120, 1365, 195);
  Place(ZoomCombo, 0, 420, 1155, 315);
  Place(cmdMagnify(0), 1185, 60, 345, 315);
  Place(cmdMagnify(1), 1185, 420, 345, 315);
  RedrawBtn.SetCaption("Redra&w");
  RedrawBtn.SetTag("991094");
  Place(RedrawBtn, 1560, 60, 915, 315);
  ZoomMode.SetStyle(2);
  Place(ZoomMode, 1560, 420, 915, 288);
  GridCheck3D.SetCaption("Grid:");
  GridCheck3D.SetTag("99730");
  Place(GridCheck3D, 2475, 120, 765, 195);
  Place(F_GridSnap(0), 3270, 60, 775, 315);
  Place(F_Tsizes, 3165, 420, 885, 315);
  Place(F_GridSnap(1), 4560, 60, 775, 315);
  Place(F_Tgap, 4590, 420, 775, 315);
  Place(F_GridSnap(2), 6000, 60, 735, 315);
  // The lower row starts at 420 and its combos are 315 high, so they end at 735, inside the
  // panel's height of 795.
  Place(F_Tsize, 6120, 420, 855, 315);
  Place(F_VpadStack, 7485, 60, 720, 315);
  Place(F_Isizes, 7245, 420, 975, 315);
  Place(F_NetList, 8325, 420, 1275, 315);

  Place(F_FSIPan, 0, 810, 555, 5265);
  Place(F_OSTPan, 540, 810, 555, 5280);
  // Both toolbox columns share one pitch of 420: button 0 starts at 60, button 10 at 4260 and ends
  // at 4680, still inside the panels, which are over 5200 high. A change of the pitch or the count
  // has to be checked against those heights.
  for (int32_t i = 0; i <= 10; ++i) {
    Place(F_FSI(i), 30, 60 + 420 * i, 450, 420);
    Place(F_OST(i), 30, 60 + 420 * i, 450, 420);
  }
  F_Busy.SetCaption("Busy");
  F_Busy.SetTag("99275");
  F_Busy.SetBackColor(0x0000FF);
  F_Busy.SetVisible(false);
  Place(F_Busy, 60, 4950, 435, 255);

  Place(ViewPicture, 3060, 1200, 6315, 2895);
  ViewPicture.SetScaleMode(3);
  ViewPicture.SetBackColor(0xFFFFFF);
  Place(F_PicView, 5280, 1200, 3075, 2355);
  F_PicView.SetScaleMode(3);
  F_PicView.SetBackColor(0xFFFFFF);
  // The view port lies over the view (left 5280 to 8355 within 3060 to 9375), so it starts hidden,
  // in step with ViewPortShown being 0.
  F_PicView.SetVisible(false);
  Place(ViewHScroll, 1710, 5190, 9015, 255);
  Place(ViewVScroll, 8505, 990, 255, 4575);
  ViewVScroll.SetValue(16000);
  // The status row has no gaps: each box starts where the one before ends, at 0, 1200 and 2400.
  // Widening one means moving those to its right.
  Place(F_Xpos, 0, 5500, 1200, 255);
  Place(F_Ypos, 1200, 5500, 1200, 255);
  F_MsgLine.SetBackColor(0xFF0000);
  F_MsgLine.SetForeColor(0x00FFFF);
  F_MsgLine.SetBorderStyle(1);
  Place(F_MsgLine, 2400, 5500, 2775, 255);
  F_FrmCmd.SetVisible(false);
  F_Short.SetVisible(false);
  F_Bitm.SetVisible(false);

  Item(M_File, "&File", "9939");
  Item(M_Tsave, "Temp Save", "991299");
  M_Tsave.SetShortcut('S', 2);
  Item(M_Tload, "Temp Load", "991298");
  M_Tload.SetShortcut('L', 2);
  Item(M_Scopy, "Copy Screen to Clipboard", "99492");
  M_Scopy.SetShortcut('C', 2);
  Item(M_Exit, "E&xit", "99593");
  Item(M_Edit, "&Edit");
  static const char* const kModes[][2] = {{"&Components", "9922"},
                                          {"&Traces", "9985"},
                                          {"Te&xts", "991296"},
                                          {"&Nets", "9956"},
                                          {"&Block Edit", "9912"},
                                          {"Boar&d Outline", "1439"},
                                          {"&Placement Patterns", "146"},
                                          {"&Keep Off Zones", "144"},
                                          {"C&opper", "9924"}};
  // The menu array counts from 1 and the table from 0, hence i - 1: M_FSI(1) takes row 0,
  // Components, and M_FSI(9) row 8, Copper. The table's order is therefore the numbering of the
  // edit modes that a menu click passes on.
  for (int32_t i = 1; i <= 9; ++i) Item(M_FSI(i), kModes[i - 1][0], kModes[i - 1][1]);
  Item(M_ViaPstack, "&Via Padstack", "147");
  Item(M_Bvias, "B&ury Vias", "1437");
  Item(M_Uvias, "&Unbury Vias", "9987");
  Item(M_View, "&View", "9991");
  Item(M_ActiveLayers, "&Active Layers", "998");
  Item(M_TrueSize, "&True Size", "9986");
  Item(M_PadFrame, "&Pad Frames", "9963");
  Item(M_Nodes, "&Nodes", "9959");
  Item(M_Ratsnest, "&Ratsnest", "9967");
  Item(M_Copper, "Co&pper", "99427");
  Item(M_Mirror, "&Mirror", "9953");
  Item(M_UnroutesOff, "&Unroutes Off", "14294");
  Item(M_Errors, "Errors:", "14112");
  static const char* const kErrorKinds[][2] = {{"1. Pads too Close", "1420"},
                                               {"2. Pad on Pad", "1421"},
                                               {"3. Pad/Trace/Items too Close", "1422"},
                                               {"4. Pad on Trace/Item", "1423"},
                                               {"5. Trace/Item too Close", "1424"},
                                               {"6. Trace/Item X-sing", "1425"},
                                               {"7. NonOrthoganal Trace(s)", "1426"}};
  // The same shift by one as for the modes: M_Derr(1) takes row 0. The number inside each caption
  // equals the menu index, so rows can't be reordered without renumbering the captions.
  for (int32_t i = 1; i <= 7; ++i) Item(M_Derr(i), kErrorKinds[i - 1][0], kErrorKinds[i - 1][1]);
  Item(M_Map, "&Map", "9951");
  Item(M_BVmap, "Buried &Vias", "1447");
  Item(M_Pref, "P&references", "99991");
  Item(M_Short, "Toolbox", "991325");
  M_Short.SetShortcut('T', 2);
  Item(M_TBar, "Toolbar", "991324");
  M_TBar.SetShortcut('B', 2);
  Item(M_SBars, "Scroll Bars", "991161");
  M_SBars.SetShortcut('R', 2);
  Item(M_Tpan, "Settings Panel", "991204");
  M_Tpan.SetShortcut('U', 2);
  Item(M_ViewPort, "View Port", "14221");
  M_ViewPort.SetShortcut('V', 2);
  Item(M_PlayerTop, "Active Layer On &Top", "99178");
  Item(M_LayerSq, "&Stacked Layers", "9982");
  Item(M_SRatsnest, "Guidelines (Net)", "99738");
  M_SRatsnest.SetShortcut('G', 2);
  Item(M_NRatsnest, "Guidelines (Next Unconnected Node)", "99739");
  M_NRatsnest.SetShortcut('N', 2);
  Item(M_TcModeSLN(1), "T-connect Same &Layer Only", "14194");
  Item(M_TcModeSLN(2), "T-connect Same &Net Only", "991291");
  Item(M_TearDrop, "\"Tear Drop\" pads", "14235");
  M_TearDrop.SetShortcut('D', 2);
  Item(M_Coords, "X/Y Coords:", "991417");
  M_Coords.SetShortcut('M', 2);
  // The coordinate display starts switched on. The marks of M_Tpan and M_TBar are set in Form_Load
  // instead, together with the flags they mirror.
  M_Coords.SetChecked(true);
  Item(M_XYMeasure(0), "&Centre", "9916");
  Item(M_XYMeasure(1), "&Board Datum", "9913");
  Item(M_XYMeasure(2), "&RefPoint", "9969");
  Item(M_UnitMenu, "&Unit", "9988");
  Item(M_Inches, "&Inches", "9945");
  Item(M_Mm, "&Millimeters", "9952");
  Item(M_Layer, "&Layer", "9946");
  Item(M_PlaceLayer, "Place on:", "991050");
  M_PlaceLayer.SetEnabled(false);
  Item(M_LayComp, "&Comp Side", "9921");
  Item(M_LayCompSel, "Select Layer", "991180");
  Item(M_LaySold, "&Solder Side", "9981");
  Item(M_LaySoldSel, "Select Layer ", "991180");
  Item(M_Conf, " ");
  // Holds the yes/no question, so it stays out of the menu bar.
  M_Conf.SetVisible(false);
  M_Conf.SetEnabled(false);
  Item(M_Query, " ");
  Item(M_Yes, "Yes", "991426");
  Item(M_No, "No", "99938");
  Item(M_Help, "&?Help", "993");
  // The form sees keys before the control with the focus does; without this the form's KeyDown,
  // KeyPress and KeyUp handlers would miss keys typed into a combo or text box.
  SetKeyPreview(true);

  Load.connect([this] { Form_Load(); });
  // The cancel argument is a reference all the way through, so what Form_QueryUnload writes
  // reaches the code that asked to close.
  QueryUnload.connect([this](int16_t& cancel, int16_t mode) { Form_QueryUnload(cancel, mode); });
  Unload.connect([this](int16_t& cancel) { Form_Unload(cancel); });
  Resize.connect([this] { Form_Resize(); });
  ViewPicture.Paint.connect([this] { ViewPicture_Paint(); });
  ViewPicture.MouseMove.connect(
      [this](int16_t b, int16_t s, float x, float y) { ViewPicture_MouseMove(b, s, x, y); });
  ViewPicture.MouseUp.connect(
      [this](int16_t b, int16_t s, float x, float y) { ViewPicture_MouseUp(b, s, x, y); });
  // The menu index is the mode number itself, 1 to 9; no translation happens in between.
  M_FSI.On(&rt::Menu::Click, [this](int16_t i) { SelectEditMode(i); });
  // The box is never made visible here: it serves as a mailbox, and putting text into it is what
  // runs the handler.
  F_FrmCmd.Change.connect([this] { FrmCmd_Change(); });
  // The answer is only stored: -1 for yes, 0 for no. Since ResetWindowState also sets 0, a
  // question nobody has answered reads as no.
  M_Yes.Click.connect([this] { ConfirmAnswer = -1; });
  M_No.Click.connect([this] { ConfirmAnswer = 0; });
  ConnectHandlers();
}

// Gives the window object its starting values again, so that a second load doesn't inherit flags
// from the first. The overlay metafile handles are not touched here; Form_Unload zeroes them as it
// frees them.
void LAYMAIN::ResetWindowState() {
  ExitAnyWay = false;
  Initialising = 0;
  SettingsPanelShown = 0;
  ToolbarShown = 0;
  ScrollBarsShown = 0;
  LoadHeight = 0;
  LoadWidth = 0;
  ViewPortShown = 0;
  ResizeMuted = 0;
  FirstResizePending = 0;
  NetSplitOfferStep = 0;
  // The list is 1-based: element 0 is a filler, so an empty list has size 1, and its count of
  // segments is size() - 1.
  NonOrthogonalList.assign(1, {});
  TraceGap = 0;
  TraceWidth = 0;
  ArcRadius = 0;
  ConfirmAnswer = 0;
  ViewContextDepth = 0;
  RedrawBusy = 0;
  ResizePending = 0;
  GridAdjusted = 0;
  PortResizing = 0;
  ZoomModeIndex = 0;
  ComboClickMuted = 0;
  ZoomTextTyped = 0;
  ScrollEventsArmed = 0;
  PortHasMouse = 0;
  PortPaintSkip = 0;
  ViewPortContextDepth = 0;
  PortCentreX = 0;
  PortCentreNegY = 0;
  PortCursorMetafile = 0;
  PortMode = 0;
  ShortcutPending = 0;
  ShortcutKeys.clear();
  KeyHandlerBusy = false;
  HintShown = 0;
  FieldEdited.fill(0);
  GridFieldEdited = 0;
  DistanceMode = 0;
  LayerChosen = 0;
  ToolboxHiddenByMinimize = false;
}

// Runs the startup in a fixed order and has three ways out besides success: no database, a window
// closed while settings were read, and a BasicError, which goes to AbandonStartup. Other exception
// types are not caught here.
void LAYMAIN::Form_Load() {
  try {
    ResetWindowState();
    BeginStartup();
    frame::ChooseUIFont(hWnd(), hDC());
    frame::SetupForm(*this);
    // Both pictures refuse the mouse until the first drawing is done; otherwise a click could
    // reach the editing code before its data is linked. The early returns below leave them
    // disabled.
    ViewPicture.SetEnabled(false);
    F_PicView.SetEnabled(false);
    int32_t database = 0;
    frame::GetCurrentDatabase(database);
    if (database == 0) return;  // the window has closed itself
    rt::Screen().SetMousePointer(frame::kHourglass);
    frame::ApplyServerPath();
    frame::SetHelpFilePath();
    frame::LoadAppRegistry();
    frame::Titles().applicationTitle = frame::GetMessageText("Layout Design", "99814");
    SettingsPanelShown = 1;
    M_Tpan.SetChecked(true);
    ToolbarShown = 1;
    M_TBar.SetChecked(true);
    LoadHeight = Height();
    LoadWidth = Width();
    FirstResizePending = -1;
    // The flag is up just for the two position changes, so that a resize event they raise can be
    // told from a real one. FirstResizePending is set beforehand and stays set.
    ResizeMuted = -1;
    SetTop(315);
    SetLeft(0);
    ResizeMuted = 0;
    frame::InitStartupDefaults();
    LinkDataServices();
    ConnectEditingCore();
    // Mode 1 is Components, the first row of the Edit menu's table.
    Command().EditMode = 1;
    // A failed profile is turned into a BasicError, so it takes the same exit through the catch
    // below as every other startup error of that type.
    if (!LoadZoomModesAndProfile()) rt::Raise(frame::kStartupAbort);
    InitialiseFromSettings();
    // Reading the settings can end with the window unloaded; going on would create cursors for,
    // and show, a window that is already gone.
    if (!Loaded()) return;
    CreateViewCursors(ViewPicture);
    ResetPlacementState();
    // Missing toolbox pictures don't stop the startup: the report goes to the message line and
    // loading carries on.
    if (const std::string report = frame::MissingPicturesReport(P_FSI, P_OST, frame::Library().menuProfile);
        !report.empty())
      SetMessageLine(report);
    Show(0);
    rt::Screen().SetMousePointer(frame::kDefaultPointer);
    // The view is drawn after the window is shown and before it is enabled, so the first click
    // meets a finished picture.
    RedrawView();
    ViewPicture.SetEnabled(true);
    F_PicView.SetEnabled(true);
    EnableView();
    frame::SetMenuHelpContext(0, 0, 0, 0);
  } catch (const rt::BasicError&) {
    AbandonStartup();
  }
}

// Fills the zoom mode list and reads the menu profile. It returns false only when the profile
// can't be read, and then the toolbox strips are not built; Form_Load gives up the startup on that
// answer.
bool LAYMAIN::LoadZoomModesAndProfile() {
  frame::Titles().currentModeName.clear();
  // Entries are told apart by position: Current is 0, Center 1, Board 2, Component 3 and Error 4.
  // ResetWindowState's ZoomModeIndex of 0 matches the first.
  ZoomMode.AddItem(frame::GetMessageText("Current", "99494"));
  ZoomMode.AddItem(frame::GetMessageText("Center", "99400"));
  ZoomMode.AddItem(frame::GetMessageText("Board", "99252"));
  ZoomMode.AddItem(frame::GetMessageText("Component", "99460"));
  ZoomMode.AddItem(frame::GetMessageText("Error", "99660"));
  if (!frame::ReadMenuProfile(frame::Library().menuProfile)) return false;
  frame::BuildToolboxStrips("LAYMAIN", P_FSI, P_OST);
  // The bit is added with an or, which keeps the draw flags already set.
  View().drawFlags |= KRN_DRAW_THIN;
  frame::AddSizingBorder(F_PicView.hWnd(), *this);
  ViewPortShown = 0;
  return true;
}

// Refuses the close while a command is between clicks. RedispatchClick is tested too, because a
// click can still be waiting to be handed on when CommandState is already 0. Otherwise cancel is
// left as it came, so a refusal set elsewhere stands. The reason for the close makes no
// difference.
void LAYMAIN::Form_QueryUnload(int16_t& cancel, int16_t unloadMode) {
  (void)unloadMode;
  if (Command().CommandState != 0 || Command().RedispatchClick != 0) cancel = rt::True;
}

// Takes the window down; a refusal is no longer considered at this point. With ExitAnyWay set, the
// release of drawing handles, the view context and the other windows is skipped, while the steps
// before and after that block run in either case.
void LAYMAIN::Form_Unload(int16_t& cancel) {
  (void)cancel;
  // A pattern shift cut short by the close leaves no temporary frame.
  if (PatternShiftState().originItem != 0) EndPatternShift(true);
  CloseNetTestWindow();
  if (!ExitAnyWay) {
    RT_TRY(N_SetNodeView(0));
    RT_TRY(G_SetDrawMode(0));
    // Looping over the members' addresses lets each handle be zeroed where it is stored, so a
    // second unload finds 0 and doesn't delete it twice.
    for (int32_t* metafile : {&HighlightMetafile, &NetHighlightMetafile}) {
      if (*metafile != 0) G_DeleteEnhMetaFile(*metafile);
      *metafile = 0;
    }
    // The bitmap and its device context are given up together, and both are zeroed even when there
    // was no copy, so neither can outlive the other. This comes before the view context is closed.
    if (ViewCopyBitmap != 0) G_DeleteObject(ViewCopyBitmap, ViewCopyDC);
    ViewCopyBitmap = 0;
    ViewCopyDC = 0;
    CloseViewContext();
    RT_TRY(frame::SetViewCursor(ViewPicture, -1));
    ReleaseFrameResources();
    UnloadOtherWindows();
  }
  ForgetNetDialogPlace();
  // The net page report belongs to this design: a net of the same id in
  // the next one builds its own.
  Report() = {};
  // Emptied late, since the cleanup above may still call through the links.
  Links() = {};
  FinishShutdown();
}

// Second half of the constructor's wiring, called once at its end. Calling it again would connect
// the handlers a second time.
void LAYMAIN::ConnectHandlers() {
  F_PicView.Paint.connect([this] { PicView_Paint(); });
  F_PicView.MouseMove.connect(
      [this](int16_t b, int16_t s, float x, float y) { PicView_MouseMove(b, s, x, y); });
  F_PicView.MouseUp.connect([this](int16_t b, int16_t s, float x, float y) { PicView_MouseUp(b, s, x, y); });
  F_PicView.Resize.connect([this] { PicView_Resize(); });
  // A key mutes the zoom combo's next Click (a list moved by arrow keys).
  KeyDown.connect([this](int16_t& k, int16_t s) {
    ComboClickMuted = -1;
    Form_KeyDown(k, s);
  });
  // The key is passed by reference, so the handler can change or swallow it before the focused
  // control gets it.
  KeyPress.connect([this](int16_t& k) { Form_KeyPress(k); });
  KeyUp.connect([this](int16_t& k, int16_t s) { Form_KeyUp(k, s); });
  F_FSI.On(&rt::SSRibbon::Click, [this](int16_t i, int16_t state) { FSI_Click(i, state); });
  // An option button's pressed state is dropped, unlike a function button's, which FSI_Click
  // receives. The release of the mouse is reported separately below, with only the index kept.
  F_OST.On(&rt::SSRibbon::Click, [this](int16_t i, int16_t) { OST_Click(i); });
  F_OST.On(&rt::SSRibbon::MouseUp, [this](int16_t i, int16_t, int16_t, float, float) { OST_MouseUp(i); });
  ConnectRibbonHints();
  // Sharing one group makes the eleven function buttons exclusive: pressing one releases the
  // others. The option buttons get no group here.
  for (int32_t i = 0; i <= 10; ++i) F_FSI(i).SetGroupNumber(1);
  ConnectPanelHandlers();
  ConnectOptionHandlers();
  ConnectLayerHandlers();
  ConnectToolHandlers();
}

}  // namespace layed
