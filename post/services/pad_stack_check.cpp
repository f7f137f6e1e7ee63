/*
 * Searches a design for the first component without a readable package, or pin or via without a
 * readable pad stack, and turns it into a message code and detail. FindMissingPadSource walks the
 * component map, then the via map if asked, and its callbacks stop the walk at the first find;
 * PadSourcesPresent shows the result.
 */
#include "post/services/pad_stack_check.h"

#include "frame/text_routines.h"
#include "platform/kernel.h"
#include "post/services/post_messages.h"

namespace layps {

namespace {

// Calls f for each positive id until f returns false; id 0 ends the walk, and an empty map gives
// true.
template <class F>
bool AllOf(int32_t map, F&& f) {
  int32_t cursor = OM_GetFirst(map);
  for (int32_t id = OM_SearchMask(map, cursor, 0, 0); id != 0; id = OM_SearchMask(map, cursor, 0, 0))
    if (id > 0 && !f(id)) return false;
  return true;
}

// Id 0 means no object and fails without a read.
bool Readable(int32_t padStack) {
  PadStackRecord record;
  return padStack != 0 && S_ReadPadStack(padStack, record) != 0;
}

// The package the component lacks, by the name its part gives it, else by
// its number.
std::string MissingPackageName(const LayoutComponentRecord& c) {
  DeviceRecord part;
  const std::string name = c.partId != 0 && D_ReadDevice(c.partId, part) != 0
                               ? frame::GetFirstWord(frame::ReadCString(part.packageText))
                               : std::string();
  return "package " + (name.empty() ? std::to_string(c.packageId) : name);
}

}  // namespace

MissingPadSource FindMissingPadSource(PadStackUse use) {
  MissingPadSource missing;
  // The walk's own result is not needed: the callback leaves its find in missing, and code 0 there
  // means nothing was found.
  AllOf(DB_LayCompMap(), [&](int32_t id) {
    LayoutComponentRecord c;
    SymbolRecord package;
    if (L_ReadComponent(id, c) == 0) return true;
    if (S_ReadSymbol(c.packageId, package) == 0) {
      missing = {16,
                 frame::ReadCString(c.name) + " (" + MissingPackageName(c) + ")\r\n" +
                     "Its pads and holes would be missing from the output: repair the design and run again."};
      return false;
    }
    if (use == PadStackUse::kPackages) return true;
    const int32_t stacks = S_SymbolPadStackMap(c.packageId);
    for (int32_t k = 1; k <= package.entryCount; ++k) {
      SymbolEntryRecord e;
      // The entry holds an index into the package's own pad stack map, which OM_Object turns into
      // an id; vias index the design's map instead. An entry that cannot be read is passed over.
      if (S_ReadEntry(c.packageId, k, e) == 0 || Readable(OM_Object(stacks, e.padStackIndex))) continue;
      missing = {95, frame::ReadCString(c.name) + " pin " + std::to_string(k) + " (pad stack " +
                         std::to_string(e.padStackIndex) + " of package " +
                         frame::ReadCString(O_GetName(S_Symbol(c.packageId))) + ")"};
      return false;
    }
    return true;
  });
  // A component's find takes precedence, so vias are searched only when all components passed.
  if (missing.message != 0 || use != PadStackUse::kPinsAndVias) return missing;
  AllOf(DB_ViaMap(), [&](int32_t id) {
    ViaRecord v;
    if (V_ReadVia(id, v) == 0 || Readable(OM_Object(DB_PadStackMap(), v.padStack))) return true;
    missing = {95, "Via " + std::to_string(id) + " (pad stack " + std::to_string(v.padStack) + ")"};
    return false;
  });
  return missing;
}

bool PadSourcesPresent(PadStackUse use) {
  const MissingPadSource missing = FindMissingPadSource(use);
  if (missing.message == 0) return true;
  ShowPostMessage(missing.message, missing.detail);
  return false;
}

}  // namespace layps
