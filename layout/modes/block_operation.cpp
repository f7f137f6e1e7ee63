#include "layout/modes/block_operation.h"

#include <functional>
#include <string>
#include <vector>

#include "frame/messages.h"
#include "frame/window_services.h"
#include "layout/data/component_ops.h"
#include "layout/data/item_groups.h"
#include "layout/data/moved_arcs.h"
#include "layout/data/net_deletion.h"
#include "layout/data/pin_layers.h"
#include "layout/data/tear_drop_ends.h"
#include "layout/data/trace_cursor.h"
#include "layout/data/trace_picking.h"
#include "layout/data/trace_records.h"
#include "layout/editing/block_operations.h"
#include "layout/editing/block_transforms.h"
#include "layout/editing/command_state.h"
#include "layout/editing/window_calls.h"
#include "platform/kernel.h"
#include "platform/runtime/win32/screen.h"

namespace layed {

namespace {

constexpr int32_t kSelected = 256;
constexpr int32_t kInside = 512;
constexpr int32_t kMoved = 1024;
constexpr int32_t kLocked = 32;
constexpr int32_t kBoardOutline = -1;
constexpr int32_t kMoveOutline = 5;

// The objects of `map` carrying `mark`, each unmarked (through `object`, its
// kernel handle) before `visit` sees it, so that a restarted walk never meets
// it again; a visit that deleted something returns true and the walk starts
// again from the first object.
void WalkMarked(int32_t map, int32_t mark, int32_t (*object)(int32_t),
                const std::function<bool(int32_t)>& visit) {
  int32_t cursor = OM_GetFirst(map);
  for (int32_t id = OM_SearchMask(map, cursor, mark, mark); id != 0;
       id = OM_SearchMask(map, cursor, mark, mark)) {
    O_Mask(object(id), 0, mark);
    if (visit(id)) cursor = OM_GetFirst(map);
  }
}

void Components(int32_t operation, int32_t& touched) {
  WalkMarked(DB_LayCompMap(), kSelected, L_Component, [&](int32_t id) {
    int32_t error = 0;
    std::string name;
    ReadComponentRecord(error, 1, id, name);
    if (error != 0) return false;
    touched = -1;
    LayoutComponentRecord& r = layed::Components().currentComponent;
    switch (operation) {
      case kBlockMove:
        if ((r.status & kLocked) != 0) break;
        TransformBlockMovePoint(r.x, r.y, r.rotation, (r.status & KRN_COMP_SOLDER_SIDE) != 0 ? -1 : 1);
        SetComponentPlacement(id, r);
        break;
      case kBlockDelete: {
        // The traces at its pins are left as free ends: the pins' tear
        // drops go with the pads they widened.
        const std::vector<TearDropEnd> ends = ReadComponentTearDropEnds({id});
        DeleteComponent(id, r);
        OpenView();
        DeleteLostTearDrops(ends);
        CloseView();
        return true;
      }
      case kBlockLock:
      case kBlockUnlock: {
        const bool lock = operation == kBlockLock;
        O_Mask(L_Component(id), lock ? kLocked : 0, kLocked);
        Block().LockMessage = name + (lock ? frame::GetMessageText(" Locked", "99855")
                                           : frame::GetMessageText(" Unlocked", "991364"));
        SetMessage(Block().LockMessage);
        break;
      }
      default: break;
    }
    return false;
  });
  OM_MaskAll(DB_LayCompMap(), 0, kSelected);
}

// The bend points and vias of the selected records moved, each once however
// many traces share it; arcs' centre offsets turned with the block. Nodes
// follow their components.
void MoveTraceParts(int32_t& touched) {
  WalkMarked(DB_TraceMap(), kSelected, T_Trace, [&](int32_t t) {
    if (t == kBoardOutline && !OptionDown(kMoveOutline)) return false;
    touched = -1;
    TraceVertexRecord r;
    for (int32_t i = T_SearchRecordMaskRef(t, 1, kSelected, 0, r); i > 0;
         i = T_SearchRecordMaskRef(t, i + 1, kSelected, 0, r)) {
      if (r.IsArc()) {
        if (Transform().TransformAngle == 0) continue;
        int32_t dx = r.CentreDx(), dy = r.CentreDy();
        TurnArcOffset(dx, dy, Transform().TransformAngle);
        const int32_t flags = r.flags, radius = r.Radius();
        T_DeleteRecord(t, i);
        T_InsertArcRecord(t, i, flags, dx, dy, radius);
        T_MaskRecord(t, i, 0, kSelected);
        continue;
      }
      const int32_t object = r.Kind() == KRN_REC_VIA    ? V_Via(r.ref)
                             : r.Kind() == KRN_REC_BEND ? T_BendPoint(r.ref)
                                                        : 0;
      if (object == 0 || (O_GetStatus(object) & kMoved) != 0) continue;
      int32_t angle = 0;
      TransformBlockMovePoint(r.x, r.y, angle, 1);
      O_ChangePosition(object, r.x, r.y);
      O_Mask(object, kMoved, kMoved);
    }
    return false;
  });
}

void DeleteWholeTraces(int32_t& touched) {
  WalkMarked(DB_TraceMap(), kInside, T_Trace, [&](int32_t t) {
    TraceRecord header;
    if (T_ReadTrace(t, header) != 1) return false;
    touched = -1;
    const std::vector<TearDropEnd> ends = ReadTearDropEnds(t);
    DeleteTrace(t);
    DeleteLostTearDrops(ends);
    bool deleted = false;
    DeleteNetIfEmpty(header.netId, deleted);
    return true;
  });
}

// Whether the via or node record at i must stay: the next record is a pin
// that cannot reach the layer of the segment before it.
bool KeepsLayerChange(int32_t t, int32_t netId, int32_t i) {
  TraceVertexRecord before, next;
  if (T_ReadRecord(t, i - 1, before) != 1 || T_ReadRecord(t, i + 1, next) != 1 || next.Kind() != KRN_REC_NODE)
    return false;
  NodeRecord node;
  if (N_ReadNode(netId, next.ref, node) == 0) return false;
  int32_t error = 0;
  CheckPinOnLayer(error, node.layoutComponentId, node.layoutEntry, before.layer, 0);
  return error == 1;
}

void DeleteTraceParts(int32_t& touched) {
  WalkMarked(DB_TraceMap(), kSelected, T_Trace, [&](int32_t t) {
    TraceRecord header;
    if (T_ReadTrace(t, header) != 1) return false;
    touched = -1;
    const std::vector<TearDropEnd> ends = ReadTearDropEnds(t);
    bool updateVias = false;
    int32_t trace = t;
    TraceVertexRecord r;
    for (int32_t i = T_SearchRecordMaskRef(trace, 1, kSelected, 0, r); i > 0 && trace != 0;
         i = trace != 0 ? T_SearchRecordMaskRef(trace, i, kSelected, 0, r) : 0) {
      if (r.IsArc()) {
        if (T_DeleteRecord(trace, i) != 1) ++i;
        continue;
      }
      TraceVertexRecord neighbour;
      const bool end =
          T_ReadRecord(trace, i - 1, neighbour) != 1 || T_ReadRecord(trace, i + 1, neighbour) != 1;
      if (r.Kind() != KRN_REC_BEND && !end) {
        if (KeepsLayerChange(trace, header.netId, i)) {
          T_MaskRecord(trace, i, 0, kSelected);
          continue;
        }
        updateVias = true;
      }
      TraceRecord before;
      T_ReadTrace(trace, before);
      DeleteTraceRecord(trace, i);
      TraceRecord after;
      if (trace != 0 && T_ReadTrace(trace, after) == 1 && after.recordCount == before.recordCount)
        T_MaskRecord(trace, i, 0, kSelected);  // refused: stepped over
    }
    DeleteLostTearDrops(ends);
    if (trace == 0) {
      // The trace went with its last segment: its net too when that left it empty.
      bool deleted = false;
      DeleteNetIfEmpty(header.netId, deleted);
      return true;
    }
    if (updateVias) UpdateTraceVias(trace);
    return false;
  });
}

void FreeVias(int32_t operation, int32_t& touched) {
  WalkMarked(DB_ViaMap(), kInside, V_Via, [&](int32_t id) {
    ViaRecord v;
    if (V_ReadVia(id, v) == 0) return false;
    touched = -1;
    if (operation == kBlockDelete) {
      OM_Delete(DB_ViaMap(), id);
      return true;
    }
    if (operation == kBlockMove) {
      int32_t angle = 0;
      TransformBlockMovePoint(v.x, v.y, angle, 1);
      WriteViaRecord(id, v);
    }
    return false;
  });
}

void Texts(int32_t operation, int32_t& touched) {
  const int32_t texts = DB_LayoutTextArray();
  for (int32_t k = OA_SearchMask(texts, 1, kSelected); k > 0;) {
    ItemRecord r;
    if (I_ReadItem(T_LayoutText(k), r) < 1) {
      k = OA_SearchMask(texts, k + 1, kSelected);
      continue;
    }
    touched = -1;
    if (operation == kBlockDelete) {
      if (OA_Delete(texts, k) == 0) O_Mask(OA_Object(texts, k), 0, kSelected);
      k = OA_SearchMask(texts, 1, kSelected);
      continue;
    }
    if (operation == kBlockMove) {
      const int32_t sign = (r.layerByte & 31) > 15 && Transform().TransformAngle != 0 ? -1 : 1;
      TransformBlockMovePoint(r.x, r.y, r.rotation, sign);
      WriteTextItem(0, k, r);
    }
    k = OA_SearchMask(texts, k + 1, kSelected);
  }
  OA_MaskAll(texts, 1, kSelected | 1);
}

}  // namespace

void ApplyBlockOperation(int32_t operation, int32_t kinds, int32_t& touched) {
  touched = 0;
  rt::Screen().SetMousePointer(frame::kHourglass);
  const CommandFlags& c = Command();
  const int32_t x = c.AnchorPoint[0], y = c.AnchorPoint[1], reach = c.BoxDiagonal;
  int32_t none = 1;
  // A pin that stays (outside the block, locked) keeps an arc's end where
  // it was while the block takes the other end.
  const std::vector<ArcEnds> arcs = operation == kBlockMove ? ReadTraceArcs() : std::vector<ArcEnds>{};
  // The tear drops of the segment ends the move takes or stretches go (tear
  // drops can be run again there): a drop's size and clearance were worked
  // out for its pad and neighbours where they were.
  const std::vector<TearDropEnd> ends =
      operation == kBlockMove ? ReadBoardTearDropEnds() : std::vector<TearDropEnd>{};
  if ((kinds & kBlockComponents) != 0) {
    SelectComponentsInRect(none, x, y, reach);
    if (none == 0) Components(operation, touched);
  }
  if ((kinds & (kBlockWholeTraces | kBlockTraceParts)) != 0) {
    SelectTracesInRect(none, x, y, reach);
    const bool whole = (kinds & kBlockWholeTraces) != 0, parts = (kinds & kBlockTraceParts) != 0;
    if (operation == kBlockMove) {
      MoveTraceParts(touched);
    } else if (operation == kBlockDelete) {
      // Both kinds: the whole traces first, then the parts of the others;
      // the tear drops of the segments that go are erased from the view.
      OpenView();
      if (whole) DeleteWholeTraces(touched);
      if (parts) DeleteTraceParts(touched);
      CloseView();
    }
    OM_MaskAll(DB_TraceMap(), 0, kSelected | kInside);
    T_MaskAllRecords(0, kSelected);
    OM_MaskAll(DB_BendPointMap(), 0, kMoved);
    OM_MaskAll(DB_ViaMap(), 0, kMoved);
  }
  if (operation == kBlockMove) {
    RefitMovedArcs(arcs);
    OpenView();
    DeleteLostTearDrops(ends);
    CloseView();
  }
  if ((kinds & kBlockFreeVias) != 0) {
    SelectFreeViasInRect(none, x, y, reach);
    if (none == 0) FreeVias(operation, touched);
  }
  OM_MaskAll(DB_ViaMap(), 0, kSelected | kInside);
  if ((kinds & kBlockTexts) != 0) {
    SelectTextsInRect(none, x, y, reach);
    if (none == 0) Texts(operation, touched);
  }
  rt::Screen().SetMousePointer(frame::kDefaultPointer);
}

}  // namespace layed
