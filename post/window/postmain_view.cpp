// The post-processor's view: the paint with its backing copy and the
// layout environments' picture, and the mouse handlers that show the
// pointer's coordinates and centre on a right click.
#include <array>
#include <cmath>

#include "frame/app_registry.h"
#include "frame/messages.h"
#include "frame/startup_defaults.h"
#include "frame/system_tables.h"
#include "frame/window_services.h"
#include "layout/data/board.h"
#include "layout/data/items.h"
#include "layout/data/view_state.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/win32/screen.h"
#include "post/editor/environments.h"
#include "post/services/design_context.h"
#include "post/services/layout_drawing.h"
#include "post/services/picking.h"
#include "post/window/postmain.h"

namespace layps {

void POSTMAIN::ViewPicture_Paint() {
  layed::ViewState& v = layed::View();
  frame::PublishAppState(-1, EditState);
  if (RedrawBusy != 0 || SkipNextPaint != 0) return;
  v.viewChanged = 0;
  if (PaintFromViewCopy()) return;
  while (ViewContextDepth > 0) CloseViewContext();
  if (frame::IsViewLocked() != 0) return;

  RedrawBusy = -1;
  PutOnTop(true);
  frame::ClearPicture(ViewPicture);
  frame::ApplyLayerVisibility();
  SetMessageLine(frame::GetMessageText("Redraw in progress....", "991097"));
  if (G_GetThickPens() > 32) G_FreeThickPen(0, 0);
  PrintBit = 0;
  LayoutDrawing().printBit = 0;
  LayoutDrawing().monochromeBit = DisplayMode & 8;
  LayoutDrawing().dimensionsShown = DimensionsShown;
  ClampViewExtents();
  OpenViewContext();
  RemoveRubberBand();
  if (Editor().layoutEnvironment != 0) {
    DrawLayoutView();
    if (Editor().dimensionsEnvironment != 0 || DimensionsShown != 0) {
      G_SetDrawMode(DisplayMode | 4);
      layed::DrawSymbolAt(SpecialSymbols().boardDimensions, 0, 0, 0, 0, 1);
    }
  }
  G_SetDrawMode(4);
  if (SecondOverlayMetafile != 0) G_PlayEnhMetaFile(ViewPicture.hDC(), SecondOverlayMetafile);
  CloseViewContext();

  FinishFullPaint();
  PutOnTop(false);
  F_NetH.SetVisible(Editor().netListShown != 0);
  F_NetList.SetVisible(Editor().netListShown != 0);
  if (v.redrawCancelled != 0) {
    SetMessageLine(frame::GetMessageText("Redraw Cancelled <F10>", "991096"));
    rt::Beep();
    ViewCopyValid = 0;
  } else {
    SetMessageLine("");
  }
  v.redrawCancelled = 0;
  v.viewChanged = 0;
  RedrawBusy = 0;
  ResizePending = 0;
}

void POSTMAIN::ShowCursorPosition(int32_t x, int32_t y) {
  double dx = x;
  double dy = y;
  if (CoordinateOrigin == 1) {
    dx -= layed::Board().boardFrame[0];
    dy -= layed::Board().boardFrame[1];
  } else if (CoordinateOrigin == 2) {
    dx -= EditRecords().referenceX;
    dy -= EditRecords().referenceY;
  }
  if (DistanceMode) {
    F_Xpos.SetCaption("D= " + frame::FormatLength(std::sqrt(dx * dx + dy * dy)));
    F_Ypos.SetCaption("");
  } else {
    F_Xpos.SetCaption("X= " + frame::FormatLength(dx));
    F_Ypos.SetCaption("Y= " + frame::FormatLength(dy));
  }
}

void POSTMAIN::ViewPicture_MouseMove(int16_t, int16_t, float x, float y) {
  if (ResizePending != 0) return;
  while (ViewContextDepth > 0) CloseViewContext();
  if (frame::IsViewLocked() != 0) return;
  ComboClickMuted = 0;
  frame::PublishAppState(-1, EditState);
  Rx = x;
  Ry = y;
  std::array<int32_t, 2> p{static_cast<int32_t>(rt::Round(x)), static_cast<int32_t>(rt::Round(y))};
  OpenViewContext();
  G_DPtoLP(p.data());
  ShowCursorPosition(p[0], p[1]);
  const std::array<int32_t, 2> clamped = ViewPoint(x, y);
  CursorX = clamped[0];
  CursorY = clamped[1];
  CloseViewContext();
}

void POSTMAIN::ViewPicture_MouseUp(int16_t button, int16_t, float x, float y) {
  if (ResizePending != 0) return;
  while (ViewContextDepth > 0) CloseViewContext();
  if (frame::IsViewLocked() != 0) return;
  ComboClickMuted = 0;
  Rx = x;
  Ry = y;
  if (button == 2) {
    RemoveRubberBand();
    CentreOnPixel(x, y);
    return;
  }
  if (button == 1) {
    const std::array<int32_t, 2> p = ViewPoint(x, y);
    CloseViewContext();
    RemoveRubberBand();
    CursorX = p[0];
    CursorY = p[1];
    EnableView();
  }
}

}  // namespace layps
