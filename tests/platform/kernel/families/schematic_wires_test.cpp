// Schematic wires, their vertices and texts, and junctions.
#include <vector>

#include "tests/platform/kernel/kernel_fixture.h"

namespace {

class Wires : public KernelTest {
 protected:
  // The fixture's wire 1 of net 2 on page 1: a node end (node 2), a junction
  // end (junction 1) and a corner; bus 1 holds nets 1 and 2.
  void SetUp() override {
    KernelTest::SetUp();
    LoadFixture();
  }
  static std::vector<int32_t> Statuses(int32_t branch) {
    std::vector<int32_t> s;
    BranchVertexRecord v;
    for (int32_t i = 1; B_ReadRecord(branch, i, v) == 1; ++i) s.push_back(v.status);
    return s;
  }
};

TEST_F(Wires, SearchesByKindNetAndPage) {
  struct Case {
    int32_t kind, net, page, found;
  };
  const std::vector<Case> cases = {
      {0, 2, 1, 1}, {0, 0, -1, 1}, {1, 2, -1, 1}, {0, 1, -1, 0}, {0, 2, 2, 0}, {-1, 0, -1, 0}, {-1, 2, 1, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(B_FindNetPage(c.kind, c.net, c.page), c.found) << c.kind << " " << c.net << " " << c.page;
  // Made a bus wire, it is found by kind -1 only, and moves between buses only.
  ASSERT_EQ(O_Mask(B_Branch(1), KRN_BRANCH_BUS, KRN_BRANCH_BUS), 1);
  EXPECT_EQ(B_FindNetPage(0, 2, -1), 0);
  EXPECT_EQ(B_ChangeBranchNet(1, 2), 0);  // no bus 2
  ASSERT_EQ(B_ChangeBranchNet(1, 1), 1);
  EXPECT_EQ(B_FindNetPage(-1, 1, 1), 1);
  int32_t cursor = 1;
  EXPECT_EQ(B_SearchNetPage(cursor, -1, 0, -1), 0);
  EXPECT_EQ(cursor, KRN_END_CURSOR);
}

TEST_F(Wires, MarkingAtAJunctionReachesTheNeighbouringVertices) {
  ASSERT_EQ(B_MaskSelRecords(4, 1, 256, 256, 512, 512, 1024, 1024), 1);
  EXPECT_EQ(Statuses(1), (std::vector<int32_t>{2 | 1024, 4 | 512 | 1024, 1024}));
  EXPECT_EQ(O_GetStatus(B_Branch(1)), 256);
  // Marks never change the kinds.
  ASSERT_EQ(B_MaskSelRecords(2, 2, 0, 0, 0, -1, 0, 0), 1);
  EXPECT_EQ(Statuses(1)[0], 2);
  // By the node's schematic pin: node 2 sits on gate 1, pin 1.
  ASSERT_EQ(B_MaskNodeRecords(1, 1, 0, 0, 2048, 2048, 0, 0), 1);
  EXPECT_EQ(Statuses(1)[0], 2 | 2048);
  ASSERT_EQ(B_MaskNodeRecords(1, 2, 0, 0, 4096, 4096, 0, 0), 1);
  EXPECT_EQ(Statuses(1)[0], 2 | 2048);
}

TEST_F(Wires, VertexChangesAndTheirRefusals) {
  BranchVertexRecord v;
  EXPECT_EQ(B_SearchRecordMaskRef(1, 1, 4, 0, v), 2);
  EXPECT_EQ(v.refId, 1);
  EXPECT_EQ(B_SearchRecordMaskRef(1, 1, 6, 2, v), 1);
  EXPECT_EQ(B_SearchRecordMaskRef(1, 3, 6, 0, v), 0);
  EXPECT_EQ(B_MaskRecord(1, 3, 4, 6), 1);  // the corner becomes a junction end
  EXPECT_EQ(B_MaskRecord(1, 3, 2, 2), 0);  // two kinds
  EXPECT_EQ(B_ChangeRecordRef(1, 3, 0), 0);
  ASSERT_EQ(B_ChangeRecordRef(1, 3, 1), 1);
  EXPECT_EQ(B_SearchRecordMaskRef(1, 3, 4, 1, v), 3);
  ASSERT_EQ(B_DeleteRecord(1, 1), 1);
  EXPECT_EQ(Statuses(1), (std::vector<int32_t>{4, 4}));
  EXPECT_EQ(B_DeleteRecord(1, 3), 0);
  BranchRecord b;
  ASSERT_EQ(B_ReadBranch(1, b), 1);
  EXPECT_EQ(b.recordCount, 2);
  EXPECT_EQ(b.pageId, 1);
  EXPECT_EQ(OA_GetCount(B_BranchTextArray(1)), 1);
  ItemRecord text;
  EXPECT_EQ(I_ReadItem(B_BranchText(1, 1), text), KRN_ITEM_TEXT);
  EXPECT_EQ(B_BranchText(1, 0), 0);
}

TEST_F(Wires, FramesOfAWireAndOfAPageWiring) {
  int32_t f[4] = {9, 9, 9, 9};
  ASSERT_EQ(B_FrameBranchLines(1, 63, f), 1);
  EXPECT_EQ(std::vector<int32_t>(f, f + 4), (std::vector<int32_t>{0, 0, 1000, 1000}));
  ASSERT_EQ(B_FrameBranchLines(-101, 63, f), 1);
  EXPECT_EQ(std::vector<int32_t>(f, f + 4), (std::vector<int32_t>{0, 0, 1000, 1000}));
  int32_t untouched[4] = {1, 2, 3, 4};
  EXPECT_EQ(B_FrameBranchLines(-102, 63, untouched), 0);  // page 2 has no wiring
  EXPECT_EQ(B_FrameBranchLines(5, 63, untouched), 0);
  EXPECT_EQ(std::vector<int32_t>(untouched, untouched + 4), (std::vector<int32_t>{1, 2, 3, 4}));
}

TEST_F(Wires, JunctionsTakeHeapIds) {
  EXPECT_EQ(J_CreateJunction(1, 1, 0, 0), 0);  // taken
  const int32_t j = J_CreateJunction(0, 1, 70, 80);
  ASSERT_GT(j, 1);
  JunctionRecord r;
  ASSERT_EQ(J_ReadJunction(j, r), 1);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.x, 70);
  EXPECT_EQ(r.y, 80);
  EXPECT_NE(J_Junction(j), 0);
  ASSERT_EQ(AddToHeap(0, j, KRN_HEAP_JUNCTIONS), 1);
  EXPECT_EQ(J_Junction(j), 0);
  EXPECT_EQ(J_CreateJunction(0, 1, 0, 0), j);
}

}  // namespace
