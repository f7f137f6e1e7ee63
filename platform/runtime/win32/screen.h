// The screen, the clipboard's text and images, cursors, the font catalogue
// and the pump (DoEvents, WaitWhile).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/forms/forms.h"

namespace rt {

class ScreenObject {
 public:
  float Width() const;   // twips
  float Height() const;  // twips
  float TwipsPerPixelX() const { return 15; }
  float TwipsPerPixelY() const { return 15; }
  int16_t MousePointer() const { return mousePointer_; }
  void SetMousePointer(int16_t v);
  Form* ActiveForm() const;
  Control* ActiveControl() const;
  int32_t FontCount() const;
  std::string Fonts(int32_t i) const;

 private:
  int16_t mousePointer_ = 0;
};
ScreenObject& Screen();

class ClipboardObject {
 public:
  void Clear();
  void SetText(std::string s);
  std::string GetText() const;
  // Formats 2 (bitmap) and 8 (DIB) hold the same image.
  void SetData(const Picture& picture, int32_t format = 2);
  Picture GetData(int32_t format = 2) const;
  bool GetFormat(int32_t format) const;

 private:
  bool hasText_ = false;
  std::string text_;
  Picture image_;
};
ClipboardObject& Clipboard();

// One pump: the ready queued input, then pending paints, then due timers.
// Returns the number of loaded forms in the process.
int32_t DoEvents();
// Pumps while waiting() holds; faults when nothing scripted can end the wait.
void WaitWhile(std::function<bool()> waiting, std::string_view what);

// The screen size in pixels (default 1024 x 768).
void SetScreenSize(int32_t widthPx, int32_t heightPx);
// Pump limits: idle pumps before WaitWhile faults, and consecutive empty
// pumps before DoEvents faults.
void SetPumpLimits(int64_t idle, int64_t total);

// Cursors: one handle per name for the process.
int32_t RegisterCursor(std::string_view name);

// The font catalogue: the faces installed, in order.
const std::vector<std::string>& InstalledFonts();
void SetInstalledFonts(std::vector<std::string> names);
// The face a font object reports for `name`: the catalogue's spelling when
// it names a catalogue face (ASCII case ignored), else the first face.
std::string FontFace(std::string_view name);

}  // namespace rt
