// The host commands that every view window answers alike: redraw, the
// window state, centring on a point and zooming to a box of the current
// hierarchy.
#include <string>

#include "frame/design_attach.h"
#include "frame/text_routines.h"
#include "layout/data/view_state.h"
#include "layout/window/view/view_window.h"
#include "platform/runtime/basic/basic.h"

namespace layed {

namespace {

int32_t RoundedField(int32_t i) { return static_cast<int32_t>(rt::Round(frame::SplitValues(i))); }

bool ForCurrentHierarchy(int32_t field) {
  return frame::SplitValues(field) == frame::Design().currentHierarchy;
}

}  // namespace

bool ViewWindow::ExecuteViewCommand(const std::string& command) {
  const int32_t fields = frame::Split().Count();
  ViewState& v = View();
  if (command == "RD") {
    RedrawView();
  } else if (command == "MX" || command == "MN" || command == "DF") {
    SetWindowState(command == "MX" ? 2 : command == "MN" ? 1 : 0);
  } else if (command == "FL") {
    // Too few fields: ignored rather than an index error into the host.
    if (fields < 5 || !ForCurrentHierarchy(5)) return true;
    DiscardOverlays();
    v.viewCentreX = RoundedField(3);
    v.viewCentreNegY = -RoundedField(4);
    SyncScrollBars(v.viewCentreX, v.viewCentreNegY);
    RedrawView();
  } else if (command == "BL") {
    if (fields < 9 || !ForCurrentHierarchy(9)) return true;
    DiscardOverlays();
    const SelectionBoxRecord kept = SelectionBox;
    SelectionBox.extentX = RoundedField(3);
    SelectionBox.extentY = RoundedField(4);
    SelectionBox.secondX = RoundedField(5);
    SelectionBox.secondY = RoundedField(6);
    SelectionBox.firstX = RoundedField(7);
    SelectionBox.firstY = RoundedField(8);
    ZoomToRectangle();
    SelectionBox = kept;
  } else {
    return false;
  }
  return true;
}

}  // namespace layed
