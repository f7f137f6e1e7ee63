// The Gerber viewer's settings: how its files are read (unit, digits,
// omitted zeros, scale, offsets, set from the Gerber output settings when a
// design loads and changed by the files' own parameter blocks) and which
// files it reads. The display file it writes is `CurrentArtFile()`.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace layps {

struct GerberViewerSettings {
  int32_t unit = 0;                            // 0 inch, 1 millimetre
  std::array<int32_t, 2> integerDigits{2, 2};  // x, y
  std::array<int32_t, 2> decimals{3, 3};
  int32_t zeroOmission = 0;  // 0 trailing zeros omitted, 1 leading
  std::array<double, 2> scale{1, 1};
  std::array<double, 2> offset{};  // in the file's unit; only OF sets them
  bool superimpose = false;
  std::string backgroundPath, superimposedPath;
};
GerberViewerSettings& GerberViewer();

}  // namespace layps
