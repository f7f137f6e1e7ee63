// The executable's own OA_Add, OM_Add, T_CreateBendPoint, V_CreateVia, N_CreateNode, N_CreateNet and the
// five deletions stand before the kernel's and pass every call on to it unless a test has armed a refusal.
#include "tests/layout/data/kernel_refusals.h"

#include <dlfcn.h>

#include "platform/kernel.h"

namespace layedtest {

KernelRefusals& Refuse() {
  static KernelRefusals refusals;
  return refusals;
}

namespace {

bool RefuseNow(int32_t& call) {
  if (call <= 0) return false;
  return --call == 0;
}

template <class F>
F Next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

}  // namespace layedtest

extern "C" int32_t OA_Add(int32_t array, int32_t item) {
  static const auto next = layedtest::Next<int32_t (*)(int32_t, int32_t)>("OA_Add");
  return layedtest::RefuseNow(layedtest::Refuse().oaAddCall) ? 0 : next(array, item);
}

extern "C" int32_t OM_Add(int32_t map, int32_t handle, int32_t number) {
  static const auto next = layedtest::Next<int32_t (*)(int32_t, int32_t, int32_t)>("OM_Add");
  return layedtest::RefuseNow(layedtest::Refuse().omAddCall) ? 0 : next(map, handle, number);
}

extern "C" int32_t T_CreateBendPoint(int32_t id, int32_t status, int32_t x, int32_t y) {
  static const auto next =
      layedtest::Next<int32_t (*)(int32_t, int32_t, int32_t, int32_t)>("T_CreateBendPoint");
  return layedtest::RefuseNow(layedtest::Refuse().bendPointCall) ? 0 : next(id, status, x, y);
}

extern "C" int32_t V_CreateVia(int32_t id, int32_t status, int32_t x, int32_t y, int32_t padStack,
                               int32_t layerMask) {
  static const auto next =
      layedtest::Next<int32_t (*)(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t)>("V_CreateVia");
  return layedtest::RefuseNow(layedtest::Refuse().viaCall) ? 0 : next(id, status, x, y, padStack, layerMask);
}

extern "C" int32_t N_CreateNode(int32_t net, int32_t node, int32_t schComp, int32_t schEntry, int32_t layComp,
                                int32_t layEntry) {
  static const auto next =
      layedtest::Next<int32_t (*)(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t)>("N_CreateNode");
  return layedtest::RefuseNow(layedtest::Refuse().nodeCall)
             ? 0
             : next(net, node, schComp, schEntry, layComp, layEntry);
}

extern "C" int32_t OM_Delete(int32_t map, int32_t id) {
  static const auto next = layedtest::Next<int32_t (*)(int32_t, int32_t)>("OM_Delete");
  return layedtest::Refuse().deletions ? 0 : next(map, id);
}

extern "C" int32_t OA_Delete(int32_t array, int32_t index) {
  static const auto next = layedtest::Next<int32_t (*)(int32_t, int32_t)>("OA_Delete");
  return layedtest::Refuse().deletions ? 0 : next(array, index);
}

extern "C" int32_t T_DeleteRecord(int32_t trace, int32_t index) {
  static const auto next = layedtest::Next<int32_t (*)(int32_t, int32_t)>("T_DeleteRecord");
  return layedtest::Refuse().deletions ? 0 : next(trace, index);
}

extern "C" int32_t B_DeleteRecord(int32_t branch, int32_t index) {
  static const auto next = layedtest::Next<int32_t (*)(int32_t, int32_t)>("B_DeleteRecord");
  return layedtest::Refuse().deletions ? 0 : next(branch, index);
}

extern "C" int32_t AddToHeap(int32_t map, int32_t id, int32_t kind) {
  static const auto next = layedtest::Next<int32_t (*)(int32_t, int32_t, int32_t)>("AddToHeap");
  return layedtest::Refuse().deletions ? 0 : next(map, id, kind);
}

extern "C" int32_t N_CreateNet(int32_t id, int32_t status, const char* name) {
  static const auto next = layedtest::Next<int32_t (*)(int32_t, int32_t, const char*)>("N_CreateNet");
  return layedtest::RefuseNow(layedtest::Refuse().netCall) ? 0 : next(id, status, name);
}
