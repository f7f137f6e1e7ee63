// The engine's rules on small layouts: a pair exactly at the gap is no
// error, one unit closer is one, and so is any distance short of the gap, along an axis and along a 3-4-5
// diagonal, for every pairing of pads, round-ended and flat-ended segments; the types; tags; the limit of 100
// errors; bad input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/platform/check/check_fixture.h"

namespace {

constexpr int32_t kGap = 1000;

struct GapCase {
  std::string name;
  std::vector<CheckPadRecord> pads;
  std::vector<CheckTraceRecord> traces;
  int32_t type;  // of the error one unit closer than the gap
};

// Each case at distance kGap + closer from the first shape; the same case
// is run at the gap (no error) and one unit closer (one error).
std::vector<GapCase> Cases(int32_t closer) {
  const int32_t d = kGap - closer;
  return {
      {"pads along x", {{200, 1, 0, 0}, {200, 2, 200 + d, 0}}, {}, CHK_PADS_TOO_CLOSE},
      // Centres 1,500 apart on a 3-4-5 diagonal; the second pad grows.
      {"pads on a diagonal", {{500, 1, 0, 0}, {2500 - 2 * d, 2, 900, 1200}}, {}, CHK_PADS_TOO_CLOSE},
      {"pad above a round segment",
       {{200, 1, 0, 200 + d}},
       {{200, 2, -5000, 0, 5000, 0}},
       CHK_PAD_TRACE_TOO_CLOSE},
      {"pad beyond a round end",
       {{200, 1, 5200 + d, 0}},
       {{200, 2, -5000, 0, 5000, 0}},
       CHK_PAD_TRACE_TOO_CLOSE},
      // A 3-4-5 segment; the pad 1,500 from its middle along the normal.
      {"pad beside a diagonal segment",
       {{2 * (1400 - d), 1, 1500 - 1200, 2000 + 900}},
       {{200, 2, 0, 0, 3000, 4000}},
       CHK_PAD_TRACE_TOO_CLOSE},
      {"pad above a flat segment",
       {{200, 1, 5000, 300 + d}},
       {{-400, 2, 0, 0, 10000, 0}},
       CHK_PADS_TOO_CLOSE},
      // A flat end is square: no round cap reaches beyond it.
      {"pad beyond a flat end", {{200, 1, 10100 + d, 0}}, {{-400, 2, 0, 0, 10000, 0}}, CHK_PADS_TOO_CLOSE},
      // A flat 3-4-5 segment 1,000 wide; the pad 1,200 beyond its end.
      {"pad beyond a diagonal flat end",
       {{2 * (1200 - d), 1, 3000 + 720, 4000 + 960}},
       {{-1000, 2, 0, 0, 3000, 4000}},
       CHK_PADS_TOO_CLOSE},
      {"pad beside a diagonal flat side",
       {{2 * (2000 - d), 1, 1500 - 2000, 2000 + 1500}},
       {{-1000, 2, 0, 0, 3000, 4000}},
       CHK_PADS_TOO_CLOSE},
      {"parallel round segments",
       {},
       {{200, 1, 0, 0, 5000, 0}, {200, 2, 0, 200 + d, 5000, 200 + d}},
       CHK_TRACES_TOO_CLOSE},
      {"round segments end to end",
       {},
       {{200, 1, 0, 0, 5000, 0}, {200, 2, 5200 + d, 0, 9000, 0}},
       CHK_TRACES_TOO_CLOSE},
      // Two 3-4-5 segments 1,200 apart along their normal.
      {"parallel diagonal segments",
       {},
       {{200, 1, 0, 0, 3000, 4000}, {2 * (1100 - d), 2, -960, 720, 2040, 4720}},
       CHK_TRACES_TOO_CLOSE},
      {"flat segments end to end",
       {},
       {{-400, 1, 0, 0, 1000, 0}, {-400, 2, 1000 + d, 0, 3000, 0}},
       CHK_PADS_TOO_CLOSE},
      {"flat side to round segment",
       {},
       {{-400, 1, 0, 0, 1000, 0}, {200, 2, 1100 + d, -5000, 1100 + d, 5000}},
       CHK_PAD_TRACE_TOO_CLOSE},
      // A round end 1,100 from the flat segment's corner (1000, 200), along 3-4-5.
      {"flat corner to round end",
       {},
       {{-400, 1, 0, 0, 1000, 0}, {2 * (1100 - d), 2, 1660, 1080, 4660, 5080}},
       CHK_PAD_TRACE_TOO_CLOSE},
  };
}

class GapRules : public CheckEngine {};

TEST_F(GapRules, AtTheGapNoErrorOneUnitCloserOne) {
  const std::vector<GapCase> at = Cases(0), closer = Cases(1);
  for (size_t i = 0; i < at.size(); ++i) {
    SCOPED_TRACE(at[i].name);
    EXPECT_EQ(Check(at[i].pads, at[i].traces, kGap - 1, kGap - 1, kGap - 1), CHK_NO_ERROR);
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(Check(closer[i].pads, closer[i].traces, kGap - 1, kGap - 1, kGap - 1), CHK_ERRORS_FOUND);
    const std::vector<CheckErrorRecord> errors = Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].type, closer[i].type);
  }
}

// Copper between a whole unit closer than the gap and the gap itself: half
// a unit off by a pad of odd size, 0.67 off along a diagonal. The value
// handed over is the gap less one.
TEST_F(GapRules, DistancesBetweenTheValueAndTheGapAreErrors) {
  const struct {
    const char* name;
    std::vector<CheckPadRecord> pads;
    std::vector<CheckTraceRecord> traces;
    int32_t type;  // 0: no error
  } cases[] = {
      {"pads kGap + 0.5 apart", {{201, 1, 0, 0}, {200, 2, 200 + kGap + 1, 0}}, {}, CHK_PADS_TOO_CLOSE},
      {"pads kGap + 1.5 apart", {{201, 1, 0, 0}, {200, 2, 201 + kGap + 1, 0}}, {}, 0},
      {"pad kGap + 0.67 beyond a trace's end",
       {{200, 1, 849, 10849}},
       {{200, 2, 0, 0, 0, 10000}},
       CHK_PAD_TRACE_TOO_CLOSE},
      {"pad kGap + 2.08 beyond a trace's end", {{200, 1, 850, 10850}}, {{200, 2, 0, 0, 0, 10000}}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Check(c.pads, c.traces, kGap, kGap, kGap), c.type == 0 ? CHK_NO_ERROR : CHK_ERRORS_FOUND);
    const std::vector<CheckErrorRecord> errors = Errors();
    ASSERT_EQ(errors.size(), c.type == 0 ? 0u : 1u);
    if (c.type != 0) {
      EXPECT_EQ(errors[0].type, c.type);
    }
  }
}

TEST_F(GapRules, TheErrorLiesMidwayBetweenTheClosestPoints) {
  // Pads of 200 at 0 and 1,199 along x: the gap runs from 100 to 1,099.
  ASSERT_EQ(Check({{200, 1, 0, 0}, {200, 2, 1199, 0}}, {}, kGap - 1, -1, -1), CHK_ERRORS_FOUND);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Errors()[0].x, 600);
  EXPECT_EQ(Errors()[0].y, 0);
  // On the 3-4-5 diagonal: pads of 501 at (0, 0) and (900, 1200).
  ASSERT_EQ(Check({{501, 1, 0, 0}, {501, 2, 900, 1200}}, {}, kGap - 1, -1, -1), CHK_ERRORS_FOUND);
  EXPECT_EQ(Errors()[0].x, 450);
  EXPECT_EQ(Errors()[0].y, 600);
}

TEST_F(GapRules, TouchingShapesGiveTheSecondTypeAtAPointBothCover) {
  struct Touch {
    std::string name;
    std::vector<CheckPadRecord> pads;
    std::vector<CheckTraceRecord> traces;
    int32_t type;
    int32_t x, y;
  };
  const std::vector<Touch> cases = {
      {"pads just touching", {{200, 1, 0, 0}, {200, 2, 200, 0}}, {}, CHK_PAD_ON_PAD, 100, 0},
      {"pad on a segment", {{400, 1, 1000, 100}}, {{200, 2, 0, 0, 5000, 0}}, CHK_PAD_ON_TRACE, 1000, 0},
      {"crossing segments",
       {},
       {{100, 1, -1000, 0, 1000, 0}, {100, 2, 0, -1000, 0, 1000}},
       CHK_TRACES_CROSS,
       0,
       0},
      {"segment inside a flat one",
       {},
       {{-4000, 1, 0, 0, 4000, 0}, {10, 2, 1000, 100, 2000, 100}},
       CHK_PAD_ON_TRACE,
       1000,
       100},
  };
  for (const Touch& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Check(c.pads, c.traces, 0, 0, 0), CHK_ERRORS_FOUND);
    const std::vector<CheckErrorRecord> errors = Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].type, c.type);
    EXPECT_LE(std::abs(errors[0].x - c.x), 1);
    EXPECT_LE(std::abs(errors[0].y - c.y), 1);
  }
}

// A filled rectangle or square pad (a flat-ended segment) is a pad: with
// unequal values, a trace 500 from it is measured with the pad-to-trace
// value and another rectangle 500 from it with the pad-to-pad one (as traces
// these went unreported under a trace-to-trace value of 100).
TEST_F(GapRules, AFlatSegmentIsMeasuredWithThePadValues) {
  const CheckTraceRecord rectangle{-400, 1, 0, 0, 1000, 0};
  const struct {
    const char* name;
    CheckTraceRecord other;
    int32_t type;
  } cases[] = {
      {"a trace beside it", {200, 2, 0, 800, 1000, 800}, CHK_PAD_TRACE_TOO_CLOSE},
      {"a rectangle beside it", {-400, 2, 0, 900, 1000, 900}, CHK_PADS_TOO_CLOSE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Check({}, {rectangle, c.other}, 600, 600, 100), CHK_ERRORS_FOUND);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0].type, c.type);
  }
}

TEST_F(GapRules, EqualTagsAndSwitchedOffTestsAreNotCompared) {
  const std::vector<CheckPadRecord> pads = {{200, 7, 0, 0}, {200, 7, 100, 0}};
  const std::vector<CheckTraceRecord> traces = {{200, 7, 0, 0, 0, 5000}, {200, 8, 5000, 0, 5000, 5000}};
  EXPECT_EQ(Check(pads, traces, kGap, kGap, -1), CHK_NO_ERROR);
  // Only the traces of tags 7 and 8 are compared: 4,800 apart.
  EXPECT_EQ(Check(pads, traces, -1, -1, 10000), CHK_ERRORS_FOUND);
  EXPECT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Errors()[0].type, CHK_TRACES_TOO_CLOSE);
}

TEST_F(GapRules, MoreThanAHundredErrorsGiveTwoAndTheFirstHundred) {
  // 150 pairs of pads each 500 apart, the pairs 100,000 apart.
  std::vector<CheckPadRecord> pads;
  for (int32_t k = 0; k < 150; ++k) {
    pads.push_back({100, 2 * k + 1, 100000 * k, 0});
    pads.push_back({100, 2 * k + 2, 100000 * k + 500, 0});
  }
  EXPECT_EQ(Check(pads, {}, kGap, -1, -1), CHK_TOO_MANY_ERRORS);
  const std::vector<CheckErrorRecord> errors = Errors();
  ASSERT_EQ(errors.size(), 100u);
  for (int32_t k = 0; k < 100; ++k) {
    EXPECT_EQ(errors[static_cast<size_t>(k)].type, CHK_PADS_TOO_CLOSE);
    EXPECT_EQ(errors[static_cast<size_t>(k)].x, 100000 * k + 250) << k;
  }
  pads.resize(200);
  EXPECT_EQ(Check(pads, {}, kGap, -1, -1), CHK_ERRORS_FOUND);
  EXPECT_EQ(Errors().size(), 100u);
}

// The two segments of a trace's bend, and a via's pad written once for each
// of its two traces, meet a foreign shape at one point: one error there, so
// that 60 such places stay under the limit of 100.
TEST_F(GapRules, OneConductorsShapesMeetingAtAPointGiveOneError) {
  std::vector<CheckPadRecord> pads;
  std::vector<CheckTraceRecord> traces;
  for (int32_t k = 0; k < 30; ++k) {
    const int32_t x = 100000 * k;
    // A bend at (x, 0) pointing up, a pad of another net above it.
    traces.push_back({200, 1, x - 5000, -5000, x, 0});
    traces.push_back({200, 1, x, 0, x + 5000, -5000});
    pads.push_back({200, 2, x, 100 + kGap - 1 + 100});
    // A via of net 1 written twice, a trace of another net beside it.
    pads.push_back({200, 1, x, 50000});
    pads.push_back({200, 1, x, 50000});
    traces.push_back({200, 3, x + 100 + kGap - 1 + 100, 45000, x + 100 + kGap - 1 + 100, 55000});
  }
  EXPECT_EQ(Check(pads, traces, kGap, kGap, kGap), CHK_ERRORS_FOUND);
  const std::vector<CheckErrorRecord> errors = Errors();
  ASSERT_EQ(errors.size(), 60u);
  for (const CheckErrorRecord& e : errors) EXPECT_EQ(e.type, CHK_PAD_TRACE_TOO_CLOSE);
}

// Two hatched planes of nets 1 and 2 laid over each other, `lines` lines
// each way `pitch` apart, the second net's half a pitch off.
std::vector<CheckTraceRecord> CrossedPlanes(int32_t lines, int32_t pitch) {
  std::vector<CheckTraceRecord> traces;
  for (const int32_t net : {1, 2})
    for (int32_t k = 0; k < lines; ++k) {
      const int32_t at = k * pitch + (net - 1) * pitch / 2;
      traces.push_back({20, net, 0, at, lines * pitch, at});
      traces.push_back({20, net, at, 0, at, lines * pitch});
    }
  return traces;
}

// Two hatched planes of different nets laid over each other, 40 lines each
// way 2,540 apart (the second net's half a pitch off), every crossing a
// place of one fault: its places are written all over it, few enough for
// an error file that takes 1,100 records, so that a window of 8,100 square
// anywhere over the planes still finds one.
TEST_F(GapRules, AFaultOfVeryManyPlacesKeepsPlacesAllOverIt) {
  constexpr int32_t kLines = 40, kPitch = 2540, kSide = kLines * kPitch, kWindow = 8100;
  const std::vector<CheckTraceRecord> traces = CrossedPlanes(kLines, kPitch);
  KRN_SetFileObjectLimit(1100 * 12);
  ASSERT_EQ(Check({}, traces, kGap, kGap, kGap), CHK_ERRORS_FOUND);
  KRN_SetFileObjectLimit(0);
  EXPECT_EQ(Errors().size(), 1u);
  const std::vector<CheckErrorRecord> places = Records();
  for (int32_t x = 0; x + kWindow <= kSide; x += kWindow / 2)
    for (int32_t y = 0; y + kWindow <= kSide; y += kWindow / 2)
      EXPECT_TRUE(std::any_of(places.begin(), places.end(),
                              [&](const CheckErrorRecord& e) {
                                return e.x >= x && e.x <= x + kWindow && e.y >= y && e.y <= y + kWindow;
                              }))
          << x << "," << y;
}

// The same planes checked for windows of 5 units square about 64 of the
// crossings: the thinned places miss some of them, the places kept for the
// windows miss none, and each window adds at most one.
TEST_F(GapRules, AFaultThinnedForWindowsKeepsAPlaceInEach) {
  constexpr int32_t kLines = 40, kPitch = 2540;
  const std::vector<CheckTraceRecord> traces = CrossedPlanes(kLines, kPitch);
  std::vector<CheckWindowRecord> windows;
  for (int32_t i = 3; i < kLines; i += 5)
    for (int32_t j = 2; j < kLines; j += 5)
      windows.push_back(
          {j * kPitch + kPitch / 2 - 2, i * kPitch - 2, j * kPitch + kPitch / 2 + 2, i * kPitch + 2});
  const int32_t windowFile = F_CreateFile(0, "@WINFILE");
  Fill(windowFile, windows);
  const auto missed = [&](const std::vector<CheckErrorRecord>& places) {
    return std::count_if(windows.begin(), windows.end(), [&](const CheckWindowRecord& w) {
      return std::none_of(places.begin(), places.end(), [&](const CheckErrorRecord& e) {
        return e.x >= w.x1 && e.x <= w.x2 && e.y >= w.y1 && e.y <= w.y2;
      });
    });
  };
  ASSERT_EQ(Check({}, traces, kGap, kGap, kGap), CHK_ERRORS_FOUND);
  const size_t thinned = Records().size();
  EXPECT_GT(missed(Records()), 0);
  ASSERT_EQ(LayCheckInWindows(padFile, traceFile, errorFile, kGap, kGap, kGap, windowFile), CHK_ERRORS_FOUND);
  EXPECT_EQ(Errors().size(), 1u);
  EXPECT_EQ(missed(Records()), 0);
  EXPECT_LE(Records().size(), thinned + windows.size());
}

TEST_F(GapRules, BadInputIsRefusedAndLeavesNoErrors) {
  const std::vector<CheckPadRecord> pads = {{200, 1, 0, 0}, {200, 2, 100, 0}};
  ASSERT_EQ(Check(pads, {}, kGap, kGap, kGap), CHK_ERRORS_FOUND);
  struct Bad {
    std::string name;
    std::vector<CheckPadRecord> pads;
    std::vector<CheckTraceRecord> traces;
    int32_t value;
  };
  const std::vector<Bad> cases = {
      {"negative pad size", {{-1, 1, 0, 0}}, {}, kGap},
      {"coordinate off the world", {{1, 1, 300000000, 0}}, {}, kGap},
      {"width off the world", {}, {{-300000000, 1, 0, 0, 1, 1}}, kGap},
      {"value below -1", pads, {}, -2},
  };
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Check(c.pads, c.traces, c.value, c.value, c.value), CHK_INVALID_INPUT);
    EXPECT_TRUE(Errors().empty());
  }
  Fill(padFile, pads);
  const uint8_t tail[3] = {1, 2, 3};
  ASSERT_EQ(F_Write(padFile, tail, 3), 3);
  EXPECT_EQ(LayCheck(padFile, traceFile, errorFile, kGap, kGap, kGap), CHK_INVALID_INPUT);
  Fill(padFile, pads);
  EXPECT_EQ(LayCheck(padFile, 999999, errorFile, kGap, kGap, kGap), CHK_INVALID_INPUT);
  // A window file of no whole number of records, or none.
  const int32_t windowFile = F_CreateFile(0, "@WINFILE");
  ASSERT_EQ(F_Write(windowFile, tail, 3), 3);
  for (const int32_t windows : {windowFile, 0, 999999}) {
    ASSERT_EQ(Check(pads, {}, kGap, kGap, kGap), CHK_ERRORS_FOUND);
    EXPECT_EQ(LayCheckInWindows(padFile, traceFile, errorFile, kGap, kGap, kGap, windows), CHK_INVALID_INPUT);
    EXPECT_TRUE(Errors().empty());
  }
}

TEST_F(GapRules, FailuresOfMemoryAreReported) {
  const std::vector<CheckPadRecord> pads = {{200, 1, 0, 0}, {200, 2, 100, 0}};
  for (const int32_t failure : {CHK_NO_MEMORY, CHK_NO_MEMORY_FOR_ERRORS}) {
    CHK_FailForTests(failure);
    EXPECT_EQ(Check(pads, {}, kGap, kGap, kGap), failure);
  }
  CHK_FailForTests(0);
  // An error file that cannot take the three errors.
  Fill(padFile, std::vector<CheckPadRecord>{{20, 1, 0, 0}, {20, 2, 100, 0}, {20, 3, 200, 0}});
  Fill(traceFile, std::vector<CheckTraceRecord>{});
  KRN_SetFileObjectLimit(20);
  EXPECT_EQ(LayCheck(padFile, traceFile, errorFile, kGap, kGap, kGap), CHK_NO_MEMORY_FOR_ERRORS);
  EXPECT_TRUE(Errors().empty());
  KRN_SetFileObjectLimit(0);
}

}  // namespace
