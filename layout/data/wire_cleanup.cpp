/*
 * Deletes wires, or marked vertices of them, and settles the nodes and junctions the wires ended
 * on. Removing a whole wire takes off its end vertices one by one and tests after each whether
 * another vertex still uses the same object. Deleting marked vertices falls back on whole-wire
 * deletion once a wire is too short. When a bus member's wire goes, the bus's junctions are
 * checked again through temporary marks in the wires' status.
 */
#include "layout/data/wire_cleanup.h"

#include "platform/kernel.h"

namespace layed {

namespace {

constexpr int32_t kNodeEnd = 2;
constexpr int32_t kJunctionEnd = 4;
constexpr int32_t kNodeHasWire = 2;
constexpr int32_t kNetIsBusMember = 8;
constexpr int32_t kJunctionOnBus = 2;
constexpr int32_t kJunctionReset = 4;
// Borrowed status bit of the wires, set and cleared again for each junction tested in
// UpdateBusJunctions.
constexpr int32_t kBusScanMark = 64;

// Whether a wire of `kind` and `net` on any page has a vertex of the kind
// bits `vertexKind` on object `ref`.
bool AnyWireEndsOn(int32_t kind, int32_t net, int32_t vertexKind, int32_t ref) {
  int32_t cursor = OM_GetFirst(DB_BranchMap());
  for (int32_t wire = B_SearchNetPage(cursor, kind, net, -1); wire != 0;
       wire = B_SearchNetPage(cursor, kind, net, -1)) {
    BranchVertexRecord v;
    if (B_SearchRecordMaskRef(wire, 1, vertexKind, ref, v) >= 1) return true;
  }
  return false;
}

int32_t BusOfNet(int32_t net) {
  int32_t index = 0;
  return N_FindBusMember(net, index);
}

// Relies on the vertex being deleted already, so that it does not count itself; another vertex of
// the same wire still counts. For a net in a bus, a junction is also held by the bus's own wires,
// while a node end is settled by the net's wires alone.
bool StillUsed(const BranchRecord& wire, const BranchVertexRecord& v) {
  if ((wire.status & KRN_BRANCH_BUS) != 0)
    return AnyWireEndsOn(-1, wire.netId, v.status & kJunctionEnd, v.refId) ||
           AnyWireEndsOn(0, 0, v.status & kJunctionEnd, v.refId);
  if (AnyWireEndsOn(0, wire.netId, v.status & (kNodeEnd | kJunctionEnd), v.refId)) return true;
  if ((v.status & kJunctionEnd) == 0 || (O_GetStatus(N_Net(wire.netId)) & kNetIsBusMember) == 0) return false;
  const int32_t bus = BusOfNet(wire.netId);
  return bus != 0 && AnyWireEndsOn(-1, bus, kJunctionEnd, v.refId);
}

}  // namespace

bool DeleteBranch(int32_t branchId) {
  BranchRecord wire;
  if (B_ReadBranch(branchId, wire) != 1) return false;
  BranchVertexRecord v;
  // Later vertices move down, so the search goes on from a deleted index; a
  // refused deletion is stepped over.
  for (int32_t i = B_SearchRecordMaskRef(branchId, 1, kNodeEnd | kJunctionEnd, 0, v); i >= 1;) {
    // The next search overwrites v, and the record cannot be read again once deleted.
    const BranchVertexRecord gone = v;
    if (B_DeleteRecord(branchId, i) == 0) {
      i = B_SearchRecordMaskRef(branchId, i + 1, kNodeEnd | kJunctionEnd, 0, v);
      continue;
    }
    if (!StillUsed(wire, gone)) {
      if ((gone.status & kJunctionEnd) != 0)
        AddToHeap(0, gone.refId, KRN_HEAP_JUNCTIONS);
      else
        O_Mask(N_Node(wire.netId, gone.refId), 0, kNodeHasWire);
    }
    i = B_SearchRecordMaskRef(branchId, i, kNodeEnd | kJunctionEnd, 0, v);
  }
  if (OM_Delete(DB_BranchMap(), branchId) == 0) return false;
  // The header read at the start still gives the net, though the wire is gone. A member's wire may
  // have been the last one joining a bus junction.
  if ((wire.status & KRN_BRANCH_BUS) == 0 && (O_GetStatus(N_Net(wire.netId)) & kNetIsBusMember) != 0) {
    const int32_t bus = BusOfNet(wire.netId);
    if (bus != 0) UpdateBusJunctions(bus);
  }
  return true;
}

void DeleteMarkedBranchRecords(int32_t schComponentId, int32_t entry, int32_t mask) {
  if (schComponentId != 0) B_MaskNodeRecords(schComponentId, entry, mask, mask, mask, mask, 1, 1);
  const int32_t wires = DB_BranchMap();
  int32_t cursor = OM_GetFirst(wires);
  // The wire loses the mark before anything is deleted, so the restart from
  // the first wire always ends, even when the kernel refuses a deletion.
  for (int32_t wire = OM_SearchMask(wires, cursor, mask, mask); wire != 0;
       wire = OM_SearchMask(wires, cursor, mask, mask)) {
    O_Mask(B_Branch(wire), 0, mask);
    BranchVertexRecord v;
    // With vertices 2 and 3 marked, deleting 2 moves 3 down to 2, so the search resumes at 2;
    // after a refusal it resumes at 3.
    for (int32_t i = B_SearchRecordMaskRef(wire, 1, mask, 0, v); i >= 1;)
      i = B_SearchRecordMaskRef(wire, B_DeleteRecord(wire, i) != 0 ? i : i + 1, mask, 0, v);
    BranchRecord header;
    // A single vertex makes no segment, so the rest of the wire goes too. The cursor then starts
    // over, as its wire has left the map.
    if (B_ReadBranch(wire, header) == 1 && header.recordCount < 2) {
      DeleteBranch(wire);
      cursor = OM_GetFirst(wires);
    }
  }
}

void UpdateBusJunctions(int32_t busId) {
  const int32_t wires = DB_BranchMap();
  int32_t cursor = OM_GetFirst(wires);
  for (int32_t wire = B_SearchNetPage(cursor, -1, busId, -1); wire != 0;
       wire = B_SearchNetPage(cursor, -1, busId, -1)) {
    BranchRecord header;
    if (B_ReadBranch(wire, header) != 1) continue;
    for (int32_t i = 1; i <= header.recordCount; ++i) {
      BranchVertexRecord v;
      JunctionRecord junction;
      if (B_ReadRecord(wire, i, v) != 1 || (v.status & kJunctionEnd) == 0) continue;
      if (J_ReadJunction(v.refId, junction) != 1 || (junction.status & kJunctionOnBus) == 0) continue;
      // If bus wire 5 and wire 9 meet here, both get the mark, 5 loses it and 9 is still found, so
      // the junction stays as it is. With 5 alone nothing is found and the junction's status is
      // reset.
      B_MaskSelRecords(v.status & kJunctionEnd, v.refId, kBusScanMark, kBusScanMark, 0, 0, 0, 0);
      O_Mask(B_Branch(wire), 0, kBusScanMark);
      if (OM_FindMask(wires, kBusScanMark, kBusScanMark) == 0)
        O_Mask(J_Junction(v.refId), kJunctionReset, -1);
      // Marks left over would count as users of the next junction.
      OM_MaskAll(wires, 0, kBusScanMark);
    }
  }
}

}  // namespace layed
