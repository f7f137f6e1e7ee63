// The main window's layout: every resize places the settings panel, the
// toolbox columns, the view, the scroll bars and the status row from the
// inner area and the three Preferences switches, keeps the window from
// shrinking below its design size and drops the view's backing copy.
#include "frame/app_registry.h"
#include "frame/system_tables.h"
#include "layout/data/view_state.h"
#include "layout/editing/command_state.h"
#include "layout/window/laymain.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/errors.h"
#include "platform/runtime/win32/win32.h"

namespace layed {

void LAYMAIN::Form_Resize() {
  frame::PublishAppState(-1, Command().CommandState);
  ResizePending = -1;
  CloseViewContext();
  ViewCopyValid = 0;
  DiscardHighlight();
  if (ViewCopyBitmap != 0) {
    G_DeleteObject(ViewCopyBitmap, ViewCopyDC);
    ViewCopyBitmap = 0;
    ViewCopyDC = 0;
  }
  if (WindowState() == 1 && Command().CommandState != 0) {
    SetWindowState(0);  // raises the resize again
    return;
  }
  if (WindowState() == 1) {
    ToolboxHiddenByMinimize = true;  // the floating toolbox is hidden once it exists
    return;
  }
  ToolboxHiddenByMinimize = false;  // the floating toolbox shows again once it exists
  PortResizing = -1;
  try {
    PlaceControls();
  } catch (const rt::BasicError&) {
    // What was placed stays placed.
  }
  if (ResizeMuted != 0) {
    PortResizing = 0;
    ViewCopyValid = 0;
    return;
  }
  if (FirstResizePending != 0) {
    FirstResizePending = 0;
    View().viewCentreX = 0;
    View().viewCentreNegY = 0;
    SyncScrollBars(0, 0);
    View().viewZoom = frame::Tables().defaultZoom;
    UpdateZoomDisplay();
  }
  ViewCopyValid = 0;
  win::InvalidateRect(ViewPicture.hWnd(), nullptr, 1);
  PortResizing = 0;
}

void LAYMAIN::PlaceControls() {
  if (Height() < LoadHeight) SetHeight(LoadHeight);
  if (Width() < LoadWidth) SetWidth(LoadWidth);
  const double T = ToolbarShown, S = ScrollBarsShown, P = SettingsPanelShown;
  const double scaleLeft = ScaleLeft(), scaleTop = ScaleTop();
  const double scaleWidth = ScaleWidth(), scaleHeight = ScaleHeight();
  const double menuH = F_MenuPan.Height();

  F_MenuPan.SetTop(scaleTop);
  F_MenuPan.SetLeft(scaleLeft + 1);
  F_MenuPan.SetVisible(false);
  const double w0 = F_MenuPan.Width();
  F_MenuPan.SetWidth(scaleWidth - 1);
  const double r = w0 > 0 ? F_MenuPan.Width() / w0 : 1;
  rt::Control* const scaled[] = {&Label1,        &Label2,        &Label3,      &Label4,   &Label5,
                                 &Label6,        &Label7,        &F_TypeSize,  &F_NetH,   &ZoomCombo,
                                 &RedrawBtn,     &ZoomMode,      &GridCheck3D, &F_Tsizes, &F_GridSnap(0),
                                 &F_GridSnap(1), &F_GridSnap(2), &F_Tsize,     &F_Tgap,   &F_VpadStack,
                                 &F_Isizes,      &F_NetList};
  for (rt::Control* c : scaled) {
    c->SetWidth(c->Width() * r);
    c->SetLeft(c->Left() * r);
  }
  const double magnifierLeft =
      r * (cmdMagnify(0).Left() + cmdMagnify(0).Width() / 2) - cmdMagnify(0).Width() / 2;
  cmdMagnify(0).SetLeft(magnifierLeft);
  cmdMagnify(1).SetLeft(magnifierLeft);
  F_MenuPan.SetVisible(P != 0);

  F_FSIPan.SetWidth(F_FSI(1).Width() + 4);
  F_OSTPan.SetWidth(F_OST(1).Width() + 4);
  F_FSIPan.Move(scaleLeft + 1, menuH * P + scaleTop, F_FSIPan.Width(), scaleHeight - menuH * P);
  F_FSIPan.SetVisible(T != 0);
  F_OSTPan.Move(scaleLeft + 1 + F_FSIPan.Width() * T, menuH * P + scaleTop, F_OSTPan.Width(),
                scaleHeight - menuH * P);
  for (int32_t i = 0; i <= 10; ++i) {
    F_OST(i).SetLeft(1);
    F_FSI(i).SetLeft(1);
  }
  F_Busy.SetTop(F_FSIPan.Height() - F_Busy.Height());
  F_Busy.SetLeft((F_FSIPan.Width() - F_Busy.Width()) / 2);
  F_PicView.SetTop(-20);
  F_PicView.SetLeft(Width() - F_PicView.Width());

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
