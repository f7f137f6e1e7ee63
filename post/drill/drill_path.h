// The drilling order: the hole list of the NC-drill database reordered by
// nearest neighbour or by a serpentine over one axis.
#pragma once

#include <cstdint>
#include <vector>

#include "post/drill/drill_database.h"

namespace layps {

// By the settings' method (0 none, 1 distance sort, 2 coordinate sort).
void OptimiseDrillPath();
// Entries first..last of the list (1-based); each works in place and stops
// at once, partly ordered, when the run is cancelled.
void OrderHolesNearestNeighbour(std::vector<DrillHoleRecord>& holes, int32_t first, int32_t last);
// Direction 0 ascending, 1 descending; axis 0 X, 1 Y; stable.
void SortHolesByAxis(std::vector<DrillHoleRecord>& holes, int32_t direction, int32_t axis, int32_t first,
                     int32_t last);
void SortHolesSerpentine(std::vector<DrillHoleRecord>& holes, int32_t axis, int32_t first, int32_t last);

}  // namespace layps
