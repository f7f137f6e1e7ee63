// The geometry of the dimension being placed, in database units: its
// lines, arc, arrowheads and texts as the placement bands leave them for the
// creation of its items. The measured points and the centre are the edit
// variables' DimP1, DimP2 and DimCentre.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace layps {

struct DimPoint {
  double x = 0, y = 0;
};

struct DimensionGeometry {
  // The dimension line (for an angular one the starts of its two extension
  // lines), the far ends of the extension lines, and an angular dimension's
  // extension ends.
  DimPoint lineStart, lineEnd, ext1End, ext2End, arcExt1, arcExt2;
  // Two back corners, then the tip.
  std::array<DimPoint, 3> arrow1{}, arrow2{};
  double arcRadius = 0, startMilli = 0, sweepMilli = 0;
  // An angular dimension's leg directions and measured angle in degrees.
  double a1 = 0, a2 = 0, sweep = 0;
  // The point of a picked circle or hole nearest the pick: the diameter
  // runs through it.
  DimPoint pickedNear;
  double length = 0;  // 0: nothing to create
  double textAngleMilli = 0;
  int32_t withPrefix = 0, withSuffix = 0;  // -1 with the text
  std::string valueText, prefixText, suffixText;
};

}  // namespace layps
