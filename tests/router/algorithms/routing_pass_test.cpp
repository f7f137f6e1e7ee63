// The routing pass on random through-hole boards, driven through the exports
// in the run control's order with its defaults: every routed path
// axis-parallel and inside the board, the routed count backed by paths, and
// no clearance violation by a check of its own (round-ended segments, via
// discs, pad discs and rectangles) between the copper of different nets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/kernel.h"
#include "platform/kernel_test.h"
#include "platform/runtime/testing/testing.h"
#include "router/engine/engine.h"
#include "router/engine/exports.h"
#include "router/engine/pad_boxes.h"
#include "tests/router/algorithms/run_control.h"

namespace {

constexpr int32_t kClearance = 25400;  // 10 mil
constexpr int32_t kWidth = 25400;

// Copper of one net on one layer.
struct Copper {
  enum Kind { kSegment, kDisc, kRect } kind;
  int32_t net, layer;
  double x0, y0, x1, y1;  // segment ends, disc centre (x0, y0), rectangle corners
  double r;               // half width of a segment, radius of a disc
  bool routed;            // of a routed path, not a pad
};

double PointSegment(double px, double py, double x0, double y0, double x1, double y1) {
  const double dx = x1 - x0, dy = y1 - y0, l = dx * dx + dy * dy;
  double t = l > 0 ? ((px - x0) * dx + (py - y0) * dy) / l : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(px - (x0 + t * dx), py - (y0 + t * dy));
}

double PointRect(double px, double py, const Copper& r) {
  const double dx = std::max({r.x0 - px, 0.0, px - r.x1}), dy = std::max({r.y0 - py, 0.0, py - r.y1});
  return std::hypot(dx, dy);
}

// Axis-parallel segments (and points) against each other: the smallest
// distance is reached at an end point of one of them, or 0 when they cross.
double SegmentSegment(const Copper& a, const Copper& b) {
  const bool crossH = a.y0 == a.y1 && b.x0 == b.x1 && std::min(a.x0, a.x1) <= b.x0 &&
                      b.x0 <= std::max(a.x0, a.x1) && std::min(b.y0, b.y1) <= a.y0 &&
                      a.y0 <= std::max(b.y0, b.y1);
  const bool crossV = a.x0 == a.x1 && b.y0 == b.y1 && std::min(b.x0, b.x1) <= a.x0 &&
                      a.x0 <= std::max(b.x0, b.x1) && std::min(a.y0, a.y1) <= b.y0 &&
                      b.y0 <= std::max(a.y0, a.y1);
  if (crossH || crossV) return 0;
  return std::min(
      {PointSegment(a.x0, a.y0, b.x0, b.y0, b.x1, b.y1), PointSegment(a.x1, a.y1, b.x0, b.y0, b.x1, b.y1),
       PointSegment(b.x0, b.y0, a.x0, a.y0, a.x1, a.y1), PointSegment(b.x1, b.y1, a.x0, a.y0, a.x1, a.y1)});
}

double SegmentRect(const Copper& s, const Copper& r) {
  // Sampling the segment finely enough for axis-parallel pieces: the distance
  // to a box is convex along the segment, so its ends and its closest
  // approach along the box's span bound it.
  double best = std::min(PointRect(s.x0, s.y0, r), PointRect(s.x1, s.y1, r));
  if (s.y0 == s.y1) {
    const double lo = std::min(s.x0, s.x1), hi = std::max(s.x0, s.x1);
    const double x = std::clamp((r.x0 + r.x1) / 2, lo, hi);
    best = std::min({best, PointRect(x, s.y0, r), PointRect(std::clamp(r.x0, lo, hi), s.y0, r),
                     PointRect(std::clamp(r.x1, lo, hi), s.y0, r)});
  } else {
    const double lo = std::min(s.y0, s.y1), hi = std::max(s.y0, s.y1);
    best = std::min(
        {best, PointRect(s.x0, std::clamp(r.y0, lo, hi), r), PointRect(s.x0, std::clamp(r.y1, lo, hi), r)});
  }
  return best;
}

// Distance between the copper edges; negative when they overlap.
double Gap(const Copper& a, const Copper& b) {
  using K = Copper::Kind;
  if (a.kind == K::kRect && b.kind != K::kRect) return Gap(b, a);
  if (a.kind == K::kDisc && b.kind == K::kSegment) return Gap(b, a);
  switch (a.kind) {
    case K::kSegment:
      if (b.kind == K::kSegment) return SegmentSegment(a, b) - a.r - b.r;
      if (b.kind == K::kDisc) return PointSegment(b.x0, b.y0, a.x0, a.y0, a.x1, a.y1) - a.r - b.r;
      return SegmentRect(a, b) - a.r;
    case K::kDisc:
      if (b.kind == K::kDisc) return std::hypot(a.x0 - b.x0, a.y0 - b.y0) - a.r - b.r;
      return PointRect(a.x0, a.y0, b) - a.r;
    case K::kRect: return std::max({b.x0 - a.x1, a.x0 - b.x1, b.y0 - a.y1, a.y0 - b.y1, 0.0});
  }
  return 0;
}

class RoutingPass : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    KRN_ResetForTests();
    lrt::Ctx().Attach();
  }
  void TearDown() override {
    LRT_DBaseClose(0);
    KRN_ResetForTests();
  }

  int32_t LoadBoard() { return lrt_test::LoadBoardIntoRouter(kClearance, kWidth, 0, board_); }

  int32_t RouteBoard(const std::string& file) {
    if (DB_LoadDataBase(file.c_str()) != 1) return -1;
    if (const int32_t error = LoadBoard()) return error;
    return lrt_test::RouteCleanUpAndSave();
  }

  // Violations of the clearance between the copper of different nets, at
  // most the first ten reported.
  int32_t Violations() const {
    const std::vector<Copper> copper = EngineCopper();
    int32_t violations = 0;
    for (std::size_t i = 0; i < copper.size(); ++i)
      for (std::size_t j = i + 1; j < copper.size(); ++j) {
        const Copper &a = copper[i], &b = copper[j];
        if (a.layer != b.layer || a.net == b.net || (!a.routed && !b.routed)) continue;
        const double gap = Gap(a, b);
        if (gap < kClearance - 2 && ++violations < 10)
          ADD_FAILURE() << "gap " << gap << " nets " << a.net << "/" << b.net << " layer " << a.layer
                        << " at (" << a.x0 << "," << a.y0 << ")-(" << a.x1 << "," << a.y1 << ") and (" << b.x0
                        << "," << b.y0 << ")-(" << b.x1 << "," << b.y1 << ")";
      }
    return violations;
  }

  std::vector<Copper> EngineCopper() const {
    const lrt::Engine& e = lrt::Ctx();
    std::vector<Copper> copper;
    for (int32_t node = 1; node <= e.nodeCount; ++node) {
      const lrt::NodeEntry& n = e.nodes[node];
      if (n.flags & lrt::kNodeOutline) continue;
      for (int32_t layer : {2, 29}) {
        for (int32_t i = lrt::PadItemsOnLayer(e.padStacks, n, layer); e.padStackItems.Has(i);
             i = e.padStackItems[i].next) {
          const auto b = lrt::PadItemBox(e.padStackItems[i], n, lrt::LineGrowth::kHalf);
          if (!b) continue;
          if (lrt::BaseShape(e.padStackItems[i]) == lrt::kShapeCircle)
            copper.push_back({Copper::kDisc, n.net, layer, (b->x0 + b->x1) / 2.0, (b->y0 + b->y1) / 2.0, 0, 0,
                              (b->x1 - b->x0) / 2.0, false});
          else
            copper.push_back({Copper::kRect, n.net, layer, double(b->x0), double(b->y0), double(b->x1),
                              double(b->y1), 0, false});
        }
      }
      for (int32_t v = n.routedPath; v; v = e.vertices[v].next) {
        const lrt::Vertex& a = e.vertices[v];
        if (a.viaType) {
          const double r = e.viaTypes[a.viaType].word[lrt::kViaDiameterWord] / 2.0;
          for (int32_t layer : {2, 29})
            copper.push_back({Copper::kDisc, n.net, layer, double(a.x), double(a.y), 0, 0, r, true});
        }
        if (!a.next) continue;
        const lrt::Vertex& b = e.vertices[a.next];
        copper.push_back({Copper::kSegment, n.net, a.layer, double(a.x), double(a.y), double(b.x),
                          double(b.y), a.width / 2.0, true});
      }
    }
    return copper;
  }

  int32_t board_[4] = {};
  rt::testing::Fixture runtime_;
};

TEST_P(RoutingPass, RoutesWithinTheBoardAndKeepsTheClearance) {
  const std::string file = std::string(QRT_SOURCE_DIR) + "/" + GetParam();
  ASSERT_EQ(RouteBoard(file), 0);
  const lrt::Engine& e = lrt::Ctx();
  int32_t pairs = 0, routed = 0;
  LRT_GetNumberOfPairsAndRouted(&pairs, &routed);
  EXPECT_GT(routed, pairs / 2) << "of " << pairs;
  // The bundled example, with its SOIC and 0805 parts, routes completely.
  if (std::string(GetParam()).find("EXAMPLE") != std::string::npos) {
    EXPECT_EQ(routed, pairs);
  }
  int32_t withPaths = 0;
  for (int32_t p = e.orderHead; e.nodes.Has(p); p = e.nodes[p].nextInOrder) {
    if (!e.nodes[p].routedPath) continue;
    ++withPaths;
    const lrt::NodeEntry& n = e.nodes[p];
    const lrt::NodeEntry& q = e.nodes[n.partner];
    int32_t last = 0;
    for (int32_t v = n.routedPath; v; v = e.vertices[v].next) {
      const lrt::Vertex& a = e.vertices[v];
      last = v;
      EXPECT_TRUE(a.x > board_[0] && a.x < board_[2] && a.y > board_[1] && a.y < board_[3]);
      if (a.next) {
        EXPECT_TRUE(a.x == e.vertices[a.next].x || a.y == e.vertices[a.next].y);
      }
    }
    EXPECT_EQ(e.vertices[n.routedPath].x, n.x);
    EXPECT_EQ(e.vertices[last].x, q.x);
    EXPECT_EQ(e.vertices[last].y, q.y);
  }
  EXPECT_EQ(withPaths, routed);
  EXPECT_EQ(Violations(), 0);
  // The saved design's copper, loaded again, holds the clearance too.
  LRT_DBaseClose(0);
  ASSERT_EQ(LoadBoard(), 0);
  EXPECT_EQ(Violations(), 0);
}

INSTANTIATE_TEST_SUITE_P(Boards, RoutingPass,
                         ::testing::Values("examples/design/EXAMPLE.QDB",
                                           "tests/router/algorithms/fixtures/board12_seed2.QDB",
                                           "tests/router/algorithms/fixtures/board12_seed3.QDB",
                                           "tests/router/algorithms/fixtures/board12_seed6.QDB",
                                           "tests/router/algorithms/fixtures/board12_seed7.QDB"));

}  // namespace
