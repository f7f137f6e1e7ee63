// Boards built through the kernel for the engine's tests: a fresh kernel and
// engine context per test, packages of round pads, components, nets and the
// board outline, and the three load steps run on the engine's context.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "platform/kernel.h"
#include "platform/kernel_test.h"
#include "platform/runtime/testing/testing.h"
#include "router/engine/bucket_grid.h"
#include "router/engine/component_loader.h"
#include "router/engine/engine.h"
#include "router/engine/grid_paths.h"
#include "router/engine/net_loader.h"
#include "router/passes/prepare_boxes.h"
#include "tests/platform/kernel/design_builders.h"

namespace lrt_test {

using Pin = std::pair<int32_t, int32_t>;  // component id, pin number

class EngineBoard : public ::testing::Test {
 protected:
  void SetUp() override {
    KRN_ResetForTests();
    lrt::Ctx().Attach();
    ASSERT_TRUE(NewDesign("Board"));
  }
  void TearDown() override {
    lrt::Ctx().CloseBoard(false);
    KRN_ResetForTests();
  }

  static lrt::Engine& E() { return lrt::Ctx(); }

  // A pad stack of discs of the radius on the layers, with the hole (0: SMD).
  static int32_t RoundPadStack(int32_t hole, std::vector<int32_t> layers, int32_t radius) {
    const int32_t pad = S_MakePadStack();
    EXPECT_NE(pad, 0);
    EXPECT_EQ(S_ChangePadStackHole(pad, hole, 0), 1);
    for (int32_t layer : layers) AddPadDisc(pad, static_cast<uint8_t>(KRN_LAYOUT_LAYER_BYTE + layer), radius);
    return pad;
  }

  // Package id with one pad per offset, every pad of the first pad stack
  // (number 1) unless the entry's number is given in numbers.
  static void Package(int32_t id, const std::vector<lrt::Point>& pads, std::vector<int32_t> padStacks,
                      std::vector<int32_t> numbers = {}) {
    ASSERT_EQ(S_CreateSymbol(id, ("PKG" + std::to_string(id)).c_str()), id);
    ASSERT_EQ(O_Mask(S_Symbol(id), KRN_SYMBOL_PACKAGE, KRN_SYMBOL_KIND_MASK), 1);
    for (std::size_t n = 0; n < padStacks.size(); ++n)
      ASSERT_EQ(OM_Add(S_SymbolPadStackMap(id), padStacks[n], static_cast<int32_t>(n) + 1),
                static_cast<int32_t>(n) + 1);
    for (std::size_t k = 0; k < pads.size(); ++k) {
      const int32_t entry = static_cast<int32_t>(k) + 1;
      ASSERT_EQ(S_InsertEntry(id, entry - 1, pads[k].x, pads[k].y), entry);
      ASSERT_EQ(S_ChangeEntryPA(id, entry, k < numbers.size() ? numbers[k] : 1, 0, 0), 1);
    }
  }

  static void Component(int32_t id, int32_t package, int32_t x, int32_t y, int32_t rotation = 0,
                        bool mirrored = false, bool placed = true) {
    const int32_t status = (placed ? KRN_COMP_SHOWN : 0) | (mirrored ? KRN_COMP_SOLDER_SIDE : 0);
    ASSERT_EQ(
        L_CreateComponent(id, ("U" + std::to_string(id)).c_str(), status, 0, package, 1, x, y, rotation), id);
  }

  // A net (class 2: power) joining the pins.
  static void Net(int32_t id, const char* name, std::vector<Pin> pins, int32_t status = 4) {
    ASSERT_EQ(N_CreateNet(id, status, name), id);
    for (auto [comp, pin] : pins) ASSERT_NE(N_CreateNode(id, 0, 0, 0, comp, pin), 0);
  }

  // The rectangular board outline, and the engine's frame on it.
  static void Outline(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t cell = 889000) {
    ASSERT_EQ(T_CreateTrace(-1, 2, 0), -1);
    const int32_t corners[5][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
    for (int32_t i = 0; i < 4; ++i) ASSERT_NE(T_CreateBendPoint(i + 1, 0, corners[i][0], corners[i][1]), 0);
    for (int32_t i = 0; i < 5; ++i) ASSERT_NE(T_InsertRecord(-1, 0, KRN_REC_BEND, i % 4 + 1, 0, 20000), 0);
    E().params.board = {x0, y0, x1, y1, cell};
  }

  // A copper area of the net on the layer: its outline lines in the board's
  // copper symbol.
  static void CopperArea(int32_t net, std::vector<lrt::Point> corners, int32_t layer = 2) {
    const int32_t copper = -DB_CurHier() - 400;
    if (!S_Symbol(copper)) {
      ASSERT_EQ(S_CreateSymbol(copper, "@COPPAR"), copper);
    }
    const std::size_t n = corners.size();
    for (std::size_t i = 0; i < n; ++i) {
      const lrt::Point from = corners[i], to = corners[(i + 1) % n];
      ItemRecord r;
      r.kind = KRN_ITEM_LINE;
      r.status = 1 | 8 | (i == 0 ? 0x10 : 0) | (i + 1 == n ? 0x20 : 0);
      r.link = net;
      r.x = from.x;
      r.y = from.y;
      r.layerByte = static_cast<uint8_t>(KRN_LAYOUT_LAYER_BYTE + layer);
      r.width = 10000;
      r.shape1 = to.x - from.x;
      r.shape2 = to.y - from.y;
      const int32_t item = I_MakeItem(r);
      ASSERT_NE(item, 0);
      ASSERT_NE(OA_Add(S_SymbolItemArray(copper), item), 0);
    }
  }

  static void EnableLayers(std::vector<int32_t> layers) {
    for (int32_t l : layers) E().params.enabledLayers |= 1u << l;
  }

  // The three load steps; false at the first that fails.
  static bool Load() { return LoadComponents(E()) && LoadNets(E()) && PrepareBoxes(E()); }

  // A routed path of the pin through the points, of one layer and width,
  // committed and entered into the bucket grid.
  static void LayPath(int32_t pin, const std::vector<lrt::Point>& points, int32_t layer, int32_t width) {
    lrt::Engine& e = E();
    int32_t v = e.vertices.StartPinPath(e.nodes[pin], points[0].x, points[0].y, 0, width, layer);
    for (std::size_t i = 1; i < points.size() && v; ++i)
      v = e.vertices.InsertVertexAfter(v, points[i].x, points[i].y, 0, width, layer);
    ASSERT_NE(v, 0);
    ASSERT_TRUE(e.vertices.CommitPinPaths(e.nodes[pin]));
    ASSERT_TRUE(lrt::InsertPathIntoGrid(e, pin));
  }

  // A routed path of the pin through the points and their layers, a via
  // where the layer changes, committed and entered into the bucket grid.
  static void LayPath(int32_t pin, const std::vector<lrt::PointEntry>& points, int32_t width) {
    lrt::Engine& e = E();
    int32_t v = e.vertices.StartPinPath(e.nodes[pin], points[0].x, points[0].y, 0, width, points[0].layer);
    for (std::size_t i = 1; i < points.size() && v; ++i)
      v = e.vertices.InsertVertexAfter(v, points[i].x, points[i].y,
                                       points[i].layer != points[i - 1].layer ? 1 : 0, width,
                                       points[i].layer);
    ASSERT_NE(v, 0);
    ASSERT_TRUE(e.vertices.CommitPinPaths(e.nodes[pin]));
    ASSERT_TRUE(lrt::InsertPathIntoGrid(e, pin));
  }

  static std::pair<int32_t, uint32_t> Codes() { return {E().error.location, E().error.reason}; }

  // The open design as the kernel saves it.
  static std::string Saved() {
    // One file per process: ctest runs the tests of this fixture side by side.
    const std::string path =
        ::testing::TempDir() + "engine_board_saved_" + std::to_string(::getpid()) + ".json";
    EXPECT_EQ(DB_SaveDataBase(path.c_str()), 1);
    std::string text;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
      char buffer[4096];
      for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
      std::fclose(f);
    }
    std::remove(path.c_str());
    return text;
  }

  rt::testing::Fixture runtime_;
};

}  // namespace lrt_test
