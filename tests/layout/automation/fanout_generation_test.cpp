// Fanout generation on small boards: which pads get a fanout, where its via
// or bend point lands for each escape rule, what the conflict search finds
// and where it stops, the progress lines, and what stays behind when a
// fanout is refused.
#include "layout/automation/fanout/fanout_generation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "frame/system_tables.h"
#include "layout/automation/fanout/fanout_pads.h"
#include "platform/kernel.h"
#include "tests/layout/automation/fanout_board.h"

namespace {

using layed::FanoutNetRecord;

// What a fanout made: the end's kind and place, the gap and width of its records.
struct Fanout {
  int32_t kind = 0;  // KRN_REC_VIA or KRN_REC_BEND
  int32_t x = 0, y = 0;
  int32_t gap = 0;
  int32_t width = 0;
  int32_t layer = 0;
  bool operator==(const Fanout&) const = default;
};

class FanoutGeneration : public layedtest::FanoutBoard {
 protected:
  static constexpr int32_t kNet = 1;
  void SetUp() override {
    FanoutBoard::SetUp();
    MakeVia(1, 60000, 60000);
    ASSERT_NE(N_CreateNet(kNet, 0, "SIG"), 0);
  }
  // The fanout traces by the node they reach.
  static std::map<int32_t, Fanout> Fanouts() {
    std::map<int32_t, Fanout> made;
    const int32_t map = DB_TraceMap();
    int32_t cursor = OM_GetFirst(map);
    for (int32_t t = OM_SearchMask(map, cursor, 0, 0); t != 0; t = OM_SearchMask(map, cursor, 0, 0)) {
      TraceVertexRecord end, node;
      if (t < 1 || T_ReadRecord(t, 1, end) == 0 || T_ReadRecord(t, 2, node) == 0 ||
          node.Kind() != KRN_REC_NODE)
        continue;
      EXPECT_EQ(node.gap, end.gap);
      made[node.ref] = {end.Kind(), end.x, end.y, end.gap, node.width, node.layer};
    }
    return made;
  }
  std::vector<std::string> Run(const std::vector<FanoutNetRecord>& nets) {
    lines_.clear();
    result_ = layed::RunFanoutGeneration(nets, [this](const std::string& line) { lines_.push_back(line); });
    return lines_;
  }
  // Every trace and via removed.
  static void ClearCopper() {
    for (int32_t map : {DB_TraceMap(), DB_ViaMap()}) {
      int32_t cursor = OM_GetFirst(map);
      for (int32_t id = OM_SearchMask(map, cursor, 0, 0); id != 0; id = OM_SearchMask(map, cursor, 0, 0))
        if (id > 0) OM_Delete(map, id);
    }
  }

  std::vector<std::string> lines_;
  layed::FanoutRunResult result_;
};

// U1: a 10 x 4 mm frame of pads 100,000 x 40,000; U2: a square frame of
// 40,000 pads; J1 drilled; U3 on the solder side; U2's fourth pad connected.
TEST_F(FanoutGeneration, OutwardEscapesFollowTheFrameAndSkipPadsThatGetNone) {
  MakePackage(1, 100000, 40000, 0, {{-450000, 180000}, {450000, -180000}, {0, 0}});
  MakePackage(2, 40000, 40000, 0, {{300000, 0}, {0, 300000}, {-300000, 0}, {0, -300000}});
  MakePackage(3, 40000, 40000, 30000, {{0, 0}});
  Component(1, "U1", 1, 2000000, 2000000);
  Component(2, "U2", 2, 4000000, 2000000);
  Component(3, "J1", 3, 1000000, 4000000);
  Component(4, "U3", 1, 4000000, 4000000, true);
  for (int32_t k = 1; k <= 3; ++k) Node(kNet, k, 1, k);
  for (int32_t k = 1; k <= 4; ++k) Node(kNet, 10 + k, 2, k);
  Node(kNet, 21, 3, 1);
  Node(kNet, 22, 4, 1);
  ASSERT_NE(O_Mask(N_Node(kNet, 14), 4, 4), 0);
  // The net's pour holds U2's third pad: a bend point, and no gap.
  Pour(kNet, 2, {{3600000, 1900000}, {3800000, 1900000}, {3800000, 2100000}, {3600000, 2100000}});
  FanoutNetRecord r = Record(kNet);
  r.escapeDirection = 1;
  ASSERT_EQ(r.minLength, 30000);

  Run({r});
  constexpr int32_t via = KRN_REC_VIA, bend = KRN_REC_BEND, gap = 30480, w = 12700;
  const std::map<int32_t, Fanout> want = {
      {1, {via, 1550000, 2230000, gap, w, 2}},   // above the centre line: up
      {2, {via, 2450000, 1770000, gap, w, 2}},   // below: down
      {3, {via, 2000000, 1950000, gap, w, 2}},   // on it: down
      {11, {via, 4350000, 2000000, gap, w, 2}},  // right of the centre: 0 degrees
      {12, {via, 3950000, 2300000, gap, w, 2}},  // on it: 180 degrees
      {13, {bend, 3650000, 2000000, 0, w, 2}},
  };
  EXPECT_EQ(Fanouts(), want);
  for (int32_t node : {1, 2, 3, 11, 12, 13}) {
    NodeRecord n;
    ASSERT_EQ(N_ReadNode(kNet, node, n), 1);
    EXPECT_EQ(n.status & 4, 4) << node;
  }
  ASSERT_FALSE(lines_.empty());
  EXPECT_EQ(lines_.front(), " Routing: U2, 1 0 deg. OK ( Left to route: 5 )");
  EXPECT_EQ(lines_.back(), " Routing: U1, 3 270 deg. OK ( Left to route: 0 )");
  EXPECT_EQ(result_.pending, 0);

  // Every pad has its connection now: nothing is collected again.
  Run({r});
  EXPECT_TRUE(lines_.empty());
  EXPECT_EQ(Fanouts().size(), want.size());
}

TEST_F(FanoutGeneration, EscapeRulesGiveTheDirectionsTriedInTurn) {
  MakePackage(1, 100000, 40000, 0, {{-450000, 180000}, {450000, -180000}});
  MakePackage(2, 40000, 40000, 0, {{300000, 0}, {-300000, 0}, {0, 300000}, {0, -300000}});
  Component(1, "U1", 1, 2000000, 2000000);
  Component(2, "U2", 2, 4000000, 2000000);
  Node(kNet, 1, 1, 1);
  Node(kNet, 2, 1, 2);
  Node(kNet, 3, 2, 1);
  Node(kNet, 4, 2, 2);
  struct Case {
    int32_t escape;
    std::vector<int32_t> directions;  // of U1.1, U1.2, U2.1, U2.2
  };
  using layed::kEscape0, layed::kEscape90, layed::kEscape180, layed::kEscape270;
  const Case cases[] = {
      {1, {kEscape90, kEscape270, kEscape0, kEscape180}},
      {2, {kEscape270, kEscape90, kEscape180, kEscape0}},
      {4, {kEscape90 | kEscape270, kEscape90 | kEscape270, kEscape0 | kEscape180, kEscape0 | kEscape180}},
      {8, {15, 15, 15, 15}},
      {3, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.escape);
    FanoutNetRecord r = Record(kNet);
    r.escapeDirection = c.escape;
    layed::FanoutSide side;
    side.layer = 2;
    layed::CollectFanoutPads(r, side);
    std::vector<int32_t> allowed;
    for (const layed::FanoutPad& p : side.pads) allowed.push_back(p.allowed);
    EXPECT_EQ(allowed, c.directions);
  }
}

// Measuring the pads of a solder-side part leaves no placement transform
// behind for the picks and reads that follow.
TEST_F(FanoutGeneration, CollectingPadsLeavesThePlacementTransformUnset) {
  MakePackage(1, 100000, 40000, 0, {{-450000, 180000}, {450000, -180000}});
  Component(1, "U1", 1, 2000000, 2000000, true);
  Node(kNet, 1, 1, 1);
  FanoutNetRecord r = Record(kNet);
  r.side = layed::kFanoutSolderSide;
  layed::FanoutSide side;
  side.layer = 29;
  layed::CollectFanoutPads(r, side);
  ASSERT_FALSE(side.pads.empty());
  int32_t point[2] = {300000, 100000};
  I_LPtoAP(point);
  EXPECT_EQ(point[0], 300000);
  EXPECT_EQ(point[1], 100000);
}

// One pad of U4 escaping right (0 degrees) from its edge at x 6,320,000
// with min 0.5 mm, max 1 mm and a clearance of 0.2 mm, so 50,000, 60,000 ..
// 100,000 are tried; a square via of 60,000 then needs 62,427 free about its
// centre (half its diagonal and the clearance) from pads and vias (the
// obstacle vias' pads are such squares too), and 100,000 from traces.
TEST_F(FanoutGeneration, TheConflictSearchStepsOutUntilThePlaceIsFree) {
  MakePackage(2, 40000, 40000, 0, {{300000, 0}, {0, 300000}, {-300000, 0}, {0, -300000}});
  Component(4, "U4", 2, 6000000, 2000000);
  Node(kNet, 1, 4, 1);
  constexpr int32_t edge = 6320000, y = 2000000;
  struct Case {
    const char* what;
    bool via;              // an obstacle via
    int32_t viaDx, viaDy;  // from the pad's edge
    int32_t traceLayer;    // a trace under the pad, 0 none
    int32_t clearance;
    int32_t want;  // the distance of the fanout, 0 none
  };
  const Case cases[] = {
      {"nothing near", false, 0, 0, 0, 20000, 50000},
      // At 60,000 the two squares would come 15,000 apart.
      {"a via 75,000 above the edge", true, 0, 75000, 0, 20000, 80000},
      // The circle about the via reaches the obstacle's corner up to 84,750.
      {"a via 60,000 above the edge", true, 0, 60000, 0, 20000, 90000},
      {"a via at the edge: the stub would run through it", true, 0, 0, 0, 20000, 0},
      {"a via in the way", true, 30000, 0, 0, 20000, 0},
      {"a trace on another layer", false, 0, 0, 3, 20000, 90000},
      {"a trace on the pad's layer", false, 0, 0, 2, 20000, 0},
      {"a clearance of 1 steps by 1", true, 0, 40000, 0, 1, 71233},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.via) {
      ASSERT_NE(V_CreateVia(0, 1, edge + c.viaDx, y + c.viaDy, 1, KRN_VIA_THROUGH_MASK), 0);
    }
    if (c.traceLayer != 0) Trace(c.traceLayer, 10000, {{6300000, 1900000}, {6300000, 2100000}});
    FanoutNetRecord r = Record(kNet);
    r.escapeDirection = 1;
    r.minLength = 50000;
    r.maxLength = 100000;
    r.checkConflicts = 1;
    r.clearance = c.clearance;
    const uint32_t shown = 0x2000000Fu;
    E_MemCopy(E_SysTable(11), &shown, 4);
    Run({r});
    uint32_t after = 0;
    E_MemCopy(&after, E_SysTable(11), 4);
    EXPECT_EQ(after, shown);  // the searches' mask is put back
    const std::map<int32_t, Fanout> made = Fanouts();
    if (c.want == 0) {
      EXPECT_TRUE(made.empty());
      EXPECT_EQ(result_.pending, 1);
      ASSERT_FALSE(lines_.empty());
      EXPECT_EQ(lines_.back(), " Routing: U4, 1 0 deg.failed ( Left to route: 1 )");
    } else {
      ASSERT_EQ(made.size(), 1u);
      EXPECT_EQ(made.at(1).x, edge + c.want);
      EXPECT_EQ(made.at(1).y, y);
    }
    ClearCopper();
  }
}

// The stub from the pad's edge to a via 150,000 beyond it: a pad of another
// component 18,650 beside it, or a trace or a copper line across it on the
// pad's layer, all out of the via's reach, stop the escape; a trace on
// another layer does not, and a copper line of no net beside the via's first
// place sends it further out.
// On the solder side the mirrored parts' pads lie on layer 29 and the stub
// leaves to the left.
TEST_F(FanoutGeneration, TheStubKeepsTheClearanceFromWhatItPasses) {
  MakePackage(2, 40000, 40000, 0, {{300000, 0}, {0, 300000}, {-300000, 0}, {0, -300000}});
  MakePackage(4, 40000, 40000, 0, {{0, 0}});
  constexpr int32_t y = 2000000;
  const struct {
    const char* what;
    bool solder;
    bool pad;
    int32_t traceLayer;                  // a trace across the stub, 0 none
    int32_t lineDx, lineDy, lineLength;  // a copper line up from there (from the edge), 0 none
    int32_t want;                        // the distance of the fanout, 0 none
  } cases[] = {{"nothing near", false, false, 0, 0, 0, 0, 150000},
               {"a pad beside the stub", false, true, 0, 0, 0, 0, 0},
               {"a trace across it", false, false, 2, 0, 0, 0, 0},
               {"a trace across it on another layer", false, false, 3, 0, 0, 0, 150000},
               {"a copper line across it", false, false, 0, 30000, -100000, 200000, 0},
               {"a copper line beside the via's place", false, false, 0, 150000, 55000, 60000, 190000},
               {"nothing near on the solder side", true, false, 0, 0, 0, 0, 150000},
               {"a pad beside the stub on the solder side", true, true, 0, 0, 0, 0, 0},
               {"a trace across it on the solder side", true, false, 29, 0, 0, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int32_t sign = c.solder ? -1 : 1, edge = 6000000 + sign * 320000;
    Component(4, "U4", 2, 6000000, y, c.solder);
    Node(kNet, 1, 4, 1);
    if (c.pad) Component(6, "U6", 4, edge + sign * 40000, y + 45000, c.solder);
    if (c.traceLayer != 0)
      Trace(c.traceLayer, 10000, {{edge + sign * 30000, y - 100000}, {edge + sign * 30000, y + 100000}});
    layed::EnsureBoardSymbols();
    const int32_t items = S_SymbolItemArray(layed::SpecialSymbolId(layed::kCopperOffset));
    if (c.lineDx != 0) {
      ItemRecord line;
      line.kind = KRN_ITEM_LINE;
      line.status = 1;
      line.layerByte = KRN_LAYOUT_LAYER_BYTE + 2;
      line.x = edge + sign * c.lineDx;
      line.y = y + c.lineDy;
      line.shape2 = c.lineLength;
      line.width = 10000;
      ASSERT_NE(OA_Add(items, I_MakeItem(line)), 0);
    }
    FanoutNetRecord r = Record(kNet);
    r.side = c.solder ? layed::kFanoutSolderSide : layed::kFanoutComponentSide;
    r.escapeDirection = 1;
    r.minLength = 150000;
    r.maxLength = 200000;
    r.checkConflicts = 1;
    r.clearance = 20000;
    Run({r});
    const std::map<int32_t, Fanout> made = Fanouts();
    if (c.want == 0) {
      EXPECT_TRUE(made.empty());
      EXPECT_EQ(result_.pending, 1);
    } else {
      ASSERT_EQ(made.size(), 1u);
      EXPECT_EQ(made.at(1).x, edge + sign * c.want);
    }
    ClearCopper();
    if (c.lineDx != 0) OA_Delete(items, OA_GetCount(items));
    OM_Delete(N_NodeMap(kNet), 1);
    for (int32_t id : {4, 6}) OM_Delete(DB_LayCompMap(), id);
  }
}

// A refused trace, via or bend point leaves nothing behind and the pad pending.
TEST_F(FanoutGeneration, ARefusedFanoutIsUndoneWhole) {
  MakePackage(2, 40000, 40000, 0, {{300000, 0}, {0, 300000}, {-300000, 0}, {0, -300000}});
  Component(4, "U4", 2, 6000000, 2000000);
  Node(kNet, 1, 4, 1);
  struct Case {
    const char* what;
    int32_t layedtest::KernelRefusals::*call;
    int32_t viasOutside;
  };
  const Case cases[] = {{"trace", &layedtest::KernelRefusals::traceCall, 1},
                        {"via", &layedtest::KernelRefusals::viaCall, 1},
                        {"bend point", &layedtest::KernelRefusals::bendPointCall, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    layedtest::Refuse().*c.call = 1;
    FanoutNetRecord r = Record(kNet);
    r.viasOutside = c.viasOutside;
    r.escapeDirection = 1;
    Run({r});
    layedtest::Refuse() = {};
    EXPECT_EQ(OM_GetCount(DB_TraceMap()), 0);
    EXPECT_EQ(OM_GetCount(DB_ViaMap()), 0);
    EXPECT_EQ(OM_GetCount(DB_BendPointMap()), 0);
    NodeRecord n;
    ASSERT_EQ(N_ReadNode(kNet, 1, n), 1);
    EXPECT_EQ(n.status & 4, 0);
    EXPECT_EQ(result_.pending, 1);
    ASSERT_FALSE(lines_.empty());
    EXPECT_EQ(lines_.front(), " Routing: U4, 1 0 deg.failed ( Left to route: 1 )");
  }
  // The same pad is made on the next run.
  Run({Record(kNet)});
  EXPECT_EQ(Fanouts().size(), 1u);
}

// The gap between two squares given by centre and half side (0 overlapping).
double RectangleGap(double ax, double ay, double aHalf, double bx, double by, double bHalf) {
  const double dx = std::max(0.0, std::abs(ax - bx) - aHalf - bHalf);
  const double dy = std::max(0.0, std::abs(ay - by) - aHalf - bHalf);
  return std::hypot(dx, dy);
}

// Distance from a point to a segment.
double ToSegment(double x, double y, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay;
  const double length = dx * dx + dy * dy;
  const double t = length == 0 ? 0 : std::clamp(((x - ax) * dx + (y - ay) * dy) / length, 0.0, 1.0);
  return std::hypot(x - (ax + t * dx), y - (ay + t * dy));
}

// A row of four pads 80,000 apart at their edges: a hit on the pad itself
// must not hide its neighbour, so only the last pad escapes sideways and the
// others go up; every via keeps the clearance from the other pads, vias and
// traces, measured here on the fixture's own geometry.
TEST_F(FanoutGeneration, NeighboursOfThePadItselfStopItsEscape) {
  const std::vector<std::pair<int32_t, int32_t>> entries = {{0, 0}, {120000, 0}, {240000, 0}, {360000, 0}};
  MakePackage(3, 40000, 40000, 0, entries);
  Component(5, "U5", 3, 0, 0);
  for (int32_t k = 1; k <= 4; ++k) Node(kNet, k, 5, k);
  FanoutNetRecord r = Record(kNet);  // any direction, 30,000 to 60,000
  r.maxLength = 100000;
  r.checkConflicts = 1;
  Run({r});
  const std::map<int32_t, Fanout> made = Fanouts();
  const std::map<int32_t, std::pair<int32_t, int32_t>> want = {
      {1, {0, 50000}}, {2, {120000, 50000}}, {3, {240000, 50000}}, {4, {410000, 0}}};
  ASSERT_EQ(made.size(), want.size());
  for (const auto& [node, at] : want) {
    EXPECT_EQ(made.at(node).x, at.first) << node;
    EXPECT_EQ(made.at(node).y, at.second) << node;
  }
  // The vias' pads are squares of 60,000: edge gaps to rectangles exactly, to
  // trace centre lines from the pad's corner at the worst.
  constexpr double half = 30000, clearance = 20320, halfWidth = 12700 / 2.0;
  const double corner = std::hypot(half, half);
  for (const auto& [node, via] : made) {
    for (size_t k = 0; k < entries.size(); ++k) {
      if (static_cast<int32_t>(k + 1) == node) continue;
      const double x = entries[k].first, y = entries[k].second;
      EXPECT_GE(RectangleGap(via.x, via.y, half, x, y, 20000), clearance);
    }
    for (const auto& [other, v] : made) {
      if (other == node) continue;
      EXPECT_GE(RectangleGap(via.x, via.y, half, v.x, v.y, half), clearance);
      const auto& pad = entries[static_cast<size_t>(other - 1)];
      EXPECT_GE(ToSegment(via.x, via.y, pad.first, pad.second, v.x, v.y) - corner - halfWidth, clearance);
    }
  }
}

}  // namespace
