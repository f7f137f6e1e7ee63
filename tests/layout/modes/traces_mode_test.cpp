// The Traces mode in the editor's window on the bundled example: the
// routing band's angle rule, the corrections during a route, the drags of
// segments, vertices and vias, widths, and the refusals a user meets.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "frame/menu_profile.h"
#include "frame/startup_defaults.h"
#include "layout/data/components.h"
#include "layout/data/items.h"
#include "layout/data/nets.h"
#include "layout/data/trace_cursor.h"
#include "layout/data/trace_picking.h"
#include "layout/editing/command_state.h"
#include "layout/editing/trace_bands.h"
#include "layout/verify/check_markers.h"
#include "layout/window/laymain.h"
#include "platform/kernel.h"
#include "platform/runtime/forms/project.h"
#include "platform/runtime/surface/surface.h"
#include "platform/runtime/testing/testing.h"
#include "platform/runtime/user/user.h"
#include "platform/runtime/win32/screen.h"
#include "tests/layout/data/kernel_refusals.h"
#include "tests/layout/modes/traces_fixture.h"
#include "tests/layout/window/editor_fixture.h"
#include "tests/router/saved_design_check.h"

namespace layedtest {
namespace {

using layed::Command;
using layed::LAYMAIN;
using TracesMode = layedtest::TracesTest;

rt::User& U() { return rt::TheUser(); }

TEST(RouteAngleRule, TurnsTheOffsetHorizontalVerticalOrDiagonal) {
  struct Case {
    int64_t dx, dy, wantX, wantY;
  };
  const Case cases[] = {{100, 40, 100, 0},     {100, 50, 100, 100},    {-30, 100, 0, 100},
                        {-60, 100, -100, 100}, {0, 70, 0, 70},         {70, -70, 70, -70},
                        {-100, -49, -100, 0},  {-100, -51, -100, -100}};
  for (const Case& c : cases) {
    int64_t dx = c.dx, dy = c.dy;
    layed::RestrictToOctant(dx, dy);
    EXPECT_EQ(dx, c.wantX) << c.dx << ", " << c.dy;
    EXPECT_EQ(dy, c.wantY) << c.dx << ", " << c.dy;
  }
}

TEST_F(TracesMode, StepBackOnTwoRecordsBeepsAndTheLayerRequestTwiceLeavesNoVia) {
  Start();
  Function(0);
  Click(kLeft, kLow - 762000);
  ASSERT_EQ(Command().CommandState, 31);
  const int32_t route = layed::TraceCursor().traceId;
  Move(kMiddle, kLow - 762000);
  const size_t beeps = Beeps();
  Option(0);
  EXPECT_EQ(Beeps(), beeps + 1);
  EXPECT_EQ(Command().CommandState, 31);
  EXPECT_EQ(RecordCount(route), 2);
  EXPECT_FALSE(Main().F_OST(0).Value());

  Click(kMiddle, kLow - 762000);
  Move(kRight, kLow - 762000);
  const int32_t vias = Count(DB_ViaMap());
  Option(5);
  EXPECT_EQ(Record(route, 2).layer, 29);
  EXPECT_EQ(Record(route, 2).Kind(), KRN_REC_VIA);
  EXPECT_EQ(Count(DB_ViaMap()), vias + 1);
  Option(5);
  EXPECT_EQ(Record(route, 2).layer, 2);
  EXPECT_EQ(Record(route, 2).Kind(), KRN_REC_BEND);
  EXPECT_EQ(Count(DB_ViaMap()), vias);
  EXPECT_EQ(Command().CommandState, 31);

  // Esc: the route goes, with the net made for it.
  const int32_t net = layed::TraceCursor().header.netId;
  U().Key(27);
  EXPECT_EQ(Command().CommandState, 0);
  EXPECT_EQ(T_Trace(route), 0);
  EXPECT_EQ(N_Net(net), 0);
}

// The via a route makes where it changes layer is an automatic one: once
// the route is finished it is drawn and carries no mark of the route, its
// status reports the setting (256), and the save keeps it there.
TEST_F(TracesMode, AViaMadeAtALayerChangeIsSavedAsAnAutomaticOne) {
  Start();
  Function(0);
  Click(kLeft, kLow - 762000);
  ASSERT_EQ(Command().CommandState, 31);
  const int32_t route = layed::TraceCursor().traceId;
  Click(kMiddle, kLow - 762000);
  Move(kRight, kLow - 762000);
  Option(5);
  ASSERT_EQ(Record(route, 2).Kind(), KRN_REC_VIA);
  const int32_t via = Record(route, 2).ref;
  Click(kRight, kLow - 762000);
  Option(3);
  ASSERT_EQ(Command().CommandState, 0);
  ASSERT_EQ(Record(route, 2).ref, via);

  EXPECT_EQ(O_GetStatus(V_Via(via)) & (256 | 512 | 1), 1);
  ViaRecord v;
  ASSERT_EQ(V_ReadVia(via, v), 1);
  EXPECT_EQ(v.status & (256 | 1), 256 | 1);
  const std::string path = rt::testing::Fixture::TempRoot() + "/ROUTED.QDB";
  ASSERT_EQ(DB_SaveDataBase(path.c_str()), 1) << DB_GetLastError();
  nlohmann::json saved;
  std::ifstream(path) >> saved;
  bool found = false;
  for (const auto& s : saved["vias"]) {
    if (s["id"] != via) continue;
    found = true;
    EXPECT_EQ(s["status"].get<int32_t>(), v.status);
  }
  EXPECT_TRUE(found);
}

TEST_F(TracesMode, EndButtonPutsAMovedVertexBackButKeepsTheViaItBecame) {
  Start();
  Function(4);
  Click(kMiddle, kHigh);
  ASSERT_EQ(Command().CommandState, 34);
  Move(kMiddle + 127000, kHigh);
  Move(kMiddle + 254000, kHigh + 127000);
  EXPECT_EQ(Record(trace_, 2).x, kMiddle + 254000);
  Option(5);
  EXPECT_EQ(Record(trace_, 2).Kind(), KRN_REC_VIA);
  U().Key(27);
  EXPECT_EQ(Command().CommandState, 0);
  const TraceVertexRecord b = Record(trace_, 2);
  EXPECT_EQ(b.x, kMiddle);
  EXPECT_EQ(b.y, kHigh);
  EXPECT_EQ(b.Kind(), KRN_REC_VIA);
}

TEST_F(TracesMode, VertexDragEndsWhereClickedAndEscPutsItBack) {
  Start();
  Function(4);
  Click(kMiddle, kHigh);
  Move(kMiddle, kHigh + 254000);
  U().Key(27);
  EXPECT_EQ(Record(trace_, 2).y, kHigh);

  Click(kMiddle, kHigh);
  Move(kMiddle + 127000, kHigh - 254000);
  Click(kMiddle + 127000, kHigh - 254000);
  EXPECT_EQ(Command().CommandState, 0);
  EXPECT_EQ(Record(trace_, 2).x, kMiddle + 127000);
  EXPECT_EQ(Record(trace_, 2).y, kHigh - 254000);
}

// Vertices inserted one per click and all taken back by the end button
// leave the trace as it was and no longer under edit: a route's pick of a
// trace to join finds it again.
TEST_F(TracesMode, InsertedVerticesTakenBackLeaveTheTraceOpenToAJoin) {
  Start();
  std::vector<TraceVertexRecord> before;
  for (const int32_t i : {1, 2, 3}) before.push_back(Record(trace_, i));
  const int32_t midX = (kLeft + kMiddle) / 2, midY = (kLow + kHigh) / 2;
  Function(5);
  Click(midX, midY);
  ASSERT_EQ(Command().CommandState, 35);
  Move(midX - 254000, midY);
  Click(midX - 254000, midY);
  ASSERT_EQ(RecordCount(trace_), 5);
  Option(10);
  EXPECT_EQ(Command().CommandState, 0);
  ASSERT_EQ(RecordCount(trace_), 3);
  for (const int32_t i : {1, 2, 3}) {
    const TraceVertexRecord r = Record(trace_, i);
    EXPECT_EQ(std::tuple(r.flags, r.ref, r.x, r.y),
              std::tuple(before[i - 1].flags, before[i - 1].ref, before[i - 1].x, before[i - 1].y))
        << i;
  }
  EXPECT_EQ(O_GetStatus(T_Trace(trace_)) & 256, 0);
  int32_t error = 0, x = (kMiddle + kRight) / 2, y = (kLow + kHigh) / 2, picked = 0, segment = 0;
  layed::PickTraceSegment(error, x, y, picked, segment, -1, -1);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(picked, trace_);
}

TEST_F(TracesMode, SegmentDragWithOptionZeroMovesVerticallyOnly) {
  Start();
  Function(3);
  Option(0);
  const int32_t midX = (kLeft + kMiddle) / 2, midY = (kLow + kHigh) / 2;
  Click(midX, midY);
  ASSERT_EQ(Command().CommandState, 33);
  Move(midX + 508000, midY + 254000);
  Click(midX + 508000, midY + 254000);
  EXPECT_EQ(Command().CommandState, 0);
  const TraceVertexRecord a = Record(trace_, 1), b = Record(trace_, 2);
  EXPECT_EQ(a.x, kLeft);
  EXPECT_EQ(b.x, kMiddle);
  EXPECT_EQ(b.y - a.y, kHigh - kLow);
  EXPECT_NE(a.y, kLow);
}

TEST_F(TracesMode, WidthOfTheWholeTraceFromThePanel) {
  LAYMAIN& main = Start();
  main.TraceWidth = 50800;
  Function(6);
  Option(0);
  Click((kMiddle + kRight) / 2, (kLow + kHigh) / 2);
  for (const int32_t i : {1, 2, 3}) EXPECT_EQ(Record(trace_, i).width, 50800) << i;
}

TEST_F(TracesMode, ViaMadeMovedDeletedAndTurnedBackIntoABendPoint) {
  Start();
  Function(9);
  Option(0);
  const int32_t vias = Count(DB_ViaMap());
  Click(kLeft, kHigh);
  ASSERT_EQ(Command().CommandState, 38);
  ASSERT_EQ(Count(DB_ViaMap()), vias + 1);
  const int32_t via = layed::TraceCursor().viaId;
  ViaRecord v;
  ASSERT_EQ(V_ReadVia(via, v), 1);
  EXPECT_EQ(v.layerMask, 0x7FFFFFFE);
  Move(kLeft - 254000, kHigh);
  Click(kLeft - 254000, kHigh);
  EXPECT_EQ(Command().CommandState, 0);
  ASSERT_EQ(V_ReadVia(via, v), 1);
  EXPECT_EQ(v.x, kLeft - 254000);

  // Option 1 in state 38: a via on no trace goes.
  ToggleOption(0);
  ASSERT_FALSE(Main().F_OST(0).Value());
  Click(kLeft - 254000, kHigh);
  ASSERT_EQ(Command().CommandState, 38);
  Option(1);
  EXPECT_EQ(Command().CommandState, 0);
  EXPECT_EQ(V_Via(via), 0);

  // A via made of the trace's middle bend point, between segments of one
  // layer, becomes a bend point again.
  ToggleOption(0);
  Click(kMiddle, kHigh);
  ASSERT_EQ(Command().CommandState, 38);
  EXPECT_EQ(Record(trace_, 2).Kind(), KRN_REC_VIA);
  Option(1);
  EXPECT_EQ(Record(trace_, 2).Kind(), KRN_REC_BEND);
  EXPECT_EQ(Count(DB_ViaMap()), vias);
}

// A via made (option 0) at a corner of the board outline is a via of its
// own: the outline keeps its bend point there, and the via dragged away
// leaves the board's edge where it was.
TEST_F(TracesMode, AViaMadeAtABoardCornerLeavesTheOutlineAlone) {
  Start();
  Function(9);
  Option(0);
  const TraceVertexRecord corner = Record(-1, 3);
  Click(corner.x, corner.y);
  ASSERT_EQ(Command().CommandState, 38);
  const int32_t via = layed::TraceCursor().viaId;
  const int32_t x = corner.x - 254000, y = corner.y - 254000;
  Move(x, y);
  Click(x, y);
  EXPECT_EQ(Command().CommandState, 0);
  ViaRecord v;
  ASSERT_EQ(V_ReadVia(via, v), 1);
  EXPECT_LT(v.x, corner.x - 127000);
  const TraceVertexRecord after = Record(-1, 3);
  EXPECT_EQ(after.Kind(), KRN_REC_BEND);
  EXPECT_EQ(after.ref, corner.ref);
  EXPECT_EQ(after.x, corner.x);
  EXPECT_EQ(after.y, corner.y);
}

// A via at the end of an arc (here made of the arc's end bend point) is not
// dragged: the arc's centre and radius would no longer reach it, and the
// film would leave the via unjoined where the view drew a line to it.
TEST_F(TracesMode, AViaAtAnArcEndIsNotDragged) {
  Start();
  Function(2);
  Click(kMiddle, kHigh);
  ASSERT_EQ(RecordCount(trace_), 5);
  const TraceVertexRecord end = Record(trace_, 4);
  Function(9);
  Option(0);
  const size_t beeps = Beeps();
  Click(end.x, end.y);
  ASSERT_EQ(Record(trace_, 4).Kind(), KRN_REC_VIA);
  EXPECT_EQ(Command().CommandState, 0);
  ToggleOption(0);
  ASSERT_FALSE(Main().F_OST(0).Value());
  Click(end.x, end.y);
  EXPECT_EQ(Command().CommandState, 0);
  Move(end.x + 254000, end.y - 254000);
  Click(end.x + 254000, end.y - 254000);
  const TraceVertexRecord via = Record(trace_, 4);
  EXPECT_EQ(std::pair(via.x, via.y), std::pair(end.x, end.y));
  EXPECT_EQ(Beeps(), beeps + 2);
}

// A branch ending on the bend point where another trace's arc ends: the
// branch's edits leave that point where it is (the vertex move beeps, the
// segment drag keeps it and joins it to the moved segment), so the arc
// still ends on its circle.
TEST_F(TracesMode, ABranchOnAnArcEndIsEditedWithoutMovingIt) {
  Start();
  Function(2);
  Click(kMiddle, kHigh);
  ASSERT_EQ(RecordCount(trace_), 5);
  const TraceVertexRecord end = Record(trace_, 4);
  const int32_t branch = T_CreateTrace(0, 1, 0);
  ASSERT_NE(T_InsertRecord(branch, -1, KRN_REC_BEND | 1, end.ref, 2, kWidth), 0);
  ASSERT_NE(
      T_InsertRecord(branch, -1, KRN_REC_BEND | 1, T_CreateBendPoint(0, 1, end.x, end.y + 508000), 2, kWidth),
      0);
  const size_t beeps = Beeps();
  Function(4);
  Click(end.x, end.y + 150000);
  EXPECT_EQ(Command().CommandState, 0);
  EXPECT_EQ(Beeps(), beeps + 1);

  Function(3);
  Click(end.x, end.y + 254000);
  ASSERT_EQ(Command().CommandState, 33);
  Move(end.x + 254000, end.y + 254000, 1);
  Click(end.x + 254000, end.y + 254000, 1);
  EXPECT_EQ(Command().CommandState, 0);
  const TraceVertexRecord still = Record(trace_, 4), first = Record(branch, 1);
  EXPECT_EQ(std::pair(still.x, still.y), std::pair(end.x, end.y));
  EXPECT_EQ(std::tuple(first.ref, first.x, first.y), std::tuple(end.ref, end.x, end.y));
  ASSERT_EQ(RecordCount(branch), 3);
  EXPECT_NE(Record(branch, 2).x, end.x);
}

TEST_F(TracesMode, RefusalsOfTheRouteStart) {
  LAYMAIN& main = Start();
  Function(0);
  // A current layer that is no copper layer.
  frame::Startup().currentLayers[0] = 1;
  layed::View().layerSide = 0;
  U().AnswerBox(1);
  Click(kLeft, kLow - 762000);
  EXPECT_EQ(Command().CommandState, 0);
  ASSERT_FALSE(BoxTexts().empty());
  EXPECT_NE(BoxTexts().back().find(" is Not Trace Layer!"), std::string::npos) << BoxTexts().back();

  // Layer 29 at U1.1, a surface pad on layer 2: the question, No.
  frame::Startup().currentLayers[0] = 29;
  const int32_t traces = Count(DB_TraceMap());
  U().AnswerPopup("M_No", -1, "U1 on wrong layer - Bpoint O.K?");
  Click(2730000, 4581000);
  EXPECT_EQ(Command().CommandState, 0);
  EXPECT_EQ(Count(DB_TraceMap()), traces);

  // On layer 2 the route starts; the pin just before clicked again beeps
  // and the route goes on.
  frame::Startup().currentLayers[0] = 2;
  Click(2730000, 4581000);
  ASSERT_EQ(Command().CommandState, 31);
  const size_t beeps = Beeps();
  Click(2730000, 4581000);
  EXPECT_EQ(Beeps(), beeps + 1);
  EXPECT_EQ(Command().CommandState, 31);
  EXPECT_EQ(RecordCount(layed::TraceCursor().traceId), 2);
  (void)main;
}

// Function 8 with option 4 on a clearance error label: the question, and on
// Yes the label goes; the click then goes on to a trace there (none).
TEST_F(TracesMode, ErrorLabelDeletedAfterTheQuestion) {
  Start();
  const auto labels = [] {
    int32_t n = 0;
    for (int32_t i = OA_SearchMask(DB_LayoutTextArray(), 1, layed::kMarkerMask); i > 0;
         i = OA_SearchMask(DB_LayoutTextArray(), i + 1, layed::kMarkerMask))
      ++n;
    return n;
  };
  int32_t error = 0, index = 0;
  layed::CreateItemInOwner(error, layed::kOwnerLayoutTexts, 0, layed::MarkerRecord(1, kLeft, kHigh, 2),
                           layed::MarkerText(1), index);
  ASSERT_EQ(error, 0);
  Main().RedrawView();
  const int32_t before = labels();
  Function(8);
  ToggleOption(4);
  U().AnswerPopup("M_Yes", -1, "Delete Error Label text?");
  Click(kLeft, kHigh);
  EXPECT_EQ(labels(), before - 1);
  EXPECT_EQ(RecordCount(trace_), 3);
}

// A net, trace or bend point the kernel refuses when a route starts at a
// free point: the message, and no net, trace or bend point left of it.
TEST_F(TracesMode, KernelRefusalsAtTheRouteStartLeaveTheDesignAsItWas) {
  using layedtest::KernelRefusals;
  struct Case {
    int32_t KernelRefusals::*call;
    const char* message;  // nullptr: none
  };
  const Case cases[] = {{&KernelRefusals::netCall, "Cant't create Net: UN1"},
                        {&KernelRefusals::traceCall, "Can't create Trace"},
                        {&KernelRefusals::bendPointCall, nullptr}};
  Start();
  Function(0);
  for (const Case& c : cases) {
    const std::vector<int32_t> before = {Count(DB_NetMap()), Count(DB_TraceMap()), Count(DB_BendPointMap())};
    const size_t boxes = BoxTexts().size();
    layedtest::Refuse().*c.call = 1;
    if (c.message != nullptr) U().AnswerBox(1);
    Click(kLeft, kLow - 762000);
    layedtest::Refuse() = {};
    EXPECT_EQ(Command().CommandState, 0) << c.message;
    EXPECT_EQ(std::vector<int32_t>({Count(DB_NetMap()), Count(DB_TraceMap()), Count(DB_BendPointMap())}),
              before);
    if (c.message == nullptr) {
      EXPECT_EQ(BoxTexts().size(), boxes);
    } else {
      ASSERT_EQ(BoxTexts().size(), boxes + 1);
      EXPECT_NE(BoxTexts().back().find(c.message), std::string::npos) << BoxTexts().back();
    }
  }
}

// A pin without a node: R13.1's node taken out of its net first.
TEST_F(TracesMode, EscAfterJoiningAPinWithoutANodeLeavesTheDesignAsItWas) {
  Start();
  const int32_t r13 = layed::FindComponentByName(1, "R13");
  int32_t net = 0, node = 0, error = 0;
  std::string name;
  layed::FindPinNet(error, 1, r13, 1, net, name, node);
  ASSERT_EQ(error, 0);
  ASSERT_NE(OM_Delete(N_NodeMap(net), node), 0);
  const std::vector<int32_t> before = {Count(DB_NetMap()), Count(N_NodeMap(net)), Count(DB_TraceMap()),
                                       Count(DB_ViaMap()), Count(DB_BendPointMap())};

  // R13 stands turned by 90 degrees: pin 1 at (1,600,000, 2,092,000).
  Function(0);
  Click(1092000, 1651000);
  ASSERT_EQ(Command().CommandState, 31);
  const int32_t routeNet = layed::TraceCursor().header.netId;
  Click(1600000, 2092000, 1);
  ASSERT_EQ(Command().CommandState, 31);
  EXPECT_EQ(Record(layed::TraceCursor().traceId, 2).Kind(), KRN_REC_NODE);
  Move(1600000 + 508000, 2092000 - 508000);
  Option(5);
  U().Key(27);
  EXPECT_EQ(Command().CommandState, 0);
  EXPECT_EQ(N_Net(routeNet), 0);
  const std::vector<int32_t> after = {Count(DB_NetMap()), Count(N_NodeMap(net)), Count(DB_TraceMap()),
                                      Count(DB_ViaMap()), Count(DB_BendPointMap())};
  EXPECT_EQ(after, before);
}

// U1.1 (node of OSC_IN) at the end of a trace whose last segment is an arc.
TEST_F(TracesMode, ReconnectBeepsWithTheEndOnItsPinWhenTheNeighbourIsAnArc) {
  Start();
  const int32_t sx = 2730000, sy = 4581000, r = 254000;
  int32_t net = 0, node = 0, error = 0;
  std::string name;
  layed::FindPinNet(error, 1, layed::FindComponentByName(1, "U1"), 1, net, name, node);
  ASSERT_EQ(error, 0);
  const int32_t arcTrace = T_CreateTrace(0, 1, net);
  ASSERT_NE(
      T_InsertRecord(arcTrace, -1, KRN_REC_BEND | 1, T_CreateBendPoint(0, 1, sx - r, sy + r), 2, kWidth), 0);
  ASSERT_NE(T_InsertArcRecord(arcTrace, -1, KRN_REC_ARC | KRN_REC_CLOCKWISE, 0, -r, r), 0);
  ASSERT_NE(T_InsertRecord(arcTrace, -1, KRN_REC_NODE | 1, node, 2, kWidth), 0);
  Main().RedrawView();

  Function(1);
  const size_t beeps = Beeps();
  Click(sx - r + 250141, sy + 44107);
  EXPECT_EQ(Beeps(), beeps + 1);
  EXPECT_EQ(Command().CommandState, 0);
  const TraceVertexRecord end = Record(arcTrace, 3);
  EXPECT_EQ(end.Kind(), KRN_REC_NODE);
  EXPECT_EQ(end.ref, node);
}

// An OSC_IN trace from U1.1 ending in a quarter circle below the empty
// corner (centre (kLeft, kY), radius 762,000); a route from R13.1 (EN)
// ended just inside the arc's middle, within the pick aperture but off its
// copper and far from its ends. Taken, the two nets became one with the
// route's end lying free beside the arc (one more unjoined piece). Arcs are
// not split, so no junction can be made there: the click is refused, the
// route going on and both nets as they were.
TEST_F(TracesMode, ARouteEndedBesideAnArcIsRefused) {
  constexpr int32_t r = 762000, kY = kLow - 1016000;
  int32_t arc = 0;
  Start([&arc] {
    int32_t error = 0, node = 0, net = 0;
    std::string name;
    layed::FindPinNet(error, 1, layed::FindComponentByName(1, "U1"), 1, net, name, node);
    ASSERT_EQ(error, 0);
    arc = T_CreateTrace(0, 1, net);
    ASSERT_NE(T_InsertRecord(arc, -1, KRN_REC_NODE | 1, node, 2, kWidth), 0);
    ASSERT_NE(T_InsertRecord(arc, -1, KRN_REC_BEND | 1, T_CreateBendPoint(0, 1, kLeft, kY + r), 2, kWidth),
              0);
    ASSERT_NE(T_InsertArcRecord(arc, -1, KRN_REC_ARC | KRN_REC_CLOCKWISE, 0, -r, r), 0);
    ASSERT_NE(T_InsertRecord(arc, -1, KRN_REC_BEND | 1, T_CreateBendPoint(0, 1, kLeft + r, kY), 2, kWidth),
              0);
  });
  const saved_design::Report before = saved_design::CheckSavedDesign(1000);
  const int32_t nets = Count(DB_NetMap());

  Function(0);
  if (!Main().F_OST(8).Value()) Option(8);
  Click(1600000, 2092000, 1);
  ASSERT_EQ(Command().CommandState, 31);
  const size_t beeps = Beeps();
  const int32_t beside = int32_t(std::lround((r - 40000) / std::sqrt(2.0)));
  Click(kLeft + beside, kY + beside, 1);
  EXPECT_EQ(Beeps(), beeps + 1);
  EXPECT_EQ(Command().CommandState, 31);
  EXPECT_EQ(Count(DB_NetMap()), nets);
  const saved_design::Report after = saved_design::CheckSavedDesign(1000);
  EXPECT_EQ(after.connections - after.joined, before.connections - before.joined) << after.Describe();
}

}  // namespace
}  // namespace layedtest
