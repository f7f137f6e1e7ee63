// Where a graphic item was picked: the end or corner meant, the item's
// centre, the opposite point and the picked point's offset and angle in the
// item's own frame; the item rewritten so that the picked point is the one
// a drag moves.
#pragma once

#include <array>
#include <cstdint>

namespace layed {

struct PickCorner {
  double x = 0, y = 0;
};

// The results of the last ComputeItemPickPoints, read by the later steps of
// the same command.
struct ItemPickState {
  std::array<int32_t, 2> ItemCentre{};
  std::array<int32_t, 2> PickPoint{};
  // Line 0 start, 1 end; triangle 0 A, 1 B, 2 C; rectangle and text 0 A,
  // 1 B, 2 C, 3 D; arc 0 start, 1 end; a circle leaves it unchanged.
  int32_t PickIndex = 0;
  // Line and arc: the other end; rectangle and text: C for A, A for C, D
  // for B, B for D; triangles and circles leave it unchanged.
  std::array<int32_t, 2> OppositePoint{};
  std::array<int32_t, 2> PickOffset{};  // PickPoint - origin; (0, 0) for a circle
  double PickRadius = 0;                // |PickOffset| from single-precision components
  // Degrees in the item's own frame: rectangle corners B (0, h), C (w, h),
  // D (w, 0), A 0; an arc's end its end minus its start angle; 0 for lines.
  double PickAngle = 0;
  // Triangle A, B, C; rectangle and text A, B, C, D; arc A start, B end.
  std::array<PickCorner, 4> ItemCorners{};
  // For a polyline (ItemEdit().polylineSelected): the index in
  // ItemEdit().polylinePoints of the first point equal to PickPoint, else 0.
  int32_t PickedVertex = 0;
};
ItemPickState& ItemPick();

// Fills ItemPick() from CurrentItem() picked at (x, y) (database units). A
// text takes its character size from ItemEdit().currentText and its
// character count from ItemEdit().currentItemText. An arc's start and sweep
// are normalised in the record.
void ComputeItemPickPoints(int32_t x, int32_t y);
// Rewrites CurrentItem() by PickIndex so that the picked point becomes the
// origin + first vector (a rectangle's corner origin + (w, h)), and writes it
// back to item `itemIndex` of `symbolId`.
void PrepareItemForDrag(int32_t symbolId, int32_t itemIndex);

}  // namespace layed
