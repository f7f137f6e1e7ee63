// Output numbers: the current coordinate format of a run, coordinate texts
// with zero omission and range check, the placement of a board point on the
// film, and the small text builders the writers share.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace layps {

// The format the running output set last (Gerber, NC drill, Gerber viewer).
struct OutputNumberFormat {
  int32_t integerDigits = 0;  // I
  int32_t decimalDigits = 0;  // D
  int32_t zeroOmission = 0;   // 0 trailing zeros omitted, 1 leading zeros omitted
  double unitFactor = 0;      // millimetres into the output unit
  double scale = 0;
  // Derived by SetupNumberFormat.
  std::string zeroMask;
  double rangeLimit = 0;  // 10^I
  double power = 1;       // 10^D
};
OutputNumberFormat& NumberFormat();

void SetupNumberFormat();
// The number text of one coordinate in output units; error 1 (text left as
// it was, no message) when the value, rounded to D decimals, needs more
// than I integer digits.
void FormatCoordinateNumber(int32_t& error, double value, std::string& text);
// "X" x "Y" y of a point in database units, scaled, then moved by the
// shift (database units on the film, not scaled); a range error shows
// output message 1 and returns error 1.
void FormatCoordinateXY(int32_t& error, std::string& text, int32_t x, int32_t y, int32_t shiftX = 0,
                        int32_t shiftY = 0);
void FormatArcCentreIJ(int32_t& error, std::string& text, int32_t i, int32_t j);

// Where the current run puts the board on the film. Templates and mechanical
// plots are placed against their plot extent; artworks against the board
// frame, shifted by the room the CAM extras take left of and below it, or,
// on a mirrored film, right of it (which the mirror puts on the left).
struct FilmPlacement {
  bool templateOrPlotRun = false;
  int32_t plotLeft = 0, plotBottom = 0, plotRight = 0;
  int32_t camShiftX = 0, camShiftY = 0;
  int32_t camShiftMirroredX = 0;
};
FilmPlacement& Film();

// How far copy (column, row) of the step and repeat lies from the first,
// along x and y, in database units.
std::array<int64_t, 2> StepCopyOffset(int32_t column, int32_t row);

// Moves a board point to copy (column, row) on the film. The sums are taken
// in 64 bits; a point that then lies outside the 32-bit range raises error 6.
void TransformOutputPoint(int32_t column, int32_t row, int32_t& x, int32_t& y, int32_t mirror);

// "D10* " (exactly 5 characters), nine blanks for D-code 0.
std::string FormatDcodeField(int32_t dcode);

// One entry of the D-code table of an RS-274-X run.
struct DcodeTableEntry {
  int32_t kind = 0;  // 1 circle, 2 rectangle
  int32_t dcode = 0;
  int32_t xSize = 0, ySize = 0;
};
// The aperture definition without the enclosing "%": "ADD10C,0.0100*".
std::string FormatApertureDefinition(const DcodeTableEntry& entry);

std::string AppendLineEnd(const std::string& text, int32_t outputCode);
// "Sandwich #n - layers from: <first> to <last>" of via sandwich n.
void FormatSandwichCaption(int32_t sandwich, std::string& caption, int32_t& firstLayer, int32_t& lastLayer);
std::string StripDriveAndPath(const std::string& path);
// Where the extension of the path's file name starts (its last "."), or the
// path's length when the name has none.
size_t ExtensionStart(const std::string& path);

}  // namespace layps
