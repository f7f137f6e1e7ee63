// The spatial index of traces (per segment), vias, bend points, layout
// components and nodes (by position in each node view): a uniform grid of
// square cells of 2^20 database units, a hash map from cell to the objects
// whose frame (grown by half the width and the gap) meets it, and a list of
// large objects every query scans.
//
// Changes are incremental: a created, moved or changed object is indexed
// again (with the traces and nodes that follow it) before the next query, a
// deleted one leaves the index at once, and a package or pad-stack change
// indexes again only the objects that use it. A new design (load, creation)
// or a change of ids calls GeometryChanged: the next query rebuilds the index
// from the open design (O(n)).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/kernel/store/design_store.h"

namespace krn {

// Marks the whole index stale: another design, or ids changed.
void GeometryChanged();
// A trace, via, bend point, layout or schematic component or node was
// created, moved or changed: it (and the traces and nodes whose positions
// follow it) is indexed again before the next query.
void GeometryMoved(Object& o);
// An object is about to be deleted: its entries (a net's: its nodes') leave
// the index; what depended on it is indexed again.
void GeometryRemoved(Object& o);
// The records of a trace changed: it is indexed again before the next query.
void TraceChanged(int32_t id);
// A symbol's items, entries or pad stacks changed: the components using it
// (and their nodes) are indexed again.
void SymbolChanged(const Symbol& s);
// A pad stack's hole or items changed (or it joined a map): the vias or
// components using it are indexed again.
void PadStackChanged(const PadStack& ps);
// Items of an array were added, changed or deleted: its owner is indexed again.
void ItemsChanged(const ItemArray* items);  // nullptr: a loose item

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
// The nodes placed in the view (KRN_VIEW_LAYOUT: with their pads) whose frame may meet the area.
std::vector<Node*> NodesIn(const Design& d, int32_t view, const Area& a);

// Walk order of ids: positive ascending, then -1, -2, ...
inline int64_t WalkKey(int32_t id) { return id > 0 ? id : (int64_t{1} << 32) - id; }

inline Area Around(int32_t x, int32_t y, int32_t aperture) {
  const int64_t r = aperture < 0 ? 0 : aperture;
  return {x - r, y - r, x + r, y + r};
}

}  // namespace krn::index
