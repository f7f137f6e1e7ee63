/*
 * Edits the four monochrome colours on a working copy. Loading copies the shared set from
 * Monocolours() into working_; a click on a sample then chooses which of the four the swatches
 * change. Accept writes the copy back to the shared set, while Cancel leaves that set alone. Both
 * record the outcome in one flag and hide the form.
 */
#include "post/print/postdclr.h"

#include "frame/dialog_routines.h"
#include "frame/help.h"
#include "frame/system_tables.h"
#include "frame/window_services.h"
#include "post/services/output_constants.h"

namespace layps {

namespace {

int32_t g_accepted = 0;

// The set's four (palette index, colour) pairs in the dialog's order.
struct PairField {
  int32_t MonocolourSet::*index;
  int32_t MonocolourSet::*rgb;
};
// Entry k belongs to F_Back(k), F_BackF(k) and working_[k], so a new order here would put colours
// beside the wrong titles.
constexpr std::array<PairField, 4> kPairs = {{
    {&MonocolourSet::background, &MonocolourSet::backgroundRgb},
    {&MonocolourSet::item, &MonocolourSet::itemRgb},
    {&MonocolourSet::highlight, &MonocolourSet::highlightRgb},
    {&MonocolourSet::foreground, &MonocolourSet::foregroundRgb},
}};

}  // namespace

int32_t& MonocolourAccepted() { return g_accepted; }

POSTDCLR::POSTDCLR() : rt::Form("POSTDCLR") {
  SetCaption("Monocolors Setup for Printing, Dimensioning & Template");
  SetTag("15292");
  SetBorderStyle(3);
  SetKeyPreview(true);
  Move(0, 0, 5400, 3900);
  struct Title {
    rt::Label* label;
    const char* caption;
    const char* number;
  };
  const Title titles[] = {{&Label1, "Background:", "15100"},
                          {&Label2, "Draw Color:", "15198"},
                          {&Label5, "CP&&Ref.Points:", "15146"},
                          {&Label6, "Grid:", "99730"}};
  for (int16_t k = 0; k <= 3; ++k) {
    titles[k].label->SetCaption(titles[k].caption);
    titles[k].label->SetTag(titles[k].number);
    titles[k].label->Move(120, 180 + 420 * k, 1500, 255);
    // The frame reaches 60 units past the sample on each side, so that showing it draws a border
    // round the sample.
    F_BackF(k).Move(1680, 120 + 420 * k, 1140, 375);
    F_BackF(k).SetBorderStyle(1);
    F_Back(k).Move(1740, 180 + 420 * k, 1020, 255);
  }
  Label4.SetCaption("Qarto Colors:");
  Label4.SetTag("99632");
  Label4.Move(3000, 120, 2200, 255);
  Label3.SetCaption("Custom Colors:");
  Label3.SetTag("99501");
  Label3.Move(3000, 1200, 2200, 255);
  // Two rows of 8 under each title.
  for (int16_t i = 0; i <= 31; ++i) {
    // Swatch 27, for example, is column 3 and the second row of the custom block: left 3810, top
    // 1770.
    const double left = 3000 + 270 * (i % 8);
    const double top = (i < 16 ? 420 : 1500) + 270 * ((i % 16) / 8);
    F_ColorF(i).Move(left, top, 240, 240);
    F_Color(i).Move(left, top, 240, 240);
  }
  F_Accept.SetCaption("Accept");
  F_Accept.SetTag("99177");
  F_Accept.Move(3000, 2700, 1100, 375);
  F_Cancel.SetCaption("Cancel");
  F_Cancel.SetTag("99388");
  F_Cancel.Move(4200, 2700, 1100, 375);
  F_Cancel.SetCancel(true);

  Load.connect([this] {
    frame::SetupForm(*this);
    const auto& palette = frame::Tables().paletteColours;
    for (int16_t i = 0; i <= 31; ++i) {
      F_Color(i).SetBackStyle(0);
      F_ColorF(i).SetBackStyle(1);
      F_ColorF(i).SetFillStyle(0);
      F_ColorF(i).SetBackColor(palette[static_cast<size_t>(i)]);
      F_ColorF(i).SetFillColor(palette[static_cast<size_t>(i)]);
      F_ColorF(i).SetBorderColor(0);
      F_ColorF(i).ZOrder(0);
      // Raised after the shape, so that the clear label lies on top and takes the click while the
      // colour shows through.
      F_Color(i).ZOrder(0);
    }
    for (int16_t k = 0; k <= 3; ++k) F_BackF(k).SetBorderStyle(1);
    LoadColours();
    frame::DialogInitPending() = 0;
  });
  Activate.connect([this] {
    // Picks are reloaded only if the flag was set again since the last load; merely returning to
    // the dialog keeps them.
    if (frame::DialogInitPending() == 0) return;
    LoadColours();
    frame::DialogInitPending() = 0;
  });
  for (int16_t k = 0; k <= 3; ++k) F_Back(k).Click.connect([this, k] { SelectTarget(k); });
  for (int16_t i = 0; i <= 31; ++i) {
    F_Color(i).Click.connect([this, i] {
      Pair& p = working_[static_cast<size_t>(target_)];
      p = {i, F_ColorF(i).FillColor()};
      F_Back(static_cast<int16_t>(target_)).SetBackColor(p.rgb);
    });
  }
  F_Accept.Click.connect([this] {
    MonocolourSet& m = Monocolours();
    for (size_t k = 0; k < kPairs.size(); ++k) {
      m.*kPairs[k].index = working_[k].index;
      m.*kPairs[k].rgb = working_[k].rgb;
    }
    g_accepted = -1;
    Hide();
  });
  F_Cancel.Click.connect([this] {
    g_accepted = 0;
    Hide();
  });
  KeyUp.connect([](int16_t& keyCode, int16_t shift) {
    // Ctrl+F1.
    if (keyCode == 112 && shift == 2) frame::ShowCurrentHelp();
  });
}

// Drops picks that were not accepted by copying the shared set afresh.
void POSTDCLR::LoadColours() {
  const MonocolourSet& m = Monocolours();
  for (size_t k = 0; k < kPairs.size(); ++k) working_[k] = {m.*kPairs[k].index, m.*kPairs[k].rgb};
  for (int16_t k = 0; k <= 3; ++k) {
    F_Back(k).SetBackColor(working_[static_cast<size_t>(k)].rgb);
    // The draw colour, index 1, starts as the target. The one visible frame and target_ must
    // agree, because SelectTarget hides only the frame of the old target.
    F_BackF(k).SetVisible(k == 1);
    F_Back(k).ZOrder(0);
  }
  target_ = 1;
}

// The old frame is hidden before the new one is shown, so a click on the current target leaves its
// frame visible.
void POSTDCLR::SelectTarget(int32_t target) {
  F_BackF(static_cast<int16_t>(target_)).SetVisible(false);
  F_BackF(static_cast<int16_t>(target)).SetVisible(true);
  target_ = target;
}

}  // namespace layps
