/*
 * Paints the stored net test result one net at a time. The loop over faulty nets hands each net's
 * flags to a per-net routine, which sets draw mode and colour once, then filters the result's
 * shared lists by net id for each kind of highlight asked for. Trace pieces pass through a helper
 * that chooses between the whole trace and a run of its records.
 */
#include "layout/verify/net_test_highlights.h"

#include <vector>

#include "frame/system_tables.h"
#include "layout/data/board.h"
#include "layout/data/item_groups.h"
#include "platform/kernel.h"

namespace layed {

namespace {

// A diamond of side 304,800 turned 45 degrees about its bottom corner,
// which lies sqrt(2) x 152,400 below the node.
constexpr int32_t kDiamondSide = 304800;
constexpr int32_t kDiamondDrop = 215526;
// In thousandths of a degree.
constexpr int32_t kDiamondTurn = 45000;
constexpr int32_t kDiamondWidth = 12700;
constexpr int32_t kSolid = 0;
constexpr int32_t kUnrouteStyle = 3;
constexpr int32_t kHighlightBit = 8;

}  // namespace

void DrawTracePiece(const NetTestTraceRecord& piece) {
  TraceRecord header;
  // A last record of 0 means the whole trace, with no header read; if the read fails, only the
  // piece is drawn.
  if (piece.firstRecord <= 1 && (piece.lastRecord == 0 || (T_ReadTrace(piece.traceId, header) != 0 &&
                                                           piece.lastRecord >= header.recordCount))) {
    T_DrawAllRecords(piece.traceId, 1);
    return;
  }
  // Both segment indices are inclusive: segments 4 to 6 give 3 records.
  T_DrawRecords(piece.traceId, piece.firstRecord, piece.lastSegment - piece.firstSegment + 1);
}

void DrawNetTestHighlight(int32_t flags, int32_t netId, int32_t drawMode, const NetTestResult& result) {
  G_SetDrawMode(drawMode | kHighlightBit);
  G_SetColor(frame::Tables().highlightColour);
  if ((flags & kShowUnconnectedNodes) != 0) {
    G_SetStyle(kSolid);
    for (const NetTestNodeRecord& n : result.nodes) {
      G_SetWidth(kDiamondWidth);
      if (n.netId == netId && n.kind == kPlacedNode)
        G_Rectangle(n.node.x, n.node.y - kDiamondDrop, kDiamondSide, kDiamondSide, kDiamondTurn);
    }
  }
  if ((flags & kShowTraceBranches) != 0)
    for (const NetTestTraceRecord& t : result.traces)
      if (t.netId == netId && t.display != 0) DrawTracePiece(t);
  if ((flags & kShowUnroutes) != 0) {
    G_SetStyle(kUnrouteStyle);
    // Markers are chained in list order, skipping other nets' markers: three give two lines, a
    // single one none.
    const NetTestMarker* previous = nullptr;
    for (const NetTestMarker& m : result.markers) {
      if (m.netId != netId) continue;
      if (previous != nullptr) G_Line(previous->x, previous->y, m.x, m.y);
      previous = &m;
    }
  }
  if ((flags & kShowPourAreas) != 0) {
    std::vector<PolygonVertexRecord> points;
    for (const PourAreaRecord& a : result.pourAreas) {
      if (a.netId != netId || a.display == 0) continue;
      // Starts as an error, so an outline is drawn only if the read sets it to 0.
      int32_t error = 1, first = 0, last = 0;
      ReadPolylinePoints(error, Board().copperSymbol, a.firstItem, first, last, points);
      if (error == 0) DrawPolyline(drawMode, points);
    }
  }
}

void DrawAllNetTestHighlights(int32_t drawMode, NetTestResult& result) {
  for (FaultyNetRecord& f : result.faultyNets) {
    // Cleared even for nets without highlight flags.
    f.drawn = 0;
    if (f.highlightFlags != 0) DrawNetTestHighlight(f.highlightFlags, f.netId, drawMode, result);
  }
}

}  // namespace layed
