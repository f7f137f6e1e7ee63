/*
 * Chains the markers of one net in place, each followed by the nearest of those left; it orders
 * only the first unbroken run of that net's markers, so they must lie side by side in the list.
 */
#include "layout/verify/net_test_result.h"

#include <cmath>
#include <cstddef>
#include <utility>

namespace layed {

void SortNetMarkers(FaultyNetRecord& record, std::vector<NetTestMarker>& markers) {
  if (record.markersSorted == 1) return;
  record.markersSorted = 1;
  size_t first = 0;
  while (first < markers.size() && markers[first].netId != record.netId) ++first;
  if (first == markers.size()) return;
  size_t last = first;
  while (last + 1 < markers.size() && markers[last + 1].netId == record.netId) ++last;
  // Farther apart than any two points of a board: never exchanged.
  constexpr double kFarAway = 220000000.0;
  for (size_t i = first; i < last; ++i) {
    double best = kFarAway;
    for (size_t k = i + 1; k <= last; ++k) {
      const double dx = double(markers[k].x) - double(markers[i].x);
      const double dy = double(markers[k].y) - double(markers[i].y);
      const double d = std::sqrt(dx * dx + dy * dy);
      if (d < best) {
        // Slot i + 1 holds the nearest marker found so far; the one it displaces moves to k.
        std::swap(markers[k], markers[i + 1]);
        best = d;
      }
    }
  }
}

}  // namespace layed
