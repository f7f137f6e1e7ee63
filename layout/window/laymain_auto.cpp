// The Auto menu: the clearance-check setup, automatic placement with the
// placement engine, the autorouters, fanouts and renumbering.
#include <string>
#include <vector>

#include "frame/app_registry.h"
#include "frame/dialog_routines.h"
#include "frame/error_table.h"
#include "frame/help.h"
#include "frame/messages.h"
#include "frame/startup_defaults.h"
#include "frame/window_services.h"
#include "layout/automation/dialogs/laysfout.h"
#include "layout/automation/dialogs/plcgpref.h"
#include "layout/automation/dialogs/plcopref.h"
#include "layout/automation/dialogs/pllglpar.h"
#include "layout/automation/fanout/fanout_generation.h"
#include "layout/automation/fanout/fanout_net_store.h"
#include "layout/automation/placement_engine_errors.h"
#include "layout/automation/placement_settings.h"
#include "layout/automation/renumbering.h"
#include "layout/data/component_ops.h"
#include "layout/data/item_groups.h"
#include "layout/data/moved_arcs.h"
#include "layout/data/tear_drop_ends.h"
#include "layout/data/trace_records.h"
#include "layout/data/view_state.h"
#include "layout/editing/command_state.h"
#include "layout/editing/mode_operations.h"
#include "layout/modes/placement_cells.h"
#include "layout/verify/clearance_setup.h"
#include "layout/window/laymain.h"
#include "layout/window/menu_item.h"
#include "platform/kernel.h"
#include "platform/placer.h"
#include "platform/runtime/win32/screen.h"

namespace layed {

namespace {

constexpr const char* kCrLf = "\r\n";

PlacementParameterRecord PlacementRecord() {
  const frame::DefaultSettings& d = frame::Defaults();
  PlacementParameterRecord r;
  r.clearanceX = d.placementClearanceX;
  r.clearanceY = d.placementClearanceY;
  r.boardEdgeClearance = d.placementEdgeClearance;
  r.gridSymbolId = PlacementPatterns().gridSymbol;
  r.zoneSymbolId = PlacementPatterns().zoneSymbol;
  r.padPitch = d.placementPadPitch;
  for (int k = 0; k < 4; ++k) {
    r.noRotateComponentSide[k] = PlacementNoRotateFlags()[static_cast<size_t>(k)];
    r.noRotateSolderSide[k] = PlacementNoRotateFlags()[static_cast<size_t>(k + 4)];
  }
  r.alignment = d.placementAlignment;
  return r;
}

// Tells the running application to start, or asks the host to start it.
void StartApplication(const std::string& name) {
  frame::StartOrActivateApp(name, 0);
  std::string caption;
  int32_t state = 0, a = 0, b = 0, c = 0;
  frame::ReadAppState(name, caption, state, a, b, c);
  if (!caption.empty()) frame::SendToApp(name, "ST");
}

}  // namespace

void LAYMAIN::ConnectAutoHandlers() {
  SetMenuItem(M_Auto, "&Auto", "9911");
  SetMenuItem(M_Acheck, "Auto&check", "1434");
  SetMenuItem(M_Aplace, "Auto&place", "99232");
  SetMenuItem(M_GrdPrefix, "Assign to Pattern by Prefix", "1433");
  SetMenuItem(M_OrntPrefix, "&Orientation Prefix", "9962");
  SetMenuItem(M_GlbParam, "&Global Parameters", "9943");
  SetMenuItem(M_AplaceSep, "-");
  SetMenuItem(M_AutoPlEcecute, "E&xecute", "99592");
  SetMenuItem(M_Autorouters, "Auto&routers", "1435");
  SetMenuItem(M_ArouteAS(1), "&Standard", "9983");
  SetMenuItem(M_ArouteAS(2), "&Velmora", "141");
  SetMenuItem(M_Aspectra, "Spe&cctra", "14190");
  SetMenuItem(M_Amaxroute, "&Maxroute", "145");
  SetMenuItem(M_AutFan, "Auto&fanouts", "14236");
  SetMenuItem(M_AutoFanSetup, "Setup", "14238");
  SetMenuItem(M_AutoFanGenerate, "Generate", "14237");
  SetMenuItem(M_Arenumb, "Autore&number", "1436");

  M_Acheck.Click.connect([] {
    frame::SetMenuHelpContext(5, 1, 0, 0);
    ShowClearanceCheckSetup();
  });
  M_GrdPrefix.Click.connect([] {
    frame::SetMenuHelpContext(5, 2, 1, 0);
    ShowPatternPrefixDialog();
  });
  M_OrntPrefix.Click.connect([] {
    frame::SetMenuHelpContext(5, 2, 2, 0);
    ShowOrientationPrefixDialog();
  });
  M_GlbParam.Click.connect([] {
    frame::SetMenuHelpContext(5, 2, 3, 0);
    ShowGlobalPlacementDialog();
  });
  M_AutoPlEcecute.Click.connect([this] { M_AutoPlEcecute_Click(); });
  M_ArouteAS.On(&rt::Menu::Click, [this](int16_t i) { M_ArouteAS_Click(i); });
  M_Aspectra.Click.connect([this] { StartTranslator("QRTTFSPC"); });
  M_Amaxroute.Click.connect([this] { StartTranslator("QRTTFMST"); });
  M_AutoFanSetup.Click.connect([] {
    frame::SetMenuHelpContext(5, 4, 1, 0);
    ShowFanoutSetupDialog();
  });
  M_AutoFanGenerate.Click.connect([this] { M_AutoFanGenerate_Click(); });
  M_Arenumb.Click.connect([this] { M_Arenumb_Click(); });
}

void LAYMAIN::M_AutoPlEcecute_Click() {
  frame::SetMenuHelpContext(5, 2, 4, 0);
  if (EditorBusy()) return;
  std::string& title = frame::Titles().currentModeName;
  const std::string savedTitle = title;
  title = frame::GetMessageText("Qarto32 - Autoplacer", "99611");
  const std::string question =
      frame::GetMessageText("Warning!", "991398") + kCrLf +
      frame::GetMessageText("Current positions of the components will be changed.", "99498") + kCrLf +
      frame::GetMessageText("Do you want to execute Autoplace?", "99581");
  if (frame::AskYesNo(question)) {
    rt::Screen().SetMousePointer(frame::kHourglass);
    int32_t flag = 0;
    RunAutoPlacement(flag);
    RedrawView();
    rt::Screen().SetMousePointer(frame::kDefaultPointer);
    RefreshViewPort();
    if (flag == 0) SetMessageLine(frame::GetMessageText("Placement Completed", "991052"));
  }
  title = savedTitle;
}

// The engine places every component inside its one PLCDLL_PlaceNextComponent
// call; the view is blanked to the outline first and stays open for the
// engine to draw into. Every run that passed the busy check ends with
// PLCDLL_DBaseClose.
void LAYMAIN::RunAutoPlacement(int32_t& flag) {
  std::string caption;
  frame::CheckAppsBusy(flag, caption);
  if (flag != 0) return;
  SetMessageLine(frame::GetMessageText("Placement in progress ...", "991053"));
  // Without its prefixes the engine would place by the wrong rules.
  flag = 1;
  if (!StorePatternCellNames()) return;
  const PlacementParameterRecord record = PlacementRecord();
  const auto fail = [this](bool viewOpen) {
    rt::Screen().SetMousePointer(frame::kDefaultPointer);
    if (viewOpen) CloseViewContext();
    ReportPlacementEngineError();
    PLCDLL_DBaseClose();
  };
  if (PLCDLL_SetParameters(record) == 0 || PLCDLL_DBaseOpen() == 0) {
    fail(false);
    return;
  }
  OpenViewContext();
  RemoveHighlight();
  PortPaintSkip = -1;
  RedrawView();
  PortPaintSkip = 0;
  G_SetStyle(2);
  G_SetColor(223);
  G_Rectangle(-220000000, -220000000, 440000000, 440000000, 0);
  G_SetStyle(0);
  G_SetColor(93);
  G_SetDrawMode(12);
  T_DrawAllRecords(-1, 1);
  G_SetDrawMode(View().drawFlags | 4);
  // The engine moves routed components without their tear drops and arcs:
  // those of the trace ends the run moved go, and the arcs are fitted to
  // their moved ends, also after a run that stopped halfway.
  const std::vector<TearDropEnd> tearDropEnds = ReadBoardTearDropEnds();
  const std::vector<ArcEnds> arcs = ReadTraceArcs();
  const bool placing = PLCDLL_PlaceLocked() != 0 && PLCDLL_PlaceFirstComponent() != 0;
  if (placing) PLCDLL_PlaceNextComponent();
  RefitMovedArcs(arcs);
  DeleteLostTearDrops(tearDropEnds);
  if (!placing) {
    fail(true);
    return;
  }
  CloseViewContext();
  rt::Screen().SetMousePointer(frame::kDefaultPointer);
  if (PLCDLL_GetErrorCode() == PLC_FINISHED) {
    PLCDLL_DBaseClose();
    flag = 0;
  } else {
    ReportPlacementEngineError();
    PLCDLL_DBaseClose();
  }
}

void LAYMAIN::M_ArouteAS_Click(int16_t index) {
  if (EditorBusy()) return;
  Command().CommandCursor = 0;
  SetMessageLine(frame::GetMessageText("Checking for nonorthogonal traces ... ", "1467"));
  SetMousePointer(frame::kHourglass);
  const bool found = FindNonOrthogonalTraces();
  if (found) {
    OpenViewContext();
    DrawNonOrthogonalTraces(-1);
    CloseViewContext();
  }
  SetMousePointer(frame::kDefaultPointer);
  SetMessageLine("");
  if (found) {
    frame::ReportError(200, frame::GetMessageText("Warning!", "991398") + kCrLf +
                                frame::GetMessageText("Nonorthogonal traces detected! ", "14159") + kCrLf +
                                frame::GetMessageText("Only orthogonal traces are accepted", "14163") +
                                kCrLf + frame::GetMessageText("as pre-routed by autorouter ", "1432"));
    if (frame::AskYesNo(frame::GetMessageText("Clear All Traces from the Board", "99416"))) {
      DeleteAllTraces();
      DeleteMarkedItems(3, 0, 2);
      ForgetNonOrthogonalTraces();
      RedrawView();
      RefreshViewPort();
    } else {
      M_Derr(7).SetChecked(true);
    }
  }
  E_SetString("ROUTERTYPE", index == 1 ? "STANDARD" : "VELMORA");
  StartApplication("QRTLAYRT");
  SetWindowState(1);
}

void LAYMAIN::StartTranslator(const std::string& name) {
  if (EditorBusy()) return;
  Command().CommandCursor = 0;
  StartApplication(name);
}

// The pads left pending are listed by side and net in the information window.
void LAYMAIN::M_AutoFanGenerate_Click() {
  frame::SetMenuHelpContext(5, 4, 2, 0);
  if (frame::AnotherAppBusy()) return;
  std::vector<FanoutNetRecord>& nets = FanoutNets();
  LoadFanoutNets(nets);
  if (nets.empty()) return;
  SetMousePointer(frame::kHourglass);
  const FanoutRunResult result = RunFanoutGeneration(nets, [this](const std::string& line) {
    F_MsgLine.SetCaption(line);
    F_MsgLine.Refresh();
  });
  SetMousePointer(frame::kDefaultPointer);
  RedrawView();
  if (result.pending > 0)
    frame::ShowInfoText(result.report, 0, 0);
  else
    SetMessageLine(frame::GetMessageText("All fanouts generated", "14242"));
}

namespace {

// A name no layout component bears, for the first of the two renames.
std::string TemporaryComponentName(int32_t id) {
  std::string name = "~" + std::to_string(id);
  while (OM_FindName(DB_LayCompMap(), name.c_str()) != 0) name += "~";
  return name;
}

}  // namespace

// The components are renamed in two rounds: each first gets a name no
// component bears, then its new one, so that a new name an old one still
// holds (R8 while the old R8 waits further down the list) never collides.
void LAYMAIN::M_Arenumb_Click() {
  frame::SetMenuHelpContext(5, 5, 0, 0);
  if (frame::AnotherAppBusy()) return;
  ShowRenumberDialog();
  RestoreViewFromCopy();
  const RenumberResult& request = Renumbering();
  if (request.accepted == 0) return;
  struct Rename {
    int32_t id;
    std::string name;
  };
  std::vector<Rename> renames;
  int32_t counter = request.startNumber;
  for (int32_t side : {0, 2}) {
    for (size_t n = 1; n < request.componentWorkList.size(); ++n) {
      const int32_t id = request.componentWorkList[n].componentId;
      LayoutComponentRecord r;
      if (L_ReadComponent(id, r) == 0 || (r.status & 2) != side) continue;
      renames.push_back({id, request.prefix + std::to_string(counter)});
      ++counter;
    }
  }
  int32_t error = 0;
  Command().CommandState = 5;  // the nodes and traces stay as they are
  // The view port shows each component as the view does.
  const auto drawInViewPort = [](int32_t id, int32_t drawMode) {
    Current().CurrentComponent = id;
    DrawStateInViewPort(1, drawMode);
  };
  for (const Rename& r : renames) {
    drawInViewPort(r.id, 6);
    OpenViewContext();
    EraseComponent(r.id);
    CloseViewContext();
    RenameComponent(error, r.id, TemporaryComponentName(r.id));
  }
  for (const Rename& r : renames) {
    RenameComponent(error, r.id, r.name);
    OpenViewContext();
    RedrawComponent(r.id);
    CloseViewContext();
    drawInViewPort(r.id, View().drawFlags);
  }
  Command().CommandState = 0;
  RefreshViewCopy(true);
}

}  // namespace layed
