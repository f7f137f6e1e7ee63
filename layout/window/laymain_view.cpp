// The layout view: its drawing context, the full redraw in its Paint with
// the backing copy that answers a Paint without redrawing, the redraw
// requests, and the view's mouse moves and right-button centring.
#include <array>
#include <cstdlib>

#include "frame/app_registry.h"
#include "frame/menu_profile.h"
#include "frame/messages.h"
#include "frame/startup_defaults.h"
#include "frame/system_tables.h"
#include "frame/window_services.h"
#include "layout/data/view_state.h"
#include "layout/editing/command_state.h"
#include "layout/modes/placement_cells.h"
#include "layout/verify/net_test.h"
#include "layout/window/laymain.h"
#include "layout/window/view/whole_design.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/basic/errors.h"
#include "platform/runtime/user/user.h"
#include "platform/runtime/win32/screen.h"
#include "platform/runtime/win32/win32.h"

namespace layed {

namespace {

void ValidateView(rt::PictureBox& view) { win::ValidateRect(view.hWnd(), nullptr); }

}  // namespace

void LAYMAIN::RefreshViewCopy(bool keepToolboxOnTop) {
  (void)keepToolboxOnTop;  // the floating toolbox is put on top once it exists
  ValidateView(ViewPicture);
  PutOnTop(true);
  TakeViewCopy();
  PutOnTop(false);
  View().viewChanged = 0;
}

void LAYMAIN::DrawAllTexts(int32_t modeBits) {
  OpenViewContext();
  G_SetDrawMode(View().drawFlags | modeBits);
  T_DrawLayoutAllTexts(2);
  CloseViewContext();
  RefreshViewCopy(true);
}

void LAYMAIN::CheckGridDisplay() {
  const int32_t step = DrawViewGrid(ViewPicture);
  if (View().gridShown == 0) return;
  if (step == frame::Tables().gridStep) {
    SetMessageLine("");
    GridAdjusted = 0;
  } else {
    GridAdjusted = -1;
    rt::Beep();
    SetMessageLine(frame::GetMessageText(
        "Selected grid cannot be displayed in current precision. Grid adjusted", "991455"));
  }
  F_GridSnap(0).SetText(frame::FormatLength(step));
}

void LAYMAIN::ViewPicture_Paint() {
  ViewState& v = View();
  frame::PublishAppState(-1, Command().CommandState);
  v.viewChanged = 0;
  Command().MouseMoveHold = 0;
  if (PortResizing != 0) {
    PortResizing = 0;
    return;
  }
  if (RedrawBusy != 0) return;
  if (PaintFromViewCopy()) return;
  while (ViewContextDepth > 0) CloseViewContext();
  while (ViewPortContextDepth > 0) CloseViewPortContext();
  if (frame::IsViewLocked() != 0) return;

  RedrawBusy = -1;
  PutOnTop(true);
  frame::ClearPicture(ViewPicture);
  frame::ApplyLayerVisibility();
  SetMessageLine(frame::GetMessageText("Redraw in progress....", "991097"));
  if (G_GetThickPens() > 32) G_FreeThickPen(0, 0);
  ClampViewExtents();
  OpenViewContext();
  RemoveHighlight();
  DrawWholeDesign();

  const int32_t state = Command().CommandState;
  if (state == 72 || state == 79) HighlightSelectedItems();
  G_SetDrawMode(4);
  if (v.gridShown != 0) CheckGridDisplay();
  DrawMarkers();
  switch (state) {
    case 15:
    case 17: HighlightComponentSelection(); break;
    case 19:
      HighlightSplitPoints();
      DrawSelectedBranch(-1);
      break;
    case 24:
    case 39: HighlightSelectedTrace(); break;
    case 97: HighlightSwapGate(); break;
    case 98: HighlightSwapPin(); break;
    case 102: HighlightPickedNet(); break;
    default: break;
  }
  if (NetTest().UnroutesShown != 0) DrawAllNetTestHighlights(4);
  if (NetHighlightMetafile != 0) G_PlayEnhMetaFile(ViewPicture.hDC(), NetHighlightMetafile);
  DrawNonOrthogonalTraces(-1);
  CloseViewContext();
  const int32_t mode = Command().EditMode;
  if ((mode == 7 || mode == 8) && !F_OST(10).Value()) DrawPlacementPatterns();
  const int32_t pattern = PlacementPatterns().patternShown;
  if (pattern >= 1 && pattern <= 4) ShowPlacementCells(pattern, 0);

  if (v.redrawCancelled != 0) {
    SetMessageLine(frame::GetMessageText("Redraw Cancelled <F10>", "991096"));
    rt::Beep();
  } else if (GridAdjusted != 0) {
    SetMessageLine(frame::GetMessageText(
        "Selected grid cannot be displayed in current precision. Grid adjusted", "991455"));
  } else {
    SetMessageLine("");
  }
  v.redrawCancelled = 0;

  FinishFullPaint();
  PutOnTop(false);
  RedrawBusy = 0;
  v.viewChanged = 0;
  ResizePending = 0;
}

// What the view's mouse moves keep until the editing core's rubber bands and
// coordinate display exist: the pixel and the cursor point.
void LAYMAIN::ViewPicture_MouseMove(int16_t, int16_t, float x, float y) {
  PortHasMouse = 0;
  if (ResizePending != 0 || Command().MouseMoveHold != 0) return;
  if (frame::IsViewLocked() != 0) return;
  while (ViewContextDepth > 0) CloseViewContext();
  while (ViewPortContextDepth > 0) CloseViewPortContext();
  ComboClickMuted = 0;
  frame::PublishAppState(-1, Command().CommandState);
  Rx = x;
  Ry = y;
  const std::array<int32_t, 2> p = ViewPoint(x, y);
  if (Command().CommandCursorFlag != -1) ShowCursorCoordinates(p[0], p[1]);
  CursorX = p[0];
  CursorY = p[1];
  CloseViewContext();
  if (Command().CommandState == 0 && HintShown != 0) {
    SetMessageLine(frame::ToolboxModes()[static_cast<size_t>(Command().EditMode)].Hint);
    HintShown = 0;
  }
  ShowViewPortCursor(CursorX, CursorY);
}

void LAYMAIN::ViewPicture_MouseUp(int16_t button, int16_t, float x, float y) {
  if (ResizePending != 0) return;
  if (button == 2) CentreOnPixel(x, y);
  ComboClickMuted = 0;
  EnableView();
}

}  // namespace layed
