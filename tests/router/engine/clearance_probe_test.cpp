// The clearance probes against an independent brute-force overlap check on
// random boards: every pad item, path segment and via that overlaps the
// probe, found once, however many nodes share the probe's box; the conflict
// buffers' limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <tuple>

#include "router/engine/bucket_grid.h"
#include "router/engine/clearance_probe.h"
#include "router/engine/grid_paths.h"
#include "tests/router/engine/board_fixture.h"

namespace {

using lrt::Ctx;
using lrt::Engine;
using Hit = std::tuple<int32_t, int32_t, int32_t, int32_t>;  // kind, layer, node, object

// A board filled directly into the engine's tables: round and rectangular
// pads at quarter turns, mirrored or not, and axis-parallel paths with vias.
class ProbeBoard : public lrt_test::EngineBoard {
 protected:
  static constexpr int32_t kSize = 4000000;

  void Build(int32_t nodes, uint32_t seed, int32_t spread = kSize) {
    Engine& e = E();
    e.params.board = {0, 0, kSize, kSize, 254000};
    e.params.enabledLayers = (1u << 2) | (1u << 29) | (1u << 5);
    ASSERT_EQ(e.nodes.Allocate(nodes + 1), 0u);
    ASSERT_EQ(e.padStacks.Allocate(8), 0u);
    ASSERT_EQ(e.padStackItems.Allocate(8), 0u);
    e.nodeCount = nodes;
    // Pad stack 1: a disc on 2 and a rectangle on 29; 2: a rectangle with an
    // offset on 2 and a line on 5, which follows the rectangle on layer 2 too.
    e.padStackItems[1] = {0, 0, 20000, 0, 0, lrt::kShapeCircle, 0};
    e.padStackItems[2] = {-30000, -10000, 30000, 10000, 0, lrt::kShapeRectangle, 0};
    e.padStackItems[3] = {5000, 2000, 45000, 22000, 0, lrt::kShapeRectangle, 4};
    e.padStackItems[4] = {-20000, 0, 20000, 0, 7001, lrt::kShapeLine, 0};
    e.padStacks[1].word[2] = 1;
    e.padStacks[1].word[29] = 2;
    e.padStacks[2].word[2] = 3;
    e.padStacks[2].word[5] = 4;
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int32_t> pos(100000, spread - 100000), coin(0, 1), quarter(0, 3);
    for (int32_t n = 1; n <= nodes; ++n) {
      lrt::NodeEntry& node = e.nodes[n];
      node = {};
      node.x = pos(rng);
      node.y = pos(rng);
      node.angle = 90 * quarter(rng);
      node.padStack = 1 + coin(rng);
      node.flags = coin(rng) ? lrt::kNodeMirrored : 0;
    }
    ASSERT_TRUE(lrt::PrepareBoxes(e)) << e.error.location << "/" << e.error.reason;
    ASSERT_TRUE(e.conflicts.AllocConflictBuffers(e.error));
    e.viaTypes[1].word[2] = 40000;
    e.viaTypes[1].word[29] = 30000;
    e.viaTypes[1].word[5] = 36000;
    e.viaTypes[1].word[lrt::kViaDiameterWord] = 40000;
    // Paths on every fourth node: a horizontal and a vertical leg with a via
    // between them.
    for (int32_t n = 1; n <= nodes; n += 4) {
      lrt::NodeEntry& node = e.nodes[n];
      const int32_t len = 50000 + 1000 * (n % 97);
      int32_t v = e.vertices.StartPinPath(node, node.x, node.y, 0, 10000 + n % 7, 2);
      v = e.vertices.InsertVertexAfter(v, node.x + len, node.y, 1, 8000, 29);
      v = e.vertices.InsertVertexAfter(v, node.x + len, node.y - len, 0, 8000, 29);
      ASSERT_NE(v, 0);
      e.vertices.CommitPinPaths(node);
      ASSERT_TRUE(lrt::InsertPathIntoGrid(e, n));
    }
  }

  // --- The independent check: exact boxes at quarter turns ---------------
  static lrt::BoundingBox Box(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    return {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
  }
  // A pad offset turned by a quarter-turn angle, x negated when mirrored.
  static std::pair<int32_t, int32_t> Turn(int32_t x, int32_t y, int32_t angle, bool mirror) {
    for (int32_t a = 0; a < angle; a += 90) std::tie(x, y) = std::make_pair(-y, x);
    return {mirror ? -x : x, y};
  }
  static bool Overlap(const lrt::BoundingBox& a, const lrt::BoundingBox& b) {
    return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
  }

  // Every hit of an axis-parallel probe on the layers (or on one layer).
  // The probe is widened by 5: pads are tested against its box grown by half
  // that width rounded up and kept inside the frame, copper bands against
  // its band of half that width.
  static std::set<Hit> BruteForce(const lrt::Segment& s, uint32_t layers, int32_t onlyLayer) {
    const Engine& e = E();
    std::set<Hit> hits;
    const int32_t w = s.width + 5, up = (w + 1) / 2, half = w / 2;
    const lrt::BoundingBox line = Box(s.x0, s.y0, s.x1, s.y1);
    const lrt::BoundingBox probe{line.x0 - half, line.y0 - half, line.x1 + half, line.y1 + half};
    const lrt::BoundingBox clamped{std::max(line.x0 - up, 1), std::max(line.y0 - up, 1),
                                   std::min(line.x1 + up, kSize - 1), std::min(line.y1 + up, kSize - 1)};
    for (int32_t n = 1; n <= e.nodeCount; ++n) {
      const lrt::NodeEntry& node = e.nodes[n];
      const bool mirror = (node.flags & lrt::kNodeMirrored) != 0;
      for (int32_t layer = 2; layer <= 29; ++layer) {
        const int32_t index = mirror ? 31 - layer : layer;
        if (onlyLayer ? layer != onlyLayer : !((layers >> layer) & 1)) continue;
        for (int32_t i = e.padStacks[node.padStack].word[index]; i; i = e.padStackItems[i].next) {
          const lrt::PadStackItemEntry& it = e.padStackItems[i];
          lrt::BoundingBox b;
          if ((it.shape & 15) == lrt::kShapeCircle) {
            auto [cx, cy] = Turn(it.a, it.b, node.angle, mirror);
            b = {node.x + cx - it.c, node.y + cy - it.c, node.x + cx + it.c, node.y + cy + it.c};
          } else {
            auto [ax, ay] = Turn(it.a, it.b, node.angle, mirror);
            auto [cx, cy] = Turn(it.c, it.d, node.angle, mirror);
            b = Box(node.x + ax, node.y + ay, node.x + cx, node.y + cy);
            if ((it.shape & 15) == lrt::kShapeLine) {
              const int32_t g = (it.e + 1) / 2;
              b = {b.x0 - g, b.y0 - g, b.x1 + g, b.y1 + g};
            }
          }
          if (Overlap(b, clamped)) hits.insert({4, onlyLayer ? 0 : layer, n, i});
        }
      }
      // Paths: every vertex in order; bands of half the width.
      for (int32_t v = node.routedPath; v; v = e.vertices[v].next) {
        const lrt::Vertex& a = e.vertices[v];
        if (a.viaType) {
          for (int32_t layer = 2; layer <= 29; ++layer) {
            if (onlyLayer ? layer != onlyLayer : !((layers >> layer) & 1)) continue;
            const int32_t h = e.viaTypes[a.viaType].word[a.layer] / 2;
            if (Overlap({a.x - h, a.y - h, a.x + h, a.y + h}, probe))
              hits.insert({2, onlyLayer ? 0 : layer, n, v});
            if (onlyLayer) break;
          }
        }
        if (!a.next) continue;
        const lrt::Vertex& b = e.vertices[a.next];
        if (onlyLayer && a.layer != onlyLayer) continue;
        const int32_t h = a.width / 2;
        const lrt::BoundingBox band{std::min(a.x, b.x) - h, std::min(a.y, b.y) - h, std::max(a.x, b.x) + h,
                                    std::max(a.y, b.y) + h};
        if (Overlap(band, probe)) hits.insert({1, onlyLayer ? 0 : a.layer, n, v});
      }
    }
    return hits;
  }

  static std::set<Hit> Found(bool layerProbe) {
    const Engine& e = E();
    std::set<Hit> found;
    const lrt::ConflictEntry* c = layerProbe ? e.conflicts.LayerEntries() : e.conflicts.Entries();
    const int32_t count = layerProbe ? e.conflicts.layerCount : e.conflicts.count;
    for (int32_t i = 1; i <= count; ++i) {
      const bool fresh =
          found.insert({c[i].kind, layerProbe ? 0 : c[i].layer, c[i].node, c[i].object}).second;
      EXPECT_TRUE(fresh) << "hit listed twice: node " << c[i].node;
    }
    return found;
  }
};

TEST_F(ProbeBoard, BothProbesAgreeWithTheBruteForceCheckOnRandomBoards) {
  for (uint32_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    Ctx().CloseBoard(false);
    Ctx().params = {};
    Build(1500, seed);
    std::mt19937 rng(seed * 7);
    std::uniform_int_distribution<int32_t> pos(-100000, kSize + 100000), len(0, 600000);
    for (int32_t probeNo = 0; probeNo < 40; ++probeNo) {
      const int32_t x = pos(rng), y = pos(rng), l = len(rng), w = 1000 + len(rng) / 10;
      const bool horizontal = probeNo % 2 == 0;
      const int32_t layer = probeNo % 3 == 0 ? 29 : 2;
      lrt::Segment probe{x, y, horizontal ? x + l : x, horizontal ? y : y + l, w, layer << 3};
      lrt::Segment copy = probe;
      ASSERT_TRUE(lrt::CollectConflicts(E(), copy));
      EXPECT_EQ(copy.width, w);
      EXPECT_EQ(Found(false), BruteForce(probe, E().params.enabledLayers, 0)) << "probe " << probeNo;
      copy = probe;
      ASSERT_TRUE(lrt::CollectLayerConflicts(E(), copy));
      EXPECT_EQ(Found(true), BruteForce(probe, 0, layer)) << "layer probe " << probeNo;
    }
  }
}

TEST_F(ProbeBoard, MoreThan999NodesInOneProbeAreEachFoundOnce) {
  Build(1400, 9, 700000);
  E().params.enabledLayers = 1u << 2;
  const lrt::Segment original{0, 0, 800000, 0, 1600000, 2 << 3};
  lrt::Segment probe = original;
  ASSERT_TRUE(lrt::CollectConflicts(E(), probe));
  const std::set<Hit> found = Found(false);
  std::set<int32_t> pads;
  for (const Hit& h : found)
    if (std::get<0>(h) == 4) pads.insert(std::get<2>(h));
  EXPECT_GT(pads.size(), 999u);
  EXPECT_EQ(found, BruteForce(original, E().params.enabledLayers, 0));
  EXPECT_EQ(E().error.location, 0);
}

TEST_F(ProbeBoard, TheConflictBuffersHold2999Entries) {
  // With only layer 2 enabled, each node's pad stack 1 gives one entry.
  for (auto [nodes, ok] : {std::pair{2999, true}, std::pair{3000, false}}) {
    SCOPED_TRACE(nodes);
    Ctx().CloseBoard(false);
    Ctx().params = {};
    Build(nodes, 5, 700000);
    for (int32_t n = 1; n <= nodes; ++n) {
      E().nodes[n].padStack = 1;
      E().nodes[n].flags = 0;
      lrt::RemovePathFromGrid(E(), n);
      E().nodes[n].routedPath = 0;
    }
    lrt::Segment probe{0, 0, 800000, 0, 1600000, 2 << 3};
    E().params.enabledLayers = 1u << 2;
    EXPECT_EQ(lrt::CollectConflicts(E(), probe), ok);
    if (!ok) {
      EXPECT_EQ(std::make_pair(E().error.location, E().error.reason), std::make_pair(2, 112u));
    }
    EXPECT_EQ(probe.width, 1600000);
    E().error = {};
    EXPECT_EQ(lrt::CollectLayerConflicts(E(), probe), ok);
    if (!ok) {
      EXPECT_EQ(std::make_pair(E().error.location, E().error.reason), std::make_pair(414, 116u));
    }
  }
}

}  // namespace

// A via type outside the table has no hole: nothing to keep apart, nothing
// read beside the table; a drilled type is still kept apart from its net's
// via.
TEST_F(ProbeBoard, HolesOfTheNetAreKeptApartOnlyForAViaTypeOfTheTable) {
  Build(8, 3);
  Engine& e = E();
  e.viaTypes[1].word[lrt::kViaDrillWord] = 20000;
  const lrt::Vertex& via = e.vertices[e.vertices.NextLiveVertex(e.nodes[1].routedPath)];
  ASSERT_EQ(via.viaType, 1);
  const lrt::Point beside{via.x + 10000, via.y};
  EXPECT_FALSE(lrt::HolesOfTheNetKeepClearance(e, 1, beside, 1, 25400));
  for (int32_t type : {-1, 0, lrt::kViaTypeEntries, 255})
    EXPECT_TRUE(lrt::HolesOfTheNetKeepClearance(e, 1, beside, type, 25400)) << type;
}
