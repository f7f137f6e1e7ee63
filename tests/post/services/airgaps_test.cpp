// The airgaps of a layer's conductors set per class: a negative value keeps
// the class, the board outline changes on every layer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kernel.h"
#include "post/services/airgaps.h"
#include "post/services/file_objects.h"
#include "post/services/film_part_airgaps.h"
#include "tests/post/post_test_design.h"

namespace layps {
namespace {

using LayerAirgaps = testing::PostDesign;

std::vector<int32_t> Gaps(int32_t trace) {
  TraceRecord t;
  std::vector<int32_t> gaps;
  if (T_ReadTrace(trace, t) == 0) return gaps;
  for (int32_t k = 1; k <= t.recordCount; ++k) {
    TraceVertexRecord r;
    T_ReadRecord(trace, k, r);
    gaps.push_back(r.gap);
  }
  return gaps;
}

TEST_F(LayerAirgaps, ClassesKeepChangeOrClearTheirGaps) {
  ASSERT_NE(N_CreateNet(1, 4, "N1"), 0);
  for (int32_t b = 1; b <= 3; ++b) ASSERT_NE(T_CreateBendPoint(b, 0, b * 1000, 0), 0);
  ASSERT_NE(T_CreateTrace(1, 1, 1), 0);
  T_InsertRecord(1, -1, KRN_REC_BEND, 1, 2, 1000);
  T_InsertRecord(1, -1, KRN_REC_BEND, 2, 2, 1000);
  T_InsertRecord(1, -1, KRN_REC_BEND, 3, 29, 1000);
  ASSERT_NE(T_CreateTrace(-1, 1, 0), 0);
  T_InsertRecord(-1, -1, KRN_REC_BEND, 1, 0, 1000);
  T_InsertRecord(-1, -1, KRN_REC_BEND, 2, 5, 1000);
  for (int32_t k = 1; k <= 3; ++k) T_ChangeRecordGap(1, k, 77);

  ArtworkRecord artwork;
  artwork.layer = 2;
  Airgaps() = AirgapSettings{};
  SetLayerObjectAirgaps(artwork, 1);  // every class -1
  EXPECT_EQ(Gaps(1), (std::vector<int32_t>{77, 77, 77}));

  Airgaps().values[1] = 500;
  SetLayerObjectAirgaps(artwork, 1);
  EXPECT_EQ(Gaps(1), (std::vector<int32_t>{500, 500, 77}));
  Airgaps().values[1] = 0;
  SetLayerObjectAirgaps(artwork, 1);
  EXPECT_EQ(Gaps(1), (std::vector<int32_t>{0, 0, 77}));
  EXPECT_EQ(Gaps(-1), (std::vector<int32_t>{0, 0}));

  Airgaps().values[1] = -1;
  Airgaps().values[8] = 900;
  SetLayerObjectAirgaps(artwork, 1);
  EXPECT_EQ(Gaps(-1), (std::vector<int32_t>{900, 900}));
  EXPECT_EQ(Gaps(1), (std::vector<int32_t>{0, 0, 77}));

  // The fanout option: a three-record trace keeps its gaps.
  Airgaps().values[1] = 300;
  Airgaps().fanoutOnly = -1;
  SetLayerObjectAirgaps(artwork, 1);
  EXPECT_EQ(Gaps(1), (std::vector<int32_t>{0, 0, 77}));
}

// The pad and component conductor classes: a film's values, kept with the
// design rather than in the pad stacks and packages (which serve the films
// of both sides), the film gaps of the items that show on that film only
// while it is drawn, the items keeping their own; a damaged store gives the
// design's gaps.
TEST_F(LayerAirgaps, PartClassesAreTheFilmsAndTravelWithTheDesign) {
  const int32_t stack = S_MakePadStack();
  S_ChangePadStackHole(stack, 100000, 0);
  std::vector<int32_t> items;
  for (int32_t layer : {2, 15, 29}) {
    ItemRecord r;
    r.kind = KRN_ITEM_CIRCLE;
    r.style = KRN_ITEM_FILLED;
    r.status = KRN_PAD_ITEM;
    r.layerByte = static_cast<uint8_t>(KRN_LAYOUT_LAYER_BYTE + layer);
    r.shape1 = 100000;
    r.gap = 777;
    items.push_back(I_MakeItem(r));
    ASSERT_NE(OA_Add(S_PadStackItemArray(stack), items.back()), 0);
  }
  ASSERT_EQ(S_CreateSymbol(1, "PIN"), 1);
  OM_Add(S_SymbolPadStackMap(1), stack, 1);
  {
    ItemRecord r;  // a conductor of the package on the component side
    r.kind = KRN_ITEM_LINE;
    r.status = 1;
    r.layerByte = static_cast<uint8_t>(KRN_LAYOUT_LAYER_BYTE + 2);
    r.shape1 = 100000;
    r.width = 20000;
    r.gap = 777;
    items.push_back(I_MakeItem(r));
    ASSERT_NE(OA_Add(S_SymbolItemArray(1), items.back()), 0);
  }
  const auto gaps = [&] {
    std::vector<int32_t> g;
    for (int32_t item : items) {
      ItemRecord r;
      I_ReadItem(item, r);
      g.push_back(r.gap);
    }
    return g;
  };
  const auto filmGaps = [&] {
    std::vector<int32_t> g;
    for (int32_t item : items) g.push_back(I_FilmGap(item));
    return g;
  };
  ArtworkRecord artwork;
  artwork.layer = 29;
  Airgaps() = AirgapSettings{};
  Airgaps().values[0] = -1;
  Airgaps().values[2] = 400;
  Airgaps().values[3] = 300;
  Airgaps().values[4] = 500;
  SetLayerObjectAirgaps(artwork, 1);
  EXPECT_EQ(gaps(), (std::vector<int32_t>{777, 777, 777, 777}));
  {
    const FilmPartAirgapScope film(29, false);
    EXPECT_EQ(filmGaps(), (std::vector<int32_t>{400, 777, 400, 500}));
    EXPECT_EQ(gaps(), (std::vector<int32_t>{777, 777, 777, 777}));
  }
  EXPECT_EQ(filmGaps(), (std::vector<int32_t>{777, 777, 777, 777}));

  const std::string path = rt::testing::Fixture::TempRoot() + "/film_gaps.qdb";
  ASSERT_NE(DB_SaveDataBase(path.c_str()), 0);
  ASSERT_NE(DB_LoadDataBase(path.c_str()), 0);
  EXPECT_EQ(FilmPartAirgap(29, PartCopper::kDrilledPads), 400);
  EXPECT_EQ(FilmPartAirgap(29, PartCopper::kSurfacePads), 300);
  EXPECT_EQ(FilmPartAirgap(29, PartCopper::kConductors), 500);
  EXPECT_EQ(FilmPartAirgap(2, PartCopper::kDrilledPads), -1);

  // Damaged, and a table that ends after the pads.
  struct Stored {
    std::string bytes;
    int32_t pads, conductors;
  };
  for (const Stored& t : {Stored{"short", -1, -1}, Stored{std::string(360, '\x7f'), -1, -1},
                          Stored{std::string(240, '\0'), 0, -1}}) {
    ASSERT_TRUE(ReplaceFileObject(kFilmPartAirgapObjectName, t.bytes));
    EXPECT_EQ(FilmPartAirgap(29, PartCopper::kDrilledPads), t.pads);
    EXPECT_EQ(FilmPartAirgap(29, PartCopper::kConductors), t.conductors);
  }
}

}  // namespace
}  // namespace layps
