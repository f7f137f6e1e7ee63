// The information windows of the Map menu: the statistics (LAYSTAT) and the
// density graphs (LAYDSTT theoretical, LAYDSTA actual).
#pragma once

#include <cstdint>
#include <functional>

namespace layed {

// Shows LAYSTAT modally.
void ShowStatistics();
// Opens LAYDSTT (index 0) or LAYDSTA (1) modeless and has it draw its graph;
// an open one is shown again.
void ShowDensityGraph(int32_t index);
// Unloads the open density windows, calling `afterEach` after each.
void UnloadDensityWindows(const std::function<void()>& afterEach);

}  // namespace layed
