// The view port: a small second view of the board at the top right of the
// window with its own zoom and centre, the cross at the cursor's place in the
// main view, and the clicks that centre the main view or the port itself.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "frame/app_registry.h"
#include "frame/input_box.h"
#include "frame/system_tables.h"
#include "frame/window_services.h"
#include "layout/data/board.h"
#include "layout/data/view_state.h"
#include "layout/editing/command_state.h"
#include "layout/window/laymain.h"
#include "layout/window/view/whole_design.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/basic/errors.h"

namespace layed {

namespace {

// Keeps the port's own zoom and centre in step with what is painted and clicked there. Painting
// clamps the extents, opens a drawing context from them, draws the overview and lays markers and
// prompts on top. Mouse handlers open the same context to turn pixels into board units, and the
// place they store is what StepOtherZoom centres on. Centres are held with y negated, so each
// change between board y and PortCentreNegY flips the sign. ViewPortContextDepth, the recorded
// cross and the paint flags are shared by nearly all of these steps.
constexpr int32_t kWorld = 220000000;
// The smallest port, in twips.
constexpr double kPortMinWidth = 3048;
constexpr float kPortMinHeight = 2083.265f;

int32_t Clamp(int32_t v) { return std::clamp(v, -kWorld, kWorld); }

int32_t RoundHalfEven(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

}  // namespace

// Closes whatever context is still open first, so the depth is 1 afterwards and never nests. Zoom
// and centre are copied into the record here, so a later change to them needs a new context to
// take effect.
void LAYMAIN::OpenViewPortContext() {
  while (ViewPortContextDepth > 0) CloseViewPortContext();
  ViewPortContextDepth += 1;
  N_SetNodeView(1);
  ViewRecord record;
  record.zoom = PortZoom;
  record.width = RoundHalfEven(F_PicView.ScaleWidth());
  record.height = RoundHalfEven(F_PicView.ScaleHeight());
  record.centreX = PortCentreX;
  record.centreY = -PortCentreNegY;
  record.drawMode = View().drawFlags | KRN_DRAW_DRAW;
  G_OpenDC(F_PicView.hDC(), record);
}

void LAYMAIN::CloseViewPortContext() {
  // The depth stops at zero because PicView_MouseUp closes in its button branches and once more at
  // its end.
  ViewPortContextDepth = ViewPortContextDepth > 0 ? ViewPortContextDepth - 1 : 0;
  G_CloseDC();
}

void LAYMAIN::ClampViewPortExtents() {
  const double width = F_PicView.ScaleWidth();
  const double height = F_PicView.ScaleHeight();
  const double larger = std::max(width, height);
  // Zoom is units per pixel, so half the longer side times the zoom may not pass the world's edge.
  // With 400 pixels the limit is 440000000 / 400 = 1100000, where half the port spans exactly
  // 220000000 and the centre is pushed to 0.
  if (larger > 0 && static_cast<double>(PortZoom) * larger / 2 > kWorld)
    PortZoom = RoundHalfEven(440000000.0 / larger);
  const int32_t hx = RoundHalfEven(width / 2 * PortZoom);
  const int32_t hy = RoundHalfEven(height / 2 * PortZoom);
  if (PortCentreX + hx > kWorld) PortCentreX = kWorld - hx;
  if (PortCentreNegY + hy > kWorld) PortCentreNegY = kWorld - hy;
  if (PortCentreX - hx < -kWorld) PortCentreX = hx - kWorld;
  if (PortCentreNegY - hy < -kWorld) PortCentreNegY = hy - kWorld;
}

// A port without pixels (hidden before its first layout, or squeezed to
// nothing) keeps its zoom: there is no size to fit the board into.
void LAYMAIN::FitViewPort() {
  UpdateBoardFrame();
  const BoardFacts& b = Board();
  const double width = F_PicView.ScaleWidth();
  const double height = F_PicView.ScaleHeight();
  if (b.boardWidth > 0 && b.boardHeight > 0 && width >= 1 && height >= 1) {
    // The tighter side decides, and 1270 units per pixel are added as a margin. A board of
    // 25400000 by 12700000 in 400 by 200 pixels gives 63500, so the zoom becomes 64770.
    const double m = std::max(b.boardWidth / width, b.boardHeight / height);
    PortZoom = m <= 1 ? 1 : RoundHalfEven(m + 1270);
  }
  PortCentreX = RoundHalfEven(b.boardWidth / 2.0 + b.boardFrame[0]);
  PortCentreNegY = RoundHalfEven(-(b.boardHeight / 2.0 + b.boardFrame[1]));
}

// Playing the recorded cross a second time wipes it from the picture, which needs an open port
// context. Without one the recording is only deleted, so the caller must repaint the port to get
// rid of the lines.
void LAYMAIN::RemoveViewPortCursor() {
  if (PortCursorMetafile == 0) return;
  if (ViewPortContextDepth > 0) G_PlayEnhMetaFile(F_PicView.hDC(), PortCursorMetafile);
  G_DeleteEnhMetaFile(PortCursorMetafile);
  PortCursorMetafile = 0;
}

void LAYMAIN::ShowViewPortCursor(int32_t x, int32_t y) {
  G_SetWidth(1);
  G_SetStyle(0);
  OpenViewPortContext();
  RemoveViewPortCursor();
  // The old cross is gone by now in either case. A new one is recorded only while no command runs
  // and the pointer is outside the port, and its lines span the whole world so that they reach
  // across the port at any centre.
  if (Command().CommandState == 0 && PortHasMouse == 0) {
    G_OpenMF(F_PicView.hDC());
    G_Line(-kWorld, y, kWorld, y);
    G_Line(x, -kWorld, x, kWorld);
    PortCursorMetafile = G_CloseMF();
    G_PlayEnhMetaFile(F_PicView.hDC(), PortCursorMetafile);
  }
  CloseViewPortContext();
}

void LAYMAIN::RefreshViewPort() {
  if (ViewPortShown == 0) return;
  // The context is opened only so that the cross can be played off before its recording is
  // deleted.
  OpenViewPortContext();
  RemoveViewPortCursor();
  CloseViewPortContext();
  F_PicView.Refresh();
}

void LAYMAIN::DrawViewPortOverview() {
  ViewState& v = View();
  // Modes 0 and 9 draw the whole design with extra flags that must not leak into the main view,
  // hence the saved copy. The other modes draw just the background, the outline and the
  // components.
  if (PortMode == 0 || PortMode == 9) {
    const int32_t kept = v.drawFlags;
    v.drawFlags |= KRN_DRAW_PAD_FRAMES | KRN_DRAW_THIN;
    DrawWholeDesign();
    v.drawFlags = kept;
    G_SetDrawMode(v.drawFlags | KRN_DRAW_DRAW);
    return;
  }
  DrawBackgroundAndOutline(93, v.drawFlags);
  G_SetDrawMode(v.drawFlags | (PortMode == 1 ? 0x20 : 0x24));
  if (frame::CheckAbortKey()) {
    v.redrawCancelled = -1;
  } else {
    // Layers 1 to 30 are hidden while the components are drawn, leaving 0 and 31.
    // ApplyLayerVisibility has to follow, or these temporary settings would stay in force.
    for (int32_t layer = 1; layer <= 30; ++layer) frame::SetLayerVisibility(layer, 0);
    frame::SetLayerVisibility(0, 1);
    frame::SetLayerVisibility(31, 1);
    L_DrawAllComponents(1);
    frame::ApplyLayerVisibility();
  }
  G_SetDrawMode(v.drawFlags | KRN_DRAW_DRAW);
}

void LAYMAIN::PicView_Paint() {
  // The skip request is good for one paint: it is cleared here, so the next paint draws again.
  if (PortPaintSkip != 0) {
    PortPaintSkip = 0;
    return;
  }
  if (PortResizing != 0 || RedrawBusy != 0) return;
  while (ViewPortContextDepth > 0) CloseViewPortContext();
  frame::ClearPicture(F_PicView);
  if (frame::IsViewLocked() != 0) return;
  RedrawBusy = -1;
  // Must come before the context is opened, since the context takes its zoom and centre from the
  // clamped values.
  ClampViewPortExtents();
  OpenViewPortContext();
  RemoveViewPortCursor();
  DrawViewPortOverview();
  DrawMarkers();
  // The view's prompt is shown in the port as it is: recording it anew
  // would take the old one from the view unplayed, and the new one, played
  // over it, would wipe both. Without one the prompt is recorded, shown in
  // both pictures, and the port's context taken back.
  if (HighlightMetafile != 0) {
    G_PlayEnhMetaFile(F_PicView.hDC(), HighlightMetafile);
  } else {
    DrawCommandHighlights(Command().CommandState);
    // A depth of 0 shows that drawing the prompt closed the port's context. The net highlight
    // below still needs it, so it is opened again.
    if (ViewPortContextDepth == 0) {
      while (ViewContextDepth > 0) CloseViewContext();
      OpenViewPortContext();
    }
  }
  if (NetHighlightMetafile != 0) G_PlayEnhMetaFile(F_PicView.hDC(), NetHighlightMetafile);
  CloseViewPortContext();
  RedrawBusy = 0;
}

void LAYMAIN::PicView_MouseMove(int16_t, int16_t, float x, float y) {
  if (ResizePending != 0) return;
  try {
    frame::SetViewCursor(F_PicView, -1);
  } catch (const rt::BasicError&) {}
  // Set before the lock check, so zoom steps are aimed at the port even when the rest of the move
  // is ignored.
  PortHasMouse = -1;
  while (ViewPortContextDepth > 0) CloseViewPortContext();
  if (frame::IsViewLocked() != 0) return;
  OpenViewPortContext();
  RemoveViewPortCursor();
  std::array<int32_t, 2> p{RoundHalfEven(x), RoundHalfEven(y)};
  // Converts pixels to board units through the open context, so it must run before that context is
  // closed.
  G_DPtoLP(p.data());
  ShowCursorCoordinates(p[0], p[1]);
  PortCursorX = Clamp(p[0]);
  PortCursorY = Clamp(p[1]);
  CloseViewPortContext();
}

void LAYMAIN::PicView_MouseUp(int16_t button, int16_t, float x, float y) {
  if (ResizePending != 0) return;
  F_PicView.ZOrder(0);
  while (ViewPortContextDepth > 0) CloseViewPortContext();
  if (frame::IsViewLocked() != 0) return;
  ClearHighlight();
  OpenViewPortContext();
  std::array<int32_t, 2> p{RoundHalfEven(x), RoundHalfEven(y)};
  G_DPtoLP(p.data());
  p = {Clamp(p[0]), Clamp(p[1])};
  if (button == 1) {
    RemoveViewPortCursor();
    // The port's context is closed before the main view is redrawn. The clicked point is already
    // in board units and no longer depends on it.
    CloseViewPortContext();
    View().viewCentreX = p[0];
    View().viewCentreNegY = -p[1];
    SyncScrollBars(View().viewCentreX, View().viewCentreNegY);
    RedrawView();
  } else if (button == 2) {
    CloseViewPortContext();
    PortCentreX = p[0];
    PortCentreNegY = -p[1];
    F_PicView.Refresh();
  }
  CloseViewPortContext();
  if (Command().CommandState != 0) ReplayMouseMove();
}

void LAYMAIN::PicView_Resize() {
  PortResizing = -1;
  RemoveViewPortCursor();
  if (F_PicView.Width() == kPortMinWidth && F_PicView.Height() == kPortMinHeight) return;
  if (F_PicView.Height() < kPortMinHeight) F_PicView.SetHeight(kPortMinHeight);
  if (F_PicView.Width() < kPortMinWidth) F_PicView.SetWidth(kPortMinWidth);
  F_PicView.SetTop(-20);
  F_PicView.SetLeft(Width() - F_PicView.Width());
  FitViewPort();
  ClearHighlight();
  const int32_t state = Command().CommandState;
  // Cleared before the refresh, because PicView_Paint returns at once while it is set.
  PortResizing = 0;
  // PicView_Paint passes this state to DrawCommandHighlights, so the refresh runs with 0 and the
  // real state is put back before the main view is redrawn.
  Command().CommandState = 0;
  F_PicView.Refresh();
  Command().CommandState = state;
  RedrawView();
}

bool LAYMAIN::StepOtherZoom(int32_t direction) {
  // False tells the caller that the pointer is not in the port and nothing was changed.
  if (PortHasMouse == 0) return false;
  ClearHighlight();
  PortZoom = SteppedZoom(PortZoom, direction);
  RemoveViewPortCursor();
  PortCentreX = PortCursorX;
  PortCentreNegY = -PortCursorY;
  // Direction -1 fits the board, which replaces the centre just taken from the cursor.
  if (direction == -1) FitViewPort();
  PortPaintSkip = 0;
  F_PicView.Refresh();
  if (Command().CommandState != 0) ReplayMouseMove();
  return true;
}

void LAYMAIN::AfterZoomRedraw() {
  if (PortPaintSkip != 0) return;
  // RefreshViewPort returns early for a hidden port, so the recording is dropped here first.
  RemoveViewPortCursor();
  RefreshViewPort();
}

}  // namespace layed
