// Peak memory of one open, measured in a process of its own: the peak of
// resident memory above where it stood before the open, against what the
// open design holds afterwards (free heap pages given back first). Prints
// "peak_MiB held_MiB"; run by BoardOpenPeakMemory.
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/kernel.h"

namespace {

double StatusMiB(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(field, 0) == 0)
      return static_cast<double>(std::atoll(line.c_str() + std::strlen(field))) / 1024;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s design-file\n", argv[0]);
    return 2;
  }
  const double before = StatusMiB("VmRSS:");
  if (DB_LoadDataBase(argv[1]) != 1) {
    std::fprintf(stderr, "load failed: %s\n", DB_GetLastError());
    return 1;
  }
  const double peak = StatusMiB("VmHWM:") - before;
  malloc_trim(0);
  const double held = StatusMiB("VmRSS:") - before;
  std::printf("%.1f %.1f\n", peak, held);
  return 0;
}
