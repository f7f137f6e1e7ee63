/*
 * Triangular copper drops are placed where trace segments narrower than a pad or via meet it.
 * PlaceTearDrops first removes old drops, for one picked pin or via or for the board, then hands
 * each matching trace vertex to AddTearDrop. That measures the pad on the segment's layer and
 * passes the segments on either side to CreateTearDropItem, which works out the triangle, tests
 * its clearance and stores it as an item of the board symbol. Net and tag written into each item
 * are the same pair later used to delete the drops of one pin or via.
 */
#include "layout/modes/tear_drops.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "layout/automation/tear_drop_options.h"
#include "layout/data/board.h"
#include "layout/data/items.h"
#include "layout/data/net_highlight.h"
#include "layout/data/nets.h"
#include "layout/data/pin_pads.h"
#include "layout/data/text_blocks.h"
#include "layout/data/trace_picking.h"
#include "layout/data/trace_points.h"
#include "layout/modes/mode_window.h"
#include "layout/modes/tear_drop_clearance.h"
#include "platform/kernel.h"

namespace layed {

namespace {

constexpr int32_t kNode = 2;
constexpr int32_t kVia = 8;
constexpr int32_t kTraceMark = 2048;
constexpr int32_t kTearDropFlags = 5;  // drawn, tear drop
constexpr int32_t kTearDropBit = 4;

// Halves go to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
int32_t Round(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

// Creating and deleting drops both go through this choice, so they work on the same symbol.
int32_t TearDropSymbol() {
  const int32_t current = Board().currentBoardSymbol;
  return current != 0 ? current : SpecialSymbolId(kCopperOffset);
}

bool PadsWanted(const TearDropOptionRecord& o) { return o.onPmdPads != 0 || o.onSmdPads != 0; }

// Scope 1 takes every layer; any other value takes only vertices on the current layer.
bool InScope(const TraceVertexRecord& r) {
  return TearDropOptions().scope == 1 || (r.layer & 31) == CurrentLayer();
}

struct PadSize {
  int32_t size = 0, extent = 0, gap = 0;
};

// The kernel's placement is shared state, so GetPadSizeOnLayer puts it back to zero on each way
// out, or later calls would work with the last pin's position.
void ResetPlacement() {
  S_SetCompLocation(0, 0, 0, 0);
  S_SetPadLocation(0, 0, 0);
}

// The pad of a component pin (or with component 0 of a via) on one layer:
// the largest smaller side of its copper items' frames (at least the hole),
// the largest side, and the largest gap (at least the current gap). All 0
// when nothing can be read or a surface pad does not take part.
PadSize GetPadSizeOnLayer(int32_t component, int32_t entryOrVia, int32_t layer) {
  PadSize p;
  int32_t padStack = 0;
  bool mirrored = false;
  if (component != 0) {
    padStack = PlacePinPadStack(component, entryOrVia, mirrored);
  } else {
    ViaRecord via;
    if (V_ReadVia(entryOrVia, via) != 0) padStack = OM_Object(DB_PadStackMap(), via.padStack);
  }
  PadStackRecord stack;
  if (padStack == 0 || S_ReadPadStack(padStack, stack) == 0 ||
      (stack.holeDiameter == 0 && TearDropOptions().onSmdPads == 0)) {
    ResetPlacement();
    return p;
  }
  p.size = stack.holeDiameter;
  p.gap = CurrentGap();
  const int32_t items = S_PadStackItemArray(padStack);
  for (int32_t k = 1, n = OA_GetCount(items); k <= n; ++k) {
    const int32_t item = OA_Object(items, k);
    ItemRecord r;
    if (I_ReadItemAbs(item, r) == 0 || PadItemBoardLayer(r, mirrored) != layer || (r.status & 1) == 0)
      continue;
    int32_t frame[4] = {0, 0, 0, 0};
    // An item without a readable frame counts as having no size, though its gap still counts.
    if (I_FrameItem(item, frame) == 0) std::fill(frame, frame + 4, 0);
    p.gap = std::max(p.gap, r.gap);
    double x1 = frame[0], y1 = frame[1], x2 = frame[2], y2 = frame[3];
    // The outline of an unfilled item has its own width, half of it outside the frame: a frame
    // from 0 to 100 with width 20 becomes -10 to 110.
    if ((r.style & KRN_ITEM_FILLED) == 0) {
      const double half = r.width / 2.0;
      x1 = Round(x1 - half);
      y1 = Round(y1 - half);
      x2 = Round(x2 + half);
      y2 = Round(y2 + half);
    }
    const int32_t w = static_cast<int32_t>(x2 - x1), h = static_cast<int32_t>(y2 - y1);
    // An oblong pad of 60 by 100 gives size 60, the circle the drop touches, and extent 100, which
    // sets the drop's length.
    p.size = std::max(p.size, std::min(w, h));
    p.extent = std::max(p.extent, std::max(w, h));
  }
  ResetPlacement();
  return p;
}

// The triangle from the pad of size P and extent E centred on C toward F:
// its tip on the segment, its base corners where the tip's tangents touch
// the pad's circle (concave: across the pad's centre).
void CreateTearDropItem(const PadSize& pad, int32_t layer, double cx, double cy, double fx, double fy,
                        int32_t net, int32_t tag) {
  const TearDropOptionRecord& o = TearDropOptions();
  double length = o.sizing == 0 ? pad.extent * o.ratio : pad.extent / 2.0 + o.fixedLength;
  const double half = pad.size / 2.0;
  const double d = std::hypot(fx - cx, fy - cy);
  length = std::min(length, d);
  // The tip never passes the far vertex, and it must lie outside the pad's circle; otherwise there
  // is no tangent and the square root below would have no valid value.
  if (d == 0 || length == 0 || length <= half) return;
  const double tx = cx + (fx - cx) * length / d, ty = cy + (fy - cy) * length / d;
  double bx = cx, by = cy, w = half, rest = d;
  if (o.concave == 0) {
    // With half 30 and length 50, s is 40, w is 24 and u is 18: the corners lie 18 along the
    // segment and 24 to each side, exactly on the circle, as 18² + 24² = 30².
    const double s = std::sqrt(length * length - half * half);
    w = s * half / length;
    const double u = half * half / length;
    bx = cx + (fx - cx) * u / d;
    by = cy + (fy - cy) * u / d;
    // The base point has moved toward F by u, so the rest of the distance is what makes (ax, ay) a
    // unit vector.
    rest = d - u;
  }
  const double ax = (fx - bx) / rest, ay = (fy - by) / rest;
  // A drop that would come too near another net's copper is left out.
  const TearDropOutline outline{tx, ty, bx + w * ay, by - w * ax, bx - w * ay, by + w * ax};
  if (!TearDropKeepsClear(outline, layer & 31, net, pad.gap)) return;
  ItemRecord r;
  r.kind = KRN_ITEM_TRIANGLE;
  r.status = kTearDropFlags;
  r.link = net;
  r.x = Round(tx);
  r.y = Round(ty);
  r.layerByte = static_cast<uint8_t>((layer & 31) | KRN_LAYOUT_LAYER_BYTE);
  r.style = KRN_ITEM_FILLED;
  // The width field carries the tag here, not a line width: a node id for pins, a negated via id
  // for vias.
  r.width = tag;
  r.gap = pad.gap;
  // Corners are stored relative to the tip, which is the item's own position.
  r.shape1 = Round(bx + w * ay - tx);
  r.shape2 = Round(by - w * ax - ty);
  r.shape3 = Round(bx - w * ay - tx);
  r.shape4 = Round(by + w * ax - ty);
  OpenView();
  int32_t error = 0, index = 0;
  CreateItemInOwner(error, kOwnerSymbol, TearDropSymbol(), r, "", index);
  if (error == 0) DrawItemOrText(TearDropSymbol(), index);
  CloseView();
}

}  // namespace

void AddTearDrop(int32_t trace, int32_t recordIndex, const TraceRecord& header, const TraceVertexRecord& r) {
  int32_t component = 0, padOrVia = 0, tag = 0;
  const int32_t kind = r.Kind() & (kNode | kVia);
  if (kind == kNode) {
    NodeRecord node;
    if (N_ReadNode(header.netId, r.ref, node) == 0) return;
    component = node.layoutComponentId;
    padOrVia = node.layoutEntry;
    tag = r.ref;
  } else if (kind == kVia) {
    ViaRecord via;
    if (V_ReadVia(r.ref, via) == 0) return;
    padOrVia = r.ref;
    // The minus sign keeps a via apart from a node with the same number on the same net.
    tag = -r.ref;
  } else {
    return;
  }
  const int32_t layer = r.layer & 31;
  PadSize pad = GetPadSizeOnLayer(component, padOrVia, layer);
  TraceVertexRecord other;
  // A record's width and layer belong to the segment that starts at it, so the outgoing segment is
  // judged by r and the incoming one by the record before. A segment as wide as the pad gets no
  // drop.
  if (recordIndex + 1 <= header.recordCount && T_ReadRecord(trace, recordIndex + 1, other) > 0 &&
      r.width < pad.size)
    CreateTearDropItem(pad, layer, r.x, r.y, other.x, other.y, header.netId, tag);
  if (recordIndex - 1 < 1 || T_ReadRecord(trace, recordIndex - 1, other) <= 0) return;
  const int32_t otherLayer = other.layer & 31;
  // Callers test only the vertex's own layer, so a run limited to one layer must drop an incoming
  // segment on another layer here.
  if (TearDropOptions().scope != 1 && otherLayer != layer) return;
  if (other.width >= pad.size) return;
  if (otherLayer != layer) {
    // The pad can have different copper on the other layer, so size and gap are measured again.
    pad = GetPadSizeOnLayer(component, padOrVia, otherLayer);
    if (other.width >= pad.size) return;
  }
  CreateTearDropItem(pad, otherLayer, r.x, r.y, other.x, other.y, header.netId, tag);
}

void PlaceTearDrops(int32_t mode, int32_t x, int32_t y) {
  const TearDropOptionRecord& o = TearDropOptions();
  if (!PadsWanted(o) && o.onVias == 0) return;
  const int32_t symbol = TearDropSymbol();
  const int32_t traces = DB_TraceMap();
  // Nets cached in an earlier run may no longer match the board; the first clearance test reads
  // them anew.
  ForgetCopperNets();
  if (mode == 1) {
    EditingObjects& cur = Current();
    int32_t error = 1;
    NetRecord net;
    NodeRecord node;
    PickNetAt(error, x, y, cur.CurrentNet, cur.CurrentNetName, cur.CurrentNode, net, node);
    if (error != 0) return;
    int32_t kind = 0, reference = 0, tag = 0;
    // A picked node wins over a via when pads are wanted; a via is looked for only otherwise.
    if (PadsWanted(o) && cur.CurrentNode != 0) {
      kind = kNode;
      reference = tag = cur.CurrentNode;
    } else if (o.onVias != 0) {
      int32_t via = 0;
      PickVia(error, x, y, via);
      if (error != 0 || via == 0) return;
      cur.CurrentNode = via;
      kind = kVia;
      reference = via;
      tag = -via;
    } else {
      return;
    }
    // Marks left on records or traces would bring unrelated vertices into the walk below, so both
    // are cleared before the chosen pin or via is marked.
    T_MaskAllRecords(0, kTraceMark);
    OM_MaskAll(traces, 0, kTraceMark);
    T_MaskSelRecords(kind, reference, kTraceMark, kTraceMark, kTraceMark, kTraceMark, 0, 0);
    OpenView();
    // The old drops go first, so repeating the command on the same pad doesn't stack them.
    DeleteLinkedItems(symbol, cur.CurrentNet, tag);
    CloseView();
    int32_t cursor = OM_GetFirst(traces);
    for (int32_t trace = OM_SearchMask(traces, cursor, kTraceMark, kTraceMark); trace != 0;
         trace = OM_SearchMask(traces, cursor, kTraceMark, kTraceMark)) {
      // The trace mark is cleared before the header is read, so a trace that is skipped doesn't
      // keep it.
      O_Mask(T_Trace(trace), 0, kTraceMark);
      TraceRecord header;
      if (T_ReadTrace(trace, header) == 0) continue;
      TraceVertexRecord r;
      for (int32_t i = T_SearchRecordMaskRef(trace, 1, kind | kTraceMark, reference, r); i > 0;
           i = T_SearchRecordMaskRef(trace, i + 1, kind | kTraceMark, reference, r)) {
        T_MaskRecord(trace, i, 0, kTraceMark);
        if (InScope(r)) AddTearDrop(trace, i, header, r);
      }
    }
    return;
  }
  const int32_t kinds = (PadsWanted(o) ? kNode : 0) | (o.onVias != 0 ? kVia : 0);
  OpenView();
  // Old drops are found by bit 4 of their status, which kTearDropFlags sets on each new one.
  EraseMarkedItems(symbol, true, kTearDropBit);
  CloseView();
  ForEachTracePoint([&](int32_t trace, const TraceRecord& header, int32_t i, const TraceVertexRecord& r) {
    if ((r.Kind() & kinds) != 0 && InScope(r)) AddTearDrop(trace, i, header, r);
  });
  if (WindowHooks().redrawView) WindowHooks().redrawView();
}

}  // namespace layed
