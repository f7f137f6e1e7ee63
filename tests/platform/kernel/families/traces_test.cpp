// Traces and their records, bend points and vias: insertion and deletion at
// every position, arc records, layer and flag normalisation, dangling
// references, marking around an object, record searches and frames.
#include <vector>

#include "tests/platform/kernel/design_builders.h"
#include "tests/platform/kernel/kernel_fixture.h"

namespace {

class Traces : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    ASSERT_TRUE(NewDesign());
    ASSERT_EQ(N_CreateNet(1, 4, "N1"), 1);
    trace_ = T_CreateTrace(0, 1, 1);
    ASSERT_EQ(trace_, 1);
  }
  static int32_t Bend(int32_t x, int32_t y) { return T_CreateBendPoint(0, 1, x, y); }
  std::vector<int32_t> Refs(int32_t trace) const {
    std::vector<int32_t> refs;
    TraceVertexRecord r;
    for (int32_t i = 1; T_ReadRecord(trace, i, r) == 1; ++i) refs.push_back(r.IsArc() ? -1 : r.ref);
    return refs;
  }
  static TraceVertexRecord Read(int32_t trace, int32_t index) {
    TraceVertexRecord r;
    EXPECT_EQ(T_ReadRecord(trace, index, r), 1) << "record " << index;
    return r;
  }
  int32_t trace_ = 0;
};

TEST_F(Traces, InsertAndDeleteAtEveryPosition) {
  std::vector<int32_t> b;
  for (int32_t i = 0; i < 6; ++i) b.push_back(Bend(1000 * i, 0));
  struct Step {
    const char* what;
    bool insert;
    int32_t position;
    int32_t ref;  // -1: an arc record
    int32_t result;
    std::vector<int32_t> refs;  // -1 stands for the arc
  };
  const std::vector<Step> steps = {
      {"append by 0", true, 0, b[0], 1, {b[0]}},
      {"append by -1", true, -1, b[1], 2, {b[0], b[1]}},
      {"append by count + 1", true, 3, b[2], 3, {b[0], b[1], b[2]}},
      {"insert at the front", true, 1, b[3], 1, {b[3], b[0], b[1], b[2]}},
      {"insert in the middle", true, 3, b[4], 3, {b[3], b[0], b[4], b[1], b[2]}},
      {"arc in the middle", true, 2, -1, 2, {b[3], -1, b[0], b[4], b[1], b[2]}},
      {"past count + 1", true, 8, b[5], 0, {b[3], -1, b[0], b[4], b[1], b[2]}},
      {"below -1", true, -2, b[5], 0, {b[3], -1, b[0], b[4], b[1], b[2]}},
      {"delete the front", false, 1, 0, 1, {-1, b[0], b[4], b[1], b[2]}},
      {"delete the last", false, 5, 0, 1, {-1, b[0], b[4], b[1]}},
      {"delete in the middle", false, 3, 0, 1, {-1, b[0], b[1]}},
      {"delete 0", false, 0, 0, 0, {-1, b[0], b[1]}},
      {"delete past the end", false, 4, 0, 0, {-1, b[0], b[1]}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    int32_t result;
    if (!s.insert) {
      result = T_DeleteRecord(trace_, s.position);
    } else if (s.ref == -1) {
      result = T_InsertArcRecord(trace_, s.position, 0, 500, 0, 500);
    } else {
      result = T_InsertRecord(trace_, s.position, 5, s.ref, 2, 2540);
    }
    EXPECT_EQ(result, s.result);
    EXPECT_EQ(Refs(trace_), s.refs);
    TraceRecord t;
    ASSERT_EQ(T_ReadTrace(trace_, t), 1);
    EXPECT_EQ(t.recordCount, static_cast<int32_t>(s.refs.size()));
  }
  // The arc reports the position of the vertex that stood before it.
  const TraceVertexRecord arc = Read(trace_, 1);
  EXPECT_EQ(arc.x, 3000);
  EXPECT_EQ(arc.y, 0);
}

TEST_F(Traces, ArcRecordsTakeTheirFlagsAndRefuseVertexChanges) {
  const int32_t a = Bend(0, 0), c = Bend(1000, 0);
  ASSERT_EQ(T_InsertRecord(trace_, 0, 5, a, 2, 100), 1);
  ASSERT_EQ(T_InsertArcRecord(trace_, 0, 32, 500, 0, 500), 2);
  ASSERT_EQ(T_InsertArcRecord(trace_, 0, 14 | 256, 500, 0, 500), 3);
  ASSERT_EQ(T_InsertRecord(trace_, 0, 5, c, 2, 100), 4);
  EXPECT_EQ(T_InsertArcRecord(trace_, 0, 0, 500, 0, 0), 0);  // radius below 1
  EXPECT_EQ(Read(trace_, 2).flags, 0x30);
  EXPECT_EQ(Read(trace_, 3).flags, 0x110);
  const TraceVertexRecord arc = Read(trace_, 2);
  EXPECT_EQ(arc.CentreDx(), 500);
  EXPECT_EQ(arc.CentreDy(), 0);
  EXPECT_EQ(arc.Radius(), 500);
  EXPECT_EQ(arc.x + arc.CentreDx(), 500);  // the centre, from the vertex before
  EXPECT_EQ(T_ChangeRecordLayer(trace_, 2, 3), 0);
  EXPECT_EQ(T_ChangeRecordWidth(trace_, 2, 3), 0);
  EXPECT_EQ(T_ChangeRecordGap(trace_, 2, 3), 0);
  EXPECT_EQ(T_ChangeRecordRef(trace_, 2, a), 0);
  EXPECT_EQ(T_MaskRecord(trace_, 2, 4, 14), 0);    // no vertex kind on an arc
  EXPECT_EQ(T_MaskRecord(trace_, 2, 0, 0x10), 0);  // and it stays an arc
  EXPECT_EQ(T_MaskRecord(trace_, 2, 0, 0x20), 1);  // the direction may change
  EXPECT_EQ(Read(trace_, 2).flags, 0x10);
  EXPECT_EQ(Read(trace_, 2).Radius(), 500);
}

TEST_F(Traces, LayersAndVertexFlagsAreNormalised) {
  const int32_t a = Bend(0, 0), c = Bend(10, 0);
  ASSERT_EQ(T_InsertRecord(trace_, 0, 0x25 | 256, a, 0x62, 100), 1);
  EXPECT_EQ(Read(trace_, 1).flags, 0x105);  // 0x20 is never stored on a vertex record
  EXPECT_EQ(Read(trace_, 1).layer, 2);
  ASSERT_EQ(T_ChangeRecordLayer(trace_, 1, 0x7D), 1);
  EXPECT_EQ(Read(trace_, 1).layer, 29);
  EXPECT_EQ(T_MaskRecord(trace_, 1, 0x20, 0x20), 1);
  EXPECT_EQ(Read(trace_, 1).flags, 0x105);
  ASSERT_EQ(T_InsertArcRecord(trace_, 0, 0, 5, 0, 5), 2);
  ASSERT_EQ(T_InsertRecord(trace_, 0, 4, c, 2, 100), 3);
  // Bulk marks: never the kind bits, 0x20 on arc records only.
  ASSERT_EQ(T_MaskTraceRecords(trace_, 0x20 | 0x0E | 1024, -1), 1);
  EXPECT_EQ(Read(trace_, 1).flags, 0x04 | 1024);
  EXPECT_EQ(Read(trace_, 2).flags, 0x30 | 1024);
  EXPECT_EQ(Read(trace_, 3).flags, 0x04 | 1024);
  ASSERT_EQ(T_MaskAllRecords(0, 1024), 1);
  EXPECT_EQ(Read(trace_, 3).flags, 0x04);
  // Two kinds, no kind, an arc bit, a missing or zero reference: refused, nothing changes.
  EXPECT_EQ(T_MaskRecord(trace_, 1, 8, 8), 0);
  for (int32_t flags : {6, 1, 0x14, 12}) EXPECT_EQ(T_InsertRecord(trace_, 0, flags, a, 2, 100), 0) << flags;
  EXPECT_EQ(T_InsertRecord(trace_, 0, 5, 0, 2, 100), 0);
  EXPECT_EQ(T_InsertRecord(trace_, 0, 5, 99, 2, 100), 0);
  EXPECT_EQ(T_InsertRecord(trace_, 0, 9, a, 2, 100), 0);  // no via of that id
  EXPECT_EQ(T_InsertRecord(trace_, 0, 3, a, 2, 100), 0);  // no node of that id in the net
  EXPECT_EQ(T_InsertRecord(99, 0, 5, a, 2, 100), 0);
  EXPECT_EQ(Refs(trace_), (std::vector<int32_t>{a, -1, c}));
}

TEST_F(Traces, DanglingReferencesKeepTheLastPosition) {
  const int32_t b = Bend(100, 200);
  const int32_t v = V_CreateVia(0, 1, 5000, 6000, 1, -1);
  ASSERT_EQ(T_InsertRecord(trace_, 0, 5, b, 2, 100), 1);
  ASSERT_EQ(T_InsertRecord(trace_, 0, 9, v, 2, 100), 2);
  ASSERT_EQ(O_ChangePosition(T_BendPoint(b), 300, 400), 1);
  EXPECT_EQ(Read(trace_, 1).x, 300);
  ASSERT_EQ(OM_Delete(DB_BendPointMap(), b), 1);
  ASSERT_EQ(OM_Delete(DB_ViaMap(), v), 1);
  EXPECT_EQ(T_BendPoint(b), 0);
  TraceVertexRecord r = Read(trace_, 1);
  EXPECT_EQ(r.ref, b);
  EXPECT_EQ(r.x, 300);
  EXPECT_EQ(r.y, 400);
  EXPECT_EQ(Read(trace_, 2).x, 5000);
  // An object created later under the id is the one the record names.
  ASSERT_EQ(T_CreateBendPoint(b, 1, 900, 800), b);
  EXPECT_EQ(Read(trace_, 1).x, 900);
  EXPECT_EQ(Read(trace_, 1).y, 800);
  // The saved design keeps the via's last position for the record.
  Saved();
  ASSERT_EQ(DB_LoadDataBase(Path("saved_form.json").c_str()), 1) << DB_GetLastError();
  EXPECT_EQ(Read(trace_, 2).x, 5000);
  EXPECT_EQ(Read(trace_, 2).y, 6000);
}

TEST_F(Traces, AVertexWithoutKindIsSeenByNoSearchUntilItGetsItsKindBack) {
  const int32_t a = Bend(0, 0), m = Bend(10, 0), c = Bend(20, 0);
  for (int32_t ref : {a, m, c}) ASSERT_NE(T_InsertRecord(trace_, 0, 5, ref, 2, 100), 0);
  const int32_t other = T_CreateTrace(0, 1, 1);
  ASSERT_NE(T_InsertRecord(other, 0, 5, m, 2, 100), 0);
  ASSERT_EQ(T_MaskRecord(trace_, 2, 0, 12), 1);
  EXPECT_EQ(Read(trace_, 2).flags, 1);
  ASSERT_EQ(T_MaskSelRecords(4, m, 256, 256, 512, 512, 0, 0), 1);
  TraceRecord t;
  ASSERT_EQ(T_ReadTrace(trace_, t), 1);
  EXPECT_EQ(t.status & 256, 0);  // only the other user of the bend point
  ASSERT_EQ(T_ReadTrace(other, t), 1);
  EXPECT_EQ(t.status & 256, 256);
  TraceVertexRecord r;
  EXPECT_EQ(T_SearchRecordMaskRef(trace_, 1, 14, m, r), 0);
  EXPECT_EQ(Read(trace_, 2).x, 10);  // still at its last position
  // Saved and loaded as it is.
  Saved();
  ASSERT_EQ(DB_LoadDataBase(Path("saved_form.json").c_str()), 1) << DB_GetLastError();
  EXPECT_EQ(Read(trace_, 2).flags, 1);
  ASSERT_EQ(T_MaskRecord(trace_, 2, 4, 12), 1);
  EXPECT_EQ(T_SearchRecordMaskRef(trace_, 1, 14, m, r), 2);
  ASSERT_EQ(T_MaskSelRecords(4, m, 256, 256, 0, 0, 0, 0), 1);
  ASSERT_EQ(T_ReadTrace(trace_, t), 1);
  EXPECT_EQ(t.status & 256, 256);
}

TEST_F(Traces, MarkingAroundAJunctionReachesEverySegmentAtIt) {
  // Trace 1: b1 - J - b2 - b6; trace 2: J - arc - b3; trace 3: b4 - b5.
  const int32_t b1 = Bend(0, 0), j = Bend(1000, 0), b2 = Bend(2000, 0), b3 = Bend(1000, 1000),
                b4 = Bend(5000, 0), b5 = Bend(6000, 0), b6 = Bend(3000, 0);
  for (int32_t ref : {b1, j, b2, b6}) ASSERT_NE(T_InsertRecord(trace_, 0, 5, ref, 2, 100), 0);
  const int32_t t2 = T_CreateTrace(0, 1, 1), t3 = T_CreateTrace(0, 1, 1);
  ASSERT_NE(T_InsertRecord(t2, 0, 5, j, 2, 100), 0);
  ASSERT_NE(T_InsertArcRecord(t2, 0, 0, 0, 500, 500), 0);
  ASSERT_NE(T_InsertRecord(t2, 0, 5, b3, 2, 100), 0);
  for (int32_t ref : {b4, b5}) ASSERT_NE(T_InsertRecord(t3, 0, 5, ref, 2, 100), 0);
  ASSERT_EQ(T_MaskSelRecords(4, j, 256, 256, 512, 512, 1024, 1024), 1);
  auto marks = [&](int32_t trace) {
    std::vector<int32_t> m;
    TraceVertexRecord r;
    for (int32_t i = 1; T_ReadRecord(trace, i, r) == 1; ++i) m.push_back(r.flags & (512 | 1024));
    return m;
  };
  EXPECT_EQ(marks(trace_), (std::vector<int32_t>{1024, 1536, 1024, 0}));
  EXPECT_EQ(marks(t2), (std::vector<int32_t>{1536, 1024, 1024}));
  EXPECT_EQ(marks(t3), (std::vector<int32_t>{0, 0}));
  TraceRecord t;
  for (auto [id, status] : std::vector<std::pair<int32_t, int32_t>>{{trace_, 257}, {t2, 257}, {t3, 1}}) {
    ASSERT_EQ(T_ReadTrace(id, t), 1);
    EXPECT_EQ(t.status, status) << id;
  }
}

TEST_F(Traces, RecordSearchMatchesAnyBitPerGroup) {
  ASSERT_EQ(N_CreateNode(1, 1, 0, 0, 0, 0), 1);
  const int32_t b1 = Bend(0, 0), b2 = Bend(30, 0);
  const int32_t v1 = V_CreateVia(0, 1, 20, 0, 1, -1);
  ASSERT_NE(T_InsertRecord(trace_, 0, 2 | 64, 1, 2, 100), 0);
  ASSERT_NE(T_InsertRecord(trace_, 0, 4, b1, 2, 100), 0);
  ASSERT_NE(T_InsertArcRecord(trace_, 0, 0x20 | 64, 5, 5, 8), 0);
  ASSERT_NE(T_InsertRecord(trace_, 0, 8 | 1024, v1, 2, 100), 0);
  ASSERT_NE(T_InsertRecord(trace_, 0, 4 | 64, b2, 2, 100), 0);
  struct Case {
    int32_t start, mask, ref, index;
  };
  const std::vector<Case> cases = {
      {1, 14, 0, 1},        {2, 14, 0, 2},   {1, 8, 0, 4},   {1, 4 | 64, 0, 5}, {1, 64, 0, 1},
      {2, 64, 0, 3},        {1, 0x10, 0, 3}, {1, 14, b2, 5}, {1, 4, 999, 0},    {1, 2048, 0, 0},
      {0, 14 | 1024, 0, 4}, {4, 8, v1, 4},   {5, 8, 0, 0},   {-3, 2, 0, 1},     {6, 0, 0, 0},
  };
  for (const Case& c : cases) {
    TraceVertexRecord r;
    r.ref = -77;
    EXPECT_EQ(T_SearchRecordMaskRef(trace_, c.start, c.mask, c.ref, r), c.index)
        << "start " << c.start << " mask " << c.mask << " ref " << c.ref;
    if (c.index == 0) {
      EXPECT_EQ(r.ref, -77);
    }
  }
}

TEST_F(Traces, FramesBySelectorAndOfTheOutline) {
  ASSERT_EQ(T_CreateTrace(-1, 2, 0), -1);
  const int32_t o1 = Bend(0, 0), o2 = Bend(1000, 0), o3 = Bend(1000, 2000);
  ASSERT_NE(T_InsertRecord(-1, 0, 5, o1, 0, 0), 0);
  ASSERT_NE(T_InsertArcRecord(-1, 0, 0, 500, 0, 500), 0);  // counter-clockwise: below the chord
  ASSERT_NE(T_InsertRecord(-1, 0, 5, o2, 0, 0), 0);
  ASSERT_NE(T_InsertRecord(-1, 0, 5, o3, 0, 0), 0);
  int32_t f[4];
  for (int32_t selector : {-1, 63, 0, 1, 17}) {
    ASSERT_EQ(T_FrameTraceLines(-1, selector, f), 1) << selector;
    EXPECT_EQ(std::vector<int32_t>(f, f + 4), (std::vector<int32_t>{0, -500, 1000, 2000})) << selector;
  }
  ASSERT_EQ(T_MaskRecord(-1, 2, 0x20, 0x20), 1);  // clockwise: over the chord
  ASSERT_EQ(T_FrameTraceLines(-1, -1, f), 1);
  EXPECT_EQ(std::vector<int32_t>(f, f + 4), (std::vector<int32_t>{0, 0, 1000, 2000}));

  // A trace on layers 2 and 29: a segment belongs to the layer of its first record.
  const int32_t a = Bend(-100, -100), b = Bend(100, 100), c = Bend(300, -300);
  ASSERT_NE(T_InsertRecord(trace_, 0, 5, a, 2, 100), 0);
  ASSERT_NE(T_InsertRecord(trace_, 0, 5, b, 29, 100), 0);
  ASSERT_NE(T_InsertRecord(trace_, 0, 5, c, 29, 100), 0);
  ASSERT_EQ(T_FrameTraceLines(trace_, 2, f), 1);
  EXPECT_EQ(std::vector<int32_t>(f, f + 4), (std::vector<int32_t>{-100, -100, 100, 100}));
  ASSERT_EQ(T_FrameTraceLines(trace_, 29, f), 1);
  EXPECT_EQ(std::vector<int32_t>(f, f + 4), (std::vector<int32_t>{100, -300, 300, 100}));
  ASSERT_EQ(T_FrameTraceLines(trace_, 63, f), 1);
  EXPECT_EQ(std::vector<int32_t>(f, f + 4), (std::vector<int32_t>{-100, -300, 300, 100}));
  int32_t untouched[4] = {1, 2, 3, 4};
  EXPECT_EQ(T_FrameTraceLines(trace_, 5, untouched), 0);
  EXPECT_EQ(T_FrameTraceLines(99, -1, untouched), 0);
  EXPECT_EQ(std::vector<int32_t>(untouched, untouched + 4), (std::vector<int32_t>{1, 2, 3, 4}));
}

TEST_F(Traces, CreationRefusalsAndNetWalks) {
  EXPECT_EQ(T_CreateTrace(-2, 2, 0), 0);
  EXPECT_EQ(T_CreateTrace(-1, 2, 1), 0);  // the outline has no net
  EXPECT_EQ(T_CreateTrace(0, 1, 9), 0);   // no such net
  EXPECT_EQ(T_CreateTrace(trace_, 1, 1), 0);
  ASSERT_EQ(T_CreateTrace(-1, 2, 0), -1);
  ASSERT_EQ(T_CreateTrace(5, 1, 1), 5);
  ASSERT_EQ(T_CreateTrace(0, 1, 0), 2);
  std::vector<int32_t> walk;
  int32_t cursor = OM_GetFirst(DB_TraceMap());
  while (int32_t t = T_SearchNet(cursor, 1)) walk.push_back(t);
  EXPECT_EQ(walk, (std::vector<int32_t>{1, 5}));
  cursor = 0;
  EXPECT_EQ(T_SearchNet(cursor, 0), 0);  // never the outline or unconnected traces
  EXPECT_EQ(T_FindNet(0), 0);
  EXPECT_EQ(T_FindNet(1), 1);
  EXPECT_EQ(T_ChangeTraceNet(2, 9), 0);
  EXPECT_EQ(T_ChangeTraceNet(-1, 1), 0);
  ASSERT_EQ(T_ChangeTraceNet(2, 1), 1);
  EXPECT_EQ(T_FindNet(1), 1);
  ASSERT_EQ(OM_Delete(DB_TraceMap(), 1), 1);
  EXPECT_EQ(T_FindNet(1), 2);
}

// The test hook fails the n-th creation of any of the four kinds once, and
// nothing of it is made.
TEST_F(Traces, TheCreationHookFailsTheNthCreationOnce) {
  const int32_t bend = Bend(0, 0);
  const struct {
    const char* name;
    int32_t (*create)(int32_t trace, int32_t bend);
  } kinds[] = {
      {"trace", [](int32_t, int32_t) { return T_CreateTrace(0, 1, 1); }},
      {"record", [](int32_t t, int32_t b) { return T_InsertRecord(t, 0, 5, b, 2, 100); }},
      {"arc record", [](int32_t t, int32_t) { return T_InsertArcRecord(t, 0, 0, 10, 0, 10); }},
      {"bend point", [](int32_t, int32_t) { return T_CreateBendPoint(0, 1, 5, 5); }},
      {"via", [](int32_t, int32_t) { return V_CreateVia(0, 1, 5, 5, 1, -1); }},
  };
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.name);
    KRN_FailCreation(2);
    EXPECT_NE(T_CreateBendPoint(0, 1, 1, 1), 0);  // the first passes
    const std::string before = Saved();
    EXPECT_EQ(k.create(trace_, bend), 0);
    EXPECT_EQ(Saved(), before);
    EXPECT_NE(k.create(trace_, bend), 0);  // the hook is off again
  }
}

TEST_F(Traces, BendPointsAndViasByIdAndMask) {
  EXPECT_EQ(T_CreateBendPoint(3, 1, 0, 0), 3);
  EXPECT_EQ(T_CreateBendPoint(3, 1, 0, 0), 0);  // taken
  EXPECT_EQ(T_CreateBendPoint(-1, 1, 0, 0), 0);
  EXPECT_EQ(T_CreateBendPoint(0, 1, 7, 8), 1);  // the heap's lowest free id
  BendPointRecord b;
  ASSERT_EQ(T_ReadBendPoint(1, b), 1);
  EXPECT_EQ(b.x, 7);
  EXPECT_EQ(b.y, 8);
  struct Case {
    int32_t given, stored;
  };
  for (const Case& c :
       std::vector<Case>{{-1, KRN_VIA_THROUGH_MASK}, {12, 12}, {0x7FFFFFFE, 0x7FFFFFFE}, {0, 0}}) {
    const int32_t v = V_CreateVia(0, 1, 0, 0, 1, c.given);
    ViaRecord r;
    ASSERT_EQ(V_ReadVia(v, r), 1);
    EXPECT_EQ(r.layerMask, c.stored) << c.given;
    ASSERT_EQ(V_ChangeViaLayMask(v, 6), 1);
    ASSERT_EQ(V_ChangeViaLayMask(v, c.given), 1);
    ASSERT_EQ(V_ReadVia(v, r), 1);
    EXPECT_EQ(r.layerMask, c.stored) << c.given;
  }
  EXPECT_EQ(V_CreateVia(1, 1, 0, 0, 1, -1), 0);  // taken
  ASSERT_EQ(V_ChangeViaPadStack(1, 7), 1);       // kept even without such a pad stack
  ViaRecord r;
  ASSERT_EQ(V_ReadVia(1, r), 1);
  EXPECT_EQ(r.padStack, 7);
  EXPECT_EQ(V_ChangeViaPadStack(99, 7), 0);
}

// The outline's no-datum-marks setting, given at its creation as 0x100 of
// its status, is reported by T_ReadTrace; the commands' mark 256 of traces,
// put on and cleared over the whole map or on the outline alone, never
// finds or changes it. A new outline starts without it.
TEST_F(Traces, TheOutlinesNoDatumMarksSettingIsNoMark) {
  const auto reported = [] {
    TraceRecord r;
    EXPECT_EQ(T_ReadTrace(-1, r), 1);
    return r.status;
  };
  ASSERT_EQ(T_CreateTrace(-1, 2 | 0x100, 0), -1);
  EXPECT_EQ(reported(), 2 | 0x100);
  EXPECT_EQ(O_GetStatus(T_Trace(-1)), 2);
  EXPECT_EQ(OM_FindMask(DB_TraceMap(), 0x100, 0x100), 0);
  ASSERT_EQ(OM_MaskAll(DB_TraceMap(), 0x100, 0x100), 1);
  EXPECT_NE(OM_FindMask(DB_TraceMap(), 0x100, 0x100), 0);
  ASSERT_EQ(OM_MaskAll(DB_TraceMap(), 0, 0x100), 1);
  ASSERT_EQ(O_Mask(T_Trace(-1), 0, -1), 1);
  EXPECT_EQ(reported(), 0x100);
  ASSERT_EQ(OM_Delete(DB_TraceMap(), -1), 1);
  ASSERT_EQ(T_CreateTrace(-1, 2, 0), -1);
  EXPECT_EQ(reported(), 2);
}

// A via's automatic setting (made at a layer change), given at its creation
// as 256 of its status, is reported by V_ReadVia and kept by the save; the
// commands' mark 256 of vias, put on and cleared over the whole map or on
// the via alone, never finds or changes it.
TEST_F(Traces, AViasAutomaticSettingIsNoMark) {
  const int32_t automatic = V_CreateVia(0, 256 | 8 | 1, 0, 0, 1, -1);
  const int32_t plain = V_CreateVia(0, 8 | 1, 10, 0, 1, -1);
  ASSERT_NE(automatic, 0);
  ASSERT_NE(plain, 0);
  const auto reported = [](int32_t via) {
    ViaRecord r;
    EXPECT_EQ(V_ReadVia(via, r), 1);
    return r.status;
  };
  EXPECT_EQ(O_GetStatus(V_Via(automatic)), 8 | 1);
  EXPECT_EQ(OM_FindMask(DB_ViaMap(), 256, 256), 0);
  const std::string saved = Saved();
  ASSERT_EQ(OM_MaskAll(DB_ViaMap(), 256, 256), 1);
  EXPECT_NE(OM_FindMask(DB_ViaMap(), 256, 256), 0);
  EXPECT_EQ(reported(plain), 256 | 8 | 1);
  EXPECT_EQ(Saved(), saved);
  ASSERT_EQ(OM_MaskAll(DB_ViaMap(), 0, 256), 1);
  ASSERT_EQ(O_Mask(V_Via(automatic), 0, -1), 1);
  EXPECT_EQ(reported(automatic), 256);
  EXPECT_EQ(reported(plain), 8 | 1);
}

}  // namespace
