// Integer geometry of paths whose segments are horizontal, vertical or at 45
// degrees: the engine's point, box and segment, direction codes, segment
// normalisation and boxes, the segment frame, rotation with a sine table and
// the overlap tests of widened segments and of boxes. Pure functions: each
// returns what it computes and none keeps state. Arguments run from what is
// worked on to how: the point or shape first, then angle, mirror and origin,
// or the other shape and the tolerance.
#pragma once

#include <cstdint>

namespace lrt {

struct Point {
  int32_t x, y;
  bool operator==(const Point&) const = default;
};

// x0 <= x1 and y0 <= y1 unless stated.
struct BoundingBox {
  int32_t x0, y0, x1, y1;
};

// The segment record the probes and the path code pass: x0, y0, x1, y1,
// width, kind word (bits 0-2 direction code, bits 3-7 layer, higher bits the
// caller's).
struct Segment {
  int32_t x0, y0, x1, y1;
  int32_t width;
  int32_t kind;
};

constexpr int32_t kDirectionBits = 7;
constexpr int32_t kLayerShift = 3;
inline int32_t DirectionOf(const Segment& s) { return s.kind & kDirectionBits; }
inline int32_t LayerOf(const Segment& s) { return (s.kind >> kLayerShift) & 31; }

// 0 +x (also a point), 1 +x+y, 2 +y, 3 -x+y, 4 -x, 5 -x-y, 6 -y, 7 +x-y.
int32_t SegmentDirection(const Segment& s);
// The first end point the one with the smaller x, or the smaller y when x is
// equal; width and kind as they were.
Segment NormalizeSegment(Segment s);
// `to` with the end points, the width and bits 0-7 of the kind word of
// `from`; its higher kind bits stay.
Segment CopySegment(const Segment& from, Segment to);
// The x pair and the y pair each ordered.
Segment NormalizeBox(Segment s);
// The box of the widened segment, with its width and kind word.
Segment SegmentBox(const Segment& s);
// The point in the frame of the segment's start: x across (positive to the
// right of the direction of travel), y along.
Point PointInSegmentFrame(Point p, const Segment& s);

// sin(k degrees) x 100000, rounded, k = 0..90.
extern const int32_t kSineTable[91];

Point RotateOffset(Point p, int32_t angle, bool mirror);
// Rotated without the mirror step, then mirrored about and moved to origin.
Point TransformPadPoint(Point p, int32_t angle, bool mirror, Point origin);
// The box of the four corners rotated (mirror included) and moved by origin.
BoundingBox RotateBox(const BoundingBox& box, int32_t angle, bool mirror, Point origin);

// Overlap of two normalised segments with their direction codes set, each
// standing for the band of half its width around it; touching overlaps.
bool ShapesOverlap(const Segment& a, const Segment& b);
bool AxisSegmentsTouch(const Segment& a, const Segment& b);
bool RisingDiagonalsTouch(const Segment& a, const Segment& b);
bool FallingDiagonalsTouch(const Segment& a, const Segment& b);
bool CrossingDiagonalsTouch(const Segment& rising, const Segment& falling);
bool AxisTouchesRisingDiagonal(const Segment& rising, const Segment& axis);
bool AxisTouchesFallingDiagonal(const Segment& falling, const Segment& axis);

bool BoxesOverlap(const BoundingBox& a, const BoundingBox& b);
bool BoxesTouch(const BoundingBox& a, const BoundingBox& b);

}  // namespace lrt
