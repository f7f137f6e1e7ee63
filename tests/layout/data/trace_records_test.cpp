// Structural trace changes: vias kept exactly where a trace changes layer,
// deletions with the clean-up of shared bend points and vias, the protected
// board outline, and the kernel's refusals.
#include "layout/data/trace_records.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "layout/data/board.h"
#include "layout/data/via_padstacks.h"
#include "tests/layout/data/data_fixture.h"

namespace {

using layedtest::Refuse;

// kind, object id, layer of the segment that starts there.
using Vertex = std::tuple<int32_t, int32_t, int32_t>;

// Each test starts with the default via padstacks in place, entry 2 chosen for new vias, and one
// net. The helpers build traces record by record, so a test can set up layer changes without vias
// and let the code under test repair them.
class TraceRecords : public layedtest::DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    layed::EnsureDefaultViaPadstacks();
    layed::Vias().viaPadStack = 2;
    net_ = N_CreateNet(0, 0, "N1");
    ASSERT_NE(net_, 0);
  }
  static int32_t Bend(int32_t x, int32_t y) {
    const int32_t id = GetFreeID(KRN_HEAP_BEND_POINTS);
    EXPECT_NE(T_CreateBendPoint(id, 1, x, y), 0);
    return id;
  }
  int32_t Trace(int32_t id, const std::vector<Vertex>& vertices) const {
    // The outline belongs to no net, so it gets net 0; other traces join the fixture's net.
    const int32_t trace = T_CreateTrace(id, 1, id == -1 ? 0 : net_);
    for (const auto& [kind, ref, layer] : vertices)
      EXPECT_NE(T_InsertRecord(trace, -1, kind, ref, layer, 2540), 0);
    return trace;
  }
  static TraceVertexRecord Record(int32_t trace, int32_t index) {
    TraceVertexRecord r;
    EXPECT_EQ(T_ReadRecord(trace, index, r), 1);
    return r;
  }
  static int32_t Count(int32_t trace) {
    TraceRecord h;
    // -1 stands for a trace that can't be read, which keeps a deleted trace apart from one with no
    // records.
    return T_ReadTrace(trace, h) == 1 ? h.recordCount : -1;
  }
  int32_t net_ = 0;
};

constexpr int32_t B = KRN_REC_BEND;
constexpr int32_t V = KRN_REC_VIA;

TEST_F(TraceRecords, ALayerChangeAtABendPointGetsAViaThatGoesWhenTheLayersArePutBack) {
  // Layer 2 leads into the middle vertex and layer 3 out of it, so that is where a via is needed.
  // The two ends each touch a single layer and must stay bend points.
  const int32_t t = Trace(1, {{B, Bend(0, 0), 2}, {B, Bend(100, 0), 3}, {B, Bend(200, 0), 3}});
  layed::UpdateTraceVias(t);
  const TraceVertexRecord middle = Record(t, 2);
  ASSERT_EQ(middle.Kind(), V);
  ViaRecord via;
  ASSERT_EQ(V_ReadVia(middle.ref, via), 1);
  // Bit 1 is masked out of the comparison. What remains must be 256 + 4 = 260.
  EXPECT_EQ(via.status & ~1, 256 | (1 << 2));
  EXPECT_EQ(via.padStack, layed::Vias().viaPadStackTable[2]);
  EXPECT_EQ(via.layerMask, 0x7FFFFFFE);
  EXPECT_EQ(std::tuple(via.x, via.y), std::tuple(100, 0));
  EXPECT_EQ(Record(t, 1).Kind(), B);
  EXPECT_EQ(Record(t, 3).Kind(), B);

  // With record 2 back on layer 2 the trace has no layer change left. Record 3 still says 3, but
  // no segment starts at the last record, so it calls for no via.
  T_ChangeRecordLayer(t, 2, 2);
  layed::UpdateTraceVias(t);
  EXPECT_EQ(Record(t, 2).Kind(), B);
  EXPECT_EQ(OM_GetCount(DB_ViaMap()), 0);
}

TEST_F(TraceRecords, AFreeEndKeepsItsViaOnlyWhereATraceOnAnotherLayerMeets) {
  // Trace 1 changes layer at the via; trace 2 ends there on layer 5.
  int32_t error = 0, via = 0;
  layed::CreateVia(error, via, layed::kThroughViaStatus, 1, layed::kThroughViaLayers, 100, 0);
  ASSERT_EQ(error, 0);
  const int32_t a = Trace(1, {{B, Bend(0, 0), 2}, {V, via, 3}, {B, Bend(200, 0), 3}});
  const int32_t b = Trace(2, {{B, Bend(100, 100), 5}, {V, via, 5}});
  layed::UpdateTraceVias(b);
  // Seen alone, trace 2 has just layer 5 at this end. The via stays because trace 1 meets it there
  // on layers 2 and 3, so the check has to look beyond the trace being updated.
  EXPECT_EQ(Record(b, 2).Kind(), V);
  EXPECT_NE(V_Via(via), 0);

  // Alone at its end, a via becomes a bend point.
  int32_t lone = 0;
  layed::CreateVia(error, lone, layed::kThroughViaStatus, 1, layed::kThroughViaLayers, 300, 0);
  const int32_t c = Trace(3, {{B, Bend(300, 100), 4}, {V, lone, 4}});
  layed::UpdateTraceVias(c);
  EXPECT_EQ(Record(c, 2).Kind(), B);
  EXPECT_EQ(V_Via(lone), 0);
  EXPECT_EQ(Record(a, 2).Kind(), V);
}

TEST_F(TraceRecords, AViaNoTraceUsesBecomesABendPoint) {
  int32_t error = 0, via = 0;
  layed::CreateVia(error, via, layed::kThroughViaStatus, 1, layed::kThroughViaLayers, 7, 8);
  layed::ReplaceViaByBendPoint(via);
  // The via is passed by reference and set to 0 once it is gone. A bend point is created in its
  // place even though no record refers to it.
  EXPECT_EQ(via, 0);
  EXPECT_EQ(OM_GetCount(DB_ViaMap()), 0);
  EXPECT_EQ(OM_GetCount(DB_BendPointMap()), 1);
}

TEST_F(TraceRecords, RefusedViasAndBendPointsReportAndLeaveTheDesignAsBefore) {
  const int32_t bend = Bend(100, 0);
  const int32_t t = Trace(1, {{B, Bend(0, 0), 2}, {B, bend, 3}, {B, Bend(200, 0), 3}});
  // The next via creation is refused. The replacement must then leave the record on its old bend
  // point, and that bend point must still exist, or the trace would refer to nothing.
  Refuse().viaCall = 1;
  layed::UpdateTraceVias(t);
  EXPECT_EQ(Record(t, 2).Kind(), B);
  EXPECT_EQ(Record(t, 2).ref, bend);
  EXPECT_NE(T_BendPoint(bend), 0);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Can't Create Via"});

  int32_t error = 0, via = 0;
  layed::CreateVia(error, via, layed::kThroughViaStatus, 1, layed::kThroughViaLayers, 300, 0);
  const int32_t c = Trace(2, {{B, Bend(300, 100), 4}, {V, via, 4}});
  Refuse().bendPointCall = 1;
  // A copy is passed because success would set it to 0; an unchanged value shows that the refusal
  // was noticed.
  int32_t kept = via;
  layed::ReplaceViaByBendPoint(kept);
  EXPECT_EQ(kept, via);
  EXPECT_EQ(Record(c, 2).Kind(), V);
  EXPECT_NE(V_Via(via), 0);
  EXPECT_EQ(Boxes().back(), "Can't create B-point");
}

TEST_F(TraceRecords, ASharedBendPointGoesWithTheLastRecordThatRefersToIt) {
  const int32_t first = Bend(0, 0), shared = Bend(100, 0), last = Bend(200, 0);
  const int32_t a = Trace(1, {{B, first, 2}, {B, shared, 2}});
  const int32_t b = Trace(2, {{B, shared, 2}, {B, last, 2}});
  // The first trace goes and takes its own bend point along, but the shared one is still used by
  // the second trace and has to stay.
  layed::DeleteTrace(a);
  EXPECT_EQ(T_Trace(a), 0);
  EXPECT_EQ(T_BendPoint(first), 0);
  EXPECT_NE(T_BendPoint(shared), 0);
  int32_t trace = b;
  layed::DeleteTraceRecord(trace, 1);  // one record left: the trace goes
  // The id is passed by reference and becomes 0 when deleting a record removes the whole trace, so
  // a caller must not go on using the old id.
  EXPECT_EQ(trace, 0);
  EXPECT_EQ(T_Trace(b), 0);
  EXPECT_EQ(T_BendPoint(shared), 0);
  EXPECT_EQ(T_BendPoint(last), 0);
}

TEST_F(TraceRecords, DeleteAllTracesKeepsTheOutlineAndLeavesNoVia) {
  std::vector<Vertex> outline;
  // The outline's two ends are separate bend points at the same place, so its five records own
  // five bend points, the number that must remain below.
  for (const auto& [x, y] : {std::pair{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}, {0, 0}})
    outline.emplace_back(B, Bend(x, y), 0);
  Trace(-1, outline);
  int32_t error = 0, via = 0;
  layed::CreateVia(error, via, layed::kThroughViaStatus, 1, layed::kThroughViaLayers, 100, 0);
  Trace(1, {{B, Bend(0, 0), 2}, {V, via, 3}, {B, Bend(200, 0), 3}});
  layed::CreateVia(error, via, layed::kThroughViaStatus, 1, layed::kThroughViaLayers, 500, 500);  // free

  // Two vias exist here, one used by trace 1 and one that no trace refers to. Both have to go,
  // along with the trace's bend points and its net.
  layed::DeleteAllTraces();
  EXPECT_EQ(OM_GetCount(DB_TraceMap()), 1);
  EXPECT_EQ(Count(-1), 5);
  for (int32_t i = 1; i <= 5; ++i) EXPECT_NE(T_BendPoint(Record(-1, i).ref), 0) << i;
  EXPECT_EQ(OM_GetCount(DB_BendPointMap()), 5);
  EXPECT_EQ(OM_GetCount(DB_ViaMap()), 0);
  EXPECT_EQ(N_Net(net_), 0);  // left empty
}

TEST_F(TraceRecords, OutlineRecordsOneAndLastAndAnyOfAFourRecordOutlineAreRefused) {
  struct Case {
    int32_t records;
    int32_t index;
    bool deleted;
  };
  // Records 1 and 6 of the six are the outline's ends and are refused, while record 3 may go,
  // leaving five. With four records even an inner one is refused, since three would be left.
  for (const Case c : {Case{6, 1, false}, {6, 6, false}, {6, 3, true}, {4, 2, false}, {4, 3, false}}) {
    // The outline's id is fixed at -1, so each case needs an empty kernel, and a new database has
    // to be created before anything can be added.
    KRN_ResetForTests();
    ASSERT_NE(DB_CreateDataBase("BOARD", "MAIN", "PAGE1"), 0);
    std::vector<Vertex> outline;
    for (int32_t i = 0; i < c.records; ++i) outline.emplace_back(B, Bend(i * 100, i % 2 * 100), 0);
    Trace(-1, outline);
    // The count is taken before the call because beeps from earlier cases may still be in the
    // list. A refusal adds exactly one; a deletion adds none.
    const size_t beeps = rt::TheUser().Beeps().size();
    int32_t trace = -1;
    layed::DeleteTraceRecord(trace, c.index);
    EXPECT_EQ(Count(-1), c.deleted ? c.records - 1 : c.records) << c.records << " " << c.index;
    EXPECT_EQ(rt::TheUser().Beeps().size(), beeps + (c.deleted ? 0 : 1)) << c.records << " " << c.index;
    EXPECT_EQ(trace, -1);
  }
}

TEST_F(TraceRecords, DeletingMarkedRecordsReportsTheRecordBeforeTheFirst) {
  const int32_t t =
      Trace(1, {{B, Bend(0, 0), 2}, {B, Bend(1, 0), 2}, {B, Bend(2, 0), 2}, {B, Bend(3, 0), 2}});
  T_MaskRecord(t, 2, 512, 512);
  T_MaskRecord(t, 3, 512, 512);
  int32_t trace = t, first = 0;
  layed::DeleteMarkedTraceRecords(trace, 512, first);
  // Records 2 and 3 are deleted, so the record before the first of them is 1. The two deleted bend
  // points go as well, as no other record uses them.
  EXPECT_EQ(first, 1);
  EXPECT_EQ(Count(t), 2);
  EXPECT_EQ(OM_GetCount(DB_BendPointMap()), 2);
}

TEST_F(TraceRecords, DetachingPinsTurnsNodeRecordsIntoBendPointsAndEnds) {
  const int32_t t = Trace(1, {{B, Bend(0, 0), 2}, {B, Bend(100, 0), 2}});
  // Marked records are detached; a trace mark whose records carry none ends the walk too.
  T_MaskRecord(t, 2, 256, 256);
  O_Mask(T_Trace(t), 256, 256);
  const int32_t other = Trace(2, {{B, Bend(0, 50), 2}, {B, Bend(100, 50), 2}});
  // Here the mark is on the trace alone. A walk that repeats until no trace carries 256 would find
  // this one again and again unless the mark is cleared even when there is nothing to detach.
  O_Mask(T_Trace(other), 256, 256);
  const int32_t old = Record(t, 2).ref;
  layed::DetachNodeRecords(0, 0, 256);
  EXPECT_EQ(Record(t, 2).Kind(), B);
  // The record gets a new bend point of its own instead of keeping the old one, and its mark is
  // cleared.
  EXPECT_NE(Record(t, 2).ref, old);
  EXPECT_EQ(Record(t, 2).flags & 256, 0);
  EXPECT_EQ(O_GetStatus(T_Trace(other)) & 256, 0);
}

// Broken traces 2, 3 and 5 and the sound trace 1 of the start-up fixture.
using RefusedDeletions = layedtest::DataTest;

TEST_F(RefusedDeletions, EveryTraceWalkEndsAndLeavesTheTracesAsTheyWere) {
  Open("tests/fixtures/layout/broken_traces.json");
  // Takes the record count of each trace, with -1 for one that can't be read, so a trace that
  // vanished or lost records shows up in the comparison.
  const auto records = [] {
    std::vector<int32_t> counts;
    for (const int32_t t : {1, 2, 3, 4, 5}) {
      TraceRecord h;
      counts.push_back(T_ReadTrace(t, h) == 1 ? h.recordCount : -1);
    }
    return counts;
  };
  const std::vector<int32_t> before = records();
  // Trace 1 is sound, so its records and the trace itself are marked to give the two walks over
  // marked records something to work on.
  for (int32_t i = 1; i <= 3; ++i) T_MaskRecord(1, i, 256, 256);
  O_Mask(T_Trace(1), 256, 256);
  // With each deletion refused, a loop that waits for the marked or broken item to disappear would
  // run for ever. Reaching the end of the test is therefore part of the check.
  Refuse().deletions = true;
  int32_t changed = 0, trace = 1, first = 0;
  layed::RemoveBrokenTraces(changed);
  layed::DeleteMarkedTraceRecords(trace, 256, first);
  // The id stays 1: it may become 0 only when the trace has really gone.
  EXPECT_EQ(trace, 1);
  layed::DetachNodeRecords(0, 0, 256);
  layed::DeleteTrace(2);
  layed::DeleteNetTrace(3);
  Refuse() = {};
  EXPECT_EQ(records(), before);
}

}  // namespace
