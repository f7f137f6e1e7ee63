// Printouts of what the current environment shows, true to scale and tiled
// over the pages the kernel's scale dialog chose: the artwork, the drill
// template with its legend, and the layout with dimensions and notes; the
// printer set-up and the print scheduler.
#include <algorithm>
#include <functional>

#include "frame/app_registry.h"
#include "frame/file_routines.h"
#include "frame/help.h"
#include "frame/messages.h"
#include "frame/startup_defaults.h"
#include "frame/window_services.h"
#include "layout/data/board.h"
#include "layout/data/view_state.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/basic/errors.h"
#include "platform/runtime/printer/printer.h"
#include "platform/runtime/win32/screen.h"
#include "post/drill/cam_extras.h"
#include "post/drill/drill_template.h"
#include "post/drill/target_holes.h"
#include "post/editor/pictures/bitmap_index.h"
#include "post/print/print_jobs.h"
#include "post/print/print_scheduler.h"
#include "post/services/art_file.h"
#include "post/services/artwork_drawing.h"
#include "post/services/artworks.h"
#include "post/services/design_context.h"
#include "post/services/display_tables.h"
#include "post/services/file_helpers.h"
#include "post/services/layout_drawing.h"
#include "post/services/output_constants.h"
#include "post/window/artwork_display.h"
#include "post/window/postmain.h"
#include "post/window/template_drawing.h"

namespace layps {

namespace {

// A single bit, so it can be combined with other draw mode bits. It is held in PrintBit and in the
// layout drawing's printBit for the length of a job, and both are 0 otherwise.
constexpr int32_t kPrintBit = 64;
// Added on every side of the area by each of the four printouts, on top of whatever else they
// allow for.
constexpr int32_t kSheetMargin = 25400;

std::string M(std::string_view text, std::string_view number) { return frame::GetMessageText(text, number); }

// The area to print, grown by `by` on every side.
struct PrintArea {
  // Kept in 64 bits so that growing a frame near the 32-bit limits cannot overflow; RunPrintJob
  // clamps the corners when it hands them to the kernel.
  int64_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  void Grow(int64_t by) {
    x1 -= by;
    y1 -= by;
    x2 += by;
    y2 += by;
  }
};

}  // namespace

// Called in pairs around a job. The window is disabled in between, so the user cannot change what
// is being printed.
void POSTMAIN::BeginEndPrintJob(bool begin, const std::string& text) {
  SetMessageLine("");
  if (begin) {
    frame::PublishAppState(-1, -1);
    rt::Screen().SetMousePointer(frame::kHourglass);
    SetEnabled(false);
    SetMessageLine(text);
  } else {
    // Has to be read before the flag is cleared at the end. Clearing it on the opening call as
    // well keeps an earlier cancel from ending the new job after its first page.
    if (layed::View().redrawCancelled != 0) SetMessageLine(M("Cancelled", "99390"));
    SetEnabled(true);
    rt::Screen().SetMousePointer(frame::kDefaultPointer);
    frame::PublishAppState(-1, 0);
  }
  layed::View().redrawCancelled = 0;
}

// The job frame the printouts share: the scale dialog, then page by page
// across each row, the rows upwards; F10 ends the job after its page.
void POSTMAIN::RunPrintJob(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int32_t drawFlags,
                           const std::string& title, const std::string& pageText,
                           const std::function<void()>& drawPage, bool abortOnCancel) {
  rt::PrinterObject& printer = rt::Printer();
  PrintScaleRecord r;
  r.numerator = 1;
  r.denominator = 1;
  r.view.drawMode = drawFlags;
  // A zero result leaves before any flag, message or pointer has been changed, so nothing needs
  // undoing here.
  if (E_PrintScaleSetupDialog(printer.hDC(), rt::ClampLng(double(x1)), rt::ClampLng(double(y1)),
                              rt::ClampLng(double(x2)), rt::ClampLng(double(y2)),
                              UnitConstants().unitsPerInch, r, hWnd()) == 0)
    return;
  OrderSheetsAcross(r);
  if (r.sheetsDown == 1) r.yStep = 0;
  // Makes Form_QueryUnload refuse to close the window until the job is over.
  OperationFlag = -1;
  PrintBit = kPrintBit;
  LayoutDrawing().printBit = kPrintBit;
  BeginEndPrintJob(true, title);
  // A printer error or a cancel leaves only this block, so the resets after it still run.
  rt::Try([&] {
    // Each row starts again from here. With three sheets across and a step of 100, the centres are
    // firstX, +100 and +200; the step after the last sheet is discarded by the reset.
    const int32_t firstX = r.view.centreX;
    for (int32_t row = 1; row <= r.sheetsDown; ++row) {
      for (int32_t column = 1; column <= r.sheetsAcross; ++column) {
        SetMessageLine(pageText);
        // The empty print starts the page, so that the printer's device context is ready when the
        // kernel draws on it directly.
        printer.Print("");
        G_OpenDC(printer.hDC(), r.view);
        drawPage();
        G_CloseDC();
        // Tested after the page is drawn and before NewPage. With abortOnCancel the whole document
        // is thrown away; otherwise EndDoc below still sends the pages drawn so far.
        if (layed::View().redrawCancelled != 0) {
          if (abortOnCancel) win::AbortDoc(printer.hDC());
          return;
        }
        SetMessageLine(M("Printer Manager", "991080"));
        printer.NewPage();
        // Added as doubles and clamped, so a large step stops at the 32-bit limit instead of
        // wrapping round.
        r.view.centreX = rt::ClampLng(double(r.view.centreX) + r.xStep);
      }
      r.view.centreX = firstX;
      r.view.centreY = rt::ClampLng(double(r.view.centreY) + r.yStep);
    }
  });
  // In a block of its own, because ending a document that was aborted or has failed may raise an
  // error, and the state below must be reset regardless.
  rt::Try([&] { printer.EndDoc(); });
  PrintBit = 0;
  LayoutDrawing().printBit = 0;
  BeginEndPrintJob(false, "");
  OperationFlag = 0;
}

// Prints the artwork assigned to the current layer of the active side. Nothing happens without
// artworks, while a connectivity bitmap exists, or when the layer has no artwork, for which the
// index is 0.
void POSTMAIN::PrintArtwork() {
  const int32_t artwork =
      ArtworkOfLayer(frame::Startup().currentLayers[static_cast<size_t>(layed::View().layerSide & 1)]);
  if (ArtworkCount() == 0 || ConnectivityBitmap != 0 || artwork == 0) return;
  // Mirrored artworks set bit 1, and the call below adds 4, so the job runs with draw mode 5 or 4.
  const int32_t drawMode = Artworks()[static_cast<size_t>(artwork)].mirror != 0 ? 1 : 0;
  layed::UpdateBoardFrame();
  const layed::BoardFacts& b = layed::Board();
  // Starts with the single board; the step-and-copy panel takes its place when the overview is on,
  // so the extent covers all copies.
  StepPanel f{b.boardWidth,    b.boardHeight,   b.boardFrame[0],
              b.boardFrame[1], b.boardFrame[2], b.boardFrame[3]};
  if (ArtworkView().panelOverview) f = StepCopyPanel();
  Extent e;
  int32_t left = 0, bottom = 0;
  GetCamExtrasExtent(e, left, bottom, CamExtras().record, f.w, f.h, f.xmin, f.ymin, f.xmax, f.ymax);
  PrintArea a{e.xmin, e.ymin, e.xmax, e.ymax};
  // A black background needs more room round the image: 254000 + 635000 + 25400 = 914400 a side,
  // against 660400 without it.
  if (ArtworkView().blackBackground) a.Grow(254000);
  a.Grow(635000 + kSheetMargin);
  RunPrintJob(a.x1, a.y1, a.x2, a.y2, drawMode | 4, M("Artwork Printout <F10> to Cancel", "1592"),
              M("Artwork Printout ... <F10> to Cancel", "1591"), [artwork] { DrawArtwork(false, artwork); });
}

// Needs the legend or the holes to be shown. The film extent is worked out with the edited notes
// symbol, so notes reaching beyond the template still fall on the sheets.
void POSTMAIN::PrintTemplate() {
  const TemplateViewSettings& t = TemplateView();
  if (t.legendShown == 0 && t.holesShown == 0) return;
  const int32_t notes = SpecialSymbols().edited;
  const TemplateExtent e = TemplateFilmExtent(notes);
  PrintArea a{e.left, e.bottom, e.right, e.top};
  a.Grow(kSheetMargin);
  RunPrintJob(a.x1, a.y1, a.x2, a.y2, 0, M("Template Printout (<F10> to Cancel)", "15419"),
              M("Template Printout ... (<F10> to Cancel)", "15420"), [notes, &t] {
                // Set for each page, since the page's device context has just been opened. The
                // notes go with the holes and are left out when only the legend is shown.
                G_SetDrawMode(kPrintBit | 4);
                if (t.holesShown != 0 && notes != 0 && S_Symbol(notes) != 0)
                  DrawSymbolAtPosition(notes, 0, 0, 0, 0, 1, 1);
                DrawTemplate(false, false);
              });
}

void POSTMAIN::PrintGerberView() {
  int32_t error = 0;
  OpenGerberViewFile(error);
  if (error != 0) return;
  // Opened only to get the header for the area; each page opens the file again, so it is not held
  // open during the scale dialog.
  frame::CloseFile(0, CurrentArtFile().number, CurrentArtFile().path);
  const ArtFileHeader& h = ArtHeader();
  // The area is symmetric about the origin, so only the size of the image counts. With left
  // 100000, right 300000 and a reach of 5000, halfWidth is 100000 + 5000 + 25400 = 130400.
  const double reach = ArtImageReach(GerberBlackBackground != 0);
  const double halfWidth = (h.right - h.left) / 2 + reach + kSheetMargin;
  const double halfHeight = (h.top - h.bottom) / 2 + reach + kSheetMargin;
  RunPrintJob(
      rt::ClampLng(-halfWidth), rt::ClampLng(-halfHeight), rt::ClampLng(halfWidth), rt::ClampLng(halfHeight),
      0, M("Gerber View Printout (<F10> to Cancel)", "15242"),
      M("Gerber View Printout ... (<F10> to Cancel)", "15243"),
      [this] {
        int32_t failed = 0;
        OpenRandomFile(failed, CurrentArtFile().number, CurrentArtFile().path, kArtRecordLength);
        if (failed != 0) {
          // A file that cannot be reopened is passed on as a cancel; as this job is run with
          // abortOnCancel, the document is dropped rather than printed with an empty page.
          layed::View().redrawCancelled = -1;
          return;
        }
        DrawArtFile(CurrentArtFile(), false, GerberBlackBackground != 0);
      },
      true);
}

void POSTMAIN::PrintDimsNotes() {
  layed::UpdateBoardFrame();
  const auto& f = layed::Board().boardFrame;
  PrintArea a{f[0], f[1], f[2], f[3]};
  // Extends the area to a symbol's frame, never shrinks it: a board from 0 to 1000 and notes from
  // -200 to 400 give -200 to 1000. A symbol that is hidden, missing or without framed items leaves
  // the area alone.
  auto widen = [&a](int32_t symbol, bool shown) {
    int32_t frame[4] = {};
    if (!shown || symbol == 0 || S_Symbol(symbol) == 0 || S_FrameSymbolItems(symbol, 1, frame) <= 0) return;
    a = {std::min<int64_t>(a.x1, frame[0]), std::min<int64_t>(a.y1, frame[1]),
         std::max<int64_t>(a.x2, frame[2]), std::max<int64_t>(a.y2, frame[3])};
  };
  const SpecialSymbolIds& s = SpecialSymbols();
  widen(s.boardDimensions, DimensionsShown != 0);
  widen(s.boardNotes, NotesShown != 0);
  widen(s.copperPour, layed::View().copperShown != 0);
  int32_t pictures[4] = {};
  if (BitmapsShown != 0 && FrameBitmaps(1, pictures) > 0)
    a = {std::min<int64_t>(a.x1, pictures[0]), std::min<int64_t>(a.y1, pictures[1]),
         std::max<int64_t>(a.x2, pictures[2]), std::max<int64_t>(a.y2, pictures[3])};
  a.Grow(kSheetMargin);
  // The view's flags are taken once, so all pages are drawn alike and in the same mode as the
  // window.
  const int32_t drawMode = layed::View().drawFlags;
  RunPrintJob(a.x1, a.y1, a.x2, a.y2, drawMode | 4, M("Dims/Notes Printout (<F10> to Cancel)", "15185"),
              M("Dims/Notes Printout ... (<F10> to Cancel)", "15186"), [this, drawMode] {
                // The order decides what lies on top: dimensions, layout, holes, then the placed
                // bitmaps.
                G_SetDrawMode(drawMode | kPrintBit | 4);
                if (DimensionsShown != 0)
                  DrawSymbolAtPosition(SpecialSymbols().boardDimensions, 0, 0, 0, 0, 1, 1);
                DrawLayoutView();
                if (LayoutHolesShown != 0) DrawHoles(0, 1, true, true, false);
                if (BitmapsShown != 0) PrintPlacedBitmaps();
              });
}

void POSTMAIN::ConnectPrintMenus() {
  M_Print.Click.connect([this] {
    frame::SetMenuHelpContext(1, 2, 0, 0);
    // Kept apart from the printing below, so a printer that rejects the copies or the orientation
    // still gets the job.
    rt::Try([this] {
      rt::Printer().SetCopies(PrinterCopies);
      rt::Printer().SetOrientation(PrinterOrientation);
    });
    rt::Try([this] {
      switch (CurrentEnvironment) {
        case 1: PrintArtwork(); break;
        case 2:
        case 4: PrintTemplate(); break;
        case 7: PrintGerberView(); break;
        case 3:
        case 5:
        case 6:
        case 8: PrintDimsNotes(); break;
        default: break;
      }
    });
  });
  M_Psetup.Click.connect([this] {
    frame::SetMenuHelpContext(1, 1, 0, 0);
    rt::Try([] { rt::Printer().EndDoc(); });
    F_Psetup.SetDialogTitle("Setup Printer for Drill Template Plot");
    // Makes a cancelled dialog raise an error, which the Try below turns into a nonzero result;
    // the remembered orientation and copies then stay as they were.
    F_Psetup.SetCancelError(true);
    rt::Printer().SetTrackDefault(true);
    F_Psetup.SetFlags(F_Psetup.Flags() + 0x4000C);
    if (rt::Try([this] { F_Psetup.ShowPrinter(); }) != 0) return;
    // Only remembered here; the print command applies them to the printer before each job.
    rt::Try([this] {
      PrinterOrientation = F_Psetup.Orientation();
      PrinterCopies = F_Psetup.Copies();
    });
  });
  M_PrintSchd.Click.connect([this] {
    frame::SetMenuHelpContext(1, 3, 0, 0);
    // Scheduled jobs change these display settings, so they are saved here and put back after the
    // scheduler returns.
    const int32_t colourSet = Colours().mode;
    const bool artworkBlack = ArtworkView().blackBackground;
    const int32_t gerberBlack = GerberBlackBackground;
    const int32_t centrelines = LayoutDrawing().centrelines;
    const bool centreHoles = ArtworkView().centreHoles;
    // A template job's set-up makes the template notes the edited symbol;
    // the environment goes on editing its own.
    const SpecialSymbolIds editedSymbol = SpecialSymbols();
    PrintSchedulerLinks links;
    links.drillTemplateReady = [this] { return M_FSI(4).Enabled(); };
    links.holeDivisor = [] { return ArtworkView().holeDivisor; };
    links.drawArtwork = [](int32_t index, bool black, bool holes, int32_t divisor) {
      ArtworkViewState& v = ArtworkView();
      // The overview is off only for this one drawing, so a scheduled artwork shows the single
      // board. The background and centre holes stay changed until they are restored below.
      const bool panel = v.panelOverview;
      v.panelOverview = false;
      v.blackBackground = black;
      v.centreHoles = holes;
      v.holeDivisor = divisor;
      DrawArtwork(false, index);
      v.panelOverview = panel;
    };
    links.drawTemplate = [] { DrawTemplate(false, false); };
    // Returns a reference, unlike the other links, so the scheduler can set the display mode as
    // well as read it.
    links.displayMode = [this]() -> int32_t& { return DisplayMode; };
    links.printerCopies = [this] { return PrinterCopies; };
    links.printerOrientation = [this] { return PrinterOrientation; };
    // The restoring below relies on this call returning only when the scheduler has finished.
    ShowPrintScheduler(links);
    RebuildShownReliefPads();
    SelectColourSet(colourSet, 0);
    ArtworkView().blackBackground = artworkBlack;
    GerberBlackBackground = gerberBlack;
    LayoutDrawing().centrelines = centrelines;
    ArtworkView().centreHoles = centreHoles;
    // Only the edited symbol and its name are put back, not the whole record, so the other ids
    // keep the values they have now.
    SpecialSymbols().edited = editedSymbol.edited;
    SpecialSymbols().editedName = editedSymbol.editedName;
  });
}

}  // namespace layps
