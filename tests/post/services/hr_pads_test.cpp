// The heat-relief pad symbol: entry kinds by class, entries found by pin and
// layer, a pad that cannot be read staying out of the artwork.
#include <gtest/gtest.h>

#include <vector>

#include "platform/kernel.h"
#include "post/services/design_context.h"
#include "post/services/hr_pads.h"
#include "tests/platform/kernel/pad_package.h"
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

// The GND pour of layer 29 over x 0..4,000,000; GND's pins: P1 drilled in
// the pour, P2 drilled outside it, S1 a surface pad in the pour on the
// solder side, S2 a surface pad on the component side, P3 drilled in the
// pour under a relieve disc.
TEST_F(HrPads, ClassOfEveryPinOfTheReferenceNet) {
  EnsureSpecialSymbols();
  ASSERT_NE(N_CreateNet(1, 4, "GND"), 0);
  ASSERT_NE(N_CreateNet(2, 4, "SIG"), 0);
  ASSERT_NE(MakeDrilledPadPackage(1, "PTH", 80000).stack, 0);
  ASSERT_NE(MakeDrilledPadPackage(2, "SMD", 0).stack, 0);
  struct Pin {
    const char* name;
    int32_t package, status, x;
    int32_t kind;
  };
  const Pin pins[] = {{"P1", 1, 1, 1000000, 2},
                      {"P2", 1, 1, 5000000, 1},
                      {"S1", 2, 1 | KRN_COMP_SOLDER_SIDE, 2000000, 4},
                      {"S2", 2, 1, 2500000, 0},
                      {"P3", 1, 1, 3000000, 3}};
  ASSERT_EQ(L_CreateComponent(9, "R9", 1, 0, 2, 0, 100000, 100000, 0), 9);
  ASSERT_NE(N_CreateNode(2, 1, 0, 0, 9, 1), 0);
  for (int32_t k = 0; k < 5; ++k) {
    const Pin& p = pins[k];
    ASSERT_NE(L_CreateComponent(k + 1, p.name, p.status, 0, p.package, 0, p.x, 1000000, 0), 0);
    // Node ids are the design's: GND's start at 2.
    ASSERT_NE(N_CreateNode(1, k + 2, 0, 0, k + 1, 1), 0);
  }
  AddPourArea(1, 29, {{0, 0}, {0, 2000000}, {4000000, 2000000}, {4000000, 0}});
  ItemRecord disc;
  disc.kind = KRN_ITEM_CIRCLE;
  disc.status = 2;
  disc.style = KRN_ITEM_FILLED;
  disc.layerByte = static_cast<uint8_t>(KRN_LAYOUT_LAYER_BYTE + 29);
  disc.x = 3000000;
  disc.y = 1000000;
  disc.shape1 = 300000;
  ASSERT_NE(OA_Add(S_SymbolItemArray(SpecialSymbolId(SpecialSymbol::kAirgapMask)), I_MakeItem(disc)), 0);

  ArtworkRecord artwork = NewArtwork(29, "Solder Side");
  artwork.copperPourAreas = -1;
  artwork.pmdPads = artwork.smdPads = -1;
  artwork.referenceNetCount = 1;
  artwork.referenceNets[1] = {-1, 0, "GND"};
  BuildHrPadSymbol(artwork);
  for (int32_t k = 0; k < 5; ++k) {
    SymbolEntryRecord r;
    ASSERT_NE(S_ReadEntry(kHrPadSymbol, k + 1, r), 0);
    EXPECT_EQ(r.padStackIndex, k + 1);
    EXPECT_EQ(r.type, 29);
    EXPECT_EQ(r.flags & 7, pins[k].kind) << pins[k].name;
    EXPECT_EQ(IsHrPadAt(k + 1, 1, artwork), true);
  }
}

}  // namespace
}  // namespace layps
