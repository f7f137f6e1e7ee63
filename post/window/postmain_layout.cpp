// The post-processor window's layout: every resize drops the cached view,
// keeps the window at least at its load size and places the panel, ribbons,
// view, scroll bars and status row; the first one after start-up sets the
// default zoom.
#include "frame/app_registry.h"
#include "frame/startup_defaults.h"
#include "frame/system_tables.h"
#include "layout/data/view_state.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/errors.h"
#include "platform/runtime/win32/win32.h"
#include "post/services/layout_drawing.h"
#include "post/window/postmain.h"

namespace layps {

namespace {

constexpr int32_t kMinimised = 1;
constexpr int32_t kFallbackZoom = 12700;

}  // namespace

void POSTMAIN::Form_Resize() {
  frame::PublishAppState(-1, EditState);
  ResizePending = -1;  // mouse events wait for the next paint
  DropViewForResize();
  RemoveRubberBand();
  if (WindowState() == kMinimised && EditState != 0) SetWindowState(0);  // raises the resize again
  if (WindowState() == kMinimised) return;
  SkipNextPaint = -1;
  try {
    if (Height() < MinimumHeight) SetHeight(MinimumHeight);
    if (Width() < MinimumWidth) SetWidth(MinimumWidth);
    PlaceViewControls(ToolbarShown, ScrollBarsShown, SettingsPanelShown,
                      {&Label1, &Label2, &Label3, &Label4, &Label5, &Label6, &F_Tsize});
  } catch (const rt::BasicError&) {
    // What was placed stays placed.
  }
  if (StartupPositioning != 0) {
    SkipNextPaint = 0;
    return;
  }
  FinishViewResize(FirstResizePending, kFallbackZoom);
  SkipNextPaint = 0;
}

void POSTMAIN::FillLineSizeList() {
  F_Tsizes.Clear();
  for (const int32_t width : frame::Tables().lineWidthList) F_Tsizes.AddItem(frame::FormatLength(width));
  F_Tsizes.SetText(frame::FormatLength(LayoutDrawing().lineWidth));
}

void POSTMAIN::ToggleLayoutSwitch(int32_t& shown, rt::Menu& menu) {
  shown = shown != 0 ? 0 : 1;
  menu.SetChecked(shown != 0);
  Form_Resize();
}

}  // namespace layps
