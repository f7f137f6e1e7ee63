/*
 * Starts the net test for the net picked at a point, keeping that net in Current() for the code
 * that follows. One entry asks for a net when the pick fails and then enters a command state; the
 * other never asks and opens the test window even without a net.
 */
#include "layout/modes/net_test_functions.h"

#include <string>

#include "frame/messages.h"
#include "layout/data/nets.h"
#include "layout/editing/command_state.h"
#include "layout/verify/check_window_link.h"
#include "layout/verify/layntest.h"
#include "layout/verify/net_test.h"

namespace layed {

namespace {

constexpr int32_t kNetShown = 10;
constexpr int32_t kNetTestShown = 11;

bool OptionDown(int32_t i) {
  const EditingWindow& w = WindowHooks();
  return w.optionDown && w.optionDown(i);
}

void ShowTesting() {
  const EditingWindow& w = WindowHooks();
  if (w.setMessageLine)
    w.setMessageLine(frame::GetMessageText(" Testing: ", "14276") + Current().CurrentNetName);
}

}  // namespace

bool TestNetAt(int32_t x, int32_t y, bool netsMode) {
  EditingObjects& o = Current();
  int32_t error = 0;
  NetRecord net;
  NodeRecord node;
  PickNetAt(error, x, y, o.CurrentNet, o.CurrentNetName, o.CurrentNode, net, node);
  if (error != 0)
    AskForNet(error, frame::GetMessageText("Test", "991304"), o.CurrentNet, o.CurrentNetName, o.CurrentNode,
              net, node);
  // Reached with an error only when both the pick and the question gave no net.
  if (error != 0) {
    o.CurrentNet = 0;
    o.CurrentNetName.clear();
    return false;
  }
  Command().NetFromNetTest = 0;
  if (OptionDown(1)) {
    ShowTesting();
    OpenNetTestWindow();
  }
  // State 10 needs the Nets mode with options 0 and 1 both up; either option, or another mode,
  // gives state 11.
  EnterCommandState(netsMode && !OptionDown(0) && !OptionDown(1) ? kNetShown : kNetTestShown);
  return true;
}

void OpenNetTestAt(int32_t x, int32_t y) {
  EditingObjects& o = Current();
  int32_t error = 0;
  NetRecord net;
  NodeRecord node;
  PickNetAt(error, x, y, o.CurrentNet, o.CurrentNetName, o.CurrentNode, net, node);
  if (error != 0) {
    o.CurrentNet = 0;
    o.CurrentNetName.clear();
  }
  Command().NetFromNetTest = 0;
  // Unroutes still on display are switched off before the window opens for the new pick.
  if (NetTest().UnroutesShown != 0 && CheckLink().unroutesOff) CheckLink().unroutesOff();
  // The message contains the net's name, which is empty after a failed pick.
  if (error == 0) ShowTesting();
  OpenNetTestWindow();
  ShowNetTestWindow();
}

}  // namespace layed
