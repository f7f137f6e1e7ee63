// The check of saved designs on copper planted into a design through the
// kernel, far from the board's own parts: every kind of pair of different
// nets one unit inside the clearance is reported once per layer it shares,
// at the clearance and one unit beyond it is not; and a net's pins joined by
// a trace count as a joined connection.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/kernel.h"
#include "platform/kernel_test.h"
#include "platform/runtime/testing/testing.h"
#include "qrt_paths.h"
#include "tests/router/saved_design_check.h"

namespace {

constexpr int32_t kClearance = 30480;
constexpr int32_t kX = 100000000, kY = 100000000;   // beyond the board's own copper
constexpr int32_t kDip = 2, kR0805 = 3, kSoic = 5;  // packages of the fixture
constexpr int32_t kViaRadius = 45720;               // via pad stack 1 on copper layers
constexpr int32_t kDipPad = 76200;                  // its pads' radius on layers 2 and 29

struct Point {
  int32_t x, y;
};

class SavedDesignCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    KRN_ResetForTests();
    ASSERT_EQ(
        DB_LoadDataBase(
            (std::string(QRT_SOURCE_DIR) + "/tests/router/algorithms/fixtures/board12_seed2.QDB").c_str()),
        1);
  }
  void TearDown() override { KRN_ResetForTests(); }

  static int32_t Trace(int32_t net, int32_t layer, int32_t width, std::vector<Point> points) {
    const int32_t t = T_CreateTrace(0, 1, net);
    for (const Point& p : points)
      EXPECT_NE(
          T_InsertRecord(t, 0, KRN_REC_BEND | 1, T_CreateBendPoint(0, 1, p.x, p.y), layer | 0x60, width), 0);
    return t;
  }

  // A component of no net at (x, y); its id.
  int32_t Part(int32_t package, int32_t x, int32_t y, int32_t rotation, bool solderSide) {
    const std::string name = "P" + std::to_string(++parts_);
    return L_CreateComponent(0, name.c_str(), 1 | (solderSide ? KRN_COMP_SOLDER_SIDE : 0), 0, package, 1, x,
                             y, rotation);
  }

  struct Box {
    int32_t x0, y0, x1, y1;
  };
  // A rectangular pour area of the net on the layer, 200,000 beyond both
  // points; its corners.
  static Box PourAbout(Point a, Point b, int32_t net, int32_t layer) {
    const Box box{std::min(a.x, b.x) - 200000, std::min(a.y, b.y) - 200000, std::max(a.x, b.x) + 200000,
                  std::max(a.y, b.y) + 200000};
    const int32_t pour = -DB_CurHier() - 400;
    if (!S_Symbol(pour)) {
      EXPECT_EQ(S_CreateSymbol(pour, "@COPPAR"), pour);
    }
    const Point corners[] = {{box.x0, box.y0}, {box.x1, box.y0}, {box.x1, box.y1}, {box.x0, box.y1}};
    for (int32_t i = 0; i < 4; ++i) {
      ItemRecord r;
      r.kind = KRN_ITEM_LINE;
      r.status = 1 | 8 | (i == 0 ? 0x10 : 0) | (i == 3 ? 0x20 : 0);
      r.link = net;
      r.x = corners[i].x, r.y = corners[i].y;
      r.shape1 = corners[(i + 1) % 4].x - r.x, r.shape2 = corners[(i + 1) % 4].y - r.y;
      r.layerByte = static_cast<uint8_t>(KRN_LAYOUT_LAYER_BYTE + layer);
      r.width = 10000;
      EXPECT_NE(OA_Add(S_SymbolItemArray(pour), I_MakeItem(r)), 0);
    }
    return box;
  }

  static Point Pin(int32_t comp, int32_t k) {
    SymbolEntryRecord e;
    EXPECT_EQ(L_ReadEntry(comp, k, e), 1);
    return {e.x, e.y};
  }

  rt::testing::Fixture runtime_;
  int32_t parts_ = 0;
};

TEST_F(SavedDesignCheck, ReportsEveryKindOfPairInsideTheClearance) {
  const int32_t w = 25400;
  const struct Case {
    const char* name;
    std::function<void(int32_t gap)> plant;
    const char *first, *second;   // kinds of the objects reported
    std::vector<int32_t> layers;  // where the pair is reported one unit inside
  } cases[] = {
      {"trace beside a wide trace of another net",
       [&](int32_t g) {
         Trace(1, 2, 76200, {{kX, kY}, {kX + 1000000, kY}});
         const int32_t y = kY + 38100 + g + w / 2;
         Trace(2, 2, w, {{kX + 200000, y}, {kX + 800000, y}});
       },
       "trace",
       "trace",
       {2}},
      {"trace end before a pad of a turned part on the solder side",
       [&](int32_t g) {
         const int32_t c = Part(kSoic, kX, kY, 90000, true);
         const Point p = Pin(c, 1);
         const int32_t d = p.x > kX ? 1 : -1, x = p.x + d * (76200 + g + w / 2);
         Trace(1, 29, w, {{x, p.y}, {x + d * 500000, p.y}});
         Trace(1, 2, w, {{p.x, p.y}, {x + d * 500000, p.y}});  // across it on the other side
       },
       "pad",
       "trace",
       {29}},
      {"via beside a plated pad, on both sides",
       [&](int32_t g) {
         const int32_t c = Part(kDip, kX, kY, 0, false);
         const Point p = Pin(c, 1);
         const int32_t d = p.y > kY ? 1 : -1;
         const int32_t via = V_CreateVia(0, 1, p.x, p.y + d * (kDipPad + kViaRadius + g), 1, -1);
         const int32_t t = T_CreateTrace(0, 1, 1);
         T_InsertRecord(t, 0, KRN_REC_VIA | 1, via, 2 | 0x60, w);
       },
       "pad",
       "via",
       {2, 29}},
      {"trace beside a via",
       [&](int32_t g) {
         const int32_t via = V_CreateVia(0, 1, kX, kY, 1, -1);
         const int32_t t = T_CreateTrace(0, 1, 1);
         T_InsertRecord(t, 0, KRN_REC_VIA | 1, via, 2 | 0x60, w);
         const int32_t y = kY - kViaRadius - g - w / 2;
         Trace(2, 29, w, {{kX - 300000, y}, {kX + 300000, y}});
       },
       "via",
       "trace",
       {29}},
      {"a via no trace names beside a trace",
       [&](int32_t g) {
         V_CreateVia(0, 1, kX, kY, 1, -1);
         const int32_t x = kX + kViaRadius + g + w / 2;
         Trace(2, 2, w, {{x, kY - 300000}, {x, kY + 300000}});
       },
       "via",
       "trace",
       {2}},
      {"pads of two parts",
       [&](int32_t g) {
         Part(kR0805, kX, kY, 0, true);
         Part(kR0805, kX + 330200 + g, kY, 0, true);
       },
       "pad",
       "pad",
       {29}},
  };
  for (const Case& c : cases)
    for (const int32_t gap : {kClearance - 1, kClearance, kClearance + 1}) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(gap));
      TearDown();
      SetUp();
      const saved_design::Report before = saved_design::CheckSavedDesign(kClearance);
      c.plant(gap);
      const saved_design::Report after = saved_design::CheckSavedDesign(kClearance);
      std::vector<saved_design::Violation> added;
      for (const saved_design::Violation& v : after.violations)
        if (std::none_of(before.violations.begin(), before.violations.end(),
                         [&](const saved_design::Violation& b) {
                           return b.first == v.first && b.second == v.second && b.layer == v.layer;
                         }))
          added.push_back(v);
      std::vector<int32_t> layers;
      for (const saved_design::Violation& v : added) {
        layers.push_back(v.layer);
        const auto kind = [](const std::string& name) { return name.substr(0, name.find(' ')); };
        EXPECT_EQ(std::minmax(kind(v.first), kind(v.second)), std::minmax<std::string>(c.first, c.second))
            << v.first << " and " << v.second;
        EXPECT_NEAR(v.distance, gap, 0.01);
      }
      std::sort(layers.begin(), layers.end());
      EXPECT_EQ(layers, gap < kClearance ? c.layers : std::vector<int32_t>{}) << after.Describe();
    }
}

// A net given a larger clearance, or a trace whose records are labelled
// with one, keeps it from every other net, whichever of the two it is: a
// trace beside it inside that clearance is reported.
TEST_F(SavedDesignCheck, ANetOfALargerClearanceKeepsItFromOthers) {
  constexpr int32_t kHigh = 50800;
  const char* n1 = O_GetName(OM_Object(DB_NetMap(), 1));
  const char* n2 = O_GetName(OM_Object(DB_NetMap(), 2));
  ASSERT_TRUE(n1 && n2);
  const int32_t wide = Trace(1, 2, 76200, {{kX, kY}, {kX + 1000000, kY}});
  const struct {
    const char* named;  // given kHigh as its net's clearance
    int32_t labelled;   // 1 or 2: that trace's records carry kHigh as their gap
  } cases[] = {{n1, 0}, {n2, 0}, {nullptr, 1}, {nullptr, 2}};
  for (const int32_t gap : {kHigh - 1, kHigh, kHigh + 1}) {
    const int32_t y = kY + 38100 + gap + 12700;
    const int32_t t = Trace(2, 2, 25400, {{kX + 200000, y}, {kX + 800000, y}});
    for (const auto& c : cases) {
      SCOPED_TRACE((c.named ? std::string(c.named) : "label " + std::to_string(c.labelled)) + " at " +
                   std::to_string(gap));
      for (const int32_t trace : {wide, t})
        for (int32_t i = 1; i <= 2; ++i)
          ASSERT_EQ(T_ChangeRecordGap(trace, i, c.labelled == (trace == wide ? 1 : 2) ? kHigh : 0), 1);
      std::map<std::string, int32_t> nets;
      if (c.named) nets[c.named] = kHigh;
      const saved_design::Report r = saved_design::CheckSavedDesign(kClearance, nets);
      const auto near = std::count_if(r.violations.begin(), r.violations.end(), [](const auto& v) {
        return v.first.starts_with("trace") && v.second.starts_with("trace");
      });
      EXPECT_EQ(near, gap < kHigh ? 1 : 0) << r.Describe();
    }
    ASSERT_NE(OM_Delete(DB_TraceMap(), t), 0);
  }
}

// A trace from one pad of a net to the other joins them on a side both pads
// lie on: N1 joins two plated pads, N2 a surface pad on the component side
// (R9) to a plated one.
TEST_F(SavedDesignCheck, CountsTheConnectionsTheCopperJoins) {
  const saved_design::Report unrouted = saved_design::CheckSavedDesign(kClearance);
  EXPECT_GT(unrouted.connections, 0);
  EXPECT_EQ(unrouted.joined, 0);
  const struct {
    int32_t net;
    Point pins[2];  // component and entry
    int32_t layer, joined;
  } cases[] = {{1, {{3, 1}, {10, 6}}, 2, 1},
               {1, {{3, 1}, {10, 6}}, 29, 1},
               {2, {{9, 1}, {1, 2}}, 2, 1},
               {2, {{9, 1}, {1, 2}}, 29, 0}};
  for (const auto& c : cases) {
    TearDown();
    SetUp();
    const Point a = Pin(c.pins[0].x, c.pins[0].y), b = Pin(c.pins[1].x, c.pins[1].y);
    Trace(c.net, c.layer, 25400, {a, {a.x, b.y}, b});
    const saved_design::Report routed = saved_design::CheckSavedDesign(kClearance);
    EXPECT_EQ(routed.connections, unrouted.connections);
    EXPECT_EQ(routed.joined, c.joined) << c.net << " on " << c.layer << "\n" << routed.Describe();
  }
}

// A pour area's fill joins the copper of its net on its layer: a rectangle
// over both pins of a net joins them where both have a pad on its layer,
// a pour of another net joins nothing.
TEST_F(SavedDesignCheck, APourAreaJoinsThePadsOfItsNetOnItsLayer) {
  const saved_design::Report unrouted = saved_design::CheckSavedDesign(kClearance);
  const struct {
    int32_t net;
    Point pins[2];  // component and entry
    int32_t pourNet, layer, joined;
  } cases[] = {{1, {{3, 1}, {10, 6}}, 1, 2, 1},
               {1, {{3, 1}, {10, 6}}, 1, 29, 1},
               {1, {{3, 1}, {10, 6}}, 2, 2, 0},
               {2, {{9, 1}, {1, 2}}, 2, 2, 1},
               {2, {{9, 1}, {1, 2}}, 2, 29, 0}};
  for (const auto& c : cases) {
    TearDown();
    SetUp();
    const Point a = Pin(c.pins[0].x, c.pins[0].y), b = Pin(c.pins[1].x, c.pins[1].y);
    PourAbout(a, b, c.pourNet, c.layer);
    const saved_design::Report poured = saved_design::CheckSavedDesign(kClearance);
    EXPECT_EQ(poured.joined - unrouted.joined, c.joined)
        << c.net << " under " << c.pourNet << " on " << c.layer << "\n"
        << poured.Describe();
  }
}

// The film opens a pour round other copper: a trace of no net across the
// pour between the two pins parts its fill; one reaching only halfway
// across, or lying on the other layer, does not.
TEST_F(SavedDesignCheck, OtherCopperAcrossAPourPartsItsFill) {
  const struct {
    const char* name;
    int32_t layer;
    bool across;
    int32_t joined;
  } cases[] = {{"across", 2, true, 0}, {"halfway", 2, false, 1}, {"on the other layer", 29, true, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    const saved_design::Report unrouted = saved_design::CheckSavedDesign(kClearance);
    const Point a = Pin(3, 1), b = Pin(10, 6);
    const auto [x0, y0, x1, y1] = PourAbout(a, b, 1, 2);
    // Across the longer side of the pour, halfway between the pins.
    const bool wide = x1 - x0 >= y1 - y0;
    ASSERT_GT(wide ? std::abs(a.x - b.x) : std::abs(a.y - b.y), 400000);
    const int32_t mx = (a.x + b.x) / 2, my = (a.y + b.y) / 2, reach = c.across ? 300000 : -(y1 - y0) / 4;
    if (wide)
      Trace(0, c.layer, 25400, {{mx, y0 - reach}, {mx, y1 + 300000}});
    else
      Trace(0, c.layer, 25400, {{x0 - reach, my}, {x1 + 300000, my}});
    const saved_design::Report poured = saved_design::CheckSavedDesign(kClearance);
    EXPECT_EQ(poured.joined - unrouted.joined, c.joined) << poured.Describe();
  }
}

// Copper of a net drawn twice along one stretch on a layer is reported, once
// per pair of segments, however the two come about; segments that only meet
// at a point, lie beside one another or on other layers or nets are not.
TEST_F(SavedDesignCheck, ANetsCopperDrawnTwiceAlongALineIsReported) {
  const int32_t w = 25400;
  const struct Case {
    const char* name;
    std::function<void()> plant;
    int32_t overlapping, repeated;
  } cases[] = {
      {"one segment written again the other way round",
       [&] {
         Trace(1, 2, w, {{kX, kY}, {kX + 500000, kY}});
         Trace(1, 2, w, {{kX + 500000, kY}, {kX, kY}});
       },
       1, 1},
      {"a trace along part of another, split at other points",
       [&] {
         Trace(1, 2, w, {{kX, kY}, {kX + 500000, kY}, {kX + 500000, kY + 500000}});
         Trace(1, 2, 2 * w, {{kX + 300000, kY - 400000}, {kX + 300000, kY}, {kX + 700000, kY}});
       },
       1, 0},
      {"a trace turning back on itself",
       [&] {
         Trace(1, 2, w, {{kX, kY}, {kX, kY + 400000}, {kX, kY + 100000}, {kX + 300000, kY + 100000}});
       },
       1, 0},
      {"a slanted trace along part of another",
       [&] {
         Trace(1, 29, w, {{kX, kY}, {kX + 300000, kY + 300000}});
         Trace(1, 29, w, {{kX + 200000, kY + 200000}, {kX + 400000, kY + 400000}});
       },
       1, 0},
      {"end to end, and a turn on the spot",
       [&] {
         Trace(1, 2, w, {{kX, kY}, {kX + 500000, kY}, {kX + 500000, kY + 200000}});
         Trace(1, 2, w, {{kX + 500000, kY}, {kX + 900000, kY}});
       },
       0, 0},
      {"beside, on another layer, of another net",
       [&] {
         Trace(1, 2, w, {{kX, kY}, {kX + 500000, kY}});
         Trace(1, 2, w, {{kX, kY + 1}, {kX + 500000, kY + 1}});
         Trace(1, 29, w, {{kX, kY}, {kX + 500000, kY}});
         Trace(2, 3, w, {{kX, kY}, {kX + 500000, kY}});
         Trace(1, 3, w, {{kX + 200000, kY}, {kX + 700000, kY}});
       },
       0, 0},
  };
  const saved_design::Report before = saved_design::CheckSavedDesign(kClearance);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    c.plant();
    const saved_design::Report r = saved_design::CheckSavedDesign(kClearance);
    EXPECT_EQ(r.overlappingSegments - before.overlappingSegments, c.overlapping) << r.Describe();
    EXPECT_EQ(r.repeatedSegments - before.repeatedSegments, c.repeated) << r.Describe();
    // Among the violations, named by their segments: two of one net.
    const auto net = [](const std::string& name) { return name.substr(name.find('(')); };
    const auto drawnTwice = std::count_if(r.violations.begin(), r.violations.end(), [&](const auto& v) {
      return v.first.starts_with("trace") && net(v.first) == net(v.second);
    });
    EXPECT_EQ(drawnTwice, c.overlapping) << r.Describe();
  }
}

TEST_F(SavedDesignCheck, ATraceNamingOnePlaceTwiceInARowIsReported) {
  const int32_t w = 25400;
  Trace(1, 2, w, {{kX, kY}, {kX + 500000, kY}, {kX + 500000, kY}, {kX + 500000, kY + 300000}});
  Trace(1, 2, w, {{kX, kY + 600000}, {kX + 500000, kY + 600000}, {kX, kY + 600000}});
  const saved_design::Report r = saved_design::CheckSavedDesign(kClearance);
  ASSERT_EQ(r.piecesOfNoLength.size(), 1u) << r.Describe();
  EXPECT_TRUE(r.piecesOfNoLength[0].ends_with(" records 2 and 3 (N1)")) << r.piecesOfNoLength[0];
}

}  // namespace
