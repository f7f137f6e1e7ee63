// A placed dimension made into items on given geometry: a linear one of
// three lines and its value, an angular one with its arc, arrowheads and
// three texts along the text direction, and one that cannot be made whole
// leaving nothing behind.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

#include "frame/system_tables.h"
#include "layout/data/items.h"
#include "platform/kernel.h"
#include "platform/kernel_test.h"
#include "platform/runtime/user/user.h"
#include "post/editor/edit_vars.h"
#include "post/editor/item_feedback.h"
#include "post/services/design_context.h"
#include "post/services/output_settings.h"
#include "tests/post/editor/item_editor_fixture.h"

namespace {

using layps::EditVars;
using layps::testing::ItemEditor;
using layps::testing::kMm;

class DimensionItems : public ItemEditor {
 protected:
  int32_t StartDimensions(layps::POSTMAIN& main) {
    main.EnterEnvironment(3);
    const int32_t symbol = layps::SpecialSymbols().edited;
    // An item of the symbol already using link 1.
    ItemRecord r;
    r.kind = 1;
    r.status = 1;
    r.link = 1;
    r.shape1 = kMm;
    EXPECT_NE(OA_Add(S_SymbolItemArray(symbol), I_MakeItem(r)), 0);
    frame::Tables().textSizeTable[17] = {10, 12, 2540};  // text size 1
    frame::Tables().textSizeTable[18] = {20, 24, 5080};  // text size 2
    layps::DimensionSettings& s = layps::OutputSettings().dimension;
    s.DimLineWM = 25400;
    s.DimMTsize = 1;
    s.DimPTsize = 2;
    s.DimSTsize = 2;
    return symbol;
  }
  static std::vector<ItemRecord> Items(int32_t symbol, int32_t from) {
    std::vector<ItemRecord> items;
    const int32_t array = S_SymbolItemArray(symbol);
    for (int32_t k = from; k <= OA_GetCount(array); ++k) {
      ItemRecord r;
      I_ReadItem(OA_Object(array, k), r);
      items.push_back(r);
    }
    return items;
  }
  static void Linear() { layps::testing::SetLinearDimension(); }
};

TEST_F(DimensionItems, ALinearDimensionIsThreeLinesAndItsValueUnderOneNewLink) {
  layps::POSTMAIN& main = StartOnBoard();
  const int32_t symbol = StartDimensions(main);
  layps::OutputSettings().dimension.DimArrow = 0;
  Linear();
  layps::CreateDimension(1);
  const std::vector<ItemRecord> made = Items(symbol, 2);
  ASSERT_EQ(made.size(), 4u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(made[i].kind, 1);
  EXPECT_EQ(made[3].kind, 6);
  std::set<int32_t> links;
  for (const ItemRecord& r : made) links.insert(r.link);
  ASSERT_EQ(links.size(), 1u);
  EXPECT_NE(*links.begin(), 1);
  EXPECT_NE(*links.begin(), 0);
  // The dimension line from its start to its end, in the line width.
  EXPECT_EQ(std::vector({made[2].x, made[2].y, made[2].shape1, made[2].shape2, made[2].width}),
            std::vector({10 * kMm, 20 * kMm, 30 * kMm, 0, 25400}));
  EXPECT_EQ(std::vector({made[3].x, made[3].y, made[3].shape1, made[3].shape2, made[3].width}),
            std::vector({20 * kMm, 22 * kMm, 10, 12, 2540}));
}

TEST_F(DimensionItems, AnAngularDimensionHasItsArcArrowsAndTextsAlongTheDirection) {
  layps::POSTMAIN& main = StartOnBoard();
  const int32_t symbol = StartDimensions(main);
  layps::OutputSettings().dimension.DimArrow = -1;
  Linear();
  layps::PostEditVars& v = EditVars();
  layps::DimensionGeometry& g = v.Dimension;
  v.DimCentreX = 10 * kMm, v.DimCentreY = 10 * kMm;
  g.arcExt1 = {30.0 * kMm, 10.0 * kMm};
  g.arcExt2 = {10.0 * kMm, 30.0 * kMm};
  g.arcRadius = 15 * kMm;
  g.startMilli = 0;
  g.sweepMilli = 90000;
  g.arrow1 = {{{25.0 * kMm, 10.5 * kMm}, {25.0 * kMm, 9.5 * kMm}, {26.0 * kMm, 10.0 * kMm}}};
  g.arrow2 = {{{10.5 * kMm, 25.0 * kMm}, {9.5 * kMm, 25.0 * kMm}, {10.0 * kMm, 26.0 * kMm}}};
  g.textAngleMilli = 90000;
  g.prefixText = "A=";
  g.suffixText = " deg";
  g.withPrefix = g.withSuffix = -1;
  g.valueText = "90.0";
  layps::CreateDimension(2);
  const std::vector<ItemRecord> made = Items(symbol, 2);
  ASSERT_EQ(made.size(), 8u);
  const std::vector<int32_t> kinds = {1, 1, 5, 2, 2, 6, 6, 6};
  for (size_t i = 0; i < made.size(); ++i) EXPECT_EQ(made[i].kind, kinds[i]) << i;
  EXPECT_EQ(std::vector({made[2].shape1, made[2].shape2, made[2].shape3}), std::vector({15 * kMm, 0, 90000}));
  for (size_t i : {3u, 4u}) EXPECT_EQ(made[i].style, 16);
  EXPECT_EQ(std::vector({made[3].x, made[3].y, made[3].shape3, made[3].shape4}),
            std::vector({25 * kMm, 10 * kMm + 50000, kMm, -50000}));
  // Turned 90 degrees the texts stack upwards, each starting where the one
  // before ends.
  for (size_t i = 5; i < 8; ++i) {
    EXPECT_EQ(made[i].rotation, 90000);
    EXPECT_EQ(made[i].x, 20 * kMm);
  }
  EXPECT_EQ(made[5].y, 22 * kMm);
  EXPECT_GT(made[6].y, made[5].y);
  EXPECT_GT(made[7].y, made[6].y);
  EXPECT_EQ(made[5].shape1, 20);  // the prefix in its own size
  EXPECT_EQ(made[6].shape1, 10);
}

// A dimension turned 90 degrees on the solder side: its prefix, value and
// suffix stack upwards one after the other as on the component side (there
// mirrored, on layer 31), not downwards over each other.
TEST_F(DimensionItems, SolderSideTextsStackAlongTheDirectionAsOnTheComponentSide) {
  layps::POSTMAIN& main = StartOnBoard();
  const int32_t symbol = StartDimensions(main);
  layps::OutputSettings().dimension.DimArrow = 0;
  std::vector<std::array<int32_t, 2>> spans[2];  // the texts' extents in y, per side
  for (int32_t side : {0, 1}) {
    if (side == 1) main.M_LaySold.Click.raise();
    Linear();
    layps::DimensionGeometry& g = EditVars().Dimension;
    g.textAngleMilli = 90000;
    g.prefixText = "A=";
    g.suffixText = " mm";
    g.withPrefix = g.withSuffix = -1;
    const int32_t array = S_SymbolItemArray(symbol);
    const int32_t before = OA_GetCount(array);
    layps::CreateDimension(1);
    S_SetCompLocation(0, 0, 0, 0);
    for (int32_t k = before + 1; k <= OA_GetCount(array); ++k) {
      ItemRecord r;
      I_ReadItem(OA_Object(array, k), r);
      EXPECT_EQ(r.layerByte & 31, side == 0 ? 0 : 31);
      int32_t frame[4] = {};
      if (r.kind == 6 && I_FrameItem(OA_Object(array, k), frame) != 0)
        spans[side].push_back({frame[1], frame[3]});
    }
  }
  ASSERT_EQ(spans[0].size(), 3u);
  for (size_t i = 0; i + 1 < spans[0].size(); ++i) EXPECT_LT(spans[0][i][0], spans[0][i + 1][0]);
  EXPECT_EQ(spans[1], spans[0]);
}

TEST_F(DimensionItems, ADimensionThatCannotBeMadeWholeLeavesNothingAndBeeps) {
  layps::POSTMAIN& main = StartOnBoard();
  const int32_t symbol = StartDimensions(main);
  layps::OutputSettings().dimension.DimArrow = 0;
  Linear();
  const size_t beeps = Beeps();
  KRN_FailCreation(1);  // the value text
  layps::CreateDimension(1);
  EXPECT_EQ(OA_GetCount(S_SymbolItemArray(symbol)), 1);
  EXPECT_EQ(Beeps(), beeps + 1);
}

}  // namespace
