// Objects in a box: pads, path segments and vias of the wanted layers whose
// boxes overlap the query box, each node's objects once; a full list fails.
#include <gtest/gtest.h>

#include <vector>

#include "router/algorithms/objects_in_box.h"
#include "tests/router/engine/board_fixture.h"

namespace {

using lrt_test::EngineBoard;

class ObjectsInBox : public EngineBoard {
 protected:
  std::vector<lrt::BoxObject> Collect(const lrt::BoundingBox& box, uint32_t mask, int32_t capacity, bool ok) {
    std::vector<lrt::BoxObject> block(static_cast<std::size_t>(capacity) + 1);
    block[0].kind = capacity;
    lrt::ObjectList list(block.data());
    EXPECT_EQ(lrt::CollectObjectsInBox(E(), list, box, mask), ok);
    return {block.begin() + 1, block.begin() + 1 + list.Count()};
  }
};

TEST_F(ObjectsInBox, PadsPathsAndViasOfTheWantedLayers) {
  Outline(0, 0, 3000000, 3000000);
  Package(1, {{0, 0}}, {RoundPadStack(50000, {2, 29}, 30000)});
  Component(1, 1, 1000000, 1000000);
  Component(2, 1, 2000000, 2000000);
  ASSERT_TRUE(Load());
  E().viaTypes[3].word[2] = 20000;
  E().viaTypes[3].word[29] = 30002;
  E().viaTypes[3].word[lrt::kViaDiameterWord] = 30002;
  lrt::NodeEntry& pin = E().nodes[1];
  int32_t v = E().vertices.StartPinPath(pin, 1000000, 1000000, 0, 10000, 2);
  ASSERT_NE(E().vertices.InsertVertexAfter(v, 1200000, 1000000, 3, 10000, 29), 0);  // a via at the end
  E().vertices.CommitPinPaths(pin);
  ASSERT_TRUE(lrt::InsertPathIntoGrid(E(), 1));

  const uint32_t both = (1u << 2) | (1u << 29);
  struct Entry {
    int32_t kind, layer, x0, x1;
    bool operator==(const Entry&) const = default;
  };
  std::vector<Entry> got;
  // The box reaches over the board's low edge, which keeps it inside.
  for (const lrt::BoxObject& o : Collect({-5, 900000, 1250000, 1100000}, both, 50, true))
    got.push_back({o.kind, o.layer, o.x0, o.x1});
  const std::vector<Entry> expected = {
      {lrt::kObjectSegment, 2, 1000000 - 5000, 1200000 + 5000},
      {lrt::kObjectVia, 2, 1200000 - 10000, 1200000 + 10000},
      {lrt::kObjectVia, 29, 1200000 - 15002, 1200000 + 15002},  // half 15001 is odd: 1 more
      {lrt::kObjectPad, 2, 1000000 - 30000, 1000000 + 30000},
      {lrt::kObjectPad, 29, 1000000 - 30000, 1000000 + 30000},
  };
  EXPECT_EQ(got, expected);
  EXPECT_EQ(Collect({-5, 900000, 1250000, 1100000}, 1u << 29, 50, true).size(), 2u);  // the via and the pad
  Collect({-5, 900000, 1250000, 1100000}, both, 3, false);
  EXPECT_EQ(Codes(), std::make_pair(409, 305u));
}

}  // namespace
