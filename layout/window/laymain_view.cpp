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
#include "layout/editing/editing_services.h"
#include "layout/editing/state_steps.h"
#include "layout/modes/nets_mode.h"
#include "layout/modes/placement_cells.h"
#include "layout/verify/layntest.h"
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
  DrawCommandHighlights(state);
  if (NetTest().UnroutesShown != 0) DrawAllNetTestHighlights(4);
  if (NetHighlightMetafile != 0) G_PlayEnhMetaFile(ViewPicture.hDC(), NetHighlightMetafile);
  RedrawNonOrthogonalTraces();
  CloseViewContext();
  const int32_t mode = Command().EditMode;
  if ((mode == 7 || mode == 8) && !F_OST(10).Value()) DrawPlacementPatterns();
  if (const PlacementPatternState& p = PlacementPatterns(); p.menuPattern >= 1 && p.menuPattern <= 4)
    ShowPlacementCells(p.menuPattern, p.shownPatternSolder);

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
  KeepNetTestWindowOnTop();
  RedrawBusy = 0;
  v.viewChanged = 0;
  ResizePending = 0;
}

// The move road: the coordinates readout when no command cursor is shown,
// then a pending request is stepped, or the command's rubber band drawn.
void LAYMAIN::ViewPicture_MouseMove(int16_t, int16_t shift, float x, float y) {
  PortHasMouse = 0;
  if (ResizePending != 0 || Command().MouseMoveHold != 0) return;
  // Only while a picture has the focus; a failure to ask counts as one.
  const rt::Control* active = nullptr;
  RT_TRY(active = ActiveControl());
  if (active != nullptr && dynamic_cast<const rt::PictureBox*>(active) == nullptr) return;
  if (frame::IsViewLocked() != 0) return;
  while (ViewContextDepth > 0) CloseViewContext();
  while (ViewPortContextDepth > 0) CloseViewPortContext();
  ComboClickMuted = 0;
  CommandFlags& c = Command();
  frame::PublishAppState(-1, c.CommandState);
  if (c.CommandCursor != 0) RT_TRY(frame::SetViewCursor(ViewPicture, 0));
  Rx = x;
  Ry = y;
  const std::array<int32_t, 2> p = ViewPoint(x, y);
  if (c.CommandCursor != -1) ShowCursorCoordinates(p[0], p[1]);
  CursorX = p[0];
  CursorY = p[1];
  if (c.EndRequest != 0 || c.ActionRequest != 0 || c.ModifyRequest != 0) {
    int32_t px = CursorX;
    int32_t py = CursorY;
    StepCommandState(px, py);
    // The host may have closed the window during a dialog of the step.
    if (!Loaded()) return;
  } else if (c.CommandState != 0) {
    DrawDragFeedback(shift, CursorX, CursorY);
    if (!Loaded()) return;
  } else {
    CloseViewContext();
    if (HintShown != 0) {
      SetMessageLine(frame::ToolboxModes()[static_cast<size_t>(c.EditMode)].Hint);
      HintShown = 0;
    }
  }
  ShowViewPortCursor(CursorX, CursorY);
}

// The click road: the right button centres the view; a left click steps the
// command in progress or goes to the edit mode's handler.
void LAYMAIN::ViewPicture_MouseUp(int16_t button, int16_t, float x, float y) {
  if (ResizePending != 0) return;
  while (ViewContextDepth > 0) CloseViewContext();
  if (frame::IsViewLocked() != 0) return;
  CommandFlags& c = Command();
  c.PickOnEntry = 0;
  ComboClickMuted = 0;
  frame::PublishAppState(-1, c.CommandState);
  Rx = x;
  Ry = y;
  const std::array<int32_t, 2> p = ViewPoint(x, y);
  RemoveHighlight();
  // The right button centres the view at the clamped point and never
  // reaches the command or the mode.
  if (button != 1) {
    CloseViewContext();
    if (button == 2) {
      View().viewCentreX = p[0];
      View().viewCentreNegY = -p[1];
      SyncScrollBars(View().viewCentreX, View().viewCentreNegY);
      RedrawView();
    }
    EnableView();
    return;
  }
  int32_t px = p[0];
  int32_t py = p[1];
  F_Busy.SetVisible(true);
  F_Busy.Refresh();
  const int32_t s = c.CommandState;
  const auto step = [this](void (*run)(int32_t&, int32_t&), int32_t& sx, int32_t& sy) {
    ViewPicture.SetEnabled(false);
    run(sx, sy);
    if (Loaded()) ViewPicture.SetEnabled(true);
  };
  if ((s >= 1 && s <= 99) || (s >= 201 && s <= 249)) {
    step(StepCommandState, px, py);
    if (c.RedispatchClick != 0) DispatchModeClick(px, py);
  } else if (s >= 101 && s <= 199) {
    step(StepNetPickState, px, py);
  } else {
    DispatchModeClick(px, py);
    if (Loaded() && c.PickOnEntry != 0) step(StepNetPickState, px, py);
  }
  // The host may have closed the window during a dialog of the click.
  if (!Loaded()) return;
  F_Busy.SetVisible(false);
  F_Busy.Refresh();
  if (c.CommandCursor == 0) RT_TRY(frame::SetViewCursor(ViewPicture, -1));
  EnableView();
}

// The marks of the command in hand that a full redraw must put back.
void LAYMAIN::DrawCommandHighlights(int32_t state) {
  switch (state) {
    case 15:
    case 17:
      if (Current().ComponentSelectionStep != 3) HighlightComponentSelection();
      break;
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
}

}  // namespace layed
