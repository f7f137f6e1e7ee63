// Room for vias and probes by pushing other nets' copper aside: the
// position a pushed trace takes with its jogs, what refuses to move (pads,
// fixed paths and vias), a refused push leaving board, grid and vertex store
// as they were, and the growing search distance of one probe.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "router/algorithms/via_placement.h"
#include "router/engine/bucket_grid.h"
#include "router/engine/clearance_probe.h"
#include "router/engine/path_steps.h"
#include "tests/router/algorithms/clearance_check.h"
#include "tests/router/engine/board_fixture.h"

namespace {

using lrt::Point;
using lrt::PointEntry;

constexpr int32_t kClearance = 6350, kWidth = 10160, kVia = 40640, kPadRadius = 5000;
constexpr int32_t kX = 3000000, kY = 3000000;
constexpr int32_t kRadius = kVia / 2;
// Where a trace beside the via ends up, and how far beyond the via's along
// range its jogs lie: clearance plus half the probe's and the trace's width.
constexpr int32_t kMoved = kRadius + 1270 + kClearance + kWidth / 2;
constexpr int32_t kJog = kClearance + (2540 + kWidth) / 2;

// Ten one-pad parts, by default in a row far below the via: pin 1 of
// component c is pin_[c]. Net 1 owns the via, nets 2 and 3 the copper
// around it.
class ViaPlacement : public lrt_test::EngineBoard {
 protected:
  // The board with component c at places[c - 1] where given.
  void Build(const std::vector<Point>& places = {}) {
    const int32_t smd = RoundPadStack(0, {2}, kPadRadius);
    Package(1, {{0, 0}}, {smd});
    for (int32_t c = 1; c <= 10; ++c) {
      const Point at = c <= static_cast<int32_t>(places.size()) ? places[c - 1] : Point{500000 * c, 500000};
      Component(c, 1, at.x, at.y);
    }
    Net(1, "N1", {{9, 1}, {10, 1}});
    Net(2, "N2", {{1, 1}, {3, 1}, {5, 1}, {7, 1}});
    Net(3, "N3", {{2, 1}, {4, 1}, {6, 1}, {8, 1}});
    Outline(0, 0, 6000000, 6000000);
    EnableLayers({2, 29});
    ASSERT_TRUE(Load());
    lrt::Engine& e = E();
    e.params.clearance = kClearance;
    for (int32_t layer : {2, 29, lrt::kViaDiameterWord}) e.viaTypes[1].word[layer] = kVia;
    for (int32_t net = 1; net <= 3; ++net) {
      e.nets[net].viaType = 1;
      e.nets[net].width = kWidth;
    }
    for (int32_t node = 1; node <= e.nodeCount; ++node)
      if (e.nodes[node].component >= 1 && e.nodes[node].component <= 10) pin_[e.nodes[node].component] = node;
    ASSERT_TRUE(e.conflicts.AllocConflictBuffers(e.error));
  }

  // A fresh board for the next case of a table.
  void Renew() {
    TearDown();
    SetUp();
  }

  void Lay(int32_t pin, const std::vector<PointEntry>& points, int32_t width = kWidth) {
    LayPath(pin, points, width);
  }

  // The live points of the pin's routed path.
  std::vector<Point> Path(int32_t pin) const {
    std::vector<Point> points;
    for (int32_t v = E().nodes[pin].routedPath; v; v = E().vertices.NextLiveVertex(v))
      points.push_back(lrt::PointOf(E().vertices[v]));
    return points;
  }

  // Every vertex of every path (all fields), the free list's length and the
  // nodes each grid cell lists: what a push may change.
  struct Snapshot {
    std::vector<std::vector<int32_t>> paths;
    int32_t freeVertices = 0;
    std::vector<std::vector<int32_t>> cells;
    bool operator==(const Snapshot&) const = default;
  };
  Snapshot Take() const {
    const lrt::Engine& e = E();
    Snapshot s;
    for (int32_t node = 1; node <= e.nodeCount; ++node) {
      std::vector<int32_t> path;
      for (int32_t v = e.nodes[node].routedPath; v; v = e.vertices[v].next) {
        const lrt::Vertex& x = e.vertices[v];
        path.insert(path.end(), {x.x, x.y, x.viaType, x.flags, x.layer, x.width});
      }
      s.paths.push_back(path);
    }
    for (int32_t v = e.vertices.FreeHead(); v; v = e.vertices[v].next) ++s.freeVertices;
    for (int32_t c = 0; c < e.grid.CellCount(); ++c) {
      std::vector<int32_t> nodes;
      for (int32_t i = e.grid.Cell(c).pathHead; i; i = e.grid.BItem(i).next)
        nodes.push_back(e.grid.BItem(i).node);
      std::sort(nodes.begin(), nodes.end());
      s.cells.push_back(nodes);
    }
    return s;
  }

  int32_t pin_[11] = {};
};

TEST_F(ViaPlacement, AParallelTraceBesideTheViaMovesOutWithJogsAtBothEnds) {
  // A trace of net 2 25400 from the via's centre line on each side in turn;
  // along is the trace's direction, out the push away from the via.
  struct Case {
    Point along, out;
  };
  const int32_t far = 1000000;
  for (const Case& c :
       {Case{{0, 1}, {-1, 0}}, Case{{0, 1}, {1, 0}}, Case{{1, 0}, {0, 1}}, Case{{1, 0}, {0, -1}}}) {
    Renew();
    Build();
    const auto at = [&](int32_t along, int32_t out) {
      return Point{kX + c.along.x * along + c.out.x * out, kY + c.along.y * along + c.out.y * out};
    };
    const Point a = at(-far, 25400), b = at(far, 25400);
    Lay(pin_[1], {{a.x, a.y, 2}, {b.x, b.y, 2}});
    ASSERT_TRUE(lrt::MakeRoomForVia(E(), pin_[9], kX, kY)) << c.out.x << "," << c.out.y;
    const int32_t reach = kRadius + kJog;
    EXPECT_EQ(Path(pin_[1]), (std::vector<Point>{a, at(-reach, 25400), at(-reach, kMoved), at(reach, kMoved),
                                                 at(reach, 25400), b}))
        << c.out.x << "," << c.out.y;
    EXPECT_EQ(E().vertices.MovedCount(), 1);
    // The via itself, as the clearance check sees it: one via of net 1.
    Lay(pin_[9], {{kX, kY, 2}, {kX, kY, 29}});
    EXPECT_EQ(lrt_test::Violations(kClearance, "via placed"), 0);
  }
}

// Net 3 keeps a larger clearance of its own; its trace runs beyond net 2's
// that far from it. Net 2's trace pushed out beside the via comes no nearer
// net 3 than that: net 3 moves on.
TEST_F(ViaPlacement, APushedTraceKeepsTheLargerClearanceOfTheNetItMovesToward) {
  Build();
  lrt::Engine& e = E();
  constexpr int32_t kHigh = 20000, far = 1000000;
  e.nets[3].clearance = e.widestNetClearance = kHigh;
  Lay(pin_[1], {{kX - far, kY + 25400, 2}, {kX + far, kY + 25400, 2}});
  const int32_t y = kY + 25400 + kWidth + kHigh + 1000;
  Lay(pin_[2], {{kX - far, y, 2}, {kX + far, y, 2}});
  ASSERT_TRUE(lrt::PinPathsKeepClearance(e, pin_[1], kClearance));
  ASSERT_TRUE(lrt::MakeRoomForVia(e, pin_[9], kX, kY));
  for (const int32_t pin : {pin_[1], pin_[2]})
    EXPECT_TRUE(lrt::PinPathsKeepClearance(e, pin, kClearance)) << pin;
}

TEST_F(ViaPlacement, PadsFixedPathsAndTheirViasRefuseAndNothingMoves) {
  struct Case {
    const char* what;
    std::vector<PointEntry> path;  // of pin 1 (net 2); empty: a pad of net 3
    uint32_t reason;
  };
  const int32_t x = kX - 25400;
  const std::vector<PointEntry> trace = {{x, kY - 1000000, 2}, {x, kY + 1000000, 2}};
  const std::vector<PointEntry> via = {{x - 500000, kY, 2}, {x, kY, 2}, {x, kY, 29}, {x, kY + 500000, 29}};
  for (const Case& c :
       {Case{"pad", {}, lrt::kReasonPushPad}, Case{"fixed trace", trace, lrt::kReasonPushFixed},
        Case{"fixed via", via, lrt::kReasonPushFixed}}) {
    Renew();
    // Without a path: component 2 (net 3) beside the via, its pad's edge
    // 20400 from the via's centre line.
    Build(c.path.empty() ? std::vector<Point>{{500000, 500000}, {x, kY}} : std::vector<Point>{});
    lrt::Engine& e = E();
    if (!c.path.empty()) {
      Lay(pin_[1], c.path);
      e.nodes[pin_[1]].flags |= lrt::kNodeFixed;
    }
    const Snapshot before = Take();
    EXPECT_FALSE(lrt::MakeRoomForVia(e, pin_[9], kX, kY)) << c.what;
    EXPECT_EQ(Codes(), (std::pair<int32_t, uint32_t>{lrt::kLocPushPlan, c.reason})) << c.what;
    EXPECT_TRUE(Take() == before) << c.what;
  }
}

TEST_F(ViaPlacement, APushThatCannotBeCompletedPutsEveryMovedPathBack) {
  // The first sweep pushes the trace on the -x side and, in front of it, a
  // trace of net 3; the second sweep meets a pad of net 3 on the +x side.
  Build({{500000, 500000}, {kX + 25400, kY}});
  lrt::Engine& e = E();
  Lay(pin_[1], {{kX - 25400, kY - 1000000, 2}, {kX - 25400, kY + 1000000, 2}});
  Lay(pin_[4], {{kX - 45000, kY - 1000000, 2}, {kX - 45000, kY + 1000000, 2}});
  const Snapshot before = Take();
  EXPECT_FALSE(lrt::MakeRoomForVia(e, pin_[9], kX, kY));
  EXPECT_EQ(e.error.reason, lrt::kReasonPushPad);
  EXPECT_EQ(e.vertices.MovedCount(), 2);
  EXPECT_TRUE(Take() == before);
}

TEST_F(ViaPlacement, TheSearchDistanceGrowsFromDepthPlus381000To1905000) {
  // A stack of wide parallel traces, each at the least legal distance from
  // the next, nets alternating: every trace must move, and the farthest one
  // sets the distance the search needs.
  constexpr int32_t kWide = 300000, kGap = 25400, kLength = 100000, kDepth = 10000;
  const int32_t first = kDepth + 1270 + kWide / 2 + kGap - 1;  // one unit too near the probe
  struct Case {
    int32_t traces, distance;  // 0: refused with reason 117
  };
  // The farthest trace's centre, or its far edge with the clearance, lies
  // beyond the smaller distances.
  for (const Case& c :
       {Case{1, 381000}, Case{2, 889000}, Case{3, 1397000}, Case{4, 1397000}, Case{5, 1905000}, Case{6, 0}}) {
    Renew();
    Build();
    lrt::Engine& e = E();
    e.params.clearance = kGap;
    for (int32_t k = 0; k < c.traces; ++k) {
      const int32_t x = kX - first - k * (kWide + kGap);
      Lay(pin_[k + 1], {{x, kY - 20000, 2}, {x, kY + kLength + 20000, 2}}, kWide);
    }
    lrt::PushProbe& p = e.router.push;
    p = {kX, kY, kX, kY + kLength, 2540, 2 << lrt::kLayerShift | 4, 0, kDepth, 0, 0};
    e.vertices.ClearMovedPins();
    const bool done = lrt::ResolveProbeConflicts(e);
    EXPECT_EQ(done, c.distance != 0) << c.traces;
    if (done) {
      EXPECT_EQ(p.searchDistance, kDepth + c.distance) << c.traces;
      EXPECT_EQ(e.vertices.MovedCount(), c.traces);
      EXPECT_EQ(lrt_test::Violations(kGap, "stack pushed"), 0) << c.traces;
    } else {
      EXPECT_EQ(e.error.reason, lrt::kReasonPushTooFar);
      EXPECT_EQ(p.searchDistance, kDepth + 1905000);
    }
  }
}

}  // namespace
