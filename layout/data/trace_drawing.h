// Paired erase and redraw of the parts of the view that a trace or via edit
// changes, with the marks that tell later operations what is shown; the
// traces an edit touches; and the whole set of traces and vias shown or
// taken away.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/kernel_records.h"

namespace layed {

// Modes of the paired operations.
inline constexpr int32_t kOrdinaryTrace = 0;
inline constexpr int32_t kBoardOutline = 1;

// From element 1; element 0 unused.
std::vector<int32_t>& AffectedTraces();

void DrawTraceRecords(int32_t mode, int32_t traceId, int32_t firstIndex, int32_t count);
void EraseTraceRecords(int32_t mode, int32_t traceId, int32_t firstIndex, int32_t count);
void RedrawTracesAtPoint(int32_t mode, int32_t traceId, const TraceVertexRecord& record);
void EraseTracesAtPoint(int32_t mode, int32_t traceId, const TraceVertexRecord& record);
void RedrawTracesAtSegmentEnds(int32_t mode, int32_t traceId, const TraceVertexRecord& recordA,
                               const TraceVertexRecord& recordB);
void EraseTracesAtSegmentEnds(int32_t mode, int32_t traceId, const TraceVertexRecord& recordA,
                              const TraceVertexRecord& recordB);
void DrawTraceAndVias(int32_t traceId, int32_t mask);
void EraseTraceAndVias(int32_t traceId, int32_t mask);
void DrawTraceVias(int32_t traceId, int32_t mask);
void EraseTraceVias(int32_t traceId, int32_t value);
void RedrawVia(int32_t viaId);
void EraseVia(int32_t viaId);

void ShowAllTraces(bool show);
void DrawMarkedVias(int32_t mask);
// Collects and draws, in the draw mode set, the traces other than the
// excluded one whose status carries the mask.
void ListAffectedTraces(int32_t excludedTrace, int32_t mask);
// Draws, in the draw mode set, the records carrying the mask of every trace
// of AffectedTraces.
void DrawAffectedTraces(int32_t mask);
void SetTraceRecordMarks(int32_t mode, int32_t traceId, int32_t recordIndex);

}  // namespace layed
