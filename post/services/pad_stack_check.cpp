#include "post/services/pad_stack_check.h"

#include <cstdint>

#include "frame/text_routines.h"
#include "platform/kernel.h"
#include "post/services/post_messages.h"

namespace layps {

namespace {

template <class F>
bool AllOf(int32_t map, F&& f) {
  int32_t cursor = OM_GetFirst(map);
  for (int32_t id = OM_SearchMask(map, cursor, 0, 0); id != 0; id = OM_SearchMask(map, cursor, 0, 0))
    if (id > 0 && !f(id)) return false;
  return true;
}

bool Readable(int32_t padStack) {
  PadStackRecord record;
  return padStack != 0 && S_ReadPadStack(padStack, record) != 0;
}

}  // namespace

std::string FindMissingPadStack(PadStackUse use) {
  std::string missing;
  AllOf(DB_LayCompMap(), [&](int32_t id) {
    LayoutComponentRecord c;
    SymbolRecord package;
    if (L_ReadComponent(id, c) == 0 || S_ReadSymbol(c.packageId, package) == 0) return true;
    const int32_t stacks = S_SymbolPadStackMap(c.packageId);
    for (int32_t k = 1; k <= package.entryCount; ++k) {
      SymbolEntryRecord e;
      if (S_ReadEntry(c.packageId, k, e) == 0 || Readable(OM_Object(stacks, e.padStackIndex))) continue;
      missing = frame::ReadCString(c.name) + " pin " + std::to_string(k) + " (pad stack " +
                std::to_string(e.padStackIndex) + " of package " +
                frame::ReadCString(O_GetName(S_Symbol(c.packageId))) + ")";
      return false;
    }
    return true;
  });
  if (!missing.empty() || use == PadStackUse::kPins) return missing;
  AllOf(DB_ViaMap(), [&](int32_t id) {
    ViaRecord v;
    if (V_ReadVia(id, v) == 0 || Readable(OM_Object(DB_PadStackMap(), v.padStack))) return true;
    missing = "Via " + std::to_string(id) + " (pad stack " + std::to_string(v.padStack) + ")";
    return false;
  });
  return missing;
}

bool PadStacksPresent(PadStackUse use) {
  const std::string missing = FindMissingPadStack(use);
  if (missing.empty()) return true;
  ShowPostMessage(95, missing);
  return false;
}

}  // namespace layps
