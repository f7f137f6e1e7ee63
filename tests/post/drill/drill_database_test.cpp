// The NC-drill database: the tool precision, the hole rule with its patch
// filter and multiple-hole check, the collection of pin and via holes, and
// the tool sequencing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kernel.h"
#include "post/drill/drill_database.h"
#include "post/drill/target_holes.h"
#include "tests/post/drill/drill_test_board.h"

namespace layps {
namespace {

using DrillDatabaseTest = testing::DrillBoard;

TEST_F(DrillDatabaseTest, ToolPrecision) {
  struct Case {
    int32_t toolUnit, decimals, diameter, expected;
  };
  const Case cases[] = {
      {1, 1, 85000, 90000},  // 0.85 mm with one decimal: 0.9
      {0, 3, 80000, 78740},  // 0.8 mm in inches: 0.031
      {1, 1, 80000, 80000},   {1, 0, 100000, 100000},
      {1, 2, 123456, 123000}, {1, 0, 20000, 20000},  // rounds to 0: the diameter as read stays
  };
  for (const Case& c : cases) {
    OutputSettings().drill.Toolunt = c.toolUnit;
    (c.toolUnit == 0 ? OutputSettings().drill.Tooldgtinch : OutputSettings().drill.Tooldgt) = c.decimals;
    EXPECT_EQ(ToToolPrecision(c.diameter), c.expected) << c.diameter;
  }
  EXPECT_EQ(ToolSizeText(100000, 1, 0), "1.");
  EXPECT_EQ(ToolSizeText(80000, 0, 3), "0.031");
}

TEST_F(DrillDatabaseTest, AddingHolesFiltersCountsAndFindsDuplicates) {
  DrillRun().multipleHoleCheck = true;
  OutPatch()[3] = 0;
  AddDrillHole(0, 85000, 0, 100, 200, "U2/3");
  AddDrillHole(0, 90000, 0, 100, 200, "U12/3");   // same tool at the same place
  AddDrillHole(0, 120000, 0, 100, 200, "U12/5");  // another diameter: drilled
  AddDrillHole(0, 0, 0, 300, 300, "C1/1");
  AddDrillHole(3, 0, 0, 300, 300, "X/1");  // patch off: not even counted
  AddDrillHole(3, 80000, 0, 700, 700, "X/2");
  AddDrillHole(0, 90000, 1, 900, 900, "PTARGET");
  const NcDrillDatabase& db = DrillDatabase();
  EXPECT_EQ(db.HoleCount(), 3);
  EXPECT_EQ(db.repeatedCount, 2);
  EXPECT_EQ(db.onceCount, 1);
  EXPECT_EQ(db.zeroDiameterCount, 1);
  EXPECT_EQ(db.duplicateCount, 1);
  ASSERT_EQ(db.duplicates.size(), 2u);
  EXPECT_EQ(db.duplicates[1].name, "U12/3");
  EXPECT_EQ(db.ToolCount(0), 2);
  EXPECT_EQ(db.ToolCount(3), 0);
  EXPECT_EQ(db.RepeatedHoles[0][1], 1);
  EXPECT_EQ(db.OnceHoles[0][1], 1);
  EXPECT_EQ(db.RepeatedHoles[0][0], 2);
}

TEST_F(DrillDatabaseTest, ToolSequencingMovesTheCounts) {
  for (int32_t d : {100000, 80000, 120000, 80000}) AddDrillHole(0, d, 0, d, 0, "H");
  AddDrillHole(0, 120000, 1, 5, 5, "PTARGET");
  SortPatchTools();
  const NcDrillDatabase& db = DrillDatabase();
  EXPECT_EQ(db.ToolDiameter[0], (std::vector<int32_t>{3, 80000, 100000, 120000}));
  EXPECT_EQ(db.RepeatedHoles[0], (std::vector<int32_t>{4, 2, 1, 1}));
  EXPECT_EQ(db.OnceHoles[0], (std::vector<int32_t>{1, 0, 0, 1}));
}

TEST_F(DrillDatabaseTest, CollectsPinsAndViasOfTheBoard) {
  MakeBoard();
  DrillRun().multipleHoleCheck = true;
  int32_t error = -1;
  CollectPinAndViaHoles(error);
  EXPECT_EQ(error, 0);
  const NcDrillDatabase& db = DrillDatabase();
  EXPECT_EQ(db.repeatedCount, 24 + 2 + 2);  // three DIP8, R1, two through vias
  EXPECT_EQ(db.zeroDiameterCount, 2);
  EXPECT_EQ(db.holes[1], (DrillHoleRecord{0, 0, 80000, 1000000, 1000000}));
  // The buried via alone with its sandwich.
  OutputSettings().drill.CmpHole = 0;
  OutputSettings().drill.ThruVia = 0;
  OutputSettings().drill.BurdVia = 1;
  DrillRun().wantedViaMask = 0x3C;
  CollectPinAndViaHoles(error);
  ASSERT_EQ(db.HoleCount(), 1);
  EXPECT_EQ(db.holes[1].X, 8000000);
}

// A pin or via whose pad stack cannot be read gets no hole, not the
// diameter of the one before it.
TEST_F(DrillDatabaseTest, UnreadablePadStacksDrillNothing) {
  MakePackage(1, "TWO", 2, 80000);
  S_ChangeEntryPA(1, 2, 7, 0, 0);  // pad stack 7 does not exist
  ASSERT_NE(L_CreateComponent(1, "U1", 1, 0, 1, 0, 0, 0, 0), 0);
  MakeViaPadStack(1, 40000);
  ASSERT_NE(V_CreateVia(1, 0, 10, 10, 1, KRN_VIA_THROUGH_MASK), 0);
  ASSERT_NE(V_CreateVia(2, 0, 20, 20, 9, KRN_VIA_THROUGH_MASK), 0);
  int32_t error = 0;
  CollectPinAndViaHoles(error);
  const NcDrillDatabase& db = DrillDatabase();
  ASSERT_EQ(db.HoleCount(), 2);
  EXPECT_EQ(db.holes[1].Diameter, 80000);
  EXPECT_EQ(db.holes[2].X, 10);
}

TEST_F(DrillDatabaseTest, TargetAndCouponHoles) {
  CamExtrasRecord& r = CamExtras().record;
  r.PinTargetFlags = 0x1FF;
  r.PunchHoleDiameter = 320000;
  r.AreaWidth = 2400000;
  r.AreaGap = 100000;
  CamExtras().CouponPadSize = 150000;
  CamExtras().CouponDrillSize = 90000;
  AddTargetHoles(r.PinTargetFlags, 10000000, 8000000, 0, 0, 10000000, 8000000);
  AddCouponHoles(1, 10000000, 8000000, 0, 0, 10000000, 8000000);
  const NcDrillDatabase& db = DrillDatabase();
  ASSERT_EQ(db.HoleCount(), 9 + 36);
  EXPECT_EQ(db.onceCount, 45);
  EXPECT_EQ(db.OnceHoles[0][1], 9);
  EXPECT_EQ(db.OnceHoles[0][2], 36);
  // Neighbouring pads of a coupon row lie 250,000 apart.
  const DrillHoleRecord& a = db.holes[10];
  const DrillHoleRecord& b = db.holes[11];
  EXPECT_EQ(std::abs(b.X - a.X) + std::abs(b.Y - a.Y), 250000);
  for (int32_t i = 1; i <= 9; ++i) EXPECT_EQ(db.holes[static_cast<size_t>(i)].Diameter, 320000);
  // Patch 0 off: no extras at all.
  DrillDatabase() = NcDrillDatabase{};
  OutPatch()[0] = 0;
  AddTargetHoles(r.PinTargetFlags, 10000000, 8000000, 0, 0, 10000000, 8000000);
  EXPECT_EQ(DrillDatabase().HoleCount(), 0);
}

}  // namespace
}  // namespace layps
