/*
 * Builds the post-processor's main window: the constructor places the controls, gives the menus
 * their captions and then connects events to handlers. The handlers here are short; they decide
 * which entry leads where and what follows a dialog, such as a redraw or a rebuild of the shown
 * relief pads. ConnectDialogEntries adds the help positions and the dialogs of several menus.
 * Hidden controls carry messages: dialogs write words into F_Bitm, and AskYesNoByPopup borrows
 * M_Conf for a question whose answer lands in YesNoAnswer.
 */
#include "post/window/postmain.h"

#include "frame/help.h"
#include "frame/menu_profile.h"
#include "frame/messages.h"
#include "frame/startup_defaults.h"
#include "frame/window_services.h"
#include "layout/data/net_report.h"
#include "layout/data/view_state.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/printer/printer.h"
#include "platform/runtime/win32/screen.h"
#include "post/checks/postghrf.h"
#include "post/checks/postinfc.h"
#include "post/checks/tear_drop_dialog.h"
#include "post/drill/postcamp.h"
#include "post/editor/highlights.h"
#include "post/editor/postbdim.h"
#include "post/gerber/gerber_run.h"
#include "post/gerber/postgbra.h"
#include "post/gerber/postgbrm.h"
#include "post/gerber/postgbrp.h"
#include "post/print/postdclr.h"
#include "post/services/display_tables.h"
#include "post/services/host_services.h"
#include "post/services/output_settings.h"
#include "post/window/artwork_display.h"

namespace layps {

namespace {

// Caption and tag are a pair: "&Dimensions" has tag 157 in the environment table, in M_DimParams
// and in M_Dims alike.
void Item(rt::Menu& m, const char* caption, const char* tag) {
  m.SetCaption(caption);
  m.SetTag(tag);
}

// Labels made here are 195 high, so those with the same top line up: 120 for the upper row, 480
// for the lower.
void Labelled(rt::Label& l, const char* caption, const char* tag, double left, double top, double width) {
  l.SetCaption(caption);
  l.SetTag(tag);
  l.Move(left, top, width, 195);
}

}  // namespace

// The order is controls, menu texts, then connections, so the setters called while building reach
// none of the handlers connected below.
POSTMAIN::POSTMAIN() : layed::ViewWindow("POSTMAIN", 2) {
  SetCaption("Qarto32 - Postprocessing");
  SetTag("99628");
  SetBorderStyle(2);
  // The form has to see keys before the control with the focus, or Form_KeyDown, Form_KeyPress and
  // Form_KeyUp would miss those typed into a field.
  SetKeyPreview(true);
  // Large enough for the settings panel, the eleven buttons of each toolbar
  // column and the view.
  Move(1170, 1695, 12000, 7200);

  F_MenuPan.Move(0, 0, 9555, 795);
  Labelled(Label1, "Zoom Precision:", "991461", 60, 120, 1188);
  ZoomCombo.Move(30, 420, 1155, 315);
  cmdMagnify(0).Move(1290, 60, 345, 315);
  cmdMagnify(1).Move(1290, 420, 345, 315);
  RedrawBtn.SetCaption("Redra&w");
  RedrawBtn.SetTag("991094");
  RedrawBtn.Move(1680, 60, 1095, 315);
  ZoomMode.SetStyle(2);
  ZoomMode.Move(1680, 420, 1095, 315);
  GridCheck3D.SetCaption("Grid:");
  GridCheck3D.SetTag("99730");
  GridCheck3D.Move(2790, 120, 705, 195);
  F_GridSnap(0).Move(3540, 60, 1155, 315);
  Labelled(Label2, "Snap:", "991230", 4740, 120, 525);
  F_GridSnap(1).Move(5280, 60, 1095, 315);
  Labelled(Label3, "Asnap:", "99223", 6435, 120, 615);
  F_GridSnap(2).Move(7080, 60, 915, 315);
  Labelled(Label4, "Lsizes:", "99857", 2820, 480, 705);
  F_Tsizes.Move(3495, 420, 1215, 315);
  Labelled(Label5, "Agap:", "99183", 4740, 480, 525);
  F_Tgap.Move(5280, 420, 930, 285);
  Labelled(Label6, "Txtsizes:", "991342", 6240, 480, 795);
  F_Tsize.Move(7020, 420, 975, 315);
  Labelled(F_NetH, "Select Net:", "991183", 8100, 120, 1275);
  F_NetH.SetVisible(false);
  F_NetList.Move(8040, 420, 1395, 315);
  F_NetList.SetVisible(false);
  F_FSIPan.Move(0, 810, 555, 5265);
  F_OSTPan.Move(540, 810, 555, 5235);
  // The pitch of 420 equals the button height, so the buttons touch: button 10 starts at 60 + 4200
  // = 4260 and ends at 4680, within the lower panel's 5235. Both columns start hidden.
  for (int32_t i = 0; i <= 10; ++i) {
    F_FSI(i).Move(30, 60 + 420 * i, 450, 420);
    F_FSI(i).SetVisible(false);
    F_OST(i).Move(30, 60 + 420 * i, 450, 420);
    F_OST(i).SetVisible(false);
  }
  F_Busy.SetCaption("Busy");
  F_Busy.SetTag("99275");
  F_Busy.SetBackColor(0x0000FF);
  F_Busy.SetVisible(false);
  F_Busy.Move(60, 4680, 435, 255);
  ViewPicture.Move(3120, 1140, 6315, 2895);
  ViewPicture.SetScaleMode(3);
  ViewPicture.SetBackColor(0xFFFFFF);
  ViewHScroll.Move(1200, 5580, 9015, 255);
  ViewVScroll.Move(8505, 945, 255, 4575);
  ViewVScroll.SetValue(16000);
  F_Xpos.Move(1890, 5310, 1200, 255);
  F_Ypos.Move(1890, 5535, 1200, 255);
  F_MsgLine.SetBackColor(0xFF0000);
  F_MsgLine.SetForeColor(0x00FFFF);
  F_MsgLine.SetBorderStyle(1);
  F_MsgLine.Move(1380, 5910, 2430, 225);
  F_Bitm.SetVisible(false);

  Item(M_File, "&File", "9939");
  Item(M_Psetup, "Printer &Setup", "991079");
  Item(M_Print, "&Print", "9965");
  Item(M_PrintSchd, "Print Scheduler", "991077");
  Item(M_LoadBnotes, "Load &Notes", "15273");
  Item(M_LoadTnotes, "Load &Template Notes", "15274");
  Item(M_SaveBnotes, "Save N&otes", "15384");
  Item(M_SaveTnotes, "Save T&emplate Notes", "15385");
  Item(M_Asetup, "Gerber &Viewer Setup", "15513");
  Item(M_Scopy, "Copy Screen to Clipboard", "99492");
  M_Scopy.SetShortcut('C', 2);
  Item(M_Exit, "E&xit", "99593");
  Item(M_Layer, "&Layer", "9946");
  Item(M_PlaceLayer, "Place on:", "991050");
  M_PlaceLayer.SetEnabled(false);
  Item(M_LayComp, "&Comp Side", "9921");
  Item(M_LayCompSel, "Select Layer", "991180");
  Item(M_LaySold, "&Solder Side", "9981");
  Item(M_LaySoldSel, "Select Layer ", "991180");
  Item(M_Edit, "&Edit", "9933");
  // A single & marks the access key, and && shows as one &.
  static const char* const kEnvironments[][2] = {{"&Artwork&&Pwr/Gnd Planes", "152"},
                                                 {"Template (note&s)", "15414"},
                                                 {"&Dimensions", "157"},
                                                 {"&Template (dim)", "1516"},
                                                 {"&Copper", "9924"},
                                                 {"&Notes", "1513"},
                                                 {"&Gerber View", "1510"},
                                                 {"Bit&maps", "99242"}};
  // M_FSI counts from 1 and the table from 0: M_FSI(7), the Gerber view, takes row 6. Entry 1 is
  // the artwork, as CurrentEnvironment 1 is below, so a new row in the middle would shift the
  // captions.
  for (int32_t i = 1; i <= 8; ++i) Item(M_FSI(i), kEnvironments[i - 1][0], kEnvironments[i - 1][1]);
  Item(M_Bvias, "&Bury Vias", "154");
  Item(M_Uvias, "&Unbury Vias", "9987");
  Item(M_AddHrf, "Add Missing &Hrf Items", "1571");
  Item(M_Targets, "Add Targets/Venting&&Thieving Areas", "982");
  Item(M_Auto, "P&references", "99991");
  Item(M_Tbar, "Toolbar", "991324");
  M_Tbar.SetShortcut('B', 2);
  Item(M_Sbars, "Scroll Bars", "991161");
  M_Sbars.SetShortcut('R', 2);
  Item(M_Tpan, "Settings Panel", "991204");
  M_Tpan.SetShortcut('U', 2);
  Item(M_PlayerTop, "Active Layer On &Top", "99178");
  Item(M_LayerSq, "&Stacked Layers", "9982");
  Item(M_Colors, "Co&lors", "15127");
  Item(M_DimParams, "&Dimensions", "157");
  Item(M_TearDrop, "\"Tear &Drop\" pads", "15498");
  Item(M_Measure, "X/Y Coords:", "991417");
  M_Measure.SetShortcut('M', 2);
  M_Measure.SetChecked(true);
  Item(M_XYmeasure(0), "&Centre", "9916");
  Item(M_XYmeasure(1), "&Board Datum", "9913");
  Item(M_XYmeasure(2), "&RefPoint", "9969");
  Item(M_Map, "&Map", "9951");
  Item(M_Stat, "Sta&tistics", "991251");
  Item(M_Cmap, "&Components", "9922");
  Item(M_Dmap, "&Parts", "9932");
  Item(M_LSmap, "Pac&kages", "9949");
  Item(M_SSmap, "&Symbols", "9976");
  Item(M_Nmap, "&Nets", "9956");
  Item(M_BVmap, "&Buried Vias", "153");
  Item(M_View, "&View", "9991");
  Item(M_Vlay, "&Layout", "9948");
  Item(M_ActiveLayers, "&Active Layers", "998");
  Item(M_TrueSize, "&True Size", "9986");
  Item(M_PadFrame, "&Pad Frames", "9963");
  Item(M_Nodes, "&Nodes", "9959");
  Item(M_Ratsnest, "&Ratsnest", "9967");
  Item(M_Mirror, "&Mirror", "9953");
  Item(M_ViewHolesL, "&Holes", "1511");
  Item(M_Copper, "Co&pper", "99427");
  Item(M_Notes, "N&otes", "15293");
  Item(M_Bitmaps, "Bit&maps", "99242");
  Item(M_Dims, "&Dimensions", "157");
  Item(M_Mono, "Mono&chrome", "15291");
  Item(M_ArtworkView, "&Artwork", "151");
  Item(M_ArtThin, "&Centrelines", "155");
  Item(M_ArtNegative, "Display with Black Background", "15542");
  Item(M_OAmaskEdit, "Copper &Relieve Edit View", "15143");
  Item(M_Aholes, "Centre&holes", "15123");
  Item(M_AholS(1), "1/&1 Size", "1564");
  Item(M_AholS(2), "1/&2 Size", "1565");
  Item(M_AholS(3), "1/&3 Size", "1566");
  // The sizes start disabled. Their indexes 1 to 3 are the range of holeDivisor in
  // ArtworkViewState.
  for (int16_t i = 1; i <= 3; ++i) M_AholS(i).SetEnabled(false);
  Item(M_PanelOverview, "Panel Overview", "9839");
  Item(M_TemplateView, "&Template", "1515");
  Item(M_ViewHoles, "&Holes", "1511");
  Item(M_ViewLegend, "Legen&d", "15269");
  Item(M_Panel, "&Panel ", "1514");
  Item(M_TFullBoard, "&Full Board Outline", "158");
  Item(M_TAtargets, "Layer Alignment &Targets", "9838");
  Item(M_GerberView, "&Gerber View", "1510");
  Item(M_GbrNegative, "Display with Black Background", "15542");
  Item(M_Gerber, "&Gerber", "159");
  Item(M_GbrSetup, "&Setup", "9979");
  Item(M_DefArt, "Define Artworks", "15157");
  Item(M_DefMec, "Define Mech.Plot", "15158");
  Item(M_ExeGbr, "Execute(&Artworks)", "15218");
  Item(M_ExeGbrTmp, "Execute(&Template)", "15220");
  Item(M_ExeGbrMec, "Execute(&Mech.Plot)", "15219");
  Item(M_Drill, "&NC-Drill", "1512");
  Item(M_DrlSetup, "Setup", "991205");
  Item(M_ExeDrl, "Execute", "99667");
  Item(M_PickPlace, "P&&P", "15332");
  Item(M_PickGeneric, "&Generic Pick&&Place Output", "15231");
  Item(M_UnitMenu, "&Unit", "9988");
  Item(M_Inches, "&Inches", "9945");
  Item(M_Mm, "&Millimeters", "9952");
  // Kept blank, disabled and out of sight until AskYesNoByPopup puts a question into M_Query.
  Item(M_Conf, " ", "");
  M_Conf.SetVisible(false);
  M_Conf.SetEnabled(false);
  Item(M_Query, " ", "");
  Item(M_Yes, "Yes", "991426");
  Item(M_No, "No", "99938");
  Item(M_Help, "&?Help", "993");

  Load.connect([this] { Form_Load(); });
  Resize.connect([this] { Form_Resize(); });
  M_Tbar.Click.connect([this] { ToggleLayoutSwitch(ToolbarShown, M_Tbar); });
  M_Tpan.Click.connect([this] { ToggleLayoutSwitch(SettingsPanelShown, M_Tpan); });
  M_Sbars.Click.connect([this] { ToggleLayoutSwitch(ScrollBarsShown, M_Sbars); });
  // cancel is passed by reference, so Form_QueryUnload, and Form_Unload below, can answer through
  // it and keep the window open.
  QueryUnload.connect([this](int16_t& cancel, int16_t mode) { Form_QueryUnload(cancel, mode); });
  Unload.connect([this](int16_t& cancel) { Form_Unload(cancel); });
  ViewPicture.Paint.connect([this] { ViewPicture_Paint(); });
  ViewPicture.MouseMove.connect(
      [this](int16_t b, int16_t s, float x, float y) { ViewPicture_MouseMove(b, s, x, y); });
  ViewPicture.MouseUp.connect(
      [this](int16_t b, int16_t s, float x, float y) { ViewPicture_MouseUp(b, s, x, y); });
  KeyDown.connect([this](int16_t& k, int16_t shift) { Form_KeyDown(k, shift); });
  KeyPress.connect([this](int16_t& k) { Form_KeyPress(k); });
  KeyUp.connect([this](int16_t& k, int16_t shift) { Form_KeyUp(k, shift); });
  ConnectEnvironmentHandlers();
  ConnectItemEditor();
  ConnectDisplayToggles();
  ConnectArtworkMenus();
  ConnectGerberViewMenus();
  // The mailbox of the dialogs: "B" highlights the selected item again,
  // "PANND" pans the view to the point.
  F_Bitm.Change.connect([this] {
    const std::string word = rt::Trim(F_Bitm.Text());
    if (word == "B") {
      // The highlight is drawn between opening and closing the view context; a return in between
      // would leave the context open.
      OpenViewContext();
      HighlightSelectedItem();
      CloseViewContext();
    } else if (word == "PANND") {
      // Both centre values are taken over with no change of sign. They are set before the redraw,
      // which would otherwise show the old place.
      layed::View().viewCentreX = layed::PanTarget()[0];
      layed::View().viewCentreNegY = layed::PanTarget()[1];
      SyncScrollBars(layed::View().viewCentreX, layed::View().viewCentreNegY);
      RedrawScreen();
    }
    // Emptied so that the same word can arrive as a change again. The clearing itself can raise
    // Change once more; that word is empty, matches neither case and is not cleared again, so the
    // handler does not go round in circles.
    if (!word.empty()) F_Bitm.SetText("");
  });
  ConnectNetSelection();
  ConnectLineFields();
  ConnectGridFields();
  ConnectTemplateMenus();
  ConnectViaMenus();
  ConnectNotesMenus();
  ConnectPrintMenus();
  // The printers are counted when the File menu opens and not once at the start; with none, both
  // print entries are disabled.
  M_File.Click.connect([this] {
    const bool printer = rt::Printers().Count() > 0;
    M_Print.SetEnabled(printer);
    M_PrintSchd.SetEnabled(printer);
  });
  M_Exit.Click.connect([this] { Unload(); });
  M_Scopy.Click.connect([this] {
    frame::SetMenuHelpContext(1, 9, 0, 0);
    // The paint routine is handed over as a function, so the copy is drawn by the same code as the
    // screen.
    CopyViewToClipboard([this] { ViewPicture_Paint(); });
  });
  M_Help.Click.connect([] { frame::CallWinHelp(frame::Help().helpFilePath, 3, "Qarto32"); });
  // Yes and No just store the answer, which AskYesNoByPopup has set to false beforehand.
  M_Yes.Click.connect([this] { YesNoAnswer = true; });
  M_No.Click.connect([this] { YesNoAnswer = false; });
  M_XYmeasure.On(&rt::Menu::Click, [this](int16_t i) {
    CoordinateOrigin = i;
    for (int16_t k = 0; k <= 2; ++k) M_XYmeasure(k).SetChecked(k == i);
  });
  M_Measure.Click.connect([this] {
    DistanceMode = !DistanceMode;
    M_Measure.SetCaption(DistanceMode ? "Distance:" : "X/Y Coords:");
  });
  // The display unit is the dimensions' unit too.
  M_Inches.Click.connect([this] {
    SetDisplayUnit(0, M_Inches, M_Mm);
    // 0 is inches and 1 millimetres, the same values SetDisplayUnit gets, so the display and the
    // dimensions stay on one unit.
    OutputSettings().dimension.DimUnit = 0;
  });
  M_Mm.Click.connect([this] {
    SetDisplayUnit(1, M_Inches, M_Mm);
    OutputSettings().dimension.DimUnit = 1;
  });
  // The Gerber entries below get two Click handlers: this call adds the one that sets the help
  // position, the lines after it the one that does the work. Keep this call first, so that
  // handlers run in the order of connecting set the position before a dialog opens.
  ConnectDialogEntries();
  M_ExeGbr.Click.connect([this] {
    ExecuteGerberArtworks();
    RebuildShownReliefPads();
  });
  M_ExeGbrMec.Click.connect([] { ExecuteGerberMechanicalPlot(); });
  M_DefMec.Click.connect([] { DefineMechanicalPlot(); });
  // The dialog's Execute runs the Gerber output too, and so may the setup's
  // Define Artworks.
  M_DefArt.Click.connect([this] {
    DefineArtworks();
    RebuildShownReliefPads();
  });
  // A panel overview shows the copies the setup may have changed.
  M_GbrSetup.Click.connect([this] {
    GerberSetup();
    RebuildShownReliefPads();
    // Extents works the copies into the panel's size, so a changed count or step needs a redraw
    // while the overview is shown.
    if (CurrentEnvironment == 1 && ArtworkView().panelOverview) RedrawScreen();
  });
  ConnectDrillAndPickPlaceMenus();
}

// The dialogs of the menus that have not landed yet: each entry sets its
// context help position (menu in the bar, entry in the menu). The CAM extras
// dialog redraws the artworks it changes.
void POSTMAIN::ConnectDialogEntries() {
  struct Entry {
    rt::Menu* menu;
    int32_t bar, place;
  };
  // bar and place count from 1 in the order of the menus. Place 5 of bar 7 is left out here: it
  // belongs to Execute(Template), which stands between M_ExeGbr at 4 and M_ExeGbrMec at 6.
  const Entry entries[] = {{&M_DimParams, 4, 7}, {&M_GbrSetup, 7, 1}, {&M_DefArt, 7, 2},
                           {&M_DefMec, 7, 3},    {&M_ExeGbr, 7, 4},   {&M_ExeGbrMec, 7, 6},
                           {&M_DrlSetup, 8, 1},  {&M_ExeDrl, 8, 2},   {&M_PickGeneric, 9, 1}};
  // bar and place are copied into the handler, because the table is local and gone by the time of
  // a click; a captured reference to e would dangle.
  for (const Entry& e : entries)
    e.menu->Click.connect([bar = e.bar, place = e.place] { frame::SetMenuHelpContext(bar, place, 0, 0); });
  M_DimParams.Click.connect([] { ShowDimensionSettingsDialog(); });
  // The Map menu's lists: kinds 1..5 are the menu's items 2..6.
  rt::Menu* const maps[] = {&M_Cmap, &M_Dmap, &M_LSmap, &M_SSmap, &M_Nmap};
  for (int32_t kind = 1; kind <= 5; ++kind) {
    // kind is copied too, so a handler keeps the value of its own round: M_Nmap has kind 5 and
    // sets help place 6, one on because the statistics entry comes first.
    maps[kind - 1]->Click.connect([kind] {
      frame::SetMenuHelpContext(5, kind + 1, 0, 0);
      ShowPostInformationList(kind);
    });
  }
  M_Colors.Click.connect([this] {
    frame::SetMenuHelpContext(4, 6, 0, 0);
    ShowDialogModal(rt::Default<POSTDCLR>());
    // Without an accepted change the colour set and the picture stay as they are.
    if (MonocolourAccepted() == 0) return;
    SelectColourSet(TemplateEnvironment != 0 ? 2 : 0, -1);  // the template shows the monocolours
    RedrawScreen();
  });
  M_TearDrop.Click.connect([] {
    frame::SetMenuHelpContext(4, 8, 0, 0);
    ShowTearDropSettingsDialog();
  });
  // Heat-relief items generated over the main window's airgap; a redraw
  // shows them.
  M_AddHrf.Click.connect([this] {
    frame::SetMenuHelpContext(3, 11, 0, 0);
    rt::Screen().SetMousePointer(frame::kHourglass);
    // The result is kept so that the pointer is set back in either case, and before the redraw.
    // The airgap passed on is the window's TraceGap at the time of the click.
    const bool generated = ShowHeatReliefDialog(TraceGap);
    rt::Screen().SetMousePointer(frame::kDefaultPointer);
    if (generated) RedrawScreen();
  });
  M_Targets.Click.connect([this] {
    frame::SetMenuHelpContext(3, 12, 0, 0);
    ShowCamExtrasDialog();
    // DrawCamAdditions draws the targets and venting areas as part of an artwork, so the redraw is
    // tied to the environment that shows artworks.
    if (CurrentEnvironment == 1) RedrawScreen();  // the artwork environment
  });
}

// The answer comes back in YesNoAnswer. It is set to false first, so closing the menu without a
// choice counts as No. The method relies on ShowPopupAt returning after the menu has closed,
// because the question is taken out again straight after the call.
void POSTMAIN::AskYesNoByPopup(const std::string& text, double x, double y) {
  YesNoAnswer = false;
  const std::string kept = M_Query.Caption();
  // The menu is enabled and visible just for the popup; the last two lines hide it again, so it
  // does not stay among the window's menus.
  M_Conf.SetEnabled(true);
  M_Conf.SetVisible(true);
  M_Query.SetCaption(text);
  ShowPopupAt(M_Conf, x, y);
  M_Query.SetCaption(kept);
  M_Conf.SetEnabled(false);
  M_Conf.SetVisible(false);
}

}  // namespace layps
