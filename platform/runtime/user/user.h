// The User: everything a person does or answers. Tests and job scripts queue
// answers (one queue per kind of question) and input; the pump delivers
// queued input. A question without an answer, or input a real user could not
// give, raises a ScriptFault naming the box or the form and control.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/basic/errors.h"
#include "platform/runtime/forms/forms.h"

namespace rt {

class Menu;
class ListControl;
class Grid;
class ScrollBar;
class SSTab;

// ---------------------------------------------------------------------------
// Records

struct BoxRecord {
  int64_t seq = 0;
  std::string library;
  std::string form;  // the active form when it was asked
  std::string prompt;
  std::string title;
  int32_t buttons = 0;
  int32_t buttonSet = 0;
  int32_t icon = 0;
  int32_t defaultButton = 0;
  bool systemModal = false;
  int32_t answer = 0;
  std::string how;  // "scripted", "standing", "automatic"
};

struct QuestionRecord {
  int64_t seq = 0;
  std::string library;
  std::string form;
  std::string question;
  std::string answer;
  bool scripted = true;
};

struct BeepRecord {
  int64_t seq = 0;
  std::string form;   // the active form
  std::string event;  // the event being handled
};

struct HelpRecord {
  int64_t seq = 0;
  std::string source;
  int32_t hwnd = 0;
  std::string file;
  int32_t command = 0;
  std::string data;
  bool dataIsText = false;
};

struct TextRecord {
  int64_t seq = 0;
  std::string text;
};

template <class R>
class Records {
 public:
  const std::vector<R>& Entries() const { return entries_; }
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  const R& operator[](size_t i) const { return entries_[i]; }
  const R& back() const { return entries_.back(); }
  typename std::vector<R>::const_iterator begin() const { return entries_.begin(); }
  typename std::vector<R>::const_iterator end() const { return entries_.end(); }
  void Clear() { entries_.clear(); }
  void Add(R r);

 private:
  std::vector<R> entries_;
};

int64_t NextRecordSeq();
template <class R>
void Records<R>::Add(R r) {
  r.seq = NextRecordSeq();
  entries_.push_back(std::move(r));
}

// ---------------------------------------------------------------------------
// Queued input

enum class ScrollAction { LineUp, LineDown, PageUp, PageDown, Thumb };

class Queue {
 public:
  // The next queued item is ready from the n-th pump after it was queued.
  Queue& AfterPumps(int32_t n);
  // The next queued item is ready when pred() holds at the start of a pump.
  Queue& When(std::function<bool()> pred, std::string label);
  // The next queued item is a person's at the screen: when taken() fails at
  // its delivery (the window took no input by then) it is dropped, as a
  // screen drops input to a disabled window, where a script's would fault.
  Queue& Person(std::function<bool()> taken);

  void Click(Control& c);
  void ClickAt(Control& c, int16_t button, int16_t shift, float x, float y);
  void DblClick(Control& c);
  void MouseDown(Control& c, int16_t button, int16_t shift, float x, float y);
  void MouseMove(Control& c, int16_t button, int16_t shift, float x, float y);
  void MouseUp(Control& c, int16_t button, int16_t shift, float x, float y);
  void ClickMenu(Menu& m);
  void Choose(ListControl& l, int32_t index, int16_t shift = 0);
  void Choose(ListControl& l, std::string text);
  void GridClick(Grid& g, int32_t row, int32_t col);
  void ClickTab(SSTab& t, int16_t tab);
  void Scroll(ScrollBar& s, ScrollAction action, int32_t value = 0);
  void Key(int16_t keyCode, int16_t shift = 0);
  void Keys(std::string keys);
  void Type(Control& c, std::string text);
  void SetText(Control& c, std::string text);
  void Close(Form& f);
  void SetWindowState(Form& f, int16_t state);
  void Activate(Form& f);
  void HostCall(std::function<void()> call, std::string label);
  // Any action, delivered as one input item.
  void Item(std::function<void()> action, std::string label);

 private:
  friend class User;
  int32_t afterPumps_ = 0;
  std::function<bool()> when_;
  std::string whenLabel_;
  std::function<bool()> taken_;
};

// ---------------------------------------------------------------------------

class User {
 public:
  // Input, delivered now (at the top level the pump then settles).
  void Click(Control& c);
  void ClickAt(Control& c, int16_t button, int16_t shift, float x, float y);
  void DblClick(Control& c);
  void MouseDown(Control& c, int16_t button, int16_t shift, float x, float y);
  void MouseMove(Control& c, int16_t button, int16_t shift, float x, float y);
  void MouseUp(Control& c, int16_t button, int16_t shift, float x, float y);
  void ClickMenu(Menu& m);
  // A click on item `index`; in a list of several choices with Shift (1) it
  // selects from the last clicked item, with Ctrl (2) it toggles the item.
  void Choose(ListControl& l, int32_t index, int16_t shift = 0);
  void Choose(ListControl& l, std::string_view text);
  void GridClick(Grid& g, int32_t row, int32_t col);
  void GridDrag(Grid& g, int32_t r1, int32_t c1, int32_t r2, int32_t c2);
  void GridDblClick(Grid& g, int32_t row, int32_t col);
  void ClickTab(SSTab& t, int16_t tab);
  void Scroll(ScrollBar& s, ScrollAction action, int32_t value = 0);
  void Key(int16_t keyCode, int16_t shift = 0);
  void KeyDown(int16_t keyCode, int16_t shift);
  void KeyUp(int16_t keyCode, int16_t shift);
  void Keys(std::string_view sendKeysText);
  void Type(Control& c, std::string_view text);
  void SetText(Control& c, std::string_view text);
  void Close(Form& f);
  void Resize(Window& w, float width, float height);
  void SetWindowState(Form& f, int16_t state);
  void Activate(Form& f);
  void HostCall(std::function<void()> call, std::string label);
  void AsyncKeyPress(int16_t keyCode, int32_t afterQueries = 0);
  void AdvanceClock(int32_t milliseconds);

  // The same input, queued for the pump.
  Queue& Queued();
  // Runs handler as one input item when a form of that name ("FORM" or
  // "Library!FORM") becomes visible; once unless `always`.
  void OnShown(std::string_view formName, std::function<void(Form&)> handler, bool always = false);

  // Answers.
  void AnswerBox(int32_t result, std::string expectedText = {}, bool always = false);
  void AnswerPopup(std::string itemName, int32_t index = -1, std::string expectedText = {});
  void DismissPopup(std::string expectedText = {});
  void AnswerFile(std::string path);
  void AnswerFileDefault();
  void CancelFile();
  void AnswerPrinter(int16_t copies, int16_t orientation);
  void CancelPrinter();
  void AnswerInput(std::string text);
  void CancelInput();

  // Pumping.
  int32_t Pump(int32_t times = 1);
  void Settle();

  // Records.
  Records<BoxRecord>& Boxes() { return boxes_; }
  Records<QuestionRecord>& Popups() { return popups_; }
  Records<QuestionRecord>& FileDialogs() { return fileDialogs_; }
  Records<QuestionRecord>& PrinterDialogs() { return printerDialogs_; }
  Records<QuestionRecord>& Inputs() { return inputs_; }
  Records<BeepRecord>& Beeps() { return beeps_; }
  Records<HelpRecord>& HelpCalls() { return helpCalls_; }
  Records<TextRecord>& WindowCalls() { return windowCalls_; }
  Records<TextRecord>& Trace() { return trace_; }
  Records<TextRecord>& Notes() { return notes_; }
  const std::vector<UnhandledError>& UnhandledErrors() const;

  // --- for the runtime and the fixture
  struct Answer {
    std::string kind;  // "box", "popup", "file", "printer", "input"
    int32_t result = 0;
    std::string text;
    int32_t index = -1;
    std::string expected;
    bool cancel = false;
    bool useDefault = false;
    bool always = false;
    int32_t uses = 0;  // standing answers: how often taken
  };
  struct Item {
    std::function<void()> action;
    std::string label;
    int64_t queuedAtPump = 0;
    int32_t afterPumps = 0;
    std::function<bool()> when;
    int64_t id = 0;
    bool scripted = true;  // false for what the runtime queued itself
  };
  struct Watcher {
    std::string name;
    std::function<void(Form&)> handler;
    bool always = false;
  };
  std::deque<Answer>& AnswerQueue(const std::string& kind);
  std::vector<Answer>& StandingBoxes() { return standing_; }
  std::deque<Item>& Items() { return items_; }
  std::vector<Watcher>& Watchers() { return watchers_; }
  void Enqueue(Item item);
  // What is still queued, for fault messages.
  std::string QueuedText() const;
  void Reset();
  int64_t PumpCount() const { return pumps_; }
  int64_t ClockMs() const { return clock_; }
  // Runs one input action: at the top level the pump then settles.
  void Act(const std::function<void()>& action);
  // One pump (DoEvents); returns what it delivered.
  int32_t PumpOnce();
  // The pumps since something was last delivered are no endless loop once
  // the person at the screen was waited for.
  void WaitedForPerson() { idlePumps_ = 0; }
  bool ItemReady(const Item& it) const;
  // Whether pumping alone can still bring something: an item waiting for its
  // pump count, or a scheduled key while something queries it (`keysQueried`:
  // a scheduled key came nearer since the wait last delivered).
  bool AnythingMaturing(bool keysQueried) const;
  // Timer controls: deliver the due ticks (once per timer per pump).
  int32_t DeliverTimers();
  bool TimersDue() const;

  // Keyboard state (GetAsyncKeyState).
  struct AsyncKey {
    int16_t keyCode;
    int32_t afterQueries;
  };
  std::vector<AsyncKey>& ScheduledKeys() { return scheduledKeys_; }
  int64_t scheduledKeyQueries = 0;  // queries that brought a scheduled key nearer
  bool keyDown[256] = {};
  bool keyLatch[256] = {};
  int16_t strokeShift = 0;  // shift state of the key stroke being delivered
  bool inKeyStroke = false;
  // Mouse capture (after a MouseDown until its MouseUp).
  Control* capture = nullptr;
  int16_t captureButton = 0;

 private:
  Records<BoxRecord> boxes_;
  Records<QuestionRecord> popups_, fileDialogs_, printerDialogs_, inputs_;
  Records<BeepRecord> beeps_;
  Records<HelpRecord> helpCalls_;
  Records<TextRecord> windowCalls_, trace_, notes_;
  std::deque<Answer> boxAnswers_, popupAnswers_, fileAnswers_, printerAnswers_, inputAnswers_;
  std::vector<Answer> standing_;
  std::deque<Item> items_;
  std::vector<Watcher> watchers_;
  std::vector<AsyncKey> scheduledKeys_;
  Queue queue_;
  int64_t pumps_ = 0;
  int64_t idlePumps_ = 0;
  int64_t clock_ = 0;
  int64_t nextItemId_ = 0;
};

User& TheUser();

// ---------------------------------------------------------------------------
// Inspection without side effects (no implicit load, no event).

// A property of a form, control or menu as text: Caption, Text, Value,
// ListIndex, ListCount, List(i), Enabled, Visible, Checked, Tag, Row, Col,
// TextMatrix(r,c), TextAt(r,c), Tab, WindowState, topmost, Left, Top, Width,
// Height, Name, Loaded, Kind. An unknown property raises error 438.
std::string Inspect(const Object& object, std::string_view property);

// Finds a loaded form by "FORM" or "Library!FORM" (never loads one); nullptr
// when none. A name loaded in several libraries without a library is a
// ScriptFault.
Form* FindLoadedForm(std::string_view name);
// Finds a control or menu of a form by "CONTROL" or "CONTROL(INDEX)".
Control* FindControl(const Form& form, std::string_view name);

// The key code of a key name of the key notation without its braces ("F10",
// "pgdn", "Enter"; letter case does not count); 0 for a name it does not know.
int16_t KeyCodeOfName(std::string_view name);

// Whether input to the form, the control or the menu item would reach it
// now: what the input checks ask of a script's input.
bool TakesInput(Form& f);
bool TakesInput(Control& c);
bool TakesInput(Menu& m);
// Whether the mouse at the point (the control's units) would reach the
// control: inside its client area and its containers', not under a control
// above it.
bool Hits(const Control& c, double x, double y);

// A ScriptFault whose message names `what` and the state of the screen and
// the queues.
[[noreturn]] void Fault(const std::string& what);

// Recorded calls.
void RecordWindowCall(std::string text);
void RecordNote(std::string text);
void RecordHelp(std::string source, int32_t hwnd, std::string file, int32_t command, std::string data,
                bool dataIsText);
void Beep();

}  // namespace rt
