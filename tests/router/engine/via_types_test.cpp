// The via-type table read from the design's via pad stacks.
#include <gtest/gtest.h>

#include "platform/kernel.h"
#include "platform/kernel_test.h"
#include "router/engine/engine.h"
#include "router/engine/via_types.h"
#include "tests/router/engine/engine_state.h"

namespace {

using namespace lrt;

class ViaTypesTest : public lrt_test::EngineState {
 protected:
  void SetUp() override {
    EngineState::SetUp();
    KRN_ResetForTests();
    ASSERT_NE(DB_CreateDataBase("VIAS", "TOP", "1"), 0);
  }
  void TearDown() override {
    EngineState::TearDown();
    KRN_ResetForTests();
  }
  // A via pad stack under `number` with one item of `kind` on each layer.
  static void AddViaPadStack(int32_t number, int32_t kind, int32_t size,
                             std::initializer_list<int32_t> layers) {
    const int32_t stack = S_MakePadStack();
    ASSERT_EQ(OM_Add(DB_PadStackMap(), stack, number), number);
    for (int32_t layer : layers) {
      ItemRecord r;
      r.kind = kind;
      r.status = KRN_PAD_ITEM;
      r.layerByte = static_cast<uint8_t>(KRN_LAYOUT_LAYER_BYTE + layer);
      r.style = KRN_ITEM_FILLED;
      r.shape1 = size;
      r.shape2 = size / 2;
      ASSERT_NE(OA_Add(S_PadStackItemArray(stack), I_MakeItem(r)), 0);
    }
  }
};

TEST_F(ViaTypesTest, EveryTypeNamesItsPadStack) {
  ASSERT_EQ(BuildViaTypeTable(Ctx().viaTypes, Ctx().error), 1);
  for (int32_t t = 1; t <= 7; ++t) {
    EXPECT_EQ(Ctx().viaTypes[t].word[kViaPadStackWord], t);
    EXPECT_EQ(Ctx().viaTypes[t].word[kViaDiameterWord], 0);
  }
  EXPECT_EQ(Ctx().viaTypes[0].word[kViaPadStackWord], 0);
}

TEST_F(ViaTypesTest, DiametersPerLayerAndTheLargest) {
  AddViaPadStack(1, KRN_ITEM_CIRCLE, 15000, {2, 15});         // twice the radius
  AddViaPadStack(3, KRN_ITEM_RECTANGLE, 40000, {2, 29, 31});  // layer 31 is no copper layer
  // A heat-relief item of via 1 is no pad.
  ItemRecord relief;
  relief.kind = KRN_ITEM_CIRCLE;
  relief.status = KRN_PAD_ITEM;
  relief.layerByte = KRN_RELIEF_LAYER_BYTE;
  relief.shape1 = 99999;
  ASSERT_NE(OA_Add(S_PadStackItemArray(OM_Object(DB_PadStackMap(), 1)), I_MakeItem(relief)), 0);
  ASSERT_EQ(BuildViaTypeTable(Ctx().viaTypes, Ctx().error), 1);
  const ViaTypeEntry& v1 = Ctx().viaTypes[1];
  EXPECT_EQ(v1.word[2], 30000);
  EXPECT_EQ(v1.word[15], 30000);
  EXPECT_EQ(v1.word[3], 0);
  EXPECT_EQ(v1.word[kViaDiameterWord], 30000);
  const ViaTypeEntry& v3 = Ctx().viaTypes[3];
  EXPECT_EQ(v3.word[29], 40000);
  EXPECT_EQ(v3.word[31], 0);
  EXPECT_EQ(v3.word[kViaDiameterWord], 40000);
  EXPECT_EQ(Ctx().viaTypes[2].word[kViaDiameterWord], 0);
}

// A pad stack of a plated hole and no pad items: its vias of the design are
// copper of the hole's size on every layer, but the router lays none.
TEST_F(ViaTypesTest, ABareHoleIsCopperOnEveryLayerAndNoTypeForNewVias) {
  AddViaPadStack(1, KRN_ITEM_CIRCLE, 15000, {2});
  AddViaPadStack(2, KRN_ITEM_CIRCLE, 15000, {});
  for (const int32_t t : {1, 2}) ASSERT_EQ(S_ChangePadStackHole(OM_Object(DB_PadStackMap(), t), 40000, 0), 1);
  ASSERT_EQ(BuildViaTypeTable(Ctx().viaTypes, Ctx().error), 1);
  for (const int32_t layer : {2, 15, 29}) EXPECT_EQ(Ctx().viaTypes[2].word[layer], 40000) << layer;
  EXPECT_EQ(Ctx().viaTypes[2].word[kViaDiameterWord], 40000);
  EXPECT_TRUE(IsDesignViaType(Ctx().viaTypes, 1));
  EXPECT_FALSE(IsDesignViaType(Ctx().viaTypes, 2));
}

TEST_F(ViaTypesTest, TableThatCannotBeHad) {
  rt::testing::Fixture::FailGlobalLock(1);
  EXPECT_EQ(BuildViaTypeTable(Ctx().viaTypes, Ctx().error), 0);
  EXPECT_EQ(Ctx().error.location, 10);
  EXPECT_EQ(Ctx().error.reason, 2u);
  EXPECT_FALSE(Ctx().viaTypes.Allocated());
}

}  // namespace
