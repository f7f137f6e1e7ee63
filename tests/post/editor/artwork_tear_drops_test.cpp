// Tear drops from the artwork's create tool and the copper's net choice: a
// click at a pad makes that pad's drops only, at a via the via's, option 8
// every drop of the board, the scope "active layer" skipping traces on the
// other layers, and the drops are copper in the view and on the film; a
// net name typed into "Select Net:" that no net has is refused with its
// message and the choice before is kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "layout/automation/dialogs/laytdrp.h"
#include "layout/automation/tear_drop_options.h"
#include "layout/data/view_state.h"
#include "platform/kernel.h"
#include "platform/runtime/user/user.h"
#include "post/editor/tools.h"
#include "post/gerber/postgbra.h"
#include "post/gerber/postgbre.h"
#include "post/services/artworks.h"
#include "post/services/design_context.h"
#include "tests/form_shown.h"
#include "tests/layout/verify/net_test_board.h"
#include "tests/post/gerber/plotter_settings.h"
#include "tests/post/gerbv_picture.h"
#include "tests/post/pour_area.h"
#include "tests/post/window/post_window.h"

namespace {

constexpr int32_t kMm = 100000;

class ArtworkTearDrops : public layps::testing::PostWindow {
 protected:
  // SIG runs on layer 2 from the pad of U1 at (20, 20) mm to a via at
  // (40, 20) mm, and on layer 29 from the via to (60, 20) mm; the artwork of
  // layer 2 shown with the create tool's tear-drop option `option`.
  layps::POSTMAIN& StartOnTraces() {
    MakeOutline(100 * kMm, 60 * kMm);
    layps::POSTMAIN& main = Start();
    layedtest::NetTestBoardBuilder b;
    const int32_t dip = b.Package("DIP1", 1, 80000, 200000);
    const int32_t sig = N_CreateNet(0, 1, "SIG");
    const int32_t node = b.Node(sig, b.Component("U1", dip, 20 * kMm, 20 * kMm), 1);
    const int32_t via = b.Via(40 * kMm, 20 * kMm, 200000);
    using B = layedtest::NetTestBoardBuilder;
    B::Trace(sig, 2, {B::Pin(node), B::ViaAt(via)});
    B::Trace(sig, 29, {B::ViaAt(via), B::At(60 * kMm, 20 * kMm)});
    layps::Artworks().push_back(layps::NewArtwork(2, "Component"));
    rt::TheUser().OnShown("POSTGBRA",
                          [](rt::Form&) { rt::TheUser().Click(rt::Default<layps::POSTGBRA>().F_Return); });
    rt::TheUser().ClickMenu(main.M_FSI(1));
    layed::TearDropOptions() = frame::kDefaultTearDrop;
    layed::TearDropOptions().onVias = 1;
    main.F_FSI(1).SetValue(true);
    return main;
  }
  static void Run(layps::POSTMAIN& main, int16_t option, int32_t x, int32_t y) {
    for (int16_t k = 0; k <= 9; ++k) main.F_OST(k).SetValue(k == option);
    layps::RunItemTool(0, x, y);
  }
  // The tear drops (filled triangles) of the edited symbol: whose they are
  // (20 the pad's, 40 the via's, by where their tips lie) and their layers.
  static std::vector<std::pair<int32_t, int32_t>> Drops() {
    std::vector<std::pair<int32_t, int32_t>> drops;
    const int32_t symbol = layps::SpecialSymbols().edited;
    for (int32_t i = 1; i <= OA_GetCount(S_SymbolItemArray(symbol)); ++i) {
      ItemRecord r;
      if (I_ReadItem(S_SymbolItem(symbol, i), r) != 0 && r.kind == KRN_ITEM_TRIANGLE)
        drops.emplace_back(r.x < 30 * kMm ? 20 : 40, r.layerByte & 31);
    }
    std::sort(drops.begin(), drops.end());
    return drops;
  }
};

TEST_F(ArtworkTearDrops, AtAPadAtAViaAndForAllWithinTheirScope) {
  layps::POSTMAIN& main = StartOnTraces();
  using Drop = std::pair<int32_t, int32_t>;
  Run(main, 7, 20 * kMm, 20 * kMm);
  EXPECT_EQ(Drops(), (std::vector<Drop>{{20, 2}}));
  Run(main, 7, 40 * kMm, 20 * kMm);
  EXPECT_EQ(Drops(), (std::vector<Drop>{{20, 2}, {40, 2}, {40, 29}}));
  Run(main, 8, 0, 0);
  EXPECT_EQ(Drops(), (std::vector<Drop>{{20, 2}, {40, 2}, {40, 29}}));
  // The active layer only: the via's drop on layer 29 goes with the rerun.
  layed::TearDropOptions().scope = 0;
  Run(main, 8, 0, 0);
  EXPECT_EQ(Drops(), (std::vector<Drop>{{20, 2}, {40, 2}}));
}

// The drops made with the ratio typed into the post-processor's tear-drop
// dialog are copper in the artwork view and on the film of their layer, on
// a plain artwork and on one with a pour (another net's, away from them), as
// gerbv draws the file of Gerber > Execute. The relieve symbol that holds
// them was drawn and written only as openings of a pour, never its drops.
TEST_F(ArtworkTearDrops, TheDropsAreCopperInTheViewAndOnTheFilm) {
  layps::POSTMAIN& main = StartOnTraces();
  formtest::ActWhenShown<layed::POSTTDRP>("POSTTDRP", main.M_TearDrop, [](layed::POSTTDRP& d) {
    rt::TheUser().SetText(d.F_Ratio, "2.5");
    rt::TheUser().Keys("~");
    rt::TheUser().Click(d.F_Accept);
  });
  Run(main, 8, 0, 0);
  layps::testing::AddPourArea(
      N_CreateNet(0, 1, "GND"), 2,
      {{60 * kMm, 40 * kMm}, {90 * kMm, 40 * kMm}, {90 * kMm, 55 * kMm}, {60 * kMm, 55 * kMm}});
  layps::testing::UsePlotterSettings().PosNegSingle = -1;
  // The pad of U1 (2 mm) at (20, 20) mm gets a drop 5 mm long toward the via
  // along the trace of 0.254 mm: 0.41 mm to either side of the trace's line
  // 3 mm from the pad's centre. Points in mm.
  struct Point {
    double x, y;
    bool copper;
    const char* what;
  };
  const Point points[] = {{23, 20.3, true, "the drop beside the trace"},
                          {23, 19.7, true, "the drop beside the trace"},
                          {23, 20.6, false, "beyond the drop's side"},
                          {26, 20.3, false, "beyond the drop's tip"},
                          {26, 20, true, "the trace"}};
  const auto at = [](double mm) { return static_cast<int32_t>(mm * kMm); };
  // The view at 0.05 mm a pixel about the drop, the traces shown as a design
  // load shows them.
  T_MaskAllRecords(1, 1);
  OM_MaskAll(DB_TraceMap(), 1, 1);
  main.ViewPicture.Move(main.ViewPicture.Left(), main.ViewPicture.Top(), 420 * 15, 260 * 15);
  layed::View().viewZoom = 5000;
  layed::View().viewCentreX = 22 * kMm;
  layed::View().viewCentreNegY = -20 * kMm;
  constexpr double kDpi = 1000, kX0 = 18.0 / 25.4, kY0 = 18.0 / 25.4;
  for (const int32_t poured : {0, -1}) {
    SCOPED_TRACE(poured);
    layps::Artworks()[1].copperPourAreas = poured;
    main.RedrawScreen();
    const uint32_t bare = layps::testing::PixelAt(main, at(30), at(22));
    for (const Point& p : points)
      EXPECT_EQ(layps::testing::PixelAt(main, at(p.x), at(p.y)) != bare, p.copper) << "view: " << p.what;

    rt::TheUser().OnShown("POSTGBRE", [](rt::Form&) {
      rt::TheUser().Click(rt::Default<layps::POSTGBRE>().F_Continue);
      rt::TheUser().Click(rt::Default<layps::POSTGBRE>().F_Return);
    });
    rt::TheUser().ClickMenu(main.M_ExeGbr);
    if (!layps::testing::GerbvInstalled()) GTEST_SKIP() << "gerbv is not installed";
    const std::optional<rt::gdi::Image> film =
        layps::testing::GerbvPicture({rt::testing::Fixture::DriveC() + "/BOARD-02.GBR"}, kDpi, 0.4, 0.16,
                                     rt::testing::Fixture::TempRoot() + "/drops.png", kX0, kY0);
    ASSERT_TRUE(film.has_value());
    for (const Point& p : points) {
      const int px = static_cast<int>((p.x / 25.4 - kX0) * kDpi);
      const int py = film->height - 1 - static_cast<int>((p.y / 25.4 - kY0) * kDpi);
      EXPECT_EQ((film->At(px, py) & 0xFF) > 128, p.copper) << "film: " << p.what;
    }
  }
}

TEST_F(ArtworkTearDrops, AnUnknownNetTypedIsRefusedAndTheChoiceKept) {
  MakeOutline(100 * kMm, 60 * kMm);
  layps::POSTMAIN& main = Start();
  N_CreateNet(0, 1, "GND");
  rt::User& u = rt::TheUser();
  u.ClickMenu(main.M_FSI(5));
  u.SetText(main.F_NetList, "GND");
  u.Keys("~");
  const std::string chosen = main.SelectedNetId;
  ASSERT_EQ(main.F_NetList.Text(), "GND");
  u.AnswerBox(1, "Net: NOPE not found");
  u.SetText(main.F_NetList, "NOPE");
  u.Keys("~");
  EXPECT_EQ(main.F_NetList.Text(), "GND");
  EXPECT_EQ(main.SelectedNetId, chosen);
}

}  // namespace
