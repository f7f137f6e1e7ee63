#include "post/gerber/gerber_run.h"

#include <algorithm>
#include <string>

#include "frame/error_table.h"
#include "frame/file_routines.h"
#include "frame/message_box.h"
#include "frame/messages.h"
#include "frame/system_tables.h"
#include "frame/window_services.h"
#include "layout/automation/copper_areas.h"
#include "layout/data/board.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/forms/project.h"
#include "platform/runtime/user/user.h"
#include "platform/runtime/win32/screen.h"
#include "post/drill/cam_extras.h"
#include "post/gerber/apertures.h"
#include "post/gerber/copper_writers.h"
#include "post/gerber/graphic_writers.h"
#include "post/gerber/job_report.h"
#include "post/gerber/line_writer.h"
#include "post/gerber/outline_writers.h"
#include "post/gerber/postgbre.h"
#include "post/gerber/pour_writers.h"
#include "post/gerber/run_state.h"
#include "post/services/aperture_table.h"
#include "post/services/artworks.h"
#include "post/services/containment.h"
#include "post/services/design_context.h"
#include "post/services/design_data.h"
#include "post/services/host_services.h"
#include "post/services/hr_pads.h"
#include "post/services/output_constants.h"
#include "post/services/output_format.h"
#include "post/services/output_settings.h"
#include "post/services/post_messages.h"

namespace layps {

namespace {

std::string M(std::string_view text, std::string_view number) { return frame::GetMessageText(text, number); }

void ShowRunning(bool running) {
  if (rt::Exists<POSTGBRE>() && rt::Default<POSTGBRE>().Loaded())
    rt::Default<POSTGBRE>().ShowRunning(running);
}

// The CAM extras are not plotted yet: a run that would need them stops
// before its first file rather than leave them out.
bool NeedsMissingOutput() {
  const CamExtrasRecord& c = CamExtras().record;
  std::string extras;
  auto add = [&extras](int32_t flags, const char* name) {
    if (flags == 0) return;
    if (!extras.empty()) extras += ", ";
    extras += name;
  };
  add(c.AreaFlags, "Thieving/Venting Areas");
  add(c.AlignTargetFlags, "Alignment Targets");
  add(c.PinTargetFlags, "Locating-Pin Targets");
  add(c.CouponFlags, "Test Coupons");
  if (extras.empty()) return false;
  frame::ShowMessageBox(extras + ": not plotted in Gerber output",
                        frame::kButtonsOk + frame::kIconExclamation, PostMessageTitle());
  return true;
}

void SetNumberFormatOfRun() {
  const GerberSettings& g = OutputSettings().gerber;
  OutputNumberFormat& f = NumberFormat();
  f.unitFactor = UnitConstants().unitFactor[g.XYcunit == 1 ? 1 : 0];
  f.integerDigits = g.XYFormB;
  f.decimalDigits = g.XYFormA;
  f.scale = g.XYScale;
  f.zeroOmission = g.OMZeros;
  SetupNumberFormat();
  Film() = FilmPlacement{};
}

// Opens the file of artwork `index` (or file kind -2, -29) with the layer
// code offset and writes its header of `headerKind` and apertures.
void OpenRunFile(int32_t& stop, int32_t index, int32_t headerKind, int32_t codeOffset = 0,
                 int32_t negative = 0, int32_t plane = 0) {
  GerberRunState& run = GerberRun();
  std::string name;
  MakeGerberFileName(index, codeOffset, name);
  run.outputPath = OutputDirectoryWithSlash() + name;
  if (rt::Exists<POSTGBRE>() && rt::Default<POSTGBRE>().Loaded()) {
    POSTGBRE& d = rt::Default<POSTGBRE>();
    d.F_Output.SetCaption(M("Disk File: ", "15192") + run.outputPath);
    d.F_Output.Refresh();
  }
  OpenGerberOutputFile(stop);
  if (stop != 0) return;
  // Each file starts with a move: the pen is nowhere in a new file.
  run.penX = kPenSentinel;
  run.penY = kPenSentinel;
  WriteGerberHeader(stop, headerKind, negative, plane);
  if (stop == 0 && OutputSettings().gerber.OutFormat == 1) WriteApertureList(stop);
  run.writtenSelect.clear();
}

void CloseRunFile(int32_t& stop) {
  GerberRunState& run = GerberRun();
  WriteGerberFileEnd(stop);
  if (stop != 0) return;
  GerberRunFiles().Close(stop, run.outputFile);
  run.fileOpen = 0;
}

// The items of one copy; `opening` (the first pass of an artwork with pour
// areas) cuts out of the pour what the items need as clearance.
void WriteArtworkItems(int32_t& stop, const ArtworkRecord& a, int32_t index, int32_t opening) {
  const int32_t layer = a.layer;
  const bool copper = layer >= 1 && layer <= 30;
  const bool plane = a.copperPourAreas != 0;
  const GerberSettings& g = OutputSettings().gerber;
  const bool singleFile = g.OutFormat == 1 && g.PosNegSingle != 0;
  if (opening != 0) {
    WriteRelieveAreaItems(stop, layer, 0);
    if (stop == 0 && !singleFile && plane) WriteRelieveAreaFill(stop, layer);
  }
  if (stop == 0 && a.boardOutline != 0) WriteBoardOutline(stop, opening, a.fullBoardOutline, 0, 0);
  if (stop == 0 && copper && (a.pmdPads != 0 || a.smdPads != 0)) {
    if (plane) {
      WritePouredArtworkPads(stop, index, layer, opening);
      if (stop == 0) WriteHrPads(stop, index, layer, opening);
    } else {
      WriteComponentPads(stop, index, layer, 0);
    }
  }
  if (stop == 0 && copper && a.viaPads != 0) {
    if (plane) MarkViasInPourAreas(opening != 0 ? -1 : 0, a);
    WriteViaPads(stop, layer, opening);
    if (plane) MarkViasInPourAreas(0, a);
  }
  if (stop == 0 && a.graphicPrimitives != 0) WriteComponentGraphics(stop, layer, opening);
  if (stop == 0 && a.copperPlanes != 0) WritePlaneItems(stop, layer, opening);
  if (stop == 0 && copper && a.traceSegments != 0) WriteTraces(stop, layer, opening);
  if (stop == 0 && a.texts != 0) WriteLayoutTexts(stop, layer, opening);
}

// The copies of the artwork's items, column by column.
void WriteArtworkCopies(int32_t& stop, const ArtworkRecord& a, int32_t index, int32_t opening) {
  GerberRunState& run = GerberRun();
  for (int32_t column = 1; column <= run.stepsAcross && stop == 0; ++column) {
    for (int32_t row = 1; row <= run.stepsUp && stop == 0; ++row) {
      run.stepColumn = column;
      run.stepRow = row;
      WriteArtworkItems(stop, a, index, opening);
    }
  }
}

// An artwork with pour areas is written in two passes: the opening pass
// (the pour, and every item's clearance cut out of it) and the normal pass.
// Apart they go to a negative file (layer code + 50) and a positive one; as
// a single RS-274-X image into one file of dark and clear layers.
void WriteArtwork(int32_t& stop, int32_t index) {
  GerberRunState& run = GerberRun();
  const ArtworkRecord& a = Artworks()[static_cast<size_t>(index)];
  const GerberSettings& g = OutputSettings().gerber;
  const bool x = g.OutFormat == 1;
  const bool singleFile = x && g.PosNegSingle != 0;
  for (int32_t l = 0; l <= 31; ++l) frame::SetLayerVisibility(l, 0);
  int32_t passes = 1;
  int32_t opening = 0;
  run.plane = 0;
  if (a.copperPourAreas != 0) {
    passes = 2;
    run.plane = -1;
    opening = -1;
    ShowGerberAction(M("Preparing HR Pads for plotting ", "15560") + rt::Trim(a.layerName));
    layed::CollectCopperAreaOutlines(PreparedCopperAreas(), a.layer);
    BuildHrPadSymbol(a);
  }
  run.caption = rt::Trim(a.layerName);
  run.layerTag = "LAYER" + rt::CStr(a.layer);
  run.mirror = a.mirror;
  frame::SetLayerVisibility(a.layer, -1);
  run.writtenSelect.clear();
  const int32_t negativeCode = singleFile ? 0 : 50;
  bool openNewFile = true;
  for (int32_t pass = 0; pass < passes && stop == 0; ++pass) {
    if (openNewFile) {
      OpenRunFile(stop, index, 1, opening != 0 ? negativeCode : 0, opening != 0 ? -1 : 0, run.plane);
      if (stop != 0) return;
    }
    Film().camShiftX = 0;
    Film().camShiftY = 0;
    run.stepColumn = 1;
    run.stepRow = 1;
    layed::UpdateBoardFrame();
    if (x) WriteStepAndRepeat(stop);
    if (stop == 0 && singleFile && run.plane != 0 && opening != 0) {
      WriteLayerStart(stop, run.layerTag + "CPOUR", 0);
      for (int32_t column = 1; column <= run.stepsAcross && stop == 0; ++column) {
        for (int32_t row = 1; row <= run.stepsUp && stop == 0; ++row) {
          run.stepColumn = column;
          run.stepRow = row;
          WritePourAreas(stop, a.layer);
        }
      }
      if (stop == 0) WriteLayerStart(stop, run.layerTag + "CRELIEVE", -1);
    }
    if (stop == 0 && singleFile && run.plane != 0 && opening == 0)
      WriteLayerStart(stop, run.layerTag + "CFILL", 0);
    if (stop == 0) WriteArtworkCopies(stop, a, index, opening);
    if (stop != 0) return;
    opening = 0;
    openNewFile = !(singleFile && pass == 0 && run.plane != 0);
    if (openNewFile) CloseRunFile(stop);
  }
}

// The relieve symbol whose items the opening passes plot; id 0 when it
// cannot be made.
void EnsureAirgapMaskSymbol() {
  int32_t id = SpecialSymbolId(SpecialSymbol::kAirgapMask);
  if (S_Symbol(id) == 0 && S_CreateSymbol(id, SpecialSymbolName(SpecialSymbol::kAirgapMask)) != id) {
    ShowPostMessage(9, "");
    id = 0;
  }
  if (id != 0) O_Mask(S_Symbol(id), 2, 2);
  GerberRun().airgapMaskSymbol = id;
}

// The plot extent of a mechanical plot side: the board frame widened by the
// dimensions and board notes the side shows.
void GetMechanicalPlotExtent(int32_t side) {
  layed::UpdateBoardFrame();
  const layed::BoardFacts& b = layed::Board();
  int32_t left = b.boardFrame[0], bottom = b.boardFrame[1], right = b.boardFrame[2], top = b.boardFrame[3];
  const MechanicalPlotSide& s = MechanicalPlot()[static_cast<size_t>(side)];
  auto widen = [&](SpecialSymbol symbol) {
    int32_t frame[4] = {};
    const int32_t id = SpecialSymbolId(symbol);
    if (S_Symbol(id) == 0 || S_FrameSymbolItems(id, 1, frame) <= 0) return;
    left = std::min(left, frame[0]);
    bottom = std::min(bottom, frame[1]);
    right = std::max(right, frame[2]);
    top = std::max(top, frame[3]);
  };
  if (s.dimensions != 0) widen(SpecialSymbol::kBoardDimensions);
  if (s.boardNotes != 0) widen(SpecialSymbol::kBoardNotes);
  FilmPlacement& film = Film();
  film = FilmPlacement{};
  film.templateOrPlotRun = true;
  film.plotLeft = left;
  film.plotBottom = bottom;
  film.plotRight = right;
  GerberRun().plotWidth = rt::ClampLng(static_cast<double>(right) - left);
  GerberRun().plotHeight = rt::ClampLng(static_cast<double>(top) - bottom);
}

void WriteMechanicalPlot(int32_t& stop) {
  GerberRunState& run = GerberRun();
  layed::UpdateBoardFrame();
  run.plane = 0;
  run.mirror = 0;
  run.writtenSelect.clear();
  for (int32_t side = 0; side <= 1 && stop == 0; ++side) {
    const MechanicalPlotSide& s = MechanicalPlot()[static_cast<size_t>(side)];
    if (s.sideOn == 0) continue;
    run.caption = side == 0 ? M("Mech.Plot (Comp.Layer)", "15288") : M("Mech. Plot (Sold.Layer)", "15287");
    run.layerTag = side == 0 ? "MPLOTCL" : "MPLOTSL";
    OpenRunFile(stop, side == 0 ? -2 : -29, 3);
    if (stop != 0) return;
    GetMechanicalPlotExtent(side);
    run.mirror = s.mirror;
    WriteMechanicalPlotSide(stop, side);
    if (stop == 0) CloseRunFile(stop);
  }
}

}  // namespace

void RunGerberOutput() {
  GerberRunState& run = GerberRun();
  if (run.running != 0) {
    CancelRequested() = true;
    return;
  }
  const bool mechanical = GerberRunMode().mechanicalPlot != 0;
  if (!mechanical && ArtworkCount() == 0) {
    ShowPostMessage(2, "");
    return;
  }
  if (!mechanical && NeedsMissingOutput()) return;
  if (!DesignValuesFitTheBoard()) return;
  rt::Screen().SetMousePointer(frame::kHourglass);
  const GerberSettings& g = OutputSettings().gerber;
  if (g.OutFormat == 1 || g.AutoApt != 0) {
    ShowGerberAction(M("Creating Aperture List", "15477"));
    AutogenerateApertureTable();
    ViewerApertureTableAutogenerated() = true;
  } else {
    int32_t error = 0;
    LoadApertureTable(error, ".APT");
    if (error != 0) {
      rt::Screen().SetMousePointer(frame::kDefaultPointer);
      return;
    }
  }
  run.running = 1;
  CancelRequested() = false;
  GerberRunFiles().Discard();
  ConvertOffsetsToUnits();
  ClearUsedApertureGrid();
  ShowRunning(true);
  SetNumberFormatOfRun();
  run.fileOpen = 0;
  run.penX = kPenSentinel;
  run.penY = kPenSentinel;
  run.reportedMissing = 0;
  run.stepsAcross = std::max(1, StepRepeat().copiesX);
  run.stepsUp = std::max(1, StepRepeat().copiesY);
  // Vias are written by their walk mark; the design load marks only traces.
  OM_MaskAll(DB_ViaMap(), 1, 1);
  int32_t stop = 0;
  if (mechanical) {
    WriteMechanicalPlot(stop);
  } else {
    EnsureAirgapMaskSymbol();
    for (int32_t i = 1; i <= ArtworkCount() && stop == 0; ++i) WriteArtwork(stop, i);
  }
  if (stop != 0) {
    AbortGerberRun();
    return;
  }
  FillUsedApertureGrid();
  // The aperture list and the job report belong to the run's files: the
  // run completes with all of them or leaves the folder as it was.
  if (g.AptsLst != 0 && !WriteApertureListFile()) stop = 1;
  if (stop == 0 && !WriteGerberJobReport()) stop = 1;
  if (stop == 0) GerberRunFiles().Commit(stop);
  if (stop != 0) {
    AbortGerberRun();
    return;
  }
  ShowJobReport();
  ShowGerberAction(M("GERBER ASCII Output Completed", "15235"));
  rt::Screen().SetMousePointer(frame::kDefaultPointer);
  run.running = 0;
  ShowRunning(false);
}

namespace {

// The dialog of a loaded form is set up again for the run kind.
void ShowOutputDialog(const GerberRunKind& kind) {
  GerberRunMode() = kind;
  if (rt::Exists<POSTGBRE>() && rt::Default<POSTGBRE>().Loaded())
    rt::Default<POSTGBRE>().InitGerberOutputDialog();
  DialogWait() = true;
  ShowDialogAndWait(rt::Default<POSTGBRE>());
}

}  // namespace

void ExecuteGerberArtworks() { ShowOutputDialog(GerberRunKind{}); }

void ExecuteGerberMechanicalPlot() { ShowOutputDialog(GerberRunKind{-1, 0}); }

void AbortGerberRun() {
  GerberRunState& run = GerberRun();
  rt::Screen().SetMousePointer(frame::kDefaultPointer);
  GerberRunFiles().Discard();
  CancelRequested() = false;
  run.fileOpen = 0;
  run.running = 0;
  ShowRunning(false);
  rt::Beep();
  ClearUsedApertureGrid();
  ShowGerberAction(GerberDialogTitle() + M(" Cancelled", "99390") + "\n" +
                   M("'Continue' to start processing", "1517"));
}

}  // namespace layps
