// Integer geometry of paths whose segments are horizontal, vertical or at 45
// degrees: direction codes, segment normalisation and boxes, the segment
// frame, rotation with a sine table and the overlap tests of widened
// segments and of boxes. Pure functions; none keeps state.
#pragma once

#include <cstdint>

#include "router/engine/tables.h"

namespace lrt {

// x0, y0, x1, y1, width, kind word (bits 0-2 direction code, bits 3-7 layer,
// higher bits the caller's).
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
void NormalizeSegment(Segment& s);
void CopyNormalizedSegment(const Segment& from, Segment& to);
void CopySegment(Segment& to, const Segment& from);
void NormalizeBox(Segment& s);
void SegmentBox(const Segment& s, Segment& to);
// Replaces (px, py) by (across, along) in the frame of the segment's start.
void PointInSegmentFrame(int32_t& px, int32_t& py, const Segment& s);

// sin(k degrees) x 100000, rounded, k = 0..90.
extern const int32_t kSineTable[91];

void RotateOffset(int32_t& x, int32_t& y, int32_t angle, int32_t mirror);
void RotateCorner(int32_t* record, int32_t angle, int32_t mirror);
void TransformPadPoint(int32_t& x, int32_t& y, int32_t angle, int32_t mirror, int32_t ox, int32_t oy);
void RotateBox(BoxRecord& box, int32_t angle, int32_t mirror, int32_t ox, int32_t oy);

// Overlap of two normalised segments with their direction codes set, each
// standing for the band of half its width around it; touching overlaps.
int32_t ShapesOverlap(const Segment& a, const Segment& b);
int32_t AxisSegmentsTouch(const Segment& a, const Segment& b);
int32_t RisingDiagonalsTouch(const Segment& a, const Segment& b);
int32_t FallingDiagonalsTouch(const Segment& a, const Segment& b);
int32_t CrossingDiagonalsTouch(const Segment& rising, const Segment& falling);
int32_t AxisTouchesRisingDiagonal(const Segment& rising, const Segment& axis);
int32_t AxisTouchesFallingDiagonal(const Segment& falling, const Segment& axis);

int32_t BoxesOverlap(const BoxRecord& a, const BoxRecord& b);
int32_t BoxesTouch(const BoxRecord& a, const BoxRecord& b);

}  // namespace lrt
