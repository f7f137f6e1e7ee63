/*
 * Holds the constants, step-and-repeat settings and code tables as file-level objects and hands
 * them out by reference. Until the two Init functions have run, the values are zeros and empty
 * strings. InitUnitConstants can run again and puts the mechanical plot and tear-drop options back
 * to their defaults, while InitOutputCodeTables fills the tables and resets the copy counts.
 * ConvertOffsetsToUnits derives the unit fields from the millimetre fields and has to follow any
 * change to those.
 */
#include "post/services/output_constants.h"

#include <numbers>

#include "frame/messages.h"
#include "layout/automation/tear_drop_options.h"
#include "platform/runtime/basic/basic.h"
#include "post/services/output_settings.h"

namespace layps {

namespace {
UnitConstantValues g_units;
std::array<MechanicalPlotSide, 2> g_mechanicalPlot;
StepAndRepeat g_stepRepeat;
OutputCodeTables g_tables;
MonocolourSet g_monocolours;
}  // namespace

const UnitConstantValues& UnitConstants() { return g_units; }
std::array<MechanicalPlotSide, 2>& MechanicalPlot() { return g_mechanicalPlot; }
StepAndRepeat& StepRepeat() { return g_stepRepeat; }
const OutputCodeTables& CodeTables() { return g_tables; }

int32_t& CurrentTextSize() {
  static int32_t size = 1;
  return size;
}
MonocolourSet& Monocolours() { return g_monocolours; }

void InitUnitConstants() {
  g_units.unitsPerMm = 100000;
  g_units.printUnitsPerMm = 100000;
  g_units.unitFactor = {1.0 / 25.4, 1.0};
  // Must agree with unitsPerMm: 25.4 times 100,000.
  g_units.unitsPerInch = 2540000;
  g_units.filmMarginMm = 6.35;
  g_units.largestArrowMm = 25.4;
  g_units.largestGap = 508000;
  g_units.largestWidth = 5080000;
  g_units.largestAngleSnap = 90000;
  g_units.textBlockLinePitch = 30480;
  g_units.drillToolsPackage = "@TOOLS.PACKAGE";
  frame::SetNumberFormats();
  // The values follow the member order of MechanicalPlotSide, so reordering that struct shifts
  // them silently. The two sides differ in sideOn, 1 against 0, and in padFrameLayer, 2 against
  // 29, the same pair as copperLayerBySide.
  g_mechanicalPlot[0] = {1, 1, 1, 0, 12700, 2, 0, 12700, 1, 1, 0};
  g_mechanicalPlot[1] = {0, 1, 1, 0, 12700, 29, 0, 12700, 1, 1, 0};
  layed::TearDropOptions() = frame::kDefaultTearDrop;
}

// A writable reference into g_tables: changes made here show at once through the read-only
// CodeTables().
std::array<int32_t, 8>& OutPatch() { return g_tables.holeCategorySelected; }

void InitOutputCodeTables() {
  g_tables.outputCodeName = {"ASCII ABSOLUTE"};
  g_tables.unitName = {"INCH", "METRIC"};
  g_tables.toolUnitName = {"INCH", "MM"};
  g_tables.unitWord = {" inch ", " mm "};
  g_tables.unitSuffix = {"\"", "mm"};
  g_tables.drillUnitCode = {"M72", "M71"};
  g_tables.zeroOmissionName = {"TRAILING ZEROS OMITTED", "LEADING ZEROS OMITTED"};
  g_tables.drillZeroCode = {"LZ", "TZ"};
  // The message texts are looked up once here and stored, so the tables keep the wording that was
  // current at this call.
  g_tables.drillSortName = {frame::GetMessageText("None", "99958"),
                            frame::GetMessageText("Distance Sort", "15194"),
                            frame::GetMessageText("Coordinate Sort", "15139")};
  g_tables.drillAxisName = {frame::GetMessageText("X - Axis", "15446"),
                            frame::GetMessageText("Y - Axis", "15455")};
  g_tables.holeCategorySelected.fill(-1);
  g_tables.copperLayerBySide = {2, 29};
  g_tables.gerberCharacters = "*DXYMGIJ+-0123456789%AB.";
  g_tables.lineEnd = "\r\n";
  CurrentTextSize() = 1;
  g_tables.pi = std::numbers::pi;
  g_tables.degreesToRadians = g_tables.pi / 180.0;
  g_stepRepeat.copiesX = 1;
  g_stepRepeat.copiesY = 1;
  OutputSettings().dimension.DimUnit = 0;
  // Positional again: the background index and its colour come first, then the three other
  // indices, then their three colours.
  g_monocolours = {15, 0xFFFFFF, 12, 12, 0, 0xFF0000, 0xFF0000, 0};
}

// Millimetres times 100,000: an offsetX of 2.54 gives 254,000 units.
void ConvertOffsetsToUnits() {
  g_stepRepeat.offsetXUnits = rt::ClampLng(100000.0 * g_stepRepeat.offsetX);
  g_stepRepeat.offsetYUnits = rt::ClampLng(100000.0 * g_stepRepeat.offsetY);
  g_stepRepeat.stepXUnits = rt::ClampLng(100000.0 * g_stepRepeat.stepX);
  g_stepRepeat.stepYUnits = rt::ClampLng(100000.0 * g_stepRepeat.stepY);
}

}  // namespace layps
