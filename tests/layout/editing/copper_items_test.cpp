// Copper items from the markers, pour areas, the operations on the items
// wholly inside a box, and the hatch fill of outlines.
#include "layout/editing/copper_items.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "frame/input_box.h"
#include "layout/editing/hatch_fill.h"
#include "layout/editing/item_steps.h"
#include "platform/runtime/user/user.h"
#include "tests/layout/editing/copper_fixture.h"

namespace {

using layedtest::CopperTest;

rt::User& U() { return rt::TheUser(); }

class CopperItems : public CopperTest {
 protected:
  void Mark(int32_t i, int32_t x, int32_t y) {
    layed::Options().markers[static_cast<size_t>(i)] = {0, -1, x, y};
  }
  bool Create(int32_t& continuation, int32_t& index, int32_t x = 0, int32_t y = 0) {
    return layed::CreateItemFromMarkers(x, y, 7, continuation, index);
  }
};

TEST_F(CopperItems, AnArcThroughThreeMarkersAndACircleOverTwo) {
  options_ = {3};
  Mark(0, 1000000, 0);
  Mark(1, 0, 1000000);
  Mark(2, 600000, 800000);
  int32_t continuation = -1, index = 0;
  ASSERT_TRUE(Create(continuation, index));
  EXPECT_EQ(continuation, 0);
  ItemRecord arc = Read(index);
  EXPECT_EQ(arc.kind, KRN_ITEM_ARC);
  EXPECT_EQ(arc.status & 0xFF, 1);
  EXPECT_EQ(arc.layerByte, 98);
  EXPECT_EQ(arc.link, 7);
  EXPECT_EQ((std::array<int32_t, 4>{arc.x, arc.y, arc.shape1, arc.shape3}),
            (std::array<int32_t, 4>{0, 0, 1000000, 90000}));
  EXPECT_EQ(arc.shape2, 0);
  EXPECT_EQ(layed::Options().markers[0].set, 0) << "the markers are cleared";

  options_ = {2};
  Mark(0, 0, 0);
  Mark(1, 400000, 0);
  ASSERT_TRUE(Create(continuation, index));
  EXPECT_EQ(continuation, 0);
  const ItemRecord circle = Read(index);
  EXPECT_EQ((std::array<int32_t, 4>{circle.kind, circle.x, circle.y, circle.shape1}),
            (std::array<int32_t, 4>{KRN_ITEM_CIRCLE, 200000, 0, 200000}));
}

TEST_F(CopperItems, CoincidingOrCollinearMarkersMakeNothing) {
  struct Case {
    int32_t option;
    std::vector<std::pair<int32_t, int32_t>> markers;
  };
  const Case cases[] = {
      {0, {{500, 500}, {500, 500}}},
      {2, {{500, 500}, {500, 500}}},
      {3, {{0, 0}, {2000, 2000}, {1000, 1000}}},
  };
  for (const Case& c : cases) {
    options_ = {c.option};
    for (size_t i = 0; i < c.markers.size(); ++i)
      Mark(static_cast<int32_t>(i), c.markers[i].first, c.markers[i].second);
    const int32_t before = Count();
    int32_t continuation = 0, index = 0;
    EXPECT_FALSE(Create(continuation, index)) << c.option;
    EXPECT_EQ(Count(), before);
    layed::Options() = {};
  }
}

TEST_F(CopperItems, APourAreaFromThreeMarkersIsAClosedRun) {
  Mark(0, 0, 0);
  Mark(1, 1000000, 0);
  Mark(2, 0, 1000000);
  int32_t x = 5, y = 5, kind = -1;
  ASSERT_TRUE(layed::BeginPourArea(x, y, false, 9, kind));
  EXPECT_EQ(kind, 0);
  ASSERT_EQ(Count(), 3);
  for (int32_t k = 1; k <= 3; ++k) {
    const ItemRecord r = Read(k);
    EXPECT_EQ(r.status & 0x49, 0x49);
    EXPECT_EQ(r.link, 9);
    EXPECT_EQ(r.status & 0x30, k == 1 ? 0x10 : k == 3 ? 0x20 : 0);
  }
  const ItemRecord last = Read(3);
  EXPECT_EQ(last.x + last.shape1, 0);
  EXPECT_EQ(last.y + last.shape2, 0);
}

TEST_F(CopperItems, APourAreaCutShortLeavesNothing) {
  Mark(0, 0, 0);
  Mark(1, 1000000, 0);
  Mark(2, 0, 1000000);
  layedtest::Refuse().oaAddCall = 2;
  int32_t x = 0, y = 0, kind = 0;
  EXPECT_FALSE(layed::BeginPourArea(x, y, false, 9, kind));
  EXPECT_EQ(Count(), 0);
}

// A rebuilt area is made before the old one goes: a refused rebuild keeps
// the old area whole and leaves no part of the new one.
TEST_F(CopperItems, APourAreaIsRebuiltBeforeTheOldOneGoes) {
  Add(KRN_ITEM_CIRCLE, 0, 0, 500, 0);
  Run({{0, 0}, {4000, 0}, {4000, 4000}}, 0x49, 3);
  int32_t error = 1;
  std::string text;
  layed::ReadCurrentItem(error, Symbol(), 3, text);
  ASSERT_EQ(error, 0);
  ASSERT_TRUE(layed::ItemEdit().polylineSelected);
  layed::CurrentItem().layerByte = KRN_LAYOUT_LAYER_BYTE + 29;
  int32_t x = 0, y = 0;
  layedtest::Refuse().oaAddCall = 2;
  EXPECT_FALSE(layed::ReplacePourArea(x, y));
  ASSERT_EQ(Count(), 4);
  for (int32_t k = 2; k <= 4; ++k) EXPECT_EQ(Read(k).layerByte, KRN_LAYOUT_LAYER_BYTE + 2);

  layedtest::Refuse() = {};
  ASSERT_TRUE(layed::ReplacePourArea(x, y));
  ASSERT_EQ(Count(), 4);
  EXPECT_EQ(Read(1).kind, KRN_ITEM_CIRCLE);
  for (int32_t k = 2; k <= 4; ++k) EXPECT_EQ(Read(k).layerByte, KRN_LAYOUT_LAYER_BYTE + 29);
  EXPECT_EQ(layed::ItemEdit().polylineFirst, 2);
  EXPECT_EQ(layed::ItemEdit().polylineLast, 4);
}

TEST_F(CopperItems, ABoxDeletesOnlyTheKindsItsOptionSays) {
  Add(KRN_ITEM_LINE, 100, 100, 1000, 0, 3);     // hatch line
  Add(KRN_ITEM_TRIANGLE, 100, 300, 500, 0, 5);  // tear drop
  Add(KRN_ITEM_LINE, 100, 500, 1000, 0);
  Add(KRN_ITEM_LINE, 100, 700, 100000, 0);  // half inside
  Box(0, 0, 5000, 5000);
  struct Case {
    int32_t option, goneFlag, left;
  };
  for (const Case& c : {Case{2, 4, 3}, Case{1, 2, 2}, Case{-1, 1, 1}}) {
    options_.clear();
    if (c.option >= 0) options_.insert(c.option);
    U().AnswerBox(6);
    layed::DeleteItemsInRectangle(Symbol(), true);
    EXPECT_EQ(Count(), c.left) << c.option;
    if (c.goneFlag != 1) {
      EXPECT_TRUE(WithFlag(c.goneFlag).empty()) << c.option;
    }
  }
  EXPECT_EQ(Read(1).shape1, 100000) << "the half-inside line stays";
}

TEST_F(CopperItems, NoToTheDeleteQuestionChangesNothing) {
  Add(KRN_ITEM_LINE, 100, 100, 1000, 0);
  Box(0, 0, 5000, 5000);
  U().AnswerBox(7);
  layed::DeleteItemsInRectangle(Symbol(), true);
  ASSERT_EQ(Count(), 1);
  EXPECT_EQ(Read(1).status & 0x101, 1) << "drawn again, not selected";
}

TEST_F(CopperItems, APourAreaCountsByItsWholeFrameAndKeepsItsWidth) {
  Run({{0, 0}, {4000, 0}, {4000, 4000}}, 0x49, 3);
  Add(KRN_ITEM_LINE, 100, 100, 1000, 0);
  // The box holds the first edge of the area but not its frame.
  Box(-10, -10, 4100, 100);
  layed::ModifyItemsInRectangle(Symbol(), 2, false);
  EXPECT_EQ(Read(1).layerByte, KRN_LAYOUT_LAYER_BYTE + 2);
  // The whole frame: the run changes layer but keeps its width.
  Box(-10, -10, 5000, 5000);
  layed::ModifyItemsInRectangle(Symbol(), 2, false);
  layed::ModifyItemsInRectangle(Symbol(), 1, false);
  for (int32_t k = 1; k <= 3; ++k) {
    EXPECT_EQ(Read(k).layerByte, KRN_LAYOUT_LAYER_BYTE + 29);
    EXPECT_EQ(Read(k).width, 0);
  }
  EXPECT_EQ(Read(4).width, kWidth);
  EXPECT_EQ(Read(4).layerByte, KRN_LAYOUT_LAYER_BYTE + 29);
}

// Linking by a box with no net selected unlinks the items in it, but a pour
// area keeps its net, as a click on it does, and the refusal is told once.
TEST_F(CopperItems, ABoxLinkWithoutANetLeavesAPourAreaOnItsNet) {
  Run({{0, 0}, {4000, 0}, {4000, 4000}}, 0x49, 3);
  const int32_t line = Add(KRN_ITEM_LINE, 100, 100, 1000, 0);
  I_ChangeItemLink(OA_Object(Items(), line), 5);
  Box(-10, -10, 5000, 5000);
  U().AnswerBox(1, "Copper Pour Areas must have net assignemnt ");
  layed::ModifyItemsInRectangle(Symbol(), 4, false);
  EXPECT_EQ(U().Boxes().size(), 1U);
  for (int32_t k = 1; k <= 3; ++k) EXPECT_EQ(Read(k).link, 3) << k;
  EXPECT_EQ(Read(line).link, 0);

  layed::Options().selectedNet = {"SIG", 8};
  layed::ModifyItemsInRectangle(Symbol(), 4, false);
  for (int32_t k = 1; k <= 4; ++k) EXPECT_EQ(Read(k).link, 8) << k;
}

class HatchFill : public CopperTest {
 protected:
  void SetUp() override {
    CopperTest::SetUp();
    frame::Startup().displayUnit = 1;
    layed::Options().selectedNet = {"GND", 4};
  }
  // The set of items hatched at `pitch` (mm) with the options.
  void Hatch(const std::string& pitch, std::set<int32_t> options) {
    OA_MaskAll(Items(), 512, 512);
    U().OnShown("QrtInpBG", [pitch](rt::Form& f) {
      auto& box = static_cast<frame::QrtInpBG&>(f);
      U().SetText(box.InpText, pitch);
      U().Click(box.InpOK);
    });
    options_ = std::move(options);
    options_.insert(0);
    EXPECT_TRUE(layed::PickOrHatchItems(0, 0));
  }
};

TEST_F(HatchFill, ASquareGetsLinesEdgeToEdgeAtThePitch) {
  I_ChangeItemLink(OA_Object(Items(), Add(KRN_ITEM_RECTANGLE, 0, 0, 100000, 100000)), 4);
  Hatch("0.3", {1});
  std::vector<std::array<int32_t, 4>> lines;
  for (const ItemRecord& r : WithFlag(2)) {
    EXPECT_EQ(r.status & 0xFF, 3);
    EXPECT_EQ(r.layerByte, 98);
    EXPECT_EQ(r.width, kWidth);
    EXPECT_EQ(r.gap, kGap);
    EXPECT_EQ(r.link, 4);
    lines.push_back({r.x, r.y, r.x + r.shape1, r.y + r.shape2});
  }
  const std::vector<std::array<int32_t, 4>> want = {{0, 70000, 100000, 70000}, {0, 40000, 100000, 40000},
                                                    {0, 10000, 100000, 10000}, {30000, 100000, 30000, 0},
                                                    {60000, 100000, 60000, 0}, {90000, 100000, 90000, 0}};
  EXPECT_EQ(lines, want);
  EXPECT_EQ(Read(1).status & 512, 0) << "the outline left the set";
}

// A pitch typed out of range hatches nothing and says so; an empty answer
// is a cancel and says nothing.
TEST_F(HatchFill, APitchOutsideTheLimitsHatchesNothingAndSaysSo) {
  struct Case {
    const char* pitch;
    bool made;
    bool told;
  };
  // 0.5 units, 5,080,000 units and one unit more (in mm); a minus taken
  // off.
  for (const Case& c : {Case{"0.000005", false, true}, Case{"0", false, true}, Case{"abc", false, true},
                        Case{"50.8", true, false}, Case{"-50.8", true, false}, Case{"50.80001", false, true},
                        Case{"", false, false}}) {
    Add(KRN_ITEM_RECTANGLE, 0, 0, 10000000, 10000000);
    const size_t boxes = U().Boxes().size();
    if (c.told) U().AnswerBox(1, "Hatch pitch must be above 0 and at most 50.8");
    Hatch(c.pitch, {1});
    EXPECT_EQ(!WithFlag(2).empty(), c.made) << c.pitch;
    EXPECT_EQ(U().Boxes().size() - boxes, c.told ? 1U : 0U) << c.pitch;
    while (Count() > 0) OA_Delete(Items(), 1);
  }
}

// Inside or on the boundary of the polygon.
bool InsidePolygon(const std::vector<std::pair<int32_t, int32_t>>& poly, double x, double y) {
  bool inside = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const double xi = poly[i].first, yi = poly[i].second, xj = poly[j].first, yj = poly[j].second;
    const double cross = (xj - xi) * (y - yi) - (yj - yi) * (x - xi);
    if (std::fabs(cross) <= std::hypot(xj - xi, yj - yi) && x >= std::min(xi, xj) - 1 &&
        x <= std::max(xi, xj) + 1 && y >= std::min(yi, yj) - 1 && y <= std::max(yi, yj) + 1)
      return true;
    if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
  }
  return inside;
}

// Vertices on the hatch lines: a tooth from below touching one line and a
// notch from above crossing it. Counted wrongly, the line would run across
// the notch.
TEST_F(HatchFill, NoHatchPointLiesOutsideAnOutlineWithVerticesOnTheLines) {
  const std::vector<std::pair<int32_t, int32_t>> poly = {
      {0, 0},          {10000, 0},     {20000, 30000}, {30000, 0},     {100000, 0},
      {100000, 60000}, {70000, 60000}, {60000, 10000}, {50000, 60000}, {0, 60000}};
  Run(poly, 0x09);
  for (const std::set<int32_t>& options : {std::set<int32_t>{1}, std::set<int32_t>{}}) {
    Hatch("0.1", options);
    const std::vector<ItemRecord> lines = WithFlag(2);
    ASSERT_FALSE(lines.empty());
    for (const ItemRecord& r : lines) {
      const double length = std::hypot(r.shape1, r.shape2);
      for (double t = 0; t <= length; t += 250) {
        const double x = r.x + r.shape1 * t / length, y = r.y + r.shape2 * t / length;
        ASSERT_TRUE(InsidePolygon(poly, x, y))
            << "(" << x << ", " << y << ") on the line from (" << r.x << ", " << r.y << ")";
      }
    }
    // Every horizontal line at y = 30000 covers both sides of the notch.
    int32_t across = 0;
    for (const ItemRecord& r : lines)
      if (r.shape2 == 0 && r.y == 30000) across += std::abs(r.shape1);
    if (options.count(1) != 0) {
      EXPECT_EQ(across, 100000 - 8000);
    }
    while (!WithFlag(2).empty())
      for (int32_t k = Count(); k >= 1; --k)
        if ((Read(k).status & 2) != 0) OA_Delete(Items(), k);
  }
}

// Outlines of sides and arcs hatched across and along at a pitch that puts
// hatch lines through the joints where an arc meets a side or another arc:
// a rounded rectangle, and a circle of two half arcs (a rounded rectangle
// with no straight sides). Each row is covered from edge to edge, and no
// line reaches beyond the outline.
TEST_F(HatchFill, OutlinesOfArcsAreCoveredAcrossTheirJoints) {
  constexpr int32_t kR = 200000;
  struct Case {
    int32_t w, h;                               // the frame from the origin; corners rounded by kR
    std::vector<std::array<int32_t, 4>> sides;  // x, y, dx, dy
    std::vector<std::array<int32_t, 3>> arcs;   // centre x, y, start; sweep by count
  };
  const std::vector<Case> cases = {
      {1000000,
       600000,
       {{200000, 0, 600000, 0},
        {1000000, 200000, 0, 200000},
        {800000, 600000, -600000, 0},
        {0, 400000, 0, -200000}},
       {{800000, 200000, 270000}, {800000, 400000, 0}, {200000, 400000, 90000}, {200000, 200000, 180000}}},
      {2 * kR, 2 * kR, {}, {{kR, kR, 0}, {kR, kR, 180000}}},
  };
  for (const Case& c : cases) {
    for (const auto& [x, y, dx, dy] : c.sides) Add(KRN_ITEM_LINE, x, y, dx, dy);
    for (const auto& [x, y, start] : c.arcs) {
      const int32_t arc = Add(KRN_ITEM_ARC, x, y, kR, start);
      ItemRecord r = Read(arc);
      r.shape3 = static_cast<int32_t>(360000 / c.arcs.size());
      layed::WriteSymbolItem(Symbol(), arc, r);
    }
    Hatch("0.1", {1});
    // The outline's stretch on a row: its length between the rounded ends.
    const auto row = [&c](bool across, int32_t at) {
      const int32_t length = across ? c.w : c.h, breadth = across ? c.h : c.w;
      const int32_t off = std::max({0, kR - at, at - (breadth - kR)});
      const double half = std::sqrt(1.0 * kR * kR - 1.0 * off * off);
      return std::pair<double, double>{kR - half, length - kR + half};
    };
    std::map<std::pair<bool, int32_t>, double> covered;
    for (const ItemRecord& r : WithFlag(2)) {
      const bool across = r.shape2 == 0;
      const int32_t at = across ? r.y : r.x;
      const double a = across ? r.x : r.y, b = a + (across ? r.shape1 : r.shape2);
      const auto [from, to] = row(across, at);
      EXPECT_TRUE(std::min(a, b) >= from - 2 && std::max(a, b) <= to + 2) << c.w << " at " << at;
      covered[{across, at}] += std::fabs(b - a);
    }
    for (const bool across : {true, false})
      for (int32_t at = 10000; at < (across ? c.h : c.w); at += 10000) {
        const auto [from, to] = row(across, at);
        EXPECT_NEAR((covered[{across, at}]), to - from, 3)
            << c.w << (across ? " across at " : " along at ") << at;
      }
    while (Count() > 0) OA_Delete(Items(), 1);
  }
}

// Circular segments (an arc closed by its chord) whose arc's centre lies
// outside the frame of the outline, or on its edge, hatched both ways: no
// line reaches beyond the outline, and at every point inside each family
// has a line within half the pitch (no wider gap).
TEST_F(HatchFill, AnArcWhoseCentreLiesOutsideTheFrameIsCrossedToo) {
  constexpr double kR = 400000, kPitch = 10000;
  struct Case {
    int32_t start, sweep;  // 1/1000 degree
  };
  for (const Case& c : {Case{300000, 120000}, Case{0, 90000}}) {
    const double a1 = c.start / 1000.0 * std::numbers::pi / 180,
                 a2 = (c.start + c.sweep) / 1000.0 * std::numbers::pi / 180;
    const int32_t x1 = static_cast<int32_t>(std::lround(kR * std::cos(a1))),
                  y1 = static_cast<int32_t>(std::lround(kR * std::sin(a1))),
                  x2 = static_cast<int32_t>(std::lround(kR * std::cos(a2))),
                  y2 = static_cast<int32_t>(std::lround(kR * std::sin(a2)));
    const int32_t arc = Add(KRN_ITEM_ARC, 0, 0, static_cast<int32_t>(kR), c.start);
    ItemRecord r = Read(arc);
    r.shape3 = c.sweep;
    layed::WriteSymbolItem(Symbol(), arc, r);
    Add(KRN_ITEM_LINE, x2, y2, x1 - x2, y1 - y2);
    // Inside the arc's circle and on the arc's side of the chord, by `margin`.
    const auto inside = [&](double x, double y, double margin) {
      const double chord = std::hypot(x1 - x2, y1 - y2);
      const double side = ((x1 - x2) * (y - y2) - (y1 - y2) * (x - x2)) / chord;
      return std::hypot(x, y) <= kR - margin && side >= margin;
    };
    for (const std::set<int32_t>& options : {std::set<int32_t>{1}, std::set<int32_t>{}}) {
      Hatch("0.1", options);
      std::map<int32_t, std::vector<ItemRecord>> families;  // level, rising, upright, falling
      for (const ItemRecord& h : WithFlag(2)) {
        const double length = std::hypot(h.shape1, h.shape2);
        for (double t = 0; t <= length; t += 250)
          ASSERT_TRUE(inside(h.x + h.shape1 * t / length, h.y + h.shape2 * t / length, -3))
              << "a line from (" << h.x << ", " << h.y << ") leaves the outline of " << c.start;
        families[h.shape1 == 0                      ? 2
                 : h.shape2 == 0                    ? 0
                 : (h.shape2 > 0) == (h.shape1 > 0) ? 1
                                                    : -1]
            .push_back(h);
      }
      ASSERT_EQ(families.size(), 2u) << c.start << (options.empty() ? " diagonal" : " orthogonal");
      for (const auto& [slope, lines] : families)
        for (double x = -kR; x <= kR; x += 5000)
          for (double y = -kR; y <= kR; y += 5000) {
            if (!inside(x, y, kPitch)) continue;
            double nearest = 1e18;
            for (const ItemRecord& h : lines) {
              const double dx = h.shape1, dy = h.shape2, l2 = dx * dx + dy * dy;
              const double t = std::clamp(((x - h.x) * dx + (y - h.y) * dy) / l2, 0.0, 1.0);
              nearest = std::min(nearest, std::hypot(h.x + t * dx - x, h.y + t * dy - y));
            }
            ASSERT_LE(nearest, kPitch / 2 + 2)
                << "(" << x << ", " << y << ") in the outline of " << c.start << ", family " << slope;
          }
      while (!WithFlag(2).empty())
        for (int32_t k = Count(); k >= 1; --k)
          if ((Read(k).status & 2) != 0) OA_Delete(Items(), k);
    }
    while (Count() > 0) OA_Delete(Items(), 1);
  }
}

}  // namespace
