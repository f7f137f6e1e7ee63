// The Placement Patterns and Keep Off Zones modes on the example (board
// 10,000,000 by 8,000,000): lines added, ended, deleted and shifted; zones
// drawn, moved and kept to their side; a pattern generated from a component;
// a dragged component snapped to its pattern.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <tuple>
#include <vector>

#include "frame/menu_profile.h"
#include "frame/startup_defaults.h"
#include "layout/automation/placement_prefixes.h"
#include "layout/automation/placement_settings.h"
#include "layout/editing/component_command.h"
#include "layout/editing/editing_services.h"
#include "layout/editing/state_steps.h"
#include "layout/modes/pattern_generation.h"
#include "layout/modes/pattern_snap.h"
#include "layout/modes/patterns_mode.h"
#include "layout/modes/placement_cells.h"
#include "layout/modes/zones_mode.h"
#include "tests/layout/data/kernel_refusals.h"
#include "tests/layout/modes/components_fixture.h"

namespace {

using layedtest::ComponentsMode;
rt::User& U() { return rt::TheUser(); }

struct Item {
  int32_t kind, link, status, x, y, dx, dy;
};

class PatternModes : public ComponentsMode {
 protected:
  void SetUp() override {
    ComponentsMode::SetUp();
    main_ = &Start();
    for (auto& side : layed::PatternPrefixTable())
      for (auto& row : side) row.fill("");
  }
  void Mode(int16_t mode) { U().ClickMenu(Main().M_FSI(mode)); }
  static std::vector<Item> Items(int32_t symbol, int32_t link) {
    std::vector<Item> out;
    const int32_t items = S_SymbolItemArray(symbol);
    for (int32_t i = 1; i <= OA_GetCount(items); ++i) {
      ItemRecord r;
      if (I_ReadItem(OA_Object(items, i), r) != 0 && r.link == link)
        out.push_back({r.kind, r.link, r.status, r.x, r.y, r.shape1, r.shape2});
    }
    return out;
  }
  static std::vector<Item> Lines(int32_t link) { return Items(layed::PlacementPatterns().gridSymbol, link); }
  static std::vector<Item> Zones(int32_t link) { return Items(layed::PlacementPatterns().zoneSymbol, link); }
  // An idle click of the current mode's function.
  static void Click(int32_t mode, int32_t function, int32_t x, int32_t y) {
    frame::ToolboxModes()[static_cast<size_t>(mode)].SelectedFunction = function;
    if (mode == 7) {
      layed::PatternsModeClick(x, y);
    } else {
      layed::ZonesModeClick(x, y);
    }
  }
  static void Move(int32_t x, int32_t y) { layed::DrawDragFeedback(1, x, y); }
  static void Step(int32_t x, int32_t y) { layed::StepCommandState(x, y); }
  static int32_t State() { return layed::Command().CommandState; }
  layed::LAYMAIN* main_ = nullptr;
};

TEST_F(PatternModes, AColumnLineTakesTwoClicksAndTheEndButtonTakesItBack) {
  Mode(7);
  Option(2);  // pattern 1, component side
  EXPECT_EQ(Lines(1)[0].status, 2);
  const size_t columns = Lines(2).size();
  Click(7, 0, 3000000, 4000000);
  ASSERT_EQ(State(), 214);
  EXPECT_FALSE(Main().F_OST(0).Visible());
  EXPECT_TRUE(Main().F_OST(2).Visible());
  EXPECT_FALSE(Main().F_OST(2).Enabled());
  EXPECT_FALSE(Main().F_OST(3).Visible());
  Move(3100000, 4000000);
  Move(10000000, 4000000);  // the frame's edge: the line stays inside
  Step(3100000, 4000000);
  EXPECT_EQ(State(), 0);
  std::vector<Item> after = Lines(2);
  ASSERT_EQ(after.size(), columns + 1);
  EXPECT_EQ(after.back().x, 3100000);
  EXPECT_EQ(after.back().y, 0);
  EXPECT_EQ(after.back().dy, 8000000);
  EXPECT_EQ(after.back().status, 3);
  EXPECT_TRUE(Main().F_OST(0).Visible());
  EXPECT_TRUE(Main().F_OST(3).Visible() && Main().F_OST(3).Enabled());

  Click(7, 0, 6000000, 4000000);
  ASSERT_EQ(State(), 214);
  Option(10);
  EXPECT_EQ(State(), 0);
  EXPECT_EQ(Lines(2).size(), columns + 1);

  // A line placed without a move lies on the snap grid (127,000).
  Click(7, 0, 6010000, 4000000);
  Step(6010000, 4000000);
  EXPECT_EQ(Lines(2).back().x, 5969000);

  // No pattern chosen: nothing is made.
  Main().F_OST(2).SetValue(false);
  Click(7, 0, 6000000, 4000000);
  EXPECT_EQ(State(), 0);
  EXPECT_EQ(Lines(2).size(), columns + 2);
}

// A line or zone the kernel refuses to add: no state, the buttons back,
// nothing added.
TEST_F(PatternModes, ALineOrZoneTheKernelRefusesGivesTheButtonsBack) {
  Mode(7);
  Option(2);
  const size_t columns = Lines(2).size();
  layedtest::Refuse().oaAddCall = 1;
  Click(7, 0, 3000000, 4000000);
  layedtest::Refuse() = {};
  EXPECT_EQ(State(), 0);
  EXPECT_EQ(Lines(2).size(), columns);
  EXPECT_TRUE(Main().F_OST(0).Visible());
  EXPECT_TRUE(Main().F_OST(3).Visible() && Main().F_OST(3).Enabled());
  Mode(8);
  layedtest::Refuse().oaAddCall = 1;
  Click(8, 0, 5000000, 4000000);
  layedtest::Refuse() = {};
  EXPECT_EQ(State(), 0);
  EXPECT_TRUE(Zones(1).empty());
  EXPECT_TRUE(Main().F_OST(0).Visible());
}

TEST_F(PatternModes, ARowIsDeletedAfterYesAndAShiftDropsOnlyLinesLeavingTheFrame) {
  Mode(7);
  Option(2);
  U().AnswerPopup("M_Yes", -1, "Delete Cell line ?");
  Click(7, 5, 5000000, 1016000);
  std::vector<Item> rows = Lines(1);
  ASSERT_EQ(rows.size(), 7u);  // 0 .. 7,112,000 but 1,016,000
  for (const Item& r : rows) EXPECT_NE(r.y, 1016000);
  const std::vector<Item> columns = Lines(2);

  Click(7, 6, 5000000, 4000000);
  ASSERT_EQ(State(), 217);
  EXPECT_EQ(Lines(1)[0].status, 4);
  Move(348000, 888001);
  Step(348000, 888001);
  EXPECT_EQ(State(), 0);
  // Rows move up by 888,001: the top one (7,112,000) leaves the frame.
  const std::vector<Item> shifted = Lines(1);
  ASSERT_EQ(shifted.size(), rows.size() - 1);
  for (size_t i = 0; i < shifted.size(); ++i) {
    EXPECT_EQ(shifted[i].y, rows[i].y + 888001);
    EXPECT_EQ(shifted[i].status, 2);
  }
  // Columns move right by 348,000: the last one lands on the edge and stays.
  const std::vector<Item> moved = Lines(2);
  ASSERT_EQ(moved.size(), columns.size());
  EXPECT_EQ(moved.back().x, 10000000);
  EXPECT_TRUE(Items(layed::PlacementPatterns().gridSymbol, 1).size() == shifted.size());  // no frame left

  // The end button puts the lines back unmoved and drops the frame.
  Click(7, 6, 5000000, 4000000);
  Option(10);
  EXPECT_EQ(State(), 0);
  EXPECT_EQ(Lines(1).size(), shifted.size());
  EXPECT_EQ(Lines(1)[0].y, shifted[0].y);
  EXPECT_EQ(Lines(1)[0].status, 2);
}

TEST_F(PatternModes, AWindowClosedDuringAShiftLeavesNoTemporaryFrame) {
  Mode(7);
  Option(2);
  Click(7, 6, 5000000, 4000000);
  ASSERT_EQ(State(), 217);
  std::string name = "QRTLAYED", exit = "QRTLAYED,EX";
  (*cls_)->NotifyMe(name, exit);
  EXPECT_FALSE(main_->Loaded());
  for (const Item& l : Lines(1)) {
    EXPECT_EQ(l.kind, KRN_ITEM_LINE);
    EXPECT_EQ(l.status, 2);
  }
}

// The host closing the window in the middle of a line or zone command keeps
// the design as it was before the command: a new line or zone is dropped, a
// moved one goes back.
struct CutShort {
  const char* name;
  int16_t mode;
  int32_t function, x, y, state;
};

class PatternModesCutShort : public PatternModes, public ::testing::WithParamInterface<CutShort> {};

TEST_P(PatternModesCutShort, ClosingTheWindowKeepsTheSymbolsAsBefore) {
  const CutShort& c = GetParam();
  Mode(c.mode);
  Option(c.mode == 7 ? 2 : 0);  // pattern 1 of the component side; the solder side's zones
  const auto all = [](int32_t symbol) {
    std::vector<std::array<int32_t, 6>> out;
    const int32_t items = S_SymbolItemArray(symbol);
    for (int32_t i = 1; i <= OA_GetCount(items); ++i) {
      ItemRecord r;
      if (I_ReadItem(OA_Object(items, i), r) != 0)
        out.push_back({r.kind, r.link, r.x, r.y, r.shape1, r.shape2});
    }
    return out;
  };
  const int32_t grid = layed::PlacementPatterns().gridSymbol, zones = layed::PlacementPatterns().zoneSymbol;
  if (c.state == 216) {
    Click(8, 0, 2032000, 2032000);
    Move(4064000, 3048000);
    Step(4064000, 3048000);
    ASSERT_EQ(Zones(2).size(), 1u);
  }
  const auto gridBefore = all(grid), zonesBefore = all(zones);
  Click(c.mode, c.function, c.x, c.y);
  ASSERT_EQ(State(), c.state);
  Move(c.x + 508000, c.y + 508000);
  Move(c.x + 1016000, c.y + 1016000);
  std::string name = "QRTLAYED", exit = "QRTLAYED,EX";
  (*cls_)->NotifyMe(name, exit);
  EXPECT_FALSE(main_->Loaded());
  EXPECT_EQ(all(grid), gridBefore);
  EXPECT_EQ(all(zones), zonesBefore);
}

INSTANTIATE_TEST_SUITE_P(LinesAndZones, PatternModesCutShort,
                         ::testing::Values(CutShort{"NewColumn", 7, 0, 3048000, 4064000, 214},
                                           CutShort{"NewRow", 7, 1, 3048000, 4064000, 213},
                                           CutShort{"MovedRow", 7, 3, 5000000, 1016000, 211},
                                           CutShort{"MovedColumn", 7, 2, 1016000, 5000000, 212},
                                           CutShort{"NewZone", 8, 0, 2032000, 2032000, 215},
                                           CutShort{"MovedZone", 8, 1, 2032000, 2032000, 216}),
                         [](const ::testing::TestParamInfo<CutShort>& info) { return info.param.name; });

// R13 stands upright: pins over -100,000..100,000 in x, outline over
// -120,000..120,000. With clearances and alignment 63,500 its cell is
// 444,500 wide (the outline's half plus clearance rounded up to 190,500 each
// side, and a clearance); on a board narrowed to 3,200,000 seven fit.
TEST_F(PatternModes, APatternFromAComponentAsksItsCountsAndNoChangesNothing) {
  for (const int32_t y : {0, 8000000}) {
    const int32_t bend = T_CoverBendPoint(10000000, y, 0);
    ASSERT_NE(bend, 0);
    ASSERT_NE(O_ChangePosition(T_BendPoint(bend), 3200000, y), 0);
  }
  auto& spacings = frame::Defaults().patternSpacings;
  const auto kept = spacings;
  spacings[1] = spacings[2] = spacings[3] = 63500;
  Mode(7);
  Option(2);
  const int32_t r13 = Component("R13");
  const LayoutComponentRecord r = Read(r13);
  layed::PatternGrid grid;
  ASSERT_EQ(layed::ComputePatternGrid(r13, false, grid), 0);
  EXPECT_EQ(grid.width, 444500);
  EXPECT_EQ(grid.height, 1460500);
  layed::PatternGeneration() = {1, 100, 100};
  const std::vector<Item> before = Lines(1);
  U().AnswerPopup("M_Yes", -1, "Pattern by R13");
  U().AnswerPopup("M_No");
  Click(7, 7, r.x, r.y);
  const std::string asked = U().Popups().back().question;
  // "As Setup" asks 100 by 100; only as many as fit are offered.
  EXPECT_NE(asked.find("\"Cols 7 Rows 6\""), std::string::npos) << asked;
  EXPECT_EQ(Lines(1).size(), before.size());
  EXPECT_EQ(layed::PlacementPatterns().patternCreated, 0);

  U().AnswerPopup("M_Yes", -1, "Pattern by R13");
  U().AnswerPopup("M_Yes", -1, "Cols 7 Rows 6");
  Click(7, 7, r.x, r.y);
  const std::vector<Item> rows = Lines(1), columns = Lines(2);
  ASSERT_GE(rows.size(), 2u);
  ASSERT_GE(columns.size(), 7u);
  for (const std::vector<Item>* lines : {&rows, &columns})
    for (const Item& l : *lines) {
      EXPECT_EQ(l.status, 2);
      EXPECT_EQ((lines == &rows ? l.y : l.x) % 63500, 0);
    }
  for (size_t k = 1; k < columns.size(); ++k) EXPECT_EQ(columns[k].x - columns[k - 1].x, 444500) << k;

  // A mirrored component on a component-side pattern is refused.
  ASSERT_NE(L_ChangeCompDispAttr(r13, r.rotation, 1), 0);
  U().AnswerPopup("M_Yes", -1, "Pattern by R13");
  U().AnswerBox(1, "Component must be unmirrored");
  Click(7, 7, r.x, r.y);
  EXPECT_EQ(Lines(1).size(), rows.size());
  // An alignment of 0 is taken as 1: the cell is the extent and clearance
  // unrounded, and the centring ends.
  ASSERT_NE(L_ChangeCompDispAttr(r13, r.rotation, 0), 0);
  spacings[3] = 0;
  ASSERT_EQ(layed::ComputePatternGrid(r13, false, grid), 0);
  EXPECT_EQ(grid.width, 430500);
  EXPECT_EQ(grid.columns, 7);
  spacings = kept;
}

TEST_F(PatternModes, AZoneStartsInsideTheFrameFollowsThePointerAndKeepsToItsSide) {
  Mode(8);
  Click(8, 0, -10, 4000000);
  EXPECT_EQ(State(), 0);
  EXPECT_TRUE(Main().F_OST(0).Visible());
  Click(8, 0, 5000000, 0);  // on the edge; the corner snaps to the 127,000 grid
  ASSERT_EQ(State(), 215);
  EXPECT_FALSE(Main().F_OST(0).Visible());
  Move(3000000, 1000000);
  Move(3000000, -5);  // outside: the corner stays
  Step(3000000, 1000000);
  std::vector<Item> zones = Zones(1);
  ASSERT_EQ(zones.size(), 1u);
  EXPECT_EQ(zones[0].x, 4953000);
  EXPECT_EQ(zones[0].y, 0);
  EXPECT_EQ(zones[0].dx, -1953000);
  EXPECT_EQ(zones[0].dy, 1000000);
  EXPECT_EQ(zones[0].status, 3);
  EXPECT_TRUE(Main().F_OST(0).Visible());

  Click(8, 1, 4000000, 1000000);
  ASSERT_EQ(State(), 216);
  Move(7000000, 2000000);
  Move(10500000, 2000000);  // its far corner left of the point: it would leave the frame
  Step(10500000, 2000000);
  zones = Zones(1);
  EXPECT_EQ(zones[0].x, 7000000);
  EXPECT_EQ(zones[0].y, 2000000);

  // On the solder side the component-side zone cannot be picked.
  Option(0);
  Click(8, 1, 6000000, 3000000);
  EXPECT_EQ(State(), 0);
  Click(8, 2, 6000000, 3000000);
  EXPECT_EQ(Zones(1).size(), 1u);
}

TEST(PatternPrefixes, TheLongestStarHeadWinsAnExactPrefixDecidesAndNothingMeansPatternOne) {
  std::array<layed::PrefixRow, layed::kPlacementPatterns> side{};
  side[1][0] = "R*";
  side[2][0] = "RN*";
  side[2][1] = "R1";
  side[3][0] = "*";
  side[3][1] = "Q*";
  struct Case {
    const char* name;
    int32_t pattern;
  };
  for (const Case& c : std::vector<Case>{
           {"RN5", 3}, {"R12", 2}, {"R1", 3}, {"R10", 2}, {"C1", 4}, {"Q7", 4}, {"", 1}, {"RN", 3}}) {
    EXPECT_EQ(layed::MatchPatternPrefix(c.name, side), c.pattern) << c.name;
  }
  side[3].fill("");
  EXPECT_EQ(layed::MatchPatternPrefix("C1", side), 1);
}

TEST_F(PatternModes, ADraggedComponentSnapsToItsPatternsCrossingRoundedUpToTheAlignment) {
  layed::PatternPrefixTable()[0][1][0] = "R*";
  const int32_t id = Component("R12");
  layed::Current().CurrentComponent = id;
  layed::Components().currentComponent = Read(id);
  std::array<int32_t, 4> pins{}, items{};
  L_FrameCompEntries(id, pins.data());
  L_FrameCompItems(id, items.data());
  const LayoutComponentRecord r = Read(id);
  const int64_t offsetX = r.x - std::min(pins[0], items[0]), offsetY = r.y - std::min(pins[1], items[1]);
  layed::SnapToPlacementGrid(1600000, -3000000);  // below the lowest row
  const LayoutComponentRecord& snapped = layed::Components().currentComponent;
  EXPECT_EQ(layed::ComponentCommand().PlacementPattern, 2);
  for (const auto& [got, line, offset] :
       {std::tuple{snapped.x, int64_t{1524000}, offsetX}, std::tuple{snapped.y, int64_t{0}, offsetY}}) {
    EXPECT_EQ(got % 63500, 0);
    EXPECT_GE(got - line - offset, 0);
    EXPECT_LT(got - line - offset, 63500);
  }
  // With alignment 63,500 a corner on a column at 32,000 gives an origin of
  // 127,000, which stays; one at 32,001 gives 127,001, rounded up to 190,500.
  ASSERT_EQ(offsetX, 95000);
  const std::array<int32_t, 4> board = layed::BoardFrame();
  for (const int32_t at : {32000, 32001})
    ASSERT_NE(layed::AddPatternLine(4, false, at, board, 98, layed::kCellStored), 0);
  layed::Components().currentComponent = Read(id);
  layed::ComponentCommand().PatternTablesStale = true;
  for (const auto& [pointer, origin] : {std::pair{32000, 127000}, std::pair{40000, 190500}}) {
    layed::SnapToPlacementGrid(pointer, 0);
    EXPECT_EQ(snapped.x, origin) << pointer;
  }
  // An alignment of 0 is taken as 1: the corner lands on the crossing.
  frame::Defaults().patternSpacings[3] = 0;
  layed::SnapToPlacementGrid(1600000, -3000000);
  EXPECT_EQ(snapped.x, 1524000 + offsetX);
  EXPECT_EQ(snapped.y, offsetY);
  frame::Defaults().patternSpacings[3] = 63500;
}

// Moving a component with "Snap to the placement pattern" down: it lands on
// its pattern's crossing and the message line names the pattern.
TEST_F(PatternModes, AComponentMovedOnItsPatternNamesItOnTheMessageLine) {
  layed::PatternPrefixTable()[0][1][0] = "R*";
  const int32_t id = Component("R12");
  Function(4);
  ClickBoard(6400000, 1200000);
  ASSERT_EQ(layed::Command().CommandState, layed::kMoveComponentState);
  Option(5);
  MoveTo(2100000, 3100000);
  const std::string line = Main().F_MsgLine.Caption();
  EXPECT_NE(line.find(" [Comp.Side]  Component is relocated by placement pattern :  2"), std::string::npos)
      << line;
  ClickBoard(2100000, 3100000);
  EXPECT_EQ(State(), 0);
  // Column 2,032,000 and row 3,048,000 of pattern 2 with R12's corner
  // offset (95,000, 170,000), rounded up to the alignment.
  EXPECT_EQ(Read(id).x, 2159000);
  EXPECT_EQ(Read(id).y, 3238500);
  // A column added since: the next drag reads the lines anew and takes it.
  ASSERT_NE(layed::AddPatternLine(4, false, 2300000, layed::BoardFrame(), 98, layed::kCellStored), 0);
  U().AnswerPopup("M_Yes", -1, "Select R12/1");
  ClickBoard(2159000, 3100000);  // below C8, on a pin
  ASSERT_EQ(layed::Command().CommandState, layed::kMoveComponentState);
  ASSERT_TRUE(Main().F_OST(5).Value());
  MoveTo(2350000, 3100000);
  ClickBoard(2350000, 3100000);
  EXPECT_EQ(Read(id).x, 2413000);
  EXPECT_EQ(Read(id).y, 3238500);
}

// A package of pads alone (a fiducial, a test point) or of graphic items
// alone is sized and snapped by what it has: its corner lands on the
// crossing and its cell fits its pads.
TEST_F(PatternModes, APackageWithoutGraphicItemsSnapsAndGeneratesByItsPads) {
  const int32_t id = Component("R12");
  const LayoutComponentRecord r = Read(id);
  const int32_t items = S_SymbolItemArray(r.packageId);
  for (int32_t k = OA_GetCount(items); k >= 1; --k) {
    ItemRecord item;
    if (I_ReadItem(OA_Object(items, k), item) != 0 && item.kind != KRN_ITEM_TEXT) OA_Delete(items, k);
  }
  std::array<int32_t, 4> pins{}, none{};
  ASSERT_NE(L_FrameCompEntries(id, pins.data()), 0);
  ASSERT_EQ(L_FrameCompItems(id, none.data()), 0);
  layed::Current().CurrentComponent = id;
  layed::Components().currentComponent = r;
  layed::ComponentCommand().PatternTablesStale = true;
  layed::SnapToPlacementGrid(1600000, 1100000);  // pattern 1: column 1,524,000, row 1,016,000
  const LayoutComponentRecord& snapped = layed::Components().currentComponent;
  for (const auto& [got, line, corner] : {std::tuple{snapped.x - r.x + pins[0], 1524000, 0},
                                          std::tuple{snapped.y - r.y + pins[1], 1016000, 1}}) {
    EXPECT_GE(got, line) << corner;
    EXPECT_LT(got, line + 63500) << corner;
  }
  // Pads 145,000 by 310,000 about the origin with 63,500 of clearance,
  // rounded to the alignment.
  auto& spacings = frame::Defaults().patternSpacings;
  const auto kept = spacings;
  spacings[1] = spacings[2] = spacings[3] = 63500;
  layed::PatternGrid grid;
  ASSERT_EQ(layed::ComputePatternGrid(id, false, grid), 0);
  spacings = kept;
  EXPECT_EQ(grid.width, 444500);
  EXPECT_EQ(grid.height, 571500);
}

// A zone or line taken up for a move leaves the view at once, so that it is
// seen only where it is put down: the top edge of a zone moved away, and a
// row line moved away, show nothing of their colour where they were.
TEST_F(PatternModes, AMovedZoneOrLineLeavesNoPictureBehind) {
  const int32_t dc = Main().ViewPicture.hDC();
  // Pixels of the view along the board points from (x1, y) to (x2, y) that
  // have `colour`; the colour found at the middle when 0.
  const auto count = [dc](int32_t y, int32_t x1, int32_t x2, uint32_t& colour) {
    const rt::gdi::Image image = rt::gdi::SurfaceImage(dc).value();
    rt::gdi::Point a{x1, y}, b{x2, y};
    rt::gdi::LPtoDP(dc, &a, 1);
    rt::gdi::LPtoDP(dc, &b, 1);
    if (colour == 0) colour = image.At((a.x + b.x) / 2, a.y);
    int n = 0;
    for (int32_t x = a.x + 3; x <= b.x - 3; ++x) n += image.At(x, a.y) == colour ? 1 : 0;
    return n;
  };
  Mode(8);
  Function(0);
  ClickBoard(1270000, 1270000);
  MoveTo(3810000, 2540000);
  ClickBoard(3810000, 2540000);
  uint32_t zone = 0;
  const int edge = count(2540000, 1270000, 3810000, zone);
  ASSERT_GT(edge, 50);
  Function(1);
  ClickBoard(1270000, 1905000);
  ASSERT_EQ(State(), 216);
  MoveTo(5080000, 5080000);
  MoveTo(6350000, 5080000);
  ClickBoard(6350000, 5080000);
  EXPECT_EQ(count(2540000, 1270000, 3810000, zone), 0);
  EXPECT_EQ(count(6350000, 6350000, 8890000, zone), edge);

  Mode(7);
  Option(2);
  uint32_t line = 0;
  const int row = count(4064000, 6100000, 9000000, line);
  ASSERT_GT(row, 50);
  Function(3);
  ClickBoard(7000000, 4064000);
  ASSERT_EQ(State(), 211);
  MoveTo(7000000, 4572000);
  ClickBoard(7000000, 4572000);
  EXPECT_EQ(count(4064000, 6100000, 9000000, line), 0);
  EXPECT_EQ(count(4572000, 6100000, 9000000, line), row);
}

}  // namespace
