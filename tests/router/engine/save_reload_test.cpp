// Saves that follow one another in one session: after each pass and save the
// design holds the engine's copper exactly once, and the design as saved
// then, loaded again, gives the same copper, pairs and routed count.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/kernel.h"
#include "platform/kernel_test.h"
#include "platform/runtime/testing/testing.h"
#include "qrt_paths.h"
#include "router/engine/engine.h"
#include "router/engine/exports.h"
#include "tests/router/algorithms/board_run.h"
#include "tests/router/algorithms/run_control.h"
#include "tests/router/engine/copper_counts.h"
#include "tests/router/engine/engine_copper_counts.h"
#include "tests/router/saved_design_check.h"

namespace {

using lrt_test::CopperCounts;

constexpr int32_t kClearance = 25400;
constexpr int32_t kWidth = 25400;

int32_t Miter() { return LRT_GlobalSmoothOfTraces(1) ? 0 : lrt_test::EngineError(); }

struct Pass {
  const char* name;
  int32_t (*run)();
};

const Pass kPasses[] = {{"route, test and clean up", lrt_test::RouteTestAndCleanUp},
                        {"via reduction", lrt_test::ViaReductionPass},
                        {"mitering", Miter}};

// What one save left: the design file written then and what it held.
struct Saved {
  std::string file;
  CopperCounts copper;
  int32_t pairs = 0, routed = 0;
};

class SaveReload : public lrt_test::BoardRun {
 protected:
  // The design file loaded into the router.
  static void Load(const std::string& file) {
    ASSERT_EQ(DB_LoadDataBase(file.c_str()), 1) << file;
    int32_t frame[4] = {};
    ASSERT_EQ(lrt_test::LoadBoardIntoRouter(kClearance, kWidth, 0, frame), 0) << file;
  }
  static CopperCounts EngineCounts() { return lrt_test::TallyEngineCopper(lrt::Ctx()).Once(); }
  static std::pair<int32_t, int32_t> Pairs() {
    int32_t pairs = 0, routed = 0;
    LRT_GetNumberOfPairsAndRouted(&pairs, &routed);
    return {pairs, routed};
  }
};

// The design after a save against the engine: the same copper, no via twice,
// nothing written more often than the engine holds it (two paths of one net
// may share a stretch, the save writes shared ends once), and a second save
// changes nothing.
void ExpectEnginesCopperOnce() {
  const lrt_test::CopperTally design = lrt_test::TallyDesignCopper(),
                              engine = lrt_test::TallyEngineCopper(lrt::Ctx());
  EXPECT_EQ(design.Once(), engine.Once());
  EXPECT_EQ(design.Written().vias, design.Once().vias);
  EXPECT_LE(design.Written().length, engine.Written().length + 1);
  ASSERT_EQ(LRT_ToQarto(), 1) << lrt_test::EngineError();
  EXPECT_EQ(lrt_test::TallyDesignCopper().Written(), design.Written());
}

TEST_P(SaveReload, EverySaveHoldsTheEnginesCopperOnce) {
  Load(std::string(QRT_SOURCE_DIR) + "/" + GetParam());
  std::vector<Saved> saves;
  for (const Pass& pass : kPasses) {
    SCOPED_TRACE(pass.name);
    ASSERT_EQ(pass.run(), 0);
    ASSERT_EQ(LRT_ToQarto(), 1) << lrt_test::EngineError();
    ExpectEnginesCopperOnce();
    const saved_design::Report check = saved_design::CheckSavedDesign(kClearance);
    EXPECT_TRUE(check.violations.empty()) << check.Describe();
    EXPECT_TRUE(check.holes.empty()) << check.Describe();
    EXPECT_GE(check.joined, Pairs().second) << check.Describe();
    Saved s{rt::testing::Fixture::TempRoot() + "/SAVED" + std::to_string(saves.size()) + ".QDB",
            lrt_test::TallyDesignCopper().Once()};
    std::tie(s.pairs, s.routed) = Pairs();
    ASSERT_EQ(DB_SaveDataBase(s.file.c_str()), 1);
    saves.push_back(s);
  }
  EXPECT_GT(saves[0].copper.vias, 0);
  EXPECT_GT(saves[0].routed, 0);

  // Loaded again: the same copper, pairs and routed count; mitered copper
  // stays as drawn (stairs of its corners would come nearer other copper),
  // so a save writes the same copper again.
  for (const Saved& s : saves) {
    SCOPED_TRACE(s.file);
    LRT_DBaseClose(0);
    KRN_ResetForTests();
    Load(s.file);
    if (s.copper.manhattan > s.copper.length + 1) {
      ASSERT_EQ(LRT_ToQarto(), 1) << lrt_test::EngineError();
      EXPECT_EQ(lrt_test::TallyDesignCopper().Once(), s.copper);
      continue;
    }
    EXPECT_EQ(EngineCounts(), s.copper);
    EXPECT_EQ(Pairs(), std::make_pair(s.pairs, s.routed));
  }
}

// turned_both_sides30: genboard.py's 30 parts (seed 2) turned by 0..300
// degrees, every third on the solder side, the outline 120 mil out: a via
// was drilled into the hole of a turned DIP pin there.
INSTANTIATE_TEST_SUITE_P(Boards, SaveReload,
                         ::testing::Values("examples/design/EXAMPLE.QDB",
                                           "tests/router/algorithms/fixtures/board12_seed2.QDB",
                                           "tests/router/algorithms/fixtures/board12_seed6.QDB",
                                           "tests/router/algorithms/fixtures/turned_both_sides30.QDB"));

}  // namespace
