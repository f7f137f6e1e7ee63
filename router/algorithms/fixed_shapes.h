// The fixed path shapes between two points of a pin's connection: straight,
// one bend, and an L with a via near its corner. Candidates are built per
// layer, rated, and offered cheapest first to path acceptance.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "router/engine/geometry.h"

namespace lrt {

struct Engine;

// Copper layers in the order the shapes try them, middle layers first.
extern const int32_t kLayerTryOrder[28];

// True when the wrong-direction limit is unlimited or the current net may use
// at most one copper layer.
bool FewRoutingLayers(const Engine& e);

// False on an error that ends the caller's work. routed: the shape number
// (1..4 straight, 1..8 one bend, 9 or 10 corner via), 0 when none was
// accepted; TryStraightShapes leaves it unchanged then.
bool TryStraightShapes(Engine& e, Point a, Point b, int32_t pin, int32_t& routed);
bool TryOneBendShapes(Engine& e, Point a, Point b, int32_t pin, int32_t& routed);
bool TryCornerVia(Engine& e, Point a, Point b, int32_t pin, int32_t& routed);

// The next candidate of the trial order: from the visit position on, the
// cheapest one with a cost (the earliest of equal costs), its cost cleared;
// -1 when none is left. A candidate passed by the visit is not offered again.
int32_t NextTrialCandidate(std::span<int64_t> costs, std::size_t& position);
// A corner via at v is used only within the wrong-direction limit of its
// corner's legs and at least 20 from either end.
bool CornerViaUsable(Point v, Point a, Point b, bool firstCorner, int64_t limit);

// The candidate's points become the pin's routed path (merged first when
// asked: coincident points, vias that change no layer, points in line) and
// are offered to acceptance; false on an error.
bool OfferCandidate(Engine& e, int32_t pin, const struct PointEntry* points, int32_t count, int32_t& accepted,
                    bool merge = false);

}  // namespace lrt
