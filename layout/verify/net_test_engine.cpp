/*
 * Judges one net by elimination: every node starts out marked as waiting, and a node that still
 * waits once its copper has been grouped is reported as a fault. Nodes without a placed component
 * are set aside first, then traces and pour areas are collected, grouped separately, given their
 * nodes and joined with each other. The branch and area counts that remain, together with the
 * leftover nodes, decide what is listed. The marks live on the net's own node map, so both ways
 * out clear them.
 */
#include "layout/verify/net_test_engine.h"

#include <cmath>
#include <map>
#include <utility>

#include "layout/data/board.h"
#include "layout/verify/net_test_grouping.h"
#include "layout/verify/net_test_islands.h"
#include "platform/kernel.h"

namespace layed {

namespace {

constexpr int32_t kTestMarks = kNodeWaiting | kNodeOnTrace | kNodeInPour;

int32_t Whole(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

bool AnyNodeWaiting(int32_t map) {
  int32_t cursor = OM_GetFirst(map);
  return OM_SearchMask(map, cursor, kNodeWaiting, kNodeWaiting) != 0;
}

// Nodes of components that are not on the board: no longer waiting; those
// whose gate has a part are listed and make the net faulty. Gives the count
// of nodes left.
int32_t SetAsideUnplacedNodes(int32_t net, int32_t map, int32_t count, NetTestResult& result, bool& faulty) {
  N_SetNodeView(0);
  int32_t cursor = OM_GetFirst(map);
  for (int32_t node = OM_SearchMask(map, cursor, kNodeWaiting, kNodeWaiting); node != 0;
       node = OM_SearchMask(map, cursor, kNodeWaiting, kNodeWaiting)) {
    NodeRecord r;
    // A node that can't be read keeps its mark and stays in the count, just like a placed one.
    if (N_ReadNode(net, node, r) == 0 || r.layoutComponentId != 0) continue;
    O_Mask(N_Node(net, node), 0, kNodeWaiting);
    --count;
    SchematicComponentRecord gate;
    if (C_ReadComponent(r.schComponentId, gate) > 0 && gate.partId != 0) {
      faulty = true;
      result.nodes.push_back({net, node, 0, kUnplacedNode, 0, r});
    }
  }
  N_SetNodeView(1);
  return count;
}

}  // namespace

void TestNetConnectivity(int32_t net, NetTestResult& result) {
  TestNetConnectivity(net, Board().copperSymbol, result);
}

void TestNetConnectivity(int32_t net, int32_t pourSymbol, NetTestResult& result) {
  const int32_t map = N_NodeMap(net);
  OM_MaskAll(map, kNodeWaiting, kNodeWaiting);
  bool faulty = false;
  // With no placed node left there is nothing to connect, so no faulty-net record is made, even if
  // unplaced nodes were listed.
  if (SetAsideUnplacedNodes(net, map, OM_GetCount(map), result, faulty) <= 0) {
    OM_MaskAll(map, 0, kTestMarks);
    return;
  }

  NetCopper copper;
  CollectNetTraces(net, copper);
  CollectNetPourAreas(net, pourSymbol, copper);
  SplitPourAreasIntoIslands(net, copper);
  // The copper is moved into the grouping, so from here on it is read through `pieces`.
  NetGrouping pieces(std::move(copper));
  int32_t branches = pieces.GroupTraceBranches();
  int32_t areas = pieces.GroupPourAreas();
  // Pins join branches whose copper meets on their pads, whether or not a
  // trace refers to them.
  if (branches > 1 || (branches > 0 && AnyNodeWaiting(map))) branches = pieces.AttachNodesToBranches(net);
  if (areas > 0 && AnyNodeWaiting(map)) areas = pieces.AttachNodesToPourAreas(net);
  if (branches == 0 && areas == 0 && AnyNodeWaiting(map)) pieces.JoinPinsByTheirPads(net);
  const NetCopper& c = pieces.copper();
  if (branches > 0 && areas > 0) pieces.JoinBranchesAndPourAreas(net, branches, areas);
  // One branch and one group that never met are two pieces each.
  if (branches == 1 && areas == 1) {
    bool traceMet = false, areaMet = false;
    for (const NetTestTraceRecord& t : c.traces) traceMet = traceMet || t.areaContact != 0;
    for (const PourAreaRecord& a : c.areas) areaMet = areaMet || a.traceContact != 0;
    if (!traceMet) branches = 2;
    if (!areaMet) areas = 2;
  }
  // A break on one side lists the other side too: 3 branches and 1 area list both, while 1 branch
  // joined to 1 area lists neither.
  bool listBranches = branches > 1, listAreas = areas > 1;
  if (listBranches && areas > 0) listAreas = true;
  if (listAreas && branches > 0) listBranches = true;

  std::vector<NetTestMarker> markers;
  int32_t cursor = OM_GetFirst(map);
  for (int32_t node = OM_SearchMask(map, cursor, kNodeWaiting, kNodeWaiting); node != 0;
       node = OM_SearchMask(map, cursor, kNodeWaiting, kNodeWaiting)) {
    NodeRecord r;
    if (N_ReadNode(net, node, r) == 0 || r.layoutComponentId == 0) continue;
    faulty = true;
    result.nodes.push_back({net, node, 0, kPlacedNode, 0, r});
    markers.push_back({net, 0, r.x, r.y});
  }
  // A loose pin makes even a single intact branch or area worth listing, as what the pin fails to
  // reach.
  if (faulty) {
    listBranches = listBranches || branches >= 1;
    listAreas = listAreas || areas >= 1;
  }

  // A trace and an area joined are one piece: their numbers are equal until
  // each list is numbered afresh.
  std::map<int32_t, int32_t> branchOfPiece;
  if (listBranches) {
    faulty = true;
    const std::vector<NetTestNodeRecord> onBranches = pieces.CurrentBranchNodes();
    int32_t previous = 0, b = 0;
    // Renumbers from 1 on copies, leaving the grouping's own numbers alone: branches 3, 3, 7
    // become 1, 1, 2. This needs the traces of a branch to be adjacent; each change of number
    // starts a new branch with one marker and its nodes.
    for (NetTestTraceRecord t : c.traces) {
      if (t.branch != previous) {
        ++b;
        branchOfPiece[t.branch] = b;
        markers.push_back({net, 0, t.firstX, t.firstY});
        for (NetTestNodeRecord n : onBranches) {
          if (n.branch != t.branch) continue;
          n.branch = b;
          result.branchNodes.push_back(n);
        }
        previous = t.branch;
      }
      t.branch = b;
      result.traces.push_back(t);
    }
  }
  if (listAreas) {
    faulty = true;
    int32_t previous = 0, g = 0;
    for (PourAreaRecord a : c.areas) {
      const auto joined = branchOfPiece.find(a.group);
      // Looked up by the old group number, before it is overwritten below; 0 means no listed
      // branch shares the piece.
      a.branch = joined == branchOfPiece.end() ? 0 : joined->second;
      if (a.group != previous) {
        ++g;
        previous = a.group;
      }
      a.group = g;
      markers.push_back(
          {net, 0, Whole(c.vertices[size_t(a.firstVertex)].x), Whole(c.vertices[size_t(a.firstVertex)].y)});
      result.pourAreas.push_back(std::move(a));
    }
  }
  result.markers.insert(result.markers.end(), markers.begin(), markers.end());
  if (faulty) {
    FaultyNetRecord f;
    f.netId = net;
    f.branchCount = branches;
    f.areaCount = areas;
    if (N_ReadNet(net, f.net) != 0 && f.net.name != nullptr) f.netName = f.net.name;
    // The name was taken into `netName` above; the stored record doesn't keep the raw pointer.
    f.net.name = nullptr;
    result.faultyNets.push_back(f);
  }
  OM_MaskAll(map, 0, kTestMarks);
}

}  // namespace layed
