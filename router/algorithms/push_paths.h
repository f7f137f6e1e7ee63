// Applying a push plan to the paths: the run of a path that lies in front of
// the probe is replaced by a parallel run further out with jogs at both
// ends, a via is moved; every change is provisional and its owner goes into
// the moved-path list.
#pragma once

#include <cstdint>

namespace lrt {

struct Engine;
struct PushPlan;

// Every node of the plan with a required position above 0 moves, each
// object once (at its largest required position, over the union of its
// ranges). False with 224/113 when the moved-path list is full, with
// 410/119..122 when a run cannot be found, or when a vertex cannot be had.
bool ApplyPushes(Engine& e, const PushPlan& plan);

}  // namespace lrt
