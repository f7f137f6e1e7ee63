// The post-processor's unit constants, step-and-repeat settings and the
// constant tables of names and codes that the writers and dialogs print.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace layps {

struct UnitConstantValues {
  int32_t unitsPerMm = 0;
  int32_t printUnitsPerMm = 0;
  std::array<double, 2> unitFactor{};  // millimetres into inch (0) or millimetre (1)
  int32_t unitsPerInch = 0;
  double filmMarginMm = 0;
  double largestArrowMm = 0;
  int32_t largestGap = 0;
  int32_t largestWidth = 0;
  int32_t largestAngleSnap = 0;
  int32_t textBlockLinePitch = 0;
  std::string drillToolsPackage;
};
const UnitConstantValues& UnitConstants();

// One side of the mechanical plot record (component side, solder side).
struct MechanicalPlotSide {
  int32_t sideOn = 0, boardOutline = 0, componentOutlines = 0, padFrames = 0, padFrameWidth = 0;
  int32_t padFrameLayer = 0, holeOutlines = 0, holeOutlineWidth = 0, boardNotes = 0, dimensions = 0;
  int32_t mirror = 0;
};
std::array<MechanicalPlotSide, 2>& MechanicalPlot();

struct StepAndRepeat {
  int32_t offsetUnit = 0;           // shown in the dialogs: 0 inch, 1 millimetre
  double offsetX = 0, offsetY = 0;  // millimetres
  int32_t copiesX = 0, copiesY = 0;
  double stepX = 0, stepY = 0;  // millimetres between neighbouring copies
  int32_t offsetXUnits = 0, offsetYUnits = 0, stepXUnits = 0, stepYUnits = 0;  // ConvertOffsetsToUnits
};
StepAndRepeat& StepRepeat();

// The coordinate formats, integer and decimal digits, that the Gerber setup
// and the Gerber viewer offer.
inline constexpr std::array<const char*, 8> kPrecisionChoices = {"2.3", "2.4", "3.2", "3.3",
                                                                 "3.4", "4.2", "4.3", "4.4"};

struct OutputCodeTables {
  std::array<std::string, 1> outputCodeName;
  std::array<std::string, 2> unitName, toolUnitName, unitWord, unitSuffix, drillUnitCode;
  std::array<std::string, 2> zeroOmissionName, drillZeroCode;
  std::array<std::string, 3> drillSortName;
  std::array<std::string, 2> drillAxisName;
  std::array<int32_t, 8> holeCategorySelected{};
  std::array<int32_t, 2> copperLayerBySide{};
  std::string gerberCharacters;
  std::string lineEnd;
  double pi = 0, degreesToRadians = 0;
};
const OutputCodeTables& CodeTables();
// The current text size 1..15 (F_Tsize, POSTITXT), 1 when the window loads.
int32_t& CurrentTextSize();
// The output flag of each hole category (patch) 0..7 (`OutPatch`), edited by
// the NC-drill set-up.
std::array<int32_t, 8>& OutPatch();

// The colours of a monochrome printout: palette indices, and the palette's
// colour of each (background, draw colour = item, CP & reference points =
// highlight, grid = foreground).
struct MonocolourSet {
  int32_t background = 0, backgroundRgb = 0, foreground = 0, highlight = 0, item = 0;
  int32_t foregroundRgb = 0, highlightRgb = 0, itemRgb = 0;
};
MonocolourSet& Monocolours();

// At every design load: the constants, the display formats and the start
// values of the mechanical plot record and the tear-drop options.
void InitUnitConstants();
// Once when the main window loads.
void InitOutputCodeTables();
// Offsets and step distances into database units (halves to even).
void ConvertOffsetsToUnits();

}  // namespace layps
