#include "post/gerber/gerber_run.h"

#include <algorithm>
#include <string>
#include <vector>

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
#include "post/drill/cam_figures.h"
#include "post/drill/drill_template.h"
#include "post/drill/target_holes.h"
#include "post/gerber/apertures.h"
#include "post/gerber/cam_writers.h"
#include "post/gerber/copper_writers.h"
#include "post/gerber/graphic_writers.h"
#include "post/gerber/item_writer.h"
#include "post/gerber/job_report.h"
#include "post/gerber/line_writer.h"
#include "post/gerber/outline_writers.h"
#include "post/gerber/plot_shapes.h"
#include "post/gerber/postgbre.h"
#include "post/gerber/pour_writers.h"
#include "post/gerber/run_state.h"
#include "post/gerber/template_writers.h"
#include "post/services/aperture_table.h"
#include "post/services/artworks.h"
#include "post/services/containment.h"
#include "post/services/design_context.h"
#include "post/services/design_data.h"
#include "post/services/film_part_airgaps.h"
#include "post/services/host_services.h"
#include "post/services/hr_pads.h"
#include "post/services/output_constants.h"
#include "post/services/output_format.h"
#include "post/services/output_settings.h"
#include "post/services/pad_stack_check.h"
#include "post/services/post_messages.h"

namespace layps {

namespace {

std::string M(std::string_view text, std::string_view number) { return frame::GetMessageText(text, number); }

void ShowRunning(bool running) {
  if (rt::Exists<POSTGBRE>() && rt::Default<POSTGBRE>().Loaded())
    rt::Default<POSTGBRE>().ShowRunning(running);
}

// The traces and vias the run writes are those with the shown mark, which
// the views of the suite also use to hide copper (the layout editor's
// pattern modes clear it). For the run every trace and via is shown (the
// scratch trace not); the ones hidden before are hidden again after it.
class ShownCopper {
 public:
  ShownCopper() {
    hiddenTraces_ = Hidden(DB_TraceMap());
    hiddenVias_ = Hidden(DB_ViaMap());
    OM_MaskAll(DB_TraceMap(), 1, 1);
    OM_MaskAll(DB_ViaMap(), 1, 1);
    O_Mask(T_Trace(-1), 0, 1);
  }
  ~ShownCopper() {
    for (int32_t t : hiddenTraces_) O_Mask(T_Trace(t), 0, 1);
    for (int32_t v : hiddenVias_) O_Mask(V_Via(v), 0, 1);
  }
  ShownCopper(const ShownCopper&) = delete;
  ShownCopper& operator=(const ShownCopper&) = delete;

 private:
  static std::vector<int32_t> Hidden(int32_t map) {
    std::vector<int32_t> ids;
    int32_t cursor = OM_GetFirst(map);
    for (int32_t id = OM_SearchMask(map, cursor, 0, 1); id != 0; id = OM_SearchMask(map, cursor, 0, 1))
      ids.push_back(id);
    return ids;
  }
  std::vector<int32_t> hiddenTraces_, hiddenVias_;
};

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
    if (stop == 0 && plane) WritePourSeparations(stop, layer);
    if (stop == 0 && !singleFile && plane) WriteRelieveAreaFill(stop, layer);
  }
  // The opening pass cuts the board's edge and all beyond it out of the
  // pour, whatever the artwork plots: no copper reaches the edge.
  if (stop == 0 && opening != 0) WriteBeyondBoardEdge(stop);
  if (stop == 0 && (a.boardOutline != 0 || opening != 0))
    WriteBoardOutline(stop, opening, a.fullBoardOutline, 0, 0);
  // On a silkscreen layer too: what a drilled pad stack carries there (a
  // ring, a pin mark) is shown on that layer and belongs on its film.
  if (stop == 0 && (a.pmdPads != 0 || a.smdPads != 0)) {
    if (!plane) {
      WriteComponentPads(stop, index, layer, 0);
    } else if (copper) {
      WritePouredArtworkPads(stop, index, layer, opening);
      if (stop == 0) WriteHrPads(stop, index, layer, opening);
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
  if (stop == 0 && copper && a.traceSegments != 0) WriteRelieveTearDrops(stop, layer, opening);
  if (stop == 0 && a.texts != 0) WriteLayoutTexts(stop, layer, opening);
}

// The copy (column, row) that the next blocks draw. The pen's place is a
// board point of the copy drawn before: a draw from that point in another
// copy, or after the film placement changed, starts with a move.
void PlaceCopy(int32_t column, int32_t row) {
  GerberRunState& run = GerberRun();
  run.stepColumn = column;
  run.stepRow = row;
  run.penX = kPenSentinel;
  run.penY = kPenSentinel;
}

// The copies of the artwork's items, column by column.
void WriteArtworkCopies(int32_t& stop, const ArtworkRecord& a, int32_t index, int32_t opening) {
  GerberRunState& run = GerberRun();
  for (int32_t column = 1; column <= run.stepsAcross && stop == 0; ++column) {
    for (int32_t row = 1; row <= run.stepsUp && stop == 0; ++row) {
      PlaceCopy(column, row);
      WriteArtworkItems(stop, a, index, opening);
    }
  }
}

// The CAM additions of one pass of an artwork, around the panel of all step
// copies. A venting pass (the first pass of an artwork on a layer that the
// record's thieving or venting frame is drawn on) writes into the negative file the gap, the hatch,
// the coupon bodies and the target backings, over a filled panel; a single
// file image gets them as its first layers.
void WriteCamAdditions(int32_t& stop, const ArtworkRecord& a, int32_t pass, bool ventingPass,
                       bool& plotItems) {
  GerberRunState& run = GerberRun();
  const CamExtrasRecord& cam = CamExtras().record;
  const GerberSettings& g = OutputSettings().gerber;
  const bool singleFile = g.OutFormat == 1 && g.PosNegSingle != 0;
  const int32_t layer = a.layer;
  const int32_t pinFlags = layer == 0 || layer == 31 ? 0 : cam.PinTargetFlags;
  const bool targets = cam.AlignTargetFlags != 0 || pinFlags != 0;
  const bool coupons = layer >= 1 && layer <= 30;
  if (cam.AreaFlags == 0 && cam.AlignTargetFlags == 0 && cam.PinTargetFlags == 0 && cam.CouponFlags == 0)
    return;
  // The panel stands in for the board while the additions are written.
  const StepPanel p = StepCopyPanel();
  layed::BoardFacts& board = layed::Board();
  board.boardWidth = p.w;
  board.boardHeight = p.h;
  board.boardFrame[2] = p.xmax;
  board.boardFrame[3] = p.ymax;
  Extent extent;
  GetCamExtrasExtent(extent, Film().camShiftX, Film().camShiftY, cam, p.w, p.h, p.xmin, p.ymin, p.xmax,
                     p.ymax);
  Film().camShiftMirroredX = rt::ClampLng(static_cast<double>(extent.xmax) - p.xmax);
  auto plotTargets = [&](int32_t code, int32_t align, int32_t pins, int32_t mode) {
    if (stop == 0) PlotCamTargets(stop, code, align, pins, mode, p.w, p.h, p.xmin, p.ymin, p.xmax, p.ymax);
  };
  auto plotCoupons = [&](int32_t relieve) {
    if (stop == 0 && (cam.CouponFlags & 2) != 0)
      Exe_CouponG(stop, layer, relieve, p.w, p.h, p.xmin, p.ymin, p.xmax, p.ymax);
    if (stop == 0 && (cam.CouponFlags & 1) != 0)
      PlotCouponAB(stop, layer, relieve, p.w, p.h, p.xmin, p.ymin, p.xmax, p.ymax);
    if (stop == 0 && (cam.CouponFlags & 4) != 0)
      PlotCouponE(stop, layer, relieve, p.w, p.h, p.xmin, p.ymin, p.xmax, p.ymax);
  };
  auto backings = [&] {
    if (layer == 2 || layer == 29) plotTargets(1, cam.AlignTargetFlags, pinFlags, 3);
    if (layer < 3 || layer > 28) return;
    plotTargets(1, cam.AlignTargetFlags, pinFlags, 3);
    plotTargets(2, 0, pinFlags, 3);
    plotTargets(3, cam.AlignTargetFlags, 0, 3);
    plotTargets(4, cam.AlignTargetFlags, 0, 3);
  };
  auto frame = [&](int32_t relieve, int32_t border) {
    std::vector<EdgeEquationRecord> edges;
    if (stop == 0)
      PlotThievingVentingArea(stop, layer, cam.AreaFlags, relieve, border, edges, p.w, p.h, p.xmin, p.ymin,
                              p.xmax, p.ymax);
  };
  auto layerStart = [&](const char* name, int32_t polarity) {
    if (stop == 0) WriteLayerStart(stop, run.layerTag + name, polarity);
  };
  if (singleFile && pass == 0) {
    if (ventingPass) {
      layerStart("VENTBKG", 0);
      frame(0, 0);
      layerStart("VENTRLV", -1);
      frame(1, 0);
      plotCoupons(1);
      backings();
      if (targets) layerStart("TRGCPN", 0);
    }
    if (targets) plotTargets(5, cam.AlignTargetFlags, pinFlags, 0);
    if (coupons) plotCoupons(0);
    if (cam.AreaFlags != 0 && run.plane == 0) layerStart("CFILL", 0);
  } else if (!ventingPass) {
    if (singleFile) return;
    plotItems = true;
    // The negative file of a poured layer that the frame is not drawn on:
    // the film around the panel stays clear, as on the layer's film without
    // the pour; the extras come as copper with the positive file.
    if (run.plane != 0 && pass == 0) {
      PlotBeyondPanel(stop, extent, p.xmin, p.ymin, p.xmax, p.ymax);
      return;
    }
    if (targets) plotTargets(5, cam.AlignTargetFlags, pinFlags, 0);
    if (coupons) plotCoupons(0);
  } else {
    frame(1, 1);
    if (coupons) plotCoupons(1);
    backings();
    if (stop == 0 && run.plane == 0) {
      double angle = 0;
      PlotRectangle(stop, p.xmin, p.ymin, p.w, p.h, angle);
      plotItems = false;
    }
  }
}

// An artwork with pour areas is written in two passes: the opening pass
// (the pour, and every item's clearance cut out of it) and the normal pass.
// Apart they go to a negative file (layer code + 50) and a positive one; as
// a single RS-274-X image into one file of dark and clear layers. An
// artwork on layers 2..29 with a thieving or venting frame also gets the
// negative file (its venting pass) or the frame's layers.
void WriteArtwork(int32_t& stop, int32_t index) {
  GerberRunState& run = GerberRun();
  const ArtworkRecord& a = Artworks()[static_cast<size_t>(index)];
  const FilmPartAirgapScope filmGaps(a.layer, a.copperPourAreas != 0);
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
  // Only a layer the frame is drawn on gets the frame's negative file: the
  // filled panel alone would leave that film copper all around the board,
  // up to its edge.
  bool venting = FrameOnLayer(CamExtras().record.AreaFlags, a.layer);
  if (venting && !singleFile) passes = 2;
  bool openNewFile = true;
  bool plotItems = true;
  for (int32_t pass = 0; pass < passes && stop == 0; ++pass) {
    const bool negative = opening != 0 || venting;
    if (openNewFile) {
      OpenRunFile(stop, index, 1, negative ? negativeCode : 0, negative ? -1 : 0,
                  run.plane != 0 || venting ? -1 : 0);
      if (stop != 0) return;
    }
    Film().camShiftX = Film().camShiftY = Film().camShiftMirroredX = 0;
    PlaceCopy(1, 1);
    WriteCamAdditions(stop, a, pass, venting, plotItems);
    layed::UpdateBoardFrame();
    PlaceCopy(1, 1);
    if (stop == 0 && x) WriteStepAndRepeat(stop);
    if (stop == 0 && singleFile && run.plane != 0 && opening != 0) {
      WriteLayerStart(stop, run.layerTag + "CPOUR", 0);
      for (int32_t column = 1; column <= run.stepsAcross && stop == 0; ++column) {
        for (int32_t row = 1; row <= run.stepsUp && stop == 0; ++row) {
          PlaceCopy(column, row);
          WritePourAreas(stop, a.layer);
        }
      }
      if (stop == 0) WriteLayerStart(stop, run.layerTag + "CRELIEVE", -1);
    }
    if (stop == 0 && singleFile && run.plane != 0 && opening == 0)
      WriteLayerStart(stop, run.layerTag + "CFILL", 0);
    if (stop == 0 && plotItems) WriteArtworkCopies(stop, a, index, opening);
    if (stop != 0) return;
    opening = 0;
    venting = false;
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

// The template's film: the template with its notes and legend, or the
// legend alone when the holes are not shown.
void GetTemplateExtent() {
  const TemplateExtent e = TemplateFilmExtent(SpecialSymbols().edited);
  FilmPlacement& film = Film();
  film = FilmPlacement{};
  film.templateOrPlotRun = true;
  film.plotLeft = e.left;
  film.plotBottom = e.bottom;
  film.plotRight = e.right;
  GerberRun().plotWidth = rt::ClampLng(static_cast<double>(e.right) - e.left);
  GerberRun().plotHeight = rt::ClampLng(static_cast<double>(e.top) - e.bottom);
}

// The drill template in one file, its lines drawn with the smallest line
// aperture of the table.
void WriteDrillTemplate(int32_t& stop) {
  GerberRunState& run = GerberRun();
  layed::UpdateBoardFrame();
  run.templateLineWidth = 0;
  for (size_t i = 1; i < ApertureTable().size() && run.templateLineWidth == 0; ++i)
    if (ApertureTable()[i].lineDcode != 0) run.templateLineWidth = ApertureTable()[i].size;
  if (run.templateLineWidth == 0) {
    stop = 1;
    return;
  }
  run.plane = 0;
  run.mirror = 0;
  run.writtenSelect.clear();
  run.caption = M("Template", "15412");
  run.layerTag = "TEMPLATE";
  OpenRunFile(stop, -1, 2);
  if (stop != 0) return;
  const TemplateViewSettings& t = TemplateView();
  // The legend's edges as this run lays it out bound the film.
  if (t.legendShown != 0) LayOutDrillLegend();
  GetTemplateExtent();
  if (t.legendShown != 0) WriteTemplateLegend(stop);
  if (stop == 0 && t.holesShown != 0) {
    WriteTemplateHoleSymbols(stop);
    const int32_t notes = SpecialSymbols().edited;
    if (stop == 0 && notes != 0 && S_Symbol(notes) != 0) {
      ShowGerberAction(run.caption + M(" - Dimensions and Notes", "1547"));
      WritePlacedSymbolItems(stop, 127, notes, 0, 0, 0, 0, 0);
    }
  }
  if (stop == 0) CloseRunFile(stop);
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
  const bool drillTemplate = GerberRunMode().drillTemplate != 0;
  if (!mechanical && !drillTemplate && ArtworkCount() == 0) {
    ShowPostMessage(2, "");
    return;
  }
  if (!DesignValuesFitTheBoard() || !PadSourcesPresent(PadStackUse::kPinsAndVias)) return;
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
  const ShownCopper shown;
  int32_t stop = 0;
  if (mechanical) {
    WriteMechanicalPlot(stop);
  } else if (drillTemplate) {
    WriteDrillTemplate(stop);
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

void ExecuteGerberTemplate() {
  GerberRunMode() = GerberRunKind{0, -1};
  if (rt::Exists<POSTGBRE>() && rt::Default<POSTGBRE>().Loaded())
    rt::Default<POSTGBRE>().InitGerberOutputDialog();
  ShowDialogModal(rt::Default<POSTGBRE>());
  GerberRunMode().drillTemplate = 0;
}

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
