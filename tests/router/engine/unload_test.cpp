// The process ending with a routed board loaded in the engine: every block
// is freed once, while the process's memory is still there (a sanitized
// build aborts on a block freed twice or after its heap).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/kernel.h"
#include "platform/kernel_test.h"
#include "qrt_paths.h"
#include "router/engine/engine.h"
#include "tests/router/algorithms/run_control.h"

namespace {

TEST(EngineUnload, ProcessExitWithABoardLoaded) {
  EXPECT_EXIT(
      {
        KRN_ResetForTests();
        lrt::Ctx().Attach();
        const std::string file = std::string(QRT_SOURCE_DIR) + "/examples/design/EXAMPLE.QDB";
        int32_t frame[4] = {};
        if (DB_LoadDataBase(file.c_str()) != 1 ||
            lrt_test::LoadBoardIntoRouter(25400, 25400, 0, frame) != 0 ||
            lrt_test::RouteTestAndCleanUp() != 0)
          std::exit(2);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
