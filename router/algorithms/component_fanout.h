// Component fanout: every SMD pin of a component that still has to reach
// something gets a short escape from its pad to an escape point beside it
// (with a via there when the fanout parameters ask for one), so that the
// router later starts from the escape point instead of the pad field. The
// pins are split into rows (the component's pin groups); each row's pitch,
// the number of rows and the row's direction against the fanout layer's
// preferred axis choose its pattern: neighbouring pins of one net joined
// directly, pins between them fanned across the row, staggered escape
// levels, alternating sides on wide pitches.
#pragma once

#include <cstdint>
#include <vector>

#include "router/engine/geometry.h"

namespace lrt {

struct Engine;

// Escape mode words: distance level bits 0-2 (1, 2, 4: levels 0, 1, 2),
// deviation bits 4-6 (16 straight, 32 left of the escape direction, 64
// right).
constexpr int32_t kEscapeNear = 17;  // straight at level 0
constexpr int32_t kEscapeFar = 18;   // straight at level 1

// Pitches up to this one are fine pitches.
constexpr int32_t kFinePitch = 76200;

// One row: the pins of one pin group, sorted along the row.
struct FanoutRow {
  int32_t group = 0, count = 0, first = 0;
  int32_t start = 0;  // of its pins in the sorted pin list
  int32_t pitchX = 0, pitchY = 0;
  BoundingBox box{};
};

// The rows of one component from its start pin on (at most 20 groups; at
// the 21st only the first 19 rows stay), with the fanout layer (the start
// pin's pad layer, the other outer layer for a mirrored part) and the box
// of all its pads.
struct ComponentRows {
  int32_t startPin = 0, component = 0, layer = 0, considered = 0;
  BoundingBox box{};
  std::vector<FanoutRow> rows;
  std::vector<int32_t> sorted;
};

ComponentRows BuildComponentRows(const Engine& e, int32_t startPin);
// A row of more than fine pitch on a component of at most two rows.
bool WidePitchRow(const ComponentRows& c, const FanoutRow& row);

// The box of the pin's pad items over the copper layers; its position when
// it has none.
BoundingBox NodePadBox(const Engine& e, int32_t pin);

// The distance step between two escape levels of the pin for the direction
// mask: twice the via radius, clearance and width (without the width when
// the mask runs across the fanout layer's preferred axis).
int32_t EscapeLevelStep(const Engine& e, int32_t pin, int32_t mask);
// The escape point of the pin in one direction (1 -x, 2 +x, 4 +y, 8 -y) for
// the escape mode.
Point EscapePoint(const Engine& e, int32_t pin, int32_t direction, int32_t mode);
// True when a via of the pin's net fits at the point clear of every other
// object by the clearance (the point may move onto a via of the net nearby).
bool EscapeSpotFree(Engine& e, int32_t pin, Point& point);

// Fans the pin out in the cheapest of the directions whose escape point is
// free and reachable on the fanout layer; placed = 1 when it got a fanout.
// False when no escape point passed or on an error of the path search.
bool FanoutPinInDirections(Engine& e, int32_t pin, int32_t mode, int32_t mask, int32_t& placed);
// Fans out the SMD pins of the component from its start pin on; always true
// (a pass goes on with the next component).
bool FanoutComponent(Engine& e, int32_t startPin, int32_t mode);
// Removes the fanout paths of every pin of that component.
void RemoveComponentFanouts(Engine& e, int32_t firstPin);

}  // namespace lrt
