// The User: answer queues, the input queue and the pump, window actions,
// records and fault messages.
#include "platform/runtime/user/user.h"

#include <algorithm>

#include "platform/runtime/basic/basic.h"
#include "platform/runtime/controls/controls_grid.h"
#include "platform/runtime/controls/controls_list.h"
#include "platform/runtime/controls/controls_menu.h"
#include "platform/runtime/controls/controls_misc.h"
#include "platform/runtime/controls/controls_tab.h"
#include "platform/runtime/forms/display_observer.h"
#include "platform/runtime/forms/forms_internal.h"
#include "platform/runtime/win32/screen.h"

namespace rt {

namespace {
// One counter serves all kinds of record, so the seq values of a beep and a trace line tell which
// came first. User::Reset does not restart it.
int64_t g_recordSeq = 0;
// Empty pumps that WaitWhile tolerates before it looks for a reason to go on, and that Settle
// tolerates in all. The other limit counts empty pumps in a row across all callers of PumpOnce.
int64_t g_idleLimit = 1000;
int64_t g_totalLimit = 50000000;
}  // namespace

int64_t NextRecordSeq() { return ++g_recordSeq; }

User& TheUser() {
  // Never deleted, so the User can still be reached while static objects are being destroyed.
  static User* u = new User;
  return *u;
}

void SetPumpLimits(int64_t idle, int64_t total) {
  g_idleLimit = idle;
  g_totalLimit = total;
}

// The 0 is a placeholder: Records::Add overwrites seq with the next number. The other recorders
// below do the same.
void TraceLine(std::string text) { TheUser().Trace().Add(TextRecord{0, std::move(text)}); }
void RecordWindowCall(std::string text) { TheUser().WindowCalls().Add(TextRecord{0, std::move(text)}); }
void RecordNote(std::string text) { TheUser().Notes().Add(TextRecord{0, std::move(text)}); }
void RecordHelp(std::string source, int32_t hwnd, std::string file, int32_t command, std::string data,
                bool dataIsText) {
  TheUser().HelpCalls().Add(
      HelpRecord{0, std::move(source), hwnd, std::move(file), command, std::move(data), dataIsText});
}
void Beep() {
  auto& d = Desktop::Get();
  TheUser().Beeps().Add(BeepRecord{0, d.active ? d.active->Name() : std::string(),
                                   d.eventChain.empty() ? "" : d.eventChain.back()});
}

// The rt:: prefix picks the free function; without it the member would call itself.
const std::vector<UnhandledError>& User::UnhandledErrors() const { return rt::UnhandledErrors(); }

// ---------------------------------------------------------------------------
// Faults

std::string User::QueuedText() const {
  // Joins the input items first, then the answers kind by kind, with "; " between them. A box
  // answer of 6 that expects Save reads: box answer 6 expecting "Save". Standing answers and
  // OnShown watchers are not listed.
  std::string s;
  for (auto& it : items_) s += (s.empty() ? "" : "; ") + it.label;
  auto add = [&s](const std::deque<Answer>& q) {
    for (auto& a : q) {
      std::string t = a.kind + " answer";
      if (a.cancel) t += " cancel";
      if (!a.text.empty()) t += " \"" + a.text + "\"";
      if (a.kind == "box") t += " " + std::to_string(a.result);
      if (!a.expected.empty()) t += " expecting \"" + a.expected + "\"";
      s += (s.empty() ? "" : "; ") + t;
    }
  };
  add(boxAnswers_);
  add(popupAnswers_);
  add(fileAnswers_);
  add(printerAnswers_);
  add(inputAnswers_);
  return s.empty() ? "nothing" : s;
}

void Fault(const std::string& what) {
  throw ScriptFault(what + " [" + Desktop::Get().Describe() + "; queued: " + TheUser().QueuedText() + "]");
}

// ---------------------------------------------------------------------------
// Answers

std::deque<User::Answer>& User::AnswerQueue(const std::string& kind) {
  // A kind that is none of the four named here gets the input queue, so a misspelt kind raises no
  // fault.
  if (kind == "box") return boxAnswers_;
  if (kind == "popup") return popupAnswers_;
  if (kind == "file") return fileAnswers_;
  if (kind == "printer") return printerAnswers_;
  return inputAnswers_;
}

static User::Answer MakeAnswer(const char* kind) {
  User::Answer a;
  a.kind = kind;
  return a;
}

void User::AnswerBox(int32_t result, std::string expectedText, bool always) {
  // Refused before anything is stored. Standing answers go to a list of their own and do not take
  // a place in the queue of single answers.
  if (always && expectedText.empty()) Fault("A standing box answer needs an expected text");
  Answer a = MakeAnswer("box");
  a.result = result;
  a.expected = std::move(expectedText);
  a.always = always;
  if (always)
    standing_.push_back(std::move(a));
  else
    boxAnswers_.push_back(std::move(a));
}
void User::AnswerPopup(std::string itemName, int32_t index, std::string expectedText) {
  Answer a = MakeAnswer("popup");
  a.text = std::move(itemName);
  a.index = index;
  a.expected = std::move(expectedText);
  popupAnswers_.push_back(std::move(a));
}
void User::DismissPopup(std::string expectedText) {
  Answer a = MakeAnswer("popup");
  a.expected = std::move(expectedText);
  a.cancel = true;
  popupAnswers_.push_back(std::move(a));
}
void User::AnswerFile(std::string path) {
  Answer a = MakeAnswer("file");
  a.text = std::move(path);
  fileAnswers_.push_back(std::move(a));
}
void User::AnswerFileDefault() {
  Answer a = MakeAnswer("file");
  a.useDefault = true;
  fileAnswers_.push_back(std::move(a));
}
void User::CancelFile() {
  Answer a = MakeAnswer("file");
  a.cancel = true;
  fileAnswers_.push_back(std::move(a));
}
void User::AnswerPrinter(int16_t copies, int16_t orientation) {
  Answer a = MakeAnswer("printer");
  // Printer answers have no fields of their own: result carries the number of copies and index the
  // orientation.
  a.result = copies;
  a.index = orientation;
  printerAnswers_.push_back(std::move(a));
}
void User::CancelPrinter() {
  Answer a = MakeAnswer("printer");
  a.cancel = true;
  printerAnswers_.push_back(std::move(a));
}
void User::AnswerInput(std::string text) {
  Answer a = MakeAnswer("input");
  a.text = std::move(text);
  inputAnswers_.push_back(std::move(a));
}
void User::CancelInput() {
  Answer a = MakeAnswer("input");
  a.cancel = true;
  inputAnswers_.push_back(std::move(a));
}

// ---------------------------------------------------------------------------
// Queue

Queue& User::Queued() { return queue_; }

void User::Enqueue(Item item) {
  // PumpOnce finds items again by this id, because positions in the deque shift while handlers add
  // and remove items. Ids start at 1 and are not reused, even after Reset.
  item.id = ++nextItemId_;
  items_.push_back(std::move(item));
}

Queue& Queue::AfterPumps(int32_t n) {
  // The modifier is only stored here; the next call of Item takes it over and clears it. Returning
  // the queue lets several modifiers be chained before one input.
  afterPumps_ = n;
  return *this;
}
Queue& Queue::When(std::function<bool()> pred, std::string label) {
  when_ = std::move(pred);
  whenLabel_ = std::move(label);
  return *this;
}
Queue& Queue::Person(std::function<bool()> taken) {
  taken_ = std::move(taken);
  return *this;
}
void Queue::Item(std::function<void()> action, std::string label) {
  User& u = TheUser();
  User::Item it;
  it.action = std::move(action);
  it.label = std::move(label);
  if (afterPumps_ > 0) it.label += " after " + std::to_string(afterPumps_) + " pumps";
  if (when_) it.label += " when " + whenLabel_;
  if (taken_) {
    // The check runs at delivery, not now. A refused item does nothing, yet PumpOnce has removed
    // it and counts it as delivered, so that pump is not an idle one.
    it.action = [taken = std::move(taken_), action = std::move(it.action)] {
      if (taken()) action();
    };
    taken_ = nullptr;
  }
  // The pump count now is the base from which ItemReady measures afterPumps.
  it.queuedAtPump = u.PumpCount();
  it.afterPumps = afterPumps_;
  it.when = std::move(when_);
  // The modifiers hold for one item, so they are cleared before the next. The explicit nullptr is
  // needed because a moved-from std::function has an unspecified value.
  afterPumps_ = 0;
  when_ = nullptr;
  whenLabel_.clear();
  u.Enqueue(std::move(it));
}
void Queue::Click(Control& c) {
  // The label is made now, but the control is captured by reference and used at delivery, so it
  // must live until then. The same holds for the controls, menus and forms in the calls below.
  Item([&c] { TheUser().Click(c); }, "click " + c.Path());
}
void Queue::ClickAt(Control& c, int16_t button, int16_t shift, float x, float y) {
  Item([&c, button, shift, x, y] { TheUser().ClickAt(c, button, shift, x, y); }, "click-at " + c.Path());
}
void Queue::DblClick(Control& c) {
  Item([&c] { TheUser().DblClick(c); }, "dblclick " + c.Path());
}
void Queue::MouseDown(Control& c, int16_t button, int16_t shift, float x, float y) {
  Item([&c, button, shift, x, y] { TheUser().MouseDown(c, button, shift, x, y); }, "mouse down " + c.Path());
}
void Queue::MouseMove(Control& c, int16_t button, int16_t shift, float x, float y) {
  Item([&c, button, shift, x, y] { TheUser().MouseMove(c, button, shift, x, y); }, "mouse move " + c.Path());
}
void Queue::MouseUp(Control& c, int16_t button, int16_t shift, float x, float y) {
  Item([&c, button, shift, x, y] { TheUser().MouseUp(c, button, shift, x, y); }, "mouse up " + c.Path());
}
void Queue::ClickMenu(Menu& m) {
  Item([&m] { TheUser().ClickMenu(m); }, "menu " + m.Path());
}
void Queue::Choose(ListControl& l, int32_t index, int16_t shift) {
  Item([&l, index, shift] { TheUser().Choose(l, index, shift); }, "choose #" + std::to_string(index));
}
void Queue::Choose(ListControl& l, std::string text) {
  Item([&l, text] { TheUser().Choose(l, text); }, "choose \"" + text + "\"");
}
void Queue::GridClick(Grid& g, int32_t row, int32_t col) {
  Item([&g, row, col] { TheUser().GridClick(g, row, col); }, "grid click");
}
void Queue::ClickTab(SSTab& t, int16_t tab) {
  Item([&t, tab] { TheUser().ClickTab(t, tab); }, "tab " + t.Path());
}
void Queue::Scroll(ScrollBar& s, ScrollAction action, int32_t value) {
  Item([&s, action, value] { TheUser().Scroll(s, action, value); }, "scroll");
}
void Queue::Key(int16_t keyCode, int16_t shift) {
  Item([keyCode, shift] { TheUser().Key(keyCode, shift); }, "key " + std::to_string(keyCode));
}
void Queue::Keys(std::string keys) {
  Item([keys] { TheUser().Keys(keys); }, "keys \"" + keys + "\"");
}
void Queue::Type(Control& c, std::string text) {
  Item([&c, text] { TheUser().Type(c, text); }, "type " + c.Path());
}
void Queue::SetText(Control& c, std::string text) {
  Item([&c, text] { TheUser().SetText(c, text); }, "set " + c.Path());
}
void Queue::Close(Form& f) {
  Item([&f] { TheUser().Close(f); }, "close " + f.Name());
}
void Queue::SetWindowState(Form& f, int16_t state) {
  Item([&f, state] { TheUser().SetWindowState(f, state); }, "window " + f.Name());
}
void Queue::Activate(Form& f) {
  Item([&f] { TheUser().Activate(f); }, "activate " + f.Name());
}
void Queue::HostCall(std::function<void()> call, std::string label) {
  // Runs the call directly, not through User::HostCall: PumpOnce has already raised the delivery
  // depth around the action.
  Item([call = std::move(call)] { call(); }, "host " + label);
}

// ---------------------------------------------------------------------------
// OnShown

void User::OnShown(std::string_view formName, std::function<void(Form&)> handler, bool always) {
  // Takes effect from the next NotifyFormShown; a form that is already visible does not set it
  // off.
  watchers_.push_back(Watcher{std::string(formName), std::move(handler), always});
}

static bool NameMatches(const std::string& pattern, Form& f) {
  // Splits at the first "!": "Lib!MAIN" needs both the project Lib and the form MAIN, while "MAIN"
  // alone matches that form in any project. Case is ignored.
  auto bang = pattern.find('!');
  if (bang == std::string::npos) return StrEqualNoCase(pattern, f.Name());
  return StrEqualNoCase(pattern.substr(0, bang), f.OwnerProject().Name()) &&
         StrEqualNoCase(pattern.substr(bang + 1), f.Name());
}

void NotifyFormShown(Form& f) {
  User& u = TheUser();
  auto& ws = u.Watchers();
  // The index moves on only when the watcher stays. After an erase the next watcher has slid into
  // place i, and stepping on would skip it.
  for (size_t i = 0; i < ws.size();) {
    if (!NameMatches(ws[i].name, f)) {
      ++i;
      continue;
    }
    // Copied because the watcher may be erased below, before the item runs. The item also keeps a
    // plain pointer to the form, which must still exist when a later pump delivers it.
    auto handler = ws[i].handler;
    Form* fp = &f;
    User::Item it;
    it.action = [handler, fp] { handler(*fp); };
    it.label = "when-shown " + f.Name();
    it.queuedAtPump = u.PumpCount();
    u.Enqueue(std::move(it));
    if (ws[i].always)
      ++i;
    else
      ws.erase(ws.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

// ---------------------------------------------------------------------------
// The pump

bool User::ItemReady(const Item& it) const {
  // The pump about to run counts as one, hence the + 1. An item queued at count 10 with afterPumps
  // 3 gives 1, 2 and 3 at counts 10, 11 and 12, so it is ready at 12.
  if (it.afterPumps > 0 && pumps_ - it.queuedAtPump + 1 < it.afterPumps) return false;
  // Settle and PumpOnce both ask this, so the predicate may run several times before one delivery
  // and should not change anything.
  if (it.when && !it.when()) return false;
  return true;
}

bool User::AnythingMaturing(bool keysQueried) const {
  // An item that waits only for its When predicate does not count, since pumping by itself need
  // not make the predicate true.
  for (auto& it : items_)
    if (it.afterPumps > 0 && pumps_ - it.queuedAtPump + 1 < it.afterPumps) return true;
  return keysQueried && !scheduledKeys_.empty();
}

int32_t User::PumpOnce() {
  auto& d = Desktop::Get();
  int32_t delivered = 0;
  if (DisplayObserver* display = TheDisplayObserver()) display->Pump();
  // The items ready when the pump starts, in queue order. Each leaves the
  // queue when its delivery starts, so a handler that pumps again delivers
  // the following ones, each once.
  std::vector<int64_t> ready;
  for (auto& it : items_)
    if (ItemReady(it)) ready.push_back(it.id);
  for (int64_t id : ready) {
    // Looked up again for each id, because an earlier action may have pumped and delivered this
    // item, or cleared the queue.
    auto pos = std::find_if(items_.begin(), items_.end(), [id](const Item& it) { return it.id == id; });
    if (pos == items_.end()) continue;
    // Moved out first, since erase destroys the item and its function with it.
    std::function<void()> action = std::move(pos->action);
    items_.erase(pos);
    ++d.deliveryDepth;
    // A destructor lowers the depth even when the action throws a fault; otherwise later input
    // would look nested and Act would no longer settle.
    struct Dec {
      ~Dec() { --Desktop::Get().deliveryDepth; }
    } dec;
    action();
    ++delivered;
  }
  // Paints and timers come after the input, so they see what the handlers of this pump changed.
  delivered += d.DeliverPaints();
  delivered += DeliverTimers();
  // Counted at the end, so whatever is queued during this pump still carries the old count.
  ++pumps_;
  if (delivered == 0) {
    if (++idlePumps_ >= g_totalLimit) {
      // Said once: the unloads and releases after the fault pump again and
      // must not fault in their turn (a destructor cannot pass it on).
      const int64_t pumps = idlePumps_;
      idlePumps_ = 0;
      Fault("The pump ran " + std::to_string(pumps) + " times in a row delivering nothing");
    }
  } else {
    idlePumps_ = 0;
  }
  return delivered;
}

int32_t User::Pump(int32_t times) {
  int32_t n = 0;
  for (int32_t i = 0; i < times; ++i) n += PumpOnce();
  return n;
}

void User::Settle() {
  int64_t guard = 0;
  for (;;) {
    // Items not yet ready do not hold Settle back; they stay queued for later pumps.
    bool ready = std::any_of(items_.begin(), items_.end(), [this](const Item& it) { return ItemReady(it); });
    if (!ready && !Desktop::Get().AnyDeliverablePaint() && !TimersDue()) return;
    // The guard adds up all empty pumps of this call and is not reset by a delivery. Reaching the
    // limit ends the call quietly, without a fault.
    if (PumpOnce() == 0 && ++guard >= g_idleLimit) return;
  }
}

void User::Act(const std::function<void()>& action) {
  auto& d = Desktop::Get();
  // Must be read before the depth is raised, or no action would count as top level. An open modal
  // form also rules out settling here.
  bool top = d.dispatchDepth == 0 && d.deliveryDepth == 0 && d.modal.empty();
  // While the action runs, any Act inside it sees a depth above 0 and leaves the settling to the
  // outermost one. The inner block restores the depth before Settle starts.
  ++d.deliveryDepth;
  {
    struct Dec {
      ~Dec() { --Desktop::Get().deliveryDepth; }
    } dec;
    action();
  }
  if (top) Settle();
}

int32_t DoEvents() {
  TheUser().PumpOnce();
  // The result is the number of loaded forms, not what the pump delivered.
  return static_cast<int32_t>(Desktop::Get().loaded.size());
}

void WaitWhile(std::function<bool()> waiting, std::string_view what) {
  User& u = TheUser();
  int64_t idle = 0;
  // A scheduled key only ends a wait whose loop queries it.
  int64_t keyQueries = u.scheduledKeyQueries;
  // The condition is tested before each pump, so a wait that is already over pumps nothing.
  while (waiting()) {
    if (u.PumpOnce() != 0) {
      idle = 0;
      keyQueries = u.scheduledKeyQueries;
      continue;
    }
    // With the default limit the checks below run at the 1,000th empty pump in a row. Each reason
    // to go on restarts this count, but not the pump's own count of idle pumps, which still bounds
    // the wait.
    if (++idle < g_idleLimit) continue;
    // True when the loop brought a scheduled key nearer since the last mark. The mark is then
    // moved, so the next round needs fresh queries to go on.
    const bool keysQueried = u.scheduledKeyQueries != keyQueries;
    keyQueries = u.scheduledKeyQueries;
    if (u.AnythingMaturing(keysQueried) || Desktop::Get().AnyDeliverablePaint() || u.TimersDue()) {
      idle = 0;
      continue;
    }
    // With a display the person may still end the wait.
    if (DisplayObserver* display = TheDisplayObserver(); display != nullptr && display->WaitForPerson()) {
      idle = 0;
      u.WaitedForPerson();
      continue;
    }
    Fault("Nothing scripted ends the wait for " + std::string(what));
  }
}

// ---------------------------------------------------------------------------
// Window actions

void User::Close(Form& f) {
  // The checks run inside Act, so their faults pass through its depth guard and skip the settling.
  Act([&f] {
    CheckFormInput(f, "close " + f.Name());
    if (!f.RawControlBox() || f.RawBorderStyle() == 0) Fault("Form " + f.Name() + " has no close box");
    f.DoUnload(0);
  });
}

void User::SetWindowState(Form& f, int16_t state) {
  Act([&f, state] {
    CheckFormInput(f, "window state of " + f.Name());
    // States 1 and 2 need their button, a control box and a border; other states need none of
    // these. A minimised form passes CheckFormInput, so it can be restored from here.
    if (state == 1 && (!f.RawMinButton() || !f.RawControlBox() || f.RawBorderStyle() == 0))
      Fault("Form " + f.Name() + " has no minimise button");
    if (state == 2 && (!f.RawMaxButton() || !f.RawControlBox() || f.RawBorderStyle() == 0))
      Fault("Form " + f.Name() + " has no maximise button");
    f.SetWindowState(state);
  });
}

void User::Resize(Window& w, float width, float height) {
  Act([&w, width, height] {
    // Forms and controls prove in different ways that they can be sized. Both keep their left and
    // top; only width and height change.
    if (auto* f = dynamic_cast<Form*>(&w)) {
      CheckFormInput(*f, "resize " + f->Name());
      if (f->RawBorderStyle() != 2 && f->RawBorderStyle() != 5)
        Fault("Form " + f->Name() + " has no sizable border");
      f->Move(f->LeftTwips(), f->TopTwips(), width, height);
      return;
    }
    auto& c = dynamic_cast<Control&>(w);
    CheckControlInput(c, "resize " + c.Path());
    if (!(c.StyleWord() & 0x40000) || c.ExtraFramePx() == 0)
      Fault("Control " + c.Path() + " has no sizing frame");
    c.Move(c.Left(), c.Top(), width, height);
  });
}

void User::Activate(Form& f) {
  Act([&f] {
    CheckFormInput(f, "activate " + f.Name());
    Desktop::Get().Activate(&f);
  });
}

// The label is ignored here; it matters for queued calls, whose label shows in fault messages.
void User::HostCall(std::function<void()> call, std::string) { Act(call); }

void User::AsyncKeyPress(int16_t keyCode, int32_t afterQueries) {
  if (afterQueries <= 0) {
    // The mask keeps the index within the 256 entries. A count of 0 or less latches the key at
    // once; a positive one schedules it for later queries.
    keyLatch[keyCode & 0xFF] = true;
    return;
  }
  scheduledKeys_.push_back({keyCode, afterQueries});
}

void User::AdvanceClock(int32_t milliseconds) {
  clock_ += milliseconds;
  // Within a handler only the clock moves, and timers that fall due wait for the next pump. At
  // depth 0 they are delivered before this returns.
  if (Desktop::Get().dispatchDepth == 0 && Desktop::Get().deliveryDepth == 0) Settle();
}

// ---------------------------------------------------------------------------
// Input checks

namespace {

// Why the form, or the control, takes no input now ("" when it does).
std::string FormRefusal(Form& f) {
  auto& d = Desktop::Get();
  // The first reason found is the one reported, so an unloaded form is named as such and not as
  // invisible.
  if (!f.Loaded()) return "form " + f.Name() + " is not loaded";
  if (!f.RawVisible()) return "form " + f.Name() + " is not visible";
  if (!f.RawEnabled()) return "form " + f.Name() + " is disabled";
  if (!d.AcceptsInput(&f)) return "form " + f.Name() + " is behind the modal form " + d.TopModal()->Name();
  return {};
}

std::string ControlRefusal(Control& c) {
  // The form's own reasons come first. Only controls are refused on a minimised form; the form
  // itself still takes input.
  if (std::string why = FormRefusal(c.OwnerForm()); !why.empty()) return why;
  if (c.OwnerForm().RawWindowState() == 1) return "form " + c.OwnerForm().Name() + " is minimised";
  if (!c.EffectivelyVisible()) return c.Path() + " is not visible";
  if (!c.EffectivelyEnabled()) return c.Path() + " is disabled";
  return {};
}

}  // namespace

void CheckFormInput(Form& f, const std::string& what) {
  if (const std::string why = FormRefusal(f); !why.empty()) Fault("Cannot " + what + ": " + why);
}

void CheckControlInput(Control& c, const std::string& what) {
  if (const std::string why = ControlRefusal(c); !why.empty()) Fault("Cannot " + what + ": " + why);
}

// Uses the same refusals as the checks above, so the answer agrees with whether a script's input
// would fault.
bool TakesInput(Form& f) { return FormRefusal(f).empty(); }
bool TakesInput(Control& c) { return ControlRefusal(c).empty(); }
bool TakesInput(Menu& m) {
  if (!TakesInput(m.OwnerForm()) || m.OwnerForm().RawWindowState() == 1) return false;
  // Climbs from the item to its top menu: one hidden or disabled ancestor is enough to put the
  // item out of reach.
  for (Menu* p = &m; p != nullptr; p = p->ParentMenu())
    if (!p->RawVisible() || !p->RawEnabled()) return false;
  return true;
}

void User::Reset() {
  boxes_.Clear();
  popups_.Clear();
  fileDialogs_.Clear();
  printerDialogs_.Clear();
  inputs_.Clear();
  beeps_.Clear();
  helpCalls_.Clear();
  windowCalls_.Clear();
  trace_.Clear();
  notes_.Clear();
  boxAnswers_.clear();
  popupAnswers_.clear();
  fileAnswers_.clear();
  printerAnswers_.clear();
  inputAnswers_.clear();
  standing_.clear();
  items_.clear();
  watchers_.clear();
  scheduledKeys_.clear();
  // A fresh Queue also drops modifiers set for an item that was never queued. The pump limits and
  // the item id counter keep their values.
  queue_ = Queue();
  pumps_ = idlePumps_ = clock_ = 0;
  std::fill(std::begin(keyDown), std::end(keyDown), false);
  std::fill(std::begin(keyLatch), std::end(keyLatch), false);
  strokeShift = 0;
  inKeyStroke = false;
  capture = nullptr;
  captureButton = 0;
}

}  // namespace rt
