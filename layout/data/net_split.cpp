/*
 * Divides a net in two by marks kept in the kernel's status words. SplitNet moves the traces of
 * one copper branch, then gives the wires side bits from the nodes they end on; VoteWires settles
 * wires with both bits and SpreadThroughJunctions carries one side on through shared junctions.
 * Only then do the wires, the chosen nodes and the tear drops change net. GroupNetBranches fills
 * the shared Branches() lists that both wire steps work on, so it has to run before them.
 */
#include "layout/data/net_split.h"

#include <cstring>

#include "frame/error_table.h"
#include "layout/data/board.h"
#include "layout/data/net_deletion.h"
#include "layout/data/net_text.h"
#include "layout/data/nets.h"
#include "platform/kernel.h"

namespace layed {

BranchGroups& Branches() {
  static BranchGroups groups;
  return groups;
}

namespace {

constexpr int32_t kChosen = 0x80;
constexpr int32_t kNewSide = 256;
constexpr int32_t kOldSide = 512;
constexpr int32_t kSides = kNewSide | kOldSide;

// Gives 0 for a wire not yet on a side, 256 for the new net, 512 for the old one and 768 for a
// wire whose nodes lie on both.
int32_t WireSides(int32_t wire) { return O_GetStatus(B_Branch(wire)) & kSides; }

// An unreadable node also gives false, so callers look at readable before they count it as one of
// the old net's.
bool NodeChosen(int32_t net, int32_t node, bool& readable) {
  NodeRecord n;
  readable = N_ReadNode(net, node, n) != 0;
  return readable && (n.status & kChosen) != 0;
}

// Points a wire's vertex at a new junction of its own at the same place.
int32_t CutVertex(int32_t wire, int32_t vertex, const BranchVertexRecord& r) {
  const int32_t junction = J_CreateJunction(GetFreeID(KRN_HEAP_JUNCTIONS), 1, r.x, r.y);
  // The mask 6 covers both end kinds, so a node end (2) loses its node bit as it becomes a
  // junction end (4). Other wires at the old place keep their reference.
  B_MaskRecord(wire, vertex, KRN_BREC_JUNCTION, 6);
  B_ChangeRecordRef(wire, vertex, junction);
  return junction;
}

// Whether a trace of the net runs through the via.
bool NetUsesVia(int32_t net, int32_t via) {
  int32_t cursor = 0;
  for (int32_t t = T_SearchNet(cursor, net); t != 0; t = T_SearchNet(cursor, net)) {
    TraceVertexRecord r;
    if (T_SearchRecordMaskRef(t, 1, KRN_REC_VIA, via, r) != 0) return true;
  }
  return false;
}

// The tear drops of the pins and vias that went to the new net (tagged with
// the node, or minus the via) go with them: left linked to the old net, each
// would join the old net's copper to a pad of the new one.
void MoveTearDrops(int32_t net, int32_t newNet) {
  constexpr int32_t kTearDrop = 4;
  const int32_t items = S_SymbolItemArray(SpecialSymbolId(kCopperOffset));
  // The test below asks for nodes and traces of the new net, so both must have moved before this
  // runs.
  for (int32_t k = IA_SearchMaskLink(items, 1, kTearDrop, net); k >= 1;
       k = IA_SearchMaskLink(items, k + 1, kTearDrop, net)) {
    ItemRecord r;
    if (I_ReadItem(OA_Object(items, k), r) == 0) continue;
    // A width of 12 asks whether node 12 is now in the new net, and -7 whether one of its traces
    // runs through via 7. A width of 0 matches neither and the item stays.
    if ((r.width > 0 && N_Node(newNet, r.width) != 0) || (r.width < 0 && NetUsesVia(newNet, -r.width)))
      I_ChangeItemLink(OA_Object(items, k), newNet);
  }
}

void ClearNodeMarks(int32_t net, int32_t mask) {
  // Net 0 is passed over, which SplitNet relies on when no new net was made.
  if (net > 0) ForEachNetNode(net, 0, 0, [net, mask](int32_t node) { O_Mask(N_Node(net, node), 0, mask); });
}

// Moves the chosen nodes with their numbers; a node the new net refuses is
// made again in the old one (error 34), so none is lost.
void MoveChosenNodes(int32_t net, int32_t newNet) {
  const int32_t nodes = N_NodeMap(net);
  int32_t cursor = OM_GetFirst(nodes);
  int32_t node = OM_SearchMask(nodes, cursor, kChosen, kChosen);
  while (node != 0) {
    NodeRecord n;
    // The record is read before the node is deleted, because both the new node and the fallback in
    // the old net are built from it. A node that fails either step is passed over.
    if (N_ReadNode(net, node, n) == 0 || OM_Delete(nodes, node) == 0) {
      node = OM_SearchMask(nodes, cursor, kChosen, kChosen);
      continue;
    }
    int32_t target = newNet;
    if (N_CreateNode(newNet, node, n.schComponentId, n.schEntry, n.layoutComponentId, n.layoutEntry) == 0) {
      N_CreateNode(net, node, n.schComponentId, n.schEntry, n.layoutComponentId, n.layoutEntry);
      frame::ReportError(34, std::string(O_GetName(N_Net(newNet)) ? O_GetName(N_Net(newNet)) : ""));
      target = net;
    }
    // N_CreateNode is given no status, so the old bits are put back here; the chosen mark then
    // goes, on a refused node too.
    O_Mask(N_Node(target, node), n.status, n.status);
    O_Mask(N_Node(target, node), 0, kChosen);
    if (target == net) {
      // Refused: go on after it rather than meeting it again.
      node = OM_SearchMask(nodes, cursor, kChosen, kChosen);
    } else {
      // The deletion changed the map under the cursor, so the search starts over. It still comes
      // to an end, since a moved node is no longer in this map.
      cursor = OM_GetFirst(nodes);
      node = OM_SearchMask(nodes, cursor, kChosen, kChosen);
    }
  }
}

void VoteWires(int32_t net) {
  BranchGroups& g = Branches();
  for (size_t i = 1; i < g.groupList.size(); ++i) {
    BranchGroupEntry& w = g.groupList[i];
    // Grouping left this at 0; from here it means that the wire still has to be looked at by
    // SpreadThroughJunctions.
    w.pending = 1;
    if (WireSides(w.wireId) != kSides) continue;
    int32_t sum = 0;
    BranchVertexRecord r;
    for (int32_t v = B_SearchRecordMaskRef(w.wireId, 1, KRN_BREC_NODE, 0, r); v > 0;
         v = B_SearchRecordMaskRef(w.wireId, v + 1, KRN_BREC_NODE, 0, r)) {
      bool readable = false;
      const bool chosen = NodeChosen(net, r.refId, readable);
      if (readable) sum += chosen ? 1 : -1;
    }
    // Two chosen node ends against one other give a sum of 1: the wire goes to the new net and the
    // other end is cut. A tie gives 0 and the wire stays with the old net.
    const bool toNew = sum > 0;
    O_Mask(B_Branch(w.wireId), toNew ? kNewSide : kOldSide, kSides);
    for (int32_t v = B_SearchRecordMaskRef(w.wireId, 1, KRN_BREC_NODE, 0, r); v > 0;
         v = B_SearchRecordMaskRef(w.wireId, v + 1, KRN_BREC_NODE, 0, r)) {
      bool readable = false;
      const bool chosen = NodeChosen(net, r.refId, readable);
      // The end list keeps its node entry for this end. That does no harm to the spreading, which
      // compares junction ends only.
      if (readable && chosen != toNew) CutVertex(w.wireId, v, r);
    }
  }
}

void SpreadThroughJunctions(int32_t spreading) {
  BranchGroups& g = Branches();
  const int32_t other = spreading ^ kSides;
  for (bool changed = true; changed;) {
    changed = false;
    for (size_t i = 1; i < g.groupList.size(); ++i) {
      BranchGroupEntry& w = g.groupList[i];
      if (w.pending == 0 || WireSides(w.wireId) != spreading) continue;
      bool looked = false;
      for (size_t e = 1; e < g.endList.size(); ++e) {
        const BranchEndEntry own = g.endList[e];
        if (own.wireId != w.wireId || own.kind != KRN_BREC_JUNCTION) continue;
        for (size_t k = 1; k < g.endList.size(); ++k) {
          BranchEndEntry& end = g.endList[k];
          if (end.wireId == w.wireId || end.kind != own.kind || end.refId != own.refId) continue;
          BranchVertexRecord r;
          const int32_t v = B_SearchRecordMaskRef(end.wireId, 1, end.kind, end.refId, r);
          if (v <= 0) continue;
          const int32_t sides = WireSides(end.wireId);
          // A wire without a side takes the spreading one, and its own junctions are then searched
          // in turn, as it is still pending.
          if (sides == 0) {
            O_Mask(B_Branch(end.wireId), spreading, spreading);
            looked = true;
          } else if (sides == other) {
            // The list entry gets the new junction too, or the next pass would find the two wires
            // joined as before.
            end.refId = CutVertex(end.wireId, v, r);
            O_Mask(J_Junction(own.refId), 0, 8);
            looked = true;
          }
        }
      }
      // A wire that claimed or cut something is looked at once more; one that found nothing is
      // finished. The outer loop stops after a pass without a change.
      if (looked)
        changed = true;
      else
        w.pending = 0;
    }
  }
}

}  // namespace

void CollectBranchEnds(int32_t wireId, int32_t& count, int32_t group) {
  BranchVertexRecord r;
  for (int32_t v = B_SearchRecordMaskRef(wireId, 1, 6, 0, r); v > 0;
       v = B_SearchRecordMaskRef(wireId, v + 1, 6, 0, r)) {
    Branches().endList.push_back({r.status & 6, r.refId, group, wireId});
    ++count;
  }
}

void GroupNetBranches(int32_t& error, int32_t netId) {
  BranchGroups& g = Branches();
  g = {};
  int32_t cursor = OM_GetFirst(DB_BranchMap());
  for (int32_t w = B_SearchNetPage(cursor, 0, netId, -1); w > 0; w = B_SearchNetPage(cursor, 0, netId, -1))
    g.groupList.push_back({1, w, 0, 0});
  if (g.groupList.size() == 1) {
    error = 1;
    return;
  }
  int32_t count = 0;
  size_t k = 1;
  const size_t n = g.groupList.size() - 1;
  for (size_t i = 1; i <= n; ++i) {
    if (g.groupList[i].pending == 0) continue;
    g.groupList[i].pending = 0;
    g.groupList[i].group = ++g.groupCount;
    CollectBranchEnds(g.groupList[i].wireId, count, g.groupCount);
    // The end list serves as a queue: k reads it while wires that join the group add their ends
    // behind. Wires 1 and 2 sharing a junction become group 1, and a wire 3 touching neither
    // becomes group 2.
    while (k < g.endList.size()) {
      bool unmatched = false;
      // Copied, because CollectBranchEnds appends to this list and may move its elements.
      const BranchEndEntry end = g.endList[k];
      for (size_t j = i + 1; j <= n; ++j) {
        BranchGroupEntry& other = g.groupList[j];
        if (other.pending == 0) continue;
        BranchVertexRecord r;
        if (B_SearchRecordMaskRef(other.wireId, 1, end.kind, end.refId, r) > 0) {
          other.pending = 0;
          other.group = g.groupCount;
          CollectBranchEnds(other.wireId, count, g.groupCount);
        } else {
          unmatched = true;
        }
      }
      ++k;
      // Without an unmatched wire no later one is pending, so the ends still queued have nothing
      // to find.
      if (!unmatched) break;
    }
  }
  error = 0;
}

void MarkBranchNodes(int32_t mask) {
  int32_t cursor = OM_GetFirst(DB_BranchMap());
  for (int32_t w = OM_SearchMask(DB_BranchMap(), cursor, mask, mask); w != 0;
       w = OM_SearchMask(DB_BranchMap(), cursor, mask, mask)) {
    BranchRecord b;
    if (B_ReadBranch(w, b) == 0) continue;
    for (int32_t v = 1; v <= b.recordCount; ++v) {
      BranchVertexRecord r;
      // The node is looked up in the wire's present net, so wires and nodes must have changed net
      // first.
      if (B_ReadRecord(w, v, r) != 0 && (r.status & KRN_BREC_NODE) != 0)
        O_Mask(N_Node(b.netId, r.refId), 2, 2);
    }
  }
}

void SplitNet(int32_t& error, int32_t netId, int32_t& newNetId, const std::string& newNetName,
              int32_t branchNumber, const std::vector<std::vector<uint8_t>>& traceList) {
  int32_t chosen = 0, others = 0;
  ForEachNetNode(netId, 0, 0, [&](int32_t node) {
    NodeRecord n;
    if (N_ReadNode(netId, node, n) != 0) ++((n.status & kChosen) != 0 ? chosen : others);
  });
  newNetId = 0;
  // With nodes on one side only there is nothing to split; newNetId stays 0 and only the marks are
  // cleared.
  if (chosen != 0 && others != 0) {
    newNetId = N_CreateNet(0, NetEdit().flags, newNetName.c_str());
    if (newNetId < 1) {
      frame::ReportError(35, newNetName);
      newNetId = 0;
    } else {
      for (size_t i = 1; i < traceList.size(); ++i) {
        const std::vector<uint8_t>& entry = traceList[i];
        // The trace id is read from bytes 12 to 15, so a shorter entry is skipped.
        if (entry.size() < 16) continue;
        int32_t branch = 0, trace = 0;
        std::memcpy(&branch, entry.data(), 4);
        std::memcpy(&trace, entry.data() + 12, 4);
        if (branch == branchNumber) T_ChangeTraceNet(trace, newNetId);
      }
      int32_t noWires = 1;
      GroupNetBranches(noWires, netId);
      BranchGroups& g = Branches();
      if (noWires == 0 && g.groupCount > 0) {
        OM_MaskAll(DB_BranchMap(), 0, kSides);
        for (size_t e = 1; e < g.endList.size(); ++e) {
          const BranchEndEntry& end = g.endList[e];
          bool readable = false;
          const bool isChosen = end.kind == KRN_BREC_NODE && NodeChosen(netId, end.refId, readable);
          // Bits add up over a wire's ends, so one with a chosen and an unchosen node ends up with
          // 768 for the vote.
          if (end.kind == KRN_BREC_NODE && readable)
            O_Mask(B_Branch(end.wireId), isChosen ? kNewSide : kOldSide, isChosen ? kNewSide : kOldSide);
        }
        // The vote comes first because the spreading compares against a single side: a wire still
        // at 768 would neither spread nor be cut.
        VoteWires(netId);
        // The side with more nodes spreads; 3 chosen against 3 others lets the old side do it.
        SpreadThroughJunctions(chosen > others ? kNewSide : kOldSide);
      }
      int32_t cursor = OM_GetFirst(DB_BranchMap());
      for (int32_t w = OM_SearchMask(DB_BranchMap(), cursor, kNewSide, kNewSide); w != 0;
           w = OM_SearchMask(DB_BranchMap(), cursor, kNewSide, kNewSide))
        B_ChangeBranchNet(w, newNetId);
      // The nodes move after the vote, which reads their chosen marks through the old net.
      MoveChosenNodes(netId, newNetId);
      MoveTearDrops(netId, newNetId);
      ClearNodeMarks(newNetId, kOldSide | 2);
      ClearNodeMarks(netId, kNewSide | 2);
      MarkBranchNodes(kNewSide);
      MarkBranchNodes(kOldSide);
      RenewNetTexts(error, 0, newNetId, newNetName);
    }
    ClearNodeMarks(newNetId, kOldSide);
    ClearNodeMarks(netId, kNewSide);
  }
  OM_MaskAll(DB_BranchMap(), 0, kSides | 1024);
  OM_MaskAll(DB_JunctMap(), 0, 128);
}

}  // namespace layed
