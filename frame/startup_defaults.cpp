/*
 * Fills the shared start-up values and default settings, and converts between stored lengths and
 * displayed text. Lengths are stored in units of 1/100000 mm; the current display unit selects the
 * factor, number format and label together. InitDefaultSettings must run before lengths or angles
 * are formatted, because it supplies the factors and formats.
 */
#include "frame/startup_defaults.h"
#include "frame/display_unit.h"

#include <cmath>

#include "frame/messages.h"
#include "frame/text_routines.h"
#include "platform/runtime/basic/basic.h"

namespace frame {

namespace {
StartupValues startupValues;
DefaultSettings defaultSettings;
}  // namespace

StartupValues& Startup() { return startupValues; }
DefaultSettings& Defaults() { return defaultSettings; }

void InitStartupDefaults() {
  StartupValues& s = startupValues;
  s.unitLabel = {"\"", "mm"};
  s.unitName = {"inch", "mm"};
  s.displayUnit = 0;
  s.currentLayers = {2, 29};
  s.textSize = 1;
  s.createRotation = 0;
  s.repeatColumns = 1;
  s.repeatRows = 1;
  s.degToRad = DegToRad();
  s.lineBreak = "\r\n";
  s.padToPadTest = -1;
  s.padToTraceTest = -1;
  s.traceToTraceTest = -1;
}

void InitDefaultSettings() {
  DefaultSettings& d = defaultSettings;
  d.unitsPerMm = 100000;
  // Factors from millimetres to the display unit, in the order inch, millimetre; unitLabel and
  // unitFormat use the same order.
  d.unitFactor = {1.0 / 25.4, 1.0};
  SetNumberFormats();
  d.textLineGap = 30480;
  d.arcRadiusList = {157480, 254000, 381000, 508000, 635000, 1270000, 1905000, 2540000};
  d.maxAngleSnap = 90000;
  d.maxGridStep = 2540000;
  d.maxWidth = 5080000;
  d.maxGap = 508000;
  d.maxPitch = 2540000;
  d.maxCheckGap = 1270000;
  d.defaultItemSize = 12.7;
  // In stored units 254000 is 2.54 mm, or 0.1 inch.
  d.repeatPitchX = 254000;
  d.repeatPitchY = 254000;
  d.tearDrop = kDefaultTearDrop;
  d.padToPadGap = 20320;
  d.padToTraceGap = 20320;
  d.traceToTraceGap = 20320;
  d.singleTraceChannelWidth = 127000;
  d.placementClearanceX = 63500;
  d.placementClearanceY = 63500;
  d.placementEdgeClearance = 127000;
  d.placementPadPitch = 254000;
  d.placementAlignment = 63500;
  d.placementGridPresets = {0, 1270000, 635000, 317500, 254000, 190500, 127000, 63500, 25400, 12700, 2540};
  d.placementPatternPresets = {0, 2540, 12700, 25400, 50800, 63500, 127000, 254000, 508000};
  d.patternSpacings = {0, 63500, 63500, 63500};
  d.defaultRowPitch = 1016000;
  d.defaultColumnPitch = 508000;
}

// The arctangent of 1 is a quarter of pi, so four times it over 180 is one degree in radians.
double DegToRad() { return 4.0 * std::atan(1.0) / 180.0; }

// Any value other than 0 counts as millimetres, so the result can always index the two-element
// unit tables.
size_t DisplayUnitIndex() { return startupValues.displayUnit == 0 ? 0 : 1; }

std::string LengthNumber(double value) {
  const size_t u = DisplayUnitIndex();
  // 254000 / 100000 is 2.54 mm; in inches, times 1 / 25.4, that is 0.1, shown with at least four
  // decimals.
  return rt::Format(value / defaultSettings.unitsPerMm * defaultSettings.unitFactor[u],
                    Formats().unitFormat[u]);
}

const std::string& UnitLabel() { return startupValues.unitLabel[DisplayUnitIndex()]; }

std::string FormatLength(double value) { return LengthNumber(value) + UnitLabel(); }

double TypedLength(std::string_view text) {
  // The reverse of LengthNumber: 0.1 typed in inches gives 2.54 mm and so 254000. The result is
  // not rounded to a whole unit.
  return ValLocale(text) / defaultSettings.unitFactor[DisplayUnitIndex()] * defaultSettings.unitsPerMm;
}

std::string FormatAngle(int32_t thousandths) {
  // Dividing by 1000.0 keeps the fraction: 22500 becomes 22.5 degrees, where integer division
  // would give 22.
  return rt::Format(thousandths / 1000.0, Formats().angleFormat) + std::string(rt::kDegree);
}

}  // namespace frame
