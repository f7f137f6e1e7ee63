// The print scheduler's form: the job grid, the settings panel of the job
// being edited, the layer grids of the layout job, the scale set-up and the
// run loop.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "frame/system_tables.h"
#include "platform/runtime/controls/controls_basic.h"
#include "platform/runtime/controls/controls_grid.h"
#include "platform/runtime/forms/forms.h"
#include "post/print/print_jobs.h"
#include "post/print/print_scheduler.h"

namespace layps {

// The form of the print scheduler, shown modally through ShowPrintScheduler. Grid rows count from
// 0 and jobs from 1, so methods that take a job number and those that take a row differ by one.
class POSTPTSH : public rt::Form {
 public:
  POSTPTSH();

  rt::MSGrid F_LGrid{this, "F_LGrid"};
  rt::MSGrid F_PrintPageSetup{this, "F_PrintPageSetup"};
  // Must stay declared before the controls below. Members are built in the order of declaration,
  // and these controls take the address of their frame while being built.
  rt::ControlArray<rt::Frame> F_SetPan{this, "F_SetPan", 0, 3};
  // Layout
  rt::CheckBox F_Notes{&F_SetPan(0), "F_Notes"};
  rt::CheckBox F_Mirr{&F_SetPan(0), "F_Mirr"};
  rt::CheckBox F_Copper{&F_SetPan(0), "F_Copper"};
  rt::CheckBox F_BitMaps{&F_SetPan(0), "F_BitMaps"};
  rt::CheckBox F_Dims{&F_SetPan(0), "F_Dims"};
  rt::CheckBox F_MonoColor{&F_SetPan(0), "F_MonoColor"};
  rt::CheckBox F_SepLayers{&F_SetPan(0), "F_SepLayers"};
  rt::CheckBox F_TrueSize{&F_SetPan(0), "F_TrueSize"};
  rt::CheckBox F_PadFrms{&F_SetPan(0), "F_PadFrms"};
  rt::CheckBox F_Lholes{&F_SetPan(0), "F_Lholes"};
  rt::Label F_LayerLabel{&F_SetPan(0), "F_LayerLabel"};
  // Two grids of 16 rows share the 32 layers.
  rt::ControlArray<rt::MSGrid> F_LayerGrid{&F_SetPan(0), "F_LayerGrid", 0, 1};
  // Template
  rt::CheckBox F_Holes{&F_SetPan(1), "F_Holes"};
  rt::CheckBox F_Legend{&F_SetPan(1), "F_Legend"};
  rt::CheckBox F_Panel{&F_SetPan(1), "F_Panel"};
  rt::CheckBox F_TFullBoard{&F_SetPan(1), "F_TFullBoard"};
  rt::CheckBox F_TAtargets{&F_SetPan(1), "F_TAtargets"};
  // Gerber view
  rt::CheckBox F_Negative{&F_SetPan(2), "F_Negative"};
  // Artwork (index 1 is not used)
  rt::ControlArray<rt::CheckBox> F_Artopts{&F_SetPan(3), "F_Artopts", 0, 10};
  rt::CheckBox F_ArtNegative{&F_SetPan(3), "F_ArtNegative"};
  rt::CheckBox F_CenterLine{&F_SetPan(3), "F_CenterLine"};
  rt::CheckBox F_Centholes{&F_SetPan(3), "F_Centholes"};
  rt::Frame F_CentHFrm{&F_SetPan(3), "F_CentHFrm"};
  rt::Label F_Slab{&F_CentHFrm, "F_Slab"};
  // Starts at 1 so that the index can serve as the hole divisor.
  rt::ControlArray<rt::OptionButton> F_CentHOpt{&F_CentHFrm, "F_CentHOpt", 1, 3};
  rt::CommandButton F_AddNets{&F_SetPan(3), "F_AddNets"};
  // Buttons
  rt::Frame F_ButtonPan{this, "F_ButtonPan"};
  rt::CommandButton F_Set{&F_ButtonPan, "F_Set"};
  rt::CommandButton F_Accept{&F_ButtonPan, "F_Accept"};
  rt::CommandButton F_Cancel{&F_ButtonPan, "F_Cancel"};
  rt::CheckBox F_Pause{&F_ButtonPan, "F_Pause"};
  rt::CommandButton F_Restart{&F_ButtonPan, "F_Restart"};
  rt::CommandButton F_Print{&F_ButtonPan, "F_Print"};
  rt::CommandButton F_Close{&F_ButtonPan, "F_Close"};
  rt::Label F_MsgLine{this, "F_MsgLine"};

  std::vector<PrintJobRecord> PrintJobList;  // element 0 unused
  // The copy being edited; blank while no settings panel is open.
  PrintJobRecord EditedJob;
  // Starts as a copy of the frame's layer table, so that hiding a layer for printing does not hide
  // it elsewhere.
  std::array<frame::LayerTableEntry, 32> SchedulerLayerTable{};
  // True while a run waits for new paper; Continue, the pause box or a cancel sets it to false.
  bool PrintPauseWait = false;

  void ShowSchedulerMessage(const std::string& text);
  void SetScaleOffset();

 private:
  void SetupScheduler();
  void BuildJobList();
  void FillLayerGrids();
  // Takes a job number from 1. Without `full` only the print column is refreshed; with it
  // EditedJob is replaced as well.
  void ShowJob(int32_t job, bool full);
  // Takes a grid row or -1: -1 returns to the list, 0 to 2 open their own panels and anything else
  // opens the artwork panel.
  void ShowSettingsPanel(int32_t kind);
  void RowClick();
  void OptionChanged();
  // `grid` is 0 for the first 16 layers and 1 for the rest; the layer is the grid's current row.
  void FlipLayer(int32_t grid);
  // Takes the one-based artwork number, not the grid row.
  void OpenReferenceNets(int32_t artwork);
  void RunJobs();
  int32_t RunJob(int32_t n, PrintJobRecord& job);

  SheetHost Host();
  int32_t PrintLayoutJob(PrintJobRecord& job);
  int32_t PrintTemplateJob(PrintJobRecord& job);
  int32_t PrintGerberViewJob(PrintJobRecord& job);
  int32_t PrintArtworkJob(PrintJobRecord& job, int32_t artwork);
  void DrawLayoutSheet(const PrintJobRecord& job, int32_t layer, int32_t viewFlags, int32_t mono);
};

// The links of the scheduler now shown.
PrintSchedulerLinks& SchedulerLinks();
// The printer's copies and orientation from the main window's settings; a
// printer that refuses them keeps its own.
void ApplyPrinterSettings();

}  // namespace layps
