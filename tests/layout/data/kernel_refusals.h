// Kernel calls that a test makes refuse: the n-th next call of OA_Add or
// OM_Add returns 0 without reaching the kernel.
#pragma once

#include <cstdint>

namespace layedtest {

struct KernelRefusals {
  int32_t oaAddCall = 0;  // 0: none refused
  int32_t omAddCall = 0;
};
KernelRefusals& Refuse();

}  // namespace layedtest
