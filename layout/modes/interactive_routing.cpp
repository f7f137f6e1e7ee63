#include "layout/modes/interactive_routing.h"

#include "frame/error_table.h"
#include "frame/kernel_names.h"
#include "frame/messages.h"
#include "frame/system_tables.h"
#include "layout/data/component_ops.h"
#include "layout/data/net_deletion.h"
#include "layout/data/net_highlight.h"
#include "layout/data/nets.h"
#include "layout/data/pin_layers.h"
#include "layout/data/trace_cursor.h"
#include "layout/data/trace_drawing.h"
#include "layout/data/trace_picking.h"
#include "layout/data/trace_records.h"
#include "layout/editing/command_state.h"
#include "layout/modes/mode_window.h"
#include "layout/modes/net_merge.h"
#include "layout/modes/route_corrections.h"
#include "platform/kernel.h"
#include "platform/runtime/user/user.h"

namespace layed {

namespace {

// Route records: a bend point each, marked as the edited trace's (256) and
// as made by the route in progress (512).
constexpr int32_t kRouteRecordFlags = KRN_REC_BEND | 256 | 512;
constexpr int32_t kRouteTraceStatus = 257;
constexpr int32_t kEditMark = 256;
constexpr int32_t kMadeMark = 512;
constexpr int32_t kReconnectState = 32;

TraceEditCursor& Cursor() { return TraceCursor(); }
int32_t RouteNet() { return Cursor().header.netId; }

bool ReadHeader() { return T_ReadTrace(Cursor().traceId, Cursor().header) == 1; }
bool ReadCurrent() {
  TraceEditCursor& c = Cursor();
  return T_ReadRecord(c.traceId, c.curIndex, c.cur) == 1;
}

std::string WrongLayerQuestion() {
  return Current().CurrentComponentName + frame::GetMessageText(" on wrong layer - Bpoint O.K?", "14162");
}

// A new bend point at (x, y) appended to the route with the route marks,
// its layer, width and gap; its index, or 0 when the kernel refuses (the
// bend point is then given back).
int32_t AppendRouteVertex(int32_t x, int32_t y, int32_t layer, int32_t width, int32_t gap) {
  const int32_t traceId = Cursor().traceId;
  const int32_t bendPoint = T_CreateBendPoint(NewBendPointId(), 1, x, y);
  if (bendPoint <= 0) return 0;
  const int32_t index = T_InsertRecord(traceId, -1, kRouteRecordFlags, bendPoint, layer, width);
  if (index == 0) {
    DeleteBendPoint(bendPoint);
    return 0;
  }
  T_ChangeRecordGap(traceId, index, gap);
  return index;
}

// The current record becomes the last fixed vertex and a new moving vertex
// is appended at its place with its layer, width and gap.
bool AppendMovingVertex() {
  TraceEditCursor& c = Cursor();
  c.prev = c.cur;
  c.prevIndex = c.curIndex;
  const int32_t index = AppendRouteVertex(c.cur.x, c.cur.y, c.prev.layer, c.prev.width, c.prev.gap);
  if (index == 0) return false;
  c.curIndex = index;
  if (!ReadCurrent()) return false;
  c.curSaved = c.cur;
  c.prevSaved = c.prev;
  return true;
}

// The route's marks 512 cleared: it is finished.
void ClearMadeMarks() {
  T_MaskTraceRecords(Cursor().traceId, 0, kMadeMark);
  OM_MaskAll(N_NodeMap(RouteNet()), 0, kMadeMark);
}

// A cancelled route deleted with its joins, last first: the junction
// records it inserted into other traces go first (their objects with the
// route's trace when nothing else holds them); then a via it made of
// another trace's bend point is a bend point again where no layer changes
// there any more.
void DeleteRouteAndItsJoins(int32_t routeTrace) {
  std::vector<RoutingState::Join>& joins = Routing().joins;
  for (auto j = joins.rbegin(); j != joins.rend(); ++j) {
    TraceRecord header;
    if (j->trace == 0 || T_ReadTrace(j->trace, header) != 1) continue;
    TraceVertexRecord r;
    for (int32_t i = 2; i < header.recordCount; ++i) {
      if (T_ReadRecord(j->trace, i, r) != 1 || r.IsArc() || r.Kind() != j->kind || r.ref != j->ref) continue;
      EraseTraceRecords(kOrdinaryTrace, j->trace, i - 1, 2);
      int32_t trace = j->trace;
      DeleteTraceRecord(trace, i);
      if (trace != 0) DrawTraceRecords(kOrdinaryTrace, trace, i - 1, 1);
      break;
    }
  }
  DeleteTrace(routeTrace);
  for (auto j = joins.rbegin(); j != joins.rend(); ++j) {
    int32_t via = j->ref;
    ViaRecord v;
    if (j->trace != 0 || V_ReadVia(via, v) != 1) continue;
    EraseVia(via);
    ReplaceViaByBendPoint(via);
    if (via != 0) RedrawVia(via);
  }
  joins.clear();
}

// At every end of a route; its joins are settled then.
void RestoreRouteWidth() {
  RoutingState& r = Routing();
  if (WindowHooks().setTraceWidth) WindowHooks().setTraceWidth(r.startWidth, r.startWidthText);
  r.joins.clear();
}

// The same-pin and layer checks of a pin join. `samePin` tells whether a
// record refers to the pin being joined. 0 go on, 1 refused, 2 the vertex
// stays a bend point over the pin (Yes to the layer question).
int32_t CheckPinJoin(bool (*samePin)(const TraceVertexRecord&), int32_t componentId, int32_t entry,
                     int32_t& replaceKind) {
  TraceEditCursor& c = Cursor();
  bool layerFits = true;
  if (c.prevIndex != 0) {
    if (samePin(c.prev)) return 1;
    int32_t error = 0;
    CheckPinOnLayer(error, componentId, entry, c.prev.layer, 0);
    layerFits = error == 0;
  }
  if (c.nextIndex != 0) {
    TraceVertexRecord next;
    if (T_ReadRecord(c.traceId, c.nextIndex, next) == 1 && samePin(next)) return 1;
  }
  if (!ReadCurrent()) return 1;
  const bool via = c.cur.Kind() == KRN_REC_VIA;
  replaceKind = via ? kViaToNode : kBendToNode;
  if (layerFits) {
    int32_t error = 0;
    CheckPinOnLayer(error, componentId, entry, c.cur.layer, via ? 1 : 0);
    layerFits = error == 0;
  }
  if (layerFits) return 0;
  RefreshView(false);
  return Confirm(WrongLayerQuestion()) ? 2 : 1;
}

bool IsCurrentNode(const TraceVertexRecord& r) {
  return r.Kind() == KRN_REC_NODE && r.ref == Current().CurrentNode;
}

bool IsCurrentPin(const TraceVertexRecord& r) {
  NodeRecord node;
  const EditingObjects& o = Current();
  return r.Kind() == KRN_REC_NODE && N_ReadNode(TraceCursor().header.netId, r.ref, node) == 1 &&
         node.layoutComponentId == o.CurrentComponent && node.layoutEntry == o.CurrentEntry;
}

// The route's net and the other net merged after the question; false (the
// moving point erased for the band) when they stay apart.
bool MergeRouteNetWith(int32_t otherNet) {
  int32_t error = 1;
  int32_t first = RouteNet();
  int32_t second = otherNet;
  MergeTwoNets(error, first, second);
  ReadHeader();
  if (error != 0) {
    EraseTracesAtPoint(kOrdinaryTrace, Cursor().traceId, Cursor().cur);
    return false;
  }
  return true;
}

// The trace and record a join picked, and the other trace's net readable.
bool ReadOtherTrace(int32_t recordIndex) {
  RoutingState& r = Routing();
  NetRecord net;
  return ReadCurrent() && T_ReadTrace(r.otherTrace, r.otherHeader) == 1 &&
         T_ReadRecord(r.otherTrace, recordIndex, r.otherRecord) == 1 &&
         N_ReadNet(r.otherHeader.netId, net) == 1;
}

// The nets of the route and the picked trace made one, when they differ.
bool JoinOtherNet(int32_t& merged) {
  const int32_t otherNet = Routing().otherHeader.netId;
  if (otherNet == RouteNet()) return true;
  EditingObjects& o = Current();
  o.CurrentNet = otherNet;
  o.CurrentNode = 0;
  if (!MergeRouteNetWith(otherNet)) return false;
  merged = -1;
  return true;
}

// The pin at the point becomes the current pin (and its node and net the
// current ones when it has a node); false when there is no pin.
bool PickPin(int32_t x, int32_t y, bool& hasNode) {
  EditingObjects& o = Current();
  int32_t error = 0;
  int32_t entry = 0;
  PickComponent(error, x, y, o.CurrentComponent, entry, o.CurrentComponentName);
  if (error != 0 || entry < 1) return false;
  o.CurrentEntry = entry;
  int32_t pinError = 0;
  FindPinNet(pinError, 1, o.CurrentComponent, entry, o.CurrentNet, o.CurrentNetName, o.CurrentNode);
  hasNode = pinError == 0;
  return true;
}

enum class StartKind { FreePoint, FreePin, NetPin, TraceVertex, TraceSegment };

// Where the route starts: a pin (with or without a node), a trace vertex or
// segment, or a free point; false when nothing may start there.
bool PickRouteStart(StartKind& kind, int32_t pinToPin, int32_t onTraces, int32_t& x, int32_t& y) {
  RoutingState& r = Routing();
  bool hasNode = false;
  if (PickPin(x, y, hasNode)) {
    kind = hasNode ? StartKind::NetPin : StartKind::FreePin;
    return true;
  }
  if (pinToPin != 0) return false;
  kind = StartKind::FreePoint;
  if (onTraces == 0) return true;
  int32_t error = 0;
  PickTraceVertex(error, x, y, r.otherTrace, r.otherIndex, 0, CurrentLayer());
  if (error == 0) {
    kind = StartKind::TraceVertex;
    return true;
  }
  error = 0;
  PickTraceSegment(error, x, y, r.otherTrace, r.otherIndex, 0, CurrentLayer());
  if (error == 0) kind = StartKind::TraceSegment;
  return true;
}

// A new net "UN" and the next free number; 0 after the message.
int32_t CreateUnnamedNet() {
  int32_t error = 0;
  std::string name;
  frame::GetNextFreeName(error, DB_NetMap(), "UN", name);
  if (error != 0) {
    frame::ReportError(28, "UN");
    return 0;
  }
  const int32_t net = N_CreateNet(0, 1, name.c_str());
  if (net == 0) frame::ReportError(35, name);
  return net;
}

}  // namespace

RoutingState& Routing() {
  static RoutingState state;
  return state;
}

void StartRoute(int32_t& result, int32_t pinToPin, int32_t onTraces, int32_t& x, int32_t& y) {
  result = 1;
  Routing().joins.clear();
  ReleaseOption(0);
  EditingObjects& o = Current();
  RoutingState& r = Routing();
  TraceEditCursor& c = Cursor();
  StartKind kind = StartKind::FreePoint;
  if (!PickRouteStart(kind, pinToPin, onTraces, x, y)) return;

  r.layer = CurrentLayer();
  r.width = CurrentWidth();
  r.gap = CurrentGap();
  r.startWidth = r.width;
  r.startWidthText = WindowHooks().traceWidthText ? WindowHooks().traceWidthText() : std::string();
  c.cur.flags = 0;
  c.prevIndex = 0;
  c.nextIndex = 0;

  if (kind == StartKind::FreePin || kind == StartKind::NetPin) {
    int32_t error = 0;
    CheckPinOnLayer(error, o.CurrentComponent, o.CurrentEntry, r.layer, 0);
    if (error != 0) {
      if (!Confirm(WrongLayerQuestion())) return;
      kind = StartKind::FreePoint;
    }
  }

  bool netMadeHere = false;
  switch (kind) {
    case StartKind::FreePoint:
    case StartKind::FreePin:
      o.CurrentNet = CreateUnnamedNet();
      if (o.CurrentNet == 0) return;
      netMadeHere = true;
      O_Mask(N_Net(o.CurrentNet), kEditMark, kEditMark);
      break;
    case StartKind::TraceVertex:
    case StartKind::TraceSegment:
      if (T_ReadTrace(r.otherTrace, r.otherHeader) != 1) return;
      o.CurrentNet = r.otherHeader.netId;
      break;
    case StartKind::NetPin: break;
  }
  // What the start made goes again when it fails: the trace, and a net
  // made for it.
  const auto abandon = [&] {
    if (c.traceId != 0) DeleteTrace(c.traceId);
    c.traceId = 0;
    bool deleted = false;
    if (netMadeHere) DeleteNetIfEmpty(o.CurrentNet, deleted);
  };

  c.traceId = T_CreateTrace(0, kRouteTraceStatus, o.CurrentNet);
  if (c.traceId == 0) {
    frame::ReportError(50, "");
    abandon();
    return;
  }
  ReadHeader();
  if (kind == StartKind::FreePoint) {
    const int32_t step = frame::Tables().snapStep;
    x = RoundToSnapStep(x, step);
    y = RoundToSnapStep(y, step);
  }
  c.curIndex = AppendRouteVertex(x, y, r.layer, r.width, r.gap);
  if (c.curIndex == 0 || !ReadCurrent()) {
    abandon();
    return;
  }

  int32_t joinResult = 0;
  int32_t merged = 0;
  switch (kind) {
    case StartKind::FreePin: JoinRouteToNewPin(joinResult); break;
    case StartKind::NetPin: JoinRouteToPinNode(joinResult, merged); break;
    case StartKind::TraceVertex: JoinRouteToTraceVertex(joinResult, merged); break;
    case StartKind::TraceSegment: JoinRouteToTraceSegment(joinResult, merged); break;
    case StartKind::FreePoint: break;
  }
  if (joinResult != 0 || !ReadHeader() || !ReadCurrent() || !AppendMovingVertex()) {
    // The net of a free pin's start carries its new node marked 512.
    bool deleted = false;
    if (netMadeHere) DeleteMarkedNetNodes(o.CurrentNet, kMadeMark, deleted);
    abandon();
    return;
  }
  result = 0;
  UnhighlightNetNodes(o.CurrentNet, kEditMark);
  frame::SetLayerVisibility(r.layer, 1);
}

void StepExtendTrace(int32_t& keepState, int32_t x, int32_t y) {
  keepState = 0;
  CommandFlags& f = Command();
  TraceEditCursor& c = Cursor();
  const int32_t net = RouteNet();
  if (f.ActionRequest != 0) {
    DeleteCurrentTracePoint(0);
    if (c.traceId != 0) {
      ClearMadeMarks();
    } else {
      bool deleted = false;
      DeleteMarkedNetNodes(net, kMadeMark, deleted);
    }
  } else if (f.EndRequest != 0) {
    ReadHeader();
    EraseTraceVias(c.traceId, kEditMark);
    EraseTraceRecords(kOrdinaryTrace, c.traceId, 1, c.header.recordCount - 1);
    DeleteRouteAndItsJoins(c.traceId);
    c.traceId = 0;
    bool deleted = false;
    DeleteMarkedNetNodes(net, kMadeMark, deleted);
    if (!deleted) {
      DrawMarkedVias(kEditMark);
      HighlightNetNodes(net, kEditMark | kMadeMark);
    }
  } else {
    int32_t result = 0;
    int32_t merged = 0;
    int32_t px = x;
    int32_t py = y;
    ConnectRouteEnd(result, merged, OptionDown(2) ? 1 : 0, OptionDown(8) ? 1 : 0, px, py);
    if (result != 0) {
      keepState = 1;
      return;
    }
    if (merged != 0) {
      ClearMadeMarks();
    } else {
      T_MaskRecord(c.traceId, c.curIndex, kEditMark, kEditMark | 1);
      O_Mask(T_Trace(c.traceId), kRouteTraceStatus, kRouteTraceStatus);
      if (!AppendMovingVertex()) {
        // The route ends at its fixed part.
        ClearMadeMarks();
        RestoreRouteWidth();
        return;
      }
      keepState = 1;
      UnhighlightNetNodes(RouteNet(), kEditMark);
      return;
    }
  }
  RestoreRouteWidth();
}

void ConnectRouteEnd(int32_t& result, int32_t& merged, int32_t pinToPin, int32_t onTraces, int32_t& x,
                     int32_t& y) {
  TraceEditCursor& c = Cursor();
  EditingObjects& o = Current();
  RoutingState& r = Routing();
  result = 1;
  if (!ReadCurrent()) return;
  result = 0;
  if (Command().EndRequest != 0) {
    if (Command().CommandState == kReconnectState) {
      o.CurrentComponent = c.detachedComponent;
      o.CurrentEntry = c.detachedEntry;
      o.CurrentNode = c.detachedNode;
      o.CurrentNet = RouteNet();
      JoinRouteToPinNode(result, merged);
      if (result != 0) Command().EndRequest = 0;
    }
  } else {
    x = c.cur.x;
    y = c.cur.y;
    int32_t error = 0;
    bool hasNode = false;
    if (PickPin(x, y, hasNode)) {
      if (hasNode) {
        JoinRouteToPinNode(result, merged);
      } else {
        JoinRouteToNewPin(result);
      }
    } else if (pinToPin != 0) {
      result = 1;
    } else if (onTraces != 0) {
      error = 0;
      PickTraceVertex(error, x, y, r.otherTrace, r.otherIndex, RouteNet(), r.layer);
      if (error == 0) {
        JoinRouteToTraceVertex(result, merged);
      } else {
        error = 0;
        PickTraceSegment(error, x, y, r.otherTrace, r.otherIndex, RouteNet(), r.layer);
        if (error == 0) {
          // The junction lies on the segment: the vertex moves onto it.
          c.cur.x = x;
          c.cur.y = y;
          MoveRecordPoint(c.cur);
          JoinRouteToTraceSegment(result, merged);
        }
      }
    }
  }
  if (result != 0) {
    rt::Beep();
  } else if (c.traceId != 0 && ReadCurrent()) {
    RedrawTracesAtPoint(kOrdinaryTrace, c.traceId, c.cur);
  }
}

void JoinRouteToPinNode(int32_t& result, int32_t& merged) {
  result = 1;
  EditingObjects& o = Current();
  TraceEditCursor& c = Cursor();
  NetRecord net;
  NodeRecord node;
  if (N_ReadNet(o.CurrentNet, net) != 1 || N_ReadNode(o.CurrentNet, o.CurrentNode, node) != 1) return;
  int32_t kind = kBendToNode;
  const int32_t check = CheckPinJoin(IsCurrentNode, node.layoutComponentId, node.layoutEntry, kind);
  if (check != 0) {
    if (check == 2) result = 0;
    return;
  }
  if (RouteNet() != o.CurrentNet) {
    if (!MergeRouteNetWith(o.CurrentNet)) return;
    merged = -1;
  }
  ReplaceRecordRefs(kind, c.cur.ref, o.CurrentNode);
  ReadCurrent();
  result = 0;
  O_Mask(N_Node(RouteNet(), o.CurrentNode), KRN_NODE_TRACE_END | kEditMark,
         KRN_NODE_TRACE_END | kEditMark | 1);
}

void JoinRouteToNewPin(int32_t& result) {
  result = 1;
  EditingObjects& o = Current();
  TraceEditCursor& c = Cursor();
  const int32_t net = RouteNet();
  if (net == 0) return;
  int32_t kind = kBendToNode;
  const int32_t check = CheckPinJoin(IsCurrentPin, o.CurrentComponent, o.CurrentEntry, kind);
  if (check != 0) {
    if (check == 2) result = 0;
    return;
  }
  int32_t error = 0;
  int32_t node = 0;
  CreatePinNode(error, o.CurrentComponent, o.CurrentEntry, net, node);
  if (error != 0 || node == 0) return;
  O_Mask(N_Net(net), kEditMark, kEditMark | 1);
  // The node is marked made by this route (512), so that a cancel removes it.
  O_Mask(N_Node(net, node), KRN_NODE_TRACE_END | kEditMark | kMadeMark,
         KRN_NODE_TRACE_END | kEditMark | kMadeMark | 1);
  o.CurrentNode = node;
  ReplaceRecordRefs(kind, c.cur.ref, node);
  ReadCurrent();
  if (WindowHooks().dropNetHighlight) WindowHooks().dropNetHighlight();
  result = 0;
}

void JoinRouteToTraceVertex(int32_t& result, int32_t& merged) {
  result = 1;
  RoutingState& r = Routing();
  TraceEditCursor& c = Cursor();
  if (!ReadOtherTrace(r.otherIndex) || !JoinOtherNet(merged)) return;
  const TraceVertexRecord& other = r.otherRecord;
  const bool curBend = c.cur.Kind() == KRN_REC_BEND;
  const bool otherBend = other.Kind() == KRN_REC_BEND;
  std::vector<RoutingState::Join>& joins = r.joins;
  if (curBend && otherBend) {
    ReplaceRecordRefs(kBendToBend, c.cur.ref, other.ref);
    if (c.cur.layer != other.layer) {
      int32_t via = 0;
      ReplaceBendPointByVia(other.ref, via);
      if (via != 0) joins.push_back({0, KRN_REC_VIA, via});
    }
  } else if (!curBend && !otherBend) {
    ReplaceRecordRefs(kViaToVia, c.cur.ref, other.ref);
  } else if (otherBend) {
    int32_t via = c.cur.ref;
    ReplaceBendPointByVia(other.ref, via);
    joins.push_back({0, KRN_REC_VIA, via});
  } else {
    int32_t via = other.ref;
    ReplaceBendPointByVia(c.cur.ref, via);
  }
  result = 0;
  ReadCurrent();
}

void JoinRouteToTraceSegment(int32_t& result, int32_t& merged) {
  result = 1;
  RoutingState& r = Routing();
  TraceEditCursor& c = Cursor();
  if (!ReadOtherTrace(r.otherIndex - 1)) return;
  const TraceVertexRecord& start = r.otherRecord;
  // An arc is not split: an end dropped on one would stay a free vertex
  // beside it, an open (with the two nets merged all the same). Refused:
  // the route goes on, and its end can be dropped on the arc's end point.
  if (start.IsArc() || !JoinOtherNet(merged)) return;
  result = 0;
  if (c.cur.Kind() != KRN_REC_VIA && c.cur.layer != start.layer) {
    int32_t via = 0;
    ReplaceBendPointByVia(c.cur.ref, via);
  }
  ReadCurrent();
  const int32_t index =
      T_InsertRecord(r.otherTrace, r.otherIndex, (c.cur.flags & (KRN_REC_BEND | KRN_REC_VIA)) | 1, c.cur.ref,
                     start.layer, start.width);
  if (index == 0) {
    frame::ReportError(51, "");
  } else {
    T_ChangeRecordGap(r.otherTrace, index, start.gap);
    r.joins.push_back({r.otherTrace, c.cur.Kind(), c.cur.ref});
  }
  ReadCurrent();
}

}  // namespace layed
