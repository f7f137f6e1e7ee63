/*
 * Edits the two MechanicalPlot records, one for each board side, through paired control arrays
 * whose index is the side: 0 component, 1 solder. Form_Load copies the records into the controls,
 * and from then on each handler writes its change straight back, so Close has nothing to save or
 * undo. ShowSide and EnableExecute derive what is visible and enabled from the records, not from
 * the controls, so a handler must store its value before calling them.
 */
#include "post/gerber/postgbrm.h"

#include <cmath>
#include <string>

#include "frame/help.h"
#include "frame/messages.h"
#include "frame/system_tables.h"
#include "frame/text_routines.h"
#include "frame/window_services.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/forms/project.h"
#include "platform/runtime/user/user.h"
#include "post/gerber/gerber_run.h"
#include "post/services/host_services.h"
#include "post/services/output_constants.h"
#include "post/services/output_settings.h"
#include "post/services/window_link.h"

namespace layps {

namespace {

// In units of 1/100000 mm, so 50.8 mm or 2 inches.
constexpr int32_t kLargestWidth = 5080000;

bool Inches() { return OutputSettings().dimension.DimUnit == 0; }

// A width of 25400 reads 0.0100" or 0.254mm, depending on the design's unit. The decimal comma of
// some locales is replaced, so the text looks the same everywhere.
std::string WidthText(int32_t width) {
  if (Inches()) return frame::ReplaceCommaByPoint(rt::Format(width / 100000.0 / 25.4, "#0.0000#")) + "\"";
  return frame::ReplaceCommaByPoint(rt::Format(width / 100000.0, "###0.000")) + "mm";
}

// The mask keeps the index at 0 or 1, so no control index can reach outside the two records.
MechanicalPlotSide& Side(int16_t i) { return MechanicalPlot()[static_cast<size_t>(i & 1)]; }

int32_t Flag(rt::CheckBox& box) { return box.Value() != 0 ? 1 : 0; }

}  // namespace

POSTGBRM::POSTGBRM() : rt::Form("POSTGBRM") {
  SetCaption("Qarto32 -  GERBER Mechanical Plot Contents:");
  SetTag("15205");
  SetBorderStyle(3);
  SetKeyPreview(false);
  Move(0, 0, 7200, 5900);
  // Both sides get the same column of controls; the second starts at 3660, which leaves 240
  // between the 3300 wide frames.
  for (int16_t i = 0; i <= 1; ++i) {
    const double left = 120 + i * 3540;
    F_SideONOFF(i).SetCaption(i == 0 ? "Component Side:" : "Solder Side");
    F_SideONOFF(i).SetTag(i == 0 ? "15136" : "991236");
    F_SideONOFF(i).Move(left, 120, 3300, 255);
    F_Cframe(i).SetCaption("Contents: ");
    F_Cframe(i).SetTag("99475");
    F_Cframe(i).Move(left, 420, 3300, 4200);
    auto place = [left](rt::Control& c, const char* caption, const char* tag, double top) {
      c.SetCaption(caption);
      c.SetTag(tag);
      c.Move(left + 120, top, 3000, 255);
    };
    place(F_BrdOut(i), "Board Outline", "15106", 660);
    place(F_CmpOut(i), "Component Outlines", "15134", 960);
    place(F_PFrames(i), "Pad Frames:", "15337", 1260);
    place(FrameFwidth(i), "Line Width:", "99836", 1560);
    F_Fwidth(i).Move(left + 240, 1800, 1400, 315);
    place(FrameFlayer(i), "For Layer: ", "15226", 2160);
    F_Flayer(i).Move(left + 240, 2400, 2000, 315);
    F_Flayer(i).SetStyle(2);
    place(F_Holes(i), i == 0 ? "Hole Outlines: " : "Hole Outlines:", "99757", 2760);
    place(FrameHwidth(i), "Line Width:", "99836", 3060);
    F_Hwidth(i).Move(left + 240, 3300, 1400, 315);
    place(F_Notes(i), "Board Description Notes", "15104", 3660);
    place(F_Dims(i), "Dimensions", "99570", 3960);
    place(F_Mirror(i), "Mirror", "99886", 4260);
  }
  F_Mirror(0).SetVisible(false);
  F_Exe.SetCaption("Execute");
  F_Exe.SetTag("99667");
  F_Exe.Move(4440, 4740, 1200, 375);
  F_Return.SetCaption("Close");
  F_Return.SetTag("99422");
  F_Return.Move(5760, 4740, 1200, 375);
  F_Return.SetCancel(true);

  Load.connect([this] { Form_Load(); });
  // The side switch also decides whether there is anything to plot, so it updates Execute as well
  // as the column below it.
  F_SideONOFF.On(&rt::CheckBox::Click, [this](int16_t i) {
    Side(i).sideOn = Flag(F_SideONOFF(i));
    ShowSide(i);
    EnableExecute();
  });
  // Connects boxes that simply mirror one field and affect no other control. The handler outlives
  // this call but refers to a member array of the form, so the reference stays good; a local array
  // must not be passed here.
  auto flag = [](rt::ControlArray<rt::CheckBox>& boxes, int32_t MechanicalPlotSide::*field) {
    boxes.On(&rt::CheckBox::Click, [&boxes, field](int16_t i) { Side(i).*field = Flag(boxes(i)); });
  };
  flag(F_BrdOut, &MechanicalPlotSide::boardOutline);
  flag(F_CmpOut, &MechanicalPlotSide::componentOutlines);
  flag(F_Notes, &MechanicalPlotSide::boardNotes);
  flag(F_Dims, &MechanicalPlotSide::dimensions);
  flag(F_Mirror, &MechanicalPlotSide::mirror);
  // Pad frames and hole outlines own further controls, such as their line widths, so ShowSide has
  // to run after the flag is stored.
  F_PFrames.On(&rt::CheckBox::Click, [this](int16_t i) {
    Side(i).padFrames = Flag(F_PFrames(i));
    ShowSide(i);
  });
  F_Holes.On(&rt::CheckBox::Click, [this](int16_t i) {
    Side(i).holeOutlines = Flag(F_Holes(i));
    ShowSide(i);
  });
  for (int16_t i = 0; i <= 1; ++i) {
    F_Flayer(i).Click.connect([this, i] {
      // An index below 0 means no entry is chosen, and the stored layer is then kept.
      if (F_Flayer(i).ListIndex() >= 0) Side(i).padFrameLayer = F_Flayer(i).ListIndex();
    });
    // A width can be picked, typed and left, or typed and confirmed with Enter. All three go
    // through TakeWidth, with the array pointer telling which of the two widths is meant.
    for (auto* boxes : {&F_Fwidth, &F_Hwidth}) {
      rt::ComboBox& box = (*boxes)(i);
      box.Click.connect([this, boxes, i] { TakeWidth(*boxes, i); });
      box.LostFocus.connect([this, boxes, i] { TakeWidth(*boxes, i); });
      box.KeyPress.connect([this, boxes, i](int16_t& key) {
        if (key != 13) return;
        // Uses up the Enter key so that the box doesn't handle it as well.
        key = 0;
        TakeWidth(*boxes, i);
      });
    }
  }
  // Hidden first, so the dialog is out of the way while the output runs.
  F_Exe.Click.connect([this] {
    Hide();
    ExecuteGerberMechanicalPlot();
  });
  F_Return.Click.connect([this] { Hide(); });
  KeyUp.connect([](int16_t& keyCode, int16_t shift) {
    if (keyCode == 112 && shift == 2) frame::ShowCurrentHelp();
  });
}

// Every value set here comes from the record, so a Click raised by setting a control would store
// the same choice again. The lists are cleared first, so loading again doesn't double their
// entries.
void POSTGBRM::Form_Load() {
  frame::SetupForm(*this);
  for (int16_t i = 0; i <= 1; ++i) {
    const MechanicalPlotSide& s = Side(i);
    F_Flayer(i).Clear();
    // Added in table order, so the list index equals the layer's index in LayerTable. Sorting or
    // filtering this list would break padFrameLayer, which stores that index.
    for (const frame::LayerTableEntry& layer : frame::LayerTable()) F_Flayer(i).AddItem(layer.Name);
    F_Flayer(i).SetListIndex(s.padFrameLayer);
    for (auto* boxes : {&F_Fwidth, &F_Hwidth}) {
      (*boxes)(i).Clear();
      for (int32_t w : frame::Tables().lineWidthList) (*boxes)(i).AddItem(WidthText(w));
    }
    F_Fwidth(i).SetText(WidthText(s.padFrameWidth));
    F_Hwidth(i).SetText(WidthText(s.holeOutlineWidth));
    F_SideONOFF(i).SetValue(static_cast<int16_t>(s.sideOn != 0 ? 1 : 0));
    F_BrdOut(i).SetValue(static_cast<int16_t>(s.boardOutline != 0 ? 1 : 0));
    F_CmpOut(i).SetValue(static_cast<int16_t>(s.componentOutlines != 0 ? 1 : 0));
    F_PFrames(i).SetValue(static_cast<int16_t>(s.padFrames != 0 ? 1 : 0));
    F_Holes(i).SetValue(static_cast<int16_t>(s.holeOutlines != 0 ? 1 : 0));
    F_Notes(i).SetValue(static_cast<int16_t>(s.boardNotes != 0 ? 1 : 0));
    F_Dims(i).SetValue(static_cast<int16_t>(s.dimensions != 0 ? 1 : 0));
    F_Mirror(i).SetValue(static_cast<int16_t>(s.mirror != 0 ? 1 : 0));
    ShowSide(i);
  }
  EnableExecute();
}

// Visibility follows the side switch, while pad frame and hole settings are also greyed out unless
// their own box is set. Hiding a side doesn't clear its record, so its choices return when it is
// switched on again.
void POSTGBRM::ShowSide(int16_t side) {
  const MechanicalPlotSide& s = Side(side);
  const bool on = s.sideOn != 0;
  for (rt::Control* c : std::initializer_list<rt::Control*>{
           &F_Cframe(side), &F_BrdOut(side), &F_CmpOut(side), &F_PFrames(side), &FrameFwidth(side),
           &F_Fwidth(side), &FrameFlayer(side), &F_Flayer(side), &F_Holes(side), &FrameHwidth(side),
           &F_Hwidth(side), &F_Notes(side), &F_Dims(side)})
    c->SetVisible(on);
  // Mirroring is offered for the solder side alone.
  F_Mirror(side).SetVisible(on && side == 1);
  for (rt::Control* c : std::initializer_list<rt::Control*>{&FrameFwidth(side), &F_Fwidth(side),
                                                            &FrameFlayer(side), &F_Flayer(side)})
    c->SetEnabled(s.padFrames != 0);
  FrameHwidth(side).SetEnabled(s.holeOutlines != 0);
  F_Hwidth(side).SetEnabled(s.holeOutlines != 0);
}

// Either side is enough. The main window's hook gets the same answer, but only if one has been
// installed.
void POSTGBRM::EnableExecute() {
  const bool any = Side(0).sideOn != 0 || Side(1).sideOn != 0;
  F_Exe.SetEnabled(any);
  if (WindowLink().enableMechanicalPlot) WindowLink().enableMechanicalPlot(any);
}

void POSTGBRM::TakeWidth(rt::ControlArray<rt::ComboBox>& boxes, int16_t side) {
  // The array is recognised by its address, so callers must pass the form's own F_Fwidth or
  // F_Hwidth; anything else is taken as the hole outline width.
  int32_t& width = &boxes == &F_Fwidth ? Side(side).padFrameWidth : Side(side).holeOutlineWidth;
  // Typed 0.01 in inches gives 0.01 * 25.4 * 100000 = 25400. The text may end in a unit mark,
  // since WidthText puts one there.
  const double v = frame::ValLocale(boxes(side).Text()) * (Inches() ? 25.4 : 1.0) * 100000;
  if (v > 0 && v <= kLargestWidth)
    width = rt::ClampLng(std::nearbyint(v));
  else
    rt::Beep();
  // Runs after a refusal too: width is then unchanged, so the box returns to the last accepted
  // value. After a success it brings the typed text into the standard form.
  boxes(side).SetText(WidthText(width));
}

// Unloading makes the next opening run Form_Load again and pick up records, layers and widths
// changed meanwhile. Loaded is asked first because the form may already have been unloaded by the
// time the modal call returns.
void DefineMechanicalPlot() {
  POSTGBRM& form = rt::Default<POSTGBRM>();
  ShowDialogModal(form);
  if (form.Loaded()) form.Unload();
}

}  // namespace layps
