// The board outline as an axis-parallel path of the outline node, and the
// staircases that replace slanted segments of preloaded copper.
#pragma once

namespace lrt {

struct Engine;

// Builds the outline node's path from the kept outline records and enters it
// into the grid; with fewer than two records it does nothing.
bool BuildOutlinePath(Engine& e);
// True when a routed or fanout path of a node with a net has a slanted
// segment.
bool HasSlantedSegment(const Engine& e);
// Turns every slanted segment into a staircase of steps of the segment's
// width; false when a vertex or the pass buffers cannot be had.
bool ConvertSlantedSegments(Engine& e);

}  // namespace lrt
