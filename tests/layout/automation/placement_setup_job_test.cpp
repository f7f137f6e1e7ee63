// Placement set up through its dialogs and run through the host on the
// example with its unlocked components moved off the board
// (jobs/placement_setup.qjs): every component ends inside the outline by the
// chosen board-edge clearance and apart from the others by the typed x and y
// clearances; the grid symbol holds the prefixes as the placement engine
// reads them, and a new start shows them again (jobs/placed_prefixes.qjs).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "layout/data/items.h"
#include "platform/kernel.h"
#include "platform/kernel_test.h"
#include "platform/runtime/testing/testing.h"
#include "qrt_paths.h"
#include "tests/layout/window/placed_board.h"

namespace {

constexpr int32_t kLocked = 32;
constexpr int64_t kClearanceX = 101600, kClearanceY = 76200, kBoardEdge = 190500;

std::vector<int32_t> Components() {
  std::vector<int32_t> ids;
  const int32_t map = DB_LayCompMap();
  int32_t cursor = OM_GetFirst(map);
  for (int32_t id = OM_SearchMask(map, cursor, 0, 0); id != 0; id = OM_SearchMask(map, cursor, 0, 0))
    ids.push_back(id);
  return ids;
}

// The grid symbol's texts as "link:text" in item order, with their fixed
// fields checked.
std::vector<std::string> GridTexts() {
  std::vector<std::string> texts;
  const int32_t map = DB_SymbMap();
  int32_t cursor = OM_GetFirst(map);
  const int32_t symbol = OM_SearchName(map, cursor, "GridSymbol");
  EXPECT_NE(symbol, 0);
  if (symbol == 0) return texts;
  const int32_t items = S_SymbolItemArray(symbol);
  for (int32_t i = 1; i <= OA_GetCount(items); ++i) {
    ItemRecord r;
    if (I_ReadItem(OA_Object(items, i), r) == 0 || r.kind != KRN_ITEM_TEXT) continue;
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.x, 0);
    EXPECT_EQ(r.y, 0);
    EXPECT_EQ(r.shape1, 0);
    EXPECT_EQ(r.shape2, 0);
    EXPECT_EQ(r.layerByte, 0);
    texts.push_back(std::to_string(r.link) + ":" + (r.text == nullptr ? "" : r.text));
  }
  return texts;
}

class PlacementSetupJob : public ::testing::Test {
 protected:
  void SetUp() override {
    KRN_ResetForTests();
    driveC_ = rt::testing::Fixture::TempRoot() + "/placement-c";
    std::filesystem::create_directories(driveC_);
  }
  void TearDown() override { KRN_ResetForTests(); }
  void Run(const char* job) {
    const std::string command = std::string(QRT_BINARY_DIR) + "/bin/qarto32 --drive-c " + driveC_ + " " +
                                QRT_SOURCE_DIR + "/tests/layout/automation/jobs/" + job;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  std::string C(const char* name) const { return driveC_ + "/" + name; }
  rt::testing::Fixture fixture_;
  std::string driveC_;
};

TEST_F(PlacementSetupJob, DialogSettingsReachTheEngineAndThePrefixesTheDesign) {
  ASSERT_EQ(DB_LoadDataBase((std::string(QRT_SOURCE_DIR) + "/examples/design/EXAMPLE.QDB").c_str()), 1)
      << DB_GetLastError();
  int32_t outline[4] = {};
  ASSERT_NE(T_FrameTraceLines(-1, 63, outline), 0);
  int32_t moved = 0;
  for (int32_t id : Components()) {
    LayoutComponentRecord r;
    ASSERT_EQ(L_ReadComponent(id, r), 1);
    if ((r.status & kLocked) != 0) continue;
    ASSERT_NE(O_ChangePosition(L_Component(id), outline[2] + 3000000 + 500000 * moved, outline[1]), 0);
    ++moved;
  }
  ASSERT_GT(moved, 0);
  ASSERT_EQ(DB_SaveDataBase(C("BOARD.QDB").c_str()), 1) << DB_GetLastError();
  KRN_ResetForTests();
  Run("placement_setup.qjs");

  ASSERT_EQ(DB_LoadDataBase(C("PLACED.QDB").c_str()), 1) << DB_GetLastError();
  EXPECT_GT(layedtest::ExpectPlacedApart(kBoardEdge, kClearanceX, kClearanceY), 0U);
  EXPECT_EQ(GridTexts(), (std::vector<std::string>{"21:IC", "28:J", "31:U", "31:R", "31:C", "37:Q"}));
  KRN_ResetForTests();
  Run("placed_prefixes.qjs");
}

}  // namespace
