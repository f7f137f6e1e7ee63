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

// The two uses of a search for a via in a window that a one-bend leg from a
// point reaches.
enum class ViaWindowUse {
  // A via to escape a pad through: the leg's candidate cost plus half the
  // via's cost; a refusal with a no-path reason (200..249) only passes to
  // the next via.
  kPadEscape,
  // An escape point of a window search: the leg's candidate cost; any
  // refusal but "no candidate on this layer" ends the search, and the point
  // moves to the table's position nearest to the leg's last bend when that
  // is nearer than the via itself.
  kEscapePoint,
};

// The cheapest via in the window (rated by its distances to A and the
// window's centre: A twice for a pad escape, the centre twice for an escape
// point) that a one-bend leg from A reaches, tried with the wrong-direction
// limit set to the escape margin: its cost, with the via; 0 when none, -1 on
// an error.
int64_t BestViaInWindow(Engine& e, Point a, const BoundingBox& window, Point& via, int32_t pin,
                        ViaWindowUse use);

}  // namespace lrt
