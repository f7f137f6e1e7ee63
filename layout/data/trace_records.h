// Structural changes of traces through the kernel: bend points and vias made
// and disposed of, record references replaced, vias kept exactly where a
// trace changes layer, records and whole traces deleted with the clean-up of
// the shared objects they leave, traces cut loose from pins, and the check
// that removes broken traces when a design is opened.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/kernel_records.h"

namespace layed {

// Ordinary through vias: status bits and layers 1 to 30.
inline constexpr int32_t kThroughViaStatus = 1;
inline constexpr int32_t kThroughViaLayers = 0x7FFFFFFE;

int32_t NewBendPointId();
void DeleteBendPoint(int32_t bendPointId);
void CreateVia(int32_t& error, int32_t& viaId, int32_t statusBits, int32_t viaType, int32_t layerMask,
               int32_t x, int32_t y);

// Kinds of ReplaceRecordRefs: old object -> new object.
inline constexpr int32_t kBendToBend = 1;
inline constexpr int32_t kViaToVia = 2;
inline constexpr int32_t kBendToNode = 3;
inline constexpr int32_t kViaToNode = 4;
inline constexpr int32_t kNodeToNode = 5;
inline constexpr int32_t kViaToBend = 6;
inline constexpr int32_t kBendToVia = 7;
void ReplaceRecordRefs(int32_t kind, int32_t oldId, int32_t newId);

void ReplaceBendPointByVia(int32_t bendPointId, int32_t& viaId);
void ReplaceViaByBendPoint(int32_t& viaId);
// -1 plus the layer changes among the records of every trace at the object
// of a bend-point or via record.
void CountLayerChangesAtVertex(int32_t& count, const TraceVertexRecord& record);
void UpdateTraceVias(int32_t traceId);

void DetachNodeRecords(int32_t componentId, int32_t entry, int32_t mask);
// Takes the net's copper off the pad of a pin leaving it: every step of the
// net's traces whose copper touches the pad (on a layer the pad is on) is
// removed, a trace cut in the middle going on as a new trace of the net.
void CutTracesOffPin(int32_t netId, const NodeRecord& node);
// Cuts a trace into traces of its own at the vertex records given (in
// rising order; each the last record of one piece and the first of the
// next). The first piece keeps the trace; a later one starting at a bend
// point gets a bend point of its own there. Gives the pieces' traces in
// order; empty, with nothing changed, when the kernel refused a copy.
std::vector<int32_t> CutTraceAtRecords(int32_t traceId, const std::vector<int32_t>& cuts);
void DeleteTraceRecord(int32_t& traceId, int32_t recordIndex);
void DeleteMarkedTraceRecords(int32_t& traceId, int32_t mask, int32_t& firstIndex);
void DeleteTrace(int32_t traceId);
void DeleteNetTrace(int32_t traceId);
void DeleteAllTraces();
// Every corner of the board outline whose bend point or via no longer
// exists gets a bend point again where the record last knew it: the outline
// is the board's edge, and one lost corner must not cost all of it. The
// kinds (bend point or via) of the records re-made, in record order.
std::vector<int32_t> RestoreOutlineCorners();
// changed: 1 when a broken trace was deleted or an outline corner re-made,
// else 0.
void RemoveBrokenTraces(int32_t& changed);

}  // namespace layed
