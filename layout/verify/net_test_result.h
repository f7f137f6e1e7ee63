// What the net connectivity test finds about its nets: the six result lists
// its callers own, and the chaining of a faulty net's marker points that the
// unroute lines follow.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/kernel_records.h"

namespace layed {

// Which parts of a faulty net are highlighted.
inline constexpr int32_t kShowUnconnectedNodes = 1;
inline constexpr int32_t kShowTraceBranches = 2;
inline constexpr int32_t kShowPourAreas = 4;
inline constexpr int32_t kShowUnroutes = 8;
inline constexpr int32_t kShowAll = 15;

struct FaultyNetRecord {
  int32_t netId = 0;
  int32_t drawn = 0;          // cleared by the highlighting before it draws
  int32_t markersSorted = 0;  // 1 once SortNetMarkers chained the net's markers
  int32_t branchCount = 0;    // separate trace branches after all joins
  int32_t areaCount = 0;      // separate pour-area groups after all joins
  int32_t highlightFlags = 0;
  NetRecord net;        // its name pointer is left empty: the name is below
  std::string netName;  // copied when the net was tested
};

// A node of an unplaced component (kind 1), an unconnected node (kind 0,
// branch 0) or a node lying on a trace branch (kind 0, its branch).
struct NetTestNodeRecord {
  int32_t netId = 0;
  int32_t nodeId = 0;
  int32_t spare = 0;
  int32_t kind = 0;
  int32_t branch = 0;
  NodeRecord node;
};
inline constexpr int32_t kPlacedNode = 0;
inline constexpr int32_t kUnplacedNode = 1;

struct NetTestTraceRecord {
  int32_t branch = 0;
  int32_t netId = 0;
  int32_t display = 0;
  int32_t traceId = 0;
  // Positions in the test's own segment list, stale once the test returns.
  int32_t firstSegment = 0;
  int32_t lastSegment = 0;
  int32_t areaContact = 0;
  int32_t airgap = 0;  // a segment lay in or crossed a pour area without joining it
  int32_t firstX = 0, firstY = 0;
  int32_t lastX = 0, lastY = 0;
  // The piece's first and last vertex records in the trace: a trace that
  // falls apart where it changes layer gives one record per piece, each
  // with its own branch.
  int32_t firstRecord = 0, lastRecord = 0;
};

struct PourAreaRecord {
  int32_t group = 0;
  int32_t netId = 0;
  int32_t display = 0;
  int32_t layer = 0;
  // Positions in the test's own vertex list, stale once the test returns.
  int32_t firstVertex = 0;
  int32_t lastVertex = 0;
  // The outline's line items in the copper pour symbol.
  int32_t firstItem = 0;
  int32_t lastItem = 0;
  int32_t traceContact = 0;
  int32_t airgap = 0;
  // The branch of the traces whose copper it joins; 0: none.
  int32_t branch = 0;
  // The island of the outline this record stands for where the film parts
  // it round other nets' copper; 0: the whole outline.
  int32_t island = 0;
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
  // "component|entry" of each node inside, joined by ",".
  std::string nodeText;
};

struct NetTestMarker {
  int32_t netId = 0;
  int32_t spare = 0;
  int32_t x = 0;
  int32_t y = 0;
};

// The result of one or more tests; each test only appends.
struct NetTestResult {
  std::vector<FaultyNetRecord> faultyNets;
  std::vector<NetTestNodeRecord> nodes;
  std::vector<NetTestTraceRecord> traces;
  std::vector<NetTestNodeRecord> branchNodes;
  std::vector<PourAreaRecord> pourAreas;
  std::vector<NetTestMarker> markers;
  void Clear() { *this = {}; }
};

// Orders the markers of the record's net into a nearest-neighbour chain from
// its first marker, once per record.
void SortNetMarkers(FaultyNetRecord& record, std::vector<NetTestMarker>& markers);

}  // namespace layed
