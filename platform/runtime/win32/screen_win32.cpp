// The Windows calls on windows, the cursor, painting, keys, help and fonts.
#include <algorithm>
#include <cstring>
#include <map>

#include "platform/runtime/basic/basic.h"
#include "platform/runtime/basic/errors.h"
#include "platform/runtime/controls/controls_list.h"
#include "platform/runtime/controls/controls_picture.h"
#include "platform/runtime/forms/forms_internal.h"
#include "platform/runtime/surface/surface.h"
#include "platform/runtime/user/user.h"
#include "platform/runtime/win32/screen.h"
#include "platform/runtime/win32/win32.h"

namespace rt {

const std::string& ProjectName(const Project& p) { return p.Name(); }

// Searches the loaded forms and their controls one by one. Zero is refused first so that it cannot
// match a window whose raw handle is 0.
Window* WindowOfHandle(int32_t hwnd) {
  if (hwnd == 0) return nullptr;
  for (Form* f : Desktop::Get().allForms) {
    if (!f->Loaded()) continue;
    if (f->RawHWnd() == hwnd) return f;
    for (Control* c : f->AllControls())
      if (c->RawHWnd() == hwnd) return c;
  }
  return nullptr;
}

namespace {
// Handles that match no window still get a readable name, so that calls on them can be recorded.
std::string WindowName(int32_t hwnd) {
  Window* w = WindowOfHandle(hwnd);
  return w ? w->Path() : "hwnd " + std::to_string(hwnd);
}

// The style reported while a window has no style word of its own. For border styles 2 and 5 the
// value includes WS_THICKFRAME (0x40000); for the other forms it does not.
int32_t DefaultStyle(const Window& w) {
  if (auto* f = dynamic_cast<const Form*>(&w))
    return (f->RawBorderStyle() == 2 || f->RawBorderStyle() == 5) ? 0x16CF0000 : 0x16C80000;
  return 0x56000000;
}

// Keyed by form and kind, so windows of one kind on a form share a cursor slot, as windows of one
// class do in Windows. The form pointer serves only as a key.
std::map<std::pair<const Form*, std::string>, int32_t>& ClassCursors() {
  static auto* m = new std::map<std::pair<const Form*, std::string>, int32_t>;
  return *m;
}
std::map<std::string, uint32_t>& Messages() {
  static auto* m = new std::map<std::string, uint32_t>;
  return *m;
}
}  // namespace

void ResetWindowServices() {
  ClassCursors().clear();
  Messages().clear();
}

}  // namespace rt

namespace win {

using rt::Desktop;
using rt::WindowOfHandle;

BOOL SetWindowPos(HWND hwnd, HWND after, int32_t x, int32_t y, int32_t cx, int32_t cy, UINT flags) {
  // Recorded before the lookup, so a call on an unknown handle leaves a trace too, although it
  // returns 0.
  rt::RecordWindowCall("SetWindowPos(" + rt::WindowName(hwnd) + ", " + std::to_string(after) + ", " +
                       std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(cx) + ", " +
                       std::to_string(cy) + ", " + std::to_string(flags) + ")");
  rt::Window* w = WindowOfHandle(hwnd);
  if (!w) return 0;
  auto* f = dynamic_cast<rt::Form*>(w);
  if (f && after == HWND_TOPMOST) f->SetTopmost(true);
  if (f && after == HWND_NOTOPMOST) f->SetTopmost(false);
  if (!(flags & SWP_NOMOVE) || !(flags & SWP_NOSIZE)) {
    // Starts from the present position and size, so that whichever half its flag excludes is
    // passed back unchanged in the single MoveTwips call.
    float l = w->LeftTwips(), t = w->TopTwips(), wd = w->WidthTwips(), ht = w->HeightTwips();
    if (!(flags & SWP_NOMOVE)) {
      l = static_cast<float>(x * 15);
      t = static_cast<float>(y * 15);
    }
    if (!(flags & SWP_NOSIZE)) {
      // Negative sizes count as zero: cx = -10 gives 0 twips, cx = 100 gives 1500.
      wd = static_cast<float>(std::max(0, cx) * 15);
      ht = static_cast<float>(std::max(0, cy) * 15);
    }
    w->MoveTwips(l, t, wd, ht);
  }
  if (flags & SWP_FRAMECHANGED)
    if (auto* pb = dynamic_cast<rt::PictureBox*>(w)) pb->ApplyFrameChange();
  // Showing comes before the activation test below, so that the test sees the form as already
  // shown.
  if (f && (flags & SWP_SHOWWINDOW) && !f->RawVisible()) f->Show(0);
  if (f && !(flags & SWP_NOACTIVATE) && Desktop::Get().AcceptsInput(f) && Desktop::Get().active != f)
    Desktop::Get().Activate(f);
  return 1;
}

int32_t GetWindowLongA(HWND hwnd, int32_t index) {
  rt::Window* w = WindowOfHandle(hwnd);
  if (!w || index != GWL_STYLE) return 0;
  // A style word of 0 means none was set, so the default is reported in its place.
  return w->StyleWord() ? w->StyleWord() : rt::DefaultStyle(*w);
}

int32_t SetWindowLongA(HWND hwnd, int32_t index, int32_t value) {
  rt::RecordWindowCall("SetWindowLongA(" + rt::WindowName(hwnd) + ", " + std::to_string(index) + ", " +
                       std::to_string(value) + ")");
  rt::Window* w = WindowOfHandle(hwnd);
  if (!w || index != GWL_STYLE) return 0;
  // Read before the new value is stored, and through GetWindowLongA, so that the first change
  // returns the default style and not 0.
  int32_t prev = GetWindowLongA(hwnd, index);
  w->SetStyleWord(value);
  return prev;
}

int32_t SetClassLongA(HWND hwnd, int32_t index, int32_t value) {
  rt::RecordWindowCall("SetClassLongA(" + rt::WindowName(hwnd) + ", " + std::to_string(index) + ", " +
                       std::to_string(value) + ")");
  rt::Window* w = WindowOfHandle(hwnd);
  if (!w || index != GCL_HCURSOR) return 0;
  // The lookup creates a missing slot with the value 0, so the first call for a form and kind
  // returns 0 as the previous cursor.
  auto& slot = rt::ClassCursors()[{&w->OwnerForm(), w->Kind()}];
  int32_t prev = slot;
  slot = value;
  return prev;
}

BOOL GetCursorPos(POINT* p) {
  if (!p) return 0;
  p->x = static_cast<int32_t>(Desktop::Get().cursorX);
  p->y = static_cast<int32_t>(Desktop::Get().cursorY);
  return 1;
}

// GetCursorPos reports the new position at once, while the MouseMove waits in the queue.
BOOL SetCursorPos(int32_t x, int32_t y) {
  Desktop::Get().cursorX = x;
  Desktop::Get().cursorY = y;
  rt::QueueCursorMove(x, y);
  return 1;
}

BOOL GetWindowRect(HWND hwnd, RECT* r) {
  rt::Window* w = WindowOfHandle(hwnd);
  if (!w || !r) return 0;
  auto o = w->OuterRectPx();
  *r = {static_cast<int32_t>(o.left), static_cast<int32_t>(o.top), static_cast<int32_t>(o.right),
        static_cast<int32_t>(o.bottom)};
  return 1;
}

BOOL GetClientRect(HWND hwnd, RECT* r) {
  rt::Window* w = WindowOfHandle(hwnd);
  if (!w || !r) return 0;
  auto c = w->ClientRectPx();
  *r = {0, 0, static_cast<int32_t>(c.Width()), static_cast<int32_t>(c.Height())};
  return 1;
}

BOOL ClientToScreen(HWND hwnd, POINT* p) {
  rt::Window* w = WindowOfHandle(hwnd);
  if (!w || !p) return 0;
  auto c = w->ClientRectPx();
  // The client rectangle is in screen pixels, so its corner is the offset: with left = 200, x = 10
  // becomes 210. ScreenToClient subtracts the same corner.
  p->x += static_cast<int32_t>(c.left);
  p->y += static_cast<int32_t>(c.top);
  return 1;
}

BOOL ScreenToClient(HWND hwnd, POINT* p) {
  rt::Window* w = WindowOfHandle(hwnd);
  if (!w || !p) return 0;
  auto c = w->ClientRectPx();
  p->x -= static_cast<int32_t>(c.left);
  p->y -= static_cast<int32_t>(c.top);
  return 1;
}

// The rectangle is ignored: the whole window is invalidated.
BOOL InvalidateRect(HWND hwnd, const RECT*, BOOL erase) {
  rt::Window* w = WindowOfHandle(hwnd);
  if (!w) return 0;
  Desktop::Get().Invalidate(w, erase != 0);
  return 1;
}

BOOL ValidateRect(HWND hwnd, const RECT* r) {
  rt::Window* w = WindowOfHandle(hwnd);
  if (!w) return 0;
  if (r) {
    auto c = w->ClientRectPx();
    // Only a rectangle that covers the client area cancels the pending paint. For a client area of
    // 300 by 200, {0, 0, 300, 200} does; {0, 0, 299, 200} succeeds but leaves the paint pending. A
    // null rectangle means the whole window.
    bool covers = r->left <= 0 && r->top <= 0 && r->right >= c.Width() && r->bottom >= c.Height();
    if (!covers) return 1;
  }
  Desktop::Get().Validate(w);
  return 1;
}

BOOL UpdateWindow(HWND hwnd) {
  rt::Window* w = WindowOfHandle(hwnd);
  if (!w) return 0;
  // Paints now, without waiting for the next pump.
  Desktop::Get().DeliverPaint(w);
  return 1;
}

UINT RegisterWindowMessageA(const char* name) {
  if (!name || !*name) return 0;
  auto& m = rt::Messages();
  // Names differing only in case share one id, hence the folded key.
  std::string key = rt::UCase(name);
  auto it = m.find(key);
  if (it != m.end()) return it->second;
  // Ids follow the number of names held: 0xC000, then 0xC001. They stay unique because names are
  // removed only all at once, in ResetWindowServices.
  UINT id = 0xC000 + static_cast<UINT>(m.size());
  m.emplace(key, id);
  return id;
}

int32_t SendMessageA(HWND hwnd, UINT msg, int32_t count, const int32_t* stops) {
  rt::Window* w = WindowOfHandle(hwnd);
  // The cast of a null window gives null, so an unknown handle falls through to the recording
  // below.
  if (auto* l = dynamic_cast<rt::ListControl*>(w); l && (msg == 1043 || msg == LB_SETTABSTOPS)) {
    std::vector<int32_t> v;
    // A null array or a count of 0 leaves the list empty, which replaces the earlier tab stops
    // with none.
    for (int32_t i = 0; stops && i < count; ++i) v.push_back(stops[i]);
    l->SetTabStops(std::move(v));
    return 1;
  }
  rt::RecordWindowCall("SendMessageA(" + rt::WindowName(hwnd) + ", " + std::to_string(msg) + ", " +
                       std::to_string(count) + ")");
  return 0;
}

BOOL WinHelpA(HWND hwnd, const char* file, UINT command, const char* data) {
  // The last argument is true for text data; the overload below passes false for a number written
  // out as text.
  rt::RecordHelp("WinHelpA", hwnd, file ? file : "", static_cast<int32_t>(command), data ? data : "", true);
  return 1;
}

BOOL WinHelpA(HWND hwnd, const char* file, UINT command, int32_t data) {
  rt::RecordHelp("WinHelpA", hwnd, file ? file : "", static_cast<int32_t>(command), std::to_string(data),
                 false);
  return 1;
}

BOOL MessageBeep(UINT) {
  rt::Beep();
  return 1;
}

char* lstrcpyA(char* dst, const char* src) { return std::strcpy(dst, src ? src : ""); }

char* lstrcpynA(char* dst, const char* src, int32_t n) {
  // The size n includes the terminator: n = 4 copies "Ari" from "Arial". With n of 0 or less
  // nothing is written, not even the terminator.
  if (!dst || n <= 0) return dst;
  if (!src) src = "";
  int32_t i = 0;
  for (; i < n - 1 && src[i]; ++i) dst[i] = src[i];
  dst[i] = '\0';
  return dst;
}

// Two passes let an exact caption win over one that differs in case: for "Report", a form titled
// "Report" is chosen even when "REPORT" was loaded earlier.
void AppActivate(std::string_view title) {
  rt::RecordWindowCall("AppActivate(\"" + std::string(title) + "\")");
  rt::Form* found = nullptr;
  for (rt::Form* f : Desktop::Get().loaded)
    if (f->RawVisible() && f->RawCaption() == title) {
      found = f;
      break;
    }
  if (!found)
    for (rt::Form* f : Desktop::Get().loaded)
      if (f->RawVisible() && rt::UCase(f->RawCaption()) == rt::UCase(title)) {
        found = f;
        break;
      }
  if (!found) rt::Raise(5);
  Desktop::Get().Activate(found);
}

void SendKeys(std::string_view keys, bool wait) {
  rt::RecordWindowCall("SendKeys(\"" + std::string(keys) + "\", " + (wait ? "True" : "False") + ")");
  rt::User& u = rt::TheUser();
  if (wait) {
    u.Keys(keys);
    return;
  }
  rt::User::Item item;
  // The queued action needs its own copy, since the caller's text may be gone when the pump runs
  // it.
  std::string k(keys);
  item.action = [k] { rt::TheUser().Keys(k); };
  item.label = "SendKeys \"" + k + "\"";
  item.queuedAtPump = u.PumpCount();
  item.scripted = false;
  u.Enqueue(std::move(item));
}

int16_t GetAsyncKeyState(int32_t vk) {
  rt::User& u = rt::TheUser();
  // Keeps the index inside the key tables; other codes report as not pressed.
  if (vk <= 0 || vk >= 256) return 0;
  // The answer is fixed before the scheduled keys advance, so a key that comes due during this
  // query shows up in the next one. With afterQueries = 1 the first query misses it and the second
  // returns its 0x0001 bit.
  int16_t result = static_cast<int16_t>((u.keyDown[vk] ? 0x8000 : 0) | (u.keyLatch[vk] ? 1 : 0));
  u.keyLatch[vk] = false;
  auto& keys = u.ScheduledKeys();
  for (auto it = keys.begin(); it != keys.end();) {
    if (it->keyCode != vk) {
      ++it;
      continue;
    }
    ++u.scheduledKeyQueries;
    if (--it->afterQueries <= 0) {
      u.keyLatch[vk] = true;
      it = keys.erase(it);
    } else {
      ++it;
    }
  }
  return result;
}

int32_t LoadCursorA(int32_t, int32_t id) {
  // The id is part of the name, so loading the same cursor again returns the same handle.
  return rt::RegisterCursor("standard cursor " + std::to_string(id));
}

BOOL SystemParametersInfoA(UINT action, UINT, void* data, UINT) {
  if (action != SPI_GETICONTITLELOGFONT || !data) return 0;
  auto* lf = static_cast<LOGFONTA*>(data);
  // Fields not set below stay 0, and the face name ends in zeros.
  std::memset(lf, 0, sizeof *lf);
  lf->lfHeight = -11;
  lf->lfWeight = 400;
  std::strcpy(lf->lfFaceName, "MS Sans Serif");
  return 1;
}

int32_t CreateFontIndirectA(const LOGFONTA* font) {
  if (!font) return 0;
  // One byte longer than lfFaceName and zero filled, so a name that uses all 32 bytes still ends
  // in a terminator.
  char face[33] = {};
  std::memcpy(face, font->lfFaceName, 32);
  return rt::gdi::CreateFontObject(face);
}

int32_t GetTextFaceA(HDC hdc, int32_t size, char* buffer) {
  std::string face = rt::gdi::SelectedFontFace(hdc);
  if (face.empty()) return 0;
  face = rt::FontFace(face);
  // Without a usable buffer the result is the space needed, terminator included; otherwise it is
  // the length copied without it. For "Arial" that is 6 against 5.
  if (!buffer || size <= 0) return static_cast<int32_t>(face.size()) + 1;
  lstrcpynA(buffer, face.c_str(), size);
  return static_cast<int32_t>(std::strlen(buffer));
}

}  // namespace win
