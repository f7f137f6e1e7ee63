// The save of routed paths that share stretches: each shared stretch is
// written by one of the paths, and the saved copper joins every connection
// the engine counts routed, whatever order the net's pins are written in.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "router/engine/exports.h"
#include "router/engine/path_tidying.h"
#include "tests/router/engine/board_fixture.h"
#include "tests/router/saved_design_check.h"
#include "tests/router/saved_trace_records.h"

namespace {

// Saves hand-laid routes of a single net and reads the saved design back, to see that stretches
// shared by several paths are written once and still join the pins. Each test builds a board in
// the database, loads it into the engine, sets the nodes' partners and lays their paths, then
// calls LRT_ToQarto and examines the saved traces. The load must come before the paths, as they
// hang on engine nodes, and the save before the checks. Two tests repeat the whole run for each
// order of the net's pins, since the outcome must not depend on it.
class WriteBack : public lrt_test::EngineBoard {
 protected:
  int32_t NodeOf(int32_t component) {
    // Nodes count from 1, and 0 means not found. A partner of 0 also means no partner, so a failed
    // lookup would quietly become a missing connection. The first match is enough, as each
    // component here has one pin.
    for (int32_t n = 1; n <= E().nodeCount; ++n)
      if (E().nodes[n].component == component) return n;
    return 0;
  }
};

// A runs straight to its partner Q through J; B ends at A over the stretch
// J..A; Q leaves through a via at J for S. Q's via at J made the junction
// before A or B was written, and both left the stretch J..A to the other.
TEST_F(WriteBack, AStretchSharedByThreePathsIsWritten) {
  enum Role { kA, kB, kQ, kS };
  // Has to start in ascending order: next_permutation then visits all 24 orders and returns false
  // when it wraps round to this one.
  std::array<int32_t, 4> order = {kA, kB, kQ, kS};  // the roles in the net's pin order
  do {
    SCOPED_TRACE("pin order " + std::to_string(order[0]) + std::to_string(order[1]) +
                 std::to_string(order[2]) + std::to_string(order[3]));
    // gtest has already run SetUp once, so the board is taken down before it is built again; the
    // last round's board is left for gtest's own TearDown.
    TearDown();
    SetUp();
    Outline(0, 0, 4000000, 4000000);
    ASSERT_EQ(OM_Add(DB_PadStackMap(), RoundPadStack(30000, {2, 29}, 25000), 1), 1);  // via type 1
    Package(1, {{0, 0}}, {RoundPadStack(30000, {2, 29}, 30000)});
    // Indexed by Role. J is no pin but the point (2000000, 2000000), halfway between A and Q.
    const lrt::Point at[4] = {{3000000, 2000000}, {3000000, 3500000}, {1000000, 2000000}, {3000000, 500000}};
    std::vector<lrt_test::Pin> pins;
    // Only the order changes from round to round: a role keeps its place and its component number,
    // role + 1.
    for (int32_t role : order) {
      Component(role + 1, 1, at[role].x, at[role].y);
      pins.push_back({role + 1, 1});
    }
    Net(1, "N1", pins);
    EnableLayers({2, 29});
    ASSERT_TRUE(Load()) << Codes().first << "/" << Codes().second;
    const int32_t a = NodeOf(kA + 1), b = NodeOf(kB + 1), q = NodeOf(kQ + 1), s = NodeOf(kS + 1);
    E().nodes[a].partner = q;
    E().nodes[b].partner = a;
    E().nodes[q].partner = s;
    E().nodes[s].partner = 0;
    constexpr int32_t kWidth = 10000;
    // A's path has no point at J, so the two paths below meet it in the middle of a segment.
    LayPath(a, {{3000000, 2000000, 2}, {1000000, 2000000, 2}}, kWidth);
    // A point whose layer differs from the one before it stands for a via: B arrives at J on layer
    // 29 and goes on to A on layer 2, over the same copper as half of A's path.
    LayPath(b, {{3000000, 3500000, 29}, {2000000, 3500000, 29}, {2000000, 2000000, 2}, {3000000, 2000000, 2}},
            kWidth);
    // Shares the other half of A's segment, from Q to J on layer 2, then changes to layer 29 at J
    // and ends at S.
    LayPath(q, {{1000000, 2000000, 2}, {2000000, 2000000, 29}, {2000000, 500000, 29}, {3000000, 500000, 29}},
            kWidth);
    ASSERT_EQ(LRT_ToQarto(), 1) << Codes().first << "/" << Codes().second;
    const saved_design::Report saved = saved_design::CheckSavedDesign(kWidth);
    // Four pins of one net take 4 - 1 = 3 connections.
    EXPECT_EQ(saved.connections, 3);
    EXPECT_EQ(saved.joined, 3) << saved.Describe();
  } while (std::next_permutation(order.begin(), order.end()));
}

// A runs to Q and B to S; both paths run together between the same two bend
// points in their middles. The stretch is written once: the path written
// second is two traces that end on the first one's bend points.
TEST_F(WriteBack, AStretchTwoPathsRunTogetherIsWrittenOnce) {
  Outline(0, 0, 4000000, 4000000);
  Package(1, {{0, 0}}, {RoundPadStack(30000, {2, 29}, 30000)});
  const lrt::Point at[4] = {{1000000, 1000000}, {3000000, 1000000}, {1000000, 3000000}, {3000000, 3000000}};
  std::vector<lrt_test::Pin> pins;
  for (int32_t c = 0; c < 4; ++c) {
    Component(c + 1, 1, at[c].x, at[c].y);
    pins.push_back({c + 1, 1});
  }
  Net(1, "N1", pins);
  EnableLayers({2, 29});
  ASSERT_TRUE(Load()) << Codes().first << "/" << Codes().second;
  const int32_t a = NodeOf(1), q = NodeOf(2), b = NodeOf(3), s = NodeOf(4);
  // Two separate pairs, A with Q and B with S; nothing but the shared stretch links them.
  E().nodes[a].partner = q;
  E().nodes[q].partner = 0;
  E().nodes[b].partner = s;
  E().nodes[s].partner = 0;
  constexpr int32_t kWidth = 10000;
  // The shared stretch runs from (1500000, 2000000) to (2500000, 2000000), and this path reaches
  // it from y = 1000000. These points carry no layer of their own; the 2 after them gives it for
  // the whole path.
  LayPath(a,
          {{1000000, 1000000},
           {1500000, 1000000},
           {1500000, 2000000},
           {2500000, 2000000},
           {2500000, 1000000},
           {3000000, 1000000}},
          2, kWidth);
  LayPath(b,
          {{1000000, 3000000},
           {1500000, 3000000},
           {1500000, 2000000},
           {2500000, 2000000},
           {2500000, 3000000},
           {3000000, 3000000}},
          2, kWidth);
  ASSERT_EQ(LRT_ToQarto(), 1) << Codes().first << "/" << Codes().second;
  const saved_design::Report saved = saved_design::CheckSavedDesign(kWidth);
  EXPECT_EQ(saved.repeatedSegments, 0);
  // Three, though only two partners were set: the shared stretch ties both pairs together, so all
  // four pins form one group.
  EXPECT_EQ(saved.connections, 3);
  EXPECT_EQ(saved.joined, 3) << saved.Describe();
}

// Paths of one net that run over one another's pins or along one another
// (or along a fanout, or back along itself), at any angle: every stretch is
// saved once, whatever order the net's pins are written in, every pin is
// still named by a trace, every record lies on the paths and no trace ends
// in a stub to nowhere.
TEST_F(WriteBack, EverySegmentIsWrittenOnceAndEveryPinNamed) {
  using lrt::PointEntry;
  // One pin of a case and what is laid from it. An empty routed or fanout means that none is laid;
  // the role's index plus 1 is its component number.
  struct Role {
    lrt::Point at;
    int32_t partner;  // role index, -1 for none
    std::vector<PointEntry> routed, fanout;
    // The fanout's bends in line left marked as a refused trial leaves them.
    bool refusedTrial = false;
  };
  // Each case is a small board with one net, where a routed path starts at its role's place and
  // ends at its partner's. In the first, role 0 goes from y = 2000000 up to role 1 at y = 3000000,
  // while role 1's path comes down over role 0's pin to y = 1000000: the stretch between the two
  // pins belongs to both paths and may be saved just once.
  const struct {
    const char* what;
    std::vector<Role> roles;
  } cases[] = {
      {"a path over the pin of the path it ends at",
       {{{2000000, 2000000}, 1, {{2000000, 2000000, 2}, {2000000, 3000000, 2}}, {}},
        {{2000000, 3000000}, 2, {{2000000, 3000000, 2}, {2000000, 1000000, 2}, {3000000, 1000000, 2}}, {}},
        {{3000000, 1000000}, -1, {}, {}}}},
      {"a fanout over its partner's pin",
       {{{2000000, 2000000},
         1,
         {{2000000, 2000000, 2}, {2000000, 3000000, 2}},
         {{2000000, 2000000, 2}, {2000000, 3000000, 2}, {2500000, 3000000, 29}}},
        {{2000000, 3000000}, -1, {}, {}}}},
      {"two paths ending along a third",
       {{{2000000, 1000000}, 3, {{2000000, 1000000, 2}, {2000000, 3000000, 2}}, {}},
        {{3000000, 1500000}, 0, {{3000000, 1500000, 2}, {2000000, 1500000, 2}, {2000000, 1000000, 2}}, {}},
        {{1000000, 2500000}, 0, {{1000000, 2500000, 2}, {2000000, 2500000, 2}, {2000000, 1000000, 2}}, {}},
        {{2000000, 3000000}, -1, {}, {}}}},
      {"a path straight through the corner two other paths of its net turn at, all three to one pin",
       {{{2000000, 1000000}, 3, {{2000000, 1000000, 2}, {2000000, 3000000, 2}}, {}},
        {{1000000, 2000000}, 3, {{1000000, 2000000, 2}, {2000000, 2000000, 2}, {2000000, 3000000, 2}}, {}},
        {{3000000, 2000000}, 3, {{3000000, 2000000, 2}, {2000000, 2000000, 2}, {2000000, 3000000, 2}}, {}},
        {{2000000, 3000000}, -1, {}, {}}}},
      {"a path along the middle of another",
       {{{2000000, 1000000}, 1, {{2000000, 1000000, 2}, {2000000, 3000000, 2}}, {}},
        {{2000000, 3000000}, -1, {}, {}},
        {{3000000, 1500000},
         3,
         {{3000000, 1500000, 2}, {2000000, 1500000, 2}, {2000000, 2500000, 2}, {1000000, 2500000, 2}},
         {}},
        {{1000000, 2500000}, -1, {}, {}}}},
      {"a slanted path along the middle of another",
       {{{1000000, 1000000}, 1, {{1000000, 1000000, 2}, {3000000, 3000000, 2}}, {}},
        {{3000000, 3000000}, -1, {}, {}},
        {{3000000, 1500000},
         3,
         {{3000000, 1500000, 2}, {1500000, 1500000, 2}, {2500000, 2500000, 2}, {1000000, 2500000, 2}},
         {}},
        {{1000000, 2500000}, -1, {}, {}}}},
      {"a path turning straight back over its corner",
       {{{2000000, 1000000},
         1,
         {{2000000, 1000000, 2}, {2000000, 2000000, 2}, {1800000, 2000000, 2}, {3000000, 2000000, 2}},
         {}},
        {{3000000, 2000000}, -1, {}, {}}}},
      {"a path turning straight back onto another path of its net, which runs on through the turn's foot",
       {{{2000000, 3500000},
         1,
         {{2000000, 3500000, 2}, {2000000, 1500000, 2}, {2000000, 2000000, 2}, {3000000, 2000000, 2}},
         {}},
        {{3000000, 2000000}, -1, {}, {}},
        {{1000000, 2000000}, 1, {{1000000, 2000000, 2}, {3000000, 2000000, 2}}, {}}}},
      {"a path running past its partner's pin and back to it",
       {{{2000000, 1000000}, 1, {{2000000, 1000000, 2}, {2000000, 2500000, 2}, {2000000, 2000000, 2}}, {}},
        {{2000000, 2000000}, -1, {}, {}}}},
      {"a path running past its partner's pin and back, a step of no length at the turn",
       {{{2000000, 1000000},
         1,
         {{2000000, 1000000, 2}, {2000000, 2500000, 2}, {2000000, 2500000, 2}, {2000000, 2000000, 2}},
         {}},
        {{2000000, 2000000}, -1, {}, {}}}},
      {"a path coming back along itself over its own pin",
       {{{2000000, 2000000},
         1,
         {{2000000, 2000000, 2},
          {3000000, 2000000, 2},
          {3000000, 2500000, 29},
          {2500000, 2500000, 2},
          {2500000, 2000000, 2},
          {1000000, 2000000, 2}},
         {}},
        {{1000000, 2000000}, -1, {}, {}}}},
      {"a path coming back along itself over its own via, another path of its net joining it on the way",
       {{{1000000, 2000000},
         2,
         {{1000000, 2000000, 29},
          {2000000, 2000000, 2},
          {2500000, 2000000, 2},
          {2500000, 1500000, 2},
          {2000000, 1500000, 2},
          {2000000, 3000000, 2}},
         {}},
        {{3000000, 1000000},
         2,
         {{3000000, 1000000, 2},
          {2500000, 1000000, 2},
          {2500000, 1500000, 2},
          {2000000, 1500000, 2},
          {2000000, 3000000, 2}},
         {}},
        {{2000000, 3000000}, -1, {}, {}}}},
      {"a path turning at a place it later changes layer at, another path of its net turning there",
       {{{1000000, 2000000},
         2,
         {{1000000, 2000000, 2},
          {2000000, 2000000, 2},
          {2000000, 1500000, 2},
          {3000000, 1500000, 2},
          {3000000, 2000000, 2},
          {2000000, 2000000, 29},
          {2000000, 3000000, 29}},
         {}},
        {{2500000, 2500000}, 3, {{2500000, 2500000, 2}, {2000000, 2000000, 2}, {1500000, 2500000, 2}}, {}},
        {{2000000, 3000000}, -1, {}, {}},
        {{1500000, 2500000}, -1, {}, {}}}},
      {"a path with a step of no length after its via, another path of its net running through there",
       {{{1000000, 2000000},
         1,
         {{1000000, 2000000, 2}, {2000000, 2000000, 29}, {2000000, 2000000, 29}, {3000000, 2000000, 29}},
         {}},
        {{3000000, 2000000}, -1, {}, {}},
        {{2000000, 1000000}, 3, {{2000000, 1000000, 29}, {2000000, 3000000, 29}}, {}},
        {{2000000, 3000000}, -1, {}, {}}}},
      {"a path along part of its pin's fanout",
       {{{2000000, 1000000},
         1,
         {{2000000, 1000000, 2}, {2000000, 1500000, 2}, {3000000, 1500000, 2}},
         {{2000000, 1000000, 2}, {2000000, 2000000, 2}, {2500000, 2000000, 29}}},
        {{3000000, 1500000}, -1, {}, {}}}},
      {"a path along its pin's fanout and on",
       {{{2000000, 1000000},
         1,
         {{2000000, 1000000, 2}, {2000000, 2000000, 2}, {3000000, 2000000, 2}},
         {{2000000, 1000000, 2}, {2000000, 1500000, 2}, {2500000, 1500000, 29}}},
        {{3000000, 2000000}, -1, {}, {}}}},
      {"a path along its pin's fanout, a bend of the fanout in line left by a refused trial",
       {{{2000000, 1000000},
         1,
         {{2000000, 1000000, 2}, {2000000, 2500000, 2}, {3000000, 2500000, 2}},
         {{2000000, 1000000, 2}, {2000000, 1500000, 2}, {2000000, 2000000, 2}, {2500000, 2000000, 29}},
         true},
        {{3000000, 2500000}, -1, {}, {}}}},
  };
  constexpr int32_t kWidth = 10000;
  for (const auto& c : cases) {
    std::vector<int32_t> order(c.roles.size());
    // Ascending, as next_permutation needs to reach every order: 2 roles give 2 orders, 3 give 6
    // and 4 give 24.
    std::iota(order.begin(), order.end(), 0);
    do {
      std::string roles;
      for (int32_t r : order) roles += std::to_string(r);
      SCOPED_TRACE(std::string(c.what) + ", pin order " + roles);
      // The engine still holds the paths and marks of the round before, so each order starts on a
      // new board.
      TearDown();
      SetUp();
      Outline(0, 0, 4000000, 4000000);
      ASSERT_EQ(OM_Add(DB_PadStackMap(), RoundPadStack(30000, {2, 29}, 25000), 1), 1);  // via type 1
      Package(1, {{0, 0}}, {RoundPadStack(30000, {2, 29}, 30000)});
      std::vector<lrt_test::Pin> pins;
      for (int32_t r : order) {
        Component(r + 1, 1, c.roles[r].at.x, c.roles[r].at.y);
        pins.push_back({r + 1, 1});
      }
      Net(1, "N1", pins);
      EnableLayers({2, 29});
      ASSERT_TRUE(Load()) << Codes().first << "/" << Codes().second;
      for (std::size_t r = 0; r < c.roles.size(); ++r) {
        const Role& role = c.roles[r];
        const int32_t node = NodeOf(static_cast<int32_t>(r) + 1);
        // Turns an index into roles, with -1 for none, into a node number, with 0 for none.
        E().nodes[node].partner = role.partner < 0 ? 0 : NodeOf(role.partner + 1);
        // LayPath leaves what it lays in the node's routedPath, so the fanout is laid first, moved
        // to fanoutPath, and the field emptied for the real path that follows.
        if (!role.fanout.empty()) {
          LayPath(node, role.fanout, kWidth);
          E().nodes[node].fanoutPath = E().nodes[node].routedPath;
          E().nodes[node].routedPath = 0;
        }
        if (!role.routed.empty()) LayPath(node, role.routed, kWidth);
        // Has to follow the laying, as it marks vertices already there. In the one case that asks
        // for it, the fanout's bend at y = 1500000 lies in line between y = 1000000 and y =
        // 2000000.
        if (role.refusedTrial) lrt::MarkRedundantVertices(E(), node);
      }
      ASSERT_EQ(LRT_ToQarto(), 1) << Codes().first << "/" << Codes().second;
      const saved_design::Report saved = saved_design::CheckSavedDesign(kWidth);
      EXPECT_EQ(saved.overlappingSegments, 0) << saved.Describe();
      EXPECT_TRUE(saved.violations.empty()) << saved.Describe();
      EXPECT_EQ(saved.joined, saved.connections) << saved.Describe();
      // Every pin named; no trace ending on a bend point no other trace
      // names (a stub to nowhere), none with two records at one place (a
      // piece of no length).
      std::set<int32_t> named;
      std::multiset<int32_t> bends;
      std::vector<int32_t> endBends;
      // Every record lies on the paths laid: one naming an object of another
      // kind stood elsewhere on the board.
      const auto onLaidPaths = [&](int64_t x, int64_t y) {
        // Compares places only, not layers. Testing k + 1 < size() gives an empty path no rounds,
        // where an unsigned size() - 1 would wrap to a huge number.
        for (const Role& role : c.roles)
          for (const auto* path : {&role.routed, &role.fanout})
            for (std::size_t k = 0; k + 1 < path->size(); ++k) {
              const PointEntry &a = (*path)[k], &b = (*path)[k + 1];
              // The two products are equal when the point is on the line through a and b; the
              // ranges then limit it to the segment. From (1000000, 1000000) to (3000000,
              // 3000000), the point (1500000, 1500000) gives 2000000 * 500000 on both sides, too
              // much for 32 bits, hence the int64_t parameters. A step of no length has 0 on both
              // sides and matches its own point alone.
              if ((b.x - a.x) * (y - a.y) == (b.y - a.y) * (x - a.x) && std::min(a.x, b.x) <= x &&
                  x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= y && y <= std::max(a.y, b.y))
                return true;
            }
        return false;
      };
      saved_design::ForEachTraceRecord([&](int32_t t, const TraceRecord& trace, int32_t i,
                                           const TraceVertexRecord& r, const TraceVertexRecord* before) {
        if (before) {
          EXPECT_FALSE(r.x == before->x && r.y == before->y) << "trace " << t << " record " << i;
        }
        EXPECT_TRUE(onLaidPaths(r.x, r.y))
            << "trace " << t << " record " << i << " at " << r.x << ", " << r.y;
        if (r.Kind() == KRN_REC_NODE) named.insert(r.ref);
        // Leaves the callback for this record only; a trace may well end on something other than a
        // bend point.
        if (r.Kind() != KRN_REC_BEND) return;
        bends.insert(r.ref);
        if (i == 1 || i == trace.recordCount) endBends.push_back(r.ref);
      });
      EXPECT_EQ(named.size(), c.roles.size());
      // The end's own record is already counted in bends, so 1 means a stub, and 2 or more that
      // another record meets it there.
      for (const int32_t b : endBends) EXPECT_GT(bends.count(b), 1u) << "bend point " << b;
    } while (std::next_permutation(order.begin(), order.end()));
  }
}

}  // namespace
