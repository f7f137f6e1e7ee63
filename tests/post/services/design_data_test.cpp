// Design data for the outputs: the pad sizes of a pad stack by layer, the
// spans of buried vias, a component's value text.
#include <gtest/gtest.h>

#include <string>

#include "platform/kernel.h"
#include "post/services/design_data.h"
#include "qrt_paths.h"
#include "tests/post/post_test_design.h"

namespace layps {
namespace {

using DesignData = testing::PostDesign;

ItemRecord Pad(int32_t kind, int32_t layer, int32_t size, int32_t gap) {
  ItemRecord r;
  r.kind = kind;
  r.status = 1;
  r.layerByte = static_cast<uint8_t>(KRN_LAYOUT_LAYER_BYTE + layer);
  r.shape1 = size;
  r.shape2 = size;
  r.gap = gap;
  return r;
}

TEST_F(DesignData, PadSizesByLayerIncludingTheBottomSilk) {
  const int32_t stack = S_MakePadStack();
  ASSERT_NE(stack, 0);
  S_ChangePadStackHole(stack, 80000, 2);
  const int32_t items = S_PadStackItemArray(stack);
  OA_Add(items, I_MakeItem(Pad(KRN_ITEM_RECTANGLE, 2, 200000, 1000)));
  OA_Add(items, I_MakeItem(Pad(KRN_ITEM_CIRCLE, 29, 100000, 2000)));
  OA_Add(items, I_MakeItem(Pad(KRN_ITEM_CIRCLE, 31, 60000, 3000)));
  OA_Add(items, I_MakeItem(Pad(KRN_ITEM_LINE, 30, 5, 5)));
  const int32_t number = OM_Add(DB_PadStackMap(), stack, 3);
  PadStackRecord record;
  int32_t gap = 0;
  ReadPadStackLayerSizes(number, record, gap);
  const PadSizeTable& t = PadSizes();
  EXPECT_EQ(t[0][0], 2);
  EXPECT_EQ(t[0][1], 80000);
  EXPECT_EQ(t[2][0], 1);
  EXPECT_EQ(t[2][1], 200000);
  EXPECT_EQ(t[29][0], std::nullopt);
  EXPECT_EQ(t[29][1], 200000);
  EXPECT_EQ(t[31][1], 120000);
  EXPECT_EQ(t[31][2], 3000);
  EXPECT_EQ(t[30][1], std::nullopt);
  EXPECT_EQ(gap, 3000);
}

TEST_F(DesignData, BuriedViaSpans) {
  ASSERT_NE(N_CreateNet(1, 4, "N1"), 0);
  ASSERT_NE(V_CreateVia(1, 0, 1000, 1000, 1, KRN_VIA_THROUGH_MASK), 0);
  ASSERT_NE(V_CreateVia(2, 0, 5000, 1000, 1, KRN_VIA_THROUGH_MASK), 0);
  ASSERT_NE(V_CreateVia(3, 0, 9000, 1000, 1, 0x1C), 0);  // met by no marked trace
  ASSERT_NE(T_CreateBendPoint(1, 0, 0, 0), 0);
  // A trace on layer 2 to via 1, on to via 2 on layer 5.
  ASSERT_NE(T_CreateTrace(1, 1, 1), 0);
  T_InsertRecord(1, -1, KRN_REC_BEND, 1, 2, 1000);
  T_InsertRecord(1, -1, KRN_REC_VIA, 1, 2, 1000);
  T_InsertRecord(1, -1, KRN_REC_VIA, 2, 5, 1000);
  SetBuriedViaSpans(1);
  struct Case {
    int32_t via, mask;
  };
  // Via 1 is met on layer 2 only: a through via; via 2 on layers 2 and 5.
  for (const Case& c : {Case{1, KRN_VIA_THROUGH_MASK}, Case{2, 0x3E}, Case{3, 0x1C}}) {
    ViaRecord v;
    ASSERT_NE(V_ReadVia(c.via, v), 0);
    EXPECT_EQ(v.layerMask, c.mask) << c.via;
    EXPECT_EQ(O_GetStatus(V_Via(c.via)) & 256, 0);
  }
  SetBuriedViaSpans(0);
  ViaRecord v;
  V_ReadVia(3, v);
  EXPECT_EQ(v.layerMask, KRN_VIA_THROUGH_MASK);
}

TEST_F(DesignData, ComponentWithoutGatesHasNoValue) {
  LayoutComponentRecord r;
  std::string value = "x";
  GetComponentValueText(1, r, value);
  EXPECT_EQ(value, "none");
}

TEST_F(DesignData, ComponentValueFromTheFirstGateThatHasOne) {
  // U1 holds gate 1 "U1/1" (no value text) in slot 1; slot 2 gets "U1/2".
  ASSERT_EQ(DB_LoadDataBase(QRT_SOURCE_DIR "/tests/fixtures/kernel/every_kind.json"), 1) << DB_GetLastError();
  const int32_t second = C_CreateComponent(0, "U1/2", 1, 1, 2, 1, 0, 0, 0);
  ASSERT_NE(second, 0);
  ASSERT_EQ(L_ChangeSchCompId(1, 2, second), 1);
  auto addText = [](int32_t sch, int32_t status, const char* text) {
    ASSERT_NE(OA_Add(C_CompTextArray(sch), I_MakeText(0, 2000, 0, 500, 500, text, status, 34, 0)), 0);
  };
  LayoutComponentRecord record;
  ASSERT_EQ(L_ReadComponent(1, record), 1);
  std::string value;
  GetComponentValueText(1, record, value);
  EXPECT_EQ(value, "none");
  addText(second, 2, "a name, not the value");
  addText(second, 8 | 2, "74HC00");
  GetComponentValueText(1, record, value);
  EXPECT_EQ(value, "74HC00");
  addText(1, 8, "74LS00");  // the first gate's value wins
  GetComponentValueText(1, record, value);
  EXPECT_EQ(value, "74LS00");
}

}  // namespace
}  // namespace layps
