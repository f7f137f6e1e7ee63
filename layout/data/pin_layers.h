// Whether a component pin's pad reaches a layer.
#pragma once

#include <cstdint>

namespace layed {

// error 0 when the pad of entry `entry` of layout component `componentId`
// reaches `layer` (a hole reaches every layer, a surface pad only the outer
// layer of its side and never when a hole is required), else 1.
void CheckPinOnLayer(int32_t& error, int32_t componentId, int32_t entry, int32_t layer, int32_t holeRequired);

}  // namespace layed
