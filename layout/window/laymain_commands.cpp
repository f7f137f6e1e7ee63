// Host commands of the layout editor and the yes/no question asked through
// a popup menu at a view point.
#include <string>

#include "frame/design_attach.h"
#include "frame/messages.h"
#include "frame/settings.h"
#include "frame/text_routines.h"
#include "layout/data/view_state.h"
#include "layout/editing/command_state.h"
#include "layout/window/laymain.h"
#include "platform/runtime/basic/basic.h"

namespace layed {

namespace {

int32_t RoundedField(int32_t i) { return static_cast<int32_t>(rt::Round(frame::SplitValues(i))); }

bool ForCurrentHierarchy(int32_t field) {
  return frame::SplitValues(field) == frame::Design().currentHierarchy;
}

}  // namespace

void LAYMAIN::AP_ExeCmd(std::string& sCommand) {
  if (sCommand.empty()) return;
  const std::string command = CommandFor(sCommand);
  const int32_t fields = frame::Split().Count();
  ViewState& v = View();
  if (command == "RD") {
    RedrawView();
  } else if (command == "MX" || command == "MN" || command == "DF") {
    SetWindowState(command == "MX" ? 2 : command == "MN" ? 1 : 0);
  } else if (command == "UP") {
    InitialiseFromSettings();
    ResetPlacementState();
    RedrawView();
    RefreshViewPort();
  } else if (command == "EX") {
    Command().CommandState = 0;
    Command().PendingRedispatch = 0;
    Unload();
  } else if (command == "FL") {
    // Too few fields: ignored rather than an index error into the host.
    if (fields < 5 || !ForCurrentHierarchy(5)) return;
    DiscardHighlight();
    v.viewCentreX = RoundedField(3);
    v.viewCentreNegY = -RoundedField(4);
    SyncScrollBars(v.viewCentreX, v.viewCentreNegY);
    RedrawView();
  } else if (command == "BL") {
    if (fields < 9 || !ForCurrentHierarchy(9)) return;
    DiscardHighlight();
    const SelectionBoxRecord kept = SelectionBox;
    SelectionBox.extentX = RoundedField(3);
    SelectionBox.extentY = RoundedField(4);
    SelectionBox.secondX = RoundedField(5);
    SelectionBox.secondY = RoundedField(6);
    SelectionBox.firstX = RoundedField(7);
    SelectionBox.firstY = RoundedField(8);
    ZoomToRectangle();
    SelectionBox = kept;
  } else if (command == "PX") {
    frame::ReadPackagingPreferences();
    RestoreViewFromCopy();
    SetMessageLine(frame::GetMessageText("Packaging Preferences changed!", "99995"));
  }
}

void LAYMAIN::ConfirmYESNO(const std::string& question, double x, double y) {
  ConfirmAnswer = 0;
  const std::string kept = M_Query.Caption();
  M_Conf.SetVisible(true);
  M_Conf.SetEnabled(true);
  M_Query.SetCaption(question);
  ShowPopupAt(M_Conf, x, y);
  M_Query.SetCaption(kept);
  M_Conf.SetEnabled(false);
  M_Conf.SetVisible(false);
}

void LAYMAIN::ShowPopupAt(rt::Menu& menu, double x, double y) {
  SetScaleMode(3);
  PopupMenu(menu, 0, x + ViewPicture.Left(), y + ViewPicture.Top());
  SetScaleMode(1);
  RestoreViewFromCopy();
}

}  // namespace layed
