// SMD-end routing: a connection with an SMD end leaves the pad on the pad's
// own layer and reaches a via (its escape) before it may change layers. Each
// SMD end takes an existing escape (the via at the end of its fanout, or a
// via of the net near the pad) or makes one from the pad outward; the two
// escape points are then joined directly or through window escape points.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "router/engine/geometry.h"
#include "router/engine/work_buffers.h"

namespace lrt {

struct Engine;

using Polyline = std::vector<PointEntry>;

// Escape direction bits: -x 1, +x 2, +y 4, -y 8.
enum EscapeBit : int32_t { kEscapeLeft = 1, kEscapeRight = 2, kEscapeUp = 4, kEscapeDown = 8 };

// The leg layer an SMD pin's path must use at its pad (mirrored parts: 29 for
// a pad on 2, else 2); 0 for a through-hole pin.
int32_t SmdEndLayer(const Engine& e, int32_t pin);
// The pin's pad box on the layer its pad lies on (an SMD pad of a mirrored
// part on the other outer layer), else on the first copper layer.
BoundingBox PadBoxOnPadLayer(const Engine& e, int32_t pin);

// The box of all pads of the pin's component and of the pads of its pin
// group.
void ComponentPadExtent(const Engine& e, int32_t pin, BoundingBox& component, BoundingBox& group);

// An escape polyline from the escaping pin's pad to a via in one of the
// directions, tried for the connection of forPin: 1 found, 0 none,
// -1 on an error. With a point to head for, a direction's cost also counts
// its via's distance to that point, so that the escape of a connection's end
// does not lead away from the other end (a path that doubles back over its
// own pad on the other layer).
int32_t EscapeFromPad(Engine& e, Polyline& out, int32_t escaping, int32_t forPin, int32_t directions,
                      int32_t nearDistance, int32_t farDistance, int32_t halfWidth,
                      std::optional<Point> toward = std::nullopt);

// Stretches of a path as point lists, each point carrying the layer of the
// segment that leaves it (the last one the layer it is reached on). True
// when more than one point was copied.
bool CopyPathToVertex(const Engine& e, int32_t first, int32_t stop, Polyline& out);
bool CopyPathBackToVertex(const Engine& e, int32_t v, Polyline& out);

// The nearest via (at most 254000 away) on the pin's path or on a path that
// ends at the pin, and the path from the pin to it.
bool NearestNetVia(const Engine& e, int32_t pin, Point& escape, Polyline& out);
// The via that ends the pin's fanout, else the nearest via of the net.
bool SmdEscapeOfPin(const Engine& e, int32_t pin, Point& escape, Polyline& out);

// Holds the pin's routed path out of its slot while candidates of the pin's
// connection are tried (a candidate is stored in that slot), and puts it
// back, unless released, when it ends.
class ParkedRoutedPath {
 public:
  ParkedRoutedPath(Engine& e, int32_t pin);
  ~ParkedRoutedPath();
  ParkedRoutedPath(const ParkedRoutedPath&) = delete;
  ParkedRoutedPath& operator=(const ParkedRoutedPath&) = delete;
  int32_t Path() const { return path_; }

 private:
  Engine& e_;
  int32_t pin_, path_;
};

// The points in reverse order, each again carrying its leaving layer.
Polyline ReversedPolyline(const Polyline& points);

// Joins the two escape points directly. False on an error; routed = 1 when
// a path was accepted and drawn.
bool RouteSmdEndsDirect(Engine& e, int32_t pin, int32_t& routed);
// Joins them through window escape points beyond the ends' search boxes:
// windows start b out, widen up to c, are w wide.
bool RouteSmdEnds(Engine& e, int32_t pin, int32_t b, int32_t c, int32_t w, int32_t& routed);

}  // namespace lrt
