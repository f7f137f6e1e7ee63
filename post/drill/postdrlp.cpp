/*
 * Edits the live drill settings, run headers and step-and-repeat values, with no working copy in
 * between. Most controls store their value in their click handler, and the offset, stepping and
 * distance boxes store theirs on Enter or when they lose the focus. Loading goes the other way:
 * FillDrillParameterDialog brings stored values into the ranges the controls can show and then
 * sets the controls. Execute and Close both save the settings, and Execute goes on to open the
 * output dialog. edited_ tells CommitEditedFields that the text boxes are due to be redrawn from
 * the stored values.
 */
#include "post/drill/postdrlp.h"

#include "frame/dialog_routines.h"
#include "frame/display_unit.h"
#include "frame/help.h"
#include "frame/input_box.h"
#include "frame/messages.h"
#include "frame/startup_defaults.h"
#include "frame/text_routines.h"
#include "frame/window_services.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/forms/project.h"
#include "platform/runtime/user/user.h"
#include "post/drill/drill_database.h"
#include "post/drill/postdrle.h"
#include "post/services/host_services.h"
#include "post/services/output_constants.h"
#include "post/services/output_settings.h"
#include "post/services/post_messages.h"
#include "post/services/step_repeat_fields.h"

namespace layps {

namespace {
std::string M(const char* text, const char* number) { return frame::GetMessageText(text, number); }
// A reference to the live settings, so an assignment through it takes effect at once.
DrillSettings& Drill() { return OutputSettings().drill; }
// The tool-unit precision pair, indexed by the tool unit.
int32_t& Precision(int32_t unit) { return unit == 0 ? Drill().Tooldgtinch : Drill().Tooldgt; }

}  // namespace

// The last Move of a control decides its place, so FrameFormat ends up 2960 high. The handlers are
// connected at the very end, so nothing set here can run them and write into the settings.
POSTDRLP::POSTDRLP() : rt::Form("POSTDRLP") {
  SetCaption("Qarto32 - NC-Drill Parameters Setup");
  SetTag("15212");
  SetBorderStyle(3);
  SetControlBox(false);
  SetMinButton(false);
  SetMaxButton(false);
  SetKeyPreview(true);
  Move(0, 0, 9000, 6600);
  Captioned(FrameFormat, "Excellon Program Format: ", "15526");
  FrameFormat.Move(120, 60, 4300, 3300);
  Captioned(FrameOutUnit, "Output Units: ", "99986");
  FrameOutUnit.Move(120, 240, 1900, 900);
  Captioned(F_OutUnit(0), "Inches", "");
  Captioned(F_OutUnit(1), "Metric", "");
  Captioned(FrameZeros, "Omitted Zeros: ", "99975");
  FrameZeros.Move(2200, 240, 1900, 900);
  Captioned(F_Zeros(0), "Trailing", "991333");
  Captioned(F_Zeros(1), "Leading", "99824");
  Captioned(FrameToolUnit, "Tool Sizes: ", "15427");
  FrameToolUnit.Move(120, 1200, 1900, 900);
  Captioned(F_ToolUnit(0), "Inches", "");
  Captioned(F_ToolUnit(1), "Millimeters", "");
  Captioned(FramePrec, "Precision: ", "15360");
  FramePrec.Move(2200, 1200, 1900, 900);
  F_ToolPrec.SetStyle(2);
  Captioned(FrameMag, "Tool Mag Size: ", "15425");
  FrameMag.Move(120, 2160, 1900, 900);
  F_TMag.SetStyle(2);
  Captioned(FrameOffsets, "Offset and stepping definitions:", "15527");
  FrameOffsets.Move(120, 3420, 4300, 2500);
  Captioned(FrameODUnit, "", "");
  Captioned(F_ODUnit(0), "Inches", "");
  Captioned(F_ODUnit(1), "Millimeters", "");
  Captioned(FrameOffset, "Offset: ", "15313");
  Captioned(FrameStep, "Stepping: ", "15408");
  Captioned(FrameDist, "Distance: ", "99575");
  Captioned(FrameContents, "Output contents specification: ", "15532");
  FrameContents.Move(4560, 60, 4300, 3300);
  Captioned(FrameHeaders, "Headers&&Comments: ", "15250");
  Captioned(F_OutCmnts, "Output comments", "15531");
  Captioned(F_MainHead, "Main Header", "15530");
  Captioned(FramePatchHead, "Patch Headers: ", "15529");
  Captioned(FrameHoles, "Hole Type: ", "15253");
  Captioned(F_CompH, "Component pins", "15135");
  Captioned(F_TViaH, "Thru Vias", "15423");
  Captioned(F_BViaH, "Buried Vias", "15113");
  Captioned(FramePatches, "Hole Category (patches) : ", "15528");
  // The eight indexes are the patch numbers themselves, used both as captions and as positions in
  // the arrays the handlers write to.
  for (int32_t i = 0; i <= 7; ++i) {
    F_PatchHead(i).SetCaption(rt::CStr(i));
    F_OutPatch(i).SetCaption(rt::CStr(i));
  }
  Captioned(FrameOpt, "Optimalization : ", "15317");
  FrameOpt.Move(4560, 3420, 4300, 1700);
  Captioned(F_OptyType(0), "None", "99958");
  Captioned(F_OptyType(1), "Distance Sort", "15194");
  Captioned(F_OptyType(2), "Coordinate Sort", "15139");
  Captioned(FramePref, "Preference: ", "15362");
  Captioned(F_OptySort(0), "X - axis", "15446");
  Captioned(F_OptySort(1), "Y - axis", "15455");
  Captioned(F_Exec, "Execute", "99667");
  F_Exec.Move(4560, 5520, 1500, 375);
  Captioned(F_Return, "Close", "99422");
  F_Return.SetCancel(true);
  F_Return.Move(7320, 5520, 1500, 375);
  // Where the controls sit inside their frames.
  FrameFormat.Move(120, 60, 4300, 2960);
  FrameOutUnit.Move(120, 240, 2000, 850);
  FrameZeros.Move(2200, 240, 1980, 850);
  FrameToolUnit.Move(120, 1140, 2000, 850);
  FramePrec.Move(2200, 1140, 1980, 850);
  FrameMag.Move(120, 2040, 2000, 850);
  // The three option pairs share one inner layout, and the offset, step and distance boxes further
  // down are placed in the same way.
  for (auto* options : {&F_OutUnit, &F_Zeros, &F_ToolUnit}) {
    (*options)(0).Move(120, 240, 1700, 255);
    (*options)(1).Move(120, 520, 1700, 255);
  }
  F_ToolPrec.Move(120, 300, 1700, 315);
  F_TMag.Move(120, 300, 1700, 315);
  FrameOffsets.Move(120, 3120, 4300, 2000);
  FrameODUnit.Move(120, 240, 4060, 550);
  F_ODUnit(0).Move(120, 200, 1500, 255);
  F_ODUnit(1).Move(1800, 200, 1500, 255);
  FrameOffset.Move(120, 840, 1300, 1000);
  FrameStep.Move(1500, 840, 1300, 1000);
  FrameDist.Move(2880, 840, 1300, 1000);
  for (auto* boxes : {&F_Offset, &F_Step, &F_Dist}) {
    (*boxes)(0).Move(120, 240, 1060, 285);
    (*boxes)(1).Move(120, 600, 1060, 285);
  }
  FrameContents.Move(4560, 60, 4300, 2960);
  FrameHeaders.Move(120, 240, 4060, 1200);
  F_OutCmnts.Move(120, 240, 1900, 255);
  F_MainHead.Move(2100, 200, 1800, 315);
  FramePatchHead.Move(120, 560, 3820, 560);
  FrameHoles.Move(120, 1500, 4060, 600);
  F_CompH.Move(120, 240, 1300, 255);
  F_TViaH.Move(1440, 240, 1200, 255);
  F_BViaH.Move(2660, 240, 1300, 255);
  FramePatches.Move(120, 2160, 4060, 600);
  // The pitches are chosen to fit eight controls: the last header button starts at 120 + 450 * 7 =
  // 3270 and ends at 3670 in a frame 3820 wide. The last check box ends at 3930 of 4060.
  for (int32_t i = 0; i <= 7; ++i) {
    F_PatchHead(i).Move(120 + 450 * i, 220, 400, 285);
    F_OutPatch(i).Move(120 + 480 * i, 240, 450, 255);
  }
  FrameOpt.Move(4560, 3120, 4300, 1200);
  FramePref.Move(2200, 240, 1980, 850);
  for (int32_t i = 0; i <= 2; ++i) F_OptyType(i).Move(120, 240 + 280 * i, 2000, 255);
  for (int32_t i = 0; i <= 1; ++i) F_OptySort(i).Move(120, 240 + 280 * i, 1700, 255);
  F_Exec.Move(4560, 4560, 1500, 375);
  F_Return.Move(7360, 4560, 1500, 375);
  Move(0, 0, 9000, 5600);
  ConnectHandlers();
}

void POSTDRLP::ConnectHandlers() {
  Load.connect([this] { Form_Load(); });
  // Form_Load clears the pending flag after filling the dialog, so this refresh runs only when the
  // flag has been set again.
  Activate.connect([this] {
    if (frame::DialogInitPending() == 0) return;
    PostTitles().operationCaption = M("NC-Drill Setup", "15299");
    ShowOffsetStepFields();
    frame::DialogInitPending() = 0;
  });
  KeyUp.connect([](int16_t& key, int16_t shift) {
    if (key == 112 && shift == 2) frame::ShowCurrentHelp();
  });
  F_OutUnit.On(&rt::OptionButton::Click, [](int16_t i) { SetDrillCoordinateUnit(Drill(), i); });
  // For these groups the index of the option is the value stored, so the order of the controls in
  // an array is part of the meaning of the settings.
  F_Zeros.On(&rt::OptionButton::Click, [](int16_t i) { Drill().OMZeros = i; });
  F_OptyType.On(&rt::OptionButton::Click, [](int16_t i) { Drill().OptType = i; });
  F_OptySort.On(&rt::OptionButton::Click, [](int16_t i) { Drill().OptAxis = i; });
  // Each tool unit keeps its own number of decimals, so changing the unit also changes the
  // precision shown. The unit is stored first because the precision list's handler writes to
  // whichever unit is current; the other way round, one unit's digits could overwrite the other's.
  F_ToolUnit.On(&rt::OptionButton::Click, [this](int16_t i) {
    Drill().Toolunt = i;
    const int32_t p = Precision(i);
    if (p >= 0 && p <= 3) F_ToolPrec.SetListIndex(p);
  });
  F_ToolPrec.Click.connect([this] {
    // A negative index means that no entry is selected, and nothing is stored then.
    if (F_ToolPrec.ListIndex() >= 0) Precision(Drill().Toolunt == 0 ? 0 : 1) = F_ToolPrec.ListIndex();
  });
  F_TMag.Click.connect([this] {
    // The list starts at 1 tool, so entry 0 stores 1 and entry 31 stores 32.
    if (F_TMag.ListIndex() >= 0) Drill().MagSize = F_TMag.ListIndex() + 1;
  });
  // Buried vias cannot be combined with pins or through vias in one run. Ticking one side clears
  // the other, and the test for a ticked box keeps a box that was just cleared from clearing its
  // partner in turn.
  F_CompH.Click.connect([this] {
    Drill().CmpHole = F_CompH.Value() != 0 ? 1 : 0;
    if (F_CompH.Value() != 0) F_BViaH.SetValue(0);
  });
  F_TViaH.Click.connect([this] {
    Drill().ThruVia = F_TViaH.Value() != 0 ? 1 : 0;
    if (F_TViaH.Value() != 0) F_BViaH.SetValue(0);
  });
  F_BViaH.Click.connect([this] {
    Drill().BurdVia = F_BViaH.Value() != 0 ? 1 : 0;
    if (F_BViaH.Value() != 0) {
      F_CompH.SetValue(0);
      F_TViaH.SetValue(0);
    }
  });
  F_OutPatch.On(&rt::CheckBox::Click, [this](int16_t i) {
    OutPatch()[static_cast<size_t>(i)] = F_OutPatch(i).Value() != 0 ? 1 : 0;
  });
  F_OutCmnts.Click.connect([this] { Drill().Comments = F_OutCmnts.Value() != 0 ? 1 : 0; });
  F_MainHead.Click.connect([] {
    // The present header is offered for editing, and the result is stored in capitals.
    DrillRun().MainHead = rt::UCase(
        frame::ShowInputBox(M("Type in Main NCD Header:", "15439"), "Qarto32", DrillRun().MainHead));
  });
  // The button index is the patch number, so each button edits its own entry in PatchHead.
  F_PatchHead.On(&rt::CommandButton::Click, [](int16_t i) {
    std::string& head = DrillRun().PatchHead[static_cast<size_t>(i)];
    head = rt::UCase(frame::ShowInputBox(
        M("Type in Patch", "15440") + rt::Str(i) + M(" NCD Header:", "15303"), "Qarto32", head));
  });
  F_ODUnit.On(&rt::OptionButton::Click, [this](int16_t i) {
    StepRepeat().offsetUnit = i;
    ShowOffsetStepFields();
  });
  // Entering a box already counts as an edit, so the fields are redrawn afterwards even if no key
  // was pressed.
  auto edited = [this](int16_t) { edited_ = true; };
  for (auto* boxes : {&F_Offset, &F_Step, &F_Dist}) boxes->On(&rt::TextBox::GotFocus, edited);
  // The three arrays have the same control type, so the address of the array tells which value a
  // box belongs to.
  auto take = [this](rt::ControlArray<rt::TextBox>* boxes, int16_t i) {
    if (boxes == &F_Offset) TakeOffset(i);
    if (boxes == &F_Step) TakeStepCount(i);
    if (boxes == &F_Dist) TakeStepDistance(i);
  };
  for (auto* boxes : {&F_Offset, &F_Step, &F_Dist}) {
    // The array pointer is copied into the handler, as the loop variable does not outlive the
    // loop. It points to a member of this form, so it stays valid as long as the form does.
    boxes->On(&rt::TextBox::KeyPress, [this, boxes, take](int16_t i, int16_t& key) {
      edited_ = true;
      if (key == 13) {
        key = 0;
        take(boxes, i);
      }
    });
    boxes->On(&rt::TextBox::LostFocus, [boxes, take](int16_t i) { take(boxes, i); });
  }
  // The settings are saved before the output dialog opens, since a run there reads the same
  // settings. This dialog is hidden first, so the two are not on screen together.
  F_Exec.Click.connect([this] {
    CommitEditedFields();
    SaveDrillSettings();
    Hide();
    ShowDialogAndWait(rt::Default<POSTDRLE>());
  });
  // Close saves as well: the handlers have already changed the live settings, so there is no
  // earlier state here to go back to.
  F_Return.Click.connect([this] {
    CommitEditedFields();
    SaveDrillSettings();
    Hide();
  });
}

// The pending flag is cleared last, once the controls hold their values.
void POSTDRLP::Form_Load() {
  frame::SetupForm(*this);
  FillDrillParameterDialog();
  frame::DialogInitPending() = 0;
}

// Stored values the controls cannot show are brought into their ranges
// first: the dialog shows, and then stores, the nearest valid choice.
void POSTDRLP::FillDrillParameterDialog() {
  DrillSettings& d = Drill();
  PostTitles().operationCaption = M("NC-Drill Setup", "15299");
  // A value outside 0 to last falls back to the first option: an optimisation type of 5, with 2 as
  // the last, selects 0. This also keeps the index within the control array.
  auto index = [](int32_t v, int32_t last) { return static_cast<int16_t>(v < 0 || v > last ? 0 : v); };
  F_OptyType(index(d.OptType, 2)).SetValue(true);
  F_OptySort(index(d.OptAxis, 1)).SetValue(true);
  F_OutUnit(index(d.XYcunit, 1)).SetValue(true);
  F_Zeros(index(d.OMZeros, 1)).SetValue(true);
  F_ToolPrec.Clear();
  for (const char* item : {"0 digits", "1 digit", "2 digits", "3 digits"}) F_ToolPrec.AddItem(item);
  // Both precisions are corrected before a tool unit is selected, because that unit's click
  // handler reads its precision to set the list.
  for (int32_t unit : {0, 1}) Precision(unit) = ToolDecimals(d, unit);
  F_ToolUnit(static_cast<int16_t>(ToolUnit(d))).SetValue(true);
  F_ToolPrec.SetListIndex(Precision(ToolUnit(d)));
  // A run drills a hole type whose stored flag is not 0, so that is what
  // the boxes show (and store as 1).
  F_CompH.SetValue(d.CmpHole != 0 ? 1 : 0);
  F_TViaH.SetValue(d.ThruVia != 0 ? 1 : 0);
  F_BViaH.SetValue(d.BurdVia != 0 ? 1 : 0);
  F_TMag.Clear();
  for (int32_t i = 1; i <= 32; ++i) F_TMag.AddItem(rt::Str(i) + " Tools");
  // Entry n - 1 stands for n tools, so a magazine of 12 selects entry 11. The list must be filled
  // before an entry can be selected.
  F_TMag.SetListIndex(MagazineSize(d) - 1);
  for (int32_t i = 0; i <= 7; ++i)
    F_OutPatch(i).SetValue(CodeTables().holeCategorySelected[static_cast<size_t>(i)] != 0 ? 1 : 0);
  F_ODUnit(index(StepRepeat().offsetUnit, 1)).SetValue(true);
  F_OutCmnts.SetValue(d.Comments != 0 ? 1 : 0);
  ShowOffsetStepFields();
}

// Every redraw of these six boxes comes through here, so they share the number format of the
// display unit.
void POSTDRLP::ShowOffsetStepFields() {
  ShowStepRepeatFields(F_Offset, F_Step, F_Dist, frame::Formats().unitFormat[frame::DisplayUnitIndex()]);
}

// Stores nothing itself: the Take methods have already put the typed values into StepRepeat. It
// redraws the boxes so that they show what was kept, and clears the mark afterwards so the next
// call does nothing until a box is used again.
void POSTDRLP::CommitEditedFields() {
  if (!edited_) return;
  ShowOffsetStepFields();
  edited_ = false;
}

void POSTDRLP::TakeOffset(int32_t index) {
  // Index 0 is X and 1 is Y, here and in the two methods below. The chosen StepRepeat member is
  // handed over as the place for the result.
  TakeStepRepeatLength(F_Offset(index).Text(), index == 0 ? StepRepeat().offsetX : StepRepeat().offsetY);
  CommitEditedFields();
}

void POSTDRLP::TakeStepDistance(int32_t index) {
  TakeStepRepeatLength(F_Dist(index).Text(), index == 0 ? StepRepeat().stepX : StepRepeat().stepY);
  CommitEditedFields();
}

void POSTDRLP::TakeStepCount(int32_t index) {
  // These are counts and not lengths, so they have a reader of their own. The output dialog
  // multiplies the two to get the number of copies behind its hole totals.
  TakeStepRepeatCopies(F_Step(index).Text(), index == 0 ? StepRepeat().copiesX : StepRepeat().copiesY);
  CommitEditedFields();
}

}  // namespace layps
