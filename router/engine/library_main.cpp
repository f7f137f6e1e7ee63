// The library's entry point. The loader runs it on load (attach) and on
// unload (detach), as the system's loader did; it is exported as DllMain
// because an ELF symbol name cannot carry the "@12" suffix of its
// decorated name (the linker reads "@" as a symbol version).
#include <cstdint>

#include "router/engine/engine.h"
#include "router/engine/export_guard.h"
#include "router/engine/exports.h"

namespace {

int32_t EntryPoint(uint32_t reason) {
  lrt::Guard("DllMain", [&] {
    if (reason == 1) lrt::Ctx().Attach();
    if (reason == 0) lrt::Detach();
    return 1;
  });
  return 1;
}

__attribute__((constructor)) void OnLoad() { EntryPoint(1); }
__attribute__((destructor)) void OnUnload() { EntryPoint(0); }

}  // namespace

LRT_EXPORT int32_t DllMain(void* module, uint32_t reason, void* reserved);

int32_t DllMain(void*, uint32_t reason, void*) { return EntryPoint(reason); }
