// Kernel calls that a test makes refuse: the n-th next call of OA_Add,
// OM_Add, T_CreateBendPoint, V_CreateVia or N_CreateNode returns 0 without reaching the kernel.
#pragma once

#include <cstdint>

namespace layedtest {

struct KernelRefusals {
  int32_t oaAddCall = 0;  // 0: none refused
  int32_t omAddCall = 0;
  int32_t bendPointCall = 0;
  int32_t viaCall = 0;
  int32_t nodeCall = 0;
};
KernelRefusals& Refuse();

}  // namespace layedtest
