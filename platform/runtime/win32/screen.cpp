// The screen, the clipboard, cursors and the font catalogue.
#include "platform/runtime/win32/screen.h"

#include <map>

#include "platform/runtime/basic/basic.h"
#include "platform/runtime/forms/forms_internal.h"
#include "platform/runtime/user/user.h"

namespace rt {

namespace {
const std::vector<std::string>& DefaultFonts() {
  static const std::vector<std::string> fonts = {
      "MS Sans Serif",
      "Arial",
      "System",
      "Courier New",
      "Times New Roman",
      "\xE6\x96\xB0\xE7\xB4\xB0\xE6\x98\x8E\xE9\xAB\x94",  // traditional Chinese
      "\xE5\xAE\x8B\xE4\xBD\x93",                          // simplified Chinese
      "\xEF\xBC\xAD\xEF\xBC\xB3 \xEF\xBC\xB0\xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF",  // Japanese
      "\xEA\xB5\xB4\xEB\xA6\xBC",                                                               // Korean
  };
  return fonts;
}
// The catalogue starts as a copy of the defaults on first use. The vector object lives until the
// process ends, so a reference to it stays usable.
std::vector<std::string>& Fonts() {
  static auto* f = new std::vector<std::string>(DefaultFonts());
  return *f;
}
std::map<std::string, int32_t>& Cursors() {
  static auto* c = new std::map<std::string, int32_t>;
  return *c;
}
int32_t g_nextCursor = 0x00050000;
}  // namespace

// Uses the same fixed 15 twips per pixel as TwipsPerPixelX: a screen 1024 pixels wide is 15360
// twips.
float ScreenObject::Width() const { return static_cast<float>(Desktop::Get().screenW * 15); }
float ScreenObject::Height() const { return static_cast<float>(Desktop::Get().screenH * 15); }
void ScreenObject::SetMousePointer(int16_t v) {
  mousePointer_ = v;
  RecordWindowCall("Screen.MousePointer = " + std::to_string(v));
}
Form* ScreenObject::ActiveForm() const { return Desktop::Get().active; }
Control* ScreenObject::ActiveControl() const {
  Form* f = Desktop::Get().active;
  return f ? f->RawActiveControl() : nullptr;
}
int32_t ScreenObject::FontCount() const { return static_cast<int32_t>(rt::Fonts().size()); }
std::string ScreenObject::Fonts(int32_t i) const {
  // The rt:: prefix is needed because this member hides the catalogue function of the same name.
  auto& f = rt::Fonts();
  // Indexes count from 0, and one out of range gives an empty string, not an error.
  if (i < 0 || i >= static_cast<int32_t>(f.size())) return {};
  return f[static_cast<size_t>(i)];
}

ScreenObject& Screen() {
  static auto* s = new ScreenObject;
  return *s;
}

void SetScreenSize(int32_t widthPx, int32_t heightPx) {
  Desktop::Get().screenW = widthPx;
  Desktop::Get().screenH = heightPx;
}

// The name is matched exactly, case included. New names take the next number, so the first two get
// 0x00050000 and 0x00050001.
int32_t RegisterCursor(std::string_view name) {
  auto& c = Cursors();
  auto it = c.find(std::string(name));
  if (it != c.end()) return it->second;
  int32_t h = g_nextCursor++;
  c.emplace(std::string(name), h);
  return h;
}

// Names and counter go back together. Handles given out earlier will be issued again, possibly for
// other names, so callers must not keep them across a reset.
void ResetCursors() {
  Cursors().clear();
  g_nextCursor = 0x00050000;
}

const std::vector<std::string>& InstalledFonts() { return Fonts(); }
// Replaces the contents in place, so references to single names taken earlier become invalid.
void SetInstalledFonts(std::vector<std::string> names) { Fonts() = std::move(names); }
void ResetInstalledFonts() { Fonts() = DefaultFonts(); }

std::string FontFace(std::string_view name) {
  for (auto& f : Fonts())
    if (StrEqualNoCase(f, name)) return f;
  // With the default catalogue an unknown name gives "MS Sans Serif"; an empty catalogue gives an
  // empty string.
  return Fonts().empty() ? std::string() : Fonts().front();
}

// ---------------------------------------------------------------------------
// Clipboard

void ClipboardObject::Clear() {
  hasText_ = false;
  text_.clear();
  image_ = Picture();
}
// Leaves the image alone, so text and image can be held together. An empty string still counts as
// text, because GetFormat(1) looks at hasText_.
void ClipboardObject::SetText(std::string s) {
  hasText_ = true;
  text_ = std::move(s);
}
std::string ClipboardObject::GetText() const { return hasText_ ? text_ : std::string(); }
void ClipboardObject::SetData(const Picture& picture, int32_t format) {
  // Any other format raises error 5 before the image is replaced.
  if (format != 2 && format != 8) Raise(5);
  image_ = picture;
}
Picture ClipboardObject::GetData(int32_t format) const {
  if (format != 2 && format != 8) Raise(5);
  return image_;
}
bool ClipboardObject::GetFormat(int32_t format) const {
  if (format == 1) return hasText_;
  if (format == 2 || format == 8) return !image_.Empty();
  return false;
}

ClipboardObject& Clipboard() {
  static auto* c = new ClipboardObject;
  return *c;
}

}  // namespace rt
