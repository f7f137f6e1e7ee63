/*
 * Runs the connectivity test and the life of its window. Loading the window, or the word NTESTNEW
 * in its hidden text box F_CTxt, starts a new test: the stored nets are read, and if the editor
 * has a current net, that net is tested at once. Test results go into the shared NetTest() state,
 * which the Results page reads and where the highlight choices are kept. Closing by button saves
 * the chosen nets, marks what stays highlighted and tells the editor, while the word NTESTCLOSE
 * drops the results instead.
 */
#include "layout/verify/layntest.h"

#include <algorithm>

#include "frame/dialog_routines.h"
#include "frame/dialog_wiring.h"
#include "frame/error_table.h"
#include "frame/help.h"
#include "frame/messages.h"
#include "frame/text_routines.h"
#include "frame/window_services.h"
#include "layout/data/net_keyed_records.h"
#include "layout/verify/check_window_link.h"
#include "layout/verify/net_test.h"
#include "layout/verify/net_test_engine.h"
#include "layout/verify/net_test_openings.h"
#include "layout/verify/test_net_list.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/forms/project.h"
#include "platform/runtime/win32/screen.h"
#include "platform/runtime/win32/win32.h"

namespace layed {

namespace {

constexpr int32_t kYellow = 0x00FFFF;
constexpr int32_t kBlue = 0xFF0000;

// The net's id, or 0 for a name the net map does not hold; callers must test for 0 before using
// it.
int32_t FindNet(const std::string& name) { return OM_FindName(DB_NetMap(), name.c_str()); }

}  // namespace

void SendEditorCommand(const std::string& word) {
  if (CheckLink().sendCommand) CheckLink().sendCommand(word);
}

namespace {

// rt::Exists is asked first, so that rt::Default is reached only for a window that is already
// there.
bool NetTestWindowShown() { return rt::Exists<LAYNTEST>() && frame::IsFormShown(rt::Default<LAYNTEST>()); }

void PutNetTestWindowOnTop(LAYNTEST& w) {
  win::SetWindowPos(w.hWnd(), win::HWND_TOPMOST, 0, 0, 0, 0,
                    win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOACTIVATE);
}

void WriteMailbox(LAYNTEST& w, const std::string& word) {
  // The handler acts on a change of the text, so the same word sent twice must differ from what
  // stands there. The empty text in between matches no command and does nothing.
  w.F_CTxt.SetText("");
  w.F_CTxt.SetText(word);
}

}  // namespace

void OpenNetTestWindow() {
  if (NetTestWindowShown()) {
    WriteMailbox(rt::Default<LAYNTEST>(), "NTESTNEW");
    return;
  }
  // Only loaded and centred here; ShowNetTestWindow brings it up.
  frame::CenterForm(rt::Default<LAYNTEST>(), nullptr);
}

void ShowNetTestWindow() {
  LAYNTEST& w = rt::Default<LAYNTEST>();
  PutNetTestWindowOnTop(w);
  w.Show();
}

void HideNetTestWindow() {
  if (rt::Exists<LAYNTEST>() && rt::Default<LAYNTEST>().Loaded()) rt::Default<LAYNTEST>().Hide();
}

void KeepNetTestWindowOnTop() {
  if (NetTestWindowShown()) PutNetTestWindowOnTop(rt::Default<LAYNTEST>());
}

void CloseNetTestWindow() {
  if (NetTestWindowShown()) WriteMailbox(rt::Default<LAYNTEST>(), "NTESTCLOSE");
}

LAYNTEST::LAYNTEST() : rt::Form("LAYNTEST") {
  SetCaption("Connectivity/Fanout Test ");
  SetTag("1488");
  SetBorderStyle(3);
  SetControlBox(false);
  SetKeyPreview(true);
  Move(0, 0, 9000, 7200);
  F_Tab.SetTabs(2);
  F_Tab.SetTabCaption(kSetupPage, "Test Setup");
  F_Tab.SetTabCaption(kResultsPage, "Results");
  frame::PlaceControls({
      {F_Tab, "", "", 60, 60, 8760, 6000},
      {F_NetsFrame(0), "Net(s)", "14144", 120, 420, 3300, 3900},
      {F_NetsFrame(1), "Net(s)", "14144", 4260, 420, 3300, 3900},
      {F_NList(0), "", "", 240, 720, 3060, 3480},
      {F_NList(1), "", "", 4380, 720, 3060, 3480},
      {F_AddDelete(0), "->", "", 3540, 1800, 600, 375},
      {F_AddDelete(1), "<-", "", 3540, 2400, 600, 375},
      {F_Opt(2), "Test single Net:", "14197", 120, 4440, 2400, 285},
      {F_Net, "", "", 2640, 4440, 3000, 285},
      {F_Opt(0), "Stop at first fail", "14193", 120, 4800, 2400, 285},
      {F_Opt(1), "Test all selected Nets", "14195", 120, 5160, 2400, 285},
      {F_Apply, "Test", "991304", 7680, 4440, 1000, 375},
      {F_MsgLine, "", "", 120, 5580, 8520, 285},
      {F_FaultyNets, "Faulty Net(s)", "14116", 120, 420, 2400, 5100},
      {F_FNets, "", "", 120, 300, 2160, 4680},
      {F_FaultsFrame, "", "", 2640, 420, 6060, 5100},
      {F_BrFrame(0), "Node(s) in splited trace branches:", "14292", 2700, 480, 5940, 1500},
      {F_BranchList(0), "", "", 2760, 780, 2880, 1140},
      {F_BranchList(3), "", "", 5700, 780, 2880, 1140},
      {F_BrFrame(1), "Node(s) in splited copper pour areas: ", "14293", 2700, 2040, 5940, 1500},
      {F_BranchList(1), "", "", 2760, 2340, 2880, 1140},
      {F_BranchList(4), "", "", 5700, 2340, 2880, 1140},
      {F_BrFrame(2), "Unconnected Node(s): ", "14217", 2700, 3600, 2940, 1920},
      {F_BranchList(2), "", "", 2760, 3900, 2820, 1560},
      {Frame3D2, "Keep highlighted after close:  ", "14285", 5700, 3600, 2940, 1920},
      {F_DspOption(0), "Unconnected Nodes  ", "14289", 120, 300, 2700, 285},
      {F_DspOption(1), "Trace Branches", "14290", 120, 660, 2700, 285},
      {F_DspOption(2), "Copper Pour Areas", "14291", 120, 1020, 2700, 285},
      {F_DspOption(3), "Unroutes", "14218", 120, 1380, 2700, 285},
      {F_FaultRemarks, "", "", 120, 5580, 8520, 285},
      {F_Close(0), "Close", "99422", 6540, 6180, 1100, 375},
      {F_Close(1), "Close", "99422", 7740, 6180, 1100, 375},
  });
  for (int16_t k = 0; k <= 1; ++k) {
    F_NList(k).SetSorted(true);
    F_NList(k).SetMultiSelect(2);
  }
  for (int16_t k = 0; k <= 4; ++k) {
    // Lists 0 and 1 must stay unsorted: F_BranchList_Click takes the line position plus 1 as the
    // branch or group number. Sorted as text, "Branch 10" would come before "Branch 2" and a click
    // would pick the wrong piece. Lists 2 to 4 are read back by their text, so their order is
    // free.
    F_BranchList(k).SetSorted(k >= 2);
    F_BranchList(k).SetMultiSelect(2);
  }
  F_DspOption(1).SetEnabled(false);
  for (rt::Label* l : {&F_MsgLine, &F_FaultRemarks}) {
    l->SetForeColor(kYellow);
    l->SetBackColor(kBlue);
  }
  F_Close(1).SetCancel(true);
  F_CTxt.SetVisible(false);

  Load.connect([this] { Form_Load(); });
  // While loaded the window holds the chosen nets: a net that leaves the
  // design leaves them, and the lists show the nets there are.
  Unload.connect([](int16_t&) { ForgottenNetHook() = nullptr; });
  KeyUp.connect([](int16_t& key, int16_t shift) {
    if (key == 112 && shift == 2) frame::ShowCurrentHelp();
  });
  F_AddDelete.On(&rt::CommandButton::Click, [this](int16_t k) { F_AddDelete_Click(k); });
  // A list's Click is declared by its base.
  constexpr auto kListClick = static_cast<rt::Event<> rt::ListBox::*>(&rt::ListBox::Click);
  F_NList.On(kListClick, [this](int16_t k) { F_NList_Click(k); });
  F_Apply.Click.connect([this] { F_Apply_Click(); });
  F_Close.On(&rt::CommandButton::Click, [this](int16_t) { F_Close_Click(); });
  F_CTxt.Change.connect([this] { F_CTxt_Change(); });
  F_Tab.Click.connect([this](int16_t previous) { F_Tab_Click(previous); });
  F_FNets.Click.connect([this] { F_FNets_Click(); });
  F_DspOption.On(&rt::CheckBox::Click, [this](int16_t i) { F_DspOption_Click(i); });
  F_BranchList.On(kListClick, [this](int16_t k) { F_BranchList_Click(k); });
}

void LAYNTEST::Form_Load() {
  // The hook holds `this`, so it may live only as long as the window is loaded; the Unload handler
  // sets it back to null. The net is taken out of TestNets before the lists are rebuilt from it.
  ForgottenNetHook() = [this](int32_t net) {
    TestNets.erase(std::remove(TestNets.begin(), TestNets.end(), net), TestNets.end());
    FillNetLists();
  };
  frame::SetupForm(*this);
  SetCaption(frame::GetMessageText("Connectivity Test", "1486"));
  F_NetsFrame(0).SetCaption(frame::GetMessageText("Select Net:", "14262"));
  F_NetsFrame(1).SetCaption(frame::GetMessageText("Nets selected for test", "14285"));
  F_FaultsFrame.SetCaption("");
  StartNewTest();
  PutNetTestWindowOnTop(*this);
}

void LAYNTEST::SetTestMessage(const std::string& text) {
  F_MsgLine.SetCaption(" " + text);
  F_MsgLine.Refresh();
}

void LAYNTEST::FillNetLists() {
  F_NList(0).Clear();
  F_NList(1).Clear();
  const int32_t map = DB_NetMap();
  int32_t cursor = OM_GetFirst(map);
  for (int32_t net = OM_SearchMask(map, cursor, 0, 0); net != 0; net = OM_SearchMask(map, cursor, 0, 0)) {
    // Each net of the map lands in exactly one list, 1 if its id is in TestNets and 0 otherwise.
    // An id in TestNets that the map no longer holds gets no line.
    const bool chosen = std::find(TestNets.begin(), TestNets.end(), net) != TestNets.end();
    F_NList(chosen ? 1 : 0).AddItem(frame::ReadCString(O_GetName(N_Net(net))));
  }
  for (int16_t k = 0; k <= 1; ++k) F_NList(k).SetListIndex(-1);
}

void LAYNTEST::StartNewTest() {
  LoadTestNets(TestNets);
  FillNetLists();
  F_Tab.SetTab(kSetupPage);
  std::string name;
  // With no link or no current net the window just waits on the setup page, preset to stop at the
  // first fault. Otherwise the single-net option is set and the test runs straight away, as if
  // Test had been pressed.
  const int32_t net = CheckLink().currentNet ? CheckLink().currentNet(name) : 0;
  if (net == 0) {
    F_Net.SetText("");
    F_Opt(0).SetValue(true);
    return;
  }
  F_Net.SetText(name);
  F_Opt(2).SetValue(true);
  F_Apply_Click();
  // A fault has made F_Apply_Click turn to the Results page, and this call fills it. The argument
  // does not matter, because the handler looks at the current tab.
  if (!NetTest().result.faultyNets.empty()) F_Tab_Click(kSetupPage);
}

void LAYNTEST::F_AddDelete_Click(int16_t k) {
  rt::ListBox& source = F_NList(k);
  rt::ListBox& target = F_NList(k == 0 ? 1 : 0);
  for (int32_t i = 0; i < source.ListCount();) {
    if (!source.Selected(i)) {
      ++i;
      continue;
    }
    const std::string name = source.List(i);
    source.RemoveItem(i);
    target.AddItem(name);
    const int32_t net = FindNet(name);
    // The line has moved, but without an id there is nothing to add to or take from TestNets.
    if (net == 0) continue;
    if (k == 0) {
      TestNets.push_back(net);
    } else if (auto at = std::find(TestNets.begin(), TestNets.end(), net); at != TestNets.end()) {
      TestNets.erase(at);
    }
  }
  // Both lists end with nothing selected, so the next press moves only what is selected after this
  // one.
  for (int16_t n = 0; n <= 1; ++n)
    for (int32_t i = 0; i < F_NList(n).ListCount(); ++i) F_NList(n).SetSelected(i, false);
}

void LAYNTEST::F_NList_Click(int16_t k) {
  // Only the list of chosen nets fills the name for the single-net test; a click in the other list
  // leaves it alone.
  if (k != 1 || F_NList(1).ListIndex() < 0) return;
  F_Net.SetText(rt::Trim(F_NList(1).List(F_NList(1).ListIndex())));
}

void LAYNTEST::F_Apply_Click() {
  rt::Screen().SetMousePointer(frame::kHourglass);
  SaveTestNets(TestNets);
  // The lists filled afresh: a chosen net renamed since they were filled
  // would not be found under its old name, and would pass untested.
  FillNetLists();
  NetTestResult& result = NetTest().result;
  result.Clear();
  // ShownResultIndex is a position in the faultyNets just cleared. Left standing, it would let
  // F_DspOption_Click write to a record that is gone.
  ShownNetId = ShownResultIndex = ShownHighlightFlags = 0;
  const std::string testing = frame::GetMessageText(" Testing: ", "14276");
  const bool single = F_Opt(2).Value();
  const std::string name = F_Net.Text();
  // Lives until the handler returns, so it spans the single test as well as the whole loop.
  const NetTestRun run;
  if (single) {
    const int32_t net = FindNet(name);
    if (net == 0) {
      // This early way out has to restore the mouse pointer itself. The old results are already
      // cleared by now.
      frame::ReportError(24, name);
      rt::Screen().SetMousePointer(frame::kDefaultPointer);
      return;
    }
    SetTestMessage(testing + name);
    TestNetConnectivity(net, result);
  } else {
    const int32_t count = F_NList(1).ListCount();
    for (int32_t i = 0; i < count; ++i) {
      const std::string line = F_NList(1).List(i);
      const int32_t net = FindNet(line);
      if (net == 0) continue;
      SetTestMessage(testing + line);
      TestNetConnectivity(net, result);
      // Checked after each net, so the faulty one is still recorded. If the second of five nets is
      // faulty, the last three are not tested; with the option off, all five are.
      if (F_Opt(0).Value() && !result.faultyNets.empty()) break;
    }
  }
  SetTestMessage("");
  if (result.faultyNets.empty()) {
    SetTestMessage(single ? name + " " + frame::GetMessageText("fully connected", "14277")
                          : frame::GetMessageText("All selected nets found fully connected", "14278"));
  } else {
    F_Tab.SetTab(kResultsPage);
  }
  rt::Screen().SetMousePointer(frame::kDefaultPointer);
}

void LAYNTEST::F_Close_Click() {
  SaveTestNets(TestNets);
  NetTestState& t = NetTest();
  t.UnroutesShown = 0;
  // The highlight is switched off first, then built up again from the flags. A net with any flag
  // turns the unroutes on, while its trace branches and pour areas are marked for display only by
  // their own flags. The results themselves are kept, as the marks are in them.
  if (CheckLink().setNetTestHighlight) CheckLink().setNetTestHighlight(false);
  for (const FaultyNetRecord& f : t.result.faultyNets) {
    if (f.highlightFlags == 0) continue;
    t.UnroutesShown = -1;
    if ((f.highlightFlags & kShowTraceBranches) != 0)
      for (NetTestTraceRecord& r : t.result.traces)
        if (r.netId == f.netId) r.display = 1;
    if ((f.highlightFlags & kShowPourAreas) != 0)
      for (PourAreaRecord& r : t.result.pourAreas)
        if (r.netId == f.netId) r.display = 1;
  }
  Unload();
  // Sent after the unload, so the window is already down when the editor gets the word.
  SendEditorCommand("NTESTCLOSED");
}

void LAYNTEST::F_CTxt_Change() {
  const std::string word = rt::Trim(F_CTxt.Text());
  if (word == "NTESTNEW") {
    // The tests run before the box is emptied; that emptying raises no further command.
    StartNewTest();
    F_CTxt.SetText("");
  } else if (word == "NTESTCLOSE") {
    // Unlike F_Close_Click, this drops the results, so no highlight can be taken from them
    // afterwards, and the chosen nets are not saved.
    NetTest().result.Clear();
    NetTest().UnroutesShown = 0;
    if (CheckLink().setNetTestHighlight) CheckLink().setNetTestHighlight(false);
    F_Tab.SetTab(kSetupPage);
    Unload();
  }
}

}  // namespace layed
