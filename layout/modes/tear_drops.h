// Tear drops: the filled copper triangles that widen a trace where it meets
// a pad or a via, made as the tear-drop options say and tagged with their
// pad or via so that a new run replaces them.
#pragma once

#include <compare>
#include <cstdint>
#include <vector>

#include "platform/kernel_records.h"

namespace layed {

// Mode 1: the tear drops of the pad or via at (x, y), its earlier ones
// removed first; mode 2: every tear drop of the board made anew. Nothing
// happens while no pad or via option is set.
void PlaceTearDrops(int32_t mode, int32_t x, int32_t y);
// The tear drops of trace record `recordIndex` at its pad (node) or via:
// toward the next and the previous record, where the segment is narrower
// than the pad. They are items of the current board symbol ("@COPPAR" when
// none is chosen), linked to the trace's net.
void AddTearDrop(int32_t trace, int32_t recordIndex, const TraceRecord& traceRecord,
                 const TraceVertexRecord& vertex);

// A pad or via end of a trace segment (the tag as its tear drops carry it:
// the node, or minus the via) with the point the segment runs to.
struct TearDropEnd {
  int32_t net = 0, tag = 0, layer = 0;
  int32_t x = 0, y = 0, toX = 0, toY = 0;
  auto operator<=>(const TearDropEnd&) const = default;
};
// The pad and via ends of every segment of a trace.
std::vector<TearDropEnd> ReadTearDropEnds(int32_t trace);
// After an edit of traces whose ends were read before it: the tear drops of
// the ends that no trace of their net has any more go, erased from the
// view; a drop left behind would point along copper that is gone, and a
// later split of the net could leave it touching the other net's copper.
void DeleteLostTearDrops(const std::vector<TearDropEnd>& before);

}  // namespace layed
