// Via candidates: via positions at the via's own pitch inside a window, each
// nudged clear of the objects around it and rated by its distance to the
// points it joins; the net's existing vias in the window come first.
#pragma once

#include <cstdint>
#include <vector>

#include "router/engine/geometry.h"

namespace lrt {

struct Engine;

struct ViaCandidate {
  Point p;
  int32_t cost;  // 2147483647: withdrawn
};

struct ViaCandidates {
  std::vector<ViaCandidate> list;
  int32_t objects = 0;  // objects found in the window
  int32_t pitch = 0;
};

// For a via between A and B near C, inside the window; false when the
// objects could not be collected.
bool BuildViaCandidates(Engine& e, ViaCandidates& out, int32_t pin, Point a, Point c, Point b,
                        BoundingBox window);
// The cost of the cheapest remaining candidate (0 when none) and its place;
// the candidates in its row and column bands are withdrawn.
int32_t NextViaCandidate(ViaCandidates& candidates, Point& p);

}  // namespace lrt
