/*
 * Lets the user choose the nets that get fanouts and edit twelve parameters for each. Opening the
 * form loads the shared list FanoutNets() and sorts the nets into two list boxes. Choosing a net
 * on the right sets current_, and a click in the grid sets row_ and opens the editor that suits
 * the row. The editor's result is written through the row's member pointer, and ShowFanoutRecord
 * then closes the editor and refreshes the grid. Because current_ is an index into the shared
 * list, it must be reset whenever records are removed.
 */
#include "layout/automation/dialogs/laysfout.h"

#include <vector>

#include "frame/dialog_routines.h"
#include "frame/dialog_wiring.h"
#include "frame/messages.h"
#include "frame/startup_defaults.h"
#include "frame/system_tables.h"
#include "frame/text_routines.h"
#include "layout/automation/fanout/fanout_net_store.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/user/user.h"

namespace layed {

namespace {

constexpr int32_t kRows = 12;
constexpr double kMaxLength = kFanoutMaxLength;
constexpr double kMaxGap = kFanoutMaxGap;

// List picks from fixed entries, Width offers the line width table but also takes typed text, and
// Text takes a typed length.
enum class Editor { List, Width, Text };

// The value is what the record stores, not the position in the list: "Any" is the fourth direction
// but is stored as 8. An entry with an empty tag is shown untranslated.
struct Entry {
  const char* text;
  const char* tag;
  int32_t value;
};

const std::vector<Entry> kSides = {{"Component ", "14255", 2}, {"Solder ", "14256", 29}};
const std::vector<Entry> kViaNumbers = {{"#1", "", 1}, {"#2", "", 2}, {"#3", "", 3}, {"#4", "", 4},
                                        {"#5", "", 5}, {"#6", "", 6}, {"#7", "", 7}};
const std::vector<Entry> kYesNo = {{"No", "99938", 0}, {"Yes", "991426", 1}};
const std::vector<Entry> kDirections = {
    {"Outward", "14257", 1}, {"Inwards", "14258", 2}, {"In & Outward", "14259", 4}, {"Any", "14260", 8}};

// The parameter rows 1..12: caption, the record's field, how it is edited
// (list entries, or the largest length a typed value may have).
struct ParamRow {
  const char* caption;
  const char* tag;
  int32_t FanoutNetRecord::*field;
  Editor editor;
  const std::vector<Entry>* entries;
  double limit;
};

// The empty first element makes the index equal to the grid row, whose row 0 is the header. The
// order matters beyond the captions: ShowFanoutRecord fills rows 1 to 8 before the via update and
// the lengths from row 9 after it.
const ParamRow kParamRows[kRows + 1] = {
    {},
    {"Side", "14243", &FanoutNetRecord::side, Editor::List, &kSides, 0},
    {"Width", "14244", &FanoutNetRecord::width, Editor::Width, nullptr, kMaxLength},
    {"Airgap inside Copper Pour", "14245", &FanoutNetRecord::airgapInside, Editor::Text, nullptr, kMaxGap},
    {"Airgap outside Copper Pour", "14246", &FanoutNetRecord::airgapOutside, Editor::Text, nullptr, kMaxGap},
    {"Via Padstack number", "14247", &FanoutNetRecord::viaNumber, Editor::List, &kViaNumbers, 0},
    {"Vias inside Copper Pour", "14248", &FanoutNetRecord::viasInside, Editor::List, &kYesNo, 0},
    {"Vias outside Copper Pour", "14249", &FanoutNetRecord::viasOutside, Editor::List, &kYesNo, 0},
    {"Escape direction", "14250", &FanoutNetRecord::escapeDirection, Editor::List, &kDirections, 0},
    {"Min. length", "14251", &FanoutNetRecord::minLength, Editor::Text, nullptr, kMaxLength},
    {"Max. length", "14252", &FanoutNetRecord::maxLength, Editor::Text, nullptr, kMaxLength},
    {"Check for conflicts", "14253", &FanoutNetRecord::checkConflicts, Editor::List, &kYesNo, 0},
    {"Clearance", "14254", &FanoutNetRecord::clearance, Editor::Text, nullptr, kMaxGap},
};

std::string EntryText(const Entry& e) { return *e.tag != 0 ? frame::GetMessageText(e.text, e.tag) : e.text; }

// The list entry of a value; a side other than 2 is the solder side.
int32_t EntryIndex(const ParamRow& row, int32_t value) {
  const std::vector<Entry>& entries = *row.entries;
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i].value == value) return static_cast<int32_t>(i);
  // For the other lists an unknown value gives -1: a direction of 3 shows as empty text and opens
  // the list with no entry selected.
  return row.entries == &kSides ? 1 : -1;
}

std::string ShownValue(int32_t r, const FanoutNetRecord& record) {
  const ParamRow& row = kParamRows[r];
  const int32_t value = record.*row.field;
  if (row.editor != Editor::List) return frame::FormatLength(value);
  if (row.entries == &kYesNo) return frame::GetYesNoText(value);
  const int32_t i = EntryIndex(row, value);
  return i < 0 ? std::string() : EntryText((*row.entries)[static_cast<size_t>(i)]);
}

// A typed length in database units; -1 for a text that is no plain number
// (a unit symbol after it allowed), which would read as 0.
double TypedLengthOrNone(const std::string& text) {
  // -1 lies below the lower bound of both callers, so such a text ends in a beep. A typed 0 is a
  // number and passes in ApplyFanoutValueText, but not in TakeWidth.
  if (!frame::IsPlainLength(text, frame::UnitLabel())) return -1;
  return frame::TypedLength(text);
}

int32_t NetNamed(const std::string& name) { return OM_FindName(DB_NetMap(), name.c_str()); }

int32_t RecordOf(int32_t net) {
  const std::vector<FanoutNetRecord>& nets = FanoutNets();
  for (size_t i = 0; i < nets.size(); ++i)
    if (nets[i].net == net) return static_cast<int32_t>(i);
  return -1;
}

int32_t AppendRecord(int32_t net) {
  FanoutNetRecord record;
  SetFanoutDefaults(record);
  // The net is set after the defaults so that they cannot overwrite it. The push below may move
  // the list's storage, so no reference to a record may be kept across this call.
  record.net = net;
  FanoutNets().push_back(record);
  return static_cast<int32_t>(FanoutNets().size()) - 1;
}

}  // namespace

LAYSFOUT::LAYSFOUT() : rt::Form("LAYSFOUT") {
  SetBorderStyle(3);
  SetControlBox(false);
  SetMinButton(false);
  SetMaxButton(false);
  SetKeyPreview(true);
  Move(0, 0, 9000, 6300);
  // The three value editors share one place in the parameter frame, so at most one of them may be
  // visible at a time.
  frame::PlaceControls({
      {F_NetSelFrame(0), "", "", 120, 120, 2400, 5160},
      {F_Nets(0), "", "", 240, 420, 2160, 4700},
      {F_AddDelete(0), "->", "", 2640, 1800, 600, 375},
      {F_AddDelete(1), "<-", "", 2640, 2400, 600, 375},
      {F_NetSelFrame(1), "", "", 3360, 120, 2400, 5160},
      {F_Nets(1), "", "", 3480, 420, 2160, 4700},
      {F_ParamFrame, "", "", 5880, 120, 3000, 5160},
      {F_Fparams, "", "", 60, 300, 2880, 3600},
      {F_Prompt, "", "", 60, 4020, 2880, 255},
      {F_Value, "", "", 60, 4320, 2880, 315},
      {F_ValueCombo, "", "", 60, 4320, 2880, 315},
      {F_ValueList, "", "", 60, 4320, 2880, 315},
      {F_Accept, "Accept", "99177", 5880, 5400, 1400, 375},
      {F_Cancel, "Cancel", "99388", 7480, 5400, 1400, 375},
  });
  for (int32_t k = 0; k <= 1; ++k) {
    F_Nets(k).SetSorted(true);
    F_Nets(k).SetMultiSelect(2);
  }
  // TakeWidth reads the text of this box, so it has to accept typing; TakeListEntry needs just the
  // index of the other.
  F_ValueCombo.SetStyle(0);
  F_ValueList.SetStyle(2);
  F_Prompt.SetBackColor(0xFF0000);
  F_Prompt.SetForeColor(0x00FFFF);
  for (rt::Control* c : std::initializer_list<rt::Control*>{&F_Prompt, &F_Value, &F_ValueCombo, &F_ValueList})
    c->SetVisible(false);
  F_Cancel.SetCancel(true);
  frame::ConnectModalDialog(
      *this,
      [this] {
        // The grid must have its rows and columns before LoadFanoutDialog writes captions into
        // them.
        SetupFanoutForm();
        LoadFanoutDialog();
      },
      [] {});
  F_AddDelete.On(&rt::CommandButton::Click, [this](int16_t k) { MoveNets(k); });
  // Click belongs to the base class ListControl, so its member pointer is cast to one of ListBox,
  // the control type of the array. The index test skips a click that comes with nothing selected,
  // as after SetListIndex(-1).
  F_Nets.On(static_cast<rt::Event<> rt::ListBox::*>(&rt::ListControl::Click), [this](int16_t k) {
    if (k == 1 && F_Nets(1).ListIndex() >= 0) SelectFanoutNet(F_Nets(1).List(F_Nets(1).ListIndex()));
  });
  F_Fparams.Click.connect([this] { OpenFanoutEditor(); });
  F_ValueList.Click.connect([this] { TakeListEntry(); });
  F_ValueCombo.Click.connect([this] { TakeWidth(); });
  frame::ConnectTypedField(F_ValueCombo, typed_, [this] { TakeWidth(); });
  frame::ConnectTypedField(F_Value, typed_, [this] { ApplyFanoutValueText(); });
  F_Accept.Click.connect([this] {
    SaveFanoutNets(FanoutNets());
    Hide();
  });
  // Cancel skips the save but undoes nothing in FanoutNets(): edits already made stay in the list
  // in memory.
  F_Cancel.Click.connect([this] { Hide(); });
}

void LAYSFOUT::SetupFanoutForm() {
  SetCaption(frame::GetMessageText("Fanout Autogeneration Setup", "14261"));
  F_NetSelFrame(0).SetCaption(frame::GetMessageText("Select Net:", "14262"));
  F_NetSelFrame(1).SetCaption(frame::GetMessageText("Generate Fanouts for Nets:", "14263"));
  F_Fparams.SetCols(2);
  F_Fparams.SetRows(kRows + 1);
  // The new widths are multiples of the present ones, so running this twice on one form could
  // widen the columns again. ShowFanoutSetupDialog builds a new form for each showing.
  F_Fparams.SetColWidth(0, F_Fparams.ColWidth(0) * 4);
  F_Fparams.SetColWidth(1, F_Fparams.ColWidth(1) * 2);
  for (int32_t c = 0; c <= 1; ++c) F_Fparams.SetFixedAlignment(c, 2);
  F_Fparams.SetTextMatrix(0, 0, frame::GetMessageText("Parameter", "14264"));
  F_Fparams.SetTextMatrix(0, 1, frame::GetMessageText("Value", "14265"));
  F_Fparams.SetColAlignment(0, 0);
  F_Fparams.SetColAlignment(1, 1);
}

void LAYSFOUT::LoadFanoutDialog() {
  LoadFanoutNets(FanoutNets());
  ClearFanoutGrid();
  FillFanoutNetLists();
}

void LAYSFOUT::ClearFanoutGrid() {
  F_ParamFrame.SetCaption("");
  for (int32_t r = 1; r <= kRows; ++r) {
    F_Fparams.SetTextMatrix(r, 0, frame::GetMessageText(kParamRows[r].caption, kParamRows[r].tag));
    F_Fparams.SetTextMatrix(r, 1, "");
  }
  // With no current record OpenFanoutEditor refuses to open, so a cleared grid cannot be edited.
  current_ = -1;
}

void LAYSFOUT::FillFanoutNetLists() {
  for (int32_t k = 0; k <= 1; ++k) F_Nets(k).Clear();
  const int32_t map = DB_NetMap();
  int32_t cursor = OM_GetFirst(map);
  // The same search call starts and continues the walk, with the cursor holding the place. An id
  // of 0 ends it; a negative id is skipped without ending it.
  for (int32_t id = OM_SearchMask(map, cursor, 0, 0); id != 0; id = OM_SearchMask(map, cursor, 0, 0)) {
    if (id <= 0) continue;
    F_Nets(RecordOf(id) >= 0 ? 1 : 0).AddItem(frame::ReadCString(O_GetName(N_Net(id))));
  }
  for (int32_t k = 0; k <= 1; ++k) F_Nets(k).SetListIndex(-1);
}

// A name no longer in the design moves between the lists without a record.
void LAYSFOUT::MoveNets(int32_t k) {
  rt::ListBox& from = F_Nets(k);
  rt::ListBox& to = F_Nets(1 - k);
  std::vector<FanoutNetRecord>& nets = FanoutNets();
  // The index moves on only past an item that stays. With A and B selected in A, B, C, removing A
  // at 0 brings B to 0, and stepping on would miss it.
  for (int32_t i = 0; i < from.ListCount();) {
    if (!from.Selected(i)) {
      ++i;
      continue;
    }
    const std::string name = from.List(i);
    from.RemoveItem(i);
    to.AddItem(name);
    const int32_t net = NetNamed(name);
    if (net == 0) continue;
    const int32_t record = RecordOf(net);
    // The record test keeps a net from getting two records, of which RecordOf would find just the
    // first.
    if (k == 0 && record < 0) AppendRecord(net);
    if (k == 1 && record >= 0) nets.erase(nets.begin() + record);
  }
  // Erasing a record shifts those after it, so current_ could now name another net's record;
  // clearing the grid resets it.
  ClearFanoutGrid();
  for (int32_t j = 0; j <= 1; ++j) F_Nets(j).SetListIndex(-1);
}

void LAYSFOUT::SelectFanoutNet(const std::string& name) {
  const int32_t net = NetNamed(name);
  if (net == 0) return;
  F_ParamFrame.SetCaption(frame::GetMessageText("Fanout parameters for Net: ", "14266") + name + " ");
  current_ = RecordOf(net);
  // A name can stand in the right list without a record, so one with default values is made for it
  // here.
  if (current_ < 0) current_ = AppendRecord(net);
  ShowFanoutRecord();
}

// The via fields follow the record's via type and side before the lengths
// show, so lengths raised to half the via pad size show at once.
void LAYSFOUT::ShowFanoutRecord() {
  // The editors' accepted and rejected values both end here, so after a beep the stored value is
  // shown again. current_ must be a valid index: -1 cast to size_t would reach far outside the
  // list.
  FanoutNetRecord& record = FanoutNets()[static_cast<size_t>(current_)];
  for (int32_t r = 1; r <= 8; ++r) F_Fparams.SetTextMatrix(r, 1, ShownValue(r, record));
  UpdateFanoutViaFields(record);
  for (int32_t r = 9; r <= kRows; ++r) F_Fparams.SetTextMatrix(r, 1, ShownValue(r, record));
  for (rt::Control* c : std::initializer_list<rt::Control*>{&F_Prompt, &F_Value, &F_ValueCombo, &F_ValueList})
    c->SetVisible(false);
  EnableChoice(true);
}

// While a value is edited only its editor can be used.
void LAYSFOUT::EnableChoice(bool on) {
  // Accept and Cancel are in this list too, so the dialog's buttons cannot close it while a value
  // is half typed. The editors themselves are left out.
  for (rt::Control* c : std::initializer_list<rt::Control*>{&F_Fparams, &F_NetSelFrame(0), &F_NetSelFrame(1),
                                                            &F_Nets(0), &F_Nets(1), &F_AddDelete(0),
                                                            &F_AddDelete(1), &F_Accept, &F_Cancel})
    c->SetEnabled(on);
}

void LAYSFOUT::OpenFanoutEditor() {
  if (F_Fparams.Row() == 0 || current_ < 0) return;
  // Kept for the methods that take the value, which find the field and its limit by this row.
  row_ = F_Fparams.Row();
  for (rt::Control* c : std::initializer_list<rt::Control*>{&F_Prompt, &F_Value, &F_ValueCombo, &F_ValueList})
    c->SetVisible(false);
  EnableChoice(false);
  F_Prompt.SetCaption(F_Fparams.TextMatrix(row_, 0));
  typed_ = false;
  switch (kParamRows[row_].editor) {
    case Editor::Width: OpenFanoutWidthEditor(); break;
    case Editor::Text: OpenFanoutTextEditor(); break;
    case Editor::List: OpenFanoutListEditor(); break;
  }
}

void LAYSFOUT::OpenFanoutListEditor() {
  const ParamRow& row = kParamRows[row_];
  F_ValueList.Clear();
  for (const Entry& e : *row.entries) F_ValueList.AddItem(EntryText(e));
  const int32_t i = EntryIndex(row, FanoutNets()[static_cast<size_t>(current_)].*row.field);
  // Selecting the shown value is no choice of the user's.
  opening_ = true;
  F_ValueList.SetListIndex(i);
  opening_ = false;
  F_Prompt.SetVisible(true);
  F_ValueList.SetVisible(true);
}

void LAYSFOUT::OpenFanoutWidthEditor() {
  F_ValueCombo.Clear();
  // The entries must stay in table order and complete, as TakeWidth uses the chosen index to read
  // the same table.
  for (int32_t width : frame::Tables().lineWidthList) F_ValueCombo.AddItem(frame::FormatLength(width));
  opening_ = true;
  F_ValueCombo.SetText(frame::FormatLength(FanoutNets()[static_cast<size_t>(current_)].width));
  opening_ = false;
  F_Prompt.SetVisible(true);
  F_ValueCombo.SetVisible(true);
}

void LAYSFOUT::OpenFanoutTextEditor() {
  F_Value.SetText(frame::FormatLength(FanoutNets()[static_cast<size_t>(current_)].*kParamRows[row_].field));
  F_Prompt.SetVisible(true);
  F_Value.SetVisible(true);
}

void LAYSFOUT::TakeListEntry() {
  const int32_t i = F_ValueList.ListIndex();
  if (i < 0 || current_ < 0 || opening_) return;
  const ParamRow& row = kParamRows[row_];
  // The list was filled from these entries in order, so its index picks the value to store.
  FanoutNets()[static_cast<size_t>(current_)].*row.field = (*row.entries)[static_cast<size_t>(i)].value;
  ShowFanoutRecord();
}

// A chosen entry stands for its listed width itself, not its rounded text.
void LAYSFOUT::TakeWidth() {
  if (current_ < 0 || opening_) return;
  typed_ = false;
  const int32_t i = F_ValueCombo.ListIndex();
  const std::string text = F_ValueCombo.Text();
  // The index counts only while the text still equals that entry; text typed over a chosen width
  // is read as a length of its own.
  const double v = i >= 0 && i < 16 && text == F_ValueCombo.List(i)
                       ? frame::Tables().lineWidthList[static_cast<size_t>(i)]
                       : TypedLengthOrNone(text);
  // A width that rounds to no whole unit would be stored as 0: a trace of no
  // copper, and a record the next load leaves out.
  if (v > 0 && v <= kMaxLength && rt::ClampLng(v) > 0)
    FanoutNets()[static_cast<size_t>(current_)].width = rt::ClampLng(v);
  else
    rt::Beep();
  ShowFanoutRecord();
}

void LAYSFOUT::ApplyFanoutValueText() {
  if (current_ < 0) return;
  typed_ = false;
  const double v = TypedLengthOrNone(F_Value.Text());
  // The bounds come from the row being edited, and both ends are allowed. The value is rounded to
  // whole units only after it has passed.
  if (v >= 0 && v <= kParamRows[row_].limit)
    FanoutNets()[static_cast<size_t>(current_)].*kParamRows[row_].field = rt::ClampLng(v);
  else
    rt::Beep();
  ShowFanoutRecord();
}

void ShowFanoutSetupDialog() {
  LAYSFOUT form;
  frame::ShowModalDialog(form);
}

}  // namespace layed
