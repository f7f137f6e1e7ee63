// The net query's overlay: the net's traces, its copper items and its
// ratsnest (drawn whether or not the view shows ratsnests) recorded as the
// one information overlay of the view, the net and node on the message line.
#include <vector>

#include "layout/data/net_highlight.h"
#include "layout/data/trace_drawing.h"
#include "layout/editing/command_state.h"
#include "layout/editing/editing_services.h"
#include "platform/kernel.h"
#include "post/editor/band_steps.h"
#include "post/editor/edit_vars.h"
#include "post/editor/edit_window.h"
#include "post/editor/item_feedback.h"
#include "post/services/design_context.h"
#include "post/services/item_drawing.h"

namespace layps {

namespace {

constexpr int32_t kNetAndNode = 4;

// The queried net's traces and copper items as the query marked them, and
// its ratsnest.
void DrawQueriedNet(int32_t net) {
  G_SetDrawMode(BaseDrawMode() | 4);
  const std::vector<int32_t>& traces = layed::AffectedTraces();
  for (size_t i = 1; i < traces.size(); ++i) T_DrawAllRecords(traces[i], layed::kRedrawMark);
  S_SetCompLocation(0, 0, 0, 0);
  S_SetPadLocation(0, 0, 0);
  S_DrawSymbol(SpecialSymbols().copperPour, kErasingMark, 0);
  if (net != 0) N_DrawNetRatsnest(net, 1, 1);
}

}  // namespace

void RecordInfoOverlay(const std::function<void()>& draw) {
  PostEditVars& v = EditVars();
  const PostEditWindow& w = EditWindow();
  const int32_t dc = w.viewDC ? w.viewDC() : 0;
  if (v.InfoMetafile != 0) {
    if (w.drawingOpen && w.drawingOpen()) G_PlayEnhMetaFile(dc, v.InfoMetafile);
    G_DeleteEnhMetaFile(v.InfoMetafile);
    v.InfoMetafile = 0;
  }
  EndViewDrawing();
  BeginViewDrawing();
  G_OpenMF(dc);
  draw();
  v.InfoMetafile = G_CloseMF();
  G_PlayEnhMetaFile(dc, v.InfoMetafile);
  EndViewDrawing();
}

void ShowNetNodeInfo(int32_t kind) {
  PostEditVars& v = EditVars();
  const int32_t net = v.QueryNetId;
  RecordInfoOverlay([kind, net] {
    if (kind == kNetAndNode) DrawQueriedNet(net);
  });
  if (kind == kNetAndNode) {
    layed::EditingObjects& o = layed::Current();
    o.CurrentNet = net;
    o.CurrentNetName = v.QueryNetName;
    o.CurrentNode = v.QueryNodeIndex;
    SetMessageLine(layed::NetNodeText());
  }
  v.InfoErased = 0;
  v.InfoKind = kind;
}

}  // namespace layps
