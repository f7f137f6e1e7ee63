// Layout and schematic components and parts: creation rules, gate slots,
// pins on the page, searches, part records and pin searches; and calls with
// ids of the wrong kind, missing objects or indexes out of range, which fail
// and change nothing.
#include <functional>
#include <vector>

#include "tests/platform/kernel/kernel_fixture.h"

namespace {

// Runs the kernel's component, gate, part and pin calls against one fixture design and checks both
// the results and the stored records. SetUp loads that design before each test, so a test may
// change it and still count on known ids. Most tests change an object through one call, then read
// it back through a record or a search; the last one compares the saved design before and after a
// list of refused calls.
class Components : public KernelTest {
 protected:
  // The fixture: package 1 "DIP14" (two pads), schematic symbol 2 "NAND2"
  // (three pins), part 1 "7400" with gate "A" and supply pins 14 VCC, 7 GND;
  // layout components 1 "U1" (part 1) and 4 "U4" (no part); gate 1 "U1/1"
  // of U1 on page 1; nets 1 and 2.
  void SetUp() override {
    KernelTest::SetUp();
    LoadFixture();
  }
  // Repeats a search until it returns 0 and collects the ids in the order found. The cursor starts
  // at 0 and is passed by reference, so the search itself has to move it on; a search that left it
  // unchanged would keep this loop running.
  static std::vector<int32_t> Walk(const std::function<int32_t(int32_t&)>& search) {
    std::vector<int32_t> ids;
    int32_t cursor = 0;
    while (int32_t id = search(cursor)) ids.push_back(id);
    return ids;
  }
};

TEST_F(Components, LayoutCreationRulesAndRecords) {
  EXPECT_EQ(L_CreateComponent(0, "U1", 1, 0, 1, 1, 0, 0, 0), 0);     // name taken
  EXPECT_EQ(L_CreateComponent(0, "U1   ", 1, 0, 1, 1, 0, 0, 0), 0);  // with trailing blanks too
  EXPECT_EQ(L_CreateComponent(4, "U9", 1, 0, 1, 1, 0, 0, 0), 0);     // id taken
  EXPECT_EQ(L_CreateComponent(0, "U9", 1, 0, 2, 1, 0, 0, 0), 0);     // a schematic symbol is no package
  EXPECT_EQ(L_CreateComponent(0, "U9", 1, 0, 7, 1, 0, 0, 0), 0);     // no symbol 7
  EXPECT_EQ(L_CreateComponent(-2, "U9", 1, 0, 1, 1, 0, 0, 0), 0);
  const int32_t c =
      L_CreateComponent(0, "U9  ", 3, 5, -202, 1, 10, 20, -45000);  // a special symbol is a package
  // Id 0 asks for a free id. The fixture uses 1 and 4, so the new component gets 2.
  ASSERT_EQ(c, 2);
  LayoutComponentRecord r;
  ASSERT_EQ(L_ReadComponent(c, r), 1);
  EXPECT_STREQ(r.name, "U9");
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.partId, 0);  // no part 5: stored as none
  EXPECT_EQ(r.packageId, -202);
  // Angles are thousandths of a degree, brought into one full turn: -45000 + 360000 = 315000.
  EXPECT_EQ(r.rotation, 315000);
  EXPECT_EQ(r.gateCount, 0);
  EXPECT_EQ(OA_GetCount(L_CompTextArray(c)), 0);
  // Symbol 2 is schematic, so a later change is refused by the same rule as creation.
  EXPECT_EQ(L_ChangeCompSymbol(c, 2), 0);
  ASSERT_EQ(L_ChangeCompSymbol(c, 1), 1);
  EXPECT_EQ(L_ChangeCompDevice(c, 5), 0);
  ASSERT_EQ(L_ChangeCompDevice(c, 1), 1);
  ASSERT_EQ(L_ChangeItemMask(c, 0), 1);
  ASSERT_EQ(L_ReadComponent(c, r), 1);
  EXPECT_EQ(r.packageId, 1);
  EXPECT_EQ(r.partId, 1);
  EXPECT_EQ(r.itemMask, 0);
  // The changes above show up in the searches: component 2 now has part 1 and package 1, so it is
  // listed beside U1.
  EXPECT_EQ(Walk([](int32_t& k) { return L_SearchDevice(k, 1); }), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(Walk([](int32_t& k) { return L_SearchSymbol(k, 1); }), (std::vector<int32_t>{1, 2, 4}));
  // Searching for part 0 finds the components without a part, which leaves U4 alone.
  EXPECT_EQ(Walk([](int32_t& k) { return L_SearchDevice(k, 0); }), (std::vector<int32_t>{4}));
}

TEST_F(Components, GateSlots) {
  // U1 holds gate 1 in slot 1 and an empty slot 2.
  EXPECT_EQ(L_GetSchCompId(1, 1), 1);
  // An empty slot and a slot past the end both read as 0, so this result cannot tell them apart;
  // gateCount can.
  EXPECT_EQ(L_GetSchCompId(1, 2), 0);
  EXPECT_EQ(L_GetSchCompId(1, 3), 0);
  EXPECT_EQ(L_ChangeSchCompId(1, 3, 1), 0);  // out of range
  EXPECT_EQ(L_ChangeSchCompId(1, 2, 9), 0);  // no gate 9
  // The same gate may sit in two slots at once: gate 1 goes into slot 2 while slot 1 still holds
  // it.
  ASSERT_EQ(L_ChangeSchCompId(1, 2, 1), 1);
  // Id 0 empties the slot but does not remove it, so the slot count stays at 2.
  ASSERT_EQ(L_ChangeSchCompId(1, 1, 0), 1);
  EXPECT_EQ(L_AddSchCompId(1, 9), 0);
  // Adding appends a slot even though slot 1 is empty. That is why the count becomes 3 and gate 1
  // is found in slot 3.
  ASSERT_EQ(L_AddSchCompId(1, 1), 1);
  LayoutComponentRecord r;
  ASSERT_EQ(L_ReadComponent(1, r), 1);
  EXPECT_EQ(r.gateCount, 3);
  EXPECT_EQ(L_GetSchCompId(1, 3), 1);
  ASSERT_EQ(L_DeleteSchCompIdArray(1), 1);
  ASSERT_EQ(L_ReadComponent(1, r), 1);
  EXPECT_EQ(r.gateCount, 0);
}

TEST_F(Components, GatesLieOnThePageWithTheirPinsPlaced) {
  // The page has to be current before the gate is created, because creation takes no page argument
  // and the record is expected to name page 2.
  ASSERT_EQ(DB_SetCurPage(2), 1);
  EXPECT_EQ(C_CreateComponent(0, "U1", 1, 1, 7, 1, 0, 0, 0), 0);                  // no symbol 7
  EXPECT_EQ(C_CreateComponent(1, "U1", 1, 1, 2, 1, 0, 0, 0), 0);                  // id taken
  const int32_t g = C_CreateComponent(0, "U1/1", 1, 1, 2, 1, 1000, 2000, 90000);  // names may repeat
  ASSERT_EQ(g, 2);
  SchematicComponentRecord r;
  ASSERT_EQ(C_ReadComponent(g, r), 1);
  EXPECT_EQ(r.pageId, 2);
  // A new gate starts without a layout component, even though its name matches U1;
  // C_ChangeCompPackInfo makes the link below.
  EXPECT_EQ(r.layoutComponentId, 0);
  EXPECT_EQ(r.gateNumber, 0);
  EXPECT_EQ(O_TestPage(C_Component(g), 2), 1);
  EXPECT_EQ(C_ChangeCompPackInfo(g, 9, 1), 0);
  ASSERT_EQ(C_ChangeCompPackInfo(g, 1, 2), 1);
  ASSERT_EQ(C_ReadComponent(g, r), 1);
  EXPECT_EQ(r.layoutComponentId, 1);
  EXPECT_EQ(r.gateNumber, 2);
  // Pin 2 of NAND2 at (0, 1000), turned a quarter about the gate at (1000, 2000).
  SymbolEntryRecord pin;
  // The quarter turn takes (0, 1000) to (-1000, 0), and adding the gate position (1000, 2000)
  // gives (0, 2000).
  ASSERT_EQ(C_ReadEntry(g, 2, pin), 1);
  EXPECT_EQ(pin.x, 0);
  EXPECT_EQ(pin.y, 2000);
  EXPECT_STREQ(pin.pinName, "B");
  EXPECT_EQ(pin.type, -1);
  EXPECT_EQ(Walk([](int32_t& k) { return C_SearchSymbol(k, 2); }), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(Walk([](int32_t& k) { return C_SearchDevice(k, 1); }), (std::vector<int32_t>{1, 2}));
  EXPECT_NE(C_CompText(1, 1), 0);
  EXPECT_EQ(C_CompText(1, 0), 0);
}

TEST_F(Components, PartsGatesAndPins) {
  DeviceRecord d;
  ASSERT_EQ(D_ReadDevice(1, d), 1);
  EXPECT_STREQ(d.name, "7400");
  EXPECT_STREQ(d.prefix, "U");
  EXPECT_EQ(d.gateCount, 1);
  EXPECT_EQ(d.supplyPinCount, 2);
  // Negative ids can name readable parts, so a check for id > 0 would be wrong here.
  ASSERT_EQ(D_ReadDevice(-1, d), 1);
  EXPECT_STREQ(d.name, "TEMPPART");
  DeviceGroupRecord g;
  ASSERT_EQ(D_ReadGroup(1, 1, g), 1);
  EXPECT_STREQ(g.gateName, "A");
  EXPECT_STREQ(g.symbolName, "NAND2");
  EXPECT_EQ(g.pinCount, 3);
  EXPECT_STREQ(O_GetName(OA_Object(D_GroupArray(1), 1)), "A");
  const int32_t pins = D_GroupPinArray(1, 1);
  EXPECT_EQ(OA_GetCount(pins), 3);
  DevicePinRecord p;
  ASSERT_EQ(D_ReadPin(pins, 3, p), 1);
  EXPECT_EQ(p.pinNumber, 3);
  EXPECT_STREQ(p.pinName, "Y");
  // The search returns the pin's index in the array, not its number. The two agree in this gate;
  // the supply pins below show the difference, where pin 7 has index 2.
  EXPECT_EQ(D_SearchPinNo(pins, 2), 2);
  EXPECT_EQ(D_SearchPinNo(pins, 9), 0);
  // The second argument is the index to start from: "B" at index 2 is found from 1 but not from 3.
  // Trailing blanks are ignored, while upper and lower case differ.
  EXPECT_EQ(D_SearchPinName(pins, 1, "B  "), 2);
  EXPECT_EQ(D_SearchPinName(pins, 3, "B"), 0);
  EXPECT_EQ(D_SearchPinName(pins, 1, "b"), 0);
  const int32_t supply = D_SupplyPinArray(1);
  EXPECT_EQ(D_SearchPinNo(supply, 7), 2);
  ASSERT_EQ(D_ReadPin(supply, 1, p), 1);
  EXPECT_STREQ(p.pinName, "VCC");
}

TEST_F(Components, BadCallsFailAndChangeNothing) {
  // The whole design is captured as text, so a side effect on an object other than the one called
  // would also show.
  const std::string before = Saved();
  // The item has a valid kind, so the refusal below has to come from the component handle. The
  // lambda captures it by reference, so it must outlive the calls.
  ItemRecord item;
  item.kind = KRN_ITEM_LINE;
  const std::vector<std::pair<const char*, std::function<int32_t()>>> calls = {
      {"component of a missing id", [] { return L_ChangeCompDispAttr(99, 90000, 1); }},
      {"component given a net id's handle", [] { return L_CompTextArray(N_Net(1)); }},
      {"slot of a missing component", [] { return L_AddSchCompId(99, 1); }},
      {"pack info with a missing gate", [] { return C_ChangeCompPackInfo(99, 1, 1); }},
      {"entry after the last", [] { return S_InsertEntry(1, 3, 0, 0); }},
      {"entry before the first", [] { return S_InsertEntry(1, -1, 0, 0); }},
      {"entry owner out of range", [] { return S_ChangeEntryPA(1, 3, 1, 1, 1); }},
      {"entry mark of entry 0", [] { return S_MaskEntry(1, 0, 1, 1); }},
      {"entry name of a missing symbol", [] { return S_ChangeEntryAttr(99, 1, "X", 1); }},
      {"item change through a map handle", [] { return I_ChangeItemLink(DB_NetMap(), 1); }},
      {"item change through a component handle", [&] { return I_ChangeItemXY(L_Component(1), item); }},
      {"text size of a line", [] { return I_ChangeTextSize(T_LayoutText(2), 1, 1); }},
      {"pin read from an item array", [] { return D_SearchPinNo(L_CompTextArray(1), 1); }},
      {"pin out of range",
       [] {
         DevicePinRecord p;
         return D_ReadPin(D_SupplyPinArray(1), 3, p);
       }},
      {"record of a missing trace", [] { return T_ChangeRecordWidth(99, 1, 1); }},
      {"record out of range", [] { return T_ChangeRecordWidth(1, 4, 1); }},
      {"record 0", [] { return T_MaskRecord(1, 0, 0, -1); }},
      {"node of another net", [] { return N_ChangeNode(1, 2, 1, 2); }},
      {"bus member out of range", [] { return N_DeleteBusMember(1, 2); }},
      {"net change to a missing net", [] { return T_ChangeTraceNet(1, 9); }},
      {"via of a missing id", [] { return V_ChangeViaLayMask(9, -1); }},
      {"wire vertex out of range", [] { return B_MaskRecord(1, 4, 1, 1); }},
      {"junction with a negative id", [] { return J_CreateJunction(-1, 1, 0, 0); }},
      {"copy under a taken id", [] { return S_CopySymbol(1, 2); }},
      {"copy under a taken negative id", [] { return S_CopySymbol(1, -85); }},
      {"trace marks of a missing trace", [] { return T_MaskTraceRecords(99, 1, 1); }},
      {"marks of an unknown kind", [] { return T_MaskSelRecords(16, 1, 1, 1, 1, 1, 1, 1); }},
  };
  // The calls run one after another on the same design, and the label tells which one did not
  // return 0.
  for (const auto& [what, call] : calls) EXPECT_EQ(call(), 0) << what;
  // Compared once after the whole list, so a mismatch does not say which call made the change.
  EXPECT_EQ(Saved(), before);
}

}  // namespace
