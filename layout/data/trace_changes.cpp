/*
 * Changes the layer, width and gap of trace segments in the kernel and formats segment lengths and
 * via types as short labels. A segment's values are those of its start record, so the changes are
 * written to that record. Width and gap changes of the picked trace work through a temporary mark:
 * records are marked, erased, changed by a walk over the marks, and drawn again. The two checks
 * only ever raise error, so callers clear it beforehand.
 */
#include "layout/data/trace_changes.h"

#include <cmath>
#include <numbers>

#include "frame/error_table.h"
#include "frame/geometry.h"
#include "frame/messages.h"
#include "frame/startup_defaults.h"
#include "frame/system_tables.h"
#include "layout/data/board.h"
#include "layout/data/editor_links.h"
#include "layout/data/pin_layers.h"
#include "layout/data/trace_cursor.h"
#include "layout/data/trace_drawing.h"
#include "layout/data/view_state.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"

namespace layed {

namespace {

// error 1 when the record is a node vertex whose pin cannot reach `layer`.
void CheckNodeOnLayer(int32_t& error, int32_t netId, const TraceVertexRecord& record, int32_t layer) {
  NodeRecord node;
  // Any other kind of record, or a node that cannot be read, leaves error as it was.
  if (record.Kind() != KRN_REC_NODE || N_ReadNode(netId, record.ref, node) != 1) return;
  CheckPinOnLayer(error, node.layoutComponentId, node.layoutEntry, layer, 0);
}

std::string FormatLength(const char* prefix, double length) {
  const int32_t unit = frame::Startup().displayUnit;
  // Every display unit other than 0 uses the second entry of the factor, format and label tables.
  const double value =
      length / frame::Defaults().unitsPerMm * frame::Defaults().unitFactor[unit != 0 ? 1 : 0];
  return prefix + rt::Format(value, frame::Formats().unitFormat[unit != 0 ? 1 : 0]) +
         frame::Startup().unitLabel[unit != 0 ? 1 : 0];
}

}  // namespace

void ChangeSegmentLayer(int32_t& error, int32_t traceId, int32_t netId, int32_t recordIndex,
                        const TraceVertexRecord& record, const TraceVertexRecord& nextRecord, int32_t layer) {
  if (record.IsArc()) {
    error = 1;
    return;
  }
  error = 0;
  // Both ends are checked before anything is written, so a refusal leaves the trace as it was.
  for (const TraceVertexRecord* end : {&record, &nextRecord}) {
    CheckNodeOnLayer(error, netId, *end, layer);
    if (error != 0) return;
  }
  T_ChangeRecordLayer(traceId, recordIndex, layer);
  // The target layer is switched on so that the changed segment stays visible; the range test
  // keeps the index inside the table.
  if (layer >= 0 && layer <= 31) frame::LayerTable()[static_cast<size_t>(layer)].Shown = 1;
  frame::SetLayerVisibility(layer, 1);
  error = 0;
}

void SetMarkedRecordsWidthGap(int32_t kind, int32_t traceId, int32_t mask, int32_t value) {
  TraceVertexRecord r;
  // The search starts at the record it is given, so after a mark is cleared it can resume from the
  // same index.
  for (int32_t i = T_SearchRecordMaskRef(traceId, 1, mask, 0, r); i != 0;
       i = T_SearchRecordMaskRef(traceId, i, mask, 0, r)) {
    // Arc records keep their width and gap but still lose the mark.
    if (!r.IsArc()) {
      if (kind == 0) T_ChangeRecordWidth(traceId, i, value);
      if (kind == 1) T_ChangeRecordGap(traceId, i, value);
    }
    // A record whose mark does not go is passed over, so that the walk ends.
    if (T_MaskRecord(traceId, i, 0, mask) != 1) ++i;
  }
}

void ChangeCursorWidthOrGap(int32_t drawMode, bool whole, bool gap, const std::function<void()>& openView,
                            const std::function<void()>& closeView) {
  constexpr int32_t kWidthMark = 512;
  const TraceEditCursor& c = TraceCursor();
  int32_t error = 0;
  ReadVertexNeighbours(error);
  if (error != 0) return;
  const int32_t first = whole ? 1 : c.prevIndex;
  // A trace of 5 records has 4 segments, starting at records 1 to 4.
  const int32_t count = whole ? c.header.recordCount - 1 : 1;
  if (first < 1) return;
  openView();
  // The erase has to come before the change, while the records still have the width they were
  // drawn with.
  EraseTraceRecords(drawMode, c.traceId, first, count);
  if (whole)
    T_MaskTraceRecords(c.traceId, kWidthMark, kWidthMark);
  else
    T_MaskRecord(c.traceId, first, kWidthMark, kWidthMark);
  SetMarkedRecordsWidthGap(gap ? 1 : 0, c.traceId, kWidthMark, gap ? LinkedTraceGap() : LinkedTraceWidth());
  DrawTraceRecords(drawMode, c.traceId, first, count);
  // Takes the mark off any record on which the walk could not clear it.
  T_MaskTraceRecords(c.traceId, 0, kWidthMark);
  closeView();
}

void CheckTraceLayer(int32_t& error) {
  const int32_t layer = frame::Startup().currentLayers[View().layerSide != 0 ? 1 : 0];
  // A layer from 2 to 29 returns without touching error; any other is reported by name, or with an
  // empty name outside 0..31.
  if (layer >= 2 && layer <= 29) return;
  const bool known = layer >= 0 && layer <= 31;
  frame::ReportError(53, known ? frame::LayerTable()[static_cast<size_t>(layer)].Name : std::string());
  error = 1;
}

void SetRecordsWidthGap(int32_t traceId, int32_t indexA, int32_t indexB, int32_t indexC,
                        const TraceVertexRecord& recordA, const TraceVertexRecord& recordB,
                        const TraceVertexRecord& recordC) {
  for (const auto& [index, record] : {std::pair{indexA, &recordA}, {indexB, &recordB}, {indexC, &recordC}}) {
    if (index == 0) continue;
    T_ChangeRecordWidth(traceId, index, record->width);
    T_ChangeRecordGap(traceId, index, record->gap);
  }
}

std::string FormatSegmentLength(int32_t traceId, int32_t recordIndex, int32_t nextIndex) {
  TraceRecord header;
  TraceVertexRecord start, next;
  if (T_ReadTrace(traceId, header) != 1 || T_ReadRecord(traceId, recordIndex, start) != 1 ||
      T_ReadRecord(traceId, nextIndex, next) != 1)
    return {};
  if (!next.IsArc()) return FormatLength("Ls:", frame::GetVectorLength(next.x - start.x, next.y - start.y));
  // An arc record holds a centre offset instead of a position, so the segment ends at the vertex
  // after it.
  TraceVertexRecord end;
  if (T_ReadRecord(traceId, nextIndex + 1, end) != 1) return {};
  const double centreX = static_cast<double>(start.x) + next.CentreDx();
  const double centreY = static_cast<double>(start.y) + next.CentreDy();
  const double aStart = frame::GetVectorAngle(start.x - centreX, start.y - centreY);
  const double aEnd = frame::GetVectorAngle(end.x - centreX, end.y - centreY);
  // Clockwise from 270 to 180 degrees gives -90; with radius 10 the length is about 15.7. The sign
  // is dropped at the end.
  double swept = (next.flags & KRN_REC_CLOCKWISE) != 0 ? aEnd - aStart : aStart - aEnd;
  if (swept > 90) swept -= 360;
  return FormatLength("La:", std::fabs(next.Radius() * swept * std::numbers::pi / 180.0));
}

std::string FormatViaTypes(int32_t traceId, int32_t firstIndex, int32_t lastIndex) {
  TraceRecord header;
  if (T_ReadTrace(traceId, header) != 1) return {};
  const auto& table = Vias().viaPadStackTable;
  // The first index is labelled Vs and all later ones Ve, whether or not the first is a via: pad
  // stacks in slots 3 and 1 give " Vs#3 Ve#1".
  std::string label = " Vs";
  std::string result;
  for (int32_t i = firstIndex; i <= lastIndex; ++i) {
    TraceVertexRecord r;
    ViaRecord via;
    if (T_ReadRecord(traceId, i, r) == 1 && r.Kind() == KRN_REC_VIA && V_ReadVia(r.ref, via) == 1) {
      // Empty slots hold 0 and are passed over, so that a via with pad stack 0 matches none; the
      // first matching slot wins.
      for (int32_t k = 1; k <= 7; ++k)
        if (table[static_cast<size_t>(k)] != 0 && table[static_cast<size_t>(k)] == via.padStack) {
          result += label + "#" + std::to_string(k);
          break;
        }
    }
    label = " Ve";
  }
  return result;
}

}  // namespace layed
