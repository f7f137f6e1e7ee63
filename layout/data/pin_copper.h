// The copper of a pin's pad on the board: its pad items on each board layer,
// placed with the component, and a drilled pad's plated barrel on every
// layer; likewise of a via on the layers of its span; and whether a trace's
// copper or other such copper touches it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/kernel_records.h"

namespace layed {

struct PinCopper {
  // A disc (one point), a round-ended bar (two) or a filled convex polygon
  // (three or four), each grown by `rim`.
  struct Shape {
    int32_t layer = 0;  // 0: every layer (a plated barrel)
    int32_t count = 0;
    double x[4] = {}, y[4] = {};
    double rim = 0;
  };
  std::vector<Shape> shapes;

  // The box of all its copper: x1, y1, x2, y2 (nothing for no copper).
  void Bounds(double& x1, double& y1, double& x2, double& y2) const;

  // Copper `width` wide along the centre line a-b on `layer` touches the pad.
  bool Meets(int32_t layer, int32_t width, double ax, double ay, double bx, double by) const;
  // Likewise along the arc about (cx, cy) from `start` degrees through
  // `sweep` degrees counter-clockwise.
  bool MeetsArc(int32_t layer, int32_t width, double cx, double cy, double radius, double start,
                double sweep) const;
  // Likewise along a trace's step from one vertex record to the next, round
  // the arc record between them when there is one.
  bool MeetsStep(const TraceVertexRecord& from, const TraceVertexRecord* arc,
                 const TraceVertexRecord& to) const;
  // The other copper touches this on a layer both are on.
  bool MeetsCopper(const PinCopper& other) const;
};

// The copper of a pad item read in board coordinates, on the board layer.
void AddItemShapes(const ItemRecord& r, int32_t layer, std::vector<PinCopper::Shape>& shapes);

// A point of the board, in its units.
struct CopperPoint {
  double x = 0, y = 0;
};
// Between two centre lines a-b and c-d; 0 where they cross or meet.
double CentreLineDistance(CopperPoint a, CopperPoint b, CopperPoint c, CopperPoint d);
// The arc about (cx, cy) from `start` degrees through `sweep` degrees
// counter-clockwise as the points of chords of at most 5 degrees.
std::vector<CopperPoint> ArcChordPoints(double cx, double cy, double radius, double start, double sweep);

// The copper of the pad of a node read on the layout side; none when its
// component or pad stack cannot be read. A surface pad lies on its
// component's side only.
PinCopper ReadPinCopper(const NodeRecord& node);
// The copper of a via: its pad stack's pad items on the copper layers of its
// span, and its plated barrel through each of them; none when it cannot be
// read.
PinCopper ReadViaCopper(int32_t via);
// Likewise on the layers of `layerMask` in place of its span.
PinCopper ReadViaCopper(int32_t via, int32_t layerMask);

}  // namespace layed
