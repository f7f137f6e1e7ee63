/*
 * Runs two modal dialogs over the reference nets of an artwork, of which at most 16 are handled,
 * counted from 1. POSTRNET works on a copy of the flags in its grid and writes them to the artwork
 * record on Accept. POSTSNET lists the nets of the artwork on a layer and leaves the choice in
 * ChosenReferenceNet, which outlives the form. The buttons merely hide the forms; the two Show and
 * Choose functions set the form's input before showing it and unload it afterwards.
 */
#include "post/checks/reference_nets.h"

#include <algorithm>
#include <string>

#include "frame/dialog_wiring.h"
#include "frame/messages.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/user/user.h"
#include "post/services/artworks.h"
#include "post/services/host_services.h"

namespace layps {

namespace {

std::string M(const char* text, const char* number) { return frame::GetMessageText(text, number); }

constexpr int16_t kLeft = 0, kCentre = 2;  // the grid's alignments
constexpr int32_t kScrollBarTwips = 360;

// The whole row of the grid as its selection, its current cell the name's,
// so that a grid scrolled for a long name shows the names' beginnings.
void SelectRow(rt::MSGrid& grid, int32_t row) {
  grid.SetRow(row);
  grid.SetCol(0);
  grid.SetSelStartRow(row);
  grid.SetSelEndRow(row);
  grid.SetSelStartCol(0);
  grid.SetSelEndCol(2);
}

// Gives null for an index outside 1..ArtworkCount(), which callers must test. The pointer leads
// into the artwork list itself, so writes through it change the record.
ArtworkRecord* ArtworkAt(int32_t index) {
  if (index < 1 || index > ArtworkCount()) return nullptr;
  return &Artworks()[static_cast<size_t>(index)];
}

}  // namespace

POSTRNET::POSTRNET() : rt::Form("POSTRNET") {
  SetCaption("Reference Nets");
  SetTag("991099");
  SetBorderStyle(3);
  SetControlBox(false);
  SetKeyPreview(true);
  Move(0, 0, 5400, 4400);
  frame::PlaceControls({
      {LabelLayer, "Layer:", "99808", 120, 120, 900, 255},
      {F_Lname, "", "", 1080, 120, 3000, 255},
      {F_Player, "", "", 120, 480, 5040, 2880},
      {F_Accept, "Accept", "99177", 1920, 3540, 1500, 375},
      {F_Cancel, "Cancel", "99388", 3600, 3540, 1500, 375},
  });
  F_Cancel.SetCancel(true);
  frame::ConnectModalDialog(
      *this, [this] { FillGrid(); }, [] {});
  F_Player.Click.connect([this] { SwitchCell(); });
  F_Accept.Click.connect([this] { Accept(); });
  F_Cancel.Click.connect([this] { Hide(); });
}

void POSTRNET::FillGrid() {
  SetCaption(M("Nets with defined Copper Pour Areas:", "15522"));
  const ArtworkRecord* a = ArtworkAt(artwork);
  // With no artwork the count is 0 and the grid keeps its heading row alone. The cap makes entry
  // 16 the last one read.
  const int32_t count = a != nullptr ? std::min(a->referenceNetCount, 16) : 0;
  F_Player.SetCols(3);
  F_Player.SetRows(count + 1);
  F_Player.SetFixedRows(1);
  F_Player.SetFixedCols(0);
  const char* heads[3][2] = {{"Net Name", "99923"}, {"HR-Pads", "15256"}, {"SMD-Pads", "15404"}};
  // Read before the columns are resized, as the other widths derive from it. With 600, the two
  // flag columns take 900 each, and the name column starts as the larger of 1800 and 5040 - 1800 -
  // 360 = 2880.
  const int32_t width = F_Player.ColWidth(0);
  // The name column fills the grid beside the flags (a scroll bar's width
  // kept free) and shows the longest name whole, with room for a screen
  // font wider than the measure: two long names that begin alike would
  // otherwise look the same.
  int32_t nameWidth =
      std::max(width * 3, static_cast<int32_t>(F_Player.Width()) - width * 3 - kScrollBarTwips);
  for (int32_t r = 1; r <= count; ++r) {
    const std::string name = rt::Trim(a->referenceNets[static_cast<size_t>(r)].netName);
    // A name measuring 2400 asks for 3000 plus the width of "BB".
    nameWidth = std::max(nameWidth, static_cast<int32_t>(TextWidth(name) * 5 / 4 + TextWidth("BB")));
  }
  for (int32_t c = 0; c < 3; ++c) {
    F_Player.SetTextMatrix(0, c, M(heads[c][0], heads[c][1]));
    F_Player.SetFixedAlignment(c, kCentre);
    F_Player.SetColAlignment(c, c == 0 ? kLeft : kCentre);
    F_Player.SetColWidth(c, c == 0 ? nameWidth : width * 3 / 2);
  }
  F_Lname.SetCaption(a != nullptr ? rt::Trim(a->layerName) : "");
  for (int32_t r = 1; r <= count; ++r) {
    const ReferenceNetEntry& e = a->referenceNets[static_cast<size_t>(r)];
    F_Player.SetTextMatrix(r, 0, e.netName);
    F_Player.SetTextMatrix(r, 1, GetYesNoLiteral(e.hrPads));
    F_Player.SetTextMatrix(r, 2, GetYesNoLiteral(e.smdPads));
    // Runs for every row, so the last net is the one left selected.
    SelectRow(F_Player, r);
  }
}

// Switches a flag in the grid; the record stays untouched until Accept. A click in the name column
// just selects the row, and the heading row or an empty table gives a beep.
void POSTRNET::SwitchCell() {
  const int32_t row = F_Player.Row(), col = F_Player.Col();
  const ArtworkRecord* a = ArtworkAt(artwork);
  if (a == nullptr || a->referenceNetCount == 0 || row < 1) {
    rt::Beep();
    return;
  }
  if (col == 1 || col == 2) {
    const std::string text = F_Player.TextMatrix(row, col);
    // Accept compares with exactly "Yes", so this spelling must match there; other text counts as
    // no.
    F_Player.SetTextMatrix(row, col, !text.empty() && text[0] == 'Y' ? "No " : "Yes");
  }
  SelectRow(F_Player, row);
}

void POSTRNET::Accept() {
  if (ArtworkRecord* a = ArtworkAt(artwork)) {
    // The row limit matters too: a grid filled with 5 nets has 6 rows, so r stops at 5 even if the
    // record now counts more.
    for (int32_t r = 1; r <= std::min(a->referenceNetCount, 16) && r < F_Player.Rows(); ++r) {
      ReferenceNetEntry& e = a->referenceNets[static_cast<size_t>(r)];
      // The flags are stored in the Basic manner, -1 for true and 0 for false.
      e.hrPads = F_Player.TextMatrix(r, 1) == "Yes" ? -1 : 0;
      e.smdPads = F_Player.TextMatrix(r, 2) == "Yes" ? -1 : 0;
    }
  }
  Hide();
}

void ShowReferenceNetsDialog(int32_t index) {
  POSTRNET& form = rt::Default<POSTRNET>();
  // FillGrid reads the index, so it must be set before the dialog is shown.
  form.artwork = index;
  ShowDialogModal(form);
  // Accept and Cancel leave the form loaded but hidden; unloading it discards this showing's grid.
  if (form.Loaded()) form.Unload();
}

ReferenceNetChoice& ChosenReferenceNet() {
  static ReferenceNetChoice choice;
  return choice;
}

POSTSNET::POSTSNET() : rt::Form("POSTSNET") {
  SetCaption("Select Refrence Net:");
  SetTag("15391");
  SetBorderStyle(3);
  SetControlBox(false);
  SetKeyPreview(true);
  Move(0, 0, 3600, 4000);
  frame::PlaceControls({
      {F_RefNets, "", "", 120, 120, 3240, 2880},
      {F_Accept, "Accept", "99177", 120, 3180, 1500, 375},
      {F_Cancel, "Cancel", "99388", 1860, 3180, 1500, 375},
  });
  F_Cancel.SetCancel(true);
  frame::ConnectModalDialog(
      *this, [this] { FillList(); }, [] {});
  // The choice is stored at the click, not at Accept. A name that is empty or not found in the net
  // map gives 0 and keeps Accept disabled.
  F_RefNets.Click.connect([this] {
    if (F_RefNets.ListIndex() < 0) return;
    const std::string name = rt::Trim(F_RefNets.List(F_RefNets.ListIndex()));
    const int32_t net = name.empty() ? 0 : OM_FindName(DB_NetMap(), name.c_str());
    ChosenReferenceNet().net = net > 0 ? net : 0;
    F_Accept.SetEnabled(net > 0);
  });
  F_Accept.Click.connect([this] { Hide(); });
  F_Cancel.Click.connect([this] {
    // An earlier click may already have stored a net, so cancelling has to withdraw it.
    ChosenReferenceNet().net = 0;
    Hide();
  });
}

// The first artwork on the layer decides. If it has no copper pour areas or no reference nets, the
// list stays empty and Accept disabled, which leaves Cancel to report 0.
void POSTSNET::FillList() {
  F_Accept.SetEnabled(false);
  for (int32_t k = 1; k <= ArtworkCount(); ++k) {
    const ArtworkRecord& a = Artworks()[static_cast<size_t>(k)];
    if (a.layer != layer) continue;
    if (a.copperPourAreas == 0 || a.referenceNetCount == 0) return;
    // Resets the net to 0 and records the artwork's index, so a choice from an earlier showing
    // cannot pass for a new one.
    ChosenReferenceNet() = {0, k};
    for (int32_t r = 1; r <= std::min(a.referenceNetCount, 16); ++r)
      F_RefNets.AddItem(a.referenceNets[static_cast<size_t>(r)].netName);
    return;
  }
}

int32_t ChooseReferenceNet(int32_t layer) {
  POSTSNET& form = rt::Default<POSTSNET>();
  form.layer = layer;
  ShowDialogModal(form);
  if (form.Loaded()) form.Unload();
  // The result can still be read after the unload because it is not held in the form.
  return ChosenReferenceNet().net;
}

}  // namespace layps
