// The kernel's system tables as the library keeps them (colours, grids,
// snaps, apertures, widths, gaps, zooms, text sizes) and the 32-entry layer
// table; layer visibility is written back to the kernel.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace frame {

struct DisplayColour {
  int32_t paletteIndex = 0;
  int32_t colour = 0;
};

struct TextSizeEntry {
  int32_t A = 0, B = 0, C = 0;
};

struct SystemTables {
  std::array<int32_t, 32> paletteColours{};
  std::array<DisplayColour, 64> displayColours{};
  std::array<TextSizeEntry, 32> textSizeTable{};
  std::array<int32_t, 14> gridList{};
  int32_t gridStep = 0;
  std::array<int32_t, 14> snapList{};
  int32_t snapStep = 0;
  std::array<int32_t, 7> angleSnapList{};
  int32_t angleSnap = 0;
  std::array<int32_t, 5> pickApertureList{};
  int32_t pickAperture = 0;
  std::array<int32_t, 16> lineWidthList{};
  std::array<int32_t, 3> defaultGaps{};
  int32_t highlightColour = 0;
  std::array<int32_t, 32> zoomList{};
  int32_t defaultZoom = 0;
};
SystemTables& Tables();

struct LayerTableEntry {
  std::string Name;
  int32_t Shown = 0;
  int32_t ColourCode = 0;
};
std::array<LayerTableEntry, 32>& LayerTable();

void LoadSystemTables();
void LoadLayerTable();
void ApplyLayerVisibility();
void SetLayerVisibility(int32_t layer, int32_t on);
// True when the layer's bit is set in the kernel's layer-visibility mask.
bool IsLayerVisible(int32_t layer);
void SetComponentSideLayers(int32_t mode, int32_t componentFlags);

}  // namespace frame
