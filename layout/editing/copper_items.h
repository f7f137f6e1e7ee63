// Copper items from the view's markers, copper pour areas, and the Copper
// mode's operations on the items wholly inside the selection box.
#pragma once

#include <cstdint>

#include "frame/system_tables.h"

namespace layed {

// The Copper mode (edit mode 9) and its functions.
inline constexpr int32_t kCopperMode = 9;
enum CopperFunction {
  kCopperMarkers = 0,
  kCopperCreate = 1,
  kCopperCopy = 2,
  kCopperMove = 3,
  kCopperEdit = 4,
  kCopperDelete = 5,
  kCopperWidth = 6,
  kCopperLayer = 7,
  kCopperNet = 8,
  kCopperLink = 9,
  kCopperHatch = 10
};

// Item flags (also mark bits) of the copper symbol.
inline constexpr int32_t kItemDrawn = 0x01;
inline constexpr int32_t kHatchLine = 0x02;
inline constexpr int32_t kTearDrop = 0x04;
inline constexpr int32_t kPourArea = 0x40;
inline constexpr int32_t kPourAreaFlags = 0x49;  // drawn, run member, pour area
inline constexpr int32_t kItemSelected = 256;
inline constexpr int32_t kHatchSet = 512;
inline constexpr int32_t kDefaultItemSize = 1270000;
inline constexpr int32_t kMaxPourPoints = 8001;

// An item from the markers: the kind from options 0..3 (line, rectangle,
// circle, arc). Continuation: 0 complete (also when no kind option is
// down: nothing is made), 1 placed at the click with the default size, 2 a
// line or rectangle from marker 0, 3 an arc over markers 0 and 1, 4 a
// circle or arc centred on marker 0; for continuations 1, 3 and 4 of
// circles and arcs (x, y) become the point the cursor shapes it from.
// False when the markers give no item or it cannot be made.
bool CreateItemFromMarkers(int32_t& x, int32_t& y, int32_t net, int32_t& continuation, int32_t& itemIndex);
// Continue flag off: a pour area of `net` begun at the snapped point (from
// three markers made at once: vertex kind 0; markers 0 and 1: 1; else 2).
// On: the run of CurrentItem() made anew from ItemEdit().polylinePoints.
// False when the run could not be made (a partial run is removed).
bool BeginPourArea(int32_t& x, int32_t& y, bool continueFlag, int32_t net, int32_t& vertexKind);

// The frame of one item (zeros when it has none).
void FrameOneItem(int32_t symbol, int32_t item, int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2);
// With the flag the items wholly in the selection box (option 1 hatch lines
// only, option 2 tear drops only) after the question; without it every item.
void DeleteItemsInRectangle(int32_t symbol, bool rectangle);
// The items in the box copied, each under the block transform; false when a
// copy could not be made (the copies so far stay).
bool CopyItemsInRectangle(int32_t symbol);
// Operation 0 transform, 1 width, 2 layer (other side, or the chosen one),
// 3 gap, 4 link to the selected net, 5 a text's sizes and line width from
// `textSize`; width, gap and text size leave pour areas alone, and width,
// layer and link leave tear drops, which go with their pad or via by the
// tag in their width field, their net and their trace's layer.
void ModifyItemsInRectangle(int32_t symbol, int32_t operation, bool chooseLayer,
                            const frame::TextSizeEntry& textSize = {});

// The net chosen in the panel's "Selected Net:" field (0 none).
int32_t SelectedNet();

}  // namespace layed
