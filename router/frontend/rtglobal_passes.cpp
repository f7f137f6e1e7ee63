// The passes: each drives one engine operation a step per call, shows its
// progress, lets the window's messages through between steps so that Stop
// can be pressed, and ends when the engine is done, a step fails or Stop
// was pressed.
#include <string>

#include "frame/error_table.h"
#include "frame/messages.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/win32/screen.h"
#include "router/frontend/rtdefdll.h"
#include "router/frontend/rtglobal.h"
#include "router/frontend/rtmain.h"

namespace layrt {

namespace {

std::string Msg(const char* text, const char* number) { return frame::GetMessageText(text, number); }
std::string F(double x) { return rt::Format(x, "0.00"); }
std::string N(int32_t n) { return rt::Str(n); }

RTMAIN& Window() { return rt::Default<RTMAIN>(); }

// Start of a pass: the hourglass, and Stop shown for a pass the user or a
// strategy started.
void BeginPass() {
  Window().ViewPicture.SetMousePointer(kHourglassPointer);
  // InterpretStrategy sets PassRunning to 1 before it carries out a command, so the button appears
  // for strategy passes as well.
  if (Run().PassRunning == 1) Window().StopButt.SetVisible(true);
}

// StopRequested is left as it is: InterpretStrategy looks at it after reading the next command and
// ends the whole run, not just this pass.
void EndPass() {
  Window().ViewPicture.SetMousePointer(kDefaultPointer);
  Window().StopButt.SetVisible(false);
}

// The window's messages once, then whether Stop was pressed.
bool StopPressed() {
  // Handlers run inside this call, among them the host's close command, which sets StopRequested
  // itself while a pass is running. Run state read before the call may be out of date after it.
  rt::DoEvents();
  return Run().StopRequested;
}

// Reports only; the pointer and the Stop button remain for the caller to put back with EndPass.
void FailStep() {
  engine::LRT_CloseTempBuffer();
  FetchRouterError();
}

// The autoroute and via-reduction passes: T connections, R routed, F not.
double RunRoutingSteps(int32_t (*first)(int32_t*, int32_t*), int32_t (*next)(int32_t*, int32_t*),
                       const std::string& progressText, const std::string& interruptedText,
                       bool closeOnFirstFailure) {
  int32_t total = 1, routedBefore = 0;
  engine::LRT_GetNumberOfPairsAndRouted(&total, &routedBefore);
  // The total is a divisor below, so an empty board counts as one connection.
  if (total <= 0) total = 1;
  BeginPass();
  double routedSteps = 0, failedSteps = 0;
  // Completed counts the routed steps, predicted assumes that all connections not yet failed will
  // succeed. With 200 connections, 50 routed and 10 failed, this shows 25.00 completed and 95.00
  // predicted.
  auto progress = [&] {
    const double c = routedSteps * 100 / total;
    const double p = (total - failedSteps) * 100 / total;
    ShowStatusLine(progressText + F(p) + Msg(" %   Completed: ", "163") + F(c) + " %");
  };
  progress();
  int32_t routed = 0, done = 0;
  if (first(&routed, &done) == 0) {
    EndPass();
    if (closeOnFirstFailure) engine::LRT_CloseTempBuffer();
    FetchRouterError();
    // -1 tells the callers that nothing was routed, and they then leave ResultsChanged alone. A
    // failure in a later step still returns a percentage of 0 or more, as routes may have changed
    // by then.
    return -1;
  }
  // The call to first has already handled one connection, so the first turn skips next and goes
  // straight to the counting.
  bool firstStep = true;
  while (true) {
    if (!firstStep) {
      routed = 0;
      if (next(&routed, &done) == 0) {
        FailStep();
        break;
      }
      // Tested before the counting: the call that reports the end adds neither a routed nor a
      // failed connection.
      if (done == 1) break;
    }
    firstStep = false;
    if (routed == 1)
      routedSteps += 1;
    else
      failedSteps += 1;
    progress();
    if (StopPressed()) {
      engine::LRT_CloseTempBuffer();
      ShowStatusLine(interruptedText + F(routedSteps * 100 / total) + Msg(" %. Process Interrupted.", "166"));
      break;
    }
  }
  EndPass();
  return routedSteps * 100 / total;
}

// The fanout, delete-fanout and component passes: a count of steps.
void RunCountedSteps(int32_t (*step)(int32_t*), const std::string& startText, const std::string& progressText,
                     const std::string& endText) {
  ShowStatusLine(startText);
  int32_t count = 0;
  bool interrupted = false;
  while (true) {
    int32_t done = 0;
    if (step(&done) == 0) {
      FailStep();
      break;
    }
    // Unlike in the routing steps, the call that reports done is counted too: three calls with
    // done on the third give a count of 3.
    count += 1;
    if (done == 1) break;
    ShowStatusLine(progressText + Msg(" Completed: ", "99458") + N(count));
    if (StopPressed()) {
      engine::LRT_CloseTempBuffer();
      interrupted = true;
      break;
    }
  }
  ShowStatusLine(endText + N(count) + (interrupted ? Msg(" %. Process Interrupted.", "166") : "..."));
  // Set after a failure or Stop as well, since earlier steps may already have changed the board.
  Run().ResultsChanged = true;
}

}  // namespace

void ShowStatusLine(const std::string& text) {
  Window().F_MsgLineR.SetCaption(text + " ");
  // Repaints at once; a pass keeps the thread busy and would otherwise show the text only when it
  // next lets messages through.
  Window().F_MsgLineR.Refresh();
}

double RunAutoroutePass() {
  const double c = RunRoutingSteps(engine::LRT_RouteFirst, engine::LRT_RouteNext,
                                   Msg("Predicted completion: ", "16176"), Msg("Completed: ", "99458"), true);
  if (c >= 0) Run().ResultsChanged = true;
  return c;
}

// Rerouting connections to drop their vias changes the routes: the window's
// close then asks what becomes of them, also for routes the board was
// loaded with (not fixed) and a strategy's VIA REDUCE alone.
double RunViaReducePass() {
  const double c = RunRoutingSteps(engine::LRT_ViaReduceFirst, engine::LRT_ViaReduceNext,
                                   Msg("Removing Vias. Predicted completion: ", "16197"),
                                   Msg("Removing Vias. Completed: ", "16196"), false);
  if (c >= 0) Run().ResultsChanged = true;
  return c;
}

// Repeats the loop removal for as long as the engine answers 1 in again. Stop is looked at first,
// so a Stop during the last sweep is still shown as interrupted.
void RunCleanupPass() {
  BeginPass();
  int32_t pass = 1;
  bool interrupted = false;
  while (true) {
    ShowStatusLine(Msg(" Cleanup Pass number:", "1645") + N(pass) + "...");
    int32_t again = 0;
    if (engine::LRT_DeleteLoopsOfTraces(&again) == 0) {
      FetchRouterError();
      break;
    }
    if (StopPressed()) {
      interrupted = true;
      break;
    }
    if (again != 1) break;
    pass += 1;
  }
  ShowStatusLine(interrupted ? Msg(" Cleanup  - Interrupted.", "1644")
                             : Msg(" Cleanup Pass number:", "1645") + N(pass) + Msg(" finished.", "99689"));
  Run().ResultsChanged = true;
  EndPass();
}

void DeleteAllFanouts() {
  // Clears a Stop left from earlier. RunFanoutPass does not do this, because a strategy calls it
  // and a Stop pressed there must still end the run.
  Run().StopRequested = false;
  Window().ViewPicture.SetMousePointer(kHourglassPointer);
  if (engine::LRT_InitForFanOutRouting() != 0) {
    if (Run().PassRunning == 1) Window().StopButt.SetVisible(true);
    RunCountedSteps(engine::LRT_DeleteFanOutForComp, Msg("Deleting fanouts... ", "1664"),
                    Msg("Deleting fanouts: ", "1665"), Msg("Deleting fanouts completed: ", "1660"));
  }
  EndPass();
}

void RunFanoutPass() {
  Window().ViewPicture.SetMousePointer(kHourglassPointer);
  if (engine::LRT_InitForFanOutRouting() != 0) {
    if (Run().PassRunning == 1) Window().StopButt.SetVisible(true);
    RunCountedSteps(engine::LRT_PrepareFanOutForComp, Msg("Prerouting fanouts... ", "16185"),
                    Msg("Preroute fanouts: ", "16187"), Msg("Preroute fanouts completed: ", "16180"));
  }
  EndPass();
}

void RouteComponentAt(int32_t& x, int32_t& y) {
  Run().StopRequested = false;
  if (engine::LRT_InitForComponentRouting(x, y) != 0) {
    BeginPass();
    // The engine's step has two outputs and RunCountedSteps takes one, so the lambda drops routed.
    // The number shown is therefore connections tried, not connections routed.
    RunCountedSteps(
        [](int32_t* done) {
          int32_t routed = 0;
          return engine::LRT_RouteOneConnectFromComponent(&routed, done);
        },
        Msg("Routing component... ", "16209"), Msg("Route component: ", "16203"),
        Msg("Routing component completed: ", "16202"));
  }
  EndPass();
}

void RunOptimizePass() {
  int32_t total = 0, routed = 0;
  engine::LRT_GetNumberOfPairsAndRouted(&total, &routed);
  // With no routed connections there is nothing to optimize, and the percentage below would divide
  // by zero. The test comes first, so the engine is not even prepared in that case.
  if (routed == 0 || engine::LRT_InitForOptimization() == 0) return;
  BeginPass();
  const std::string text = Msg("Optimization pass. Completed: ", "16158");
  ShowStatusLine(text + F(0) + " %");
  int32_t steps = 0;
  while (true) {
    int32_t done = 0;
    if (engine::LRT_OptimizationNextPair(&done) == 0) {
      FailStep();
      break;
    }
    steps += 1;
    // The cast keeps the division from truncating: 40 steps of 160 routed connections give 25.00,
    // where whole numbers would give 0 up to the last step.
    const double p = static_cast<double>(steps) / routed * 100;
    ShowStatusLine(text + F(p) + " %");
    if (StopPressed()) {
      engine::LRT_CloseTempBuffer();
      ShowStatusLine(text + F(p) + Msg(" %. Process Interrupted.", "166"));
      break;
    }
    if (done != 0) break;
  }
  Run().ResultsChanged = true;
  EndPass();
}

// Tests the fanouts in one call, then the routed connections one by one. Connections that fail are
// not listed; they show only as the gap between the number tested and the number OK.
void RunTestPass() {
  if (!Run().BoardLoaded) return;
  ShowStatusLine(Msg(" Testing fanouts.. ", "16258"));
  int32_t result = 0, second = 0;
  if (engine::LRT_TestFanOut(&result, &second) == 0) {
    FailStep();
    return;
  }
  int32_t total = 0, routedBefore = 0;
  engine::LRT_GetNumberOfPairsAndRouted(&total, &routedBefore);
  if (routedBefore == 0) {
    ShowStatusLine(Msg(" No traces found for testing... ", "16150"));
    return;
  }
  if (engine::LRT_PrepareFirstNodeForTest() == 0) return;
  BeginPass();
  int32_t ok = 0;
  while (true) {
    int32_t routed = 0, done = 0;
    if (engine::LRT_TestNextTrace(&routed, &done) == 0) {
      FailStep();
      break;
    }
    if (routed == 1) ok += 1;
    const std::string text =
        Msg("Testing ", "16257") + N(routedBefore) + Msg(" connections.  Tested OK: ", "1651") + N(ok);
    ShowStatusLine(text);
    // Looked at before Stop, so a Stop pressed during the last connection leaves the finished
    // result on the status line.
    if (done == 1) break;
    if (StopPressed()) {
      engine::LRT_CloseTempBuffer();
      ShowStatusLine(text + Msg(" : Process Interrupted...", "1617"));
      break;
    }
  }
  Run().ResultsChanged = true;
  EndPass();
}

// Gives 0 both when the user declines and when the engine fails. Only 2 means that routing is
// closed, and on that result InterpretStrategy ends the run.
int32_t RunMiterPass() {
  const std::string question =
      Msg("Mitering terminates routing.", "16145") + "\r\n" + Msg("Execute? ", "16102");
  if (!frame::AskYesNo(question)) return 0;
  const bool fixedToo = frame::AskYesNo(frame::GetMessageText("Miter fixed traces?", ""));
  Window().ViewPicture.SetMousePointer(kHourglassPointer);
  ShowStatusLine(Msg("Mitering in progress ...", "99894"));
  // The argument is inverted: yes to mitering fixed traces sends 0, no sends 1.
  const int32_t result = engine::LRT_GlobalSmoothOfTraces(fixedToo ? 0 : 1);
  if (result == 0) {
    // The error is read before the board is closed, then BoardClosed puts the menus back to the
    // state without a board.
    FetchRouterError();
    engine::LRT_DBaseClose(0);
    // The engine holds no board any more: the window offers the load again.
    Run().BoardLoaded = false;
    Window().BoardClosed();
  }
  ShowStatusLine(Msg(" Mitering finished.", "16144"));
  if (result == 2) {
    Run().RoutingClosed = true;
    Run().ResultsChanged = true;
  }
  Window().ViewPicture.SetMousePointer(kDefaultPointer);
  return result;
}

}  // namespace layrt
