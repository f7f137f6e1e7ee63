// Working values every (re)initialisation starts from: display units, the
// current layers, the limits of typed values and the dialogs' defaults.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace frame {

// Set once when the main window loads.
struct StartupValues {
  std::array<std::string, 2> unitLabel;  // "\"" and "mm"
  std::array<std::string, 2> unitName;   // "inch" and "mm"
  int32_t displayUnit = 0;
  std::array<int32_t, 2> currentLayers{};  // component side, solder side
  int32_t textSize = 0;
  int32_t createRotation = 0;  // component dialogs
  int32_t repeatColumns = 0;
  int32_t repeatRows = 0;
  double degToRad = 0;
  std::string lineBreak;
  int32_t padToPadTest = 0;  // clearance check tests
  int32_t padToTraceTest = 0;
  int32_t traceToTraceTest = 0;
};

struct TearDropOptionRecord {
  int32_t scope = 0;
  int32_t onPmdPads = 0;
  int32_t onSmdPads = 0;
  int32_t onVias = 0;
  int32_t sizing = 0;
  double ratio = 0;
  int32_t fixedLength = 0;
  int32_t concave = 0;
  bool operator==(const TearDropOptionRecord&) const = default;
};
// All layers, PMD pads, ratio 1, fixed length 128 mil.
inline constexpr TearDropOptionRecord kDefaultTearDrop{1, 1, 0, 0, 0, 1.0, 325120, 0};

// Set at every (re)initialisation.
struct DefaultSettings {
  int32_t unitsPerMm = 0;
  std::array<double, 2> unitFactor{};
  int32_t textLineGap = 0;
  std::array<int32_t, 8> arcRadiusList{};
  int32_t maxAngleSnap = 0;
  int32_t maxGridStep = 0;
  int32_t maxWidth = 0;
  int32_t maxGap = 0;
  int32_t maxPitch = 0;
  int32_t maxCheckGap = 0;
  double defaultItemSize = 0;  // millimetres
  int32_t repeatPitchX = 0;
  int32_t repeatPitchY = 0;
  TearDropOptionRecord tearDrop;
  int32_t padToPadGap = 0;
  int32_t padToTraceGap = 0;
  int32_t traceToTraceGap = 0;
  int32_t singleTraceChannelWidth = 0;
  int32_t placementClearanceX = 0;
  int32_t placementClearanceY = 0;
  int32_t placementEdgeClearance = 0;
  int32_t placementPadPitch = 0;
  int32_t placementAlignment = 0;
  std::array<int32_t, 11> placementGridPresets{};    // 1..10
  std::array<int32_t, 9> placementPatternPresets{};  // 1..8
  std::array<int32_t, 4> patternSpacings{};          // 1..3: clearance by X, by Y, alignment
  int32_t defaultRowPitch = 0;                       // zone and grid cells
  int32_t defaultColumnPitch = 0;
};

StartupValues& Startup();
DefaultSettings& Defaults();

void InitStartupDefaults();
void InitDefaultSettings();

double DegToRad();
// A length in database units as a number in the display unit's format, no label.
std::string LengthNumber(double value);
// The display unit's label: "\"" for inch, "mm".
const std::string& UnitLabel();
// A length in database units as the display unit shows it: number and label.
std::string FormatLength(double value);
// A length typed in the display unit (a decimal comma taken) in database
// units, not rounded; a text without a number reads as 0.
double TypedLength(std::string_view text);
// An angle in 1/1000 degree in the angle format with the degree sign.
std::string FormatAngle(int32_t thousandths);

}  // namespace frame
