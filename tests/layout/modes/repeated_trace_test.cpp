// The repeated trace in the Traces mode on the bundled example: copies
// lined up on a pin of the template's first point, joined only to pins of
// their own net, given a net of their own when they touch none, and
// failures that leave nothing behind.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "layout/editing/command_state.h"
#include "platform/kernel.h"
#include "platform/runtime/user/user.h"
#include "tests/layout/data/kernel_refusals.h"
#include "tests/layout/modes/traces_fixture.h"

namespace layedtest {
namespace {

using layed::Command;

rt::User& U() { return rt::TheUser(); }

// Pin 2 of R4 is in OUT1, pin 2 of R5 in OUT2. R5 lies 4,000,000 below R4.
constexpr int32_t kPin1X = 7892000, kPin2X = 8908000, kR4Y = 6200000, kR5Y = 2200000;
constexpr int32_t kTopY = 6731000, kShift = kR5Y - kR4Y;

// One kernel call refused at its n-th next use, and the messages shown.
struct Refusal {
  int32_t layedtest::KernelRefusals::*call;
  int32_t n;
  std::vector<std::string> messages;
};

class RepeatedTrace : public layedtest::TracesTest {
 protected:
  // The template: from R4.1 up, right, and down onto R4.2 as a bend point.
  void StartWithTemplate() {
    Start([this] {
      template_ = T_CreateTrace(0, 1, kVin);
      EXPECT_NE(T_InsertRecord(template_, -1, KRN_REC_NODE | 1, kR4Pin1Node, 2, kWidth), 0);
      for (const auto& [x, y] : {std::pair{kPin1X, kTopY}, {kPin2X, kTopY}, {kPin2X, kR4Y}})
        EXPECT_NE(T_InsertRecord(template_, -1, KRN_REC_BEND | 1, T_CreateBendPoint(0, 1, x, y), 2, kWidth),
                  0);
    });
  }
  // Function 1 with option 4 on the trace at (x, y), one copy at (tx, ty)
  // (snapped to the grid with `shift` 0), and the end button.
  void Repeat(int32_t x, int32_t y, int32_t tx, int32_t ty, int16_t shift = 1) {
    Function(1);
    Option(4);
    Click(x, y);
    ASSERT_EQ(Command().CommandState, 96);
    Move(tx, ty, shift);
    Click(tx, ty, shift);
    U().Key(27);
    EXPECT_EQ(Command().CommandState, 0);
  }
  // The traces made since `before` (ids above it).
  static std::vector<int32_t> NewTraces(int32_t before) {
    std::vector<int32_t> traces;
    const int32_t map = DB_TraceMap();
    int32_t cursor = OM_GetFirst(map);
    for (int32_t t = OM_SearchMask(map, cursor, 0, 0); t != 0; t = OM_SearchMask(map, cursor, 0, 0))
      if (t > before) traces.push_back(t);
    return traces;
  }
  static std::string NetName(int32_t net) {
    const char* name = O_GetName(N_Net(net));
    return name != nullptr ? name : "";
  }

  void CheckFailedCopy(bool onPin, const Refusal& c);

  int32_t template_ = 0;
};

TEST_F(RepeatedTrace, CopyOnAPinOfTheNetLinesUpOnItAndKeepsOtherPinsPlain) {
  StartWithTemplate();
  Repeat(8400000, kTopY, kPin1X + 20000, kR5Y - 15000);
  const std::vector<int32_t> made = NewTraces(template_);
  ASSERT_EQ(made.size(), 1u);
  const int32_t copy = made[0];
  TraceRecord header;
  ASSERT_EQ(T_ReadTrace(copy, header), 1);
  EXPECT_EQ(header.netId, kVin);
  ASSERT_EQ(header.recordCount, 4);
  EXPECT_EQ(Record(copy, 1).Kind(), KRN_REC_NODE);
  EXPECT_EQ(Record(copy, 1).ref, kR5Pin1Node);
  // Every other point moved exactly by the pins' offset; the one over R5.2
  // (OUT2) stays a bend point.
  for (int32_t i = 2; i <= 4; ++i) {
    const TraceVertexRecord t = Record(template_, i), c = Record(copy, i);
    EXPECT_EQ(c.Kind(), KRN_REC_BEND) << i;
    EXPECT_EQ(c.x, t.x) << i;
    EXPECT_EQ(c.y, t.y + kShift) << i;
  }
  NodeRecord node;
  ASSERT_EQ(N_ReadNode(kVin, kR5Pin1Node, node), 1);
  EXPECT_NE(node.status & 4, 0);
}

// A copy whose first point falls on an arc of another trace is not joined
// there: a junction in the arc's segment would end the arc at a point off
// its circle and run the rest of it straight.
TEST_F(RepeatedTrace, ACopyStartingOnAnArcLeavesTheArcWhole) {
  // A half circle below the template, counter-clockwise from its left end.
  constexpr int32_t kY = kLow - 508000, kRadius = (kRight - kLeft) / 2;
  int32_t arc = 0;
  Start([&arc] {
    arc = T_CreateTrace(0, 1, 0);
    EXPECT_NE(T_InsertRecord(arc, -1, KRN_REC_BEND | 1, T_CreateBendPoint(0, 1, kLeft, kY), 2, kWidth), 0);
    EXPECT_NE(T_InsertArcRecord(arc, -1, KRN_REC_ARC, kRadius, 0, kRadius), 0);
    EXPECT_NE(T_InsertRecord(arc, -1, KRN_REC_BEND | 1, T_CreateBendPoint(0, 1, kRight, kY), 2, kWidth), 0);
  });
  std::vector<std::array<int32_t, 7>> before;
  for (int32_t i = 1; i <= 3; ++i) {
    const TraceVertexRecord r = Record(arc, i);
    before.push_back({r.flags & 0x3E, r.ref, r.layer, r.width, r.gap, r.x, r.y});
  }
  Repeat(kLeft + 381000, kLow + 381000, kMiddle, kY - kRadius);
  ASSERT_EQ(NewTraces(arc).size(), 1u);
  ASSERT_EQ(RecordCount(arc), 3);
  for (int32_t i = 1; i <= 3; ++i) {
    const TraceVertexRecord r = Record(arc, i);
    EXPECT_EQ((std::array<int32_t, 7>{r.flags & 0x3E, r.ref, r.layer, r.width, r.gap, r.x, r.y}),
              before[static_cast<size_t>(i - 1)])
        << i;
  }
}

TEST_F(RepeatedTrace, CopyTouchingNoPinGetsANewNet) {
  Start();
  const int32_t nets = Count(DB_NetMap());
  Repeat(kLeft + 381000, kLow + 381000, kLeft, kLow - 1016000, 0);
  const std::vector<int32_t> made = NewTraces(trace_);
  ASSERT_EQ(made.size(), 1u);
  TraceRecord header;
  ASSERT_EQ(T_ReadTrace(made[0], header), 1);
  EXPECT_EQ(NetName(header.netId), "UN1");
  EXPECT_EQ(Count(DB_NetMap()), nets + 1);
  EXPECT_EQ(Record(made[0], 2).x, kMiddle);
  EXPECT_EQ(Record(made[0], 2).y, kLow - 1016000 + 762000);
}

// A copy of the VIN template onto R5.1 or of the free trace into an empty
// spot, with one kernel call refused: no trace, bend point, net or node
// more than before, the pin's node as it was, the messages in order.
void RepeatedTrace::CheckFailedCopy(bool onPin, const Refusal& c) {
  if (onPin) {
    StartWithTemplate();
  } else {
    Start();
  }
  NodeRecord pin;
  ASSERT_EQ(N_ReadNode(kVin, kR5Pin1Node, pin), 1);
  const std::vector<int32_t> before = {Count(DB_NetMap()), Count(DB_TraceMap()), Count(DB_BendPointMap()),
                                       Count(N_NodeMap(kVin))};
  const size_t boxes = BoxTexts().size();
  layedtest::Refuse().*c.call = c.n;
  for (size_t i = 0; i < c.messages.size(); ++i) U().AnswerBox(1);
  if (onPin) {
    Repeat(8400000, kTopY, kPin1X, kR5Y);
  } else {
    Repeat(kLeft + 381000, kLow + 381000, kLeft, kLow - 1016000, 0);
  }
  layedtest::Refuse() = {};
  EXPECT_EQ(std::vector<int32_t>(
                {Count(DB_NetMap()), Count(DB_TraceMap()), Count(DB_BendPointMap()), Count(N_NodeMap(kVin))}),
            before);
  NodeRecord after;
  ASSERT_EQ(N_ReadNode(kVin, kR5Pin1Node, after), 1);
  EXPECT_EQ(after.status, pin.status);
  const std::vector<std::string> texts = BoxTexts();
  ASSERT_EQ(texts.size(), boxes + c.messages.size());
  for (size_t i = 0; i < c.messages.size(); ++i)
    EXPECT_NE(texts[boxes + i].find(c.messages[i]), std::string::npos) << texts[boxes + i];
}

TEST_F(RepeatedTrace, FailedCopyOntoAPinLeavesThePinAsItWas) {
  CheckFailedCopy(true, {&layedtest::KernelRefusals::bendPointCall, 2, {"Can't create Trace"}});
}

TEST_F(RepeatedTrace, FailedCopyInAnEmptySpotLeavesNoNet) {
  CheckFailedCopy(false,
                  {&layedtest::KernelRefusals::netCall, 1, {"Cant't create Net: UN1", "Can't create Trace"}});
}

TEST_F(RepeatedTrace, RefusedTraceMakesNoCopy) {
  CheckFailedCopy(false, {&layedtest::KernelRefusals::traceCall, 1, {"Can't create Trace"}});
}

}  // namespace
}  // namespace layedtest
