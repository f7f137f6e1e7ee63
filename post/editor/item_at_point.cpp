/*
 * Picks the item under a point, loads it into the shared current records and computes its pick
 * points, which CurrentPickPoints then copies out for the dimension code. The order matters: the
 * pick points are computed only after a successful load, so a copy is meaningful only after a pick
 * that returned true.
 */
#include "post/editor/item_at_point.h"

#include <string>

#include "layout/data/item_groups.h"
#include "layout/editing/item_picks.h"
#include "post/services/picking.h"

namespace layps {

bool PickItemAt(int32_t symbol, int32_t x, int32_t y, int32_t& index) {
  if (symbol == 0) return false;
  // Starting at 1 makes a pick that never reports success count as a failure.
  int32_t error = 1;
  layed::PickItem(error, symbol, x, y, index);
  if (error != 0 || index <= 0) return false;
  std::string text;
  LoadItemForEdit(error, symbol, index, text);
  if (error != 0) return false;
  layed::ComputeItemPickPoints(x, y);
  return true;
}

bool PickComponentItemAt(int32_t x, int32_t y) {
  constexpr int32_t kElectricalItems = 1;
  const int32_t package = EditRecords().component.packageId;
  int32_t error = 1, index = 0;
  PickSymbolItemOnLayer(error, package, kElectricalItems, x, y, index);
  std::string text;
  // A failed pick skips the load and leaves through the same error test below.
  if (error == 0) LoadItemAbsForEdit(error, package, index, text);
  if (error != 0) return false;
  layed::ComputeItemPickPoints(x, y);
  return true;
}

ItemPickPoints CurrentPickPoints() {
  const layed::ItemPickState& s = layed::ItemPick();
  ItemPickPoints p;
  p.nearX = s.PickPoint[0];
  p.nearY = s.PickPoint[1];
  p.farX = s.OppositePoint[0];
  p.farY = s.OppositePoint[1];
  p.centreX = s.ItemCentre[0];
  p.centreY = s.ItemCentre[1];
  for (size_t i = 0; i < p.corners.size(); ++i) p.corners[i] = {s.ItemCorners[i].x, s.ItemCorners[i].y};
  p.nearCorner = s.PickIndex;
  return p;
}

}  // namespace layps
