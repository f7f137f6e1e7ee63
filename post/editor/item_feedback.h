// The rubber bands of the dimension, pour-area, text, text-block, bitmap and
// item-reshape states, and the operations their clicks commit.
#pragma once

#include <cstdint>
#include <functional>

#include "layout/data/pour_boundary.h"

namespace layps {

// Dimension placement (states 41, 43 and 42).
void TrackDimensionLine(int16_t shift, int32_t& kind, int32_t& x, int32_t& y);
void TrackDimensionText(int16_t shift, int32_t& kind, int32_t& x, int32_t& y);
// The lines of the dimension being placed in the colour's palette code.
void DrawDimensionLines(int32_t kind, int32_t colour);
// The measured value of the dimension being placed: the angle of kind 2,
// the length otherwise.
double DimensionMeasure(int32_t kind);
// Pour areas, texts, text blocks and bitmaps.
void TrackPourVertex(int16_t shift, int32_t& x, int32_t& y);
void TrackPourAreaMove(int16_t shift, int32_t& x, int32_t& y);
void TrackTextEdit(int16_t shift, int32_t& x, int32_t& y);
void TrackTextBlock(int16_t shift, int32_t& x, int32_t& y);
void TrackBitmapPlacement(int16_t shift, int32_t& x, int32_t& y);
// The picked point of an item following the cursor (states 22, 26).
void TrackItemReshape(int16_t shift, int32_t& x, int32_t& y);

// The net and node information of the net query (kind 4) recorded as the
// one information overlay, any other kind an empty one.
void ShowNetNodeInfo(int32_t kind);
// `draw` recorded as the information overlay in place of the previous one
// and shown.
void RecordInfoOverlay(const std::function<void()>& draw);

// Operations: the dimension of `kind` made of items; one change applied to
// the items inside the block rectangle (0 transform, 1 width, 2 layer,
// 3 gap, 4 link, 5 text size); the copper tool at a point (`nothingSelected`
// 1 when it selected nothing).
void CreateDimension(int32_t kind);
void ModifyBlockItems(int32_t symbolId, int32_t operation, int32_t askLayer);
void ApplyCopperTool(int32_t& nothingSelected, int32_t x, int32_t y);

// The copper mode's area and box operations: a pour area made from the
// points numbered from 1 (error 0 when made; a net of 0 keeps the current
// item's), the items inside the block rectangle deleted after the question
// (without the flag every item) or copied with the block transform (a beep
// when a copy cannot be made).
void BeginPourArea(int32_t& error, layed::PointArray& points, int32_t continueFlag, int32_t netId);
void DeleteItemsInRectangle(int32_t symbolId, int32_t rectangleFlag);
void CopyItemsInRectangle(int32_t symbolId);

}  // namespace layps
