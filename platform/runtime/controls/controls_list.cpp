// List boxes and combo boxes.
#include <algorithm>

#include "platform/runtime/basic/basic.h"
#include "platform/runtime/basic/errors.h"
#include "platform/runtime/controls/controls_list.h"

namespace rt {

namespace {
// Sorted lists compare bytes with a..z folded to upper case.
int CompareSorted(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // Going through unsigned char makes bytes from 128 up sort after ASCII; as plain char they
    // could be negative and sort first.
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 32);
    if (x != y) return x < y ? -1 : 1;
  }
  // With an equal common part the shorter text comes first: "ab" stands before "ABC".
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}
}  // namespace

void ListControl::SortLikeList(std::vector<std::string>& names) {
  // The sort is stable, so names that differ only in the case of a..z keep the order they came in.
  std::stable_sort(names.begin(), names.end(),
                   [](const std::string& a, const std::string& b) { return CompareSorted(a, b) < 0; });
}

// The caller picks the error number: RemoveItem raises 5, the indexed properties raise 381.
void ListControl::CheckIndex(int32_t i, int32_t error) const {
  if (i < 0 || i >= static_cast<int32_t>(l_.items.size())) Raise(error);
}

void ListControl::AddItem(std::string item, int32_t index) {
  LoadFormOnTouch();
  int32_t n = static_cast<int32_t>(l_.items.size());
  int32_t pos;
  // A sorted list ignores the index argument and finds the place itself, before the first item
  // that is greater. Equal items therefore stay in order of arrival: "b" added to "A", "B", "C"
  // goes to position 2.
  if (l_.sorted) {
    pos = n;
    for (int32_t i = 0; i < n; ++i)
      if (CompareSorted(l_.items[static_cast<size_t>(i)].text, item) > 0) {
        pos = i;
        break;
      }
  } else if (index == -1) {
    pos = n;
  } else {
    // An index equal to n is allowed and appends; any other position outside the list raises error
    // 5.
    if (index < 0 || index > n) Raise(5);
    pos = index;
  }
  l_.items.insert(l_.items.begin() + pos, Item{std::move(item)});
  l_.newIndex = pos;
  // Keeps the same item current when the new one lands at or before it. With listIndex 2 and pos 1
  // it becomes 3; with listIndex -1 nothing moves, since pos is at least 0.
  if (l_.listIndex >= pos) ++l_.listIndex;
}

void ListControl::RemoveItem(int32_t index) {
  LoadFormOnTouch();
  CheckIndex(index, 5);
  l_.items.erase(l_.items.begin() + index);
  // Removing the current item leaves none current, and removing an earlier one shifts the index
  // down with its item. Neither case raises Click.
  if (l_.listIndex == index)
    l_.listIndex = -1;
  else if (l_.listIndex > index)
    --l_.listIndex;
  if (l_.newIndex >= static_cast<int32_t>(l_.items.size())) l_.newIndex = -1;
}

void ListControl::Clear() {
  LoadFormOnTouch();
  l_.items.clear();
  l_.listIndex = -1;
  l_.newIndex = -1;
  l_.topIndex = 0;
  // A hook called once the list is empty; ComboBox uses it to clear its text.
  Cleared();
}

std::string ListControl::List(int32_t i) const {
  LoadFormOnTouch();
  // Reading outside the list gives an empty string, while SetList raises error 381 for the same
  // index.
  if (i < 0 || i >= static_cast<int32_t>(l_.items.size())) return {};
  return l_.items[static_cast<size_t>(i)].text;
}

void ListControl::SetList(int32_t i, std::string s) {
  LoadFormOnTouch();
  CheckIndex(i, 381);
  l_.items[static_cast<size_t>(i)].text = std::move(s);
}

// Virtual, because ComboBox must bring its text along. Callers use the result to raise Click only
// on a real change.
bool ListControl::SetCurrent(int32_t i) {
  bool changed = i != l_.listIndex;
  l_.listIndex = i;
  return changed;
}

void ListControl::SetListIndex(int32_t i) {
  LoadFormOnTouch();
  // -1 is accepted and means no current item.
  if (i < -1 || i >= static_cast<int32_t>(l_.items.size())) Raise(380);
  if (SetCurrent(i)) Click.raise();
}

int32_t ListControl::ItemData(int32_t i) const {
  LoadFormOnTouch();
  CheckIndex(i, 381);
  return l_.items[static_cast<size_t>(i)].data;
}

void ListControl::SetItemData(int32_t i, int32_t v) {
  LoadFormOnTouch();
  CheckIndex(i, 381);
  l_.items[static_cast<size_t>(i)].data = v;
}

void ListControl::SetTopIndex(int32_t i) {
  LoadFormOnTouch();
  // 0 is accepted even for an empty list, where no index is in range.
  if (i < 0 || (i >= static_cast<int32_t>(l_.items.size()) && i != 0)) Raise(380);
  l_.topIndex = i;
}

static bool MultiSelecting(const ListControl& l) {
  // Only a ListBox can select several items, so combo boxes and other lists always get false here.
  auto* lb = dynamic_cast<const ListBox*>(&l);
  return lb && lb->MultiSelect() != 0;
}

bool ListControl::Selected(int32_t i) const {
  LoadFormOnTouch();
  CheckIndex(i, 381);
  // Without multiple selection the per-item flags are not consulted: the current item is the
  // selected one.
  if (!MultiSelecting(*this)) return i == l_.listIndex;
  return l_.items[static_cast<size_t>(i)].selected;
}

void ListControl::SetSelected(int32_t i, bool v) {
  LoadFormOnTouch();
  CheckIndex(i, 381);
  // Here selecting means making the item current, and deselecting has an effect only on the item
  // that is current. Click follows only if the current item changed.
  if (!MultiSelecting(*this)) {
    if (v && SetCurrent(i)) Click.raise();
    if (!v && l_.listIndex == i && SetCurrent(-1)) Click.raise();
    return;
  }
  auto& item = l_.items[static_cast<size_t>(i)];
  if (item.selected == v) return;
  item.selected = v;
  // The item becomes current even when it was just deselected, so a Click handler finds in
  // ListIndex the item that was touched.
  l_.listIndex = i;
  Click.raise();
}

int32_t ListControl::SelCount() const {
  LoadFormOnTouch();
  if (!MultiSelecting(*this)) return l_.listIndex >= 0 ? 1 : 0;
  return static_cast<int32_t>(
      std::count_if(l_.items.begin(), l_.items.end(), [](auto& it) { return it.selected; }));
}

std::string ListControl::RawText() const {
  if (l_.listIndex < 0 || l_.listIndex >= static_cast<int32_t>(l_.items.size())) return {};
  return l_.items[static_cast<size_t>(l_.listIndex)].text;
}

std::string ListControl::Text() const {
  LoadFormOnTouch();
  return RawText();
}

// Two full passes, so an exact match further down beats an earlier one that differs in case: with
// "ABC", "abc" a search for "abc" gives 1.
int32_t ListControl::FindItem(std::string_view text) const {
  for (size_t i = 0; i < l_.items.size(); ++i)
    if (l_.items[i].text == text) return static_cast<int32_t>(i);
  for (size_t i = 0; i < l_.items.size(); ++i)
    if (UCase(l_.items[i].text) == UCase(text)) return static_cast<int32_t>(i);
  return -1;
}

void ListControl::UserChoose(int32_t index) {
  SetCurrent(index);
  Click.raise();
}

void ListControl::KeyAction(int16_t& keyCode, int16_t) {
  int32_t n = static_cast<int32_t>(l_.items.size());
  // Leaves early so that n - 1 below is a valid index.
  if (n == 0) return;
  int32_t to = l_.listIndex;
  // With no current item, 38 and 40 both lead to item 0: max(0, -2) and min(n - 1, 0). Other keys
  // leave the list alone.
  switch (keyCode) {
    case 38: to = std::max(0, l_.listIndex - 1); break;
    case 40: to = std::min(n - 1, l_.listIndex + 1); break;
    case 36: to = 0; break;
    case 35: to = n - 1; break;
    default: return;
  }
  if (SetCurrent(to)) Click.raise();
}

bool ListControl::CharAction(int16_t keyAscii) {
  // Codes below 32 are reported as not handled; from 32 up the result is true even if no item
  // matches.
  if (keyAscii < 32) return false;
  int32_t n = static_cast<int32_t>(l_.items.size());
  std::string key = UCase(std::string(1, static_cast<char>(keyAscii)));
  for (int32_t k = 1; k <= n; ++k) {
    // The search starts after the current item and wraps, reaching the current one last. With 3
    // items and item 1 current it visits 2, 0, 1, so repeating a key steps through the items with
    // that first letter.
    int32_t i = ((l_.listIndex < 0 ? -1 : l_.listIndex) + k) % n;
    const std::string& t = l_.items[static_cast<size_t>(i)].text;
    if (!t.empty() && UCase(t.substr(0, 1)) == key) {
      if (SetCurrent(i)) Click.raise();
      return true;
    }
  }
  return true;
}

void ListControl::SaveDesign() {
  Control::SaveDesign();
  // The whole state is copied, items and current index included, so RestoreDesign brings back
  // everything in one assignment.
  lDesign_ = l_;
  SaveAppearance();
}
void ListControl::RestoreDesign() {
  Control::RestoreDesign();
  l_ = lDesign_;
  RestoreAppearance();
}
void ListControl::CopyFrom(const Control& o) {
  Control::CopyFrom(o);
  if (auto* k = dynamic_cast<const ListControl*>(&o)) {
    l_ = k->l_;
    a_ = k->a_;
  }
}

// ---------------------------------------------------------------------------

void ListBox::UserSelect(int32_t i, int16_t shift) {
  // The caller must pass an existing item, as i is used without a range check in the branches for
  // multiple selection. Click is raised at the end in every case, even if the selection stayed the
  // same.
  auto& items = l_.items;
  if (multiSelect_ == 0) {
    SetCurrent(i);
  } else if (multiSelect_ == 1 || (shift & 2)) {
    items[static_cast<size_t>(i)].selected = !items[static_cast<size_t>(i)].selected;
    l_.listIndex = i;
    anchor_ = i;
  } else if ((shift & 1) && anchor_ >= 0 && anchor_ < static_cast<int32_t>(items.size())) {
    // Selects exactly the range between anchor and item and clears the rest. With anchor 5 and i
    // 2, items 2 to 5 are selected. The anchor stays put, so a further range click starts from 5
    // again.
    int32_t lo = std::min(anchor_, i), hi = std::max(anchor_, i);
    for (int32_t k = 0; k < static_cast<int32_t>(items.size()); ++k)
      items[static_cast<size_t>(k)].selected = k >= lo && k <= hi;
    l_.listIndex = i;
  } else {
    // A plain click drops the earlier selection and sets the anchor for a later range.
    for (auto& it : items) it.selected = false;
    items[static_cast<size_t>(i)].selected = true;
    l_.listIndex = i;
    anchor_ = i;
  }
  Click.raise();
}

// ---------------------------------------------------------------------------

std::string ComboBox::Text() const {
  LoadFormOnTouch();
  return text_;
}

bool ComboBox::SetCurrent(int32_t i) {
  // The base sets the index first; the text then follows the new item. With -1 only style 2 loses
  // its text, the other styles keep what was typed.
  bool changed = ListControl::SetCurrent(i);
  if (i >= 0)
    text_ = l_.items[static_cast<size_t>(i)].text;
  else if (style_ == 2)
    text_.clear();
  return changed;
}

// A new text of an editable combo: the current item is the first equal to it
// ignoring case (no Click), then Change.
void ComboBox::TakeText(std::string s) {
  text_ = std::move(s);
  // The index is set directly and not through SetCurrent, which would replace the typed text by
  // the item's own spelling.
  l_.listIndex = -1;
  for (size_t k = 0; k < l_.items.size(); ++k)
    if (UCase(l_.items[k].text) == UCase(text_)) {
      l_.listIndex = static_cast<int32_t>(k);
      break;
    }
  Change.raise();
}

void ComboBox::SetText(std::string s) {
  LoadFormOnTouch();
  // Style 2 takes only texts that are in the list, ignoring case, else error 383. The choice goes
  // through SetListIndex, so it raises Click on a change and no Change event.
  if (style_ == 2) {
    int32_t i = -1;
    for (size_t k = 0; k < l_.items.size() && i < 0; ++k)
      if (UCase(l_.items[k].text) == UCase(s)) i = static_cast<int32_t>(k);
    if (i < 0) Raise(383);
    SetListIndex(i);
    return;
  }
  if (s == text_) return;
  TakeText(std::move(s));
}

bool ComboBox::CharAction(int16_t keyAscii) {
  if (style_ == 2) return ListControl::CharAction(keyAscii);
  // After SelectAllText typing starts from an empty text, so code 8 then removes everything
  // instead of one character.
  std::string t = replaceOnType_ ? std::string() : text_;
  if (keyAscii == 8) {
    if (!replaceOnType_ && !t.empty()) t.pop_back();
  } else if (keyAscii >= 32) {
    t += static_cast<char>(keyAscii);
  } else {
    return false;
  }
  replaceOnType_ = false;
  // Code 8 on an empty text changes nothing and so raises no Change, yet the key counts as
  // handled.
  if (t != text_) TakeText(std::move(t));
  return true;
}

void ComboBox::SaveDesign() {
  ListControl::SaveDesign();
  // The text is saved apart from the list state because an edited text need not belong to any
  // item.
  textDesign_ = text_;
}
void ComboBox::RestoreDesign() {
  ListControl::RestoreDesign();
  text_ = textDesign_;
  replaceOnType_ = false;
}

}  // namespace rt
