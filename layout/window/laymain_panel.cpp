// The settings panel: grid, snap and angle snap, trace width, arc radius,
// gap, text size, via pad stack and the selected net, each shown in the
// display unit and taken after a range check; and the two mailboxes of the
// window, F_Short (from the floating toolbox) and F_Bitm (from dialogs).
#include <cmath>
#include <string>

#include "frame/error_table.h"
#include "frame/messages.h"
#include "frame/startup_defaults.h"
#include "frame/system_tables.h"
#include "frame/text_routines.h"
#include "layout/data/board.h"
#include "layout/data/editor_options.h"
#include "layout/data/net_report.h"
#include "layout/data/nets.h"
#include "layout/data/view_state.h"
#include "layout/editing/band_steps.h"
#include "layout/editing/editing_services.h"
#include "layout/window/laymain.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/user/user.h"

namespace layed {

namespace {

// FieldEdited entries.
constexpr int32_t kWidthField = 0;
constexpr int32_t kRadiusField = 1;
constexpr int32_t kGapField = 2;
constexpr int32_t kNetField = 3;
constexpr int32_t kMaxArcRadius = 220000000;
constexpr int16_t kEnter = 13;

}  // namespace

void LAYMAIN::FillSizeLists() {
  F_Tsizes.Clear();
  for (const int32_t width : frame::Tables().lineWidthList) F_Tsizes.AddItem(frame::LengthNumber(width));
  F_Tsizes.SetText(frame::FormatLength(TraceWidth));
  F_Isizes.Clear();
  for (const int32_t radius : frame::Defaults().arcRadiusList) F_Isizes.AddItem(frame::LengthNumber(radius));
  F_Isizes.SetText(frame::FormatLength(ArcRadius));
}

void LAYMAIN::SizeCombo_Click(rt::ComboBox& combo, int32_t field, int32_t& value, int32_t maximum) {
  if (ComboClickMuted != -1) {
    FieldEdited[static_cast<size_t>(field)] = 0;
    TakeLengthCombo(combo, value, maximum);
  }
  ComboClickMuted = 0;
}

void LAYMAIN::AcceptGapField() {
  FieldEdited[kGapField] = 0;
  TakeGapField();
}

void LAYMAIN::Tsize_Click() {
  if (ComboClickMuted != -1 && F_Tsize.ListIndex() >= 0) {
    frame::Startup().textSize = F_Tsize.ListIndex() + 1;
    EnableView();
  }
  ComboClickMuted = 0;
}

void LAYMAIN::VpadStack_Click() {
  if (ComboClickMuted != -1) {
    if (Vias().viaPadStackTable.size() >= 2 && F_VpadStack.ListIndex() >= 0)
      Vias().viaPadStack = F_VpadStack.ListIndex() + 1;
    EnableView();
  }
  ComboClickMuted = 0;
}

void LAYMAIN::NetList_Click() {
  if (ComboClickMuted != -1) {
    FieldEdited[kNetField] = 0;
    SelectedNetRecord& selected = Options().selectedNet;
    const std::string text = F_NetList.Text();
    int32_t error = 1, net = 0;
    layed::FindNetByName(error, net, text);
    if (error != 0) {
      frame::ReportError(112, text);
    } else {
      selected = {text, net};
    }
    ComboClickMuted = -1;
    F_NetList.SetText(selected.name);
    EnableView();
  }
  ComboClickMuted = 0;
}

// "+" and an edit mode 1..9 selects that mode; any other text, or a number
// outside the Edit menu's modes, is ignored.
void LAYMAIN::Short_Change() {
  const std::string text = F_Short.Text();
  if (text.empty() || text[0] != '+') return;
  const double mode = std::nearbyint(rt::Val(text.substr(1)));
  if (mode < 1 || mode > 9) return;
  SelectEditMode(static_cast<int32_t>(mode));
}

void LAYMAIN::Bitm_Change() {
  const std::string text = rt::Trim(F_Bitm.Text());
  if (text == "B") {
    OpenViewContext();
    HighlightCurrentItem();
    CloseViewContext();
  } else if (text == "PANND") {
    View().viewCentreX = PanTarget()[0];
    View().viewCentreNegY = PanTarget()[1];
    SyncScrollBars(View().viewCentreX, View().viewCentreNegY);
    RedrawView();
  }
  if (!text.empty()) F_Bitm.SetText("");
}

void LAYMAIN::ConnectPanelHandlers() {
  // F_Tsizes, F_Isizes and F_NetList take their value on a click, on Enter
  // and on leaving an edited field.
  ConnectGridFields();
  ConnectPanelCombo(F_Tsizes, FieldEdited[kWidthField], [this] {
    SizeCombo_Click(F_Tsizes, kWidthField, TraceWidth, frame::Defaults().maxWidth);
  });
  ConnectPanelCombo(F_Isizes, FieldEdited[kRadiusField],
                    [this] { SizeCombo_Click(F_Isizes, kRadiusField, ArcRadius, kMaxArcRadius); });
  ConnectPanelCombo(F_NetList, FieldEdited[kNetField], [this] { NetList_Click(); });

  F_Tgap.KeyPress.connect([this](int16_t& key) {
    FieldEdited[kGapField] = -1;
    if (key == kEnter) {
      key = 0;
      AcceptGapField();
    }
  });
  F_Tgap.LostFocus.connect([this] {
    if (FieldEdited[kGapField] != 0) AcceptGapField();
  });

  F_Tsize.Click.connect([this] { Tsize_Click(); });
  F_Tsize.KeyPress.connect([this](int16_t& key) {
    ComboClickMuted = 0;
    if (key == kEnter) {
      key = 0;
      Tsize_Click();
    }
  });
  F_Tsize.LostFocus.connect([this] {
    ComboClickMuted = 0;
    Tsize_Click();
  });
  F_VpadStack.Click.connect([this] { VpadStack_Click(); });
  F_VpadStack.KeyPress.connect([this](int16_t&) {
    ComboClickMuted = 0;
    VpadStack_Click();
  });
  F_VpadStack.LostFocus.connect([this] {
    ComboClickMuted = 0;
    VpadStack_Click();
  });
  F_MenuPan.Click.connect([this] { F_MenuPan.ZOrder(0); });
  F_Short.Change.connect([this] { Short_Change(); });
  F_Bitm.Change.connect([this] { Bitm_Change(); });
}

}  // namespace layed
