// A faulty net's marker points chained nearest first from its first marker,
// once per record, leaving other nets' markers alone.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "layout/verify/net_test_result.h"

namespace {

using layed::NetTestMarker;
using Points = std::vector<std::pair<int32_t, int32_t>>;

std::vector<NetTestMarker> Markers(int32_t net, const Points& points) {
  std::vector<NetTestMarker> m;
  for (const auto& [x, y] : points) m.push_back({net, 0, x, y});
  return m;
}
// Keeps the vector's order, so comparing its result checks the sequence the sort left and not just
// which points are present.
Points Of(const std::vector<NetTestMarker>& markers, int32_t net) {
  Points p;
  for (const NetTestMarker& m : markers)
    if (m.netId == net) p.push_back({m.x, m.y});
  return p;
}

TEST(NetTestMarkers, TheRunOfTheNetBecomesANearestNeighbourChain) {
  struct Case {
    const char* what;
    Points points, chain;
  };
  // In the first case the walk from (0, 0) takes (3, 0), then (4, 0), 1 away, before (10, 0). In
  // the tie case three points lie 5 from the start and (0, 5) comes first in the input. The far
  // point's squared distance is 8e16, beyond 32 bits but within 64.
  const std::vector<Case> cases = {
      {"chain", {{0, 0}, {10, 0}, {3, 0}, {20, 0}, {4, 0}}, {{0, 0}, {3, 0}, {4, 0}, {10, 0}, {20, 0}}},
      {"two stay", {{0, 0}, {10, 0}}, {{0, 0}, {10, 0}}},
      {"one stays", {{5, 5}}, {{5, 5}}},
      {"a tie keeps the first met", {{0, 0}, {0, 5}, {5, 0}, {0, -5}}, {{0, 0}, {0, 5}, {5, 0}, {0, -5}}},
      {"too far apart to exchange",
       {{0, 0}, {-200000000, -200000000}, {1, 0}},
       {{0, 0}, {1, 0}, {-200000000, -200000000}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A marker of net 3 comes first, so net 5's run starts at index 1 and its start has to be
    // found by net.
    std::vector<NetTestMarker> markers = Markers(3, {{7, 7}});
    const std::vector<NetTestMarker> own = Markers(5, c.points);
    markers.insert(markers.end(), own.begin(), own.end());
    // (1, 1) is nearer to (0, 0) than (3, 0) is, so a sort running past the end of net 5's run
    // would pull it into the chain.
    const std::vector<NetTestMarker> after = Markers(3, {{9, 9}, {1, 1}});
    markers.insert(markers.end(), after.begin(), after.end());
    layed::FaultyNetRecord record;
    record.netId = 5;
    layed::SortNetMarkers(record, markers);
    EXPECT_EQ(record.markersSorted, 1);
    EXPECT_EQ(Of(markers, 5), c.chain);
    EXPECT_EQ(Of(markers, 3), (Points{{7, 7}, {9, 9}, {1, 1}}));
  }
}

TEST(NetTestMarkers, ARecordIsSortedOnceAndOnlyItsFirstRunCounts) {
  std::vector<NetTestMarker> markers = Markers(5, {{0, 0}, {9, 0}, {1, 0}});
  const std::vector<NetTestMarker> other = Markers(3, {{2, 2}});
  markers.insert(markers.end(), other.begin(), other.end());
  // Same net and points as the first run but cut off from it by net 3's marker, so it has to keep
  // its unsorted order.
  const std::vector<NetTestMarker> second = Markers(5, {{0, 0}, {9, 0}, {1, 0}});
  markers.insert(markers.end(), second.begin(), second.end());
  layed::FaultyNetRecord record;
  record.netId = 5;
  layed::SortNetMarkers(record, markers);
  EXPECT_EQ(Of(markers, 5), (Points{{0, 0}, {1, 0}, {9, 0}, {0, 0}, {9, 0}, {1, 0}}));
  // Puts the first run out of order again; the second call must leave it so, as the record is
  // already marked sorted.
  std::swap(markers[1], markers[2]);
  layed::SortNetMarkers(record, markers);
  EXPECT_EQ(Of(markers, 5), (Points{{0, 0}, {9, 0}, {1, 0}, {0, 0}, {9, 0}, {1, 0}}));
}

}  // namespace
