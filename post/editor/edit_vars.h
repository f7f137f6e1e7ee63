// The item editor's shared vocabulary: the edit state with its requests, the
// feedback metafile, the point markers, the points of block and box
// operations and the environment flags. The window's mouse events, keys and
// paint read and write them; the end request and the one-shot no-snap flag
// are the editing core's (layed::Command()), which the grid snap and the end
// button's take share.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "post/editor/dimension_geometry.h"

namespace layps {

inline constexpr int32_t kCoordinateLimit = 220000000;

struct PointMarker {
  int32_t set = 0;  // -1 set
  int32_t x = 0, y = 0;
};
inline constexpr int32_t kReferencePoint = 3;

// Flags are 0 or -1.
struct PostEditVars {
  int32_t EditState = 0;  // 0 idle
  int32_t RepeatAsIdleClick = 0;
  int32_t ClosePourRequest = 0;
  int32_t RemoveVertexRequest = 0;
  int32_t StateOwnsCursor = 0;
  int32_t FeedbackMetafile = 0;  // the one feedback shown (rubber band or highlight)
  int32_t InfoMetafile = 0;      // the net and node information
  int32_t InfoErased = 0;
  int32_t ViewCopyStale = 0;
  int32_t OperationBusy = 0;
  int32_t FullScreenCross = 0;
  // Markers 0..2 and the reference point (3).
  std::array<PointMarker, 4> MarkerTable{};
  int32_t NextMarker = 0;
  int32_t MarkerSnapKind = 0;  // 4..10 asked from the keyboard
  int32_t MarkerRequested = 0;
  int32_t MarkerColour = 15;
  // Points of the last click or move, database units.
  int32_t ClickX = 0, ClickY = 0;
  // Box zoom and box copy asked from the keyboard, and the copy's corners in
  // view pixels (first x, y, second x, y).
  int32_t BoxZoomPending = 0;
  int32_t BoxCopyPending = 0;
  std::array<int32_t, 4> BoxPixelCorners{};
  // Block and box operations.
  int32_t PickX = 0, PickY = 0;
  int32_t BlockLeft = 0, BlockBottom = 0, BlockWidth = 0, BlockHeight = 0;
  int32_t BlockRefX = 0, BlockRefY = 0;
  int32_t BlockCentreX = 0, BlockCentreY = 0;
  int32_t BlockVectorX = 0, BlockVectorY = 0;
  double BlockAngle = 0;
  double BlockCornerAngle = 0;
  double BlockScale = 1;
  int32_t MirrorXShown = 0, MirrorYShown = 0;
  int32_t EditItemIndex = 0;
  // The drill template's legend frame (y up: FrameBottom < FrameTop).
  int32_t FrameLeft = 0, FrameTop = 0, FrameRight = 0, FrameBottom = 0;
  int32_t FrameGrabX = 0, FrameGrabY = 0;
  // Dimensions and texts being placed.
  int32_t DimensionKind = 0;  // 1 linear, 2 angular, 3 radius, 4 and 5 diameter
  double DimP1X = 0, DimP1Y = 0, DimP2X = 0, DimP2Y = 0, DimCentreX = 0, DimCentreY = 0;
  int32_t DimensionLinesShown = 0;
  DimensionGeometry Dimension;
  int32_t TextX = 0, TextY = 0;
  double TextAngle = 0;
  // The block being placed: its width and (negative, downwards) height.
  double TextBlockWidth = 0, TextBlockHeight = 0;
  // The item picked for the property editor is highlighted.
  int32_t ItemSelected = 0;
  int32_t ItemDialogLoaded = 0;
  // The loaded property window reads the item anew when it is shown again.
  bool ItemDialogRefresh = false;
  int32_t CurrentBitmap = 0;
  int32_t BitmapX = 0, BitmapY = 0;
  // The net of the net query and the trace of the trace information.
  int32_t QueryNetId = 0;
  std::string QueryNetName;
  int32_t QueryNodeIndex = 0;
  int32_t InfoKind = 0;
  int32_t PickedTraceId = 0;
  std::string WidthDcodeText, GapDcodeText;  // the picked segment's D-codes
  // The moving vertex of the pour outline being drawn.
  int32_t PourVertexIndex = 0;
  int32_t CopperLayersOnly = 0;
};
PostEditVars& EditVars();

}  // namespace layps
