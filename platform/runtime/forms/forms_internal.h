// Process-wide state of the windows (not part of the public interface): the
// loaded forms, activation order, modal stack, pending paints, handles.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/forms/forms.h"

namespace rt {

class Timer;

struct Desktop {
  static Desktop& Get();

  int32_t nextHwnd = 0x00010000;
  int64_t seq = 0;                // load, show and z sequence numbers
  std::vector<Form*> loaded;      // process-wide load order
  std::vector<Form*> activation;  // activation order, most recent last
  Form* active = nullptr;
  std::vector<Form*> modal;  // modal stack, top last
  struct Pending {
    Window* window;
    bool erase;
  };
  std::vector<Pending> paints;
  int32_t screenW = 1024;
  int32_t screenH = 768;
  int64_t cursorX = 512;
  int64_t cursorY = 384;
  int32_t dispatchDepth = 0;
  int32_t deliveryDepth = 0;
  int32_t inspecting = 0;  // reads without implicit loading
  std::vector<std::string> eventChain;
  std::vector<Form*> allForms;  // every form object alive
  std::vector<Timer*> timers;   // every timer control alive

  // Makes f the active form (events of 2.5); `focus` takes the focus on f.
  void Activate(Form* f, Control* focus = nullptr);
  // The active form went away (hidden or unloaded): the most recent form
  // still loaded, visible and enabled becomes active.
  void ActivateNext(Form* gone, bool deactivateGone);
  // Moves the focus within the active form.
  void MoveFocus(Form* f, Control* to);
  // First control of f that can take the focus (design order).
  static Control* FirstFocusable(Form* f);

  void Invalidate(Window* w, bool erase);
  void Validate(Window* w);
  bool PaintDeliverable(const Window* w) const;
  bool PaintPending(const Window* w) const;
  bool AnyDeliverablePaint() const;
  // Delivers the pending paints that can be delivered; returns how many.
  int32_t DeliverPaints();
  // Delivers the pending paint of one window now, when deliverable.
  bool DeliverPaint(Window* w);
  void ErasePaint(Window* w, bool erase);
  // A visible form `gone` with outer rectangle r went away: windows of
  // other forms under it get a pending paint.
  void Uncover(Form* gone, const Window::RectPx& r);
  void Forget(Window* w);
  void ForgetForm(Form* f);

  // Input acceptance: loaded, visible, enabled, not behind a modal form.
  bool AcceptsInput(const Form* f) const;
  Form* TopModal() const { return modal.empty() ? nullptr : modal.back(); }
  // Visible, not minimised forms in stacking order, lowest first.
  std::vector<Form*> StackingOrder() const;
  std::string Describe() const;  // active form and visible forms
};

// The loaded form or windowed control with this handle; nullptr for none.
Window* WindowOfHandle(int32_t hwnd);
void ResetWindowServices();
void ResetInstalledFonts();
void ResetPictureHandles();
void ResetCursors();
// Records a line in the event trace.
void TraceLine(std::string text);
// Surfaces of windows (drawing comes from the surfaces module).
int32_t CreateWindowSurfaceFor(Window& w, int64_t widthPx, int64_t heightPx);
void ResizeWindowSurfaceFor(Window& w, int64_t widthPx, int64_t heightPx);
void DeleteWindowSurfaceFor(Window& w);
void EraseWindowSurface(Window& w);
// A picture holding a copy of a window's raster.
Picture SurfacePicture(const Window& w);
// Called when a form becomes visible (OnShown handlers).
void NotifyFormShown(Form& f);
// Input a real user could give: else a ScriptFault naming `what`.
void CheckFormInput(Form& f, const std::string& what);
void CheckControlInput(Control& c, const std::string& what);
// Whether control a lies above control b of the same form (hit tests,
// the screen image).
bool ControlAbove(const Control* a, const Control* b);
// The cursor moved by code: queues a MouseMove to the window under it.
void QueueCursorMove(int64_t x, int64_t y);
// A run-time error that left a handler.
void ReportUnhandled(int32_t number, const std::string& description, const std::string& where, Form* form);

}  // namespace rt
