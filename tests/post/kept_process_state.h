// The post-processor's process-wide working values that tests set directly
// (the display unit, the snap step and the other system table values, the
// view's zoom and display options, the editing core's flags such as the
// one-shot snap skip, the output's step-and-repeat values and film
// placement) taken when a test's fixture is made and
// given back when it goes, so that each test meets what the process started
// with, whatever ran before it in the same process.
#pragma once

#include "frame/startup_defaults.h"
#include "frame/system_tables.h"
#include "layout/data/view_state.h"
#include "layout/editing/command_state.h"
#include "post/services/output_constants.h"
#include "post/services/output_format.h"

namespace layps::testing {

class KeptProcessState {
 public:
  KeptProcessState()
      : startup_(frame::Startup()),
        tables_(frame::Tables()),
        view_(layed::View()),
        command_(layed::Command()),
        stepRepeat_(StepRepeat()),
        film_(Film()) {}
  ~KeptProcessState() {
    frame::Startup() = startup_;
    frame::Tables() = tables_;
    layed::View() = view_;
    layed::Command() = command_;
    StepRepeat() = stepRepeat_;
    Film() = film_;
  }
  KeptProcessState(const KeptProcessState&) = delete;
  KeptProcessState& operator=(const KeptProcessState&) = delete;

 private:
  frame::StartupValues startup_;
  frame::SystemTables tables_;
  layed::ViewState view_;
  layed::CommandFlags command_;
  StepAndRepeat stepRepeat_;
  FilmPlacement film_;
};

}  // namespace layps::testing
