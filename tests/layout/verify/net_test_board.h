// Designs for the net connectivity test built through the kernel: packages
// of drilled or surface pads (round pads of a given size on layers 2 and 29),
// components, nets with their nodes, traces from pins, bend points and vias,
// and copper pour outlines and tear drops in the board's copper symbol.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "layout/data/board.h"
#include "layout/data/item_groups.h"
#include "layout/data/items.h"
#include "platform/kernel.h"
#include "tests/layout/data/data_fixture.h"

namespace layedtest {

// Builds into the open design; the board's symbols must exist.
class NetTestBoardBuilder {
 public:
  // A pad stack with the hole (0: a surface pad) and a filled round pad of
  // the diameter and airgap on layers 2 and 29, added to the map under
  // `number`.
  static int32_t PadStack(int32_t map, int32_t number, int32_t hole, int32_t diameter, int32_t gap = 0) {
    const int32_t stack = S_MakePadStack();
    S_ChangePadStackHole(stack, hole, 0);
    for (const int32_t layer : {2, 29}) {
      ItemRecord r;
      r.kind = KRN_ITEM_CIRCLE;
      r.status = 1;
      r.layerByte = static_cast<uint8_t>(96 + layer);
      r.style = KRN_ITEM_FILLED;
      r.shape1 = diameter / 2;
      r.gap = gap;
      OA_Add(S_PadStackItemArray(stack), I_MakeItem(r));
    }
    OM_Add(map, stack, number);
    return stack;
  }
  // A package of `pins` pads `pitch` apart along x.
  int32_t Package(const char* name, int32_t pins, int32_t hole, int32_t diameter = 150000,
                  int32_t pitch = kPitch) {
    const int32_t id = ++lastPackage_;
    EXPECT_NE(S_CreateSymbol(id, name), 0);
    PadStack(S_SymbolPadStackMap(id), 1, hole, diameter);
    for (int32_t k = 1; k <= pins; ++k) {
      EXPECT_EQ(S_InsertEntry(id, k - 1, (k - 1) * pitch, 0), k);
      S_ChangeEntryPA(id, k, 1, 0, 0);
    }
    return id;
  }
  static int32_t Component(const char* name, int32_t package, int32_t x, int32_t y, bool mirrored = false) {
    const int32_t id =
        L_CreateComponent(0, name, 1 | (mirrored ? KRN_COMP_SOLDER_SIDE : 0), 0, package, 0, x, y, 0);
    EXPECT_NE(id, 0) << name;
    return id;
  }
  static int32_t Net(const char* name) {
    const int32_t id = N_CreateNet(0, 0, name);
    EXPECT_NE(id, 0) << name;
    return id;
  }
  static int32_t Node(int32_t net, int32_t component, int32_t entry) {
    const int32_t id = N_CreateNode(net, 0, 0, 0, component, entry);
    EXPECT_NE(id, 0);
    return id;
  }
  static std::pair<int32_t, int32_t> NodePoint(int32_t net, int32_t node) {
    NodeRecord r;
    N_SetNodeView(1);
    EXPECT_NE(N_ReadNode(net, node, r), 0);
    return {r.x, r.y};
  }

  // A vertex of a trace: a node, a via or a bend point at a place.
  struct Vertex {
    int32_t kind = KRN_REC_BEND;
    int32_t ref = 0;  // node or via; a bend point is made at (x, y)
    int32_t x = 0, y = 0;
  };
  static Vertex At(int32_t x, int32_t y) { return {KRN_REC_BEND, 0, x, y}; }
  static Vertex Pin(int32_t node) { return {KRN_REC_NODE, node}; }
  static Vertex ViaAt(int32_t via) { return {KRN_REC_VIA, via}; }

  static int32_t Trace(int32_t net, int32_t layer, const std::vector<Vertex>& vertices, int32_t width = 25400,
                       int32_t gap = 0) {
    const int32_t trace = T_CreateTrace(0, 0, net);
    EXPECT_NE(trace, 0);
    for (const Vertex& v : vertices) {
      int32_t ref = v.ref;
      if (v.kind == KRN_REC_BEND) {
        ref = GetFreeID(KRN_HEAP_BEND_POINTS);
        EXPECT_NE(T_CreateBendPoint(ref, 1, v.x, v.y), 0);
      }
      EXPECT_NE(T_InsertRecord(trace, -1, v.kind, ref, layer, width), 0);
    }
    TraceRecord header;
    T_ReadTrace(trace, header);
    for (int32_t i = 1; i <= header.recordCount; ++i) T_ChangeRecordGap(trace, i, gap);
    return trace;
  }
  // A via of the design's via pad stack 1 (made on first use).
  int32_t Via(int32_t x, int32_t y, int32_t diameter = 400000, int32_t hole = 40000, int32_t gap = 0) {
    if (viaStack_ == 0) viaStack_ = PadStack(DB_PadStackMap(), 1, hole, diameter, gap);
    const int32_t id = V_CreateVia(0, 0, x, y, 1, KRN_VIA_THROUGH_MASK);
    EXPECT_NE(id, 0);
    return id;
  }
  // A closed pour outline of the net on the layer through the corners.
  static void Pour(int32_t net, int32_t layer, const std::vector<std::pair<int32_t, int32_t>>& corners) {
    std::vector<layed::PolygonVertexRecord> points;
    for (const auto& [x, y] : corners) points.push_back({0, double(x), double(y)});
    points.push_back(points.front());
    ItemRecord line;
    line.kind = KRN_ITEM_LINE;
    line.status = 1 | layed::kPolylineLine;
    line.link = net;
    line.layerByte = static_cast<uint8_t>(96 + layer);
    line.width = 25400;
    int32_t error = 1, first = 0, last = 0;
    layed::CreatePolylineItems(error, layed::Board().copperSymbol, line, points, first, last);
    ASSERT_EQ(error, 0);
  }
  // A tear drop of the net on layer 2 in the board's copper symbol, tagged
  // `tag` (a node, or minus a via): its base 100,000 wide across the pad's
  // centre (x, y), its tip at (x + dx, y + dy) along an axis.
  static void TearDrop(int32_t net, int32_t tag, int32_t x, int32_t y, int32_t dx, int32_t dy) {
    const int32_t sx = dy == 0 ? 0 : 50000, sy = dx == 0 ? 0 : 50000;
    ItemRecord r;
    r.kind = KRN_ITEM_TRIANGLE;
    r.status = 5;
    r.link = net;
    r.x = x + dx;
    r.y = y + dy;
    r.layerByte = 96 + 2;
    r.style = KRN_ITEM_FILLED;
    r.width = tag;
    r.shape1 = -dx + sx;
    r.shape2 = -dy + sy;
    r.shape3 = -dx - sx;
    r.shape4 = -dy - sy;
    ASSERT_NE(OA_Add(S_SymbolItemArray(layed::Board().copperSymbol), layed::MakeItem(r, "")), 0);
  }
  // The net of each tear drop of the board's copper symbol, by its tag.
  static std::map<int32_t, int32_t> TearDropNets() {
    std::map<int32_t, int32_t> nets;
    const int32_t items = S_SymbolItemArray(layed::Board().copperSymbol);
    for (int32_t k = 1; k <= OA_GetCount(items); ++k) {
      ItemRecord r;
      if (I_ReadItem(OA_Object(items, k), r) != 0 && (r.status & 4) != 0) nets[r.width] = r.link;
    }
    return nets;
  }
  static void Rectangle(int32_t net, int32_t layer, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    Pour(net, layer, {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}});
  }

  // The five nets of the window's job: A joined by a trace, B in two
  // branches (U2 pins 1-2 and 4-3), C with an unconnected pin (U3,3), D
  // joined only by a pour, E a pour (over U5,1) and a branch (U5,2-3) that
  // miss each other.
  struct FiveNetBoard {
    int32_t a = 0, b = 0, c = 0, d = 0, e = 0;
    std::vector<int32_t> bNodes, cNodes, eNodes;
  };
  FiveNetBoard BuildFiveNets() {
    FiveNetBoard f;
    const int32_t dip = Package("DIP2", 2, 80000);
    const int32_t quad = Package("QUAD", 4, 80000);
    const int32_t smd2 = Package("SMD2", 2, 0);
    const int32_t smd3 = Package("SMD3", 3, 0);
    const int32_t u1 = Component("U1", dip, 1000000, 1000000);
    const int32_t u2 = Component("U2", quad, 1000000, 3000000);
    const int32_t u3 = Component("U3", quad, 1000000, 4000000);
    const int32_t u4 = Component("U4", smd2, 3000000, 1000000);
    const int32_t u5 = Component("U5", smd3, 3000000, 3000000);
    f.a = Net("A");
    f.b = Net("B");
    f.c = Net("C");
    f.d = Net("D");
    f.e = Net("E");
    Trace(f.a, 2, {Pin(Node(f.a, u1, 1)), Pin(Node(f.a, u1, 2))});
    for (int32_t k = 1; k <= 4; ++k) f.bNodes.push_back(Node(f.b, u2, k));
    Trace(f.b, 2, {Pin(f.bNodes[0]), Pin(f.bNodes[1])});
    Trace(f.b, 2, {Pin(f.bNodes[3]), Pin(f.bNodes[2])});
    for (int32_t k = 1; k <= 3; ++k) f.cNodes.push_back(Node(f.c, u3, k));
    Trace(f.c, 2, {Pin(f.cNodes[0]), Pin(f.cNodes[1])});
    Node(f.d, u4, 1);
    Node(f.d, u4, 2);
    Rectangle(f.d, 2, 2900000, 900000, 3400000, 1100000);
    f.eNodes = {Node(f.e, u5, 1), Node(f.e, u5, 2), Node(f.e, u5, 3)};
    Rectangle(f.e, 2, 2900000, 2900000, 3100000, 3100000);
    Trace(f.e, 2, {Pin(f.eNodes[1]), Pin(f.eNodes[2])});
    return f;
  }

  static constexpr int32_t kPitch = 254000;
  int32_t lastPackage_ = 0;
  int32_t viaStack_ = 0;
};

class NetTestBoard : public DataTest, public NetTestBoardBuilder {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    layed::EnsureBoardSymbols();
    ASSERT_NE(layed::Board().copperSymbol, 0);
  }
  void TearDown() override {
    NetTestBoardBuilder::operator=({});
    DataTest::TearDown();
  }
};

}  // namespace layedtest
