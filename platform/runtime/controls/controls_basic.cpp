// Text boxes, buttons, check and option buttons.
#include <algorithm>

#include "platform/runtime/basic/errors.h"
#include "platform/runtime/controls/controls_basic.h"

namespace rt {

// ---------------------------------------------------------------------------
// TextBox

void TextBox::SetText(std::string s) {
  // Equal text returns before anything is touched, so the selection survives and Change stays
  // silent. New text resets the selection first because old offsets could lie past the end of a
  // shorter string.
  LoadFormOnTouch();
  if (s == p_.text) return;
  p_.text = std::move(s);
  p_.selStart = 0;
  p_.selLength = 0;
  Change.raise();
}

void TextBox::SetSelStart(int32_t v) {
  LoadFormOnTouch();
  if (v < 0) Raise(380);
  // Clamps to the text length, so 9 in "hello" puts the caret at 5. The selection length is
  // cleared as well, so callers set SelStart before SelLength.
  p_.selStart = std::min<int32_t>(v, static_cast<int32_t>(p_.text.size()));
  p_.selLength = 0;
}

void TextBox::SetSelLength(int32_t v) {
  LoadFormOnTouch();
  if (v < 0) Raise(380);
  // Limits the selection to what follows selStart: with "hello", start 3 and a request for 10, the
  // length becomes 2.
  p_.selLength = std::min<int32_t>(v, static_cast<int32_t>(p_.text.size()) - p_.selStart);
}

std::string TextBox::SelText() const {
  LoadFormOnTouch();
  return p_.text.substr(static_cast<size_t>(p_.selStart), static_cast<size_t>(p_.selLength));
}

// Edits a copy so the old text remains for the comparison. Replacing the two characters at offset
// 1 of "abcd" with "X" gives "aXd" and caret 2. Text and caret are both updated before Change is
// raised, so a handler sees a consistent state and may edit again.
void TextBox::ReplaceSelection(std::string_view s) {
  std::string t = p_.text;
  t.replace(static_cast<size_t>(p_.selStart), static_cast<size_t>(p_.selLength), s);
  int32_t caret = p_.selStart + static_cast<int32_t>(s.size());
  bool changed = t != p_.text;
  p_.text = std::move(t);
  p_.selStart = caret;
  p_.selLength = 0;
  if (changed) Change.raise();
}

void TextBox::SetSelText(std::string s) {
  LoadFormOnTouch();
  // Goes straight to the replacement, so neither locked nor maxLength applies here, unlike in
  // TypeText.
  ReplaceSelection(s);
}

void TextBox::TypeText(std::string_view s) {
  if (p_.locked) return;
  if (p_.maxLength > 0) {
    // The selected characters are about to go, so they count as free room: limit 6, 5 characters
    // and 2 selected leave 3. Longer input is cut to fit, not refused.
    int32_t room = p_.maxLength - static_cast<int32_t>(p_.text.size()) + p_.selLength;
    if (room <= 0) return;
    s = s.substr(0, static_cast<size_t>(room));
  }
  ReplaceSelection(s);
}

void TextBox::KeyAction(int16_t& keyCode, int16_t) {
  int32_t len = static_cast<int32_t>(p_.text.size());
  switch (keyCode) {
    case 46:  // Delete
      if (p_.locked) return;
      // With nothing selected, the character after the caret becomes the selection, so one
      // replacement covers both cases. At the end of the text nothing changes and no Change is
      // raised.
      if (p_.selLength == 0 && p_.selStart < len) p_.selLength = 1;
      ReplaceSelection("");
      break;
    case 37:
      p_.selStart = std::max(0, p_.selStart - 1);
      p_.selLength = 0;
      break;
    case 39:
      // A selection collapses to its end; without one the caret moves one character on, at most to
      // the end of the text.
      p_.selStart = std::min(len, p_.selStart + p_.selLength + (p_.selLength ? 0 : 1));
      p_.selLength = 0;
      break;
    case 36:
      p_.selStart = 0;
      p_.selLength = 0;
      break;
    case 35:
      p_.selStart = len;
      p_.selLength = 0;
      break;
    default: break;
  }
}

bool TextBox::CharAction(int16_t keyAscii) {
  if (keyAscii == 8) {
    if (p_.locked) return true;
    // Selects the character before the caret: caret 2 in "abc" becomes start 1, length 1, which
    // removes "b". At offset 0 nothing is removed.
    if (p_.selLength == 0 && p_.selStart > 0) {
      --p_.selStart;
      p_.selLength = 1;
    }
    ReplaceSelection("");
    return true;
  }
  if (keyAscii == 13 || keyAscii == 10) {
    if (!p_.multiLine) return false;
    // Either code inserts a two-character line break, which uses two characters of maxLength.
    TypeText("\r\n");
    return true;
  }
  if (keyAscii < 32) return false;
  TypeText(std::string(1, static_cast<char>(keyAscii)));
  return true;
}

// ---------------------------------------------------------------------------
// CommandButton

void CommandButton::SetDefault(bool v) {
  LoadFormOnTouch();
  // Clears the flag on all command buttons of the form, this one included, before setting it here,
  // so at most one holds it. Passing false affects this button alone.
  if (v)
    for (Control* c : OwnerForm().AllControls())
      if (auto* b = dynamic_cast<CommandButton*>(c)) b->p_.isDefault = false;
  p_.isDefault = v;
}

void CommandButton::SetCancel(bool v) {
  LoadFormOnTouch();
  if (v)
    for (Control* c : OwnerForm().AllControls())
      if (auto* b = dynamic_cast<CommandButton*>(c)) b->p_.isCancel = false;
  p_.isCancel = v;
}

void CommandButton::SetValue(bool v) {
  LoadFormOnTouch();
  // The value is not stored; true acts as a click and false does nothing.
  if (v) Click.raise();
}

bool CommandButton::CharAction(int16_t keyAscii) {
  if (keyAscii == 32 || keyAscii == 13) {
    Click.raise();
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// CheckBox, OptionButton

void CheckBox::SetValue(int32_t v) {
  LoadFormOnTouch();
  if (v < 0 || v > 2) Raise(380);
  // Assigning the current value raises no Click. Otherwise the value is stored first, so the
  // handler reads the new state.
  if (v == p_.value) return;
  p_.value = static_cast<int16_t>(v);
  Click.raise();
}

// Turns 0 into 1, and both 1 and 2 into 0, so a press never produces 2. Raising Click is left to
// the caller, as in CharAction.
void CheckBox::UserPress() { p_.value = p_.value == 0 ? 1 : 0; }

bool CheckBox::CharAction(int16_t keyAscii) {
  if (keyAscii != 32) return false;
  UserPress();
  Click.raise();
  return true;
}

// Looks only at the children of the same container, so option buttons in different containers are
// independent. Writing the field directly means the released buttons raise no Click.
void OptionButton::ReleaseOthers() {
  for (Control* c : ContainerObject()->Children())
    if (auto* o = dynamic_cast<OptionButton*>(c))
      if (o != this) o->p_.value = false;
}

void OptionButton::SetValue(bool v) {
  LoadFormOnTouch();
  if (!v) {
    // Clearing raises no Click and selects no other button, so a group can end up with none
    // chosen.
    p_.value = false;
    return;
  }
  if (p_.value) return;
  ReleaseOthers();
  p_.value = true;
  Click.raise();
}

void OptionButton::UserPress() {
  ReleaseOthers();
  p_.value = true;
}

bool OptionButton::CharAction(int16_t keyAscii) {
  if (keyAscii != 32) return false;
  UserPress();
  // Raised even if the button was already selected, whereas SetValue stays silent in that case.
  Click.raise();
  return true;
}

}  // namespace rt
