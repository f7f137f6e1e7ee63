// The clearance check's windows: entry 0 the overall area of a windowed
// check, entries 1..n the windows its records and markers must lie in.
#pragma once

#include <cstdint>
#include <vector>

namespace layed {

struct CheckWindow {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  // nearest(width / 2 + x), nearest(height / 2 + y)
  int32_t centreX = 0;
  int32_t centreY = 0;
  // nearest(length of (width / 2, height / 2))
  int32_t reach = 0;
};

// Entries 0..n; a fresh editor holds entry 0 only.
std::vector<CheckWindow>& ClearanceCheckWindows();

// Makes the list 0..index when index is not 0 (keeping the entries below
// it, dropping those above) and stores the entry with its centre and reach.
void StoreCheckSegment(int32_t index, int32_t x, int32_t y, int32_t width, int32_t height);

// Whether the point, with the reach, lies in one of the windows 1..n.
bool InCheckWindows(int32_t x, int32_t y, int32_t reach);

}  // namespace layed
