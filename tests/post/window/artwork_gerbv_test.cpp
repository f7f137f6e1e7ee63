// The artwork view as the photoplotter will draw it: a 100 x 60 mm board with
// a GND pour on layer 29 that a SIG trace crosses, and a small board's
// outline in corner marks, shown in the artwork environment at 0.254 mm a
// pixel, against gerbv's picture of the Gerber file the run writes for that
// artwork at the same 100 dots an inch. Every board pixel of the view is
// copper exactly where gerbv's is, but at edges (a neighbouring pixel agrees).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <numbers>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "frame/library.h"
#include "layout/data/view_state.h"
#include "layout/verify/net_test_engine.h"
#include "platform/kernel.h"
#include "platform/runtime/surface/surface.h"
#include "platform/runtime/user/user.h"
#include "post/drill/cam_extras.h"
#include "post/gerber/gerber_run.h"
#include "post/gerber/postgbra.h"
#include "post/gerber/postgbre.h"
#include "post/gerber/run_state.h"
#include "post/services/airgaps.h"
#include "post/services/artworks.h"
#include "post/services/copper_touch.h"
#include "post/services/design_context.h"
#include "post/services/film_part_airgaps.h"
#include "post/services/heat_relief_items.h"
#include "post/services/hr_pads.h"
#include "post/services/output_constants.h"
#include "post/services/output_settings.h"
#include "post/window/artwork_display.h"
#include "tests/layout/verify/net_test_board.h"
#include "tests/post/gerber/exported_gerber.h"
#include "tests/post/gerber/plotter_settings.h"
#include "tests/post/gerbv_picture.h"
#include "tests/post/pour_area.h"
#include "tests/post/units_per_inch.h"
#include "tests/post/window/post_window.h"

namespace {

constexpr int32_t kMm = 100000;
constexpr int32_t kUnitsPerPixel = 25400;  // 100 dots an inch
constexpr int32_t kDpi = 100;
constexpr int32_t kBoardWidth = 100 * kMm, kBoardHeight = 60 * kMm;

class ArtworkAgainstGerbv : public layps::testing::PostWindow {
 protected:
  layps::POSTMAIN& StartOnThePour() {
    MakeOutline(kBoardWidth, kBoardHeight);
    layps::POSTMAIN& main = Start();
    const int32_t gnd = N_CreateNet(0, 1, "GND");
    const int32_t sig = N_CreateNet(0, 1, "SIG");
    layps::testing::AddPourArea(
        gnd, 29, {{10 * kMm, 10 * kMm}, {50 * kMm, 10 * kMm}, {50 * kMm, 40 * kMm}, {10 * kMm, 40 * kMm}});
    const int32_t trace = T_CreateTrace(0, 1, sig);
    for (const int32_t x : {5 * kMm, 60 * kMm})
      EXPECT_NE(T_InsertRecord(trace, -1, KRN_REC_BEND, T_CreateBendPoint(0, 1, x, 25 * kMm), 29, kMm), 0);
    T_ChangeRecordGap(trace, 1, kMm / 2);
    T_ChangeRecordGap(trace, 2, kMm / 2);
    OM_MaskAll(DB_TraceMap(), 1, 1);
    layps::ArtworkRecord a = layps::NewArtwork(29, "Solder");
    a.boardOutline = 0;
    layps::Artworks().push_back(a);
    ShowArtworks(main, kBoardWidth, kBoardHeight);
    return main;
  }

  // SIG's pour on layer 29 beside GND's, 2 mm to its right: x from 52 to
  // 70 mm, y from 10 to 40 mm.
  static void PourSigBesideGnd() {
    layps::testing::AddPourArea(
        OM_FindName(DB_NetMap(), "SIG"), 29,
        {{52 * kMm, 10 * kMm}, {70 * kMm, 10 * kMm}, {70 * kMm, 40 * kMm}, {52 * kMm, 40 * kMm}});
  }

  // The editor's net test of GND with the pours of the post-processor's
  // copper pour symbol.
  static layed::NetTestResult TestGnd() {
    layed::NetTestResult r;
    layed::TestNetConnectivity(OM_FindName(DB_NetMap(), "GND"),
                               layps::SpecialSymbolId(layps::SpecialSymbol::kCopperPour), r);
    return r;
  }

  // A filled pad item of `kind` on layout layer `layer` at (x, y) of its
  // pad stack, its shape words, airgap and turn.
  static ItemRecord PadItem(int32_t kind, int32_t layer, int32_t x, int32_t y, int32_t shape1, int32_t shape2,
                            int32_t gap, int32_t rotation = 0) {
    ItemRecord pad;
    pad.kind = kind;
    pad.style = KRN_ITEM_FILLED;
    pad.status = KRN_PAD_ITEM;
    pad.layerByte = static_cast<uint8_t>(KRN_LAYOUT_LAYER_BYTE + layer);
    pad.x = x;
    pad.y = y;
    pad.shape1 = shape1;
    pad.shape2 = shape2;
    pad.gap = gap;
    pad.rotation = rotation;
    return pad;
  }

  // The solder-side artwork with GND and SIG both pouring (its two
  // reference nets) and its heat-relief pads built, shown anew.
  static void RedrawWithBothNetsPoured(layps::POSTMAIN& main) {
    layps::ArtworkRecord& a = layps::Artworks()[1];
    layps::SyncReferenceNets(layps::SpecialSymbols().copperPour, a);
    ASSERT_EQ(a.referenceNetCount, 2);
    RedrawWithHrPads(main);
  }

  // The artwork's heat-relief pads built anew for the pins added since it
  // was shown, as the Gerber run builds them, and the view redrawn.
  static void RedrawWithHrPads(layps::POSTMAIN& main) {
    layps::BuildHrPadSymbol(layps::Artworks()[1]);
    main.RedrawScreen();
  }

  // A pad stack drilled `hole` with the pad item given.
  static int32_t PadStackOf(int32_t hole, const ItemRecord& pad) {
    const int32_t stack = S_MakePadStack();
    S_ChangePadStackHole(stack, hole, 0);
    EXPECT_NE(OA_Add(S_PadStackItemArray(stack), I_MakeItem(pad)), 0);
    return stack;
  }

  // A pad stack drilled `hole` with one filled round pad of `radius` and
  // airgap `gap` on layout layer `layer`.
  static int32_t RoundPadStack(int32_t hole, int32_t layer, int32_t radius, int32_t gap = 0) {
    return PadStackOf(hole, PadItem(KRN_ITEM_CIRCLE, layer, 0, 0, radius, 0, gap));
  }

  // The net's one-pin part J1 at (x, y), its pin on `stack`, turned by
  // `turn` thousandths of a degree.
  static void OnePinPart(int32_t stack, int32_t x, int32_t y, const char* net = "SIG", int32_t turn = 0) {
    EXPECT_EQ(S_CreateSymbol(1, "PIN"), 1);
    OM_Add(S_SymbolPadStackMap(1), stack, 1);
    EXPECT_EQ(S_InsertEntry(1, 0, 0, 0), 1);
    S_ChangeEntryPA(1, 1, 1, 0, 0);
    EXPECT_NE(L_CreateComponent(1, "J1", 1, 0, 1, 0, x, y, turn), 0);
    EXPECT_NE(N_CreateNode(OM_FindName(DB_NetMap(), net), 1, 0, 0, 1, 1), 0);
  }

  // The view shows the GND pour cut round a hole of 1 mm at (x, y), as the
  // film's hole opening.
  static void ExpectHoleCleared(layps::POSTMAIN& main, int32_t x, int32_t y) {
    const auto viewPixel = ViewPixels(main);
    const uint32_t bare = viewPixel(80 * kMm, 50 * kMm), pour = viewPixel(30 * kMm, 35 * kMm);
    ASSERT_NE(pour, bare);
    const double radius = layps::HoleOpeningRadius(kMm);
    EXPECT_EQ(viewPixel(x, y), bare);
    EXPECT_EQ(viewPixel(x + radius - kUnitsPerPixel, y), bare);
    EXPECT_EQ(viewPixel(x + radius + 2 * kUnitsPerPixel, y), pour);
  }

  // The artwork environment over the board of w by h from the origin.
  static void ShowArtworks(layps::POSTMAIN& main, int32_t w, int32_t h) {
    rt::TheUser().OnShown("POSTGBRA",
                          [](rt::Form&) { rt::TheUser().Click(rt::Default<layps::POSTGBRA>().F_Return); });
    rt::TheUser().ClickMenu(main.M_FSI(1));
    main.ViewPicture.Move(main.ViewPicture.Left(), main.ViewPicture.Top(), 420 * 15, 260 * 15);
    layed::View().viewZoom = kUnitsPerPixel;
    layed::View().viewCentreX = w / 2;
    layed::View().viewCentreNegY = -h / 2;
    main.RedrawScreen();
  }

  // The view's colour at a world point, from two device points mapped back.
  static std::function<uint32_t(double, double)> ViewPixels(layps::POSTMAIN& main) {
    auto view = std::make_shared<rt::gdi::Image>(rt::gdi::SurfaceImage(main.ViewPicture.hDC()).value());
    main.OpenViewContext();
    int32_t a[2] = {0, 0}, b[2] = {100, 100};
    G_DPtoLP(a);
    G_DPtoLP(b);
    main.CloseViewContext();
    EXPECT_EQ(b[0] - a[0], 100 * kUnitsPerPixel);
    const double x0 = a[0], y0 = a[1], yPerPixel = (b[1] - a[1]) / 100.0;
    return [view, x0, y0, yPerPixel](double x, double y) {
      const int px = static_cast<int>((x - x0) / kUnitsPerPixel + 0.5);
      const int py = static_cast<int>((y - y0) / yPerPixel + 0.5);
      return view->At(px, py) & 0xFFFFFF;
    };
  }

  // gerbv's picture of the film the run writes is the view's on the whole
  // board, the GND pour in it.
  static void ExpectTheFilmIsTheView(const std::function<uint32_t(double, double)>& viewPixel, uint32_t bare,
                                     const std::string& png) {
    const std::string file = WriteGerber();
    if (!layps::testing::GerbvInstalled()) GTEST_SKIP() << "gerbv is not installed";
    const std::optional<rt::gdi::Image> film =
        layps::testing::GerbvPicture({file}, kDpi, 4, 2.4, rt::testing::Fixture::TempRoot() + "/" + png);
    ASSERT_TRUE(film.has_value());
    const layps::testing::PictureComparison c = layps::testing::ComparePicture(
        *film, kDpi,
        [](double px, double py) {
          return px * kUnitsPerInch <= kBoardWidth && py * kUnitsPerInch <= kBoardHeight;
        },
        [&](double px, double py) { return viewPixel(px * kUnitsPerInch, py * kUnitsPerInch) != bare; });
    EXPECT_GT(c.lit, 15000);
    EXPECT_EQ(c.bad, 0);
  }

  // The Gerber run of the artworks into drive C, as a single positive file.
  static std::string WriteGerber(const std::string& name = "BOARD-29.GBR") {
    layps::testing::UsePlotterSettings().PosNegSingle = -1;
    layps::RunGerberOutput();
    const std::string file = rt::testing::Fixture::DriveC() + "/" + name;
    EXPECT_FALSE(layps::testing::ReadText(file).empty());
    return file;
  }

  // The SIG trace ended at x = `endX` on its line.
  static void EndSigTraceAt(int32_t endX) {
    const int32_t trace = T_FindNet(OM_FindName(DB_NetMap(), "SIG"));
    ASSERT_NE(T_ChangeRecordRef(trace, 2, T_CreateBendPoint(0, 1, endX, 25 * kMm)), 0);
  }

  // GND's J2 and J3 in GND's pour, 10 mm below and above the SIG trace's line.
  static void GndPinsAboutTheTrace(layedtest::NetTestBoardBuilder& b) {
    const int32_t gnd = OM_FindName(DB_NetMap(), "GND");
    const int32_t dip = b.Package("DIP1", 1, 80000, 2 * kMm);
    b.Node(gnd, b.Component("J2", dip, 30 * kMm, 15 * kMm), 1);
    b.Node(gnd, b.Component("J3", dip, 30 * kMm, 35 * kMm), 1);
  }

  // GND's J2 and J3 about the SIG trace, which ends at x = `endX`: drawn
  // with their reliefs, the net test of GND.
  static layed::NetTestResult TestGndPinsAboutTheTrace(layps::POSTMAIN& main, int32_t endX) {
    EndSigTraceAt(endX);
    layedtest::NetTestBoardBuilder b;
    GndPinsAboutTheTrace(b);
    RedrawWithHrPads(main);
    return TestGnd();
  }

  // The view opens the pour either side of the SIG trace's line at `xs`
  // (in mm), the trace 1 mm wide with its gap of 0.5 mm.
  static void ExpectTraceOpeningAt(const std::function<uint32_t(double, double)>& viewPixel, uint32_t bare,
                                   std::initializer_list<double> xs) {
    for (const double x : xs) {
      SCOPED_TRACE(x);
      EXPECT_EQ(viewPixel(x * kMm, 25.8 * kMm), bare) << "the trace's opening";
      EXPECT_EQ(viewPixel(x * kMm, 24.2 * kMm), bare) << "the trace's opening";
    }
  }

  // The net test found GND open, its pins on two pieces of its pour.
  static void ExpectGndOnTwoPieces(const layed::NetTestResult& r) {
    ASSERT_EQ(r.faultyNets.size(), 1u);
    EXPECT_EQ(r.faultyNets[0].areaCount, 2);
  }

  // The item array of the airgap mask symbol, made if the design has none.
  static int32_t AirgapMaskItems() {
    const int32_t mask = layps::SpecialSymbolId(layps::SpecialSymbol::kAirgapMask);
    if (S_Symbol(mask) == 0) {
      EXPECT_EQ(S_CreateSymbol(mask, layps::SpecialSymbolName(layps::SpecialSymbol::kAirgapMask)), mask);
    }
    return S_SymbolItemArray(mask);
  }

  // A filled relieve item of that kind on layer 29 in the airgap mask.
  static void AddRelieveItem(int32_t kind, int32_t x, int32_t y, int32_t shape1, int32_t shape2 = 0) {
    ItemRecord item;
    item.kind = kind;
    item.style = KRN_ITEM_FILLED;
    item.status = 2;
    item.layerByte = KRN_LAYOUT_LAYER_BYTE + 29;
    item.x = x;
    item.y = y;
    item.shape1 = shape1;
    item.shape2 = shape2;
    ASSERT_NE(OA_Add(AirgapMaskItems(), I_MakeItem(item)), 0);
  }

  // A one-pin package MNT1 drilled 1 mm, its 4 mm pad with a heat relief
  // (its ring 1 mm wide, spokes on the diagonals).
  static int32_t RelievedMountPackage(layedtest::NetTestBoardBuilder& b) {
    const int32_t mount = b.Package("MNT1", 1, kMm, 4 * kMm);
    int32_t error = 0, spokes = 0;
    layps::CreateHeatReliefPattern(error, OM_Object(S_SymbolPadStackMap(mount), 1), 4 * kMm, 0, 0, 0, kMm,
                                   spokes);
    EXPECT_EQ(error, 0);
    return mount;
  }

  // A row of 13 drilled pins across GND's pour where the SIG trace no longer
  // runs, their 4 mm pads 3.5 mm apart from x = 9 mm, under an airgap of
  // 1 mm for the solder film's drilled pads: of no net, or GND's own joined
  // by a GND trace on the solder side from pin to pin. GND's J2 and J3 about
  // it; drawn with their reliefs. The view holds the pour either side of the
  // row and the pins' openings above and below their pads at `xs` (in mm),
  // and is the film gerbv draws; the net test finds J2 and J3 open.
  static void ExpectARowOfPinsCutsThePourInTwo(layps::POSTMAIN& main, bool gndsOwn,
                                               std::initializer_list<double> xs, const std::string& png) {
    ASSERT_TRUE(layps::SetFilmPartAirgap(29, layps::PartCopper::kDrilledPads, kMm));
    EndSigTraceAt(8 * kMm);
    layedtest::NetTestBoardBuilder b;
    const int32_t header = b.Package("HDR13", 13, kMm, 4 * kMm, 35 * kMm / 10);
    const int32_t h1 = b.Component("H1", header, 9 * kMm, 25 * kMm);
    if (gndsOwn) {
      const int32_t gnd = OM_FindName(DB_NetMap(), "GND");
      using Board = layedtest::NetTestBoardBuilder;
      std::vector<Board::Vertex> row;
      for (int32_t pin = 1; pin <= 13; ++pin) row.push_back(Board::Pin(b.Node(gnd, h1, pin)));
      b.Trace(gnd, 29, row, kMm / 2);
      OM_MaskAll(DB_TraceMap(), 1, 1);
    }
    GndPinsAboutTheTrace(b);
    RedrawWithHrPads(main);
    const auto viewPixel = ViewPixels(main);
    const uint32_t bare = viewPixel(80 * kMm, 50 * kMm), pour = viewPixel(45 * kMm, 35 * kMm);
    ASSERT_NE(pour, bare);
    EXPECT_EQ(viewPixel(30 * kMm, 20 * kMm), pour);
    EXPECT_EQ(viewPixel(30 * kMm, 30 * kMm), pour);
    for (const double x : xs) {
      SCOPED_TRACE(x);
      EXPECT_EQ(viewPixel(x * kMm, 27.6 * kMm), bare) << "a pin's opening above its pad";
      EXPECT_EQ(viewPixel(x * kMm, 22.4 * kMm), bare) << "a pin's opening below its pad";
      if (gndsOwn) {
        EXPECT_EQ(viewPixel((x + 1.75) * kMm, 27.2 * kMm), bare) << "between two pins' openings";
      }
    }
    ExpectTheFilmIsTheView(viewPixel, bare, png);
    ExpectGndOnTwoPieces(TestGnd());
  }
};

TEST_F(ArtworkAgainstGerbv, TheViewIsTheFilmGerbvDraws) {
  layps::POSTMAIN& main = StartOnThePour();
  ASSERT_EQ(main.CurrentEnvironment, 1);
  ASSERT_EQ(layps::ArtworkView().currentArtwork, 1);
  const auto viewPixel = ViewPixels(main);
  const uint32_t bare = viewPixel(80 * kMm, 50 * kMm);
  ASSERT_NE(viewPixel(30 * kMm, 15 * kMm), bare);                           // the pour
  EXPECT_EQ(viewPixel(30 * kMm, 25 * kMm), viewPixel(30 * kMm, 15 * kMm));  // the trace
  EXPECT_EQ(viewPixel(30 * kMm, 25 * kMm + 80 * kMm / 100), bare);          // its gap

  const std::string file = WriteGerber();
  ASSERT_FALSE(layps::testing::ReadText(file).empty());
  if (!layps::testing::GerbvInstalled()) GTEST_SKIP() << "gerbv is not installed";
  const std::optional<rt::gdi::Image> film = layps::testing::GerbvPicture(
      {file}, kDpi, 4, 2.4, rt::testing::Fixture::TempRoot() + "/gerbv_artwork.png");
  ASSERT_TRUE(film.has_value());
  const layps::testing::PictureComparison c = layps::testing::ComparePicture(
      *film, kDpi,
      [](double x, double y) {
        return x * kUnitsPerInch <= kBoardWidth && y * kUnitsPerInch <= kBoardHeight;
      },
      [&](double x, double y) { return viewPixel(x * kUnitsPerInch, y * kUnitsPerInch) != bare; });
  EXPECT_GT(c.compared, 390 * 230);
  // The pour less the trace's gaps, and the trace beyond it: about 18,200
  // pixels of 0.254 mm.
  EXPECT_NEAR(c.lit, 18200, 900);
  EXPECT_EQ(c.bad, 0);
}

// Test coupons without a thieving or venting frame: the view shows them
// where the film carries them, as gerbv draws the film. The view drew the
// coupons only with a frame, so it and its printout showed the board bare
// where the film had its three coupons.
TEST_F(ArtworkAgainstGerbv, TheViewShowsTheFilmsCouponsWithoutAFrame) {
  layps::POSTMAIN& main = StartOnThePour();
  layps::CamExtrasRecord& r = layps::CamExtras().record;
  r = {};
  r.AreaWidth = 2400000;
  r.AreaGap = 100000;
  r.CouponFlags = 7;
  // The band above the board, where coupons G and AB lie, in the view.
  layed::View().viewZoom = kUnitsPerPixel;
  layed::View().viewCentreX = kBoardWidth / 2;
  layed::View().viewCentreNegY = -(kBoardHeight + 13 * kMm);
  main.RedrawScreen();
  const rt::gdi::Image view = rt::gdi::SurfaceImage(main.ViewPicture.hDC()).value();
  int32_t corner[2] = {0, 0};
  main.OpenViewContext();
  G_DPtoLP(corner);
  main.CloseViewContext();
  const auto viewPixel = [&](double x, double y) -> std::optional<uint32_t> {
    const int px = static_cast<int>(std::floor((x - corner[0]) / kUnitsPerPixel + 0.5));
    const int py = static_cast<int>(std::floor((corner[1] - y) / kUnitsPerPixel + 0.5));
    if (px < 0 || py < 0 || px >= view.width || py >= view.height) return std::nullopt;
    return view.At(px, py) & 0xFFFFFF;
  };
  const uint32_t bare = viewPixel(80 * kMm, 50 * kMm).value();
  const std::string file = WriteGerber();
  layps::Extent film;
  int32_t left = 0, bottom = 0;
  layps::GetCamExtrasExtent(film, left, bottom, r, kBoardWidth, kBoardHeight, 0, 0, kBoardWidth,
                            kBoardHeight);
  r = {};
  ASSERT_GT(bottom, 0);
  if (!layps::testing::GerbvInstalled()) GTEST_SKIP() << "gerbv is not installed";
  const double width = (static_cast<double>(film.xmax) - film.xmin) / kUnitsPerInch;
  const double height = (static_cast<double>(film.ymax) - film.ymin) / kUnitsPerInch;
  const std::optional<rt::gdi::Image> picture = layps::testing::GerbvPicture(
      {file}, kDpi, width, height, rt::testing::Fixture::TempRoot() + "/coupons.png");
  ASSERT_TRUE(picture.has_value());
  // Outside the board, where only the coupons lie.
  const auto world = [&](double fx, double fy) {
    return std::pair{fx * kUnitsPerInch - left, fy * kUnitsPerInch - bottom};
  };
  const layps::testing::PictureComparison c = layps::testing::ComparePicture(
      *picture, kDpi,
      [&](double fx, double fy) {
        const auto [x, y] = world(fx, fy);
        return viewPixel(x, y).has_value() &&
               (x < -kMm || y < -kMm || x > kBoardWidth + kMm || y > kBoardHeight + kMm);
      },
      [&](double fx, double fy) {
        const auto [x, y] = world(fx, fy);
        return viewPixel(x, y) != bare;
      });
  EXPECT_GT(c.compared, 10000) << "the band round the board in the view";
  EXPECT_GT(c.shown, 1000) << "the coupons on the film";
  EXPECT_EQ(c.bad, 0);
}

// A surface part on the solder side, inside the pour, whose pad stack a
// component-side part shares: the view cuts its pad out of the pour with
// the solder film's pad airgap, as the film does, and the pad stack keeps
// its own gap.
TEST_F(ArtworkAgainstGerbv, TheViewCutsThePadsWithTheFilmsAirgap) {
  layps::POSTMAIN& main = StartOnThePour();
  const int32_t stack = S_MakePadStack();
  const ItemRecord pad = PadItem(KRN_ITEM_RECTANGLE, 2, -kMm, -kMm, 2 * kMm, 2 * kMm, kMm / 5);
  const int32_t item = I_MakeItem(pad);
  ASSERT_NE(OA_Add(S_PadStackItemArray(stack), item), 0);
  ASSERT_EQ(S_CreateSymbol(1, "SMD"), 1);
  OM_Add(S_SymbolPadStackMap(1), stack, 1);
  ASSERT_EQ(S_InsertEntry(1, 0, 0, 0), 1);
  S_ChangeEntryPA(1, 1, 1, 0, 0);
  const int32_t sig = OM_FindName(DB_NetMap(), "SIG");
  for (const int32_t side : {0, 1}) {
    ASSERT_NE(L_CreateComponent(side + 1, side != 0 ? "R2" : "R1", 1 | (side != 0 ? KRN_COMP_SOLDER_SIDE : 0),
                                0, 1, 0, (40 - 20 * side) * kMm, 15 * kMm, 0),
              0);
    ASSERT_NE(N_CreateNode(sig, side + 1, 0, 0, side + 1, 1), 0);
  }
  layps::Airgaps() = layps::AirgapSettings{};
  layps::Airgaps().values[0] = -1;
  layps::Airgaps().values[3] = 3 * kMm / 2;
  layps::SetLayerObjectAirgaps(layps::Artworks()[1], 1);
  main.RedrawScreen();
  const auto viewPixel = ViewPixels(main);
  const uint32_t bare = viewPixel(80 * kMm, 50 * kMm), pour = viewPixel(30 * kMm, 35 * kMm);
  ASSERT_NE(pour, bare);
  EXPECT_EQ(viewPixel(20 * kMm, 15 * kMm), pour);  // R2's pad
  for (const double from : {1.0, -1.0}) {
    SCOPED_TRACE(from);
    EXPECT_EQ(viewPixel((20 + from * 2) * kMm, 15 * kMm), bare);  // within the film's airgap
    EXPECT_EQ(viewPixel((20 + from * 3) * kMm, 15 * kMm), pour);  // beyond it
  }
  // R1 is on the other side's film.
  EXPECT_EQ(viewPixel(40 * kMm, 15 * kMm), pour);
  ItemRecord kept;
  ASSERT_NE(I_ReadItem(item, kept), 0);
  EXPECT_EQ(kept.gap, kMm / 5);
}

// A drilled SIG pin in the GND pour whose pad stack has no pad on the
// solder side, SIG pouring there too and so a reference net of the artwork:
// the view clears its hole out of the GND pour, as the film does.
TEST_F(ArtworkAgainstGerbv, TheViewClearsTheHoleOfAReferenceNetPinWithoutPad) {
  layps::POSTMAIN& main = StartOnThePour();
  OnePinPart(RoundPadStack(kMm, 2, kMm), 30 * kMm, 15 * kMm);
  layps::testing::AddPourArea(
      OM_FindName(DB_NetMap(), "SIG"), 29,
      {{60 * kMm, 10 * kMm}, {70 * kMm, 10 * kMm}, {70 * kMm, 20 * kMm}, {60 * kMm, 20 * kMm}});
  ASSERT_NO_FATAL_FAILURE(RedrawWithBothNetsPoured(main));
  ExpectHoleCleared(main, 30 * kMm, 15 * kMm);
}

// A SIG pin in the GND pour, its 1 x 5 mm pad turned 30 degrees and its
// plated hole 2 mm: the pad's frame holds the hole, but the hole reaches
// past the pad's long sides. The view clears the pour round the hole by the
// clearance there, as the film does.
TEST_F(ArtworkAgainstGerbv, TheViewClearsTheHoleOfATurnedPinReachingPastItsPad) {
  layps::POSTMAIN& main = StartOnThePour();
  const int32_t x = 30 * kMm, y = 17 * kMm;
  OnePinPart(PadStackOf(2 * kMm, PadItem(KRN_ITEM_RECTANGLE, 29, -kMm / 2, -5 * kMm / 2, kMm, 5 * kMm, 0)), x,
             y, "SIG", 30000);
  main.RedrawScreen();
  const auto viewPixel = ViewPixels(main);
  const uint32_t bare = viewPixel(80 * kMm, 50 * kMm), pour = viewPixel(30 * kMm, 35 * kMm);
  ASSERT_NE(pour, bare);
  const double radius = layps::HoleOpeningRadius(2 * kMm);
  // Across the pad, which runs at 120 degrees.
  for (const double degrees : {30.0, 210.0}) {
    SCOPED_TRACE(degrees);
    const double c = std::cos(degrees * std::numbers::pi / 180),
                 s = std::sin(degrees * std::numbers::pi / 180);
    EXPECT_EQ(viewPixel(x + (radius - kUnitsPerPixel) * c, y + (radius - kUnitsPerPixel) * s), bare);
    EXPECT_EQ(viewPixel(x + (radius + 2 * kUnitsPerPixel) * c, y + (radius + 2 * kUnitsPerPixel) * s), pour);
  }
  ExpectTheFilmIsTheView(viewPixel, bare, "gerbv_turned_pin.png");
}

// GND's mounting pin J2 in GND's pour on both sides, with its heat relief;
// the solder side's artwork shown, the component side's written after it.
// Gerber > Execute builds the relief pads of each artwork it writes, yet
// the view drawn anew after it is the one it showed before: J2 joined to
// the pour through its relief's spokes.
TEST_F(ArtworkAgainstGerbv, AGerberRunLeavesTheViewsReliefPads) {
  layps::POSTMAIN& main = StartOnThePour();
  layedtest::NetTestBoardBuilder b;
  const int32_t gnd = OM_FindName(DB_NetMap(), "GND");
  b.Node(gnd, b.Component("J2", RelievedMountPackage(b), 30 * kMm, 17 * kMm), 1);
  layps::testing::AddPourArea(
      gnd, 2, {{10 * kMm, 10 * kMm}, {50 * kMm, 10 * kMm}, {50 * kMm, 40 * kMm}, {10 * kMm, 40 * kMm}});
  layps::Artworks().push_back(layps::NewArtwork(2, "Component"));
  for (const size_t k : {1, 2})
    layps::SyncReferenceNets(layps::SpecialSymbols().copperPour, layps::Artworks()[k]);
  RedrawWithHrPads(main);
  const rt::gdi::Image before = rt::gdi::SurfaceImage(main.ViewPicture.hDC()).value();
  layps::testing::UsePlotterSettings().PosNegSingle = -1;
  rt::TheUser().OnShown("POSTGBRE", [](rt::Form&) {
    auto& d = rt::Default<layps::POSTGBRE>();
    rt::TheUser().Click(d.F_Continue);
    EXPECT_EQ(d.F_Action.Caption(), "GERBER ASCII Output Completed");
    rt::TheUser().Click(d.F_Return);
  });
  rt::TheUser().ClickMenu(main.M_ExeGbr);
  EXPECT_FALSE(layps::testing::ReadText(rt::testing::Fixture::DriveC() + "/BOARD-02.GBR").empty());
  main.RedrawScreen();
  const rt::gdi::Image after = rt::gdi::SurfaceImage(main.ViewPicture.hDC()).value();
  ASSERT_EQ(after.pixels.size(), before.pixels.size());
  EXPECT_TRUE(after.pixels == before.pixels);
}

// Free vias whose pad stacks have no pad on the solder side: in the GND
// pour one with a pad on the component side, one with a rectangle and a
// circle on the solder side that are no pad items, one with no pad at all;
// the last also on bare board. The view clears each hole out of the pour
// and shows no copper for a via without pads, and the film is the view.
TEST_F(ArtworkAgainstGerbv, TheViewClearsTheHoleOfAViaWithoutPad) {
  layps::POSTMAIN& main = StartOnThePour();
  OM_Add(DB_PadStackMap(), RoundPadStack(kMm, 2, kMm), 1);
  const int32_t drawn = RoundPadStack(kMm, 2, kMm);
  for (const int32_t kind : {KRN_ITEM_RECTANGLE, KRN_ITEM_CIRCLE}) {
    ItemRecord item = PadItem(kind, 29, -kMm, -kMm, 2 * kMm, 2 * kMm, 0);
    item.status = 0;
    item.style = 0;
    ASSERT_NE(OA_Add(S_PadStackItemArray(drawn), I_MakeItem(item)), 0);
  }
  OM_Add(DB_PadStackMap(), drawn, 2);
  const int32_t bare = S_MakePadStack();
  S_ChangePadStackHole(bare, kMm, 0);
  OM_Add(DB_PadStackMap(), bare, 3);
  struct Via {
    int32_t x, y, padStack;
  };
  const Via vias[] = {{30, 15, 1}, {40, 15, 2}, {20, 15, 3}, {80, 30, 3}};
  for (const Via& v : vias)
    ASSERT_NE(V_CreateVia(0, 0, v.x * kMm, v.y * kMm, v.padStack, KRN_VIA_THROUGH_MASK), 0);
  OM_MaskAll(DB_ViaMap(), 1, 1);
  main.RedrawScreen();
  for (const Via& v : {vias[0], vias[1], vias[2]}) {
    SCOPED_TRACE(v.x);
    ExpectHoleCleared(main, v.x * kMm, v.y * kMm);
  }
  const auto viewPixel = ViewPixels(main);
  const uint32_t board = viewPixel(80 * kMm, 50 * kMm);
  EXPECT_EQ(viewPixel(80 * kMm, 30 * kMm), board);
  ExpectTheFilmIsTheView(viewPixel, board, "gerbv_via_holes.png");
}

// Two vias of one pad stack whose pads on the solder side are no centred
// squares: an oblong pad turned 30 degrees and set off the via, a round pad
// off its centre (drawn as a ring, yet a via's pads are copper all over),
// and a pad item drawn as a line, which is no via copper. The via in the
// GND pour is cut out of it round those pads with their gap, the other
// stands on bare board; the view is the film gerbv draws, and the round pad
// is one flash of the aperture the run made for it.
TEST_F(ArtworkAgainstGerbv, ViaPadsKeepTheirSidesOffsetAndTurn) {
  layps::POSTMAIN& main = StartOnThePour();
  const int32_t stack = S_MakePadStack();
  S_ChangePadStackHole(stack, 4 * kMm / 10, 0);
  const auto add = [stack](int32_t kind, int32_t x, int32_t y, int32_t s1, int32_t s2, int32_t rotation,
                           uint8_t style = KRN_ITEM_FILLED) {
    ItemRecord pad = PadItem(kind, 29, x, y, s1, s2, kMm / 2, rotation);
    pad.style = style;
    pad.width = kMm / 2;
    EXPECT_NE(OA_Add(S_PadStackItemArray(stack), I_MakeItem(pad)), 0);
  };
  add(KRN_ITEM_RECTANGLE, -kMm / 2, -kMm, 6 * kMm, 3 * kMm / 2, 30000);
  add(KRN_ITEM_CIRCLE, -2 * kMm, -3 * kMm, 8 * kMm / 10, 0, 0, 0);
  add(KRN_ITEM_LINE, -4 * kMm, 3 * kMm, 0, 2 * kMm, 0);
  ASSERT_NE(OM_Add(DB_PadStackMap(), stack, 1), 0);
  ASSERT_NE(V_CreateVia(1, 0, 30 * kMm, 16 * kMm, 1, KRN_VIA_THROUGH_MASK), 0);
  ASSERT_NE(V_CreateVia(2, 0, 75 * kMm, 45 * kMm, 1, KRN_VIA_THROUGH_MASK), 0);
  OM_MaskAll(DB_ViaMap(), 1, 1);
  main.RedrawScreen();
  const auto viewPixel = ViewPixels(main);
  const uint32_t bare = viewPixel(80 * kMm, 30 * kMm), pour = viewPixel(30 * kMm, 35 * kMm);
  ASSERT_NE(pour, bare);
  // The far end of the oblong pad, 5 mm along it from the via: copper, cut
  // out of the pour round it.
  const double c = std::cos(std::numbers::pi / 6), s = std::sin(std::numbers::pi / 6);
  const double endX = -0.5 + 5.5 * c - 0.75 * s, endY = -1 + 5.5 * s + 0.75 * c;
  for (const int32_t x : {30 * kMm, 75 * kMm}) {
    const int32_t y = x == 30 * kMm ? 16 * kMm : 45 * kMm;
    EXPECT_NE(viewPixel(x + endX * kMm, y + endY * kMm), bare);
    EXPECT_NE(viewPixel(x - 2 * kMm, y - 3 * kMm), bare);  // the round pad
  }
  EXPECT_EQ(viewPixel(30 * kMm + (endX + 0.75 * c) * kMm, 16 * kMm + (endY + 0.75 * s) * kMm), bare);
  ExpectTheFilmIsTheView(viewPixel, bare, "gerbv_vias.png");
  if (!layps::testing::GerbvInstalled()) return;
  // The flashes as gerbv reads the film back.
  const std::string back = rt::testing::Fixture::TempRoot() + "/back_vias.gbr";
  const std::string file = rt::testing::Fixture::DriveC() + "/BOARD-29.GBR";
  ASSERT_EQ(std::system(("gerbv -x rs274x -o '" + back + "' '" + file + "' >/dev/null 2>&1").c_str()), 0);
  const std::vector<gerber_test::Flash> flashes =
      gerber_test::ExportedFlashes(layps::testing::ReadText(back));
  EXPECT_EQ(std::count_if(flashes.begin(), flashes.end(),
                          [](const gerber_test::Flash& f) {
                            return !f.square && std::abs(f.x - 73 / 25.4) < 1e-3 &&
                                   std::abs(f.y - 42 / 25.4) < 1e-3 && std::abs(f.size - 1.6 / 25.4) < 1e-3;
                          }),
            1);
}

// A GND via on GND's pour whose oblong pad, 6 by 1 mm, reaches 1 mm into
// the SIG pour beside it: it is cut out of the SIG pour with its gap of
// 1 mm, on the film and in the view, and the SIG pour does not touch it.
TEST_F(ArtworkAgainstGerbv, AViaWhoseOblongPadReachesAnotherNetsPourIsCutOutOfIt) {
  layps::POSTMAIN& main = StartOnThePour();
  const int32_t gnd = OM_FindName(DB_NetMap(), "GND");
  PourSigBesideGnd();
  // 1 by 6 mm down, turned 270 degrees
  const int32_t stack =
      PadStackOf(4 * kMm / 10, PadItem(KRN_ITEM_RECTANGLE, 29, -kMm, kMm / 2, kMm, 6 * kMm, kMm, 270000));
  ASSERT_NE(OM_Add(DB_PadStackMap(), stack, 1), 0);
  const int32_t via = V_CreateVia(1, 0, 48 * kMm, 20 * kMm, 1, KRN_VIA_THROUGH_MASK);
  ASSERT_NE(via, 0);
  const int32_t trace = T_CreateTrace(0, 1, gnd);
  ASSERT_NE(T_InsertRecord(trace, -1, KRN_REC_BEND, T_CreateBendPoint(0, 1, 40 * kMm, 20 * kMm), 29, kMm / 2),
            0);
  ASSERT_NE(T_InsertRecord(trace, -1, KRN_REC_VIA, via, 29, kMm / 2), 0);
  OM_MaskAll(DB_TraceMap(), 1, 1);
  OM_MaskAll(DB_ViaMap(), 1, 1);
  ASSERT_NO_FATAL_FAILURE(RedrawWithBothNetsPoured(main));
  const auto viewPixel = ViewPixels(main);
  const uint32_t bare = viewPixel(80 * kMm, 50 * kMm);
  ASSERT_NE(viewPixel(60 * kMm, 20 * kMm), bare);  // the SIG pour
  // The pad's end, then its gap in the SIG pour.
  EXPECT_NE(viewPixel(52.6 * kMm, 20 * kMm), bare);
  EXPECT_EQ(viewPixel(53.5 * kMm, 20 * kMm), bare);
  ExpectTheFilmIsTheView(viewPixel, bare, "gerbv_via_pours.png");
}

// A GND via in GND's pour whose opening (its 2 mm pad grown by its gap of
// 1.5 mm) reaches the SIG pour beside it, where a GND trace on the other
// side comes from J1 outside the pour: the film cuts the via out of GND's
// pour too, so J1 is open from J2 in the pour, and the editor's net test
// says so.
TEST_F(ArtworkAgainstGerbv, TheNetTestFindsAViaTheFilmCutsOutOfItsPourOpen) {
  layps::POSTMAIN& main = StartOnThePour();
  const int32_t gnd = OM_FindName(DB_NetMap(), "GND");
  PourSigBesideGnd();
  layedtest::NetTestBoardBuilder b;
  const int32_t dip = b.Package("DIP1", 1, 80000, 2 * kMm);
  const int32_t j1 = b.Node(gnd, b.Component("J1", dip, 5 * kMm, 50 * kMm), 1);
  b.Node(gnd, b.Component("J2", dip, 30 * kMm, 15 * kMm), 1);
  const int32_t via = b.Via(498 * kMm / 10, 15 * kMm, 2 * kMm, 4 * kMm / 10, 15 * kMm / 10);
  using Board = layedtest::NetTestBoardBuilder;
  b.Trace(gnd, 2, {Board::Pin(j1), Board::ViaAt(via)}, kMm / 2);
  OM_MaskAll(DB_TraceMap(), 1, 1);
  OM_MaskAll(DB_ViaMap(), 1, 1);
  RedrawWithBothNetsPoured(main);
  const auto viewPixel = ViewPixels(main);
  const uint32_t bare = viewPixel(80 * kMm, 50 * kMm);
  ASSERT_NE(viewPixel(45 * kMm, 15 * kMm), bare);    // GND's pour
  EXPECT_NE(viewPixel(49.8 * kMm, 15 * kMm), bare);  // the via's pad
  EXPECT_EQ(viewPixel(48.05 * kMm, 15 * kMm), bare) << "the via's opening in GND's pour";
  ExpectTheFilmIsTheView(viewPixel, bare, "gerbv_via_cut_out.png");

  const layed::NetTestResult r = TestGnd();
  ASSERT_EQ(r.faultyNets.size(), 1u);
  EXPECT_EQ(r.faultyNets[0].branchCount, 2);  // J1's trace alone, J2 with the pour
}

// A GND trace 0.5 mm wide without a gap from J1 outside GND's pour to a via
// in it whose pad is 0.3 mm: the film lays the trace's copper over the pour
// without an opening, so J1 is joined to J2 in the pour, and the editor's
// net test says so.
TEST_F(ArtworkAgainstGerbv, TheNetTestJoinsATraceOfGapZeroToItsPourAtAViaNarrowerThanIt) {
  layps::POSTMAIN& main = StartOnThePour();
  const int32_t gnd = OM_FindName(DB_NetMap(), "GND");
  layedtest::NetTestBoardBuilder b;
  const int32_t dip = b.Package("DIP1", 1, 80000, 2 * kMm);
  const int32_t j1 = b.Node(gnd, b.Component("J1", dip, 5 * kMm, 15 * kMm), 1);
  b.Node(gnd, b.Component("J2", dip, 40 * kMm, 15 * kMm), 1);
  const int32_t via = b.Via(20 * kMm, 15 * kMm, 3 * kMm / 10, 15 * kMm / 100);
  using Board = layedtest::NetTestBoardBuilder;
  b.Trace(gnd, 29, {Board::Pin(j1), Board::ViaAt(via)}, kMm / 2);
  OM_MaskAll(DB_TraceMap(), 1, 1);
  OM_MaskAll(DB_ViaMap(), 1, 1);
  RedrawWithHrPads(main);
  const auto viewPixel = ViewPixels(main);
  const uint32_t bare = viewPixel(80 * kMm, 50 * kMm), pour = viewPixel(45 * kMm, 35 * kMm);
  ASSERT_NE(pour, bare);
  EXPECT_NE(viewPixel(8 * kMm, 15 * kMm), bare);  // the trace outside the pour
  EXPECT_EQ(viewPixel(12 * kMm, 15.5 * kMm), pour) << "the pour up to the trace";
  EXPECT_EQ(viewPixel(20 * kMm, 15.5 * kMm), pour) << "the pour up to the via";
  ExpectTheFilmIsTheView(viewPixel, bare, "gerbv_small_via.png");

  const layed::NetTestResult r = TestGnd();
  EXPECT_TRUE(r.faultyNets.empty());
}

// A GND trace on the component side from J1 outside GND's pour to J3 in it,
// and a stub with a gap of 0.5 mm from J3 on the pour's side, in a design
// whose default clearance is 1 mm: the film cuts J3 out of GND's pour there
// (as a pin a trace of its net ends at) while J2 is joined to it, so J1 is
// open from J2, and the editor's net test says so.
TEST_F(ArtworkAgainstGerbv, TheNetTestFindsAPinTheFilmCutsOutForItsTraceOpen) {
  static_cast<int32_t*>(E_SysTable(10))[0] = kMm;
  layps::POSTMAIN& main = StartOnThePour();
  const int32_t gnd = OM_FindName(DB_NetMap(), "GND");
  layedtest::NetTestBoardBuilder b;
  const int32_t dip = b.Package("DIP1", 1, 80000, 2 * kMm);
  const int32_t j1 = b.Node(gnd, b.Component("J1", dip, 5 * kMm, 15 * kMm), 1);
  b.Node(gnd, b.Component("J2", dip, 40 * kMm, 15 * kMm), 1);
  const int32_t j3 = b.Node(gnd, b.Component("J3", dip, 25 * kMm, 15 * kMm), 1);
  using Board = layedtest::NetTestBoardBuilder;
  b.Trace(gnd, 2, {Board::Pin(j1), Board::Pin(j3)}, kMm / 2);
  b.Trace(gnd, 29, {Board::Pin(j3), Board::At(25 * kMm, 20 * kMm)}, kMm / 2, kMm / 2);
  OM_MaskAll(DB_TraceMap(), 1, 1);
  RedrawWithHrPads(main);
  const auto viewPixel = ViewPixels(main);
  const uint32_t bare = viewPixel(80 * kMm, 50 * kMm), pour = viewPixel(45 * kMm, 35 * kMm);
  ASSERT_NE(pour, bare);
  for (const double x : {25, 40}) EXPECT_NE(viewPixel(x * kMm, 15 * kMm), bare) << x;  // the pads
  EXPECT_EQ(viewPixel(26.5 * kMm, 15 * kMm), bare) << "J3's opening";                  // pad 1 mm, gap 1 mm
  EXPECT_EQ(viewPixel(27.5 * kMm, 15 * kMm), pour);
  EXPECT_EQ(viewPixel(41.5 * kMm, 15 * kMm), pour) << "J2 joined without one";
  ExpectTheFilmIsTheView(viewPixel, bare, "gerbv_pin_cut_out.png");

  const layed::NetTestResult r = TestGnd();
  EXPECT_EQ(r.faultyNets.size(), 1u);
}

// GND's J3 in GND's pour 3 mm short of the SIG pour, reached from J1
// outside the pour by a trace on the component side, its 2 mm pad's own
// gap 0.5 mm: joined to J2 in the pour. With an airgap of 3.5 mm for the
// solder film's drilled pads, J3's opening there reaches the SIG pour, the
// film cuts J3 out of GND's pour too, and the editor's net test finds J1
// open.
TEST_F(ArtworkAgainstGerbv, TheNetTestFindsAPinTheFilmsAirgapCutsOutOpen) {
  static_cast<int32_t*>(E_SysTable(10))[0] = kMm / 2;
  layps::POSTMAIN& main = StartOnThePour();
  const int32_t gnd = OM_FindName(DB_NetMap(), "GND");
  PourSigBesideGnd();
  layedtest::NetTestBoardBuilder b;
  const int32_t dip = b.Package("DIP1", 1, 80000, 2 * kMm);
  const int32_t j1 = b.Node(gnd, b.Component("J1", dip, 5 * kMm, 15 * kMm), 1);
  b.Node(gnd, b.Component("J2", dip, 30 * kMm, 20 * kMm), 1);
  const int32_t j3 = b.Node(gnd, b.Component("J3", dip, 48 * kMm, 15 * kMm), 1);
  using Board = layedtest::NetTestBoardBuilder;
  b.Trace(gnd, 2, {Board::Pin(j1), Board::Pin(j3)}, kMm / 2);
  OM_MaskAll(DB_TraceMap(), 1, 1);
  ASSERT_TRUE(TestGnd().faultyNets.empty());

  ASSERT_TRUE(layps::SetFilmPartAirgap(29, layps::PartCopper::kDrilledPads, 35 * kMm / 10));
  ASSERT_NO_FATAL_FAILURE(RedrawWithBothNetsPoured(main));
  const auto viewPixel = ViewPixels(main);
  const uint32_t bare = viewPixel(80 * kMm, 50 * kMm);
  ASSERT_NE(viewPixel(40 * kMm, 15 * kMm), bare);  // GND's pour
  EXPECT_NE(viewPixel(48 * kMm, 15 * kMm), bare);  // J3's pad
  EXPECT_EQ(viewPixel(46.5 * kMm, 15 * kMm), bare) << "J3's opening in GND's pour";
  EXPECT_EQ(viewPixel(48 * kMm, 17.5 * kMm), bare) << "J3's opening in GND's pour";
  EXPECT_EQ(viewPixel(52.2 * kMm, 15 * kMm), bare) << "J3's opening in SIG's pour";
  EXPECT_NE(viewPixel(53.5 * kMm, 15 * kMm), bare);  // SIG's pour
  ExpectTheFilmIsTheView(viewPixel, bare, "gerbv_film_airgap.png");

  const layed::NetTestResult r = TestGnd();
  ASSERT_EQ(r.faultyNets.size(), 1u);
  EXPECT_EQ(r.faultyNets[0].branchCount, 2);  // J1 and J3 by their trace, J2 with the pour
}

// A GND trace with a gap of 0.5 mm from J1 outside GND's pour runs over
// J3's 4 mm pad in the pour, with its heat relief, and ends beyond it in
// the pour: the film joins J3 to the pour through the relief's spokes that
// the trace's opening leaves, and the trace to J3, so J1 is joined to J2
// in the pour, and the editor's net test says so.
TEST_F(ArtworkAgainstGerbv, TheNetTestJoinsATracePassingOverARelievedPinToItsPour) {
  layps::POSTMAIN& main = StartOnThePour();
  const int32_t gnd = OM_FindName(DB_NetMap(), "GND");
  layedtest::NetTestBoardBuilder b;
  const int32_t dip = b.Package("DIP1", 1, 80000, 2 * kMm);
  const int32_t mount = RelievedMountPackage(b);
  const int32_t j1 = b.Node(gnd, b.Component("J1", dip, 5 * kMm, 15 * kMm), 1);
  b.Node(gnd, b.Component("J2", dip, 40 * kMm, 20 * kMm), 1);
  b.Node(gnd, b.Component("J3", mount, 30 * kMm, 15 * kMm), 1);
  using Board = layedtest::NetTestBoardBuilder;
  b.Trace(gnd, 29, {Board::Pin(j1), Board::At(36 * kMm, 15 * kMm)}, kMm / 2, kMm / 2);
  OM_MaskAll(DB_TraceMap(), 1, 1);
  RedrawWithHrPads(main);
  const auto viewPixel = ViewPixels(main);
  const uint32_t bare = viewPixel(80 * kMm, 50 * kMm), pour = viewPixel(45 * kMm, 35 * kMm);
  ASSERT_NE(pour, bare);
  const double d = std::sqrt(0.5);
  EXPECT_EQ(viewPixel(30 * kMm, 17.5 * kMm), bare) << "J3's relief";
  EXPECT_EQ(viewPixel(33 * kMm, 15.6 * kMm), bare) << "the trace's opening";
  EXPECT_EQ(viewPixel(20 * kMm, 15.6 * kMm), bare) << "the trace's opening";
  for (const double dx : {d, -d}) {
    EXPECT_EQ(viewPixel((30 + 2.5 * dx) * kMm, (15 + 2.5 * d) * kMm), pour) << "a spoke above";
    EXPECT_EQ(viewPixel((30 + 2.5 * dx) * kMm, (15 - 2.5 * d) * kMm), pour) << "a spoke below";
  }
  ExpectTheFilmIsTheView(viewPixel, bare, "gerbv_trace_over_pin.png");

  const layed::NetTestResult r = TestGnd();
  EXPECT_TRUE(r.faultyNets.empty());
}

// The SIG trace with its gap cuts GND's pour clean across, leaving J2 and
// J3 on two pieces of it: the editor's net test finds GND open in two
// pieces of pour, as the film gerbv draws has it.
TEST_F(ArtworkAgainstGerbv, TheNetTestFindsPinsOnThePiecesOfAPourATraceCutsInTwoOpen) {
  layps::POSTMAIN& main = StartOnThePour();
  const layed::NetTestResult r = TestGndPinsAboutTheTrace(main, 60 * kMm);
  const auto viewPixel = ViewPixels(main);
  const uint32_t bare = viewPixel(80 * kMm, 50 * kMm), pour = viewPixel(45 * kMm, 35 * kMm);
  ASSERT_NE(pour, bare);
  ExpectTraceOpeningAt(viewPixel, bare, {12.0, 30.0, 49.0});
  ExpectTheFilmIsTheView(viewPixel, bare, "gerbv_pour_cut_in_two.png");
  ExpectGndOnTwoPieces(r);
}

// The SIG trace ends outside GND's pour and a row of free vias crosses it
// instead, their openings overlapping: the editor's net test finds GND open.
TEST_F(ArtworkAgainstGerbv, TheNetTestFindsPinsOnThePiecesOfAPourARowOfViasCutsOpen) {
  layps::POSTMAIN& main = StartOnThePour();
  ASSERT_NE(OM_Add(DB_PadStackMap(), RoundPadStack(kMm / 2, 29, kMm, kMm / 2), 1), 0);
  for (int32_t x = 9 * kMm; x <= 51 * kMm; x += 28 * kMm / 10)
    ASSERT_NE(V_CreateVia(0, 0, x, 25 * kMm, 1, KRN_VIA_THROUGH_MASK), 0);
  OM_MaskAll(DB_ViaMap(), 1, 1);
  const layed::NetTestResult r = TestGndPinsAboutTheTrace(main, 8 * kMm);
  const auto viewPixel = ViewPixels(main);
  const uint32_t bare = viewPixel(80 * kMm, 50 * kMm);
  EXPECT_EQ(viewPixel(10.4 * kMm, 25 * kMm), bare) << "between two vias";
  ExpectTheFilmIsTheView(viewPixel, bare, "gerbv_pour_cut_by_vias.png");
  ExpectGndOnTwoPieces(r);
}

// The SIG trace ends 10 mm short of the far edge of GND's pour, which stays
// one piece round its end: GND is joined.
TEST_F(ArtworkAgainstGerbv, TheNetTestJoinsPinsOfAPourATraceCutsOnlyPartWay) {
  layps::POSTMAIN& main = StartOnThePour();
  const layed::NetTestResult r = TestGndPinsAboutTheTrace(main, 40 * kMm);
  const auto viewPixel = ViewPixels(main);
  const uint32_t bare = viewPixel(80 * kMm, 50 * kMm);
  EXPECT_EQ(viewPixel(45 * kMm, 25 * kMm), viewPixel(45 * kMm, 35 * kMm))
      << "the pour beyond the trace's end";
  EXPECT_EQ(viewPixel(30 * kMm, 25.8 * kMm), bare) << "the trace's opening";
  EXPECT_TRUE(r.faultyNets.empty());
}

// A second GND pour overlapping the first, from 40 to 60 mm, which the SIG
// trace with its gap crosses too: the film leaves the union of the two in
// two pieces, and the editor's net test finds J2 and J3 on them open.
TEST_F(ArtworkAgainstGerbv, TheNetTestFindsPinsOnThePiecesOfTwoOverlappingPoursATraceCutsOpen) {
  layps::POSTMAIN& main = StartOnThePour();
  layps::testing::AddPourArea(
      OM_FindName(DB_NetMap(), "GND"), 29,
      {{40 * kMm, 15 * kMm}, {60 * kMm, 15 * kMm}, {60 * kMm, 35 * kMm}, {40 * kMm, 35 * kMm}});
  const layed::NetTestResult r = TestGndPinsAboutTheTrace(main, 70 * kMm);
  const auto viewPixel = ViewPixels(main);
  const uint32_t bare = viewPixel(80 * kMm, 50 * kMm), pour = viewPixel(45 * kMm, 35 * kMm);
  ASSERT_NE(pour, bare);
  EXPECT_EQ(viewPixel(55 * kMm, 30 * kMm), pour) << "the second pour";
  ExpectTraceOpeningAt(viewPixel, bare, {30.0, 45.0, 55.0});
  ExpectTheFilmIsTheView(viewPixel, bare, "gerbv_two_pours_cut_in_two.png");
  ExpectGndOnTwoPieces(r);
}

// A row of drilled pins of no net across GND's pour, their 4 mm pads 3.5 mm
// apart, under an airgap of 1 mm for the solder film's drilled pads: the
// film opens the pour round each, cutting it in two, and the editor's net
// test finds J2 and J3 on the two pieces open.
TEST_F(ArtworkAgainstGerbv, TheNetTestFindsPinsOnThePiecesOfAPourARowOfPinsOfNoNetCutsOpen) {
  layps::POSTMAIN& main = StartOnThePour();
  ExpectARowOfPinsCutsThePourInTwo(main, false, {9.0, 30.0, 51.0}, "gerbv_pour_cut_by_free_pins.png");
}

// The row of drilled pins across GND's pour is GND's own, a GND trace on
// the solder side running from pin to pin: the film cuts each pin a trace
// of its net ends at out of its own pour there, and under an airgap of 1 mm
// for the solder film's drilled pads their openings cut the pour in two.
// The trace runs inside the openings, so the editor's net test finds J2
// and J3 on the two pieces open.
TEST_F(ArtworkAgainstGerbv, TheNetTestFindsPinsOnThePiecesOfAPourARowOfItsOwnPinsCutsOpen) {
  layps::POSTMAIN& main = StartOnThePour();
  ExpectARowOfPinsCutsThePourInTwo(main, true, {16.0, 30.0, 44.0}, "gerbv_pour_cut_by_own_pins.png");
}

// Fifteen other nets pour small squares on the solder side and are the
// artwork's reference nets, kept from before GND poured there: the list
// holds no more, so GND is left off it, and the film cuts GND's pins J2 and
// J3 out of GND's own pour like another net's. The editor's net test
// cannot know the list; on a layer of more poured nets than it holds it
// takes every net's pins as cut out of its pours, and finds J2 and J3
// open.
TEST_F(ArtworkAgainstGerbv, TheNetTestFindsThePinsOfANetLeftOffTheReferenceNetsOpen) {
  static_cast<int32_t*>(E_SysTable(10))[0] = kMm;
  layps::POSTMAIN& main = StartOnThePour();
  EndSigTraceAt(8 * kMm);
  layps::ArtworkRecord& a = layps::Artworks()[1];
  for (int32_t k = 1; k <= layps::kStoredReferenceNets; ++k) {
    const std::string name = "P" + std::to_string(k);
    const double x = (6 * k - 1) * kMm;
    layps::testing::AddPourArea(
        N_CreateNet(0, 1, name.c_str()), 29,
        {{x, 48 * kMm}, {x + 2 * kMm, 48 * kMm}, {x + 2 * kMm, 50 * kMm}, {x, 50 * kMm}});
    a.referenceNets[static_cast<size_t>(k)] = {-1, -1, name};
  }
  a.referenceNetCount = layps::kStoredReferenceNets;
  layps::SyncReferenceNets(layps::SpecialSymbols().copperPour, a);
  ASSERT_EQ(a.referenceNetCount, layps::kStoredReferenceNets);
  for (int32_t k = 1; k <= a.referenceNetCount; ++k)
    ASSERT_EQ(a.referenceNets[static_cast<size_t>(k)].netName, "P" + std::to_string(k));
  layedtest::NetTestBoardBuilder b;
  GndPinsAboutTheTrace(b);
  RedrawWithHrPads(main);
  const auto viewPixel = ViewPixels(main);
  const uint32_t bare = viewPixel(80 * kMm, 50 * kMm), pour = viewPixel(45 * kMm, 35 * kMm);
  ASSERT_NE(pour, bare);
  for (const double y : {15.0, 35.0}) {
    SCOPED_TRACE(y);
    EXPECT_NE(viewPixel(30 * kMm, y * kMm), bare) << "the pad";
    EXPECT_EQ(viewPixel(31.5 * kMm, y * kMm), bare) << "the pin's opening";  // pad 1 mm, gap 1 mm
    EXPECT_EQ(viewPixel(30 * kMm, (y + 1.5) * kMm), bare) << "the pin's opening";
    EXPECT_EQ(viewPixel(32.5 * kMm, y * kMm), pour);
  }
  ExpectTheFilmIsTheView(viewPixel, bare, "gerbv_pins_off_the_reference_nets.png");

  const layed::NetTestResult r = TestGnd();
  ASSERT_EQ(r.faultyNets.size(), 1u);
}

// The trace across GND's pour, with its gap of 0.5 mm, is GND's own, and a
// GND stub with that gap joins it to a via of 4 mm in the pour above it:
// the film cuts the pour in two round GND's trace as round any other, so
// J2 below the trace is open from the trace and J3 above it, and the
// editor's net test says so.
TEST_F(ArtworkAgainstGerbv, TheNetTestFindsAPourItsNetsOwnTraceWithAGapCutsInTwoOpen) {
  layps::POSTMAIN& main = StartOnThePour();
  const int32_t gnd = OM_FindName(DB_NetMap(), "GND");
  ASSERT_NE(T_ChangeTraceNet(T_FindNet(OM_FindName(DB_NetMap(), "SIG")), gnd), 0);
  layedtest::NetTestBoardBuilder b;
  const int32_t dip = b.Package("DIP1", 1, 80000, 2 * kMm);
  b.Node(gnd, b.Component("J2", dip, 30 * kMm, 15 * kMm), 1);
  b.Node(gnd, b.Component("J3", dip, 20 * kMm, 35 * kMm), 1);
  const int32_t via = b.Via(30 * kMm, 32 * kMm, 4 * kMm, 4 * kMm / 10);
  using Board = layedtest::NetTestBoardBuilder;
  b.Trace(gnd, 29, {Board::ViaAt(via), Board::At(30 * kMm, 25 * kMm)}, kMm, kMm / 2);
  OM_MaskAll(DB_TraceMap(), 1, 1);
  OM_MaskAll(DB_ViaMap(), 1, 1);
  RedrawWithHrPads(main);
  const auto viewPixel = ViewPixels(main);
  const uint32_t bare = viewPixel(80 * kMm, 50 * kMm), pour = viewPixel(45 * kMm, 35 * kMm);
  ASSERT_NE(pour, bare);
  ExpectTraceOpeningAt(viewPixel, bare, {12.0, 40.0, 49.0});
  EXPECT_EQ(viewPixel(30 * kMm, 33.8 * kMm), viewPixel(30 * kMm, 32 * kMm)) << "the via's pad on the pour";
  ExpectTheFilmIsTheView(viewPixel, bare, "gerbv_pour_cut_by_own_trace.png");

  const layed::NetTestResult r = TestGnd();
  ExpectGndOnTwoPieces(r);
}

// A relieve item, a filled rectangle 2 mm tall, across GND's pour where the
// SIG trace no longer runs: the film cuts it out of the pour, leaving J2
// and J3 on two pieces, and the editor's net test finds them open.
TEST_F(ArtworkAgainstGerbv, TheNetTestFindsPinsOnThePiecesOfAPourARelieveItemCutsOpen) {
  layps::POSTMAIN& main = StartOnThePour();
  ASSERT_NO_FATAL_FAILURE(AddRelieveItem(KRN_ITEM_RECTANGLE, 5 * kMm, 24 * kMm, 55 * kMm, 2 * kMm));
  const layed::NetTestResult r = TestGndPinsAboutTheTrace(main, 8 * kMm);
  const auto viewPixel = ViewPixels(main);
  const uint32_t bare = viewPixel(80 * kMm, 50 * kMm), pour = viewPixel(45 * kMm, 35 * kMm);
  ASSERT_NE(pour, bare);
  for (const double x : {12.0, 30.0, 49.0}) EXPECT_EQ(viewPixel(x * kMm, 25 * kMm), bare) << x;
  ExpectTheFilmIsTheView(viewPixel, bare, "gerbv_pour_cut_by_relieve_item.png");
  ExpectGndOnTwoPieces(r);
}

// GND's J1 beside GND's pour, its centre 1 mm right of the pour's edge and
// its 4 mm pad 1 mm into it, under a relieve disc of 1 mm on its centre
// and an airgap of 1 mm for the film's drilled pads; GND's J2 in the pour,
// where the SIG trace no longer runs. The film leaves a pin under a relieve
// item as it is: J1's pad lies on the pour with no opening round it, and
// the editor's net test finds GND joined.
TEST_F(ArtworkAgainstGerbv, TheNetTestJoinsAPinBesideItsPourUnderARelieveItem) {
  layps::POSTMAIN& main = StartOnThePour();
  EndSigTraceAt(8 * kMm);
  ASSERT_TRUE(layps::SetFilmPartAirgap(29, layps::PartCopper::kDrilledPads, kMm));
  ASSERT_NO_FATAL_FAILURE(AddRelieveItem(KRN_ITEM_CIRCLE, 51 * kMm, 15 * kMm, kMm / 2));
  layedtest::NetTestBoardBuilder b;
  const int32_t gnd = OM_FindName(DB_NetMap(), "GND");
  const int32_t dip = b.Package("DIP1", 1, kMm, 4 * kMm);
  b.Node(gnd, b.Component("J1", dip, 51 * kMm, 15 * kMm), 1);
  b.Node(gnd, b.Component("J2", dip, 30 * kMm, 15 * kMm), 1);
  RedrawWithHrPads(main);
  const auto viewPixel = ViewPixels(main);
  const uint32_t bare = viewPixel(80 * kMm, 50 * kMm), pour = viewPixel(40 * kMm, 35 * kMm);
  ASSERT_NE(pour, bare);
  EXPECT_EQ(viewPixel(48.5 * kMm, 15 * kMm), pour) << "no opening round J1";
  EXPECT_EQ(viewPixel(49.5 * kMm, 17.5 * kMm), pour) << "no opening round J1";
  ExpectTheFilmIsTheView(viewPixel, bare, "gerbv_pin_beside_pour_under_relieve_item.png");
  EXPECT_TRUE(TestGnd().faultyNets.empty());
}

// A relieve text of nine dashes across GND's pour, its cells 6 mm wide and
// its strokes 2 mm wide, so that the dashes, 1.5 mm apart, run together:
// the film cuts the text, mirrored on the solder side about its baseline's
// line, out of the pour, leaving J2 and J3 on two pieces, and the editor's
// net test finds them open.
TEST_F(ArtworkAgainstGerbv, TheNetTestFindsPinsOnThePiecesOfAPourARelieveTextCutsOpen) {
  layps::POSTMAIN& main = StartOnThePour();
  // The dashes lie 6b * 9 / 21 from the baseline: mirrored, below it.
  const int32_t baseline = 25 * kMm + 54 * kMm / 21;
  const int32_t text =
      I_MakeText(3 * kMm, baseline, 0, kMm, kMm, "---------", 2, KRN_LAYOUT_LAYER_BYTE + 29, 2 * kMm);
  ASSERT_NE(text, 0);
  ASSERT_NE(OA_Add(AirgapMaskItems(), text), 0);
  const layed::NetTestResult r = TestGndPinsAboutTheTrace(main, 8 * kMm);
  const auto viewPixel = ViewPixels(main);
  const uint32_t bare = viewPixel(80 * kMm, 50 * kMm), pour = viewPixel(45 * kMm, 35 * kMm);
  ASSERT_NE(pour, bare);
  for (const double x : {12.0, 30.0, 42.0, 49.0}) {
    SCOPED_TRACE(x);
    EXPECT_EQ(viewPixel(x * kMm, 25.6 * kMm), bare) << "a dash";
    EXPECT_EQ(viewPixel(x * kMm, 24.4 * kMm), bare) << "a dash";
  }
  for (const double x : {15.0, 45.0}) {
    SCOPED_TRACE(x);
    EXPECT_EQ(viewPixel(x * kMm, 25.4 * kMm), bare) << "the round ends of two dashes";
    EXPECT_EQ(viewPixel(x * kMm, 24.6 * kMm), bare) << "the round ends of two dashes";
  }
  EXPECT_EQ(viewPixel(30 * kMm, 27.2 * kMm), pour) << "above the text";
  ExpectTheFilmIsTheView(viewPixel, bare, "gerbv_pour_cut_by_relieve_text.png");
  ExpectGndOnTwoPieces(r);
}

// J3's 4 mm pad with its heat relief (its ring 1 mm wide, spokes on the
// diagonals) between two SIG traces across GND's pour, 0.4 mm wide with a
// gap of 1.5 mm, 2.7 mm above and below it, and J2 on the strip of pour
// between them: the traces' openings cut the four spokes, so on the film
// J3's pad is held apart from the strip by its ring, and the editor's net
// test finds J2 and J3 open.
TEST_F(ArtworkAgainstGerbv, TheNetTestFindsAPinWhoseSpokesOtherNetsCutOpen) {
  layps::POSTMAIN& main = StartOnThePour();
  const int32_t gnd = OM_FindName(DB_NetMap(), "GND"), sig = OM_FindName(DB_NetMap(), "SIG");
  EndSigTraceAt(8 * kMm);
  layedtest::NetTestBoardBuilder b;
  const int32_t dip = b.Package("DIP1", 1, 80000, 2 * kMm);
  const int32_t mount = RelievedMountPackage(b);
  b.Node(gnd, b.Component("J2", dip, 15 * kMm, 20 * kMm), 1);
  b.Node(gnd, b.Component("J3", mount, 30 * kMm, 20 * kMm), 1);
  using Board = layedtest::NetTestBoardBuilder;
  for (const int32_t y : {173 * kMm / 10, 227 * kMm / 10})
    b.Trace(sig, 29, {Board::At(5 * kMm, y), Board::At(60 * kMm, y)}, 4 * kMm / 10, 15 * kMm / 10);
  OM_MaskAll(DB_TraceMap(), 1, 1);
  RedrawWithHrPads(main);
  const auto viewPixel = ViewPixels(main);
  const uint32_t bare = viewPixel(80 * kMm, 50 * kMm), pour = viewPixel(45 * kMm, 35 * kMm);
  ASSERT_NE(pour, bare);
  EXPECT_EQ(viewPixel(22 * kMm, 20 * kMm), pour) << "the strip between the traces";
  EXPECT_NE(viewPixel(30 * kMm, 20 * kMm), bare) << "J3's pad";
  for (const double dx : {-2.5, 2.5}) EXPECT_EQ(viewPixel((30 + dx) * kMm, 20 * kMm), bare) << "J3's ring";
  for (const double dx : {-1.85, 1.85})
    for (const double dy : {-1.85, 1.85})
      EXPECT_EQ(viewPixel((30 + dx) * kMm, (20 + dy) * kMm), bare) << "a spoke cut: " << dx << ", " << dy;
  ExpectTheFilmIsTheView(viewPixel, bare, "gerbv_spokes_cut.png");

  const layed::NetTestResult r = TestGnd();
  ExpectGndOnTwoPieces(r);
}

// GND's J1 and J2 in GND's pour, joined by a GND trace of gap 0 on the
// solder side that ends at both, so the film cuts both pins out of the
// pour; the SIG trace, moved up to y = 33 mm, parts the pour with its
// opening, the GND trace on the smaller piece. The film draws the trace
// flush on that piece, which it joins along its length, and the editor's
// net test finds GND joined.
TEST_F(ArtworkAgainstGerbv, TheNetTestJoinsAPourToATraceOfGapZeroAlongItsLength) {
  layps::POSTMAIN& main = StartOnThePour();
  const int32_t gnd = OM_FindName(DB_NetMap(), "GND"), sig = T_FindNet(OM_FindName(DB_NetMap(), "SIG"));
  for (const int32_t k : {1, 2})
    ASSERT_NE(T_ChangeRecordRef(sig, k, T_CreateBendPoint(0, 1, k == 1 ? 5 * kMm : 60 * kMm, 33 * kMm)), 0);
  layedtest::NetTestBoardBuilder b;
  const int32_t dip = b.Package("DIP1", 1, 80000, 2 * kMm);
  const int32_t j1 = b.Node(gnd, b.Component("J1", dip, 15 * kMm, 37 * kMm), 1);
  const int32_t j2 = b.Node(gnd, b.Component("J2", dip, 45 * kMm, 37 * kMm), 1);
  using Board = layedtest::NetTestBoardBuilder;
  b.Trace(gnd, 29, {Board::Pin(j1), Board::Pin(j2)}, kMm / 2);
  OM_MaskAll(DB_TraceMap(), 1, 1);
  RedrawWithHrPads(main);
  const auto viewPixel = ViewPixels(main);
  const uint32_t bare = viewPixel(80 * kMm, 50 * kMm), pour = viewPixel(45 * kMm, 20 * kMm);
  ASSERT_NE(pour, bare);
  EXPECT_EQ(viewPixel(30 * kMm, 33.8 * kMm), bare) << "SIG's opening";
  EXPECT_NE(viewPixel(30 * kMm, 37 * kMm), bare) << "the GND trace";
  for (const double y : {36.4, 37.6}) EXPECT_EQ(viewPixel(30 * kMm, y * kMm), pour) << "beside it at y " << y;
  ExpectTheFilmIsTheView(viewPixel, bare, "gerbv_trace_flush_on_pour.png");

  EXPECT_TRUE(TestGnd().faultyNets.empty());
}

// A net whose name is longer than the 15 characters the stored artwork
// keeps of it pours on the solder side beside GND, its pins J2 and J3 in
// its pour, under an airgap of 1 mm for the film's drilled pads: after the
// artwork list is stored and loaded back it is a reference net like any
// other, so the film joins both pins to its pour rather than cutting them
// out, and the editor's net test finds it joined.
TEST_F(ArtworkAgainstGerbv, ANetOfALongNameIsAReferenceNetLikeAnyOther) {
  layps::POSTMAIN& main = StartOnThePour();
  ASSERT_TRUE(layps::SetFilmPartAirgap(29, layps::PartCopper::kDrilledPads, kMm));
  EndSigTraceAt(8 * kMm);
  const char* name = "GROUND_RETURN_PLANE";
  const int32_t net = N_CreateNet(0, 1, name);
  layps::testing::AddPourArea(
      net, 29, {{55 * kMm, 10 * kMm}, {75 * kMm, 10 * kMm}, {75 * kMm, 40 * kMm}, {55 * kMm, 40 * kMm}});
  layedtest::NetTestBoardBuilder b;
  const int32_t dip = b.Package("DIP1", 1, 80000, 2 * kMm);
  b.Node(net, b.Component("J2", dip, 65 * kMm, 15 * kMm), 1);
  b.Node(net, b.Component("J3", dip, 65 * kMm, 35 * kMm), 1);
  layps::SyncReferenceNets(layps::SpecialSymbols().copperPour, layps::Artworks()[1]);
  layps::SaveArtworkList();
  layps::LoadArtworkList();
  ASSERT_EQ(layps::Artworks()[1].referenceNetCount, 2);
  EXPECT_EQ(layps::Artworks()[1].referenceNets[2].netName, name);
  RedrawWithHrPads(main);
  const auto viewPixel = ViewPixels(main);
  const uint32_t bare = viewPixel(80 * kMm, 50 * kMm), pour = viewPixel(70 * kMm, 25 * kMm);
  ASSERT_NE(pour, bare);
  for (const double y : {15.0, 35.0}) {
    SCOPED_TRACE(y);
    EXPECT_EQ(viewPixel(66.5 * kMm, y * kMm), pour) << "no opening round the pin";  // pad 2 mm
    EXPECT_EQ(viewPixel(65 * kMm, (y + 1.5) * kMm), pour) << "no opening round the pin";
  }
  ExpectTheFilmIsTheView(viewPixel, bare, "gerbv_long_named_reference_net.png");

  layed::NetTestResult r;
  layed::TestNetConnectivity(net, layps::SpecialSymbolId(layps::SpecialSymbol::kCopperPour), r);
  EXPECT_TRUE(r.faultyNets.empty());
}

// GND pours a strip 2 mm tall from x = 45 mm, out of its pour to x = 75
// mm, J5 on its far end. GND's J6, its 4 mm pad's centre 1.5 mm above the
// strip, is joined to J2 in the pour by a trace on the component side. Its
// point lies in no GND pour, so the film cuts it out like another net's
// pin, and under an airgap of 2 mm for the film's drilled pads its opening
// cuts the strip through: J5 is open, and the editor's net test says so.
TEST_F(ArtworkAgainstGerbv, TheNetTestFindsAPourCutThroughByItsOwnPinBesideItOpen) {
  layps::POSTMAIN& main = StartOnThePour();
  ASSERT_TRUE(layps::SetFilmPartAirgap(29, layps::PartCopper::kDrilledPads, 2 * kMm));
  const int32_t gnd = OM_FindName(DB_NetMap(), "GND");
  EndSigTraceAt(8 * kMm);
  layps::testing::AddPourArea(
      gnd, 29, {{45 * kMm, 20 * kMm}, {75 * kMm, 20 * kMm}, {75 * kMm, 22 * kMm}, {45 * kMm, 22 * kMm}});
  layedtest::NetTestBoardBuilder b;
  const int32_t dip = b.Package("DIP1", 1, 80000, 2 * kMm);
  const int32_t mount = b.Package("MNT1", 1, kMm, 4 * kMm);
  const int32_t j2 = b.Node(gnd, b.Component("J2", dip, 30 * kMm, 15 * kMm), 1);
  b.Node(gnd, b.Component("J5", dip, 72 * kMm, 21 * kMm), 1);
  const int32_t j6 = b.Node(gnd, b.Component("J6", mount, 62 * kMm, 235 * kMm / 10), 1);
  using Board = layedtest::NetTestBoardBuilder;
  b.Trace(gnd, 2, {Board::Pin(j6), Board::Pin(j2)}, kMm / 2);
  OM_MaskAll(DB_TraceMap(), 1, 1);
  RedrawWithHrPads(main);
  const auto viewPixel = ViewPixels(main);
  const uint32_t bare = viewPixel(80 * kMm, 50 * kMm), pour = viewPixel(45 * kMm, 35 * kMm);
  ASSERT_NE(pour, bare);
  for (const double x : {47.0, 68.0}) EXPECT_EQ(viewPixel(x * kMm, 21 * kMm), pour) << "the strip at x " << x;
  for (const double y : {20.3, 21.0}) EXPECT_EQ(viewPixel(62 * kMm, y * kMm), bare) << "J6's opening";
  ExpectTheFilmIsTheView(viewPixel, bare, "gerbv_strip_cut_by_own_pin.png");

  ExpectGndOnTwoPieces(TestGnd());
}

// SIG copper of gap 0 in the GND pour, in a design whose default clearance
// is 1 mm: a drilled pin and a via, each 2 mm round, and a 1 mm trace that
// turns by a quarter circle. The view cuts each out of the pour by that
// clearance, as the film does.
TEST_F(ArtworkAgainstGerbv, CopperOfGapZeroKeepsTheDefaultClearance) {
  static_cast<int32_t*>(E_SysTable(10))[0] = kMm;
  layps::POSTMAIN& main = StartOnThePour();
  OnePinPart(RoundPadStack(kMm / 2, 29, kMm), 20 * kMm, 15 * kMm);
  ASSERT_NE(OM_Add(DB_PadStackMap(), RoundPadStack(kMm / 2, 29, kMm), 1), 0);
  ASSERT_NE(V_CreateVia(1, 0, 40 * kMm, 15 * kMm, 1, KRN_VIA_THROUGH_MASK), 0);
  OM_MaskAll(DB_ViaMap(), 1, 1);
  // Right along y = 35 mm, then clockwise about (30, 30) mm down to y = 30 mm.
  const int32_t trace = T_CreateTrace(0, 1, OM_FindName(DB_NetMap(), "SIG"));
  ASSERT_NE(T_InsertRecord(trace, -1, KRN_REC_BEND, T_CreateBendPoint(0, 1, 15 * kMm, 35 * kMm), 29, kMm), 0);
  ASSERT_NE(T_InsertRecord(trace, -1, KRN_REC_BEND, T_CreateBendPoint(0, 1, 30 * kMm, 35 * kMm), 29, kMm), 0);
  ASSERT_NE(T_InsertArcRecord(trace, -1, KRN_REC_CLOCKWISE, 0, -5 * kMm, 5 * kMm), 0);
  ASSERT_NE(T_InsertRecord(trace, -1, KRN_REC_BEND, T_CreateBendPoint(0, 1, 35 * kMm, 30 * kMm), 29, kMm), 0);
  OM_MaskAll(DB_TraceMap(), 1, 1);
  main.RedrawScreen();
  const auto viewPixel = ViewPixels(main);
  const uint32_t bare = viewPixel(80 * kMm, 50 * kMm), pour = viewPixel(45 * kMm, 35 * kMm);
  ASSERT_NE(pour, bare);
  const double d = std::sqrt(0.5);
  struct Edge {
    double x, y, dx, dy;  // copper's edge, and outward
  };
  for (const Edge& e : {Edge{21, 15, 1, 0}, Edge{41, 15, 1, 0}, Edge{20, 35.5, 0, 1},
                        Edge{30 + 5.5 * d, 30 + 5.5 * d, d, d}}) {
    SCOPED_TRACE(::testing::Message() << e.x << ", " << e.y);
    EXPECT_NE(viewPixel((e.x - 0.3 * e.dx) * kMm, (e.y - 0.3 * e.dy) * kMm), bare);  // the copper
    EXPECT_EQ(viewPixel((e.x + 0.5 * e.dx) * kMm, (e.y + 0.5 * e.dy) * kMm), bare);  // its clearance
    EXPECT_EQ(viewPixel((e.x + 1.5 * e.dx) * kMm, (e.y + 1.5 * e.dy) * kMm), pour);
  }
  ExpectTheFilmIsTheView(viewPixel, bare, "gerbv_gap_zero.png");
}

// A board of 30 x 20 mm whose sides are 0.3 and 1.3 mm wide in turn: each
// side's marks are a third of it, but at most 2.54 mm, in the side's own
// width, on the film and so in the view.
TEST_F(ArtworkAgainstGerbv, TheOutlinesCornerMarksAreTheFilms) {
  constexpr int32_t w = 30 * kMm, h = 20 * kMm, thin = 3 * kMm / 10, wide = 13 * kMm / 10;
  ASSERT_EQ(T_CreateTrace(-1, 2, 0), -1);
  struct Corner {
    int32_t x, y, width;  // of the side that starts here
  };
  for (const Corner& c : {Corner{0, 0, thin}, {w, 0, wide}, {w, h, thin}, {0, h, wide}, {0, 0, thin}})
    ASSERT_NE(T_InsertRecord(-1, 0, KRN_REC_BEND, T_CreateBendPoint(0, 1, c.x, c.y), 0, c.width), 0);
  layps::POSTMAIN& main = Start();
  layps::ArtworkRecord a = layps::NewArtwork(2, "Component");
  a.boardOutline = -1;
  layps::Artworks().push_back(a);
  ShowArtworks(main, w, h);
  ASSERT_EQ(main.CurrentEnvironment, 1);
  const auto viewPixel = ViewPixels(main);
  const uint32_t bare = viewPixel(w / 2, h / 2);
  ASSERT_NE(viewPixel(2 * kMm, 0), bare);
  EXPECT_EQ(viewPixel(w / 2, 0), bare);  // the middle of each side stays open

  const std::string file = WriteGerber("BOARD-02.GBR");
  if (!layps::testing::GerbvInstalled()) GTEST_SKIP() << "gerbv is not installed";
  // The film from 0.04 inch beyond the board's lower left corner.
  const double margin = 0.04;
  const std::optional<rt::gdi::Image> film = layps::testing::GerbvPicture(
      {file}, kDpi, 1.3, 0.9, rt::testing::Fixture::TempRoot() + "/gerbv_marks.png", -margin, -margin);
  ASSERT_TRUE(film.has_value());
  const auto world = [margin](double inches) { return (inches - margin) * kUnitsPerInch; };
  const layps::testing::PictureComparison c = layps::testing::ComparePicture(
      *film, kDpi, [](double, double) { return true; },
      [&](double x, double y) { return viewPixel(world(x), world(y)) != bare; });
  // Eight marks of 2.54 mm, four 0.3 and four 1.3 mm wide, with round ends:
  // about 310 pixels of 0.254 mm.
  EXPECT_NEAR(c.lit, 310, 30);
  EXPECT_EQ(c.bad, 0);
}

// GND's pour overlapped by a SIG pour, a drilled SIG pin on the SIG pour
// whose pad reaches into GND's, and a second GND pour drawn past the
// board's top edge: the view keeps the two nets apart and the pour on the
// board, exactly as gerbv draws the film, also above the board.
TEST_F(ArtworkAgainstGerbv, TheViewKeepsTwoNetsPoursApartAndOnTheBoard) {
  layps::POSTMAIN& main = StartOnThePour();
  OnePinPart(RoundPadStack(kMm / 2, 29, kMm, kMm), 51 * kMm, 15 * kMm);
  layps::testing::AddPourArea(
      OM_FindName(DB_NetMap(), "SIG"), 29,
      {{45 * kMm, 10 * kMm}, {70 * kMm, 10 * kMm}, {70 * kMm, 20 * kMm}, {45 * kMm, 20 * kMm}});
  layps::testing::AddPourArea(
      OM_FindName(DB_NetMap(), "GND"), 29,
      {{20 * kMm, 50 * kMm}, {40 * kMm, 50 * kMm}, {40 * kMm, 70 * kMm}, {20 * kMm, 70 * kMm}});
  ASSERT_NO_FATAL_FAILURE(RedrawWithBothNetsPoured(main));
  const rt::gdi::Image view = rt::gdi::SurfaceImage(main.ViewPicture.hDC()).value();
  main.OpenViewContext();
  int32_t p[2] = {0, 0}, q[2] = {100, 100};
  G_DPtoLP(p);
  G_DPtoLP(q);
  main.CloseViewContext();
  const auto viewPixel = [&](double x, double y) {
    const int px = static_cast<int>((x - p[0]) / kUnitsPerPixel + 0.5);
    const int py = static_cast<int>((y - p[1]) / (q[1] - p[1]) * 100 + 0.5);
    return view.At(px, py) & 0xFFFFFF;
  };
  const uint32_t bare = viewPixel(80 * kMm, 50 * kMm);
  ASSERT_NE(viewPixel(30 * kMm, 55 * kMm), bare);  // the second pour, on the board
  EXPECT_EQ(viewPixel(30 * kMm, 62 * kMm), bare);  // and beyond it

  const std::string file = WriteGerber();
  if (!layps::testing::GerbvInstalled()) GTEST_SKIP() << "gerbv is not installed";
  const std::optional<rt::gdi::Image> film = layps::testing::GerbvPicture(
      {file}, kDpi, 4, 2.5, rt::testing::Fixture::TempRoot() + "/gerbv_pours.png");
  ASSERT_TRUE(film.has_value());
  const layps::testing::PictureComparison c = layps::testing::ComparePicture(
      *film, kDpi,
      [](double x, double y) { return x * kUnitsPerInch <= kBoardWidth && y * kUnitsPerInch <= 62 * kMm; },
      [&](double x, double y) { return viewPixel(x * kUnitsPerInch, y * kUnitsPerInch) != bare; });
  EXPECT_GT(c.lit, 20000);
  EXPECT_EQ(c.bad, 0);
}

// A SIG pin in the GND pour whose 2.5 mm hole is wider than its 1 x 6 mm
// pad grown by its 0.6 mm gap: the view opens the pour round the hole and
// round the pad's ends beyond that opening, as the film does.
TEST_F(ArtworkAgainstGerbv, TheViewOpensAPadNarrowerThanItsHoleWhole) {
  layps::POSTMAIN& main = StartOnThePour();
  const int32_t stack = PadStackOf(
      5 * kMm / 2, PadItem(KRN_ITEM_RECTANGLE, 29, -kMm / 2, -3 * kMm, kMm, 6 * kMm, 6 * kMm / 10));
  constexpr int32_t x = 20 * kMm, y = 18 * kMm;
  OnePinPart(stack, x, y);
  ASSERT_LT(layps::HoleOpeningRadius(5 * kMm / 2), 3 * kMm);
  main.RedrawScreen();
  const auto viewPixel = ViewPixels(main);
  const uint32_t bare = viewPixel(80 * kMm, 50 * kMm);
  for (const int32_t side : {1, -1}) {
    SCOPED_TRACE(side);
    EXPECT_NE(viewPixel(x, y + side * 2.8 * kMm), bare);  // the pad's end
    EXPECT_EQ(viewPixel(x, y + side * 3.3 * kMm), bare);  // its opening
    EXPECT_NE(viewPixel(x, y + side * 4 * kMm), bare);    // the pour beyond
  }
  ExpectTheFilmIsTheView(viewPixel, bare, "gerbv_narrow_pad.png");
}

// A GND pin on the GND pour that reaches a SIG pour; a probe of the view
// at (dx, dy) from the pin, bare or copper.
struct Probe {
  double dx, dy;
  bool bare;
};
struct ForeignReach {
  const char* name;
  int32_t x, y, radius, gap;   // the pin and its round pad
  bool relief;                 // with its heat relief
  std::array<double, 4> pour;  // SIG's, from the pin: x1, y1, x2, y2
  int32_t relieveRadius;       // of a relieve disc on the pin, or none
  std::vector<Probe> probes;
};
void PrintTo(const ForeignReach& r, std::ostream* os) { *os << r.name; }

class ViewOfForeignReach : public ArtworkAgainstGerbv, public ::testing::WithParamInterface<ForeignReach> {};

// The view cuts the pin out of both pours, where its relief or the pour
// under the relieve disc would have joined it to them, and gerbv's picture
// of the film is the view's.
TEST_P(ViewOfForeignReach, CutsThePinOutOfBothPoursAsTheFilm) {
  const ForeignReach& r = GetParam();
  layps::POSTMAIN& main = StartOnThePour();
  const int32_t stack = RoundPadStack(kMm, 29, r.radius, r.gap);
  if (r.relief) {
    int32_t error = 0, spokes = 0;
    layps::CreateHeatReliefPattern(error, stack, 2 * r.radius, 0, 0, 0, kMm, spokes);
    ASSERT_EQ(error, 0);
  }
  OnePinPart(stack, r.x, r.y, "GND");
  const auto [x1, y1, x2, y2] = r.pour;
  layps::testing::AddPourArea(
      OM_FindName(DB_NetMap(), "SIG"), 29,
      {{r.x + x1, r.y + y1}, {r.x + x2, r.y + y1}, {r.x + x2, r.y + y2}, {r.x + x1, r.y + y2}});
  if (r.relieveRadius > 0) {
    ASSERT_NO_FATAL_FAILURE(AddRelieveItem(KRN_ITEM_CIRCLE, r.x, r.y, r.relieveRadius));
  }
  ASSERT_NO_FATAL_FAILURE(RedrawWithBothNetsPoured(main));
  const auto viewPixel = ViewPixels(main);
  const uint32_t bare = viewPixel(80 * kMm, 50 * kMm);
  ASSERT_NE(viewPixel(r.x, r.y), bare);  // the pad
  for (const Probe& p : r.probes) {
    SCOPED_TRACE(::testing::Message() << p.dx << ", " << p.dy);
    EXPECT_EQ(viewPixel(r.x + p.dx, r.y + p.dy) == bare, p.bare);
  }

  ExpectTheFilmIsTheView(viewPixel, bare, "gerbv_foreign_reach.png");
}

INSTANTIATE_TEST_SUITE_P(
    Pins, ViewOfForeignReach,
    ::testing::Values(
        // An 8 mm mounting pad with its relief and a gap of 2 mm; a small SIG
        // pour over its edge lying wholly within the pad's frame grown by the
        // gap. Its opening at a spoke, the SIG pour beyond it, the opening
        // beyond the relief.
        ForeignReach{"PourWithinThePadsFrame",
                     40 * kMm,
                     30 * kMm,
                     4 * kMm,
                     2 * kMm,
                     true,
                     {2.3 * kMm, 2.3 * kMm, 5.9 * kMm, 5.9 * kMm},
                     0,
                     {{3.5 * kMm, 3.5 * kMm, true}, {5 * kMm, 4 * kMm, false}, {-5.5 * kMm, 0, true}}},
        // A 4 mm pad with a gap of 1 mm under a relieve disc of 1 mm at the
        // GND pour's side, reaching 0.5 mm into SIG's pour beside it. Its
        // opening in both pours.
        ForeignReach{
            "PinUnderARelieveDisc",
            49 * kMm,
            15 * kMm,
            2 * kMm,
            kMm,
            false,
            {1.5 * kMm, -5 * kMm, 21 * kMm, 5 * kMm},
            kMm / 2,
            {{-2.5 * kMm, 0, true}, {0, 2.5 * kMm, true}, {2.5 * kMm, 0, true}, {-4 * kMm, 0, false}}}),
    [](const ::testing::TestParamInfo<ForeignReach>& info) { return std::string(info.param.name); });

}  // namespace
