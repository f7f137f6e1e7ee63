/*
 * Edits the pattern name prefixes of both board sides in a single grid that shows one side at a
 * time. FillPatternPrefixGrid copies a side's table into the grid, and ReadPrefixGrid copies it
 * back when the side changes or on Accept. A double click moves a cell into the text box and locks
 * the other controls until Enter ends the edit. The reload_ flag decides whether the next fill
 * really overwrites the grid.
 */
#include "layout/automation/dialogs/plcgpref.h"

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

std::vector<std::string> PatternLabels() {
  return {frame::GetMessageText("Pattern #1", "991027"), frame::GetMessageText("Pattern #2", "991028"),
          frame::GetMessageText("Pattern #3", "991029"), frame::GetMessageText("Pattern #4", "991030")};
}

// Returns a reference into the shared table, so what ReadPrefixGrid puts there is stored at once.
// A side other than 0 means solder.
std::array<PrefixRow, kPlacementPatterns>& SideTable(int32_t side) {
  return PatternPrefixTable()[side == 0 ? 0 : 1];
}

}  // namespace

PLCGPREF::PLCGPREF() : rt::Form("PLCGPREF") {
  SetCaption("Assign Comps to Patterns by Name Prefixes");
  SetTag("99225");
  SetBorderStyle(3);
  SetControlBox(false);
  SetKeyPreview(true);
  Move(0, 0, 9600, 3900);
  frame::PlaceControls({
      {GPrefGrid, "", "", 120, 120, 9240, 1680},
      {GPrefFrameSide, "Board side of pattern location: ", "1442", 120, 1920, 3600, 660},
      {GPrefRadioComp, "Component", "99460", 120, 300, 1500, 255},
      {GPrefRadioSold, "Solder", "14189", 1800, 300, 1500, 255},
      {GPrefFrameText, "Type in prefix: ", "14209", 3840, 1920, 2520, 660},
      {GPrefText, "", "", 120, 270, 2280, 285},
      {GPrefAccept, "Accept", "99177", 6600, 2160, 1300, 375},
      {GPrefCancel, "Cancel", "99388", 8040, 2160, 1300, 375},
  });
  GPrefFrameText.SetEnabled(false);
  GPrefText.SetEnabled(false);
  GPrefCancel.SetCancel(true);
  frame::ConnectModalDialog(
      *this,
      [this] {
        // side_ is set before the radio button: should SetValue raise Click, ShowSide(0) finds the
        // side unchanged and returns without reading the grid into a table.
        side_ = 0;
        GPrefText.SetText("");
        GPrefRadioComp.SetValue(true);
        SetupPrefixGrid(*this, GPrefGrid, "Pattern #B ", PatternLabels());
        reload_ = true;
      },
      [this] { FillPatternPrefixGrid(); });
  Activate.connect([this] { FillPatternPrefixGrid(); });
  Deactivate.connect([this] { reload_ = true; });
  GPrefRadioComp.Click.connect([this] { ShowSide(0); });
  GPrefRadioSold.Click.connect([this] { ShowSide(1); });
  GPrefGrid.DblClick.connect([this] { StartEdit(); });
  // StartEdit relies on this handler: giving the box the focus is what loads the selected cell's
  // text into it.
  GPrefText.GotFocus.connect([this] { GPrefText.SetText(GPrefGrid.Text()); });
  GPrefText.KeyPress.connect([this](int16_t& key) {
    if (key != kEnter) return;
    key = 0;
    EndEdit();
  });
  GPrefAccept.Click.connect([this] { Close(true); });
  GPrefCancel.Click.connect([this] { Close(false); });
}

// Edits not yet stored give way to the shown side's table.
void PLCGPREF::FillPatternPrefixGrid() {
  if (!reload_) return;
  FillPrefixGrid(GPrefGrid, SideTable(GPrefRadioSold.Value() ? 1 : 0));
  reload_ = false;
}

// The side left keeps the grid's prefixes.
void PLCGPREF::ShowSide(int32_t side) {
  if (side == side_) return;
  // The grid must be read while side_ still names the side being left. Going from 0 to 1 stores
  // the grid in table 0 and then shows table 1; with the steps swapped, component prefixes would
  // land in the solder table.
  ReadPrefixGrid(GPrefGrid, SideTable(side_));
  side_ = side;
  reload_ = true;
  FillPatternPrefixGrid();
}

void PLCGPREF::SetEditing(bool on) {
  for (rt::Control* c :
       {static_cast<rt::Control*>(&GPrefGrid), static_cast<rt::Control*>(&GPrefAccept),
        static_cast<rt::Control*>(&GPrefCancel), static_cast<rt::Control*>(&GPrefFrameSide),
        static_cast<rt::Control*>(&GPrefRadioComp), static_cast<rt::Control*>(&GPrefRadioSold)})
    c->SetEnabled(!on);
  GPrefFrameText.SetEnabled(on);
  GPrefText.SetEnabled(on);
}

void PLCGPREF::StartEdit() {
  // The cell is remembered here because EndEdit checks and writes that same cell.
  editRow_ = GPrefGrid.Row();
  editCol_ = GPrefGrid.Col();
  SetEditing(true);
  GPrefText.SetFocus();
}

void PLCGPREF::EndEdit() {
  const std::string text = GPrefText.Text();
  // The text is checked before it reaches the grid. A refused prefix leaves the cell as it was,
  // and editing ends in both cases.
  const bool accepted = PrefixAccepted(GPrefGrid, editRow_, editCol_, text, PatternLabels());
  GPrefGrid.SetRow(editRow_);
  GPrefGrid.SetCol(editCol_);
  SetEditing(false);
  if (accepted) {
    GPrefGrid.SetTextMatrix(editRow_, editCol_, text);
    GPrefGrid.Refresh();
  }
  GPrefText.SetText("");
}

void PLCGPREF::Close(bool accept) {
  // Only the shown side still needs storing, as ShowSide stored the other one when it was left.
  if (accept) ReadPrefixGrid(GPrefGrid, SideTable(GPrefRadioSold.Value() ? 1 : 0));
  reload_ = true;
  Hide();
}

void ShowPatternPrefixDialog() {
  PLCGPREF form;
  frame::ShowModalDialog(form);
}

}  // namespace layed
