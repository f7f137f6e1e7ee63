/*
 * Builds the text report of a Gerber run from the output settings, the run state and the two grids
 * of the output dialog, one listing files and one listing apertures. The complete list of records
 * is assembled first and only then written through the run's file set, so the dialog must still be
 * loaded at that point. The film size comes from the run's plot size for templates and mechanical
 * plots, and from the stepped board extent for artworks. Writer and viewer derive the report path
 * from the same dialog label.
 */
#include "post/gerber/job_report.h"

#include <algorithm>
#include <cstdint>

#include "frame/design_attach.h"
#include "frame/file_routines.h"
#include "frame/messages.h"
#include "frame/settings.h"
#include "frame/text_routines.h"
#include "layout/data/board.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/forms/project.h"
#include "post/drill/cam_extras.h"
#include "post/gerber/apertures.h"
#include "post/gerber/line_writer.h"
#include "post/gerber/postgbre.h"
#include "post/gerber/run_state.h"
#include "post/services/host_services.h"
#include "post/services/output_constants.h"
#include "post/services/output_settings.h"

namespace layps {

namespace {

constexpr const char* kEnd = "\r\n";

// A decimal comma becomes a point, so the report reads the same under any regional setting.
std::string Signed(double v) { return frame::ReplaceCommaByPoint(rt::Str(v)); }

std::string Dim(double v) { return frame::ReplaceCommaByPoint(rt::Format(v, "###0.0")); }

// Row 0 of the grid is skipped. In an artwork run the third column decides the wording: empty
// means one plain file, the same name as the second column means both polarities in one file, and
// a different name lists a second file for the negative background.
std::string FileRecords(const POSTGBRE& d) {
  const GerberRunKind& kind = GerberRunMode();
  std::string text;
  for (int32_t r = 1; r < d.F_Artwrk.Rows(); ++r) {
    const std::string c0 = rt::Trim(d.F_Artwrk.TextMatrix(r, 0));
    const std::string c1 = rt::Trim(d.F_Artwrk.TextMatrix(r, 1));
    const std::string c2 = rt::Trim(d.F_Artwrk.TextMatrix(r, 2));
    if (kind.drillTemplate != 0) {
      text += c1 + " - containing Drill Template plot";
    } else if (kind.mechanicalPlot != 0) {
      text += c1 + " - containing Mechanical plot for side: " + c0;
    } else if (c2.empty()) {
      text += c1 + " - containing artwork of layer: " + c0;
    } else if (c2 == c1) {
      text += c1 + " - containing artwork of layer: " + c0 + " [Mixed Polarity Plot]";
    } else {
      text += c1 + " - containing artwork of layer: " + c0 + " [Positive Superimposed]" + kEnd;
      text += c2 + " - containing artwork of layer: " + c0 + " [Negative Background]";
    }
    text += std::string(kEnd) + kEnd;
  }
  return text;
}

std::string JobReportPath(const POSTGBRE& d) { return OutputDirectoryWithSlash() + d.F_JFname.Caption(); }

}  // namespace

// With DimUnit 0, 25.4 gives 1.0"/25.4 mm; otherwise the same length gives 25.4 mm/1.0".
std::string FormatDimensionPair(double mm) {
  if (OutputSettings().dimension.DimUnit == 0) return Dim(mm / 25.4) + "\"/" + Dim(mm) + " mm";
  return Dim(mm) + " mm/" + Dim(mm / 25.4) + "\"";
}

void ArtworkFilmSizeMm(double& x, double& y) {
  // The frame is refreshed before the board facts are read, since width, height and corner below
  // depend on it.
  layed::UpdateBoardFrame();
  const layed::BoardFacts& b = layed::Board();
  const StepAndRepeat& st = StepRepeat();
  // A copy count of 0 or less counts as one copy; otherwise the extent would shrink to nothing or
  // turn negative.
  const int32_t cx = std::max(1, st.copiesX), cy = std::max(1, st.copiesY);
  // Steps are gaps between copies in millimetres, board sizes are in 1/100000 mm. Three copies of
  // a 100 mm board with 5 mm steps give 2 * 500000 + 3 * 10000000 = 31000000, or 310 mm. The sum
  // is formed in double and clamped, so it cannot overflow the 32-bit result.
  const int32_t w = rt::ClampLng((cx - 1.0) * st.stepX * 100000 + cx * static_cast<double>(b.boardWidth));
  const int32_t h = rt::ClampLng((cy - 1.0) * st.stepY * 100000 + cy * static_cast<double>(b.boardHeight));
  const int32_t x1 = b.boardFrame[0], y1 = b.boardFrame[1];
  Extent extent;
  int32_t left = 0, bottom = 0;
  // The extent starts from the rectangle of all copies and takes the CAM extras into account, so
  // the film size is read from the result and not from w and h.
  GetCamExtrasExtent(extent, left, bottom, CamExtras().record, w, h, x1, y1,
                     rt::ClampLng(x1 + static_cast<double>(w)), rt::ClampLng(y1 + static_cast<double>(h)));
  const double scale = OutputSettings().gerber.XYScale;
  // The scale applies to the extent only; offset and margin are added unscaled. An extent of 310
  // mm at scale 2 with offset 10 gives 620 + 10 + 6.35 = 636.35 mm.
  x = (static_cast<double>(extent.xmax) - extent.xmin) / 100000 * scale + st.offsetX + 6.35;
  y = (static_cast<double>(extent.ymax) - extent.ymin) / 100000 * scale + st.offsetY + 6.35;
}

bool WriteGerberJobReport() {
  // A run without the dialog (no report name) has no report to write.
  if (!rt::Exists<POSTGBRE>() || !rt::Default<POSTGBRE>().Loaded()) return true;
  const POSTGBRE& d = rt::Default<POSTGBRE>();
  ShowGerberAction(frame::GetMessageText("Job Report File Output", "1594"));
  const std::string path = JobReportPath(d);
  frame::CurrentFileName() = path;
  const GerberSettings& g = OutputSettings().gerber;
  const StepAndRepeat& st = StepRepeat();
  const GerberRunKind& kind = GerberRunMode();
  double filmX = 0, filmY = 0;
  // These plots take the size recorded in the run state, scaled and offset, without the
  // quarter-inch margin of the artwork size.
  if (kind.drillTemplate != 0 || kind.mechanicalPlot != 0) {
    const GerberRunState& run = GerberRun();
    filmX = run.plotWidth / 100000.0 * g.XYScale + st.offsetX;
    filmY = run.plotHeight / 100000.0 * g.XYScale + st.offsetY;
  } else {
    ArtworkFilmSizeMm(filmX, filmY);
  }
  const std::string rule = std::string(65, '-') + kEnd;
  std::vector<std::string> records = {
      "GERBER JOB REPORT FILE: " + path + kEnd,
      std::string("Send this file to the photplotter house along") + kEnd,
      std::string("with below listed .GBR files") + kEnd + kEnd,
      "BOARD:" + frame::Design().databaseName + " GERBER ASCII Output" + kEnd,
      std::string(g.OutFormat == 1 ? "OUTPUT FORMAT: RX-274-X" : "OUTPUT FORMAT: RX-274-D") + kEnd + kEnd,
      std::string("CODE: ASCII ABSOLUTE ") + (g.XYcunit == 1 ? "METRIC" : "INCH") + kEnd,
      "XYFORMAT: " + Signed(g.XYFormB) + "." + Signed(g.XYFormA) + " - " +
          (g.OMZeros == 1 ? "LEADING ZEROS OMITTED" : "TRAILING ZEROS OMITTED") + kEnd,
      "SCALE FACTOR: " + Signed(g.XYScale) + kEnd + kEnd};
  if (g.OutFormat == 1 && g.StepCmdEmbeded != 0)
    records.push_back(std::string("Offset and Stepping Commands embeded in the file") + kEnd + kEnd);
  records.push_back("Offset: " + std::string(kEnd) + " X= " + FormatDimensionPair(st.offsetX) + kEnd +
                    " Y= " + FormatDimensionPair(st.offsetY) + kEnd + kEnd);
  // Shown as at least 1, matching the copy count used for the film size.
  records.push_back("Stepping: " + std::string(kEnd) + " Steps X: " + Signed(std::max(1, st.copiesX)) + kEnd +
                    " Steps Y: " + Signed(std::max(1, st.copiesY)) + kEnd + kEnd);
  records.push_back("Step Distance:" + std::string(kEnd) + " X= " + FormatDimensionPair(st.stepX) + kEnd +
                    " Y= " + FormatDimensionPair(st.stepY) + kEnd + kEnd);
  records.push_back("Required Film Size: " + std::string(kEnd) + " X= " + FormatDimensionPair(filmX) + kEnd +
                    " Y= " + FormatDimensionPair(filmY) + kEnd + kEnd + kEnd);
  records.push_back(rule);
  records.push_back("GENERATED GERBER FILES: " + std::string(kEnd) + kEnd);
  records.push_back(FileRecords(d));
  records.push_back(rule);
  records.push_back(std::string(kEnd) + "APERTURES USED:" + kEnd + kEnd);
  // Row 0 is skipped here as well; each further row gives one aperture line from its four columns.
  for (int32_t r = 1; r < d.Sizes.Rows(); ++r) {
    records.push_back(FormatUsedApertureLine(d.Sizes.TextMatrix(r, 0), d.Sizes.TextMatrix(r, 1),
                                             d.Sizes.TextMatrix(r, 2), d.Sizes.TextMatrix(r, 3)) +
                      kEnd);
  }
  if (g.OutFormat == 1)
    records.push_back(std::string(kEnd) + "Aperture List embeded in each GERBER File" + kEnd);

  int32_t error = 0;
  int16_t file = 0;
  GerberRunFiles().Open(error, file, path);
  if (error != 0) return false;
  // The first failed write ends the loop, and the error then makes the function return false.
  for (size_t i = 0; i < records.size() && error == 0; ++i) {
    // The file list is an empty record when the grid has no rows past row 0, and is passed over.
    if (!records[i].empty()) frame::WriteFileLine(error, file, records[i]);
  }
  if (error == 0) GerberRunFiles().Close(error, file);
  return error == 0;
}

void ShowJobReport() {
  if (!rt::Exists<POSTGBRE>() || !rt::Default<POSTGBRE>().Loaded()) return;
  int32_t error = 0;
  ShowReportFile(error, JobReportPath(rt::Default<POSTGBRE>()));
}

}  // namespace layps
