/*
 * Fetches the engine's text of unrouted connections when the form loads, shows it in a multi-line
 * box and copies that box to the clipboard on request. If the fetch returns 0, the router error is
 * fetched instead and the box text is not touched.
 */
#include "router/strategies/dialogs/rtunrout.h"

#include <array>

#include "frame/dialog_wiring.h"
#include "platform/runtime/win32/screen.h"
#include "router/frontend/rtdefdll.h"
#include "router/frontend/rtglobal.h"

namespace layrt {

namespace {

// The engine keeps the list within this buffer, its terminating NUL included.
constexpr size_t kListBuffer = 16000;

}  // namespace

RTUNROUT::RTUNROUT() : rt::Form("RTUNROUT") {
  SetCaption("Unrouted pairs:");
  SetTag("16272");
  SetBorderStyle(3);
  SetControlBox(false);
  SetMinButton(false);
  SetMaxButton(false);
  Move(0, 0, 6000, 5400);
  frame::PlaceControls({
      {ListFrame, "", "", 120, 60, 5640, 4320},
      {TeList, "", "", 120, 180, 5400, 4020},
      {F_Copy, "Copy To Clipboard", "1652", 120, 4560, 2400, 375},
      {CbOK, "Close", "99422", 3360, 4560, 2400, 375},
  });
  TeList.SetMultiLine(true);
  TeList.SetScrollBars(2);
  CbOK.SetCancel(true);
  frame::ConnectModalDialog(
      *this,
      [this] {
        static std::array<char, kListBuffer> list;
        // The buffer is static and outlives each load, so it is cleared before the engine writes
        // to it.
        list.fill(0);
        if (engine::LRT_GetUR(list.data()) != 0) {
          // Forces a terminator in the last byte, so SetText stops inside the buffer.
          list.back() = 0;
          TeList.SetText(list.data());
        } else {
          FetchRouterError();
        }
      },
      [] {});
  F_Copy.Click.connect([this] {
    rt::Clipboard().Clear();
    rt::Clipboard().SetText(TeList.Text());
  });
  CbOK.Click.connect([this] { Hide(); });
}

}  // namespace layrt
