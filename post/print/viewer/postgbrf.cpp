/*
 * Runs the setup dialog for viewing Gerber files: it picks one or two input files, edits how they
 * are read, and turns them into an artwork display file. The controls write straight into the
 * shared settings of `GerberViewer()` and the path in `CurrentArtFile()`, so closing the dialog
 * has nothing to apply or undo. Preprocessing asks for missing inputs, checks that two files
 * belong together, asks for the output name and then runs the reader. Because the reader can
 * change the same settings, the dialog is filled from them again afterwards.
 */
#include "post/print/viewer/postgbrf.h"

#include <array>
#include <string>

#include "frame/dialog_wiring.h"
#include "frame/error_table.h"
#include "frame/messages.h"
#include "frame/settings.h"
#include "frame/text_routines.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/basic/errors.h"
#include "platform/runtime/user/user.h"
#include "post/gerber/postapt.h"
#include "post/gerber/postgbri.h"
#include "post/print/viewer/gerber_reader.h"
#include "post/print/viewer/gerber_viewer_settings.h"
#include "post/services/aperture_table.h"
#include "post/services/art_file.h"
#include "post/services/host_services.h"
#include "post/services/output_constants.h"
#include "post/services/output_settings.h"
#include "post/services/post_messages.h"

namespace layps {

namespace {

std::string M(const char* text, const char* number) { return frame::GetMessageText(text, number); }

constexpr int32_t kOpenFlags = 0x1804;  // file and path must exist, no read-only box
constexpr int32_t kSaveFlags = 0x2006;  // ask before overwriting and creating, no read-only box

// The name without drive and folders.
std::string FileNameOf(const std::string& path) {
  // The colon is a separator too, so a drive without a folder is also cut off: "C:TOP50.GBR" gives
  // "TOP50.GBR".
  const size_t at = path.find_last_of(":\\/");
  return at == std::string::npos ? path : path.substr(at + 1);
}

// The number before the first "." of the file's name; -1 for none.
int32_t Suffix(const std::string& path) {
  const std::string name = FileNameOf(path);
  const size_t dot = name.find('.');
  // Fewer than two characters before the dot means no suffix; without this test `dot - 2` would
  // wrap round, as the type is unsigned.
  if (dot == std::string::npos || dot < 2) return -1;
  // Just the two characters before the first dot count: "TOP51.GBR" has its dot at 5, so
  // characters 3 and 4 give 51.
  return static_cast<int32_t>(rt::Val(name.substr(dot - 2, 2)));
}

// The file boxes of the dialog: the three files to read, then the artwork
// file to write (save: the save box, asking before overwriting).
struct FileChoice {
  const char* extension;
  const char* filter;
  const char* title;
  const char* titleTag;
  bool save = false;
};
// The first three entries are in the order of the `F_FileSelect` buttons and `F_FileName` labels,
// since `ChooseFile` uses one index for all of them. The fourth has no button and is used by
// `Preprocess`.
constexpr FileChoice kChoices[4] = {
    {"GBR", "Gerber ASCII files (*.GBR)|*.GBR", " - Select Gerber ASCII File", "1555"},
    {"GBR", "Gerber ASCII files (*.GBR)|*.GBR", " - Select Gerber ASCII File (Superimposed)", "1553"},
    {"ART", "Artwork files (*.ART)|*.ART", " - Select Artwork File", "1552"},
    {"ART", "Artwork files (*.ART)|*.ART", " - Select/Define Artwork File Name", "99142", true},
};
constexpr int16_t kArtworkToWrite = 3;

// The path picked in the file box, starting from name; empty when cancelled.
std::string AskPath(rt::CommonDialog& box, const FileChoice& c, const std::string& name) {
  std::string path;
  // With `SetCancelError`, cancelling raises an error that leaves this block before the last
  // statement. The path is therefore still empty, which callers take as "stop".
  rt::Try([&] {
    box.SetDefaultExt(c.extension);
    box.SetFilter(c.filter);
    box.SetDialogTitle(OutputSettings().product.SysName + M(c.title, c.titleTag));
    box.SetInitDir(frame::Settings().jobDir);
    box.SetFileName(name);
    box.SetFlags(c.save ? kSaveFlags : kOpenFlags);
    box.SetCancelError(true);
    c.save ? box.ShowSave() : box.ShowOpen();
    path = box.FileName();
  });
  return path;
}

}  // namespace

// Returns true when preprocessing may go on. The same file chosen twice is refused outright; a
// doubtful suffix only leads to a question, and the user's answer is returned.
bool CheckGerberPairing(const std::string& backgroundPath, const std::string& superimposedPath) {
  // Compared in upper case because Windows file names ignore case.
  if (rt::UCase(backgroundPath) == rt::UCase(superimposedPath)) {
    ShowPostMessage(91, ".");
    return false;
  }
  // A pair matches when the background suffix is 50 above the superimposed one: 51 and 01 pass, as
  // 51 - 50 = 1, while 52 and 01 bring up the question about different layers. A missing suffix
  // (-1) counts as 0 in that comparison, so 50 also matches a superimposed file without one.
  const int32_t back = Suffix(backgroundPath), front = Suffix(superimposedPath);
  std::string doubt;
  if (back >= 0 && back < 50) {
    doubt = M("wrongly selected background file.", "15506") + "\r\n" +
            M("The suffix should be in range 50-81.", "15507");
  } else if (front >= 50) {
    doubt = M("wrongly selected superimposed file.", "15508") + "\r\n" +
            M("The suffix should be in range 00-31.", "15509");
  } else if (std::max(back, 0) - 50 != std::max(front, 0)) {
    doubt = M("that selected files contain artworks", "15510") + "\r\n" + M("of different layers.", "15511");
  } else {
    return true;
  }
  return frame::AskYesNo(M("Suffixes in Gerber file names indicate", "15505") + "\r\n" + doubt + "\r\n" +
                         M("Preprocess anyway?", "15512"));
}

// Lays out the controls and connects their handlers; the fields get their contents from
// `ShowSettings` when the dialog opens.
POSTGBRF::POSTGBRF() : rt::Form("POSTGBRF") {
  SetCaption("Gerber Viewer Setup");
  SetTag("15513");
  SetBorderStyle(3);
  SetControlBox(false);
  SetKeyPreview(true);
  Move(0, 0, 8400, 6000);
  frame::PlaceControls({
      {F_SelectF(0), "Gerber ASCII File:", "15232", 120, 60, 4800, 700},
      {F_FileName(0), "", "", 240, 360, 3300, 255},
      {F_FileSelect(0), "Select", "991166", 3660, 300, 1140, 375},
      {F_PosNeg, "Superimpose positive image plot", "15534", 120, 840, 4800, 255},
      {F_SelectF(1), "Gerber ASCII File (superimposed):", "15535", 120, 1140, 4800, 700},
      {F_FileName(1), "", "", 240, 1440, 3300, 255},
      {F_FileSelect(1), "Select", "991166", 3660, 1380, 1140, 375},
      {F_Preprocess, "Preprocess for display", "15536", 120, 1980, 4800, 375},
      {F_SelectF(2), "Artwork Display File: ", "15537", 120, 2460, 4800, 700},
      {F_FileName(2), "", "", 240, 2760, 3300, 255},
      {F_FileSelect(2), "Select", "991166", 3660, 2700, 1140, 375},
      {F_FileInfo, "Info", "99774", 120, 3240, 1500, 375},
      {F_ParamF, "Gerber Input File Parameters: ", "15237", 5040, 60, 3240, 4800},
      {FrameUnit, "Output Units: ", "99986", 120, 240, 1440, 840},
      {F_OutUnit(0), "Inches", "", 120, 240, 1200, 255},
      {F_OutUnit(1), "Metric", "", 120, 520, 1200, 255},
      {FrameZeros, "Omitted Zeros: ", "99975", 1680, 240, 1440, 840},
      {F_Zeros(0), "Trailing", "991333", 120, 240, 1200, 255},
      {F_Zeros(1), "Leading", "99824", 120, 520, 1200, 255},
      {FrameTable, "Aperture Table: ", "99207", 120, 1140, 3000, 900},
      {F_Atable, "", "", 120, 280, 1700, 255},
      {F_Apts, "Select", "991166", 1860, 240, 1020, 375},
      {FrameScale, "Scale Factor: ", "991147", 120, 2100, 3000, 1100},
      {LabelScale(0), "X:", "", 120, 300, 300, 255},
      {F_ScaleF(0), "", "", 480, 270, 1200, 285},
      {LabelScale(1), "Y:", "", 120, 660, 300, 255},
      {F_ScaleF(1), "", "", 480, 630, 1200, 285},
      {FramePrecision, "Precision Format: ", "15533", 120, 3260, 3000, 1400},
      {LabelFormat(0), "X:", "", 120, 300, 300, 255},
      {F_OutFormat(0), "", "", 480, 270, 1200, 315},
      {LabelFormat(1), "Y:", "", 120, 720, 300, 255},
      {F_OutFormat(1), "", "", 480, 690, 1200, 315},
      {F_Accept, "Close", "99422", 5040, 4980, 3240, 375},
      {F_MsgLine, "", "", 120, 5460, 8160, 255},
  });
  F_Accept.SetCancel(true);
  for (int16_t axis = 0; axis <= 1; ++axis) F_OutFormat(axis).SetStyle(2);

  frame::ConnectModalDialog(
      *this,
      [this] {
        PostTitles().operationCaption = M("Gerber Viewer Setup", "15513");
        // The lists need their entries before `ShowSettings` selects one by index.
        for (int16_t axis = 0; axis <= 1; ++axis)
          for (const char* p : kPrecisionChoices) F_OutFormat(axis).AddItem(p);
        ShowSettings();
      },
      [] {});
  // The button indexes are the stored codes themselves (0 inch, 1 millimetre), so the order of the
  // buttons must not change. The same holds for the omitted zeros below.
  F_OutUnit.On(&rt::OptionButton::Click, [](int16_t i) { GerberViewer().unit = i; });
  F_Zeros.On(&rt::OptionButton::Click, [](int16_t i) { GerberViewer().zeroOmission = i; });
  for (int16_t axis = 0; axis <= 1; ++axis) {
    F_OutFormat(axis).Click.connect([this, axis] { TakePrecision(axis); });
    frame::ConnectTypedField(F_ScaleF(axis), typed_, [this, axis] { TakeScale(axis); });
  }
  F_PosNeg.Click.connect([this] {
    const bool on = F_PosNeg.Value() != 0;
    GerberViewer().superimpose = on;
    for (rt::Control* c :
         std::initializer_list<rt::Control*>{&F_SelectF(1), &F_FileName(1), &F_FileSelect(1)})
      c->SetVisible(on);
    // Switching superimposing off also forgets the second file, so switching it on again makes
    // `Preprocess` ask for one.
    if (!on) {
      GerberViewer().superimposedPath.clear();
      F_FileName(1).SetCaption("");
    }
  });
  F_Apts.Click.connect([this] {
    changed_ = true;
    SelectApertureTable(ApertureTableCaller::kGerberViewerSetup);
    ShowTableAndScales();
  });
  F_FileSelect.On(&rt::CommandButton::Click, [this](int16_t n) { ChooseFile(n); });
  F_FileInfo.Click.connect([this] { ShowInfo(); });
  F_Preprocess.Click.connect([this] { Preprocess(); });
  F_Accept.Click.connect([this] {
    // `ShowTableAndScales` clears `changed_`, so this redraws only if a change has not been shown
    // yet. The form is just hidden here; `ShowGerberViewerDialog` unloads it.
    if (changed_) ShowTableAndScales();
    Hide();
  });
}

// Copies the shared settings into the controls. It runs when the dialog opens and again after each
// preprocessing run.
void POSTGBRF::ShowSettings() {
  GerberViewerSettings& s = GerberViewer();
  for (int16_t axis = 0; axis <= 1; ++axis) {
    int32_t chosen = 0;
    for (int32_t k = 0; k < static_cast<int32_t>(kPrecisionChoices.size()); ++k) {
      const std::string p = kPrecisionChoices[static_cast<size_t>(k)];
      // Entries are read by position, one digit on each side of a separator: "2.3" means 2 integer
      // digits and 3 decimals. An entry with a two-digit number would be misread here and in
      // `TakePrecision`.
      if (p[0] - '0' == s.integerDigits[static_cast<size_t>(axis)] &&
          p[2] - '0' == s.decimals[static_cast<size_t>(axis)]) {
        chosen = k;
        break;
      }
    }
    // The list's choice is stored as a user's is: digits without an entry become 2.3.
    F_OutFormat(axis).SetListIndex(-1);
    // Passing through -1 makes this a real change of selection even if the entry was already
    // chosen.
    F_OutFormat(axis).SetListIndex(chosen);
  }
  F_Zeros(s.zeroOmission != 0 ? 1 : 0).SetValue(true);
  F_OutUnit(s.unit != 0 ? 1 : 0).SetValue(true);
  F_PosNeg.SetValue(s.superimpose ? 1 : 0);
  for (rt::Control* c : std::initializer_list<rt::Control*>{&F_SelectF(1), &F_FileName(1), &F_FileSelect(1)})
    c->SetVisible(s.superimpose);
  ShowTableAndScales();
  F_FileName(0).SetCaption(FileNameOf(s.backgroundPath));
  F_FileName(1).SetCaption(FileNameOf(s.superimposedPath));
  F_FileName(2).SetCaption(FileNameOf(CurrentArtFile().path));
}

void POSTGBRF::ShowTableAndScales() {
  F_Atable.SetCaption(ViewerApertureTableAutogenerated() ? M("Autogenerated", "15500")
                                                         : OutputSettings().apertureTableName);
  // The text shows one to three decimals, so 1 appears as "1.0" and 1.23456 as "1.235", while the
  // setting keeps its full value.
  for (int16_t axis = 0; axis <= 1; ++axis)
    F_ScaleF(axis).SetText(rt::Format(GerberViewer().scale[static_cast<size_t>(axis)], "#0.0##"));
  changed_ = false;
}

void POSTGBRF::TakePrecision(int16_t axis) {
  const int32_t k = F_OutFormat(axis).ListIndex();
  // No selection (-1), as `ShowSettings` sets for a moment, must leave the stored digits alone and
  // must not be used as an index.
  if (k < 0 || k >= static_cast<int32_t>(kPrecisionChoices.size())) return;
  const std::string p = kPrecisionChoices[static_cast<size_t>(k)];
  GerberViewer().integerDigits[static_cast<size_t>(axis)] = p[0] - '0';
  GerberViewer().decimals[static_cast<size_t>(axis)] = p[2] - '0';
}

void POSTGBRF::TakeScale(int16_t axis) {
  typed_ = false;
  changed_ = true;
  const double v = frame::ValLocale(F_ScaleF(axis).Text());
  // Zero and negative factors are refused with a beep. Either way the fields are then rewritten
  // from the settings, which restores the old value after a refusal.
  if (v > 0)
    GerberViewer().scale[static_cast<size_t>(axis)] = v;
  else
    rt::Beep();
  ShowTableAndScales();
}

// Returns false when the user cancels, with nothing changed, so callers can give up at once.
bool POSTGBRF::ChooseFile(int16_t n) {
  const std::string path = AskPath(F_FSelect, kChoices[n], "");
  if (path.empty()) return false;
  GerberViewerSettings& s = GerberViewer();
  F_FileName(n).SetCaption(FileNameOf(path));
  if (n == 2) {
    CurrentArtFile().path = path;
    return true;
  }
  (n == 0 ? s.backgroundPath : s.superimposedPath) = path;
  // A new background file starts a new pair, so the superimposed file is dropped. The artwork name
  // is only a suggestion at this point: "TOP50.GBR" shows "TOP50.ART", but `CurrentArtFile().path`
  // stays as it was until `Preprocess` has asked for the name.
  if (n == 0) {
    const std::string name = FileNameOf(path);
    F_FileName(2).SetCaption(name.substr(0, name.find('.')) + ".ART");
    s.superimposedPath.clear();
    F_FileName(1).SetCaption("");
  }
  return true;
}

void POSTGBRF::ShowInfo() {
  if (CurrentArtFile().path.empty() && !ChooseFile(2)) return;
  ShowApertureDialog(CurrentArtFile().path);
}

void POSTGBRF::Preprocess() {
  GerberViewerSettings& s = GerberViewer();
  // The background must be settled first, because choosing it clears the superimposed path tested
  // below.
  if (s.backgroundPath.empty() && !ChooseFile(0)) return;
  int32_t files = 1;
  if (s.superimpose) {
    files = 2;
    if (s.superimposedPath.empty() && !ChooseFile(1)) return;
    if (!CheckGerberPairing(s.backgroundPath, s.superimposedPath)) return;
  }
  // The label's name, either suggested by `ChooseFile` or taken from the current display file, is
  // offered in the save box.
  const std::string path = AskPath(F_FSelect, kChoices[kArtworkToWrite], F_FileName(2).Caption());
  if (path.empty()) return;
  // Must be set before the run, as the reader writes to the path it finds here.
  CurrentArtFile().path = path;
  F_FileName(2).SetCaption(FileNameOf(path));
  const GerberRunOutcome outcome = PreprocessGerberFiles(files, [this](int32_t percent, int32_t file) {
    ShowMessage(rt::Str(percent) + "% of File " + rt::Str(file));
  });
  if (outcome == GerberRunOutcome::Completed) {
    ShowMessage(M("Completed OK", "15133"));
  } else {
    // The reader has cleared the path in both failing cases, so the label must not go on naming a
    // file.
    F_FileName(2).SetCaption("");
    if (outcome == GerberRunOutcome::Aborted) ShowMessage(M("Cancelled", "99390"));
  }
  // The files' own parameter blocks may have changed the settings.
  ShowSettings();
}

void POSTGBRF::ShowMessage(const std::string& text) {
  F_MsgLine.SetCaption(" " + text);
  // Reading runs inside the button's click handler, so the label is repainted at once to let
  // progress show during the run.
  F_MsgLine.Refresh();
}

void ShowGerberViewerDialog() {
  POSTGBRF& form = rt::Default<POSTGBRF>();
  ShowDialogModal(form);
  // Closing only hides the form, so it is unloaded here, unless that has already happened.
  if (form.Loaded()) form.Unload();
}

}  // namespace layps
