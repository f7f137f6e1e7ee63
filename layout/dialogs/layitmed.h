// The item property window: one graphic item of the design (line, triangle,
// rectangle, circle, arc or text) as a grid of names and values. Every
// accepted value is written into the design at once and its state kept in
// an undo list; Undo steps back one change, Cancel back to the state at
// activation. The layout editor's LAYITMED and the post-processor's
// POSTITMED are one form over each library's parameter set.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/kernel_records.h"
#include "platform/runtime/controls/controls_basic.h"
#include "platform/runtime/controls/controls_grid.h"
#include "platform/runtime/controls/controls_list.h"
#include "platform/runtime/forms/forms.h"

namespace layed {

// What the window reads and writes of its library. The item itself is read
// into the library's CurrentItem() (a text also into ItemEdit().currentText).
struct ItemEditorParams {
  int32_t* ownerSymbol = nullptr;  // the symbol whose item array holds the item
  int32_t* itemIndex = nullptr;    // follows a text made anew
  bool* refreshOnActivate = nullptr;
  // Reads item `index` of `symbol` into the current-item state; error 0 when read.
  std::function<void(int32_t& error, int32_t symbol, int32_t index, std::string& text)> readItem;
  std::function<int32_t()> unit;      // 0 inch, 1 millimetre
  std::function<int32_t()> editMode;  // 1, 2: no layer list; 5: layers 2..29
  std::string widthFormat;            // the "LWidth" cell; "" the unit's format
  std::string textSizeFormat;         // the "Txtsize" cell; "" the unit's format
  std::string widthListFormat;        // the line-width list; "" the unit's format
  std::function<void(rt::ListControl&)> fillTextSizes;
  std::function<void(const std::string& word)> bitmapMailbox;  // the main window's F_Bitm
  std::function<void(bool enabled)> enableUnitMenu;
  std::function<void(rt::Form& window)> placeWindow;  // after the column widths are set
  bool rehighlightOnUndo = false;
  std::function<void()> afterCancel;
  bool showOnLoad = false;  // the window shows itself when loaded
};

class LAYITMED : public rt::Form {
 public:
  explicit LAYITMED(std::string name = "LAYITMED");

  rt::MSGrid F_GD{this, "F_GD"};
  rt::TextBox F_TXT{this, "F_TXT"};
  rt::ListBox F_Tsize{this, "F_Tsize"};
  rt::CommandButton F_UNDO{this, "F_UNDO"};
  rt::CommandButton F_Cncl{this, "F_Cncl"};

  // Set by the opener before the window loads.
  ItemEditorParams params;

  // The activation's work when the refresh flag is set: a new undo list
  // from the item as it stands, the grid filled.
  void RefreshFromItem();
  // The row values as the grid shows them (row 0 unused).
  const std::vector<std::string>& RowValues() const { return rowValues_; }
  size_t UndoEntries() const { return undo_.size(); }

 private:
  struct UndoEntry {
    ItemRecord item;
    ItemRecord textRecord;
    std::string text;
  };

  void Form_Load();
  void Form_Unload();
  void F_GD_Click();
  void F_Tsize_Click();
  void F_TXT_KeyPress(int16_t& key);
  void F_UNDO_Click();
  void F_Cncl_Click();

  void BuildItemPropertyGrid();
  void ArrangeBelowGrid();
  void PreparePropertyEditor();
  void CommitPropertyEdit(const std::string& typed);
  bool ValidateItemValue(const std::string& row, double& value) const;
  void ApplyItemProperty();
  void RecordItemUndoEntry(bool clear);
  void UndoLastItemEdit();

  // Replaces the current text item by one made from the record and text:
  // the new item first, the old one removed only when it exists; false
  // (nothing changed) when the new one cannot be made.
  bool RemakeText(const ItemRecord& record, const std::string& text);
  std::string RowName(int32_t row) const;
  double UnitFactor() const;
  std::string FormatLength(double value, const std::string& format) const;
  bool IsFixedText() const;  // a text whose flags word is 2, 4 or 8

  int32_t editedKind_ = 0;
  std::vector<std::string> rowValues_;
  std::vector<std::string> writtenValues_;  // the rows as last shown or written
  int32_t editedRow_ = 0;
  // The row whose values the list was filled with (0 none): the grid's
  // arrow keys move the current row without filling the list anew.
  int32_t listRow_ = 0;
  bool gridReady_ = false;
  bool edited_ = false;
  std::string currentText_;
  std::string pendingText_;
  int32_t pendingTextSize_ = 0;
  bool textSizeChosen_ = false;
  int32_t pendingLayer_ = 0;
  // The line-width table entry chosen from the list, written as it is: the
  // list shows it rounded to the display unit.
  std::optional<int32_t> chosenWidth_;
  std::vector<UndoEntry> undo_;
};

// The post-processor's name of the same form.
class POSTITMED : public LAYITMED {
 public:
  POSTITMED() : LAYITMED("POSTITMED") {}
};

// The layout editor's parameter set over the Copper mode's item target
// (symbol, item index and the refresh-on-activate flag).
ItemEditorParams LayoutItemEditorParams(int32_t* ownerSymbol, int32_t* itemIndex, bool* refreshOnActivate);
// The layout editor's window shown non-modally (loaded once) and topmost; a
// shown window reads the item anew when the refresh flag is set.
void ShowItemEditDialog(const ItemEditorParams& params);
void UnloadItemEditDialog();

// The post-processor's window: loaded over the parameter set given (it
// shows itself); unloaded.
void LoadPostItemEditDialog(const ItemEditorParams& params);
void UnloadPostItemEditDialog();

}  // namespace layed
