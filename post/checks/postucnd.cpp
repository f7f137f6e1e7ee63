/*
 * Shows the entries of the net test result list in a sorted list box and the test's report text
 * below it, and turns a click on an entry into a pan of the main view. Entry 0 of the result list
 * is a heading whose name, "IN" or "EX", selects the caption; the findings start at 1. Position,
 * size and the refill request live in Place(), outside the form, so they outlast an unload. Load
 * and Activate both lead to Formfill, which arranges the controls before filling them.
 */
#include "post/checks/postucnd.h"

#include <algorithm>
#include <string>

#include "frame/dialog_routines.h"
#include "frame/dialog_wiring.h"
#include "frame/messages.h"
#include "frame/text_routines.h"
#include "frame/window_services.h"
#include "layout/data/net_report.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/win32/win32.h"
#include "post/checks/artwork_net_test.h"
#include "post/checks/reference_nets.h"
#include "post/services/window_link.h"

namespace layps {

namespace {

std::string M(const char* text, const char* number) { return frame::GetMessageText(text, number); }

// Kept while the library is loaded, across unloading of the window.
struct WindowPlace {
  bool remembered = false;
  float top = 0, left = 0, width = 0, height = 0;
  float minWidth = 0, minHeight = 0;
  bool refill = false;
};
WindowPlace& Place() {
  static WindowPlace place;
  return place;
}

void PutOnTop(POSTUCND& w) {
  // The zero position and size are ignored because of the two SWP flags; the call changes the
  // stacking order alone.
  win::SetWindowPos(w.hWnd(), win::HWND_TOPMOST, 0, 0, 0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE);
}

// Formfill and ChooseLine must build the text the same way, since a clicked row is found again by
// comparing it.
std::string LineOf(const NetTestResultEntry& e) { return e.name + e.description; }

}  // namespace

POSTUCND::POSTUCND() : rt::Form("POSTUCND") {
  SetCaption("Possible Unconnected Nodes");
  SetTag("15357");
  SetControlBox(false);
  SetKeyPreview(true);
  Move(0, 0, 4725, 2175);
  // Sorting means a row's index says nothing about the entry's place in the result list.
  F_Nodes.SetSorted(true);
  F_Results.SetMultiLine(true);
  F_Results.SetScrollBars(3);
  F_Results.SetLocked(true);
  F_Close.SetCaption("Close");
  F_Close.SetTag("99422");
  F_Close.SetDefault(true);
  F_Close.SetCancel(true);
  Load.connect([this] {
    frame::SetupForm(*this);
    WindowPlace& p = Place();
    if (p.remembered) {
      Move(p.left, p.top, p.width, p.height);
    } else {
      frame::CenterForm(*this, nullptr);
      // The size at the first load becomes the minimum. It stays 0 until then, which keeps
      // KeepMinimumSize from enforcing anything.
      p.minHeight = Height();
      p.minWidth = Width();
    }
    Formfill();
  });
  Activate.connect([this] {
    PutOnTop(*this);
    if (Place().refill) Formfill();
  });
  Resize.connect([this] { KeepMinimumSize(); });
  Unload.connect([this](int16_t&) {
    WindowPlace& p = Place();
    // The values follow the field order of WindowPlace; the minimum size and the refill request
    // are carried over unchanged.
    p = {true, Top(), Left(), Width(), Height(), p.minWidth, p.minHeight, p.refill};
  });
  F_Nodes.Click.connect([this] { ChooseLine(); });
  F_Close.Click.connect([this] { Unload(); });
  frame::ConnectHelpKey(*this);
}

void POSTUCND::ArrangeLists() {
  const std::vector<NetTestResultEntry>& list = NetTestResultList();
  // A list of size 1 holds just the heading and so counts as no findings.
  const bool findings = list.size() > 1, report = !NetTestReportText().empty();
  // A window lower than the Close button would give a negative height, hence the floor of 0.
  const float h = std::max(0.0f, ScaleHeight() - F_Close.Height());
  if (findings && report) {
    F_Nodes.SetVisible(true);
    F_Results.SetVisible(true);
    F_Nodes.Move(0, 0, ScaleWidth(), h / 2);
    F_Results.Move(0, h / 2, ScaleWidth(), h / 2);
  } else if (findings) {
    F_Results.SetVisible(false);
    F_Nodes.SetVisible(true);
    F_Nodes.Move(0, 0, ScaleWidth(), h);
  } else if (report) {
    F_Nodes.SetVisible(false);
    F_Results.SetVisible(true);
    F_Results.Move(0, 0, ScaleWidth(), h);
  } else {
    F_Nodes.SetVisible(false);
  }
}

void POSTUCND::Formfill() {
  F_Nodes.Clear();
  F_Results.SetText("");
  ArrangeLists();
  const std::vector<NetTestResultEntry>& list = NetTestResultList();
  const std::string kind = list.empty() ? "" : list[0].name;
  // The net comes from the last choice made in POSTSNET, not from the result list.
  const std::string net = frame::ReadCString(O_GetName(N_Net(ChosenReferenceNet().net)));
  if (kind == "IN") SetCaption(M("Possible Unconnects in Net:", "15556") + " " + net);
  if (kind == "EX") SetCaption(M("Possible Shortcuts with Net:", "15557") + " " + net);
  for (size_t k = 1; k < list.size(); ++k) F_Nodes.AddItem(LineOf(list[k]));
  F_Results.SetText(NetTestReportText());
  Place().refill = false;
}

// Finds the clicked entry by its trimmed text. Of two entries with the same text, the first in the
// result list is taken.
void POSTUCND::ChooseLine() {
  if (F_Nodes.ListIndex() < 0) return;
  const std::string line = rt::Trim(F_Nodes.List(F_Nodes.ListIndex()));
  const std::vector<NetTestResultEntry>& list = NetTestResultList();
  for (size_t k = 1; k < list.size(); ++k) {
    if (rt::Trim(LineOf(list[k])) != line) continue;
    // The target, with y negated, has to be in place before the message that asks for the pan is
    // sent.
    layed::PanTarget() = {list[k].x, -list[k].y};
    if (WindowLink().bitmapMailbox) WindowLink().bitmapMailbox("PANND");
    return;
  }
}

void POSTUCND::KeepMinimumSize() {
  const WindowPlace& p = Place();
  if (p.minHeight > 0 && Height() < p.minHeight) SetHeight(p.minHeight);
  if (p.minWidth > 0 && Width() < p.minWidth) SetWidth(p.minWidth);
  F_Close.Move(0, ScaleHeight() - F_Close.Height(), ScaleWidth(), F_Close.Height());
  ArrangeLists();
}

// Exists is tested first, so Default is reached here for an existing form alone.
bool IsNetTestWindowShown() { return rt::Exists<POSTUCND>() && rt::Default<POSTUCND>().Loaded(); }

void ShowNetTestWindow(bool refill) {
  Place().refill = refill;
  if (IsNetTestWindowShown())
    rt::Default<POSTUCND>().Formfill();
  else
    rt::Default<POSTUCND>().Load();
  rt::Default<POSTUCND>().Show(0);
}

void CloseNetTestWindow() {
  if (IsNetTestWindowShown()) rt::Default<POSTUCND>().Unload();
}

}  // namespace layps
