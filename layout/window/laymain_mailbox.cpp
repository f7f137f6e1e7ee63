// The main window's mailbox: other windows of the editor write a command
// word into the hidden F_FrmCmd to end or switch the command in progress.
// Words that fit no state are dropped; the empty text is ignored.
#include <string>

#include "layout/data/nets.h"
#include "layout/data/view_state.h"
#include "layout/editing/command_state.h"
#include "layout/editing/mode_operations.h"
#include "layout/editing/state_steps.h"
#include "layout/modes/net_branch_split.h"
#include "layout/verify/layntest.h"
#include "layout/verify/net_test.h"
#include "layout/window/laymain.h"
#include "platform/kernel.h"

namespace layed {

namespace {

constexpr int32_t kModeTraces = 2;
constexpr int32_t kModeNets = 4;

// The state step at (0, 0), which the states concerned do not use.
void StepAtOrigin() {
  int32_t x = 0;
  int32_t y = 0;
  StepCommandState(x, y);
}

}  // namespace

void LAYMAIN::FrmCmd_Change() {
  const std::string word = F_FrmCmd.Text();
  CommandFlags& c = Command();
  if (word == "C19") {
    // The net text of a split was accepted.
    if (c.CommandState != 19) return;
    int32_t error = 0;
    SplitNetByBranch(error, 2, 0, 0);
    c.EndRequest = -1;
    OpenViewContext();
    StepAtOrigin();
  } else if (word == "C50") {
    // The block check is over: its hidden texts come back.
    OpenViewContext();
    G_SetDrawMode(View().drawFlags | KRN_DRAW_DRAW);
    T_DrawLayoutAllTexts(2);
    const std::string message = F_MsgLine.Caption();
    c.EndRequest = -1;
    OpenViewContext();
    StepAtOrigin();
    ViewPicture.SetEnabled(true);
    F_MsgLine.SetCaption(message);
    F_MsgLine.Refresh();
  } else if (word == "SHOWNET") {
    ShowNetFromNetTest();
  } else if (word == "NTESTCLOSED") {
    if (c.CommandState == 11) {
      OpenViewContext();
      c.EndRequest = -1;
      StepAtOrigin();
    } else {
      EnableCommandControls(1);
    }
    c.NetFromNetTest = 0;
    if (NetTest().UnroutesShown != 0) {
      M_UnroutesOff.SetEnabled(true);
      RedrawView();
    }
  }
}

// The net test asks for its chosen net: the Nets or Traces mode shows it in
// state 11, unless another command runs.
void LAYMAIN::ShowNetFromNetTest() {
  CommandFlags& c = Command();
  if (c.CommandState == 11) {
    OpenViewContext();
    StepAtOrigin();
    c.CommandState = 0;
  }
  if (c.CommandState != 0) return;
  F_FSIPan.SetEnabled(true);
  if (c.EditMode != kModeNets && c.EditMode != kModeTraces) SelectEditMode(kModeNets);
  if (c.EditMode == kModeTraces) {
    F_FSI(10).SetValue(true);
    F_OST(1).SetValue(true);
  } else if (c.EditMode == kModeNets) {
    F_FSI(6).SetValue(true);
    F_OST(2).SetValue(false);
    F_OST(1).SetValue(true);
  }
  const NetTestChoice& choice = NetTest().choice;
  if (choice.centre != 0) {
    HideNetTestWindow();
    View().viewCentreX = choice.x;
    View().viewCentreNegY = -choice.y;
    SyncScrollBars(View().viewCentreX, View().viewCentreNegY);
    RedrawView();
  }
  EditingObjects& o = Current();
  o.CurrentNet = choice.net;
  o.CurrentNode = choice.node;
  int32_t error = 0;
  NetRecord net;
  NodeRecord node;
  ReadNetAndNode(error, o.CurrentNet, o.CurrentNetName, o.CurrentNode, net, node);
  NodeInfoRecord info;
  if (error == 0) ReadNodeInfo(o.CurrentNet, o.CurrentNode, net, node, info);
  c.NetFromNetTest = -1;
  EnableCommandControls(0);
  EnterCommandState(11);
}

}  // namespace layed
