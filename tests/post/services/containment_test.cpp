// The crossing, cell and touch tests of the pour writers, and the point test
// of the copper pour area tables.
#include <gtest/gtest.h>

#include <vector>

#include "post/services/containment.h"

namespace layps {
namespace {

// One area of the net from the outline given without its closing point.
void AddArea(layed::CopperAreaTables& t, int32_t net, const std::vector<std::array<double, 2>>& xy) {
  layed::CopperAreaRecord a;
  a.first = static_cast<int32_t>(t.vertices.size());
  a.net = net;
  a.minX = a.maxX = xy[0][0];
  a.minY = a.maxY = xy[0][1];
  for (size_t k = 0; k <= xy.size(); ++k) {
    const auto& p = xy[k % xy.size()];
    t.vertices.push_back({0, p[0], p[1]});
    a.minX = std::min(a.minX, p[0]);
    a.maxX = std::max(a.maxX, p[0]);
    a.minY = std::min(a.minY, p[1]);
    a.maxY = std::max(a.maxY, p[1]);
  }
  a.last = static_cast<int32_t>(t.vertices.size()) - 1;
  t.areas.push_back(a);
}

TEST(Containment, SegmentOutlines) {
  SegmentOutlineRecord s;
  s.factor = 1;
  s.x2 = 1000;
  s.width = 200;
  s.gap = 50;
  GetSegmentOutline(s);
  EXPECT_EQ(s.corners, (std::array<double, 8>{-150, -150, -150, 150, 1150, 150, 1150, -150}));
  s.x1 = s.x2 = 10;
  GetSegmentOutline(s);
  EXPECT_EQ(s.corners, (std::array<double, 8>{160, -150, -140, 150, -140, 150, 160, -150}));
}

TEST(Containment, IntersectionsAndCrossingLists) {
  int32_t found = 0, x = 0, y = 0;
  IntersectSegments(found, {0, 0, 100, 100}, {0, 100, 100, 0}, x, y);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(x, 50);
  EXPECT_EQ(y, 50);
  IntersectSegments(found, {0, 0, 100, 0}, {50, 0, 200, 0}, x, y);  // collinear overlap
  EXPECT_EQ(found, 1);
  EXPECT_EQ(x, 50);
  IntersectSegments(found, {0, 0, 10, 10}, {0, 100, 100, 50}, x, y);
  EXPECT_EQ(found, 0);

  // A pour edge crossed by another: the crossing value once, never an end.
  const EdgeList edges = {{}, {0, 0, 100, 100}, {0, 100, 100, 0}};
  CoordinateList ys = {0, 0, 100};
  int32_t added = 0;
  CollectEdgeCrossings(added, edges[1], edges, ys, 0);
  EXPECT_EQ(added, 1);
  EXPECT_EQ(ys, (CoordinateList{0, 0, 50, 100}));
  CollectEdgeCrossings(added, edges[2], edges, ys, 0);
  EXPECT_EQ(added, 0);
  EXPECT_EQ(ys.size(), 4u);

  CoordinateList values = {0, 3, 1, 3, 2};
  SortUniqueReals(values);
  EXPECT_EQ(values, (CoordinateList{0, 1, 2, 3}));
}

TEST(Containment, CellCornersAgainstTriangles) {
  TriangleList triangles(1);
  AddTriangleRecord(triangles, 0, 0, 0, 1000, 1000, 0);
  int32_t mask = -1;
  EXPECT_FALSE(TestQuadCornersInArea({10, 10, 10, 100, 100, 100, 100, 10}, triangles, mask, 0, false));
  EXPECT_EQ(mask, 15);
  EXPECT_TRUE(TestQuadCornersInArea({900, 900, 900, 950, 950, 950, 950, 900}, triangles, mask, 0, false));
  EXPECT_EQ(mask, 0);
  // The cell over the diagonal: only its lower-left and upper-left corners inside.
  EXPECT_FALSE(TestQuadCornersInArea({400, 0, 400, 590, 700, 590, 700, 0}, triangles, mask, 0, false));
  EXPECT_EQ(mask, 11);

  int32_t crossing = 0;
  const EdgeList diagonal = {{}, {0, 1000, 1000, 0}};
  EXPECT_TRUE(IsRectCrossingEdges(crossing, {400, 0, 400, 590, 700, 590, 700, 0}, 0, diagonal));
  EXPECT_FALSE(IsRectCrossingEdges(crossing, {10, 10, 10, 100, 100, 100, 100, 10}, 0, diagonal));
}

TEST(Containment, PointsInNetAreasAndTouchingShapes) {
  layed::CopperAreaTables t;
  AddArea(t, 5, {{0, 0}, {0, 1000}, {1000, 1000}, {1000, 0}});
  // A notch whose bottom point lies on the ray of the points at y 500.
  AddArea(t, 7, {{2000, 0}, {2000, 1000}, {2500, 500}, {3000, 1000}, {3000, 0}});
  struct Case {
    int32_t x, y, net;
    bool in;
  };
  const Case cases[] = {{500, 500, 5, true},  {500, 500, 7, false},  {1000, 300, 0, true},
                        {0, 0, 5, true},      {1001, 500, 0, false}, {2100, 500, 7, true},
                        {2500, 500, 7, true}, {2500, 700, 7, false}, {2100, 850, 0, true},
                        {2999, 500, 0, true}};
  for (const Case& c : cases)
    EXPECT_EQ(layed::IsPointInNetCopperArea(c.x, c.y, c.net, t), c.in) << c.x << "," << c.y;

  SegmentOutlineRecord quad;
  auto touching = [&](std::array<double, 8> corners) {
    quad.corners = corners;
    return IsQuadTouchingCopperAreas(quad, t);
  };
  EXPECT_TRUE(touching({900, 900, 900, 1100, 1100, 1100, 1100, 900}));    // a corner inside
  EXPECT_TRUE(touching({1900, 400, 1900, 600, 2100, 600, 2100, 400}));    // straddling the left edge
  EXPECT_TRUE(touching({980, 1010, 1010, 1040, 1040, 1010, 1010, 980}));  // a pour corner poking into it
  EXPECT_FALSE(touching({2450, 1100, 2450, 1200, 2550, 1200, 2550, 1100}));
  EXPECT_FALSE(touching({1100, 100, 1100, 200, 1900, 200, 1900, 100}));
}

}  // namespace
}  // namespace layps
