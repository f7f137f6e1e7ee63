// The scheduler's run loop and the print routine of each job kind.
#include <cstdlib>

#include "frame/file_routines.h"
#include "frame/input_box.h"
#include "frame/messages.h"
#include "frame/system_tables.h"
#include "layout/data/board.h"
#include "layout/data/view_state.h"
#include "layout/window/view/whole_design.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/errors.h"
#include "platform/runtime/printer/printer.h"
#include "post/editor/pictures/bitmap_index.h"
#include "post/print/postptsh.h"
#include "post/print/print_scale.h"
#include "post/services/art_file.h"
#include "post/services/artwork_drawing.h"
#include "post/services/design_context.h"
#include "post/services/display_tables.h"
#include "post/services/file_helpers.h"
#include "post/services/hr_pads.h"
#include "post/services/layout_drawing.h"

namespace layps {

namespace {

constexpr int32_t kPrintBit = 64;
constexpr int32_t kMonochrome = 8;

std::string M(std::string_view text, std::string_view number) { return frame::GetMessageText(text, number); }

// The post-processor's layer table, every layer hidden while a job prints,
// back (and written to the kernel) afterwards.
class LayersHidden {
 public:
  // The copy is taken in the initialiser, before the loop clears the flags. With apply false only
  // the table reads as hidden and the kernel keeps its visibility; that is for the layout job,
  // which sets the kernel's layers itself.
  explicit LayersHidden(bool apply) : kept_(frame::LayerTable()) {
    for (frame::LayerTableEntry& e : frame::LayerTable()) e.Shown = 0;
    if (apply) frame::ApplyLayerVisibility();
  }
  ~LayersHidden() {
    frame::LayerTable() = kept_;
    frame::ApplyLayerVisibility();
  }
  LayersHidden(const LayersHidden&) = delete;
  LayersHidden& operator=(const LayersHidden&) = delete;

 private:
  std::array<frame::LayerTableEntry, 32> kept_;
};

// The printing bit of every draw mode while a routine prints.
struct PrintingDrawMode {
  PrintingDrawMode() { LayoutDrawing().printBit = kPrintBit; }
  ~PrintingDrawMode() { LayoutDrawing().printBit = 0; }
};

// Ends the document; a printer that cannot write it cancels the job.
void EndDocument() {
  if (rt::Try([] { rt::Printer().EndDoc(); }) != 0) DrawCancelled() = 1;
}

void WriteLayerMask(const uint16_t (&words)[2]) { E_MemCopy(E_SysTable(KRN_TABLE_LAYER_SHOWN), words, 4); }

// A print routine whose every failure ends its job: the busy bracket, the
// printing bit and the document's end around `print`; the job's cancelled
// value.
int32_t PrintTrapped(const SheetHost& host, const std::string& busyText, const std::function<void()>& print) {
  {
    // The inner block ends before the busy bracket closes, so the printing bit still stands while
    // the document is ended and is gone when the closing message is shown.
    const PrintingDrawMode printing;
    if (rt::Try([&] {
          SetPrintBusy(host, true, busyText);
          print();
        }) != 0)
      DrawCancelled() = 1;
    EndDocument();
  }
  // Read before SetPrintBusy ends the bracket, since that call clears the flag and the result
  // would always come out as 0.
  const int32_t cancelled = DrawCancelled();
  SetPrintBusy(host, false, "");
  return cancelled;
}

std::string PauseText() { return M(" Pause - Change Paper and <Continue> when ready .....", "991034"); }

}  // namespace

SheetHost POSTPTSH::Host() {
  SheetHost h;
  h.message = [this](const std::string& text) { ShowSchedulerMessage(text); };
  h.pauseChecked = [this] { return F_Pause.Value() != 0; };
  h.enableContinue = [this](bool on) {
    F_Restart.SetEnabled(on);
    if (on) F_Restart.SetFocus();
  };
  h.pauseWait = &PrintPauseWait;
  return h;
}

void POSTPTSH::RunJobs() {
  F_Close.SetCaption(M("Cancel", "99388"));
  F_PrintPageSetup.SetEnabled(false);
  F_Print.SetEnabled(false);
  // Entry 0 of the list is not run, and entry n reports in grid row n - 1: entry 1 in row 0.
  for (int32_t n = 1; n < static_cast<int32_t>(PrintJobList.size()); ++n) {
    // Cleared for each entry so that cancelling one job does not stop those after it.
    DrawCancelled() = 0;
    PrintJobRecord& job = PrintJobList[static_cast<size_t>(n)];
    if (job.printFlag == 0) continue;
    int32_t cancelled = 0;
    // A routine traps its own failures; one that escapes cancels the job.
    if (rt::Try([&] { cancelled = RunJob(n, job); }) != 0) cancelled = 1;
    job.printFlag = 0;
    F_PrintPageSetup.SetTextMatrix(n - 1, 1, cancelled != 0 ? M("Canceled", "99389") : M("OK", "991451"));
  }
  DrawCancelled() = 0;
  F_Close.SetCaption(M("Close", "99422"));
  F_PrintPageSetup.SetEnabled(true);
  F_Print.SetEnabled(true);
  ShowSchedulerMessage("");
}

// The layout is the one kind that gets no printer settings here; PrintLayoutJob applies them
// itself before each layer it prints. The LayersHidden guards live inside their case's braces, so
// the layers come back once the routine has ended, by a return or by a failure.
int32_t POSTPTSH::RunJob(int32_t n, PrintJobRecord& job) {
  switch (job.kind) {
    case 0: {
      const LayersHidden hidden(false);
      return PrintLayoutJob(job);
    }
    case 1: ApplyPrinterSettings(); return PrintTemplateJob(job);
    case 2: ApplyPrinterSettings(); return PrintGerberViewJob(job);
    default: {
      ApplyPrinterSettings();
      const LayersHidden hidden(true);
      // Artworks count from 1, so list entry 5 prints artwork 1.
      return PrintArtworkJob(job, n - 4);
    }
  }
}

// Does its own bracketing instead of using PrintTrapped, because a failure is noted sheet by sheet
// while printing goes on: started tells whether there is a document to end, and failed becomes a
// cancelled result at the end. The view flags, copper setting and display mode are borrowed for
// the job and put back before the return.
int32_t POSTPTSH::PrintLayoutJob(PrintJobRecord& job) {
  layed::ViewState& view = layed::View();
  const int32_t keptFlags = view.drawFlags, keptCopper = view.copperShown;
  int32_t* displayMode = SchedulerLinks().displayMode ? &SchedulerLinks().displayMode() : nullptr;
  const int32_t keptMode = displayMode ? *displayMode : 0;
  // Bit 32 is set when true size is off, the other two when their option is on. With true size,
  // pad frames and mirror all on, the flags are 0 + 128 + 1 = 129; with all three off they are 32.
  view.drawFlags = (job.trueSize != 0 ? 0 : 32) | (job.padFrames != 0 ? 128 : 0) | (job.mirror != 0 ? 1 : 0);
  const int32_t mono = job.monoColour != 0 ? kMonochrome : 0;
  if (displayMode) *displayMode = (*displayMode & ~kMonochrome) | mono;
  view.copperShown = job.copper;
  SelectColourSet(0, 0);
  const SheetHost host = Host();
  bool started = false, failed = false;
  {
    const PrintingDrawMode printing;
    SetPrintBusy(host, true, M("Layer Printout ... (<F10> to Cancel)", "15263"));
    const SheetPlan plan{M("Layout Printout ... (<F10> to Cancel)", "15266"), PauseText()};
    auto print = [&](int32_t layer) {
      ApplyPrinterSettings();
      started = true;
      PrintScaleRecord r = job.scale;
      r.view.drawMode = view.drawFlags | 4;
      // Failures while printing are stepped over; the job then ends cancelled.
      if (rt::Try([&] {
            PrintSheets(host, r, plan, [&] {
              // A sheet that fails still returns true, so the remaining sheets are printed; failed
              // remembers it.
              if (rt::Try([&] { DrawLayoutSheet(job, layer, view.drawFlags, mono); }) != 0) failed = true;
              return true;
            });
          }) != 0)
        failed = true;
    };
    // With separate layers each visible one gets its own pass over the sheets, and a cancel stops
    // before the next layer. Otherwise one pass with layer -1 draws them together.
    if (job.separateLayers != 0) {
      for (int32_t layer = 0; layer < 32 && DrawCancelled() == 0; ++layer)
        if (SchedulerLayerTable[static_cast<size_t>(layer)].Shown != 0) print(layer);
    } else {
      // Overwrites the shared table; the LayersHidden held by RunJob brings the old one back.
      frame::LayerTable() = SchedulerLayerTable;
      frame::ApplyLayerVisibility();
      print(-1);
    }
    if (started) EndDocument();
    // A cancel keeps the value it set, such as -1; a failure alone gives 1. RunJobs reports both
    // as cancelled.
    if (failed && DrawCancelled() == 0) DrawCancelled() = 1;
  }
  const int32_t cancelled = DrawCancelled();
  SetPrintBusy(host, false, "");
  view.drawFlags = keptFlags;
  view.copperShown = keptCopper;
  if (displayMode) *displayMode = keptMode;
  return cancelled;
}

// For a single layer the kernel's mask is narrowed around the design and its notes, and again
// around the pictures; background, outline, dimensions and holes are drawn under the mask as
// found. Layer -1 leaves the mask unnarrowed throughout.
void POSTPTSH::DrawLayoutSheet(const PrintJobRecord& job, int32_t layer, int32_t viewFlags, int32_t mono) {
  const int32_t print = LayoutDrawing().printBit;
  layed::DrawBackgroundAndOutline(mono != 0 ? Colours().item : 93, print | viewFlags);
  if (layed::DrawingCancelled()) return;
  G_SetDrawMode(print | viewFlags | mono | 4);
  uint16_t kept[2] = {0, 0};
  // Saved from the kernel and not from the layer table, whose flags are all 0 during a
  // separate-layers job.
  E_MemCopy(kept, E_SysTable(KRN_TABLE_LAYER_SHOWN), 4);
  // Layer 3 gives the words 8 and 0, layer 18 gives 0 and 4. For -1 both are 0 and go unused.
  const uint16_t alone[2] = {static_cast<uint16_t>(layer >= 0 && layer < 16 ? 1u << layer : 0u),
                             static_cast<uint16_t>(layer >= 16 ? 1u << (layer - 16) : 0u)};
  if (layer >= 0) WriteLayerMask(alone);
  if (!layed::DrawingCancelled()) {
    layed::DrawDesignObjects();
    if (!layed::DrawingCancelled() && job.notes != 0)
      DrawSymbolAtPosition(SpecialSymbols().boardNotes, 0, 0, 0, 0, 1, 1);
  }
  // Put back before the return below, so a cancelled sheet leaves no single-layer mask behind in
  // the kernel.
  WriteLayerMask(kept);
  if (DrawCancelled() != 0) return;
  G_SetDrawMode(mono | 4 | print);
  if (job.dimensions != 0) {
    S_SetCompLocation(0, 0, 0, 0);
    DrawSymbolAtPosition(SpecialSymbols().boardDimensions, 0, 0, 0, 0, 1, 1);
  }
  if (job.layoutHoles != 0) DrawHoles(0, 1, true, true, false);
  if (job.bitmaps != 0) {
    // A picture placed on one layer prints on that layer's sheet alone.
    if (layer >= 0) WriteLayerMask(alone);
    PrintPlacedBitmaps();
    WriteLayerMask(kept);
  }
}

int32_t POSTPTSH::PrintTemplateJob(PrintJobRecord& job) {
  const TemplateFlagsOfJob flags(job);
  // Nothing to print counts as success: no document is begun and the grid shows OK.
  if (job.legend == 0 && job.templateHoles == 0) return 0;
  return PrintTrapped(Host(), M("Template Printout (<F10> to Cancel)", "15419"), [&] {
    // An earlier job of the run (the layout's) may have chosen other colours.
    UseTemplateColours();
    const SheetPlan plan{M("Template Printout ... (<F10> to Cancel)", "15420"), PauseText()};
    PrintSheets(Host(), job.scale, plan, [&] {
      G_SetDrawMode(LayoutDrawing().printBit | 4);
      const int32_t notes = SpecialSymbols().edited;
      if (job.templateHoles != 0 && notes != 0 && S_Symbol(notes) != 0) {
        S_SetCompLocation(0, 0, 0, 0);
        DrawSymbolAtPosition(notes, 0, 0, 0, 0, 1, 1);
      }
      if (SchedulerLinks().drawTemplate) SchedulerLinks().drawTemplate();
      return true;
    });
  });
}

int32_t POSTPTSH::PrintGerberViewJob(PrintJobRecord& job) {
  return PrintTrapped(Host(), M("Gerber View Printout (<F10> to Cancel)", "15242"), [&] {
    SheetPlan plan{M("Gerber View Printout ... (<F10> to Cancel)", "15243"), M(" Pause .....", "15346")};
    // The document stays open through the pauses, so a cancel after several sheets can still throw
    // all of it away.
    plan.endDocBeforePause = false;
    plan.abortOnCancel = true;
    PrintSheets(Host(), job.scale, plan, [&] {
      ArtFile file;
      file.path = CurrentArtFile().path;
      int32_t error = 0;
      OpenRandomFile(error, file.number, file.path, kArtRecordLength);
      // A display file that cannot be read leaves the job unprinted.
      if (error != 0) {
        DrawCancelled() = 1;
        return true;
      }
      DrawArtFile(file, false, job.gerberBlack != 0);
      return true;
    });
  });
}

int32_t POSTPTSH::PrintArtworkJob(PrintJobRecord& job, int32_t artwork) {
  // An empty list gives 0, reported as OK, while a number outside the list gives 1, reported as
  // cancelled. Number 0 is outside it.
  if (ArtworkCount() == 0) return 0;
  if (artwork < 1 || artwork > ArtworkCount()) return 1;
  layed::ViewState& view = layed::View();
  const int32_t keptBase = view.drawFlags;
  const int32_t keptCentrelines = LayoutDrawing().centrelines;
  LayoutDrawing().centrelines = job.centreLine != 0 ? 160 : 0;
  // The job's copy stands in the list while it prints; the entry comes back
  // on every way out.
  struct EntryBack {
    int32_t index;
    ArtworkRecord kept;
    ~EntryBack() {
      if (index < static_cast<int32_t>(Artworks().size())) Artworks()[static_cast<size_t>(index)] = kept;
    }
  } back{artwork, Artworks()[static_cast<size_t>(artwork)]};
  const int32_t cancelled = PrintTrapped(Host(), M("Artwork Printout <F10> to Cancel", "1592"), [&] {
    ArtworkRecord& entry = Artworks()[static_cast<size_t>(artwork)];
    // The whole entry is replaced first, because the mirror flag, the layer and the pad symbol
    // below are all taken from it.
    entry = job.artwork;
    view.drawFlags = entry.mirror != 0 ? 1 : 0;
    // Shown in the table as well: the board outline is drawn on layer 0,
    // whose visibility is then put back as the table has it, and a top
    // silkscreen artwork lives on that layer.
    if (entry.layer >= 0 && entry.layer <= 31)
      frame::LayerTable()[static_cast<size_t>(entry.layer)].Shown = 1;
    frame::SetLayerVisibility(entry.layer, 1);
    BuildHrPadSymbol(entry);
    PrintScaleRecord r = job.scale;
    r.view.drawMode = view.drawFlags | 4;
    const SheetPlan plan{M("Artwork Printout ... <F10> to Cancel", "1591"), PauseText()};
    PrintSheets(Host(), r, plan, [&] {
      // The drawing routine gets a list number and no record, which is why the job's copy has to
      // stand in the list. A divisor outside 1 to 3 is replaced by 1, so 0 and 4 both print with
      // 1.
      if (SchedulerLinks().drawArtwork)
        SchedulerLinks().drawArtwork(artwork, job.artworkBlack != 0, job.artworkHoles != 0,
                                     job.holeDivisor >= 1 && job.holeDivisor <= 3 ? job.holeDivisor : 1);
      return true;
    });
  });
  view.drawFlags = keptBase;
  LayoutDrawing().centrelines = keptCentrelines;
  return cancelled;
}

}  // namespace layps
