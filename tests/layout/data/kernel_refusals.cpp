// The executable's own OA_Add, OM_Add, T_CreateBendPoint, V_CreateVia, N_CreateNode, N_CreateNet,
// T_CreateTrace, S_CreateSymbol and the
// five deletions stand before the kernel's and pass every call on to it unless a test has armed a refusal.
#include "tests/layout/data/kernel_refusals.h"

#include <dlfcn.h>

#include "platform/kernel.h"

namespace layedtest {

// Lets tests make chosen kernel calls fail. A test writes a count or the deletion flag into the
// one shared record; each wrapper below consults its own field on entry and hands the verdict to
// Forward, which either returns 0 or calls the kernel's function of the same name. A count is used
// up by the calls themselves, while the flag holds until a test clears it.
KernelRefusals& Refuse() {
  // Built on first use, so a wrapper called during static initialisation still finds zeroed
  // counts.
  static KernelRefusals refusals;
  return refusals;
}

namespace {

bool RefuseNow(int32_t& call) {
  // Zero or less means unarmed and is left unchanged, so a spent count does not fire again.
  if (call <= 0) return false;
  // With a count of 2, the first call leaves 1 and passes; the second reaches 0 and is refused.
  return --call == 0;
}

// Returns 0 when refused, else what the kernel's function of that name
// returns; `next` caches the kernel's function.
template <class... A>
int32_t Forward(int32_t (*&next)(A...), const char* name, bool refused, A... args) {
  // RTLD_NEXT searches after this object; a default lookup could find the wrapper itself and
  // recurse.
  if (next == nullptr) next = reinterpret_cast<int32_t (*)(A...)>(dlsym(RTLD_NEXT, name));
  return refused ? 0 : next(args...);
}

}  // namespace

}  // namespace layedtest

using layedtest::Forward;
using layedtest::Refuse;
using layedtest::RefuseNow;

extern "C" int32_t OA_Add(int32_t array, int32_t item) {
  // The pointer lives in each wrapper because Forward is instantiated per signature: a static
  // there would be shared by OA_Add and OA_Delete.
  static int32_t (*next)(int32_t, int32_t) = nullptr;
  return Forward(next, "OA_Add", RefuseNow(Refuse().oaAddCall), array, item);
}

extern "C" int32_t OM_Add(int32_t map, int32_t handle, int32_t number) {
  static int32_t (*next)(int32_t, int32_t, int32_t) = nullptr;
  return Forward(next, "OM_Add", RefuseNow(Refuse().omAddCall), map, handle, number);
}

extern "C" int32_t T_CreateBendPoint(int32_t id, int32_t status, int32_t x, int32_t y) {
  static int32_t (*next)(int32_t, int32_t, int32_t, int32_t) = nullptr;
  return Forward(next, "T_CreateBendPoint", RefuseNow(Refuse().bendPointCall), id, status, x, y);
}

extern "C" int32_t V_CreateVia(int32_t id, int32_t status, int32_t x, int32_t y, int32_t padStack,
                               int32_t layerMask) {
  static int32_t (*next)(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) = nullptr;
  return Forward(next, "V_CreateVia", RefuseNow(Refuse().viaCall), id, status, x, y, padStack, layerMask);
}

extern "C" int32_t N_CreateNode(int32_t net, int32_t node, int32_t schComp, int32_t schEntry, int32_t layComp,
                                int32_t layEntry) {
  static int32_t (*next)(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) = nullptr;
  // With nodeCall at 1, only the first node creation fails, leaving a move of several nodes partly
  // done.
  return Forward(next, "N_CreateNode", RefuseNow(Refuse().nodeCall), net, node, schComp, schEntry, layComp,
                 layEntry);
}

extern "C" int32_t N_CreateNet(int32_t id, int32_t status, const char* name) {
  static int32_t (*next)(int32_t, int32_t, const char*) = nullptr;
  return Forward(next, "N_CreateNet", RefuseNow(Refuse().netCall), id, status, name);
}

extern "C" int32_t T_CreateTrace(int32_t id, int32_t status, int32_t net) {
  static int32_t (*next)(int32_t, int32_t, int32_t) = nullptr;
  return Forward(next, "T_CreateTrace", RefuseNow(Refuse().traceCall), id, status, net);
}

extern "C" int32_t S_CreateSymbol(int32_t id, const char* name) {
  static int32_t (*next)(int32_t, const char*) = nullptr;
  return Forward(next, "S_CreateSymbol", RefuseNow(Refuse().symbolCall), id, name);
}

// The two-argument deletions, refused while `deletions` is set.
#define LAYEDTEST_REFUSABLE_DELETION(name)                          \
  extern "C" int32_t name(int32_t container, int32_t id) {          \
    static int32_t (*next)(int32_t, int32_t) = nullptr;             \
    return Forward(next, #name, Refuse().deletions, container, id); \
  }

// The macro's name argument is both the defined symbol and the string looked up, so the two cannot
// differ.
LAYEDTEST_REFUSABLE_DELETION(OM_Delete)
LAYEDTEST_REFUSABLE_DELETION(OA_Delete)
LAYEDTEST_REFUSABLE_DELETION(T_DeleteRecord)
LAYEDTEST_REFUSABLE_DELETION(B_DeleteRecord)

extern "C" int32_t AddToHeap(int32_t map, int32_t id, int32_t kind) {
  static int32_t (*next)(int32_t, int32_t, int32_t) = nullptr;
  // The flag is read, not counted down, so repeated calls stay refused.
  return Forward(next, "AddToHeap", Refuse().deletions, map, id, kind);
}
