// The probe window search: escape points found in windows beside both ends
// of a connection, paired, the best pairs measured, and joined in three
// legs. SMD-end routing runs the same search from its ends' escapes.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "router/algorithms/via_window.h"
#include "router/engine/geometry.h"
#include "router/engine/work_buffers.h"

namespace lrt {

struct Engine;

using Polyline = std::vector<PointEntry>;

// Window start b, length t, width w. False on an error that ends the chain;
// routed = 1 when a path was accepted.
bool ProbeWindowSearch(Engine& e, int32_t pin, int32_t b, int32_t t, int32_t w, int32_t& routed);

// An escape point: its direction code (the way the path leaves the pin, or
// arrives at the partner), 9 for the end itself, and its cost.
struct WindowEscape {
  Point p;
  int32_t direction;
  int64_t cost;
};
constexpr int32_t kEscapeItself = 9;

// Window k (0, 1, ...) of a direction code (0 +x, 4 -x, 2 +y, 6 -y); none
// when that direction's search ends.
using WindowOf = std::function<std::optional<BoundingBox>(int32_t direction, int64_t k)>;

// The escapes of one end from `at`: for +x, -x, +y, -y in turn the via of
// the first window that holds one, then `at` itself. A partner end
// (`arriving`) takes the opposite direction codes. False on an error.
bool FindWindowEscapes(Engine& e, Point at, int32_t pin, bool arriving, const WindowOf& windowOf,
                       ViaWindowUse use, std::vector<WindowEscape>& out);

// The pairs of the pin's and the partner's escapes: estimates (the sum of
// the two costs; useless: the two ends themselves, and two escapes that
// leave the same way away from the other end), at most two measured pairs,
// and the measured pairs taken best first.
class EscapePairs {
 public:
  EscapePairs(const std::vector<WindowEscape>& pin, const std::vector<WindowEscape>& partner, Point a,
              Point b);
  // Measures the usable pair of the smallest estimate plus the distance
  // between its points until two are measured. `measure` gives 1 with the
  // middle leg's cost, 0 when there is none (the pair becomes useless), -1
  // on an error (false).
  bool Measure(const std::function<int32_t(Point, Point, int64_t&)>& measure);
  // Measure with the middle leg of `JoinEscapePoints` on any layer.
  bool MeasureJoined(Engine& e, int32_t pin);
  // The measured pair of the smallest cost not taken yet (ties in row
  // order); false when none is left.
  bool TakeBest(WindowEscape& p, WindowEscape& q);

 private:
  std::vector<WindowEscape> pin_, partner_;
  std::array<std::array<int64_t, 5>, 5> estimates_{}, measured_{};
};

// A shape call that failed for want of a shape (no reason, 206 or another
// of 200..249): its codes are cleared and true returned; false for an error.
bool NoShapeFound(Engine& e);

// The middle leg between two escape points as a trial: one bend when they
// lie within the wrong-direction limit on an axis (on the leg layer of an
// end, not when the two differ), else a corner via (not when the two leg
// layers are equal), which costs 200 more. 1 with its points and cost, 0
// when there is none, -1 on an error.
int32_t JoinEscapePoints(Engine& e, int32_t pin, Point p, Point q, int32_t pinLayer, int32_t partnerLayer,
                         Polyline& points, int64_t& cost);
// A one-bend leg from an end to its escape point as a trial; the single
// point when both are one. 1, 0 none, -1 on an error.
int32_t EscapeLeg(Engine& e, int32_t pin, Point from, Point to, Polyline& out);

}  // namespace lrt
