// qarto32: the host program of the board-layout suite.
#include <iostream>
#include <string>
#include <vector>

#include "host/host_program.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return host::RunProgram(args, std::cout, std::cerr);
}
