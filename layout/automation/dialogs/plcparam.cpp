/*
 * Edits three pattern spacings and the column and row counts used for pattern generation.
 * LoadSettings copies the spacings into working_ and resets the counts, then
 * ShowPatternGenerationSettings puts both on screen. A chosen or typed length goes through
 * TakeLength into working_, while the counts live only in their text boxes until Accept.
 * PlcParamAccept_Click writes the spacings to the defaults and the counts to the shared generation
 * settings.
 */
#include "layout/automation/dialogs/plcparam.h"

#include <span>

#include "frame/dialog_routines.h"
#include "frame/dialog_wiring.h"
#include "frame/startup_defaults.h"
#include "frame/text_routines.h"
#include "layout/automation/dialogs/length_combo.h"
#include "layout/automation/placement_settings.h"
#include "platform/runtime/basic/basic.h"

namespace layed {

namespace {

constexpr int16_t kEnter = 13;
constexpr const char* kAutomatic = "Automatic";
constexpr const char* kAsSetup = "As Setup";

// A typed count to the nearest whole number, halves to even, within 1..999.
int32_t CellCount(const std::string& text) {
  // Rounding comes before the limits: 2.5 gives 2, 3.5 gives 4, 0.4 gives 0 and so 1, and 999.6
  // gives 1000 and so 999. The limits are applied before CLng, so a huge typed number never
  // reaches the integer conversion.
  const double n = rt::Round(frame::ValLocale(text));
  if (n <= 0) return 1;
  if (n >= 1000) return 999;
  return rt::CLng(n);
}

// Rewrites the box's text as the count it stands for.
void ClampCellCount(rt::TextBox& box) { box.SetText(rt::Str(CellCount(box.Text()))); }

// Enter and leaving the box both rewrite the text as a valid count. Nothing is stored here; Accept
// reads the boxes.
void ConnectCountBox(rt::TextBox& box) {
  box.KeyPress.connect([&box](int16_t& key) {
    if (key != kEnter) return;
    key = 0;
    ClampCellCount(box);
  });
  box.LostFocus.connect([&box] { ClampCellCount(box); });
}

}  // namespace

// Each F_GG entry is a control array holding a single box whose index equals its position, so a
// box is reached as F_GG[k](k). The three parent frames are declared before F_GG in the class and
// therefore exist when their addresses are passed.
PLCPARAM::PLCPARAM()
    : rt::Form("PLCPARAM"),
      F_GG{{{&Frame3D2, "F_GG", 0, 0}, {&Frame3D3, "F_GG", 1, 1}, {&Frame3D4, "F_GG", 2, 2}}} {
  SetCaption("Pattern Generation Parameters");
  SetTag("991033");
  SetBorderStyle(3);
  SetControlBox(false);
  SetKeyPreview(true);
  Move(0, 0, 5640, 4500);
  frame::PlaceControls({
      {Frame3D1, "Clearances between components: ", "1471", 120, 60, 5280, 1080},
      {Frame3D2, "By X: ", "1448", 120, 240, 2460, 720},
      {Frame3D3, "By Y: ", "1449", 2700, 240, 2460, 720},
      {Frame3D4, "Alignment", "1427", 120, 1200, 2580, 840},
      {Frame3D5, "Generation: ", "14128", 2820, 1200, 2580, 840},
      {PlcParamGeneration, "", "", 120, 300, 2280, 315},
      {Frame3D6, "Cells:", "1457", 120, 2100, 5280, 1080},
      {PlcParamColumnsLabel, "Columns: ", "99431", 120, 240, 2460, 720},
      {PlcParamColumns, "", "", 120, 300, 2160, 285},
      {PlcParamRowsLabel, "Rows: ", "991124", 2700, 240, 2460, 720},
      {PlcParamRows, "", "", 120, 300, 2160, 285},
      {PlcParamAccept, "Accept", "99177", 2880, 3660, 1200, 375},
      {PlcParamCancel, "Cancel", "99388", 4200, 3660, 1200, 375},
  });
  for (int32_t k = 0; k < 3; ++k) {
    rt::ComboBox& box = F_GG[static_cast<size_t>(k)](k);
    box.Move(120, 300, 2160, 315);
    ConnectLengthCombo(box, typed_[static_cast<size_t>(k)], [this, k] { TakeLength(k); });
  }
  // A text that is neither of the two entries leaves the count boxes enabled or disabled as they
  // were.
  const auto generationChosen = [this] {
    const std::string text = PlcParamGeneration.Text();
    if (text == kAutomatic) EnableCounts(false);
    if (text == kAsSetup) EnableCounts(true);
  };
  PlcParamGeneration.Click.connect(generationChosen);
  PlcParamGeneration.LostFocus.connect(generationChosen);
  ConnectCountBox(PlcParamColumns);
  ConnectCountBox(PlcParamRows);
  PlcParamCancel.SetCancel(true);
  frame::ConnectModalDialog(
      *this, [this] { LoadSettings(); }, [this] { ShowPatternGenerationSettings(); });
  PlcParamAccept.Click.connect([this] { PlcParamAccept_Click(); });
  PlcParamCancel.Click.connect([this] { Hide(); });
}

void PLCPARAM::LoadSettings() {
  const frame::DefaultSettings& d = frame::Defaults();
  // The preset list is used from index 1, so element 0 is never offered. TakeLength builds the
  // same span, which keeps the texts it compares in step with the list shown.
  const std::span<const int32_t> presets(d.placementPatternPresets.begin() + 1,
                                         d.placementPatternPresets.end());
  for (size_t k = 0; k < 3; ++k) FillPresetLengths(F_GG[k](static_cast<int32_t>(k)), presets);
  PlcParamGeneration.Clear();
  PlcParamGeneration.AddItem(kAutomatic);
  PlcParamGeneration.AddItem(kAsSetup);
  // This resets the shared counts themselves, not a working copy, so the show step that reads them
  // afterwards starts from their default values.
  PatternGeneration() = {};
  for (size_t k = 0; k < 3; ++k) working_[k] = d.patternSpacings[k + 1];
  typed_ = {};
}

// The lengths, "Automatic" and the stored counts, which cannot be edited.
void PLCPARAM::ShowPatternGenerationSettings() {
  for (size_t k = 0; k < 3; ++k) F_GG[k](static_cast<int32_t>(k)).SetText(frame::FormatLength(working_[k]));
  PlcParamGeneration.SetListIndex(0);
  EnableCounts(false);
  PlcParamColumns.SetText(rt::Str(PatternGeneration().columns));
  PlcParamRows.SetText(rt::Str(PatternGeneration().rows));
}

void PLCPARAM::EnableCounts(bool on) {
  for (rt::Control* c :
       {static_cast<rt::Control*>(&PlcParamColumnsLabel), static_cast<rt::Control*>(&PlcParamColumns),
        static_cast<rt::Control*>(&PlcParamRowsLabel), static_cast<rt::Control*>(&PlcParamRows)})
    c->SetEnabled(on);
}

void PLCPARAM::TakeLength(int32_t index) {
  // Each box has a flag of its own, and taking one length leaves the flags of the other two alone.
  typed_[static_cast<size_t>(index)] = false;
  const frame::DefaultSettings& d = frame::Defaults();
  TakePlacementLength(
      F_GG[static_cast<size_t>(index)](index), working_[static_cast<size_t>(index)],
      std::span<const int32_t>(d.placementPatternPresets.begin() + 1, d.placementPatternPresets.end()));
  ShowPatternGenerationSettings();
}

void PLCPARAM::PlcParamAccept_Click() {
  // patternSpacings is used from index 1 as well: working_[0], the X clearance, goes to element 1
  // and the alignment to element 3.
  for (size_t k = 0; k < 3; ++k) frame::Defaults().patternSpacings[k + 1] = working_[k];
  PatternGenerationCounts& g = PatternGeneration();
  // A text other than "Automatic" counts as "As Setup".
  g.asSetup = PlcParamGeneration.Text() == kAutomatic ? 0 : 1;
  // The raw text passes through CellCount once more, so the stored counts lie within 1..999 even
  // if a box was not rewritten before Accept. They are stored under "Automatic" too.
  g.columns = CellCount(PlcParamColumns.Text());
  g.rows = CellCount(PlcParamRows.Text());
  Hide();
}

void ShowPatternGenerationDialog() {
  PLCPARAM form;
  frame::ShowModalDialog(form);
}

}  // namespace layed
