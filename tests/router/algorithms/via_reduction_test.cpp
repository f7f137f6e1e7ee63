// Via reduction on a board of one through-hole connection laid with a layer
// detour, optionally crossed by one trace of another net on each layer: the
// pass takes every via off that it can, never unroutes the connection or
// adds a via, and keeps the clearance; a path with only the via it needs
// comes back as it was; reduce status 0 only prepares and leaves the
// caller's routed value; a net left out of routing keeps its path; two vias
// closer than their diameter and twice the clearance both go; a via mark on
// the end vertex changes no layer; a path turned back over its partner's pin
// is saved with no trace of no length.
#include <gtest/gtest.h>

#include <vector>

#include "router/algorithms/via_reduction.h"
#include "router/engine/bucket_grid.h"
#include "router/engine/exports.h"
#include "router/engine/grid_paths.h"
#include "router/engine/path_tidying.h"
#include "tests/router/algorithms/clearance_check.h"
#include "tests/router/engine/board_fixture.h"
#include "tests/router/saved_design_check.h"
#include "tests/router/saved_trace_records.h"

namespace {

using lrt_test::EngineBoard;

constexpr int32_t kClearance = 10000, kWidth = 10000, kVia = 60000;
constexpr int32_t M = 1000000;
constexpr int32_t kY = 2 * M, kFromX = 2 * M, kToX = 4 * M;
constexpr int32_t kCross2 = 2700000, kCross29 = 3300000;  // x of the other nets' traces

struct Bend {
  int32_t x, y, via, layer;
};

class ViaReduction : public EngineBoard {
 protected:
  void SetUp() override {
    EngineBoard::SetUp();
    Package(1, {{0, 0}}, {RoundPadStack(20000, {2, 29}, 20000)});
    const int32_t at[6][2] = {{kFromX, kY},     {kToX, kY},    {kCross2, M},
                              {kCross2, 3 * M}, {kCross29, M}, {kCross29, 3 * M}};
    for (int32_t c = 0; c < 6; ++c) Component(c + 1, 1, at[c][0], at[c][1]);
    Net(1, "N1", {{1, 1}, {2, 1}});
    Net(2, "N2", {{3, 1}, {4, 1}});
    Net(3, "N3", {{5, 1}, {6, 1}});
    Outline(0, 0, 6 * M, 4 * M);
    EnableLayers({2, 29});
    ASSERT_TRUE(Load());
    lrt::Engine& e = E();
    for (int32_t node = 1; node <= e.nodeCount; ++node)
      if (e.nodes[node].component >= 1 && e.nodes[node].component <= 6) pins_[e.nodes[node].component] = node;
    e.params.clearance = kClearance;
    e.params.preferredAxis[2] = 1;
    e.params.preferredAxis[29] = 2;
    e.params.wrongLimit = 100000;
    for (int32_t layer : {2, 29, lrt::kViaDiameterWord}) e.viaTypes[1].word[layer] = kVia;
    for (int32_t net = 1; net <= 3; ++net) {
      e.nets[net].viaType = 1;
      e.nets[net].width = kWidth;
      e.nets[net].layerMask = (1 << 2) | (1 << 29);
    }
    for (int32_t c : {1, 3, 5}) {
      e.nodes[pins_[c]].partner = pins_[c + 1];
      e.nodes[pins_[c + 1]].partner = 0;
      e.nodes[pins_[c]].nextInOrder = e.nodes[pins_[c + 1]].nextInOrder = 0;
    }
    e.orderHead = pins_[1];
  }

  void Clear(int32_t pin) {
    lrt::Engine& e = E();
    if (!e.nodes[pin].routedPath) return;
    lrt::RemovePathFromGrid(e, pin);
    e.vertices.FreePinPath(e.nodes[pin]);
  }

  void Lay(int32_t pin, const std::vector<Bend>& bends) {
    lrt::Engine& e = E();
    Clear(pin);
    int32_t v = e.vertices.StartPinPath(e.nodes[pin], bends[0].x, bends[0].y, 0, kWidth, bends[0].layer);
    for (std::size_t i = 1; i < bends.size(); ++i)
      v = e.vertices.InsertVertexAfter(v, bends[i].x, bends[i].y, bends[i].via, kWidth, bends[i].layer);
    ASSERT_NE(v, 0);
    ASSERT_TRUE(e.vertices.CommitPinPaths(e.nodes[pin]));
    ASSERT_TRUE(lrt::InsertPathIntoGrid(e, pin));
  }

  // The connection's detour: over to layer 29 between the crossings of the
  // other nets' traces and back to layer 2 beyond them.
  void LayDetour() {
    Lay(pins_[1], {{kFromX, kY, 0, 2}, {2500000, kY, 1, 29}, {3 * M, kY, 1, 2}, {kToX, kY, 0, 2}});
  }

  void LayCrossings() {
    Lay(pins_[3], {{kCross2, M, 0, 2}, {kCross2, 3 * M, 0, 2}});
    Lay(pins_[5], {{kCross29, M, 0, 29}, {kCross29, 3 * M, 0, 29}});
  }

  int32_t Vias() const {
    int32_t n = 0;
    for (int32_t v = E().nodes[pins_[1]].routedPath; v; v = E().vertices.NextLiveVertex(v))
      n += E().vertices[v].viaType ? 1 : 0;
    return n;
  }

  lrt::Point End() const {
    int32_t v = E().nodes[pins_[1]].routedPath, last = v;
    for (; v; v = E().vertices.NextLiveVertex(v)) last = v;
    return last ? lrt::Point{E().vertices[last].x, E().vertices[last].y} : lrt::Point{};
  }

  // The front end's loop over the pass; the routed value of each step.
  static std::vector<int32_t> RunPass(int32_t routedIn) {
    std::vector<int32_t> reported;
    int32_t routed = routedIn, done = 0;
    EXPECT_EQ(LRT_ViaReduceFirst(&routed, &done), 1);
    reported.push_back(routed);
    while (!done) {
      EXPECT_EQ(LRT_ViaReduceNext(&routed, &done), 1);
      reported.push_back(routed);
    }
    return reported;
  }

  int32_t pins_[7] = {};
};

TEST_F(ViaReduction, ThePassTakesOffEveryViaItCanAndNeverUnroutesOrAddsOne) {
  struct Case {
    int32_t status;
    bool crossed;
    int32_t vias;  // one via is needed to pass both crossings
  };
  for (const Case& c : {Case{2, false, 0}, Case{1, false, 0}, Case{2, true, 1}, Case{1, true, 1}}) {
    lrt::Engine& e = E();
    e.params.reduceStatus = c.status;
    Clear(pins_[3]);
    Clear(pins_[5]);
    if (c.crossed) LayCrossings();
    LayDetour();
    ASSERT_EQ(lrt_test::Violations(kClearance, "laid"), 0);
    const std::vector<int32_t> reported = RunPass(0);
    EXPECT_EQ(reported.front(), 1) << c.status << " " << c.crossed;
    EXPECT_EQ(Vias(), c.vias) << c.status << " " << c.crossed;
    EXPECT_EQ(e.vertices[e.nodes[pins_[1]].routedPath].x, kFromX);
    EXPECT_EQ(End(), (lrt::Point{kToX, kY}));
    EXPECT_EQ(lrt_test::Violations(kClearance, "via reduction"), 0);
    EXPECT_EQ(e.passCursor, 0);
  }
}

TEST_F(ViaReduction, APathWithOnlyTheViaItNeedsComesBackAsItWas) {
  lrt::Engine& e = E();
  LayCrossings();
  const std::vector<Bend> needed = {{kFromX, kY, 0, 29}, {3 * M, kY, 1, 2}, {kToX, kY, 0, 2}};
  for (int32_t status : {1, 2}) {
    e.params.reduceStatus = status;
    Lay(pins_[1], needed);
    EXPECT_EQ(RunPass(0).front(), 1);
    std::vector<Bend> after;
    for (int32_t v = e.nodes[pins_[1]].routedPath; v; v = e.vertices.NextLiveVertex(v))
      after.push_back({e.vertices[v].x, e.vertices[v].y, e.vertices[v].viaType, e.vertices[v].layer});
    ASSERT_EQ(after.size(), needed.size()) << status;
    for (std::size_t i = 0; i < needed.size(); ++i)
      EXPECT_TRUE(after[i].x == needed[i].x && after[i].y == needed[i].y && after[i].via == needed[i].via &&
                  after[i].layer == needed[i].layer)
          << status << " " << i;
  }
}

TEST_F(ViaReduction, WhatAStepReportsAndLeaves) {
  lrt::Engine& e = E();
  LayCrossings();
  // Status 0: the first call prepares only; no step touches routed.
  LayDetour();
  e.params.reduceStatus = 0;
  for (int32_t routed : RunPass(7)) EXPECT_EQ(routed, 7);
  EXPECT_LT(Vias(), 2);
  EXPECT_EQ(lrt_test::Violations(kClearance, "preparation"), 0);
  // A net left out of routing keeps its path and reports it.
  LayDetour();
  e.params.reduceStatus = 1;
  e.nets[1].flags |= lrt::kNetLeftOut;
  EXPECT_EQ(RunPass(0).front(), 1);
  EXPECT_EQ(Vias(), 2);
}

// A path of one layer whose end vertex carries the via mark (as routed paths
// into a drilled pin do, the end vertex's layer unset): the mark changes no
// layer, and every stretch stays on a copper layer after the pass.
TEST_F(ViaReduction, AViaMarkOnTheEndVertexLeavesThePathOnItsLayer) {
  lrt::Engine& e = E();
  for (int32_t status : {0, 1, 2}) {
    e.params.reduceStatus = status;
    Lay(pins_[1], {{kFromX, kY, 0, 29}, {3 * M, kY, 0, 29}, {kToX, kY, 1, 0}});
    ASSERT_EQ(lrt_test::Violations(kClearance, "laid"), 0);
    RunPass(0);
    int32_t stretches = 0;
    for (int32_t v = e.nodes[pins_[1]].routedPath; e.vertices.NextLiveVertex(v);
         v = e.vertices.NextLiveVertex(v)) {
      ++stretches;
      const int32_t layer = e.vertices[v].layer;
      EXPECT_TRUE(layer == 2 || layer == 29) << status << ": layer " << layer;
    }
    EXPECT_GT(stretches, 0);
    EXPECT_EQ(End(), (lrt::Point{kToX, kY}));
    EXPECT_EQ(lrt_test::Violations(kClearance, "via reduction"), 0);
  }
}

// A path coming down onto its partner's pin on layer 29, past it to a via
// and back to the pin on layer 2: the pass puts it on layer 2, where the
// via's stretch turns straight back. Its tip went and left the two ends at
// the pin's place, and the saved trace named the pin twice in a row: a
// trace of no length on the film.
TEST_F(ViaReduction, APathTurnedBackOverItsPartnersPinIsSavedWithNoPieceOfNoLength) {
  lrt::Engine& e = E();
  e.params.reduceStatus = 2;
  Lay(pins_[1], {{kFromX, kY, 0, 29},
                 {kFromX, kY + M / 2, 0, 29},
                 {kToX, kY + M / 2, 0, 29},
                 {kToX, kY, 0, 29},
                 {kToX + 300000, kY, 1, 2},
                 {kToX, kY, 0, 2}});
  RunPass(0);
  EXPECT_EQ(Vias(), 0);
  ASSERT_EQ(LRT_ToQarto(), 1);
  int32_t records = 0;
  saved_design::ForEachTraceRecord([&](int32_t t, const TraceRecord&, int32_t i, const TraceVertexRecord& r,
                                       const TraceVertexRecord* before) {
    ++records;
    if (before) {
      EXPECT_FALSE(r.x == before->x && r.y == before->y) << "trace " << t << " record " << i;
    }
  });
  EXPECT_EQ(records, 4);
  const saved_design::Report saved = saved_design::CheckSavedDesign(kClearance);
  EXPECT_EQ(saved.joined, 1) << saved.Describe();  // the other nets' connections are not routed
  EXPECT_TRUE(saved.violations.empty()) << saved.Describe();
}

TEST_F(ViaReduction, TwoViasCloserThanTheirDiameterAndTwiceTheClearanceBothGo) {
  lrt::Engine& e = E();
  for (const auto& [k, vias] :
       std::vector<std::pair<int32_t, int32_t>>{{kVia + 2 * kClearance - 1, 0}, {kVia + 2 * kClearance, 2}}) {
    Lay(pins_[1], {{kFromX, kY, 0, 2}, {3 * M, kY, 1, 29}, {3 * M + k, kY, 1, 2}, {kToX, kY, 0, 2}});
    lrt::SimplifyRoutedPath(e, pins_[1]);
    EXPECT_EQ(Vias(), vias) << k;
    for (int32_t v = e.nodes[pins_[1]].routedPath; v && !vias; v = e.vertices.NextLiveVertex(v))
      EXPECT_EQ(e.vertices[v].layer, 2) << k;
    EXPECT_EQ(End(), (lrt::Point{kToX, kY}));
  }
}

}  // namespace
