// The turn, scale, mirror and move of blocks and graphic items: the
// parameters the block and item commands set from clicks and option
// buttons, and the routines that apply them to the current item, to a point
// read from a block file and to a point of the design in a block move.
#pragma once

#include <array>
#include <cstdint>

namespace layed {

// The pivot is the command's AnchorPoint.
struct BlockTransform {
  double TransformAngle = 0;  // degrees, 0 no turn
  double TransformScale = 1;  // exactly 1 no scaling
  int32_t MirrorX = 0;        // -1 mirror about the vertical line through the pivot
  int32_t MirrorY = 0;        // -1 mirror about the horizontal line through the pivot
  std::array<int32_t, 2> MoveVector{};
  std::array<int32_t, 2> InsertionPoint{};
  // The direction (degrees, 0 <= a < 360) of the box corner seen from the
  // box centre, turned with the block by the rubber bands.
  double CornerAngle = 0;
};
BlockTransform& Transform();

// The whole transform applied to CurrentItem(): mirrors, turn and scale
// about the pivot, then the move vector. A mirrored arc starts at the
// mirrored old end, so each mirror swaps the roles of its ends.
void TransformCurrentItem();
// (x, y) relative to the block file's origin turned by TransformAngle and
// moved to InsertionPoint; the object angle (1/1000 degree) turned by
// `sign` times the block angle.
void TransformBlockFilePoint(int32_t& x, int32_t& y, int32_t& angle, int32_t sign);
// A point of the design turned about the pivot and moved by MoveVector; the
// object angle likewise (a negative sum goes to the kernel's adjustment).
void TransformBlockMovePoint(int32_t& x, int32_t& y, int32_t& angle, int32_t sign);
// An arc record's centre offset turned by `angle` degrees, its direction
// and length taken in single precision.
void TurnArcOffset(int32_t& dx, int32_t& dy, double angle);

}  // namespace layed
