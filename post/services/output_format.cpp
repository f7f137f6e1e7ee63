/*
 * Turns database coordinates into the text of output files and builds related captions and file
 * names. Two shared objects steer it: the number format and the film placement, which callers fill
 * through NumberFormat() and Film(). SetupNumberFormat must run after the digit counts change,
 * because the range test and zero padding use the values it derives. TransformOutputPoint moves a
 * point to its output position; the coordinate formatters then write such values with the unit
 * factor and scale applied.
 */
#include "post/services/output_format.h"

#include <cmath>
#include <limits>

#include "frame/messages.h"
#include "frame/system_tables.h"
#include "frame/text_routines.h"
#include "layout/data/board.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/basic/errors.h"
#include "post/services/output_constants.h"
#include "post/services/output_settings.h"
#include "post/services/post_messages.h"

namespace layps {

namespace {
OutputNumberFormat g_format;
FilmPlacement g_film;

// Narrows to 32 bits and raises runtime error 6, overflow, rather than wrapping round.
int32_t ToLong(int64_t v) {
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) rt::Raise(6);
  return static_cast<int32_t>(v);
}

// The scale acts on the coordinate only, not on the shift. With inch factor 1/25.4 and scale 2, x
// = 254,000 and shiftX = 254,000 give 0.1 * 2 + 0.1 = 0.3. If either number is out of range, a
// message is shown, error becomes 1 and text keeps its old value.
void FormatPair(int32_t& error, std::string& text, const char* a, int32_t x, const char* b, int32_t y,
                int32_t shiftX = 0, int32_t shiftY = 0) {
  std::string xText, yText;
  const double f = g_format.unitFactor * g_format.scale;
  const double s = g_format.unitFactor;
  FormatCoordinateNumber(error, x / 100000.0 * f + shiftX / 100000.0 * s, xText);
  if (error == 0) FormatCoordinateNumber(error, y / 100000.0 * f + shiftY / 100000.0 * s, yText);
  if (error != 0) {
    ShowPostMessage(1, "");
    error = 1;
    return;
  }
  text = a + xText + b + yText;
}
}  // namespace

OutputNumberFormat& NumberFormat() { return g_format; }
FilmPlacement& Film() { return g_film; }

// With 2 integer and 3 decimal digits the mask is five characters long, the range limit 100 and
// the power 1000.
void SetupNumberFormat() {
  g_format.zeroMask =
      std::string(static_cast<size_t>(std::max(0, g_format.integerDigits + g_format.decimalDigits)), '0');
  g_format.rangeLimit = std::pow(10.0, g_format.integerDigits);
  g_format.power = std::pow(10.0, g_format.decimalDigits);
}

// Writes the value without a decimal point. With format 2.3, 1.25 scales to 1250 and is padded to
// 01250; zeroOmission 0 drops trailing zeros and gives 0125, any other value drops leading ones
// and gives 1250. On an error text is left untouched.
void FormatCoordinateNumber(int32_t& error, double value, std::string& text) {
  error = 0;
  const double magnitude = std::fabs(value);
  const double power = g_format.power;
  // The digits are those of the rounded value (halves up), so the range is
  // tested on it: 99.9996 with 2.3 would otherwise give six digits.
  const double scaled = std::floor(magnitude * power + 0.5);
  const double digitLimit = g_format.rangeLimit * power;
  // The comparisons are negated so that a NaN, for which every comparison is false, is rejected as
  // well.
  if (!(magnitude < g_format.rangeLimit) || !(scaled < digitLimit)) {
    error = 1;
    return;
  }
  std::string digits = std::to_string(static_cast<int64_t>(scaled));
  if (digits.size() < g_format.zeroMask.size())
    digits.insert(0, g_format.zeroMask.size() - digits.size(), '0');
  // Both loops stop at one digit, so a zero value still yields "0". Padding has to come first,
  // since the remaining zeros fix where the decimal point lies.
  if (g_format.zeroOmission == 0) {
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  } else {
    size_t lead = 0;
    while (digits.size() - lead > 1 && digits[lead] == '0') ++lead;
    digits.erase(0, lead);
  }
  text = value < 0 ? "-" + digits : digits;
}

void FormatCoordinateXY(int32_t& error, std::string& text, int32_t x, int32_t y, int32_t shiftX,
                        int32_t shiftY) {
  FormatPair(error, text, "X", x, "Y", y, shiftX, shiftY);
}

void FormatArcCentreIJ(int32_t& error, std::string& text, int32_t i, int32_t j) {
  FormatPair(error, text, "I", i, "J", j);
}

// Columns and rows count from 1, so the first copy has offset 0. The pitch is board size plus
// step: width 10,000,000 and step 500,000 put column 3 at 21,000,000. The 64-bit result leaves the
// overflow check to the caller.
std::array<int64_t, 2> StepCopyOffset(int32_t column, int32_t row) {
  const StepAndRepeat& s = StepRepeat();
  const layed::BoardFacts& b = layed::Board();
  return {(int64_t{b.boardWidth} + s.stepXUnits) * (int64_t{column} - 1),
          (int64_t{b.boardHeight} + s.stepYUnits) * (int64_t{row} - 1)};
}

// Works in 64 bits and converts at the end. In a template or plot run, column and row are ignored
// and the film's left edge, or its right edge when mirrored, lands on the offset: with plotRight
// 500 and no offset, a mirrored x of 500 becomes 0. Otherwise the board frame is the reference and
// the copy's step offset is added.
void TransformOutputPoint(int32_t column, int32_t row, int32_t& x, int32_t& y, int32_t mirror) {
  const StepAndRepeat& s = StepRepeat();
  int64_t nx = x;
  int64_t ny = y;
  if (g_film.templateOrPlotRun) {
    int64_t reference = g_film.plotLeft;
    if (mirror != 0) {
      nx = -nx;
      reference = -int64_t{g_film.plotRight};
    }
    nx = nx + s.offsetXUnits - reference;
    ny = ny + s.offsetYUnits - g_film.plotBottom;
  } else {
    const layed::BoardFacts& b = layed::Board();
    const auto [stepX, stepY] = StepCopyOffset(column, row);
    if (mirror != 0) {
      nx = -nx + s.offsetXUnits + g_film.camShiftMirroredX + stepX + b.boardFrame[2];
    } else {
      nx = nx + s.offsetXUnits + g_film.camShiftX + stepX - b.boardFrame[0];
    }
    ny = ny + s.offsetYUnits + g_film.camShiftY + stepY - b.boardFrame[1];
  }
  // Both conversions finish before either output is assigned, so an overflow leaves x and y
  // unchanged.
  const int32_t rx = ToLong(nx);
  const int32_t ry = ToLong(ny);
  x = rx;
  y = ry;
}

std::string FormatDcodeField(int32_t dcode) {
  if (dcode == 0) return std::string(9, ' ');
  return rt::Left("D" + rt::CStr(dcode) + "*" + std::string(5, ' '), 5);
}

// Kind 1 uses only xSize, kind 2 both sizes; other kinds give an empty string. The size is in the
// Gerber unit: 254,000 units are 0.1 inch. A decimal comma in the formatted number is turned into
// a point.
std::string FormatApertureDefinition(const DcodeTableEntry& entry) {
  const int32_t unit = OutputSettings().gerber.XYcunit == 1 ? 1 : 0;
  auto size = [unit](int32_t v) {
    const double inUnit = v / 100000.0 * UnitConstants().unitFactor[unit];
    return rt::Trim(frame::ReplaceCommaByPoint(rt::Format(inUnit, frame::Formats().unitFormat[unit])));
  };
  switch (entry.kind) {
    case 1: return "ADD" + rt::CStr(entry.dcode) + "C," + size(entry.xSize) + "*";
    case 2: return "ADD" + rt::CStr(entry.dcode) + "R," + size(entry.xSize) + "X" + size(entry.ySize) + "*";
    default: return std::string();
  }
}

std::string AppendLineEnd(const std::string& text, int32_t outputCode) {
  (void)outputCode;
  return text + "\r\n";
}

// Bit l of the span mask stands for layer l, looked at from 2 to 29: bits 2 and 5 give first layer
// 2 and last layer 5. An index below 1 or past the table counts as an empty mask, which leaves 30
// and 1, so the layer table needs entries for those too.
void FormatSandwichCaption(int32_t sandwich, std::string& caption, int32_t& firstLayer, int32_t& lastLayer) {
  const std::vector<int32_t>& spans = layed::Vias().viaSpans;
  const int32_t mask = sandwich >= 1 && sandwich < static_cast<int32_t>(spans.size()) ? spans[sandwich] : 0;
  firstLayer = 30;
  for (int32_t l = 2; l <= 29; ++l) {
    if ((mask >> l) & 1) {
      firstLayer = l;
      break;
    }
  }
  lastLayer = 1;
  for (int32_t l = 29; l >= 2; --l) {
    if ((mask >> l) & 1) {
      lastLayer = l;
      break;
    }
  }
  const auto& layers = frame::LayerTable();
  caption = frame::GetMessageText("Sandwich #", "991127") + rt::CStr(sandwich) +
            frame::GetMessageText(" - layers from: ", "99134") +
            layers[static_cast<size_t>(firstLayer)].Name + " to " +
            layers[static_cast<size_t>(lastLayer)].Name;
}

// A dot inside a folder name does not count: for "a.b\film" the result is the path's full length,
// as for a name without extension.
size_t ExtensionStart(const std::string& path) {
  const size_t slash = path.find_last_of("\\/");
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const size_t dot = path.rfind('.');
  return dot == std::string::npos || dot < nameStart ? path.size() : dot;
}

std::string StripDriveAndPath(const std::string& path) {
  // A folder outside every drive is shown as a Linux path, as absolute as
  // one with a drive letter: its file name alone.
  if (!path.empty() && path[0] == '/') return path.substr(path.find_last_of("/\\") + 1);
  // Without a colon the path comes back whole, folders included. With one, everything up to the
  // last backslash goes: "C:\out\top.gbr" becomes "top.gbr".
  const size_t colon = path.find(':');
  if (colon == std::string::npos) return path;
  std::string name = path.substr(colon + 1);
  for (size_t slash = name.find('\\'); slash != std::string::npos; slash = name.find('\\')) {
    name.erase(0, slash + 1);
  }
  return name;
}

}  // namespace layps
