/*
 * Prepares the print jobs of the layout, the template, the Gerber view and the artworks. A click
 * on a grid row copies that row's job into EditedJob and opens its settings panel, where the check
 * boxes change the copy alone. Accept stores the copy in PrintJobList and returns to the grid, and
 * Cancel drops it. ShowPrintScheduler has to set the links before the form loads, since the set-up
 * and the row clicks call through them.
 */
#include "post/print/postptsh.h"

#include <cstdlib>

#include "frame/dialog_routines.h"
#include "frame/file_routines.h"
#include "frame/help.h"
#include "frame/messages.h"
#include "frame/text_routines.h"
#include "frame/window_services.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/basic/errors.h"
#include "platform/runtime/printer/printer.h"
#include "platform/runtime/user/user.h"
#include "post/checks/reference_nets.h"
#include "post/drill/drill_template.h"
#include "post/print/viewer/postgbrf.h"
#include "post/services/art_file.h"
#include "post/services/design_context.h"
#include "post/services/file_helpers.h"
#include "post/services/host_services.h"

namespace layps {

namespace {

std::string M(std::string_view text, std::string_view number) { return frame::GetMessageText(text, number); }

// Filled only while ShowPrintScheduler runs; a callback may be empty, so it is tested before each
// call here.
PrintSchedulerLinks g_links;

// Zero-based grid rows. The job number is one higher, and the artworks follow the heading: artwork
// 2 is in row 5 and is job 6.
[[maybe_unused]] constexpr int32_t kLayoutRow = 0, kTemplateRow = 1, kGerberRow = 2, kHeadingRow = 3;

// The check boxes of the four panels and the job fields they edit.
struct JobBox {
  // Member pointers let one table serve the layout of the boxes, their click handlers and the
  // refill in ShowJob.
  rt::CheckBox POSTPTSH::*box;
  int32_t PrintJobRecord::*field;
  // Index into F_SetPan. It must name the frame that holds the box, because positions are counted
  // per panel.
  int32_t panel;
  const char* caption;
  const char* number;
};
// The order within a panel sets the position, ten boxes to a column. The layout panel has exactly
// ten; an eleventh would move to x 2220, on top of the layer grids.
constexpr JobBox kJobBoxes[] = {
    {&POSTPTSH::F_Notes, &PrintJobRecord::notes, 0, "Notes", "15311"},
    {&POSTPTSH::F_Mirr, &PrintJobRecord::mirror, 0, "Mirror", "99886"},
    {&POSTPTSH::F_Copper, &PrintJobRecord::copper, 0, "Copper", "99488"},
    {&POSTPTSH::F_BitMaps, &PrintJobRecord::bitmaps, 0, "Bitmaps", "99244"},
    {&POSTPTSH::F_Dims, &PrintJobRecord::dimensions, 0, "Dimensions", "99570"},
    {&POSTPTSH::F_MonoColor, &PrintJobRecord::monoColour, 0, "Mono Color", "99906"},
    {&POSTPTSH::F_SepLayers, &PrintJobRecord::separateLayers, 0, "Seperate Layers", "15394"},
    {&POSTPTSH::F_TrueSize, &PrintJobRecord::trueSize, 0, "True Size", "991341"},
    {&POSTPTSH::F_PadFrms, &PrintJobRecord::padFrames, 0, "Pad Frames", "99997"},
    {&POSTPTSH::F_Lholes, &PrintJobRecord::layoutHoles, 0, "Holes", "15254"},
    {&POSTPTSH::F_Holes, &PrintJobRecord::templateHoles, 1, "Holes", "15254"},
    {&POSTPTSH::F_Legend, &PrintJobRecord::legend, 1, "Legend", "15270"},
    {&POSTPTSH::F_Panel, &PrintJobRecord::panel, 1, "Panel", "15339"},
    {&POSTPTSH::F_TFullBoard, &PrintJobRecord::fullBoardOutline, 1, "Full Board Outline", "15229"},
    {&POSTPTSH::F_TAtargets, &PrintJobRecord::alignmentTargets, 1, "Layer Alignment Targets", "15229"},
    {&POSTPTSH::F_Negative, &PrintJobRecord::gerberBlack, 2, "Print with Black Background", "15543"},
    {&POSTPTSH::F_ArtNegative, &PrintJobRecord::artworkBlack, 3, "Print with Black Background", "15543"},
    {&POSTPTSH::F_CenterLine, &PrintJobRecord::centreLine, 3, "Center line Format", "15122"},
    {&POSTPTSH::F_Centholes, &PrintJobRecord::artworkHoles, 3, "Holes", "15254"},
};

// F_Artopts(i) and the artwork fields they edit.
struct ArtworkBox {
  // Index in F_Artopts, which also fixes the box's place in the column; the order of the table
  // does not matter.
  int16_t index;
  int32_t ArtworkRecord::*field;
  const char* caption;
  const char* number;
};
constexpr ArtworkBox kArtworkBoxes[] = {
    {0, &ArtworkRecord::mirror, "Mirror", "99886"},
    {2, &ArtworkRecord::boardOutline, "Board Outline", "15106"},
    {3, &ArtworkRecord::fullBoardOutline, "Full Board Outline", "15229"},
    {4, &ArtworkRecord::smdPads, "SMD Pads", "15402"},
    {5, &ArtworkRecord::viaPads, "Vias Pads", "15445"},
    {6, &ArtworkRecord::graphicPrimitives, " Graphic Primitives", "15247"},
    {7, &ArtworkRecord::copperPlanes, "Copper Planes", "15144"},
    {8, &ArtworkRecord::traceSegments, "Trace Segments", "991331"},
    {9, &ArtworkRecord::texts, "Text", "991306"},
    {10, &ArtworkRecord::pmdPads, "PMD pads", "15352"},
};

void Captioned(rt::Control& c, const char* caption, const char* number) {
  c.SetCaption(caption);
  c.SetTag(number);
}

// Stored flags can be any nonzero value, so -1 and 1 both tick the box.
int32_t Box(int32_t flag) { return std::abs(flag) != 0 ? 1 : 0; }

}  // namespace

PrintSchedulerLinks& SchedulerLinks() { return g_links; }

void ApplyPrinterSettings() {
  rt::Try([] {
    if (g_links.printerCopies) rt::Printer().SetCopies(g_links.printerCopies());
  });
  // Tried apart from the copies, so that a printer refusing one setting can still take the other.
  rt::Try([] {
    if (g_links.printerOrientation) rt::Printer().SetOrientation(g_links.printerOrientation());
  });
}

// Only lays out and connects the controls. Jobs, layers and column widths are filled in when Load
// runs.
POSTPTSH::POSTPTSH() : rt::Form("POSTPTSH") {
  SetCaption("Print Scheduler");
  SetTag("991077");
  SetBorderStyle(3);
  SetKeyPreview(true);
  Move(0, 0, 9600, 8400);
  // A separate one-row grid carries the headings, so that they stay in place above the jobs when
  // those scroll.
  F_LGrid.Move(120, 120, 9240, 300);
  F_LGrid.SetRows(1);
  F_LGrid.SetCols(6);
  F_LGrid.SetFixedCols(0);
  F_PrintPageSetup.Move(120, 420, 9240, 2400);
  F_PrintPageSetup.SetCols(6);
  F_PrintPageSetup.SetFixedRows(0);
  F_PrintPageSetup.SetFixedCols(0);
  static const char* const kPanels[4][2] = {{"Layout Print Settings", "15265"},
                                            {"Template print Settings", "15418"},
                                            {"Gerber View print Settings", "15241"},
                                            {"Artwork Print Settings", "1589"}};
  for (int16_t k = 0; k <= 3; ++k) {
    Captioned(F_SetPan(k), kPanels[k][0], kPanels[k][1]);
    F_SetPan(k).Move(120, 2940, 6600, 4200);
  }
  // Counts the boxes placed so far in each panel, which gives the next one its slot.
  int32_t place[4] = {};
  for (const JobBox& b : kJobBoxes) {
    rt::CheckBox& box = this->*b.box;
    Captioned(box, b.caption, b.number);
    const int32_t i = place[b.panel]++;
    box.Move(120 + 2100 * (i / 10), 300 + 360 * (i % 10), 2000, 255);
    // The entry is captured by value, so the handler does not depend on the loop variable.
    box.Click.connect([this, b] {
      EditedJob.*b.field = (this->*b.box).Value();
      OptionChanged();
    });
  }
  Captioned(F_LayerLabel, "Select Layer(s)", "15388");
  F_LayerLabel.Move(2280, 300, 2000, 255);
  for (int16_t g = 0; g <= 1; ++g) {
    F_LayerGrid(g).Move(2280 + 2100 * g, 600, 2000, 3400);
    F_LayerGrid(g).SetRows(16);
    F_LayerGrid(g).SetCols(2);
    F_LayerGrid(g).SetFixedRows(0);
    F_LayerGrid(g).SetFixedCols(0);
    F_LayerGrid(g).Click.connect([this, g] { FlipLayer(g); });
  }
  // Index 1 has no option, but the control array still creates its box, so it is hidden.
  F_Artopts(1).SetVisible(false);
  for (const ArtworkBox& b : kArtworkBoxes) {
    rt::CheckBox& box = F_Artopts(b.index);
    Captioned(box, b.caption, b.number);
    // Closes the gap left by index 1: index 0 is at 300, index 2 at 630 and index 3 at 960.
    box.Move(120, 300 + 330 * (b.index == 0 ? 0 : b.index - 1), 2400, 255);
    box.Click.connect([this, b] {
      EditedJob.artwork.*b.field = F_Artopts(b.index).Value();
      // The full outline can be chosen only together with the board outline; ShowJob applies the
      // same rule when it loads a job.
      if (b.index == 2) F_Artopts(3).SetEnabled(F_Artopts(2).Value() != 0);
      OptionChanged();
    });
  }
  F_ArtNegative.Move(2700, 300, 3000, 255);
  F_CenterLine.Move(2700, 660, 3000, 255);
  F_Centholes.Move(2700, 1020, 3000, 255);
  // A second handler beside the one from the kJobBoxes loop. That one stores the option, this one
  // only opens or shuts the size choices.
  F_Centholes.Click.connect([this] {
    const bool on = F_Centholes.Value() != 0;
    F_Slab.SetEnabled(on);
    F_CentHFrm.SetEnabled(on);
    for (int16_t i = 1; i <= 3; ++i) F_CentHOpt(i).SetEnabled(on);
  });
  F_CentHFrm.Move(2700, 1380, 3000, 700);
  Captioned(F_Slab, "Set Size", "15399");
  F_Slab.Move(120, 300, 900, 255);
  for (int16_t i = 1; i <= 3; ++i) {
    F_CentHOpt(i).SetCaption("1/" + std::to_string(i));
    F_CentHOpt(i).Move(1020 + 600 * (i - 1), 300, 560, 255);
    F_CentHOpt(i).Click.connect([this, i] {
      // The index is the divisor itself: option 3 reads 1/3 and stores 3.
      EditedJob.holeDivisor = i;
      OptionChanged();
    });
  }
  Captioned(F_AddNets, "Reference Nets", "991099");
  F_AddNets.Move(2700, 2280, 2400, 375);
  // Turns the grid row into a one-based artwork number: row 5 gives artwork 2.
  F_AddNets.Click.connect([this] { OpenReferenceNets(F_PrintPageSetup.Row() - kHeadingRow); });

  F_ButtonPan.Move(6840, 2940, 2520, 4200);
  struct Button {
    rt::Control* control;
    const char* caption;
    const char* number;
  };
  const Button buttons[] = {{&F_Set, "Set Scale/Offset", "991202"},
                            {&F_Accept, "Accept", "99177"},
                            {&F_Cancel, "Cancel", "99388"},
                            {&F_Pause, "Pause for paper change", "991035"},
                            {&F_Restart, "&Continue ...", "156"},
                            {&F_Print, "&Print", "9965"},
                            {&F_Close, "Close", "99422"}};
  for (size_t i = 0; i < std::size(buttons); ++i) {
    Captioned(*buttons[i].control, buttons[i].caption, buttons[i].number);
    buttons[i].control->Move(120, 240 + 480 * static_cast<double>(i), 2280, 375);
  }
  // Esc acts as this button, so it closes the form or cancels a run, whichever the caption stands
  // for at the time.
  F_Close.SetCancel(true);
  F_Restart.SetEnabled(false);
  F_MsgLine.Move(120, 7260, 9240, 255);

  Load.connect([this] {
    frame::SetupForm(*this);
    SetupScheduler();
    frame::DialogInitPending() = 0;
  });
  F_PrintPageSetup.Click.connect([this] { RowClick(); });
  // The printer gets its copies and orientation first, because the orientation decides the sheet
  // size that the set-up works with.
  F_Set.Click.connect([this] {
    ApplyPrinterSettings();
    SetScaleOffset();
  });
  F_Accept.Click.connect([this] {
    const int32_t n = F_PrintPageSetup.Row() + 1;
    // Stored before ShowJob, which reads the job back from the list. ShowJob also loads EditedJob
    // again, so the copy is blanked only after it.
    PrintJobList[static_cast<size_t>(n)] = EditedJob;
    ShowJob(n, true);
    EditedJob = PrintJobRecord{};
    ShowSettingsPanel(-1);
    ShowSchedulerMessage("");
  });
  // Drops the edits but not a print mark that RowClick has already set in the list; such a job
  // prints with its earlier settings.
  F_Cancel.Click.connect([this] {
    EditedJob = PrintJobRecord{};
    ShowSettingsPanel(-1);
    ShowSchedulerMessage("");
  });
  // Changing the box clears the wait flag just as Continue does, so a wait on that flag ends
  // either way.
  F_Pause.Click.connect([this] { PrintPauseWait = false; });
  F_Restart.Click.connect([this] { PrintPauseWait = false; });
  F_Print.Click.connect([this] { RunJobs(); });
  F_Close.Click.connect([this] {
    // The caption decides what the button does, and it is compared with the translated text. Code
    // that gives the button another meaning must change the caption and later restore it from this
    // same message.
    if (F_Close.Caption() == M("Close", "99422")) {
      Hide();
      return;
    }
    // Under any other caption the click cancels. The flag stops the sheet loop, and clearing the
    // wait flag as well keeps a paper pause from holding the cancel up.
    DrawCancelled() = -1;
    PrintPauseWait = false;
  });
  KeyUp.connect([](int16_t& keyCode, int16_t shift) {
    if (keyCode == 112 && shift == 2) frame::ShowCurrentHelp();
  });
}

// The scale set-up measured the area of the options as they were: a job
// whose options changed since is accepted only after a new set-up, so that
// its sheets hold what it now prints.
void POSTPTSH::OptionChanged() { F_Accept.SetEnabled(false); }

void POSTPTSH::ShowSchedulerMessage(const std::string& text) {
  F_MsgLine.SetCaption(text + " ");
  // Repaints at once, so that the text shows without waiting for the event loop.
  F_MsgLine.Refresh();
}

void POSTPTSH::SetupScheduler() {
  // The nets must be in step before BuildJobList copies the artwork records into the jobs. Element
  // 0 is unused.
  for (size_t i = 1; i < Artworks().size(); ++i)
    SyncReferenceNets(SpecialSymbols().copperPour, Artworks()[i]);
  F_ButtonPan.SetBackColor(0xC0C0C0);
  BuildJobList();
  FillLayerGrids();
  // Column widths are multiples of a letter's width, so they follow the font of the form.
  const int32_t letterB = static_cast<int32_t>(TextWidth("B"));
  const int32_t widths[6] = {25 * letterB, static_cast<int32_t>(TextWidth("Canceled")),
                             8 * letterB,  8 * letterB,
                             8 * letterB,  9 * letterB};
  int32_t total = 0;
  for (int32_t c = 0; c < 6; ++c) {
    F_PrintPageSetup.SetColWidth(c, widths[c]);
    // The heading grid takes the same widths, or its titles would not stand over their columns.
    F_LGrid.SetColWidth(c, widths[c]);
    total += widths[c];
  }
  F_PrintPageSetup.SetWidth(F_PrintPageSetup.Left() + total + 350);
  F_LGrid.SetWidth(F_PrintPageSetup.Left() + total + 350);
  for (int16_t g = 0; g <= 1; ++g) {
    F_LayerGrid(g).SetColWidth(0, 22 * letterB);
    F_LayerGrid(g).SetColWidth(1, 5 * letterB);
  }
  static const char* const kHeads[6][2] = {{"Options:", "15319"},   {"Print:", "991078"},
                                           {"Scale", "991145"},     {"X-Offset:", "991415"},
                                           {"Y-Offset:", "991420"}, {"Sheets:", "991208"}};
  for (int32_t c = 0; c < 6; ++c) {
    F_LGrid.SetTextMatrix(0, c, M(kHeads[c][0], kHeads[c][1]));
    F_LGrid.SetColAlignment(c, 2);
    F_LGrid.SetFixedAlignment(c, 2);
  }
  for (int32_t n = 1; n < static_cast<int32_t>(PrintJobList.size()); ++n)
    if (n != 4) ShowJob(n, false);
  F_Centholes.SetValue(0);
  ShowSettingsPanel(-1);
  const TemplateViewSettings& t = TemplateView();
  // The template job starts with what the drill template view shows at present. Later changes in
  // the panel stay in the job and do not reach the view.
  PrintJobRecord& job = PrintJobList[2];
  job.templateHoles = t.holesShown;
  job.legend = t.legendShown;
  job.panel = t.panelFrameShown;
  job.fullBoardOutline = t.fullBoardOutline;
  job.alignmentTargets = t.targetsShown;
}

// Builds the grid and the list together, so that their numbering agrees. Settings of an earlier
// list are lost.
void POSTPTSH::BuildJobList() {
  rt::MSGrid& g = F_PrintPageSetup;
  g.SetRows(4);
  g.SetColAlignment(0, 0);
  const std::string rows[4] = {M(" Layout/Notes/Dims ", "15267"), M(" Template ", "15412"),
                               M(" Gerber View ", "15240"), M("Artworks:", "1596")};
  for (int32_t r = 0; r < 4; ++r) g.SetTextMatrix(r, 0, rows[r]);
  for (int32_t k = 1; k <= ArtworkCount(); ++k) {
    g.SetRows(g.Rows() + 1);
    g.SetTextMatrix(g.Rows() - 1, 0, rt::Trim(Artworks()[static_cast<size_t>(k)].layerName) + " ");
  }
  // One element more than there are rows, because jobs count from 1. Three artworks give 7 rows
  // and 8 elements, the last artwork being job 7.
  PrintJobList.assign(static_cast<size_t>(g.Rows()) + 1, PrintJobRecord{});
  for (int32_t k = 1; k <= ArtworkCount(); ++k) {
    PrintJobRecord& job = PrintJobList[static_cast<size_t>(4 + k)];
    // A copy, so options changed for printing leave the design's artwork as it is.
    job.artwork = Artworks()[static_cast<size_t>(k)];
    // Without a link the divisor is 1, the full size.
    job.holeDivisor = g_links.holeDivisor ? g_links.holeDivisor() : 1;
  }
}

void POSTPTSH::FillLayerGrids() {
  for (size_t i = 0; i < 32; ++i) SchedulerLayerTable[i] = frame::LayerTable()[i];
  for (int16_t g = 0; g <= 1; ++g) {
    for (int32_t r = 0; r < 16; ++r) {
      // The second grid runs backwards from the last layer: its row 0 is entry 31 and its row 15
      // is entry 16. FlipLayer must use the same mapping.
      const frame::LayerTableEntry& e = SchedulerLayerTable[static_cast<size_t>(g == 0 ? r : 31 - r)];
      F_LayerGrid(g).SetTextMatrix(r, 0, e.Name);
      F_LayerGrid(g).SetTextMatrix(r, 1, frame::GetYesNoText(e.Shown));
    }
  }
}

// Changes the scheduler's own copy of the layer table, not the one the frame uses.
void POSTPTSH::FlipLayer(int32_t grid) {
  rt::MSGrid& g = F_LayerGrid(static_cast<int16_t>(grid));
  const int32_t r = g.Row();
  frame::LayerTableEntry& e = SchedulerLayerTable[static_cast<size_t>(grid == 0 ? r : 31 - r)];
  e.Shown = e.Shown != 0 ? 0 : 1;
  g.SetTextMatrix(r, 1, frame::GetYesNoText(e.Shown));
}

// Brings the grid row up to date and, when asked for the full job, loads the settings panel too.
// The panel itself is made visible by ShowSettingsPanel.
void POSTPTSH::ShowJob(int32_t n, bool full) {
  PrintJobRecord& job = PrintJobList[static_cast<size_t>(n)];
  rt::MSGrid& g = F_PrintPageSetup;
  const int32_t row = n - 1;
  g.SetColAlignment(1, 2);
  g.SetTextMatrix(row, 1, frame::GetYesNoText(job.printFlag));
  if (!full) return;
  const std::string cells[4] = {job.scaleText, job.xOffsetText, job.yOffsetText, rt::Str(job.sheets)};
  for (int32_t c = 2; c <= 5; ++c) {
    g.SetColAlignment(c, 2);
    g.SetTextMatrix(row, c, cells[c - 2]);
  }
  // Jobs 1 to 3 have panels of their own and the artworks share panel 3: job 7 is in row 6 and
  // uses panel 3.
  const int32_t panel = n <= 3 ? n - 1 : 3;
  // The boxes are filled from this copy, which their click handlers cannot touch.
  const PrintJobRecord kept = job;
  if (n != 4) {
    for (const JobBox& b : kJobBoxes)
      if (b.panel == panel) (this->*b.box).SetValue(Box(kept.*b.field));
  }
  if (n > 4) {
    F_AddNets.SetEnabled(false);
    EditedJob.artwork = kept.artwork;
    // Reference nets can be edited only for an artwork that has copper pour areas.
    F_AddNets.SetEnabled(kept.artwork.copperPourAreas != 0);
    for (const ArtworkBox& b : kArtworkBoxes) F_Artopts(b.index).SetValue(Box(kept.artwork.*b.field));
    // There are buttons for 1 to 3 only, so any other stored divisor, such as 0, selects 1/1.
    const int16_t divisor =
        static_cast<int16_t>(kept.holeDivisor >= 1 && kept.holeDivisor <= 3 ? kept.holeDivisor : 1);
    F_CentHOpt(divisor).SetValue(true);
    F_Artopts(3).SetEnabled(F_Artopts(2).Value() != 0);
  }
  if (n > 4 || panel == 3) {
    const bool holes = F_Centholes.Value() != 0;
    F_Slab.SetEnabled(holes);
    F_CentHFrm.SetEnabled(holes);
    for (int16_t i = 1; i <= 3; ++i) F_CentHOpt(i).SetEnabled(holes);
  }
  // Must come last. Setting the boxes can run their click handlers, which write into EditedJob,
  // and this puts the job's own values back.
  EditedJob = kept;
}

// Switches between two states: with the list active the grid, Close and Print work, and with a
// panel open Cancel and the scale set-up do. The grid is locked meanwhile, so its current row
// still names the edited job when Accept reads it.
void POSTPTSH::ShowSettingsPanel(int32_t kind) {
  for (int16_t k = 0; k <= 3; ++k) F_SetPan(k).SetVisible(false);
  const bool list = kind == -1;
  if (!list) F_SetPan(static_cast<int16_t>(kind >= 0 && kind <= 2 ? kind : 3)).SetVisible(true);
  F_PrintPageSetup.SetEnabled(list);
  F_Close.SetEnabled(list);
  F_Print.SetEnabled(list);
  F_Cancel.SetEnabled(!list);
  F_Set.SetEnabled(!list);
  // Accept is switched off on the way back to the list but not switched on for a panel; that is
  // left to the scale set-up.
  if (list) F_Accept.SetEnabled(false);
}

// A click on a marked job takes the mark off; a click on an unmarked one opens its settings.
// EditedJob is blanked first, so a refused click leaves nothing of an earlier job behind.
void POSTPTSH::RowClick() {
  rt::MSGrid& g = F_PrintPageSetup;
  EditedJob = PrintJobRecord{};
  F_Accept.SetEnabled(false);
  // Only the name and the print column react; the scale, offset and sheet cells merely show
  // results.
  if (g.Col() > 1) {
    rt::Beep();
    return;
  }
  const int32_t row = g.Row();
  auto refuse = [this](const std::string& text) {
    rt::Beep();
    ShowSchedulerMessage(text);
    ShowSettingsPanel(-1);
  };
  // A missing link counts as not ready.
  if (row == kTemplateRow && !(g_links.drillTemplateReady && g_links.drillTemplateReady())) {
    refuse(M(" Execute NC-Drill ", "15217"));
    return;
  }
  if (row == kGerberRow) {
    // Offers the viewer once when no file is chosen, then tests the path again, since the dialog
    // may have been left without a choice.
    if (CurrentArtFile().path.empty()) ShowGerberViewerDialog();
    if (CurrentArtFile().path.empty()) {
      refuse(M(" No Artwork file selected ", "15306"));
      return;
    }
    ArtFile file;
    file.path = CurrentArtFile().path;
    int32_t error = 0;
    OpenRandomFile(error, file.number, file.path, kArtRecordLength);
    if (error != 0) return;
    ReadArtHeaderAndApertures(error, file, false);
    if (error != 0) return;
    frame::CloseFile(0, file.number, file.path);
    // The black background is offered unless the header just read has superimpose set to 1.
    F_Negative.SetEnabled(ArtHeader().superimpose != 1);
  }
  if (row == kHeadingRow) {
    rt::Beep();
    ShowSettingsPanel(-1);
    ShowSchedulerMessage(M("Select Layer", "991180"));
    // Four rows mean that there are no artworks below the heading, so the hint to select one is
    // replaced.
    if (g.Rows() == 4) ShowSchedulerMessage(M(" Define Artwork(s) ", "15156"));
    return;
  }
  if (row > kHeadingRow)
    F_SetPan(3).SetCaption(M("Artwork Print Settings (", "1590") + g.TextMatrix(row, 0) + ")");
  g.SetCol(0);
  PrintJobRecord& job = PrintJobList[static_cast<size_t>(row + 1)];
  if (job.printFlag == 1) {
    job.printFlag = 0;
    ShowJob(row + 1, false);
    ShowSettingsPanel(-1);
    return;
  }
  // A job with sheets has been through a scale set-up and can be marked at once. One without
  // sheets opens with its mark still off.
  if (job.sheets != 0) job.printFlag = 1;
  ShowSettingsPanel(row);
  ShowJob(row + 1, true);
  // Set after ShowJob, which replaces the whole of EditedJob.
  EditedJob.kind = row;
  ShowSchedulerMessage(M("Select Settings ...", "991192"));
}

void POSTPTSH::OpenReferenceNets(int32_t artwork) {
  // The heading and the rows above it give 0 or less and are ignored.
  if (artwork < 1 || artwork > ArtworkCount()) return;
  ShowReferenceNetsDialog(artwork);
  // What the dialog changed reaches the job's copy and the stored list.
  const ArtworkRecord& edited = Artworks()[static_cast<size_t>(artwork)];
  // Only the fields of the nets are taken over, so options changed in the panel but not yet
  // accepted survive.
  EditedJob.artwork.referenceNetCount = edited.referenceNetCount;
  EditedJob.artwork.referenceNets = edited.referenceNets;
  EditedJob.artwork.copperPourAreas = edited.copperPourAreas;
  SaveArtworkList();
}

// The links are emptied once the modal form returns, so that no callback is kept beyond the call
// that supplied it.
void ShowPrintScheduler(const PrintSchedulerLinks& links) {
  g_links = links;
  ShowDialogModal(rt::Default<POSTPTSH>());
  g_links = PrintSchedulerLinks{};
}

}  // namespace layps
