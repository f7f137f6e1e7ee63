// The heat-relief pattern of drilled pad stacks: a ring of lines or arcs
// around the pad, open where copper joins it, stored as non-electrical items
// of the pad stack so that every pin using it carries the pattern.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/kernel_records.h"

namespace layps {

inline constexpr int32_t kReliefLayerByte = 191;

// The relief items of a pad of width W and height H (0: round) centred at
// (cx, cy): lines of width w, the airgap cut between the pad and the pour,
// broken to leave g of copper joining them. A rectangular pad with g 0
// writes its default (a quarter of its long side) back into g.
std::vector<ItemRecord> MakeHeatReliefItems(double width, double height, double centreX, double centreY,
                                            int32_t ringWidth, int32_t& gap);
void CreateHeatReliefPattern(int32_t& error, int32_t padStack, double width, double height, double centreX,
                             double centreY, int32_t ringWidth, int32_t& gap);
// Relief items for every drilled pad stack of every package that has none
// (with `regenerate`, old ones are deleted first).
void GenerateHeatReliefItems(bool regenerate, int32_t ringWidth, int32_t& gap);
void AddPadStackItem(int32_t& error, int32_t padStack, const ItemRecord& record, int32_t& item);

}  // namespace layps
