#include "post/gerber/primitives.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/runtime/basic/basic.h"
#include "platform/runtime/basic/errors.h"
#include "post/gerber/line_writer.h"
#include "post/gerber/run_state.h"
#include "post/services/output_constants.h"
#include "post/services/output_format.h"
#include "post/services/output_settings.h"
#include "post/services/post_messages.h"

namespace layps {

namespace {

int32_t RoundEven(double v) { return rt::ClampLng(std::nearbyint(v)); }

void Write(int32_t& stop, std::string text) { WriteGerberLine(stop, text); }

void SelectAperture(int32_t& stop) {
  GerberRunState& s = GerberRun();
  stop = 0;
  if (s.wantedSelect == s.writtenSelect) return;
  std::string text = s.wantedSelect;
  WriteGerberLine(stop, text);
  if (stop == 0) s.writtenSelect = s.wantedSelect;
}

// "X..Y.." of a board point placed on the film; a point that cannot be
// placed or written is a range error.
bool PointText(int32_t& stop, int32_t x, int32_t y, std::string& text) {
  const GerberRunState& s = GerberRun();
  int32_t tx = x, ty = y;
  if (rt::Try([&] { TransformOutputPoint(s.stepColumn, s.stepRow, tx, ty, s.mirror); }) != 0) {
    ShowPostMessage(1, "");
    stop = 1;
    return false;
  }
  // The output offset is a distance on the film, as the film size counts
  // it: the scale applies to the board, not to the offset. An artwork file
  // with the step-and-repeat embedded carries it in its "%OF" block instead.
  const StepAndRepeat& st = StepRepeat();
  const GerberSettings& g = OutputSettings().gerber;
  const bool inOffsetBlock = !Film().templateOrPlotRun && g.OutFormat == 1 && g.StepCmdEmbeded != 0;
  tx = rt::ClampLng(static_cast<double>(tx) - st.offsetXUnits);
  ty = rt::ClampLng(static_cast<double>(ty) - st.offsetYUnits);
  FormatCoordinateXY(stop, text, tx, ty, inOffsetBlock ? 0 : st.offsetXUnits,
                     inOffsetBlock ? 0 : st.offsetYUnits);
  return stop == 0;
}

}  // namespace

GerberPoint PointOnCircle(int32_t xc, int32_t yc, int32_t r, double degrees) {
  const double a = degrees * std::numbers::pi / 180.0;
  return {RoundEven(xc + r * std::cos(a)), RoundEven(yc + r * std::sin(a))};
}

void WriteFlash(int32_t& stop, int32_t x, int32_t y) {
  SelectAperture(stop);
  if (stop != 0) return;
  std::string p;
  if (!PointText(stop, x, y, p)) return;
  Write(stop, p + "D02*D03*");
  if (stop == 0) {
    GerberRun().penX = x;
    GerberRun().penY = y;
  }
}

void WriteLine(int32_t& stop, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  SelectAperture(stop);
  if (stop != 0) return;
  GerberRunState& s = GerberRun();
  int32_t ex = x2, ey = y2;
  if (x1 == s.penX && y1 == s.penY) {
  } else if (x2 == s.penX && y2 == s.penY) {
    ex = x1;
    ey = y1;
  } else {
    std::string move;
    if (!PointText(stop, x1, y1, move)) return;
    Write(stop, move + "D02*");
    if (stop != 0) return;
  }
  s.penX = ex;
  s.penY = ey;
  std::string draw;
  if (!PointText(stop, ex, ey, draw)) return;
  Write(stop, draw + "D01*");
}

void WriteArc(int32_t& stop, int32_t xc, int32_t yc, int32_t r, double& start, double& sweep) {
  stop = 0;
  if (r < 1) return;
  SelectAperture(stop);
  if (stop != 0) return;
  while (start < 0 || sweep < 0) {
    if (start < 0) start += 360;
    if (sweep < 0) {
      start += sweep;
      sweep = -sweep;
    }
  }
  // A sweep beyond a full turn (only a damaged or foreign design has one)
  // is the whole circle, as the views draw it and the check takes it: a
  // circular block would end at its remainder.
  sweep = std::min(sweep, 360.0);
  const GerberSettings& g = OutputSettings().gerber;
  GerberRunState& s = GerberRun();
  const double n = std::nearbyint(g.ArcStep > 0 ? sweep / g.ArcStep : 0);
  const double step = n == 0 ? 1.0 : sweep / n;
  const GerberPoint p0 = PointOnCircle(xc, yc, r, start);
  std::string prefix;
  if (g.Arcinterpolate != 0) {
    Write(stop, "G75*");
    if (stop != 0) return;
    prefix = "G01";
  }
  std::string text;
  if (!PointText(stop, p0.x, p0.y, text)) return;
  const std::string startText = text;
  Write(stop, prefix + text + "D02*");
  if (stop != 0) return;
  if (g.Arcinterpolate == 0) {
    GerberPoint previous = p0;
    for (int32_t k = 1;; ++k) {
      const double a = start + k * step;
      if (a > start + sweep) break;
      const GerberPoint p = PointOnCircle(xc, yc, r, a);
      if (p.x == previous.x && p.y == previous.y) continue;
      if (!PointText(stop, p.x, p.y, text)) return;
      Write(stop, text + "D01*");
      if (stop != 0) return;
      previous = p;
    }
  }
  const GerberPoint e = PointOnCircle(xc, yc, r, start + sweep);
  if (!PointText(stop, e.x, e.y, text)) return;
  // A circular block that ends where it starts is a whole circle to every
  // reader: an arc whose ends the number format puts on one point is that
  // only when it is most of a circle; a shorter one is the point itself.
  if (g.Arcinterpolate != 0 && (text != startText || sweep >= 180)) {
    const int32_t i = s.mirror != 0 ? -(xc - p0.x) : xc - p0.x;
    std::string ij;
    FormatArcCentreIJ(stop, ij, i, yc - p0.y);
    if (stop != 0) return;
    Write(stop, std::string(s.mirror != 0 ? "G02" : "G03") + text + ij + "D01*");
    if (stop == 0) Write(stop, "G01*");
  } else {
    Write(stop, text + "D01*");
  }
  if (stop != 0) return;
  s.penX = e.x;
  s.penY = e.y;
}

void WritePolygonFill(int32_t& stop, const std::vector<GerberPoint>& points) {
  stop = 0;
  const size_t n = points.empty() ? 0 : points.size() - 1;
  if (n < 3) return;
  Write(stop, "G36*");
  for (size_t i = 1; i <= n && stop == 0; ++i) {
    std::string text;
    if (!PointText(stop, points[i].x, points[i].y, text)) return;
    Write(stop, text + (i == 1 ? "D02*" : "D01*"));
  }
  if (stop != 0) return;
  Write(stop, "G37*");
  if (stop == 0) {
    GerberRun().penX = points[n].x;
    GerberRun().penY = points[n].y;
  }
}

}  // namespace layps
