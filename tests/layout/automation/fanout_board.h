// Boards for the fanout tests: via types by pad size, packages of surface or
// drilled rectangular pads, components, nets and pour areas, made through
// the kernel on the fixture's fresh design.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "layout/automation/fanout/fanout_net_record.h"
#include "layout/data/board.h"
#include "layout/data/item_groups.h"
#include "layout/data/via_padstacks.h"
#include "platform/kernel.h"
#include "tests/layout/data/data_fixture.h"
#include "tests/platform/kernel/pad_package.h"

namespace layedtest {

struct FanoutBoardMaker {
  // Via type `number` with pads of `component` on layer 2 and `solder` on
  // layer 29, square unless `shape` is 0 (round).
  static void MakeVia(int32_t number, int32_t component, int32_t solder, int32_t shape = 1) {
    layed::ViaLayerValues& t = layed::ViaLayerTable();
    t.fill(0);
    t[layed::kViaHoleDiameter] = 20000;
    for (int32_t layer = 2; layer <= 29; ++layer) {
      t[static_cast<size_t>(layer)] = shape;
      t[static_cast<size_t>(layer + layed::kViaHoleDiameter)] = layer == 29 ? solder : component;
    }
    int32_t error = 0;
    layed::CreateViaPadStack(error, number, "", 0);
    ASSERT_EQ(error, 0);
    layed::Vias().viaPadStackTable[static_cast<size_t>(number)] = number;
  }
  // A package of rectangular w x h pads on layer 2 (drilled when `hole`) at
  // the entry positions.
  static void MakePackage(int32_t id, int32_t w, int32_t h, int32_t hole,
                          const std::vector<std::pair<int32_t, int32_t>>& entries) {
    const std::string name = "PKG" + std::to_string(id);
    ASSERT_EQ(MakeDrilledPadPackage(id, name.c_str(), hole, entries, KRN_ITEM_RECTANGLE, w, h).symbol, id);
  }
  static int32_t Component(int32_t id, const char* name, int32_t package, int32_t x, int32_t y,
                           bool solderSide = false) {
    const int32_t status = 1 | (solderSide ? KRN_COMP_SOLDER_SIDE : 0);
    EXPECT_EQ(L_CreateComponent(id, name, status, 0, package, 1, x, y, 0), id) << name;
    return id;
  }
  // The node of the component's entry in the net.
  static int32_t Node(int32_t net, int32_t node, int32_t component, int32_t entry) {
    EXPECT_NE(N_CreateNode(net, node, 0, 0, component, entry), 0);
    return node;
  }
  static void Pour(int32_t net, int32_t layer, const std::vector<std::array<double, 2>>& corners) {
    layed::EnsureBoardSymbols();
    std::vector<layed::PolygonVertexRecord> points;
    for (const auto& c : corners) points.push_back({0, c[0], c[1]});
    points.push_back(points.front());
    ItemRecord line;
    line.kind = KRN_ITEM_LINE;
    line.status = 0x48;
    line.link = net;
    line.layerByte = static_cast<uint8_t>(KRN_LAYOUT_LAYER_BYTE + layer);
    int32_t error = 0, first = 0, last = 0;
    layed::CreatePolylineItems(error, layed::SpecialSymbolId(layed::kCopperOffset), line, points, first,
                               last);
    ASSERT_EQ(error, 0);
  }
  // A trace of bend points in the net (0 none) on the layer.
  static int32_t Trace(int32_t layer, int32_t width, const std::vector<std::pair<int32_t, int32_t>>& points,
                       int32_t net = 0) {
    const int32_t trace = T_CreateTrace(0, 1, net);
    EXPECT_GT(trace, 0);
    for (const auto& [x, y] : points)
      EXPECT_NE(T_InsertRecord(trace, -1, 5, T_CreateBendPoint(0, 1, x, y), layer, width), 0);
    return trace;
  }
  static layed::FanoutNetRecord Record(int32_t net) {
    layed::FanoutNetRecord r;
    layed::SetFanoutDefaults(r);
    r.net = net;
    return r;
  }
};

class FanoutBoard : public DataTest, protected FanoutBoardMaker {};

}  // namespace layedtest
