// The coupons' pad and hole: the smallest drilled pad of the placed
// components.
#include <algorithm>

#include "layout/automation/pad_stack_measure.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "post/drill/cam_extras.h"

namespace layps {

namespace {
void ClearPlacement() {
  S_SetCompLocation(0, 0, 0, 0);
  S_SetPadLocation(0, 0, 0);
}
}  // namespace

// The defaults of 150000 and 90000 are returned only if no stack qualifies. They are no upper
// limit: a lone stack 120000 wide and 200000 high with a 60000 hole gives 200000 and 60000. The
// hole belongs to the winning pad and need not be the smallest hole.
void FindSmallestDrilledPad(int32_t& padSize, int32_t& drillSize) {
  padSize = 150000;
  drillSize = 90000;
  double best = 440000000.0;
  int32_t bestSize = 0, bestHole = 0;
  bool found = false;
  ClearPlacement();
  const int32_t components = DB_LayCompMap();
  int32_t cursor = OM_GetFirst(components);
  for (int32_t c = OM_SearchMask(components, cursor, 1, 1); c != 0;
       c = OM_SearchMask(components, cursor, 1, 1)) {
    LayoutComponentRecord comp;
    // Skipping an entry is enough to move on, because the search in the loop header advances the
    // cursor.
    if (c < 0 || L_ReadComponent(c, comp) == 0) continue;
    ClearPlacement();
    const int32_t stacks = S_SymbolPadStackMap(comp.packageId);
    int32_t stackCursor = OM_GetFirst(stacks);
    for (int32_t s = OM_SearchMask(stacks, stackCursor, 0, 0); s != 0;
         s = OM_SearchMask(stacks, stackCursor, 0, 0)) {
      if (s < 0) continue;
      const int32_t stack = OM_Object(stacks, s);
      PadStackRecord record;
      if (S_ReadPadStack(stack, record) == 0 || record.holeDiameter <= 0) continue;
      layed::PadStackMeasure m;
      m.firstLayer = 2;
      m.lastLayer = 29;
      m.padStack = stack;
      layed::MeasurePadStackOnLayers(m);
      const double d = record.holeDiameter;
      // The hole must be narrower than the pad's width, so a 60000 hole in a 60000 wide pad is
      // passed over, as is a stack measured with no width.
      if (!(d < m.width)) continue;
      const double size = std::max(m.width, m.height);
      // The strict comparison keeps the first stack found among pads of equal size.
      if (d < size && size < best) {
        best = rt::ClampLng(size);
        bestSize = rt::ClampLng(size);
        bestHole = record.holeDiameter;
        found = true;
      }
    }
  }
  if (found) {
    padSize = bestSize;
    drillSize = bestHole;
  }
}

}  // namespace layps
