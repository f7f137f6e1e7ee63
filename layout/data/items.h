// Graphic items of the design's owners: the point record of polylines and
// pour boundaries, making an item in an owner's item array, and drawing or
// erasing one item in the layout view.
#pragma once

#include <cstdint>
#include <string>

#include "platform/kernel_records.h"

namespace layed {

// One point of a polyline or pour boundary read from a line item.
struct PolygonVertexRecord {
  int32_t flag = 0;  // not used; 0 in points read from items
  double x = 0;
  double y = 0;
  int32_t layerByte = 0;
  int32_t style = 0;
  int32_t link = 0;
  int32_t width = 0;
};

// The owners of item arrays.
inline constexpr int32_t kOwnerSymbol = 0;
inline constexpr int32_t kOwnerSchematicComponent = 1;
inline constexpr int32_t kOwnerLayoutComponent = 2;
inline constexpr int32_t kOwnerLayoutTexts = 3;  // the owner id is not used
inline constexpr int32_t kOwnerBranch = 4;

// The item array of an owner; 0 when it has none.
int32_t OwnerItemArray(int32_t ownerKind, int32_t ownerId);

// A new unattached item from the record (a text with `text`), its link and
// gap set from the record; 0 when the kernel refuses it.
int32_t MakeItem(const ItemRecord& r, const std::string& text);

// Makes the item and appends it to the owner's array: error 0 and its index,
// or error 1 when it cannot be made or added.
void CreateItemInOwner(int32_t& error, int32_t ownerKind, int32_t ownerId, const ItemRecord& r,
                       const std::string& text, int32_t& index);

// Items of a symbol carrying the mask and linked to `oldLink` are linked to
// `newLink` instead; those linked to `link` are deleted.
void RelinkSymbolItems(int32_t symbolId, int32_t mask, int32_t oldLink, int32_t newLink);
void DeleteItemsByLink(int32_t symbolId, int32_t mask, int32_t link);

// The item last read by the item routines.
ItemRecord& CurrentItem();

// Draw (and mark drawn) or erase (and unmark, with the delete flag also
// remove) item `index` of a symbol, or with symbol 0 the free layout text.
void DrawItemOrText(int32_t symbolId, int32_t index);
void EraseItemOrText(bool deleteItem, int32_t symbolId, int32_t index);
// Draws a symbol's items and pads placed at (x, y); the placement is unset
// again afterwards.
void DrawSymbolAt(int32_t symbolId, int32_t x, int32_t y, int32_t rotation, int32_t side, int32_t drawMode);

}  // namespace layed
