/*
 * Runs one NC-drill output from a single click handler, F_Continue_Click, which calls the steps in
 * order and stops at the first one that reports an error. The holes gather in the shared drill
 * database, where they are sorted, listed in the grid, ordered into a path and then written.
 * Output files belong to files_ and are put in place together by its Commit, while a failed or
 * cancelled run goes through ResetAfterCancel, which discards them. In template mode the database
 * is built and shown in the same way, but no file is chosen or written. Progress from the steps
 * reaches the dialog through the callbacks that Form_Load puts into DrillDisplay.
 */
#include "post/drill/postdrle.h"

#include <filesystem>

#include "frame/design_attach.h"
#include "frame/dialog_routines.h"
#include "frame/display_unit.h"
#include "frame/error_table.h"
#include "frame/file_routines.h"
#include "frame/help.h"
#include "frame/message_box.h"
#include "frame/messages.h"
#include "frame/settings.h"
#include "frame/startup_defaults.h"
#include "frame/text_routines.h"
#include "frame/window_services.h"
#include "layout/data/board.h"
#include "layout/dialogs/postdvia.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/basic/errors.h"
#include "platform/runtime/forms/project.h"
#include "platform/runtime/user/user.h"
#include "platform/runtime/win32/screen.h"
#include "post/drill/cam_extras.h"
#include "post/drill/drill_database.h"
#include "post/drill/drill_path.h"
#include "post/drill/excellon_writer.h"
#include "post/drill/target_holes.h"
#include "post/services/design_data.h"
#include "post/services/file_helpers.h"
#include "post/services/host_services.h"
#include "post/services/output_constants.h"
#include "post/services/output_format.h"
#include "post/services/output_run.h"
#include "post/services/output_settings.h"
#include "post/services/pad_stack_check.h"
#include "post/services/post_messages.h"
#include "post/services/window_link.h"

namespace layps {

namespace {
std::string M(const char* text, const char* number) { return frame::GetMessageText(text, number); }

// The callback is optional; when none is installed the request is dropped.
void EnableEnvironment(int32_t index, bool enabled) {
  if (WindowLink().enableEnvironment) WindowLink().enableEnvironment(index, enabled);
}

// Pads on the left and keeps the last two characters: 7 becomes "007" and then "07", 12 stays
// "12".
std::string TwoDigits(int32_t n) { return rt::Right("00" + rt::CStr(n), 2); }
}  // namespace

POSTDRLE::POSTDRLE() : rt::Form("POSTDRLE") {
  SetCaption("Qarto32 - NC-Drill Output");
  SetTag("15211");
  SetBorderStyle(3);
  SetControlBox(false);
  SetMinButton(false);
  SetMaxButton(false);
  SetKeyPreview(true);
  Move(0, 0, 7200, 6600);
  Frame3D1.SetCaption("Action: ");
  Frame3D1.SetTag("1569");
  Frame3D1.Move(120, 60, 6900, 900);
  F_Action.Move(120, 240, 5400, 495);
  F_Procent.Move(5640, 240, 1100, 255);
  Frame3D2.SetCaption("Output to: ");
  Frame3D2.SetTag("15324");
  Frame3D2.Move(120, 1020, 6900, 555);
  F_Output.Move(120, 240, 6600, 255);
  Frame3D7.SetCaption("NC-Drill Database Contents: ");
  Frame3D7.SetTag("15296");
  Frame3D7.Move(120, 1620, 6900, 3600);
  F_Tools.Move(120, 240, 6600, 2900);
  Label1.SetCaption("Report File: ");
  Label1.SetTag("15525");
  Label1.Move(120, 3240, 1200, 255);
  F_JFname.Move(1380, 3240, 5400, 255);
  F_Continue.SetCaption("Continue");
  F_Continue.SetTag("99476");
  F_Continue.Move(120, 5700, 1500, 375);
  F_Cancel.SetCaption("Cancel");
  F_Cancel.SetTag("99388");
  F_Cancel.Move(1740, 5700, 1500, 375);
  F_Return.SetCaption("Close");
  F_Return.SetTag("99422");
  F_Return.SetCancel(true);
  F_Return.Move(5520, 5700, 1500, 375);
  F_Template.SetCaption("Prepare Drill Database for Template only");
  F_Template.SetTag("15364");
  F_Template.Move(120, 5280, 3400, 255);
  F_Mcheck.SetCaption("Check for multiple holes in the same XY position");
  F_Mcheck.SetTag("15125");
  F_Mcheck.Move(3600, 5280, 3400, 255);
  F_FSelect.SetDefaultExt("NCD");
  F_FSelect.SetFilter("NCD Files (*.NCD)|*.NCD|");

  Load.connect([this] { Form_Load(); });
  // Form_Load shows the ready message itself and clears the flag, so this acts only when the flag
  // has been set again since.
  Activate.connect([this] {
    if (frame::DialogInitPending() == 0) return;
    ShowReadyMessage();
    frame::DialogInitPending() = 0;
  });
  // The callbacks hold a pointer to this form, so they are dropped when it unloads; a later
  // progress report must not reach a form that is gone.
  Unload.connect([](int16_t&) { DrillDisplay() = DrillRunDisplay{}; });
  KeyUp.connect([](int16_t& key, int16_t shift) {
    if (key == 112 && shift == 2) frame::ShowCurrentHelp();
  });
  F_Continue.Click.connect([this] { F_Continue_Click(); });
  F_Cancel.Click.connect([this] { F_Cancel_Click(); });
  F_Return.Click.connect([this] { F_Return_Click(); });
  // SetRunning disables this box during a run, so the mode cannot be switched by a click between
  // choosing the file and writing it.
  F_Template.Click.connect([this] {
    templateMode_ = F_Template.Value() != 0 ? 1 : 0;
    ShowOutputTarget();
  });
  F_Mcheck.Click.connect([this] { DrillRun().multipleHoleCheck = F_Mcheck.Value() != 0; });
}

void POSTDRLE::Form_Load() {
  frame::SetupForm(*this);
  DrillDisplay().action = [this](const std::string& text) { ShowAction(text); };
  DrillDisplay().percent = [this](int32_t done, int32_t total) { ShowPercent(done, total); };
  SetupContentsGrid();
  F_Mcheck.SetValue(DrillRun().multipleHoleCheck ? 1 : 0);
  F_Continue.SetVisible(true);
  F_Cancel.SetVisible(false);
  F_Template.SetValue(0);
  templateMode_ = 0;
  ClearContentsGrid();
  // Entry 0 is a placeholder and real spans start at 1, so a size of 1 means that none have been
  // collected yet.
  layed::Vias().viaSpans.assign(1, 0);
  ShowReadyMessage();
  frame::DialogInitPending() = 0;
}

void POSTDRLE::SetupContentsGrid() {
  F_Tools.SetCols(4);
  F_Tools.SetFixedCols(0);
  // Each width is doubled from its present value, so this belongs to loading and not to each run.
  for (int32_t c = 0; c <= 3; ++c) F_Tools.SetColWidth(c, 2 * F_Tools.ColWidth(c));
  F_Tools.SetTextMatrix(0, 0, M("Patch:", "15344"));
  F_Tools.SetTextMatrix(0, 1, M("Tool:", "15428"));
  F_Tools.SetTextMatrix(0, 2, M("Size:", "991219"));
  F_Tools.SetTextMatrix(0, 3, M("Holes:", "15255"));
  F_Tools.SetColAlignment(2, 1);
  F_Tools.SetColAlignment(3, 1);
}

void POSTDRLE::ClearContentsGrid() {
  // Leaves the heading and one row, whose cells are then blanked because they may still hold text
  // from the last run.
  F_Tools.SetRows(2);
  for (int32_t c = 0; c <= 3; ++c) F_Tools.SetTextMatrix(1, c, "");
}

void POSTDRLE::AddGridRow(const std::string& c0, const std::string& c1, const std::string& c2,
                          const std::string& c3) {
  // The tab separates the cells, so a tab inside one of the texts would push the rest into the
  // wrong columns.
  F_Tools.AddItem(c0 + "\t" + c1 + "\t" + c2 + "\t" + c3);
}

void POSTDRLE::ShowReadyMessage() {
  // The cancel question and the cancelled message take their title from this caption, so it has to
  // be set before a run starts.
  PostTitles().operationCaption = M("NC-Drill Output", "15297");
  ShowOutputTarget();
  ShowAction(M("'Continue' to start processing", "1517"));
}

void POSTDRLE::ShowOutputTarget() {
  F_Output.SetCaption(templateMode_ != 0 ? M("Template", "15412") : M("Disk File", "15191"));
}

// A new action starts its percentage afresh.
void POSTDRLE::ShowAction(const std::string& text) {
  // No real percentage is -1, so the first report of the new action is drawn even when it is 0.
  lastPercentage_ = -1;
  F_Procent.SetCaption("");
  F_Action.SetCaption(text);
  // The run works inside a click handler, so the labels are repainted here instead of waiting for
  // that handler to return.
  F_Procent.Refresh();
  F_Action.Refresh();
}

// A total of 0 leaves the label alone and avoids the division. The product is taken as a double
// because done * 100 would overflow 32 bits from about 21.5 million. Repeats of the same whole
// percentage are not redrawn.
void POSTDRLE::ShowPercent(int32_t done, int32_t total) {
  if (total == 0) return;
  const int32_t p = rt::ClampLng(static_cast<double>(done) * 100.0 / total);
  if (p == lastPercentage_) return;
  lastPercentage_ = p;
  F_Procent.SetCaption(rt::Str(p) + "%");
  F_Procent.Refresh();
}

// Continue and Cancel take turns being visible. Close and both check boxes are locked during a
// run, because closing or changing the options would pull state from under the steps.
void POSTDRLE::SetRunning(bool running) {
  F_Continue.SetVisible(!running);
  F_Cancel.SetVisible(running);
  F_Return.SetEnabled(!running);
  F_Mcheck.SetEnabled(!running);
  F_Template.SetEnabled(!running);
}

void POSTDRLE::F_Continue_Click() {
  // Both checks come before any state is changed, so a refusal leaves the dialog ready as it was.
  if (!DesignValuesFitTheBoard() || !PadSourcesPresent(PadStackUse::kPinsAndVias)) return;
  DrillRunState& run = DrillRun();
  const DrillSettings& s = OutputSettings().drill;
  StopRequest() = 0;
  run.secondHeader.clear();
  // Entry 0 is a placeholder here as well; the contents list reads duplicates from index 1.
  DrillDatabase().duplicates.assign(1, DuplicateHoleRecord{});
  if (s.BurdVia != 0) {
    std::vector<int32_t>& spans = layed::Vias().viaSpans;
    // Spans collected by an earlier run of this dialog are used again. If there are still none
    // after collecting, there is nothing to choose from, so the dialog reports it and closes.
    if (spans.size() <= 1) {
      ShowAction(M("Preparing Layer Sandwiches", "991070"));
      layed::CollectViaSpans();
    }
    if (spans.size() <= 1) {
      ShowPostMessage(70, "");
      Hide();
      DialogWait() = false;
      return;
    }
    // This shared state carries the question and the answer: the mode and the caption function go
    // in, and the modal dialog leaves its choice in chosen. Resetting it to 0 first makes a dialog
    // closed without a choice count as none.
    layed::SandwichMapState& map = layed::SandwichMap();
    map.chosen = 0;
    map.selectionMode = 1;
    map.describe = FormatSandwichCaption;
    ShowDialogModal(rt::Default<layed::POSTDVIA>());
    // Nothing has been marked as running yet, so a plain return is enough here.
    if (map.chosen < 1 || map.chosen >= static_cast<int32_t>(spans.size())) {
      ShowOutputTarget();
      return;
    }
    chosenSandwich_ = map.chosen;
    run.wantedViaMask = spans[static_cast<size_t>(chosenSandwich_)];
    std::string caption;
    int32_t first = 0, last = 0;
    FormatSandwichCaption(chosenSandwich_, caption, first, last);
    run.secondHeader = rt::UCase("Buried Vias  " + caption);
  } else {
    // With both hole types on, the header reads "PIN HOLES  VIAS  TOP - BOTTOM ".
    std::string header;
    if (s.CmpHole != 0) header += "Pin Holes  ";
    if (s.ThruVia != 0) header += "Vias  ";
    run.secondHeader = rt::UCase(header + "Top - Bottom ");
  }
  ClearContentsGrid();
  fileOpen_ = 0;
  ConvertOffsetsToUnits();
  // From here on the controls are in their running state, so every way out has to pass through
  // ResetAfterCancel or SetRunning(false).
  SetRunning(true);
  int32_t error = 0;
  // The file name is asked for before the holes are collected, so backing out of the file dialog
  // costs no processing.
  if (templateMode_ == 0) {
    SelectNcDrillFileName(error);
    Refresh();
    if (error != 0) return ResetAfterCancel();
  }
  EnableEnvironment(4, false);
  CollectPinAndViaHoles(error);
  if (error != 0) return ResetAfterCancel();
  const CamExtrasRecord& cam = CamExtras().record;
  StepPanel p;
  // The panel is worked out when any of the extras is on. Otherwise p keeps its initial values and
  // both calls below get flags of 0.
  if (cam.AreaFlags != 0 || cam.AlignTargetFlags != 0 || cam.PinTargetFlags != 0 || cam.CouponFlags != 0)
    p = StepCopyPanel();
  AddTargetHoles(cam.PinTargetFlags, p.w, p.h, p.xmin, p.ymin, p.xmax, p.ymax);
  AddCouponHoles(cam.CouponFlags, p.w, p.h, p.xmin, p.ymin, p.xmax, p.ymax);
  layed::UpdateBoardFrame();
  // Sorting comes before the listing, because the grid derives each tool code from the tool's
  // index in its patch.
  SortPatchTools();
  ShowDrillDatabaseContents();
  OptimiseDrillPath();
  // The steps since the pins and vias return no error, so a cancel made during them is picked up
  // here, before any output file is opened.
  if (CancelRequested()) return ResetAfterCancel();
  if (templateMode_ == 0) {
    OpenNcDrillFile(error);
    if (error != 0) return ResetAfterCancel();
    NcDrillOutputFiles files{fileNumber_, ncPath_, reportPath_};
    // Files for further patches are opened through the same set, so they are put in place or
    // discarded together with the main file.
    files.openPatchFile = [this](int32_t& e, int16_t& number, const std::string& path) {
      files_.Open(e, number, path);
    };
    WriteNcDrillFile(error, files);
    if (error == 0) WriteFilesOfRun(error);
    if (error != 0) return ResetAfterCancel();
    ShowReportFile(error, reportPath_);
  }
  ShowAction(M("NC-Drill Output Completed", "15298"));
  SetRunning(false);
  EnableEnvironment(4, true);
  EnableEnvironment(2, true);
}

// Closes the complete NC files, writes the report in one piece and puts them
// in place, removing the further-patch files of that name an earlier run
// left; error 1 after the file error box, with nothing changed.
void POSTDRLE::WriteFilesOfRun(int32_t& error) {
  files_.Close(error, fileNumber_);
  if (error != 0) return;
  frame::CurrentFileName() = reportPath_;
  int16_t report = 0;
  files_.Open(error, report, reportPath_);
  if (error == 0) frame::WriteFileLine(error, report, DrillRun().reportText);
  // The old files are only registered here; they go when Commit runs, so an error before that
  // leaves them where they are.
  for (const std::string& path : PatchFilesNotWritten(ncPath_)) files_.RemoveAtCommit(path);
  if (error == 0) files_.Commit(error);
  if (error == 0) fileOpen_ = 0;
}

void POSTDRLE::SelectNcDrillFileName(int32_t& error) {
  error = 0;
  const DrillSettings& s = OutputSettings().drill;
  std::string ncExt = ".NCD", reportExt = ".DJR";
  // Each buried-via sandwich gets its own pair of extensions: sandwich 3 writes .N03 and .D03, so
  // it does not land on the files of sandwich 4.
  if (s.BurdVia != 0) {
    ncExt = ".N" + TwoDigits(chosenSandwich_);
    reportExt = ".D" + TwoDigits(chosenSandwich_);
  }
  F_FSelect.SetDialogTitle(OutputSettings().product.SysName +
                           M(" - Select/Define NC-Drill File Name", "1557"));
  // Cancelling then raises a runtime error that Try turns into a non-zero result. Cancel, a
  // failing dialog and an empty name therefore all end as error 1.
  F_FSelect.SetCancelError(true);
  F_FSelect.SetFlags(0x2 | 0x2000 | 0x4);
  F_FSelect.SetFileName(SafeFileName(frame::Design().databaseName) + ncExt);
  F_FSelect.SetInitDir(frame::Settings().jobDir);
  std::string path;
  if (rt::Try([&] {
        F_FSelect.ShowSave();
        path = F_FSelect.FileName();
      }) != 0 ||
      path.empty()) {
    error = 1;
    return;
  }
  ncPath_ = path;
  F_Output.SetCaption(M("Disk file: ", "15192") + ncPath_);
  // The report takes the chosen path up to its extension: board.ncd gives board.DJR.
  reportPath_ = ncPath_.substr(0, ExtensionStart(ncPath_)) + reportExt;
  F_JFname.SetCaption(reportPath_);
  // An NC file with the report's extension would be replaced by its own
  // report, the run ending as completed with no NC file.
  if (rt::UCase(reportPath_) == rt::UCase(ncPath_)) {
    frame::ShowMessageBox("The job report " + StripDriveAndPath(reportPath_) +
                              " would replace the NC-drill file of that name: give the NC-drill file another "
                              "extension.",
                          frame::kButtonsOk + frame::kIconExclamation, PostMessageTitle());
    error = 1;
  }
}

void POSTDRLE::OpenNcDrillFile(int32_t& error) {
  ShowAction(M("Opening Output Channel", "15315"));
  frame::CurrentFileName() = ncPath_;
  files_.Open(error, fileNumber_, ncPath_);
  if (error == 0) fileOpen_ = 1;
}

// Serves both a user's cancel and a failed step, and brings the dialog back to where Continue can
// be pressed again.
void POSTDRLE::ResetAfterCancel() {
  rt::Screen().SetMousePointer(frame::kDefaultPointer);
  files_.Discard();
  // Left set, this flag would stop the next run at its first check.
  CancelRequested() = false;
  fileOpen_ = 0;
  SetRunning(false);
  rt::Beep();
  ClearContentsGrid();
  F_Action.SetCaption(PostTitles().operationCaption + M(" Cancelled", "99390") + "\n" +
                      M("'Continue' to start processing", "1517"));
}

void POSTDRLE::F_Cancel_Click() {
  if (frame::ShowMessageBox(M("Cancel", "99388"), frame::kButtonsYesNo + frame::kIconQuestion,
                            PostTitles().operationCaption) == frame::kAnswerYes)
    CancelRequested() = true;
}

void POSTDRLE::F_Return_Click() {
  // Back to the not-collected state, so the next buried-via run gathers its spans from the design
  // as it is then.
  layed::Vias().viaSpans.assign(1, 0);
  DrillRun().reportText.clear();
  StopRequest() = 1;
  Hide();
  DialogWait() = false;
}

void POSTDRLE::ShowDrillDatabaseContents() {
  ShowAction(M("Displaying NC-Drill Database Contents", "15193"));
  const NcDrillDatabase& db = DrillDatabase();
  const DrillSettings& s = OutputSettings().drill;
  const int32_t unit = ToolUnit(s);
  const std::string& mark = CodeTables().unitSuffix[static_cast<size_t>(unit)];
  // Step and repeat multiplies the drilled holes: 3 by 2 copies make 6.
  const int32_t copies = StepRepeat().copiesX * StepRepeat().copiesY;
  const int32_t magazine = MagazineSize(s);
  // Keeps only the heading, since AddItem appends every following row.
  F_Tools.SetRows(1);
  for (int32_t p = 0; p < kPatchCount; ++p) {
    const int32_t count = db.ToolCount(p);
    if (count == 0) continue;
    AddGridRow("Patch" + rt::Str(p), "Start", "", "");
    // Counts magazine places, not tools. With a magazine of 10 and 25 tools, a Stop row comes
    // before tools 11 and 21.
    int32_t k = 1;
    for (int32_t j = 1; j <= count; ++j) {
      if (k > magazine) {
        AddGridRow("", "Stop", "", "");
        k = 1;
      }
      AddGridRow(
          "", TwoDigitToolCode(j),
          ToolDiameterText(db.ToolDiameter[static_cast<size_t>(p)][static_cast<size_t>(j)], unit) + mark,
          rt::Str(db.DrilledHoles(p, j, copies)));
      ++k;
    }
    AddGridRow("Patch" + rt::Str(p), "End", "", "");
    // Added up in 64 bits and clamped only for display, so a large patch cannot wrap to a negative
    // total.
    int64_t total = 0;
    for (int32_t j = 1; j <= count; ++j) total += db.DrilledHoles(p, j, copies);
    AddGridRow("", "Total:", "", rt::Str(rt::ClampLng(static_cast<double>(total))));
  }
  AddGridRow("", "", "", "");
  // Holes counted once are not multiplied by the copies: 4 such holes and 100 repeated ones at 6
  // copies give 604.
  AddGridRow("ALL HOLES", "END", "", "");
  AddGridRow("TOTAL", "Drilled:", "",
             rt::Str(rt::ClampLng(db.onceCount + static_cast<double>(db.repeatedCount) * copies)));
  AddGridRow("Zero (0)", "diameter:", "",
             rt::Str(rt::ClampLng(static_cast<double>(db.zeroDiameterCount) * copies)));
  AddGridRow("Same XY", "position:", "",
             DrillRun().multipleHoleCheck
                 ? rt::Str(rt::ClampLng(static_cast<double>(db.duplicateCount) * copies))
                 : "No check");
  // More than the placeholder means that shared positions were found, and each is listed with its
  // coordinates.
  if (db.duplicates.size() > 1) {
    AddGridRow("found", " in coords:", "X   ", "Y   ");
    const int32_t display = frame::DisplayUnitIndex();
    const std::string& displayMark = CodeTables().unitSuffix[static_cast<size_t>(display)];
    // Coordinates are stored at 100000 to the millimetre: 2540000 is 25.4 mm, which the factor
    // then turns into the display unit. A decimal comma from the local number format is replaced
    // by a point.
    auto length = [display, &displayMark](int32_t v) {
      const double inUnit = v / 100000.0 * UnitConstants().unitFactor[static_cast<size_t>(display)];
      return frame::ReplaceCommaByPoint(rt::Format(inUnit, frame::Formats().unitFormat[display])) +
             displayMark;
    };
    for (size_t i = 1; i < db.duplicates.size(); ++i)
      AddGridRow("", db.duplicates[i].name, length(db.duplicates[i].X), length(db.duplicates[i].Y));
  }
  F_Tools.Refresh();
}

}  // namespace layps
