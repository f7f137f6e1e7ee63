// The process-wide window state: the guarded event dispatcher, activation and
// focus, pending paints and what a closed window uncovers.
#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/runtime/basic/errors.h"
#include "platform/runtime/controls/controls_picture.h"
#include "platform/runtime/dialogs/dialogs.h"
#include "platform/runtime/forms/forms_internal.h"
#include "platform/runtime/user/user.h"

namespace rt {

// QARTO32_SCREEN: "WIDTHxHEIGHT" in pixels.
static void ConfigureScreen(Desktop& d) {
  // Without the variable the defaults in Desktop stay, as they do when the text is malformed.
  const char* env = std::getenv("QARTO32_SCREEN");
  if (!env) return;
  int w = 0, h = 0;
  // Both numbers must parse and be positive, or neither is used. "800x600" also puts the cursor at
  // the centre, 400,300.
  if (std::sscanf(env, "%dx%d", &w, &h) == 2 && w > 0 && h > 0) {
    d.screenW = w;
    d.screenH = h;
    d.cursorX = w / 2;
    d.cursorY = h / 2;
  }
}

Desktop& Desktop::Get() {
  static Desktop* d = [] {
    auto* desk = new Desktop;  // outlives every library's forms
    ConfigureScreen(*desk);
    return desk;
  }();
#ifndef NDEBUG
  // Like the window system it stands for, the runtime is driven from one
  // thread: the user-interface thread that first touched a window.
  static const std::thread::id uiThread = std::this_thread::get_id();
  assert(std::this_thread::get_id() == uiThread && "runtime used off its user-interface thread");
#endif
  return *d;
}

// ---------------------------------------------------------------------------
// Dispatcher

namespace detail {

void AppendArg(std::string& s, double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  s += buf;
}

void Dispatch(Object* owner, const char* name, bool always, const std::string& args,
              const std::function<void()>& body) {
  // A null owner is allowed: the event then has no form, so neither check below applies and the
  // text carries no path.
  Form* form = owner ? &owner->OwnerForm() : nullptr;
  if (form) {
    if (form->Designing()) return;
    // An event of a form that is not loaded is dropped before it is traced, unless `always` is
    // set; a form being designed raises nothing even then.
    if (!always && !form->Loaded()) return;
  }
  auto& d = Desktop::Get();
  std::string text = (owner ? owner->Path() + "." : std::string()) + name + args;
  // Stands before the counters change and outside the try, so this throw leaves depth and chain as
  // they were and goes straight to the caller.
  if (d.dispatchDepth >= 256) {
    std::string chain;
    for (auto& e : d.eventChain) chain += (chain.empty() ? "" : " > ") + e;
    throw ScriptFault("Event chain deeper than 256 raises: " + chain + " > " + text);
  }
  TraceLine(text);
  ++d.dispatchDepth;
  d.eventChain.push_back(text);
  // Undoes the depth and the chain entry on every way out, exceptions included. It is declared
  // before the try, so the handlers below still report with this event on the chain.
  struct Pop {
    ~Pop() {
      auto& d = Desktop::Get();
      --d.dispatchDepth;
      d.eventChain.pop_back();
    }
  } pop;
  try {
    body();
  } catch (const BasicError& e) {
    // Caught ahead of the general case so that its number and description are reported unchanged;
    // other standard exceptions are first turned into a Basic error.
    ReportUnhandled(e.Number(), e.Description(), text, form);
  } catch (const std::exception& e) {
    BasicError b = ToBasicError(e);
    ReportUnhandled(b.Number(), b.Description(), text, form);
  }
}

}  // namespace detail

void ReportUnhandled(int32_t number, const std::string& description, const std::string& where, Form* form) {
  // The error is recorded before the box is shown. Without a form the box gets an empty title.
  RecordUnhandledError(BasicError(number, description), where);
  std::string title = form ? form->OwnerProject().App().Title() : std::string();
  ShowAutomaticBox("Run-time error '" + std::to_string(number) + "':\r\n\r\n" + description, 16, title, form);
}

// ---------------------------------------------------------------------------
// Activation and focus

// The focus leaves a form that is deactivated: its control's LostFocus, or
// the form's own when no control had the focus.
static void LoseFormFocus(Form* f) {
  if (Control* c = f->RawActiveControl()) {
    if (auto* e = c->LostFocusEvent()) e->raise();
  } else {
    f->LostFocus.raise();
  }
}

Control* Desktop::FirstFocusable(Form* f) {
  for (Control* c : f->AllControls())
    if (c->CanTakeFocus()) return c;
  return nullptr;
}

// Raises, in order, the old form's LostFocus and Deactivate, then f's Activate and GotFocus. If f
// is active already, at most the focus moves.
void Desktop::Activate(Form* f, Control* focus) {
  if (active == f) {
    if (focus) MoveFocus(f, focus);
    return;
  }
  Form* g = active;
  if (g) {
    LoseFormFocus(g);
    // Any handler can activate another form. After each raise `active` is compared again, and this
    // call gives up when the newer activation has won.
    if (active != g) return;
    g->Deactivate.raise();
    if (active != g) return;
  }
  // The handlers above may have unloaded or hidden f, so this is tested after them and not on
  // entry.
  if (!f->Loaded() || !f->RawVisible()) return;
  active = f;
  // Taken out before it is appended, so a form appears once and the most recent is last:
  // activating A in A, B, C gives B, C, A.
  activation.erase(std::remove(activation.begin(), activation.end(), f), activation.end());
  activation.push_back(f);
  f->Activate.raise();
  if (active != f) return;
  Control* target = focus;
  if (!target) {
    Control* ac = f->RawActiveControl();
    // The control that last had the focus gets it back if it can still take it, else the first one
    // that can. With none, the form itself raises GotFocus.
    target = (ac && ac->CanTakeFocus()) ? ac : FirstFocusable(f);
  }
  // Set before the event, so a GotFocus handler already finds the new control as the active one.
  f->SetRawActiveControl(target);
  if (target) {
    if (auto* e = target->GotFocusEvent()) e->raise();
  } else {
    f->GotFocus.raise();
  }
}

void Desktop::ActivateNext(Form* gone, bool deactivateGone) {
  if (deactivateGone) {
    LoseFormFocus(gone);
    gone->Deactivate.raise();
  }
  if (active == gone) active = nullptr;
  // A handler raised above may have activated another form already; that choice stands.
  if (active) return;
  // Walked backwards because the most recent form is last. Activate rearranges this vector and so
  // invalidates the iterator, which is why the loop returns right after the call.
  for (auto it = activation.rbegin(); it != activation.rend(); ++it) {
    Form* f = *it;
    if (f != gone && f->Loaded() && f->RawVisible() && f->RawEnabled()) {
      Activate(f);
      return;
    }
  }
}

void Desktop::MoveFocus(Form* f, Control* to) {
  Control* old = f->RawActiveControl();
  if (old == to) return;
  // LostFocus is raised while the old control is still recorded as active; `to` may be null, which
  // leaves the form with no active control.
  if (old)
    if (auto* e = old->LostFocusEvent()) e->raise();
  f->SetRawActiveControl(to);
  if (to)
    if (auto* e = to->GotFocusEvent()) e->raise();
}

bool Desktop::AcceptsInput(const Form* f) const {
  if (!f->Loaded() || !f->RawVisible() || !f->RawEnabled()) return false;
  Form* top = TopModal();
  if (!top || top == f) return true;
  // A form with a higher show number than the top modal form still takes input: with the modal
  // form at 7, a form at 9 accepts it and one at 5 does not.
  return f->ShowSeq() > top->ShowSeq();
}

std::vector<Form*> Desktop::StackingOrder() const {
  std::vector<Form*> normal, topmost;
  for (Form* f : activation)
    if (f->Loaded() && f->RawVisible() && f->RawWindowState() != 1)
      (f->Topmost() ? topmost : normal).push_back(f);
  // Forms shown but never activated lie below the activated ones.
  std::vector<Form*> out;
  for (Form* f : loaded)
    if (f->RawVisible() && f->RawWindowState() != 1 &&
        std::find(activation.begin(), activation.end(), f) == activation.end())
      out.push_back(f);
  // Lowest first: never activated forms, then activated ones, then topmost ones. Within the last
  // two groups the most recently activated form ends up highest.
  out.insert(out.end(), normal.begin(), normal.end());
  out.insert(out.end(), topmost.begin(), topmost.end());
  return out;
}

std::string Desktop::Describe() const {
  std::string s = "active form: " + (active ? active->OwnerProject().Name() + "!" + active->Name() : "none");
  s += "; visible forms:";
  bool any = false;
  for (Form* f : loaded)
    if (f->RawVisible()) {
      s += " " + f->Name();
      any = true;
    }
  if (!any) s += " none";
  return s;
}

// ---------------------------------------------------------------------------
// Paints

static bool IsPaintWindow(const Window* w) {
  return dynamic_cast<const Form*>(w) || dynamic_cast<const PictureBox*>(w);
}

void Desktop::Invalidate(Window* w, bool erase) {
  // Windows other than forms and picture boxes, and those on unloaded forms, are ignored without
  // an error.
  if (!IsPaintWindow(w) || !w->OwnerForm().Loaded()) return;
  // A window has at most one entry, so repeated requests merge. An erase once asked for stays:
  // true followed by false still erases.
  for (auto& p : paints)
    if (p.window == w) {
      p.erase = p.erase || erase;
      return;
    }
  paints.push_back({w, erase});
}

void Desktop::Validate(Window* w) {
  paints.erase(std::remove_if(paints.begin(), paints.end(), [w](const Pending& p) { return p.window == w; }),
               paints.end());
}

bool Desktop::PaintPending(const Window* w) const {
  return std::any_of(paints.begin(), paints.end(), [w](const Pending& p) { return p.window == w; });
}

bool Desktop::PaintDeliverable(const Window* w) const {
  const Form& f = w->OwnerForm();
  // A paint that fails these tests is not dropped; it stays queued until the window can show it or
  // is validated.
  if (!f.Loaded() || !f.RawVisible() || f.RawWindowState() == 1) return false;
  if (auto* c = dynamic_cast<const Control*>(w)) return c->EffectivelyVisible();
  return true;
}

bool Desktop::AnyDeliverablePaint() const {
  return std::any_of(paints.begin(), paints.end(),
                     [this](const Pending& p) { return PaintDeliverable(p.window); });
}

void Desktop::ErasePaint(Window* w, bool erase) {
  if (erase) EraseWindowSurface(*w);
}

bool Desktop::DeliverPaint(Window* w) {
  auto it = std::find_if(paints.begin(), paints.end(), [w](const Pending& p) { return p.window == w; });
  if (it == paints.end() || !PaintDeliverable(w)) return false;
  // Copied out because the erase below ends the iterator. The entry goes before Paint is raised,
  // so an Invalidate from the handler queues a fresh paint.
  bool erase = it->erase;
  paints.erase(it);
  if (auto* pb = dynamic_cast<PictureBox*>(w)) {
    if (erase) EraseWindowSurface(*pb);
    // With AutoRedraw on, no Paint event is raised, yet the paint counts as delivered.
    if (!pb->RawAutoRedraw()) pb->Paint.raise();
  } else if (auto* f = dynamic_cast<Form*>(w)) {
    if (erase) EraseWindowSurface(*f);
    if (!f->RawAutoRedraw()) f->Paint.raise();
  }
  return true;
}

int32_t Desktop::DeliverPaints() {
  int32_t n = 0;
  // Handlers can change `paints`, so a copy of the window pointers is walked. PaintPending only
  // compares pointers, so a window forgotten meanwhile is skipped without being touched. A paint
  // queued for a window already passed waits for a later call.
  std::vector<Window*> order;
  for (auto& p : paints) order.push_back(p.window);
  for (Window* w : order)
    if (PaintPending(w) && DeliverPaint(w)) ++n;
  return n;
}

void Desktop::Uncover(Form* gone, const Window::RectPx& r) {
  for (Form* f : loaded) {
    if (f == gone || !f->RawVisible() || f->RawWindowState() == 1) continue;
    // The form and its picture boxes are separate paint windows, so each is tested on its own: the
    // form by its client area, a picture box by its outer rectangle.
    if (f->ClientRectPx().Overlaps(r)) Invalidate(f, true);
    for (Control* c : f->AllControls())
      if (auto* pb = dynamic_cast<PictureBox*>(c))
        if (pb->EffectivelyVisible() && pb->OuterRectPx().Overlaps(r)) Invalidate(pb, true);
  }
}

void Desktop::Forget(Window* w) { Validate(w); }

void Desktop::ForgetForm(Form* f) {
  // Removes the pointers to f from the paint queue and the three lists without raising events. The
  // controls must still exist here, because their paints are found through f.
  Validate(f);
  for (Control* c : f->AllControls()) Validate(c);
  loaded.erase(std::remove(loaded.begin(), loaded.end(), f), loaded.end());
  activation.erase(std::remove(activation.begin(), activation.end(), f), activation.end());
  modal.erase(std::remove(modal.begin(), modal.end(), f), modal.end());
  if (active == f) active = nullptr;
}

}  // namespace rt
