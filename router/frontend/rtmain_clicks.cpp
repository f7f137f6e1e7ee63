// The road of a click in the router's view: the command states, the toolbar
// command executor binding the option buttons to engine commands, passes and
// dialogs, the single-pin fanout drag, box zoom and box copy, and the keys.
#include <array>
#include <cmath>
#include <cstdlib>

#include "frame/app_registry.h"
#include "frame/box_copy.h"
#include "frame/error_table.h"
#include "frame/menu_profile.h"
#include "frame/messages.h"
#include "frame/startup_defaults.h"
#include "frame/system_tables.h"
#include "frame/window_services.h"
#include "layout/data/view_state.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/basic/errors.h"
#include "platform/runtime/win32/screen.h"
#include "router/frontend/rtdefdll.h"
#include "router/frontend/rtglobal.h"
#include "router/frontend/rtmain.h"
#include "router/frontend/rtshr.h"
#include "router/strategies/dialogs/parameter_dialogs.h"

namespace layrt {

namespace {

// Bound for every clicked board coordinate on both sides of zero. Its double, 440000000, still
// fits an int32_t, so the difference of two clamped points can't overflow.
constexpr int32_t kWorld = 220000000;

int32_t Clamp(int32_t v) { return v > kWorld ? kWorld : v < -kWorld ? -kWorld : v; }

// A pass's share of routed connections as a whole number; a pass that left
// a connection unrouted is never shown complete.
double ShownShare(double share) {
  // A share of 99.7 rounds to 100 but is shown as 99, while an exact 100 stays 100. A negative
  // share passes through rounded, so a pass's negative result stays visible.
  const double p = rt::Round(share);
  return p >= 100 && share < 100 ? 99 : p;
}

// The share of the board's connections the engine holds routed.
double RoutedShare() {
  // A board without connections gives 0 rather than a division by zero. Multiplying by 100.0 moves
  // the sum to double before the division, so the fraction is kept: 1 of 8 gives 12.5.
  int32_t total = 0, routed = 0;
  engine::LRT_GetNumberOfPairsAndRouted(&total, &routed);
  return total > 0 ? routed * 100.0 / total : 0;
}

// The nearest multiple of the grid, halves away from zero.
int32_t Snapped(int32_t c, int32_t grid) {
  // The half step takes the sign of c because the integer division below cuts toward zero. With a
  // grid of 10, 37 becomes 42 and then 40, and -37 becomes -42 and then -40. The grid must not be
  // 0; SnapRouterPoint checks that before calling.
  const double half = (c < 0 ? -1.0 : c > 0 ? 1.0 : 0.0) * grid / 2.0;
  const int64_t n = static_cast<int64_t>(rt::Round(c + half)) / grid;
  return static_cast<int32_t>(n * grid);
}

}  // namespace

void RTMAIN::EnablePanels(bool enabled) {
  for (rt::Control* c : std::initializer_list<rt::Control*>{&M_Edit, &M_File, &F_FSIPan, &F_OSTPan})
    c->SetEnabled(enabled);
  // The strategy menu needs a loaded board as well, so enabling the panels in group "Not Loaded"
  // leaves it disabled.
  M_Strategy.SetEnabled(enabled && ToolbarGroup == kGroupLoaded);
}

// Entry point of a click: the pixel position becomes a board point, and the command state decides
// whether the point finishes a running state, cancels it or starts a new command. Button 1 does
// this, button 2 recentres the view.
void RTMAIN::ViewPicture_MouseUp(int16_t button, int16_t, float x, float y) {
  if (ResizePending != 0) return;
  while (ViewContextDepth > 0) CloseViewContext();
  if (frame::IsViewLocked() != 0) return;
  ComboClickMuted = 0;
  // The raw pixel position is kept beside the board point because a box copy takes its corners in
  // view pixels, not in board units.
  Rx = x;
  Ry = y;
  try {
    OpenRouterViewContext();
    RemoveViewPortCursor();
    std::array<int32_t, 2> p{static_cast<int32_t>(rt::Round(x)), static_cast<int32_t>(rt::Round(y))};
    // Converts the pair in place, so from here on p holds board coordinates, which are clamped
    // before anything else uses them.
    G_DPtoLP(p.data());
    p = {Clamp(p[0]), Clamp(p[1])};
    if (button == 1) {
      CursorX = p[0];
      CursorY = p[1];
      F_Busy.SetVisible(true);
      F_Busy.Refresh();
      // States 1 to 99 and 201 to 249 take the point as their end, so a fanout drag (10) or a box
      // (99) finishes here. States 101 to 199 are cancelled by the click, and idle (0) falls
      // through to the dispatch.
      if ((CommandState >= 1 && CommandState <= 99) || (CommandState >= 201 && CommandState <= 249)) {
        // The picture is disabled while the state finishes, so it takes no further clicks until
        // the work is done.
        ViewPicture.SetEnabled(false);
        FinishStateAtPoint(p[0], p[1]);
        ViewPicture.SetEnabled(true);
      } else if (CommandState >= 101 && CommandState <= 199) {
        ViewPicture.SetEnabled(false);
        CancelPointState();
        ViewPicture.SetEnabled(true);
      } else {
        DispatchViewClick(p[0], p[1]);
        // The command may have closed the window. Leaving at once keeps the lines below from
        // touching controls of an unloaded window.
        if (!Loaded()) return;
      }
      F_Busy.SetVisible(false);
      // BoxCursor is -1 from the first corner of a box to its end; during that time the cursor is
      // left alone.
      if (BoxCursor != -1) frame::SetViewCursor(ViewPicture, -1);
      if (Run().BoardLoaded && Settings().ratsnestNet == 1) {
        engine::LRT_ChangeSelectedNet(p[0], p[1]);
        // The engine draws the net's lines only on an open context, which the
        // click has closed: the view is drawn afresh with them.
        if (CommandState == kStateIdle) RedrawView();
      }
      EnableView();
    } else if (button == 2) {
      engine::LG_DeleteMF();
      CloseViewContext();
      layed::View().viewCentreX = p[0];
      // The view stores its vertical centre negated, so a click at y = 2000 gives -2000. The
      // scroll bars get the same sign.
      layed::View().viewCentreNegY = -p[1];
      SyncScrollBars(p[0], -p[1]);
      RedrawView();
    } else {
      CloseViewContext();
    }
  } catch (const rt::BasicError&) {
    // A runtime error ends the click quietly, but the view context must still be closed. The
    // host's close request below is then checked as after a normal click.
    CloseViewContext();
  }
  CloseIfHostAsked();
}

// Starts whatever the click means when no state is running. A pending box zoom goes first, then a
// pending box copy, and the pressed toolbar option comes last, so a box request is never taken as
// a routing command.
void RTMAIN::DispatchViewClick(int32_t x, int32_t y) {
  CloseViewContext();
  // This check comes before the panels are disabled, so the early return leaves them usable.
  if (frame::AnotherAppBusy()) return;
  RefreshPending = 0;
  EnablePanels(false);
  M_Strategy.SetEnabled(false);
  if (BoxZoomPending != 0) {
    // The zoom request is cleared at the first corner, while BoxCopyPending stays set through the
    // box. FinishStateAtPoint uses that difference to tell a copy from a zoom at the second
    // corner.
    BoxZoomPending = 0;
    SelectionBox.firstX = x;
    SelectionBox.firstY = y;
    EnterRouterState(kStateBox);
  } else if (BoxCopyPending != 0) {
    SelectionBox.firstX = x;
    SelectionBox.firstY = y;
    BoxPixelCorners[0] = static_cast<int32_t>(rt::Round(Rx));
    BoxPixelCorners[1] = static_cast<int32_t>(rt::Round(Ry));
    EnterRouterState(kStateBox);
  } else if (ToolbarGroup == kGroupLoaded) {
    ExecuteToolCommand(x, y);
    if (!Loaded()) return;
    if (CommandState == kStateToolCommand) CommandState = kStateIdle;
  }
  // If the click opened a box or a fanout drag, the panels stay disabled until FinishStateAtPoint
  // enables them again.
  if (CommandState == kStateIdle) EnablePanels(true);
  if (RefreshPending != 0) RefreshRouterViewCopy();
  ReplayMouseMove();
}

void RTMAIN::EnterRouterState(int32_t state) {
  CommandState = state;
  // Lets the next SnapRouterPoint call take its point unsnapped and unconditionally, so the first
  // feedback is drawn even if the pointer hasn't moved.
  NoSnap = -1;
  OpenRouterViewContext();
  if (state == kStateBox) BoxCursor = -1;
  CloseViewContext();
}

// Runs one pass or list for a pressed option. The two lambdas frame a pass: stop request cleared
// and running flag set before it; flags reset, view redrawn and button released after it. Options
// 3 and 8 do nothing.
void RTMAIN::RunPassOption(int32_t option) {
  RunState& run = Run();
  auto before = [&] {
    run.StopRequested = false;
    run.PassRunning = 1;
  };
  auto after = [&] {
    run.StopRequested = false;
    run.PassRunning = 0;
    ViewPicture.SetMousePointer(kDefaultPointer);
    RedrawView();
    ReleaseOption(option);
  };
  const std::string completed = frame::GetMessageText(" % of connections completed.", "165");
  switch (option) {
    case 0:
      before();
      RunFanoutPass();
      ShowStatusLine(frame::GetMessageText("Preroute fanouts completed. ", "16179"));
      after();
      break;
    case 1: {
      before();
      // The shown share comes from the autoroute pass alone; the test and cleanup passes after it
      // don't alter the number.
      const double p = ShownShare(RunAutoroutePass());
      bool stopped = run.StopRequested;
      if (!stopped) RunTestPass();
      // A stop during any pass is gathered here and skips the passes that follow. It must be read
      // before after(), which clears the request.
      stopped = stopped || run.StopRequested;
      if (!stopped) RunCleanupPass();
      stopped = stopped || run.StopRequested;
      LastPercentage = static_cast<int32_t>(p);
      ShowStatusLine((stopped ? frame::GetMessageText("Autorouting interrupted. ", "1625")
                              : frame::GetMessageText("Autorouting finished. ", "1624")) +
                     rt::Format(p, "0.00") + completed);
      after();
      break;
    }
    case 2: {
      // Via reduction routes no connection: the share shown is the board's,
      // not the pass's progress, and a stopped pass keeps its own line.
      before();
      const double reduced = RunViaReducePass();
      // Read before the cleanup pass, which runs even after a stop, so the message tells how the
      // via reduction itself ended.
      const bool stopped = run.StopRequested;
      RunCleanupPass();
      // A negative result of the pass is kept; otherwise the engine's count is used. With 45 of 60
      // connections routed, the line shows 75.
      const double p = ShownShare(reduced < 0 ? reduced : RoutedShare());
      LastPercentage = static_cast<int32_t>(p);
      if (stopped)
        ShowStatusLine(frame::GetMessageText("Removing Vias. Completed: ", "16196") +
                       rt::Format(reduced, "0.00") +
                       frame::GetMessageText(" %. Process Interrupted.", "166"));
      else
        ShowStatusLine(frame::GetMessageText("Removing Vias finished.", "16194") + rt::Format(p, "0.00") +
                       completed);
      after();
      break;
    }
    case 4:
      before();
      RunCleanupPass();
      after();
      break;
    case 5:
      before();
      RunTestPass();
      after();
      break;
    case 6:
      before();
      RunOptimizePass();
      after();
      break;
    case 7:
      ShowUnroutedList();
      if (Loaded()) ReleaseOption(option);
      break;
    case 9:
      // Cleared first so that the test after the pass sees only what this mitering did. If the
      // flag is set then, the window switches to group "Not Loaded".
      run.RoutingClosed = false;
      RunMiterPass();
      ReleaseOption(option);
      if (run.RoutingClosed) {
        ViewPicture.SetMousePointer(kDefaultPointer);
        RedrawView();
        M_Strategy.SetEnabled(false);
        M_FSI_Click(kGroupNotLoaded);
      }
      break;
    default: break;
  }
}

// Binds the selected toolbox function and its pressed option to an engine command, a pass or a
// dialog. Without a pressed option it returns before asking for a refresh of the view's copy.
void RTMAIN::ExecuteToolCommand(int32_t x, int32_t y) {
  int32_t total = 0, routed = 0;
  engine::LRT_GetNumberOfPairsAndRouted(&total, &routed);
  const int32_t function = frame::ToolboxModes()[static_cast<size_t>(ToolbarGroup)].SelectedFunction;
  const int32_t option = PressedOption();
  if (option < 0) return;
  RunState& run = Run();
  const bool onBoard = IsPointOnBoard(x, y);
  // Shared by plain routing of a component and by rip-up and reroute. The running flag is set only
  // around the engine work, and a stop request is dropped at both ends, so it can't reach the next
  // command.
  auto routeComponent = [&] {
    run.StopRequested = false;
    run.PassRunning = 1;
    RouteComponentAt(x, y);
    run.StopRequested = false;
    run.PassRunning = 0;
    ViewPicture.SetMousePointer(kDefaultPointer);
  };
  switch (function) {
    case 0:
      ShowParameterDialog(option);
      // The host's "EX" may have closed the window while the dialog was up:
      // touching it now would load it again.
      if (!Loaded()) return;
      ReleaseOption(option);
      break;
    case 1:
      CommandState = kStateToolCommand;
      // Function 1 works only in this variant and on a point inside the board; otherwise the click
      // passes with no effect.
      if (!VelmoraVariant || !onBoard) {
      } else if (option == 0) {
        engine::LRT_RoutOneTrace(x, y);
      } else if (option == 1) {
        engine::LRT_DelRoutOneTrace(x, y);
      } else if (option == 2) {
        routeComponent();
      } else if (option == 3) {
        // The count was taken at the start of the method. With nothing routed on the board there
        // is nothing to rip up, so the component isn't rerouted either.
        if (routed > 0) {
          run.StopRequested = false;
          run.PassRunning = 1;
          // The routes of nets left out of routing stay: nothing would
          // route them again.
          engine::LRT_RipUpOneComponent(x, y);
          routeComponent();
        }
      } else if (option == 5) {
        engine::LRT_PrerouteFanOutOneComponent(x, y);
      } else if (option == 6) {
        engine::LRT_PrerouteFanNet(x, y);
      } else if (option == 7) {
        engine::LRT_ChangeSelectedNet(x, y);
        const int32_t pin = engine::LRT_GetReallyPointCoordinate(x, y);
        // Idle is set first, and the drag starts only if the pin passes the check. The drag state
        // then survives the reset at the end of this case, which touches kStateToolCommand alone.
        CommandState = kStateIdle;
        if (engine::LRT_CheckNodeBySMD(pin) != 0) {
          FanoutStartX = x;
          FanoutStartY = y;
          EnterRouterState(kStateFanoutDrag);
        }
      }
      // A command at a board point changes the routes as a pass does: the
      // window's close then asks what becomes of them, and the view shows
      // them.
      if (VelmoraVariant && onBoard && option != 7) {
        run.ResultsChanged = true;
        RedrawView();
      }
      if (CommandState == kStateToolCommand) CommandState = kStateIdle;
      break;
    case 2:
      CommandState = kStateToolCommand;
      RunPassOption(option);
      if (CommandState == kStateToolCommand) CommandState = kStateIdle;
      break;
    case 6:
      CommandState = kStateToolCommand;
      if (!VelmoraVariant) {
      } else if (option == 3) {
        // Deleting all fanouts needs no board point, so it is tested before onBoard. Answering no
        // leaves the option pressed and the routes untouched.
        if (frame::AskYesNo(frame::GetMessageText("Delete all fanouts ?", "16306"))) {
          run.PassRunning = 1;
          run.StopRequested = false;
          DeleteAllFanouts();
          ShowStatusLine(frame::GetMessageText("Delete fanouts completed. ", "1659"));
          run.PassRunning = 0;
          run.StopRequested = false;
          ReleaseOption(option);
          RedrawView();
        }
      } else if (onBoard) {
        run.ResultsChanged = true;
        if (option == 0) engine::LRT_DeleteOneTrace(x, y);
        if (option == 1) engine::LRT_DeleteOneComponent(x, y);
        if (option == 4) engine::LRT_DeleteCompFanOut(x, y);
        if (option == 5) engine::LRT_DeleteNetFanOut(x, y);
        if (option == 6) engine::LRT_DeleteSingleFanOut(x, y);
        RedrawView();
      }
      CommandState = kStateIdle;
      break;
    default: break;
  }
  // Tells DispatchViewClick to refresh the view's copy once the command is done.
  RefreshPending = -1;
}

// Draws the feedback of a running state at the pointer. A cancelled box sets EndRequest, and the
// state is then finished here without a click.
void RTMAIN::DrawStateFeedback(int32_t flags, int32_t x, int32_t y) {
  EndRequest = 0;
  if (CommandState == kStateFanoutDrag) {
    CloseViewContext();
    engine::LRT_DrawMetaFile(FanoutStartX, FanoutStartY, x, y);
  } else if (CommandState == kStateBox) {
    DrawBoxRubberBand(flags, x, y);
  }
  if (EndRequest != 0) {
    OpenRouterViewContext();
    FinishStateAtPoint(x, y);
  }
}

void RTMAIN::DrawBoxRubberBand(int32_t flags, int32_t x, int32_t y) {
  // Escape toggles this button in Form_KeyDown. Finding it pressed cancels the box; the button is
  // released at once so the next box doesn't start cancelled.
  if (F_OST(10).Value()) {
    EndRequest = -1;
    F_OST(10).SetValue(false);
    return;
  }
  // Bit 1 of the flags skips the snapping. Otherwise nothing is redrawn while the pointer stays on
  // the same grid point.
  if ((flags & 1) == 0) {
    int32_t unchanged = 0;
    SnapRouterPoint(unchanged, x, y);
    if (unchanged != 0) {
      CloseViewContext();
      return;
    }
  }
  SelectionBox.secondX = x;
  SelectionBox.secondY = y;
  // The extents are signed and lead from the moving corner back to the first: first x 100 and
  // second x 400 give -300. The rectangle is drawn from the second corner with them, and the
  // message shows their absolute values.
  SelectionBox.extentX = SelectionBox.firstX - x;
  SelectionBox.extentY = SelectionBox.firstY - y;
  RemoveViewPortCursor();
  const int32_t scale = layed::View().viewZoom;
  G_OpenMF(ViewPicture.hDC());
  G_SetDrawMode(layed::View().drawFlags + 0x24);
  G_SetWidth(1);
  G_SetStyle(0);
  // Marks the moving corner with a square centred on it. Its size grows with viewZoom: at 50 the
  // half side is 200 board units and the side 400.
  G_Rectangle(x - 4 * scale, y - 4 * scale, 8 * scale, 8 * scale, 0);
  G_Rectangle(x, y, SelectionBox.extentX, SelectionBox.extentY, 0);
  RubberBandMetafile = G_CloseMF();
  G_PlayEnhMetaFile(ViewPicture.hDC(), RubberBandMetafile);
  CloseViewContext();
  SetRouterMessageLine(frame::GetMessageText("Block: ", "99248") +
                       frame::LengthNumber(std::abs(static_cast<double>(SelectionBox.extentX))) + " x" +
                       frame::FormatLength(std::abs(static_cast<double>(SelectionBox.extentY))));
}

void RTMAIN::FinishStateAtPoint(int32_t x, int32_t y) {
  RemoveViewPortCursor();
  CloseViewContext();
  const int32_t state = CommandState;
  // The state is saved and reset before the work, so the redraws below already run with the window
  // idle.
  CommandState = kStateIdle;
  if (state == kStateFanoutDrag) {
    engine::LG_PlayMF();
    engine::LG_DeleteMF();
    engine::LRT_PrerouteFanSingleFree(FanoutStartX, FanoutStartY, x, y);
    Run().ResultsChanged = true;
    // With EndRequest set the box was cancelled: neither copy nor zoom runs, but the cleanup below
    // still does.
    RedrawView();
  } else if (state == kStateBox && EndRequest == 0) {
    if (BoxCopyPending != 0) {
      BoxCopyPending = 0;
      BoxPixelCorners[2] = static_cast<int32_t>(rt::Round(Rx));
      BoxPixelCorners[3] = static_cast<int32_t>(rt::Round(Ry));
      frame::CopyViewBoxToClipboard(ViewPicture, BoxPixelCorners);
    } else {
      ZoomRouterToBox();
    }
  }
  EndRequest = 0;
  F_MsgLine.SetCaption("");
  EnablePanels(true);
  frame::SetViewCursor(ViewPicture, -1);
  BoxCursor = 0;
  RefreshRouterViewCopy();
}

// Drops a state without running an engine command or using the clicked point, then gives back the
// menus, the function panel and the cursor.
void RTMAIN::CancelPointState() {
  CloseViewContext();
  CommandState = kStateIdle;
  EndRequest = 0;
  F_MsgLine.SetCaption("");
  for (rt::Control* c : std::initializer_list<rt::Control*>{&M_Edit, &M_File, &F_FSIPan}) c->SetEnabled(true);
  frame::SetViewCursor(ViewPicture, -1);
  BoxCursor = 0;
}

void RTMAIN::SnapRouterPoint(int32_t& unchanged, int32_t& x, int32_t& y) {
  unchanged = 0;
  // The exemption from snapping holds for one call. The raw point is still remembered, so the next
  // call compares against it.
  if (NoSnap != 0) {
    NoSnap = 0;
    LastSnappedX = x;
    LastSnappedY = y;
    return;
  }
  // A snap grid of 0 means no snapping.
  const int32_t grid = frame::Tables().snapStep;
  if (grid > 0) {
    x = Snapped(x, grid);
    y = Snapped(y, grid);
  }
  // With a grid of 10, moves to 37 and then 42 both snap to 40; the second reports unchanged and
  // the caller can skip its drawing.
  if (x == LastSnappedX && y == LastSnappedY) {
    unchanged = 1;
    return;
  }
  LastSnappedX = x;
  LastSnappedY = y;
}

void RTMAIN::Form_KeyDown(int16_t& keyCode, int16_t shift) {
  constexpr int16_t kShift = 1;
  ComboClickMuted = -1;
  // Combinations with Ctrl (2) or Alt (4) are left to others, with keyCode untouched.
  if ((shift & 6) != 0) return;
  if (keyCode == 27) {
    F_OST(10).SetValue(!F_OST(10).Value());
    keyCode = 0;
    return;
  }
  rt::Control* active = nullptr;
  // If reading the active control fails, the pointer stays null and the keys act as if the view
  // had the focus. Any other focused control keeps its keys.
  RT_TRY(active = ActiveControl());
  if (active != nullptr && active != &ViewPicture) return;
  if ((shift & kShift) != 0) {
    switch (keyCode) {
      case 'U': ZoomRouterView(0); break;
      case 'D': ZoomRouterView(1); break;
      case 'V': ZoomRouterView(-1); break;
      case 'B':
        // Only notes the request; the box begins with the next click, in DispatchViewClick.
        BoxZoomPending = -1;
        SetRouterMessageLine(frame::GetMessageText("Select Box Zoom Area", "991172"));
        break;
      case 'S':
        BoxCopyPending = -1;
        SetRouterMessageLine(frame::GetMessageText("Select Box Copy Area", "991171"));
        break;
      default: return;
    }
    keyCode = 0;
    return;
  }
  // F1 to F11 have codes 112 to 122 and toggle options 0 to 10, so F3 (114) toggles option 2. A
  // disabled option stays as it is, but the key is consumed all the same.
  if (keyCode >= 112 && keyCode <= 122) {
    rt::SSRibbon& b = F_OST(keyCode - 112);
    if (b.Enabled()) b.SetValue(!b.Value());
    keyCode = 0;
    ReplayMouseMove();
  }
}

}  // namespace layrt
