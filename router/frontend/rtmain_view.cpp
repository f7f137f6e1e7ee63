// The router's view: the paint with its backing copy, the engine's board
// under the window's own background (frame, outline, component outlines,
// nodes), the cursor readout with the object under the cursor, and the zoom
// steps and box zoom.
#include <array>
#include <cmath>
#include <cstdlib>

#include "frame/app_registry.h"
#include "frame/input_box.h"
#include "frame/menu_profile.h"
#include "frame/messages.h"
#include "frame/startup_defaults.h"
#include "frame/system_tables.h"
#include "frame/window_services.h"
#include "layout/data/view_state.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/basic/errors.h"
#include "platform/runtime/win32/win32.h"
#include "router/frontend/rtdefdll.h"
#include "router/frontend/rtglobal.h"
#include "router/frontend/rtmain.h"

namespace layrt {

namespace {

// Half the side of the drawing world. The blanking rectangle needs twice this, 440000000, which
// still fits in 32 bits.
constexpr int32_t kWorld = 220000000;
constexpr int32_t kObjectTextBytes = 512;
constexpr int32_t kMarkSize = 157480;

}  // namespace

void RTMAIN::OpenRouterViewContext() { OpenViewContext(); }

void RTMAIN::ShowRouterCoordinates(int32_t x, int32_t y) {
  F_Xpos.SetCaption("X= " + frame::FormatLength(x));
  F_Ypos.SetCaption("Y= " + frame::FormatLength(y));
}

void RTMAIN::SetRouterMessageLine(const std::string& text) {
  F_MsgLine.SetCaption(text);
  F_MsgLine.Refresh();
}

// Plays the recorded band once more to take it off the picture, which needs an open context; with
// none, the recording is just dropped. The zeroed handle makes a second call harmless.
void RTMAIN::RemoveViewPortCursor() {
  if (RubberBandMetafile == 0) return;
  if (ViewContextDepth > 0) G_PlayEnhMetaFile(ViewPicture.hDC(), RubberBandMetafile);
  G_DeleteEnhMetaFile(RubberBandMetafile);
  RubberBandMetafile = 0;
}

void RTMAIN::ViewPicture_Paint() {
  RefreshPending = 0;
  SkipMouse = 0;
  // A paint raised by a resize is swallowed, and the flag is cleared for the next one. This also
  // frees the flag when Form_Resize left through its error path.
  if (Resizing != 0) {
    Resizing = 0;
    return;
  }
  // Keeps a paint that arrives during a full redraw from starting another. Past this point the
  // backing copy is tried first, and the slow redraw runs only if that fails.
  if (RedrawBusy != 0) return;
  if (PaintFromViewCopy()) return;
  while (ViewContextDepth > 0) CloseViewContext();
  if (frame::IsViewLocked() != 0) return;
  RedrawBusy = -1;
  PutOnTop(true);
  frame::ClearPicture(ViewPicture);
  SetRouterMessageLine(frame::GetMessageText("Redraw in progress....", "991097"));
  if (G_GetThickPens() > 32) G_FreeThickPen(0, 0);
  ClampViewExtents();
  // The background square fills with the background: drawn after the
  // engine's board it would cover the routed copper, so it comes first.
  OpenRouterViewContext();
  BlankRouterView();
  CloseViewContext();
  if (Run().BoardLoaded) DrawEngineBoard();
  OpenRouterViewContext();
  DrawRouterBackground();
  CloseViewContext();
  // The background drawing sets CancelF10 when it sees the abort key. A cancelled redraw still
  // runs through the steps below, so the busy flag is cleared and the mouse works again.
  if (CancelF10 != 0) {
    SetRouterMessageLine(frame::GetMessageText(" Redraw Cancelled <F10>", "991096"));
    rt::Beep();
  } else {
    SetRouterMessageLine("");
  }
  CancelF10 = 0;
  FinishFullPaint();
  PutOnTop(false);
  RedrawBusy = 0;
  RefreshPending = 0;
  ResizePending = 0;
}

void RTMAIN::DrawEngineBoard() {
  if (EngineRedrawSkip == -1 || !Run().BoardLoaded || Resizing != 0) return;
  // Passes over as many redraws as the count says: with 2, two calls return and the third draws.
  if (EngineRedrawSkipCount > 0) {
    EngineRedrawSkipCount -= 1;
    return;
  }
  const RouterSettings& s = Settings();
  std::array<int32_t, 33> display{};
  display[0] = s.upperLayer;
  // Entry 0 holds the upper layer, so layer n goes to entry n + 1, as -1 for visible and 0 for
  // hidden.
  for (size_t n = 0; n < 32; ++n) display[n + 1] = s.layerVisible[n] ? -1 : 0;
  engine::LRT_SetViewParameters(display.data());
  const layed::ViewState& v = layed::View();
  const std::array<int32_t, 6> view{v.viewZoom,
                                    static_cast<int32_t>(rt::Round(ViewPicture.ScaleWidth())),
                                    static_cast<int32_t>(rt::Round(ViewPicture.ScaleHeight())),
                                    v.viewCentreX,
                                    -v.viewCentreNegY,
                                    0};
  engine::LG_OpenDc(ViewPicture.hDC(), view.data());
  engine::LRT_ReDrawBoard();
  engine::LG_CloseDc();
  EngineRedrawSkip = 0;
}

void RTMAIN::BlankRouterView() {
  G_SetStyle(2);
  G_SetColor(223);
  G_Rectangle(-kWorld, -kWorld, 2 * kWorld, 2 * kWorld, 0);
}

void RTMAIN::DrawRouterBackground() {
  const int32_t flags = layed::View().drawFlags;
  G_SetStyle(0);
  G_SetColor(93);
  // Layer 0 is forced visible while the outline, trace -1, is drawn; its own setting from the
  // layer table is put back after the marks.
  frame::SetLayerVisibility(0, 1);
  G_SetDrawMode(flags + 0x0C);
  T_DrawAllRecords(-1, 1);
  G_SetWidth(1);
  TraceRecord outline{};
  TraceVertexRecord first{};
  if (T_ReadTrace(-1, outline) != 0 && (outline.status & 0x100) == 0 && T_ReadRecord(-1, 1, first) != 0) {
    // The corner lies half a side, 78740, below and left of the first vertex, which centres the
    // mark on it.
    G_Rectangle(first.x - kMarkSize / 2, first.y - kMarkSize / 2, kMarkSize, kMarkSize, 0);
    std::array<int32_t, 4> frame{};
    // Half the diagonal is 1.41421 * 157480 / 2, rounded to 111355. Starting that far below the
    // point centres a square standing on its corner.
    if (T_FrameTraceLines(-1, -1, frame.data()) != 0)
      G_Rectangle(frame[0], frame[1] - static_cast<int32_t>(rt::Round(std::sqrt(2.0) * kMarkSize / 2)),
                  kMarkSize, kMarkSize, 45000);
  }
  frame::SetLayerVisibility(0, frame::LayerTable()[0].Shown);
  G_SetDrawMode(flags + 4);
  if (frame::CheckAbortKey()) {
    CancelF10 = -1;
    return;
  }
  // Drawing the components may change the layer visibility mask.
  std::array<int16_t, 2> kept{};
  E_MemCopy(kept.data(), E_SysTable(11), 4);
  if (frame::CheckAbortKey()) {
    CancelF10 = -1;
  } else if (ComponentOutlines != 0) {
    L_DrawAllComponents(1);
  }
  // Restored before the cancel test, so a redraw broken off while drawing components leaves the
  // mask as it was too.
  E_MemCopy(E_SysTable(11), kept.data(), 4);
  if (CancelF10 != 0 || frame::CheckAbortKey()) {
    CancelF10 = -1;
    return;
  }
  if (NodesShown != 0) N_DrawAllNodes(1);
}

void RTMAIN::RefreshRouterViewCopy() {
  // The picture already shows the new state, so the pending paint is dropped.
  win::ValidateRect(ViewPicture.hWnd(), nullptr);
  PutOnTop(true);
  TakeViewCopy();
  PutOnTop(false);
  RefreshPending = 0;
}

void RTMAIN::ZoomRouterView(int32_t direction) { ZoomStep(direction); }

void RTMAIN::ZoomRouterToBox() { ZoomToRectangle(); }

void RTMAIN::ViewPicture_MouseMove(int16_t, int16_t shift, float x, float y) {
  // Moves are ignored from a resize until the next full paint, and while SkipMouse is set.
  if (ResizePending != 0 || SkipMouse != 0) return;
  while (ViewContextDepth > 0) CloseViewContext();
  if (frame::IsViewLocked() != 0) return;
  ComboClickMuted = 0;
  if (BoxCursor != 0) frame::SetViewCursor(ViewPicture, 0);
  Rx = x;
  Ry = y;
  OpenRouterViewContext();
  std::array<int32_t, 2> p{static_cast<int32_t>(rt::Round(x)), static_cast<int32_t>(rt::Round(y))};
  G_DPtoLP(p.data());
  if (BoxCursor != -1) ShowRouterCoordinates(p[0], p[1]);
  // The clamp comes after the readout: a point at 230000000 is shown as such, but CursorX keeps
  // 220000000.
  for (int32_t& c : p) c = c > kWorld ? kWorld : c < -kWorld ? -kWorld : c;
  CursorX = p[0];
  CursorY = p[1];
  // A pending end request goes first, then the feedback of a running command; just an idle cursor
  // reaches the object lookup.
  if (EndRequest != 0) {
    FinishStateAtPoint(p[0], p[1]);
    return;
  }
  if (CommandState != kStateIdle) {
    DrawStateFeedback(shift, p[0], p[1]);
    return;
  }
  if (HintShown != 0) {
    F_MsgLine.SetCaption(frame::ToolboxModes()[static_cast<size_t>(ToolbarGroup)].Hint);
    HintShown = 0;
  }
  CloseViewContext();
  if (!Run().BoardLoaded) return;
  std::array<char, kObjectTextBytes> text{};
  // With no object under the cursor the line keeps its earlier text.
  if (engine::LRT_GetObject(p[0], p[1], text.data()) != 0) SetRouterMessageLine(text.data());
}

}  // namespace layrt
