// Picking traces, vertices and vias with the editor's filters, and the block
// selection of trace vertices and free vias.
#include "layout/data/trace_picking.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "frame/system_tables.h"
#include "tests/layout/data/data_fixture.h"

namespace {

constexpr int32_t B = KRN_REC_BEND;
constexpr int32_t V = KRN_REC_VIA;

// Each test starts with cleared pick settings, an aperture of 1000 and two nets. Tests that need a
// longer reach widen the aperture themselves.
class TracePicking : public layedtest::DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    layed::Picks() = {};
    layed::Picks().pickAperture = 1000;
    net1_ = N_CreateNet(0, 0, "N1");
    net2_ = N_CreateNet(0, 0, "N2");
  }
  static int32_t Bend(int32_t x, int32_t y) {
    const int32_t id = GetFreeID(KRN_HEAP_BEND_POINTS);
    EXPECT_GT(T_CreateBendPoint(id, 1, x, y), 0);
    return id;
  }
  static int32_t Via(int32_t x, int32_t y) {
    const int32_t id = V_CreateVia(0, 1, x, y, 0, 0x7FFFFFFE);
    EXPECT_NE(id, 0);
    return id;
  }
  // A trace of vertex records (kind, object) on `layer`.
  static int32_t Trace(int32_t id, int32_t net, int32_t layer,
                       const std::vector<std::pair<int32_t, int32_t>>& v) {
    // Records are appended in the order given, so an index returned by a pick is the position in
    // the list counted from 1. The outline, id -1, is created with 2 where other traces get 1.
    const int32_t trace = T_CreateTrace(id, id == -1 ? 2 : 1, net);
    for (const auto& [kind, ref] : v) EXPECT_NE(T_InsertRecord(trace, -1, kind, ref, layer, 2540), 0);
    return trace;
  }
  int32_t net1_ = 0, net2_ = 0;
};

TEST_F(TracePicking, TraceModesKeepTheOutlineAndTheExcludedTraceApart) {
  const int32_t outline = Trace(-1, 0, 0, {{B, Bend(0, 0)}, {B, Bend(100000, 0)}});
  const int32_t a = Trace(0, net1_, 2, {{B, Bend(0, 100)}, {B, Bend(100000, 100)}});
  const int32_t b = Trace(0, net1_, 3, {{B, Bend(0, 300)}, {B, Bend(100000, 300)}});
  struct Case {
    int32_t mode, excluded, error, trace;
  };
  // The point lies on the outline, 100 from trace a and 300 from b, all within the aperture. Mode
  // 0 still passes over the outline and takes a, or b when a is excluded. Mode 1 with the outline
  // excluded reports error 1 although a and b are in reach.
  for (const Case& c : {Case{0, 0, 0, a}, Case{0, a, 0, b}, Case{1, 0, 0, outline}, Case{1, -1, 1, 0},
                        Case{2, 0, 0, outline}, Case{0, b, 0, a}}) {
    // The outputs start with values that no case expects, so that a failed pick is seen to set the
    // trace to 0 and not merely to leave it alone.
    int32_t error = 0, distance = -1, trace = -5, segment = 0;
    TraceRecord header;
    layed::PickTrace(error, c.mode, c.excluded, 50000, 0, distance, trace, segment, header);
    EXPECT_EQ(std::tuple(error, trace), std::tuple(c.error, c.trace)) << c.mode << " " << c.excluded;
    if (error == 0) {
      // A segment is named by the record at its end, so the one segment of a two-record trace is
      // number 2.
      EXPECT_EQ(segment, 2);
    }
  }
}

TEST_F(TracePicking, ABendPointWinsOverAViaAndTheTraceUnderEditIsPassedOver) {
  const int32_t edited = Trace(0, net1_, 2, {{B, Bend(0, 0)}, {B, Bend(-50000, 0)}});
  const int32_t other = Trace(0, net1_, 2, {{B, Bend(100, 0)}, {B, Bend(50000, 0)}});
  const int32_t viaTrace = Trace(0, net2_, 3, {{V, Via(10, 0)}, {B, Bend(0, 50000)}});
  // Bit 256 marks this trace as being under edit. Its bend point lies exactly at the picked point
  // and would win if the trace were not passed over.
  O_Mask(T_Trace(edited), 256, 256);
  int32_t error = -1, trace = 0, index = 0;
  layed::PickTraceVertex(error, 0, 0, trace, index, -1, -1);
  // The bend point is 100 away and the via 10, yet the bend point is chosen: kind goes before
  // distance.
  EXPECT_EQ(std::tuple(error, trace, index), std::tuple(0, other, 1));
  // No trace may be left carrying bit 64 after a pick, as a leftover mark could mislead a later
  // search for it.
  EXPECT_EQ(OM_FindMask(DB_TraceMap(), 64, 64), 0);

  // Only the via is left once the other trace is under edit too.
  O_Mask(T_Trace(other), 256, 256);
  layed::PickTraceVertex(error, 0, 0, trace, index, -1, -1);
  EXPECT_EQ(std::tuple(error, trace, index), std::tuple(0, viaTrace, 1));
}

TEST_F(TracePicking, TConnectFiltersRejectOnlyWithTheirOptionOnAndAFilterValue) {
  Trace(0, net1_, 3, {{B, Bend(0, 0)}, {B, Bend(50000, 0)}});
  struct Case {
    int32_t modes, net, layer, error;
  };
  const int32_t n1 = net1_, n2 = net2_;
  // The trace is on layer 3 and net 1. Bit 1 of the modes turns on the layer filter and bit 2 the
  // net filter; a filter value of -1 accepts anything. So {1, n2, 5} fails on the layer, {2, n2,
  // 5} on the net, and {2, n1, 5} passes because the layer is not looked at.
  for (const Case& c : {Case{0, n2, 5, 0}, Case{1, n2, 5, 1}, Case{1, n2, 3, 0}, Case{1, n2, -1, 0},
                        Case{2, n2, 5, 1}, Case{2, n1, 5, 0}, Case{2, -1, 5, 0}, Case{3, n1, 3, 0}}) {
    layed::Picks().tConnectModes = c.modes;
    int32_t error = -1, trace = 0, index = 0;
    layed::PickTraceVertex(error, 0, 0, trace, index, c.net, c.layer);
    EXPECT_EQ(error, c.error) << c.modes << " " << c.net << " " << c.layer;
    // The point is passed in variables because the segment pick may move it. At x 20000 it is well
    // away from both end vertices.
    int32_t x = 20000, y = 0;
    layed::PickTraceSegment(error, x, y, trace, index, c.net, c.layer);
    EXPECT_EQ(error, c.error) << "segment " << c.modes << " " << c.net << " " << c.layer;
  }
}

TEST_F(TracePicking, ASegmentPointIsSnappedThenMovedOntoTheSegmentButAnArcLeavesIt) {
  frame::Tables().snapStep = 127000;
  layed::Picks().pickAperture = 100000;
  const int32_t t = Trace(0, net1_, 2, {{B, Bend(0, -127000)}, {B, Bend(254000, -127000)}});
  // The point is half a snap step off in both directions and 63500 from the segment, hence the
  // wide aperture. x goes up to 127000, and y ends on the segment's -127000.
  int32_t error = -1, x = 63500, y = -63500, trace = 0, index = 0;
  layed::PickTraceSegment(error, x, y, trace, index, -1, -1);
  EXPECT_EQ(std::tuple(error, trace, index, x, y), std::tuple(0, t, 2, 127000, -127000));

  // The straight trace is removed so that it can't compete with the arc for the next pick.
  OM_Delete(DB_TraceMap(), t);
  const int32_t arc = Trace(0, net1_, 2, {{B, Bend(0, 0)}, {B, Bend(200000, 0)}});
  ASSERT_NE(T_InsertArcRecord(arc, 2, 0x30, 100000, 0, 100000), 0);  // a half circle above
  x = 100000 + 30;
  y = 100000 + 40;
  layed::PickTraceSegment(error, x, y, trace, index, -1, -1);
  // The arc record is inserted at 2 and pushes the end vertex to 3, which is the index reported.
  // The point, about 40 outside the top of the arc, comes back neither snapped nor moved.
  EXPECT_EQ(std::tuple(error, trace, index, x, y), std::tuple(0, arc, 3, 100030, 100040));
}

TEST_F(TracePicking, TheBlockTakesVerticesInsideAndArcsWholeWithBothEnds) {
  layed::Picks().blockRectangle = {0, 0, 100000, 100000};
  const int32_t via = Via(50000, 50000);
  const int32_t t = Trace(0, net1_, 2, {{B, Bend(-50000, 50000)}, {V, via}, {B, Bend(200000, 50000)}});
  // Of this trace's vertices only (90000, 0) is in the block. It starts the arc, so the arc and
  // its far end at x 290000 are taken too, giving records 2, 3 and 4; the first vertex stays
  // unmarked.
  const int32_t arcTrace = Trace(0, net1_, 2, {{B, Bend(90000, -200000)}, {B, Bend(90000, 0)}});
  ASSERT_NE(T_InsertRecord(arcTrace, -1, B, Bend(290000, 0), 2, 2540), 0);
  ASSERT_NE(T_InsertArcRecord(arcTrace, 3, 0x10, 100000, 0, 100000), 0);
  int32_t error = -1;
  layed::SelectTracesInRect(error, 50000, 50000, 1000000);
  EXPECT_EQ(error, 0);
  const auto marked = [](int32_t trace) {
    std::vector<int32_t> indexes;
    TraceVertexRecord r;
    // Reading past the last record returns something other than 1, which ends the loop without
    // asking for the record count.
    for (int32_t i = 1; T_ReadRecord(trace, i, r) == 1; ++i)
      if ((r.flags & 256) != 0) indexes.push_back(i);
    return indexes;
  };
  EXPECT_EQ(marked(t), (std::vector<int32_t>{2}));
  EXPECT_EQ(marked(arcTrace), (std::vector<int32_t>{2, 3, 4}));
  EXPECT_EQ(O_GetStatus(V_Via(via)) & 256, 256);
  // 768 covers 256 and 512. A trace with some vertices in the block gets 256 alone; one that lies
  // wholly inside, as below, gets both.
  EXPECT_EQ(O_GetStatus(T_Trace(t)) & 768, 256);

  const int32_t inside = Trace(0, net2_, 2, {{B, Bend(10000, 10000)}, {B, Bend(20000, 10000)}});
  layed::SelectTracesInRect(error, 50000, 50000, 1000000);
  EXPECT_EQ(O_GetStatus(T_Trace(inside)) & 768, 768);
  EXPECT_EQ(O_GetStatus(T_Trace(t)) & 512, 0);
}

TEST_F(TracePicking, OnlyFreeViasInTheBlockAreSelected) {
  layed::Picks().blockRectangle = {0, 0, 100000, 100000};
  // One via for each reason to be refused: used by a trace, outside the block, or already marked
  // 256. The remaining one is free and inside, and alone gets 512.
  const int32_t used = Via(10000, 10000), free = Via(20000, 10000), outside = Via(200000, 10000);
  const int32_t edited = Via(30000, 10000);
  O_Mask(V_Via(edited), 256, 256);
  Trace(0, net1_, 2, {{V, used}, {B, Bend(10000, 50000)}});
  int32_t error = -1;
  layed::SelectFreeViasInRect(error, 0, 0, 1000000);
  EXPECT_EQ(error, 0);
  for (const auto& [via, mark] : {std::pair{used, 0}, {free, 512}, {outside, 0}, {edited, 0}})
    EXPECT_EQ(O_GetStatus(V_Via(via)) & 512, mark) << via;
  int32_t connected = -1;
  layed::IsViaConnected(connected, used);
  EXPECT_EQ(connected, 1);
  layed::IsViaConnected(connected, free);
  EXPECT_EQ(connected, 0);
  // The connection tests must also leave no trace carrying bit 64.
  EXPECT_EQ(OM_FindMask(DB_TraceMap(), 64, 64), 0);
}

}  // namespace
