// Id heaps of bend points, junctions and nodes.
#include <vector>

#include "tests/platform/kernel/design_builders.h"
#include "tests/platform/kernel/kernel_fixture.h"

namespace {

class Heaps : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    ASSERT_TRUE(NewDesign());
  }
  static std::vector<int32_t> Take(int32_t kind, int n) {
    std::vector<int32_t> ids;
    for (int i = 0; i < n; ++i) ids.push_back(GetFreeID(kind));
    return ids;
  }
};

TEST_F(Heaps, FreeIdsComeBackLowestFirst) {
  for (int32_t kind : {KRN_HEAP_BEND_POINTS, KRN_HEAP_JUNCTIONS, KRN_HEAP_NODES}) {
    SCOPED_TRACE(kind);
    EXPECT_EQ(Take(kind, 4), (std::vector<int32_t>{1, 2, 3, 4})) << "each id reserved until it comes back";
    EXPECT_EQ(AddToHeap(0, 3, kind), 0) << "no object lived under 3, but 3 is free again";
    EXPECT_EQ(AddToHeap(0, 2, kind), 0);
    EXPECT_EQ(Take(kind, 3), (std::vector<int32_t>{2, 3, 5}));
  }
  // The three heaps are separate.
  EXPECT_EQ(GetFreeID(KRN_HEAP_JUNCTIONS), 6);
  EXPECT_EQ(GetFreeID(4), 0);
  EXPECT_EQ(GetFreeID(0), 0);
  EXPECT_EQ(SaveHeap(1), 1);
  EXPECT_EQ(SaveHeap(9), 0);
}

TEST_F(Heaps, IdsOutsideTheHeapChangeNothing) {
  EXPECT_EQ(Take(KRN_HEAP_BEND_POINTS, 2), (std::vector<int32_t>{1, 2}));
  for (int32_t id : {0, -1, -2147483647, 3, 1000}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(AddToHeap(0, id, KRN_HEAP_BEND_POINTS), 0);
  }
  EXPECT_EQ(GetFreeID(KRN_HEAP_BEND_POINTS), 3) << "3 was above the mark and is handed out once";
  EXPECT_EQ(GetFreeID(KRN_HEAP_BEND_POINTS), 4);
}

TEST_F(Heaps, AddToHeapDisposesOfTheObject) {
  LoadFixture();  // bend points 1, 3, 4; heap high 4, free [2]
  const int32_t bends = DB_BendPointMap();
  const int32_t handle = OM_Object(bends, 3);
  ASSERT_NE(handle, 0);
  EXPECT_EQ(AddToHeap(0, 3, KRN_HEAP_BEND_POINTS), 1);
  EXPECT_EQ(OM_Object(bends, 3), 0);
  EXPECT_EQ(O_GetStatus(handle), 0);
  EXPECT_EQ(Take(KRN_HEAP_BEND_POINTS, 3), (std::vector<int32_t>{2, 3, 5}));
}

TEST_F(Heaps, MakeHeapRebuildsAfterBulkDeletion) {
  LoadFixture();
  ASSERT_EQ(OM_DeleteAll(DB_BendPointMap()), 1);
  EXPECT_EQ(GetFreeID(KRN_HEAP_BEND_POINTS), 2) << "deletion does not give ids back";
  ASSERT_EQ(MakeHeap(KRN_HEAP_BEND_POINTS, 0), 1);
  EXPECT_EQ(Take(KRN_HEAP_BEND_POINTS, 2), (std::vector<int32_t>{1, 2}));
  // After a load: the mark is the largest live id, the rest below it free.
  LoadFixture();
  ASSERT_EQ(MakeHeap(KRN_HEAP_BEND_POINTS, -1), 1);
  EXPECT_EQ(Take(KRN_HEAP_BEND_POINTS, 2), (std::vector<int32_t>{2, 5}));
  EXPECT_EQ(MakeHeap(7, 0), 0);
}

TEST_F(Heaps, HeapsOfAFileAreMadeConsistent) {
  // The file's free list holds a live id (1), an id above its mark (9) and
  // a duplicate; a live bend point (7) lies above the mark.
  std::string text = ReadFile(FixturePath("every_kind.json"));
  const std::string from = "\"bendPoints\": {\"high\": 4, \"free\": [2]}";
  ASSERT_NE(text.find(from), std::string::npos);
  text.replace(text.find(from), from.size(), "\"bendPoints\": {\"high\": 4, \"free\": [1, 2, 2, 9, -3]}");
  const std::string bend = "{\"id\": 4, \"status\": 1, \"x\": 500000, \"y\": 400000}";
  ASSERT_NE(text.find(bend), std::string::npos);
  text.insert(text.find(bend) + bend.size(), ", {\"id\": 7, \"status\": 1, \"x\": 0, \"y\": 9}");
  WriteFile(Path("heaps.json"), text);
  ASSERT_EQ(DB_LoadDataBase(Path("heaps.json").c_str()), 1) << DB_GetLastError();
  const std::string repairs = DB_GetLastError();
  EXPECT_NE(repairs.find("id 1 removed"), std::string::npos) << repairs;
  EXPECT_NE(repairs.find("id 9 removed"), std::string::npos) << repairs;
  EXPECT_NE(repairs.find("raised from 4 to 7"), std::string::npos) << repairs;
  // Never a live id: 2 was free, 5 and 6 lay between the old mark and 7.
  EXPECT_EQ(Take(KRN_HEAP_BEND_POINTS, 4), (std::vector<int32_t>{2, 5, 6, 8}));
}

}  // namespace
