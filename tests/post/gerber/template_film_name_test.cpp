// The drill template's film after an NC-drill run: named for the via
// sandwich whose holes it shows, and named in the output dialog's list and
// in the job report that goes to the board house with it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "frame/app_registry.h"
#include "layout/dialogs/postdvia.h"
#include "platform/runtime/forms/project.h"
#include "platform/runtime/testing/testing.h"
#include "platform/runtime/user/user.h"
#include "post/drill/postdrle.h"
#include "post/gerber/gerber_run.h"
#include "post/gerber/postgbre.h"
#include "post/gerber/run_state.h"
#include "post/services/host_services.h"
#include "post/services/output_settings.h"
#include "post/services/window_link.h"
#include "tests/frame/test_main_window.h"
#include "tests/post/drill/drill_test_board.h"
#include "tests/post/gerber/plotter_settings.h"

namespace layps {
namespace {

namespace fs = std::filesystem;

// Runs the NC-drill dialog and then the Gerber template dialog over a small drill board, and
// checks what the second shows and writes. Handlers registered by form name play the user: they
// click through each dialog and close it. The two steps share the process-wide output settings,
// whose drill flags choose between through holes and a buried-via sandwich. Drilling has to come
// first, as the film is named for the sandwich that run handled.
class TemplateFilmName : public testing::DrillBoard {
 protected:
  void SetUp() override {
    DrillBoard::SetUp();
    frame::Registry() = frame::AppRegistry{};
    WindowLink() = PostWindowLink{};
    // Both hooks are replaced by functions that do nothing, so a run that calls them has no effect
    // outside the test.
    WindowLink().shell = [](const std::string&, int16_t, const std::string&) {};
    WindowLink().enableEnvironment = [](int32_t, bool) {};
    MakeBoard();
    layed::Vias().viaSpans.assign(1, 0);
    scope_.main().Show(0);
  }
  void TearDown() override {
    WindowLink() = PostWindowLink{};
    rt::Release<POSTDRLE>();
    rt::Release<POSTGBRE>();
    rt::Release<layed::POSTDVIA>();
    DrillBoard::TearDown();
  }
  static std::string C(const std::string& name) { return rt::testing::Fixture::DriveC() + "/" + name; }
  // NC-Drill > Execute for the template; with buried vias the map's first
  // sandwich is chosen.
  void DrillForTemplate() {
    // Registered before the dialog is shown, because the clicks that close it come from this
    // handler.
    rt::TheUser().OnShown("POSTDRLE", [](rt::Form& f) {
      POSTDRLE& d = static_cast<POSTDRLE&>(f);
      // Clicked only when off: a second click would clear the choice if the form still holds it
      // from the previous case.
      if (!d.F_Template.Value()) rt::TheUser().Click(d.F_Template);
      if (OutputSettings().drill.BurdVia != 0) {
        // The sandwich map needs its own handler in place before Continue is clicked.
        rt::TheUser().OnShown("POSTDVIA", [](rt::Form& m) {
          auto& map = static_cast<layed::POSTDVIA&>(m);
          rt::TheUser().GridClick(map.F_Layer, 1, 1);
          rt::TheUser().Click(map.F_Accept);
        });
      }
      rt::TheUser().Click(d.F_Continue);
      rt::TheUser().Click(d.F_Return);
    });
    ShowDialogAndWait(rt::Default<POSTDRLE>());
  }
  // Gerber > Execute(Template): the dialog's first row as it lists it.
  std::string GerberTemplate() {
    std::string row;
    rt::TheUser().OnShown("POSTGBRE", [&row](rt::Form&) {
      auto& d = rt::Default<POSTGBRE>();
      // Columns 0 and 1 joined by a bar, as in "Template(Thru)|BOARD-TM.GBR", so one comparison
      // checks both title and file name.
      row = d.F_Artwrk.TextMatrix(1, 0) + "|" + d.F_Artwrk.TextMatrix(1, 1);
      rt::TheUser().Click(d.F_Continue);
      EXPECT_EQ(d.F_Action.Caption(), "GERBER ASCII Output Completed");
      rt::TheUser().Click(d.F_Return);
    });
    ExecuteGerberTemplate();
    return row;
  }
  frame_test::MainWindowScope scope_;
};

TEST_F(TemplateFilmName, NamedForTheSandwichItShowsInTheListAndTheJobReport) {
  testing::UsePlotterSettings();
  struct Case {
    int32_t buried;
    const char *row, *film;
  };
  for (const Case& c : {Case{0, "Template(Thru)|BOARD-TM.GBR", "BOARD-TM.GBR"},
                        Case{1, "Template(Sdw:#1)|BOARD-TM.G01", "BOARD-TM.G01"}}) {
    SCOPED_TRACE(c.film);
    OutputSettings().drill.BurdVia = c.buried;
    // With buried at 1 both flags are 0, leaving just the buried vias; with buried at 0 both are
    // -1, meaning on.
    OutputSettings().drill.CmpHole = c.buried != 0 ? 0 : -1;
    OutputSettings().drill.ThruVia = c.buried != 0 ? 0 : -1;
    DrillForTemplate();
    EXPECT_EQ(GerberTemplate(), c.row);
    EXPECT_TRUE(fs::exists(C(c.film)));
    // The leading line break requires the film's name to start a line of the report.
    EXPECT_NE(
        ReadFile(C("BOARD-TM.GJR")).find(std::string("\r\n") + c.film + " - containing Drill Template plot"),
        std::string::npos)
        << ReadFile(C("BOARD-TM.GJR"));
  }
  // Sandwich 1 gives the extension G01, but the through film uses GBR, not a number 0.
  EXPECT_FALSE(fs::exists(C("BOARD-TM.G00")));
}

}  // namespace
}  // namespace layps
