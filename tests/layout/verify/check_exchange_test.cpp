// The exchange records the clearance check writes for every graphic shape:
// chords of circles and arcs by their start angle, flat segments for filled
// rectangles, outlines, texts by their strokes; which items a dispatch takes;
// windowed checks kept in their windows, a long segment to its stretch
// near them; a short write stopping the run.
#include "layout/verify/check_exchange.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/kernel_test.h"
#include "tests/layout/verify/exchange_fixture.h"

namespace {

using layedtest::ExchangeTest;

constexpr int32_t kRadius = 1000000;

double AngleOf(int32_t x, int32_t y) {
  const double a = std::atan2(static_cast<double>(y), static_cast<double>(x)) * 180 / M_PI;
  return a < 0 ? a + 360 : a;
}

// Chords of an arc about the origin: joined end to end, their ends on the
// circle at the given angles.
void ExpectChords(const std::vector<CheckTraceRecord>& t, const std::vector<double>& angles) {
  ASSERT_EQ(t.size(), angles.size());
  for (size_t k = 0; k < t.size(); ++k) {
    SCOPED_TRACE(k);
    if (k > 0) {
      EXPECT_EQ(t[k].x1, t[k - 1].x2);
      EXPECT_EQ(t[k].y1, t[k - 1].y2);
    }
    EXPECT_LE(std::abs(std::hypot(t[k].x2, t[k].y2) - kRadius), 1.0);
    EXPECT_NEAR(AngleOf(t[k].x2, t[k].y2), std::fmod(angles[k], 360.0), 1e-4);
  }
}

TEST_F(ExchangeTest, ACircleOutlineIs360ChordsOfADegreeAndAZeroLengthOne) {
  Item(KRN_ITEM_CIRCLE, 0, 0, 2, 100, kRadius);
  EXPECT_FALSE(Dispatch());
  const std::vector<CheckTraceRecord> t = Traces();
  std::vector<double> angles;
  for (int k = 1; k <= 360; ++k) angles.push_back(k);
  angles.push_back(360);
  ExpectChords(t, angles);
  EXPECT_EQ(t.front().x1, kRadius);
  EXPECT_EQ(t.front().y1, 0);
  EXPECT_EQ(t[89].x2, 0);
  EXPECT_EQ(t[89].y2, kRadius);
  const CheckTraceRecord last{100, 5, kRadius, 0, kRadius, 0};
  EXPECT_EQ(Words(std::vector{t.back()}), Words(std::vector{last}));
  // Each chord of a degree lies 38.08 inside the circle at its middle: it is
  // 2 x 39 wider, so that it covers the circle's copper.
  for (size_t k = 0; k + 1 < t.size(); ++k) EXPECT_EQ(t[k].width, 100 + 2 * 39) << k;
  EXPECT_TRUE(Pads().empty());
}

// Steps of 5 degrees lie up to 951 inside the arc of radius 1,000,000 at
// their middle: each is cut into 3 pieces, whose chords lie at most 106
// inside it; steps of a degree (38) are not cut.
TEST_F(ExchangeTest, ArcsAreCutIntoStepsDerivedFromTheirStartAngle) {
  struct ArcCase {
    int32_t start, sweep;  // degrees
    double step;
    size_t chords;  // before the closing chord
  };
  for (const ArcCase& c :
       {ArcCase{90, 90, 5.0 / 3, 54}, ArcCase{37, 90, 37.0 / 21, 51}, ArcCase{0, 45, 1, 45}}) {
    SCOPED_TRACE(c.start);
    ASSERT_EQ(F_SetLength(run().TraceFiles[2], 0), 1);
    ASSERT_EQ(F_Seek(run().TraceFiles[2], 0, 0), 1);
    bool stop = false;
    layed::AddArcSegments(stop, 5, 0, 0, kRadius, 100, c.start, c.sweep, 2);
    std::vector<double> angles;
    for (size_t k = 1; k <= c.chords; ++k) angles.push_back(c.start + static_cast<double>(k) * c.step);
    angles.push_back(c.start + c.sweep);
    ExpectChords(Traces(), angles);
  }
  // From 90 by 90 the last step ends on the end: the closing chord is empty.
  const CheckTraceRecord last = Traces().back();
  EXPECT_EQ(last.x1, last.x2);
  EXPECT_EQ(last.y1, last.y2);
}

TEST_F(ExchangeTest, AnArcItemAndANegativeSweepGiveTheSameChords) {
  Item(KRN_ITEM_ARC, 0, 0, 2, 100, kRadius, 37000, 90000);
  Dispatch();
  const std::vector<CheckTraceRecord> item = Traces();
  ASSERT_EQ(item.size(), 52u);
  ASSERT_EQ(F_SetLength(run().TraceFiles[2], 0), 1);
  ASSERT_EQ(F_Seek(run().TraceFiles[2], 0, 0), 1);
  bool stop = false;
  layed::AddArcSegments(stop, 5, 0, 0, kRadius, 100, 127, -90, 2);
  const std::vector<CheckTraceRecord> reversed = Traces();
  ASSERT_EQ(reversed.size(), item.size());
  EXPECT_EQ(Words(reversed), Words(item));
}

// A sweep beyond a full turn, which only a damaged or foreign design holds,
// is checked as the whole circle the films and views show: the chords of
// 360 degrees from the same start.
TEST_F(ExchangeTest, AnArcBeyondAFullTurnIsTheWholeCircle) {
  const auto chords = [this](double start, double sweep) {
    EXPECT_EQ(F_SetLength(run().TraceFiles[2], 0), 1);
    EXPECT_EQ(F_Seek(run().TraceFiles[2], 0, 0), 1);
    bool stop = false;
    layed::AddArcSegments(stop, 5, 0, 0, kRadius, 100, start, sweep, 2);
    return Words(Traces());
  };
  for (const double start : {0.0, 37.0}) {
    const auto circle = chords(start, 360);
    for (const double sweep : {500.0, 400000.0, -720.0}) EXPECT_EQ(chords(start, sweep), circle) << sweep;
  }
}

TEST_F(ExchangeTest, AFilledRectangleIsOneFlatSegmentBetweenItsShortSidesMidpoints) {
  struct Box {
    int32_t x, y, w, h, rotation;
    CheckTraceRecord expected;
  };
  const std::vector<Box> cases = {
      {10000, 20000, 3000, 3000, 0, {-3000, 5, 11500, 20000, 11500, 23000}},
      {0, 0, 10000, 4000, 0, {-4000, 5, 0, 2000, 10000, 2000}},
      {0, 0, 10000, 4000, 90000, {-4000, 5, -2000, 0, -2000, 10000}},
      {0, 0, 4000, 10000, 0, {-4000, 5, 2000, 0, 2000, 10000}},
  };
  for (const Box& b : cases) Item(KRN_ITEM_RECTANGLE, b.x, b.y, 2, 77, b.w, b.h, 0, 0, true, b.rotation);
  Dispatch();
  const std::vector<CheckTraceRecord> t = Traces();
  ASSERT_EQ(t.size(), cases.size());
  for (size_t i = 0; i < t.size(); ++i)
    EXPECT_EQ(Words(std::vector{t[i]}), Words(std::vector{cases[i].expected})) << i;
}

TEST_F(ExchangeTest, OutlinesLinesTrianglesAndFilledCircles) {
  Item(KRN_ITEM_RECTANGLE, 0, 0, 2, 100, 4000, 2000);
  Item(KRN_ITEM_LINE, 0, 0, 2, 200, 500, 700);
  Item(KRN_ITEM_TRIANGLE, 0, 0, 2, 100, 1000, 0, 0, 1000);
  Item(KRN_ITEM_TRIANGLE, 0, 0, 2, 100, 1000, 0, 0, 1000, true);
  Item(KRN_ITEM_CIRCLE, 300, 400, 2, 100, 1500, 0, 0, 0, true);
  Dispatch();
  const std::vector<CheckTraceRecord> expected = {
      {100, 5, 0, 0, 0, 2000}, {100, 5, 0, 2000, 4000, 2000}, {100, 5, 4000, 2000, 4000, 0},
      {100, 5, 4000, 0, 0, 0}, {200, 5, 0, 0, 500, 700},      {100, 5, 0, 0, 1000, 0},
      {100, 5, 0, 0, 0, 1000}, {100, 5, 1000, 0, 0, 1000},    {1, 5, 0, 0, 1000, 0},
      {1, 5, 0, 0, 0, 1000},   {1, 5, 1000, 0, 0, 1000},
  };
  const std::vector<CheckTraceRecord> t = Traces();
  EXPECT_EQ(Words(t), Words(expected));
  const std::vector<CheckPadRecord> pads = Pads();
  const CheckPadRecord pad{3000, 5, 300, 400};
  EXPECT_EQ(Words(pads), Words(std::vector{pad}));
}

TEST_F(ExchangeTest, TextsAreStrokedMirroredOnTheFarSideAndBlanksGiveNothing) {
  Item(KRN_ITEM_TEXT, 100000, 0, 2, 1000, 21167, 21167, 0, 0, false, 0, "AB");
  Item(KRN_ITEM_TEXT, 100000, 0, 29, 1000, 21167, 21167, 0, 0, false, 0, "AB");
  Item(KRN_ITEM_TEXT, 100000, 0, 2, 1000, 21167, 21167, 0, 0, false, 0, "   ");
  Dispatch();
  const std::vector<CheckTraceRecord> front = Traces(2), back = Traces(29);
  ASSERT_FALSE(front.empty());
  ASSERT_EQ(back.size(), front.size());
  for (size_t i = 0; i < front.size(); ++i) {
    EXPECT_EQ(front[i].width, 1000);
    EXPECT_GE(std::min(front[i].x1, front[i].x2), 100000);
    // The mirror image in the horizontal line through the anchor.
    EXPECT_EQ(back[i].x1, front[i].x1);
    EXPECT_EQ(back[i].y1, -front[i].y1);
  }
  int32_t cursor = OM_GetFirst(DB_FileMap());
  EXPECT_EQ(OM_SearchNamePrefix(DB_FileMap(), cursor, "@@PEN"), 0) << "the pen path is deleted";
}

TEST_F(ExchangeTest, ADispatchTakesItemsByLayerMaskExclusionAndTag) {
  struct Taken {
    std::string name;
    int32_t layer, status, link;
    bool mirror;
    int32_t exclude;
    bool fixedTag;
    int32_t fileLayer;  // 0: nothing written
    int32_t tag;
  };
  const std::vector<Taken> cases = {
      {"unchecked layer", 3, 1, 0, false, 0, true, 0, 0},
      {"mirrored onto the solder side", 2, 1, 0, true, 0, true, 29, 5},
      {"mirrored off layer 0", 0, 1, 0, true, 0, true, 0, 0},
      {"without the mask", 2, 2, 0, false, 0, true, 0, 0},
      {"a pour outline excluded", 2, 73, 0, false, 72, true, 0, 0},
      {"a copper item beside the exclusion", 2, 65, 0, false, 72, true, 2, 5},
      {"the link as tag", 2, 1, 42, false, 0, false, 2, 42},
  };
  for (const Taken& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    Item(KRN_ITEM_LINE, 0, 0, c.layer, 100, 1000, 0, 0, 0, false, 0, "", c.status, c.link);
    Dispatch(1, c.mirror, c.exclude, c.fixedTag);
    for (const int32_t layer : {2, 29}) {
      const std::vector<CheckTraceRecord> t = Traces(layer);
      ASSERT_EQ(t.size(), layer == c.fileLayer ? 1u : 0u) << layer;
      if (!t.empty()) {
        EXPECT_EQ(t[0].tag, c.tag);
      }
    }
  }
}

TEST_F(ExchangeTest, AWindowedCheckKeepsRecordsNearItsWindows) {
  run().WholeBoard = 0;
  layed::StoreCheckSegment(0, 0, 0, 10000, 10000);
  layed::StoreCheckSegment(1, 0, 0, 10000, 10000);
  bool stop = false;
  layed::AddPad(stop, 1, 5000, 5000, 100, 2);
  layed::AddPad(stop, 2, 20000, 5000, 100, 2);
  layed::AddPad(stop, 3, 10050, 5000, 100, 2);
  // The box of a flat segment grows by half its width like a round one's:
  // 600 brings this one's half diagonal over the window's edge.
  layed::AddSegment(stop, 4, 10500, 0, 12000, 0, -1200, 2);
  layed::AddSegment(stop, 5, 10500, 0, 12000, 0, 0, 2);
  layed::AddArcSegments(stop, 6, 50000, 50000, 1000, 100, 0, 360, 2);
  // A long segment across the window keeps its stretch within half its
  // width, the margin and a unit of it, on its own line, cut where it
  // enters and leaves the window; a slanted one without whole steps between
  // its ends is kept whole, followed by a copy 4 narrower from where its
  // centreline enters the window to where it leaves, the ends rounded.
  run().WindowMargin = 1000;
  layed::AddSegment(stop, 7, -100000, 5000, 100000, 5000, 100, 2);
  layed::AddSegment(stop, 8, -100000, 5000, 100001, 5001, 100, 2);
  EXPECT_FALSE(stop);
  const std::vector<CheckPadRecord> pads = Pads();
  ASSERT_EQ(pads.size(), 2u);
  EXPECT_EQ(pads[0].tag, 1);
  EXPECT_EQ(pads[1].tag, 3);
  const std::vector<CheckTraceRecord> t = Traces();
  ASSERT_EQ(t.size(), 6u);
  EXPECT_EQ(t[0].tag, 4);
  EXPECT_EQ(t[0].width, -1200);
  EXPECT_TRUE(t[1].x1 >= -1052 && t[1].x1 <= -1051 && t[3].x2 >= 11051 && t[3].x2 <= 11052)
      << t[1].x1 << ".." << t[3].x2;
  EXPECT_TRUE(t[1].x2 == 0 && t[2].x1 == 0 && t[2].x2 == 10000 && t[3].x1 == 10000)
      << t[1].x2 << " " << t[2].x1 << ".." << t[2].x2 << " " << t[3].x1;
  for (size_t i = 1; i <= 3; ++i) EXPECT_TRUE(t[i].tag == 7 && t[i].y1 == 5000 && t[i].y2 == 5000) << i;
  EXPECT_TRUE(t[4].tag == 8 && t[4].x1 == -100000 && t[4].y1 == 5000 && t[4].x2 == 100001 && t[4].y2 == 5001);
  EXPECT_TRUE(t[5].tag == 8 && t[5].width == 96 && t[5].x1 == 0 && t[5].y1 == 5000 && t[5].x2 == 10000 &&
              t[5].y2 == 5001)
      << t[5].width << " " << t[5].x1 << "," << t[5].y1 << ".." << t[5].x2 << "," << t[5].y2;
}

TEST_F(ExchangeTest, StoredWindowsEndTheListAndRoundHalvesToEven) {
  layed::StoreCheckSegment(0, 0, 0, 100, 100);
  layed::StoreCheckSegment(1, -7, 0, -5, 1);
  layed::StoreCheckSegment(2, 10, 20, 3, 5);
  std::vector<layed::CheckWindow>& w = layed::ClearanceCheckWindows();
  ASSERT_EQ(w.size(), 3u);
  EXPECT_EQ(w[0].reach, 71);
  // A window drawn leftwards: nearest(-9.5) = -10, nearest(0.5) = 0.
  EXPECT_EQ(w[1].centreX, -10);
  EXPECT_EQ(w[1].centreY, 0);
  // Centres nearest(11.5) = 12 and nearest(22.5) = 22; reach nearest(2.92) = 3.
  EXPECT_EQ(w[2].centreX, 12);
  EXPECT_EQ(w[2].centreY, 22);
  EXPECT_EQ(w[2].reach, 3);
  // A later check's window 1 drops the windows of the one before.
  layed::StoreCheckSegment(1, 0, 0, 1, 1);
  EXPECT_EQ(w.size(), 2u);
  EXPECT_EQ(w[0].reach, 71);
}

TEST_F(ExchangeTest, AShortWriteStopsTheConversionWithAreaTooLarge) {
  KRN_SetFileObjectLimit(60);
  bool stop = false;
  layed::AddRectangleOutline(stop, 5, 0, 0, 4000, 2000, 0, 100, 2);
  KRN_SetFileObjectLimit(0);
  EXPECT_TRUE(stop);
  EXPECT_EQ(run().CheckStatus, layed::kCheckAreaTooLarge);
  EXPECT_EQ(F_GetLength(run().TraceFiles[2]), 60) << "no write after the short one";
}

}  // namespace
