// Via reduction: removing vias from routed paths. So far the path
// simplification that the connection tree and the other passes share.
#pragma once

#include <cstdint>

namespace lrt {

struct Engine;

// Removes coincident vertices, bend points in line, vias between equal
// layers and pairs of vias too close to each other from the pin's routed
// path; fixed pins and pins without a routed path are left alone.
void SimplifyRoutedPath(Engine& e, int32_t pin);

// Routes the pin's connection again for the via reduction; routed = 1 when it
// got a path. Until the reduction's own re-route is built, the connection
// router's route.
bool RerouteForViaReduction(Engine& e, int32_t pin, int32_t& routed);

}  // namespace lrt
