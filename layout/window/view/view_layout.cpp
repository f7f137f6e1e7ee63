// The layout of a view window's controls: the settings panel across the top,
// the environment and tool ribbons down the left, the view filling the rest
// with its optional scroll bars, and the coordinates and message line under it.
#include "frame/system_tables.h"
#include "layout/data/view_state.h"
#include "layout/window/view/view_window.h"
#include "platform/kernel.h"
#include "platform/runtime/win32/win32.h"

namespace layed {

// Contexts are closed before the bitmap goes, and the handles are zeroed after the delete so that
// no later call deletes the same bitmap twice.
void ViewWindow::DropViewForResize() {
  while (ViewContextDepth > 0) CloseViewContext();
  if (ViewCopyBitmap != 0) {
    G_DeleteObject(ViewCopyBitmap, ViewCopyDC);
    ViewCopyBitmap = 0;
    ViewCopyDC = 0;
  }
  // With this at 0, PaintFromViewCopy declines the next paint and the view is drawn at its new
  // size.
  ViewCopyValid = 0;
}

void ViewWindow::FinishViewResize(int32_t& firstResizePending, int32_t fallbackZoom) {
  if (firstResizePending != 0) {
    firstResizePending = 0;
    SyncScrollBars(0, 0);
    const int32_t zoom = frame::Tables().defaultZoom;
    View().viewZoom = zoom != 0 ? zoom : fallbackZoom;
    UpdateZoomDisplay();
  }
  // This only queues a repaint with the background erased; the drawing happens when the paint
  // message arrives.
  win::InvalidateRect(ViewPicture.hWnd(), nullptr, 1);
}

// The three switches are multiplied into the sums below, so a part that is off adds nothing;
// values other than 0 and 1 would misplace the rest.
void ViewWindow::PlaceViewControls(double toolbar, double scrollBars, double panel,
                                   std::initializer_list<rt::Control*> panelControls, bool scalePanel) {
  const double T = toolbar, S = scrollBars, P = panel;
  const double scaleLeft = ScaleLeft(), scaleTop = ScaleTop();
  const double scaleWidth = ScaleWidth(), scaleHeight = ScaleHeight();
  const double menuH = F_MenuPan.Height();

  F_MenuPan.SetTop(scaleTop);
  F_MenuPan.SetLeft(scaleLeft + 1);
  F_MenuPan.SetVisible(false);
  const double w0 = F_MenuPan.Width();
  F_MenuPan.SetWidth(scaleWidth - 1);
  // The ratio is taken from the panel's present width, so each call scales what the last one left.
  // From 600 to 900 it is 1.5, and a control at 100 with width 40 goes to 150 with width 60. A
  // panel without width gives 1.
  const double r = w0 > 0 && scalePanel ? F_MenuPan.Width() / w0 : 1;
  const auto scale = [r](rt::Control* c) {
    c->SetWidth(c->Width() * r);
    c->SetLeft(c->Left() * r);
  };
  rt::Control* const shared[] = {&F_NetH,        &ZoomCombo, &RedrawBtn,     &ZoomMode,
                                 &GridCheck3D,   &F_Tsizes,  &F_GridSnap(0), &F_GridSnap(1),
                                 &F_GridSnap(2), &F_Tgap,    &F_NetList};
  for (rt::Control* c : shared) scale(c);
  for (rt::Control* c : panelControls) scale(c);
  // The magnifier buttons keep their width and only their centre is scaled: left 100, width 20 and
  // ratio 1.5 give 1.5 * 110 - 10 = 155.
  const double magnifierLeft =
      r * (cmdMagnify(0).Left() + cmdMagnify(0).Width() / 2) - cmdMagnify(0).Width() / 2;
  cmdMagnify(0).SetLeft(magnifierLeft);
  cmdMagnify(1).SetLeft(magnifierLeft);
  F_MenuPan.SetVisible(P != 0);

  F_FSIPan.SetWidth(F_FSI(1).Width() + 4);
  F_OSTPan.SetWidth(F_OST(1).Width() + 4);
  F_FSIPan.Move(scaleLeft + 1, menuH * P + scaleTop, F_FSIPan.Width(), scaleHeight - menuH * P);
  F_FSIPan.SetVisible(T != 0);
  // With the tool ribbons off, this column moves left into their place.
  F_OSTPan.Move(scaleLeft + 1 + F_FSIPan.Width() * T, menuH * P + scaleTop, F_OSTPan.Width(),
                scaleHeight - menuH * P);
  for (int32_t i = 0; i <= 10; ++i) {
    F_OST(i).SetLeft(1);
    F_FSI(i).SetLeft(1);
  }
  F_Busy.SetTop(F_FSIPan.Height() - F_Busy.Height());
  F_Busy.SetLeft((F_FSIPan.Width() - F_Busy.Width()) / 2);

  const double viewTop = menuH * P + scaleTop + 1 + (1 - P) * 40;
  const double viewLeft = F_FSIPan.Width() * T + scaleLeft + F_OSTPan.Width() + 1;
  const double viewHeight = scaleHeight - (menuH * P + 40 + ViewHScroll.Height() * S + F_MsgLine.Height());
  const double viewWidth =
      scaleWidth - (F_FSIPan.Width() * T + 40 + F_OSTPan.Width() + ViewVScroll.Width() * S) - (1 - S) * 40;
  ViewPicture.Move(viewLeft, viewTop, viewWidth, viewHeight);

  ViewHScroll.SetVisible(S != 0);
  ViewVScroll.SetVisible(S != 0);
  if (S != 0) {
    ViewHScroll.Move(ViewPicture.Left(), menuH * P + scaleTop + ViewPicture.Height() + 40,
                     ViewPicture.Width());
    ViewVScroll.Move(scaleWidth - ViewVScroll.Width(), ViewPicture.Top(), ViewVScroll.Width(),
                     ViewPicture.Height());
  }
  const double y = menuH * P + scaleTop + ViewPicture.Height() + ViewHScroll.Height() * S + 40;
  F_MsgLine.Move(F_Xpos.Width() + ViewPicture.Left() + F_Ypos.Width(), y,
                 ViewPicture.Width() - (F_Xpos.Width() + F_Ypos.Width()));
  F_Xpos.Move(ViewPicture.Left(), y);
  F_Ypos.Move(F_Xpos.Width() + ViewPicture.Left(), y);
}

}  // namespace layed
