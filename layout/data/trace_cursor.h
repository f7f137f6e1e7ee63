// The trace edit cursor: the trace under edit with its current vertex and
// the vertices around it, the operations that read it from the kernel,
// insert or detach the vertices an edit needs and write moved points back,
// and the template of a trace that the trace-copying state lays down.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "layout/data/tear_drop_ends.h"
#include "platform/kernel_records.h"

namespace layed {

struct TraceEditCursor {
  int32_t traceId = 0;  // -1 the board outline
  TraceRecord header;   // its netId is the net highlighted with the trace
  int32_t prevIndex = 0;
  TraceVertexRecord prev, prevSaved;
  int32_t curIndex = 0;  // set by the caller before the reading operations
  TraceVertexRecord cur, curSaved;
  int32_t nextIndex = 0;
  TraceVertexRecord next, nextSaved;
  bool prevIsArc = false;  // an arc record lies between prev and cur
  bool nextIsArc = false;  // ... between cur and next
  int32_t prevArcIndex = 0;
  TraceVertexRecord prevArc;
  int32_t nextArcIndex = 0;
  TraceVertexRecord nextArc;
  // The moving segment runs from cur to next instead of from prev to cur.
  bool anchorIsNext = false;
  int32_t viaId = 0;
  ViaRecord via, viaSaved;
  // The pin that DetachTraceFromNode took the trace off.
  int32_t detachedNode = 0;
  int32_t detachedComponent = 0;
  int32_t detachedEntry = 0;
  // The trace's tear-drop ends when a move of its bends or a segment began:
  // the drops of those the move bent go when it ends.
  std::vector<TearDropEnd> tearDropEnds;
};
TraceEditCursor& TraceCursor();

// Element 0: the trace's status, netId, and -1 when the picked record lies in
// the second half of the trace; elements 1..n its records: flags, the via's
// pad stack or the arc's radius, layer, width, gap (0 for an arc), x, y (the
// centre offset for an arc).
using TemplateElement = std::array<int32_t, 7>;
std::vector<TemplateElement>& TraceTemplate();

// Each sets error 1 first and 0 on success. x, y are the click point.
void ReadVertexNeighbours(int32_t& error);
void SelectNearestTraceVertex(int32_t& error, int32_t x, int32_t y);
void DetachTraceFromNode(int32_t& error, int32_t x, int32_t y);
void InsertTraceVertex(int32_t& error);
void FindFreeVertexRun(int32_t& error);
void ReadSegmentEnds(int32_t& error);
void PrepareSegmentDrag(int32_t& error, int32_t split, int32_t x, int32_t y, int32_t offset);
void ReadCurrentVia(int32_t& error);

void ReadTraceToList(int32_t traceId, int32_t recordIndex);
// Move the bend point or via of a vertex record to the record's x, y.
void MoveRecordPoint(const TraceVertexRecord& record);
void MoveSegmentPoints(const TraceVertexRecord& recordA, const TraceVertexRecord& recordB);
void WriteViaRecord(int32_t viaId, const ViaRecord& record);

}  // namespace layed
