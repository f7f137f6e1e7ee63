// Graphic items being edited: picking and selecting them, runs of line items
// treated as polylines, the current item read with a copy and written back,
// deletion of marked items and of polylines, and drawing of item ranges.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "layout/data/items.h"
#include "platform/kernel_records.h"

namespace layed {

// Status bits of polyline lines: every line, the first, the last.
inline constexpr int32_t kPolylineLine = 8;
inline constexpr int32_t kPolylineFirst = 0x10;
inline constexpr int32_t kPolylineLast = 0x20;

// The item being edited (CurrentItem) keeps its copy here, with the text
// being edited and the points of the current polyline.
struct ItemEditState {
  ItemRecord savedItem;
  ItemRecord currentText;
  ItemRecord savedText;
  std::string currentItemText;  // the text of currentText
  std::vector<PolygonVertexRecord> polylinePoints;
  std::vector<PolygonVertexRecord> savedPolylinePoints;
  int32_t polylineFirst = 0;
  int32_t polylineLast = 0;
  bool polylineSelected = false;  // the current item is a polyline whose points were read
};
ItemEditState& ItemEdit();

// Line i of the template's kind runs from point i to point i + 1; first and
// last receive the item indexes of the first and last line made.
void CreatePolylineItems(int32_t& error, int32_t symbolId, const ItemRecord& templateItem,
                         const std::vector<PolygonVertexRecord>& points, int32_t& firstIndex,
                         int32_t& lastIndex);

// With symbol 0 the free layout texts.
void PickItem(int32_t& error, int32_t symbolId, int32_t x, int32_t y, int32_t& index);
// Marks 256 the free layout texts under the point that stand in the block
// rectangle.
void SelectTextsInRect(int32_t& error, int32_t x, int32_t y, int32_t aperture);
void FindItemGroup(int32_t& error, int32_t symbolId, int32_t index, int32_t& firstIndex, int32_t& lastIndex);
void FrameItemRange(int32_t symbolId, int32_t firstIndex, int32_t lastIndex, int32_t& x1, int32_t& y1,
                    int32_t& x2, int32_t& y2);

void ReadPolylinePoints(int32_t& error, int32_t symbolId, int32_t index, int32_t& firstIndex,
                        int32_t& lastIndex, std::vector<PolygonVertexRecord>& points);
void ReadCurrentItem(int32_t& error, int32_t symbolId, int32_t index, std::string& text);
void WriteSymbolItem(int32_t symbolId, int32_t index, const ItemRecord& record);
void WriteTextItem(int32_t symbolId, int32_t index, const ItemRecord& record);

void DeleteMarkedItems(int32_t ownerKind, int32_t ownerId, int32_t mask);
// From the index to the end of its polyline; earlier lines stay.
void DeleteItemGroup(int32_t& error, int32_t symbolId, int32_t index);

void DrawMarkedItems(int32_t symbolId, int32_t mask);
void DrawItemRange(int32_t symbolId, int32_t firstIndex, int32_t lastIndex, int32_t drawMode);
void DrawPolyline(int32_t drawMode, const std::vector<PolygonVertexRecord>& points);

}  // namespace layed
