// A candidate path as the list of its corner points.
#pragma once

#include <cstdint>
#include <vector>

#include "router/engine/work_buffers.h"

namespace lrt {

using Polyline = std::vector<PointEntry>;

// Straight runs and runs that double back collapse to their end points.
void RemoveCollinearPoints(Polyline& points);

int64_t PolylineLength(const Polyline& points);

}  // namespace lrt
