// qarto32: the host program of the board-layout suite.
#include <csignal>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "platform/host/host_program.h"

// With --display, Qt's font configuration and its bus connection keep their caches to the end of the
// process: not ours to release (read by the leak checker of sanitized builds).
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libdbus-1.so\n"; }

int main(int argc, char** argv) {
  // A write past the file-size limit fails with EFBIG and is reported like a
  // full disk; by default the signal would end the run and lose the design.
  std::signal(SIGXFSZ, SIG_IGN);
  try {
    std::vector<std::string> args(argv + 1, argv + argc);
    return host::RunProgram(args, std::cout, std::cerr);
  } catch (const std::exception& e) {
    // Nothing the host does should get here; if it does, say so plainly.
    std::cerr << "qarto32: internal failure: " << e.what() << std::endl;
    return 3;
  }
}
