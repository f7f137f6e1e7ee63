// The text tools of the item environments: a new text block typed in
// POSTITXT and placed by a state, a picked text edited in POSTITXT and
// replaced by the block, the text sizes of the table, and the item property
// window opened over a picked item.
#pragma once

#include <cstdint>

#include "frame/system_tables.h"

namespace layps {

// Row r (1..15, the current text size CurrentTextSize() among them) of the
// text-size table: size values 1 and 2 and the line width.
const frame::TextSizeEntry& TextSizeRow(int32_t row);

// The layer byte of a new text block: the item colour in the template
// environments, else the active layer.
int32_t NewTextBlockLayer();
// One text item per line of POSTITXT's block in the owner's items (owner
// kind 0: the symbol `ownerId`) at `angle` (as stored), one line pitch apart
// down their own frame (up the board for a text seen from the solder side),
// each drawn; x and y end one pitch below the last line. Error 1 when a line
// cannot be made (the lines before it stay).
void AddTextBlockLines(int32_t& error, int32_t ownerKind, int32_t ownerId, int32_t& x, int32_t& y,
                       int32_t size1, int32_t size2, int32_t width, double angle, int32_t layer,
                       int32_t link);

// POSTITXT for a new block: true when it was accepted with some text, the
// block then measured at the current text size into TextBlockWidth and
// TextBlockHeight and TextAngle 0. The caller enters its placing state.
bool AskNewTextBlock();
// POSTITXT over the picked text (the current text item): an accepted text
// replaces it by the block typed, its first line where the old text stood,
// with its sizes, width, rotation, layer and link. A block that cannot be
// made whole leaves the old text and beeps.
void ReplaceTextFromDialog();
// The picked item shown selected in the item property window (state 89).
void OpenItemPropertyEditor();

}  // namespace layps
