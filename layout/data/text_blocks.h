// Text blocks (one text item per line, all lines sharing one link), the list
// of layout text sizes, and two routines over the items of a symbol.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/kernel_records.h"

namespace rt {
class ListControl;
}

namespace layed {

// The block's lines separated by CR LF.
std::string& TextBlockText();

// A layout text on a layer 16..31 is seen from the solder side: it is drawn
// and plotted mirrored, its turn running the other way.
bool SeenFromSolderSide(int32_t layerByte);
// From a line of a block at `angle` degrees (as stored) to the next: one
// `pitch` down in the text's own frame, which for a text seen from the
// solder side is the other way across its direction.
std::array<double, 2> TextLineStep(int32_t layerByte, double angle, double pitch);

// Places one text item per non-empty line of TextBlockText in the owner's
// items at `angle` (as stored), the first line one step (TextLineStep) from
// (x, y); x and y end one step below the last line. Error 1 when a line
// cannot be made (the lines before it stay).
void CreateTextBlock(int32_t& error, int32_t ownerKind, int32_t ownerId, int32_t& x, int32_t& y,
                     int32_t sizeA, int32_t sizeB, int32_t width, int32_t gap, double angle,
                     int32_t layerByte);
// The widest non-empty line, and minus the pitch for every line.
void MeasureTextBlock(int32_t& error, double& width, double& height, int32_t sizeA, int32_t sizeB);

// The same two over the lines of `text` (separated by CR LF) with `lineGap`
// between them: each library keeps its own block and gap.
void MeasureTextLines(int32_t& error, double& width, double& height, const std::string& text, double lineGap,
                      int32_t sizeA, int32_t sizeB);
// One text item like `item` (its shape words the size) per non-empty line of
// `text`, the first one pitch from (x, y) across the writing direction at
// `angle` degrees, each made in the owner's items and handed to `draw` by
// its index; x and y end one pitch below the last line. Error 1 when a line
// cannot be made (the lines before it stay).
void PlaceTextLines(int32_t& error, int32_t ownerKind, int32_t ownerId, int32_t& x, int32_t& y,
                    ItemRecord item, const std::string& text, double lineGap, double angle,
                    const std::function<void(int32_t index)>& draw);

// The 15 layout text sizes in the display unit; the current one selected.
void FillTextSizeList(rt::ListControl& list);
// The same with the sizes (database units) written by `format` and the
// 1-based size `current` selected.
void FillTextSizeList(rt::ListControl& list, const std::function<std::string(double)>& format,
                      int32_t current);

// Sets status bit 1 of the symbol's pour outline items (mask 72) to `value`.
void MarkSymbolItems(int32_t value, int32_t symbolId);
// Erases and removes the symbol's items of one copper pour area.
void DeleteLinkedItems(int32_t symbolId, int32_t link, int32_t width);

}  // namespace layed
