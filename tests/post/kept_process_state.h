// The post-processor's process-wide working values that tests set directly
// or that its class sets (the library profile with its line ends, the
// display unit, the snap step and the other system table values, the view's
// zoom and display options, the editing core's flags such as the one-shot
// snap skip, the output's step-and-repeat values and film placement, the
// Gerber viewer's settings and display file) taken when a test's fixture is
// made and
// given back when it goes, so that each test meets what the process started
// with, whatever ran before it in the same process.
#pragma once

#include "frame/library.h"
#include "frame/startup_defaults.h"
#include "frame/system_tables.h"
#include "layout/data/view_state.h"
#include "layout/editing/command_state.h"
#include "post/print/viewer/gerber_viewer_settings.h"
#include "post/services/art_file.h"
#include "post/services/output_constants.h"
#include "post/services/output_format.h"

namespace layps::testing {

class KeptProcessState {
 public:
  KeptProcessState()
      : library_(frame::Library()),
        startup_(frame::Startup()),
        tables_(frame::Tables()),
        view_(layed::View()),
        command_(layed::Command()),
        stepRepeat_(StepRepeat()),
        film_(Film()),
        viewer_(GerberViewer()),
        artFile_(CurrentArtFile()) {}
  ~KeptProcessState() {
    frame::UseLibrary(library_);
    frame::Startup() = startup_;
    frame::Tables() = tables_;
    layed::View() = view_;
    layed::Command() = command_;
    StepRepeat() = stepRepeat_;
    Film() = film_;
    GerberViewer() = viewer_;
    CurrentArtFile() = artFile_;
  }
  KeptProcessState(const KeptProcessState&) = delete;
  KeptProcessState& operator=(const KeptProcessState&) = delete;

 private:
  frame::LibraryProfile library_;
  frame::StartupValues startup_;
  frame::SystemTables tables_;
  layed::ViewState view_;
  layed::CommandFlags command_;
  StepAndRepeat stepRepeat_;
  FilmPlacement film_;
  GerberViewerSettings viewer_;
  ArtFile artFile_;
};

}  // namespace layps::testing
