// The CAM extras drawn on a memory surface, read back from its draw log:
// where targets, punch holes, coupons and the frame's borders land around a
// 10 x 8 mm board, and what a pass that has nothing to draw leaves out.
#include "post/drill/cam_drawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <regex>
#include <string>
#include <vector>

#include "platform/kernel.h"
#include "platform/runtime/surface/surface.h"
#include "post/services/artworks.h"
#include "tests/post/post_test_design.h"

namespace layps {
namespace {

// A kernel drawing call as the log notes it: its name and arguments.
struct Call {
  std::string name;
  // In the order in which the log writes them, so the tests pick a width or radius by its index.
  std::vector<int64_t> args;
};

// The board frame the extras are placed around.
constexpr int32_t kXmin = 1000000, kYmin = 2000000, kXmax = 11000000, kYmax = 10000000;
// 10,000,000 x 8,000,000 units. The origin is off zero and differs in x and y, so a corner that is
// left out or swapped shows up in the coordinates.
constexpr int32_t kW = kXmax - kXmin, kH = kYmax - kYmin;

class CamDrawing : public testing::PostDesign {
 protected:
  // The log is switched on before the context opens, and the view is centred on the middle of the
  // board, (6,000,000, 6,000,000). The frame's half width and gap, 1,200,000 + 100,000, give the
  // 1,300,000 that recurs in the expected places.
  void SetUp() override {
    PostDesign::SetUp();
    hdc_ = rt::gdi::CreateMemorySurface(200, 200, 0xFFFFFF);
    rt::gdi::EnableDrawLog(hdc_, true);
    ViewRecord v;
    v.zoom = 200000;
    v.width = v.height = 200;
    v.centreX = 6000000;
    v.centreY = 6000000;
    v.drawMode = 4;
    ASSERT_EQ(G_OpenDC(hdc_, v), 1);
    Artworks().assign(1, ArtworkRecord{});
    CamExtras() = CamExtrasState{};
    CamExtrasRecord& r = CamExtras().record;
    r.AreaWidth = 2400000;
    r.AreaGap = 100000;
    r.PunchHoleDiameter = 320000;
  }
  // Contexts still open on the surface are closed, until the kernel reports none left, before the
  // surface itself is deleted.
  void TearDown() override {
    while (G_CloseDC() != 0) {}
    rt::gdi::DeleteSurface(hdc_);
    PostDesign::TearDown();
  }
  // Entry 0 is a filler, since artworks count from 1; the given layers follow it in order.
  static void UseArtworkLayers(const std::vector<int32_t>& layers) {
    Artworks().assign(1, ArtworkRecord{});
    for (int32_t l : layers) {
      ArtworkRecord a;
      a.layer = l;
      Artworks().push_back(a);
    }
  }
  // The calls logged since the last Clear, optionally of one name.
  std::vector<Call> Calls(const std::string& only = "") const {
    std::vector<Call> calls;
    // The whole note has to read as a G_ name with one pair of brackets; other log records are
    // skipped.
    const std::regex note(R"((G_\w+)\(([^)]*)\))");
    for (const rt::gdi::DrawLogRecord& r : rt::gdi::DrawLog(hdc_)) {
      std::smatch m;
      if (r.operation != "NOTE" || !std::regex_match(r.text, m, note)) continue;
      if (!only.empty() && m[1] != only) continue;
      Call c{m[1], {}};
      std::string args = m[2];
      // Splits at the commas: "5,7" gives 5, then at the missing second comma takes the rest, 7,
      // and ends. An empty list gives no arguments.
      for (size_t at = 0; at < args.size();) {
        const size_t comma = args.find(',', at);
        c.args.push_back(std::stoll(args.substr(at, comma - at)));
        at = comma == std::string::npos ? args.size() : comma + 1;
      }
      calls.push_back(c);
    }
    return calls;
  }
  // The log grows through a test, so a case clears it before drawing what it counts.
  void Clear() const { rt::gdi::ClearDrawLog(hdc_); }
  static int Count(const std::vector<Call>& calls, const std::vector<int64_t>& args) {
    return static_cast<int>(
        std::count_if(calls.begin(), calls.end(), [&](const Call& c) { return c.args == args; }));
  }

  int32_t hdc_ = 0;
};

TEST_F(CamDrawing, TargetsLandAtTheirPlacesAndEmptyPassesDrawNothing) {
  CamExtrasRecord& r = CamExtras().record;
  DrawCamTarget(3, 5, kXmin, kYmin, 0, 15);
  EXPECT_TRUE(Calls().empty()) << "kind 5, style 3";

  struct Case {
    const char* what;
    int32_t pinShift, pinFlags, alignFlags, kind;
    std::vector<int64_t> firstCircle;  // the symbol's innermost circle
    std::vector<std::vector<int64_t>> backing;
  };
  // Bits pick the places: pin bit 4 is the top right, alignment bit 1 the top left. Pins stand
  // 2,400,000 / 2 + 100,000 = 1,300,000 outside the corner, and a shift of -200,000 leaves
  // 1,100,000. The alignment square of 900,000 begins 100,000 left of and above the corner, so its
  // centre is at +350,000, +550,000. The bracket runs 25,000 outside that square on three sides
  // and leaves the lower one open.
  const Case cases[] = {
      {"pin target top right", 0, 4, 0, 5, {kXmax + 1300000, kYmax + 1300000, 12500}, {}},
      {"pin target shifted inwards", -200000, 4, 0, 5, {kXmax + 1100000, kYmax + 1100000, 12500}, {}},
      {"alignment top left on its square",
       0,
       0,
       1,
       1,
       {kXmin + 350000, kYmax + 550000, 100000},
       {{kXmin - 100000, kYmax + 100000, 900000, 900000, 0}}},
      {"alignment top left bracketed",
       0,
       0,
       1,
       3,
       {kXmin + 350000, kYmax + 550000, 100000},
       {{kXmin - 125000, kYmax + 75000, kXmin - 125000, kYmax + 1025000},
        {kXmin - 125000, kYmax + 1025000, kXmin + 825000, kYmax + 1025000},
        {kXmin + 825000, kYmax + 1025000, kXmin + 825000, kYmax + 75000}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    r.PinShiftXY = c.pinShift;
    Clear();
    DrawCamTargets(c.kind, c.alignFlags, c.pinFlags, 0, 0, 15, kW, kH, kXmin, kYmin, kXmax, kYmax);
    const std::vector<Call> circles = Calls("G_Circle");
    ASSERT_FALSE(circles.empty());
    EXPECT_EQ(circles[0].args, c.firstCircle);
    std::vector<std::vector<int64_t>> backing;
    // A backing is drawn before its symbol, so the calls ahead of the first circle are the
    // backing.
    for (const Call& call : Calls()) {
      if (call.name == "G_Circle") break;
      backing.push_back(call.args);
    }
    EXPECT_EQ(backing, c.backing);
  }
  // Backings only: styleBits 3 draws no symbol.
  Clear();
  // One alignment and one pin target are switched on, hence two rectangles.
  DrawCamTargets(1, 1, 4, 3, 0, 15, kW, kH, kXmin, kYmin, kXmax, kYmax);
  EXPECT_EQ(Calls("G_Rectangle").size(), 2u);
  EXPECT_TRUE(Calls("G_Circle").empty());
}

TEST_F(CamDrawing, HolesAreTheirDiameterOverTheDivisor) {
  CamExtrasRecord& r = CamExtras().record;
  // All four alignment targets are on, with pins and coupons still off.
  r.AlignTargetFlags = 15;
  DrawCamHoles(0, 3, kW, kH, kXmin, kYmin, kXmax, kYmax);
  EXPECT_TRUE(Calls().empty()) << "alignment targets have no hole";

  UseArtworkLayers({2, 3});
  r.PinTargetFlags = 0x101;
  r.CouponFlags = 5;
  DrawCamHoles(0, 3, kW, kH, kXmin, kYmin, kXmax, kYmax);
  const std::vector<Call> holes = Calls("G_Circle");
  // Coupons A/B come first with 2 x 18 holes, then coupon E with a pair for each of the two
  // layers, then the pins of bits 0 and 8. The indices below rely on this order.
  ASSERT_EQ(holes.size(), 36u + 4 + 2);
  EXPECT_EQ(holes[0].args[2], 15000);   // 90,000 / 3 / 2
  EXPECT_EQ(holes[36].args[2], 15000);  // coupon E
  // 320,000 / 3 / 2 = 53,333, rounded down. Bit 0 is the top left corner, bit 8 the right side at
  // a quarter of the height, 2,000,000 above the bottom.
  EXPECT_EQ(holes[40].args, (std::vector<int64_t>{kXmin - 1300000, kYmax + 1300000, 53333}));
  EXPECT_EQ(holes[41].args, (std::vector<int64_t>{kXmax + 1300000, kYmin + 2000000, 53333}));
}

TEST_F(CamDrawing, CouponsBodiesPadsAndTraces) {
  CamExtrasRecord& r = CamExtras().record;
  UseArtworkLayers({2, 3, 29});
  // Coupon AB with pads of 150,000: upright 1,304,000 x 3,016,000, then
  // lying; 18 pads each, pitch 250,000.
  DrawCouponAB(2, 0, 15, kW, kH, kXmin, kYmin, kXmax, kYmax);
  std::vector<Call> rects = Calls("G_Rectangle");
  ASSERT_GE(rects.size(), 2u);
  EXPECT_EQ(rects[0].args[2], 1304000);
  EXPECT_EQ(rects[0].args[3], 3016000);
  std::vector<Call> pads = Calls("G_Circle");
  ASSERT_EQ(pads.size(), 36u);
  EXPECT_EQ(pads[1].args[0] - pads[0].args[0], 250000);
  EXPECT_EQ(pads[0].args[2], 75000);
  // The lying body is found by its width, as other rectangles may come between the two; the search
  // starts after the upright one.
  const auto top =
      std::find_if(rects.begin() + 1, rects.end(), [](const Call& c) { return c.args[2] == 3016000; });
  ASSERT_NE(top, rects.end());
  EXPECT_EQ(top->args[3], 1304000);

  // Coupon G: 100 squares, larger on the outer layers; only inner layers
  // frame the body.
  struct GCase {
    int32_t layer;
    int64_t side;
    bool frame;
  };
  for (const GCase& c : {GCase{1, 152400, false}, GCase{2, 127000, false}, GCase{3, 127000, true}}) {
    SCOPED_TRACE(c.layer);
    Clear();
    DrawCouponG(c.layer, 0, 15, kW, kH, kXmin, kYmin, kXmax, kYmax);
    rects = Calls("G_Rectangle");
    // The body and its 100 squares, plus the frame where there is one. The frame comes second and
    // moves the first square from index 1 to 2.
    ASSERT_EQ(rects.size(), 101u + (c.frame ? 1 : 0));
    const int64_t x0 = rects[0].args[0], y0 = rects[0].args[1];
    // The body of 2,667,000 x 1,397,000 is centred a quarter of the board's width from the left
    // and 1,300,000 above the top.
    EXPECT_EQ(x0, kXmin + kW / 4 - 1333500);
    EXPECT_EQ(y0, kYmax + 100000 + 1200000 - 698500);
    const Call& square = rects[c.frame ? 2 : 1];
    // The first square keeps its centre at 127,000, 254,000 from the body's corner whatever its
    // side: with 152,400 it starts at 50,800, 177,800.
    EXPECT_EQ(square.args,
              (std::vector<int64_t>{x0 + 127000 - c.side / 2, y0 + 254000 - c.side / 2, c.side, c.side, 0}));
    if (c.frame) {
      // 25,000 outside the body all round, so each side is 50,000 longer.
      EXPECT_EQ(rects[1].args, (std::vector<int64_t>{x0 - 25000, y0 - 25000, 2717000, 1447000, 0}));
    }
  }

  // Coupon E: a pad pair per copper artwork; the third copper layer's
  // traces start at the third pair; without copper artworks no pads.
  Clear();
  DrawCouponE(29, 0, 15, kW, kH, kXmin, kYmin, kXmax, kYmax);
  rects = Calls("G_Rectangle");
  ASSERT_FALSE(rects.empty());
  // Each of the three artworks widens the body by one pitch of 250,000.
  EXPECT_EQ(rects[0].args[2], 3 * 250000 + 1600000);
  const int64_t x0 = rects[0].args[0], y0 = rects[0].args[1];
  EXPECT_EQ(Calls("G_Circle").size(), 6u);
  const std::vector<Call> lines = Calls("G_Line");
  // Eight lines come on every layer tried here; the four after them are the layer's own traces.
  ASSERT_EQ(lines.size(), 8u + 4);
  // The third pair lies 300,000 + 2 x 250,000 = 800,000 from the left edge. The trace leaves its
  // lower pad diagonally; the last line runs level for 1,000,000 on the upper pad's side.
  EXPECT_EQ(lines[8].args, (std::vector<int64_t>{x0 + 800000, y0 + 300000, x0 + 1050000, y0 + 550000}));
  EXPECT_EQ(lines[11].args, (std::vector<int64_t>{x0 + 1050000, y0 + 580000, x0 + 2050000, y0 + 580000}));
  Clear();
  DrawCouponE(1, 0, 15, kW, kH, kXmin, kYmin, kXmax, kYmax);
  EXPECT_EQ(Calls("G_Line").size(), 8u) << "no traces on a layer without copper";
  // A pad of 175,400, which is 25,400 over the usual 150,000, the same step as between coupon G's
  // squares.
  EXPECT_EQ(Calls("G_Circle")[0].args[2], 87700);

  // With no artworks the body still comes, at its least width of 1,600,000, and the shift moves it
  // 10,000 further down.
  UseArtworkLayers({});
  r.CouponEShiftY = -10000;
  Clear();
  DrawCouponE(2, 0, 15, kW, kH, kXmin, kYmin, kXmax, kYmax);
  rects = Calls("G_Rectangle");
  ASSERT_FALSE(rects.empty());
  EXPECT_EQ(rects[0].args,
            (std::vector<int64_t>{kXmax - kW / 4 - 800000, kYmin - 100000 - 1200000 - 565000 - 10000, 1600000,
                                  1130000, 0}));
  EXPECT_TRUE(Calls("G_Circle").empty());
}

TEST_F(CamDrawing, FrameByLayerAndItsBordersCentreLines) {
  struct Case {
    int32_t layer, flags;
    size_t bands, lines;  // rectangles; at least this many lines
  };
  // Flag 1 draws on layer 2 but not on 3, flag 2 on 3 but not on 2. Layer 29 with both flags gets
  // a single set of 8 bands. Centre lines come only in the last case.
  const Case cases[] = {{3, 1, 0, 0}, {2, 2, 0, 0}, {29, 3, 8, 0}, {2, 1, 8, 0}, {3, 2, 8, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.layer) + " flags " + std::to_string(c.flags));
    Clear();
    DrawThievingVentingArea(c.layer, c.flags, 0, 15, kW, kH, kXmin, kYmin, kXmax, kYmax);
    EXPECT_EQ(Calls("G_Rectangle").size(), c.bands);
    const std::vector<Call> lines = Calls("G_Line");
    if (c.lines == 0) {
      EXPECT_TRUE(lines.empty());
      continue;
    }
    ASSERT_GE(lines.size(), c.lines);
    // The outer border's left side upwards 2,475,000 outside the board, the
    // inner's 125,000.
    EXPECT_EQ(lines[0].args,
              (std::vector<int64_t>{kXmin - 2475000, kYmin - 2475000, kXmin - 2475000, kYmax + 2475000}));
    // Each border has four sides, so the inner one starts at index 4. Both run 25,000 inside the
    // band, which spans 100,000 to 2,500,000 from the board.
    EXPECT_EQ(lines[4].args,
              (std::vector<int64_t>{kXmin - 125000, kYmin - 125000, kXmin - 125000, kYmax + 125000}));
  }
}

}  // namespace
}  // namespace layps
