#include "layout/verify/clearance_check.h"

#include <algorithm>
#include <array>
#include <vector>

#include "frame/error_table.h"
#include "frame/help.h"
#include "frame/message_box.h"
#include "frame/messages.h"
#include "frame/system_tables.h"
#include "frame/window_services.h"
#include "layout/automation/copper_areas.h"
#include "layout/automation/film_part_airgaps.h"
#include "layout/verify/check_exchange.h"
#include "layout/verify/check_markers.h"
#include "layout/verify/check_window_link.h"
#include "layout/verify/clearance_setup.h"
#include "layout/verify/copper_collection.h"
#include "layout/verify/lay_check.h"
#include "layout/verify/pour_window_parts.h"
#include "layout/verify/pour_window_traces.h"
#include "platform/check.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/forms/project.h"
#include "platform/runtime/win32/screen.h"

namespace layed {

namespace {

int32_t checkBusy = 0;

// The run's own statuses besides the engine's results.
constexpr int32_t kNoLayer = -4;
constexpr int32_t kNoTest = -5;
constexpr int32_t kEngineMissing = -7;

constexpr int32_t kPourPass = -1;  // the test state of pass 1
constexpr int32_t kCantCreateInput = 90;

// The result line of a status: the layer name goes before the texts that
// begin with " - ".
struct StatusText {
  int32_t status;
  const char* text;
  const char* number;
  bool withLayer;
};
constexpr StatusText kStatusTexts[] = {
    {CHK_TOO_MANY_ERRORS, " - Only first 100 errors reported", "1415", true},
    {CHK_INVALID_INPUT, " - Invalid Clearance Check Input", "1414", true},
    {CHK_NO_MEMORY, " - Insufficient Memory for Clearance Check", "1412", true},
    {CHK_NO_MEMORY_FOR_ERRORS, " - Insufficient Memory to store error messages", "1413", true},
    {kNoLayer, "No Layer selected", "14151", false},
    {kNoTest, "No test selected", "14155", false},
    {kCheckAreaTooLarge, "Check Area too large - Use smaller Check Window", "1465", false},
};

using Collector = void (*)(bool&);

// The collectors of a test state, in their order.
std::vector<Collector> CollectorsOf(int32_t state) {
  switch (state) {
    case 1: return {CollectComponentPads, CollectTraceVias, CollectFreeVias};
    case 2: return {CollectComponentPads, CollectCopperItems, CollectTraces, CollectFreeVias};
    case 4: return {CollectCopperItems, CollectTraces, CollectLayoutTexts};
    case kPourPass: return {CollectPourOutlines};
    default:
      return {CollectComponentPads, CollectCopperItems,    CollectTraces,
              CollectLayoutTexts,   CollectComponentItems, CollectFreeVias};
  }
}

// The values handed to the engine: each gap less one, -1 for a test off.
struct EngineValues {
  int32_t padToPad, padToTrace, traceToTrace;
};
EngineValues ValuesOf(int32_t state, const ClearanceCheckSettings& s) {
  const int32_t pp = s.PadToPadGap - 1, pt = s.PadToTraceGap - 1, tt = s.TraceToTraceGap - 1;
  switch (state) {
    case 1: return {pp, pp, pp};
    case 2: return {pp, pt, pp};
    case 4: return {-1, -1, tt};
    default: return {pp, pt, tt};
  }
}

void DeleteByPrefix(const char* prefix) {
  const int32_t map = DB_FileMap();
  for (;;) {
    int32_t cursor = OM_GetFirst(map);
    const int32_t id = OM_SearchNamePrefix(map, cursor, prefix);
    if (id == 0 || OM_Delete(map, id) == 0) return;
  }
}

// The run's file objects deleted and its marks cleared; every pass ends so,
// also one that could not create its input.
void ClearRunObjects() {
  ClearanceRunState& run = ClearanceRun();
  if (run.ErrorFile != 0) OM_Delete(DB_FileMap(), run.ErrorFile);
  DeleteByPrefix("@TRACEFILE");
  DeleteByPrefix("@PADFILE");
  run.CurrentPadFile = run.CurrentTraceFile = run.ErrorFile = 0;
  OM_MaskAll(DB_ViaMap(), 0, kViaInCheck | kViaPadPending);
  OM_MaskAll(DB_TraceMap(), 0, kInCheck);
  OM_MaskAll(DB_LayCompMap(), 0, kInCheck);
}

// The result line of the pass. A completed pass that cut layers short names
// them; a line that says the check is incomplete is kept as the pass's
// problem.
void ReportClearanceCheck() {
  ClearRunObjects();
  ClearanceRunState& run = ClearanceRun();
  if (run.RunState == kRunCancelled) {
    ShowCheckProgress("Clearance Check Canceled ");
    return;
  }
  if (run.RunState == kRunCompleted) {
    ShowCheckProgress("Clearance Check Completed");
    if (!run.CutShortLayers.empty()) run.CheckStatus = CHK_TOO_MANY_ERRORS;
  }
  for (const StatusText& t : kStatusTexts) {
    if (t.status != run.CheckStatus) continue;
    const std::string layer = t.status == CHK_TOO_MANY_ERRORS ? run.CutShortLayers : run.CurrentLayerName;
    const std::string line = (t.withLayer ? layer : std::string()) + frame::GetMessageText(t.text, t.number);
    ShowCheckProgress(line);
    if (t.status != kNoLayer && t.status != kNoTest) run.Problem = line;
  }
}

// The input of the pass cannot be made: the message, then the pass ends
// without a result line.
void EndWithoutInput() {
  frame::ReportError(kCantCreateInput, "");
  ClearRunObjects();
}

void ResetLayerFiles() {
  ClearanceRunState& run = ClearanceRun();
  run.PadFiles.fill(0);
  run.TraceFiles.fill(0);
  run.CheckLayerMask = 0;
}

// How a pass goes on after the engine took a layer's files: with the next
// layer, to its result step, or not at all (it ended without its input).
enum class LayerStep { kGoOn, kReport, kEnded };

// The engine over the files of layer n, its errors read into markers; the
// error file deleted again.
LayerStep CheckLayerFiles(int32_t n, int32_t state, const EngineValues& values) {
  ClearanceRunState& run = ClearanceRun();
  run.CheckStatus = 0;
  run.ErrorFile = F_CreateFile(0, "@ERRFILE");
  if (run.ErrorFile == 0) {
    EndWithoutInput();
    return LayerStep::kEnded;
  }
  run.CurrentPadFile = run.PadFiles[static_cast<size_t>(n)];
  run.CurrentTraceFile = run.TraceFiles[static_cast<size_t>(n)];
  if (run.CurrentPadFile == 0 || run.CurrentTraceFile == 0) return LayerStep::kReport;
  ShowCheckProgress(run.CurrentLayerName + frame::GetMessageText(" - Clearance Check", "1410"));
  // A windowed check hands the engine its windows, so that a fault thinned
  // to few places keeps one inside each window it crosses.
  int32_t windowFile = 0;
  if (run.WholeBoard == 0) {
    const std::vector<CheckWindowRecord> windows = ErrorWindows();
    const auto bytes = static_cast<int32_t>(windows.size() * sizeof(CheckWindowRecord));
    windowFile = F_CreateFile(0, "@WINFILE");
    if (windowFile == 0 || (bytes > 0 && F_Write(windowFile, windows.data(), bytes) != bytes)) {
      if (windowFile != 0) OM_Delete(DB_FileMap(), windowFile);
      EndWithoutInput();
      return LayerStep::kEnded;
    }
  }
  const bool called = CallLayCheck(run.CheckStatus, run.CurrentPadFile, run.CurrentTraceFile, run.ErrorFile,
                                   values.padToPad, values.padToTrace, values.traceToTrace, windowFile);
  if (windowFile != 0) OM_Delete(DB_FileMap(), windowFile);
  if (!called) {
    frame::ShowMessageBox(std::string("The clearance check engine ") + kCheckEngineFile + " cannot be loaded",
                          frame::kIconExclamation, "");
    run.CheckStatus = kEngineMissing;
    return LayerStep::kReport;
  }
  if (run.CheckStatus != 0) {
    bool stop = false;
    ReadClearanceErrors(stop, state, n);
    if (stop || run.RunState != kRunRunning) return LayerStep::kReport;
  }
  // The layer keeps its first 100 errors and the later layers are still
  // checked; the result line names every layer cut short, once.
  const std::string& cut = run.CutShortLayers;
  if (run.CheckStatus == CHK_TOO_MANY_ERRORS &&
      !(cut.size() >= run.CurrentLayerName.size() &&
        cut.compare(cut.size() - run.CurrentLayerName.size(), std::string::npos, run.CurrentLayerName) == 0))
    run.CutShortLayers += (cut.empty() ? "" : ", ") + run.CurrentLayerName;
  OM_Delete(DB_FileMap(), run.ErrorFile);
  run.ErrorFile = 0;
  return LayerStep::kGoOn;
}

// Replaces layer n's pad and trace files with new empty ones; false when
// one cannot be made.
bool RenewLayerFiles(int32_t n) {
  ClearanceRunState& run = ClearanceRun();
  const size_t i = static_cast<size_t>(n);
  for (int32_t* file : {&run.PadFiles[i], &run.TraceFiles[i]}) {
    if (*file != 0) OM_Delete(DB_FileMap(), *file);
    *file = 0;
  }
  const std::string number = rt::Str(n);
  run.PadFiles[i] = F_CreateFile(0, ("@PADFILE" + number).c_str());
  run.TraceFiles[i] = F_CreateFile(0, ("@TRACEFILE" + number).c_str());
  return run.PadFiles[i] != 0 && run.TraceFiles[i] != 0;
}

// The pours of each net on layer n as the film has them (the pour, less
// the opening it cuts round every other net's copper) against that copper:
// per net, calls of the engine on files of layer n alone. The film keeps
// a pour a shape's opening away from it where the shape meets the pour, so
// copper whose opening is narrower than its clearance (a trace's or pad's
// own small gap, a layer's airgap below the check's clearance, copper of
// gap 0 that the film joins to the pour) is measured against the pour
// copper, unless wider openings round other copper hold it; the rest
// cannot come too close. A shape the film opens by nothing joins the pour
// ("on" errors); any other error is of copper too close.
LayerStep CheckPourCopper(int32_t n, const ClearanceCheckSettings& settings, const EngineValues& values) {
  ClearanceRunState& run = ClearanceRun();
  CopperAreaTables pours;
  CollectCopperAreaOutlines(pours, n);
  const std::vector<int32_t> nets = PourNets(pours);
  if (nets.empty()) return LayerStep::kGoOn;
  const FilmPartAirgapScope filmGaps(n, true);
  PackageReaches reaches;
  LayerCopperReaches copper;
  // The other layers' files stay as they are; layer n's are made anew for
  // each net.
  const uint32_t layers = run.CheckLayerMask;
  const size_t i = static_cast<size_t>(n);
  std::array<int32_t, 32> padFiles = run.PadFiles, traceFiles = run.TraceFiles;
  const auto isolate = [&] {
    run.CheckLayerMask = uint32_t{1} << n;
    run.PadFiles.fill(0);
    run.TraceFiles.fill(0);
    run.PadFiles[i] = padFiles[i];
    run.TraceFiles[i] = traceFiles[i];
  };
  const auto restore = [&] {
    run.PourCopper = {};
    run.PourOpened = false;
    run.CheckLayerMask = layers;
    padFiles[i] = run.PadFiles[i];
    traceFiles[i] = run.TraceFiles[i];
    run.PadFiles = padFiles;
    run.TraceFiles = traceFiles;
  };
  // Copper inside a pour comes within half this and a unit of its lines.
  const int32_t spacing = std::max(1, std::min(settings.PadToTraceGap, settings.TraceToTraceGap) - 1);
  // Conductors this far apart cannot violate each other.
  const int32_t reach = std::max({settings.PadToPadGap, settings.PadToTraceGap, settings.TraceToTraceGap});
  for (const int32_t net : nets) {
    isolate();
    if (!RenewLayerFiles(n)) {
      restore();
      EndWithoutInput();
      return LayerStep::kEnded;
    }
    bool stop = false;
    CollectPourCopper(stop, pours, net, spacing, n);
    const std::vector<CheckTraceRecord> pourRecords = ReadTraceRecords(run.TraceFiles[i]);
    run.PourCopper = {true, net, settings.PadToTraceGap, settings.TraceToTraceGap, {}, {}};
    // An opening round copper far from the windows may still reach into
    // them: a windowed check takes the parts, traces and free vias near
    // its windows whole, then the openings of the others that may hold the
    // copper taken.
    OM_MaskAll(DB_ViaMap(), kViaPadPending, kViaPadPending);
    std::vector<Collector> collectors = CollectorsOf(7);
    if (run.WholeBoard != 0) {
      OM_MaskAll(DB_ViaMap(), kViaInCheck, kViaInCheck);
      OM_MaskAll(DB_LayCompMap(), kInCheck, kInCheck);
    } else {
      MarkPartsNearWindows(reaches);
      MarkTracesAndViasNearWindows(copper, n);
      std::replace(collectors.begin(), collectors.end(), Collector{CollectTraces},
                   Collector{CollectMarkedTraces});
    }
    for (Collector collect : collectors) {
      if (stop || run.RunState != kRunRunning) break;
      collect(stop);
    }
    if (run.WholeBoard == 0 && !stop && run.RunState == kRunRunning)
      CollectOpeningsOfFarParts(stop, reaches, run.PourCopper.taken);
    if (run.WholeBoard == 0 && !stop && run.RunState == kRunRunning)
      CollectOpeningsOfFarTraces(stop, copper, run.PourCopper.taken);
    const PourCopperCheck measured = std::move(run.PourCopper);
    run.PourCopper = {};
    // A shape whose copper lies inside wider openings with its clearance,
    // one or several together, is kept from the pour by them. Each
    // conductor meets the pour as itself: those that could violate each
    // other go to separate calls.
    const std::vector<PourShape> near = NotHeldInOpenings(measured.taken, measured.openings);
    LayerStep step = stop || run.RunState != kRunRunning ? LayerStep::kReport : LayerStep::kGoOn;
    for (const std::vector<PourShape>& batch : PourBatches(near, reach)) {
      if (step != LayerStep::kGoOn) break;
      if (!RenewLayerFiles(n)) {
        restore();
        EndWithoutInput();
        return LayerStep::kEnded;
      }
      WritePourBatch(stop, n, pourRecords, batch);
      if (stop) {
        step = LayerStep::kReport;
        break;
      }
      run.PourOpened =
          std::none_of(batch.begin(), batch.end(), [](const PourShape& s) { return s.gap <= 0; });
      step = CheckLayerFiles(n, kPourPass, values);
    }
    restore();
    if (step != LayerStep::kGoOn) return step;
  }
  return LayerStep::kGoOn;
}

int32_t TestState(int32_t pass, const ClearanceCheckSettings& s) {
  if (pass == 1) return kPourPass;
  return (s.PadToPadTest != 0 ? 1 : 0) + (s.PadToTraceTest != 0 ? 2 : 0) + (s.TraceToTraceTest != 0 ? 4 : 0);
}

// One pass: the files of the selected layers, the collectors, the engine per
// layer, the result.
void RunClearanceCheck(int32_t pass) {
  ClearanceRunState& run = ClearanceRun();
  run.CheckStatus = 0;
  run.NextFreeTag = 0;
  run.RunState = kRunRunning;
  run.CutShortLayers.clear();
  run.Problem.clear();
  ResetLayerFiles();
  const ClearanceCheckSettings settings = ReadCheckSettings();
  // Copper inside a filled triangle comes within half the fill width (and a
  // rounding) of its strokes: closer than the smallest gap.
  run.FillWidth =
      std::max(1, 2 * std::min({settings.PadToPadGap, settings.PadToTraceGap, settings.TraceToTraceGap}) - 2);
  // A pour area wholly inside another net's comes within half this and a
  // unit of its fill lines: closer than the gap the two outlines keep.
  run.PourFillSpacing = std::max(1, settings.TraceToTraceGap - 1);
  // An error inside a window (within 2 of it) lies midway between two
  // shapes closer than a gap: each comes within half the gap and 2 of it.
  run.WindowMargin =
      (std::max({settings.PadToPadGap, settings.PadToTraceGap, settings.TraceToTraceGap}) + 1) / 2 + 3;
  const int32_t state = TestState(pass, settings);
  if (state == 0) {
    run.CheckStatus = kNoTest;
    ReportClearanceCheck();
    return;
  }
  for (int32_t n = 1; n <= 30; ++n) {
    if (settings.LayerSelected[static_cast<size_t>(n)] == 0) continue;
    run.CheckLayerMask |= uint32_t{1} << n;
    const std::string number = rt::Str(n);
    run.PadFiles[static_cast<size_t>(n)] = F_CreateFile(0, ("@PADFILE" + number).c_str());
    run.TraceFiles[static_cast<size_t>(n)] = F_CreateFile(0, ("@TRACEFILE" + number).c_str());
    if (run.PadFiles[static_cast<size_t>(n)] == 0 || run.TraceFiles[static_cast<size_t>(n)] == 0)
      return EndWithoutInput();
  }
  if (run.CheckLayerMask == 0) {
    run.CheckStatus = kNoLayer;
    ReportClearanceCheck();
    return;
  }
  OM_MaskAll(DB_ViaMap(), kViaPadPending, kViaPadPending);
  bool stop = false;
  for (Collector collect : CollectorsOf(state)) {
    collect(stop);
    if (stop || run.RunState != kRunRunning) return ReportClearanceCheck();
  }
  const EngineValues values = ValuesOf(state, settings);
  for (int32_t n = 1; n <= 30; ++n) {
    if (settings.LayerSelected[static_cast<size_t>(n)] == 0) continue;
    rt::DoEvents();
    if (run.RunState != kRunRunning) return ReportClearanceCheck();
    run.CurrentLayerName = rt::Trim(frame::LayerTable()[static_cast<size_t>(n)].Name);
    LayerStep step = CheckLayerFiles(n, state, values);
    if (step == LayerStep::kGoOn && state == kPourPass) step = CheckPourCopper(n, settings, values);
    if (step == LayerStep::kEnded) return;
    if (step == LayerStep::kReport) return ReportClearanceCheck();
  }
  run.RunState = kRunCompleted;
  ReportClearanceCheck();
}

// Removes the old markers, then pass 0 and, unless it was cancelled or found
// no engine, pass 1. Pass 0's line saying the check is incomplete stays the
// last word (with pass 1's own, when it has one), so that pass 1's
// "Completed" never hides it; a cancel of pass 1 has the last word.
void StartClearanceRun() {
  DeleteClearanceMarkers();
  const CheckWindowLink& link = CheckLink();
  if (link.tickErrorType)
    for (int32_t t = 1; t <= CHK_TRACES_CROSS; ++t) link.tickErrorType(t, false);
  RunClearanceCheck(0);
  const ClearanceRunState& run = ClearanceRun();
  if (run.RunState == kRunCancelled || run.CheckStatus == kEngineMissing) return;
  const std::string first = run.Problem;
  RunClearanceCheck(1);
  if (first.empty() || run.RunState == kRunCancelled || run.Problem == first) return;
  ShowCheckProgress(run.Problem.empty() ? first : first + "; " + run.Problem);
}

}  // namespace

int32_t& CheckBusy() { return checkBusy; }

void RequestClearanceCheckCancel() {
  if (!rt::Exists<LAYCHCKE>()) return;
  LAYCHCKE& w = rt::Default<LAYCHCKE>();
  w.F_Cancel.SetText("");
  w.F_Cancel.SetText("CN");
}

void SendCheckCommand(const std::string& first, const std::string& word) {
  LAYCHCKE& w = rt::Default<LAYCHCKE>();
  w.F_Cmdtxt.SetText(first);
  w.F_Cmdtxt.SetText(word);
}

void ShowCheckProgress(const std::string& text) {
  if (CheckLink().showMessage) CheckLink().showMessage(" " + text);
}

LAYCHCKE::LAYCHCKE() : rt::Form("LAYCHCKE") {
  SetCaption("Qarto32 - Clearance Check in progress");
  SetTag("14107");
  SetBorderStyle(3);
  SetControlBox(false);
  SetMinButton(false);
  SetMaxButton(false);
  SetKeyPreview(true);
  Move(0, 0, 4800, 1200);
  F_Cmdtxt.SetVisible(false);
  F_Cmdtxt.Move(120, 120, 1500, 285);
  F_Cancel.Move(1800, 120, 1500, 285);
  Load.connect([this] { frame::SetupForm(*this); });
  Unload.connect([](int16_t&) { OM_MaskAll(DB_ViaMap(), 0, kViaPadPending); });
  KeyUp.connect([](int16_t& key, int16_t shift) {
    if (key == 112 && shift == 2) frame::ShowCurrentHelp();
  });
  F_Cmdtxt.Change.connect([this] { F_Cmdtxt_Change(); });
  F_Cancel.Change.connect([this] { F_Cancel_Change(); });
}

void LAYCHCKE::F_Cmdtxt_Change() {
  const std::string word = rt::Trim(F_Cmdtxt.Text());
  if (CheckLink().position) {
    int32_t left = 0, top = 0;
    CheckLink().position(left, top);
    Move(left, top);
  }
  F_Cancel.SetEnabled(true);
  ClearanceRunState& run = ClearanceRun();
  run.WholeBoard = 0;
  checkBusy = -1;
  if (word == "SngChk") {
    StartClearanceRun();
  } else if (word == "BrdChk" || word == "BlkChk") {
    if (word == "BrdChk") {
      OM_MaskAll(DB_ViaMap(), kViaInCheck, kViaInCheck);
      OM_MaskAll(DB_TraceMap(), kInCheck, kInCheck);
      OM_MaskAll(DB_LayCompMap(), kInCheck, kInCheck);
      run.WholeBoard = 1;
    }
    StartClearanceRun();
    if (CheckLink().sendCommand) CheckLink().sendCommand("C50");
  }
  checkBusy = 0;
}

void LAYCHCKE::F_Cancel_Change() {
  if (F_Cancel.Text() != "CN") return;
  const int32_t answer =
      frame::ShowMessageBox(frame::GetMessageText("Cancel Clearance Check", "1455"),
                            frame::kButtonsYesNo + frame::kIconQuestion, frame::Titles().currentModeName);
  if (answer == frame::kAnswerYes) ClearanceRun().RunState = kRunCancelled;
}

}  // namespace layed
