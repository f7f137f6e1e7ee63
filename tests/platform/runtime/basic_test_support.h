// Helpers shared by the tests of the Basic core, files and settings.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "platform/runtime/basic/errors.h"

namespace basic_test {

// The Basic error number a statement raises, 0 when it raises none.
inline int32_t ErrorOf(const std::function<void()>& statement) {
  try {
    statement();
  } catch (const rt::BasicError& e) {
    return e.Number();
  }
  return 0;
}

inline std::string ReadBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteBytes(const std::filesystem::path& p, const std::string& bytes) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

}  // namespace basic_test
