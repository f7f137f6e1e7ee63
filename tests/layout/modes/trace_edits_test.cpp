// Trace edits in the Traces mode on the bundled example: deletions of free
// points and segments after the question, and layer changes of whole traces and segments.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "layout/automation/tear_drop_options.h"
#include "layout/data/board.h"
#include "layout/data/trace_records.h"
#include "layout/editing/command_state.h"
#include "layout/modes/tear_drops.h"
#include "platform/kernel.h"
#include "platform/runtime/user/user.h"
#include "tests/layout/modes/traces_fixture.h"

namespace layedtest {
namespace {

rt::User& U() { return rt::TheUser(); }

constexpr int32_t kBendX = 7620000, kUpperY = 5842000, kLowerY = 2540000;

class TraceEdits : public layedtest::TracesTest {
 protected:
  // A VIN trace from R4.1 over two bend points to R5.1 on layer 2.
  void StartWithVinTrace() {
    Start([this] {
      vin_ = T_CreateTrace(0, 1, kVin);
      EXPECT_NE(T_InsertRecord(vin_, -1, KRN_REC_NODE | 1, kR4Pin1Node, 2, kWidth), 0);
      for (const int32_t y : {kUpperY, kLowerY})
        EXPECT_NE(T_InsertRecord(vin_, -1, KRN_REC_BEND | 1, T_CreateBendPoint(0, 1, kBendX, y), 2, kWidth),
                  0);
      EXPECT_NE(T_InsertRecord(vin_, -1, KRN_REC_NODE | 1, kR5Pin1Node, 2, kWidth), 0);
    });
  }
  // Function 8 with one option down at the point, the question answered.
  void Delete(int16_t option, bool yes, const char* question, int32_t x, int32_t y) {
    Function(8);
    if (!Main().F_OST(option).Value()) Option(option);
    U().AnswerPopup(yes ? "M_Yes" : "M_No", -1, question);
    Click(x, y, 1);
  }
  // Kind and position of each record of a trace.
  static std::vector<std::pair<int32_t, std::pair<int32_t, int32_t>>> Shape(int32_t trace) {
    std::vector<std::pair<int32_t, std::pair<int32_t, int32_t>>> shape;
    for (int32_t i = 1; i <= RecordCount(trace); ++i) {
      const TraceVertexRecord r = Record(trace, i);
      shape.push_back({r.IsArc() ? KRN_REC_ARC : r.Kind(), {r.x, r.y}});
    }
    return shape;
  }
  // The traces of a net.
  static std::vector<int32_t> NetTraces(int32_t net) {
    std::vector<int32_t> traces;
    int32_t cursor = 0;
    for (int32_t t = T_SearchNet(cursor, net); t != 0; t = T_SearchNet(cursor, net)) traces.push_back(t);
    return traces;
  }

  int32_t vin_ = 0;
};

TEST_F(TraceEdits, FreePointsBetweenTwoPinsGoAfterTheQuestion) {
  StartWithVinTrace();
  const int32_t bends = Count(DB_BendPointMap());
  Delete(3, true, "Delete Free Trace Points", kBendX, 4191000);
  ASSERT_EQ(RecordCount(vin_), 2);
  EXPECT_EQ(Record(vin_, 1).ref, kR4Pin1Node);
  EXPECT_EQ(Record(vin_, 2).ref, kR5Pin1Node);
  EXPECT_EQ(Count(DB_BendPointMap()), bends - 2);
}

TEST_F(TraceEdits, SegmentDeletionSplitsTheTraceOnYesOnly) {
  StartWithVinTrace();
  const auto before = Shape(vin_);
  Delete(1, false, "Delete Trace Segment", kBendX, 4191000);
  EXPECT_EQ(NetTraces(kVin), std::vector<int32_t>{vin_});
  EXPECT_EQ(Shape(vin_), before);

  Delete(1, true, "Delete Trace Segment", kBendX, 4191000);
  const std::vector<int32_t> traces = NetTraces(kVin);
  ASSERT_EQ(traces.size(), 2u);
  const int32_t tail = traces[0] == vin_ ? traces[1] : traces[0];
  EXPECT_EQ(Shape(vin_), decltype(before)(before.begin(), before.begin() + 2));
  EXPECT_EQ(Shape(tail), decltype(before)(before.begin() + 2, before.end()));
}

TEST_F(TraceEdits, DeletingAnArcKeepsBothStraightPartsWithoutAnArcRecord) {
  Start();
  Function(2);
  Click(kMiddle, kHigh);
  ASSERT_EQ(RecordCount(trace_), 5);
  const auto arc = Shape(trace_);
  // The arc's middle lies (sqrt 2 - 1) radii below the corner.
  Delete(1, true, "Delete Trace Segment", kMiddle, kHigh - 65231);
  std::vector<int32_t> traces;
  int32_t cursor = OM_GetFirst(DB_TraceMap());
  for (int32_t t = OM_SearchMask(DB_TraceMap(), cursor, 0, 0); t != 0;
       t = OM_SearchMask(DB_TraceMap(), cursor, 0, 0))
    if (t > 0) traces.push_back(t);
  ASSERT_EQ(traces.size(), 2u);
  const int32_t tail = traces[0] == trace_ ? traces[1] : traces[0];
  EXPECT_EQ(Shape(trace_), decltype(arc)(arc.begin(), arc.begin() + 2));
  EXPECT_EQ(Shape(tail), decltype(arc)(arc.begin() + 3, arc.end()));
}

TEST_F(TraceEdits, OnlySegmentDeletedLeavesNoTrace) {
  Start([] {
    const int32_t t = T_CreateTrace(0, 1, 0);
    for (const int32_t x : {kLeft, kRight})
      EXPECT_NE(T_InsertRecord(t, -1, KRN_REC_BEND | 1, T_CreateBendPoint(0, 1, x, kLow - 508000), 2, kWidth),
                0);
  });
  const int32_t traces = Count(DB_TraceMap()), bends = Count(DB_BendPointMap());
  Delete(1, true, "Delete Trace Segment", kMiddle, kLow - 508000);
  EXPECT_EQ(Count(DB_TraceMap()), traces - 1);
  EXPECT_EQ(Count(DB_BendPointMap()), bends - 2);
}

// A segment widened on its own and then dragged off its pin: the piece that
// keeps it joined to the pin is part of the moved segment and has its width,
// not the old width the pin's record still holds.
TEST_F(TraceEdits, AWidenedSegmentDraggedOffItsPinKeepsItsWidthUpToThePin) {
  StartWithVinTrace();
  constexpr int32_t kWide = 50800;
  const TraceVertexRecord pin = Record(vin_, 4);
  const int32_t midX = (kBendX + pin.x) / 2, midY = (kLowerY + pin.y) / 2;
  Main().TraceWidth = kWide;
  Function(6);
  Click(midX, midY, 1);
  ASSERT_EQ(Record(vin_, 3).width, kWide);
  Function(3);
  Click(midX, midY, 1);
  ASSERT_EQ(layed::Command().CommandState, 33);
  Move(midX - 254000, midY, 1);
  Click(midX - 254000, midY, 1);
  ASSERT_EQ(layed::Command().CommandState, 0);
  ASSERT_EQ(RecordCount(vin_), 5);
  EXPECT_EQ(Record(vin_, 5).ref, kR5Pin1Node);
  EXPECT_EQ(std::pair(Record(vin_, 5).x, Record(vin_, 5).y), std::pair(pin.x, pin.y));
  EXPECT_NE(Record(vin_, 4).x, pin.x);
  // Both the moved segment and the piece from it to the pin.
  for (const int32_t i : {3, 4}) EXPECT_EQ(Record(vin_, i).width, kWide) << i;
}

TEST_F(TraceEdits, WholeTraceLayerChangeSwapsEachSegmentAndKeepsTheVia) {
  constexpr int32_t kY = kLow - 508000;
  int32_t via = 0, trace = 0;
  Start([&via, &trace] {
    int32_t error = 0;
    layed::CreateVia(error, via, layed::kThroughViaStatus, 1, layed::kThroughViaLayers, kMiddle, kY);
    ASSERT_EQ(error, 0);
    trace = T_CreateTrace(0, 1, 0);
    EXPECT_NE(T_InsertRecord(trace, -1, KRN_REC_BEND | 1, T_CreateBendPoint(0, 1, kLeft, kY), 2, kWidth), 0);
    EXPECT_NE(T_InsertRecord(trace, -1, KRN_REC_VIA | 1, via, 29, kWidth), 0);
    EXPECT_NE(T_InsertRecord(trace, -1, KRN_REC_BEND | 1, T_CreateBendPoint(0, 1, kRight, kY), 29, kWidth),
              0);
  });
  Function(7);
  Option(0);
  Click(kLeft + 254000, kY);
  EXPECT_EQ(Record(trace, 1).layer, 29);
  EXPECT_EQ(Record(trace, 2).layer, 2);
  EXPECT_EQ(Record(trace, 2).Kind(), KRN_REC_VIA);
  EXPECT_EQ(Record(trace, 2).ref, via);
}

// A trace ending on the middle bend point of another (a T-connection),
// and the other moved to the solder side as a whole: the point where the
// two layers now meet becomes a via that both traces use.
TEST_F(TraceEdits, WholeTraceLayerChangeUnderATConnectionLeavesAViaThere) {
  constexpr int32_t kY = kLow - 508000;
  int32_t trace = 0, branch = 0;
  Start([&trace, &branch] {
    trace = T_CreateTrace(0, 1, 0);
    int32_t middle = 0;
    for (const int32_t x : {kLeft, kMiddle, kRight}) {
      const int32_t bend = T_CreateBendPoint(0, 1, x, kY);
      if (x == kMiddle) middle = bend;
      EXPECT_NE(T_InsertRecord(trace, -1, KRN_REC_BEND | 1, bend, 2, kWidth), 0);
    }
    branch = T_CreateTrace(0, 1, 0);
    EXPECT_NE(T_InsertRecord(branch, -1, KRN_REC_BEND | 1, T_CreateBendPoint(0, 1, kMiddle, kY - 508000), 2,
                             kWidth),
              0);
    EXPECT_NE(T_InsertRecord(branch, -1, KRN_REC_BEND | 1, middle, 2, kWidth), 0);
  });
  const int32_t vias = Count(DB_ViaMap());
  Function(7);
  Option(0);
  Click(kLeft + 254000, kY);
  ASSERT_EQ(Record(trace, 1).layer, 29);
  EXPECT_EQ(Record(branch, 1).layer, 2);
  const TraceVertexRecord at = Record(trace, 2), end = Record(branch, 2);
  EXPECT_EQ(at.Kind(), KRN_REC_VIA);
  EXPECT_EQ(std::pair(end.Kind(), end.ref), std::pair(KRN_REC_VIA, at.ref));
  EXPECT_EQ(Count(DB_ViaMap()), vias + 1);
}

// Tear drops on both pins of the VIN trace and on R4.1 toward a stub of
// its own: each deletion takes the drops of the segments it removes (a
// point's two segments become one that no drop was made for), a layer
// change those of the side its segments leave (the whole trace, one
// segment, or the segment behind a vertex being moved), a moved bend or
// dragged segment those of the segments it bends (none when the drag is
// ended with the end button), a trace end taken off its pin the pin's drop
// (none when it is put back on the pin), and each keeps every other, the
// stub's at the same pad too.
TEST_F(TraceEdits, TheTearDropsOfTheDeletedSegmentsGoWithThem) {
  enum Edit {
    kDelete,
    kTraceSide,
    kSegmentSide,
    kMovedVertexSide,
    kVertexMove,
    kSegmentDrag,
    kDragCancelled,
    kEndOffPin,
    kEndBackOnPin
  };
  struct Case {
    const char* name;
    Edit edit;
    int16_t option;
    const char* question;
    int at;  // the click: 0 between the bends, 1 on the upper bend, 2 on the last segment, 3 by R5.1
    std::vector<int> kept;  // 0 the stub's, 1 R4.1's toward the trace, 2 R5.1's
  };
  const std::vector<Case> cases = {
      {"whole", kDelete, 0, "Delete whole Trace", 0, {0}},
      {"segment", kDelete, 1, "Delete Trace Segment", 2, {0, 1}},
      {"point", kDelete, 2, "Delete Trace Point", 1, {0, 2}},
      {"free points", kDelete, 3, "Delete Free Trace Points", 0, {0}},
      {"whole trace to the other side", kTraceSide, 0, nullptr, 0, {0}},
      {"last segment to the other side", kSegmentSide, 0, nullptr, 2, {0, 1}},
      {"first segment to the other side while its bend moves", kMovedVertexSide, 0, nullptr, 1, {0, 2}},
      {"upper bend moved", kVertexMove, 0, nullptr, 1, {0, 2}},
      {"segment between the bends dragged", kSegmentDrag, 0, nullptr, 0, {0}},
      {"segment drag ended with the end button", kDragCancelled, 0, nullptr, 0, {0, 1, 2}},
      {"end taken off R5.1", kEndOffPin, 0, nullptr, 3, {0, 1}},
      {"end taken off R5.1 and put back", kEndBackOnPin, 0, nullptr, 3, {0, 1, 2}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    StartWithVinTrace();
    const TraceVertexRecord r4 = Record(vin_, 1), r5 = Record(vin_, 4);
    const int32_t stub = T_CreateTrace(0, 1, kVin);
    ASSERT_NE(T_InsertRecord(stub, -1, KRN_REC_NODE | 1, kR4Pin1Node, 2, kWidth), 0);
    ASSERT_NE(
        T_InsertRecord(stub, -1, KRN_REC_BEND | 1, T_CreateBendPoint(0, 1, r4.x - 1016000, r4.y), 2, kWidth),
        0);
    layed::TearDropOptions() = frame::kDefaultTearDrop;
    layed::PlaceTearDrops(2, 0, 0);
    // Each drop by the segment its tip lies on.
    const auto on = [](const TraceVertexRecord& from, int32_t toX, int32_t toY, const ItemRecord& d) {
      const double dx = toX - from.x, dy = toY - from.y, tx = d.x - from.x, ty = d.y - from.y;
      return std::abs(tx * dy - ty * dx) / std::hypot(dx, dy) < 2 && tx * dx + ty * dy > 0;
    };
    const auto drops = [&] {
      std::vector<int> found;
      const int32_t items = S_SymbolItemArray(layed::Board().copperSymbol);
      for (int32_t i = 1; i <= OA_GetCount(items); ++i) {
        ItemRecord d;
        if (I_ReadItem(OA_Object(items, i), d) == 0 || (d.status & 4) == 0) continue;
        if (d.width == kR4Pin1Node && on(r4, r4.x - 1016000, r4.y, d))
          found.push_back(0);
        else if (d.width == kR4Pin1Node && on(r4, kBendX, kUpperY, d))
          found.push_back(1);
        else if (d.width == kR5Pin1Node && on(r5, kBendX, kLowerY, d))
          found.push_back(2);
        else
          found.push_back(-1);
      }
      std::sort(found.begin(), found.end());
      return found;
    };
    ASSERT_EQ(drops(), (std::vector<int>{0, 1, 2}));
    const std::pair<int32_t, int32_t> at[] = {{kBendX, (kUpperY + kLowerY) / 2},
                                              {kBendX, kUpperY},
                                              {(kBendX + r5.x) / 2, (kLowerY + r5.y) / 2},
                                              {r5.x + (kBendX - r5.x) / 10, r5.y + (kLowerY - r5.y) / 10}};
    const auto [x, y] = at[k.at];
    switch (k.edit) {
      case kDelete: Delete(k.option, true, k.question, x, y); break;
      case kTraceSide:
      case kSegmentSide:
        Function(7);
        if (k.edit == kTraceSide) Option(0);
        Click(x, y);
        ASSERT_EQ(Record(vin_, 1).layer, k.edit == kTraceSide ? 29 : 2);
        ASSERT_EQ(Record(vin_, 3).layer, 29);
        break;
      case kMovedVertexSide:
        Function(4);
        Click(x, y);
        ASSERT_EQ(layed::Command().CommandState, 34);
        // The pointer lands on a pixel beside the bend: the bend held at
        // its place, where the drops were made.
        ASSERT_EQ(O_ChangePosition(T_BendPoint(Record(vin_, 2).ref), kBendX, kUpperY), 1);
        Option(5);
        ASSERT_EQ(Record(vin_, 1).layer, 29);
        ASSERT_EQ(Record(vin_, 3).layer, 2);
        break;
      case kVertexMove:
      case kSegmentDrag:
      case kDragCancelled:
        Function(k.edit == kVertexMove ? 4 : 3);
        Click(x, y);
        ASSERT_EQ(layed::Command().CommandState, k.edit == kVertexMove ? 34 : 33);
        Move(x - 254000, y);
        if (k.edit == kDragCancelled) {
          U().Key(27);
        } else {
          Click(x - 254000, y);
        }
        ASSERT_EQ(layed::Command().CommandState, 0);
        ASSERT_EQ(Record(vin_, 2).x == kBendX, k.edit == kDragCancelled);
        break;
      case kEndOffPin:
      case kEndBackOnPin: {
        Function(1);
        Click(x, y);
        ASSERT_EQ(layed::Command().CommandState, 32);
        const int32_t toX = k.edit == kEndOffPin ? r5.x - 508000 : r5.x;
        Move(toX, r5.y);
        Click(toX, r5.y);
        ASSERT_EQ(layed::Command().CommandState, 0);
        ASSERT_EQ(Record(vin_, 4).ref == kR5Pin1Node, k.edit == kEndBackOnPin);
        break;
      }
    }
    EXPECT_EQ(drops(), k.kept);
    if (layed::Command().CommandState != 0) U().Key(27);
    TearDown();
    SetUp();
  }
}

}  // namespace
}  // namespace layedtest
