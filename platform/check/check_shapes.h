// The engine's shapes and their exact distance tests. Coordinates are held
// doubled, so that half widths are whole numbers: every shape is a convex
// core of 1, 2 or 4 integer vertices grown by an integer radius (a pad: its
// centre grown by half its size; a round-ended segment: its centre line
// grown by half its width; a flat-ended one: its rectangle, grown by 0).
#pragma once

#include <array>
#include <cstdint>

#include "platform/check.h"

namespace chk {

// The largest magnitude of a coordinate, size, width or value the engine
// takes (over twice the design's world), so that every exact product fits
// 128 bits.
inline constexpr int64_t kLimit = int64_t{1} << 28;

struct Vec {
  int64_t x = 0;
  int64_t y = 0;
  bool operator==(const Vec&) const = default;
};

struct Shape {
  std::array<Vec, 4> core{};
  int count = 1;     // vertices of the core: 1 point, 2 segment, 4 rectangle
  int64_t grow = 0;  // the radius, doubled units
  int32_t tag = 0;
  bool pad = false;  // from the pad file, or a flat-ended segment
  Vec low, high;     // the shape's box, doubled units
};

Shape PadShape(const CheckPadRecord& r);
Shape TraceShape(const CheckTraceRecord& r);

// Whether the shapes lie at most `gap` (doubled units, >= 0) apart, or less
// than `gap` apart; the shapes' own radii are added here.
bool WithinGap(const Shape& a, const Shape& b, int64_t gap);
bool CloserThan(const Shape& a, const Shape& b, int64_t gap);

// The midpoint of the closest points of the two shapes, or a point both
// cover when they overlap, in database units.
Vec ErrorPosition(const Shape& a, const Shape& b);

}  // namespace chk
