/*
 * Replaces a net's traces by one straight trace that visits its layout pins. Old copper is erased
 * and deleted first, then the pins are ordered into the shared NetData() lists, and the new trace
 * gets one vertex for each pin that passes the check on the current layer. Both entry points read
 * the tear-drop ends before any trace goes and clean up after the last net is done.
 */
#include "layout/data/net_connect.h"

#include <cmath>
#include <utility>
#include <vector>

#include "frame/error_table.h"
#include "frame/messages.h"
#include "frame/startup_defaults.h"
#include "frame/system_tables.h"
#include "frame/text_routines.h"
#include "layout/data/editor_links.h"
#include "layout/data/grid_names.h"
#include "layout/data/nets.h"
#include "layout/data/pin_layers.h"
#include "layout/data/tear_drop_ends.h"
#include "layout/data/trace_drawing.h"
#include "layout/data/trace_records.h"
#include "layout/data/view_state.h"
#include "platform/kernel.h"

namespace layed {

// Builds the chain in place: entry i is fixed and the nearest of the later entries is brought to i
// + 1. An unreadable net leaves the lists cleared; otherwise the node view ends as schematic,
// whatever it was before.
void OrderNetNodes(int32_t netId) {
  NetBuffers& b = NetData();
  b.ClearNodes();
  NetRecord net;
  if (N_ReadNet(netId, net) == 0) return;
  // The pins' layout positions.
  N_SetNodeView(KRN_VIEW_LAYOUT);
  ForEachNetNode(netId, 0, 0, [&b, netId](int32_t node) {
    NodeRecord n;
    if (N_ReadNode(netId, node, n) == 0 || !HasLayoutSide(n)) return;
    b.nodeList.push_back(n);
    b.nodeIndexList.push_back(node);
  });
  N_SetNodeView(KRN_VIEW_SCHEMATIC);
  // Entry 0 is not a node, so two nodes give size 3 and count 2. ClearNodes must leave that entry,
  // or the unsigned subtraction wraps.
  const size_t count = b.nodeList.size() - 1;
  for (size_t i = 1; i + 1 <= count; ++i) {
    double best = 220000000.0;
    for (size_t j = i + 1; j <= count; ++j) {
      const double dx = static_cast<double>(b.nodeList[j].x) - b.nodeList[i].x;
      const double dy = static_cast<double>(b.nodeList[j].y) - b.nodeList[i].y;
      const double d = std::sqrt(dx * dx + dy * dy);
      // Slot i + 1 holds the best so far: distances 50, 30, 40 swap at 50 and at 30, and 30 stays.
      // Both lists swap together so that an index still belongs to its node.
      if (d < best) {
        std::swap(b.nodeList[j], b.nodeList[i + 1]);
        std::swap(b.nodeIndexList[j], b.nodeIndexList[i + 1]);
        best = d;
      }
    }
  }
}

namespace {

void ReplaceNetTraces(int32_t netId, int32_t deleteOnly) {
  NetRecord net;
  if (N_ReadNet(netId, net) == 0) return;
  for (int32_t trace = T_FindNet(netId); trace > 0; trace = T_FindNet(netId)) {
    EraseTraceAndVias(trace, 1);
    DeleteNetTrace(trace);
    if (T_Trace(trace) != 0) break;  // refused: never loop on it
  }
  if (deleteOnly != 0 || net.nodeCount < 2) return;
  OrderNetNodes(netId);
  const NetBuffers& b = NetData();
  if (b.NodeCount() < 2) return;
  const int32_t trace = T_CreateTrace(0, 1, netId);
  if (trace < 1) {
    frame::ReportError(50, "");
    return;
  }
  const int32_t layer = frame::Startup().currentLayers[View().layerSide != 0 ? 1 : 0];
  int32_t vertices = 0;
  bool complete = true;
  for (int32_t i = 1; i <= b.NodeCount(); ++i) {
    const int32_t node = b.nodeIndexList[static_cast<size_t>(i)];
    NodeRecord n;
    if (N_ReadNode(netId, node, n) == 0 || !HasLayoutSide(n)) continue;
    int32_t error = 1;
    CheckPinOnLayer(error, n.layoutComponentId, n.layoutEntry, layer, 0);
    if (error != 0) {
      LayoutComponentRecord c;
      const std::string name = L_ReadComponent(n.layoutComponentId, c) != 0 ? frame::ReadCString(c.name) : "";
      frame::ReportError(54, name + "," + PinGridName(1, n.layoutComponentId, n.layoutEntry) +
                                 frame::GetMessageText(" on ", "99976") +
                                 frame::LayerTable()[layer & 31].Name);
      // The pin is left out and its neighbours join directly: if B of A, B, C fails, the trace
      // runs from A to C.
      continue;
    }
    const int32_t vertex = T_InsertRecord(trace, -1, 3, node, layer | 0x60, LinkedTraceWidth());
    if (vertex < 1) {
      frame::ReportError(51, "");
      complete = false;
      break;
    }
    ++vertices;
    T_ChangeRecordGap(trace, vertex, LinkedTraceGap());
    O_Mask(N_Node(netId, node), KRN_NODE_TRACE_END, KRN_NODE_TRACE_END);
  }
  // A trace that reached fewer than two pins connects nothing.
  if (vertices < 2) {
    DeleteNetTrace(trace);
    return;
  }
  TraceRecord t;
  // A trace cut short by a refused vertex is kept when it has two, but is not drawn here.
  if (complete && T_ReadTrace(trace, t) != 0) DrawTraceAndVias(trace, -1);
}

}  // namespace

// The tear drops of the trace ends that are gone go with them: a via's
// drops would stay without the via, a pin's point along copper no longer
// there, where another net's copper may come.
void ConnectNetByTrace(int32_t netId, int32_t deleteOnly) {
  const std::vector<TearDropEnd> ends = ReadNetTearDropEnds(netId);
  ReplaceNetTraces(netId, deleteOnly);
  DeleteLostTearDrops(ends);
}

void ConnectAllNets(int32_t deleteOnly) {
  // Read once for the whole board, before the first net loses its traces.
  const std::vector<TearDropEnd> ends = ReadBoardTearDropEnds();
  int32_t cursor = OM_GetFirst(DB_NetMap());
  for (int32_t net = OM_SearchMask(DB_NetMap(), cursor, 0, 0); net != 0;
       net = OM_SearchMask(DB_NetMap(), cursor, 0, 0))
    ReplaceNetTraces(net, deleteOnly);
  DeleteLostTearDrops(ends);
}

}  // namespace layed
