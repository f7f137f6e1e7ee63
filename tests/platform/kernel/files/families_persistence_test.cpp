// A design built through the families' calls survives a save and a load:
// every record reads back the same, and the saved form is stable.
#include <string>
#include <vector>

#include "tests/platform/kernel/design_builders.h"
#include "tests/platform/kernel/kernel_fixture.h"

namespace {

// Builds one design through calls, turns what the read calls return into text, saves and loads the
// design, and compares the text and the saved form from before and after. Report does the reading
// for both sides, so a field it leaves out can only be caught by the comparison of saved forms.
// The test then edits the loaded design, because state derived from the records, such as the node
// bits and the lookup by component pin, would not show its faults by reading alone.
class FamiliesPersistence : public KernelTest {};

// Everything the families report about the open design, as text.
std::string Report() {
  std::string out;
  auto add = [&](std::initializer_list<int32_t> words) {
    for (int32_t w : words) out += std::to_string(w) + " ";
    out += "\n";
  };
  LayoutComponentRecord lc;
  SymbolEntryRecord e;
  // Reads one id past the two components the test creates, so a component that appeared during the
  // load would change the text.
  for (int32_t c = 1; c <= 3; ++c) {
    if (L_ReadComponent(c, lc) != 1) continue;
    out += lc.name;
    add({lc.status, lc.x, lc.y, lc.rotation, lc.packageId, lc.partId, lc.itemMask, lc.gateCount});
    for (int32_t slot = 1; slot <= lc.gateCount; ++slot) add({L_GetSchCompId(c, slot)});
    for (int32_t k = 1; L_ReadEntry(c, k, e) == 1; ++k)
      add({e.flags, e.x, e.y, e.rotation, e.padStackIndex, e.type});
  }
  SchematicComponentRecord sc;
  if (C_ReadComponent(1, sc) == 1) {
    out += sc.name;
    add({sc.x, sc.y, sc.symbolId, sc.layoutComponentId, sc.gateNumber, sc.pageId, sc.rotation, sc.itemMask});
    for (int32_t k = 1; C_ReadEntry(1, k, e) == 1; ++k) {
      out += e.pinName;
      add({e.x, e.y, e.padStackIndex, e.textOffsetY, e.textRotation, e.type});
    }
  }
  NodeRecord n;
  for (int32_t view : {0, 1}) {
    // The view is shared state that later node calls depend on. The loop leaves it at 1.
    N_SetNodeView(view);
    for (int32_t net = 1; net <= 2; ++net)
      for (int32_t node = 1; node <= 4; ++node)
        if (N_ReadNode(net, node, n) == 1)
          add({net, node, n.status, n.schComponentId, n.schEntry, n.layoutComponentId, n.layoutEntry, n.x,
               n.y});
  }
  TraceRecord t;
  TraceVertexRecord r;
  // Trace -1 is the temporary one; it has to survive the save like the numbered trace.
  for (int32_t trace : {-1, 1, 2}) {
    if (T_ReadTrace(trace, t) != 1) continue;
    add({trace, t.status, t.netId, t.recordCount});
    for (int32_t i = 1; T_ReadRecord(trace, i, r) == 1; ++i)
      add({r.flags, r.ref, r.layer, r.width, r.gap, r.x, r.y});
  }
  ViaRecord v;
  for (int32_t via = 1; V_ReadVia(via, v) == 1; ++via) add({v.status, v.x, v.y, v.layerMask, v.padStack});
  SymbolRecord s;
  for (int32_t sym : {1, 2, 3}) {
    if (S_ReadSymbol(sym, s) != 1) continue;
    add({sym, s.status, s.entryCount, s.roundSize, OA_GetCount(S_SymbolItemArray(sym))});
    for (int32_t k = 1; S_ReadEntry(sym, k, e) == 1; ++k) {
      out += e.pinName;
      add({e.flags, e.x, e.y, e.padStackIndex, e.textOffsetY, e.textRotation, e.type});
    }
    ItemRecord item;
    for (int32_t i = 1; I_ReadItem(S_SymbolItem(sym, i), item) != 0; ++i) {
      out += item.text;
      add({item.kind, item.status, item.link, item.x, item.y, item.layerByte, item.style, item.width,
           item.gap, item.rotation, item.shape1, item.shape2, item.shape3, item.shape4});
    }
  }
  return out;
}

TEST_F(FamiliesPersistence, ADesignBuiltByCallsReadsTheSameAfterSaveAndLoad) {
  ASSERT_TRUE(NewDesign("Built"));
  ASSERT_NO_FATAL_FAILURE(AddPackageAndGate(2540, 1270, 1000));
  ASSERT_EQ(S_ChangeEntryPA(2, 2, 150, -250, 90000), 1);
  // The byte 0x80 is not valid UTF-8 on its own, so this pin name shows that the JSON form keeps
  // names byte for byte.
  ASSERT_EQ(S_ChangeEntryAttr(2, 2, "IN\x80", -1), 1);
  ASSERT_EQ(S_ChangeEntrySimName(2, 2, "SIM"), 1);
  ASSERT_EQ(S_MaskEntry(1, 3, 6, -1), 1);
  ItemRecord arc;
  arc.kind = KRN_ITEM_ARC;
  arc.status = 9;
  arc.link = 3;
  arc.layerByte = 96 + 29;
  arc.width = 500;
  arc.gap = 20;
  arc.shape1 = 3000;
  arc.shape2 = 45000;
  arc.shape3 = 270000;
  ASSERT_EQ(OA_Add(S_SymbolItemArray(1), I_MakeItem(arc)), 1);
  ASSERT_EQ(OA_Add(S_SymbolItemArray(1), I_MakeText(5, 6, 90000, 100, 200, "REF", 2, 96, 30)), 2);
  // The copy is taken after the entry changes and the two added items, so symbol 3 carries them
  // too. Id 0 asks for a free id, and 1 and 2 are in use.
  ASSERT_EQ(S_CopySymbol(1, 0), 3);
  ASSERT_EQ(L_CreateComponent(0, "U1", 1 | 2, 0, 1, 1, 100000, 50000, 33000), 1);
  ASSERT_EQ(L_CreateComponent(0, "U2", 1, 0, 3, 0, -100000, 0, 270000), 2);
  ASSERT_EQ(C_CreateComponent(0, "U1/1", 1, 0, 2, 1, 4000, 3000, 180000), 1);
  ASSERT_EQ(C_ChangeCompPackInfo(1, 1, 1), 1);
  ASSERT_EQ(L_AddSchCompId(1, 1), 1);
  ASSERT_EQ(N_CreateNet(0, 6, "GND"), 1);
  ASSERT_EQ(N_CreateNet(0, 4, "SIG"), 2);
  ASSERT_EQ(N_CreateNode(1, 0, 1, 1, 1, 1), 1);
  ASSERT_EQ(N_CreateNode(2, 0, 1, 2, 2, 3), 2);
  // Asking for id 4 leaves 3 unused. If the load renumbered nodes to close the gap, the report
  // would differ.
  ASSERT_EQ(N_CreateNode(2, 4, 0, 0, 1, 2), 4);
  const int32_t bend = T_CreateBendPoint(0, 1, 20000, 20000);
  const int32_t gone = T_CreateBendPoint(0, 1, -5, -6);
  const int32_t via = V_CreateVia(0, 5, 30000, 10000, 2, -1);
  ASSERT_EQ(V_CreateVia(0, 1, 0, 0, 7, 12), 2);
  ASSERT_EQ(T_CreateTrace(0, 1, 2), 1);
  ASSERT_EQ(T_InsertRecord(1, 0, 3, 2, 0x62, 2540), 1);
  ASSERT_EQ(T_InsertRecord(1, 0, 5 | 0x8000, bend, 2, 2540), 2);  // a mark the file keeps
  ASSERT_EQ(T_ChangeRecordGap(1, 2, 500), 1);
  ASSERT_EQ(T_InsertArcRecord(1, 0, 32, 5000, -5000, 7071), 3);
  ASSERT_EQ(T_InsertRecord(1, 0, 9, via, 29, 1000), 4);
  ASSERT_EQ(T_InsertRecord(1, 0, 5, gone, 29, 1000), 5);
  ASSERT_EQ(T_InsertRecord(1, 0, 3, 4, 29, 1000), 6);
  // Record 6 was inserted on node 4 of net 2. Without its kind it no longer counts as a connection
  // to that node, which the check after deleting record 7 relies on.
  ASSERT_EQ(T_MaskRecord(1, 6, 0, 2), 1);  // without a kind, for a moment
  // The point goes on the heap although record 5 of trace 1 was made with it, so the saved form
  // has to cope with both at once.
  ASSERT_EQ(AddToHeap(0, gone, KRN_HEAP_BEND_POINTS), 1);
  ASSERT_EQ(T_CreateTrace(-1, 2 | 256, 0), -1);
  ASSERT_EQ(T_InsertRecord(-1, 0, 5, bend, 0, 0), 1);
  ASSERT_EQ(T_MaskSelRecords(4, bend, 1024, 1024, 2048, 2048, 4096, 4096), 1);

  const std::string before = Report();
  // Has to run before the load, which reads the file saved_form.json that this call leaves behind.
  const std::string first = Saved();
  ASSERT_EQ(DB_LoadDataBase(Path("saved_form.json").c_str()), 1) << DB_GetLastError();
  EXPECT_STREQ(DB_GetLastError(), "");
  EXPECT_EQ(Report(), before);
  EXPECT_EQ(Saved(), first);
  // The node bits and indexes of the loaded design work as before.
  EXPECT_EQ(O_GetStatus(N_Node(2, 2)) & 4, 4);
  // A new record of kind 3 on node 4 sets bit 4 in the node's status. Deleting it must clear the
  // bit again, since record 6 has no kind and does not hold it.
  ASSERT_EQ(T_InsertRecord(1, 0, 3, 4, 2, 100), 7);
  EXPECT_EQ(O_GetStatus(N_Node(2, 4)) & 4, 4);
  ASSERT_EQ(T_DeleteRecord(1, 7), 1);
  EXPECT_EQ(O_GetStatus(N_Node(2, 4)) & 4, 0);
  // Record 1 was the one connection to node 2, and it came from the file. The bit clears only if
  // the load tied the record to its node again.
  ASSERT_EQ(T_DeleteRecord(1, 1), 1);
  EXPECT_EQ(O_GetStatus(N_Node(2, 2)) & 4, 0);
  int32_t net = 0;
  N_SetNodeView(1);
  // In view 1 the component and pin are matched against the second pair given to N_CreateNode,
  // here component 2, pin 3. The call returns the node and puts its net in the last argument.
  EXPECT_EQ(N_FindCompEntry(2, 3, net), 2);
  EXPECT_EQ(net, 2);
}

}  // namespace
