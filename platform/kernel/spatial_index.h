// The spatial index of traces (per segment), vias, bend points and layout
// components: a uniform grid of square cells of 2^20 database units, a hash
// map from cell to the objects whose frame (grown by half the width and the
// gap) meets it, and a list of large objects every query scans.
//
// A move of a component, via or bend point calls GeometryMoved: the next
// query indexes that object and the traces that follow it again. Every other
// change of the geometry of an indexed object calls GeometryChanged: the next
// query rebuilds the index from the open design (O(n)).
#pragma once

#include <cstdint>
#include <vector>

#include "kernel/design_store.h"

namespace krn {

// Marks the index stale: a record, position, rotation, side, package, pad
// stack, item or entry changed, or objects came or went.
void GeometryChanged();
// An object moved: it (and the traces whose records follow it) is indexed
// again before the next query.
void GeometryMoved(Object& o);
// The records of a trace changed: it is indexed again before the next query.
void TraceChanged(int32_t id);

}  // namespace krn

namespace krn::index {

// World box, closed.
struct Area {
    int64_t x1, y1, x2, y2;
};

// The objects whose frame may meet the area, each once, in walk order.
std::vector<Trace*> TracesIn(const Design& d, const Area& a);
std::vector<Via*> ViasIn(const Design& d, const Area& a);
std::vector<BendPoint*> BendPointsIn(const Design& d, const Area& a);
std::vector<LayoutComponent*> ComponentsIn(const Design& d, const Area& a);

inline Area Around(int32_t x, int32_t y, int32_t aperture) {
    const int64_t r = aperture < 0 ? 0 : aperture;
    return {x - r, y - r, x + r, y + r};
}

}  // namespace krn::index
