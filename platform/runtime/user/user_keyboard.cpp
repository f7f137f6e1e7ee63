// Keyboard routing: menu shortcuts, KeyPreview, key and character actions,
// the default and cancel buttons, Tab order; the SendKeys notation.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/runtime/basic/basic.h"
#include "platform/runtime/controls/controls_basic.h"
#include "platform/runtime/controls/controls_list.h"
#include "platform/runtime/controls/controls_menu.h"
#include "platform/runtime/forms/forms_internal.h"
#include "platform/runtime/user/user.h"

namespace rt {

namespace {

// Separate bits, so combinations are made with OR: Shift with Ctrl is 3.
constexpr int16_t kShift = 1, kCtrl = 2, kAlt = 4;

// The character a key gives on a United States layout (0: none).
int16_t CharOfKey(int16_t vk, int16_t shift) {
  if (shift & kAlt) return 0;
  bool sh = (shift & kShift) != 0;
  // Letter key codes equal the upper-case ASCII codes. Key 65 gives 97 ('a'), with Shift 65 ('A'),
  // and with Ctrl 65 - 64 = 1, whether or not Shift is held too.
  if (vk >= 65 && vk <= 90) {
    if (shift & kCtrl) return static_cast<int16_t>(vk - 64);
    return static_cast<int16_t>(sh ? vk : vk + 32);
  }
  // Tested before the general Ctrl rule below, which would otherwise turn Ctrl+Enter into no
  // character instead of 10.
  if (vk == 13) return (shift & kCtrl) ? 10 : 13;
  if (shift & kCtrl) return 0;
  // The string is indexed by digit: Shift with key 50 takes position 2, '@'.
  if (vk >= 48 && vk <= 57) return sh ? static_cast<int16_t>(")!@#$%^&*("[vk - 48]) : vk;
  if (vk >= 96 && vk <= 105) return static_cast<int16_t>('0' + vk - 96);
  switch (vk) {
    case 8: return 8;
    case 27: return 27;
    case 32: return 32;
    case 106: return '*';
    case 107: return '+';
    case 109: return '-';
    case 110: return '.';
    case 111: return '/';
    case 186: return sh ? ':' : ';';
    case 187: return sh ? '+' : '=';
    case 188: return sh ? '<' : ',';
    case 189: return sh ? '_' : '-';
    case 190: return sh ? '>' : '.';
    case 191: return sh ? '?' : '/';
    case 192: return sh ? '~' : '`';
    case 219: return sh ? '{' : '[';
    case 220: return sh ? '|' : '\\';
    case 221: return sh ? '}' : ']';
    case 222: return sh ? '"' : '\'';
    default: return 0;
  }
}

struct Stroke {
  int16_t vk;
  int16_t shift;
  int16_t ch;  // the KeyPress character, 0 for none
};

// A character typed as a key stroke.
Stroke StrokeOfChar(unsigned char c) {
  // The letter's case decides the Shift state: 'a' (97) becomes key 65 without Shift, 'A' becomes
  // key 65 with it.
  if (c >= 'a' && c <= 'z') return {static_cast<int16_t>(c - 32), 0, c};
  if (c >= 'A' && c <= 'Z') return {static_cast<int16_t>(c), kShift, c};
  if (c >= '0' && c <= '9') return {static_cast<int16_t>(c), 0, c};
  switch (c) {
    case ' ': return {32, 0, 32};
    // These four map to the numeric pad keys without Shift, so a KeyDown handler sees 106 for '*'
    // and not 56 with Shift.
    case '*': return {106, 0, c};
    case '+': return {107, 0, c};
    case '-': return {109, 0, c};
    case '/': return {111, 0, c};
    case '.': return {190, 0, c};
    case ',': return {188, 0, c};
    case ';': return {186, 0, c};
    case '=': return {187, 0, c};
    case '\'': return {222, 0, c};
    case '[': return {219, 0, c};
    case ']': return {221, 0, c};
    case '\\': return {220, 0, c};
    case '`': return {192, 0, c};
    case '\r': return {13, 0, 13};
    // Tab carries no character; DeliverDown turns the key into a focus move.
    case '\t': return {9, 0, 0};
    default: break;
  }
  static const char* shifted = ")!@#$%^&*(";
  // strchr also matches the terminating zero, so c itself is tested to keep a zero character out.
  // '%' is at position 5 and becomes key 53 with Shift.
  if (const char* p = std::strchr(shifted, c); p && c)
    return {static_cast<int16_t>(48 + (p - shifted)), kShift, c};
  switch (c) {
    case '_': return {189, kShift, c};
    case ':': return {186, kShift, c};
    case '"': return {222, kShift, c};
    case '<': return {188, kShift, c};
    case '>': return {190, kShift, c};
    case '?': return {191, kShift, c};
    case '{': return {219, kShift, c};
    case '}': return {221, kShift, c};
    case '|': return {220, kShift, c};
    case '~': return {192, kShift, c};
    // With key code 0 the focused control gets KeyPress but neither KeyDown nor KeyUp.
    default: return {0, 0, c};  // no key on the layout: the character alone
  }
}

// Event handlers can unload, hide or deactivate the form, so the delivery code asks this after
// raising key events and stops when the form no longer qualifies.
bool StillActive(Form* f) { return f->Loaded() && f->RawVisible() && Desktop::Get().active == f; }

// Gives two results: found says that some menu owns the shortcut, the return value is the first
// such menu that is reachable. With found set and no menu returned, DeliverDown swallows the
// stroke.
Menu* FindShortcut(Form* f, int16_t vk, int16_t shift, bool& found) {
  found = false;
  for (Control* c : f->AllControls()) {
    auto* m = dynamic_cast<Menu*>(c);
    // Menus without a shortcut have key code 0 and must be skipped, because a character without a
    // key also arrives as key 0 and could match them.
    if (!m || m->RawShortcut().keyCode == 0) continue;
    if (m->RawShortcut().keyCode == vk && m->RawShortcut().shift == shift) {
      found = true;
      if (m->Reachable()) return m;
    }
  }
  return nullptr;
}

// The first flagged button in AllControls order wins, but hidden or disabled ones are passed over,
// so a later flagged button can take their place.
CommandButton* FindButton(Form* f, bool isDefault) {
  for (Control* c : f->AllControls()) {
    auto* b = dynamic_cast<CommandButton*>(c);
    if (!b) continue;
    bool flag = isDefault ? b->RawIsDefault() : b->RawIsCancel();
    if (flag && b->EffectivelyVisible(true) && b->EffectivelyEnabled()) return b;
  }
  return nullptr;
}

// Tab order: the next control that can take the focus.
void MoveTab(Form* f, bool back) {
  std::vector<Control*> order;
  for (Control* c : f->AllControls())
    if (c->CanTakeFocus() && c->RawTabStop()) order.push_back(c);
  if (order.empty()) return;
  // The stable sort keeps controls with equal TabIndex in AllControls order.
  std::stable_sort(order.begin(), order.end(),
                   [](Control* a, Control* b) { return a->RawTabIndex() < b->RawTabIndex(); });
  Control* cur = f->RawActiveControl();
  auto it = std::find(order.begin(), order.end(), cur);
  size_t n = order.size(), i;
  // If the active control is not in the list, Tab starts at the first entry and Shift+Tab at the
  // last. Otherwise the index wraps; adding n before subtracting 1 keeps the unsigned value from
  // going below zero: with n = 3, going back from 0 gives (0 + 3 - 1) % 3 = 2.
  if (it == order.end())
    i = back ? n - 1 : 0;
  else
    i = back ? (static_cast<size_t>(it - order.begin()) + n - 1) % n
             : (static_cast<size_t>(it - order.begin()) + 1) % n;
  Desktop::Get().MoveFocus(f, order[i]);
}

// The character's action (step 4 of the routing).
void CharacterAction(Form* f, int16_t ascii) {
  Control* c = f->RawActiveControl();
  if (ascii == 13) {
    // A focused command button takes Enter ahead of the default button. Other controls see Enter
    // only when the form has no usable default button.
    if (c && dynamic_cast<CommandButton*>(c)) {
      c->CharAction(13);
      return;
    }
    if (CommandButton* b = FindButton(f, true)) {
      b->Click.raise();
      return;
    }
    if (c) c->CharAction(13);
    return;
  }
  // Escape ends here even without a cancel button, so the control's CharAction does not receive
  // it.
  if (ascii == 27) {
    if (CommandButton* b = FindButton(f, false)) b->Click.raise();
    return;
  }
  if (c) c->CharAction(ascii);
}

// Returns false when the stroke gets no KeyUp (Tab moved the focus).
bool DeliverDown(User& u, Form* f, const Stroke& s) {
  // 1. Menu shortcut.
  bool found = false;
  if (Menu* m = FindShortcut(f, s.vk, s.shift, found)) {
    m->Click.raise();
    return true;
  }
  // The shortcut belongs to a menu that cannot be reached: no Click and no key events, though
  // KeyUp still follows.
  if (found) return true;
  // Tab is taken before KeyPreview and KeyDown, so neither form nor control sees it. With Ctrl or
  // Alt it goes the ordinary way.
  if (s.vk == 9 && !(s.shift & (kCtrl | kAlt))) {
    MoveTab(f, (s.shift & kShift) != 0);
    return false;
  }
  // 2. KeyDown, 3. the key action.
  int16_t code = s.vk;
  if (f->RawKeyPreview()) {
    f->KeyDown.raise(code, s.shift);
    if (!StillActive(f)) return true;
  }
  // The active control is read again after handlers have run, since they may move the focus; the
  // key action then goes to the control that has the focus by that time. When there is no active
  // control the form gets the event itself, unless KeyPreview has already given it one.
  Control* c = f->RawActiveControl();
  if (code != 0) {
    if (c) {
      if (auto* e = c->KeyDownEvent()) e->raise(code, s.shift);
    } else if (!f->RawKeyPreview()) {
      f->KeyDown.raise(code, s.shift);
    }
    if (!StillActive(f)) return true;
  }
  c = f->RawActiveControl();
  if (code != 0 && c) {
    c->KeyAction(code, s.shift);
    if (!StillActive(f)) return true;
  }
  // 4. KeyPress and the character's action.
  if (s.ch == 0) return true;
  // The test above looks at the stroke, not at code, so a key code of 0 does not hold back
  // KeyPress. The character is kept in its own variable, and once it is 0 both the control's
  // KeyPress and the character's action are skipped.
  int16_t ascii = s.ch;
  if (f->RawKeyPreview()) {
    f->KeyPress.raise(ascii);
    if (!StillActive(f)) return true;
  }
  c = f->RawActiveControl();
  if (ascii != 0) {
    if (c) {
      if (auto* e = c->KeyPressEvent_()) e->raise(ascii);
    } else if (!f->RawKeyPreview()) {
      f->KeyPress.raise(ascii);
    }
    if (!StillActive(f)) return true;
  }
  if (ascii != 0) CharacterAction(f, ascii);
  (void)u;
  return true;
}

void DeliverUp(Form* f, const Stroke& s) {
  // Checked first because the key's down half may already have closed or deactivated the form.
  if (!StillActive(f)) return;
  int16_t code = s.vk;
  if (f->RawKeyPreview()) {
    f->KeyUp.raise(code, s.shift);
    if (!StillActive(f)) return;
  }
  Control* c = f->RawActiveControl();
  if (code != 0) {
    if (c) {
      if (auto* e = c->KeyUpEvent()) e->raise(code, s.shift);
    } else if (!f->RawKeyPreview()) {
      f->KeyUp.raise(code, s.shift);
    }
  }
}

Form* KeyboardForm(const std::string& what) {
  Form* f = Desktop::Get().active;
  if (!f) Fault("Cannot " + what + ": no form is active");
  // A form that does not accept input is handed to CheckFormInput; if that returns, the key still
  // goes to this form.
  if (!Desktop::Get().AcceptsInput(f)) CheckFormInput(*f, what);
  return f;
}

// Holds the key state for one full stroke. The destructor clears it even when a handler throws,
// but leaves keyLatch set. Key codes outside 1 to 255 touch neither array.
struct StrokeScope {
  User& u;
  int16_t vk;
  StrokeScope(User& user, const Stroke& s) : u(user), vk(s.vk) {
    u.inKeyStroke = true;
    u.strokeShift = s.shift;
    if (vk > 0 && vk < 256) {
      u.keyDown[vk] = true;
      u.keyLatch[vk] = true;
    }
  }
  ~StrokeScope() {
    u.inKeyStroke = false;
    u.strokeShift = 0;
    if (vk > 0 && vk < 256) u.keyDown[vk] = false;
  }
};

void DeliverStroke(User& u, const Stroke& s) {
  Form* f = KeyboardForm("press a key");
  // Remembered before delivery, so that Enter restores only a form that was minimised beforehand
  // and still is afterwards. The restore runs after the scope has ended, when the key no longer
  // counts as down.
  bool minimised = f->RawWindowState() == 1;
  {
    StrokeScope scope(u, s);
    if (DeliverDown(u, f, s)) DeliverUp(f, s);
  }
  if (s.vk == 13 && minimised && f->Loaded() && f->RawWindowState() == 1) f->SetWindowState(0);
}

// The SendKeys notation: characters, + ^ % modifiers, ~ Enter, {NAME},
// {KEY n}, groups in parentheses.
std::vector<Stroke> ParseKeys(std::string_view text) {
  std::vector<Stroke> out;
  int16_t pending = 0;          // modifiers for the next key
  std::vector<int16_t> groups;  // modifiers of open groups
  auto active = [&]() {
    int16_t m = pending;
    for (int16_t g : groups) m |= g;
    return m;
  };
  auto emit = [&](Stroke s) {
    int16_t m = active();
    s.shift |= m;
    // Only a modified stroke gets its character worked out anew: "+a" becomes key 65 with 'A',
    // "^c" gives 67 - 64 = 3. Unmodified strokes keep theirs, which matters for characters without
    // a key.
    if (m) s.ch = CharOfKey(s.vk, s.shift);
    out.push_back(s);
    // A modifier lasts for one stroke: "+ab" types "Ab".
    pending = 0;
  };
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '+') {
      pending |= kShift;
      continue;
    }
    if (c == '^') {
      pending |= kCtrl;
      continue;
    }
    if (c == '%') {
      pending |= kAlt;
      continue;
    }
    if (c == '(') {
      // The pending modifiers move to the group and hold until its closing parenthesis, so "+(ab)"
      // types "AB". Groups can nest, and active() combines them all.
      groups.push_back(pending);
      pending = 0;
      continue;
    }
    if (c == ')') {
      if (!groups.empty()) groups.pop_back();
      continue;
    }
    if (c == '~') {
      emit({13, 0, 13});
      continue;
    }
    if (c == '{') {
      // The search skips one character so that "{}}" names the closing brace itself.
      size_t close = text.find('}', i + 2);
      if (close == std::string_view::npos)
        Fault("Bad key text \"" + std::string(text) + "\": unclosed brace");
      std::string name(text.substr(i + 1, close - i - 1));
      i = close;
      int32_t repeat = 1;
      // "{LEFT 3}" is split into the name LEFT and the count 3. A count of 0 or less produces no
      // strokes.
      if (auto sp = name.find(' '); sp != std::string::npos) {
        repeat = static_cast<int32_t>(Val(name.substr(sp + 1)));
        name = name.substr(0, sp);
      }
      Stroke s{0, 0, 0};
      // Braces take the special meaning away from these characters: "{+}" types a plus sign
      // instead of setting Shift.
      if (name.size() == 1 && std::strchr("+^%~(){}", name[0])) {
        s = StrokeOfChar(static_cast<unsigned char>(name[0]));
      } else {
        bool ok = false;
        if (const int16_t vk = KeyCodeOfName(name); vk != 0) {
          s = {vk, 0, CharOfKey(vk, 0)};
          ok = true;
        }
        if (!ok && name.size() == 1) {
          s = StrokeOfChar(static_cast<unsigned char>(name[0]));
          ok = true;
        }
        if (!ok) Fault("Bad key name {" + name + "} in \"" + std::string(text) + "\"");
      }
      // emit clears pending after each stroke, so the modifiers are saved and put back for every
      // repeat; "+{LEFT 2}" gives two shifted strokes.
      int16_t m = active();
      for (int32_t k = 0; k < repeat; ++k) {
        pending = m;
        emit(s);
      }
      pending = 0;
      continue;
    }
    emit(StrokeOfChar(static_cast<unsigned char>(c)));
  }
  return out;
}

void FocusForTyping(Control& c) {
  CheckControlInput(c, "type into " + c.Path());
  if (!c.CanTakeFocus()) Fault("Cannot type into " + c.Path() + ": it cannot take the focus");
  auto& d = Desktop::Get();
  // Control input has been checked by now; the focus is moved within the active form, or the
  // control's form is activated with the control passed along.
  if (d.active != &c.OwnerForm())
    d.Activate(&c.OwnerForm(), &c);
  else
    d.MoveFocus(&c.OwnerForm(), &c);
}

}  // namespace

// Matches without regard to case. No listed key has code 0, so 0 can stand for an unknown name.
int16_t KeyCodeOfName(std::string_view name) {
  static const std::pair<const char*, int16_t> kNames[] = {
      {"ENTER", 13}, {"TAB", 9},   {"ESC", 27},    {"ESCAPE", 27}, {"BS", 8},      {"BACKSPACE", 8},
      {"BKSP", 8},   {"DEL", 46},  {"DELETE", 46}, {"INS", 45},    {"INSERT", 45}, {"HOME", 36},
      {"END", 35},   {"PGUP", 33}, {"PGDN", 34},   {"UP", 38},     {"DOWN", 40},   {"LEFT", 37},
      {"RIGHT", 39}, {"F1", 112},  {"F2", 113},    {"F3", 114},    {"F4", 115},    {"F5", 116},
      {"F6", 117},   {"F7", 118},  {"F8", 119},    {"F9", 120},    {"F10", 121},   {"F11", 122},
      {"F12", 123}};
  const std::string up = UCase(std::string(name));
  for (const auto& [n, vk] : kNames)
    if (up == n) return vk;
  return 0;
}

void User::Key(int16_t keyCode, int16_t shift) {
  Act([this, keyCode, shift] { DeliverStroke(*this, {keyCode, shift, CharOfKey(keyCode, shift)}); });
}

// Sets the key state without a StrokeScope, so the key stays down after this returns, until KeyUp
// for the same key clears it.
void User::KeyDown(int16_t keyCode, int16_t shift) {
  Act([this, keyCode, shift] {
    Form* f = KeyboardForm("press a key");
    Stroke s{keyCode, shift, CharOfKey(keyCode, shift)};
    inKeyStroke = true;
    strokeShift = shift;
    if (keyCode > 0 && keyCode < 256) {
      keyDown[keyCode] = true;
      keyLatch[keyCode] = true;
    }
    DeliverDown(*this, f, s);
  });
}

void User::KeyUp(int16_t keyCode, int16_t shift) {
  Act([this, keyCode, shift] {
    Form* f = KeyboardForm("release a key");
    // Delivered before the state is cleared, so KeyUp handlers still find the key marked as down.
    DeliverUp(f, {keyCode, shift, 0});
    inKeyStroke = false;
    strokeShift = 0;
    if (keyCode > 0 && keyCode < 256) keyDown[keyCode] = false;
  });
}

void User::Keys(std::string_view sendKeysText) {
  // Parsing comes before Act, so a bad key text faults before any key is delivered.
  std::vector<Stroke> strokes = ParseKeys(sendKeysText);
  Act([this, strokes] {
    // Each stroke looks up the active form again; if one key opens another form, the remaining
    // keys go there.
    for (auto& s : strokes) DeliverStroke(*this, s);
  });
}

void User::Type(Control& c, std::string_view text) {
  std::vector<Stroke> strokes = ParseKeys(text);
  Act([this, &c, strokes] {
    // The focus is set once. If a handler moves it, later strokes follow it and not c.
    FocusForTyping(c);
    for (auto& s : strokes) DeliverStroke(*this, s);
  });
}

// Types the text literally, without the SendKeys notation, so '+' or '{' are plain characters. In
// text and combo boxes the old text is selected first, so the first typed character can replace
// it.
void User::SetText(Control& c, std::string_view text) {
  std::string t(text);
  Act([this, &c, t] {
    FocusForTyping(c);
    if (auto* tb = dynamic_cast<TextBox*>(&c)) {
      tb->SetSelStart(0);
      tb->SetSelLength(static_cast<int32_t>(tb->Text().size()));
    } else if (auto* cb = dynamic_cast<ComboBox*>(&c)) {
      cb->SelectAllText();
    }
    for (unsigned char ch : t) DeliverStroke(*this, StrokeOfChar(ch));
  });
}

}  // namespace rt
