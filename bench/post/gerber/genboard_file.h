// The design file of a random placed board of genboard.py, written into
// `folder` the first time a benchmark asks for it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace layps::bench {

inline std::string GenboardFile(const std::filesystem::path& folder, int32_t components, int32_t sideMil) {
  std::filesystem::create_directories(folder);
  const std::string path = (folder / ("B" + std::to_string(components) + ".QDB")).string();
  if (!std::filesystem::exists(path)) {
    const std::string side = std::to_string(sideMil);
    const std::string command = "python3 '" + std::string(QRT_GENBOARD) + "' --n " +
                                std::to_string(components) + " --seed 1 --width " + side + " --height " +
                                side + " --qdb '" + path + "' > /dev/null";
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "genboard.py failed: %s\n", command.c_str());
  }
  return path;
}

}  // namespace layps::bench
