// The trace edit cursor: neighbours read across arcs, vertices inserted and
// detached, the free run, the segment drag with a pinned end, the trace
// template, and a corner rounded by an arc.
#include "layout/data/trace_cursor.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "layout/data/trace_arcs.h"
#include "layout/data/trace_picking.h"
#include "tests/layout/data/data_fixture.h"

namespace {

using layedtest::Refuse;

// The functions share one global cursor: traceId and curIndex name a vertex, and the calls fill in
// its neighbours, saved copies and via, or change the trace around it. Each test builds a short
// trace, sets the index, makes a call and compares both the cursor and the stored records. Indices
// count from 1, arcs are counted too, and inserting a record moves the later ones up. Rounding a
// corner needs three calls in order: read the neighbours, fit the arc to the cursor's points, then
// write those points into the trace.
constexpr int32_t B = KRN_REC_BEND;
constexpr int32_t N = KRN_REC_NODE;
constexpr int32_t V = KRN_REC_VIA;

class TraceCursorTest : public layedtest::DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    net_ = N_CreateNet(0, 0, "N1");
    ASSERT_NE(net_, 0);
    // The cursor outlives a test, so it is emptied here to keep ids and indices of the test before
    // from being used.
    layed::TraceCursor() = {};
  }
  static int32_t Bend(int32_t x, int32_t y) {
    const int32_t id = GetFreeID(KRN_HEAP_BEND_POINTS);
    EXPECT_GT(T_CreateBendPoint(id, 1, x, y), 0);
    return id;
  }
  // A trace through bend points at the given points, 2540 wide on layer 2;
  // it becomes the cursor's trace.
  int32_t Trace(const std::vector<std::pair<int32_t, int32_t>>& points) {
    const int32_t trace = T_CreateTrace(0, 1, net_);
    for (const auto& [x, y] : points) EXPECT_NE(T_InsertRecord(trace, -1, B, Bend(x, y), 2, 2540), 0);
    layed::TraceCursor().traceId = trace;
    return trace;
  }
  static TraceVertexRecord Record(int32_t trace, int32_t index) {
    TraceVertexRecord r;
    EXPECT_EQ(T_ReadRecord(trace, index, r), 1) << index;
    return r;
  }
  // An unreadable trace gives -1, which cannot be taken for a count of records.
  static int32_t Count(int32_t trace) {
    TraceRecord h;
    return T_ReadTrace(trace, h) == 1 ? h.recordCount : -1;
  }
  // A node of the net on a new one-pin component at (x, y).
  int32_t Node(int32_t x, int32_t y) const;
  int32_t net_ = 0;
};

// Each step needs the id from the one before: the symbol gets its entry, the component is placed
// from the symbol, and the node refers to entry 1 of the component. The entry lies at 0,0 in the
// symbol, so the pin stands exactly at x, y.
int32_t TraceCursorTest::Node(int32_t x, int32_t y) const {
  const int32_t symbol = S_CreateSymbol(0, "PAD1");
  EXPECT_NE(symbol, 0);
  EXPECT_NE(S_InsertEntry(symbol, 0, 0, 0), 0);
  const int32_t component = L_CreateComponent(0, "U1", 1, 0, symbol, 0, x, y, 0);
  EXPECT_NE(component, 0);
  const int32_t node = N_CreateNode(net_, 0, 0, 0, component, 1);
  EXPECT_NE(node, 0);
  return node;
}

TEST_F(TraceCursorTest, NeighboursAreReadAcrossArcsAndNotBeyondTheEnds) {
  const int32_t t = Trace({{0, 0}, {1000, 0}, {1000, 1000}, {2000, 1000}});
  // The insertion moves the last two vertices up: records 1 and 2 stay, the arc is 3, and the
  // vertices that were 3 and 4 are now 4 and 5.
  ASSERT_NE(T_InsertArcRecord(t, 3, 0x10, 0, 500, 500), 0);  // between records 2 and 3
  auto& c = layed::TraceCursor();
  int32_t error = -1;
  c.curIndex = 2;
  layed::ReadVertexNeighbours(error);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(std::tuple(c.prevIndex, c.nextIndex, c.prevIsArc, c.nextIsArc, c.nextArcIndex),
            std::tuple(1, 4, false, true, 3));
  EXPECT_EQ(std::tuple(c.next.x, c.next.y), std::tuple(1000, 1000));
  EXPECT_EQ(c.nextArc.Radius(), 500);

  // At either end the missing neighbour is reported as index 0 and is not an error.
  c.curIndex = 1;
  layed::ReadVertexNeighbours(error);
  EXPECT_EQ(std::tuple(error, c.prevIndex, c.nextIndex), std::tuple(0, 0, 2));
  c.curIndex = 5;
  layed::ReadVertexNeighbours(error);
  EXPECT_EQ(std::tuple(error, c.prevIndex, c.nextIndex), std::tuple(0, 4, 0));
}

TEST_F(TraceCursorTest, TheNearerEndOfTheSegmentBecomesCurrentAndHalfwayKeepsIt) {
  Trace({{0, 0}, {1000, 0}, {2000, 0}});
  auto& c = layed::TraceCursor();
  // The segment runs from record 2 at x 1000 to record 3 at x 2000. 1400 is nearer to record 2;
  // 1500 is halfway and leaves the current index at 3.
  for (const auto& [x, expected] : {std::pair{400, 2}, std::pair{500, 3}, std::pair{600, 3}}) {
    // The call changes the index, so it is set again for each point.
    c.curIndex = 3;
    int32_t error = -1;
    layed::SelectNearestTraceVertex(error, 1000 + x, 0);
    EXPECT_EQ(std::tuple(error, c.curIndex), std::tuple(0, expected)) << x;
  }
}

TEST_F(TraceCursorTest, AnInsertedVertexContinuesThePreviousSegmentAndMarks772) {
  const int32_t t = Trace({{0, 0}, {1000, 0}});
  // Layer 5 and gap 777 are put on record 1 only, so that finding them on the new vertex proves
  // they came from the previous record and not from the next.
  T_ChangeRecordLayer(t, 1, 5);
  T_ChangeRecordGap(t, 1, 777);
  auto& c = layed::TraceCursor();
  c.curIndex = 2;
  c.cur.x = 400;
  c.cur.y = 300;
  int32_t error = -1;
  layed::InsertTraceVertex(error);
  ASSERT_EQ(error, 0);
  // The new vertex is put in front of the current record and takes its index 2; the old end moves
  // to 3.
  EXPECT_EQ(std::tuple(c.prevIndex, c.curIndex, c.nextIndex), std::tuple(1, 2, 3));
  const TraceVertexRecord r = Record(t, 2);
  // 772 is 512 + 256 + 4. Bit 1, the drawn mark, is masked off before comparing.
  EXPECT_EQ(std::tuple(r.flags & ~1, r.layer, r.width, r.gap, r.x, r.y),
            std::tuple(772, 5, 2540, 777, 400, 300));

  // Directly after an arc it is refused.
  ASSERT_NE(T_InsertArcRecord(t, 2, 0x10, 0, 100, 100), 0);
  // The arc is now record 2, so record 3 is where it ends. A vertex put between them would part
  // the arc from its end point.
  c.curIndex = 3;
  layed::InsertTraceVertex(error);
  EXPECT_EQ(error, 1);
  // Two vertices, the one inserted and the arc make 4, so the refused call added nothing.
  EXPECT_EQ(Count(t), 4);
}

TEST_F(TraceCursorTest, TheFreeRunStopsAtNodesViasAndTheEnds) {
  const int32_t t = Trace({{0, 0}, {100, 0}, {200, 0}, {300, 0}, {400, 0}, {500, 0}});
  int32_t error = 0, via = 0;
  via = V_CreateVia(0, 1, 400, 0, 0, 0x7FFFFFFE);
  ASSERT_NE(via, 0);
  // Record 5 turns from a bend into a via in two steps: its reference is set to the via, then its
  // kind bits, mask 14, are replaced.
  T_ChangeRecordRef(t, 5, via);
  T_MaskRecord(t, 5, V, 14);
  auto& c = layed::TraceCursor();
  c.curIndex = 3;
  layed::FindFreeVertexRun(error);
  // The run from record 3 is 2 to 4, bounded by the trace's first record and the via at 5.
  EXPECT_EQ(std::tuple(error, c.prevIndex, c.nextIndex), std::tuple(0, 2, 4));
  c.curIndex = 5;
  layed::FindFreeVertexRun(error);
  EXPECT_EQ(error, 1);
  // From an end the run starts at its neighbour.
  c.curIndex = 1;
  layed::FindFreeVertexRun(error);
  EXPECT_EQ(std::tuple(error, c.prevIndex, c.nextIndex), std::tuple(0, 2, 4));

  // Trace makes this the cursor's trace. Its two records are both ends, so no free vertex is left
  // and the call fails.
  const int32_t shortTrace = Trace({{0, 100}, {100, 100}});
  c.curIndex = 1;
  layed::FindFreeVertexRun(error);
  EXPECT_EQ(error, 1);
  EXPECT_NE(shortTrace, 0);
}

TEST_F(TraceCursorTest, ASplitDragOfASegmentOnAPinKeepsThePinConnected) {
  const int32_t node = Node(1000, 0);
  const int32_t t = Trace({{0, 0}});
  ASSERT_NE(T_InsertRecord(t, -1, N, node, 2, 2540), 0);
  auto& c = layed::TraceCursor();
  c.curIndex = 2;
  int32_t error = -1;
  // The 1 asks for the split: a bend is put in at the pin's place as record 2 and the node record
  // moves to 3. Dragging the bend then leaves the pin's own record where it is.
  layed::PrepareSegmentDrag(error, 1, 500, 100, 0);
  ASSERT_EQ(error, 0);
  EXPECT_EQ(Count(t), 3);
  EXPECT_EQ(Record(t, 3).Kind(), N);  // the pin stays at the end
  EXPECT_EQ(std::tuple(c.prevIndex, c.curIndex), std::tuple(1, 2));
  const TraceVertexRecord pinned = Record(t, 2);
  // 517 is 512 + 4 + 1, and the new bend starts exactly on the pin at 1000,0.
  EXPECT_EQ(std::tuple(pinned.flags & 0xFFF, pinned.x, pinned.y), std::tuple(517, 1000, 0));
  // The pick point is kept relative to the current vertex: 500 - 1000 = -500 and 100 - 0 = 100.
  EXPECT_EQ(layed::Picks().pickPoint, (std::array<int32_t, 2>{-500, 100}));

  // Shifted by the offset along the segment's normal (0, 1).
  layed::PrepareSegmentDrag(error, 0, 500, 100, 50);
  EXPECT_EQ(layed::Picks().pickPoint, (std::array<int32_t, 2>{-500, 150}));
  EXPECT_EQ(Count(t), 3);
}

TEST_F(TraceCursorTest, DetachingTheLastTraceFromAPinClearsTheNodesTraceEnd) {
  const int32_t node = Node(1000, 0);
  const int32_t t = Trace({{0, 0}});
  ASSERT_NE(T_InsertRecord(t, -1, N, node, 2, 2540), 0);
  NodeRecord n;
  ASSERT_EQ(N_ReadNode(net_, node, n), 1);
  // Bit 4 of the status marks a trace end on the node. It is set by now through the inserted node
  // record, so its absence later is due to the detaching.
  ASSERT_NE(n.status & 4, 0);
  auto& c = layed::TraceCursor();
  c.curIndex = 2;
  int32_t error = -1;
  layed::DetachTraceFromNode(error, 100, 0);  // nearer the start: not a node, so cur stays
  ASSERT_EQ(error, 0);
  EXPECT_EQ(c.detachedNode, node);
  // The record stays in the trace but becomes a bend, so the trace keeps its length without
  // holding the pin.
  EXPECT_EQ(Record(t, 2).Kind(), B);
  ASSERT_EQ(N_ReadNode(net_, node, n), 1);
  EXPECT_EQ(n.status & 4, 0);
  EXPECT_EQ(OM_FindMask(DB_TraceMap(), 64, 64), 0);
}

TEST_F(TraceCursorTest, ASegmentEndingAfterAnArcStartsAtTheVertexBeforeIt) {
  const int32_t t = Trace({{0, 0}, {1000, 0}, {1000, 1000}});
  ASSERT_NE(T_InsertArcRecord(t, 3, 0x10, 0, 500, 500), 0);
  auto& c = layed::TraceCursor();
  c.curIndex = 4;
  int32_t error = -1;
  layed::ReadSegmentEnds(error);
  // Record 3 is the arc, so the segment that ends at 4 starts at vertex 2.
  EXPECT_EQ(std::tuple(error, c.prevIndex, c.prevSaved.x, c.curSaved.y), std::tuple(0, 2, 1000, 1000));

  // A via written back moves with its records.
  c.viaId = V_CreateVia(0, 1, 1000, 0, 0, 0x7FFFFFFE);
  T_ChangeRecordRef(t, 2, c.viaId);
  T_MaskRecord(t, 2, V, 14);
  layed::ReadCurrentVia(error);
  ASSERT_EQ(error, 0);
  ViaRecord moved = c.via;
  moved.x = 1500;
  moved.layerMask = 12;
  // The record takes its position from the via it refers to, so writing the via is enough to move
  // record 2 to 1500,0.
  layed::WriteViaRecord(c.viaId, moved);
  EXPECT_EQ(std::tuple(Record(t, 2).x, Record(t, 2).y), std::tuple(1500, 0));
  ViaRecord back;
  ASSERT_EQ(V_ReadVia(c.viaId, back), 1);
  EXPECT_EQ(std::tuple(back.x, back.layerMask), std::tuple(1500, 12));
  // The saved copy still holds the place read before the move.
  EXPECT_EQ(c.viaSaved.x, 1000);
}

TEST_F(TraceCursorTest, TheTemplateKeepsRecordsWithoutIds) {
  const int32_t t = Trace({{0, 0}, {1000, 0}, {1000, 1000}});
  ASSERT_NE(T_InsertArcRecord(t, 3, 0x30, 0, 500, 500), 0);
  layed::ReadTraceToList(t, 3);
  const auto& list = layed::TraceTemplate();
  // One header element and the four records make 5, so list[i] is record i and list[3] is the arc.
  ASSERT_EQ(list.size(), 5U);
  EXPECT_EQ(std::tuple(list[0][1], list[0][2]), std::tuple(net_, -1));
  EXPECT_EQ(list[3], (layed::TemplateElement{0x30, 500, 0, 0, 0, 0, 500}));
  EXPECT_EQ(list[2][5], 1000);
  layed::ReadTraceToList(t, 2);
  EXPECT_EQ(layed::TraceTemplate()[0][2], 0);
}

TEST_F(TraceCursorTest, ARoundedCornerRunsThroughTheArcAndANewMarkedVertex) {
  const int32_t t = Trace({{0, 0}, {1000000, 0}, {1000000, 1000000}});
  // The gap is set on the corner alone, so the new vertex can only have got it from there.
  T_ChangeRecordGap(t, 2, 1234);
  auto& c = layed::TraceCursor();
  c.curIndex = 2;
  int32_t error = -1, radius = 254000, direction = -1;
  layed::ReadVertexNeighbours(error);
  ASSERT_EQ(error, 0);
  // The fit overwrites the cursor's points: prev becomes the first tangent point 746,000,0, cur
  // the centre's offset from it 0,254,000, and next the second tangent point 1,000,000,254,000.
  // AppendArcToTrace works from these values, so it must follow without another read.
  layed::FitCornerArc(error, radius, c.prev.x, c.prev.y, c.cur.x, c.cur.y, c.next.x, c.next.y, direction);
  ASSERT_EQ(error, 0);
  layed::AppendArcToTrace(radius, direction);
  // The corner record is moved to the first tangent point and not removed; the arc and a vertex at
  // the second tangent point are added, 3 + 2 = 5.
  ASSERT_EQ(Count(t), 5);
  const TraceVertexRecord corner = Record(t, 2), arc = Record(t, 3), end = Record(t, 4);
  EXPECT_EQ(std::tuple(corner.x, corner.y), std::tuple(746000, 0));
  EXPECT_EQ(std::tuple(arc.flags & 0x30, arc.CentreDx(), arc.CentreDy(), arc.Radius()),
            std::tuple(0x10, 0, 254000, 254000));
  // 260 is 256 + 4; layer, width and gap are those of the corner.
  EXPECT_EQ(std::tuple(end.flags & ~1, end.x, end.y, end.layer, end.width, end.gap),
            std::tuple(260, 1000000, 254000, 2, 2540, 1234));
  EXPECT_EQ(std::tuple(Record(t, 5).x, Record(t, 5).y), std::tuple(1000000, 1000000));
  EXPECT_EQ(std::tuple(c.cur.x, c.cur.y, c.nextIndex), std::tuple(746000, 0, 3));
}

TEST_F(TraceCursorTest, ARefusedBendPointLeavesTheCornerAsItWas) {
  const int32_t t = Trace({{0, 0}, {1000000, 0}, {1000000, 1000000}});
  auto& c = layed::TraceCursor();
  c.curIndex = 2;
  int32_t error = -1, radius = 254000, direction = -1;
  layed::ReadVertexNeighbours(error);
  layed::FitCornerArc(error, radius, c.prev.x, c.prev.y, c.cur.x, c.cur.y, c.next.x, c.next.y, direction);
  // The refusal is set only now because Trace makes bend points as well and would run into it.
  Refuse().bendPointCall = 1;
  layed::AppendArcToTrace(radius, direction);
  // Neither the arc nor the moved corner may remain when the new vertex has no bend point, or the
  // arc would have no end.
  EXPECT_EQ(Count(t), 3);
  EXPECT_EQ(Record(t, 2).x, 1000000);
}

}  // namespace
