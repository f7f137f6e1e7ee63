// The surface pads of one side that get fanouts: one work record per pad,
// collected net by net from the fanout records, with the escape directions
// each pad may take and the pads of their components that the conflict test
// must keep clear of.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "layout/automation/copper_areas.h"
#include "layout/automation/fanout/fanout_net_record.h"

namespace layed {

// Escape direction bits: 0, 90, 180 and 270 degrees.
inline constexpr int32_t kEscape0 = 1, kEscape90 = 2, kEscape180 = 4, kEscape270 = 8;

struct FanoutPad {
  bool done = false;
  FanoutNetRecord net;  // the record of the pad's net
  int32_t node = 0;
  int32_t component = 0;
  int32_t entry = 0;
  int32_t x = 0, y = 0;                                // the entry's position
  int32_t left = 0, bottom = 0, right = 0, top = 0;    // the pad's copper on its layer
  int32_t boxX1 = 0, boxY1 = 0, boxX2 = 0, boxY2 = 0;  // what any escape may reach
  int32_t layer = 0;                                   // 2, or 29 for a mirrored component
  int32_t allowed = 0;                                 // escape direction bits
  int32_t distance = 0;                                // from the pad's edge to the escape point
  int32_t direction = 0;                               // the one bit being tried
  bool inside = false;                                 // in a copper pour area of its net on its layer
  std::vector<FanoutViaLayers> via;                    // what a via of the record's type occupies
};

// A pad's copper on the board: x1, y1, x2, y2.
using PadRectangle = std::array<int32_t, 4>;

// One side's pads, the pour areas of that side and, per component with a
// pad to fan out, the board rectangles of all its entries by entry number.
struct FanoutSide {
  int32_t layer = 0;
  std::vector<FanoutPad> pads;
  CopperAreaTables areas;
  std::map<int32_t, std::map<int32_t, PadRectangle>> componentPads;
};

// Appends the free surface pads of the record's net on the record's side:
// nodes without a connection (mark 4) on components of that side, whose pad
// stack has no hole. Unreadable nodes, components and pad stacks are passed
// over.
void CollectFanoutPads(const FanoutNetRecord& record, FanoutSide& side);

// The escape point of the pad for its direction at distance `d` beyond its edge.
std::array<int32_t, 2> FanoutEscapePoint(const FanoutPad& pad, int32_t d);

}  // namespace layed
