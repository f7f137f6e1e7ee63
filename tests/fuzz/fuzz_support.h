// Common ground of the fuzz targets: a scratch folder of the process, files
// written whole, and a finding reported the way a sanitizer reports one.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>

namespace fuzz {

// A folder of this process under the temporary folder, removed at its end.
inline const std::string& ScratchFolder() {
  // Never destroyed: the removal at exit still needs it.
  static const std::string* folder = [] {
    auto* pattern = new std::string((std::filesystem::temp_directory_path() / "qrt_fuzz_XXXXXX").string());
    if (::mkdtemp(pattern->data()) == nullptr) std::abort();
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(ScratchFolder(), ec);
    });
    return pattern;
  }();
  return *folder;
}

inline std::string Scratch(const std::string& name) { return ScratchFolder() + "/" + name; }

inline void WriteWhole(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A broken promise of the code under test: named, then the process ends as
// a crash does, so that libFuzzer keeps the input.
[[noreturn]] inline void Finding(const std::string& what) {
  std::fprintf(stderr, "==FINDING== %s\n", what.c_str());
  std::abort();
}

}  // namespace fuzz
