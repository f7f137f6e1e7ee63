// What the theoretical density graph estimates with: a trace width per net,
// the trace clearance, the copper layers the tracks may use and the cell
// size; kept with the design in the file object "@@DENSDATA".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "layout/verify/density_data.h"
#include "layout/verify/density_grid.h"

namespace layed {

struct DensitySettings {
  int32_t TraceClearance = 0;
  int32_t LayerCount = 0;  // bits set in LayerMask among 2..29
  int32_t CellSize = 0;
  std::vector<NetWidthEntry> NetWidths;
  int32_t LayerMask = 0;
};
DensitySettings& Density();

int32_t CountDensityLayers(int32_t mask);
// The cell size of cell-size button 0, 1 or 2 (0.2, 0.1, 0.05 inch or 5.08,
// 2.54, 1.27 mm in the display unit): 508,000, 254,000 or 127,000.
int32_t DensityCellSize(int32_t button);

// Every segment of a net that an entry names (by its trimmed name) gets the
// entry's rounded width; a later entry naming the same net wins.
void AssignNetWidths(std::vector<DensitySegment>& segments, const std::vector<NetWidthEntry>& table);

// The settings from the design: records of nets that no longer exist are
// dropped and nets without a record get the default width; a missing
// object gives the defaults, a damaged one the defaults and is deleted.
// The cell size starts at 508,000.
void LoadDensityData();
// Writes the settings into a new object and only then replaces the old one;
// false (the old object kept) when the design refuses it.
bool SaveDensityData();
// Layers: the visible copper layers; clearance: the clearance check's trace
// to trace gap.
void SetDefaultDensitySettings();
// One entry per net in name order: 40,640 for a power net, 20,320 otherwise.
void FillDefaultNetWidths();

}  // namespace layed
