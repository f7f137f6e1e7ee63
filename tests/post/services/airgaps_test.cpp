// The airgaps of a layer's conductors set per class: a negative value keeps
// the class, the board outline changes on every layer.
#include <gtest/gtest.h>

#include <vector>

#include "platform/kernel.h"
#include "post/services/airgaps.h"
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

}  // namespace
}  // namespace layps
