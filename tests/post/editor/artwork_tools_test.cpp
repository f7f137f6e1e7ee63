// The artwork environment's own tools on a board with one GND trace on
// layer 2: the width or gap of a segment, of a whole trace and of the board
// outline; the airgaps of the layer's object classes typed per class; the
// trace information following the pointer; the choice of the artwork.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

#include "frame/startup_defaults.h"
#include "frame/system_tables.h"
#include "layout/data/editor_links.h"
#include "platform/kernel.h"
#include "platform/runtime/user/user.h"
#include "post/checks/postlagp.h"
#include "post/gerber/postgbra.h"
#include "post/services/aperture_table.h"
#include "post/services/artworks.h"
#include "post/services/layout_drawing.h"
#include "post/window/artwork_display.h"
#include "tests/form_shown.h"
#include "tests/post/editor/item_editor_fixture.h"

namespace {

using layps::testing::kMm;

rt::User& U() { return rt::TheUser(); }

// Shares one artwork set-up among the tests and keeps the global editor links and display unit
// from leaking into other tests. Each test has to begin with StartOnArtwork, because TearDown
// writes the kept values back unconditionally and they are filled only there.
class ArtworkTools : public layps::testing::ItemEditor {
 protected:
  void TearDown() override {
    layed::Links() = kept_;
    frame::Startup().displayUnit = keptUnit_;
    ItemEditor::TearDown();
  }
  // The board (10..110 x 5..85 mm) with GND's trace from (20, 20) over
  // (50, 20) to (50, 40) mm on layer 2, 0.254 mm wide with a 0.2 mm gap;
  // the artwork of layer 2 shown, the panel's width 0.508 mm and gap 0.3 mm.
  layps::POSTMAIN& StartOnArtwork() {
    // Both values are taken before StartOnBoard, so changes made by that call are undone too.
    kept_ = layed::Links();
    keptUnit_ = frame::Startup().displayUnit;
    layps::POSTMAIN& main = StartOnBoard();
    layps::LayoutDrawing().lineWidth = 50800;
    main.TraceGap = 30000;
    gnd_ = N_CreateNet(0, 1, "GND");
    trace_ = T_CreateTrace(0, 1, gnd_);
    // The three bends become records 1 to 3. A segment's width and gap sit in the record of the
    // bend it starts from: record 1 covers (20, 20) to (50, 20), record 2 covers (50, 20) to (50,
    // 40), and record 3 is the end.
    for (const auto& [x, y] : {std::pair{20, 20}, {50, 20}, {50, 40}}) {
      const int32_t record =
          T_InsertRecord(trace_, -1, KRN_REC_BEND | 1, T_CreateBendPoint(0, 1, x * kMm, y * kMm), 2, 25400);
      T_ChangeRecordGap(trace_, record, 20000);
    }
    layps::Artworks().push_back(layps::NewArtwork(2, "Component"));
    // The menu click below brings up the artwork form, so the handler that closes it has to be
    // registered first.
    U().OnShown("POSTGBRA", [](rt::Form&) { U().Click(rt::Default<layps::POSTGBRA>().F_Return); });
    U().ClickMenu(main.M_FSI(1));
    EXPECT_EQ(main.CurrentEnvironment, 1);
    return main;
  }
  // Trace -1 stands for the board outline; records count from 1.
  TraceVertexRecord Record(int32_t trace, int32_t k) const {
    TraceVertexRecord r;
    EXPECT_NE(T_ReadRecord(trace, k, r), 0);
    return r;
  }
  // Options 0 to 9 are cleared before the listed ones are set, so none carries over from an
  // earlier call in the same test. For tool 6, no option sets a segment's width, 1 its gap, 0 with
  // 1 the gap of the whole trace, and 3 opens the airgap form.
  static void UseTool(layps::POSTMAIN& main, int16_t tool, std::initializer_list<int16_t> options = {}) {
    main.F_FSI(tool).SetValue(true);
    for (int16_t k = 0; k <= 9; ++k) SetQuietly(main, k, false);
    for (int16_t k : options) SetQuietly(main, k, true);
  }

  layed::EditorLinks kept_;
  int32_t keptUnit_ = 0;
  int32_t gnd_ = 0, trace_ = 0;
};

TEST_F(ArtworkTools, WidthAndGapOfASegmentATraceAndTheOutline) {
  layps::POSTMAIN& main = StartOnArtwork();
  UseTool(main, 6);
  Click(main, 35 * kMm, 20 * kMm);
  EXPECT_EQ(Record(trace_, 1).width, 50800);
  EXPECT_EQ(Record(trace_, 2).width, 25400);  // the next segment's
  EXPECT_EQ(Record(trace_, 1).gap, 20000);

  UseTool(main, 6, {1});
  Click(main, 50 * kMm, 30 * kMm);
  EXPECT_EQ(Record(trace_, 2).gap, 30000);
  EXPECT_EQ(Record(trace_, 1).gap, 20000);

  UseTool(main, 6, {0, 1});
  Click(main, 35 * kMm, 20 * kMm);
  // Record 3 still had its initial 20000, so this also shows that the end record is reached.
  for (int32_t k = 1; k <= 3; ++k) EXPECT_EQ(Record(trace_, k).gap, 30000) << k;
  EXPECT_EQ(Record(trace_, 1).flags & 512, 0);  // no width mark left

  // Beside every trace the board outline is taken.
  UseTool(main, 6);
  Click(main, 10 * kMm, 40 * kMm);
  // The click lies on the board's left edge, x = 10 mm, which is the outline segment starting at
  // record 4; record 1 belongs to another side and keeps its width.
  EXPECT_EQ(Record(-1, 4).width, 50800);
  EXPECT_EQ(Record(-1, 1).width, 0);
  EXPECT_EQ(main.EditState, 0);
}

TEST_F(ArtworkTools, AirgapsTypedPerObjectClassReachTheDesignOnAcceptOnly) {
  layps::POSTMAIN& main = StartOnArtwork();
  U().ClickMenu(main.M_Mm);
  // A gap other than zero on the outline makes the typed 0 of row 8 visible later as a real
  // change.
  for (int32_t k = 1; k <= 5; ++k) T_ChangeRecordGap(-1, k, 5000);
  const auto open = [&main](const std::function<void(layps::POSTLAGP&)>& act) {
    formtest::ActWhenShown<layps::POSTLAGP>(
        "POSTLAGP",
        [&main] {
          UseTool(main, 6, {3});
          Click(main, 80 * kMm, 70 * kMm);
        },
        act);
  };
  // Picking the row comes first, since the input box is disabled until then and again after each
  // entry.
  const auto type = [](layps::POSTLAGP& d, int32_t row, const std::string& text) {
    U().GridClick(d.F_Player, row, 0);
    U().SetText(d.F_Agap, text);
    U().Keys(text.empty() ? "{BS}~" : "~");  // the shown value deleted
  };

  open([&](layps::POSTLAGP& d) {
    EXPECT_EQ(d.Caption(), "Airgap for layer objects");
    EXPECT_EQ(d.F_Lname.Caption(), "Component");
    EXPECT_EQ(d.F_Player.TextMatrix(5, 0), "Vias");
    EXPECT_FALSE(d.F_Agap.Enabled());
    U().GridClick(d.F_Player, 1, 0);
    EXPECT_TRUE(d.F_RefNetFunouts.Visible());
    U().GridClick(d.F_Player, 2, 0);
    EXPECT_FALSE(d.F_RefNetFunouts.Visible());
    // The cases run in order on one open form and build on each other: 5.08 is accepted, with a
    // comma as well, while 5.09 beeps and leaves 5.080mm standing. An empty entry clears the row
    // without a beep.
    const struct {
      int32_t row;
      const char* typed;
      bool beep;
      const char* shown;
    } cases[] = {
        {5, "0.2", false, "0.200mm"},  {5, "5,08", false, "5.080mm"}, {5, "5.09", true, "5.080mm"},
        {5, "x", true, "5.080mm"},     {5, "-1", true, "5.080mm"},    {5, "", false, ""},
        {1, "0.15", false, "0.150mm"}, {8, "0", false, "0.000mm"},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.typed);
      const size_t beeps = Beeps();
      type(d, c.row, c.typed);
      EXPECT_EQ(Beeps() - beeps, c.beep ? 1u : 0u);
      EXPECT_EQ(d.F_Player.TextMatrix(c.row, 1), c.shown);
      EXPECT_FALSE(d.F_Agap.Enabled());
    }
    U().Click(d.F_Accept);
  });
  // Row 1's 0.15 mm is 15000 units at 100000 per mm.
  for (int32_t k = 1; k <= 3; ++k) EXPECT_EQ(Record(trace_, k).gap, 15000) << k;
  for (int32_t k = 1; k <= 5; ++k) EXPECT_EQ(Record(-1, k).gap, 0) << k;

  // Every opening starts unchanged; Cancel writes nothing.
  U().ClickMenu(main.M_Inches);
  open([&](layps::POSTLAGP& d) {
    EXPECT_EQ(d.F_Player.TextMatrix(1, 1), "");
    type(d, 1, "0.01");
    EXPECT_EQ(d.F_Player.TextMatrix(1, 1), "0.0100\"");
    U().Click(d.F_Cancel);
  });
  // A written 0.01 inch would read 25400 here.
  EXPECT_EQ(Record(trace_, 1).gap, 15000);
}

TEST_F(ArtworkTools, TraceInformationFollowsThePointerUntilTheEndButton) {
  layps::POSTMAIN& main = StartOnArtwork();
  U().ClickMenu(main.M_Mm);
  layps::ApertureEntry line;
  line.size = 25400;
  line.lineDcode = 10;
  line.kinds = 1;
  // Entry 0 stays blank; the line aperture in entry 1 matches the trace's width of 25400, which
  // gives the D10 in the message.
  layps::ApertureTable() = {{}, line};
  UseTool(main, 7);
  Click(main, 80 * kMm, 70 * kMm);  // no trace: nothing
  EXPECT_EQ(main.EditState, 0);
  Click(main, 35 * kMm, 20 * kMm);
  EXPECT_EQ(main.EditState, 11);
  // This point is off the trace, so the message describes the trace picked by the click.
  Move(main, 40 * kMm, 30 * kMm);
  EXPECT_EQ(main.F_MsgLine.Caption(),
            " Net: GND " + frame::LayerTable()[2].Name + ",Sizes: 0.254mm(+ 2*0.200mm) Dcodes: D10* /none");
  EXPECT_NE(main.RubberBandMetafile, 0);
  main.F_OST(10).SetValue(true);
  Move(main, 41 * kMm, 30 * kMm);
  Move(main, 42 * kMm, 30 * kMm);
  EXPECT_EQ(main.EditState, 0);
}

TEST_F(ArtworkTools, TheArtworkChoiceShowsTheDefinitionsAndFallsBackWithoutArtworks) {
  layps::POSTMAIN& main = StartOnArtwork();
  layps::Artworks().push_back(layps::NewArtwork(29, "Solder"));
  formtest::ActWhenShown<layps::POSTGBRA>(
      "POSTGBRA",
      [&main] {
        UseTool(main, 10);
        Click(main, 80 * kMm, 70 * kMm);
      },
      [](layps::POSTGBRA& d) {
        layps::SelectedArtworkLayer() = 29;
        U().Click(d.F_Return);
      });
  EXPECT_EQ(main.CurrentEnvironment, 1);
  // The form picks by layer number, 29, but currentArtwork is an index: entry 1 is layer 2 and
  // entry 2 is layer 29.
  EXPECT_EQ(layps::ArtworkView().currentArtwork, 2);

  U().OnShown("POSTGBRA", [](rt::Form&) {
    // Only entry 0 remains, which is no artwork, so returning leads to environment 3.
    layps::Artworks().resize(1);
    U().Click(rt::Default<layps::POSTGBRA>().F_Return);
  });
  UseTool(main, 10);
  Click(main, 80 * kMm, 70 * kMm);
  EXPECT_EQ(main.CurrentEnvironment, 3);
}

}  // namespace
