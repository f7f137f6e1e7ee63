/*
 * Keeps the colour set and the layer selection that drawing uses, and fills them from the frame's
 * tables. LoadKernelSystemTables comes first, because SelectColourSet copies the screen colours it
 * stores. The window is reached through hooks in WindowLink, which may be unset; each is tested
 * before it is called.
 */
#include "post/services/display_tables.h"

#include "frame/design_attach.h"
#include "frame/messages.h"
#include "layout/data/text_blocks.h"
#include "platform/kernel_records.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/controls/controls_list.h"
#include "post/services/design_context.h"
#include "post/services/layout_drawing.h"
#include "post/services/output_constants.h"
#include "post/services/output_settings.h"
#include "post/services/window_link.h"

namespace layps {

namespace {
ColourSet g_colours;
std::array<LayerSelectionEntry, 32> g_layers;

constexpr int32_t kMonochromeDisplay = 8;

// Without a displayMode hook the display counts as coloured.
bool MonochromeDisplay() {
  const auto& mode = WindowLink().displayMode;
  return mode && (mode() & kMonochromeDisplay) != 0;
}
}  // namespace

ColourSet& Colours() { return g_colours; }
std::array<LayerSelectionEntry, 32>& LayerSelection() { return g_layers; }

void LoadKernelSystemTables() {
  frame::LoadSystemTables();
  // Elements 63 and 62 supply background and foreground. They are kept apart from the active
  // colours so that mode 0 can return to them after another mode.
  const auto& elements = frame::Tables().displayColours;
  g_colours.screenBackground = elements[63].paletteIndex;
  g_colours.screenBackgroundRgb = elements[63].colour;
  g_colours.screenForeground = elements[62].paletteIndex;
}

void SelectColourSet(int32_t mode, int32_t apply) {
  ColourSet& c = g_colours;
  c.mode = mode;
  // Mode 0 on a monochrome display shares the monocolour set with mode 2. A mode other than 0, 1
  // or 2 is recorded but leaves the colours as they were.
  if ((mode == 0 && MonochromeDisplay()) || mode == 2) {
    const MonocolourSet& m = Monocolours();
    c.background = m.background;
    c.backgroundRgb = m.backgroundRgb;
    c.foreground = m.foreground;
    c.highlight = m.highlight;
    c.item = m.item;
  } else if (mode == 0) {
    c.background = c.screenBackground;
    c.backgroundRgb = c.screenBackgroundRgb;
    c.foreground = c.screenForeground;
    c.highlight = 223;
    c.item = 223;
  } else if (mode == 1) {
    c.background = 15;
    c.backgroundRgb = 0xFFFFFF;
    c.foreground = 12;
    c.highlight = 12;
    c.item = 0;
  }
  // Only mode 2 itself recolours the symbol, not mode 0 on a monochrome display. The id depends on
  // the current hierarchy, so the design must have been read.
  if (mode == 2) RecolourSymbolItems(SpecialSymbolId(SpecialSymbol::kPanelDimensions));
  if (apply != 0 && WindowLink().setViewBackground) WindowLink().setViewBackground(c.backgroundRgb);
}

void FillTextSizeChoices(rt::ListControl& list) {
  const size_t unit = OutputSettings().dimension.DimUnit == 1 ? 1 : 0;
  layed::FillTextSizeList(
      list,
      [unit](double size) {
        // Sizes are scaled by 100,000 before the unit factor applies: 150000 becomes 1.5 times the
        // factor. Factor, format and suffix share one index and so stay in step.
        return rt::Format(size / 100000.0 * UnitConstants().unitFactor[unit],
                          frame::Formats().unitFormat[unit]) +
               CodeTables().unitSuffix[unit];
      },
      CurrentTextSize());
}

void InitLayerSelection() {
  // Each entry is rebuilt with its selection cleared, so afterwards just the copper layer of the
  // active side is selected; without the hook, side 0 is taken.
  for (size_t n = 0; n < g_layers.size(); ++n) g_layers[n] = {frame::LayerTable()[n], 0};
  const auto& side = WindowLink().activeSide;
  const size_t s = side && side() == 1 ? 1 : 0;
  g_layers[static_cast<size_t>(CodeTables().copperLayerBySide[s])].selected = 1;
}

bool IsBitmapVisible(const BitmapIndexEntry& entry) {
  if (entry.hierarchy != frame::Design().currentHierarchy || entry.viewKind != 1) return false;
  // Layer -1 skips the layer test, so such a bitmap shows whenever its hierarchy and view kind
  // match.
  return entry.layer == -1 || frame::IsLayerVisible(entry.layer);
}

}  // namespace layps
