// The clearance check of a whole board (the run of "BrdChk": collection,
// the engine per layer, the markers) on genboard.py's boards of 2,000 and
// 20,000 components (seed 1; generated once by genboard.py, QRT_GENBOARD,
// into QRT_BENCH_BOARD_DIR or a temporary folder), layers 2 and 29, gaps of 2 mil. Counters: the markers
// of the last run. The 20,000-component board should check in under 5 s
// (Release) and within 12 times the 2,000-component time.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "frame/startup_defaults.h"
#include "frame/system_tables.h"
#include "layout/verify/check_markers.h"
#include "layout/verify/clearance_check.h"
#include "layout/verify/clearance_setup.h"
#include "platform/kernel.h"
#include "platform/kernel_test.h"
#include "platform/runtime/forms/project.h"

RT_PROJECT("Qrtlayed", "Qarto32 - Layout Design")

namespace {

// Small enough that the boards keep under the engine's 100 errors of a layer,
// after which a check stops.
constexpr int32_t kGap = 5080;

std::string BoardFile(int n) {
  const char* given = std::getenv("QRT_BENCH_BOARD_DIR");
  const auto dir = given != nullptr && *given != '\0'
                       ? std::filesystem::path(given)
                       : std::filesystem::temp_directory_path() / "qrt_bench_genboard";
  std::filesystem::create_directories(dir);
  const std::string path = (dir / ("C" + std::to_string(n) + ".QDB")).string();
  if (!std::filesystem::exists(path)) {
    const int side = n <= 2000 ? 28200 : 86400;
    const char* tool = std::getenv("QRT_GENBOARD");
    const std::string genboard =
        tool != nullptr && *tool != '\0' ? tool : QRT_SOURCE_DIR "/../shared/tools/genboard.py";
    const std::string command = "python3 '" + genboard + "' --n " + std::to_string(n) + " --seed 1 --width " +
                                std::to_string(side) + " --height " + std::to_string(side) + " --qdb '" +
                                path + "' > /dev/null";
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "no board: %s\n", command.c_str());
  }
  return path;
}

int32_t CountMarkers() {
  int32_t n = 0;
  for (int32_t i = OA_SearchMask(DB_LayoutTextArray(), 1, layed::kMarkerMask); i > 0;
       i = OA_SearchMask(DB_LayoutTextArray(), i + 1, layed::kMarkerMask))
    ++n;
  return n;
}

void BM_BoardCheck(benchmark::State& state) {
  KRN_ResetForTests();
  if (DB_LoadDataBase(BoardFile(static_cast<int>(state.range(0))).c_str()) != 1) {
    state.SkipWithError("the board cannot be loaded");
    return;
  }
  frame::InitStartupDefaults();
  frame::InitDefaultSettings();
  frame::LoadSystemTables();
  layed::ClearanceCheckSettings s = layed::ReadCheckSettings();
  s.LayerSelected[2] = s.LayerSelected[29] = 1;
  s.PadToPadGap = s.PadToTraceGap = s.TraceToTraceGap = kGap;
  layed::StoreCheckSettings(s);
  for (auto _ : state) layed::SendCheckCommand(" ", "BrdChk");
  state.counters["markers"] = CountMarkers();
  KRN_ResetForTests();
}
BENCHMARK(BM_BoardCheck)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
