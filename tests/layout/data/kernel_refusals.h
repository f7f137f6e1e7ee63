// Kernel calls that a test makes refuse: the n-th next call of OA_Add,
// OM_Add, T_CreateBendPoint, V_CreateVia, N_CreateNode, N_CreateNet, T_CreateTrace or S_CreateSymbol
// returns 0 without reaching the kernel,
// and while `deletions` is set every OM_Delete, OA_Delete, T_DeleteRecord, B_DeleteRecord and AddToHeap
// does.
#pragma once

#include <cstdint>

namespace layedtest {

struct KernelRefusals {
  int32_t oaAddCall = 0;  // 0: none refused
  int32_t omAddCall = 0;
  int32_t bendPointCall = 0;
  int32_t viaCall = 0;
  int32_t nodeCall = 0;
  int32_t netCall = 0;
  int32_t traceCall = 0;
  int32_t symbolCall = 0;
  bool deletions = false;
};
KernelRefusals& Refuse();

}  // namespace layedtest
