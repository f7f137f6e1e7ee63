// The main window's side of the editing core: the end button, the panel and
// menus a command locks, the message line, the view contexts and the box
// zoom.
#include <string>

#include "frame/app_registry.h"
#include "frame/window_services.h"
#include "layout/data/view_state.h"
#include "layout/editing/command_state.h"
#include "layout/window/laymain.h"
#include "platform/runtime/basic/errors.h"

namespace layed {

void LAYMAIN::ConnectEditingCore() {
  EditingWindow& w = WindowHooks();
  w.endButtonDown = [this] { return F_OST(10).Value(); };
  w.releaseEndButton = [this] { F_OST(10).SetValue(false); };
  w.enableFunctions = [this](bool on) { F_FSIPan.SetEnabled(on); };
  w.enableMenus = [this](bool on) {
    M_Edit.SetEnabled(on);
    M_File.SetEnabled(on);
  };
  w.setMessageLine = [this](const std::string& text) { SetMessageLine(text); };
  w.finishCommandView = [this](int32_t) {
    RemoveNetHighlight();
    RemoveViewPortCursor();
    RT_TRY(frame::SetViewCursor(ViewPicture, -1));
    RefreshViewCopy(true);
  };
  w.openViewContext = [this] { OpenViewContext(); };
  w.closeViewContext = [this] { CloseViewContext(); };
  w.removeHighlight = [this] { RemoveHighlight(); };
  w.startIdleClick = [this] {
    CloseViewContext();
    OpenViewPortContext();
    RemoveViewPortCursor();
    CloseViewPortContext();
    int32_t busy = 0;
    std::string caption;
    frame::CheckAppsBusy(busy, caption);
    if (busy != 0) return false;
    View().viewChanged = 0;
    return true;
  };
  w.finishIdleClick = [this] {
    if (View().viewChanged != 0) RefreshViewCopy(Command().CommandState == 0);
    ReplayMouseMove();
  };
  w.zoomToRectangle = [this](int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    SelectionBox = {x1, y1, x2, y2, x1 - x2, y1 - y2};
    ZoomToRectangle();
  };
}

}  // namespace layed
