// Route work buffers, point lists, candidate paths and the conflict-node pool.
#include <gtest/gtest.h>

#include <vector>

#include "router/engine/candidate_path.h"
#include "router/engine/engine.h"
#include "tests/router/engine/engine_state.h"

namespace {

using namespace lrt;

// Checks the fixed-capacity point lists a routing run works in, the stored candidate path and the
// pool of linked conflict nodes, on the engine context that EngineState prepares. SetUp allocates
// the buffers first, because List hands out views onto their blocks and not copies: what a test
// writes through List(0) is what a join reads and what a later List(0) sees. Lists, pool nodes and
// vertex chains count from 1; slot 0 of a list is its header, and index 0 ends a chain.
class WorkBuffersTest : public lrt_test::EngineState {
 protected:
  void SetUp() override {
    EngineState::SetUp();
    ASSERT_EQ(Ctx().work.AllocRouteWorkBuffers(), 1);
  }
  PointList List(int32_t i) { return PointList(Ctx().work.PointLists()[i].Data()); }
  // Fills a list with n points (i, 10 i, layer 2).
  static void Fill(PointList list, int32_t n, int32_t base = 0) {
    // A base of 100 with n = 3 gives (101, 1010), (102, 1020), (103, 1030), so source and
    // destination points can be told apart after a join.
    for (int32_t i = 1; i <= n; ++i) list[i] = PointEntry{base + i, 10 * (base + i), 2};
    list.SetCount(n);
  }
  static std::vector<int32_t> Xs(PointList list) {
    std::vector<int32_t> out;
    for (int32_t i = 1; i <= list.Count(); ++i) out.push_back(list[i].x);
    return out;
  }
};

TEST_F(WorkBuffersTest, EveryListCarriesItsCapacity) {
  const WorkBuffers& w = Ctx().work;
  // Reads the raw block: the capacity is its first 32-bit word.
  auto capacity = [](const Block& b) { return static_cast<int32_t*>(b.Data())[0]; };
  for (const Block& b : w.PointLists()) EXPECT_EQ(capacity(b), 1000);
  for (const Block& b : w.SegmentLists()) EXPECT_EQ(capacity(b), 500);
  for (const Block& b : w.LargePointLists()) EXPECT_EQ(capacity(b), 2000);
  for (const Block& b : w.SmallLists()) EXPECT_EQ(capacity(b), 100);
  // 2000 slots of 12 bytes make 24000, so the header's slot comes out of the capacity.
  EXPECT_EQ(w.LargePointLists()[11].Bytes(), 24000u);
  // A second call keeps what the lists hold.
  List(0).SetCount(7);
  EXPECT_EQ(Ctx().work.AllocRouteWorkBuffers(), 1);
  EXPECT_EQ(List(0).Count(), 7);
  Ctx().work.FreeRouteWorkBuffers();
  EXPECT_FALSE(w.PointLists()[0].Allocated());
}

TEST_F(WorkBuffersTest, JoiningAtTheCapacity) {
  struct Case {
    const char* name;
    bool (WorkBuffers::*join)(PointList, PointList);
    int32_t result;
    int32_t count;
    int32_t location;
  };
  const Case cases[] = {
      {"append", &WorkBuffers::AppendPolyline, 0, 500, 114},
      {"join", &WorkBuffers::JoinPolyline, 0, 500, 114},
      {"join reversed", &WorkBuffers::JoinPolylineReversed, 1, 999, 0},
  };
  // 500 + 500 points reach the capacity of 1000: the first two joins refuse and leave dst at 500.
  // The reversed join writes the joint once, 500 + 500 - 1 = 999, and fits.
  for (const Case& c : cases) {
    // Cleared so that a location left by the case before cannot be taken for this one's.
    Ctx().error = ErrorState{};
    Fill(List(0), 500, 1000);
    Fill(List(1), 500);
    EXPECT_EQ((Ctx().work.*c.join)(List(0), List(1)), c.result) << c.name;
    EXPECT_EQ(List(1).Count(), c.count) << c.name;
    EXPECT_EQ(Ctx().error.location, c.location) << c.name;
    if (c.location) {
      EXPECT_EQ(Ctx().error.reason, 209u) << c.name;
    }
  }
  // The reversed join: the joint is dst's last point, then src backwards.
  EXPECT_EQ(List(1)[500].x, 1500);
  // The reversed case runs last, so its result is still here: 499 places after the joint, 1500 -
  // 499 = 1001.
  EXPECT_EQ(List(1)[999].x, 1001);
}

TEST_F(WorkBuffersTest, JoinsOfShortLists) {
  Fill(List(0), 3, 100);
  Fill(List(1), 2);
  // The last point of dst, 2, gives way to the first of src, 101: 2 + 3 - 1 = 4 points.
  // AppendPolyline below drops neither.
  ASSERT_EQ(Ctx().work.JoinPolyline(List(0), List(1)), 1);
  EXPECT_EQ(Xs(List(1)), (std::vector<int32_t>{1, 101, 102, 103}));
  ASSERT_EQ(Ctx().work.AppendPolyline(List(0), List(1)), 1);
  EXPECT_EQ(Xs(List(1)), (std::vector<int32_t>{1, 101, 102, 103, 101, 102, 103}));
  ASSERT_EQ(Ctx().work.JoinPolylineReversed(List(0), List(1)), 1);
  EXPECT_EQ(Xs(List(1)), (std::vector<int32_t>{1, 101, 102, 103, 101, 102, 103, 102, 101}));

  // Into an empty list nothing is joined onto the header: the points are copied.
  for (auto join : {&WorkBuffers::JoinPolyline, &WorkBuffers::JoinPolylineReversed}) {
    List(2).SetCount(0);
    ASSERT_EQ((Ctx().work.*join)(List(0), List(2)), 1);
    // Replacing the "last point" of an empty list would write to slot 0 and change this value.
    EXPECT_EQ(List(2).Capacity(), 1000);
    EXPECT_EQ(List(2).Count(), 3);
  }
  EXPECT_EQ(Xs(List(2)), (std::vector<int32_t>{103, 102, 101}));
  // An empty source leaves the destination as it was.
  List(0).SetCount(0);
  ASSERT_EQ(Ctx().work.JoinPolyline(List(0), List(1)), 1);
  EXPECT_EQ(List(1).Count(), 9);
}

TEST_F(WorkBuffersTest, BoxAndLayerOfAPolyline) {
  PointList l = List(0);
  l[1] = {-50, -50, 2};  // the first point is not tested
  l[2] = {0, 0, 2};
  l[3] = {100, 100, 2};
  l.SetCount(3);
  EXPECT_EQ(l.PolylineLeavesBox(0, 0, 100, 100), 0);
  // A point on the edge is inside: 100 passes a bound of 100 but not one of 99.
  EXPECT_EQ(l.PolylineLeavesBox(0, 0, 100, 99), 1);
  l.SetPolylineLayer(7);
  EXPECT_EQ(l[1].layer + l[2].layer + l[3].layer, 21);
}

TEST_F(WorkBuffersTest, CandidatePathPutsViasWhereTheLayerChanges) {
  ASSERT_EQ(Ctx().nets.Allocate(10), 0u);
  Ctx().nets[4].viaType = 5;
  Node(1).net = 4;
  PointList l = List(0);
  l[1] = {0, 0, 2};
  l[2] = {10, 0, 2};
  l[3] = {10, 10, 15};
  l[4] = {20, 10, 15};
  l.SetCount(4);
  ASSERT_EQ(StoreCandidatePath(Ctx(), 1, l), 1);
  EXPECT_NE(Node(1).flags & kNodeCandidate, 0);
  std::vector<int32_t> vias, layers, widths;
  for (int32_t v = Node(1).routedPath; v; v = V(v).next) {
    vias.push_back(V(v).viaType);
    layers.push_back(V(v).layer);
    widths.push_back(V(v).width);
  }
  EXPECT_EQ(vias, (std::vector<int32_t>{0, 0, 5, 0}));
  EXPECT_EQ(layers, (std::vector<int32_t>{2, 2, 15, 15}));
  EXPECT_EQ(widths, (std::vector<int32_t>{1, 1, 1, 1}));
}

TEST_F(WorkBuffersTest, ConflictNodePool) {
  ConflictBuffers& c = Ctx().conflicts;
  ASSERT_EQ(c.Pool().Allocate(kConflictNodes), 0u);
  for (int32_t i = 1; i <= 499; ++i) ASSERT_EQ(c.AllocConflictNode(), i);
  // Arbitrary marks: finding 7 again afterwards shows that the refused call left the error state
  // alone.
  Ctx().error = ErrorState{7, 8, {}};
  EXPECT_EQ(c.AllocConflictNode(), 0);
  EXPECT_EQ(Ctx().error.location, 7);  // no error code of its own
  EXPECT_EQ(c.PoolCount(), 500);
  c.ReleaseLastConflictNode();
  EXPECT_EQ(c.PoolCount(), 499);

  // The pool is almost full by now; three more nodes need it emptied.
  c.ResetConflictNodes();
  const int32_t a = c.AllocConflictNode(), b = c.AllocConflictNode(), d = c.AllocConflictNode();
  int32_t head = a;
  c.InsertConflictNodeAfter(a, d);         // a d
  c.InsertConflictNodeBefore(a, b, head);  // b a d
  EXPECT_EQ(head, b);
  std::vector<int32_t> order;
  for (int32_t n = head; n; n = c.Pool()[n].next) order.push_back(n);
  EXPECT_EQ(order, (std::vector<int32_t>{b, a, d}));
  EXPECT_EQ(c.Pool()[d].prev, a);
  EXPECT_EQ(c.Pool()[a].prev, b);

  c.Pool()[a].data[6] = 42;
  // Set so that the zero sum below shows the copy drops child as well as the neighbours d had.
  c.Pool()[a].child = d;
  c.CopyConflictNode(a, d);
  EXPECT_EQ(c.Pool()[d].data[6], 42);
  EXPECT_EQ(c.Pool()[d].next + c.Pool()[d].prev + c.Pool()[d].child, 0);
  c.LinkConflictNodes(d, b);
  EXPECT_EQ(c.Pool()[d].next, b);
  EXPECT_EQ(c.Pool()[b].prev, d);
}

}  // namespace
