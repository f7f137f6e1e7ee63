/*
 * Shows what a Gerber run is about to write and passes the user's commands on to it.
 * InitGerberOutputDialog fixes the job name and headings, then FillGerberOutputLists previews the
 * file names; both choose between drill template, mechanical plot and artworks by GerberRunMode.
 * The class holds nothing but controls: settings, names and mode live in shared records, and the
 * buttons act through those records, CancelRequested and DialogWait. ShowGerberAction and
 * ShowWriterStep lead the other way and put progress text in the action line.
 */
#include "post/gerber/postgbre.h"

#include "frame/error_table.h"
#include "frame/help.h"
#include "frame/message_box.h"
#include "frame/messages.h"
#include "frame/system_tables.h"
#include "frame/window_services.h"
#include "layout/data/board.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/forms/project.h"
#include "post/drill/cam_extras.h"
#include "post/drill/cam_figures.h"
#include "post/gerber/apertures.h"
#include "post/gerber/gerber_run.h"
#include "post/gerber/line_writer.h"
#include "post/gerber/run_state.h"
#include "post/services/artworks.h"
#include "post/services/host_services.h"
#include "post/services/output_constants.h"
#include "post/services/output_format.h"
#include "post/services/output_settings.h"

namespace layps {

namespace {

std::string M(std::string_view text, std::string_view number) { return frame::GetMessageText(text, number); }

// The suffix that keeps the three kinds of job apart in file names. The drill template flag is
// tested first and so wins; artworks are the fallback when neither flag is set.
std::string JobKind() {
  if (GerberRunMode().drillTemplate != 0) return "TM";
  if (GerberRunMode().mechanicalPlot != 0) return "MK";
  return "AW";
}

// The tag is the caption's message number, the same one M takes: F_Cancel is tagged 99388 and
// F_Cancel_Click asks M for 99388. A changed caption therefore needs a matching tag.
void Place(rt::Control& c, const char* caption, const char* tag, double left, double top, double width,
           double height) {
  c.SetCaption(caption);
  c.SetTag(tag);
  c.Move(left, top, width, height);
}

}  // namespace

// Returns a reference to one shared string, so InitGerberOutputDialog can replace the English
// default with the message text. Before that first call the default is what callers get.
std::string& GerberDialogTitle() {
  static std::string title = "Gerber ASCII Output";
  return title;
}

POSTGBRE::POSTGBRE() : rt::Form("POSTGBRE") {
  SetCaption("Qarto32 - GERBER Output");
  SetTag("15210");
  SetBorderStyle(3);
  SetControlBox(false);
  SetMinButton(false);
  SetMaxButton(false);
  SetKeyPreview(true);
  Move(0, 0, 7305, 6765);
  Place(Frame3D1, "Action: ", "1569", 120, 60, 6900, 720);
  F_Action.Move(120, 240, 6660, 420);
  Place(Frame3D2, "Output to: ", "15324", 120, 840, 6900, 480);
  F_Output.Move(120, 240, 6660, 195);
  Place(F_FResults, "Artworks: ", "1596", 120, 1380, 6900, 1920);
  F_Artwrk.Move(120, 240, 6660, 1560);
  Place(Label1, "Report File: ", "15525", 120, 3360, 1200, 195);
  F_JFname.Move(1380, 3360, 2400, 195);
  Place(Frame3D4, "Apertures used: ", "1578", 120, 3600, 6900, 1680);
  Sizes.Move(120, 240, 6660, 1320);
  Place(F_AptLst, "Separate Aperture List File:", "15148", 120, 5340, 3000, 255);
  F_AFname.Move(3180, 5370, 2400, 195);
  Place(F_Continue, "Continue", "99476", 3240, 5760, 1200, 375);
  Place(F_Cancel, "Cancel", "99388", 4560, 5760, 1200, 375);
  Place(F_Return, "Close", "99422", 5880, 5760, 1200, 375);
  F_Return.SetCancel(true);
  F_Artwrk.SetCols(3);
  F_Artwrk.SetRows(2);
  Sizes.SetCols(4);
  Sizes.SetRows(2);

  Load.connect([this] {
    frame::SetupForm(*this);
    InitGerberOutputDialog();
  });
  F_AptLst.Click.connect([this] {
    // The setting is stored as -1 or 0 while the box holds 1 or 0, so readers test it against 0
    // and not for a particular value.
    OutputSettings().gerber.AptsLst = F_AptLst.Value() != 0 ? -1 : 0;
    F_AFname.SetCaption(OutputSettings().gerber.AptsLst != 0 ? GerberRun().jobName + ".ALS" : "");
  });
  F_Cancel.Click.connect([this] { F_Cancel_Click(); });
  F_Continue.Click.connect([] { RunGerberOutput(); });
  F_Return.Click.connect([this] { F_Return_Click(); });
  KeyUp.connect([](int16_t& keyCode, int16_t shift) {
    if (keyCode == 112 && shift == 2) frame::ShowCurrentHelp();
  });
}

// Runs on every Load. The names are normalised before the job name is built and before the
// settings are saved, and the lists are filled last, once the headings stand and the aperture grid
// has been cleared.
void POSTGBRE::InitGerberOutputDialog() {
  NormaliseGerberNames();
  std::string header;
  if (GerberRunMode().drillTemplate != 0) {
    F_FResults.SetCaption(M("NC_Drill Template: ", "15300"));
    header = M("Plots:", "15351");
  } else if (GerberRunMode().mechanicalPlot != 0) {
    F_FResults.SetCaption(M("Mechanical Plot(s): ", "15289"));
    header = M("Sides:", "15401");
  } else {
    F_FResults.SetCaption(M("Artwork(s): ", "1593"));
    header = M("Layer:", "99808");
  }
  // Has to precede the captions below, which are built from it. With a NameBase6() of "BOARD1" an
  // artwork job is "BOARD1AW", its report "BOARD1AW.GJR" and its aperture list "BOARD1AW.ALS".
  GerberRun().jobName = NameBase6() + JobKind();
  F_JFname.SetCaption(GerberRun().jobName + ".GJR");
  for (int32_t c = 0; c < 3; ++c) {
    F_Artwrk.SetColAlignment(c, 2);
    F_Artwrk.SetFixedAlignment(c, 2);
  }
  F_Artwrk.SetTextMatrix(0, 0, header);
  F_Artwrk.SetTextMatrix(0, 1, M("Positive Plot:", "15355"));
  F_Artwrk.SetTextMatrix(0, 2, M("Negative Plot:", "15305"));
  F_AptLst.SetValue(OutputSettings().gerber.AptsLst != 0 ? 1 : 0);
  F_AFname.SetCaption(OutputSettings().gerber.AptsLst != 0 ? GerberRun().jobName + ".ALS" : "");
  SaveGerberSettings();
  // The design's own unit comes first in the aperture grid and the other unit second, so whatever
  // fills columns 1 and 2 must follow the same DimUnit test.
  const bool inch = OutputSettings().dimension.DimUnit == 0;
  for (int32_t c = 0; c < 4; ++c) {
    Sizes.SetColAlignment(c, 2);
    Sizes.SetFixedAlignment(c, 2);
  }
  Sizes.SetTextMatrix(0, 0, "Dcode");
  Sizes.SetTextMatrix(0, 1, inch ? "inch" : "mm");
  Sizes.SetTextMatrix(0, 2, inch ? "mm" : "inch");
  Sizes.SetTextMatrix(0, 3, M("Type", "16305"));
  ShowRunning(false);
  GerberDialogTitle() = M("Gerber ASCII Output", "15234");
  layed::UpdateBoardFrame();
  ClearUsedApertureGrid();
  FillGerberOutputLists();
}

void POSTGBRE::FillGerberOutputLists() {
  ShowGerberAction(M("'Continue' to start processing", "1517"));
  NormaliseGerberNames();
  F_Output.SetCaption(M("Disk File: ", "15192") + GerberNames().outputDirectory);
  // Shrinks the grid to its heading and one blank row, which drops rows of an earlier fill. That
  // blank row remains if there is nothing to list.
  F_Artwrk.SetRows(2);
  for (int32_t c = 0; c < 3; ++c) F_Artwrk.SetTextMatrix(1, c, "");
  if (GerberRunMode().mechanicalPlot != 0) {
    int32_t row = 0;
    for (int32_t side = 0; side <= 1; ++side) {
      if (MechanicalPlot()[static_cast<size_t>(side)].sideOn == 0) continue;
      // Row counts only the sides switched on, so a lone solder side lands in row 1. Rows includes
      // the heading: row 2 needs three rows, hence row + 1.
      if (++row + 1 > F_Artwrk.Rows()) F_Artwrk.SetRows(row + 1);
      std::string name;
      MakeGerberFileName(side == 0 ? -2 : -29, 0, name);
      F_Artwrk.SetTextMatrix(row, 0, side == 0 ? "M.Plot C.Side" : "M.Plot S.Side");
      F_Artwrk.SetTextMatrix(row, 1, name);
    }
    return;
  }
  if (GerberRunMode().drillTemplate != 0) {
    // Zero stands for a template of the through holes. A sandwich of 2 gives "Template(Sdw:#2)",
    // zero gives "Template(Thru)".
    const int32_t sandwich = TemplateViaSandwich();
    std::string name;
    MakeGerberFileName(-1, 0, name);
    F_Artwrk.SetTextMatrix(
        1, 0, M("Template", "15412") + (sandwich != 0 ? "(Sdw:#" + rt::CStr(sandwich) + ")" : "(Thru)"));
    F_Artwrk.SetTextMatrix(1, 1, name);
    return;
  }
  const GerberSettings& g = OutputSettings().gerber;
  const auto& list = Artworks();
  // Entry 0 is skipped, so the list index doubles as the grid row and as the number given to
  // MakeGerberFileName.
  for (int32_t i = 1; i < static_cast<int32_t>(list.size()); ++i) {
    if (i + 1 > F_Artwrk.Rows()) F_Artwrk.SetRows(i + 1);
    std::string name;
    MakeGerberFileName(i, 0, name);
    F_Artwrk.SetTextMatrix(i, 0, rt::Trim(list[i].layerName));
    F_Artwrk.SetTextMatrix(i, 1, name);
    const bool vented = FrameOnLayer(CamExtras().record.AreaFlags, list[i].layer);
    // A negative plot is listed only for a layer with copper pour areas or a frame from the CAM
    // area flags. With OutFormat 1 and PosNegSingle set, it is named by the same call as the
    // positive, so both columns show one file; otherwise 50 selects a separate name.
    if (list[i].copperPourAreas != 0 || vented) {
      MakeGerberFileName(i, g.OutFormat == 1 && g.PosNegSingle != 0 ? 0 : 50, name);
      F_Artwrk.SetTextMatrix(i, 2, name);
    }
  }
}

// Continue and Cancel take each other's place, so the button can't start a second run during the
// first. Close is disabled so that F_Return_Click can't reset the film shifts or hide the dialog
// halfway.
void POSTGBRE::ShowRunning(bool running) {
  F_Continue.SetVisible(!running);
  F_Cancel.SetVisible(running);
  F_Return.SetEnabled(!running);
}

// Stops nothing by itself: a Yes only raises the flag, which the run has to look at. Any other
// answer leaves the flag as it was.
void POSTGBRE::F_Cancel_Click() {
  const int32_t answer = frame::ShowMessageBox(
      M("Cancel", "99388"), frame::kButtonsYesNo + frame::kIconQuestion, GerberDialogTitle());
  if (answer == frame::kAnswerYes) CancelRequested() = true;
}

// DialogWait is cleared last, so code waiting on it goes on only after the shifts are zero, the
// settings saved and the dialog hidden.
void POSTGBRE::F_Return_Click() {
  Film().camShiftX = Film().camShiftY = Film().camShiftMirroredX = 0;
  frame::ApplyLayerVisibility();
  SaveGerberSettings();
  Hide();
  DialogWait() = false;
}

// Without a loaded dialog the text is dropped, so output code may call this at any time. Refresh
// repaints the label at once, as a busy run may not get back to the message loop soon.
void ShowGerberAction(const std::string& text) {
  if (!rt::Exists<POSTGBRE>()) return;
  POSTGBRE& d = rt::Default<POSTGBRE>();
  if (!d.Loaded()) return;
  d.F_Action.SetCaption(text);
  d.F_Action.Refresh();
}

void ShowWriterStep(const char* text, const char* number) {
  ShowGerberAction(GerberRun().caption + frame::GetMessageText(text, number));
}

}  // namespace layps
