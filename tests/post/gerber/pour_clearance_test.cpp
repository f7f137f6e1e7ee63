// Pour areas of two nets on one layer, written through the whole Gerber run
// and read back by gerbv: the copper of one net's pour never reaches the
// other's, however the areas lie (side by side closer than the clearance,
// overlapping, one inside the other), as one mixed-polarity file and as a
// negative and a positive file.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "frame/library.h"
#include "frame/system_tables.h"
#include "platform/kernel.h"
#include "platform/runtime/surface/surface.h"
#include "post/gerber/gerber_run.h"
#include "post/services/artworks.h"
#include "post/services/design_context.h"
#include "post/services/heat_relief_items.h"
#include "post/services/output_settings.h"
#include "tests/post/gerber/exported_gerber.h"
#include "tests/post/gerber/plotter_settings.h"
#include "tests/post/gerbv_picture.h"
#include "tests/post/post_test_design.h"

namespace layps {
namespace {

constexpr int kDpi = 400;
constexpr double kUnitsPerPixel = 2540000.0 / kDpi;
constexpr double kClearance = 70000;  // the design's default clearance; the pours' gap is 0

using Box = std::array<double, 4>;  // x1, y1, x2, y2
using Picture = std::vector<std::vector<bool>>;

std::vector<std::array<double, 2>> Corners(const Box& b) {
  return {{b[0], b[1]}, {b[0], b[3]}, {b[2], b[3]}, {b[2], b[1]}};
}

// The white pixels connected to the seed (x, y in units), by 8-neighbours.
Picture Reached(const Picture& white, double x, double y) {
  const int h = static_cast<int>(white.size()), w = static_cast<int>(white[0].size());
  Picture seen(h, std::vector<bool>(w, false));
  std::vector<std::array<int, 2>> todo{
      {static_cast<int>(x / kUnitsPerPixel), h - 1 - static_cast<int>(y / kUnitsPerPixel)}};
  while (!todo.empty()) {
    const auto [px, py] = todo.back();
    todo.pop_back();
    if (px < 0 || py < 0 || px >= w || py >= h || seen[py][px] || !white[py][px]) continue;
    seen[py][px] = true;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) todo.push_back({px + dx, py + dy});
  }
  return seen;
}

int Count(const Picture& p) {
  int n = 0;
  for (const auto& row : p) n += static_cast<int>(std::count(row.begin(), row.end(), true));
  return n;
}

// The pixels of p with a neighbour outside it: the nearest pixels of two
// sets lie among them.
std::vector<std::array<int, 2>> Rim(const Picture& p) {
  std::vector<std::array<int, 2>> rim;
  const int h = static_cast<int>(p.size()), w = static_cast<int>(p[0].size());
  const auto in = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h && p[y][x]; };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (in(x, y) && !(in(x - 1, y) && in(x + 1, y) && in(x, y - 1) && in(x, y + 1))) rim.push_back({x, y});
  return rim;
}

// The least distance in units between a pixel of a and a pixel of b.
double Apart(const Picture& a, const Picture& b) {
  const std::vector<std::array<int, 2>> pa = Rim(a), pb = Rim(b);
  double best = 1e18;
  for (const auto& p : pa)
    for (const auto& q : pb) best = std::min(best, std::hypot(p[0] - q[0], p[1] - q[1]));
  return best * kUnitsPerPixel;
}

struct PourPair {
  const char* name;
  Box gnd, vcc;
  std::array<double, 2> gndSeed, vccSeed;  // deep in each net's own copper
};

void PrintTo(const PourPair& p, std::ostream* os) { *os << p.name; }

// The board with the nets GND and VCC and an artwork of layer 29 whose
// reference nets they are; the test adds their pours.
class TwoNetPours : public testing::PostDesign {
 protected:
  void SetUp() override {
    PostDesign::SetUp();
    testing::StartPlotting();
    savedGap_ = frame::Tables().defaultGaps[0];
    frame::Tables().defaultGaps[0] = static_cast<int32_t>(kClearance);
    MakeOutline(0, 0, 5000000, 4000000);
    ASSERT_NE(N_CreateNet(1, 4, "GND"), 0);
    ASSERT_NE(N_CreateNet(2, 4, "VCC"), 0);
    testing::UsePouredArtwork(29, "Solder Side", {"GND", "VCC"});
  }
  void TearDown() override {
    frame::Tables().defaultGaps[0] = savedGap_;
    frame::UseLibrary(frame::kLayoutEditor);
    PostDesign::TearDown();
  }
  static void AddPours(const Box& gnd, const Box& vcc) {
    AddPourArea(1, 29, Corners(gnd));
    AddPourArea(2, 29, Corners(vcc));
  }
  static std::string C(const std::string& name) { return rt::testing::Fixture::DriveC() + "/" + name; }
  // The draws of the solder side's film as gerbv reads it and writes it back
  // (the edges of regions left out).
  static std::vector<gerber_test::Draw> SolderSideDraws() {
    const std::string back = rt::testing::Fixture::TempRoot() + "/back_solder_side.gbr";
    EXPECT_EQ(std::system(
                  ("gerbv -x rs274x -o '" + back + "' '" + C("BOARD-29.GBR") + "' >/dev/null 2>&1").c_str()),
              0);
    std::vector<gerber_test::Box> regions;
    std::vector<gerber_test::Draw> draws;
    gerber_test::ExportedFlashes(testing::ReadText(back), &regions, &draws);
    return draws;
  }

  // A drilled pad stack with one filled pad on layer 29 of airgap `gap`:
  // round `w` wide, or with `h` a rectangle of w by h, its centre `shift`
  // above the hole's.
  static int32_t PadStack(int32_t hole, int32_t w, int32_t h = 0, int32_t gap = int32_t(kClearance),
                          int32_t shift = 0) {
    const int32_t stack = S_MakePadStack();
    S_ChangePadStackHole(stack, hole, 0);
    ItemRecord r;
    r.kind = h == 0 ? KRN_ITEM_CIRCLE : KRN_ITEM_RECTANGLE;
    r.status = KRN_PAD_ITEM;
    r.style = KRN_ITEM_FILLED;
    r.layerByte = KRN_LAYOUT_LAYER_BYTE + 29;
    if (h == 0) {
      r.shape1 = w / 2;
    } else {
      r.x = -w / 2;
      r.y = shift - h / 2;
      r.shape1 = w;
      r.shape2 = h;
    }
    r.gap = gap;
    EXPECT_NE(OA_Add(S_PadStackItemArray(stack), I_MakeItem(r)), 0);
    return stack;
  }

  // Part J1 at `at` of one pin of `net` on the pad stack, turned by
  // `turn` thousandths of a degree.
  static void OnePinPart(int32_t net, std::array<double, 2> at, int32_t stack, int32_t turn = 0) {
    ASSERT_EQ(S_CreateSymbol(1, "PTH"), 1);
    OM_Add(S_SymbolPadStackMap(1), stack, 1);
    ASSERT_EQ(S_InsertEntry(1, 0, 0, 0), 1);
    S_ChangeEntryPA(1, 1, 1, 0, 0);
    ASSERT_NE(L_CreateComponent(1, "J1", 1, 0, 1, 0, int32_t(at[0]), int32_t(at[1]), turn), 0);
    ASSERT_NE(N_CreateNode(net, 1, 0, 0, 1, 1), 0);
  }

  // OnePinPart with a round pad `size` wide and its heat relief.
  static void ReliefPin(int32_t net, std::array<double, 2> at, int32_t size) {
    const int32_t pad = PadStack(120000, size);
    int32_t error = 0, connection = 0;
    CreateHeatReliefPattern(error, pad, size, 0, 0, 0, 100000, connection);
    ASSERT_EQ(error, 0);
    OnePinPart(net, at, pad);
  }

  // A VCC via of a pad `size` wide at `at`, at the start of a VCC trace on
  // layer 29 to (x, at[1]).
  static void VccVia(std::array<double, 2> at, int32_t size, int32_t x) {
    OM_Add(DB_PadStackMap(), PadStack(60000, size), 1);
    ASSERT_NE(V_CreateVia(1, 0, int32_t(at[0]), int32_t(at[1]), 1, KRN_VIA_THROUGH_MASK), 0);
    ASSERT_NE(T_CreateTrace(1, 1, 2), 0);
    ASSERT_NE(T_InsertRecord(1, -1, KRN_REC_VIA, 1, 29, 100000), 0);
    ASSERT_NE(T_InsertRecord(1, -1, KRN_REC_BEND, T_CreateBendPoint(0, 1, x, int32_t(at[1])), 29, 100000), 0);
    OM_MaskAll(DB_TraceMap(), 1, 1);
  }

  // gerbv's picture of the files, the board and a margin round it.
  static Picture White(const std::vector<std::string>& files, const std::string& png) {
    const std::optional<rt::gdi::Image> image =
        testing::GerbvPicture(files, kDpi, 2, 1.6, rt::testing::Fixture::TempRoot() + "/" + png);
    EXPECT_TRUE(image.has_value());
    if (!image) return {};
    Picture white(image->height, std::vector<bool>(image->width, false));
    for (int y = 0; y < image->height; ++y)
      for (int x = 0; x < image->width; ++x) {
        const uint32_t c = image->At(x, y);
        white[y][x] = ((c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF)) > 3 * 128;
      }
    return white;
  }

  // The copper reached from each seed is there, and the copper of the
  // first seed stays the clearance (less a pixel at each edge) from the
  // copper of each other seed.
  static void ExpectApart(const Picture& white, const std::vector<std::array<double, 2>>& seeds) {
    ASSERT_FALSE(white.empty());
    std::vector<Picture> copper;
    for (const auto& s : seeds) {
      copper.push_back(Reached(white, s[0], s[1]));
      EXPECT_GT(Count(copper.back()), 100);
    }
    for (size_t k = 1; k < copper.size(); ++k) {
      SCOPED_TRACE(k);
      EXPECT_GE(Apart(copper[0], copper[k]), kClearance - 2 * kUnitsPerPixel);
    }
  }

  // The Gerber run in each form of output, the picture of each given to
  // `check`.
  template <class Check>
  static void InEveryForm(Check check) {
    testing::InEveryPouredForm([&check](const std::vector<std::string>& files, const std::string& png, bool) {
      check(White(files, png));
    });
  }

  int32_t savedGap_ = 0;
};

class PourClearance : public TwoNetPours, public ::testing::WithParamInterface<PourPair> {
 protected:
  void SetUp() override {
    TwoNetPours::SetUp();
    AddPours(GetParam().gnd, GetParam().vcc);
  }
};

TEST_P(PourClearance, NetsStayApartOnTheFilm) {
  if (!testing::GerbvInstalled()) GTEST_SKIP() << "gerbv is not installed";
  const PourPair& p = GetParam();
  InEveryForm([&](const Picture& white) {
    ASSERT_FALSE(white.empty());
    EXPECT_GT(Count(Reached(white, p.gndSeed[0], p.gndSeed[1])), 5000);
    EXPECT_GT(Count(Reached(white, p.vccSeed[0], p.vccSeed[1])), 5000);
    ExpectApart(white, {p.gndSeed, p.vccSeed});
  });
}

// The pours 40,000 units apart; a drilled VCC pad with its heat relief and
// a VCC via at the end of a VCC trace, both centred on the VCC pour near
// its side that faces GND and wide enough to reach into the GND pour. Each
// is cut out of both pours by its clearance, and GND stays that far from
// all VCC copper.
TEST_F(TwoNetPours, PadsAndViasOnTheirOwnPourStayApartFromTheOther) {
  AddPours({500000, 500000, 2400000, 3500000}, {2440000, 500000, 4500000, 3500000});
  const std::array<double, 2> padAt{2600000, 2500000}, viaAt{2600000, 1200000};
  ReliefPin(2, padAt, 600000);
  VccVia(viaAt, 600000, 3500000);
  if (!testing::GerbvInstalled()) GTEST_SKIP() << "gerbv is not installed";
  InEveryForm([&](const Picture& white) {
    ExpectApart(white, {{1000000, 2000000}, {4000000, 2000000}, padAt, viaAt});
  });
}

// A GND mounting pad, 8 mm round with its heat relief, centred on the GND
// pour near its corner; beyond the corner a small VCC pour with a VCC via,
// lying wholly within the pad's frame (grown by its clearance) and
// overlapping the round pad itself. The pad is cut out of both pours, so
// neither the pour nor the pad of GND meets VCC's copper.
TEST_F(TwoNetPours, AForeignPourWithinAPadsFrameIsFound) {
  AddPours({500000, 500000, 2000000, 2000000}, {2130000, 2130000, 2360000, 2360000});
  const std::array<double, 2> padAt{1900000, 1900000}, viaAt{2300000, 2300000};
  ReliefPin(1, padAt, 800000);
  VccVia(viaAt, 100000, 3500000);
  if (!testing::GerbvInstalled()) GTEST_SKIP() << "gerbv is not installed";
  InEveryForm([&](const Picture& white) { ExpectApart(white, {viaAt, {1000000, 1000000}, padAt}); });
}

// A GND pad on the GND pour under a relieve disc of its hole's size, the
// pad reaching into the VCC pour beside it: the pad is cut out of both
// pours, the disc notwithstanding.
TEST_F(TwoNetPours, APadUnderARelieveItemStaysApartFromTheOtherNetsPour) {
  AddPours({500000, 500000, 2400000, 3500000}, {2440000, 500000, 4500000, 3500000});
  const std::array<double, 2> padAt{2300000, 2000000};
  ReliefPin(1, padAt, 600000);
  const int32_t mask = SpecialSymbolId(SpecialSymbol::kAirgapMask);
  if (S_Symbol(mask) == 0) {
    ASSERT_EQ(S_CreateSymbol(mask, SpecialSymbolName(SpecialSymbol::kAirgapMask)), mask);
  }
  ItemRecord disc;
  disc.kind = KRN_ITEM_CIRCLE;
  disc.style = KRN_ITEM_FILLED;
  disc.status = 2;
  disc.layerByte = KRN_LAYOUT_LAYER_BYTE + 29;
  disc.x = int32_t(padAt[0]);
  disc.y = int32_t(padAt[1]);
  disc.shape1 = 60000;
  ASSERT_NE(OA_Add(S_SymbolItemArray(mask), I_MakeItem(disc)), 0);
  if (!testing::GerbvInstalled()) GTEST_SKIP() << "gerbv is not installed";
  InEveryForm([&](const Picture& white) {
    ExpectApart(white, {padAt, {1000000, 2000000}, {4000000, 2000000}});
  });
}

// A VCC pin in the GND pour whose 2.5 mm hole is wider than its 1 x 5 mm
// pad grown by its clearance: the pour is opened round the hole and round
// the pad's ends beyond that opening, each by its clearance.
TEST_F(TwoNetPours, APadNarrowerThanItsHoleIsCutOutWhole) {
  AddPours({500000, 500000, 4500000, 3500000}, {4000000, 3700000, 4200000, 3900000});
  const std::array<double, 2> padAt{2500000, 2000000};
  OnePinPart(2, padAt, PadStack(250000, 100000, 500000));
  if (!testing::GerbvInstalled()) GTEST_SKIP() << "gerbv is not installed";
  InEveryForm([&](const Picture& white) { ExpectApart(white, {padAt, {1000000, 1000000}}); });
}

// The same pin beside the GND pour, its pad 90,000 from the pour's side and
// so clear of it, its hole 15,000: the pour is opened round the hole by
// its clearance.
TEST_F(TwoNetPours, AHoleWiderThanItsPadKeepsItsClearanceFromThePour) {
  AddPours({500000, 500000, 2400000, 3500000}, {4000000, 3700000, 4200000, 3900000});
  const std::array<double, 2> padAt{2540000, 2000000};
  OnePinPart(2, padAt, PadStack(250000, 100000, 500000));
  if (!testing::GerbvInstalled()) GTEST_SKIP() << "gerbv is not installed";
  InEveryForm([&](const Picture& white) {
    ASSERT_FALSE(white.empty());
    const auto lit = [&](double x, double y) {
      return white[white.size() - 1 - static_cast<size_t>(y / kUnitsPerPixel)]
                  [static_cast<size_t>(x / kUnitsPerPixel)];
    };
    const double opening = 125000 + kClearance;
    EXPECT_TRUE(lit(padAt[0] - opening - 2 * kUnitsPerPixel, padAt[1]));  // the pour
    for (const double r : {150000.0, opening - 2 * kUnitsPerPixel}) {
      EXPECT_FALSE(lit(padAt[0] - r, padAt[1])) << r << " from the hole's centre";
      EXPECT_FALSE(lit(padAt[0] - r * 0.95, padAt[1] - r * 0.31)) << r << " from the hole's centre";
    }
  });
}

// VCC copper of gap 0 in the GND pour: a drilled pin, a via, and a trace
// with an arc, none of them on VCC's own pour. The GND pour keeps the
// design's default clearance from each, as from copper of that gap; a GND
// trace of gap 0 leaving the GND pour stays joined to it flush.
TEST_F(TwoNetPours, CopperOfGapZeroKeepsTheDefaultClearance) {
  AddPours({500000, 500000, 4500000, 3500000}, {4700000, 3700000, 4900000, 3900000});
  const std::array<double, 2> padAt{1500000, 2500000}, viaAt{3500000, 2500000}, traceAt{1500000, 1000000};
  OnePinPart(2, padAt, PadStack(120000, 300000, 0, 0));
  OM_Add(DB_PadStackMap(), PadStack(60000, 200000, 0, 0), 1);
  ASSERT_NE(V_CreateVia(1, 0, int32_t(viaAt[0]), int32_t(viaAt[1]), 1, KRN_VIA_THROUGH_MASK), 0);
  const auto bend = [](int32_t trace, int32_t x, int32_t y) {
    ASSERT_NE(T_InsertRecord(trace, -1, KRN_REC_BEND, T_CreateBendPoint(0, 1, x, y), 29, 100000), 0);
  };
  // VCC: straight, then a quarter circle counter-clockwise about (2.5, 1.5) mm.
  ASSERT_NE(T_CreateTrace(1, 1, 2), 0);
  bend(1, 1000000, 1000000);
  bend(1, 2500000, 1000000);
  ASSERT_NE(T_InsertArcRecord(1, -1, 0, 0, 500000, 500000), 0);
  bend(1, 3000000, 1500000);
  // VCC: from the via down.
  ASSERT_NE(T_CreateTrace(3, 1, 2), 0);
  ASSERT_NE(T_InsertRecord(3, -1, KRN_REC_VIA, 1, 29, 100000), 0);
  bend(3, 3500000, 2000000);
  // GND: from inside its pour to past its side.
  ASSERT_NE(T_CreateTrace(2, 1, 1), 0);
  bend(2, 4000000, 3000000);
  bend(2, 4800000, 3000000);
  OM_MaskAll(DB_TraceMap(), 1, 1);
  if (!testing::GerbvInstalled()) GTEST_SKIP() << "gerbv is not installed";
  const std::array<double, 2> gnd{1000000, 3000000}, arcAt{2853553, 1146447};
  InEveryForm([&](const Picture& white) {
    ExpectApart(white, {gnd, padAt, viaAt, traceAt, arcAt});
    const Picture joined = Reached(white, gnd[0], gnd[1]);
    EXPECT_TRUE(joined[white.size() - 1 - static_cast<size_t>(3000000 / kUnitsPerPixel)]
                      [static_cast<size_t>(4700000 / kUnitsPerPixel)])
        << "the GND trace beyond the pour";
  });
}

// Part J1's package carries a filled copper triangle of gap 0.3 mm on the
// GND pour, and a VCC trace is 0.58 mm wide: gerbv reads the pour opened
// round the triangle by strokes along its three sides with the 0.6 mm
// aperture the file defines for them, not with the trace's, 0.02 mm
// narrower.
TEST_F(TwoNetPours, AGrownTriangleIsStrokedWithTwiceItsGap) {
  AddPours({500000, 500000, 4500000, 3500000}, {4600000, 3600000, 4900000, 3900000});
  OnePinPart(1, {1000000, 1000000}, PadStack(120000, 300000));
  ItemRecord t;
  t.kind = KRN_ITEM_TRIANGLE;
  t.status = 1;
  t.style = KRN_ITEM_FILLED;
  t.layerByte = KRN_LAYOUT_LAYER_BYTE + 29;
  t.x = 1000000;
  t.y = 500000;
  t.shape1 = 1000000;
  t.shape4 = 800000;
  t.gap = 30000;
  ASSERT_NE(OA_Add(S_SymbolItemArray(1), I_MakeItem(t)), 0);
  ASSERT_NE(T_CreateTrace(1, 1, 2), 0);
  for (const int32_t at : {4700000, 4800000})
    ASSERT_NE(T_InsertRecord(1, -1, KRN_REC_BEND, T_CreateBendPoint(0, 1, at, at - 1000000), 29, 58000), 0);
  OM_MaskAll(DB_TraceMap(), 1, 1);
  Artworks()[1].graphicPrimitives = -1;
  OutputSettings().gerber.PosNegSingle = -1;
  RunGerberOutput();
  if (!testing::GerbvInstalled()) GTEST_SKIP() << "gerbv is not installed";
  const std::vector<gerber_test::Draw> draws = SolderSideDraws();
  const std::array<std::array<double, 2>, 3> corners{
      {{2000000, 1500000}, {3000000, 1500000}, {2000000, 2300000}}};
  const auto corner = [&](double x, double y) {
    for (size_t k = 0; k < corners.size(); ++k)
      if (std::hypot(x * 2540000 - corners[k][0], y * 2540000 - corners[k][1]) < 1000) return int(k);
    return -1;
  };
  int sides = 0;
  for (const gerber_test::Draw& d : draws) {
    const int from = corner(d.x1, d.y1), to = corner(d.x2, d.y2);
    if (from < 0 || to < 0 || from == to) continue;
    ++sides;
    EXPECT_NEAR(d.size * 25.4, 0.6, 0.003) << "the side from corner " << from << " to " << to;
  }
  EXPECT_EQ(sides, 3);
}

// A VCC trace 1 mm wide of gap 0 crosses the GND pour, which keeps the
// default clearance from it; another VCC trace, off the pour, is 2.38 mm
// wide. gerbv reads the pour opened along the first trace with the 2.4 mm
// aperture the file defines for the trace and its clearance, not with the
// other trace's, 0.02 mm narrower.
TEST_F(TwoNetPours, TheOpeningOfATraceOfGapZeroIsItsWidthAndTheClearance) {
  AddPours({500000, 500000, 4500000, 3500000}, {4600000, 3600000, 4900000, 3900000});
  const auto trace = [](int32_t id, int32_t width, int32_t y, int32_t x1, int32_t x2) {
    ASSERT_NE(T_CreateTrace(id, 1, 2), 0);
    for (const int32_t x : {x1, x2})
      ASSERT_NE(T_InsertRecord(id, -1, KRN_REC_BEND, T_CreateBendPoint(0, 1, x, y), 29, width), 0);
  };
  trace(1, 100000, 2000000, 1000000, 4000000);
  trace(2, 238000, 3800000, 500000, 4000000);
  OM_MaskAll(DB_TraceMap(), 1, 1);
  OutputSettings().gerber.PosNegSingle = -1;
  RunGerberOutput();
  if (!testing::GerbvInstalled()) GTEST_SKIP() << "gerbv is not installed";
  const std::vector<gerber_test::Draw> draws = SolderSideDraws();
  int along = 0;
  for (const gerber_test::Draw& d : draws) {
    if (std::abs(d.y1 * 2540000 - 2000000) > 1000 || std::abs(d.y2 * 2540000 - 2000000) > 1000) continue;
    ++along;
    EXPECT_NEAR(d.size * 25.4, d.size * 25.4 < 1.5 ? 1.0 : 2.4, 0.003) << "the draw from x " << d.x1 * 25.4;
  }
  EXPECT_EQ(along, 2) << "the opening and the trace";
}

// A VCC pin in the GND pour, its pad 1 x 5 mm, whose plated hole reaches
// past the pad's copper: wider than the pad's narrow side (but narrower
// than that side grown by two clearances), the part turned so that the
// pad's frame holds the hole, or the pad set off the hole along its length.
// The pour keeps its clearance from the hole too, not only from the pad:
// probed round the hole where the pad's own opening does not reach.
struct HoleInPad {
  int32_t hole, turn, shift;   // turn in thousandths of a degree
  std::vector<double> probes;  // degrees from the pad's narrow side
};

void PrintTo(const HoleInPad& h, std::ostream* os) {
  *os << h.hole << " at " << h.turn << " shifted " << h.shift;
}

class HoleWiderThanPad : public TwoNetPours, public ::testing::WithParamInterface<HoleInPad> {};

TEST_P(HoleWiderThanPad, ThePourKeepsItsClearanceFromTheHole) {
  const HoleInPad& p = GetParam();
  AddPours({500000, 500000, 4500000, 3500000}, {4600000, 3600000, 4900000, 3900000});
  const std::array<double, 2> padAt{2500000, 2000000};
  OnePinPart(2, padAt, PadStack(p.hole, 100000, 500000, int32_t(kClearance), p.shift), p.turn);
  if (!testing::GerbvInstalled()) GTEST_SKIP() << "gerbv is not installed";
  const double opening = p.hole / 2.0 + kClearance;
  InEveryForm([&](const Picture& white) {
    ASSERT_FALSE(white.empty());
    const auto lit = [&](double r, double degrees) {
      const double a = (degrees + p.turn / 1000.0) * M_PI / 180;
      return white[white.size() - 1 - static_cast<size_t>((padAt[1] + r * std::sin(a)) / kUnitsPerPixel)]
                  [static_cast<size_t>((padAt[0] + r * std::cos(a)) / kUnitsPerPixel)];
    };
    for (const double degrees : p.probes) {
      EXPECT_FALSE(lit(opening - 2 * kUnitsPerPixel, degrees)) << degrees << " degrees";
      EXPECT_TRUE(lit(opening + 2 * kUnitsPerPixel, degrees)) << degrees << " degrees";
    }
  });
}

INSTANTIATE_TEST_SUITE_P(Holes, HoleWiderThanPad,
                         ::testing::Values(HoleInPad{160000, 0, 0, {0, 180, 30, 150}},
                                           HoleInPad{200000, 0, 0, {0, 180, 30, 150}},
                                           HoleInPad{200000, 30000, 0, {0, 180, 30, 150}},
                                           HoleInPad{200000, 45000, 0, {0, 180, 30, 150}},
                                           // The pad's end 10,000 short of the hole's centre.
                                           HoleInPad{90000, 0, 240000, {270, 255, 285}}),
                         [](const ::testing::TestParamInfo<HoleInPad>& info) {
                           return "Hole" + std::to_string(info.param.hole) + "Turned" +
                                  std::to_string(info.param.turn / 1000) + "Shifted" +
                                  std::to_string(info.param.shift);
                         });

INSTANTIATE_TEST_SUITE_P(Pours, PourClearance,
                         ::testing::Values(
                             // 40,000 units apart, closer than the clearance.
                             PourPair{"Close",
                                      {500000, 500000, 2400000, 3500000},
                                      {2440000, 500000, 4500000, 3500000},
                                      {1000000, 2000000},
                                      {4000000, 2000000}},
                             // Overlapping by 600,000 units.
                             PourPair{"Overlapping",
                                      {500000, 500000, 2800000, 3500000},
                                      {2200000, 1000000, 4500000, 3000000},
                                      {1000000, 2000000},
                                      {4000000, 2000000}},
                             // One net's pour wholly inside the other's.
                             PourPair{"Inside",
                                      {500000, 500000, 4500000, 3500000},
                                      {2000000, 1500000, 3000000, 2500000},
                                      {1000000, 1000000},
                                      {2500000, 2000000}}),
                         [](const ::testing::TestParamInfo<PourPair>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace layps
