// The state of a Gerber run that the run, the dialog, the line writer and
// the drawing routines share.
#pragma once

#include <cstdint>
#include <string>

#include "post/services/output_run.h"

namespace layps {

// What the Execute entry of the Gerber menu chose.
struct GerberRunKind {
  int32_t mechanicalPlot = 0;  // -1 mechanical plot
  int32_t drillTemplate = 0;   // -1 drill template
};
GerberRunKind& GerberRunMode();

// The file name base and output directory of the Gerber setup; both empty
// until the setup or the output dialog fills them.
struct GerberOutputNames {
  std::string nameBase;
  std::string outputDirectory;
};
GerberOutputNames& GerberNames();

inline constexpr int32_t kPenSentinel = -220000000;

struct GerberRunState {
  int32_t running = 0;
  int32_t fileOpen = 0;
  std::string outputPath;
  std::string jobName;
  int16_t outputFile = 0;
  int32_t penX = kPenSentinel, penY = kPenSentinel;
  std::string writtenSelect;
  std::string wantedSelect;
  // The block being written with its line end: one buffer the line writer
  // reuses for every block.
  std::string line;
  // The entry last found by LookUpApertureSize.
  int32_t cacheSize = 0, cacheLine = 0, cacheRound = 0, cacheSquare = 0, cacheIndex = 0;
  int32_t mirror = 0;
  int32_t stepColumn = 1, stepRow = 1;
  std::string caption;
  std::string layerTag;
  int32_t plane = 0;
  int32_t airgapMaskSymbol = 0;
  int32_t templateLineWidth = 0;
  int32_t stepsAcross = 1, stepsUp = 1;
  // The extent of the last template or mechanical plot side (its film size).
  int32_t plotWidth = 0, plotHeight = 0;
  // Kinds of missing aperture already reported in this run (bit = message
  // code), so that each is shown once.
  int32_t reportedMissing = 0;
};
GerberRunState& GerberRun();

// Clears the aperture cache.
void ClearApertureCache();

}  // namespace layps
