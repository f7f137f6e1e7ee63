#include "layout/modes/repeated_trace.h"

#include <algorithm>
#include <string>
#include <vector>

#include "frame/error_table.h"
#include "frame/kernel_names.h"
#include "layout/data/component_ops.h"
#include "layout/data/net_deletion.h"
#include "layout/data/net_highlight.h"
#include "layout/data/nets.h"
#include "layout/data/pin_layers.h"
#include "layout/data/trace_cursor.h"
#include "layout/data/trace_drawing.h"
#include "layout/data/trace_picking.h"
#include "layout/data/trace_records.h"
#include "layout/data/view_state.h"
#include "layout/editing/window_calls.h"
#include "layout/modes/mode_window.h"
#include "platform/kernel.h"

namespace layed {

namespace {

constexpr int32_t kWorld = 220000000;
constexpr int32_t kBendFlags = KRN_REC_BEND | 1;
constexpr int32_t kViaFlags = KRN_REC_VIA | 1;
constexpr int32_t kNodeFlags = KRN_REC_NODE | 1;
constexpr int32_t kConnected = 4;
constexpr int32_t kMadeMark = 512;

// The copy under construction.
struct Copy {
  int32_t trace = 0;
  int32_t net = 0;
  int32_t previousLayer = 0;
};

void TakeNet(Copy& copy, int32_t net) {
  if (copy.net != 0 || net == 0) return;
  copy.net = net;
  T_ChangeTraceNet(copy.trace, net);
}

// A new net "UN" plus the next free number for the copy.
bool NewUnnamedNet(Copy& copy) {
  int32_t error = 0;
  std::string name;
  frame::GetNextFreeName(error, DB_NetMap(), "UN", name);
  if (error != 0) {
    frame::ReportError(28, "UN");
    return false;
  }
  const int32_t net = N_CreateNet(0, 1, name.c_str());
  if (net == 0) {
    frame::ReportError(35, name);
    return false;
  }
  TakeNet(copy, net);
  return true;
}

// The via type of a template via's pad stack, else the current one.
int32_t ViaTypeOf(int32_t padStack) {
  const auto& table = Vias().viaPadStackTable;
  for (int32_t t = 1; t <= 7; ++t)
    if (padStack != 0 && table[static_cast<size_t>(t)] == padStack) return t;
  return CurrentViaType();
}

bool NewBendPoint(int32_t x, int32_t y, int32_t& object) {
  object = T_CreateBendPoint(NewBendPointId(), 1, x, y);
  return object > 0;
}

bool NewVia(int32_t type, int32_t x, int32_t y, int32_t& object) {
  int32_t error = 0;
  object = 0;
  CreateVia(error, object, kThroughViaStatus, type, kThroughViaLayers, x, y);
  return error == 0 && object != 0;
}

// A pin under P that the copy joins: its node (0 when it has none), or
// false when there is no pin to join there.
bool JoinablePin(const Copy& copy, bool first, int32_t layer, int32_t x, int32_t y, int32_t& component,
                 int32_t& entry, int32_t& node, int32_t& net) {
  int32_t error = 0;
  std::string name;
  entry = 0;
  PickComponent(error, x, y, component, entry, name);
  if (error != 0 || entry < 1) return false;
  for (const int32_t l : {layer, copy.previousLayer}) {
    CheckPinOnLayer(error, component, entry, l, 0);
    if (error != 0) return false;
  }
  std::string netName;
  FindPinNet(error, KRN_VIEW_LAYOUT, component, entry, net, netName, node);
  if (error != 0) {
    node = net = 0;
    return true;
  }
  return first || copy.net == 0 || net == copy.net;
}

// The first point on a vertex of another trace: the copy shares its bend
// point (a via when the layers differ) or its via.
bool JoinVertex(Copy& copy, int32_t layer, int32_t other, int32_t index, int32_t& flags, int32_t& object) {
  TraceRecord header;
  TraceVertexRecord r;
  if (T_ReadTrace(other, header) != 1 || T_ReadRecord(other, index, r) != 1) return false;
  if (r.Kind() == KRN_REC_VIA) {
    flags = kViaFlags;
    object = r.ref;
  } else if (r.Kind() == KRN_REC_BEND && r.layer == layer) {
    flags = kBendFlags;
    object = r.ref;
  } else if (r.Kind() == KRN_REC_BEND) {
    int32_t via = 0;
    ReplaceBendPointByVia(r.ref, via);
    if (via == 0) return false;
    flags = kViaFlags;
    object = via;
  } else {
    return false;
  }
  TakeNet(copy, header.netId);
  return true;
}

// The first point on a segment of another trace: a junction (a bend point
// on the segment's layer, else a via) inserted into that segment.
enum class Join { kNone, kJoined, kFailed };
Join JoinSegment(Copy& copy, int32_t layer, int32_t& x, int32_t& y, int32_t& flags, int32_t& object) {
  int32_t error = 0, other = 0, index = 0;
  PickTraceSegment(error, x, y, other, index, -1, -1);
  if (error != 0) return Join::kNone;
  TraceRecord header;
  TraceVertexRecord start;
  // An arc is not split (as a route's end on it): a junction would end the
  // arc off its circle and run the rest of it straight.
  if (T_ReadTrace(other, header) != 1 || T_ReadRecord(other, index - 1, start) != 1 || start.IsArc())
    return Join::kNone;
  const bool ok = start.layer == layer ? NewBendPoint(x, y, object) : NewVia(CurrentViaType(), x, y, object);
  if (!ok) return Join::kFailed;
  flags = start.layer == layer ? kBendFlags : kViaFlags;
  const int32_t junction = T_InsertRecord(other, index, flags, object, start.layer, start.width);
  if (junction == 0) return Join::kFailed;
  T_ChangeRecordGap(other, junction, start.gap);
  TakeNet(copy, header.netId);
  return Join::kJoined;
}

int32_t Shifted(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, -kWorld, kWorld)); }

// Element i placed into the copy; false when the copy fails.
bool CopyElement(Copy& copy, std::vector<TemplateElement>& list, size_t i) {
  TemplateElement& e = list[i];
  if ((e[0] & KRN_REC_ARC) != 0) return T_InsertArcRecord(copy.trace, -1, e[0], e[5], e[6], e[1]) != 0;
  const bool first = i == 1;
  const int32_t layer = e[2];
  int32_t x = Shifted(static_cast<int64_t>(e[5]) + list[0][5] - list[1][5]);
  int32_t y = Shifted(static_cast<int64_t>(e[6]) + list[0][6] - list[1][6]);
  int32_t flags = kBendFlags, object = 0;
  int32_t component = 0, entry = 0, node = 0, pinNet = 0;
  bool joined = false;
  if (JoinablePin(copy, first, layer, x, y, component, entry, node, pinNet)) {
    SymbolEntryRecord pad;
    if (first && L_ReadEntry(component, entry, pad) != 0) {
      // The whole copy lines up on the pin.
      x = list[0][5] = pad.x;
      y = list[0][6] = pad.y;
    }
    if (node != 0) {
      // The pin counts as connected once the copy stands (below).
      TakeNet(copy, pinNet);
    } else {
      if (copy.net == 0 && !NewUnnamedNet(copy)) return false;
      int32_t error = 0;
      CreatePinNode(error, component, entry, copy.net, node);
      if (error != 0) return false;
      O_Mask(N_Node(copy.net, node), kConnected | kMadeMark, kConnected | kMadeMark);
    }
    flags = kNodeFlags;
    object = node;
    joined = true;
  } else if (first) {
    int32_t error = 0, other = 0, index = 0;
    PickTraceVertex(error, x, y, other, index, -1, -1);
    TraceVertexRecord r;
    if (error == 0 && T_ReadRecord(other, index, r) == 1 &&
        JoinVertex(copy, layer, other, index, flags, object)) {
      x = list[0][5] = r.x;
      y = list[0][6] = r.y;
      joined = true;
    } else {
      const Join j = JoinSegment(copy, layer, x, y, flags, object);
      if (j == Join::kFailed) return false;
      joined = j == Join::kJoined;
    }
  }
  if (!joined) {
    if ((e[0] & KRN_REC_VIA) != 0) {
      flags = kViaFlags;
      if (!NewVia(ViaTypeOf(e[1]), x, y, object)) return false;
    } else if (!NewBendPoint(x, y, object)) {
      return false;
    }
  }
  const int32_t index = T_InsertRecord(copy.trace, -1, flags, object, layer, e[3]);
  if (index == 0) {
    if (flags == kBendFlags && !joined) DeleteBendPoint(object);
    return false;
  }
  T_ChangeRecordGap(copy.trace, index, e[4]);
  copy.previousLayer = layer;
  TraceCursor().curIndex = index;
  return true;
}

}  // namespace

void CreateRepeatedTrace() {
  std::vector<TemplateElement>& list = TraceTemplate();
  if (list.size() < 2) return;
  TraceEditCursor& c = TraceCursor();
  Copy copy;
  copy.trace = c.traceId = T_CreateTrace(0, 1, 0);
  if (copy.trace == 0) {
    frame::ReportError(50, "");
    return;
  }
  copy.previousLayer = list[1][2];
  bool ok = true;
  for (size_t i = 1; i < list.size() && ok; ++i) ok = CopyElement(copy, list, i);
  if (ok && copy.net == 0) ok = NewUnnamedNet(copy);
  if (!ok) {
    DeleteTrace(copy.trace);
    if (copy.net != 0) {
      bool deleted = false;
      DeleteMarkedNetNodes(copy.net, kMadeMark, deleted);
    }
    c.traceId = 0;
    frame::ReportError(50, "");
    return;
  }
  OM_MaskAll(N_NodeMap(copy.net), 0, kMadeMark);
  T_ReadTrace(copy.trace, c.header);
  for (int32_t i = 1; i <= c.header.recordCount; ++i) {
    TraceVertexRecord r;
    if (T_ReadRecord(copy.trace, i, r) == 1 && r.Kind() == KRN_REC_NODE)
      O_Mask(N_Node(copy.net, r.ref), kConnected, kConnected);
  }
  OpenView();
  DrawTraceAndVias(copy.trace, 0);
  HighlightNetNodes(copy.net, 1);
  CloseView();
}

}  // namespace layed
