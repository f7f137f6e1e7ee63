/*
 * Builds the fanout in a fixed order: an empty trace of the net, the via or bend point at its far
 * end, then one record for that end and one for the pad's node. Each step needs the object made
 * before it. The node's mask and the pad's done mark are set last, when both records exist, so a
 * refused fanout leaves the pad as it was.
 */
#include "layout/automation/fanout/fanout_trace.h"

#include "layout/data/trace_records.h"
#include "platform/kernel.h"

namespace layed {

namespace {
constexpr int32_t kConnectedNode = 4;
constexpr int32_t kViaRecord = 9;
constexpr int32_t kBendPointRecord = 5;
constexpr int32_t kNodeRecord = 2;
}  // namespace

int32_t CreateFanoutTrace(FanoutPad& pad) {
  const FanoutNetRecord& net = pad.net;
  const auto [x, y] = FanoutEscapePoint(pad, pad.distance);
  const bool via = (pad.inside ? net.viasInside : net.viasOutside) != 0;
  const int32_t gap = pad.inside ? net.airgapInside : net.airgapOutside;
  const int32_t trace = T_CreateTrace(0, 1, net.net);
  if (trace == 0) return 0;
  int32_t end = 0;
  if (via) {
    int32_t error = 0;
    CreateVia(error, end, kThroughViaStatus, net.viaNumber, kThroughViaLayers, x, y);
  } else {
    end = T_CreateBendPoint(NewBendPointId(), 1, x, y);
  }
  if (end == 0) {
    OM_Delete(DB_TraceMap(), trace);
    return 0;
  }
  const int32_t first =
      T_InsertRecord(trace, -1, via ? kViaRecord : kBendPointRecord, end, pad.layer, net.width);
  if (first > 0) T_ChangeRecordGap(trace, first, gap);
  // A failed first record leaves this at 0 as well, so one test below sends both failures to the
  // same removal.
  const int32_t second =
      first > 0 ? T_InsertRecord(trace, -1, kNodeRecord, pad.node, pad.layer, net.width) : 0;
  if (second > 0) T_ChangeRecordGap(trace, second, gap);
  if (first > 0 && second > 0) {
    O_Mask(N_Node(net.net, pad.node), kConnectedNode, kConnectedNode);
    pad.done = true;
    return trace;
  }
  OM_Delete(DB_TraceMap(), trace);
  if (via)
    OM_Delete(DB_ViaMap(), end);
  else
    DeleteBendPoint(end);
  return 0;
}

}  // namespace layed
