// The heat-relief pad symbol: entry kinds by class, entries found by pin and
// layer, a pad that cannot be read staying out of the artwork.
#include <gtest/gtest.h>

#include "platform/kernel.h"
#include "post/services/hr_pads.h"
#include "tests/post/post_test_design.h"

namespace layps {
namespace {

using HrPads = testing::PostDesign;

TEST_F(HrPads, KindsEntriesAndUnreadablePads) {
  const int32_t kinds[] = {1, 2, 4, 0, 3};
  for (int32_t c = 0; c <= 4; ++c) EXPECT_EQ(HrPadKind(c), kinds[c]) << c;

  ArtworkRecord artwork;
  artwork.layer = 29;
  BuildHrPadSymbol(artwork);  // no reference nets: no symbol
  EXPECT_EQ(S_Symbol(kHrPadSymbol), 0);
  EXPECT_FALSE(IsHrPadAt(7, 3, artwork));

  ASSERT_EQ(S_CreateSymbol(kHrPadSymbol, kHrPadSymbolName), kHrPadSymbol);
  NodeRecord node;
  node.layoutComponentId = 7;
  node.layoutEntry = 3;
  node.x = 1000;
  node.y = 2000;
  int32_t error = -1, index = 0;
  AddHrPadEntry(error, kHrPadSymbol, 2, node, 1, "GND", artwork, index);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(index, 1);
  SymbolEntryRecord r;
  ASSERT_NE(S_ReadEntry(kHrPadSymbol, 1, r), 0);
  EXPECT_EQ(r.flags & 7, 2);
  EXPECT_EQ(r.x, 1000);
  EXPECT_TRUE(IsHrPadAt(7, 3, artwork));
  EXPECT_FALSE(IsHrPadAt(7, 4, artwork));
  ArtworkRecord top = artwork;
  top.layer = 2;
  EXPECT_FALSE(IsHrPadAt(7, 3, top));

  // A component that cannot be read never takes another pad's class.
  int32_t padClass = 1;
  ClassifyHrPad(padClass, artwork, 1, 99, LayoutComponentRecord{}, 1, 1, node, 1, false);
  EXPECT_EQ(padClass, 3);
}

}  // namespace
}  // namespace layps
