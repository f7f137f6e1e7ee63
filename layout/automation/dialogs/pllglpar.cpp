/*
 * Edits five placement lengths of the default settings through identical combos. LoadSettings
 * copies each setting into working_ and shows it, TakeEntry updates one working length from its
 * box, and Com_OK_Click copies all five back. Setting ties a box's index to its field for both
 * directions, so loading and storing cannot disagree about the order.
 */
#include "layout/automation/dialogs/pllglpar.h"

#include <span>

#include "frame/dialog_routines.h"
#include "frame/dialog_wiring.h"
#include "frame/startup_defaults.h"
#include "layout/automation/dialogs/length_combo.h"

namespace layed {

namespace {

// The setting each box edits, in the boxes' order.
int32_t& Setting(frame::DefaultSettings& d, size_t index) {
  // The result is a reference, used to read on load and to assign on Accept. Every index above 3
  // ends at the edge clearance, so a sixth box would need a case of its own.
  switch (index) {
    case 0: return d.placementClearanceX;
    case 1: return d.placementClearanceY;
    case 2: return d.placementAlignment;
    case 3: return d.placementPadPitch;
    default: return d.placementEdgeClearance;
  }
}

}  // namespace

// Each F_CS entry holds one combo whose index equals its position, hence F_CS[k](k). The parent
// frames are declared ahead of F_CS, so they are already built here.
PLLGLPAR::PLLGLPAR()
    : rt::Form("PLLGLPAR"),
      F_CS{{{&F_ClearanceX, "F_CS", 0, 0},
            {&F_ClearanceY, "F_CS", 1, 1},
            {&F_Alignment, "F_CS", 2, 2},
            {&F_ThroughPadGap, "F_CS", 3, 3},
            {&F_BoardEdge, "F_CS", 4, 4}}} {
  SetCaption("Global parameters");
  SetTag("14129");
  SetBorderStyle(3);
  SetControlBox(false);
  SetKeyPreview(true);
  Move(0, 0, 5640, 4140);
  frame::PlaceControls({
      {F_Clearance, "Clearances between components: ", "1471", 120, 60, 5280, 1080},
      {F_ClearanceX, "By X: ", "1448", 120, 240, 2460, 720},
      {F_ClearanceY, "By Y: ", "1449", 2700, 240, 2460, 720},
      {F_Component, "Components: ", "1481", 120, 1200, 5280, 1080},
      {F_Alignment, "Alignment: ", "1428", 120, 240, 2460, 720},
      {F_ThroughPadGap, "Pad pitch: ", "14167", 2700, 240, 2460, 720},
      {F_BoardEdge, "Board edge: ", "1441", 120, 2340, 2700, 840},
      {Com_OK, "Accept", "99177", 2880, 3300, 1200, 375},
      {Com_Cancel, "Cancel", "99388", 4200, 3300, 1200, 375},
  });
  for (int32_t k = 0; k < 5; ++k) {
    rt::ComboBox& box = F_CS[static_cast<size_t>(k)](k);
    box.Move(120, 300, 2160, 315);
    ConnectLengthCombo(box, typed_, [this, k] { TakeEntry(k); });
  }
  Com_Cancel.SetCancel(true);
  // The first step is empty because LoadSettings fills the lists and the values together.
  frame::ConnectModalDialog(
      *this, [] {}, [this] { LoadSettings(); });
  Com_OK.Click.connect([this] { Com_OK_Click(); });
  Com_Cancel.Click.connect([this] { Hide(); });
}

void PLLGLPAR::LoadSettings() {
  frame::DefaultSettings& d = frame::Defaults();
  const std::span<const int32_t> presets(d.placementGridPresets.begin() + 1, d.placementGridPresets.end());
  for (size_t k = 0; k < 5; ++k) {
    rt::ComboBox& box = F_CS[k](static_cast<int32_t>(k));
    FillPresetLengths(box, presets);
    // The exact length is kept beside the text, since the displayed form may be rounded and could
    // not restore it.
    working_[k] = Setting(d, k);
    box.SetText(frame::FormatLength(working_[k]));
  }
  typed_ = false;
}

void PLLGLPAR::TakeEntry(int32_t index) {
  typed_ = false;
  const frame::DefaultSettings& d = frame::Defaults();
  // On a refused text the working length stays, and the box is rewritten to show it.
  TakePlacementLength(
      F_CS[static_cast<size_t>(index)](index), Working(index),
      std::span<const int32_t>(d.placementGridPresets.begin() + 1, d.placementGridPresets.end()));
}

void PLLGLPAR::Com_OK_Click() {
  // Stores the working lengths, not the boxes' texts, so a typed entry counts once TakeEntry has
  // taken it.
  for (size_t k = 0; k < 5; ++k) Setting(frame::Defaults(), k) = working_[k];
  Hide();
}

void ShowGlobalPlacementDialog() {
  PLLGLPAR form;
  frame::ShowModalDialog(form);
}

}  // namespace layed
