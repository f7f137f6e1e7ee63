// The post-processor's copies of the kernel's display tables, its colour
// sets, the text-size choices, the working layer selection and the
// visibility of placed bitmaps.
#pragma once

#include <array>
#include <cstdint>

#include "frame/system_tables.h"

struct BitmapIndexEntry;

namespace rt {
class ListControl;
}

namespace layps {

// The colours the drawing routines use now, and the screen colours taken
// from the kernel's display elements 63 (background) and 62 (foreground).
struct ColourSet {
  int32_t mode = 0;  // 0 screen, 1 black on white, 2 monocolour print
  int32_t background = 0, backgroundRgb = 0, foreground = 0, highlight = 0, item = 0;
  int32_t screenBackground = 0, screenBackgroundRgb = 0, screenForeground = 0;
};
ColourSet& Colours();

// The frame's copy of the kernel's system tables, and the screen colours.
void LoadKernelSystemTables();
// Mode 0 screen (monocolour when the window shows monochrome), 1 black on
// white, 2 monocolour print (the panel symbol recoloured); another mode
// keeps the colours. `apply` gives the view the background.
void SelectColourSet(int32_t mode, int32_t apply);

// The 15 layout text sizes in the dimensioning unit, the current one
// selected.
void FillTextSizeChoices(rt::ListControl& list);

struct LayerSelectionEntry {
  frame::LayerTableEntry layer;
  int32_t selected = 0;
};
std::array<LayerSelectionEntry, 32>& LayerSelection();
// The layer table with only the copper layer of the window's side selected.
void InitLayerSelection();

// A layout entry of the current hierarchy on every layer (-1) or on a
// layer the kernel shows.
bool IsBitmapVisible(const BitmapIndexEntry& entry);

}  // namespace layps
