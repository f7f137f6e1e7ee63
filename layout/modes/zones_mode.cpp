/*
 * Turns an idle click into placing, moving or deleting a zone, all zones being items of one
 * symbol. The side option sets the link value that a new zone gets and that the search under the
 * point compares, so each operation works on one board side. Placing and moving go on in a command
 * state, while a deletion is finished within the click.
 */
#include "layout/modes/zones_mode.h"

#include <array>
#include <string>

#include "frame/menu_profile.h"
#include "frame/messages.h"
#include "layout/data/item_groups.h"
#include "layout/data/items.h"
#include "layout/data/trace_picking.h"
#include "layout/editing/item_edit.h"
#include "layout/editing/placement_cell_states.h"
#include "layout/modes/mode_window.h"
#include "layout/modes/placement_cells.h"
#include "platform/kernel.h"

namespace layed {

namespace {

constexpr int32_t kZonesMode = 8;
constexpr int32_t kNewZone = 0, kMoveZone = 1, kDeleteZone = 2;
constexpr int32_t kSideOption = 0;

bool NewZone(int32_t x, int32_t y) {
  const std::array<int32_t, 4> f = BoardFrame();
  // A point exactly on the frame's edge is accepted.
  if (x < f[0] || y < f[1] || x > f[2] || y > f[3]) return false;
  SnapIntoFrame(x, y, f);
  const bool solder = OptionDown(kSideOption);
  ItemRecord r;
  r.kind = KRN_ITEM_RECTANGLE;
  r.status = kCellStored;
  r.link = solder ? kZoneLinkSolderSide : kZoneLinkComponentSide;
  r.x = x;
  r.y = y;
  r.width = 1;
  r.layerByte = static_cast<uint8_t>(ShownLayerByte(solder ? 29 : 2));
  const int32_t item = I_MakeItem(r);
  // A failed make gives 0 and skips the add, so index 0 covers both failures below.
  const int32_t index = item == 0 ? 0 : OA_Add(S_SymbolItemArray(ZoneSymbolId()), item);
  if (index == 0 || !ReadCellItem(ZoneSymbolId(), index)) return false;
  O_Mask(S_SymbolItem(ZoneSymbolId(), index), kCellShifted, kCellMarkBits);
  EnterCommandState(kNewZoneState);
  return true;
}

// The first zone of the side the view shows under the point; 0 when none.
int32_t ZoneAt(int32_t x, int32_t y) {
  const int32_t link = OptionDown(kSideOption) ? kZoneLinkSolderSide : kZoneLinkComponentSide;
  const int32_t items = S_SymbolItemArray(ZoneSymbolId());
  const int32_t aperture = Picks().pickAperture;
  // Restarting at k + 1 passes over a covering zone of the other side, which a restart at k could
  // find again.
  for (int32_t k = OA_Cover(items, 1, x, y, aperture); k > 0; k = OA_Cover(items, k + 1, x, y, aperture)) {
    ItemRecord r;
    if (I_ReadItem(OA_Object(items, k), r) != 0 && r.link == link) return k;
  }
  return 0;
}

}  // namespace

void ZonesModeClick(int32_t& x, int32_t& y) {
  const int32_t function = frame::ToolboxModes()[kZonesMode].SelectedFunction;
  if (function < kNewZone || function > kDeleteZone) return;
  ShowOption(kSideOption, false, true);
  bool entered = false;
  if (function == kNewZone) {
    entered = NewZone(x, y);
  } else if (const int32_t index = ZoneAt(x, y); index != 0) {
    if (function == kMoveZone) {
      entered = ReadCellItem(ZoneSymbolId(), index);
      if (entered) EnterCommandState(kMoveZoneState);
    } else if (Confirm(frame::GetMessageText("Delete zone ?", "99538"))) {
      OpenView();
      EraseItemOrText(true, ZoneSymbolId(), index);
      CloseView();
    }
  }
  // Reached with entered false after a miss, a failure, a declined prompt and also a completed
  // deletion.
  if (!entered) GiveBackPatternButtons(false);
}

}  // namespace layed
