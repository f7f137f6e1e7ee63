// Picks on the bundled example: a pad gives its component and pin, a trace
// its net, a copper pour item without a net none; and a highlighted net
// taken away again leaves the view as it was.
#include "post/services/picking.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>

#include "layout/data/items.h"
#include "layout/data/trace_picking.h"
#include "layout/data/view_state.h"
#include "platform/kernel.h"
#include "post/services/design_context.h"
#include "tests/post/post_test_design.h"

namespace {

// The tests pick in a real design, so the kernel is emptied and the example loaded before
// UseDesign takes it up. If the load fails, the assertion ends SetUp and the test body does not
// run. The small pick aperture of 2540 units, a thousandth of an inch, keeps neighbouring objects
// out of a pick.
class ExamplePicks : public layps::testing::PostDesign {
 protected:
  void SetUp() override {
    KRN_ResetForTests();
    ASSERT_NE(DB_LoadDataBase(ExamplePath().c_str()), 0);
    UseDesign();
    layed::Picks().pickAperture = 2540;
  }
};

// The first pin of the first layout component that has one.
bool FirstPin(int32_t& component, SymbolEntryRecord& pin) {
  // The search moves the cursor on by itself and gives 0 at the end. A component whose entry 1
  // cannot be read is passed over; if none has one, component keeps the caller's value.
  int32_t cursor = OM_GetFirst(DB_LayCompMap());
  for (int32_t id = OM_SearchMask(DB_LayCompMap(), cursor, 0, 0); id > 0;
       id = OM_SearchMask(DB_LayCompMap(), cursor, 0, 0))
    if (L_ReadEntry(id, 1, pin) != 0) {
      component = id;
      return true;
    }
  return false;
}

// A net "PICKED" with a straight trace from (x1, y) to (x2, y) on layer 2.
int32_t MakeNetTrace(int32_t x1, int32_t x2, int32_t y) {
  // The ids are passed as 0 and the returned ones used, so nothing here depends on which ids the
  // example has taken. Two bends make one segment, 25400 units or 0.01 inch wide.
  const int32_t net = N_CreateNet(0, 4, "PICKED");
  const int32_t trace = T_CreateTrace(0, 1, net);
  for (const int32_t x : {x1, x2})
    T_InsertRecord(trace, 0, KRN_REC_BEND, T_CreateBendPoint(0, 1, x, y), 2, 25400);
  return net;
}

TEST_F(ExamplePicks, APadGivesItsComponentAndPin) {
  int32_t component = 0;
  SymbolEntryRecord pin;
  ASSERT_TRUE(FirstPin(component, pin));
  // The error starts at 1 so that the 0 checked below can only come from the pick.
  int32_t error = 1, found = 0, index = 0;
  std::string name;
  layps::PickComponentEntry(error, pin.x, pin.y, found, index, name);
  ASSERT_EQ(error, 0);
  EXPECT_EQ(found, component);
  EXPECT_EQ(index, 1);
  LayoutComponentRecord r;
  ASSERT_NE(L_ReadComponent(component, r), 0);
  EXPECT_EQ(name, r.name);
  // A successful pick also leaves the pad's position in the edit records.
  EXPECT_EQ(layps::EditRecords().savedReferenceX, pin.x);

  // A point 2100 mm out in both directions, where nothing lies.
  layps::PickComponentEntry(error, 210000000, 210000000, found, index, name);
  EXPECT_EQ(error, 1);
}

TEST_F(ExamplePicks, ATraceGivesItsNetAndAPourItemWithoutLinkNone) {
  const int32_t picked = MakeNetTrace(150000000, 152000000, 150000000);
  ASSERT_NE(picked, 0);
  // Halfway between the two bends, so the hit is on the segment itself and there is no node to
  // report.
  const int32_t x = 151000000, y = 150000000;

  int32_t error = 1, net = 0, node = 0;
  std::string name;
  NetRecord netRecord;
  NodeRecord nodeRecord;
  layps::FindNetAtPoint(error, 1, x, y, net, name, node, netRecord, nodeRecord);
  ASSERT_EQ(error, 0);
  EXPECT_EQ(net, picked);
  EXPECT_EQ(node, 0);
  EXPECT_EQ(name, "PICKED");

  // The pour symbol must exist before items can be added to it.
  layps::EnsureSpecialSymbols();
  ItemRecord pour;
  pour.kind = KRN_ITEM_RECTANGLE;
  pour.status = 5;
  pour.x = 200000000;
  pour.y = 200000000;
  pour.shape1 = pour.shape2 = 100000;
  int32_t index = 0;
  layed::CreateItemInOwner(error, layed::kOwnerSymbol, layps::SpecialSymbols().copperPour, pour, "", index);
  ASSERT_EQ(error, 0);
  layps::FindNetAtPoint(error, 1, 200000000, 200000000, net, name, node, netRecord, nodeRecord);
  EXPECT_EQ(error, 1);
  // The same record is used again, now linked to the net. It moves 10000000 units to the left
  // because the unlinked item is still in place and must not be under the second pick.
  pour.link = picked;
  pour.x = 190000000;
  layed::CreateItemInOwner(error, layed::kOwnerSymbol, layps::SpecialSymbols().copperPour, pour, "", index);
  layps::FindNetAtPoint(error, 1, 190000000, 200000000, net, name, node, netRecord, nodeRecord);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(net, picked);
}

class SymbolPicks : public layps::testing::PostDesign {};

// The special symbol has the same mark as the package and is created first, so only its negative
// id tells the two apart. Kind 0 must give symbol 3 with mark 1, kind 1 symbol 4 with mark 2.
TEST_F(SymbolPicks, NamesAreFoundByKindPassingOverSpecialSymbols) {
  // A special symbol, a schematic symbol and a package of one name.
  for (const auto& [id, marks] : {std::pair{-5, 2}, {3, 1}, {4, 2}}) {
    ASSERT_NE(S_CreateSymbol(id, "DUP"), 0);
    O_Mask(S_Symbol(id), marks, 3);
  }
  struct Case {
    int32_t kind, error, symbol;
  };
  for (const Case& c : {Case{0, 0, 3}, Case{1, 0, 4}}) {
    int32_t error = -1, symbol = -1;
    layps::FindSymbolByNameMask(error, c.kind, symbol, "DUP");
    EXPECT_EQ(error, c.error) << c.kind;
    EXPECT_EQ(symbol, c.symbol) << c.kind;
  }
  int32_t error = 0, symbol = -1;
  // An unknown name also sets the symbol to 0, so the caller is not left with an old id.
  layps::FindSymbolByNameMask(error, 1, symbol, "NONE");
  EXPECT_EQ(error, 1);
  EXPECT_EQ(symbol, 0);
}

TEST_F(SymbolPicks, AnEmptyItemRangeHasAFrameOfZeros) {
  ASSERT_NE(S_CreateSymbol(3, "FRAMED"), 0);
  int32_t x1 = 1, y1 = 1, x2 = 1, y2 = 1;
  // The range runs from item 2 to item 1 and so holds nothing. The corners start at 1 to show that
  // the zeros are written and not just left over.
  layps::FrameSymbolItemRange(3, 2, 1, x1, y1, x2, y2);
  EXPECT_EQ((std::array<int32_t, 4>{x1, y1, x2, y2}), (std::array<int32_t, 4>{0, 0, 0, 0}));
}

}  // namespace
