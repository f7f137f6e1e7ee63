// Via pad stacks through the flat layer table: made, read back, written back,
// and the kernel's refusals.
#include "layout/data/via_padstacks.h"

#include <gtest/gtest.h>

#include "tests/layout/data/data_fixture.h"

namespace {

using layed::ViaLayerTable;
using layedtest::DataTest;
using layedtest::Refuse;
using ViaPadStacks = DataTest;

// Layer 1 square 120,001; layer 2 round 99,999 (odd); others round 50,000.
layed::ViaLayerValues SampleTable() {
  // Slot 0 holds the hole category and slot 31 the hole diameter. For layer n, slot n holds the
  // pad shape, 0 for round and 1 for square, and slot n + 31 its size, so layer 2's 99,999 sits in
  // slot 33.
  layed::ViaLayerValues t{};
  t[0] = 3;
  t[31] = 40000;
  for (int32_t n = 1; n <= 30; ++n) t[n + 31] = 50000;
  t[1] = 1;
  t[32] = 120001;
  t[33] = 99999;
  return t;
}

// The count covers every item of the pad stack, so a name text adds one to the 30 pads.
int32_t ItemCount(int32_t number) {
  return OA_GetCount(S_PadStackItemArray(OM_Object(DB_PadStackMap(), number)));
}

TEST_F(ViaPadStacks, ReadingAMadePadStackGivesTheTableBackWithOddRoundPadsOneUnitOff) {
  ViaLayerTable() = SampleTable();
  int32_t error = 0;
  layed::CreateViaPadStack(error, 4, "VIA4", 2540);
  ASSERT_EQ(error, 0);
  EXPECT_EQ(ItemCount(4), 31);  // 30 pads and the name text

  PadStackRecord record;
  int32_t airGap = 0;
  layed::ReadViaPadStack(4, record, airGap);
  layed::ViaLayerValues expected = SampleTable();
  expected[33] = 100000;  // radius 49,999.5 is stored as 50,000
  EXPECT_EQ(ViaLayerTable(), expected);
  EXPECT_EQ(airGap, 2540);
  EXPECT_EQ(record.holeDiameter, 40000);
  EXPECT_EQ(record.holeCategory, 3);

  // The square pad lies centred: its corner at minus half the side, to even.
  ItemRecord square;
  ASSERT_EQ(I_ReadItem(OA_Object(S_PadStackItemArray(OM_Object(DB_PadStackMap(), 4)), 2), square),
            KRN_ITEM_RECTANGLE);
  // Half of 120,001 is 60,000.5, which lies between 60,000 and 60,001; the even one is taken.
  EXPECT_EQ(square.x, -60000);
  EXPECT_EQ(square.shape1, 120001);
}

TEST_F(ViaPadStacks, WritingBackAChangedHoleKeepsPadsAndNameText) {
  ViaLayerTable() = SampleTable();
  int32_t error = 0;
  layed::CreateViaPadStack(error, 2, "VIA2", 1000);
  PadStackRecord record;
  int32_t airGap = 0;
  layed::ReadViaPadStack(2, record, airGap);
  record.holeDiameter = 55000;
  layed::WriteViaPadStack(error, 2, record, airGap);
  ASSERT_EQ(error, 0);
  EXPECT_EQ(ItemCount(2), 31);
  const int32_t items = S_PadStackItemArray(OM_Object(DB_PadStackMap(), 2));
  ItemRecord name;
  ASSERT_EQ(I_ReadItem(OA_Object(items, OA_SearchMask(items, 1, 2)), name), KRN_ITEM_TEXT);
  EXPECT_STREQ(name.text, "VIA2");

  // The first read already turned slot 33 into 100,000, whose radius is whole, so a second round
  // trip has nothing left to round and only the hole size in slot 31 may differ.
  const layed::ViaLayerValues before = ViaLayerTable();
  layed::ReadViaPadStack(2, record, airGap);
  layed::ViaLayerValues expected = before;
  expected[31] = 55000;
  EXPECT_EQ(ViaLayerTable(), expected);
}

TEST_F(ViaPadStacks, AMissingPadStackReadsAsAZeroTableAndTheAirGapStays) {
  ViaLayerTable() = SampleTable();
  PadStackRecord record;
  // 777 is a marker: the read clears the layer table for a missing pad stack but leaves this
  // argument untouched, so a caller has to preset it.
  int32_t airGap = 777;
  layed::ReadViaPadStack(6, record, airGap);
  EXPECT_EQ(ViaLayerTable(), layed::ViaLayerValues{});
  EXPECT_EQ(airGap, 777);
}

TEST_F(ViaPadStacks, ARefusedPadStackGivesMessage40AndLeavesTheOthersAlone) {
  ViaLayerTable() = SampleTable();
  int32_t error = 0;
  layed::CreateViaPadStack(error, 1, "", 0);
  // Set only after pad stack 1 is made, so that the refusal falls on pad stack 2.
  Refuse().omAddCall = 1;
  layed::CreateViaPadStack(error, 2, "", 0);
  EXPECT_EQ(error, 1);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Can't create Pad Stack for Vias"});
  EXPECT_EQ(OM_GetCount(DB_PadStackMap()), 1);
  // An empty name adds no text item, which leaves the 30 pads alone.
  EXPECT_EQ(ItemCount(1), 30);
}

TEST_F(ViaPadStacks, ARefusedPadItemGivesMessage41AndKeepsTheItemsMadeBefore) {
  ViaLayerTable() = SampleTable();
  int32_t error = 0;
  // The third item is refused, so two pads are in the array by then. They stay there: a failed
  // creation does not undo its earlier items.
  Refuse().oaAddCall = 3;
  layed::CreateViaPadStack(error, 5, "", 0);
  EXPECT_EQ(error, 1);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Can't create Via Pad Stack Item"});
  EXPECT_EQ(ItemCount(5), 2);
}

}  // namespace
