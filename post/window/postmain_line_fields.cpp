// The settings panel's line width (F_Tsizes), gap (F_Tgap) and text size
// (F_Tsize): each taken on a click, on Enter and on leaving an edited field;
// new items, pour areas and the width and gap tools take the width and gap.
#include "frame/startup_defaults.h"
#include "layout/data/editor_links.h"
#include "post/services/layout_drawing.h"
#include "post/services/output_constants.h"
#include "post/window/postmain.h"

namespace layps {

namespace {

constexpr int16_t kEnter = 13;

}  // namespace

void POSTMAIN::ConnectLineFields() {
  layed::Links().traceWidth = [] { return LayoutDrawing().lineWidth; };
  layed::Links().traceGap = [this] { return TraceGap; };

  ConnectPanelCombo(F_Tsizes, WidthTyped, [this] {
    if (ComboClickMuted != -1) {
      WidthTyped = 0;
      TakeLengthCombo(F_Tsizes, LayoutDrawing().lineWidth, frame::Defaults().maxWidth);
    }
    ComboClickMuted = 0;
  });

  const auto gap = [this] {
    GapTyped = false;
    TakeGapField();
  };
  F_Tgap.KeyPress.connect([this, gap](int16_t& key) {
    GapTyped = true;
    if (key == kEnter) {
      key = 0;
      gap();
    }
  });
  F_Tgap.LostFocus.connect([this, gap] {
    if (GapTyped) gap();
  });

  const auto textSize = [this] {
    if (F_Tsize.ListIndex() >= 0) CurrentTextSize() = F_Tsize.ListIndex() + 1;
    EnableView();
  };
  F_Tsize.Click.connect(textSize);
  F_Tsize.KeyPress.connect([textSize](int16_t& key) {
    if (key == kEnter) {
      key = 0;
      textSize();
    }
  });
  F_Tsize.LostFocus.connect(textSize);
}

}  // namespace layps
