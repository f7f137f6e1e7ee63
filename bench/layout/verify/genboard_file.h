// genboard.py's boards of the verification benchmarks (seed 1; generated
// once by genboard.py, QRT_GENBOARD, into QRT_BENCH_BOARD_DIR or a temporary
// folder): 2,000 components on 28,200 by 28,200, 20,000 on 86,400 by 86,400.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/kernel.h"
#include "qrt_paths.h"

namespace bench {

// The board's side in mils (2,540 database units each), from (0, 0).
inline int BoardSideMils(int n) { return n <= 2000 ? 28200 : 86400; }

// Opens the board of n components; false, with the benchmark skipped and
// the reason given, when it cannot be made or opened.
inline bool OpenBoard(benchmark::State& state, int n) {
  const char* given = std::getenv("QRT_BENCH_BOARD_DIR");
  const auto dir = given != nullptr && *given != '\0'
                       ? std::filesystem::path(given)
                       : std::filesystem::temp_directory_path() / "qrt_bench_genboard";
  std::filesystem::create_directories(dir);
  const std::string path = (dir / ("C" + std::to_string(n) + ".QDB")).string();
  if (!std::filesystem::exists(path)) {
    const char* tool = std::getenv("QRT_GENBOARD");
    const std::string genboard =
        tool != nullptr && *tool != '\0' ? tool : QRT_SOURCE_DIR "/../shared/tools/genboard.py";
    if (!std::filesystem::exists(genboard)) {
      state.SkipWithError(("no board: the generator " + genboard + " is missing (set QRT_GENBOARD)").c_str());
      return false;
    }
    const int side = BoardSideMils(n);
    const std::string command = "python3 '" + genboard + "' --n " + std::to_string(n) + " --seed 1 --width " +
                                std::to_string(side) + " --height " + std::to_string(side) + " --qdb '" +
                                path + "' > /dev/null";
    if (std::system(command.c_str()) != 0 || !std::filesystem::exists(path)) {
      state.SkipWithError(("no board: genboard.py failed: " + command).c_str());
      return false;
    }
  }
  if (DB_LoadDataBase(path.c_str()) == 1) return true;
  state.SkipWithError(("the board " + path + " cannot be opened: " + DB_GetLastError()).c_str());
  return false;
}

}  // namespace bench
