/*
 * Sets the clearances of the conductors on one artwork's layer, one object class after another.
 * SetLayerObjectAirgaps takes the values from the shared Airgaps() settings and writes them
 * straight into the design's records, except for classes 2 to 4, which go to the film part
 * airgaps. With the fanout option on, traces take a second path: the copper area outlines of the
 * layer are collected first, then IsFanoutAirgapOnly decides trace by trace.
 */
#include "post/services/airgaps.h"

#include <algorithm>

#include "frame/text_routines.h"
#include "layout/data/board.h"
#include "layout/data/map_walk.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "post/services/containment.h"
#include "post/services/film_part_airgaps.h"

namespace layps {

namespace {

constexpr int32_t kConductor = 1;
constexpr int32_t kNodeRecord = 2;
constexpr int32_t kOutlineTrace = -1;

// Every conductor item of the array on the layer gets the gap.
void SetConductorGaps(int32_t items, int32_t layer, int32_t gap) {
  if (items == 0) return;
  const int32_t count = OA_GetCount(items);
  for (int32_t i = 1; i <= count; ++i) {
    const int32_t item = OA_Object(items, i);
    ItemRecord r;
    if (item == 0 || I_ReadItem(item, r) == 0) continue;
    // The low five bits of layerByte hold the layer, so the mask must come before the comparison:
    // a byte of 35 means layer 3.
    if ((r.status & kConductor) != 0 && (r.layerByte & 31) == layer) I_ChangeItemGap(item, gap);
  }
}

// Records count from 1. Arc records keep their gap even on the right layer, and a record that
// cannot be read is passed over without stopping the rest.
void SetTraceGaps(int32_t trace, int32_t recordCount, int32_t layer, bool everyLayer, int32_t gap) {
  for (int32_t k = 1; k <= recordCount; ++k) {
    TraceVertexRecord r;
    if (T_ReadRecord(trace, k, r) == 0 || r.IsArc()) continue;
    if (everyLayer || r.layer == layer) T_ChangeRecordGap(trace, k, gap);
  }
}

// The artwork holds its reference nets by name, so each name is looked up in the net map and
// compared by id. Blank names are skipped.
bool IsReferenceNet(const ArtworkRecord& artwork, int32_t net) {
  const int32_t count = std::clamp(artwork.referenceNetCount, 0, 16);
  for (int32_t j = 1; j <= count; ++j) {
    const std::string name = rt::Trim(artwork.referenceNets[static_cast<size_t>(j)].netName);
    if (!name.empty() && OM_FindName(DB_NetMap(), name.c_str()) == net) return true;
  }
  return false;
}

}  // namespace

AirgapSettings& Airgaps() {
  static AirgapSettings settings;
  return settings;
}

int32_t IsFanoutAirgapOnly(const ArtworkRecord& artwork, int32_t artworkIndex, int32_t trace,
                           const TraceRecord& header, int32_t gap) {
  (void)artworkIndex;
  if (Airgaps().fanoutOnly == 0) return 0;
  TraceVertexRecord first, second;
  if (header.recordCount != 2 || T_ReadRecord(trace, 1, first) == 0 || T_ReadRecord(trace, 2, second) == 0) {
    return -1;
  }
  // Only the first record's layer is tested, and a node at either end is enough.
  if (first.layer != artwork.layer || (first.Kind() != kNodeRecord && second.Kind() != kNodeRecord))
    return -1;
  if (!IsReferenceNet(artwork, header.netId)) return -1;
  const layed::CopperAreaTables& areas = PreparedCopperAreas();
  // Both ends must lie in the net's own area; a trace with one end outside keeps its gap. The
  // value goes on record 1 alone.
  if (layed::IsPointInNetCopperArea(first.x, first.y, header.netId, areas) &&
      layed::IsPointInNetCopperArea(second.x, second.y, header.netId, areas)) {
    T_ChangeRecordGap(trace, 1, gap);
  }
  return -1;
}

void SetLayerObjectAirgaps(const ArtworkRecord& artwork, int32_t artworkIndex) {
  const AirgapSettings& s = Airgaps();
  const int32_t layer = artwork.layer;
  for (int32_t c = 1; c <= 8; ++c) {
    const int32_t v = s.values[static_cast<size_t>(c)];
    // 0 is a value to set like any other; only a negative one skips the class.
    if (v < 0) continue;
    switch (c) {
      case 1:
        // Must run before the walk, because IsFanoutAirgapOnly tests the trace ends against these
        // outlines.
        if (s.fanoutOnly != 0) layed::CollectCopperAreaOutlines(PreparedCopperAreas(), layer);
        layed::ForEachInMap(DB_TraceMap(), 0, 0, [&](int32_t trace) {
          TraceRecord header;
          if (T_ReadTrace(trace, header) == 0) return;
          if (IsFanoutAirgapOnly(artwork, artworkIndex, trace, header, v) == 0) {
            SetTraceGaps(trace, header.recordCount, layer, false, v);
          }
        });
        break;
      case 2:
      case 3:
      case 4:
        // Kept per film, not in the pad stacks and packages, which serve
        // both sides.
        SetFilmPartAirgap(layer,
                          c == 2   ? PartCopper::kDrilledPads
                          : c == 3 ? PartCopper::kSurfacePads
                                   : PartCopper::kConductors,
                          v);
        break;
      case 5: {
        const int32_t stacks = DB_PadStackMap();
        layed::ForEachInMap(stacks, 0, 0, [&](int32_t key) {
          SetConductorGaps(S_PadStackItemArray(OM_Object(stacks, key)), layer, v);
        });
        break;
      }
      case 6:
        SetConductorGaps(S_SymbolItemArray(layed::SpecialSymbolId(layed::kCopperOffset)), layer, v);
        break;
      case 7: SetConductorGaps(DB_LayoutTextArray(), layer, v); break;
      default: {
        TraceRecord outline;
        // The outline's records get the value whatever their layer, as everyLayer is true here.
        if (T_ReadTrace(kOutlineTrace, outline) != 0)
          SetTraceGaps(kOutlineTrace, outline.recordCount, layer, true, v);
        break;
      }
    }
  }
}

}  // namespace layps
