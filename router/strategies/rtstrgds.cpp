/*
 * Edits a strategy as text lines in a list box, and those lines are the working copy while the
 * form is open. Loading turns the stored record into lines, and accepting turns the lines back
 * into words to store. A selected line finds its editor by column: commands start in column 1,
 * sections in column 6, sub-lines in column 11. Layer editing borrows the working arrays in the
 * shared router settings and then resets them from the settings' record. The shared layer mode is
 * -1 during loading, storing and layer editing, so a LAYERS line selected meanwhile does not open
 * the layer dialog again.
 */
#include "router/strategies/rtstrgds.h"

#include <initializer_list>

#include "frame/dialog_wiring.h"
#include "platform/runtime/basic/basic.h"
#include "router/frontend/rtglobal.h"
#include "router/frontend/rtshr.h"
#include "router/strategies/dialogs/rtwlayer.h"
#include "router/strategies/strategy_lines.h"
#include "router/strategies/strategy_record.h"

namespace layrt {

namespace {

// Message numbers for ShowRouterMessage. 107 answers a command that would leave MITER anywhere but
// directly before END, 108 a second MITER.
constexpr int32_t kNotRead = 101, kMiterNotLast = 107, kTwoMiters = 108;

// The commands the command frame offers, in its order.
constexpr std::initializer_list<int32_t> kOffered = {kStrategySetup,     kStrategyFanout,  kStrategyRoute,
                                                     kStrategyViaReduce, kStrategyCleanUp, kStrategyTest,
                                                     kStrategyOptimize,  kStrategyMiter};

// These are the arrays lent to the layer dialog. They are separate from the ones inside the
// settings' record, which RouterLayers reads.
StrategyLayers WorkingLayers() {
  const RouterSettings& s = Settings();
  return {s.direction, s.power, s.signal};
}

StrategyLayers RouterLayers() {
  const LayerParameterRecord& r = Settings().record;
  return {r.direction, r.power, r.signal};
}

// Writes the working arrays and leaves the record alone. The record has to stay untouched here,
// because it is the source from which the working arrays are reset after an edit.
void SetWorkingLayers(const StrategyLayers& layers) {
  RouterSettings& s = Settings();
  s.direction = layers.direction;
  s.power = layers.power;
  s.signal = layers.signal;
}

bool IsCommandLine(const std::string& line) { return CommandOfLine(line).has_value(); }

}  // namespace

RTSTRGDS::RTSTRGDS() : rt::Form("RTSTRGDS") {
  SetCaption("Strategy Design");
  SetTag("16250");
  SetBorderStyle(3);
  SetControlBox(false);
  SetMinButton(false);
  SetMaxButton(false);
  Move(0, 0, 7800, 7200);
  // Every editor frame lies in the same place above the list; one shows.
  constexpr int32_t kFrameLeft = 120, kFrameTop = 60, kFrameWidth = 7440, kFrameHeight = 2400;
  // Positions count from the control's own parent, so TB_DeltaX at 120, 1140 lies inside
  // Fram_DeltaX. The width and via controls are children of the outer frame, not of
  // Fram_PowerWidth or Fram_SignalWidth, so the signal ones carry that frame's offset themselves:
  // 3720 + 120 = 3840 for Lab_Width(1).
  frame::PlaceControls({
      {List_Batch, nullptr, "", 120, 2580, 5880, 4200},
      {ComBut_Accept, "Accept", "99177", 6120, 2580, 1440, 375},
      {ComBut_Cancel, "Cancel", "99388", 6120, 3060, 1440, 375},
      {F_MainCommandActive, "", "", kFrameLeft, kFrameTop, kFrameWidth, kFrameHeight},
      {Lab_ListOfCommands, "List of commands :", "16124", 120, 120, 2400, 255},
      {List_ListOfCommands, nullptr, "", 120, 420, 2400, 1860},
      {Lab_SelectedCommand, "Selected command :", "16220", 2760, 120, 2400, 255},
      {Lab_SelectedCommandView, "", "", 2760, 420, 2400, 315},
      {ComBut_InsertBefore, "Insert before", "16115", 2760, 960, 2000, 375},
      {ComBut_InsertAfter, "Insert after", "16114", 2760, 1440, 2000, 375},
      {ComBut_DeleteCommand, "Delete", "99521", 5280, 960, 1800, 375},
      {F_DEVCommandActive, "", "", kFrameLeft, kFrameTop, kFrameWidth, kFrameHeight},
      {Lab_Deviation, "Deviation :", "1674", 240, 360, 1500, 255},
      {HSB_Deviation, nullptr, "", 240, 720, 5000, 255},
      {Lab_DeviationMin, "0%", "", 240, 1080, 600, 255},
      {Lab_DeviationMax, "100%", "", 4640, 1080, 600, 255},
      {Lab_DeviationPerCent, "", "", 5400, 720, 900, 255},
      {F_NETCommandActive, "Nets :", "", kFrameLeft, kFrameTop, kFrameWidth, kFrameHeight},
      {ChB_POWER, "POWER", "991064", 240, 480, 2000, 285},
      {ChB_SIGNAL, "SIGNAL", "991212", 240, 900, 2000, 285},
      {F_DIRECTIONCommandActive, "Directions", "1685", kFrameLeft, kFrameTop, kFrameWidth, kFrameHeight},
      {Opt_Direction(0), "X only", "16298", 240, 360, 1600, 285},
      {Opt_Direction(1), "Y only", "16299", 240, 780, 1600, 285},
      {Opt_Direction(2), "X and Y", "16297", 240, 1200, 1600, 285},
      {Opt_Direction(3), "ANY", "99203", 240, 1620, 1600, 285},
      {Fram_DeltaX, "Delta X", "1668", 2040, 240, 2400, 1800},
      {Opt_DeltaX(0), "Huge", "16111", 120, 300, 1800, 285},
      {Opt_DeltaX(1), "Value", "991381", 120, 720, 1800, 285},
      {TB_DeltaX, "", "", 120, 1140, 1800, 315},
      {Fram_DeltaY, "Delta Y", "1669", 4680, 240, 2400, 1800},
      {Opt_DeltaY(0), "Huge", "16111", 120, 300, 1800, 285},
      {Opt_DeltaY(1), "Value", "991381", 120, 720, 1800, 285},
      {TB_DeltaY, "", "", 120, 1140, 1800, 315},
      {F_TYPECommandActive, "Types :", "1668", kFrameLeft, kFrameTop, kFrameWidth, kFrameHeight},
      {ChB_PMD, "PMD", "16168", 240, 480, 2000, 285},
      {ChB_SMD, "SMD", "991228", 240, 900, 2000, 285},
      {F_VIACommandActive, "Number of vias", "16155", kFrameLeft, kFrameTop, kFrameWidth, kFrameHeight},
      {Opt_Via(0), "Without", "16294", 240, 360, 2400, 285},
      {Opt_Via(1), "1 via per pair", "1619", 240, 780, 2400, 285},
      {Opt_Via(2), "2 vias per pair", "1620", 240, 1200, 2400, 285},
      {Opt_Via(3), "3 vias per pair", "1621", 240, 1620, 2400, 285},
      {F_REDUCECommandActive, "Via reduction", "16288", kFrameLeft, kFrameTop, kFrameWidth, kFrameHeight},
      {Opt_ViaReduce(0), "Simple", "16238", 240, 360, 2400, 285},
      {Opt_ViaReduce(1), "Partial", "16166", 240, 780, 2400, 285},
      {Opt_ViaReduce(2), "Full", "16109", 240, 1200, 2400, 285},
      {F_DIRFANCommandActive, "Fanout directions", "16106", kFrameLeft, kFrameTop, kFrameWidth, kFrameHeight},
      {Opt_DirFan(0), "In", "99762", 240, 360, 2400, 285},
      {Opt_DirFan(1), "Out", "16161", 240, 780, 2400, 285},
      {Opt_DirFan(2), "Any", "99203", 240, 1200, 2400, 285},
      {F_DIMFANCommandActive, "Fanout dimensions", "16105", kFrameLeft, kFrameTop, kFrameWidth, kFrameHeight},
      {Lab_DimFan(0), "Minimal", "16137", 240, 420, 1800, 255},
      {Lab_DimFan(1), "Maximal", "16131", 240, 900, 1800, 255},
      {Lab_DimFan(2), "Deviation", "1672", 240, 1380, 1800, 255},
      {Comb_DimFan(0), "", "", 2160, 360, 1800, 315},
      {Comb_DimFan(1), "", "", 2160, 840, 1800, 315},
      {Comb_DimFan(2), "", "", 2160, 1320, 1800, 315},
      {F_SHORTCommandActive, "Shared fanouts", "1639", kFrameLeft, kFrameTop, kFrameWidth, kFrameHeight},
      {Lab_ShortRout, "Maximal distance", "16133", 240, 420, 1800, 255},
      {Comb_ShortRout, "", "", 2160, 360, 1800, 315},
      {F_TERFANCommandActive, "Terminal", "16252", kFrameLeft, kFrameTop, kFrameWidth, kFrameHeight},
      {Opt_TerFan(0), "With via", "16292", 240, 360, 2400, 285},
      {Opt_TerFan(1), "Without via", "16295", 240, 780, 2400, 285},
      {F_COSTCommandActive, "", "", kFrameLeft, kFrameTop, kFrameWidth, kFrameHeight},
      {Fram_LineCost, "Cost", "1653", 240, 240, 3000, 1200},
      {Text_Cost, "", "", 240, 480, 2400, 315},
      {Fram_Clearan, "Clearance", "", kFrameLeft, kFrameTop, kFrameWidth, kFrameHeight},
      {Comb_Clearance, "", "", 240, 480, 1800, 315},
      {F_WIDTHVIACommandActive, "", "", kFrameLeft, kFrameTop, kFrameWidth, kFrameHeight},
      {Fram_PowerWidth, "Power", "991064", 120, 120, 3480, 2100},
      {Fram_SignalWidth, "Signal", "991212", 3720, 120, 3480, 2100},
      {Lab_Width(0), "Width:", "991402", 240, 540, 900, 255},
      {Lab_Via(0), "Via:", "991394", 240, 1140, 900, 255},
      {Comb_Width(0), "", "", 1200, 480, 1800, 315},
      {Comb_Via(0), "", "", 1200, 1080, 1800, 315},
      {Lab_Width(1), "Width:", "991402", 3840, 540, 900, 255},
      {Lab_Via(1), "Via:", "991394", 3840, 1140, 900, 255},
      {Comb_Width(1), "", "", 4800, 480, 1800, 315},
      {Comb_Via(1), "", "", 4800, 1080, 1800, 315},
  });
  ComBut_Cancel.SetCancel(true);
  Lab_SelectedCommandView.SetAlignment(2);
  Lab_SelectedCommandView.SetForeColor(0x00FFFF);  // yellow on blue
  // These colours hold blue in the high byte and red in the low one: 0x800000 is a half-bright
  // blue, 0x00FFFF is full green plus full red.
  Lab_SelectedCommandView.SetBackColor(0x800000);
  // The bar's value is the percentage itself. ShowDeviation clamps to the same 0 to 100, so the
  // two ranges must change together.
  HSB_Deviation.SetMin(0);
  HSB_Deviation.SetMax(100);
  HSB_Deviation.SetLargeChange(10);
  // All editor frames overlap, so none may show until a line is selected and ShowEditorForLine
  // picks one.
  HideFrames();
  frame::ConnectModalDialog(
      *this, [this] { Form_Load(); }, [] {});
  ComBut_Accept.Click.connect([this] { Accept(); });
  // Cancel needs no undo: the edits exist only in the list, and the stored strategy is written by
  // Accept alone.
  ComBut_Cancel.Click.connect([this] { Hide(); });
  List_Batch.Click.connect([this] { ShowEditorForLine(); });
  // Coming back to the list also rebuilds the editor from the selected line. On a command line
  // this drops the command chosen for insertion and hides the insert buttons again.
  List_Batch.GotFocus.connect([this] { ShowEditorForLine(); });
  List_ListOfCommands.Click.connect([this] { ChooseCommand(); });
  ComBut_InsertBefore.Click.connect([this] { InsertBefore(); });
  ComBut_InsertAfter.Click.connect([this] { InsertAfter(); });
  ComBut_DeleteCommand.Click.connect([this] { DeleteCommand(); });
  ConnectFrames();
}

void RTSTRGDS::Form_Load() {
  // Set before the list is touched, since EditLayers returns at once while the mode is -1. Without
  // it, selecting a line during loading could open the layer dialog.
  StrategyLayerMode() = -1;
  List_ListOfCommands.Clear();
  for (int32_t code : kOffered) List_ListOfCommands.AddItem(CommandKeyword(code));
  FillValueLists();
  RouterStrategyRecord record;
  const int32_t code = ReadStoredStrategy(Run().StrategyName, record);
  // A strategy that cannot be read starts as a lone END line. The list therefore still has the
  // closing line that inserting and the MITER rule rely on, and the user can build a strategy from
  // nothing.
  SetLines(code == kStrategyRead ? StrategyLines(record) : std::vector<std::string>{"END"});
  if (code != kStrategyRead) ShowRouterMessage(code, "");
  List_Batch.SetListIndex(0);
  StrategyLayerMode() = 0;
}

// The new record is written whole before the old one goes; a failure keeps
// the old one.
void RTSTRGDS::Accept() {
  // RouterLayers is passed along with the lines, not the working arrays, which belong to the layer
  // dialog. The form hides whether or not storing succeeds; a failure is reported first.
  StrategyLayerMode() = -1;
  if (!StoreStrategy(Run().StrategyName, StrategyWordsOfLines(Lines(), RouterLayers())))
    ShowRouterMessage(kNotRead, "");
  StrategyLayerMode() = 0;
  Hide();
}

std::vector<std::string> RTSTRGDS::Lines() const {
  std::vector<std::string> lines;
  for (int32_t i = 0; i < List_Batch.ListCount(); ++i) lines.push_back(List_Batch.List(i));
  return lines;
}

void RTSTRGDS::SetLines(const std::vector<std::string>& lines) {
  List_Batch.Clear();
  for (const std::string& line : lines) List_Batch.AddItem(line);
}

// An index outside the list gives an empty string. Callers lean on this when they look around a
// line without checking, as with at - 2 for the FANOUT test or ListCount() - 2 when END is the
// only line.
std::string RTSTRGDS::Line(int32_t i) const {
  return i >= 0 && i < List_Batch.ListCount() ? List_Batch.List(i) : std::string();
}

// A write outside the list is dropped, so a remembered line number that no longer fits cannot add
// or damage a line.
void RTSTRGDS::SetLine(int32_t i, const std::string& text) {
  if (i >= 0 && i < List_Batch.ListCount()) List_Batch.SetList(i, text);
}

void RTSTRGDS::RenderLayerLines() {
  // The loop below removes the old sub-lines by their blank in column 6. A section line has its
  // first letter there, so removal stops at the next section.
  const int32_t at = Selected();
  while (at + 1 < List_Batch.ListCount() && rt::Mid(Line(at + 1), 6, 1) == " ") List_Batch.RemoveItem(at + 1);
  const std::vector<std::string> lines = LayerLines(WorkingLayers());
  // Each line goes in one place further down than the last, which keeps the order of LayerLines:
  // with LAYERS at 3, the new lines land at 4, 5, 6 and so on.
  for (size_t k = 0; k < lines.size(); ++k) List_Batch.AddItem(lines[k], at + 1 + static_cast<int32_t>(k));
  SetWorkingLayers(RouterLayers());
  // Selecting the LAYERS line again can lead back to EditLayers through the list's Click.
  // EditLayers holds the mode at -1 while it calls this method, which ends that second call.
  List_Batch.SetListIndex(at);
}

int32_t RTSTRGDS::ParseLayerLines() {
  StrategyLayers layers;
  // Needs a selected line: the index is cast to size_t, so -1 would turn into a huge number.
  // RouterLayers is handed in beside the lines, and the result goes to the working arrays for the
  // dialog to show.
  const int32_t count = SetupLayers(Lines(), static_cast<size_t>(Selected()), RouterLayers(), layers);
  SetWorkingLayers(layers);
  return count;
}

void RTSTRGDS::HideFrames() {
  // A new editor frame must be added to this list, or it would stay visible on top of or beneath
  // the next one shown.
  for (rt::Frame* f :
       {&F_MainCommandActive, &F_DEVCommandActive, &F_NETCommandActive, &F_DIRECTIONCommandActive,
        &F_TYPECommandActive, &F_VIACommandActive, &F_REDUCECommandActive, &F_DIRFANCommandActive,
        &F_DIMFANCommandActive, &F_SHORTCommandActive, &F_TERFANCommandActive, &F_COSTCommandActive,
        &Fram_Clearan, &F_WIDTHVIACommandActive})
    f->SetVisible(false);
}

// Hides every frame, then shows the one that fits the selected line. Command lines are tested
// first; otherwise the three letters from column 6 name the section. Sub-lines are blank there and
// fall through to the tests at the end, which either use the PMD or SMD word or move the selection
// up one line, repeating through Click until a section line is reached.
void RTSTRGDS::ShowEditorForLine() {
  const int32_t at = Selected();
  if (at < 0) return;
  HideFrames();
  const std::string line = Line(at);
  if (IsCommandLine(line)) {
    F_MainCommandActive.SetVisible(true);
    // The insert buttons stay hidden until ChooseCommand puts a command in the view, because
    // InsertCommand takes its command from this caption.
    Lab_SelectedCommandView.SetCaption("");
    ComBut_InsertBefore.SetVisible(false);
    ComBut_InsertAfter.SetVisible(false);
    // END closes the list and cannot be deleted; DeleteCommand checks the same thing again.
    ComBut_DeleteCommand.SetVisible(line != "END");
    return;
  }
  const std::string section = rt::Mid(line, 6, 3);
  if (section == "WID") {
    ShowWidthAndVia(at);
  } else if (section == "CLE") {
    ShowClearance(line);
  } else if (section == "LAY") {
    EditLayers();
  } else if (section == "DEV") {
    ShowDeviation(line);
  } else if (section == "DIR") {
    if (Line(at - 2) == "FANOUT") {
      ShowFanoutDirection(line);
    } else {
      ShowRouteDirection(at);
    }
  } else if (section == "SHA") {
    ShowShared(line);
  } else if (section == "TER") {
    ShowTerminal(line);
  } else if (section == "DIS") {
    ShowDistances(line);
  } else if (section == "TRA") {
    ShowCost(line);
  } else if (section == "NET") {
    ShowNets(at);
  } else if (section == "RED") {
    ShowReduce(line);
  } else if (section == "TYP") {
    ShowPadTypes(at);
  } else if (section == "VIA") {
    // A via cost line has COST from column 11, while a via count line has its value already in
    // column 10.
    if (rt::Mid(line, 11, 4) == "COST") {
      ShowCost(line);
    } else {
      ShowViaCount(line);
    }
  } else if (rt::Mid(line, 11, 3) == "PMD") {
    // The pad type editor needs the number of the section line. PMD is one line below it and SMD
    // two, so the offset is taken off here and the selection stays on the line clicked.
    ShowPadTypes(at - 1);
  } else if (rt::Mid(line, 11, 3) == "SMD") {
    ShowPadTypes(at - 2);
  } else if (at >= 2) {
    // A sub-line leads to the section line above it.
    List_Batch.SetListIndex(at - 1);
  }
}

// The layer dialog on the SETUP's layers; its Accept rewrites the lines.
void RTSTRGDS::EditLayers() {
  // Stops re-entry: rewriting the lines below selects the LAYERS line again, which would otherwise
  // open a second dialog.
  if (StrategyLayerMode() == -1) return;
  StrategyLayerMode() = -1;
  // The dialog edits the working arrays, so they must hold this SETUP's layers before it opens.
  // The accepted flag is cleared as well, so that an earlier Accept cannot be mistaken for this
  // one.
  ParseLayerLines();
  StrategyLayersAccepted() = 0;
  ShowFormModal(rt::Default<RTWLayer>());
  if (StrategyLayersAccepted() == -1) {
    RenderLayerLines();
    StrategyLayersAccepted() = 0;
  } else {
    // Cancelled: the working arrays hold the router's settings again.
    SetWorkingLayers(RouterLayers());
  }
  StrategyLayerMode() = 0;
}

void RTSTRGDS::ChooseCommand() {
  const int32_t i = List_ListOfCommands.ListIndex();
  if (i < 0) return;
  Lab_SelectedCommandView.SetCaption(List_ListOfCommands.List(i));
  ComBut_InsertBefore.SetVisible(true);
  // Nothing may follow END, so on that line only inserting before it is offered.
  ComBut_InsertAfter.SetVisible(Line(Selected()) != "END");
}

// MITER stands only directly before END, and once: true (reported) when
// inserting it before line `next` is refused.
bool RTSTRGDS::RefuseMiter(int32_t next) {
  // An existing MITER can only be the last line but one, so a single look suffices: in a list of
  // 10 lines that is index 8, with END at 9.
  if (Line(List_Batch.ListCount() - 2) == "MITER") {
    ShowRouterMessage(kTwoMiters, "");
    return true;
  }
  if (Line(next) != "END") {
    ShowRouterMessage(kMiterNotLast, "");
    return true;
  }
  return false;
}

void RTSTRGDS::InsertBefore() {
  const int32_t b = Selected();
  if (b < 0) return;
  // Inserting here would push a command between MITER and END. The test covers every command,
  // whereas RefuseMiter covers only a new MITER.
  if (b > 0 && Line(b - 1) == "MITER") {
    ShowRouterMessage(kMiterNotLast, "");
    return;
  }
  InsertCommand(b, true);
}

void RTSTRGDS::InsertAfter() {
  const int32_t a = Selected();
  if (a < 0) return;
  if (Line(a) == "MITER") {
    ShowRouterMessage(kMiterNotLast, "");
    return;
  }
  // The loop below steps over the command's own lines, which start with a blank, and stops at the
  // next command or END. For a command at 4 with three lines under it, the new one goes in at 8.
  int32_t c = a + 1;
  while (c < List_Batch.ListCount() && rt::Left(Line(c), 1) == " ") ++c;
  InsertCommand(c, false);
}

void RTSTRGDS::InsertCommand(int32_t at, bool before) {
  const std::optional<int32_t> code = CommandOfLine(Lab_SelectedCommandView.Caption());
  // A caption that names no command ends the insertion before the list is changed.
  if (!code) return;
  if (*code == kStrategyMiter && RefuseMiter(at)) return;
  const std::vector<std::string> lines = NewCommandLines(*code, before);
  for (size_t k = 0; k < lines.size(); ++k) List_Batch.AddItem(lines[k], at + static_cast<int32_t>(k));
  // Selects the new command's own line, not its last parameter line.
  List_Batch.SetListIndex(at);
}

void RTSTRGDS::DeleteCommand() {
  const int32_t at = Selected();
  if (at < 0 || Line(at) == "END") return;
  // The index does not move, because each removal pulls the next line up into its place. The loop
  // takes the command's indented lines and stops at the next command. END is always left behind,
  // so the index is still valid for the selection afterwards.
  List_Batch.RemoveItem(at);
  while (at < List_Batch.ListCount() && rt::Left(Line(at), 1) == " ") List_Batch.RemoveItem(at);
  List_Batch.SetListIndex(at);
}

}  // namespace layrt
