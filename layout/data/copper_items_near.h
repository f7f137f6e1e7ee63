// The board's copper items and copper texts of other nets near a place, read
// once and then measured point by point (the kernel's item cover walks the
// whole item array at every point).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/kernel_records.h"

namespace layed {

// A copper item of another net: lines and triangles (tear drops) measured
// exactly, any other kind by its frame.
struct NearCopperItem {
  ItemRecord r;
  int32_t kind = 0;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // the frame grown by half the line width

  // From the point to the item's copper; 0 or less where it touches.
  double Distance(double x, double y) const;
};

// Layer 0 for every copper layer.
inline constexpr int32_t kAnyCopperLayer = 0;

// The items of the copper symbol and the current board symbol and the
// board's copper texts on `layer`, of a net other than `net`, whose frames
// come within `reach` of the box x1, y1, x2, y2. Pour outlines are left aside
// (a filled pour keeps clear of other nets), so are the clearance check's
// markers (texts of status 3).
std::vector<NearCopperItem> CopperItemsNear(int32_t layer, int32_t net, double x1, double y1, double x2,
                                            double y2, int32_t reach);

}  // namespace layed
