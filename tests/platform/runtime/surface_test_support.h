// Helpers shared by the surface and printer tests.
#pragma once

#include <cstdio>
#include <string>

namespace surface_test {

// Runs a shell command and returns what it printed.
inline std::string RunCommand(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buf[256];
  while (std::fgets(buf, sizeof buf, p)) out += buf;
  pclose(p);
  return out;
}

}  // namespace surface_test
