// Path tidying on hand-made paths of one pin: coincident vertices and bend
// points in line marked deleted, short U-turns cut, and the chain merged at
// once, with close via pairs dropped where the path returns to its layer.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "router/engine/path_tidying.h"
#include "tests/router/engine/board_fixture.h"

namespace {

constexpr int32_t kWidth = 2000, kClearance = 1000;

struct V {
  int32_t x, y;
  int32_t via = 0;
  int32_t layer = 2;
  int32_t width = kWidth;
  bool operator==(const V&) const = default;
};

std::ostream& operator<<(std::ostream& o, const V& v) {
  return o << "(" << v.x << "," << v.y << " via " << v.via << " layer " << v.layer << " width " << v.width
           << ")";
}

class Tidying : public lrt_test::EngineBoard {
 protected:
  void SetUp() override {
    EngineBoard::SetUp();
    Outline(0, 0, 4000000, 4000000);
    ASSERT_EQ(OM_Add(DB_PadStackMap(), RoundPadStack(30000, {2, 29}, 25000), 1), 1);  // via type 1
    // Via types 2 and 3: through layers 2, 3 and 29, and buried between 3 and 29.
    ASSERT_EQ(OM_Add(DB_PadStackMap(), RoundPadStack(30000, {2, 3, 29}, 25000), 2), 2);
    ASSERT_EQ(OM_Add(DB_PadStackMap(), RoundPadStack(30000, {3, 29}, 25000), 3), 3);
    Package(1, {{0, 0}}, {RoundPadStack(20000, {2, 29}, 5000)});
    Component(1, 1, 1000000, 1000000);
    Component(2, 1, 2000000, 1000000);
    Net(1, "N1", {{1, 1}, {2, 1}});
    EnableLayers({2, 29});
    ASSERT_TRUE(Load()) << Codes().first << "/" << Codes().second;
    for (int32_t n = 1; n <= E().nodeCount; ++n)
      if (E().nodes[n].component == 1) pin_ = n;
    ASSERT_NE(pin_, 0);
    E().router.workingClearance = kClearance;
    E().nets[E().nodes[pin_].net].viaType = 1;
    ASSERT_TRUE(E().viaTypes.Has(1));
    E().viaTypes[1].word[lrt::kViaDiameterWord] = 60000;
    E().nodes[pin_].partner = pin_ + 1;
  }

  // The pin's routed path made of the vertices.
  void Path(const std::vector<V>& vs) {
    lrt::Engine& e = E();
    e.vertices.FreePinPath(e.nodes[pin_]);
    int32_t last =
        e.vertices.StartPinPath(e.nodes[pin_], vs[0].x, vs[0].y, vs[0].via, vs[0].width, vs[0].layer);
    ASSERT_NE(last, 0);
    for (std::size_t i = 1; i < vs.size(); ++i) {
      last = e.vertices.InsertVertexAfter(last, vs[i].x, vs[i].y, vs[i].via, vs[i].width, vs[i].layer);
      ASSERT_NE(last, 0);
    }
  }

  // The live vertices of the routed path (those not marked deleted).
  std::vector<V> Live() const {
    std::vector<V> out;
    for (int32_t v = E().nodes[pin_].routedPath; v; v = E().vertices[v].next) {
      const lrt::Vertex& a = E().vertices[v];
      if (!(a.flags & lrt::kVertexDeleted)) out.push_back({a.x, a.y, a.viaType, a.layer, a.width});
    }
    return out;
  }

  int32_t pin_ = 0;
};

TEST_F(Tidying, RedundantVerticesAreMarkedButNeverAViaOrAProtectedOne) {
  // Two coincident plain bend points keep one, with the later one's width.
  Path({{0, 0}, {100000, 0}, {100000, 0, 0, 2, 3000}, {100000, 50000}});
  lrt::MarkRedundantVertices(E(), pin_);
  EXPECT_EQ(Live(), (std::vector<V>{{0, 0}, {100000, 0, 0, 2, 3000}, {100000, 50000}}));
  // A bend point in line goes; a via or a protected vertex in line stays.
  Path({{0, 0}, {50000, 0}, {100000, 0, 1}, {150000, 0}, {200000, 0}, {250000, 0}});
  E().vertices[E().vertices[E().vertices[E().vertices[E().nodes[pin_].routedPath].next].next].next].flags =
      lrt::kVertexProtected;
  lrt::MarkRedundantVertices(E(), pin_);
  EXPECT_EQ(Live(), (std::vector<V>{{0, 0}, {100000, 0, 1}, {150000, 0}, {250000, 0}}));
  // A turn-back's tip goes as a bend point in line; of the turn's two ends,
  // now at one place, one goes too (a widening's stepped stretch left one,
  // saved as a trace piece of no length).
  Path({{0, 0}, {100000, 0}, {100000, -10000}, {100000, 0}, {100000, 50000}});
  lrt::MarkRedundantVertices(E(), pin_);
  EXPECT_EQ(Live(), (std::vector<V>{{0, 0}, {100000, 0}, {100000, 50000}}));
}

TEST_F(Tidying, ShortUTurnsAreCut) {
  constexpr int32_t kLimit = kWidth + 2 * kClearance;
  const struct {
    const char* name;
    std::vector<V> path, live;
  } cases[] = {
      {"a U-turn exactly the width plus twice the clearance wide goes",
       {{0, 0}, {100000, 0}, {100000, kLimit}, {0, kLimit}},
       {{0, 0}, {0, kLimit}}},
      {"one unit wider stays",
       {{0, 0}, {100000, 0}, {100000, kLimit + 1}, {0, kLimit + 1}},
       {{0, 0}, {100000, 0}, {100000, kLimit + 1}, {0, kLimit + 1}}},
      {"legs of 300000 and 100000: the corner 100000 along the longer leg, the shorter leg's outer bend gone",
       {{0, 0}, {300000, 0}, {300000, 2000}, {200000, 2000}, {200000, 50000}},
       {{0, 0}, {200000, 0}, {200000, 50000}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Path(c.path);
    ASSERT_TRUE(lrt::RemoveShortHairpins(E(), pin_));
    lrt::MarkRedundantVertices(E(), pin_);
    EXPECT_EQ(Live(), c.live);
  }
}

TEST_F(Tidying, MergingDropsCloseViaPairsThatReturnToTheirLayer) {
  // Down to layer 29 and back up 50000 later, with a via diameter of 60000.
  const std::vector<V> path = {{0, 0}, {100000, 0, 1, 29}, {150000, 0, 1, 2}, {250000, 0, 0, 2}};
  const struct {
    const char* name;
    int32_t smdFlags, fixedFlags;
    std::vector<V> merged;
  } cases[] = {
      {"both vias dropped, the bend points in line with them too", 0, 0, {{0, 0}, {250000, 0}}},
      {"kept at an SMD end", lrt::kNodeSmd, 0, path},
      {"a fixed pin is left as it is", 0, lrt::kNodeFixed, path},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    lrt::NodeEntry& n = E().nodes[pin_];
    n.flags &= ~(lrt::kNodeSmd | lrt::kNodeFixed);
    Path(path);
    n.flags |= c.smdFlags | c.fixedFlags;
    lrt::MergePathVertices(E(), pin_);
    EXPECT_EQ(Live(), c.merged);
  }
  E().nodes[pin_].flags &= ~(lrt::kNodeSmd | lrt::kNodeFixed);
}

TEST_F(Tidying, MergingJoinsCoincidentVerticesAndKeepsTheVia) {
  Path({{0, 0}, {100000, 0}, {100000, 0, 1, 29}, {100000, 100000, 0, 29}});
  lrt::MergePathVertices(E(), pin_);
  EXPECT_EQ(Live(), (std::vector<V>{{0, 0}, {100000, 0, 1, 29}, {100000, 100000, 0, 29}}));
}

TEST_F(Tidying, TwoViasAtOnePlaceBecomeOneWhereItsPadStackJoinsBothLayers) {
  const struct {
    const char* name;
    std::vector<V> path, simplified;
  } cases[] = {
      {"layer 2 to 29 and on to 3 through one place: one via from 2 to 3",
       {{0, 0}, {100000, 0, 2, 29}, {100000, 0, 2, 3}, {100000, 100000, 0, 3}},
       {{0, 0}, {100000, 0, 2, 3}, {100000, 100000, 0, 3}}},
      {"the second via's pad stack joins 2 and 3 where the first's does not",
       {{0, 0}, {100000, 0, 1, 29}, {100000, 0, 2, 3}, {100000, 100000, 0, 3}},
       {{0, 0}, {100000, 0, 2, 3}, {100000, 100000, 0, 3}}},
      {"down and back to the layer it left: no via at all",
       {{0, 0}, {100000, 0, 2, 29}, {100000, 0, 2, 2}, {100000, 100000, 0, 2}},
       {{0, 0}, {100000, 0}, {100000, 100000}}},
      {"neither pad stack reaches both layers: both vias stay",
       {{0, 0}, {100000, 0, 1, 29}, {100000, 0, 3, 3}, {100000, 100000, 0, 3}},
       {{0, 0}, {100000, 0, 1, 29}, {100000, 0, 3, 3}, {100000, 100000, 0, 3}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Path(c.path);
    lrt::SimplifyRoutedPath(E(), pin_);
    EXPECT_EQ(Live(), c.simplified);
  }
}

}  // namespace
