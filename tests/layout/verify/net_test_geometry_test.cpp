// The net test's contact tests on hand-made segments and outlines: the
// contact classes of two centre lines and when they touch across layers,
// traces on one layer whose copper meets, points in pour outlines (rays
// through and grazing corners), and when a trace end inside a pour area
// connects to it.
#include "layout/verify/net_test_geometry.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using layed::PourAreaRecord;
using layed::TraceSegmentRecord;
using Points = std::vector<std::pair<double, double>>;

// Builds a straight trace from (x1, y1) to (x2, y2). Pad kinds default to 0, which the tests use
// for an end with no drilled pad or via. Width, gap, flags, pad sizes and the arc fields are not
// set here, so a test that depends on one of them assigns it afterwards.
TraceSegmentRecord Segment(double x1, double y1, double x2, double y2, int32_t layer = 2,
                           int32_t startPad = 0, int32_t endPad = 0) {
  TraceSegmentRecord s;
  s.layer = layer;
  s.x1 = x1;
  s.y1 = y1;
  s.x2 = x2;
  s.y2 = y2;
  s.startPadKind = startPad;
  s.endPadKind = endPad;
  return s;
}

// An outline as the collection leaves it, its points from position 0.
struct Outline {
  std::vector<layed::PolygonVertexRecord> vertices;
  PourAreaRecord area;
};
// Points must not be empty, since the box is seeded from the first one, and callers repeat the
// first point at the end to close the ring. A square is therefore five points, with lastVertex 4.
Outline MakeOutline(const Points& points, int32_t layer = 2) {
  Outline o;
  o.area.layer = layer;
  // Seeding from a real point rather than from zero keeps the box tight for outlines away from the
  // origin, such as the one spanning 60 to 80.
  o.area.minX = o.area.maxX = points.front().first;
  o.area.minY = o.area.maxY = points.front().second;
  for (const auto& [x, y] : points) {
    o.vertices.push_back({0, x, y});
    o.area.minX = std::min(o.area.minX, x);
    o.area.maxX = std::max(o.area.maxX, x);
    o.area.minY = std::min(o.area.minY, y);
    o.area.maxY = std::max(o.area.maxY, y);
  }
  o.area.firstVertex = 0;
  // The index is inclusive and lands on the repeated closing point.
  o.area.lastVertex = static_cast<int32_t>(points.size()) - 1;
  return o;
}

TEST(NetTestGeometry, ContactClassesOfTwoCentreLines) {
  // The expected contact is a bit mask in which P and Q are not interchangeable: P1 inside Q gives
  // 2, while Q1 inside P gives 128. A plain meeting of two ends gives its own single bit, 8 to 64,
  // without the inside bits.
  struct Case {
    const char* what;
    TraceSegmentRecord p, q;
    int32_t contact;
  };
  // Collinear rows add up bits. P from 2 to 8 within Q from 0 to 10 has both ends inside, so 2 + 4
  // = 6; the reverse gives 128 + 256 = 384. Two collinear segments sharing only the point 10 give
  // 4 + 128, not the 16 that P2 = Q1 gives at an angle. The point-like P has both ends at (5, 0),
  // hence 6 again.
  const std::vector<Case> cases = {
      {"proper crossing", Segment(0, 0, 10, 10), Segment(0, 10, 10, 0), 1},
      {"P1 inside Q", Segment(5, 0, 5, 10), Segment(0, 0, 10, 0), 2},
      {"P2 inside Q", Segment(5, 10, 5, 0), Segment(0, 0, 10, 0), 4},
      {"P1 = Q1", Segment(0, 0, 10, 0), Segment(0, 0, 0, 10), 8},
      {"P2 = Q1", Segment(10, 0, 0, 0), Segment(0, 0, 0, 10), 16},
      {"P1 = Q2", Segment(0, 0, 10, 0), Segment(0, 10, 0, 0), 32},
      {"P2 = Q2", Segment(10, 0, 0, 0), Segment(0, 10, 0, 0), 64},
      {"Q1 inside P", Segment(0, 0, 10, 0), Segment(5, 0, 5, 10), 128},
      {"Q2 inside P", Segment(0, 0, 10, 0), Segment(5, 10, 5, 0), 256},
      {"collinear, P within Q", Segment(2, 0, 8, 0), Segment(0, 0, 10, 0), 6},
      {"collinear, Q within P", Segment(0, 0, 10, 0), Segment(2, 0, 8, 0), 384},
      // Every end lying in the other segment has its bit.
      {"collinear, overlapping", Segment(0, 0, 10, 0), Segment(5, 0, 15, 0), 4 | 128},
      {"collinear, end to end", Segment(0, 0, 10, 0), Segment(10, 0, 20, 0), 4 | 128},
      {"collinear with a gap", Segment(0, 0, 10, 0), Segment(11, 0, 20, 0), 0},
      {"parallel", Segment(0, 0, 10, 0), Segment(0, 1, 10, 1), 0},
      {"apart", Segment(0, 0, 10, 0), Segment(20, -5, 20, 5), 0},
      {"T short of the line", Segment(5, 1, 5, 10), Segment(0, 0, 10, 0), 0},
      {"point-like P in Q's box", Segment(5, 0, 5, 0), Segment(0, 0, 10, 0), 6},
  };
  for (const Case& c : cases) EXPECT_EQ(layed::SegmentContactClass(c.p, c.q), c.contact) << c.what;
}

TEST(NetTestGeometry, SegmentsOnDifferentLayersTouchOnlyThroughAPadAtTheContact) {
  struct Case {
    const char* what;
    TraceSegmentRecord p, q;
    bool touch;
  };
  // The pad has to sit at an end that makes the contact. A proper crossing has no end there, so
  // even four drilled ends do not join the layers. In the last collinear pair the contact ends are
  // P2 at 10 and Q1 at 5, and P's pad at 0 lies outside Q.
  const std::vector<Case> cases = {
      {"crossing, drilled ends everywhere", Segment(0, 0, 10, 10, 2, 1, 1), Segment(0, 10, 10, 0, 29, 1, 1),
       false},
      {"P1 inside Q, P1 drilled", Segment(5, 0, 5, 10, 2, 1, 0), Segment(0, 0, 10, 0, 29), true},
      {"P1 inside Q, P2 drilled", Segment(5, 0, 5, 10, 2, 0, 1), Segment(0, 0, 10, 0, 29), false},
      {"P1 = Q1, Q1 a via", Segment(0, 0, 10, 0, 2), Segment(0, 0, 0, 10, 29, 1, 0), true},
      {"P1 = Q1, no pad", Segment(0, 0, 10, 0, 2), Segment(0, 0, 0, 10, 29), false},
      {"Q2 inside P, Q2 drilled", Segment(0, 0, 10, 0, 2), Segment(5, 10, 5, 0, 29, 0, 1), true},
      {"collinear, Q's drilled start on P", Segment(0, 0, 10, 0, 2), Segment(5, 0, 15, 0, 29, 1, 0), true},
      {"collinear, only P's far end drilled", Segment(0, 0, 10, 0, 2, 1, 0), Segment(5, 0, 15, 0, 29), false},
      {"same layer, no pads", Segment(0, 0, 10, 10, 2), Segment(0, 10, 10, 0, 2), true},
  };
  for (const Case& c : cases) {
    std::vector<TraceSegmentRecord> s = {c.p, c.q};
    // The four numbers are two inclusive index ranges into s: P is 0 to 0 and Q is 1 to 1.
    EXPECT_EQ(layed::TraceSegmentsTouch(s, 0, 0, 1, 1), c.touch) << c.what;
  }
}

// Traces on one layer touch where their copper meets, whether or not their
// centre lines do: widths 20 and 10 reach 15 apart.
TEST(NetTestGeometry, SegmentsOnOneLayerTouchWhereTheirCopperMeets) {
  // The segment is taken by value, so the caller's copy keeps its own width.
  const auto wide = [](TraceSegmentRecord s, int32_t width) {
    s.width = width;
    return s;
  };
  // A quarter arc about (0, 0) of radius 100 from (100, 0) to (0, 100).
  TraceSegmentRecord arc = wide(Segment(100, 0, 0, 100), 20);
  arc.centreX = arc.centreY = 0;
  arc.radius = 100;
  arc.sweep = 90;
  struct Case {
    const char* what;
    TraceSegmentRecord p, q;
    bool touch;
  };
  // Half of 20 plus half of 10 is 15, and exactly 15 still counts as touching while 16 does not.
  // The same reach applies beyond a trace's ends, as the row from 100 to 115 shows. For the arc,
  // (71, 71) is about 100.4 from the centre and so on the curve, yet nearly 30 from the chord.
  // (45, 45) is only about 7 from the chord but 36 inside the curve, so a chord test would get
  // both rows wrong.
  const std::vector<Case> cases = {
      {"parallel, 15 apart", wide(Segment(0, 0, 100, 0), 20), wide(Segment(0, 15, 100, 15), 10), true},
      {"parallel, 16 apart", wide(Segment(0, 0, 100, 0), 20), wide(Segment(0, 16, 100, 16), 10), false},
      {"an end 15 short of the other's side", wide(Segment(0, 0, 100, 0), 20),
       wide(Segment(50, 15, 50, 90), 10), true},
      {"ends 15 apart in line", wide(Segment(0, 0, 100, 0), 20), wide(Segment(115, 0, 200, 0), 10), true},
      {"parallel, 15 apart on two layers", wide(Segment(0, 0, 100, 0), 20),
       wide(Segment(0, 15, 100, 15, 29), 10), false},
      {"a point on the arc's curve, off its chord", wide(Segment(71, 71, 71, 200), 2), arc, true},
      {"inside the arc's curve, by its chord", wide(Segment(30, 30, 45, 45), 2), arc, false},
  };
  for (const Case& c : cases) {
    std::vector<TraceSegmentRecord> s = {c.p, c.q};
    EXPECT_EQ(layed::TraceSegmentsTouch(s, 0, 0, 1, 1), c.touch) << c.what;
  }
}

// An arc is copper along its curve, not its chord: the quarter arc about
// (0, 0) of radius 100 from (100, 0) to (0, 100), 20 wide on layer 2, meets
// what its curve meets, on its layer or through a via on it, and crosses a
// pour's outline where its curve does.
TEST(NetTestGeometry, ArcsTouchAlongTheirCurveNotTheirChord) {
  TraceSegmentRecord arc = Segment(100, 0, 0, 100);
  arc.width = 20;
  arc.centreX = arc.centreY = 0;
  arc.radius = 100;
  arc.sweep = 90;
  const auto thin = [](TraceSegmentRecord s) {
    s.width = 2;
    return s;
  };
  // The thin trace crosses the chord at (50, 50), but its nearest end, (60, 60), is about 84.9
  // from the centre. That leaves 15.1 to the curve, more than the combined half widths of 10 + 1.
  // The second and third vias differ from the last row in having a start pad, without which layer
  // 29 does not reach the arc on layer 2.
  const struct {
    const char* what;
    TraceSegmentRecord other;
    bool touch;
  } traces[] = {
      {"across the chord, inside the curve", thin(Segment(40, 40, 60, 60)), false},
      {"from a via on the chord, on layer 29", Segment(50, 50, 50, -100, 29, 1), false},
      {"from a via on the curve, on layer 29", Segment(71, 71, 71, 200, 29, 1), true},
      {"from a via at the arc's end, on layer 29", Segment(100, 0, 200, 0, 29, 1), true},
      {"from the curve without a pad, on layer 29", Segment(71, 71, 71, 200, 29), false},
  };
  for (const auto& c : traces) {
    std::vector<TraceSegmentRecord> s = {c.other, arc};
    EXPECT_EQ(layed::TraceSegmentsTouch(s, 0, 0, 1, 1), c.touch) << c.what;
    // Swapping the ranges makes the arc the first operand, so the answer must not depend on which
    // side holds the arc.
    EXPECT_EQ(layed::TraceSegmentsTouch(s, 1, 1, 0, 0), c.touch) << c.what << ", the other way";
  }
  // The first square's corners (60, 60) and (80, 80) are about 84.9 and 113.1 from the centre, so
  // the curve passes between them, while all its points have x + y of at least 120, clear of the
  // chord at 100. The second square straddles the chord, but its farthest corner is about 77.8
  // out, over 22 short of the curve and beyond the half width of 10.
  const struct {
    const char* what;
    Outline pour;
    bool connects;
  } pours[] = {
      {"over the curve, clear of the chord", MakeOutline({{60, 60}, {80, 60}, {80, 80}, {60, 80}, {60, 60}}),
       true},
      {"over the chord, clear of the curve", MakeOutline({{40, 40}, {55, 40}, {55, 55}, {40, 55}, {40, 40}}),
       false},
  };
  for (const auto& c : pours) {
    int32_t airgap = 0;
    EXPECT_EQ(layed::TraceTouchesPourArea(c.pour.area, c.pour.vertices, {arc}, 0, 0, airgap), c.connects)
        << c.what;
  }
}

TEST(NetTestGeometry, PointsInPourOutlines) {
  // The diamond starts at its bottom corner, so a ray grazing that corner
  // meets the outline's first vertex.
  const Outline bottomFirst = MakeOutline({{5, 0}, {10, 5}, {5, 10}, {0, 5}, {5, 0}});
  // The same diamond starting at other corners moves the ring's closing joint, so a vertex hit is
  // tried both at the joint and in mid-ring.
  const Outline leftFirst = MakeOutline({{0, 5}, {5, 0}, {10, 5}, {5, 10}, {0, 5}});
  const Outline rightFirst = MakeOutline({{10, 5}, {5, 10}, {0, 5}, {5, 0}, {10, 5}});
  const Outline square = MakeOutline({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
  // A notch whose bottom edge lies on the ray's line right of the point.
  const Outline notch =
      MakeOutline({{0, 0}, {20, 0}, {20, 10}, {15, 10}, {15, 5}, {10, 5}, {10, 10}, {0, 10}, {0, 0}});
  struct Case {
    const char* what;
    const Outline* outline;
    int32_t x, y;
    bool inside;
  };
  // A ray to the right at y = 0 only grazes (5, 0), where both edges rise, so it must not flip the
  // answer. At y = 5 it passes through (10, 5), where one edge comes from below and one goes
  // above, so that corner must count once. Points on the outline itself, such as (3, 2) on the
  // edge x + y = 5, count as inside.
  const std::vector<Case> cases = {
      {"grazing the first vertex", &bottomFirst, 2, 0, false},
      {"grazing the bottom corner", &leftFirst, 2, 0, false},
      {"through the first vertex", &rightFirst, 2, 5, true},
      {"through the right corner", &bottomFirst, 2, 5, true},
      {"on an edge", &leftFirst, 3, 2, true},
      {"on a corner", &leftFirst, 10, 5, true},
      {"in the box, outside", &leftFirst, 1, 1, false},
      {"outside the box", &square, 11, 5, false},
      {"centre", &square, 5, 5, true},
      {"along the top edge's line", &square, -1, 10, false},
      {"below the notch, ray along its floor", &notch, 5, 5, true},
      {"in the notch", &notch, 12, 7, false},
      {"right of the notch", &notch, 17, 7, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(layed::IsPointInPourArea(c.x, c.y, 2, 0, c.outline->area, c.outline->vertices), c.inside)
        << c.what;
  // A surface pad on the other side is never in the area; a drilled one is.
  EXPECT_FALSE(layed::IsPointInPourArea(5, 5, 29, 0, square.area, square.vertices));
  // The point and layer match the check above, so the fourth argument alone, 0 against 80000,
  // turns the answer.
  EXPECT_TRUE(layed::IsPointInPourArea(5, 5, 29, 80000, square.area, square.vertices));
}

TEST(NetTestGeometry, TraceEndsInsidePourAreas) {
  const Outline square = MakeOutline({{0, 0}, {1000000, 0}, {1000000, 1000000}, {0, 1000000}, {0, 0}});
  // The expected airgap is 1 where the trace gets to the area on its own layer but its gap keeps
  // the copper apart. It stays 0 both when the trace connects and when it does not get to the area
  // at all.
  struct Case {
    const char* what;
    int32_t layer, gap, endFlags, endKind, endSize;
    double x1, x2;  // along y = 500,000
    bool connects;
    int32_t airgap;
  };
  constexpr int32_t kVia = KRN_REC_VIA, kNode = KRN_REC_NODE, kBend = KRN_REC_BEND;
  // A via bridges the gap only when its radius exceeds half the trace width plus the gap: 200,000
  // against 50,000 + 150,000 fails, and a gap of 149,999 passes. The drilled node pad gets no such
  // credit: its 75,000 radius exceeds 50,001, yet gap 1 separates it. On layer 29 the trace's gap
  // does not count against a via in the area. With gap 0, even a via narrower than the trace
  // connects.
  const std::vector<Case> cases = {
      {"bend point inside, gap 0", 2, 0, kBend, 0, 0, -500000, 500000, true, 0},
      {"bend point inside, gap 1", 2, 1, kBend, 0, 0, -500000, 500000, false, 1},
      {"drilled pad inside, gap 0", 2, 0, kNode, 80000, 150000, -500000, 500000, true, 0},
      {"drilled pad inside, gap 1", 2, 1, kNode, 80000, 150000, -500000, 500000, false, 1},
      {"via 400,000, width 100,000, gap 150,000", 2, 150000, kVia, 1, 400000, -500000, 500000, false, 1},
      {"via 400,000, width 100,000, gap 149,999", 2, 149999, kVia, 1, 400000, -500000, 500000, true, 0},
      {"via inside an area of the other layer", 29, 150000, kVia, 1, 400000, -500000, 500000, true, 0},
      {"via narrower than the trace, gap 0", 2, 0, kVia, 1, 50000, -500000, 500000, true, 0},
      {"crossing the outline, gap 0", 2, 0, kBend, 0, 0, -500000, 1500000, true, 0},
      {"crossing the outline, gap 1", 2, 1, kBend, 0, 0, -500000, 1500000, false, 1},
      {"crossing on the other layer", 29, 0, kBend, 0, 0, -500000, 1500000, false, 0},
      {"outside", 2, 0, kBend, 0, 0, -500000, -100000, false, 0},
  };
  for (const Case& c : cases) {
    TraceSegmentRecord s = Segment(c.x1, 500000, c.x2, 500000, c.layer);
    s.width = 100000;
    s.gap = c.gap;
    // The start is a plain bend at x = -500,000, outside the square, so only the far end and the
    // gap vary between rows.
    s.flags = kBend;
    s.endFlags = c.endFlags;
    s.endPadKind = c.endKind;
    s.endPadSize = c.endSize;
    // Passed by reference as an output, so it is reset for each row to keep one result from
    // leaking into the next.
    int32_t airgap = 0;
    EXPECT_EQ(layed::TraceTouchesPourArea(square.area, square.vertices, {s}, 0, 0, airgap), c.connects)
        << c.what;
    EXPECT_EQ(airgap, c.airgap) << c.what;
  }
}

TEST(NetTestGeometry, AMissOnTheAreasLayerOutweighsADrilledPadReachingItFromAnother) {
  const Outline square = MakeOutline({{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}, {0, 0}});
  TraceSegmentRecord viaOtherLayer = Segment(-500, 500, 500, 500, 29);
  viaOtherLayer.endFlags = KRN_REC_VIA;
  viaOtherLayer.endPadKind = 1;
  // This via lies inside the area on the area's own layer but does not bridge its gap: radius 100
  // against 50 + 100 = 150.
  TraceSegmentRecord smallVia = Segment(500, 500, 700, 500, 2);
  smallVia.width = 100;
  smallVia.gap = 100;
  smallVia.flags = KRN_REC_VIA;
  smallVia.startPadKind = 1;
  smallVia.startPadSize = 200;
  int32_t airgap = 0;
  EXPECT_TRUE(layed::TraceTouchesPourArea(square.area, square.vertices, {viaOtherLayer}, 0, 0, airgap));
  // The range now takes in both traces. The first still reaches the area as it did alone, so the
  // miss has to override a connection already found, not merely fail to add one.
  EXPECT_FALSE(
      layed::TraceTouchesPourArea(square.area, square.vertices, {viaOtherLayer, smallVia}, 0, 1, airgap));
}

TEST(NetTestGeometry, OutlinesCrossOrTouchAtEdges) {
  const Outline a = MakeOutline({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
  struct Case {
    const char* what;
    Points other;
    bool cross;
  };
  // Only edges are compared, so a fully nested outline gives false and containment has to be found
  // by other means. A single shared point is enough for true: the triangle's corner (10, 5) lies
  // on the square's right edge.
  const std::vector<Case> cases = {
      {"overlapping", {{5, 5}, {15, 5}, {15, 15}, {5, 15}, {5, 5}}, true},
      {"corner on an edge", {{10, 5}, {20, 0}, {20, 10}, {10, 5}}, true},
      {"nested", {{2, 2}, {8, 2}, {8, 8}, {2, 8}, {2, 2}}, false},
      {"apart", {{20, 0}, {30, 0}, {30, 10}, {20, 10}, {20, 0}}, false},
  };
  for (const Case& c : cases) {
    Outline both = a;
    const Outline o = MakeOutline(c.other);
    // Taken before the insert, this is where the second outline will start. The square fills 0 to
    // 4, so the other begins at 5 and the triangle's four points end at 8. The index range in
    // o.area counts from 0 in its own vector and would point into the square here.
    const int32_t first = static_cast<int32_t>(both.vertices.size());
    both.vertices.insert(both.vertices.end(), o.vertices.begin(), o.vertices.end());
    EXPECT_EQ(layed::PourOutlinesCross(both.vertices, 0, a.area.lastVertex, first,
                                       static_cast<int32_t>(both.vertices.size()) - 1),
              c.cross)
        << c.what;
  }
}

}  // namespace
