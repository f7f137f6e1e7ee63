/*
 * Edits the routing scheme as four check boxes and the wrong-layer cost as a scroll bar from 0 to
 * 100. Opening reads the percentage from the engine and the scheme from the settings; Accept
 * writes both to the settings and then to the engine. What the user changes stays in the controls
 * until Accept, so Cancel needs only to hide the form.
 */
#include "router/strategies/dialogs/rtdeviat.h"

#include "frame/dialog_wiring.h"
#include "platform/runtime/basic/basic.h"
#include "router/frontend/rtdefdll.h"
#include "router/frontend/rtglobal.h"

namespace layrt {

RTDeviat::RTDeviat() : rt::Form("RTDeviat") {
  SetCaption("Setup  Costs:");
  SetTag("16224");
  SetBorderStyle(3);
  SetControlBox(false);
  SetMinButton(false);
  SetMaxButton(false);
  Move(0, 0, 4200, 3900);
  frame::PlaceControls({
      {SetUpLines, "Routing scheme: ", "16210", 120, 60, 3840, 1380},
      {ChOneAxis, "One axis", "16156", 120, 300, 1700, 285},
      {ChTwoAxis, "Two axis", "16269", 120, 720, 1700, 285},
      {ChVias, "With vias", "16293", 1980, 300, 1700, 285},
      {ChSmd, "SMD only", "16244", 1980, 720, 1700, 285},
      {Frame3D1, " Wrong layer cost:", "16296", 120, 1560, 3840, 1320},
      {PDevScroll, "", "", 120, 360, 3600, 255},
      {LabelLow, "0%", "0", 120, 660, 600, 255},
      {LabelHigh, "100%", "0", 3120, 660, 600, 255},
      {PDevPerSent, "", "", 1320, 660, 1200, 255},
      {Com_Accept, "Accept", "99177", 720, 3060, 1500, 375},
      {Com_Cancel, "Cancel", "99388", 2460, 3060, 1500, 375},
  });
  PDevPerSent.SetAlignment(2);
  PDevScroll.SetMin(0);
  PDevScroll.SetMax(100);
  PDevScroll.SetSmallChange(1);
  PDevScroll.SetLargeChange(10);
  Com_Accept.SetDefault(true);
  Com_Cancel.SetCancel(true);
  frame::ConnectModalDialog(
      *this, [this] { Form_Load(); }, [] {});
  // Both scroll bar events use this, so the label agrees with the bar whichever of them reports
  // the move.
  auto showPercentage = [this] { PDevPerSent.SetCaption(rt::Str(PDevScroll.Value()) + "%"); };
  PDevScroll.Change.connect(showPercentage);
  PDevScroll.Scroll.connect(showPercentage);
  // At least one of the two axis boxes stays checked.
  ChOneAxis.Click.connect([this] {
    // The box just cleared is the one set again: clearing One axis while Two axis is off puts One
    // axis back.
    if (ChOneAxis.Value() == 0 && ChTwoAxis.Value() == 0) ChOneAxis.SetValue(1);
  });
  ChTwoAxis.Click.connect([this] {
    if (ChOneAxis.Value() == 0 && ChTwoAxis.Value() == 0) ChTwoAxis.SetValue(1);
  });
  Com_Accept.Click.connect([this] { Com_Accept_Click(); });
  Com_Cancel.Click.connect([this] { Hide(); });
}

// The scheme shown is the one last accepted: the engine reports its path
// switches, which do not tell one axis from two.
void RTDeviat::Form_Load() {
  RouterSettings& s = Settings();
  engine::LRT_GetWrongLayers(&s.wrongPercentage);
  // A percentage outside 0 to 100 shows as 0, not as the nearer end: 120 gives 0. The setting
  // itself keeps the engine's number until Accept.
  PDevScroll.SetValue(s.wrongPercentage >= 0 && s.wrongPercentage <= 100 ? s.wrongPercentage : 0);
  ChTwoAxis.SetValue(s.twoAxis != 0 ? 1 : 0);
  ChOneAxis.SetValue(s.oneAxis != 0 ? 1 : 0);
  ChVias.SetValue(s.withVias != 0 ? 1 : 0);
  ChSmd.SetValue(s.smdOnly != 0 ? 1 : 0);
  PDevPerSent.SetCaption(rt::Str(PDevScroll.Value()) + "%");
}

void RTDeviat::Com_Accept_Click() {
  RouterSettings& s = Settings();
  s.wrongPercentage = PDevScroll.Value();
  // A box counts as on only at exactly 1, so the settings hold plain 0 or 1 for the engine call
  // below.
  s.oneAxis = ChOneAxis.Value() == 1 ? 1 : 0;
  s.twoAxis = ChTwoAxis.Value() == 1 ? 1 : 0;
  s.withVias = ChVias.Value() == 1 ? 1 : 0;
  s.smdOnly = ChSmd.Value() == 1 ? 1 : 0;
  engine::LRT_SetWrongLayers(s.wrongPercentage);
  engine::LRT_SetAxis(s.oneAxis, s.twoAxis, s.withVias, s.smdOnly);
  Hide();
}

}  // namespace layrt
