// Lines cut to a ring of edges: the venting frame's hatch stays inside the
// ring between its borders' centre lines, corners and double crossings
// give whole pieces, far crossings are ignored, and a spacing with which
// the hatch would never end is refused.
#include "post/drill/outline_clip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "post/drill/cam_figures.h"
#include "tests/post/post_test_design.h"

namespace layps {
namespace {

using Pieces = std::vector<EdgeSegmentRecord>;

// Edges of the square rings' sides, outer then inner, in border order.
std::vector<EdgeEquationRecord> Ring(double outer, double inner) {
  // Element 0 is a placeholder that no reader treats as an edge, so the sides take indices 1 to 8,
  // as in the venting frame's own edge list.
  std::vector<EdgeEquationRecord> edges(1);
  for (double d : {outer, inner}) {
    // Each side starts where the one before ended, so the four close into a square about the
    // origin.
    const double sides[4][4] = {{-d, -d, -d, d}, {-d, d, d, d}, {d, d, d, -d}, {d, -d, -d, -d}};
    for (const auto& s : sides) {
      EdgeEquationRecord e;
      SetEdgeEquation(e, s[0], s[1], s[2], s[3]);
      e.inUse = 1;
      edges.push_back(e);
    }
  }
  return edges;
}

double DistanceToEdge(const EdgeEquationRecord& e, double x, double y) {
  const double dx = e.x2 - e.x1, dy = e.y2 - e.y1;
  // Clamping t to 0..1 measures to the side itself and not to its extension past a corner. The
  // edge must have length, since its squared length is the divisor.
  const double t = std::clamp(((x - e.x1) * dx + (y - e.y1) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(x - (e.x1 + t * dx), y - (e.y1 + t * dy));
}

class OutlineClip : public testing::PostDesign {};

TEST_F(OutlineClip, LinesThroughARing) {
  const std::vector<EdgeEquationRecord> ring = Ring(1000, 500);
  struct Case {
    const char* what;
    double x1, y1, x2, y2;
    Pieces want;  // without element 0
  };
  // Pieces come in the line's own direction, so the reversed diagonal swaps both their order and
  // their ends. At a corner two sides meet in one point, which must count once. The line at y =
  // 800 passes above the inner square, so its piece is not split.
  const Case cases[] = {
      {"across twice", -2000, 0, 2000, 0, {{-1000, 0, -500, 0}, {500, 0, 1000, 0}}},
      {"through four corners",
       -3000,
       -3000,
       3000,
       3000,
       {{-1000, -1000, -500, -500}, {500, 500, 1000, 1000}}},
      {"from the far side", 3000, 3000, -3000, -3000, {{1000, 1000, 500, 500}, {-500, -500, -1000, -1000}}},
      {"through one band only", -2000, 800, 2000, 800, {{-1000, 800, 1000, 800}}},
      {"touching one corner", -3000, 1000, 1000, -3000, {}},
      {"missing", -2000, 2000, 2000, 2000, {}},
      {"of no length", 0, 0, 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Pieces pieces;
    ClipLineToBoardOutline(c.x1, c.y1, c.x2, c.y2, ring, pieces);
    // Element 0 is there even when nothing is cut; without it the unsigned size() - 1 below would
    // wrap.
    ASSERT_FALSE(pieces.empty());
    ASSERT_EQ(pieces.size() - 1, c.want.size());
    for (size_t i = 0; i < c.want.size(); ++i) {
      const EdgeSegmentRecord& p = pieces[i + 1];
      EXPECT_EQ((std::vector<int32_t>{p.x1, p.y1, p.x2, p.y2}),
                (std::vector<int32_t>{c.want[i].x1, c.want[i].y1, c.want[i].x2, c.want[i].y2}));
    }
  }
}

TEST_F(OutlineClip, FarCrossingsAreIgnoredWithoutOverflow) {
  // A nearly parallel line crosses a ring's side far beyond the 32-bit
  // range; a side at 220,000,000 is beyond the coordinate range too.
  Pieces pieces;
  // The slope is 1e-9 / 4000 = 2.5e-13, so the side at y = 1000 is met near x = 4e15.
  ClipLineToBoardOutline(-2000, 1, 2000, 1.000000001, Ring(1000, 500), pieces);
  EXPECT_EQ(pieces.size(), 3u);
  ClipLineToBoardOutline(-1e9, 0, 1e9, 0, Ring(220000000, 500), pieces);
  ASSERT_EQ(pieces.size(), 2u) << "only the inner ring's two crossings";
  EXPECT_EQ(pieces[1].x1, -500);
  EXPECT_EQ(pieces[1].x2, 500);
  // Both points lie inside the inner square, yet two pieces are expected: the points only set the
  // line's course and do not end it.
  ClipLineToBoardOutline(0, 0, 1, 1e-300, Ring(1000, 500), pieces);
  EXPECT_EQ(pieces.size(), 3u);
}

TEST_F(OutlineClip, VentingHatchStaysInTheRing) {
  CamExtrasRecord r;
  r.AreaWidth = 2400000;
  r.AreaGap = 100000;
  const int32_t x1 = 1000000, y1 = 2000000, x2 = 11000000, y2 = 10000000;
  const VentingBorders b = VentingFrameBorders(r, x1, y1, x2, y2);
  ASSERT_EQ(b.edges.size(), 9u);
  // The band runs from 100,000 to 2,500,000 outside the frame; each centre line lies 25,000 within
  // it, at 125,000 and 2,475,000.
  const double outer = 2475000, inner = 125000;
  int lines = 0, pieces = 0;
  double lastStart = std::numeric_limits<double>::quiet_NaN();
  const bool whole =
      ForEachHatchLine(b.outer, kVentingSpacing, [&](double ax, double ay, double bx, double by) {
        // Neighbouring lines of the first family start 850,000 / sin 45 apart.
        if (lines == 1) {
          EXPECT_NEAR(lastStart - ay, 1202081.528, 0.01);
        }
        lastStart = ay;
        ++lines;
        Pieces p;
        ClipLineToBoardOutline(ax, ay, bx, by, b.edges, p);
        for (size_t i = 1; i < p.size(); ++i) {
          ++pieces;
          // Piece ends are whole units, so they may miss the exact crossing by a fraction; one
          // unit is allowed.
          for (const auto& [x, y] : {std::pair{p[i].x1, p[i].y1}, std::pair{p[i].x2, p[i].y2}}) {
            double nearest = 1e300;
            for (size_t e = 1; e < b.edges.size(); ++e)
              nearest = std::min(nearest, DistanceToEdge(b.edges[e], x, y));
            EXPECT_LE(nearest, 1.0) << x << ", " << y;
          }
          // Ends on a border do not prove a piece right, since one spanning the inner opening has
          // them too. Its midpoint would fall inside the inner border and fail here.
          const double mx = (p[i].x1 + p[i].x2) / 2.0, my = (p[i].y1 + p[i].y2) / 2.0;
          const bool insideOuter = mx > x1 - outer && mx < x2 + outer && my > y1 - outer && my < y2 + outer;
          const bool insideInner = mx > x1 - inner && mx < x2 + inner && my > y1 - inner && my < y2 + inner;
          EXPECT_TRUE(insideOuter && !insideInner) << mx << ", " << my;
        }
        return true;
      });
  EXPECT_TRUE(whole);
  // Without pieces the checks in the loop above would pass unrun.
  EXPECT_GT(pieces, 20);

  for (double spacing : {0.0, -850000.0, 0.5, std::numeric_limits<double>::quiet_NaN()}) {
    int calls = 0;
    EXPECT_FALSE(ForEachHatchLine(b.outer, spacing, [&calls](double, double, double, double) {
      // The callback itself returns true, so a false result can only come from the refused
      // spacing, and the count shows that no line was handed out first.
      return ++calls, true;
    })) << spacing;
    EXPECT_EQ(calls, 0);
  }
}

}  // namespace
}  // namespace layps
