// A copper item of the example picked in the copper environment with the
// property window, moved there and left by the end button or by the
// window's Cancel: gerbv's picture of the copper film shows it where the
// window left it.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>

#include "layout/data/board.h"
#include "layout/data/items.h"
#include "layout/data/view_state.h"
#include "layout/dialogs/layitmed.h"
#include "platform/kernel.h"
#include "platform/runtime/user/user.h"
#include "post/services/artworks.h"
#include "post/services/design_context.h"
#include "post/services/output_settings.h"
#include "post/window/postmain.h"
#include "tests/post/gerber/example_gerber_fixture.h"
#include "tests/post/window/post_window.h"

namespace {

using namespace gerber_test;  // NOLINT(google-build-using-namespace)

constexpr int32_t kMm = 100000;
constexpr int32_t kCopperEnvironment = 5;
constexpr int32_t kEditTool = 4;
constexpr int16_t kPropertyWindow = 7;
constexpr int16_t kEndButton = 10;
constexpr int kDpi = 200;

rt::User& U() { return rt::TheUser(); }

class EditedCopperItem : public ExampleGerber {
 protected:
  // A filled 6 by 4 mm copper rectangle on the component side at (30, 30)
  // mm, in the copper symbol of the loaded design's hierarchy.
  static void AddRectangle() {
    ItemRecord r;
    r.kind = KRN_ITEM_RECTANGLE;
    r.status = 1;
    r.x = 30 * kMm;
    r.y = 30 * kMm;
    r.layerByte = 96 + 2;
    r.style = KRN_ITEM_FILLED;
    r.shape1 = 6 * kMm;
    r.shape2 = 4 * kMm;
    int32_t error = 1, index = 0;
    layed::CreateItemInOwner(error, layed::kOwnerSymbol, layps::SpecialSymbols().copperPour, r, "", index);
    ASSERT_EQ(error, 0);
  }
  static void Click(layps::POSTMAIN& main, int32_t x, int32_t y) {
    const auto [px, py] = layps::testing::ViewPointOf(main, x, y);
    main.ViewPicture.MouseMove.raise(0, 0, px, py);
    main.ViewPicture.MouseUp.raise(1, 0, px, py);
  }
  // Whether gerbv's picture of the component side's copper film is lit at
  // the design point.
  bool FilmLitAt(const rt::gdi::Image& film, int32_t x, int32_t y) const {
    const std::array<int32_t, 4>& frame = layed::Board().boardFrame;
    const auto px = static_cast<int32_t>(((x - frame[0]) / 2540000.0 + 0.1) * kDpi);
    const auto py = film.height - 1 - static_cast<int32_t>(((y - frame[1]) / 2540000.0 + 0.1) * kDpi);
    return (film.At(px, py) & 0xFF) > 127;
  }
  rt::gdi::Image CopperFilm() {
    Execute();
    return Render(Out("EXAMPL02.GBR"), rt::testing::Fixture::TempRoot() + "/copper.png");
  }
};

TEST_F(EditedCopperItem, AnItemLeftThroughThePropertyWindowStaysOnTheFilm) {
  if (!HaveGerbv()) GTEST_SKIP() << "gerbv is not installed";
  for (layps::ArtworkRecord& a : layps::Artworks()) {
    a.boardOutline = a.pmdPads = a.smdPads = a.viaPads = a.graphicPrimitives = a.texts = a.traceSegments = 0;
    a.copperPlanes = -1;
  }
  layps::OutputSettings().gerber.Overwrt = -1;
  layps::POSTMAIN& main = rt::Default<layps::POSTMAIN>();
  U().ClickMenu(main.M_FSI(kCopperEnvironment));
  ASSERT_NO_FATAL_FAILURE(AddRectangle());
  // The whole board in the view.
  const std::array<int32_t, 4>& frame = layed::Board().boardFrame;
  layed::View().viewZoom = 25400;
  layed::View().viewCentreX = (frame[0] + frame[2]) / 2;
  layed::View().viewCentreNegY = -(frame[1] + frame[3]) / 2;
  main.RedrawScreen();
  ASSERT_TRUE(FilmLitAt(CopperFilm(), 33 * kMm, 32 * kMm));
  for (const bool cancel : {false, true}) {
    SCOPED_TRACE(cancel ? "Cancel" : "end button");
    main.F_FSI(kEditTool).SetValue(true);
    main.F_OST(kPropertyWindow).SetValue(true);
    Click(main, (cancel ? 53 : 33) * kMm, 32 * kMm);
    ASSERT_EQ(main.EditState, 89);
    ASSERT_TRUE(rt::Exists<layed::POSTITMED>());
    layed::POSTITMED& window = rt::Default<layed::POSTITMED>();
    ASSERT_TRUE(window.Visible());
    ASSERT_EQ(window.F_GD.TextMatrix(1, 0), "PosX");
    if (cancel) {
      U().Click(window.F_Cncl);
    } else {
      // 20 mm to the right.
      U().GridClick(window.F_GD, 1, 1);
      U().SetText(window.F_TXT, "50");
      U().Type(window.F_TXT, "{ENTER}");
      main.F_OST(kEndButton).SetValue(true);
    }
    EXPECT_EQ(main.EditState, 0);
    const rt::gdi::Image film = CopperFilm();
    EXPECT_TRUE(FilmLitAt(film, 53 * kMm, 32 * kMm));
    EXPECT_FALSE(FilmLitAt(film, 33 * kMm, 32 * kMm));
  }
}

}  // namespace
