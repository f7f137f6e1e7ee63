// A routing test on a design file: a fresh kernel and engine context for
// each board, the design closed and the kernel reset after it.
#pragma once

#include <gtest/gtest.h>

#include "platform/kernel.h"
#include "platform/kernel_test.h"
#include "platform/runtime/testing/testing.h"
#include "router/engine/engine.h"
#include "router/engine/exports.h"

namespace lrt_test {

// The parameter names the design file, relative to the source folder.
template <class Param>
class BoardRunOf : public ::testing::TestWithParam<Param> {
 protected:
  void SetUp() override {
    KRN_ResetForTests();
    lrt::Ctx().Attach();
  }
  void TearDown() override {
    LRT_DBaseClose(0);
    KRN_ResetForTests();
  }

  rt::testing::Fixture runtime_;
};

using BoardRun = BoardRunOf<const char*>;

// The bundled example and four random boards of SMD and through-hole parts.
inline auto RoutingBoards() {
  return ::testing::Values("examples/design/EXAMPLE.QDB",
                           "tests/router/algorithms/fixtures/board12_seed2.QDB",
                           "tests/router/algorithms/fixtures/board12_seed3.QDB",
                           "tests/router/algorithms/fixtures/board12_seed6.QDB",
                           "tests/router/algorithms/fixtures/board12_seed7.QDB");
}

}  // namespace lrt_test
