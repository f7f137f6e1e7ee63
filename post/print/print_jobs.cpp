/*
 * Prints a drawing as rows and columns of sheets by moving the centre of the view one step for
 * each sheet. PrintSheets works on its own copy of the scale record and calls `draw` once per
 * sheet. SetPrintBusy locks the main window before a run and frees it afterwards. A cancel reaches
 * both through the shared flag DrawCancelled.
 */
#include "post/print/print_jobs.h"

#include "frame/app_registry.h"
#include "frame/input_box.h"
#include "frame/library.h"
#include "frame/messages.h"
#include "frame/window_services.h"
#include "layout/data/view_state.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/basic/errors.h"
#include "platform/runtime/printer/printer.h"
#include "platform/runtime/win32/screen.h"

namespace layps {

int32_t& DrawCancelled() { return layed::View().redrawCancelled; }

void OrderSheetsAcross(PrintScaleRecord& r) {
  if (r.sheetsAcross == 1) {
    r.xStep = 0;
  } else if ((r.view.drawMode & KRN_DRAW_MIRRORED) != 0) {
    // A mirrored view starts at the far end and steps back. With 3 sheets, a step of 1000 and the
    // centre at 5000, the centres are 7000, 6000 and 5000.
    r.view.centreX = rt::ClampLng(r.view.centreX + (r.sheetsAcross - 1.0) * r.xStep);
    r.xStep = -r.xStep;
  }
}

void PrintSheets(const SheetHost& host, PrintScaleRecord r, const SheetPlan& plan,
                 const std::function<bool()>& draw) {
  rt::PrinterObject& printer = rt::Printer();
  OrderSheetsAcross(r);
  if (r.sheetsDown == 1) r.yStep = 0;
  const int32_t firstX = r.view.centreX;
  for (int32_t row = 1; row <= r.sheetsDown; ++row) {
    for (int32_t column = 1; column <= r.sheetsAcross; ++column) {
      *host.pauseWait = true;
      host.message(plan.sheetText);
      printer.Print("");
      G_OpenDC(printer.hDC(), r.view);
      const bool goOn = draw();
      G_CloseDC();
      if (!goOn) return;
      if (DrawCancelled() != 0) {
        // Throws away the unfinished document where the plan asks for it; otherwise the caller has
        // to deal with it.
        if (plan.abortOnCancel) win::AbortDoc(printer.hDC());
        return;
      }
      host.message(frame::GetMessageText("Printer Manager", "991080"));
      printer.NewPage();
      if (host.pauseChecked()) {
        // Ending the document lets the sheets so far come out before the paper is changed.
        if (plan.endDocBeforePause) printer.EndDoc();
        host.enableContinue(true);
        host.message(plan.pauseText);
        rt::WaitWhile(
            [&host] {
              // The abort key must also clear the wait flag, or the loop would go on waiting after
              // the cancel.
              if (frame::CheckAbortKey()) {
                DrawCancelled() = -1;
                *host.pauseWait = false;
              }
              return *host.pauseWait;
            },
            "Continue or Cancel of the print scheduler's paper change");
        host.enableContinue(false);
        if (DrawCancelled() != 0) return;
        host.message(plan.sheetText);
      }
      // Added as doubles and clamped, so a far offset cannot overflow the integer.
      r.view.centreX = rt::ClampLng(double(r.view.centreX) + r.xStep);
    }
    // Each row starts again from the first column's centre.
    r.view.centreX = firstX;
    r.view.centreY = rt::ClampLng(double(r.view.centreY) + r.yStep);
  }
}

void SetPrintBusy(const SheetHost& host, bool busy, const std::string& text) {
  host.message("");
  // Null when there is no main window; the run then goes on without locking one.
  rt::Form* main = frame::HasMainForm() ? &frame::MainForm().Window() : nullptr;
  if (busy) {
    frame::PublishAppState(-1, -1);
    rt::Screen().SetMousePointer(frame::kHourglass);
    if (main) main->SetEnabled(false);
    host.message(text);
  } else {
    if (DrawCancelled() != 0) host.message(frame::GetMessageText("Cancelled", "99390"));
    if (main) main->SetEnabled(true);
    rt::Screen().SetMousePointer(frame::kDefaultPointer);
    frame::PublishAppState(-1, 0);
  }
  // Cleared last, because the cancelled message above still reads it. Clearing it at the start too
  // keeps an old cancel from stopping a new run.
  DrawCancelled() = 0;
}

}  // namespace layps
