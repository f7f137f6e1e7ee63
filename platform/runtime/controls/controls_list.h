// List boxes and combo boxes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/controls/controls_common.h"

namespace rt {

// The common base of list boxes, combo boxes and the file system lists.
class ListControl : public Control {
  RT_APPEARANCE
 public:
  using Control::Control;
  bool Focusable() const override { return true; }
  bool Windowed() const override { return true; }

  void AddItem(std::string item, int32_t index = -1);
  void RemoveItem(int32_t index);
  void Clear();
  std::string List(int32_t i) const;
  void SetList(int32_t i, std::string s);
  int32_t ListCount() const {
    LoadFormOnTouch();
    return static_cast<int32_t>(l_.items.size());
  }
  int32_t ListIndex() const {
    LoadFormOnTouch();
    return l_.listIndex;
  }
  void SetListIndex(int32_t i);
  int32_t NewIndex() const {
    LoadFormOnTouch();
    return l_.newIndex;
  }
  int32_t ItemData(int32_t i) const;
  void SetItemData(int32_t i, int32_t v);
  int32_t TopIndex() const {
    LoadFormOnTouch();
    return l_.topIndex;
  }
  void SetTopIndex(int32_t i);
  bool Selected(int32_t i) const;
  void SetSelected(int32_t i, bool v);
  int32_t SelCount() const;
  bool Sorted() const {
    LoadFormOnTouch();
    return l_.sorted;
  }
  void SetSorted(bool v) {
    LoadFormOnTouch();
    l_.sorted = v;
  }
  virtual std::string Text() const;
  const std::vector<int32_t>& TabStops() const { return l_.tabStops; }
  void SetTabStops(std::vector<int32_t> stops) { l_.tabStops = std::move(stops); }

  Event<> Click{this, "Click"};
  Event<>* ClickEvent() override { return &Click; }
  RT_DBLCLICK_EVENT
  RT_KEY_EVENTS
  RT_FOCUS_EVENTS

  // --- for the runtime
  struct Item {
    std::string text;
    int32_t data = 0;
    bool selected = false;
  };
  const std::vector<Item>& RawItems() const { return l_.items; }
  int32_t RawListIndex() const { return l_.listIndex; }
  std::string RawText() const;
  // A choice made by the user: the text as in code, then Click, also for
  // the item already chosen.
  virtual void UserChoose(int32_t index);
  int32_t FindItem(std::string_view text) const;  // exact, else ignoring case; -1
  // Orders names as a sorted list orders its items.
  static void SortLikeList(std::vector<std::string>& names);
  void KeyAction(int16_t& keyCode, int16_t shift) override;
  bool CharAction(int16_t keyAscii) override;
  void SaveDesign() override;
  void RestoreDesign() override;
  void CopyFrom(const Control& o) override;

 protected:
  // Sets the current item; returns whether it changed. No event.
  virtual bool SetCurrent(int32_t i);
  virtual bool IsCombo() const { return false; }
  virtual void Cleared() {}
  void CheckIndex(int32_t i, int32_t error) const;
  struct L {
    std::vector<Item> items;
    int32_t listIndex = -1;
    int32_t newIndex = -1;
    int32_t topIndex = 0;
    bool sorted = false;
    std::vector<int32_t> tabStops;
  } l_, lDesign_;
};

class ListBox : public ListControl {
 public:
  using ListControl::ListControl;
  const char* Kind() const override { return "ListBox"; }
  int16_t MultiSelect() const {
    LoadFormOnTouch();
    return multiSelect_;
  }
  void SetMultiSelect(int16_t v) {
    LoadFormOnTouch();
    multiSelect_ = v;
  }
  int16_t Columns() const {
    LoadFormOnTouch();
    return columns_;
  }
  void SetColumns(int16_t v) {
    LoadFormOnTouch();
    columns_ = v;
  }
  RT_MOUSE_EVENTS
  // A user click on item i with the shift state (multi-select rules).
  void UserSelect(int32_t i, int16_t shift);

 private:
  int16_t multiSelect_ = 0;
  int16_t columns_ = 0;
  int32_t anchor_ = -1;
};

class ComboBox : public ListControl {
 public:
  using ListControl::ListControl;
  const char* Kind() const override { return "ComboBox"; }
  int16_t Style() const {
    LoadFormOnTouch();
    return style_;
  }
  void SetStyle(int16_t v) {
    LoadFormOnTouch();
    style_ = v;
  }
  std::string Text() const override;
  void SetText(std::string s);
  Event<> Change{this, "Change"};
  bool CharAction(int16_t keyAscii) override;
  void SaveDesign() override;
  void RestoreDesign() override;
  // The user selected the whole text: the next typed character replaces it.
  void SelectAllText() { replaceOnType_ = true; }

 protected:
  bool SetCurrent(int32_t i) override;
  bool IsCombo() const override { return true; }
  void Cleared() override { text_.clear(); }

 private:
  void TakeText(std::string s);
  int16_t style_ = 0;
  std::string text_;
  std::string textDesign_;
  bool replaceOnType_ = false;
};

}  // namespace rt
