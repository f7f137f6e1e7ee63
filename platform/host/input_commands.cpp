// Job commands for what the user does and answers: menus, clicks, mouse and
// board points, keys, values, lists, grids, windows, the clock, answers to
// questions, forms shown, pumping and waiting, and queued commands.
#include <cmath>
#include <map>
#include <memory>

#include "platform/host/job_runner.h"
#include "platform/host/object_paths.h"
#include "platform/host/value_compare.h"
#include "platform/runtime/controls/controls_basic.h"
#include "platform/runtime/controls/controls_grid.h"
#include "platform/runtime/controls/controls_list.h"
#include "platform/runtime/controls/controls_menu.h"
#include "platform/runtime/controls/controls_misc.h"
#include "platform/runtime/controls/controls_picture.h"
#include "platform/runtime/controls/controls_tab.h"
#include "platform/runtime/forms/forms.h"
#include "platform/runtime/surface/surface.h"
#include "platform/runtime/user/user.h"
#include "platform/runtime/win32/screen.h"

namespace host {
namespace {

rt::User& U() { return rt::TheUser(); }

// The fallback serves only a missing argument; one that is present but malformed still ends the
// script in Int. The range is tested before the cast because narrowing would wrap: 40000 would
// arrive as -25536.
int16_t Short(JobRunner& r, const Command& c, size_t i, const std::string& what, int16_t fallback = 0) {
  if (!JobRunner::Has(c, i)) return fallback;
  const int32_t v = r.Int(c, i, what);
  if (v < -32768 || v > 32767) r.FailScript(what + " is out of range");
  return static_cast<int16_t>(v);
}

float Coord(JobRunner& r, const Command& c, size_t i, const std::string& what) {
  return static_cast<float>(r.Number(c, i, what));
}

// The centre of a control in its own scale units (a form or picture box) or
// in its container's units (any other control).
void Centre(rt::Control& c, float& x, float& y) {
  // A picture box has a scale of its own, whose origin need not be 0 and whose height may be
  // negative: ScaleLeft -10 with ScaleWidth 20 gives 0, and ScaleTop 100 with ScaleHeight -100
  // gives 50.
  if (auto* p = dynamic_cast<rt::PictureBox*>(&c)) {
    x = p->ScaleLeft() + p->ScaleWidth() / 2;
    y = p->ScaleTop() + p->ScaleHeight() / 2;
  } else {
    x = c.Width() / 2;
    y = c.Height() / 2;
  }
}

void Menu(JobRunner& r, const Command& c) { U().ClickMenu(NeedKind<rt::Menu>(r, r.Text(c, 0), "a menu")); }

void Click(JobRunner& r, const Command& c) {
  auto& control = NeedKind<rt::Control>(r, r.Text(c, 0), "a control");
  // A bare click goes through Click. Once a button is named, the call needs a point as well, so
  // the centre is worked out and ClickAt is used.
  if (!JobRunner::Has(c, 1)) {
    U().Click(control);
    return;
  }
  float x = 0, y = 0;
  Centre(control, x, y);
  U().ClickAt(control, Short(r, c, 1, "the button", 1), Short(r, c, 2, "the shift state"), x, y);
}

void DblClick(JobRunner& r, const Command& c) {
  U().DblClick(NeedKind<rt::Control>(r, r.Text(c, 0), "a control"));
}

void ClickAt(JobRunner& r, const Command& c) {
  auto& control = NeedKind<rt::Control>(r, r.Text(c, 0), "a control");
  U().ClickAt(control, Short(r, c, 3, "the button", 1), Short(r, c, 4, "the shift state"),
              Coord(r, c, 1, "X"), Coord(r, c, 2, "Y"));
}

void Mouse(JobRunner& r, const Command& c) {
  auto& control = NeedKind<rt::Control>(r, r.Text(c, 0), "a control");
  const std::string what = r.Word(c, 1);
  // The numbers are read before the action word is judged, so a bad number is reported ahead of an
  // unknown action. X and Y come last and have no fallback, so the button and shift state must be
  // written too.
  const int16_t button = Short(r, c, 2, "the button"), shift = Short(r, c, 3, "the shift state");
  const float x = Coord(r, c, 4, "X"), y = Coord(r, c, 5, "Y");
  if (what == "down") {
    U().MouseDown(control, button, shift, x, y);
  } else if (what == "move") {
    U().MouseMove(control, button, shift, x, y);
  } else if (what == "up") {
    U().MouseUp(control, button, shift, x, y);
  } else {
    r.FailScript("mouse PATH down|move|up BUTTON SHIFT X Y");
  }
}

// A board point to the picture's scale units, through the mapping the
// kernel's last drawing context left on the picture's surface.
void BoardToScale(JobRunner& r, rt::PictureBox& pic, const std::string& path, double bx, double by, float& x,
                  float& y) {
  // The point goes from board units to a device pixel, then to twips, then to scale units. The
  // mapping is read as it stands now, so the picture must have been drawn first, and after a
  // redraw with another mapping the same board point lands elsewhere.
  const int32_t hdc = pic.hDC();
  // In Windows GDI mode 1 is MM_TEXT, the default of a context on which no mapping was set.
  if (rt::gdi::GetMapMode(hdc) <= 1)
    r.FailScript(path + " shows no board: no drawing context has set a mapping on it");
  // Tested while the values are still doubles, since the casts to 32 bits below would change a
  // larger value without notice.
  if (std::abs(bx) > 2147483647.0 || std::abs(by) > 2147483647.0)
    r.FailScript("the board point is out of range");
  // Fractions are rounded to whole board units, halves away from zero: 2.5 becomes 3 and -2.5
  // becomes -3.
  const auto d =
      rt::gdi::ToDevice(hdc, static_cast<int32_t>(std::lround(bx)), static_cast<int32_t>(std::lround(by)));
  if (!d) r.FailScript(path + ": the board point has no pixel");
  // At 15 twips to the pixel, device pixel 100 becomes 1500 twips, which the picture box then
  // turns into its own units. The product is kept in double and narrowed to float last.
  x = static_cast<float>(pic.TwipsToUnitsX(d->x * static_cast<double>(rt::Screen().TwipsPerPixelX()), true));
  y = static_cast<float>(pic.TwipsToUnitsY(d->y * static_cast<double>(rt::Screen().TwipsPerPixelY()), true));
}

void ClickBoard(JobRunner& r, const Command& c) {
  const std::string path = r.Text(c, 0);
  auto& pic = NeedKind<rt::PictureBox>(r, path, "a picture box");
  float x = 0, y = 0;
  BoardToScale(r, pic, path, r.Number(c, 1, "X"), r.Number(c, 2, "Y"), x, y);
  U().ClickAt(pic, Short(r, c, 3, "the button", 1), Short(r, c, 4, "the shift state"), x, y);
}

void MoveBoard(JobRunner& r, const Command& c) {
  const std::string path = r.Text(c, 0);
  auto& pic = NeedKind<rt::PictureBox>(r, path, "a picture box");
  float x = 0, y = 0;
  BoardToScale(r, pic, path, r.Number(c, 1, "X"), r.Number(c, 2, "Y"), x, y);
  U().MouseMove(pic, Short(r, c, 3, "the buttons"), Short(r, c, 4, "the shift state"), x, y);
}

void DragBoard(JobRunner& r, const Command& c) {
  const std::string path = r.Text(c, 0);
  auto& pic = NeedKind<rt::PictureBox>(r, path, "a picture box");
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  // Both ends are converted before the first event is sent, so a handler that redraws the board
  // with another mapping during the drag cannot shift the end point.
  BoardToScale(r, pic, path, r.Number(c, 1, "X1"), r.Number(c, 2, "Y1"), x1, y1);
  BoardToScale(r, pic, path, r.Number(c, 3, "X2"), r.Number(c, 4, "Y2"), x2, y2);
  const int16_t button = Short(r, c, 5, "the button", 1), shift = Short(r, c, 6, "the shift state");
  // The pointer first reaches the start with no button down, is pressed there, moves with the
  // button still reported as held, and is released where the last move ended. Handlers that track
  // a drag depend on this order.
  U().MouseMove(pic, 0, shift, x1, y1);
  U().MouseDown(pic, button, shift, x1, y1);
  U().MouseMove(pic, button, shift, x2, y2);
  U().MouseUp(pic, button, shift, x2, y2);
}

void Type(JobRunner& r, const Command& c) {
  U().Type(NeedKind<rt::Control>(r, r.Text(c, 0), "a control"), r.Text(c, 1));
}

void Keys(JobRunner& r, const Command& c) { U().Keys(r.Text(c, 0)); }

void Set(JobRunner& r, const Command& c) {
  const std::string path = r.Text(c, 0), value = r.Text(c, 1);
  auto& control = NeedKind<rt::Control>(r, path, "a control");
  // The order of these tests matters. A combo box of any style but 2 takes the value as text; one
  // of style 2 has to fall through to the list test, where an entry is chosen instead.
  if (auto* box = dynamic_cast<rt::CheckBox*>(&control)) {
    if (value != "0" && value != "1")
      r.FailScript("a check box is set to 0 or 1 by a click, not \"" + value + "\"");
    // The value is known to be "0" or "1" here, so stoi cannot throw. A box that already holds it
    // gets no click. The limit of two clicks ends the loop even when a click handler keeps setting
    // the old value back.
    for (int i = 0; i < 2 && box->Value() != std::stoi(value); ++i) U().Click(*box);
    // A box that refuses the value counts as a failed command and not as a script error, so the
    // run goes on.
    if (box->Value() != std::stoi(value)) r.Failure(path + " did not take the value " + value);
  } else if (auto* option = dynamic_cast<rt::OptionButton*>(&control)) {
    U().Click(*option);
  } else if (auto* combo = dynamic_cast<rt::ComboBox*>(&control); combo != nullptr && combo->Style() != 2) {
    U().SetText(*combo, value);
  } else if (auto* list = dynamic_cast<rt::ListControl*>(&control)) {
    U().Choose(*list, value);
  } else if (auto* bar = dynamic_cast<rt::ScrollBar*>(&control)) {
    U().Scroll(*bar, rt::ScrollAction::Thumb, r.Int(c, 1, "the scroll value"));
  } else if (auto* tab = dynamic_cast<rt::SSTab*>(&control)) {
    U().ClickTab(*tab, Short(r, c, 1, "the tab"));
  } else if (dynamic_cast<rt::TextBox*>(&control) != nullptr) {
    U().SetText(control, value);
  } else {
    r.FailScript(path + " is a " + control.Kind() + ", which a user cannot set");
  }
}

void Choose(JobRunner& r, const Command& c) {
  auto& list = NeedKind<rt::ListControl>(r, r.Text(c, 0), "a list");
  const Token& item = c.args[1];
  // Only a bare word can be an index: #3 chooses index 3, while a quoted "#3" is looked up as
  // text. A lone # is text as well.
  if (item.kind == Token::Word && item.text.size() > 1 && item.text[0] == '#') {
    U().Choose(list, r.ParseInt(item.text.substr(1), "the index"));
  } else {
    U().Choose(list, std::string_view(r.Text(c, 1)));
  }
}

void Scroll(JobRunner& r, const Command& c) {
  auto& bar = NeedKind<rt::ScrollBar>(r, r.Text(c, 0), "a scroll bar");
  const std::string a = r.Word(c, 1);
  // This value is never passed on: each known word sets the action, and FailScript does not
  // return.
  rt::ScrollAction action{};
  if (a == "lineup")
    action = rt::ScrollAction::LineUp;
  else if (a == "linedown")
    action = rt::ScrollAction::LineDown;
  else if (a == "pageup")
    action = rt::ScrollAction::PageUp;
  else if (a == "pagedown")
    action = rt::ScrollAction::PageDown;
  else
    r.FailScript("scroll PATH lineup|linedown|pageup|pagedown");
  U().Scroll(bar, action);
}

void GridCell(JobRunner& r, const Command& c) {
  auto& grid = NeedKind<rt::Grid>(r, r.Text(c, 0), "a grid");
  const int32_t row = r.Int(c, 1, "the row"), col = r.Int(c, 2, "the column");
  if (c.verb == "grid") {
    U().GridClick(grid, row, col);
  } else {
    U().GridDblClick(grid, row, col);
  }
}

void GridDrag(JobRunner& r, const Command& c) {
  auto& grid = NeedKind<rt::Grid>(r, r.Text(c, 0), "a grid");
  U().GridDrag(grid, r.Int(c, 1, "the row"), r.Int(c, 2, "the column"), r.Int(c, 3, "the row"),
               r.Int(c, 4, "the column"));
}

void Close(JobRunner& r, const Command& c) { U().Close(NeedForm(r, r.Text(c, 0))); }
void Activate(JobRunner& r, const Command& c) { U().Activate(NeedForm(r, r.Text(c, 0))); }

void Window(JobRunner& r, const Command& c) {
  auto& form = NeedForm(r, r.Text(c, 0));
  const std::string s = r.Word(c, 1);
  int16_t state = 0;
  if (s == "normal")
    state = 0;
  else if (s == "minimized")
    state = 1;
  else if (s == "maximized")
    state = 2;
  else
    r.FailScript("window FORM normal|minimized|maximized");
  U().SetWindowState(form, state);
}

void Resize(JobRunner& r, const Command& c) {
  U().Resize(NeedKind<rt::Window>(r, r.Text(c, 0), "a form or control"), Coord(r, c, 1, "the width"),
             Coord(r, c, 2, "the height"));
}

// A key code, or a key name in braces as in the key notation ("{F10}").
int16_t KeyCode(JobRunner& r, const Command& c) {
  if (c.args[0].kind == Token::Word) return Short(r, c, 0, "the key code");
  const std::string name = r.Text(c, 0);
  // More than two characters means at least one between the braces. "{F10}" has 5, so substr(1, 3)
  // passes on "F10"; "{}" and "F10" give 0 and end in the error below.
  const int16_t key = name.size() > 2 && name.front() == '{' && name.back() == '}'
                          ? rt::KeyCodeOfName(std::string_view(name).substr(1, name.size() - 2))
                          : 0;
  if (key == 0) r.FailScript("unknown key " + name);
  return key;
}

void AsyncKey(JobRunner& r, const Command& c) {
  const int16_t key = KeyCode(r, c);
  int32_t after = 0;
  if (JobRunner::Has(c, 1)) {
    if (r.Word(c, 1) != "after" || !JobRunner::Has(c, 2)) r.FailScript("async-key KEY [after N]");
    after = r.Int(c, 2, "the number of queries");
  }
  U().AsyncKeyPress(key, after);
}

void Answer(JobRunner& r, const Command& c) {
  const std::string kind = r.Word(c, 0);
  // Word gives an empty string for a quoted argument, which keeps text and keywords apart: answer
  // file "cancel" names a path, while answer file cancel takes the CancelFile branch.
  const std::string second = r.Word(c, 1);
  const bool always = c.prefix == Command::Always;
  if (kind == "box") {
    // The numbers are the Windows message box results, from IDOK 1 to IDNO 7.
    static const std::map<std::string, int32_t> results{
        {"ok", 1}, {"cancel", 2}, {"abort", 3}, {"retry", 4}, {"ignore", 5}, {"yes", 6}, {"no", 7}};
    const auto it = results.find(second);
    if (it == results.end()) r.FailScript("answer box ok|cancel|abort|retry|ignore|yes|no [\"text\"]");
    const std::string expected = JobRunner::Has(c, 2) ? r.Text(c, 2) : "";
    if (always && expected.empty()) r.FailScript("a standing box answer needs the text it answers");
    U().AnswerBox(it->second, expected, always);
  } else if (kind == "popup") {
    const std::string expected = JobRunner::Has(c, 2) ? r.Text(c, 2) : "";
    if (second == "dismiss") {
      U().DismissPopup(expected);
      return;
    }
    std::string item = r.Text(c, 1);
    int32_t index = -1;
    // An item may carry an index in brackets. "Copy(2)" has 7 characters with the bracket at 4, so
    // substr(5, 1) gives "2" and the item becomes "Copy"; a plain "Copy" keeps -1. The search
    // comes first, so back() is not called on an empty string.
    if (const auto open = item.find('('); open != std::string::npos && item.back() == ')') {
      index = r.ParseInt(item.substr(open + 1, item.size() - open - 2), "the item index");
      item = item.substr(0, open);
    }
    U().AnswerPopup(item, index, expected);
  } else if (kind == "file") {
    if (JobRunner::Has(c, 2)) r.FailScript("answer file \"path\"|default|cancel");
    if (c.args[1].kind == Token::String)
      U().AnswerFile(r.Text(c, 1));
    else if (second == "default")
      U().AnswerFileDefault();
    else if (second == "cancel")
      U().CancelFile();
    else
      r.FailScript("answer file \"path\"|default|cancel");
  } else if (kind == "printer") {
    if (second == "cancel" && !JobRunner::Has(c, 2)) {
      U().CancelPrinter();
    } else {
      if (!JobRunner::Has(c, 2)) r.FailScript("answer printer COPIES ORIENTATION|cancel");
      U().AnswerPrinter(Short(r, c, 1, "the copies"), Short(r, c, 2, "the orientation"));
    }
  } else if (kind == "input") {
    if (JobRunner::Has(c, 2)) r.FailScript("answer input \"text\"|cancel");
    if (c.args[1].kind == Token::String)
      U().AnswerInput(r.Text(c, 1));
    else if (second == "cancel")
      U().CancelInput();
    else
      r.FailScript("answer input \"text\"|cancel");
  } else {
    r.FailScript("answer box|popup|file|printer|input ...");
  }
}

void WhenShown(JobRunner& r, const Command& c) {
  const std::string form = r.Text(c, 0);
  // The handler can run after this command has returned, so it owns a copy of the block, shared by
  // all copies of the handler. The runner is held by reference and must outlive the registration.
  auto block = std::make_shared<std::vector<Command>>(c.block);
  U().OnShown(
      form, [&r, block](rt::Form&) { r.RunDelivered(*block); }, c.verb == "always-when-shown");
}

void Pump(JobRunner& r, const Command& c) {
  const int32_t n = JobRunner::Has(c, 0) ? r.Int(c, 0, "the number of pumps") : 1;
  if (n < 0) r.FailScript("the number of pumps cannot be negative");
  U().Pump(n);
}

void WaitForm(JobRunner& r, const Command& c) {
  const std::string name = r.Text(c, 0);
  if (c.verb == "wait-shown") {
    rt::WaitWhile(
        [name] {
          // The form is looked up afresh at each test, because it may be loaded or unloaded during
          // the wait and a kept pointer could dangle. A form that is not loaded counts as not
          // shown.
          rt::Form* f = rt::FindLoadedForm(name);
          return f == nullptr || !f->Shown();
        },
        "wait-shown " + name);
  } else {
    rt::WaitWhile(
        [name] {
          // A form that is hidden or not loaded counts as closed, so waiting for one that was
          // never shown ends at once.
          rt::Form* f = rt::FindLoadedForm(name);
          return f != nullptr && f->Shown();
        },
        "wait-closed " + name);
  }
}

}  // namespace

void QueueCommand(JobRunner& r, const Command& c) {
  Command now = c;
  // The copy loses its prefix because delivery passes through Run again, which would otherwise
  // queue the command once more instead of running it.
  now.prefix = Command::None;
  const std::string label = CommandText(c);
  rt::Queue& q = U().Queued();
  // The gate goes into the queue before the item it holds back; the other way round the command
  // would not wait for it.
  if (c.prefix == Command::After) {
    q.AfterPumps(c.afterPumps);
  } else {
    // Parsed now and not at delivery, so a faulty condition is reported at the line that queued
    // the command.
    const Condition cond = ParseCondition(r, c.condition);
    q.When([cond] { return cond.Holds(); }, label);
  }
  q.Item([&r, now] { r.RunDelivered(now); }, label);
}

void Settle() { U().Settle(); }

// Verbs that share a function are told apart there by c.verb, as with grid and grid-dblclick or
// wait-shown and wait-closed, so renaming such a key also means changing that test.
void AddInputCommands(CommandTable& t) {
  t["menu"] = Menu;
  t["click"] = Click;
  t["dblclick"] = DblClick;
  t["click-at"] = ClickAt;
  t["mouse"] = Mouse;
  t["click-board"] = ClickBoard;
  t["move-board"] = MoveBoard;
  t["drag-board"] = DragBoard;
  t["type"] = Type;
  t["keys"] = Keys;
  t["set"] = Set;
  t["choose"] = Choose;
  t["scroll"] = Scroll;
  t["grid"] = GridCell;
  t["grid-dblclick"] = GridCell;
  t["grid-drag"] = GridDrag;
  t["close"] = Close;
  t["activate"] = Activate;
  t["window"] = Window;
  t["resize"] = Resize;
  t["async-key"] = AsyncKey;
  t["advance"] = [](JobRunner& r, const Command& c) { U().AdvanceClock(r.Int(c, 0, "the milliseconds")); };
  t["answer"] = Answer;
  t["when-shown"] = WhenShown;
  t["always-when-shown"] = WhenShown;
  t["pump"] = Pump;
  // Useful inside a delivered block, where the runner does not settle after each line by itself.
  t["settle"] = [](JobRunner&, const Command&) { U().Settle(); };
  t["wait-shown"] = WaitForm;
  t["wait-closed"] = WaitForm;
}

}  // namespace host
