// Cover functions: ordering by distance with ties by id, true size against
// thin lines, hidden layers, walks writing through the first call's
// reference, component texts, and a generated board against a brute-force scan.
#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <tuple>

#include "tests/platform/kernel/draw_fixture.h"

namespace {

class Covers : public DrawTest {};

TEST_F(Covers, BendPointsAndViasComeByDistanceThenById) {
  ASSERT_EQ(DB_CreateDataBase("Covers", "MAINHIER", "MAINPAGE"), 1);
  // Ids 1..4 at distances 30, 10, 10, 50 from the origin; 5 beyond the aperture.
  const int32_t at[5][2] = {{30, 0}, {0, 10}, {-10, 0}, {0, -50}, {100, 0}};
  for (const auto& p : at) {
    T_CreateBendPoint(0, 1, p[0], p[1]);
    V_CreateVia(0, 1, p[0], p[1], 9, -1);  // no pad stack: a disc of radius 1
  }
  EXPECT_EQ(T_CoverBendPoint(0, 0, 60), 2);
  EXPECT_EQ(T_CoverNextBendPoint(), 3);
  EXPECT_EQ(T_CoverNextBendPoint(), 1);
  EXPECT_EQ(T_CoverNextBendPoint(), 4);
  EXPECT_EQ(T_CoverNextBendPoint(), 0);
  EXPECT_EQ(T_CoverNextBendPoint(), 0);
  EXPECT_EQ(V_CoverVia(0, 0, 60), 2);
  EXPECT_EQ(V_CoverNextVia(), 3);
  // A via deleted during the walk is skipped.
  ASSERT_EQ(OM_Delete(DB_ViaMap(), 1), 1);
  EXPECT_EQ(V_CoverNextVia(), 4);
  EXPECT_EQ(V_CoverNextVia(), 0);
  EXPECT_EQ(T_CoverBendPoint(0, 0, 5), 0);
}

TEST_F(Covers, TracesAreWideUnlessThinAndHiddenLayersAreNotHit) {
  BuildBoard();
  // The first segment of trace 1 runs along y = 600000 on layer 2, 25,400 wide.
  struct Case {
    const char* what;
    int32_t mode;
    uint32_t shown;
    int32_t y;
    int32_t trace;
  } cases[] = {
      {"inside the width", 4, 0xFFFFFFFF, 610000, 1},
      {"inside the width, thin", 0x24, 0xFFFFFFFF, 610000, 0},
      {"on the centre line, thin", 0x24, 0xFFFFFFFF, 600000, 1},
      {"layer 2 hidden", 4, ~(1u << 2), 600000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    G_SetDrawMode(c.mode);
    ShowLayers(c.shown);
    int32_t seg = -1;
    EXPECT_EQ(T_CoverTrace(450000, c.y, 0, seg), c.trace);
    if (c.trace != 0) {
      EXPECT_EQ(seg, 2);
    }
  }
  // The outline is hit whatever the layers.
  ShowLayers(0);
  int32_t seg = 0;
  EXPECT_EQ(T_CoverTrace(1400000, 450000, 10, seg), -1);
  EXPECT_EQ(DB_GetCoverDistance(), 0);
  EXPECT_EQ(T_CoverTrace(1400007, 450000, 10, seg), -1);
  EXPECT_EQ(DB_GetCoverDistance(), 7);
}

TEST_F(Covers, AWalkWritesEachHitThroughTheFirstCallsReference) {
  BuildBoard();
  // An arc hit: the bend point (700000, 600000) starts the arc segment to the via.
  int32_t seg = 0;
  ASSERT_EQ(T_CoverTrace(800000, 470000, 200000, seg), 1);
  EXPECT_EQ(seg, 4);  // the via record, after the arc record 3
  int32_t entry = -1;
  // U1's pad 2 (454000, 600000) and its body; U2 far away.
  ASSERT_EQ(L_CoverComponent(454000, 600000, 1000, entry), 1);
  EXPECT_EQ(entry, 2);
  EXPECT_EQ(L_CoverNextComponent(), 0);
  ASSERT_EQ(L_CoverComponent(150000, 520000, 1000, entry), 1);
  EXPECT_EQ(entry, 0);  // the body only
  // Both components within a large aperture, U2 by its nearer pad.
  ASSERT_EQ(L_CoverComponent(700000, 450000, 2000000, entry), 1);
  const int32_t first = entry;
  EXPECT_EQ(L_CoverNextComponent(), 2);
  EXPECT_NE(entry, 0);
  EXPECT_NE(first, 0);
  EXPECT_EQ(L_CoverNextComponent(), 0);
}

TEST_F(Covers, ComponentTextsAreFoundWhereTheyAreDrawn) {
  BuildBoard();
  int32_t comp = 0;
  ASSERT_EQ(L_CoverCompText(2, 0, 0, 0, comp), 0);  // the index is built before the text comes
  ASSERT_NE(OA_Add(L_CompTextArray(2), I_MakeText(0, 120000, 0, 10000, 10000, "U2", 2, 96, 5000)), 0);
  S_SetCompLocation(0, 0, 0, 0);
  // Draw U2's name alone and take a pixel of it as the point to pick.
  const int32_t hdc = Surface(300, 200);
  ASSERT_EQ(G_OpenDC(hdc, View(5000, 300, 200, 700000, 450000, 4)), 1);
  ASSERT_EQ(L_DrawCompAllTexts(2, 2), 1);
  const std::vector<uint32_t> px = Pixels(hdc);
  const auto it = std::find_if(px.begin(), px.end(), [](uint32_t p) { return p != 0; });
  ASSERT_NE(it, px.end());
  int32_t point[2] = {static_cast<int32_t>((it - px.begin()) % 300),
                      static_cast<int32_t>((it - px.begin()) / 300)};
  ASSERT_EQ(G_DPtoLP(point), 1);
  EXPECT_EQ(L_CoverCompText(2, point[0], point[1], 5000, comp), 1);
  EXPECT_EQ(comp, 2);
  comp = 0;
  EXPECT_EQ(L_CoverCompText(2, 0, 120000, 1000, comp), 0);  // its local position is not where it is drawn
  EXPECT_EQ(comp, 0);
}

TEST_F(Covers, ArrayItemsAndNodes) {
  BuildBoard();
  S_SetCompLocation(0, 0, 0, 0);
  // The silk rectangle of the package (outline, 12,000 wide) around (0, 0).
  EXPECT_EQ(OA_Cover(S_SymbolItemArray(1), 1, -100000, 0, 0), 1);
  EXPECT_EQ(OA_Cover(S_SymbolItemArray(1), 1, 0, 0, 1000), 0);  // inside an unfilled outline
  ShowLayers(~1u);
  EXPECT_EQ(OA_Cover(S_SymbolItemArray(1), 1, -100000, 0, 0), 0);
  ShowLayers(0xFFFFFFFF);
  int32_t net = 0;
  EXPECT_EQ(N_CoverNode(454000 + 50000, 600000, 0, net), 3);  // on U1 pad 2
  EXPECT_EQ(net, 1);
  EXPECT_EQ(N_CoverNode(454000 + 70000, 600000, 0, net), 0);
}

// A generated board: components with one round pad and a rectangular body,
// a node on the pad of every third one, checked against a scan written out
// here; then again after components and nodes came and went.
TEST_F(Covers, AGeneratedBoardGivesTheSameHitsAsABruteForceScan) {
  ASSERT_EQ(DB_CreateDataBase("Big", "MAINHIER", "MAINPAGE"), 1);
  ASSERT_EQ(S_CreateSymbol(1, "PKG"), 1);
  ASSERT_EQ(O_Mask(S_Symbol(1), KRN_SYMBOL_PACKAGE, KRN_SYMBOL_KIND_MASK), 1);
  const int32_t pad = S_MakePadStack();
  S_ChangePadStackHole(pad, 10000, 0);
  AddPadDisc(pad, 96 + 2, 20000);
  OM_Add(S_SymbolPadStackMap(1), pad, 1);
  S_InsertEntry(1, 0, 50000, 0);
  S_ChangeEntryPA(1, 1, 1, 0, 0);
  AddRectangle(1, 96, -30000, -20000, 60000, 40000, 0);
  ASSERT_EQ(N_CreateNet(0, 0, "N"), 1);
  N_SetNodeView(KRN_VIEW_LAYOUT);
  std::mt19937 rng(7);
  std::uniform_int_distribution<int32_t> coord(0, 20000000);
  struct Comp {
    int32_t id, x, y, rotation;
    bool node;  // node id = component id, on pad 1
  };
  std::map<int32_t, Comp> comps;  // the live components
  std::vector<Comp> gone;
  auto create = [&](int32_t i) {
    const Comp c{i, coord(rng), coord(rng), 90000 * static_cast<int32_t>(rng() % 4), i % 3 == 0};
    ASSERT_EQ(L_CreateComponent(i, ("C" + std::to_string(i)).c_str(), 1, 0, 1, 1, c.x, c.y, c.rotation), i);
    if (c.node) {
      ASSERT_EQ(N_CreateNode(1, i, 0, 0, i, 1), i);
    }
    comps[i] = c;
  };
  const int32_t n = 30000;
  for (int32_t i = 1; i <= n; ++i) create(i);
  auto padAt = [](const Comp& c) {
    const double q = c.rotation * M_PI / 180000.0;
    return std::pair(c.x + std::round(50000 * std::cos(q)), c.y + std::round(50000 * std::sin(q)));
  };
  auto expected = [&](int32_t x, int32_t y, int32_t a) {
    std::vector<std::tuple<double, int32_t, int32_t>> hits;
    for (const auto& [id, c] : comps) {
      const auto [px, py] = padAt(c);
      const double dp = std::max(0.0, std::hypot(x - px, y - py) - 20000);
      if (dp <= a) {
        hits.emplace_back(dp, c.id, 1);
        continue;
      }
      const bool turned = c.rotation % 180000 != 0;
      const double hw = turned ? 20000 : 30000, hh = turned ? 30000 : 20000;
      const double bx1 = std::min<double>(c.x - hw, c.x), bx2 = c.x + hw, by1 = c.y - hh, by2 = c.y + hh;
      const double dx = std::max({bx1 - x, 0.0, x - bx2}), dy = std::max({by1 - y, 0.0, y - by2});
      const double db = std::hypot(dx, dy);
      if (db <= a) hits.emplace_back(db, c.id, 0);
    }
    std::sort(hits.begin(), hits.end());
    return hits;
  };
  auto expectedNode = [&](int32_t x, int32_t y, int32_t a) {
    std::pair<double, int32_t> best{INFINITY, 0};
    for (const auto& [id, c] : comps) {
      if (!c.node) continue;
      const auto [px, py] = padAt(c);
      const double dp = std::max(0.0, std::hypot(x - px, y - py) - 20000);
      if (dp <= a) best = std::min(best, std::pair(dp, id));
    }
    return best.second;
  };
  std::uniform_int_distribution<int32_t> aperture(0, 60000);
  auto probe = [&](const Comp& near) {
    const int32_t x = near.x + static_cast<int32_t>(rng() % 120000) - 60000;
    const int32_t y = near.y + static_cast<int32_t>(rng() % 120000) - 60000;
    const int32_t a = aperture(rng);
    SCOPED_TRACE(testing::Message() << x << "," << y << " a " << a);
    const auto want = expected(x, y, a);
    int32_t entry = -1;
    std::vector<std::pair<int32_t, int32_t>> got;
    for (int32_t id = L_CoverComponent(x, y, a, entry); id != 0; id = L_CoverNextComponent())
      got.emplace_back(id, entry);
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].first, std::get<1>(want[i])) << i;
      EXPECT_EQ(got[i].second, std::get<2>(want[i])) << i;
    }
    int32_t net = 0;
    const int32_t node = N_CoverNode(x, y, a, net);
    EXPECT_EQ(node, expectedNode(x, y, a));
    EXPECT_EQ(net, node != 0 ? 1 : 0);
  };
  auto live = [&] {
    auto it = comps.begin();
    std::advance(it, rng() % comps.size());
    return it->second;
  };
  for (int i = 0; i < 60; ++i) probe(live());

  // Components deleted (with or without their node), nodes deleted, new
  // components with nodes: the index follows each without a rebuild.
  for (int i = 0; i < 400; ++i) {
    Comp c = live();
    if (i % 2 == 0 && c.node) {
      ASSERT_EQ(OM_Delete(N_NodeMap(1), c.id), 1);
      comps[c.id].node = false;
      if (i % 4 == 0) continue;
    }
    ASSERT_EQ(OM_Delete(DB_LayCompMap(), c.id), 1);
    comps.erase(c.id);
    gone.push_back(c);
  }
  for (int32_t i = n + 1; i <= n + 300; ++i) create(i);
  for (int i = 0; i < 40; ++i) {
    probe(live());
    probe(comps.at(n + 1 + static_cast<int32_t>(rng() % 300)));
    probe(gone[rng() % gone.size()]);
  }
}

}  // namespace

namespace {

// Each change of geometry is seen by the next cover: the object is hit at its
// new place and no longer at its old one.
TEST_F(Covers, ChangesOfGeometryAreSeenByTheNextCover) {
  BuildBoard();
  int32_t entry = 0, seg = 0;
  ASSERT_EQ(L_CoverComponent(200000, 600000, 0, entry), 1);  // U1 pad 1
  ASSERT_EQ(T_CoverTrace(450000, 600000, 0, seg), 1);
  struct Case {
    const char* what;
    void (*change)();
    int32_t (*hitNew)();
    int32_t (*hitOld)();
  } cases[] = {
      {"component moved", [] { O_ChangePosition(L_Component(1), 200000, 5000000); },
       [] {
         int32_t e = 0;
         return L_CoverComponent(200000, 5000000, 0, e);
       },
       [] {
         int32_t e = 0;
         return L_CoverComponent(200000, 600000, 0, e);
       }},
      {"its trace following it", [] {},
       [] {
         int32_t s = 0;
         return T_CoverTrace(450000, 2800000, 0, s);
       },
       [] {
         int32_t s = 0;
         return T_CoverTrace(450000, 600000, 0, s);
       }},
      {"via moved, its trace following it", [] { O_ChangePosition(V_Via(1), 850000, -450000); },
       [] {
         int32_t s = 0;
         return V_CoverVia(850000, -450000, 0) + T_CoverTrace(975000, -75000, 0, s);
       },
       [] { return V_CoverVia(850000, 450000, 0); }},
      {"component to the other side",
       [] { O_Mask(L_Component(1), KRN_COMP_SOLDER_SIDE, KRN_COMP_SOLDER_SIDE); },
       [] {
         int32_t e = 0;
         return L_CoverComponent(-54000, 5000000, 0, e);
       },
       [] {
         int32_t e = 0;
         return L_CoverComponent(454000, 5000000, 0, e);
       }},
      {"component turned", [] { L_ChangeCompDispAttr(1, 90000, 0); },
       [] {
         int32_t e = 0;
         return L_CoverComponent(200000, 5254000, 0, e);
       },
       [] {
         int32_t e = 0;
         return L_CoverComponent(-54000, 5000000, 0, e);
       }},
      {"bend point moved", [] { O_ChangePosition(T_BendPoint(1), 700000, 7000000); },
       [] {
         int32_t s = 0;
         return T_CoverTrace(700000, 7000000, 0, s);
       },
       [] {
         int32_t s = 0;
         return T_CoverTrace(450000, 600000, 0, s);
       }},
      {"record deleted", [] { T_DeleteRecord(1, 1); },
       [] {
         int32_t s = 0;
         return T_CoverTrace(700000, 7000000, 0, s);
       },
       [] {
         int32_t s = 0;
         return T_CoverTrace(450000, 3800000, 0, s);
       }},
      {"outline segment widened", [] { T_ChangeRecordWidth(-1, 1, 200000); },
       [] {
         int32_t s = 0;
         return T_CoverTrace(700000, 90000, 0, s);
       },
       [] {
         int32_t s = 0;
         return T_CoverTrace(700000, 110000, 0, s);
       }},
      {"bend point given back to its heap", [] { AddToHeap(0, 1, KRN_HEAP_BEND_POINTS); },
       [] { return T_CoverBendPoint(700000, 7000000, 0) == 0 ? 1 : 0; }, [] { return 0; }},
      {"via deleted", [] { OM_Delete(DB_ViaMap(), 1); },
       [] { return V_CoverVia(850000, 450000, 0) == 0 ? 1 : 0; }, [] { return 0; }},
      {"package pad grown: its users and their nodes",
       [] { AddPadDisc(OM_Object(S_SymbolPadStackMap(1), 1), 96 + 2, 200000); },
       [] {
         int32_t e = 0, net = 0;
         return L_CoverComponent(950000, 300000, 0, e) == 2 && N_CoverNode(950000, 300000, 0, net) == 2 ? 1
                                                                                                        : 0;
       },
       [] { return 0; }},
      {"component deleted: it and its node", [] { OM_Delete(DB_LayCompMap(), 2); },
       [] {
         int32_t e = 0, net = 0;
         return L_CoverComponent(950000, 300000, 0, e) + N_CoverNode(1100000, 300000, 0, net) == 0 ? 1 : 0;
       },
       [] { return 0; }},
      {"node created on a new component",
       [] {
         L_CreateComponent(7, "U7", 1, 0, 1, 1, 3000000, 3000000, 0);
         N_CreateNode(1, 9, 0, 0, 7, 2);
       },
       [] {
         int32_t net = 0;
         return N_CoverNode(3254000, 3000000, 0, net) == 9 ? 1 : 0;
       },
       [] {
         int32_t net = 0;
         return N_CoverNode(3000000, 3000000, 0, net);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    EXPECT_NE(c.hitNew(), 0);
    EXPECT_EQ(c.hitOld(), 0);
  }
}

// Many small components with nodes, and traces; a view onto a part of the board culls
// what lies outside, and shows exactly what a view of the whole board shows there.
TEST_F(Covers, ACulledDrawEqualsAnUnculledOnePixelForPixel) {
  BuildBoard();
  for (int32_t i = 0; i < 200; ++i) {
    const int32_t x = (i % 20) * 300000 - 2000000, y = (i / 20) * 300000 - 1000000;
    ASSERT_EQ(L_CreateComponent(0, ("R" + std::to_string(i)).c_str(), 1, 0, 1, 1, x, y, (i % 4) * 90000),
              i + 3);
    ASSERT_EQ(T_CreateTrace(0, 1, 1), i + 2);
    T_InsertRecord(i + 2, 0, KRN_REC_BEND, T_CreateBendPoint(0, 1, x, y), 2 + i % 28, 20000 + i * 100);
    T_InsertRecord(i + 2, 0, KRN_REC_BEND, T_CreateBendPoint(0, 1, x + 900000, y + 250000), 2 + i % 28,
                   20000);
    V_CreateVia(0, 1, x + 150000, y - 90000, 1, -1);
    ASSERT_EQ(N_CreateNode(1, i + 4, 0, 0, i + 3, 1 + i % 2), i + 4);
  }
  const int32_t z = 4000;
  const int32_t part = Surface(120, 80), whole = Surface(2000, 1200);
  for (int32_t mode : {4, 5}) {
    SCOPED_TRACE(mode);
    rt::gdi::ClearSurface(part, 0);
    rt::gdi::ClearSurface(whole, 0);
    ASSERT_EQ(G_OpenDC(part, View(z, 120, 80, 510000, 210000, mode)), 1);
    DrawBoard();
    N_DrawAllNodes(0);
    G_CloseDC();
    ASSERT_EQ(G_OpenDC(whole, View(z, 2000, 1200, 510000, 210000, mode)), 1);
    DrawBoard();
    N_DrawAllNodes(0);
    G_CloseDC();
    const std::vector<uint32_t> a = Pixels(part), b = Pixels(whole);
    int differ = 0;
    for (int32_t y = 0; y < 80; ++y)
      for (int32_t x = 0; x < 120; ++x) differ += a[y * 120 + x] != b[(y + 560) * 2000 + x + 940];
    EXPECT_EQ(differ, 0);
    EXPECT_GT(CountNot(a, 0), 1000);
  }
}

}  // namespace
