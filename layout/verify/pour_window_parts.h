// Which parts a windowed check's pour pass collects. Copper it measures
// against the pour (taken) comes only from copper near the windows, but the
// openings that may hold that copper can lie anywhere such copper reaches:
// a segment crossing a window is kept whole, a pad beside one keeps its
// opening. So the parts whose copper can come near a window are collected
// whole, as every other conductor; of the rest, only those whose openings
// can meet the taken copper grown by its clearance, for their openings.
// Every other part's openings lie apart from all taken copper and cannot
// hold any of it: the result is that of a pass over every part.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "layout/verify/check_exchange.h"
#include "layout/verify/pour_copper_shapes.h"

namespace layed {

// By package: how far a part's copper and openings reach from its origin,
// in any turn and on either side, on every layer; measured under the
// layer's film gaps, for one pour pass of that layer.
using PackageReaches = std::unordered_map<int32_t, ShapeReach>;

// Marks for the check (kInCheck) the parts whose copper may come within
// WindowMargin of a window, clearing the marks of the others.
void MarkPartsNearWindows(PackageReaches& reaches);

// After the collectors of the marked parts: the pads and copper of the
// parts not marked whose openings may meet the taken copper grown by its
// clearance, which adds openings alone. The marks are then those parts'.
void CollectOpeningsOfFarParts(bool& stop, PackageReaches& reaches, const std::vector<PourShape>& taken);

}  // namespace layed
