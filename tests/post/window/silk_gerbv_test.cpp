// Texts and graphic items on the films of both sides: parts on both sides at
// quarter and odd turns carry outline lines, an arc, a circle, rectangles
// (one filled and turned), a filled triangle, a copper line, two texts of
// their own (one of each half, turned), and in a pad stack a copper text, a
// silkscreen mark (shown for drilled pads only) and an open circle; free
// texts lie on both silkscreens and both copper sides at odd turns; every pad
// has an opening in its side's mask. gerbv's picture of each film the run
// writes equals the artwork view of that layer at the same 400 dots an inch,
// but at edges. Strokes are four pixels wide, so a text on the wrong film or
// with the wrong mirror is seen.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "layout/data/view_state.h"
#include "platform/kernel.h"
#include "platform/runtime/surface/surface.h"
#include "platform/runtime/user/user.h"
#include "post/gerber/gerber_run.h"
#include "post/gerber/postgbra.h"
#include "post/services/artworks.h"
#include "qrt_paths.h"
#include "tests/post/gerber/plotter_settings.h"
#include "tests/post/gerbv_picture.h"
#include "tests/post/pour_area.h"
#include "tests/post/units_per_inch.h"
#include "tests/post/window/post_window.h"

namespace {

constexpr int32_t kDpi = 400;
constexpr int32_t kUnitsPerPixel = 2540000 / kDpi;
constexpr int32_t kStroke = 4 * kUnitsPerPixel;
// The board outline of the fixture.
constexpr int32_t kLeft = -304800, kBottom = -304800, kWidth = 6705600, kHeight = 5181600;
constexpr int32_t kDip = 8;  // U8, on the solder side

ItemRecord Shape(int32_t kind, int32_t layer, int32_t x, int32_t y, std::array<int32_t, 4> shape,
                 int32_t rotation = 0, bool filled = false) {
  ItemRecord r;
  r.kind = kind;
  r.status = 1;
  r.layerByte = static_cast<uint8_t>(KRN_LAYOUT_LAYER_BYTE + layer);
  r.style = filled ? KRN_ITEM_FILLED : 0;
  r.width = kStroke;
  r.x = x;
  r.y = y;
  r.shape1 = shape[0];
  r.shape2 = shape[1];
  r.shape3 = shape[2];
  r.shape4 = shape[3];
  r.rotation = rotation;
  return r;
}

class SilkAgainstGerbv : public layps::testing::PostWindow {
 protected:
  // The fixture's twelve parts (half of them on the solder side) with the
  // items and texts above, and four free texts.
  static void DecorateBoard() {
    ASSERT_EQ(DB_LoadDataBase(QRT_SOURCE_DIR "/tests/fixtures/post/sides_and_turns.QDB"), 1)
        << DB_GetLastError();
    for (int32_t package = 1; package <= 6; ++package) {
      const int32_t items = S_SymbolItemArray(package);
      ASSERT_NE(items, 0);
      for (const ItemRecord& r :
           {Shape(KRN_ITEM_ARC, 0, 0, 0, {150000, 30000, 200000, 0}),
            Shape(KRN_ITEM_CIRCLE, 0, 100000, 50000, {40000, 0, 0, 0}),
            Shape(KRN_ITEM_RECTANGLE, 0, -150000, -100000, {80000, 40000, 0, 0}, 20000, true),
            Shape(KRN_ITEM_RECTANGLE, 0, 50000, -150000, {60000, 30000, 0, 0}),
            Shape(KRN_ITEM_TRIANGLE, 0, -50000, 100000, {60000, 0, 30000, 50000}, 0, true),
            Shape(KRN_ITEM_LINE, 2, -100000, 0, {50000, 20000, 0, 0})})
        ASSERT_NE(OA_Add(items, I_MakeItem(r)), 0);
      const int32_t stack = OM_Object(S_SymbolPadStackMap(package), 1);
      ASSERT_NE(stack, 0);
      ASSERT_NE(OA_Add(S_PadStackItemArray(stack), I_MakeItem(Shape(KRN_ITEM_RECTANGLE, 0, 50000, -110000,
                                                                    {40000, 40000, 0, 0}, 0, true))),
                0);
      ASSERT_NE(OA_Add(S_PadStackItemArray(stack), I_MakeText(60000, 60000, 0, 30000, 30000, "P", 1,
                                                              KRN_LAYOUT_LAYER_BYTE + 2, 3 * kUnitsPerPixel)),
                0);
      ASSERT_NE(OA_Add(S_PadStackItemArray(stack),
                       I_MakeItem(Shape(KRN_ITEM_CIRCLE, 2, 0, 160000, {50000, 0, 0, 0}))),
                0);
    }
    int32_t cursor = 0, n = 0;
    for (int32_t c = OM_SearchMask(DB_LayCompMap(), cursor, 0, 0); c > 0;
         c = OM_SearchMask(DB_LayCompMap(), cursor, 0, 0), ++n) {
      const int32_t texts = L_CompTextArray(c);
      const char* own[] = {"AB", "Q7", "R2"};
      ASSERT_NE(OA_Add(texts, I_MakeText(-100000, -200000, n * 37000, 40000, 40000, own[n % 3], 2,
                                         KRN_LAYOUT_LAYER_BYTE, kStroke)),
                0);
      ASSERT_NE(OA_Add(texts, I_MakeText(50000, 150000, 90000, 20000, 30000, "V1", 2,
                                         KRN_LAYOUT_LAYER_BYTE + 31, kStroke)),
                0);
    }
    ASSERT_EQ(n, 12);
    struct FreeText {
      int32_t x, y, rotation, layer;
      const char* text;
    };
    for (const FreeText& t : {FreeText{100000, 4500000, 0, 0, "TOP 0"},
                              {3000000, 4500000, 30000, 31, "BOT 31"},
                              {4500000, 4300000, 330000, 2, "C2"},
                              {4500000, 4000000, 210000, 29, "S29"}})
      ASSERT_NE(OA_Add(DB_LayoutTextArray(), I_MakeText(t.x, t.y, t.rotation, 40000, 40000, t.text, 1,
                                                        KRN_LAYOUT_LAYER_BYTE + t.layer, kStroke)),
                0);
  }

  // The artworks of the layers written as single files, then each film
  // against the view of its layer. With the pour, the solder side's copper
  // is poured for GND under the mirrored DIP and its neighbours, and the
  // DIP's first four pins, GND's, get heat reliefs.
  void CompareFilmsWithViews(const std::vector<int32_t>& layers, bool pour = false) {
    layps::POSTMAIN& main = Start();
    if (pour) {
      const int32_t gnd = N_CreateNet(0, 1, "GND");
      for (int32_t pin = 1; pin <= 4; ++pin) ASSERT_NE(N_CreateNode(gnd, pin, 0, 0, kDip, pin), 0);
      layps::testing::AddPourArea(
          gnd, 29, {{1500000, -200000}, {4500000, -200000}, {4500000, 1400000}, {1500000, 1400000}});
    }
    for (int32_t layer : layers) {
      layps::ArtworkRecord a = layps::NewArtwork(layer, "Film");
      a.boardOutline = 0;  // its corner marks are drawn shorter on screen than on film
      layps::Artworks().push_back(a);
    }
    rt::TheUser().OnShown("POSTGBRA",
                          [](rt::Form&) { rt::TheUser().Click(rt::Default<layps::POSTGBRA>().F_Return); });
    rt::TheUser().ClickMenu(main.M_FSI(1));
    main.ViewPicture.Move(main.ViewPicture.Left(), main.ViewPicture.Top(), (kWidth / kUnitsPerPixel + 8) * 15,
                          (kHeight / kUnitsPerPixel + 8) * 15);
    layps::testing::UsePlotterSettings().PosNegSingle = -1;
    layps::RunGerberOutput();
    if (!layps::testing::GerbvInstalled()) GTEST_SKIP() << "gerbv is not installed";
    for (int32_t layer : layers) {
      SCOPED_TRACE(::testing::Message() << "layer " << layer);
      if (layer < 16)
        rt::TheUser().ClickMenu(main.M_SelLayC(static_cast<int16_t>(layer)));
      else
        rt::TheUser().ClickMenu(main.M_SelLayS(static_cast<int16_t>(47 - layer)));
      layed::View().viewZoom = kUnitsPerPixel;
      layed::View().viewCentreX = kLeft + kWidth / 2;
      layed::View().viewCentreNegY = -(kBottom + kHeight / 2);
      main.RedrawScreen();
      const rt::gdi::Image view = rt::gdi::SurfaceImage(main.ViewPicture.hDC()).value();
      const uint32_t bare = view.At(0, 0) & 0xFFFFFF;
      const auto [x0, y0] = layps::testing::PixelOf(main, kLeft, kBottom);
      // A film pixel (from the board's lower-left corner, y up) on the view.
      const auto viewLit = [&](double x, double y) {
        const int px = x0 + static_cast<int>(x * kDpi), py = y0 - static_cast<int>(y * kDpi);
        return px >= 0 && py >= 0 && px < view.width && py < view.height &&
               (view.At(px, py) & 0xFFFFFF) != bare;
      };
      char name[16];
      std::snprintf(name, sizeof name, "/BOARD-%02d.GBR", layer);
      const std::optional<rt::gdi::Image> film = layps::testing::GerbvPicture(
          {rt::testing::Fixture::DriveC() + name}, kDpi, kWidth / kUnitsPerInch, kHeight / kUnitsPerInch,
          rt::testing::Fixture::TempRoot() + "/film.png");
      ASSERT_TRUE(film.has_value());
      const layps::testing::PictureComparison c = layps::testing::ComparePicture(
          *film, kDpi, [](double, double) { return true; }, viewLit);
      EXPECT_GT(c.lit, 20000);
      EXPECT_EQ(c.bad, 0) << "pixels off by more than one pixel";
    }
  }
};

TEST_F(SilkAgainstGerbv, EachFilmIsTheArtworkViewOfItsLayer) {
  DecorateBoard();
  CompareFilmsWithViews({0, 31, 2, 29, 1, 30});
}

// The pads and their texts on a poured film come from the writers of
// poured artworks and of heat-relief pads.
TEST_F(SilkAgainstGerbv, APouredSolderFilmIsItsArtworkView) {
  DecorateBoard();
  CompareFilmsWithViews({29}, true);
}

}  // namespace
