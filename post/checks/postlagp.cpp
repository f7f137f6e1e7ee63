/*
 * Edits one artwork's airgaps per object class in a grid and writes them into the design on
 * Accept. A click on a grid row loads that class into the text box, and the typed value goes into
 * the shared airgap settings, from which the grid is painted again. Element 0 of those settings
 * tells whether anything was changed, and elements 1 to 8 belong to the grid rows. The opener must
 * set the artwork index before showing the form, since the setup reads it.
 */
#include "post/checks/postlagp.h"

#include <cctype>
#include <string>

#include "frame/dialog_wiring.h"
#include "frame/messages.h"
#include "frame/startup_defaults.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/user/user.h"
#include "post/services/airgaps.h"
#include "post/services/artworks.h"
#include "post/services/host_services.h"

namespace layps {

namespace {

constexpr double kLargest = 508000;                    // 5.08 mm
constexpr int16_t kLeft = 0, kRight = 1, kCentre = 2;  // the grid's alignments
constexpr int32_t kChanged = 0;                        // element of the changed flag

// The object classes in the order of the grid's rows (1..8).
constexpr struct {
  const char* text;
  const char* number;
} kClasses[] = {
    {"Trace Segments", "15463"}, {"PMD Pads", "15464"},
    {"SMD Pads", "15465"},       {"Conductors in Components", "15466"},
    {"Vias", "15467"},           {"Copper Planes", "15468"},
    {"Texts", "15469"},          {"Board Outline (all layers)", "15470"},
};

// Artworks count from 1: with three of them, 1 to 3 are valid, and 0, negative numbers and 4 give
// null.
ArtworkRecord* ArtworkAt(int32_t index) {
  if (index < 1 || index > ArtworkCount()) return nullptr;
  return &Artworks()[static_cast<size_t>(index)];
}

// A typed value starts with a digit, or with a sign or decimal point before
// one; anything else is no number (and no airgap of 0).
bool ReadsAsNumber(const std::string& text) {
  // Only the start is examined: "-.5" and "5x" pass, while "", "+" and "abc" fail.
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  if (i < text.size() && (text[i] == '.' || text[i] == ',')) ++i;
  // The cast is needed because std::isdigit is undefined for negative char values.
  return i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) != 0;
}

}  // namespace

POSTLAGP::POSTLAGP() : rt::Form("POSTLAGP") {
  SetCaption("Airgap for layer objects");
  SetTag("15471");
  SetBorderStyle(3);
  SetControlBox(false);
  SetKeyPreview(true);
  Move(0, 0, 6000, 4950);
  frame::PlaceControls({
      {LabelLayer, "Layer:", "99808", 120, 120, 900, 255},
      {F_Lname, "", "", 1080, 120, 3000, 255},
      {F_RefNetFunouts, "Change only for Reference Net Fanouts", "981", 120, 480, 5640, 255},
      {LabelAirgap, "Airgap:", "99185", 120, 900, 900, 255},
      {F_Agap, "", "", 1080, 870, 1500, 315},
      {F_Player, "", "", 120, 1320, 5640, 2640},
      {F_Accept, "Accept", "99177", 2520, 4080, 1500, 375},
      {F_Cancel, "Cancel", "99388", 4200, 4080, 1500, 375},
  });
  F_Cancel.SetCancel(true);
  frame::ConnectModalDialog(
      *this, [this] { SetUp(); }, [] {});
  F_Player.Click.connect([this] { ChooseClass(); });
  frame::ConnectTypedField(F_Agap, typed_, [this] { TakeValue(); });
  // Goes into the shared settings at the click, with -1 standing for true; Accept reads no check
  // box.
  F_RefNetFunouts.Click.connect([this] { Airgaps().fanoutOnly = F_RefNetFunouts.Value() != 0 ? -1 : 0; });
  F_Accept.Click.connect([this] {
    // With no valid artwork or no changed value the dialog just closes, and `applied` stays false.
    if (const ArtworkRecord* a = ArtworkAt(artwork); a != nullptr && Airgaps().values[kChanged] != 0) {
      SetLayerObjectAirgaps(*a, artwork);
      applied = true;
    }
    Hide();
  });
  F_Cancel.Click.connect([this] { Hide(); });
}

void POSTLAGP::SetUp() {
  // Reset before the early return, so a former opening's result cannot be reported again.
  applied = false;
  const ArtworkRecord* a = ArtworkAt(artwork);
  if (a == nullptr) return;  // the opener names no artwork: Accept writes nothing
  SetCaption(frame::GetMessageText("Airgap for layer objects", "15471"));
  F_Player.SetCols(2);
  // One heading row plus the eight classes.
  F_Player.SetRows(9);
  F_Player.SetFixedRows(1);
  F_Player.SetFixedCols(0);
  // Read before any width is set, because column 0 is itself widened: 1000 becomes 4000 and 2000.
  const int32_t width = F_Player.ColWidth(0);
  F_Player.SetFixedAlignment(0, kCentre);
  F_Player.SetFixedAlignment(1, kCentre);
  F_Player.SetColAlignment(0, kLeft);
  F_Player.SetColAlignment(1, kRight);
  F_Player.SetColWidth(0, width * 4);
  F_Player.SetColWidth(1, width * 2);
  F_Player.SetTextMatrix(0, 0, frame::GetMessageText("Objects", "15461"));
  F_Player.SetTextMatrix(0, 1, frame::GetMessageText("Airgap", "15462"));
  for (int32_t r = 1; r <= 8; ++r)
    F_Player.SetTextMatrix(r, 0, frame::GetMessageText(kClasses[r - 1].text, kClasses[r - 1].number));
  F_Lname.SetCaption(rt::Trim(a->layerName));
  // Drops the values, changed flag and fanout choice of an earlier opening, as the settings
  // outlive the form.
  Airgaps() = AirgapSettings{};
  chosen_ = 0;
  F_RefNetFunouts.SetValue(0);
  F_RefNetFunouts.SetVisible(false);
  ShowValues();
}

void POSTLAGP::ShowValues() {
  for (int32_t r = 1; r <= 8; ++r) {
    // A negative value means unchanged and shows as blank, whereas 0 is a real airgap and is
    // shown.
    const int32_t v = Airgaps().values[static_cast<size_t>(r)];
    F_Player.SetTextMatrix(r, 1, v >= 0 ? frame::FormatLength(v) : "");
  }
  F_Agap.SetText("");
  // Entry stays locked until a class row is clicked again.
  F_Agap.SetEnabled(false);
  F_Player.SetRow(0);
  F_Player.SetCol(0);
}

void POSTLAGP::ChooseClass() {
  const int32_t row = F_Player.Row();
  // Ignores the heading row, which has no class behind it.
  if (row < 1 || row > 8) return;
  chosen_ = row;
  F_Player.SetSelStartRow(row);
  F_Player.SetSelEndRow(row);
  F_Player.SetSelStartCol(0);
  F_Player.SetSelEndCol(1);
  F_Agap.SetText(F_Player.TextMatrix(row, 1));
  F_Agap.SetEnabled(true);
  F_Agap.SetFocus();
  // Cleared after the box is filled and focused, so the loaded text starts out as untyped whatever
  // those calls did to the flag.
  typed_ = false;
  // The fanout choice is offered for row 1, the trace segments, alone.
  F_RefNetFunouts.SetVisible(row == 1);
}

// Empty: the class unchanged again; 0 to 5.08 mm: its airgap; anything else
// (also a text that is no number) beeps and keeps the class as it was.
void POSTLAGP::TakeValue() {
  typed_ = false;
  if (chosen_ < 1 || chosen_ > 8) return;
  // A reference, so the assignments below change the shared settings directly.
  int32_t& value = Airgaps().values[static_cast<size_t>(chosen_)];
  const std::string text = rt::Trim(F_Agap.Text());
  if (text.empty()) {
    // The changed flag is left as it is, so emptying the box alone gives Accept nothing to write.
    value = -1;
  } else {
    const double v = frame::TypedLength(text);
    // Zero is allowed here, so the range test alone could not tell a typed 0 from a text converted
    // to 0. "-1" reads as a number but fails the range.
    if (ReadsAsNumber(text) && v >= 0 && v <= kLargest) {
      value = rt::ClampLng(v);
      Airgaps().values[kChanged] = -1;
    } else {
      rt::Beep();
    }
  }
  // Repaints from the stored values, which also removes a refused text.
  ShowValues();
}

bool ShowLayerAirgapsDialog(int32_t index) {
  if (ArtworkAt(index) == nullptr) return false;
  POSTLAGP& form = rt::Default<POSTLAGP>();
  form.artwork = index;
  ShowDialogModal(form);
  // Copied before the form is unloaded.
  const bool applied = form.applied;
  if (form.Loaded()) form.Unload();
  return applied;
}

}  // namespace layps
