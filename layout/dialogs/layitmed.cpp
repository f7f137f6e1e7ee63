/*
 * Shows one item of a symbol as a grid of named values and writes accepted edits back at once.
 * RefreshFromItem reads the item, starts the undo history and fills the grid; a click on a row
 * then offers the edit box, the list or a direct toggle. An edit goes into `rowValues_`, from
 * which ApplyItemProperty rebuilds the record, stores it and appends an undo entry. `params` must
 * be set before the form is shown, since the item is found through its pointers. While
 * `gridReady_` is false, list choices and box commits are ignored.
 */
#include "layout/dialogs/layitmed.h"

#include <cmath>
#include <utility>

#include "frame/dialog_wiring.h"
#include "frame/messages.h"
#include "frame/startup_defaults.h"
#include "frame/system_tables.h"
#include "frame/text_routines.h"
#include "frame/window_services.h"
#include "layout/data/editor_links.h"
#include "layout/data/item_groups.h"
#include "layout/data/items.h"
#include "layout/data/text_blocks.h"
#include "layout/editing/command_state.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/user/user.h"
#include "platform/runtime/win32/win32.h"

namespace layed {

namespace {

constexpr int16_t kEnter = 13;
constexpr int16_t kBackspace = 8;
constexpr int32_t kNameWidth = 1000;
constexpr int32_t kValueWidth = 1800;
constexpr int32_t kGap = 60;
constexpr double kLargestLength = 220000000.0;
constexpr int32_t kFilled = 16;
constexpr int32_t kLayerBits = 0x60;
constexpr int32_t kCopperMode = 5;
constexpr int32_t kFirstLayoutTextSize = 16;  // size k is entry 16 + k

// The names stand in grid order and must match both the values BuildItemPropertyGrid pushes and
// the field numbers ApplyItemProperty reads: for a line, StartX is row 1 and LWidth row 5, with
// Layer added as row 6.
struct KindRows {
  const char* caption;
  const char* names;  // then "Layer"
};
// Kinds 1..6; element 0 unused.
constexpr KindRows kKinds[] = {
    {"", ""},
    {"LINE", "StartX,StartY,dEndX,dEndY,LWidth"},
    {"TRIANGLE ", "VtxAx,VtxAy,dVtxBx,dVtxBy,dVtxCx,dVtxCy,Filled,LWidth"},
    {"RECTANGLE", "PosX,PosY,SizeX,SizeY,Rot,Filled,LWidth"},
    {"CIRCLE ", "Centx,Centy,Radius,Filled,LWidth"},
    {"ARC ", "Centx,Centy,Radius,AngleA,AngleB,LWidth"},
    {"TEXT ", "Xpos,Ypos,Rot,Text,Txtsize"},
};
constexpr const char* kFixedTextNames = "Xpos,Ypos,Rot,Txtsize";

bool IsKind(int32_t kind) { return kind >= KRN_ITEM_LINE && kind <= KRN_ITEM_TEXT; }
bool IsAngleRow(const std::string& name) { return name == "Rot" || name == "AngleA" || name == "AngleB"; }
std::string Angle(int32_t milliDegrees) { return rt::Trim(rt::CStr(milliDegrees / 1000.0)); }
std::string Filled(const ItemRecord& r) { return r.style == kFilled ? "True" : "False"; }
int32_t Whole(double v) { return rt::CLng(v); }
int32_t AngleOf(double degrees) { return G_AngleAdj(Whole(degrees * 1000.0)); }
uint8_t FillOf(const std::string& field) { return rt::UCase(rt::Trim(field)) == "TRUE" ? kFilled : 0; }

}  // namespace

LAYITMED::LAYITMED(std::string name) : rt::Form(std::move(name)) {
  SetCaption("Properties");
  SetTag("991084");
  SetBorderStyle(1);
  SetControlBox(false);
  SetMinButton(false);
  SetMaxButton(false);
  SetKeyPreview(true);
  Move(0, 0, 3090, 4200);
  frame::PlaceControls({
      {F_GD, nullptr, "", 60, 60, 2880, 2400},
      {F_TXT, nullptr, "", 60, 2520, 2880, 315},
      {F_Tsize, nullptr, "", 60, 2880, 2880, 720},
      {F_UNDO, "Undo", "991358", 60, 3660, 1380, 360},
      {F_Cncl, "Cancel", "99388", 1560, 3660, 1380, 360},
  });
  F_GD.SetCols(2);
  F_GD.SetFixedCols(1);
  F_GD.SetFixedRows(1);
  F_TXT.SetVisible(false);
  F_Tsize.SetVisible(false);
  F_UNDO.SetEnabled(false);
  Load.connect([this] { Form_Load(); });
  Unload.connect([this](int16_t&) { Form_Unload(); });
  // Only a raised flag refreshes; plain reactivation must keep the undo history, which
  // RefreshFromItem starts anew.
  Activate.connect([this] {
    if (params.refreshOnActivate != nullptr && *params.refreshOnActivate) RefreshFromItem();
  });
  frame::ConnectHelpKey(*this);
  F_GD.Click.connect([this] { F_GD_Click(); });
  F_GD.KeyPress.connect([this](int16_t& key) {
    if (key == kEnter) F_GD_Click();
  });
  F_GD.KeyDown.connect([this](int16_t&, int16_t) { F_GD.SetCol(1); });
  F_Tsize.Click.connect([this] { F_Tsize_Click(); });
  F_TXT.GotFocus.connect([this] { edited_ = false; });
  F_TXT.KeyDown.connect([this](int16_t&, int16_t) { edited_ = true; });
  F_TXT.KeyPress.connect([this](int16_t& key) { F_TXT_KeyPress(key); });
  // Only a key press in the box marks it edited, so passing through it commits nothing; a commit
  // lowers the mark, so Enter followed by leaving applies the value once.
  F_TXT.LostFocus.connect([this] {
    if (edited_) CommitPropertyEdit(F_TXT.Text());
  });
  F_UNDO.Click.connect([this] { F_UNDO_Click(); });
  F_Cncl.Click.connect([this] { F_Cncl_Click(); });
}

void LAYITMED::Form_Load() {
  frame::SetupForm(*this);
  F_GD.SetColWidth(0, kNameWidth);
  F_GD.SetColWidth(1, kValueWidth);
  if (params.placeWindow) params.placeWindow(*this);
  // The cells hold text in the display unit and are converted back with the factor in force at the
  // time, so the unit must not change while the window is open.
  if (params.enableUnitMenu) params.enableUnitMenu(false);
  if (params.showOnLoad) Show(0);
}

void LAYITMED::Form_Unload() {
  F_TXT.SetText("");
  undo_.clear();
  if (params.enableUnitMenu) params.enableUnitMenu(true);
}

// Takes up a newly chosen item. RecordItemUndoEntry comes before the grid because it reads the
// item the grid is built from, and its entry is the state Cancel returns to. Needs a non-null
// `refreshOnActivate`, which it lowers so that the next activation does not refresh again.
void LAYITMED::RefreshFromItem() {
  SetCaption(frame::GetMessageText("Properties in ", "991085") + (params.unit() == 1 ? "mm" : "Inch"));
  *params.refreshOnActivate = false;
  edited_ = false;
  gridReady_ = false;
  RecordItemUndoEntry(true);
  editedKind_ = CurrentItem().kind;
  BuildItemPropertyGrid();
  F_TXT.SetText("");
  F_Tsize.Clear();
  F_UNDO.SetEnabled(false);
}

double LAYITMED::UnitFactor() const { return frame::Defaults().unitFactor[params.unit() == 1 ? 1 : 0]; }

// With a factor of 1, 250000 database units come out as 2.5. An empty `format` stands for the
// display unit's own.
std::string LAYITMED::FormatLength(double value, const std::string& format) const {
  const std::string& unitFormat = frame::Formats().unitFormat[params.unit() == 1 ? 1 : 0];
  return rt::Trim(rt::Format(value / 100000.0 * UnitFactor(), format.empty() ? unitFormat : format));
}

// Compares the whole status, so 1026, which is 1024 + 2, is not fixed here: such a text gets a
// Text row, and CommitPropertyEdit turns a new string down.
bool LAYITMED::IsFixedText() const {
  const int32_t flags = ItemEdit().currentText.status;
  return editedKind_ == KRN_ITEM_TEXT && (flags == 2 || flags == 4 || flags == 8);
}

std::string LAYITMED::RowName(int32_t row) const { return F_GD.TextMatrix(row, 0); }

void LAYITMED::BuildItemPropertyGrid() {
  if (!IsKind(editedKind_)) return;
  const ItemRecord& r = CurrentItem();
  const auto length = [this](double v) { return FormatLength(v, ""); };
  // The empty first element stands for the header row, so an index into `v`, and later
  // `rowValues_`, is also the grid row.
  std::vector<std::string> v{"", length(r.x), length(r.y)};
  switch (editedKind_) {
    case KRN_ITEM_LINE: v.insert(v.end(), {length(r.shape1), length(r.shape2)}); break;
    case KRN_ITEM_TRIANGLE:
      v.insert(v.end(), {length(r.shape1), length(r.shape2), length(r.shape3), length(r.shape4), Filled(r)});
      break;
    case KRN_ITEM_RECTANGLE:
      v.insert(v.end(), {length(r.shape1), length(r.shape2), Angle(r.rotation), Filled(r)});
      break;
    case KRN_ITEM_CIRCLE: v.insert(v.end(), {length(r.shape1), Filled(r)}); break;
    case KRN_ITEM_ARC: v.insert(v.end(), {length(r.shape1), Angle(r.shape2), Angle(r.shape3)}); break;
    default:
      v.push_back(Angle(ItemEdit().currentText.rotation));
      if (!IsFixedText()) v.push_back(currentText_);
      break;
  }
  if (editedKind_ == KRN_ITEM_TEXT) {
    v.push_back(FormatLength(6.0 * ItemEdit().currentText.shape2, params.textSizeFormat));
  } else {
    v.push_back(FormatLength(r.width, params.widthFormat));
  }
  // The low five bits are the layer, so the index stays within 0..31: 0x63 gives layer 3.
  v.push_back(frame::LayerTable()[static_cast<size_t>(r.layerByte & 0x1F)].Name);
  for (std::string& s : v) s = rt::Trim(s);
  const int32_t rows = static_cast<int32_t>(v.size());
  F_GD.SetRows(rows);
  F_GD.Move(F_GD.Left(), F_GD.Top(), F_GD.Width(), F_GD.RowHeight(1) * (rows + 1) + 220);
  ArrangeBelowGrid();
  const bool fixedText = IsFixedText();
  F_GD.SetTextMatrix(0, 0, "ID");
  F_GD.SetTextMatrix(0, 1, fixedText ? currentText_ : kKinds[editedKind_].caption);
  for (int32_t row = 1; row < rows; ++row) F_GD.SetTextMatrix(row, 1, v[static_cast<size_t>(row)]);
  frame::SplitCommaList(fixedText ? kFixedTextNames : kKinds[editedKind_].names);
  const frame::SplitResult& names = frame::Split();
  for (int32_t k = 1; k <= names.Count() && k < rows; ++k)
    F_GD.SetTextMatrix(k, 0, names.texts[static_cast<size_t>(k)]);
  if (names.Count() + 1 < rows) F_GD.SetTextMatrix(names.Count() + 1, 0, "Layer");
  rowValues_ = std::move(v);
  writtenValues_ = rowValues_;
  // On the header row, named ID, PreparePropertyEditor hides both editors and toggles nothing.
  F_GD.SetRow(0);
  PreparePropertyEditor();
  gridReady_ = true;
}

// The edit box and the list below the grid, the buttons at the bottom, the
// window as high as they need.
void LAYITMED::ArrangeBelowGrid() {
  const float top = F_GD.Top() + F_GD.Height() + kGap;
  F_TXT.Move(F_TXT.Left(), top);
  F_Tsize.Move(F_Tsize.Left(), top + F_TXT.Height() + kGap);
  const float buttons = F_Tsize.Top() + F_Tsize.Height() + kGap;
  F_UNDO.Move(F_UNDO.Left(), buttons);
  F_Cncl.Move(F_Cncl.Left(), buttons);
  const float frame = Height() - ScaleHeight();
  Move(Left(), Top(), Width(), buttons + F_UNDO.Height() + kGap + frame);
}

// Chooses the editor for the grid's current row by its name. LWidth gets both box and list unless
// the item is filled, Txtsize and Layer the list only, the other value rows the box. Filled gets
// neither: a click on it flips the value and applies it. The callers lower `gridReady_` first, so
// a Click raised by preselecting a list entry is not taken for a choice.
void LAYITMED::PreparePropertyEditor() {
  const std::string name = RowName(F_GD.Row());
  const int32_t mode = params.editMode ? params.editMode() : 0;
  bool list = false, box = false;
  if (name == "LWidth") {
    if (CurrentItem().style != kFilled) {
      F_Tsize.Clear();
      for (const int32_t width : frame::Tables().lineWidthList)
        F_Tsize.AddItem(FormatLength(width, params.widthListFormat));
      list = box = true;
    }
  } else if (name == "Txtsize") {
    if (params.fillTextSizes) params.fillTextSizes(F_Tsize);
    list = true;
  } else if (name == "Layer") {
    if (mode != 1 && mode != 2) {
      F_Tsize.Clear();
      // Mode 5 lists layers 2 to 29 only, so entry 0 is layer 2 there; F_Tsize_Click adds the same
      // offset.
      const size_t first = mode == kCopperMode ? 2 : 0, last = mode == kCopperMode ? 29 : 31;
      for (size_t n = first; n <= last; ++n) F_Tsize.AddItem(frame::LayerTable()[n].Name);
      list = true;
    }
  } else if (name == "Filled") {
    const int32_t row = F_GD.Row();
    const std::string toggled = F_GD.TextMatrix(row, 1) == "True" ? "False" : "True";
    F_GD.SetTextMatrix(row, 1, toggled);
    rowValues_[static_cast<size_t>(row)] = toggled;
    ApplyItemProperty();
    F_UNDO.SetEnabled(true);
  } else if (name != "ID") {
    box = true;
  }
  F_TXT.SetVisible(box);
  F_Tsize.SetVisible(list);
  listRow_ = list ? F_GD.Row() : 0;
  F_GD.SetCol(1);
  if (!list) return;
  const std::string cell = rt::UCase(F_GD.TextMatrix(F_GD.Row(), 1));
  for (int32_t i = 0; i < F_Tsize.ListCount(); ++i) {
    if (rt::UCase(F_Tsize.List(i)) != cell) continue;
    F_Tsize.SetListIndex(i);
    break;
  }
}

void LAYITMED::F_GD_Click() {
  // Kept because the box may commit on losing focus, when the grid's current row can already be
  // another.
  editedRow_ = F_GD.Row();
  gridReady_ = false;
  PreparePropertyEditor();
  F_TXT.SetText(F_GD.TextMatrix(F_GD.Row(), F_GD.Col()));
  gridReady_ = true;
  if (F_TXT.Visible()) F_TXT.SetFocus();
}

void LAYITMED::F_Tsize_Click() {
  if (!gridReady_ || F_Tsize.ListIndex() < 0 || listRow_ <= 0) return;
  // A choice belongs to the row the list shows the values of, also when the
  // grid's current row has moved on since.
  const int32_t row = listRow_;
  // ApplyItemProperty takes the layer only if the grid's current row is Layer, so the row must be
  // set before it runs.
  F_GD.SetRow(row);
  const std::string entry = F_Tsize.List(F_Tsize.ListIndex());
  F_GD.SetTextMatrix(row, 1, entry);
  rowValues_[static_cast<size_t>(row)] = entry;
  const std::string name = RowName(row);
  if (name == "LWidth") {
    F_TXT.SetText(entry);
    // The exact table value is kept, since the entry's text may have been rounded by its format.
    chosenWidth_ = frame::Tables().lineWidthList[static_cast<size_t>(F_Tsize.ListIndex())];
  } else if (name == "Txtsize") {
    pendingTextSize_ = F_Tsize.ListIndex() + 1;
    textSizeChosen_ = true;
  } else if (name == "Layer") {
    pendingLayer_ = F_Tsize.ListIndex() + (params.editMode && params.editMode() == kCopperMode ? 2 : 0);
  }
  F_GD.SetCol(1);
  ApplyItemProperty();
  F_UNDO.SetEnabled(true);
}

void LAYITMED::F_TXT_KeyPress(int16_t& key) {
  if (key == kEnter) {
    key = 0;
    CommitPropertyEdit(F_TXT.Text());
    return;
  }
  const bool numberCharacter = (key >= '0' && key <= '9') || key == '.' || key == '-' || key == kBackspace;
  if (numberCharacter || RowName(editedRow_) == "Text") return;
  key = 0;
  rt::Beep();
}

// Checks a typed number and, for a length, turns `value` into database units in place: 2.5 at a
// factor of 1 becomes 250000. Angles stay in degrees and may run from -360 to 360. Lengths may
// reach 220000000 units either way, that is 2200 mm, while LWidth and Radius start at 0.
bool LAYITMED::ValidateItemValue(const std::string& row, double& value) const {
  if (row == "Text") return true;
  if (IsAngleRow(row)) return std::fabs(value) <= 360.0;
  value = value / UnitFactor() * 100000.0;
  // A negative radius makes no more sense than a negative width.
  const double lowest = row == "LWidth" || row == "Radius" ? 0.0 : -kLargestLength;
  return value >= lowest && value <= kLargestLength;
}

// Takes the box's text for `editedRow_`. Blank input only beeps. An accepted value goes into the
// cell and `rowValues_`, which is what ApplyItemProperty reads; the converted number serves the
// check alone.
void LAYITMED::CommitPropertyEdit(const std::string& typed) {
  if (!gridReady_) return;
  const std::string trimmed = rt::Trim(typed);
  if (trimmed.empty()) {
    rt::Beep();
    return;
  }
  edited_ = false;
  const int32_t remembered = F_GD.Row();
  F_GD.SetRow(editedRow_);
  const std::string name = RowName(editedRow_);
  if (name == "Text") {
    const int32_t flags = ItemEdit().currentText.status;
    if (flags == 1026 || flags == 1028 || flags == 1032) {
      F_TXT.SetText("");
      F_GD.SetRow(remembered);
      F_GD.SetCol(1);
      return;
    }
    pendingText_ = typed;
  }
  double value = frame::ValLocale(trimmed);
  if ((name != "Text" && !frame::IsPlainNumber(trimmed)) || !ValidateItemValue(name, value)) {
    rt::Beep();
    F_GD.SetCol(1);
    // A refused value leaves the grid on the edited row with the old cell text back in the box.
    F_TXT.SetText(F_GD.TextMatrix(editedRow_, 1));
    return;
  }
  F_GD.SetTextMatrix(editedRow_, 1, typed);
  rowValues_[static_cast<size_t>(editedRow_)] = typed;
  F_GD.SetRow(remembered);
  ApplyItemProperty();
  F_UNDO.SetEnabled(true);
}

// Replaces a text by a new item instead of rewriting it. The new one is made first, so a failure
// there leaves the old in place. Deleting the old moves later entries down: with old 3 and made
// 10, the new text ends at 9. The index is written through `params`, so the opener's variable
// follows.
bool LAYITMED::RemakeText(const ItemRecord& record, const std::string& text) {
  const int32_t symbol = *params.ownerSymbol;
  const int32_t old = *params.itemIndex;
  int32_t error = 0, made = 0;
  CreateItemInOwner(error, kOwnerSymbol, symbol, record, text, made);
  if (error != 0) return false;
  const int32_t items = OwnerItemArray(kOwnerSymbol, symbol);
  if (OA_Delete(items, old) != 0 && old < made) --made;
  *params.itemIndex = made;
  O_Mask(S_SymbolItem(symbol, made), 0, 1);
  return true;
}

// Rebuilds the item from `rowValues_` and stores it. The values are joined and split again so that
// numbers and texts can be read by row number. Geometry is overwritten in place, a text is remade;
// both end in a new undo entry, while an early return adds none.
void LAYITMED::ApplyItemProperty() {
  std::string joined;
  for (size_t row = 1; row < rowValues_.size(); ++row) {
    std::string value = rowValues_[row];
    // A decimal comma would split one value in two and shift the fields behind it: 2,54 has to
    // become 2.54 first.
    const size_t comma = value.find(',');
    if (comma != std::string::npos) value[comma] = '.';
    joined += (row > 1 ? "," : "") + value;
  }
  frame::SplitCommaList(joined);
  const frame::SplitResult fields = frame::Split();
  const double factor = UnitFactor();
  // Field k as a whole number of database units, raw as typed, or its text.
  const auto n = [&](size_t k) {
    return k < fields.values.size() ? Whole(fields.values[k] / factor * 100000.0) : 0;
  };
  const auto raw = [&](size_t k) { return k < fields.values.size() ? fields.values[k] : 0.0; };
  const auto text = [&](size_t k) { return k < fields.texts.size() ? fields.texts[k] : std::string(); };
  const bool layerRow = RowName(F_GD.Row()) == "Layer";
  const auto takeLayer = [&](ItemRecord& r) {
    if (!layerRow) return;
    r.layerByte = static_cast<uint8_t>(pendingLayer_ | kLayerBits);
    // The target layer is switched on, or the moved item could vanish from view.
    frame::LayerTable()[static_cast<size_t>(pendingLayer_ & 0x1F)].Shown = 1;
    frame::ApplyLayerVisibility();
  };
  // Only rows changed since the grid was filled or last written are taken:
  // an unchanged row keeps the item's exact value, which its shown text
  // may have rounded.
  const auto changed = [&](size_t k) {
    return k < rowValues_.size() && (k >= writtenValues_.size() || rowValues_[k] != writtenValues_[k]);
  };
  const auto length = [&](int32_t& field, size_t k) {
    if (changed(k)) field = n(k);
  };
  const auto angle = [&](int32_t& field, size_t k) {
    if (changed(k)) field = AngleOf(raw(k));
  };
  const auto fill = [&](ItemRecord& r, size_t k) {
    if (changed(k)) r.style = FillOf(text(k));
  };
  // Emptied as it is read, so a width picked from the list applies to this edit only.
  const std::optional<int32_t> chosenWidth = std::exchange(chosenWidth_, std::nullopt);
  const auto width = [&](int32_t& field, size_t k) {
    if (chosenWidth) {
      field = *chosenWidth;
    } else {
      length(field, k);
    }
  };
  const int32_t symbol = *params.ownerSymbol;
  int32_t error = 0;
  if (editedKind_ >= KRN_ITEM_LINE && editedKind_ <= KRN_ITEM_ARC) {
    ItemRecord r = CurrentItem();
    length(r.x, 1);
    length(r.y, 2);
    switch (editedKind_) {
      case KRN_ITEM_LINE:
        length(r.shape1, 3);
        length(r.shape2, 4);
        width(r.width, 5);
        break;
      case KRN_ITEM_TRIANGLE:
        length(r.shape1, 3);
        length(r.shape2, 4);
        length(r.shape3, 5);
        length(r.shape4, 6);
        fill(r, 7);
        width(r.width, 8);
        break;
      case KRN_ITEM_RECTANGLE:
        length(r.shape1, 3);
        length(r.shape2, 4);
        angle(r.rotation, 5);
        fill(r, 6);
        width(r.width, 7);
        break;
      case KRN_ITEM_CIRCLE:
        length(r.shape1, 3);
        fill(r, 4);
        width(r.width, 5);
        break;
      default:
        length(r.shape1, 3);
        angle(r.shape2, 4);
        // AngleB is the sweep: 360 is the whole turn, a negative one runs
        // clockwise from the start, as the kernel's arc form has them.
        if (changed(5)) r.shape3 = Whole(raw(5) * 1000.0);
        // Skipped when neither angle changed, so moving or widening an arc leaves its stored
        // angles exact.
        if (changed(4) || changed(5)) G_ArcNormalize(r.shape2, r.shape3);
        width(r.width, 6);
        break;
    }
    takeLayer(r);
    WriteSymbolItem(symbol, *params.itemIndex, r);
    O_Mask(S_SymbolItem(symbol, *params.itemIndex), 0, 1);
    std::string unused;
    params.readItem(error, symbol, *params.itemIndex, unused);
    // A clockwise sweep moves the start: the cells show the arc as stored.
    if (editedKind_ == KRN_ITEM_ARC) {
      const int32_t stored[] = {CurrentItem().shape2, CurrentItem().shape3};
      for (size_t k = 0; k < 2; ++k) {
        rowValues_[4 + k] = Angle(stored[k]);
        F_GD.SetTextMatrix(static_cast<int32_t>(4 + k), 1, rowValues_[4 + k]);
      }
    }
  } else if (editedKind_ == KRN_ITEM_TEXT) {
    params.readItem(error, symbol, *params.itemIndex, currentText_);
    if (error != 0 || currentText_.empty()) return;
    pendingText_ = rt::Trim(pendingText_);
    ItemRecord r = ItemEdit().currentText;
    length(r.x, 1);
    length(r.y, 2);
    angle(r.rotation, 3);
    // A size sets three fields together: size 1 takes entry 17. Without a choice the text keeps
    // its own, whatever the rounded cell shows.
    if (textSizeChosen_) {
      textSizeChosen_ = false;
      const frame::TextSizeEntry& size =
          frame::Tables().textSizeTable[static_cast<size_t>(kFirstLayoutTextSize + pendingTextSize_)];
      r.width = size.C;
      r.shape1 = size.A;
      r.shape2 = size.B;
    }
    takeLayer(r);
    const std::string newText = pendingText_.empty() ? currentText_ : pendingText_;
    r.text = nullptr;
    if (!RemakeText(r, newText)) return;
    params.readItem(error, symbol, *params.itemIndex, currentText_);
    if (error != 0 || currentText_.empty()) return;
    // Cleared so that a later edit of another row does not apply this string again.
    pendingText_.clear();
    currentText_.clear();
  } else {
    return;
  }
  writtenValues_ = rowValues_;
  RecordItemUndoEntry(false);
  if (params.bitmapMailbox) {
    params.bitmapMailbox(" ");
    params.bitmapMailbox("B");
  }
}

// Appends the item's present state; with `clear` it becomes entry 0, the one Cancel restores. The
// text pointers are nulled and the string is kept in the entry itself, so an entry does not depend
// on a text that RemakeText deletes.
void LAYITMED::RecordItemUndoEntry(bool clear) {
  if (clear) undo_.clear();
  int32_t error = 0;
  params.readItem(error, *params.ownerSymbol, *params.itemIndex, currentText_);
  UndoEntry entry;
  editedKind_ = CurrentItem().kind;
  if (IsKind(editedKind_)) {
    entry.item = CurrentItem();
    entry.item.text = nullptr;
    if (editedKind_ == KRN_ITEM_TEXT) {
      entry.textRecord = ItemEdit().currentText;
      entry.textRecord.text = nullptr;
      entry.text = currentText_;
    }
  }
  undo_.push_back(std::move(entry));
}

// The last entry is the present state, so the one before it is restored: of entries 0, 1 and 2,
// entry 1 is written back and 2 dropped. With a single entry, that entry is written again. A text
// is remade from its entry; if that fails, the history is kept.
void LAYITMED::UndoLastItemEdit() {
  if (undo_.empty()) return;
  size_t k = undo_.size() - 1;
  if (k > 0) --k;
  const int32_t symbol = *params.ownerSymbol;
  int32_t error = 0;
  if (IsKind(editedKind_)) {
    const UndoEntry& entry = undo_[k];
    if (editedKind_ != KRN_ITEM_TEXT) {
      CurrentItem() = entry.item;
      WriteSymbolItem(symbol, *params.itemIndex, entry.item);
    } else {
      if (!RemakeText(entry.textRecord, entry.text)) return;
      std::string text;
      params.readItem(error, symbol, *params.itemIndex, text);
      if (error != 0) return;
    }
  }
  params.readItem(error, symbol, *params.itemIndex, currentText_);
  editedKind_ = CurrentItem().kind;
  if (params.rehighlightOnUndo && params.bitmapMailbox) {
    params.bitmapMailbox(" ");
    params.bitmapMailbox("B");
  }
  F_TXT.SetText("");
  undo_.resize(k + 1);
  if (k == 0) F_UNDO.SetEnabled(false);
}

void LAYITMED::F_UNDO_Click() {
  gridReady_ = false;
  UndoLastItemEdit();
  BuildItemPropertyGrid();
}

void LAYITMED::F_Cncl_Click() {
  // Cutting the history to entry 0 makes the undo below go back to the item as first read, over
  // all edits at once.
  if (undo_.size() > 1) undo_.resize(1);
  gridReady_ = false;
  UndoLastItemEdit();
  BuildItemPropertyGrid();
  F_UNDO.SetEnabled(false);
  if (params.afterCancel) params.afterCancel();
}

// Binds the dialog to the layout editor. The pointers are stored, not what they point to, and the
// window is modeless, so the three variables must live as long as it does. The Links callbacks are
// taken as they are now and must be set before.
ItemEditorParams LayoutItemEditorParams(int32_t* ownerSymbol, int32_t* itemIndex, bool* refreshOnActivate) {
  ItemEditorParams p;
  p.ownerSymbol = ownerSymbol;
  p.itemIndex = itemIndex;
  p.refreshOnActivate = refreshOnActivate;
  p.readItem = ReadCurrentItem;
  p.unit = [] { return frame::Startup().displayUnit; };
  p.editMode = [] { return Command().EditMode; };
  p.fillTextSizes = [](rt::ListControl& list) { FillTextSizeList(list); };
  p.bitmapMailbox = Links().bitmapMailbox;
  p.enableUnitMenu = Links().enableUnitMenu;
  p.placeWindow = [](rt::Form& window) {
    win::SetWindowPos(window.hWnd(), win::HWND_TOPMOST, 0, 0, 0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE);
  };
  return p;
}

void ShowItemEditDialog(const ItemEditorParams& params) {
  LAYITMED& form = rt::Default<LAYITMED>();
  form.params = params;
  form.Show(0);
  // Load does not run again for a form that is still loaded, so the topmost state is set here too.
  win::SetWindowPos(form.hWnd(), win::HWND_TOPMOST, 0, 0, 0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE);
  // Skipped if showing the window already activated it and lowered the flag.
  if (params.refreshOnActivate != nullptr && *params.refreshOnActivate) form.RefreshFromItem();
}

void UnloadItemEditDialog() {
  // Asking for existence first avoids creating the form merely to unload it.
  if (rt::Exists<LAYITMED>() && rt::Default<LAYITMED>().Loaded()) rt::Default<LAYITMED>().Unload();
}

// Works like ShowItemEditDialog but does not force the window on top; its placement is left to
// `params.placeWindow`.
void LoadPostItemEditDialog(const ItemEditorParams& params) {
  POSTITMED& form = rt::Default<POSTITMED>();
  form.params = params;
  form.Show(0);
  if (params.refreshOnActivate != nullptr && *params.refreshOnActivate) form.RefreshFromItem();
}

void UnloadPostItemEditDialog() {
  if (rt::Exists<POSTITMED>() && rt::Default<POSTITMED>().Loaded()) rt::Default<POSTITMED>().Unload();
}

}  // namespace layed
