/*
 * Builds the pick-and-place dialog, keeps its choices in the shared output settings and writes the
 * component list to a .PCK file. A click stores its choice at once through Pick(), and the writing
 * run reads the same record, so no separate apply step is needed. A run checks the design, asks
 * for a file, opens it, writes the blocks in a fixed order and commits them at the end. A failed
 * write or commit ends in CloseHandling, the same path as the Close button, which discards the
 * output, saves the settings and hides the form.
 */
#include "post/drill/postpick.h"

#include <cstdlib>

#include "frame/design_attach.h"
#include "frame/dialog_routines.h"
#include "frame/file_routines.h"
#include "frame/help.h"
#include "frame/messages.h"
#include "frame/settings.h"
#include "frame/text_routines.h"
#include "frame/window_services.h"
#include "layout/data/board.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/basic/errors.h"
#include "platform/runtime/win32/screen.h"
#include "post/drill/pick_place_writer.h"
#include "post/services/design_data.h"
#include "post/services/file_helpers.h"
#include "post/services/host_services.h"
#include "post/services/output_run.h"
#include "post/services/output_settings.h"
#include "post/services/pad_stack_check.h"
#include "post/services/post_messages.h"

namespace layps {

namespace {
std::string M(const char* text, const char* number) { return frame::GetMessageText(text, number); }
// Hands out a reference, not a copy, so an assignment in a click handler changes the shared
// settings themselves.
PickPlaceSettings& Pick() { return OutputSettings().pickPlace; }

// The column flags of F_Desc(0..2) and F_Cont(0..8).
int32_t& DescFlag(int32_t i) {
  // The pointer table is local, but the fields it points to belong to the settings, so the
  // returned reference outlives the call. The index must be 0 to 2, in the order of the F_Desc
  // captions.
  PickPlaceSettings& s = Pick();
  int32_t* flags[] = {&s.CmpName, &s.DevName, &s.CpValue};
  return *flags[i];
}
// Works like DescFlag, for an index of 0 to 8. The order must match the caption table in the
// constructor: index 4 is CmpSglb here and "Global X,Y Size (pads + outline)" there. Reordering
// only one of them would attach a check box to the wrong column.
int32_t& ContFlag(int32_t i) {
  PickPlaceSettings& s = Pick();
  int32_t* flags[] = {&s.CmpPone, &s.CmpUref, &s.CmpSpad, &s.CmpSout, &s.CmpSglb,
                      &s.CmpCpad, &s.CmpCout, &s.CmpCglb, &s.CmpCRot};
  return *flags[i];
}

}  // namespace

POSTPICK::POSTPICK() : rt::Form("POSTPICK") {
  SetCaption("Qarto32 - Generic Pick & Place Output");
  SetTag("15208");
  SetBorderStyle(3);
  SetControlBox(false);
  SetMinButton(false);
  SetMaxButton(false);
  // Key preview lets the form's KeyUp handler below see keys while one of the controls has the
  // focus.
  SetKeyPreview(true);
  Move(0, 0, 8400, 5400);
  Captioned(FrameOutput, "Output to: ", "15324");
  FrameOutput.Move(120, 60, 4000, 555);
  F_Output.Move(120, 240, 3700, 255);
  Captioned(FrameAction, "Action: ", "1569");
  FrameAction.Move(120, 660, 4000, 555);
  F_Action.Move(120, 240, 3700, 255);
  for (rt::Label* l : {&F_Output, &F_Action}) {
    l->SetBackColor(0xFF0000);
    l->SetForeColor(0x00FFFF);
  }
  Captioned(FrameCref, "Coordinates Reference: ", "15140");
  FrameCref.Move(120, 1260, 4000, 855);
  Captioned(F_Cref(0), "Board Xmin,Ymin", "15108");
  Captioned(F_Cref(1), "Database", "10116");
  Captioned(FrameCunit, "Coordinates Unit: ", "15141");
  FrameCunit.Move(120, 2160, 4000, 855);
  Captioned(F_Cunit(0), "Inches", "");
  Captioned(F_Cunit(1), "Millimeters", "");
  Captioned(FrameNsort, "Sort :", "15405");
  FrameNsort.Move(120, 3060, 4000, 855);
  Captioned(F_Nsort(0), "Part Name", "99554");
  Captioned(F_Nsort(1), "Component Name", "99467");
  Captioned(FrameDesc, "Contents (Component Description:) ", "15138");
  FrameDesc.Move(4240, 60, 4000, 1100);
  Captioned(F_Desc(0), "Component Name", "99467");
  Captioned(F_Desc(1), "Part (alt. Package) Name", "15162");
  Captioned(F_Desc(2), "Component Value", "99471");
  // The choices of a frame one under the other.
  for (auto* options : {&F_Cref, &F_Cunit, &F_Nsort})
    for (int16_t i = 0; i <= 1; ++i) (*options)(i).Move(120, 240 + 280 * i, 3700, 255);
  for (int16_t i = 0; i <= 2; ++i) F_Desc(i).Move(120, 240 + 280 * i, 3700, 255);
  Captioned(FrameCont, "Contents  (Componet Geometric Data): ", "15137");
  FrameCont.Move(4240, 1260, 4000, 2900);
  static const char* const kCont[][2] = {{"Pin 1 X,Y Coordinates", "15348"},
                                         {"User Ref. X,Y Coordinates", "15444"},
                                         {"X,Y Size (pads)", "15450"},
                                         {"X,Y Size (outlines)", "15449"},
                                         {"Global X,Y Size (pads + outline)", "15245"},
                                         {"X,Y Centre (pads)", "15448"},
                                         {"X,Y Centre (outline)", "15447"},
                                         {"Global X,Y Centre (pads + outline)", "15244"},
                                         {"Rotation", "15382"}};
  for (int32_t i = 0; i <= 8; ++i) {
    Captioned(F_Cont(i), kCont[i][0], kCont[i][1]);
    // Rows are 280 apart: the last one, i = 8, starts at 240 + 2240 = 2480 and ends at 2735,
    // inside the frame's height of 2900. A tenth row would need a taller frame.
    F_Cont(i).Move(120, 240 + 280 * i, 3700, 255);
  }
  Captioned(F_Continue, "Execute", "99667");
  F_Continue.Move(120, 4200, 1500, 375);
  Captioned(F_Cancel, "Close", "99422");
  F_Cancel.SetCancel(true);
  F_Cancel.Move(2000, 4200, 1500, 375);

  Load.connect([this] { Form_Load(); });
  // Refills the dialog only while an initialisation is pending. Form_Load clears the flag after
  // its own fill, so the activation that follows a load does not fill a second time.
  Activate.connect([this] {
    if (frame::DialogInitPending() == 0) return;
    FillPickPlaceDialog();
    frame::DialogInitPending() = 0;
  });
  KeyUp.connect([](int16_t& key, int16_t shift) {
    if (key == 112 && shift == 2) frame::ShowCurrentHelp();
  });
  // The button's index is itself the stored value, so 0 stands for the first caption and 1 for the
  // second; swapping captions would change what saved settings mean.
  F_Cref.On(&rt::OptionButton::Click, [](int16_t i) { Pick().CXYRefe = i; });
  F_Cunit.On(&rt::OptionButton::Click, [](int16_t i) { Pick().CXYUnit = i; });
  F_Nsort.On(&rt::OptionButton::Click, [](int16_t i) { Pick().NameSrt = i; });
  F_Desc.On(&rt::CheckBox::Click, [this](int16_t i) { DescFlag(i) = F_Desc(i).Value() != 0 ? 1 : 0; });
  F_Cont.On(&rt::CheckBox::Click, [this](int16_t i) { ContFlag(i) = F_Cont(i).Value() != 0 ? 1 : 0; });
  F_Continue.Click.connect([this] { WritePickPlaceFile(); });
  F_Cancel.Click.connect([this] { CloseHandling(); });
}

void POSTPICK::Form_Load() {
  frame::SetupForm(*this);
  FillPickPlaceDialog();
  frame::DialogInitPending() = 0;
}

// A stored value outside a control's range shows, and is stored as, the
// first choice (an option) or a set box (a flag).
void POSTPICK::FillPickPlaceDialog() {
  PostTitles().operationCaption = M("Pick&Place Output", "15347");
  // This caption is only a proposal built from the job directory and the first word of the
  // database name. path_ is not set here; ChoosePickPlaceFile sets it and replaces the caption
  // with the chosen name.
  F_Output.SetCaption(frame::Settings().jobDir + "\\" + frame::GetFirstWord(frame::Design().databaseName) +
                      ".PCK");
  // Anything but 1 selects button 0, so a stored 7 cannot index past the two buttons.
  auto option = [](int32_t v) { return static_cast<int16_t>(v == 1 ? 1 : 0); };
  F_Cref(option(Pick().CXYRefe)).SetValue(true);
  F_Cunit(option(Pick().CXYUnit)).SetValue(true);
  F_Nsort(option(Pick().NameSrt)).SetValue(true);
  for (int32_t i = 0; i <= 2; ++i) {
    F_Desc(i).SetValue(DescFlag(i) != 0 ? 1 : 0);
    DescFlag(i) = F_Desc(i).Value();
  }
  for (int32_t i = 0; i <= 8; ++i) {
    F_Cont(i).SetValue(ContFlag(i) != 0 ? 1 : 0);
    ContFlag(i) = F_Cont(i).Value();
  }
  // The frame has to be updated before its four values are copied; in the other order the copy
  // would hold the frame as it last stood.
  layed::UpdateBoardFrame();
  const auto& f = layed::Board().boardFrame;
  PickPlaceBoardFrame() = PickPlaceFrame{f[0], f[1], f[2], f[3]};
}

void POSTPICK::ShowPickPlaceAction(const std::string& text) {
  // The output runs inside a click handler, so the label is repainted explicitly; a new caption
  // would otherwise wait until the handler returns.
  F_Action.SetCaption(text);
  F_Action.Refresh();
}

// Serves both the Close button and a failed run, so it must work whether or not a file is open.
// Settings are saved here and not after a successful run, which leaves the dialog open.
void POSTPICK::CloseHandling() {
  rt::Screen().SetMousePointer(0);
  files_.Discard();
  fileOpen_ = 0;
  StopRequest() = 1;
  SavePickPlaceSettings();
  Hide();
}

void POSTPICK::ChoosePickPlaceFile(int32_t& cancelled) {
  cancelled = 0;
  std::string path;
  // With SetCancelError, cancelling the file dialog raises an error, which Try turns into a
  // nonzero result. The name is collected in a local, so path_ and the caption keep their values
  // after a cancel or an empty name.
  const int32_t failed = rt::Try([&] {
    F_FSelect.SetDialogTitle(OutputSettings().product.SysName +
                             M(" - Select/Define Pick&Place File Name", "1558"));
    F_FSelect.SetInitDir(frame::Settings().jobDir);
    F_FSelect.SetFileName(SafeFileName(frame::Design().databaseName) + ".PCK");
    F_FSelect.SetFilter("P&P Files (*.PCK)|*.PCK|");
    F_FSelect.SetDefaultExt("PCK");
    F_FSelect.SetFlags(0x2 | 0x2000 | 0x4);
    F_FSelect.SetCancelError(true);
    F_FSelect.ShowSave();
    path = F_FSelect.FileName();
  });
  if (failed != 0 || path.empty()) {
    cancelled = 1;
    return;
  }
  path_ = path;
  F_Output.SetCaption(path_);
}

void POSTPICK::OpenPickPlaceFile(int32_t& error) {
  ShowPickPlaceAction(M("Opening Output Channel", "15315"));
  frame::CurrentFileName() = path_;
  files_.Open(error, fileNumber_, path_);
  if (error == 0) fileOpen_ = 1;
}

// On false the file is already discarded and the form hidden, so a caller must return at once and
// write nothing more.
bool POSTPICK::Write(const std::string& text) {
  int32_t error = 0;
  frame::WriteFileLine(error, fileNumber_, text);
  if (error == 0) return true;
  CloseHandling();
  return false;
}

void POSTPICK::WritePickPlaceFile() {
  if (!DesignValuesFitTheBoard()) return;
  // Every row places a part on its package's pads; the pad columns also
  // measure each pin's pads.
  const PickPlaceSettings& s = Pick();
  // With only the outline columns CmpSout and CmpCout chosen this is false, and the package pads
  // suffice; choosing CmpSpad as well requires the pads of the pins.
  const bool padColumns = s.CmpSpad != 0 || s.CmpSglb != 0 || s.CmpCpad != 0 || s.CmpCglb != 0;
  if (!PadSourcesPresent(padColumns ? PadStackUse::kPins : PadStackUse::kPackages)) return;
  int32_t cancelled = 0;
  ChoosePickPlaceFile(cancelled);
  if (cancelled != 0) return;
  Refresh();
  int32_t error = 0;
  OpenPickPlaceFile(error);
  if (error != 0) return;
  // The busy pointer is set after the last early return that leaves it alone. Later exits reset
  // it, through CloseHandling on failure or on the last line after success.
  rt::Screen().SetMousePointer(11);
  ShowPickPlaceAction(M("Extracting Components", "99679"));
  ShowPickPlaceAction(M("Sorting. Key:", "15406") +
                      (Pick().NameSrt != 0 ? M("Component Name", "99467") : M("Part Name", "99554")));
  // The list is extracted once, and both sides' component blocks are made from it.
  const std::vector<PickPlaceComponentEntry> list = ExtractPickPlaceComponents();
  const char* const sides[] = {"TOP", "BOTTOM"};
  ShowPickPlaceAction(M("Outputing Header", "15328"));
  if (!Write(PickPlaceHeaderText(frame::Design().databaseName))) return;
  ShowPickPlaceAction(M("Outputing CompInfo", "15326"));
  if (!Write(CompInfoText())) return;
  if (!Write("@BOARDOUTLINE\r\n")) return;
  for (int32_t side : {0, 1}) {
    ShowPickPlaceAction(M("Outputing Board Outline ", "15325") + sides[side]);
    if (!Write(OutlineBlockText(side))) return;
  }
  if (!Write("@COMPONENTS\r\n")) return;
  for (int32_t side : {0, 1}) {
    ShowPickPlaceAction(M("Outputing Components ", "15327") + sides[side]);
    if (!Write(ComponentBlockText(list, side))) return;
  }
  if (!Write("@ENDFILE\r\n")) return;
  // The commit comes after the @ENDFILE line, so an incomplete list is not put in place.
  files_.Commit(error);
  if (error != 0) return CloseHandling();
  fileOpen_ = 0;
  std::string done = M("P&&P Generation Completed", "15333");
  ShowPickPlaceAction(done);
  rt::Screen().SetMousePointer(0);
}

}  // namespace layps
