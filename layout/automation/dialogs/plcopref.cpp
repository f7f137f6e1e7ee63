/*
 * Edits the component name prefixes of the orientation groups in a grid that stands between the
 * user and the shared table. FillOrientationGrid loads the table when reload_ is set, and Close
 * writes the grid back only on Accept. A double click opens the hidden text box for one cell, and
 * Enter runs EndEdit, which checks the text and puts it into the grid. Until Accept the table
 * itself stays untouched by these edits.
 */
#include "layout/automation/dialogs/plcopref.h"

#include <array>
#include <string>
#include <vector>

#include "frame/dialog_routines.h"
#include "frame/dialog_wiring.h"
#include "frame/messages.h"
#include "layout/automation/dialogs/prefix_grid.h"
#include "layout/automation/placement_prefixes.h"

namespace layed {

namespace {

constexpr int16_t kEnter = 13;

struct OrientationGroup {
  const char* label;
  const char* labelNumber;
  const char* name;  // in messages
  const char* nameNumber;
};

// GroupTexts hands the texts out in this order. The array size comes from kOrientationGroups, so
// if that constant grows without a new entry here, the added group has null text pointers.
constexpr std::array<OrientationGroup, kOrientationGroups> kGroups{{
    {"First pin left", "14120", "First pin left orientation", "99692"},
    {"First pin right", "14121", "First pin right orientation", "99693"},
    {"First pin up", "14122", "First pin up orientation", "99694"},
    {"First pin down", "14119", "First pin down orientation", "99691"},
    {"Horizontal", "99759", "Horizontal orientation", "99760"},
    {"Vertical", "991390", "Vertical orientation", "991391"},
    {"Any", "99203", "Any orientation", "99204"},
}};

// With `names` false it gives the short grid labels, with true the longer wording PrefixAccepted
// gets, such as "Any" against "Any orientation".
std::vector<std::string> GroupTexts(bool names) {
  std::vector<std::string> texts;
  for (const OrientationGroup& g : kGroups)
    texts.push_back(names ? frame::GetMessageText(g.name, g.nameNumber)
                          : frame::GetMessageText(g.label, g.labelNumber));
  return texts;
}

}  // namespace

PLCOPREF::PLCOPREF() : rt::Form("PLCOPREF") {
  SetCaption("Select Comps Orientations by Name Prefixes");
  SetTag("14184");
  SetBorderStyle(3);
  SetControlBox(false);
  SetKeyPreview(true);
  Move(0, 0, 9600, 3900);
  frame::PlaceControls({
      {OPrefGrid, "", "", 120, 120, 9240, 2400},
      {OPrefLable, "Type in prefix:", "14209", 120, 2700, 1500, 255},
      {OPrefText, "", "", 1680, 2640, 2160, 315},
      {OPref_Accept, "Accept", "99177", 6600, 3060, 1300, 375},
      {OPref_Cancel, "Cancel", "99388", 8040, 3060, 1300, 375},
  });
  OPrefText.SetVisible(false);
  OPrefLable.SetVisible(false);
  OPref_Cancel.SetCancel(true);
  frame::ConnectModalDialog(
      *this,
      [this] {
        SetupPrefixGrid(*this, OPrefGrid, " First pin down ", GroupTexts(false));
        // Without the flag the fill that follows would return early and leave the newly set up
        // grid without the table's prefixes.
        reload_ = true;
      },
      [this] { FillOrientationGrid(); });
  Activate.connect([this] { FillOrientationGrid(); });
  Deactivate.connect([this] { reload_ = true; });
  OPrefGrid.DblClick.connect([this] { StartEdit(); });
  // Runs through the SetFocus in StartEdit and puts the selected cell's present text into the box
  // as the starting point.
  OPrefText.GotFocus.connect([this] { OPrefText.SetText(OPrefGrid.Text()); });
  OPrefText.KeyPress.connect([this](int16_t& key) {
    if (key != kEnter) return;
    key = 0;
    EndEdit();
  });
  OPref_Accept.Click.connect([this] { Close(true); });
  OPref_Cancel.Click.connect([this] { Close(false); });
}

// Edits not yet accepted give way to the table.
void PLCOPREF::FillOrientationGrid() {
  // Both the dialog's show step and Activate call this. The first call fills and clears the flag,
  // so a second one does not overwrite cells edited since.
  if (!reload_) return;
  FillPrefixGrid(OPrefGrid, OrientationPrefixTable());
  reload_ = false;
}

void PLCOPREF::StartEdit() {
  // With the grid and both buttons disabled, the selected cell and the form stay put until Enter
  // in the text box ends the edit.
  for (rt::Control* c : {static_cast<rt::Control*>(&OPrefGrid), static_cast<rt::Control*>(&OPref_Accept),
                         static_cast<rt::Control*>(&OPref_Cancel)})
    c->SetEnabled(false);
  OPrefText.SetVisible(true);
  OPrefLable.SetVisible(true);
  editRow_ = OPrefGrid.Row();
  editCol_ = OPrefGrid.Col();
  OPrefText.SetFocus();
}

void PLCOPREF::EndEdit() {
  const std::string text = OPrefText.Text();
  const bool accepted = PrefixAccepted(OPrefGrid, editRow_, editCol_, text, GroupTexts(true));
  // The edited cell is selected again after the check, so the grid returns to the place where the
  // edit began.
  OPrefGrid.SetRow(editRow_);
  OPrefGrid.SetCol(editCol_);
  for (rt::Control* c : {static_cast<rt::Control*>(&OPrefGrid), static_cast<rt::Control*>(&OPref_Accept),
                         static_cast<rt::Control*>(&OPref_Cancel)})
    c->SetEnabled(true);
  OPrefText.SetVisible(false);
  OPrefLable.SetVisible(false);
  if (accepted) {
    OPrefGrid.SetTextMatrix(editRow_, editCol_, text);
    OPrefGrid.Refresh();
  }
}

void PLCOPREF::Close(bool accept) {
  // Cancel skips this line, and the grid's edits are then dropped because the next fill reads the
  // table again.
  if (accept) ReadPrefixGrid(OPrefGrid, OrientationPrefixTable());
  reload_ = true;
  Hide();
}

void ShowOrientationPrefixDialog() {
  PLCOPREF form;
  frame::ShowModalDialog(form);
}

}  // namespace layed
