// Arcs constructed from points: an arc of a given sweep over a chord and an
// arc through three points. Both return false (leaving partial results) when
// no arc within the plane's range of 220,000,000 units exists.
#pragma once

#include <array>
#include <cstdint>

namespace layed {

struct ArcConstruction {
  double centreX = 0, centreY = 0;
  double radius = 0;
  double start = 0;  // degrees
  double sweep = 0;  // degrees, counter-clockwise
};

// The arc from P to Q (the end that moves) sweeping `sweep` degrees;
// `pickIndex` is ItemPick().PickIndex of the arc being shaped: 1 (its end
// moves) turns the chord, any non-zero value starts the arc at Q - sweep.
bool ArcFromChordAndSweep(std::array<int32_t, 2> p, std::array<int32_t, 2> q, double sweep, int32_t pickIndex,
                          ArcConstruction& arc);
// The counter-clockwise arc with ends P1 and P2 through P3.
bool ArcThroughThreePoints(std::array<int32_t, 2> p1, std::array<int32_t, 2> p2, std::array<int32_t, 2> p3,
                           ArcConstruction& arc);

}  // namespace layed
