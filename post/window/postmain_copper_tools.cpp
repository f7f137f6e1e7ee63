// What the routed-copper tools of the item editor call on the window: tear
// drops at the pad or via under a point or at every one, and the data of the
// trace under the pointer while the net query runs.
#include <string>

#include "frame/messages.h"
#include "frame/startup_defaults.h"
#include "frame/system_tables.h"
#include "layout/automation/tear_drop_options.h"
#include "layout/data/view_state.h"
#include "layout/editing/command_state.h"
#include "layout/modes/tear_drops.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "post/services/design_context.h"
#include "post/services/item_drawing.h"
#include "post/services/output_constants.h"
#include "post/services/picking.h"
#include "post/window/postmain.h"

namespace layps {

namespace {

constexpr int32_t kTearDropMark = 2048;
constexpr int32_t kNode = 2;
constexpr int32_t kVia = 8;

int32_t ActiveLayer() {
  return frame::Startup().currentLayers[static_cast<size_t>(layed::View().layerSide & 1)];
}

// The scope: all layers, or the active one only.
bool InScope(const TraceVertexRecord& r) {
  return layed::TearDropOptions().scope == 1 || (r.layer & 31) == ActiveLayer();
}

}  // namespace

void POSTMAIN::GenerateArtworkTeardrops(int32_t mode, int32_t x, int32_t y) {
  const layed::TearDropOptionRecord& o = layed::TearDropOptions();
  const bool pads = o.onPmdPads != 0 || o.onSmdPads != 0;
  if (!pads && o.onVias == 0) return;
  const int32_t symbol = SpecialSymbols().edited;
  if (mode == 1) {
    int32_t error = 0, netId = 0, nodeIndex = 0;
    std::string netName;
    NetRecord net;
    NodeRecord node;
    FindNetAtPoint(error, 1, x, y, netId, netName, nodeIndex, net, node);
    if (error != 0) return;
    int32_t kind = 0, target = 0, key = 0;
    if (pads && nodeIndex != 0) {
      kind = kNode;
      target = nodeIndex;
      key = nodeIndex;
    } else if (o.onVias != 0) {
      int32_t via = 0, viaError = 0;
      PickViaAt(viaError, x, y, via);
      if (viaError != 0 || via == 0) return;
      kind = kVia;
      target = via;
      key = -via;
    } else {
      return;
    }
    T_MaskAllRecords(0, kTearDropMark);
    OM_MaskAll(DB_TraceMap(), 0, kTearDropMark);
    T_MaskSelRecords(kind, target, kTearDropMark, kTearDropMark, kTearDropMark, kTearDropMark, 0, 0);
    OpenViewContext();
    DeleteNetAreaItems(symbol, netId, key);
    CloseViewContext();
    int32_t cursor = OM_GetFirst(DB_TraceMap());
    for (int32_t trace = OM_SearchMask(DB_TraceMap(), cursor, kTearDropMark, kTearDropMark); trace != 0;
         trace = OM_SearchMask(DB_TraceMap(), cursor, kTearDropMark, kTearDropMark)) {
      O_Mask(T_Trace(trace), 0, kTearDropMark);
      TraceRecord t;
      if (T_ReadTrace(trace, t) == 0) continue;
      TraceVertexRecord r;
      for (int32_t i = T_SearchRecordMaskRef(trace, 1, kind | kTearDropMark, target, r); i > 0;
           i = T_SearchRecordMaskRef(trace, i + 1, kind | kTearDropMark, target, r)) {
        T_MaskRecord(trace, i, 0, kTearDropMark);
        if (InScope(r)) layed::AddTearDrop(trace, i, t, r);
      }
    }
    return;
  }
  OpenViewContext();
  EraseMaskedItems(symbol, true, 4);
  CloseViewContext();
  int32_t cursor = OM_GetFirst(DB_TraceMap());
  for (int32_t trace = OM_SearchMask(DB_TraceMap(), cursor, 0, 0); trace != 0;
       trace = OM_SearchMask(DB_TraceMap(), cursor, 0, 0)) {
    TraceRecord t;
    if (trace < 0 || T_ReadTrace(trace, t) == 0) continue;
    for (int32_t i = 1; i <= t.recordCount; ++i) {
      TraceVertexRecord r;
      if (T_ReadRecord(trace, i, r) == 0 || r.IsArc()) continue;
      const bool wanted = (r.Kind() == kNode && pads) || (r.Kind() == kVia && o.onVias != 0);
      if (wanted && InScope(r)) layed::AddTearDrop(trace, i, t, r);
    }
  }
  RedrawScreen();
}

void POSTMAIN::ShowTraceInfo(int32_t trace, const TraceRecord& t, const TraceVertexRecord& vertex,
                             const std::string& widthDcode, const std::string& clearanceDcode) {
  if (F_OST(10).Value()) {
    layed::Command().EndRequest = -1;
    F_OST(10).SetValue(false);
    return;
  }
  OpenViewContext();
  RemoveRubberBand();
  G_OpenMF(ViewPicture.hDC());
  G_SetDrawMode(layed::View().drawFlags | 0x24);
  G_SetStyle(0);
  T_DrawRecords(trace, 1, t.recordCount - 1);
  const double s = layed::View().viewZoom;
  const auto d = [](double v) { return static_cast<int32_t>(rt::Round(v)); };
  int32_t px = 0, py = 0;
  for (int32_t i = 1; i <= t.recordCount; ++i) {
    TraceVertexRecord r;
    if (T_ReadRecord(trace, i, r) == 0) break;
    const bool arc = (r.flags & 0x30) != 0;
    if (arc) {
      px += r.CentreDx();
      py += r.CentreDy();
    } else {
      px = r.x;
      py = r.y;
    }
    if (i == 1) {
      G_Circle(px, py, d(8 * s));
    } else if (arc || (r.flags & 2) != 0) {
      G_Rectangle(d(px - 4 * s), d(py - 4 * s), d(8 * s), d(8 * s), 0);
    }
  }
  RubberBandMetafile = G_CloseMF();
  G_PlayEnhMetaFile(ViewPicture.hDC(), RubberBandMetafile);
  CloseViewContext();

  std::string text = " ";
  NetRecord net;
  if (t.netId != 0 && N_ReadNet(t.netId, net) != 0 && net.name != nullptr)
    text = frame::GetMessageText("Net: ", "99931") + rt::RTrim(net.name) + " ";
  const size_t unit = frame::Startup().displayUnit == 1 ? 1 : 0;
  const auto length = [unit](int32_t v) {
    return rt::Format(v / 100000.0 * UnitConstants().unitFactor[unit], frame::Formats().unitFormat[unit]);
  };
  const std::string unitName = unit == 1 ? "mm" : "\"";
  text += frame::LayerTable()[static_cast<size_t>(vertex.layer & 31)].Name + "," +
          frame::GetMessageText("Sizes: ", "991223") + length(vertex.width) + unitName + "(+ 2*" +
          length(vertex.gap) + unitName + ")" + " Dcodes: " + widthDcode + "/" + clearanceDcode;
  SetMessageLine(text);
}

}  // namespace layps
