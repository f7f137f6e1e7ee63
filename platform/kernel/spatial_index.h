// Candidates of the cover functions near a point: every object whose shape
// may lie within the aperture of (x, y). The cover functions test each
// candidate exactly.
#pragma once

#include <cstdint>
#include <vector>

#include "kernel/design_store.h"

namespace krn::index {

std::vector<Trace*> TraceCandidates(const Design& d, int32_t x, int32_t y, int32_t aperture);
std::vector<Via*> ViaCandidates(const Design& d, int32_t x, int32_t y, int32_t aperture);
std::vector<BendPoint*> BendPointCandidates(const Design& d, int32_t x, int32_t y, int32_t aperture);
std::vector<LayoutComponent*> ComponentCandidates(const Design& d, int32_t x, int32_t y, int32_t aperture);

}  // namespace krn::index
