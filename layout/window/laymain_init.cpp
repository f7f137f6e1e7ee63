// The main window's (re)initialisation from the design and the settings,
// the default board, the placement state, the function buttons of a mode and
// the settings-panel fills.
#include <cstdint>
#include <string>

#include "frame/design_attach.h"
#include "frame/error_table.h"
#include "frame/menu_profile.h"
#include "frame/messages.h"
#include "frame/settings.h"
#include "frame/startup_defaults.h"
#include "frame/system_tables.h"
#include "frame/text_routines.h"
#include "frame/toolbox_pictures.h"
#include "layout/automation/placement_settings.h"
#include "layout/automation/tear_drop_options.h"
#include "layout/data/board.h"
#include "layout/data/editor_options.h"
#include "layout/data/library_dialog_exchange.h"
#include "layout/data/text_blocks.h"
#include "layout/data/trace_drawing.h"
#include "layout/data/trace_records.h"
#include "layout/data/view_state.h"
#include "layout/dialogs/layboard.h"
#include "layout/dialogs/qrtshort.h"
#include "layout/editing/band_steps.h"
#include "layout/editing/command_state.h"
#include "layout/modes/placement_cells.h"
#include "layout/verify/layntest.h"
#include "layout/verify/net_test.h"
#include "layout/window/laymain.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/forms/project.h"

namespace layed {

namespace {

// Both values are edit modes: they go into Command().EditMode and index the M_FSI menu entries and
// the records of ToolboxModes(). A design without a board outline is held in kModeBoardOutline;
// kModeComponents follows once the default board has supplied one.
constexpr int32_t kModeComponents = 1;
constexpr int32_t kModeBoardOutline = 6;

}  // namespace

// The order matters: open tools are closed first, then the tables are loaded, then the menus and
// combos that read them are filled, and last the edit mode is chosen from whether an outline
// exists. Initialising is -1 meanwhile, and both ways out set it back to 0.
void LAYMAIN::InitialiseFromSettings() {
  Initialising = -1;
  ResetNetTestResults();
  Command().NetFromNetTest = 0;
  CloseNetTestWindow();
  M_UnroutesOff.SetEnabled(false);
  // The tick is read before it is cleared below, so that M_Short_Click can bring the toolbox back
  // near the end, when the shortcut keys have been read again.
  const bool toolboxWasOn = M_Short.Checked();
  CloseFloatingToolbox();
  M_Short.SetChecked(false);
  if (LibraryDialog().unload) LibraryDialog().unload();
  frame::Titles().currentModeName.clear();

  int32_t database = 0;
  frame::GetCurrentDatabase(database);
  // With no current database there is nothing to fill the window from. The net test and the
  // toolbox stay closed, and the menus and combos keep what they held.
  if (database == 0) {
    Initialising = 0;
    return;
  }
  frame::InitDefaultSettings();
  TearDropOptions() = frame::Defaults().tearDrop;
  frame::ReadIniFileName();
  frame::LoadSystemTables();
  frame::LoadLayerTable();
  EnsureBoardSymbols();
  frame::ReadDirectories();
  frame::ReadLibraryLists();
  frame::ReadShortcutKeys();
  frame::ReadPackagingPreferences();
  int32_t changed = 0;
  RemoveBrokenTraces(changed);
  if (changed != 0) MakeHeap(KRN_HEAP_BEND_POINTS, 0);
  M_Short.SetEnabled(frame::Settings().ShortcutCount() >= 1);
  EnsureDefaultViaPadstacks();

  // The first entry of each list becomes the starting gap, width and radius, so the tables must be
  // loaded by now.
  frame::SystemTables& t = frame::Tables();
  TraceGap = t.defaultGaps[0];
  TraceWidth = t.lineWidthList[0];
  ArcRadius = frame::Defaults().arcRadiusList[0];
  const int32_t background = frame::Tables().displayColours[63].colour;
  ViewPicture.SetBackColor(background);
  F_PicView.SetBackColor(background);
  GridCheck3D.SetValue(View().gridShown != 0 ? 1 : 0);

  // Component entries carry their layer number, 0 to 15. Solder entries run backwards: entry 16
  // shows layer 31 and entry 31 shows layer 16, so entry and layer add up to 47.
  for (int32_t i = 0; i <= 15; ++i) {
    M_SelLayC(i).SetCaption(frame::LayerTable()[static_cast<size_t>(i)].Name);
    M_SelLayC(i).SetChecked(false);
    M_SelLayS(16 + i).SetCaption(frame::LayerTable()[static_cast<size_t>(31 - i)].Name);
    M_SelLayS(16 + i).SetChecked(false);
  }
  const auto& layers = frame::Startup().currentLayers;
  // The ticks come after the loop, which cleared them all. A current solder layer of 30 ticks
  // entry 47 - 30 = 17; a layer that has no entry in its menu ticks nothing.
  if (M_SelLayC.Exists(layers[0])) M_SelLayC(layers[0]).SetChecked(true);
  if (M_SelLayS.Exists(47 - layers[1])) M_SelLayS(47 - layers[1]).SetChecked(true);
  View().layerSide = 0;
  M_LayComp.SetChecked(true);
  M_LaySold.SetChecked(false);
  ZoomMode.SetListIndex(kZoomCurrent);

  FillAngleCombo("");

  FillSizeLists();
  FillGridCombos();
  // A zoom of 0 counts as not set and takes the default before the zoom combo is filled.
  if (View().viewZoom == 0) View().viewZoom = frame::Tables().defaultZoom;
  FillZoomCombo();
  FillViaList();
  ShowGapValue();
  FillNetList();
  FillTextSizeList(F_Tsize);

  Options().measureOrigin = 0;
  M_XYMeasure(0).SetChecked(true);
  M_XYMeasure(1).SetChecked(false);
  M_XYMeasure(2).SetChecked(false);
  T_MaskAllRecords(1, 1);
  OM_MaskAll(DB_TraceMap(), 1, 1);
  // A via saved while a command had it hidden (a trace edit, the pattern
  // modes) is drawn again as its traces are.
  OM_MaskAll(DB_ViaMap(), 1, 1);
  UpdateBoardFrame();
  if (Board().boardOutlineExists != 0) {
    // Trace -1 is the board outline. Its own mask is set after the calls that mask all records, so
    // they cannot overwrite it.
    O_Mask(T_Trace(-1), 0, 1);
  } else {
    // The old mode's entry is unticked before EditMode changes, because EditMode is what finds it.
    M_FSI(Command().EditMode).SetChecked(false);
    Command().EditMode = kModeBoardOutline;
    F_TypeSize.SetVisible(true);
    F_Isizes.SetVisible(true);
  }
  SetupModeFunctions(Command().EditMode);
  M_FSI(Command().EditMode).SetChecked(true);
  M_Inches.SetChecked(frame::Startup().displayUnit == 0);
  M_Mm.SetChecked(frame::Startup().displayUnit != 0);
  if (toolboxWasOn) M_Short_Click();
  AffectedTraces().assign(1, 0);
  // This comes after Board Outline mode is set up, since the default board may leave that mode
  // again.
  if (Board().boardOutlineExists == 0) DefaultBoardFromSettings();
  ForgetNonOrthogonalTraces();
  NetSplitOfferStep = 0;
  FitViewPort();
  View().copperShown = -1;
  ShowDisplayOptionMarks();
  F_NetList.SetVisible(false);
  F_NetH.SetVisible(false);
  Initialising = 0;
}

// LayDefBord holds a switch and a format, parted by the first comma. "1,ABC" passes "ABC" to the
// board dialog, "0,ABC" does nothing, and a bare "1" passes an empty text. The dialog is loaded
// but not shown here; the format reaches it through F_DefFrmtExchg.
void LAYMAIN::DefaultBoardFromSettings() {
  frame::ReadIniFileName();
  const std::string v = frame::ReadIniString("FORMATS", "LayDefBord", "none");
  if (v == "none") return;
  const size_t comma = v.find(',');
  if (rt::Val(v.substr(0, comma)) != 1) return;
  BoardDialogMode() = 0;
  LAYBOARD& board = rt::Default<LAYBOARD>();
  board.Load();
  board.F_DefFrmtExchg.SetText(comma == std::string::npos ? std::string() : v.substr(comma + 1));
  board.Unload();
  // Only an outline that now exists leaves Board Outline mode.
  UpdateBoardFrame();
  if (Board().boardOutlineExists == 0) return;
  O_Mask(T_Trace(-1), 0, 1);
  M_FSI(Command().EditMode).SetChecked(false);
  Command().EditMode = kModeComponents;
  F_TypeSize.SetVisible(false);
  F_Isizes.SetVisible(false);
  SetupModeFunctions(Command().EditMode);
  M_FSI(Command().EditMode).SetChecked(true);
}

// When the cell symbols cannot be loaded, the placement state stays as it was.
void LAYMAIN::ResetPlacementState() {
  if (!LoadPlacementCellSymbols()) return;
  PlacementPatterns().cellDisplayKind = 0;
  LoadPatternCellNames();
  PlacementNoRotateFlags().fill(0);
  ResetPlacementDisplayState();
  CheckPatternMenu(99, false);
}

// The mode indexes ToolboxModes() directly with no range test, so callers must pass one that has a
// record.
void LAYMAIN::SetupModeFunctions(int32_t mode) {
  const bool patterns = mode == 7 || mode == 8;
  if (patterns) {
    ResetPlacementCellsDisplay();
    CheckPatternMenu(99, false);
  }
  M_PlCells.SetEnabled(!patterns);
  M_SPlCells.SetEnabled(!patterns);
  const frame::ToolboxModeRecord& record = frame::ToolboxModes()[static_cast<size_t>(mode)];
  // A count instead of a flag, so a nested set-up does not end the outer one's.
  ButtonSetup += 1;
  for (int32_t i = 0; i <= 10; ++i) {
    const frame::ToolboxFunctionEntry& e = record.Functions[static_cast<size_t>(i)];
    rt::SSRibbon& button = F_FSI(i);
    button.SetDisplayProperty(4, 2);
    frame::ShowToolboxCell(button, &P_FSI, record.FirstPicture + i, e.Hint);
    button.SetEnabled(e.Enabled != 0);
    // A function that is not enabled is hidden and skipped, so its button keeps the value it had
    // in the mode before.
    if (e.Enabled == 0) {
      button.SetVisible(false);
      continue;
    }
    button.SetVisible(true);
    button.SetValue(e.Pressed != 0);
    if (e.Pressed != 0) SetupFunctionOptions(mode, i);
  }
  ButtonSetup -= 1;
  EnableView();
}

// Slot 0 of the table is not listed, so pad stack n stands at list position n - 1: a table of size
// 4 gives three entries, and pad stack 3 selects position 2. An empty table gives a count of -1
// and an empty list. A current number outside 1 to count selects nothing.
void LAYMAIN::FillViaList() {
  const auto& table = Vias().viaPadStackTable;
  const int32_t count = static_cast<int32_t>(table.size()) - 1;
  F_VpadStack.Clear();
  for (int32_t n = 1; n <= count; ++n) F_VpadStack.AddItem("#" + rt::Str(n));
  const int32_t current = Vias().viaPadStack;
  if (current > 0 && current <= count) F_VpadStack.SetListIndex(current - 1);
}

}  // namespace layed
