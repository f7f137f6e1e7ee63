// Paired erase and redraw of traces, vertices and vias: the view's pixels
// come back exactly, mirrored or not, and the marks tell what is shown.
#include "layout/data/trace_drawing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout/data/net_highlight.h"
#include "layout/data/trace_cursor.h"
#include "platform/runtime/surface/surface.h"
#include "tests/layout/data/data_fixture.h"

namespace {

namespace g = rt::gdi;
using g::COLORREF;

constexpr int32_t B = KRN_REC_BEND;
constexpr int32_t V = KRN_REC_VIA;

// Each test starts with an empty trace cursor, one net and a blank memory surface, but no open
// view. A test calls OpenView itself, because mirroring is fixed when the view is opened and some
// tests set up the board first.
class TraceDrawing : public layedtest::DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    layed::TraceCursor() = {};
    // The list is reset to a single 0 rather than emptied: entry 0 is a placeholder and real trace
    // ids follow it, which is why later expectations read {0, other}.
    layed::AffectedTraces().assign(1, 0);
    net_ = N_CreateNet(0, 0, "N1");
    surface_ = g::CreateMemorySurface(240, 160);
    ASSERT_NE(surface_, 0);
  }
  // The view draws on the surface, so it is closed before the surface is deleted. Tests that close
  // their own view reach this G_CloseDC with none open.
  void TearDown() override {
    G_CloseDC();
    g::DeleteSurface(surface_);
    DataTest::TearDown();
  }
  // The mirror flag goes both into the editor's shared view state and into the kernel's
  // ViewRecord, so that both sides work with the same orientation. The ASSERT ends this helper,
  // not the calling test.
  void OpenView(bool mirrored) {
    layed::View().drawFlags = mirrored ? KRN_DRAW_MIRRORED : 0;
    ViewRecord v;
    v.zoom = 1000;
    v.width = 240;
    v.height = 160;
    v.drawMode = layed::View().drawFlags | KRN_DRAW_DRAW;
    ASSERT_EQ(G_OpenDC(surface_, v), 1);
  }
  std::vector<COLORREF> Pixels() const { return g::SurfaceImage(surface_)->pixels; }
  // The kernel calls logged since the last look, by name and arguments.
  std::vector<std::string> Notes() const {
    std::vector<std::string> notes;
    for (const g::DrawLogRecord& r : g::DrawLog(surface_))
      if (r.operation == "NOTE") notes.push_back(r.text);
    // Clearing drops the whole log, including entries that are not notes, so a second call returns
    // just what was logged in between.
    g::ClearDrawLog(surface_);
    return notes;
  }
  static int32_t Bend(int32_t x, int32_t y) {
    const int32_t id = GetFreeID(KRN_HEAP_BEND_POINTS);
    // EXPECT is used because the ASSERT macros return without a value and so can't stand in a
    // function that returns one.
    EXPECT_GT(T_CreateBendPoint(id, 1, x, y), 0);
    return id;
  }
  // A trace bending at a via: layer 2 to the via, layer 3 after it.
  int32_t ViaTrace() {
    const int32_t via = V_CreateVia(0, 1, 0, 0, 0, 0x7FFFFFFE);
    const int32_t t = T_CreateTrace(0, 1, net_);
    // Index -1 appends, so the records are numbered from 1 in the order of these calls: bend, via,
    // bend. The tests rely on the via being record 2.
    EXPECT_NE(T_InsertRecord(t, -1, B, Bend(-60000, -50000), 2, 5080), 0);
    EXPECT_NE(T_InsertRecord(t, -1, V, via, 3, 5080), 0);
    EXPECT_NE(T_InsertRecord(t, -1, B, Bend(70000, 20000), 3, 5080), 0);
    return t;
  }
  static TraceVertexRecord Record(int32_t trace, int32_t index) {
    TraceVertexRecord r;
    EXPECT_EQ(T_ReadRecord(trace, index, r), 1);
    return r;
  }
  int32_t net_ = 0;
  g::HDC surface_ = 0;
};

// Takes the pixels with all traces shown, erases, redraws and compares. The check that the erase
// changed something matters: without it a pair of calls that do nothing would pass the final
// comparison.
TEST_F(TraceDrawing, EraseThenRedrawLeavesThePixelsAsBeforeMirroredOrNot) {
  const int32_t t = ViaTrace();
  // The lambdas capture nothing so that they convert to plain function pointers; the trace id
  // therefore comes in as an argument, and the records are read afresh for each call.
  struct Case {
    const char* name;
    void (*erase)(int32_t);
    void (*redraw)(int32_t);
  };
  const Case cases[] = {
      {"vertex", [](int32_t t) { layed::EraseTracesAtPoint(0, t, Record(t, 2)); },
       [](int32_t t) { layed::RedrawTracesAtPoint(0, t, Record(t, 2)); }},
      {"segment ends", [](int32_t t) { layed::EraseTracesAtSegmentEnds(0, t, Record(t, 1), Record(t, 2)); },
       [](int32_t t) { layed::RedrawTracesAtSegmentEnds(0, t, Record(t, 1), Record(t, 2)); }},
      {"trace and vias", [](int32_t t) { layed::EraseTraceAndVias(t, 0); },
       [](int32_t t) { layed::DrawTraceAndVias(t, 0); }},
  };
  for (const bool mirrored : {false, true}) {
    for (const Case& c : cases) {
      OpenView(mirrored);
      layed::ShowAllTraces(true);
      const std::vector<COLORREF> before = Pixels();
      c.erase(t);
      EXPECT_NE(Pixels(), before) << c.name << " erased nothing";
      c.redraw(t);
      EXPECT_EQ(Pixels(), before) << c.name << (mirrored ? " mirrored" : "");
      // The traces are hidden again before the view closes, so that the next case's
      // ShowAllTraces(true) starts from the same state.
      layed::ShowAllTraces(false);
      G_CloseDC();
    }
  }
}

TEST_F(TraceDrawing, AVertexRedrawLeavesTheTraceDrawnAndItsRecordsUnpicked) {
  const int32_t t = ViaTrace();
  OpenView(false);
  layed::ShowAllTraces(true);
  const TraceVertexRecord via = Record(t, 2);
  layed::EraseTracesAtPoint(0, t, via);
  // 257 tests bits 1 and 256 together. After the erase the trace carries both, while the via and
  // its record have lost 1 and gained 256; the redraw turns this round, leaving 1 set and 256
  // clear on the trace and the via.
  EXPECT_EQ(O_GetStatus(T_Trace(t)) & 257, 257);
  EXPECT_EQ(O_GetStatus(V_Via(via.ref)) & 257, 256);
  EXPECT_EQ(Record(t, 2).flags & 257, 256);
  layed::RedrawTracesAtPoint(0, t, via);
  EXPECT_EQ(O_GetStatus(T_Trace(t)) & 257, 1);
  EXPECT_EQ(O_GetStatus(V_Via(via.ref)) & 257, 1);
  for (int32_t i = 1; i <= 3; ++i) EXPECT_EQ(Record(t, i).flags & 256, 0) << i;
  EXPECT_EQ(layed::View().viewChanged, -1);
}

TEST_F(TraceDrawing, TheOutlineVertexComesBackWithItsMarkersAndCarries2) {
  const int32_t outline = T_CreateTrace(-1, 2, 0);
  const int32_t first = Bend(-80000, -50000);
  // The first bend point is used again as the last vertex, which closes the outline: five records,
  // four segments. Record 3, the corner erased below, is the one at (80000, 50000).
  for (const int32_t bend : {first, Bend(80000, -50000), Bend(80000, 50000), Bend(-80000, 50000), first})
    ASSERT_NE(T_InsertRecord(outline, -1, 5, bend, 0, 2540), 0);
  for (const bool mirrored : {false, true}) {
    OpenView(mirrored);
    layed::DrawTraceRecords(layed::kBoardOutline, -1, 1, 4);
    const std::vector<COLORREF> before = Pixels();
    const TraceVertexRecord corner = Record(-1, 3);
    layed::EraseTracesAtPoint(layed::kBoardOutline, -1, corner);
    EXPECT_NE(Pixels(), before);
    layed::RedrawTracesAtPoint(layed::kBoardOutline, -1, corner);
    EXPECT_EQ(Pixels(), before) << mirrored;
    // 258 covers bits 2 and 256: after the redraw the outline still carries 2, and the 256 mark is
    // gone.
    EXPECT_EQ(O_GetStatus(T_Trace(-1)) & 258, 2);
    G_CloseDC();
  }
}

TEST_F(TraceDrawing, TheOutlineMarkersStandOnTheFrameCornerAndTheFirstVertex) {
  const int32_t outline = T_CreateTrace(-1, 2, 0);
  const int32_t first = Bend(-20000, 10000);
  for (const int32_t bend : {first, Bend(80000, -50000), Bend(90000, 50000), first})
    ASSERT_NE(T_InsertRecord(outline, -1, 5, bend, 0, 2540), 0);
  int32_t frame[4] = {};
  ASSERT_NE(T_FrameTraceLines(-1, -1, frame), 0);
  OpenView(false);
  // Logging is switched on after the view is open, so the notes begin with the calls made by
  // DrawTraceRecords.
  g::EnableDrawLog(surface_, true);
  layed::DrawTraceRecords(layed::kBoardOutline, -1, 1, 3);
  // The diamond's lowest corner lies half its diagonal below the frame's.
  const std::string diamond = "G_Rectangle(" + std::to_string(frame[0]) + ", " +
                              std::to_string(frame[1] - 111355) + ", 157480, 157480, 45000)";
  // Both markers have sides of 157480. The diamond's half diagonal is 157480 * 0.70711, about
  // 111355. The upright square is centred on the first vertex (-20000, 10000): minus half a side,
  // 78740, its corner is (-98740, -68740).
  EXPECT_EQ(Notes(), (std::vector<std::string>{"T_DrawRecords(-1, 1, 3)", diamond,
                                               "G_Rectangle(-98740, -68740, 157480, 157480, 0)"}));
}

TEST_F(TraceDrawing, AViaReferredToFromTwoRecordsIsDrawnOncePerRecord) {
  const int32_t t = ViaTrace();
  const int32_t via = Record(t, 2).ref;
  // A second record now refers to the same via. The vias are drawn by walking the records, after
  // the trace itself, so the via's id appears twice in the log.
  ASSERT_NE(T_InsertRecord(t, -1, V, via, 3, 5080), 0);
  OpenView(false);
  g::EnableDrawLog(surface_, true);
  layed::DrawTraceAndVias(t, 0);
  const std::string drawVia = "V_DrawVia(" + std::to_string(via) + ")";
  EXPECT_EQ(Notes(),
            (std::vector<std::string>{"T_DrawAllRecords(" + std::to_string(t) + ", 0)", drawVia, drawVia}));
}

TEST_F(TraceDrawing, AffectedTracesListTheOthersCarryingTheMaskAndViasAreMarkedPerRecord) {
  const int32_t t = ViaTrace();
  const int32_t other = ViaTrace();
  layed::ListAffectedTraces(t, 256);
  // Neither trace carries 256 yet, so only the placeholder is listed. Once both carry it, the
  // trace passed in is still left out and just the other one is added.
  EXPECT_EQ(layed::AffectedTraces(), (std::vector<int32_t>{0}));
  O_Mask(T_Trace(t), 256, 256);
  O_Mask(T_Trace(other), 256, 256);
  layed::ListAffectedTraces(t, 256);
  EXPECT_EQ(layed::AffectedTraces(), (std::vector<int32_t>{0, other}));

  OpenView(false);
  layed::EraseTraceVias(other, 128);
  // 129 covers bits 1 and 128. Erasing with 128 sets that bit and clears 1; drawing with 128 swaps
  // them back.
  EXPECT_EQ(O_GetStatus(V_Via(Record(other, 2).ref)) & 129, 128);
  layed::DrawTraceVias(other, 128);
  EXPECT_EQ(O_GetStatus(V_Via(Record(other, 2).ref)) & 129, 1);
}

TEST_F(TraceDrawing, AHighlightDrawsNodesRatsnestAffectedTracesAndTheNetsVias) {
  const int32_t t = ViaTrace();
  const int32_t other = ViaTrace();
  T_ChangeTraceNet(other, N_CreateNet(0, 0, "N2"));
  // The other trace now belongs to another net, so it is redrawn because it stands in this list,
  // not because of its net. The leading 0 produces no draw call.
  layed::AffectedTraces() = {0, other};
  layed::View().nodesShown = -1;
  layed::View().ratsnestShown = -1;
  OpenView(false);
  g::EnableDrawLog(surface_, true);
  layed::HighlightNet(net_);
  const std::string n = std::to_string(net_);
  // The order is part of the expectation: nodes, ratsnest, affected traces with mask 128, then the
  // via of the highlighted net's own trace. The other trace's via is not drawn here.
  EXPECT_EQ(Notes(),
            (std::vector<std::string>{"N_DrawNetNodes(" + n + ", 1)", "N_DrawNetRatsnest(" + n + ", 0, -1)",
                                      "T_DrawAllRecords(" + std::to_string(other) + ", 128)",
                                      "V_DrawVia(" + std::to_string(Record(t, 2).ref) + ")"}));
  EXPECT_EQ(O_GetStatus(V_Via(Record(t, 2).ref)) & 129, 1);
  EXPECT_EQ(Record(t, 1).flags & 1, 1);
  EXPECT_EQ(Record(other, 1).flags & 1, 0);  // another net's trace stays as it was
}

TEST_F(TraceDrawing, UnhighlightingANetWithoutTracesOnlyChangesTheNetAndItsNodes) {
  OpenView(false);
  const int32_t t = ViaTrace();
  const int32_t otherNet = N_CreateNet(0, 0, "N2");
  layed::HighlightNet(net_);
  // Highlighting leaves 1 set and 128 clear on the net, its trace and the trace's records.
  // Unhighlighting the net leaves the opposite pair on the trace and its records.
  EXPECT_EQ(O_GetStatus(N_Net(net_)) & 129, 1);
  EXPECT_EQ(O_GetStatus(T_Trace(t)) & 129, 1);
  EXPECT_EQ(Record(t, 1).flags & 129, 1);
  layed::UnhighlightNet(net_);
  EXPECT_EQ(O_GetStatus(T_Trace(t)) & 129, 128);
  EXPECT_EQ(Record(t, 3).flags & 129, 128);

  // Bit 128 is cleared by hand, so that finding it on the trace after the next call would show
  // that unhighlighting one net had reached another net's trace.
  O_Mask(T_Trace(t), 0, 128);
  layed::UnhighlightNet(otherNet);
  EXPECT_EQ(O_GetStatus(N_Net(otherNet)) & 129, 128);
  EXPECT_EQ(O_GetStatus(T_Trace(t)) & 128, 0);

  // The flag is -1 exactly when the two settings differ and 0 when they agree, whether both are
  // off or both on.
  for (const auto& [guides, shown, flag] : {std::tuple{0, 0, 0}, {-1, -1, 0}, {-1, 0, -1}, {0, -1, -1}}) {
    layed::View().netGuidelines = guides;
    layed::View().ratsnestShown = shown;
    EXPECT_EQ(layed::RatsnestFlag(), flag);
  }
}

}  // namespace
