// A board routed, saved and then partly ripped up by hand (some traces
// deleted, some cut short of their last record), routed again: the copper
// left keeps every stretch, also where it now ends in mid-air or at a via,
// nothing is drawn twice over it, and the clearance holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/kernel.h"
#include "qrt_paths.h"
#include "tests/router/algorithms/board_run.h"
#include "tests/router/algorithms/run_control.h"
#include "tests/router/saved_design_check.h"
#include "tests/router/saved_trace_records.h"

namespace {

// Routes a board, saves it, damages the saved traces in a fixed pattern, then loads and routes the
// same design again. Segments takes a snapshot of the trace copper before and after the second
// run, and Covered tests sample points of the first against the second. The snapshots must be
// taken from the saved design, so each routing run is written back before it is read. The design
// check then compares clearances and joined pairs with the engine's own count.
constexpr int32_t kClearance = 25400;
constexpr int32_t kWidth = 25400;

struct Segment {
  int32_t net, x0, y0, x1, y1;
};

std::vector<Segment> Segments() {
  std::vector<Segment> out;
  saved_design::ForEachTraceRecord([&](int32_t, const TraceRecord& trace, int32_t, const TraceVertexRecord& r,
                                       const TraceVertexRecord* before) {
    // The first record of a trace has no predecessor and yields no segment, so a trace of n
    // records gives n - 1.
    if (before) out.push_back({trace.netId, before->x, before->y, r.x, r.y});
  });
  return out;
}

// Copper of the net covers the point.
bool Covered(const std::vector<Segment>& copper, int32_t net, int64_t x, int64_t y) {
  return std::any_of(copper.begin(), copper.end(), [&](const Segment& s) {
    if (s.net != net || x < std::min(s.x0, s.x1) || x > std::max(s.x0, s.x1) || y < std::min(s.y0, s.y1) ||
        y > std::max(s.y0, s.y1))
      return false;
    // The cross product is zero for a point on the segment's line, and the box test above keeps it
    // between the ends. The 64-bit products matter: two differences of 100000 already multiply
    // past 32 bits.
    return (int64_t{s.x1} - s.x0) * (y - s.y0) == (int64_t{s.y1} - s.y0) * (x - s.x0);
  });
}

class PartlyRouted : public lrt_test::BoardRun {};

TEST_P(PartlyRouted, CopperLeftByHandStaysAndIsNotDrawnTwice) {
  ASSERT_EQ(DB_LoadDataBase((std::string(QRT_SOURCE_DIR) + "/" + GetParam()).c_str()), 1);
  int32_t frame[4] = {};
  ASSERT_EQ(lrt_test::LoadBoardIntoRouter(kClearance, kWidth, 0, frame), 0);
  ASSERT_EQ(lrt_test::RouteTestAndCleanUp(), 0);
  ASSERT_EQ(LRT_ToQarto(), 1);
  LRT_DBaseClose(0);
  std::vector<int32_t> traces;
  int32_t cursor = OM_GetFirst(DB_TraceMap());
  // The ids are gathered before any trace is deleted, so the search never runs over a map that is
  // changing. Negative ids are skipped.
  for (int32_t t; (t = OM_SearchMask(DB_TraceMap(), cursor, 0, 0)) != 0;)
    if (t > 0) traces.push_back(t);
  for (std::size_t k = 0; k < traces.size(); ++k) {
    TraceRecord t;
    ASSERT_EQ(T_ReadTrace(traces[k], t), 1);
    // Of every four traces, the second is deleted and the third loses its last record. A trace of
    // two records is not cut, as one record alone would hold no segment.
    if (k % 4 == 1) OM_Delete(DB_TraceMap(), traces[k]);
    if (k % 4 == 2 && t.recordCount > 2) T_DeleteRecord(traces[k], t.recordCount);
  }
  const std::vector<Segment> drawn = Segments();
  // The design must pass before the second run, so that a violation found afterwards comes from
  // that run.
  ASSERT_TRUE(saved_design::CheckSavedDesign(kClearance).violations.empty());

  ASSERT_EQ(lrt_test::LoadBoardIntoRouter(kClearance, kWidth, 0, frame), 0);
  using enum lrt_test::Command;
  ASSERT_EQ(lrt_test::RunCommands({kFanout, kRoute, kTest, kCleanUp}), 0);
  ASSERT_EQ(LRT_ToQarto(), 1);
  const std::vector<Segment> saved = Segments();
  // Nine points per segment are tested instead of comparing segments, because a save may split or
  // merge a stretch. A segment from x 0 to 800 is sampled at 0, 100 and so on up to 800.
  for (const Segment& s : drawn)
    for (int32_t i = 0; i <= 8; ++i) {
      const int64_t x = s.x0 + (int64_t{s.x1} - s.x0) * i / 8, y = s.y0 + (int64_t{s.y1} - s.y0) * i / 8;
      if (!Covered(saved, s.net, x, y)) {
        ADD_FAILURE() << "net " << s.net << " lost (" << s.x0 << ", " << s.y0 << ")-(" << s.x1 << ", " << s.y1
                      << ") at (" << x << ", " << y << ")";
        break;
      }
    }
  const saved_design::Report check = saved_design::CheckSavedDesign(kClearance);
  EXPECT_TRUE(check.violations.empty()) << check.Describe();
  int32_t pairs = 0, routed = 0;
  LRT_GetNumberOfPairsAndRouted(&pairs, &routed);
  // The saved copper must join at least as many pairs as the engine reports routed.
  EXPECT_GE(check.joined, routed) << check.Describe();
}

INSTANTIATE_TEST_SUITE_P(Boards, PartlyRouted,
                         ::testing::Values("tests/router/algorithms/fixtures/board12_seed2.QDB",
                                           "tests/router/algorithms/fixtures/board12_seed7.QDB"));

}  // namespace
