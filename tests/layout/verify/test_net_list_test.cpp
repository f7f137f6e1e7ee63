// The stored list of nets to test: its name per hierarchy, the ids kept in
// order, gone nets dropped, damaged objects (the count of ids is the length
// over 4 rounded to even, so 2 bytes hold none and are left alone), and a failed save that keeps
// the old list.
#include "layout/verify/test_net_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/design_attach.h"
#include "platform/kernel_test.h"
#include "tests/layout/data/data_fixture.h"

namespace {

class TestNetList : public layedtest::DataTest {
 protected:
  void TearDown() override {
    KRN_SetFileObjectLimit(0);
    DataTest::TearDown();
  }
  static int32_t Stored() {
    return OM_FindName(DB_FileMap(), layed::TestNetListName(frame::Design().currentHierarchy).c_str());
  }
  static std::vector<int32_t> Loaded() {
    std::vector<int32_t> nets = {12345};
    layed::LoadTestNets(nets);
    return nets;
  }
  // An object of the given bytes under the list's name.
  static void StoreBytes(const std::vector<int32_t>& words, int32_t length) {
    const int32_t f = F_CreateFile(0, layed::TestNetListName(frame::Design().currentHierarchy).c_str());
    ASSERT_NE(f, 0);
    F_Write(f, words.data(), length);
  }
};

TEST_F(TestNetList, NamesCarryTheHierarchysLastTwoDigits) {
  EXPECT_EQ(layed::TestNetListName(3), "#TESTCONNECTNETS03");
  EXPECT_EQ(layed::TestNetListName(12), "#TESTCONNECTNETS12");
  EXPECT_EQ(layed::TestNetListName(103), "#TESTCONNECTNETS03");
}

TEST_F(TestNetList, SavedIdsComeBackInOrderWithoutTheNetsThatAreGone) {
  const int32_t a = N_CreateNet(0, 0, "A"), b = N_CreateNet(0, 0, "B"), c = N_CreateNet(0, 0, "C");
  layed::SaveTestNets({c, a, b});
  EXPECT_EQ(F_GetLength(Stored()), 12);
  EXPECT_EQ(Loaded(), (std::vector<int32_t>{c, a, b}));
  ASSERT_NE(OM_Delete(DB_NetMap(), a), 0);
  EXPECT_EQ(Loaded(), (std::vector<int32_t>{c, b}));
  EXPECT_EQ(F_GetLength(Stored()), 12);  // rewritten only by the next save
  layed::SaveTestNets({});
  EXPECT_EQ(Stored(), 0);
  EXPECT_TRUE(Loaded().empty());
}

TEST_F(TestNetList, DamagedObjectsKeepTheIdsReadBeforeTheDamage) {
  const int32_t a = N_CreateNet(0, 0, "A"), b = N_CreateNet(0, 0, "B"), c = N_CreateNet(0, 0, "C");
  struct Case {
    int32_t length;
    std::vector<int32_t> ids;
    bool kept;
  };
  const std::vector<Case> cases = {{13, {a, b, c}, true}, {15, {a, b, c}, false}, {2, {}, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.length);
    StoreBytes({a, b, c, a}, k.length);
    EXPECT_EQ(Loaded(), k.ids);
    EXPECT_EQ(Stored() != 0, k.kept);
  }
}

TEST_F(TestNetList, ASaveThatCannotBeWrittenWholeKeepsTheOldList) {
  const int32_t a = N_CreateNet(0, 0, "A"), b = N_CreateNet(0, 0, "B"), c = N_CreateNet(0, 0, "C");
  layed::SaveTestNets({a});
  KRN_SetFileObjectLimit(6);
  layed::SaveTestNets({b, c});
  KRN_SetFileObjectLimit(0);
  EXPECT_EQ(Loaded(), std::vector<int32_t>{a});
  int32_t files = 0;
  int32_t cursor = OM_GetFirst(DB_FileMap());
  while (OM_SearchMask(DB_FileMap(), cursor, 0, 0) != 0) ++files;
  EXPECT_EQ(files, 1);  // nothing half-written stays behind
}

}  // namespace
