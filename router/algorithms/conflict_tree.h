// The conflict tree of one push probe: the objects in front of the probe,
// sorted per layer by their distance from its line, are planned level by
// level (each pushed object pushes the objects in front of it in turn), vias
// pushed on one layer are pushed on every layer, and the plan is applied to
// the paths of the vertex store.
#pragma once

#include <array>
#include <cstdint>

#include "router/engine/geometry.h"

namespace lrt {

struct Engine;

// The probe frame: the along coordinate from the line's start in its
// direction, the across coordinate toward the push side.
struct ProbeFrame {
  Segment line{};
  int32_t lineDirection = 0, pushDirection = 0;
  int32_t side = 1;  // 1: the push side is the line's right, -1: its left

  // x across toward the push side, y along.
  Point Of(Point p) const;
  Point At(int64_t along, int64_t across) const;
};

// One try of a probe. The conflict buffer's entries hold, once sorted in:
// xLow the across distance of the object's centre line (a pad item: its
// nearer edge), yLow and yHigh its along range, xHigh a pad item's far edge
// or the position a via received from another layer, spare the next entry of
// the layer's list. Entry 0 stands for the probe.
struct PushPlan {
  ProbeFrame frame;
  int32_t layer = 0;
  int32_t lineLength = 0;
  int32_t searchDistance = 0;
  int32_t bandReach = 0;  // across distance up to which objects were collected
  int32_t clearance = 0;
  std::array<int32_t, 32> listHead{}, levelHead{}, cursor{};
  std::array<bool, 32> pending{};
};

// The width an entry keeps on the layer: a segment's vertex width, a via's
// pad size on the layer, 0 for a pad item; entry 0 the probe's width.
int32_t ConflictEntryWidth(const Engine& e, int32_t entry, int32_t layer);

// Plans the pushes of every layer. False with location 318 and reason 105
// (board outline), 107 (fixed path), 109 (a pad in the way), 112 (no conflict
// node left) or 117 (beyond the search distance, or a pushed object would
// reach beyond the collected band).
bool EvaluateConflictSet(Engine& e, PushPlan& plan);

}  // namespace lrt
