// A layout component read into the editor's records: names resolved, cut to
// their fields, gate slots one row each.
#include "layout/data/components.h"

#include <gtest/gtest.h>

#include "layout/data/items.h"
#include "tests/layout/data/data_fixture.h"

namespace {

using layed::Components;
using layedtest::DataTest;

// Reads layout components of a loaded design through ReadComponentInfo and checks the two places
// it fills: the info record passed in, and the shared gateInfoList with one row per gate slot.
// Text fields have a fixed width, so the expected strings carry their trailing blanks. The cases
// go on to a description text, a missing part, and a component that cannot be read.
class ComponentInfo : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    Open("tests/fixtures/kernel/every_kind.json");
  }
  LayoutComponentRecord record;
  layed::ComponentInfoRecord info;
};

TEST_F(ComponentInfo, NamesAreResolvedAndEachGateSlotIsARow) {
  ASSERT_TRUE(layed::ReadComponentInfo(1, record, info));
  EXPECT_EQ(info.id, 1);
  EXPECT_EQ(info.rotation, 90000);
  // Names fill 15 characters: DIP14 is followed by ten blanks.
  EXPECT_EQ(info.packageName.str(), "DIP14          ");
  EXPECT_EQ(info.partId, 1);
  EXPECT_EQ(info.partName.str(), "7400           ");
  EXPECT_EQ(info.name.str(), "U1             ");
  ASSERT_EQ(info.gateCount, 2);
  const auto& rows = Components().gateInfoList;
  // Row 0 is unused and slots count from 1, so two gate slots give three rows.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1].id, 1);
  EXPECT_EQ(rows[1].symbolName.str(), "NAND2          ");
  // This field is 30 wide: the six characters of part and gate, then 24 blanks.
  EXPECT_EQ(rows[1].partGateText.str(), "7400,A" + std::string(24, ' '));
  EXPECT_EQ(rows[1].pageId, 1);
  EXPECT_EQ(rows[1].name.str(), "U1/1           ");
  // The empty second slot leaves a zero row.
  EXPECT_EQ(rows[2].id, 0);
  EXPECT_EQ(rows[2].partId, 0);
  EXPECT_EQ(rows[2].gateNumber, 0);
}

TEST_F(ComponentInfo, AGateDescriptionTextStandsForPartAndGate) {
  ItemRecord text;
  text.kind = KRN_ITEM_TEXT;
  text.status = 4;
  text.layerByte = 34;
  int32_t error = 1, index = 0;
  // The text goes on schematic component 1, the gate in slot 1, whose row would otherwise read
  // 7400,A.
  layed::CreateItemInOwner(error, layed::kOwnerSchematicComponent, 1, text, "QUAD NAND", index);
  ASSERT_EQ(error, 0);
  ASSERT_TRUE(layed::ReadComponentInfo(1, record, info));
  EXPECT_EQ(rt::Trim(Components().gateInfoList[1].partGateText.view()), "QUAD NAND");
}

TEST_F(ComponentInfo, NoPartReadsAsNoneAndLongNamesAreCut) {
  const int32_t id = L_CreateComponent(0, "CONNECTOR_WITH_A_LONG_NAME", 1, 0, 1, 1, 0, 0, 0);
  ASSERT_NE(id, 0);
  Components().gateInfoList.resize(4);  // a component without slots keeps the list
  ASSERT_TRUE(layed::ReadComponentInfo(id, record, info));
  EXPECT_EQ(info.partId, 0);
  EXPECT_EQ(info.partName.str(), "none           ");
  // The name is cut after 15 characters, right behind the second underscore.
  EXPECT_EQ(info.name.str(), "CONNECTOR_WITH_");
  EXPECT_EQ(Components().gateInfoList.size(), 4u);

  ASSERT_NE(OM_Delete(DB_DeviceMap(), 1), 0);  // a part that is gone is none too
  ASSERT_TRUE(layed::ReadComponentInfo(1, record, info));
  // The raw record still holds the reference 1; only the resolved info turns it into 0 and none.
  EXPECT_EQ(record.partId, 1);
  EXPECT_EQ(info.partId, 0);
  EXPECT_EQ(info.partName.str(), "none           ");
}

TEST_F(ComponentInfo, AnUnreadableComponentLeavesTheRecordAsItWas) {
  ASSERT_TRUE(layed::ReadComponentInfo(1, record, info));
  // The first read fills the record with real values, so a failed read that cleared it would show.
  const layed::ComponentInfoRecord before = info;
  EXPECT_FALSE(layed::ReadComponentInfo(99, record, info));
  EXPECT_EQ(info.id, before.id);
  EXPECT_EQ(info.name, before.name);
  EXPECT_EQ(info.gateCount, before.gateCount);
}

}  // namespace
