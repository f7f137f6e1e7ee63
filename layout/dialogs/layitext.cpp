/*
 * Lets the user type a text block and set its size and line pitch, working on the caller's data
 * through the pointers in `settings`. The opener fills `settings` first, since loading reads them,
 * then shows the form modally. Size and pitch are stored as soon as they are chosen or committed,
 * while the typed lines reach the buffer only on Accept. Accept and Cancel set the accepted flag
 * and hide the form, which ends the modal call and lets the opener unload it.
 */
#include "layout/dialogs/layitext.h"

#include <utility>

#include "frame/dialog_wiring.h"
#include "frame/display_unit.h"
#include "frame/library.h"
#include "frame/messages.h"
#include "frame/startup_defaults.h"
#include "frame/text_routines.h"
#include "frame/window_services.h"
#include "layout/data/editor_links.h"
#include "layout/data/text_blocks.h"
#include "layout/editing/text_command.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/user/user.h"

namespace layed {

namespace {

constexpr int16_t kEnter = 13;
constexpr int32_t kPanelHeight = 1035;
constexpr int32_t kBelowMainWindow = 315;

}  // namespace

LAYITEXT::LAYITEXT(std::string name) : rt::Form(std::move(name)) {
  SetCaption("Qarto32 - Edit & Add Text Block");
  SetTag("99618");
  SetControlBox(false);
  SetMinButton(false);
  SetMaxButton(false);
  SetKeyPreview(true);
  Move(0, 0, 5400, 3600);
  frame::PlaceControls({
      {F_MenuPan, nullptr, "", 0, 0, 5400, kPanelHeight},
      {Frame1, "Text Size and Pitch: ", "991311", 60, 0, 3000, 975},
      {F_Tsize, nullptr, "", 120, 270, 1400, 315},
      {F_Pitch, nullptr, "", 1620, 270, 1300, 315},
      {F_Accept, "Accept", "99177", 3180, 120, 1000, 360},
      {F_Cancel, "Cancel", "99388", 4260, 120, 1000, 360},
      {F_TxtBuffer, nullptr, "", 0, kPanelHeight, 5400, 2160},
  });
  F_MenuPan.SetBorderStyle(0);
  F_Tsize.SetStyle(2);
  F_Cancel.SetCancel(true);
  F_TxtBuffer.SetMultiLine(true);
  F_TxtBuffer.SetScrollBars(3);
  Load.connect([this] { Form_Load(); });
  Resize.connect([this] { Form_Resize(); });
  frame::ConnectHelpKey(*this);
  F_Tsize.Click.connect([this] {
    // List entry 0 is text size 1, so the stored size is the index plus one.
    if (settings.textSize != nullptr && F_Tsize.ListIndex() >= 0)
      *settings.textSize = F_Tsize.ListIndex() + 1;
  });
  F_Pitch.GotFocus.connect([this] { pitchEdited_ = true; });
  F_Pitch.KeyPress.connect([this](int16_t& key) {
    pitchEdited_ = true;
    if (key != kEnter) return;
    key = 0;
    CommitTextPitch();
  });
  F_Pitch.LostFocus.connect([this] {
    // Focus alone raises the flag, so leaving the field commits it; Enter lowers it again, so
    // nothing is committed twice.
    if (pitchEdited_) CommitTextPitch();
  });
  F_Accept.Click.connect([this] {
    *settings.buffer = F_TxtBuffer.Text();
    *settings.accepted = true;
    Hide();
  });
  F_Cancel.Click.connect([this] {
    settings.buffer->clear();
    *settings.accepted = false;
    Hide();
  });
}

void LAYITEXT::Form_Load() {
  frame::SetupForm(*this);
  SetMousePointer(11);
  // While this is set, Form_Resize does nothing in the layout editor; only the post-processor's
  // form is laid out during the load.
  formSetup_ = true;
  SetupTextBlockControls();
  if (frame::HasMainForm()) {
    rt::Form& main = frame::MainForm().Window();
    Move(main.Left(), main.Top() + kBelowMainWindow);
  }
  formSetup_ = false;
  F_TxtBuffer.SetText(*settings.buffer);
  SetMousePointer(0);
}

void LAYITEXT::SetupTextBlockControls() {
  if (settings.editingExisting) {
    F_Tsize.SetVisible(false);
  } else {
    F_Tsize.SetVisible(true);
    if (settings.fillTextSizes) settings.fillTextSizes(F_Tsize);
  }
  ShowTextPitch();
}

void LAYITEXT::ShowTextPitch() {
  // 100000 database units make a millimetre: a pitch of 254000 shows as 2.54 when the unit factor
  // is 1.
  F_Pitch.SetText(rt::Format(*settings.pitch / 100000.0 * settings.unitFactor, settings.unitFormat) +
                  settings.unitSymbol);
}

void LAYITEXT::CommitTextPitch() {
  const double v = frame::ValLocale(F_Pitch.Text()) / settings.unitFactor * 100000.0;
  // A typed 2.54 at a factor of 1 has become 254000 here. Below 1 or above maxPitch the stored
  // pitch stays, and ShowTextPitch puts it back in the field.
  if (v < 1 || v > settings.maxPitch) {
    rt::Beep();
  } else {
    *settings.pitch = static_cast<int32_t>(rt::Round(v));
  }
  ShowTextPitch();
  pitchEdited_ = false;
}

void LAYITEXT::Form_Resize() {
  if (formSetup_ && !settings.postProcessor) return;
  const float width = ScaleWidth();
  const float height = ScaleHeight();
  // A minimised or very low window would give the text box no height or a negative one.
  if (width <= 2 || height <= kPanelHeight) return;
  F_MenuPan.Move(1, 0, width - 1, kPanelHeight);
  F_TxtBuffer.Move(1, kPanelHeight + 1, width - 1, height - kPanelHeight);
  F_TxtBuffer.Refresh();
  // Focus can only go to a control on a visible form.
  if (!Visible()) return;
  F_TxtBuffer.SetFocus();
  if (settings.postProcessor) ZOrder(0);
}

void ShowTextBlockDialog() {
  const size_t unit = frame::DisplayUnitIndex();
  LAYITEXT& form = rt::Default<LAYITEXT>();
  // Positional, so the order must follow the fields of TextBlockSettings.
  form.settings = {&TextBlockText(),
                   &TextCommand().accepted,
                   &frame::Startup().textSize,
                   &frame::Defaults().textLineGap,
                   frame::Defaults().maxPitch,
                   TextCommand().dialogMode != 0,
                   frame::Defaults().unitFactor[unit],
                   frame::Formats().unitFormat[unit],
                   frame::Startup().unitLabel[unit],
                   [](rt::ListControl& list) { FillTextSizeList(list); },
                   false};
  form.Show(1);
  form.Unload();
}

void ShowPostTextBlockDialog(const TextBlockSettings& settings) {
  POSTITXT& form = rt::Default<POSTITXT>();
  form.settings = settings;
  form.settings.postProcessor = true;
  form.Show(1);
  form.Unload();
}

void LinkTextDialog() { Links().showTextDialog = ShowTextBlockDialog; }

}  // namespace layed
