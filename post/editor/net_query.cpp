// The net query's overlay: the net's traces, its copper items and ratsnest
// recorded as the one information overlay of the view, the net and node on
// the message line. It is the layout editor's net highlight, recorded here.
#include "layout/editing/command_state.h"
#include "layout/editing/editing_services.h"
#include "platform/kernel.h"
#include "post/editor/band_steps.h"
#include "post/editor/edit_vars.h"
#include "post/editor/edit_window.h"
#include "post/editor/item_feedback.h"

namespace layps {

namespace {

constexpr int32_t kNetAndNode = 4;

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
  if (kind == kNetAndNode) {
    layed::EditingObjects& o = layed::Current();
    o.CurrentNet = v.QueryNetId;
    o.CurrentNetName = v.QueryNetName;
    o.CurrentNode = v.QueryNodeIndex;
    layed::DrawNetHighlight(kNetAndNode);
  } else {
    RecordInfoOverlay([] {});
  }
  v.InfoErased = 0;
  v.InfoKind = kind;
}

}  // namespace layps
