// The placement patterns and keep-off zones in the design: the two symbols
// and the default patterns a board gets, the lines re-spanned over a resized
// outline, and the View menus that show one pattern of a side.
#include "layout/modes/placement_cells.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/layout/data/kernel_refusals.h"
#include "tests/layout/window/tools_fixture.h"

namespace {

using layedtest::U;

struct Line {
  int32_t link, status, layerByte, x, y, dx, dy;
  bool operator==(const Line&) const = default;
};

class PlacementCells : public layedtest::EditorTools {
 protected:
  void SetUp() override {
    EditorTools::SetUp();
    main_ = &Start(JobDir());
  }
  static std::vector<Line> Items(int32_t symbol) {
    std::vector<Line> out;
    const int32_t items = S_SymbolItemArray(symbol);
    for (int32_t i = 1; i <= OA_GetCount(items); ++i) {
      ItemRecord r;
      if (I_ReadItem(OA_Object(items, i), r) == 0) continue;
      out.push_back({r.link, r.status, r.layerByte, r.x, r.y, r.shape1, r.shape2});
    }
    return out;
  }
  static std::vector<Line> Grid() { return Items(layed::PlacementPatterns().gridSymbol); }
  static std::vector<Line> Linked(int32_t link) {
    std::vector<Line> out;
    for (const Line& l : Grid())
      if (l.link == link) out.push_back(l);
    return out;
  }
  // Every row and column line of the pattern whose rows are `rowLink`.
  static void ExpectPattern(int32_t rowLink, int32_t status, int32_t layerByte) {
    for (const int32_t link : {rowLink, rowLink + 1})
      for (const Line& l : Linked(link)) {
        EXPECT_EQ(l.status, status) << link;
        EXPECT_EQ(l.layerByte, layerByte) << link;
      }
  }
  int32_t CheckedEntries() const {
    int32_t n = 0;
    for (int16_t i = 1; i <= 4; ++i) n += main_->M_PlcCellC(i).Checked() + main_->M_PlcCells(i).Checked();
    return n;
  }
  // The outline's far corners moved from (5,000,000, 5,000,000) to (x2, y2).
  static void Resize(int32_t x2, int32_t y2) {
    for (const auto& [from, to] : {std::pair{std::pair{5000000, 0}, std::pair{x2, 0}},
                                   {{5000000, 5000000}, {x2, y2}},
                                   {{0, 5000000}, {0, y2}}}) {
      const int32_t id = T_CoverBendPoint(from.first, from.second, 0);
      ASSERT_NE(id, 0);
      ASSERT_NE(O_ChangePosition(T_BendPoint(id), to.first, to.second), 0);
    }
  }
  void Up() {
    std::string name = "QRTLAYED", command = "QRTLAYED,UP";
    (*cls_)->NotifyMe(name, command);
  }
  layed::LAYMAIN* main_ = nullptr;
};

TEST_F(PlacementCells, ANewBoardGetsBothSymbolsThePrototypeAndEightDefaultPatterns) {
  const int32_t h = DB_CurHier();
  ASSERT_NE(h, 0);
  EXPECT_EQ(layed::PlacementPatterns().gridSymbol, -h - 600);
  EXPECT_EQ(layed::PlacementPatterns().zoneSymbol, -h - 500);
  EXPECT_STREQ(O_GetName(S_Symbol(-h - 600)), "GridSymbol");
  EXPECT_STREQ(O_GetName(S_Symbol(-h - 500)), "ZoneSymbol");
  const std::vector<Line> zones = Items(-h - 500);
  ASSERT_EQ(zones.size(), 1u);
  EXPECT_EQ(zones[0].link, 3);
  EXPECT_EQ(zones[0].dx, 5000000);
  EXPECT_EQ(zones[0].dy, 5000000);

  std::map<int32_t, std::vector<int32_t>> at;
  for (const Line& l : Grid()) {
    EXPECT_EQ(l.status, 1);
    EXPECT_EQ(l.layerByte, l.link <= 8 ? 98 : 125);
    const bool row = l.link % 2 == 1;
    EXPECT_EQ(row ? l.dy : l.dx, 0);
    EXPECT_EQ(row ? l.dx : l.dy, 5000000);
    at[l.link].push_back(row ? l.y : l.x);
  }
  ASSERT_EQ(at.size(), 16u);
  for (int32_t link = 1; link <= 16; link += 2) {
    EXPECT_EQ(at[link], (std::vector<int32_t>{0, 1016000, 2032000, 3048000, 4064000})) << link;
    EXPECT_EQ(at[link + 1].size(), 10u);
    EXPECT_EQ(at[link + 1].back(), 4572000);
  }
}

TEST_F(PlacementCells, UpReSpansEveryLineOverAResizedOutlineAndLeavesAnUnchangedOneAlone) {
  const std::vector<Line> before = Grid();
  Up();
  ASSERT_TRUE(Grid() == before);
  Resize(6000000, 3000000);
  Up();
  const std::vector<Line> after = Grid();
  ASSERT_EQ(after.size(), before.size());  // lines now outside the frame stay
  for (size_t i = 0; i < after.size(); ++i) {
    const Line& a = after[i];
    const Line& b = before[i];
    if (a.link % 2 == 1) {
      EXPECT_EQ(a.y, b.y);
      EXPECT_EQ(a.x, 0);
      EXPECT_EQ(a.dx, 6000000);
    } else {
      EXPECT_EQ(a.x, b.x);
      EXPECT_EQ(a.y, 0);
      EXPECT_EQ(a.dy, 3000000);
    }
  }
  const std::vector<Line> zones = Items(layed::PlacementPatterns().zoneSymbol);
  EXPECT_EQ(zones[0].dx, 6000000);
  EXPECT_EQ(zones[0].dy, 3000000);
}

// A load without the frame prototype, which the kernel refuses to make
// again: error 11, and the window shuts down.
TEST_F(PlacementCells, APrototypeThatCannotBeMadeAgainShowsError11AndClosesTheWindow) {
  const int32_t zones = S_SymbolItemArray(layed::PlacementPatterns().zoneSymbol);
  ASSERT_EQ(OA_GetCount(zones), 1);
  ASSERT_NE(OA_Delete(zones, 1), 0);
  layedtest::Refuse().oaAddCall = 1;
  U().AnswerBox(1, "Can't create prototype of board frame");
  EXPECT_FALSE(layed::LoadPlacementCellSymbols());
  layedtest::Refuse() = {};
  EXPECT_FALSE(main_->Loaded());
  EXPECT_EQ(OA_GetCount(zones), 0);
}

TEST_F(PlacementCells, TheViewMenusShowOnePatternOfASideAndPatternsOffHidesIt) {
  U().ClickMenu(main_->M_PlcCells(2));
  ExpectPattern(11, 2, 125);
  EXPECT_EQ(Linked(1)[0].status, 1);
  EXPECT_EQ(CheckedEntries(), 1);
  EXPECT_TRUE(main_->M_PlcCells(2).Checked());
  EXPECT_EQ(main_->M_SPlCells.Caption(), "Placement Cells ( SS )");
  EXPECT_EQ(main_->M_PlcCells(2).Caption(), "Pattern # 2");
  // "Patterns Off" of the solder side: stored again on its plain layer.
  U().ClickMenu(main_->M_PlcCellOffS);
  ExpectPattern(11, 1, 29);
  EXPECT_EQ(CheckedEntries(), 0);
  U().ClickMenu(main_->M_PlcCells(2));

  // Another pattern hides the first, which gets its plain side layer back.
  U().ClickMenu(main_->M_PlcCellC(1));
  EXPECT_EQ(Linked(11)[0].status, 1);
  EXPECT_EQ(Linked(11)[0].layerByte, 29);
  EXPECT_EQ(Linked(2)[0].status, 2);
  EXPECT_EQ(Linked(2)[0].layerByte, 98);
  EXPECT_EQ(CheckedEntries(), 1);

  U().ClickMenu(main_->M_PlcCellOff);
  ExpectPattern(1, 1, 2);
  EXPECT_EQ(CheckedEntries(), 0);

  // In the Placement Patterns mode the menus are disabled and do nothing.
  U().ClickMenu(main_->M_FSI(7));
  EXPECT_FALSE(main_->M_PlCells.Enabled());
  main_->M_PlcCells(3).Click.raise();
  EXPECT_EQ(Linked(13)[0].status, 1);
  EXPECT_EQ(CheckedEntries(), 0);
}

}  // namespace
