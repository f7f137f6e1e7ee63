// The Gerber settings the picture tests plot with: RS-274-X, 2.4 inches at
// scale 1, arcs in 10 steps, files overwritten, apertures and fills chosen
// by the run, the files named BOARD in drive C.
#pragma once

#include "frame/library.h"
#include "post/drill/cam_extras.h"
#include "post/gerber/run_state.h"
#include "post/services/design_context.h"
#include "post/services/output_constants.h"
#include "post/services/output_format.h"
#include "post/services/output_run.h"
#include "post/services/output_settings.h"

namespace layps::testing {

inline GerberSettings& UsePlotterSettings() {
  GerberSettings& g = OutputSettings().gerber;
  g = GerberSettings{};
  g.OutFormat = 1;
  g.XYFormB = 2;
  g.XYFormA = 4;
  g.XYScale = 1.0;
  g.Overwrt = -1;
  g.AutoApt = -1;
  g.Autofill = -1;
  g.ArcStep = 10;
  GerberNames().nameBase = "BOARD";
  GerberNames().outputDirectory = "C:\\";
  return g;
}

// A Gerber run about to start on the open design: the post-processor's
// library, its units and special symbols, every run state (the CAM extras
// too) as new and the plotter settings above.
inline GerberSettings& StartPlotting() {
  frame::UseLibrary(frame::kPostProcessor);
  CamExtras() = CamExtrasState{};
  InitUnitConstants();
  EnsureSpecialSymbols();
  GerberRun() = GerberRunState{};
  GerberRunMode() = GerberRunKind{};
  StepRepeat() = StepAndRepeat{};
  Film() = FilmPlacement{};
  CancelRequested() = false;
  return UsePlotterSettings();
}

}  // namespace layps::testing
