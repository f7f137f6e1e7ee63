#include "layout/modes/nets_mode.h"

#include <string>

#include "frame/error_table.h"
#include "frame/kernel_names.h"
#include "frame/menu_profile.h"
#include "frame/messages.h"
#include "layout/data/board.h"
#include "layout/data/component_ops.h"
#include "layout/data/editor_links.h"
#include "layout/data/grid_names.h"
#include "layout/data/item_groups.h"
#include "layout/data/net_connect.h"
#include "layout/data/net_deletion.h"
#include "layout/data/net_highlight.h"
#include "layout/data/net_report.h"
#include "layout/data/net_text.h"
#include "layout/data/trace_changes.h"
#include "layout/data/trace_drawing.h"
#include "layout/editing/command_state.h"
#include "layout/editing/net_operations.h"
#include "layout/editing/window_calls.h"
#include "layout/modes/mode_window.h"
#include "layout/modes/net_branch_split.h"
#include "layout/modes/net_creation.h"
#include "layout/modes/net_merge.h"
#include "layout/modes/net_test_functions.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/user/user.h"

namespace layed {

namespace {

constexpr int32_t kNetsEditMode = 4;
constexpr int32_t kPickPinsState = 101;
constexpr int32_t kMergeState = 102;
constexpr int32_t kSplitState = 19;
constexpr int32_t kBusMember = 8;
constexpr int32_t kShownNet = 128;
constexpr int32_t kDrawn = 1;
constexpr int32_t kLayoutView = 1;
constexpr int32_t kPagesOption = 2;
constexpr int32_t kNewNet = 1;
constexpr int32_t kExistingNet = 0;
constexpr const char* kLineEnd = "\r\n";

int32_t Copper() { return SpecialSymbolId(kCopperOffset); }

void RemovePrompt() {
  if (WindowHooks().removeHighlight) WindowHooks().removeHighlight();
}

// The view drawn afresh after traces or nodes were deleted or nets merged:
// the erased traces and ratsnest lines were drawn over in the background
// colour, which cut gaps through the pads, outlines and traces under them,
// and a merged net's new ratsnest lines lay partly in those gaps.
void RedrawBoard() {
  if (WindowHooks().redrawView) WindowHooks().redrawView();
}

// "UN" and the next number no net has.
std::string NewNetName() {
  int32_t error = 0;
  std::string name;
  frame::GetNextFreeName(error, DB_NetMap(), "UN", name);
  return name;
}

// The net at the point, else the one the user names for `detail`; false
// when there is none.
bool PickOrAskNet(int32_t x, int32_t y, const std::string& detail) {
  EditingObjects& o = Current();
  NetsModeState& m = NetsMode();
  int32_t error = 0;
  PickNetAt(error, x, y, o.CurrentNet, o.CurrentNetName, o.CurrentNode, m.netRecord, m.nodeRecord);
  if (error != 0) {
    error = 0;
    o.CurrentNode = 0;
    AskForNet(error, detail, o.CurrentNet, o.CurrentNetName, 0, m.netRecord, m.nodeRecord);
  }
  if (error != 0) return false;
  ReadNodeInfo(o.CurrentNet, o.CurrentNode, m.netRecord, m.nodeRecord, m.nodeInfo);
  return true;
}

// The net taken out of the drawing and shown as the prompt, for a question.
void ShowNetForQuestion(bool eraseCopper) {
  const int32_t net = Current().CurrentNet;
  OpenView();
  UnhighlightNet(net);
  ListAffectedTraces(0, kShownNet);
  if (eraseCopper) EraseItemsByLink(Copper(), kDrawn, net);
  HighlightPickedNet();
  CloseView();
  RefreshView(false);
}

// Function 0: the pins of a new net, or of the net whose node is at the
// point, are picked in state 101.
void StartNetFromPins(int32_t x, int32_t y) {
  EditingObjects& o = Current();
  NetsModeState& m = NetsMode();
  NetBuffers& nets = NetData();
  nets.ClearNodes();
  ReleaseOption(0);
  ReleaseOption(1);
  int32_t error = 0;
  PickNodeAt(error, x, y, o.CurrentNet, o.CurrentNetName, o.CurrentNode, m.netRecord, m.nodeRecord);
  if (error == 0) {
    nets.nodeList[0] = m.nodeRecord;
    EnterCommandState(kPickPinsState);
    return;
  }
  nets.netText.clear();
  error = 0;
  PickPinIntoList(error, 0, x, y);
  if (error != 0) return;
  o.CurrentNetName = NewNetName();
  nets.nodeList[0] = nets.nodeList[1];
  o.CurrentNet = 0;
  EnterCommandState(kPickPinsState);
}

// Function 1: the first net of a merge; one asked by name is merged with
// the second at once.
void StartMerge(int32_t x, int32_t y) {
  EditingObjects& o = Current();
  NetsModeState& m = NetsMode();
  CommandFlags& c = Command();
  c.PickOnEntry = 0;
  int32_t error = 0;
  PickNetAt(error, x, y, o.CurrentNet, o.CurrentNetName, o.CurrentNode, m.netRecord, m.nodeRecord);
  if (error != 0) {
    error = 0;
    o.CurrentNode = 0;
    AskForNet(error, frame::GetMessageText("Merge", "99881"), o.CurrentNet, o.CurrentNetName, 0, m.netRecord,
              m.nodeRecord);
    if (error != 0) return;
    c.PickOnEntry = -1;
  }
  ReadNodeInfo(o.CurrentNet, o.CurrentNode, m.netRecord, m.nodeRecord, m.nodeInfo);
  EnterCommandState(kMergeState);
}

// Function 2: a net of at least two layout pins, no bus member and no
// schematic-only node, analysed for the split of state 19.
void StartSplit(int32_t x, int32_t y) {
  EditingObjects& o = Current();
  NetsModeState& m = NetsMode();
  int32_t error = 0;
  PickNetAt(error, x, y, o.CurrentNet, o.CurrentNetName, o.CurrentNode, m.netRecord, m.nodeRecord);
  if (error != 0) return;
  if ((m.netRecord.status & kBusMember) != 0) {
    frame::ReportError(78, "");
    return;
  }
  int32_t schematicOnly = 0, scratch = 0;
  ListNetNodes(schematicOnly, o.CurrentNet, scratch);
  if (schematicOnly != 0) {
    // Those nodes could go to neither net: the split is refused.
    frame::ReportError(36, o.CurrentNetName);
    return;
  }
  if (NetData().NodeCount() < 2) {
    rt::Beep();
    return;
  }
  SplitNetByBranch(error, 0, x, y);
  if (error == 0) EnterCommandState(kSplitState);
}

// Function 3: one node deleted after the question; the net's copper leaves
// its pad.
void DeleteNode(int32_t x, int32_t y) {
  EditingObjects& o = Current();
  NetsModeState& m = NetsMode();
  int32_t error = 0;
  PickNodeAt(error, x, y, o.CurrentNet, o.CurrentNetName, o.CurrentNode, m.netRecord, m.nodeRecord);
  if (error != 0) return;
  ReadNodeInfo(o.CurrentNet, o.CurrentNode, m.netRecord, m.nodeRecord, m.nodeInfo);
  ShowNetForQuestion(false);
  const bool yes = Confirm(frame::GetMessageText("Delete ", "99521") + o.CurrentNetName + ":" +
                           rt::Trim(m.nodeInfo.layoutComponentName.view()) + "," +
                           PinGridName(1, m.nodeInfo.layoutComponentId, m.nodeInfo.layoutEntry));
  OpenView();
  RemovePrompt();
  UnhighlightNet(o.CurrentNet);
  if (yes) DeletePinNode(kLayoutView, m.nodeRecord);
  HighlightNet(o.CurrentNet);
  CloseView();
  if (yes) RedrawBoard();
}

// Function 4: a net deleted with its traces, nodes and copper items after
// the question.
void DeleteWholeNet(int32_t x, int32_t y) {
  EditingObjects& o = Current();
  if (!PickOrAskNet(x, y, frame::GetMessageText("Delete", "99521"))) return;
  ShowNetForQuestion(true);
  const bool yes = Confirm(frame::GetMessageText("Delete ", "99521") + o.CurrentNetName + "?");
  OpenView();
  RemovePrompt();
  UnhighlightNet(o.CurrentNet);
  EraseItemsByLink(Copper(), kDrawn, o.CurrentNet);
  if (yes) {
    DeleteNet(o.CurrentNet);
    o.CurrentNet = 0;
    o.CurrentNode = 0;
    o.CurrentNetName.clear();
  } else {
    HighlightNet(o.CurrentNet);
    DrawMarkedItems(Copper(), 256);
  }
  CloseView();
  if (yes) {
    RedrawBoard();
  } else {
    RefreshView(true);
  }
}

// Function 5: the net at the point, or a new one of the pin there, edited
// as text in the net dialog.
void EditNetAsText(int32_t x, int32_t y) {
  EditingObjects& o = Current();
  NetsModeState& m = NetsMode();
  NetBuffers& nets = NetData();
  int32_t error = 0, mode = kExistingNet;
  PickNetAt(error, x, y, o.CurrentNet, o.CurrentNetName, o.CurrentNode, m.netRecord, m.nodeRecord);
  if (error != 0) {
    mode = kNewNet;
    nets.netText.clear();
    o.CurrentEntry = 1;
    int32_t pickError = 0, id = 0, entry = 1;
    std::string component;
    PickComponent(pickError, x, y, id, entry, component);
    if (pickError == 0 && entry > 0) nets.netText = component + "," + rt::Str(entry) + kLineEnd;
    o.CurrentNetName = NewNetName();
    nets.netText += std::string("END") + kLineEnd;
    m.currentNetName = o.CurrentNetName;
    ShowNetTextForm(1, kNewNet, 0, 0);
  } else {
    int32_t scratch = 0;
    BuildNetText(o.CurrentNet, scratch, m.netRecord);
    m.currentNetName = o.CurrentNetName;
    NetEdit().netId = o.CurrentNet;
    NetEdit().netFlags = m.netRecord.status;
    ShowNetTextForm(1, kExistingNet, 0, static_cast<int32_t>(nets.netText.size()));
  }
  if (NetEdit().flags == 0) return;
  o.CurrentNetName = m.currentNetName;
  if (mode == kNewNet) {
    o.CurrentNet = 0;
    CreateNetFromPickedPins(error, -1, o.CurrentNet, o.CurrentNetName, m.netRecord);
  } else {
    ApplyNetFormResult(error, o.CurrentNet, o.CurrentNetName, m.netRecord);
  }
}

// Functions 8 and 9: a net's traces, or every net's, replaced by one trace
// through its pins (reconnect) or deleted (clear).
void ReplaceConnections(int32_t function, int32_t x, int32_t y) {
  const bool reconnect = function == 8;
  int32_t error = 0;
  if (reconnect) {
    CheckTraceLayer(error);
    if (error != 0) return;
  }
  const std::string text = reconnect ? frame::GetMessageText("Reconnect", "991090")
                                     : frame::GetMessageText("Clear connections", "99417");
  const int32_t deleteOnly = reconnect ? 0 : -1;
  const auto refreshViewPort = [] {
    if (WindowHooks().refreshViewPort) WindowHooks().refreshViewPort();
  };
  if (OptionDown(0)) {
    if (Confirm(text + frame::GetMessageText(" All Nets?", "99190"))) {
      OpenView();
      ConnectAllNets(deleteOnly);
      CloseView();
      RedrawBoard();
      refreshViewPort();
    }
    // A clear stays armed for all nets; a reconnect does not.
    if (deleteOnly != 0) {
      PressOption(0);
    } else {
      ReleaseOption(0);
    }
    return;
  }
  EditingObjects& o = Current();
  if (!PickOrAskNet(x, y, text)) return;
  ShowNetForQuestion(false);
  const bool yes = Confirm(text + " " + o.CurrentNetName + "?");
  OpenView();
  RemovePrompt();
  UnhighlightNet(o.CurrentNet);
  HighlightNet(o.CurrentNet);
  if (yes) ConnectNetByTrace(o.CurrentNet, deleteOnly);
  CloseView();
  if (!yes) return;
  RedrawBoard();
  refreshViewPort();
}

// State 102: the second net picked (or named) and merged into the first.
// False while the state waits for another net; `merged` when the nets were
// merged.
bool MergePickedNet(int32_t x, int32_t y, bool& merged) {
  EditingObjects& o = Current();
  NetsModeState& m = NetsMode();
  const bool named = Command().PickOnEntry != 0;
  Command().PickOnEntry = 0;
  int32_t error = 0;
  PickNetAt(error, x, y, m.secondNet, m.secondNetName, m.secondNode, m.secondNetRecord, m.secondNodeRecord);
  if (error != 0) {
    error = 0;
    m.secondNode = 0;
    AskForNet(error, frame::GetMessageText("for Merge with:", "99697") + o.CurrentNetName, m.secondNet,
              m.secondNetName, 0, m.secondNetRecord, m.secondNodeRecord);
  }
  if (error != 0 || m.secondNet == o.CurrentNet) {
    if (!named) {
      ReadNodeInfo(o.CurrentNet, o.CurrentNode, m.netRecord, m.nodeRecord, m.nodeInfo);
      rt::Beep();
      HighlightPickedNet();
      CloseView();
      return false;
    }
    RemovePrompt();
    OpenView();
    HighlightNet(o.CurrentNet);
    CloseView();
    return true;
  }
  NodeInfoRecord secondInfo;
  ReadNodeInfo(m.secondNet, m.secondNode, m.secondNetRecord, m.secondNodeRecord, secondInfo);
  MergeTwoNets(error, o.CurrentNet, m.secondNet);
  merged = error == 0;
  if (merged) {
    NetRecord target;
    if (N_ReadNet(o.CurrentNet, target) != 0 && target.name != nullptr) o.CurrentNetName = target.name;
  } else {
    OpenView();
    HighlightNet(o.CurrentNet);
    HighlightNet(m.secondNet);
    CloseView();
  }
  return true;
}

}  // namespace

NetsModeState& NetsMode() {
  static NetsModeState state;
  return state;
}

void NetsModeClick(int32_t& x, int32_t& y) {
  switch (frame::ToolboxModes()[kNetsEditMode].SelectedFunction) {
    case 0: StartNetFromPins(x, y); return;
    case 1: StartMerge(x, y); return;
    case 2: StartSplit(x, y); return;
    case 3: DeleteNode(x, y); return;
    case 4: DeleteWholeNet(x, y); return;
    case 5: EditNetAsText(x, y); return;
    case 6: TestNetAt(x, y, true); return;
    case 7: OpenNetTestAt(x, y); return;
    case 8:
    case 9: ReplaceConnections(frame::ToolboxModes()[kNetsEditMode].SelectedFunction, x, y); return;
    default: return;
  }
}

void StepNetPickState(int32_t& x, int32_t& y) {
  CommandFlags& c = Command();
  CloseView();
  c.RedispatchClick = 0;
  const int32_t state = c.CommandState;
  if (state == kPickPinsState) {
    // Pins of other nets are refused; the state goes on.
    int32_t error = 0;
    PickPinIntoList(error, 1, x, y);
    if (error != 0) rt::Beep();
    return;
  }
  bool merged = false;
  if (state == kMergeState && !MergePickedNet(x, y, merged)) return;
  EndCommand(state);
  if (merged) RedrawBoard();
}

void ShowNetAcrossPages() {
  const EditingObjects& o = Current();
  ReleaseOption(kPagesOption);
  NetRecord net;
  if (o.CurrentNet == 0 || N_ReadNet(o.CurrentNet, net) == 0) return;
  // The report is built anew for each showing: the net may have changed
  // since the last one (pins added, a net merged into it, its id given to a
  // new net), and the report's text is the net dialog's text too, which the
  // dialog may have replaced or emptied.
  Report().reportNet = 0;
  PanTarget()[0] = kNoPanPoint;
  ReportNetAcrossPages(o.CurrentNet, net, 0, 0);
  if (Report().reportPageCount == 0) {
    rt::Beep();
    SetMessage(frame::GetMessageText("No Nodes in Schematics", "14154"));
    return;
  }
  if (PanTarget()[0] != kNoPanPoint && Links().bitmapMailbox) Links().bitmapMailbox("PANND");
}

void InstallNetOperations() {
  NetOperations& ops = NetOps();
  ops.createNetFromPickedPins = [](int32_t& error, int32_t checkFlag) {
    EditingObjects& o = Current();
    CreateNetFromPickedPins(error, checkFlag, o.CurrentNet, o.CurrentNetName, NetsMode().netRecord);
  };
  ops.splitNetByBranch = SplitNetByBranch;
  ops.offerNetSplit = OfferNetSplit;
}

}  // namespace layed
