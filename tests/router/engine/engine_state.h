// A fresh engine context for tests of the engine's parts: closed, at its
// attach defaults, with a node table of a few pins and a vertex store.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/runtime/testing/testing.h"
#include "router/engine/engine.h"

namespace lrt_test {

class EngineState : public ::testing::Test {
 protected:
  void SetUp() override {
    lrt::Ctx().Attach();
    ASSERT_EQ(lrt::Ctx().nodes.Allocate(kPins + 1), 0u);
    lrt::Ctx().nodeCount = kPins;
    ASSERT_EQ(Store().AllocVertexStore(), 1);
  }
  void TearDown() override { lrt::Ctx().CloseBoard(false); }

  static lrt::VertexStore& Store() { return lrt::Ctx().vertices; }
  static lrt::Vertex& V(int32_t v) { return Store()[v]; }
  static lrt::NodeEntry& Node(int32_t n) { return lrt::Ctx().nodes[n]; }
  // As if n blocks of the store were in use.
  static void SetVertexBlocks(int32_t n) { Store().blocks_ = n; }

  // A path of the pin through the given points, committed.
  static void MakePath(int32_t pin, std::initializer_list<std::pair<int32_t, int32_t>> points) {
    int32_t v = 0;
    for (auto [x, y] : points) {
      v = v ? Store().InsertVertexAfter(v, x, y, 0, 10, 2) : Store().StartPinPath(Node(pin), x, y, 0, 10, 2);
      ASSERT_NE(v, 0);
    }
  }
  // The path's points as (x, y) pairs, following next links.
  static std::vector<std::pair<int32_t, int32_t>> Points(int32_t first) {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (int32_t v = first; v; v = V(v).next) out.emplace_back(V(v).x, V(v).y);
    return out;
  }
  // The prev links agree with the next links.
  static void ExpectLinked(int32_t first) {
    int32_t prev = 0;
    for (int32_t v = first; v; prev = v, v = V(v).next) EXPECT_EQ(V(v).prev, prev) << "vertex " << v;
  }

  static constexpr int32_t kPins = 8;
  rt::testing::Fixture fixture_;
};

using Path = std::vector<std::pair<int32_t, int32_t>>;

}  // namespace lrt_test
