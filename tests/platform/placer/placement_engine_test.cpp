// The placement engine over small designs: where it puts components, what
// it keeps clear of, and its answers when a run cannot go on.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/kernel.h"
#include "platform/kernel_test.h"
#include "platform/placer.h"
#include "platform/placer_test.h"
#include "platform/runtime/testing/testing.h"
#include "tests/platform/kernel/design_builders.h"

namespace {

constexpr int32_t kPackage = 1;
constexpr int32_t kZones = -501;
// The package's body: 400,000 by 200,000 from (-100,000, -50,000).
constexpr int32_t kBodyX = -100000, kBodyY = -50000, kBodyW = 400000, kBodyH = 200000;

struct Frame {
  int64_t x1, y1, x2, y2;
};

class PlacementEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    KRN_ResetForTests();
    PLC_ResetForTests();
    ASSERT_EQ(DB_CreateDataBase("BOARD", "MAINHIER", "MAINPAGE"), 1);
    ASSERT_EQ(S_CreateSymbol(kPackage, "BODY"), kPackage);
    ASSERT_EQ(O_Mask(S_Symbol(kPackage), KRN_SYMBOL_PACKAGE, KRN_SYMBOL_KIND_MASK), 1);
    ASSERT_NE(OA_Add(S_SymbolItemArray(kPackage), I_MakeItem(Rectangle(kBodyX, kBodyY, kBodyW, kBodyH))), 0);
    ASSERT_EQ(S_InsertEntry(kPackage, 0, 0, 0), 1);
    ASSERT_EQ(S_InsertEntry(kPackage, 1, 200000, 0), 2);
  }
  void TearDown() override { KRN_ResetForTests(); }

  static ItemRecord Rectangle(int32_t x, int32_t y, int32_t w, int32_t h, int32_t link = 0) {
    ItemRecord r = MakeItemRecord(KRN_ITEM_RECTANGLE, x, y, 0, 0, w, h);
    r.link = link;
    return r;
  }
  static void RectangleOutline(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    ASSERT_EQ(T_CreateTrace(-1, 2, 0), -1);
    for (const auto& [x, y] : {std::pair{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}, {x1, y1}})
      ASSERT_NE(T_InsertRecord(-1, 0, KRN_REC_BEND, T_CreateBendPoint(0, 1, x, y), 0, 0), 0);
  }
  // A circle about (cx, cy): two counter-clockwise half arcs.
  static void CircleOutline(int32_t cx, int32_t cy, int32_t r) {
    ASSERT_EQ(T_CreateTrace(-1, 2, 0), -1);
    ASSERT_NE(T_InsertRecord(-1, 0, KRN_REC_BEND, T_CreateBendPoint(0, 1, cx + r, cy), 0, 0), 0);
    ASSERT_NE(T_InsertArcRecord(-1, 0, 0, -r, 0, r), 0);
    ASSERT_NE(T_InsertRecord(-1, 0, KRN_REC_BEND, T_CreateBendPoint(0, 1, cx - r, cy), 0, 0), 0);
    ASSERT_NE(T_InsertArcRecord(-1, 0, 0, r, 0, r), 0);
    ASSERT_NE(T_InsertRecord(-1, 0, KRN_REC_BEND, T_CreateBendPoint(0, 1, cx + r, cy), 0, 0), 0);
  }
  static int32_t AddComponent(const std::string& name, int32_t x, int32_t y, int32_t status = 1) {
    const int32_t id = L_CreateComponent(0, name.c_str(), status, 0, kPackage, 1, x, y, 0);
    EXPECT_NE(id, 0) << name;
    return id;
  }
  static Frame BodyOf(int32_t id) {
    LayoutComponentRecord r;
    EXPECT_EQ(L_ReadComponent(id, r), 1);
    return {int64_t{r.x} + kBodyX, int64_t{r.y} + kBodyY, int64_t{r.x} + kBodyX + kBodyW,
            int64_t{r.y} + kBodyY + kBodyH};
  }
  static std::pair<int32_t, int32_t> Origin(int32_t id) {
    LayoutComponentRecord r;
    EXPECT_EQ(L_ReadComponent(id, r), 1);
    return {r.x, r.y};
  }
  static PlacementParameterRecord Defaults() {
    PlacementParameterRecord p;
    p.clearanceX = 63500;
    p.clearanceY = 63500;
    p.boardEdgeClearance = 127000;
    p.zoneSymbolId = kZones;
    p.padPitch = 254000;
    p.alignment = 63500;
    return p;
  }
  // A whole run as the layout editor makes it; the error code at its end.
  static int32_t Run(const PlacementParameterRecord& p = Defaults()) {
    int32_t code = -1;
    if (PLCDLL_SetParameters(p) != 0 && PLCDLL_DBaseOpen() != 0 && PLCDLL_PlaceLocked() != 0 &&
        PLCDLL_PlaceFirstComponent() != 0) {
      PLCDLL_PlaceNextComponent();
    }
    code = PLCDLL_GetErrorCode();
    PLCDLL_DBaseClose();
    return code;
  }
  static void ExpectApart(const std::vector<int32_t>& ids, int64_t gapX, int64_t gapY) {
    for (size_t i = 0; i < ids.size(); ++i)
      for (size_t j = i + 1; j < ids.size(); ++j) {
        const Frame a = BodyOf(ids[i]), b = BodyOf(ids[j]);
        const int64_t dx = std::max(a.x1 - b.x2, b.x1 - a.x2), dy = std::max(a.y1 - b.y2, b.y1 - a.y2);
        EXPECT_TRUE(dx >= gapX || dy >= gapY) << ids[i] << " and " << ids[j] << ": " << dx << ", " << dy;
      }
  }

  rt::testing::Fixture runtime_;
};

TEST_F(PlacementEngine, PlacesEveryUnlockedComponentInsideTheBoardAndApart) {
  RectangleOutline(0, 0, 3000000, 2000000);
  const int32_t locked = AddComponent("LOCKED", 1000000, 1000000, 1 | 32);
  std::vector<int32_t> placed;
  for (int i = 0; i < 8; ++i) placed.push_back(AddComponent("C" + std::to_string(i), 9000000, 500000 * i));

  EXPECT_EQ(Run(), PLC_FINISHED);
  EXPECT_EQ(
      std::string(PLC_CallsForTests()),
      "SetParameters,DBaseOpen,PlaceLocked,PlaceFirstComponent,PlaceNextComponent,GetErrorCode,DBaseClose");
  EXPECT_EQ(Origin(locked), std::pair(1000000, 1000000));
  for (int32_t id : placed) {
    const Frame f = BodyOf(id);
    EXPECT_GE(f.x1, 127000) << id;
    EXPECT_GE(f.y1, 127000) << id;
    EXPECT_LE(f.x2, 3000000 - 127000) << id;
    EXPECT_LE(f.y2, 2000000 - 127000) << id;
    EXPECT_EQ(Origin(id).first % 63500, 0) << id;
    EXPECT_EQ(Origin(id).second % 63500, 0) << id;
  }
  placed.push_back(locked);
  ExpectApart(placed, 63500, 63500);
}

// Larger clearances than the defaults are kept as given, by x and by y.
TEST_F(PlacementEngine, KeepsTheClearancesOfTheRecord) {
  RectangleOutline(0, 0, 4000000, 4000000);
  std::vector<int32_t> ids;
  for (int i = 0; i < 6; ++i) ids.push_back(AddComponent("U" + std::to_string(i), -5000000, 0));
  PlacementParameterRecord p = Defaults();
  p.clearanceX = 300000;
  p.clearanceY = 500000;
  p.boardEdgeClearance = 400000;
  p.alignment = 10000;
  EXPECT_EQ(Run(p), PLC_FINISHED);
  ExpectApart(ids, 300000, 500000);
  for (int32_t id : ids) EXPECT_GE(BodyOf(id).x1, 400000);
}

TEST_F(PlacementEngine, KeepsOutOfTheKeepOffZonesOfTheComponentsSide) {
  RectangleOutline(0, 0, 3000000, 2000000);
  ASSERT_EQ(S_CreateSymbol(kZones, "ZoneSymbol"), kZones);
  // The left half is kept off on the component side, the right half on the
  // solder side only.
  ASSERT_NE(OA_Add(S_SymbolItemArray(kZones), I_MakeItem(Rectangle(0, 0, 1500000, 2000000, 1))), 0);
  ASSERT_NE(OA_Add(S_SymbolItemArray(kZones), I_MakeItem(Rectangle(3000000, 0, -1500000, 2000000, 2))), 0);
  std::vector<int32_t> ids;
  for (int i = 0; i < 4; ++i) ids.push_back(AddComponent("Z" + std::to_string(i), 9000000, 0));
  EXPECT_EQ(Run(), PLC_FINISHED);
  for (int32_t id : ids) EXPECT_GE(BodyOf(id).x1, 1500000) << id;
}

// Copper that stays where it is keeps a component off (its pads would short
// to it); copper that does not stay or clears itself does not: the
// component's own trace, whose end follows its pin, and a pour area, which
// clears itself round another net's pads. The lower left corner is free in
// those cases, taken in the others.
TEST_F(PlacementEngine, KeepsClearOfTheCopperThatStays) {
  const std::pair<int32_t, int32_t> corner{254000, 190500};
  for (const char* what : {"nothing", "own trace", "pour area", "other trace", "via", "copper item"}) {
    SCOPED_TRACE(what);
    RectangleOutline(0, 0, 3000000, 2000000);
    const int32_t id = AddComponent("C1", 2500000, 1500000);
    const std::string w = what;
    const int32_t copper = -DB_CurHier() - 400;
    ASSERT_EQ(S_CreateSymbol(copper, "@COPPAR"), copper);
    const auto item = [copper](int32_t kind, int32_t status, int32_t x, int32_t y, int32_t s1, int32_t s2) {
      ItemRecord r = MakeItemRecord(kind, x, y, 96 + 2, 0, s1, s2);
      r.status = status;
      ASSERT_NE(OA_Add(S_SymbolItemArray(copper), I_MakeItem(r)), 0);
    };
    ASSERT_EQ(N_CreateNet(1, 0, "N1"), 1);
    const int32_t trace = T_CreateTrace(0, 1, 1);
    if (w == "own trace") {
      const int32_t node = N_CreateNode(1, 0, 0, 0, id, 1);
      ASSERT_NE(node, 0);
      ASSERT_NE(T_InsertRecord(trace, -1, KRN_REC_NODE | 1, node, 2, 25400), 0);
    }
    if (w == "own trace" || w == "other trace") {
      ASSERT_NE(
          T_InsertRecord(trace, -1, KRN_REC_BEND | 1, T_CreateBendPoint(0, 1, 200000, 150000), 2, 25400), 0);
      if (w == "other trace") {
        ASSERT_NE(
            T_InsertRecord(trace, -1, KRN_REC_BEND | 1, T_CreateBendPoint(0, 1, 800000, 250000), 2, 25400),
            0);
      }
    } else if (w == "via") {
      const int32_t stack = S_MakePadStack();
      AddPadDisc(stack, 96 + 2, 30000);
      ASSERT_NE(OM_Add(DB_PadStackMap(), stack, 1), 0);
      ASSERT_NE(V_CreateVia(0, 1 | 2, 400000, 200000, 1, KRN_VIA_THROUGH_MASK), 0);
    } else if (w == "pour area") {
      for (const auto& [x, y, dx, dy] : {std::tuple{100000, 250000, 900000, 0},
                                         {1000000, 250000, 0, 750000},
                                         {1000000, 1000000, -900000, 0},
                                         {100000, 1000000, 0, -750000}})
        item(KRN_ITEM_LINE, 0x49, x, y, dx, dy);
    } else if (w == "copper item") {
      item(KRN_ITEM_CIRCLE, 1, 600000, 250000, 50000, 0);
    }
    EXPECT_EQ(Run(), PLC_FINISHED);
    const bool free = w == "nothing" || w == "own trace" || w == "pour area";
    EXPECT_EQ(Origin(id) == corner, free) << Origin(id).first << ", " << Origin(id).second;
    TearDown();
    SetUp();
  }
}

TEST_F(PlacementEngine, PlacesInsideARoundBoard) {
  constexpr int64_t kR = 1500000;
  CircleOutline(2000000, 2000000, static_cast<int32_t>(kR));
  std::vector<int32_t> ids;
  for (int i = 0; i < 6; ++i) ids.push_back(AddComponent("R" + std::to_string(i), 0, 0));
  EXPECT_EQ(Run(), PLC_FINISHED);
  for (int32_t id : ids) {
    const Frame f = BodyOf(id);
    for (const auto& [x, y] : {std::pair{f.x1, f.y1}, {f.x2, f.y1}, {f.x2, f.y2}, {f.x1, f.y2}})
      EXPECT_LE(std::hypot(double(x - 2000000), double(y - 2000000)), double(kR - 127000)) << id;
  }
  ExpectApart(ids, 63500, 63500);
}

// Failures leave the design's components where the run left them and name
// the failing call and its reason.
TEST_F(PlacementEngine, FailuresNameTheCallAndTheReason) {
  struct Case {
    const char* what;
    bool outline;
    int components;
    PlacementParameterRecord parameters;
    int32_t function;
    int32_t code;
  };
  PlacementParameterRecord badAlignment = Defaults();
  badAlignment.alignment = 0;
  PlacementParameterRecord hugeClearance = Defaults();
  hugeClearance.clearanceX = 2540001;
  const Case cases[] = {
      {"alignment 0", true, 1, badAlignment, PLC_FN_SET_PARAMETERS, PLC_BAD_PARAMETERS},
      {"clearance over an inch", true, 1, hugeClearance, PLC_FN_SET_PARAMETERS, PLC_BAD_PARAMETERS},
      {"no outline", false, 1, Defaults(), PLC_FN_DBASE_OPEN, PLC_NO_OUTLINE},
      {"nothing to place", true, 0, Defaults(), PLC_FN_PLACE_FIRST, PLC_NO_COMPONENT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    if (c.outline) RectangleOutline(0, 0, 3000000, 2000000);
    for (int i = 0; i < c.components; ++i) AddComponent("F" + std::to_string(i), 7000000, 0);
    EXPECT_EQ(Run(c.parameters), c.code);
    EXPECT_EQ(PLCDLL_GetErrorFunction(), c.function);
  }
}

// A board too small for all: those placed stay, the rest stay outside.
TEST_F(PlacementEngine, ABoardTooSmallEndsWithCode11) {
  RectangleOutline(0, 0, 1200000, 600000);
  std::vector<int32_t> ids;
  for (int i = 0; i < 5; ++i) ids.push_back(AddComponent("S" + std::to_string(i), 7000000, 0));
  EXPECT_EQ(Run(), PLC_CANNOT_COMPLETE);
  EXPECT_EQ(PLCDLL_GetErrorFunction(), PLC_FN_PLACE_NEXT);
  int inside = 0;
  for (int32_t id : ids) inside += BodyOf(id).x2 <= 1200000 ? 1 : 0;
  EXPECT_EQ(inside, 2);
}

// A component that finds no room stays where it stood; the smaller ones
// after it still take the room that is left, and the run ends with code 11.
TEST_F(PlacementEngine, AComponentWithoutRoomLeavesTheRoomToTheSmallerOnes) {
  struct Case {
    const char* what;
    std::vector<std::pair<int32_t, int32_t>> bodies;  // width and height, largest first
    std::vector<bool> placed;
  };
  const Case cases[] = {
      {"the largest is wider than the board",
       {{2000000, 200000}, {400000, 200000}, {400000, 200000}},
       {false, true, true}},
      {"the second has no room beside the first",
       {{600000, 300000}, {500000, 250000}, {200000, 100000}},
       {true, false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    RectangleOutline(0, 0, 1400000, 700000);
    std::vector<int32_t> ids;
    for (size_t i = 0; i < c.bodies.size(); ++i) {
      const int32_t package = static_cast<int32_t>(10 + i);
      ASSERT_EQ(S_CreateSymbol(package, ("P" + std::to_string(i)).c_str()), package);
      ASSERT_EQ(O_Mask(S_Symbol(package), KRN_SYMBOL_PACKAGE, KRN_SYMBOL_KIND_MASK), 1);
      ASSERT_NE(OA_Add(S_SymbolItemArray(package),
                       I_MakeItem(Rectangle(0, 0, c.bodies[i].first, c.bodies[i].second))),
                0);
      const int32_t y = 1000000 * static_cast<int32_t>(i);
      ids.push_back(L_CreateComponent(0, ("B" + std::to_string(i)).c_str(), 1, 0, package, 1, 7000000, y, 0));
      ASSERT_NE(ids.back(), 0);
    }
    EXPECT_EQ(Run(), PLC_CANNOT_COMPLETE);
    for (size_t i = 0; i < ids.size(); ++i) {
      const auto [x, y] = Origin(ids[i]);
      if (c.placed[i]) {
        EXPECT_GE(x, 127000) << i;
        EXPECT_GE(y, 127000) << i;
        EXPECT_LE(x + c.bodies[i].first, 1400000 - 127000) << i;
        EXPECT_LE(y + c.bodies[i].second, 700000 - 127000) << i;
      } else {
        EXPECT_EQ(std::pair(x, y), std::pair(7000000, 1000000 * static_cast<int32_t>(i))) << i;
      }
    }
  }
}

TEST_F(PlacementEngine, RefusesCallsOutOfOrder) {
  RectangleOutline(0, 0, 3000000, 2000000);
  const int32_t id = AddComponent("X", 7000000, 0);
  EXPECT_EQ(PLCDLL_DBaseOpen(), 0);
  EXPECT_EQ(PLCDLL_GetErrorCode(), PLC_OUT_OF_ORDER);
  ASSERT_NE(PLCDLL_SetParameters(Defaults()), 0);
  ASSERT_NE(PLCDLL_DBaseOpen(), 0);
  EXPECT_EQ(PLCDLL_PlaceFirstComponent(), 0);  // before the locked ones
  EXPECT_EQ(PLCDLL_GetErrorFunction(), PLC_FN_PLACE_FIRST);
  EXPECT_EQ(PLCDLL_GetErrorCode(), PLC_OUT_OF_ORDER);
  EXPECT_EQ(Origin(id), std::pair(7000000, 0));
  PLCDLL_DBaseClose();
  EXPECT_EQ(PLCDLL_PlaceLocked(), 0);  // the closed run is gone
}

// A grid symbol with pattern 2 of the component side (rows at y 500,000 and
// 1,500,000, columns at x 500,000, 1,500,000 and 2,500,000) and the prefix
// "R*" for it and for an orientation group.
class PatternPlacement : public PlacementEngine {
 protected:
  static constexpr int32_t kGrid = -601;
  void SetUp() override {
    PlacementEngine::SetUp();
    ASSERT_EQ(S_CreateSymbol(kGrid, "GridSymbol"), kGrid);
    RectangleOutline(0, 0, 3000000, 2000000);
    for (const int32_t y : {500000, 1500000}) AddLine(3, 0, y, 3000000, 0);
    for (const int32_t x : {500000, 1500000, 2500000}) AddLine(4, x, 0, 0, 2000000);
    AddText(22, "R*");
  }
  static void AddLine(int32_t link, int32_t x, int32_t y, int32_t dx, int32_t dy) {
    ItemRecord r = MakeItemRecord(KRN_ITEM_LINE, x, y, 98, 0, dx, dy);
    r.link = link;
    r.status = 1;
    ASSERT_NE(OA_Add(S_SymbolItemArray(kGrid), I_MakeItem(r)), 0);
  }
  static void AddText(int32_t link, const char* text) {
    const int32_t item = I_MakeText(0, 0, 0, 0, 0, text, 1, 0, 0);
    ASSERT_NE(item, 0);
    I_ChangeItemLink(item, link);
    ASSERT_NE(OA_Add(S_SymbolItemArray(kGrid), item), 0);
  }
  static PlacementParameterRecord Patterned(int32_t noRotate = 0) {
    PlacementParameterRecord p = Defaults();
    p.gridSymbolId = kGrid;
    p.noRotateComponentSide[1] = noRotate;
    return p;
  }
  static int32_t Rotation(int32_t id) {
    LayoutComponentRecord r;
    EXPECT_EQ(L_ReadComponent(id, r), 1);
    return r.rotation;
  }
  // The component's lower-left corner (pins and body) snapped up from a
  // crossing gives its origin.
  static bool OnACrossing(int32_t id) {
    LayoutComponentRecord r;
    EXPECT_EQ(L_ReadComponent(id, r), 1);
    int32_t pins[4] = {}, body[4] = {};
    L_FrameCompEntries(id, pins);
    L_FrameCompItems(id, body);
    const int64_t offX = r.x - std::min(pins[0], body[0]), offY = r.y - std::min(pins[1], body[1]);
    const auto up = [](int64_t v) { return v % 63500 == 0 ? v : (v / 63500 + (v > 0 ? 1 : 0)) * 63500; };
    bool x = false, y = false;
    for (const int64_t c : {500000, 1500000, 2500000}) x = x || up(c + offX) == r.x;
    for (const int64_t w : {500000, 1500000}) y = y || up(w + offY) == r.y;
    return x && y;
  }
};

TEST_F(PatternPlacement, NamedComponentsTakeTheirPatternsCrossingsAndTheOthersGoFreely) {
  const int32_t r1 = AddComponent("R1", 9000000, 0), r2 = AddComponent("R2", 9000000, 500000);
  const int32_t c1 = AddComponent("C1", 9000000, 1000000);
  EXPECT_EQ(Run(Patterned()), PLC_FINISHED);
  EXPECT_TRUE(OnACrossing(r1));
  EXPECT_TRUE(OnACrossing(r2));
  EXPECT_FALSE(OnACrossing(c1));  // the first free place, at the board's edge clearance
  EXPECT_EQ(Rotation(r1), 0);
  ExpectApart({r1, r2, c1}, 63500, 63500);
}

TEST_F(PatternPlacement, AnOrientationGroupTurnsByQuarterTurnsUnlessThePatternMayNotRotate) {
  struct Case {
    int32_t group;  // link 30 + row
    int32_t rotation;
  };
  // Pin 1 at the package origin, pin 2 200,000 to its right; the body is
  // wider than high.
  for (const Case& c :
       std::vector<Case>{{31, 0}, {32, 180000}, {33, 270000}, {34, 90000}, {35, 0}, {36, 90000}, {37, 0}}) {
    TearDown();
    SetUp();
    AddText(c.group, "R*");
    const int32_t r1 = AddComponent("R1", 9000000, 0);
    EXPECT_EQ(Run(Patterned()), PLC_FINISHED) << c.group;
    EXPECT_EQ(Rotation(r1), c.rotation) << c.group;
    EXPECT_TRUE(OnACrossing(r1)) << c.group;
  }
  TearDown();
  SetUp();
  AddText(36, "R*");
  const int32_t r1 = AddComponent("R1", 9000000, 0);
  EXPECT_EQ(Run(Patterned(1)), PLC_FINISHED);
  EXPECT_EQ(Rotation(r1), 0);
}

// An orientation prefix is the beginning of a name, as its dialog asks for
// it: "R" turns R1, the longer "RN" takes RN1 from it, and "*" turns only
// what no other prefix names.
TEST_F(PatternPlacement, OrientationPrefixesMatchTheBeginningOfNamesTheLongestWinning) {
  AddText(32, "R");   // first pin right
  AddText(34, "RN");  // first pin down
  AddText(33, "*");   // first pin up
  struct Case {
    const char* name;
    int32_t rotation;
  };
  const std::vector<Case> cases = {{"R1", 180000}, {"RN1", 90000}, {"RN", 90000}, {"C1", 270000}};
  std::vector<int32_t> ids;
  for (const Case& c : cases) ids.push_back(AddComponent(c.name, 9000000, 0));
  EXPECT_EQ(Run(Patterned()), PLC_FINISHED);
  for (size_t k = 0; k < cases.size(); ++k) {
    EXPECT_EQ(Rotation(ids[k]), cases[k].rotation) << cases[k].name;
    EXPECT_EQ(OnACrossing(ids[k]), k < 3) << cases[k].name;  // "R*" is pattern 2's prefix
  }
}

}  // namespace
