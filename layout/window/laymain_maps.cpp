// The Map menu: statistics, the information lists, the error list and the
// density graphs (the buried-via sandwiches are with the vias).
#include <string>

#include "frame/app_registry.h"
#include "frame/dialog_routines.h"
#include "frame/help.h"
#include "frame/message_box.h"
#include "frame/messages.h"
#include "layout/dialogs/layinfoc.h"
#include "layout/editing/command_state.h"
#include "layout/verify/error_statistics.h"
#include "layout/verify/information_windows.h"
#include "layout/window/laymain.h"
#include "layout/window/menu_item.h"
#include "platform/kernel.h"

namespace layed {

// The list entries count from 1 but kLists from 0: entry 3 takes kLists[2], the packages.
void LAYMAIN::ConnectMapHandlers() {
  SetMenuItem(M_Stat, "Sta&tistics", "991251");
  static const char* const kLists[][2] = {{"&Components", "9922"}, {"&Parts", "9932"}, {"Pac&kages", "9949"},
                                          {"&Symbols", "9976"},    {"&Nets", "9956"},  {"&Buses", "142"}};
  for (int16_t i = 1; i <= 6; ++i) SetMenuItem(M_Imap(i), kLists[i - 1][0], kLists[i - 1][1]);
  SetMenuItem(M_DensGraph(0), "Density Graph(Theoretical)", "1498");
  SetMenuItem(M_DensGraph(1), "Density Graph(Actual)", "1497");
  SetMenuItem(M_Emap, "&Errors", "143");
  M_Stat.Click.connect([this] {
    frame::SetMenuHelpContext(6, 1, 0, 0);
    ShowInformationWindow(ShowStatistics);
  });
  M_Emap.Click.connect([this] {
    frame::SetMenuHelpContext(6, 11, 0, 0);
    ShowInformationWindow(ShowErrorList);
  });
  M_Imap.On(&rt::Menu::Click, [this](int16_t i) { M_Imap_Click(i); });
  M_DensGraph.On(&rt::Menu::Click, [this](int16_t i) { M_DensGraph_Click(i); });
}

// The prompt highlight goes first; afterwards the view ignores mouse moves
// until it is next painted.
void LAYMAIN::ShowInformationWindow(void (*show)()) {
  // The context is opened first because RemoveHighlight erases only where drawing is open. At
  // depth 0 it would delete the metafile and leave its picture on the view.
  if (HighlightMetafile != 0) {
    OpenViewContext();
    RemoveHighlight();
    CloseViewContext();
  }
  show();
  Command().MouseMoveHold = -1;
}

// The lists follow the statistics in the help numbering, so entries 1 to 6 give 2 to 7.
void LAYMAIN::M_Imap_Click(int16_t index) {
  frame::SetMenuHelpContext(6, index + 1, 0, 0);
  if (HighlightMetafile != 0) {
    OpenViewContext();
    RemoveHighlight();
    CloseViewContext();
  }
  frame::ShowCounted([index] { ShowInformationList(index); });
  Command().MouseMoveHold = -1;
}

// The tests run in order and the first that fails gives its message. The trace test comes after
// the outline test, which fails without an outline, so a trace count of 1 means that the outline
// is the only trace. It applies to the actual graph, index 1, alone.
void LAYMAIN::M_DensGraph_Click(int16_t index) {
  frame::SetMenuHelpContext(6, index + 9, 0, 0);
  if (Command().CommandState != 0) return;
  const std::string title = frame::GetMessageText("Layout Design", "99814");
  if (OM_GetCount(DB_NetMap()) == 0) {
    frame::ShowMessageBox(frame::GetMessageText("No Net(s) on Board", "14152"), 0, title);
  } else if (CheckComponentsInsideOutline() == 1) {
    frame::ShowMessageBox(
        frame::GetMessageText("Components Placed OutSide the Board OutLine. Cannot Compute Density Graph",
                              "1480"),
        0, title);
  } else if (index == 1 && OM_GetCount(DB_TraceMap()) == 1) {
    frame::ShowMessageBox(frame::GetMessageText("No Trace(s) on Board", "14156"), 0, title);
  } else {
    ShowDensityGraph(index);
  }
}

// Returns 1 when a component lies outside, and also when the outline yields no frame. Frames are
// compared, not shapes, and touching counts as inside: with an outline of 0, 0, 1000, 800, a
// component reaching to x = 1000 passes and one reaching to 1001 does not.
int32_t LAYMAIN::CheckComponentsInsideOutline() {
  int32_t outline[4] = {};
  if (T_FrameTraceLines(-1, 63, outline) == 0) return 1;
  const int32_t map = DB_LayCompMap();
  int32_t cursor = OM_GetFirst(map);
  for (int32_t id = OM_SearchMask(map, cursor, 0, 0); id != 0; id = OM_SearchMask(map, cursor, 0, 0)) {
    int32_t f[4] = {};
    // A component that yields no frame is passed over and does not block the graph.
    if (L_FrameCompEntries(id, f) == 0) continue;
    if (f[0] < outline[0] || f[1] < outline[1] || f[2] > outline[2] || f[3] > outline[3]) return 1;
  }
  return 0;
}

}  // namespace layed
