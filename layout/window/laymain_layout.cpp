// The main window's layout: every resize places the settings panel, the
// toolbox columns, the view, the scroll bars and the status row from the
// inner area and the three Preferences switches, keeps the window from
// shrinking below its design size and drops the view's backing copy.
#include "frame/app_registry.h"
#include "frame/system_tables.h"
#include "layout/data/view_state.h"
#include "layout/dialogs/qrtshort.h"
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
  // The floating toolbox stays on top of every window: it goes with the
  // minimised window and comes back with it while its entry is ticked.
  if (WindowState() == 1) {
    ToolboxHiddenByMinimize = true;
    HideFloatingToolbox();
    return;
  }
  if (ToolboxHiddenByMinimize && M_Short.Checked()) ShowFloatingToolbox();
  ToolboxHiddenByMinimize = false;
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
  PlaceViewControls(ToolbarShown, ScrollBarsShown, SettingsPanelShown,
                    {&Label1, &Label2, &Label3, &Label4, &Label5, &Label6, &Label7, &F_TypeSize, &F_Tsize,
                     &F_VpadStack, &F_Isizes});
  F_PicView.SetTop(-20);
  F_PicView.SetLeft(Width() - F_PicView.Width());
}

}  // namespace layed
