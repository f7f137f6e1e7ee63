// The design of a random placed board of genboard.py, written into `folder`
// the first time a benchmark asks for it, and opened. A board that cannot be
// made or opened skips the benchmark with the reason, rather than timing an
// empty design.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/kernel.h"

namespace layps::bench {

// Opens the board of `components` on a square of `sideMil`; empty when done,
// else why it could not be.
inline std::string OpenGenboard(const std::filesystem::path& folder, int32_t components, int32_t sideMil) {
  std::filesystem::create_directories(folder);
  const std::string path = (folder / ("B" + std::to_string(components) + ".QDB")).string();
  if (!std::filesystem::exists(path)) {
    if (!std::filesystem::exists(QRT_GENBOARD))
      return "no board: the generator " QRT_GENBOARD " is missing (configure QRT_GENBOARD)";
    const std::string side = std::to_string(sideMil);
    const std::string command = "python3 '" + std::string(QRT_GENBOARD) + "' --n " +
                                std::to_string(components) + " --seed 1 --width " + side + " --height " +
                                side + " --qdb '" + path + "' > /dev/null";
    if (std::system(command.c_str()) != 0 || !std::filesystem::exists(path))
      return "no board: genboard.py failed: " + command;
  }
  if (DB_LoadDataBase(path.c_str()) != 1)
    return "the board " + path + " cannot be opened: " + DB_GetLastError();
  return {};
}

// False, with the benchmark skipped, when `failure` tells why its board is
// missing.
inline bool BoardReady(benchmark::State& state, const std::string& failure) {
  if (failure.empty()) return true;
  state.SkipWithError(failure.c_str());
  return false;
}

}  // namespace layps::bench
