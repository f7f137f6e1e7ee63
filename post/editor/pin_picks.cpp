/*
 * Finds the component and pin under a point by picking on the board and then reading the pin's
 * records from the kernel. The panel search reuses the board search, shifting the point into each
 * board image and the found pin back out.
 */
#include "post/editor/pin_picks.h"

#include <string>

#include "platform/kernel.h"
#include "post/drill/drill_template.h"
#include "post/services/picking.h"

namespace layps {

namespace {

constexpr int32_t kPanelDrawMode = 36;

}  // namespace

bool ComponentPinAt(int32_t x, int32_t y, PinHit& hit) {
  hit = PinHit{};
  int32_t error = 0, entry = 1;
  std::string name;
  PickComponentEntry(error, x, y, hit.component, entry, name);
  if (error != 0 || hit.component == 0) return false;
  hit.entry = entry;
  // A hit on the body succeeds without pad data, so callers that need a pin must also test the
  // entry number.
  if (entry == 0) return true;
  // The pin's board place is the component's; its pad is read as stored.
  SymbolEntryRecord placed;
  const int32_t package = EditRecords().component.packageId;
  if (L_ReadEntry(hit.component, entry, placed) == 0 || S_ReadEntry(package, entry, hit.stored) == 0)
    return false;
  hit.x = placed.x;
  hit.y = placed.y;
  // The stored index counts within the package's own pad stack map and must be turned into an
  // object before the pad stack can be read.
  hit.padStack = OM_Object(S_SymbolPadStackMap(package), hit.stored.padStackIndex);
  return S_ReadPadStack(hit.padStack, hit.stack) != 0;
}

bool PanelPinAt(int32_t x, int32_t y, bool drilled, PinHit& hit) {
  G_SetDrawMode(kPanelDrawMode);
  for (const TemplateCopyShift& s : TemplateCopyShifts()) {
    // With an image shifted by dx 5000, a click at x 7000 is tested at 2000; a pin found at 2010
    // is reported at 7010. A body hit does not end the search.
    if (!ComponentPinAt(x - s.dx, y - s.dy, hit) || hit.entry == 0) continue;
    if (drilled && hit.stack.holeDiameter <= 0) continue;
    hit.x += s.dx;
    hit.y += s.dy;
    return true;
  }
  return false;
}

}  // namespace layps
