/*
 * Works out the area a print job covers, has it scaled in the kernel's dialog and stores the
 * outcome in EditedJob. SetScaleOffset picks the area by grid row, widens it by a margin, and
 * after the dialog fills in the scale, the sheet count and the grid texts; if no area is found or
 * the dialog returns 0, the job stays as it was. Measuring is not free of side effects: it
 * refreshes the board frame or, for the template, selects colours and prepares symbols.
 */
#include "post/print/print_scale.h"

#include <algorithm>
#include <cmath>

#include "frame/file_routines.h"
#include "layout/data/board.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/printer/printer.h"
#include "post/drill/cam_extras.h"
#include "post/drill/drill_template.h"
#include "post/print/postptsh.h"
#include "post/services/art_file.h"
#include "post/services/design_context.h"
#include "post/services/display_tables.h"
#include "post/services/file_helpers.h"
#include "post/services/output_constants.h"
#include "post/services/output_settings.h"
#include "post/services/post_messages.h"

namespace layps {

namespace {

// The margins add up on each side: an artwork on black gets 635000 + 254000 + 25400 = 914400, one
// without black 660400, the layout just 25400.
constexpr int32_t kSheetMargin = 25400;
constexpr int32_t kFilmMargin = 635000;
constexpr int32_t kBlackMargin = 254000;

void Unite(PrintArea& a, const int32_t* frame) {
  a = {std::min(a.x1, frame[0]), std::min(a.y1, frame[1]), std::max(a.x2, frame[2]),
       std::max(a.y2, frame[3])};
}

PrintArea Grown(const PrintArea& a, int64_t by) {
  return {rt::ClampLng(double(a.x1) - by), rt::ClampLng(double(a.y1) - by), rt::ClampLng(double(a.x2) + by),
          rt::ClampLng(double(a.y2) + by)};
}

// The ratio numerator / denominator applied to a value.
double Scaled(double value, int32_t numerator, int32_t denominator) {
  // Both branches give value * numerator / denominator: 2 at 1 : 4 becomes 2 / (4 / 1) = 0.5.
  // Neither number may be 0.
  if (numerator >= denominator) return value * numerator / denominator;
  return value / (double(denominator) / numerator);
}

}  // namespace

std::optional<PrintArea> GetLayoutPrintArea(const PrintJobRecord& job) {
  layed::UpdateBoardFrame();
  const auto& f = layed::Board().boardFrame;
  PrintArea a{f[0], f[1], f[2], f[3]};
  const SpecialSymbolIds& s = SpecialSymbols();
  const std::pair<int32_t, int32_t> symbols[] = {
      {s.boardDimensions, job.dimensions}, {s.boardNotes, job.notes}, {s.copperPour, job.copper}};
  int32_t frame[4] = {};
  // A frame is united only when items were found; otherwise it may still hold the previous
  // symbol's values, or the initial zeros, which would stretch the area to the origin.
  for (const auto& [symbol, wanted] : symbols)
    if (wanted != 0 && symbol != 0 && S_FrameSymbolItems(symbol, 1, frame) > 0) Unite(a, frame);
  if (job.bitmaps != 0 && FrameBitmaps(1, frame) > 0) Unite(a, frame);
  return a;
}

void UseTemplateColours() { SelectColourSet(2, 0); }

TemplateFlagsOfJob::TemplateFlagsOfJob(const PrintJobRecord& job) {
  TemplateViewSettings& t = TemplateView();
  int32_t* flags[5] = {&t.holesShown, &t.legendShown, &t.panelFrameShown, &t.fullBoardOutline,
                       &t.targetsShown};
  const int32_t values[5] = {job.templateHoles, job.legend, job.panel, job.fullBoardOutline,
                             job.alignmentTargets};
  // Flags and values are paired by position, and the destructor lists the flags in the same order;
  // a change to one list must be made in all three.
  for (int32_t i = 0; i < 5; ++i) {
    kept_[i] = *flags[i];
    *flags[i] = values[i];
  }
}

TemplateFlagsOfJob::~TemplateFlagsOfJob() {
  TemplateViewSettings& t = TemplateView();
  int32_t* flags[5] = {&t.holesShown, &t.legendShown, &t.panelFrameShown, &t.fullBoardOutline,
                       &t.targetsShown};
  for (int32_t i = 0; i < 5; ++i) *flags[i] = kept_[i];
}

void PrepareTemplateJob() {
  UseTemplateColours();
  ConvertOffsetsToUnits();
  SelectSpecialSymbol(1);
  ComputeTemplateGeometry();
  PrepareToolSymbols(0);
  ComputeTemplateGeometry();
  // Depends on the legend flag, so a TemplateFlagsOfJob must already be in force for the job's own
  // choice to count.
  if (TemplateView().legendShown != 0) LayOutDrillLegend();
}

std::optional<PrintArea> GetTemplatePrintArea(const PrintJobRecord& job) {
  if (job.templateHoles == 0 && job.legend == 0) return std::nullopt;
  const TemplateFlagsOfJob flags(job);
  PrepareTemplateJob();
  const TemplateExtent e = TemplateFilmExtent(SpecialSymbols().edited);
  return PrintArea{e.left, e.bottom, e.right, e.top};
}

std::optional<PrintArea> GetGerberViewPrintArea(bool blackBackground) {
  if (CurrentArtFile().path.empty()) return std::nullopt;
  ArtFile file;
  file.path = CurrentArtFile().path;
  int32_t error = 0;
  OpenRandomFile(error, file.number, file.path, kArtRecordLength);
  if (error != 0) return std::nullopt;
  ReadArtHeaderAndApertures(error, file, false);
  if (error != 0) return std::nullopt;
  frame::CloseFile(0, file.number, file.path);
  const ArtFileHeader& h = ArtHeader();
  const double m = ArtImageReach(blackBackground);
  // The image is centred on the origin, so its size matters and its position in the file does not.
  // A width of 1000 with a reach of 50 gives x1 = -500 - 50 = -550 and x2 = -550 + 1000 + 100 =
  // 550.
  const double x1 = -(h.right - h.left) / 2 - m;
  const double y1 = -(h.top - h.bottom) / 2 - m;
  return PrintArea{rt::ClampLng(x1), rt::ClampLng(y1), rt::ClampLng(x1 + h.right - h.left + 2 * m),
                   rt::ClampLng(y1 + h.top - h.bottom + 2 * m)};
}

std::optional<PrintArea> GetArtworkPrintArea(const PrintJobRecord& job) {
  layed::UpdateBoardFrame();
  const layed::BoardFacts& b = layed::Board();
  Extent e;
  int32_t left = 0, bottom = 0;
  GetCamExtrasExtent(e, left, bottom, CamExtras().record, b.boardWidth, b.boardHeight, b.boardFrame[0],
                     b.boardFrame[1], b.boardFrame[2], b.boardFrame[3]);
  const PrintArea film{e.xmin, e.ymin, e.xmax, e.ymax};
  return Grown(film, (job.artworkBlack != 0 ? kBlackMargin : 0) + kFilmMargin);
}

std::string FormatScaleText(int32_t numerator, int32_t denominator) {
  if (numerator >= denominator) return rt::Format(double(numerator) / denominator, "#.##") + " : 1";
  return "1 : " + rt::Format(double(denominator) / numerator, "#.##");
}

std::string FormatOffsetText(double corner, int32_t origin, int32_t step, int32_t numerator,
                             int32_t denominator, bool vertical) {
  const size_t unit = OutputSettings().dimension.DimUnit == 1 ? 1 : 0;
  // The origin is the first sheet's centre, so half a step back lies its edge. Corner 0, origin
  // 300000 and step 800000 put the edge at -100000 and give 1.0 times the unit factor; at 2 : 1
  // that doubles. The vertical 0.04 comes off after scaling, so it is not scaled itself.
  double v = (corner - (origin - step / 2.0)) / 100000.0 * UnitConstants().unitFactor[unit];
  v = Scaled(v, numerator, denominator);
  if (vertical) v = std::abs(v - 0.04);
  return rt::Format(v, "0.00") + CodeTables().unitSuffix[unit];
}

void POSTPTSH::SetScaleOffset() {
  PrintScaleRecord r;
  r.numerator = 1;
  r.denominator = 1;
  std::optional<PrintArea> area;
  switch (F_PrintPageSetup.Row()) {
    case 0: area = GetLayoutPrintArea(EditedJob); break;
    case 1: area = GetTemplatePrintArea(EditedJob); break;
    case 2: area = GetGerberViewPrintArea(EditedJob.gerberBlack != 0); break;
    default: area = GetArtworkPrintArea(EditedJob); break;
  }
  if (!area) return;
  // Tested before the margin is added, since a grown area would no longer show the zeros.
  if ((area->x1 == 0 && area->x2 == 0) || (area->y1 == 0 && area->y2 == 0)) {
    ShowPostMessage(111, "");
    return;
  }
  const PrintArea a = Grown(*area, kSheetMargin);
  if (E_PrintScaleSetupDialog(rt::Printer().hDC(), a.x1, a.y1, a.x2, a.y2, UnitConstants().unitsPerInch, r,
                              hWnd()) == 0)
    return;
  // Raised to at least 1 because the text functions divide by them; the stored scale keeps the
  // dialog's own numbers.
  const int32_t num = std::max(r.numerator, 1), den = std::max(r.denominator, 1);
  F_Accept.SetEnabled(true);
  EditedJob.scale = r;
  EditedJob.printFlag = 1;
  EditedJob.scaleText = FormatScaleText(num, den);
  // Multiplied in double, as the product of two large counts could overflow 32 bits.
  EditedJob.sheets = rt::ClampLng(double(r.sheetsAcross) * r.sheetsDown);
  EditedJob.xOffsetText = FormatOffsetText(a.x1, r.view.centreX, r.xStep, num, den, false);
  EditedJob.yOffsetText = FormatOffsetText(a.y1, r.view.centreY, r.yStep, num, den, true);
}

}  // namespace layps
