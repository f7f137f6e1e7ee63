// The clearance check of one trace from the Traces mode on the bundled
// example: the check window gets the command "SngChk", and each segment's
// check area is its extent (an arc's whole extent) widened by half the
// channel and half the width on every side.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "layout/modes/trace_check.h"
#include "layout/verify/check_windows.h"
#include "layout/verify/clearance_check.h"
#include "layout/verify/clearance_setup.h"
#include "layout/verify/error_markers.h"
#include "platform/kernel.h"
#include "platform/runtime/forms/project.h"
#include "platform/runtime/user/user.h"
#include "tests/layout/modes/traces_fixture.h"

namespace layedtest {
namespace {

constexpr int32_t kY = kLow - 508000;

class TraceCheck : public layedtest::TracesTest {
 protected:
  // A free trace from (kLeft, kY): a straight segment to (kRight, kY), or
  // with `arc` a half circle through the point `radius` below the middle.
  int32_t StartWithTrace(bool arc) {
    int32_t trace = 0;
    Start([&trace, arc] {
      trace = T_CreateTrace(0, 1, 0);
      EXPECT_NE(T_InsertRecord(trace, -1, KRN_REC_BEND | 1, T_CreateBendPoint(0, 1, kLeft, kY), 2, kWidth),
                0);
      if (arc) {
        EXPECT_NE(T_InsertArcRecord(trace, -1, KRN_REC_ARC, (kRight - kLeft) / 2, 0, (kRight - kLeft) / 2),
                  0);
      }
      EXPECT_NE(T_InsertRecord(trace, -1, KRN_REC_BEND | 1, T_CreateBendPoint(0, 1, kRight, kY), 2, kWidth),
                0);
    });
    return trace;
  }
  static int32_t Channel() { return layed::ReadCheckSettings().SingleTraceChannelWidth; }
};

TEST_F(TraceCheck, FunctionTenSendsTheCheckOverTheWidenedSegment) {
  StartWithTrace(false);
  std::vector<std::string> sent;
  layed::LAYCHCKE& check = rt::Default<layed::LAYCHCKE>();
  check.F_Cmdtxt.Change.connect([&sent, &check] { sent.push_back(check.F_Cmdtxt.Text()); });
  Function(10);
  Option(4);
  Click(kLeft + 254000, kY, 1);
  // The box is cleared first: a "" over an empty box changes nothing.
  EXPECT_EQ(sent, std::vector<std::string>{"SngChk"});
  const std::vector<layed::CheckWindow>& w = layed::ClearanceCheckWindows();
  ASSERT_EQ(w.size(), 2u);
  const int32_t c = Channel(), length = kRight - kLeft;
  EXPECT_EQ(w[1].width, length + c + kWidth);
  EXPECT_EQ(w[1].height, c + kWidth);
  EXPECT_EQ(w[1].centreX, kLeft + length / 2);
  EXPECT_EQ(w[1].centreY, kY);
  EXPECT_EQ(w[0].width, length);
  EXPECT_EQ(w[0].height, 0);
}

TEST_F(TraceCheck, ArcAreaCoversTheArcNotItsChord) {
  const int32_t trace = StartWithTrace(true);
  layed::CheckTraceClearance(trace);
  const std::vector<layed::CheckWindow>& w = layed::ClearanceCheckWindows();
  ASSERT_EQ(w.size(), 2u);
  const int32_t c = Channel(), radius = (kRight - kLeft) / 2;
  // Counter-clockwise from the left end to the right one runs below them.
  EXPECT_EQ(w[1].width, 2 * radius + c + kWidth);
  EXPECT_EQ(w[1].height, radius + c + kWidth);
  EXPECT_EQ(w[1].y, kY - radius - (c + kWidth) / 2);
  EXPECT_EQ(w[0].y, kY - radius);
}

// A trace of net 2 ending 120,000 short of the centre of R5.1 (VIN) on its
// axis: the pad's edge lies within the gap of the trace's end. The check of
// that trace reports what the check of the whole board reports there.
TEST_F(TraceCheck, APadJustBeyondTheTraceEndIsReported) {
  int32_t trace = 0;
  SymbolEntryRecord pin;
  Start([&trace, &pin] {
    ASSERT_NE(L_ReadEntry(OM_FindName(DB_LayCompMap(), "R5"), 1, pin), 0);
    trace = T_CreateTrace(0, 1, 2);
    for (const int32_t x : {pin.x - 1000000, pin.x - 120000})
      EXPECT_NE(T_InsertRecord(trace, -1, KRN_REC_BEND | 1, T_CreateBendPoint(0, 1, x, pin.y), 2, kWidth), 0);
  });
  layed::ClearanceCheckSettings s = layed::ReadCheckSettings();
  s.LayerSelected[2] = 1;
  s.PadToPadTest = s.PadToTraceTest = s.TraceToTraceTest = 1;
  s.PadToPadGap = s.PadToTraceGap = s.TraceToTraceGap = 20320;
  layed::StoreCheckSettings(s);
  const auto markers = [] {
    std::vector<std::array<int32_t, 3>> m;
    layed::ForEachErrorMarker(0, [&m](const ItemRecord& r) { m.push_back({r.link, r.x, r.y}); });
    return m;
  };
  layed::SendCheckCommand("", "BrdChk");
  const std::vector<std::array<int32_t, 3>> board = markers();
  ASSERT_EQ(board.size(), 1u);
  EXPECT_EQ(board[0][2], pin.y);
  EXPECT_GT(board[0][1], pin.x - 120000);
  layed::CheckTraceClearance(trace);
  EXPECT_EQ(markers(), board);
}

}  // namespace
}  // namespace layedtest
