/*
 * Fills the parameter structures of the layout editor's item property and text block dialogs with
 * the post-processor's units, formats and text sizes, then hands them over. The property window
 * gets its target and callbacks from the opener's binding, while the text block dialog works
 * through pointers on one static settings object that keeps its contents between calls. Both
 * dialogs take their unit from the same output setting.
 */
#include "post/checks/item_dialogs.h"

#include "frame/library.h"
#include "frame/messages.h"
#include "layout/dialogs/layitext.h"
#include "layout/dialogs/layitmed.h"
#include "post/services/display_tables.h"
#include "post/services/output_constants.h"
#include "post/services/output_settings.h"
#include "post/services/picking.h"

namespace layps {

namespace {

constexpr int32_t kLargestPitch = 2540000;

// Only DimUnit 1 gives 1 and any other value gives 0, so the unit tables below are indexed with 0
// or 1.
size_t DisplayUnit() { return OutputSettings().dimension.DimUnit == 1 ? 1 : 0; }

}  // namespace

void LoadItemPropertyWindow(const PostItemEditBinding& binding) {
  layed::ItemEditorParams p;
  p.ownerSymbol = binding.ownerSymbol;
  p.itemIndex = binding.itemIndex;
  p.refreshOnActivate = binding.refreshOnActivate;
  p.readItem = LoadItemForEdit;
  // Handed over as a function, so the unit is looked up at each call and not fixed when the window
  // loads.
  p.unit = [] { return static_cast<int32_t>(DisplayUnit()); };
  p.editMode = binding.environment;
  p.widthFormat = "##0.000#";
  p.textSizeFormat = "#0.0##";
  p.widthListFormat = "#0.000";
  p.fillTextSizes = FillTextSizeChoices;
  p.bitmapMailbox = binding.bitmapMailbox;
  p.enableUnitMenu = binding.enableUnitMenu;
  // Beside the main window's right edge, level with its top.
  p.placeWindow = [](rt::Form& window) {
    if (!frame::HasMainForm()) return;
    const rt::Form& main = frame::MainForm().Window();
    window.Move(main.Width() - window.Width(), main.Top());
  };
  p.rehighlightOnUndo = true;
  p.afterCancel = binding.pressLastOption;
  p.showOnLoad = true;
  layed::LoadPostItemEditDialog(p);
}

void UnloadItemPropertyWindow() { layed::UnloadPostItemEditDialog(); }

PostTextBlockSettings& PostTextBlock() {
  static PostTextBlockSettings settings;
  return settings;
}

bool ShowTextBlockDialog() {
  PostTextBlockSettings& s = PostTextBlock();
  // A pitch of 0 means not set yet; the default is stored in the settings themselves, so later
  // calls find it there.
  if (s.linePitch == 0) s.linePitch = UnitConstants().textBlockLinePitch;
  const size_t unit = DisplayUnit();
  // The initializers are positional and must follow the field order of TextBlockSettings. The
  // buffer, accepted flag, text size and pitch go in as addresses, which is how the result checked
  // after the dialog gets back here.
  layed::TextBlockSettings settings{&s.buffer,
                                    &s.accepted,
                                    &CurrentTextSize(),
                                    &s.linePitch,
                                    kLargestPitch,
                                    s.editingExisting,
                                    UnitConstants().unitFactor[unit],
                                    frame::Formats().unitFormat[unit],
                                    CodeTables().unitSuffix[unit],
                                    FillTextSizeChoices,
                                    true};
  layed::ShowPostTextBlockDialog(settings);
  return s.accepted && !s.buffer.empty();
}

}  // namespace layps
