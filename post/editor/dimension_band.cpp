// The rubber bands of a dimension being placed: its lines, arc and
// arrowheads built from the measured points and the cursor (states 41 and
// 43), then its text composed and shown at the cursor (state 42); and the
// drawing of those lines, which the click and the repaint share.
#include <cmath>
#include <string>

#include "frame/geometry.h"
#include "frame/messages.h"
#include "frame/startup_defaults.h"
#include "frame/system_tables.h"
#include "layout/data/items.h"
#include "layout/editing/command_state.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "post/editor/band_steps.h"
#include "post/editor/edit_vars.h"
#include "post/editor/item_feedback.h"
#include "post/editor/text_tools.h"
#include "post/services/dimension_values.h"
#include "post/services/display_tables.h"
#include "post/services/output_settings.h"

namespace layps {

namespace {

// Points stay in double precision through all the geometry and are rounded only when they are
// handed to the kernel, so rounding errors do not add up.
struct Vec {
  double x = 0, y = 0;
};
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
Vec operator*(double k, Vec a) { return {k * a.x, k * a.y}; }
double Length(Vec a) { return frame::GetVectorLength(a.x, a.y); }
// A quarter turn clockwise and counter-clockwise.
Vec Normal(Vec u) { return {u.y, -u.x}; }
// For (1, 0) this gives (0, 1), while Normal gives (0, -1).
Vec Tangent(Vec u) { return {-u.y, u.x}; }
Vec Dir(double degrees) {
  const double a = degrees * frame::DegToRad();
  return {std::cos(a), std::sin(a)};
}
Vec Of(const DimPoint& p) { return {p.x, p.y}; }
DimPoint At(Vec v) { return {v.x, v.y}; }

const DimensionSettings& Settings() { return OutputSettings().dimension; }
// The index into the unit factors and labels: a DimUnit of 1 takes the second entry, any other
// value the first.
size_t Unit() { return Settings().DimUnit == 1 ? 1 : 0; }

// The degenerate geometry ends the placement at the next click.
void EndPlacement() {
  layed::Command().EndRequest = -1;
  EndViewDrawing();
}

// The measured length in the dimension unit with the chosen decimals.
std::string LengthText(double length) {
  const size_t u = Unit();
  // Dividing by unitsPerMm turns database units into millimetres, and the factor then converts
  // these to the chosen unit. At 1000 units per millimetre and a factor of 1, a length of 25400
  // reads 25.4.
  return rt::Format(length / frame::Defaults().unitsPerMm * frame::Defaults().unitFactor[u],
                    DimensionValueFormat(Settings().DimDigits)) +
         (Settings().DimUtext != 0 ? frame::Startup().unitLabel[u] : "");
}

std::string AngleText(double degrees) {
  return rt::Format(degrees, DimensionValueFormat(Settings().DimDigits)) + "\xB0";
}

// Kinds 1, 4 and 5: the dimension line parallel to P1 P2 through the
// cursor, the extension lines overshooting it, the arrowheads at its ends
// pointing out, or in from outside when the cursor lies beyond an end.
bool LinearGeometry(DimensionGeometry& g, Vec p1, Vec v1, int32_t x, int32_t y) {
  const double length = Length(v1);
  g.length = length;
  // Two coinciding points give no direction to divide by; false makes the caller end the
  // placement.
  if (length == 0) return false;
  const double h = DimensionArrowHalfWidth(Settings()), k = DimensionArrowRatio(Settings());
  const Vec c{static_cast<double>(RoundHalfEven(x - p1.x)), static_cast<double>(RoundHalfEven(y - p1.y))};
  const Vec u = (1 / length) * v1, n = Normal(u);
  // The cursor relative to P1 is split into its distance across the measured line and its distance
  // along it. For P1 (0, 0), v1 (100, 0) and cursor (30, 40), offset is -40 and along is 30. As
  // the normal is (0, -1), the dimension line runs from (0, 40) to (100, 40).
  const double offset = (c.x * v1.y - c.y * v1.x) / length;
  const double along = (c.y * v1.y + c.x * v1.x) / length;
  Vec s = p1 + offset * n, e = s + v1;
  // The overshoot goes to the side the cursor is on. With the cursor exactly on the measured line
  // the sign is 0 and there is no overshoot.
  const double sign = offset > 0 ? 1 : offset < 0 ? -1 : 0;
  const Vec ext1 = p1 + (offset + sign * kDimLinearExtension) * n;
  g.ext1End = At(ext1);
  g.ext2End = At(ext1 + v1);
  const double flip = along < 0 || along > length ? -1 : 1;
  // Each arrowhead lists the two corners of its base and then the tip. The base lies k * h from
  // the tip along the line and reaches h to either side. A flip of -1 moves the base to the
  // outside, so that the head points inwards.
  g.arrow1 = {At(s + flip * (k * h * u + h * n)), At(s + flip * (k * h * u - h * n)), At(s)};
  g.arrow2 = {At(e - flip * (k * h * u + h * n)), At(e - flip * (k * h * u - h * n)), At(e)};
  if (flip < 0) {
    // The arrow tips were taken from s and e above and stay at the extension lines; only the line
    // itself grows, equally at both ends. With length 100 and the cursor at 130 it runs from -30
    // to 130, and at -20 it runs from -20 to 120.
    const double more = along > length ? along - length : std::fabs(along);
    s = s - more * u;
    e = e + more * u;
  }
  g.lineStart = At(s);
  g.lineEnd = At(e);
  return true;
}

// Kind 3: from the arc towards the cursor, on to the cursor outside the
// arc or to the centre inside it; the one arrowhead on the arc.
bool RadiusGeometry(DimensionGeometry& g, Vec centre, Vec onArc, int32_t x, int32_t y) {
  const double radius = Length(onArc - centre);
  g.length = radius;
  if (radius == 0) return false;
  const Vec cursor{static_cast<double>(x), static_cast<double>(y)};
  const Vec v = cursor - centre;
  const double d = Length(v);
  if (d == 0) return true;  // the last geometry stays
  const double h = DimensionArrowHalfWidth(Settings()), k = DimensionArrowRatio(Settings());
  // s is where the ray from the centre through the cursor meets the arc: centre (0, 0), radius 50
  // and cursor (60, 80) give d = 100 and s = (30, 40).
  const Vec w = (1 / d) * v, s = centre + (radius / d) * v;
  // With the cursor outside, the base of the arrowhead lies beyond the arc and the tip points to
  // the centre; with the cursor inside, the base lies nearer the centre and the tip points
  // outwards.
  const double side = d >= radius ? 1 : -1;
  g.lineStart = At(s);
  // Kind 3 has no second leg to extend; this field carries the cursor to TrackDimensionLine, which
  // puts the crosshair there.
  g.arcExt1 = At(cursor);
  g.lineEnd = At(d > radius ? cursor : centre);
  g.arrow1 = {At(s + side * (k * h * w + h * Normal(w))), At(s + side * (k * h * w - h * Normal(w))), At(s)};
  return true;
}

// Kind 2: the arc about the vertex through the cursor, its legs extended
// past it, the arrowheads inside the arc pointing at the legs.
bool AngularGeometry(DimensionGeometry& g, PostEditVars& v, int32_t x, int32_t y) {
  // Swapping the legs measures the other way round the vertex: 60 degrees becomes 300. The option
  // is released so that the next move does not swap them back.
  if (OptionDown(7)) {
    std::swap(v.DimP1X, v.DimP2X);
    std::swap(v.DimP1Y, v.DimP2Y);
    SetOption(7, false);
  }
  const Vec c{v.DimCentreX, v.DimCentreY};
  Vec v1 = Vec{v.DimP1X, v.DimP1Y} - c, v2 = Vec{v.DimP2X, v.DimP2Y} - c;
  double r1 = Length(v1), r2 = Length(v2);
  if (r1 * r2 == 0) return false;
  if (OptionDown(1)) {
    // Both legs are turned by 90 degrees at their own lengths. The angles a1 and a2 are those left
    // by the previous pass, as they are computed anew only below. The turned points are stored, so
    // later moves go on from them.
    const Vec p1 = c + r1 * Dir(g.a1 + 90), p2 = c + r2 * Dir(g.a2 + 90);
    v.DimP1X = p1.x, v.DimP1Y = p1.y, v.DimP2X = p2.x, v.DimP2Y = p2.y;
    v1 = p1 - c;
    v2 = p2 - c;
    r1 = Length(v1);
    r2 = Length(v2);
    SetOption(1, false);
    if (r1 * r2 == 0) return false;
  }
  g.a2 = frame::GetVectorAngle(v2.x, v2.y);
  g.a1 = frame::GetVectorAngle(v1.x, v1.y);
  g.sweep = g.a2 - g.a1;
  // The sweep runs counter-clockwise from leg 1 to leg 2: with a1 = 350 and a2 = 20 the difference
  // of -330 becomes 30. Legs in the same direction leave no angle to show and end the placement.
  if (g.sweep < 0) g.sweep += 360;
  if (g.sweep == 0 || g.sweep == 360) return false;
  g.startMilli = g.a1 * 1000;
  g.sweepMilli = g.sweep * 1000;
  // The radius is capped because the cursor can lie further from the vertex than the largest
  // coordinate allowed.
  g.arcRadius = std::min(Length(Vec{static_cast<double>(x), static_cast<double>(y)} - c),
                         static_cast<double>(kCoordinateLimit));
  const double r = g.arcRadius, h = DimensionArrowHalfWidth(Settings()), k = DimensionArrowRatio(Settings());
  const Vec u1 = (1 / r1) * v1, u2 = (1 / r2) * v2;
  const Vec q1 = c + r * u1, q2 = c + r * u2;
  g.arcExt1 = At(c + (r + kDimAngularExtension) * u1);
  g.arcExt2 = At(c + (r + kDimAngularExtension) * u2);
  // The bases are set off along the tangent at each leg, forwards from leg 1 and backwards from
  // leg 2, which places both inside the sweep.
  g.arrow1 = {At(q1 - h * u1 + k * h * Tangent(u1)), At(q1 + h * u1 + k * h * Tangent(u1)), At(q1)};
  g.arrow2 = {At(q2 + h * u2 - k * h * Tangent(u2)), At(q2 - h * u2 - k * h * Tangent(u2)), At(q2)};
  // Option 0 draws the legs from the vertex; otherwise they start at the measured points. The
  // angle itself is not affected.
  const bool fromVertex = OptionDown(0);
  g.lineStart = fromVertex ? At(c) : DimPoint{v.DimP1X, v.DimP1Y};
  g.lineEnd = fromVertex ? At(c) : DimPoint{v.DimP2X, v.DimP2Y};
  return true;
}

void Line(const DimPoint& a, const DimPoint& b) {
  G_Line(RoundHalfEven(a.x), RoundHalfEven(a.y), RoundHalfEven(b.x), RoundHalfEven(b.y));
}

void Arrow(const std::array<DimPoint, 3>& a) {
  G_Triangle(RoundHalfEven(a[0].x), RoundHalfEven(a[0].y), RoundHalfEven(a[1].x), RoundHalfEven(a[1].y),
             RoundHalfEven(a[2].x), RoundHalfEven(a[2].y));
}

// A text measured with the first two values of text-size row `row`.
void Measure(const std::string& text, int32_t row, double& width, double& height) {
  const frame::TextSizeEntry& size = TextSizeRow(row);
  int32_t extent[2] = {0, 0};
  // Only the number of characters is passed on, so two texts of equal length and size row measure
  // the same.
  G_GetTextSize(size.A, size.B, static_cast<int32_t>(text.size()), extent);
  width = extent[0];
  height = extent[1];
}

}  // namespace

void TrackDimensionLine(int16_t shift, int32_t& kind, int32_t& x, int32_t& y) {
  if (TakeBandEndButton()) {
    EndViewDrawing();
    return;
  }
  if (!SnapBandPoint(shift, x, y)) return;
  PostEditVars& v = EditVars();
  DimensionGeometry& g = v.Dimension;
  bool drawn = false;
  switch (kind) {
    case 1: {
      Vec v1{v.DimP2X - v.DimP1X, v.DimP2Y - v.DimP1Y};
      // Dropping one component measures the vertical or the horizontal distance alone: from (0, 0)
      // to (30, 40), option 0 gives 40 and option 1 gives 30. P2 itself is not changed, so its
      // extension line still starts at the real point. Both options together leave a length of 0,
      // which ends the placement.
      if (OptionDown(0)) v1.x = 0;
      if (OptionDown(1)) v1.y = 0;
      drawn = LinearGeometry(g, {v.DimP1X, v.DimP1Y}, v1, x, y);
      break;
    }
    case 4:
    case 5: {
      const double r = layed::CurrentItem().shape1;
      const Vec c{v.DimCentreX, v.DimCentreY};
      Vec p1, p2;
      // The diameter is taken upright with option 0, level with option 1, and otherwise through
      // the picked point.
      if (OptionDown(0)) {
        p1 = c + Vec{0, r};
        p2 = c - Vec{0, r};
      } else if (OptionDown(1)) {
        p1 = c + Vec{r, 0};
        p2 = c - Vec{r, 0};
      } else {
        p2 = Of(g.pickedNear);
        // The point opposite the picked one: centre (100, 100) and picked point (130, 140) give
        // (70, 60).
        p1 = 2 * c - p2;
      }
      // Stored back because DrawDimensionLines starts the extension lines at these points.
      v.DimP1X = p1.x, v.DimP1Y = p1.y, v.DimP2X = p2.x, v.DimP2Y = p2.y;
      drawn = LinearGeometry(g, p1, p2 - p1, x, y);
      break;
    }
    case 3: drawn = RadiusGeometry(g, {v.DimP1X, v.DimP1Y}, {v.DimP2X, v.DimP2Y}, x, y); break;
    case 2: drawn = AngularGeometry(g, v, x, y); break;
    default: EndViewDrawing(); return;
  }
  // A zero length, radius, leg or angle arrives here as false. No feedback is recorded and the end
  // is requested instead.
  if (!drawn) {
    EndPlacement();
    return;
  }
  // For kind 2 the crosshair marks the end of the first extended leg, for kind 3 the cursor, and
  // for the straight kinds the start of the dimension line.
  const DimPoint cross = kind == 2 || kind == 3 ? g.arcExt1 : g.lineStart;
  RecordFeedback([&] {
    G_SetWidth(1);
    DrawDimensionLines(kind, Colours().item);
    layed::DrawCrosshair(v.FullScreenCross, 0, RoundHalfEven(cross.x), RoundHalfEven(cross.y));
  });
  EndViewDrawing();
  if (kind == 2)
    SetMessageLine(frame::GetMessageText("Angle = ", "1576") + AngleText(g.sweep) + " ");
  else
    SetMessageLine((kind == 1 || kind == 3 ? "Dim = " : "D = ") + LengthText(g.length));
}

// Places and turns the text, then composes it from prefix, value and suffix and shows its outline.
// A turn pivots on the text's position, which moves only when neither turning option is on. The
// angle is kept in thousandths of a degree, while the local copy is in degrees.
void TrackDimensionText(int16_t shift, int32_t& kind, int32_t& x, int32_t& y) {
  PostEditVars& v = EditVars();
  DimensionGeometry& g = v.Dimension;
  double a = g.textAngleMilli / 1000;
  if (layed::Command().NoSnapOnce != 0) {
    v.TextX = x;
    v.TextY = y;
  }
  if (TakeBandEndButton()) return;
  bool handle = false;
  Vec handlePoint;
  if (OptionDown(4)) {
    g.textAngleMilli = G_AngleAdj(RoundHalfEven((a + 90) * 1000));
    SetOption(4, false);
  } else if (OptionDown(5)) {
    // The direction from the text's position to the cursor becomes the angle. After the snap the
    // handle is put at the cursor's distance in the snapped direction, so it shows the angle in
    // use.
    a = frame::GetVectorAngle(static_cast<double>(x) - v.TextX, static_cast<double>(y) - v.TextY);
    if (!SnapBandAngle(shift, a)) return;
    g.textAngleMilli = G_AngleAdj(RoundHalfEven(a * 1000));
    handle = true;
    const double d =
        frame::GetVectorLength(static_cast<double>(x) - v.TextX, static_cast<double>(y) - v.TextY);
    handlePoint = Vec{static_cast<double>(v.TextX), static_cast<double>(v.TextY)} + d * Dir(a);
  } else {
    if (!SnapBandPoint(shift, x, y)) return;
    v.TextX = x;
    v.TextY = y;
  }
  g.withSuffix = OptionDown(2) ? -1 : 0;
  g.withPrefix = OptionDown(3) ? -1 : 0;
  const DimensionSettings& s = Settings();
  const DimensionTexts& extra = DimensionExtraTexts();
  g.prefixText = extra.prefix;
  g.suffixText = extra.suffix;
  double width = 0, height = 0, w = 0, h = 0;
  std::string shown;
  // A prefix counts only when it has text and option 3 is down; the suffix below follows the same
  // rule with option 2.
  if (!extra.prefix.empty() && g.withPrefix != 0) {
    Measure(extra.prefix, s.DimPTsize, w, h);
    width += w;
    height = h;
    shown = extra.prefix;
  }
  if (kind == 2)
    g.valueText = AngleText(g.sweep);
  else
    g.valueText = (kind == 3 ? "r= " : kind == 4 || kind == 5 ? "d= " : "") + LengthText(g.length);
  Measure(g.valueText, s.DimMTsize, w, h);
  // The parts stand side by side, so widths add up and the tallest part sets the height: a prefix
  // of 20 by 10 and a value of 50 by 14 make a box of 70 by 14.
  width += w;
  height = std::max(height, h);
  shown += g.valueText;
  if (!extra.suffix.empty() && g.withSuffix != 0) {
    Measure(extra.suffix, s.DimSTsize, w, h);
    width += w;
    height = std::max(height, h);
    shown += extra.suffix;
  }
  RecordFeedback([&] {
    G_SetStyle(0);
    G_SetColor(Colours().item);
    G_SetWidth(1);
    // The band shows only the outline of the text at the cursor; the text itself appears in the
    // message line.
    G_Rectangle(v.TextX, v.TextY, RoundHalfEven(width), RoundHalfEven(height),
                RoundHalfEven(g.textAngleMilli));
    if (handle) G_Line(v.TextX, v.TextY, RoundHalfEven(handlePoint.x), RoundHalfEven(handlePoint.y));
    layed::DrawCrosshair(v.FullScreenCross, 0, x, y);
  });
  EndViewDrawing();
  SetMessageLine(shown);
}

void DrawDimensionLines(int32_t kind, int32_t colour) {
  const PostEditVars& v = EditVars();
  const DimensionGeometry& g = v.Dimension;
  G_SetStyle(0);
  G_SetColor(colour);
  // While a state runs, the width of 1 set by the band is kept. Outside a state the lines get the
  // width from the settings.
  if (v.EditState == 0) G_SetWidth(Settings().DimLineWM);
  switch (kind) {
    case 2:
      Line(g.lineStart, g.arcExt1);
      Line(g.lineEnd, g.arcExt2);
      G_Arc(RoundHalfEven(v.DimCentreX), RoundHalfEven(v.DimCentreY), RoundHalfEven(g.arcRadius),
            RoundHalfEven(g.startMilli), RoundHalfEven(g.sweepMilli));
      break;
    case 3: Line(g.lineStart, g.lineEnd); break;
    case 1:
    case 4:
    case 5:
      Line({v.DimP1X, v.DimP1Y}, g.ext1End);
      Line({v.DimP2X, v.DimP2Y}, g.ext2End);
      Line(g.lineStart, g.lineEnd);
      if (kind == 4)
        G_Circle(RoundHalfEven(v.DimCentreX), RoundHalfEven(v.DimCentreY), layed::CurrentItem().shape1);
      break;
    default: return;
  }
  // A half width of 0 gives no arrowheads.
  if (Settings().DimArrow == 0 || DimensionArrowHalfWidth(Settings()) == 0) return;
  Arrow(g.arrow1);
  // RadiusGeometry fills only the first arrowhead, so for kind 3 the second could still hold the
  // points of an earlier dimension.
  if (kind != 3) Arrow(g.arrow2);
}

// The result is in degrees for kind 2 and in database units for the other kinds. Both values are
// those of the last band drawn.
double DimensionMeasure(int32_t kind) {
  return kind == 2 ? EditVars().Dimension.sweep : EditVars().Dimension.length;
}

}  // namespace layps
