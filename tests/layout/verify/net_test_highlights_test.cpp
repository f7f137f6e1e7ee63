// The net test's highlights as the kernel calls they make: diamonds for the
// unconnected nodes, the trace branches and pour outlines chosen for display,
// and the unroute lines between a net's markers, each by its flag.
#include "layout/verify/net_test_highlights.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "layout/verify/net_test_engine.h"
#include "platform/runtime/surface/surface.h"
#include "tests/layout/verify/net_test_board.h"

namespace {

namespace g = rt::gdi;
using Notes = std::vector<std::string>;

class NetTestHighlights : public layedtest::NetTestBoard {
 protected:
  void SetUp() override {
    NetTestBoard::SetUp();
    surface_ = g::CreateMemorySurface(200, 200);
    ASSERT_NE(surface_, 0);
    ViewRecord v;
    v.zoom = 1000;
    v.width = 200;
    v.height = 200;
    v.drawMode = KRN_DRAW_DRAW;
    ASSERT_EQ(G_OpenDC(surface_, v), 1);
    g::EnableDrawLog(surface_, true);
  }
  void TearDown() override {
    G_CloseDC();
    g::DeleteSurface(surface_);
    NetTestBoard::TearDown();
  }
  Notes Drawn() const {
    Notes notes;
    for (const g::DrawLogRecord& r : g::DrawLog(surface_))
      if (r.operation == "NOTE") notes.push_back(r.text);
    g::ClearDrawLog(surface_);
    return notes;
  }
  static layed::NetTestNodeRecord NodeAt(int32_t net, int32_t kind, int32_t x, int32_t y) {
    layed::NetTestNodeRecord n;
    n.netId = net;
    n.kind = kind;
    n.node.x = x;
    n.node.y = y;
    return n;
  }
  int32_t surface_ = 0;
};

TEST_F(NetTestHighlights, EachFlagDrawsItsPart) {
  ASSERT_EQ(N_CreateNet(5, 0, "N5"), 5);
  ASSERT_EQ(N_CreateNet(6, 0, "N6"), 6);
  Rectangle(5, 2, 0, 0, 1000, 500);  // the copper symbol's items 1 to 4
  layed::NetTestResult r;
  r.nodes = {NodeAt(5, layed::kPlacedNode, 0, 0), NodeAt(5, layed::kUnplacedNode, 7, 7),
             NodeAt(6, layed::kPlacedNode, 9, 9)};
  const int32_t shown = Trace(5, 2, {At(0, 0), At(100, 0)}), hidden = Trace(5, 2, {At(0, 0), At(0, 100)}),
                other = Trace(6, 2, {At(0, 0), At(50, 50)});
  r.traces.resize(3);
  r.traces[0] = {1, 5, 1, shown};
  r.traces[1] = {2, 5, 0, hidden};
  r.traces[2] = {1, 6, 1, other};
  r.pourAreas.resize(2);
  r.pourAreas[0].netId = 5;
  r.pourAreas[0].display = 1;
  r.pourAreas[0].firstItem = 1;
  r.pourAreas[1].netId = 5;
  r.pourAreas[1].firstItem = 1;  // not chosen for display
  const std::vector<layed::NetTestMarker> three = {
      {5, 0, 0, 0}, {5, 0, 10, 0}, {5, 0, 10, 10}, {6, 0, 99, 99}};
  const std::vector<layed::NetTestMarker> one = {{6, 0, 1, 1}, {5, 0, 3, 3}};
  struct Case {
    const char* what;
    int32_t flags;
    const std::vector<layed::NetTestMarker>* markers;
    Notes notes;
  };
  const std::vector<Case> cases = {
      {"nothing", 0, &three, {}},
      {"the placed node's diamond", 1, &three, {"G_Rectangle(0, -215526, 304800, 304800, 45000)"}},
      {"the branch chosen for display", 2, &three, {"T_DrawAllRecords(" + std::to_string(shown) + ", 1)"}},
      {"three markers, two unroutes", 8, &three, {"G_Line(0, 0, 10, 0)", "G_Line(10, 0, 10, 10)"}},
      {"one marker, no unroute", 8, &one, {}},
      {"the outline chosen for display",
       4,
       &three,
       {"G_Line(0, 0, 1000, 0)", "G_Line(1000, 0, 1000, 500)", "G_Line(1000, 500, 0, 500)",
        "G_Line(0, 500, 0, 0)"}},
  };
  for (const Case& c : cases) {
    r.markers = *c.markers;
    layed::DrawNetTestHighlight(c.flags, 5, 4, r);
    EXPECT_EQ(Drawn(), c.notes) << c.what;
  }
}

TEST_F(NetTestHighlights, AllFaultyNetsWithFlagsAreDrawnAndTheirDrawnFlagsCleared) {
  layed::NetTestResult r;
  r.nodes = {NodeAt(5, layed::kPlacedNode, 0, 0), NodeAt(6, layed::kPlacedNode, 100, 0)};
  r.faultyNets.resize(3);
  r.faultyNets[0].netId = 5;
  r.faultyNets[0].highlightFlags = 1;
  r.faultyNets[1].netId = 6;
  r.faultyNets[2].netId = 6;
  r.faultyNets[2].highlightFlags = 1;
  for (auto& f : r.faultyNets) f.drawn = 1;
  layed::DrawAllNetTestHighlights(4, r);
  EXPECT_EQ(Drawn(), (Notes{"G_Rectangle(0, -215526, 304800, 304800, 45000)",
                            "G_Rectangle(100, -215526, 304800, 304800, 45000)"}));
  for (const auto& f : r.faultyNets) EXPECT_EQ(f.drawn, 0);
}

// A trace from pin 1 that changes to layer 29 at a bend point on its way to
// pin 2 falls apart there; pin 2 runs on to pin 3. A piece shown alone is
// highlighted along its own segment, never on over the open into the other
// piece; the trace that did not fall apart is highlighted whole.
TEST_F(NetTestHighlights, APieceOfATraceIsHighlightedAlongItsOwnSegmentOnly) {
  const int32_t net = Net("F");
  const int32_t u = Component("F1", Package("DIP3", 3, 80000), 0, 0);
  const int32_t pin1 = Node(net, u, 1), pin2 = Node(net, u, 2), pin3 = Node(net, u, 3);
  const int32_t parted = Trace(net, 2, {Pin(pin1), At(127000, 300000), Pin(pin2)});
  for (const int32_t record : {2, 3}) ASSERT_NE(T_ChangeRecordLayer(parted, record, 29), 0);
  const int32_t whole = Trace(net, 2, {Pin(pin2), Pin(pin3)});
  // Drawn records, as the editor makes them.
  for (const int32_t trace : {parted, whole}) ASSERT_NE(T_MaskTraceRecords(trace, 1, 1), 0);
  layed::NetTestResult r;
  layed::TestNetConnectivity(net, r);
  ASSERT_EQ(r.traces.size(), 3u);
  // Pins 254,000 apart: a white view 3,000 units a pixel about (254,000,
  // 150,000), made afresh for each showing.
  ViewRecord v;
  v.zoom = 3000;
  v.width = v.height = 200;
  v.centreX = 254000;
  v.centreY = 150000;
  v.drawMode = KRN_DRAW_DRAW;
  const auto afresh = [&] {
    G_CloseDC();
    g::DeleteSurface(surface_);
    surface_ = g::CreateMemorySurface(200, 200);
    return G_OpenDC(surface_, v) == 1;
  };
  // The segment's middle drawn in the highlight: not the white background.
  const auto lit = [this](int32_t x, int32_t y) {
    const auto d = g::ToDevice(surface_, x, y);
    const bool inside = d.has_value() && d->x >= 0 && d->x < 200 && d->y >= 0 && d->y < 200;
    EXPECT_TRUE(inside) << x << ", " << y;
    return inside && g::SurfaceImage(surface_).value().At(int32_t(d->x), int32_t(d->y)) != 0xFFFFFF;
  };
  const std::array<std::array<int32_t, 2>, 3> middles = {
      {{63500, 150000}, {190500, 150000}, {381000, 0}}};  // pin 1 - bend, bend - pin 2, pin 2 - pin 3
  for (size_t shown = 0; shown < r.traces.size(); ++shown) {
    const layed::NetTestTraceRecord& t = r.traces[shown];
    const size_t middle = t.traceId == whole ? 2 : t.firstRecord <= 1 ? 0 : 1;
    SCOPED_TRACE("the segment from " + std::string(middle == 0   ? "pin 1"
                                                   : middle == 1 ? "the bend"
                                                                 : "pin 2"));
    for (size_t k = 0; k < r.traces.size(); ++k) r.traces[k].display = k == shown ? 1 : 0;
    ASSERT_TRUE(afresh());
    layed::DrawNetTestHighlight(layed::kShowTraceBranches, net, 4, r);
    for (size_t m = 0; m < middles.size(); ++m)
      EXPECT_EQ(lit(middles[m][0], middles[m][1]), m == middle) << m;
  }
}

}  // namespace
