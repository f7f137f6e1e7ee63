// Width, gap and layer changes of trace segments, the check of the current
// trace layer, and the readouts of a segment's length and its via types.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/kernel_records.h"

namespace layed {

void ChangeSegmentLayer(int32_t& error, int32_t traceId, int32_t netId, int32_t recordIndex,
                        const TraceVertexRecord& record, const TraceVertexRecord& nextRecord, int32_t layer);
// kind 0 sets the width, 1 the gap of every record carrying `mask`; the mask
// bits are cleared on every record found.
void SetMarkedRecordsWidthGap(int32_t kind, int32_t traceId, int32_t mask, int32_t value);
// The width (with `gap` the gap) of the trace cursor's picked segment, or
// with `whole` of every segment of its trace, set to the panel's value; the
// records are erased and drawn again in `drawMode` between `openView` and
// `closeView`. Nothing changes when the picked records cannot be read or
// the segment has no start record.
void ChangeCursorWidthOrGap(int32_t drawMode, bool whole, bool gap, const std::function<void()>& openView,
                            const std::function<void()>& closeView);
void CheckTraceLayer(int32_t& error);
// Writes back the width and gap of the records whose index is not 0.
void SetRecordsWidthGap(int32_t traceId, int32_t indexA, int32_t indexB, int32_t indexC,
                        const TraceVertexRecord& recordA, const TraceVertexRecord& recordB,
                        const TraceVertexRecord& recordC);
std::string FormatSegmentLength(int32_t traceId, int32_t recordIndex, int32_t nextIndex);
std::string FormatViaTypes(int32_t traceId, int32_t firstIndex, int32_t lastIndex);

}  // namespace layed
