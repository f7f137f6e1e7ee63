// The comparison boards of genboard.py (seed 1, with a margin round the
// components: bench/router/peer_comparison --write-board), written into a
// temporary folder on first use; QRT_BENCH_BOARD_DIR names the folder.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "qrt_paths.h"

namespace bench_router {

// The comparison board of n components; empty, with the benchmark skipped
// and the reason given, when it cannot be written: the routing of an empty
// design would be timed instead.
inline std::string ComparisonBoardFile(benchmark::State& state, int n) {
  const char* given = std::getenv("QRT_BENCH_BOARD_DIR");
  const auto dir = given && *given ? std::filesystem::path(given)
                                   : std::filesystem::temp_directory_path() / "qrt_bench_genboard_route";
  std::filesystem::create_directories(dir);
  std::string name = "R";
  name += std::to_string(n);
  name += ".QDB";
  const std::string path = (dir / name).string();
  if (!std::filesystem::exists(path)) {
    const std::string command = "python3 '" QRT_SOURCE_DIR "/bench/router/peer_comparison' --write-board " +
                                std::to_string(n) + " '" + dir.string() + "' > /dev/null";
    if (std::system(command.c_str()) != 0 || !std::filesystem::exists(path)) {
      state.SkipWithError(
          ("no board: writing it failed (genboard.py missing? QRT_GENBOARD names it): " + command).c_str());
      return {};
    }
  }
  return path;
}

}  // namespace bench_router
