// The rubber bands of the command states, drawn on every mouse move at
// (x, y); flags bit 0: no snapping.
#pragma once

#include <cstdint>

namespace layed {

void DragComponent(int32_t flags, int32_t x, int32_t y);
void DragComponentName(int32_t flags, int32_t x, int32_t y);
void DragTextBlock(int32_t flags, int32_t x, int32_t y);
void DragText(int32_t flags, int32_t x, int32_t y);
void DragComponentArray(int32_t flags, int32_t x, int32_t y);
void DragSelectionVector(int32_t flags, int32_t x, int32_t y);
// kind 1 the box from AnchorPoint to the cursor, kept in SelectionBox;
// 2 a block move; 3 a block file placement.
void DragBlockVector(int32_t flags, int32_t x, int32_t y, int32_t kind);
void DragSegment(int32_t flags, int32_t x, int32_t y);
void DragRoute(int32_t flags, int32_t x, int32_t y);
void DragVia(int32_t flags, int32_t x, int32_t y);
void DragGraphicItem(int32_t flags, int32_t x, int32_t y);
void DragItemShape(int32_t flags, int32_t x, int32_t y);
void DragBlockScale(int32_t flags, int32_t x, int32_t y, int32_t kind);
void DragPourVertex(int32_t flags, int32_t x, int32_t y);
// The current item changed to take the point (a line's or triangle's first
// vector, a rectangle's opposite corner, a radius, an arc over its ends, a
// text's size); `failed` when it stays unchanged.
void ShapeItemFromPoint(bool& failed, int32_t kind, int32_t x, int32_t y);
void DragPourArea(int32_t flags, int32_t x, int32_t y);
void DragRepeatedTrace(int32_t flags, int32_t x, int32_t y);
void DragNextNode(int32_t flags, int32_t x, int32_t y);
void DragPatternCell(int32_t flags, int32_t x, int32_t y);
void DragPatternOrigin(int32_t flags, int32_t x, int32_t y);

}  // namespace layed
