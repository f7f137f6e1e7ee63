/*
 * Chooses an interface font from the system language, applies it with translated captions to
 * forms, and offers small drawing, cursor and visibility helpers. ChooseUIFont fills the shared
 * font that SetupForm reads, so it must run before the first form is set up. The view cursors are
 * likewise shared: handles are stored through CursorHandle before SetViewCursor uses them.
 */
#include "frame/window_services.h"

#include <cstring>

#include "frame/messages.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/basic/errors.h"
#include "platform/runtime/controls/controls_picture.h"
#include "platform/runtime/forms/forms.h"
#include "platform/runtime/forms/project.h"
#include "platform/runtime/surface/surface.h"
#include "platform/runtime/win32/screen.h"
#include "platform/runtime/win32/win32.h"

namespace frame {

namespace {
UIFont interfaceFont;
int32_t viewCursors[2] = {0, 0};

struct LanguageFont {
  int32_t primary;
  int32_t sub;  // -1: any sub-language not listed before
  const char* face;
  int16_t size;
  int16_t charset;
};

// The faces are the UTF-8 bytes of their code points, as the font system
// holds them.
const LanguageFont kEastAsian[] = {
    {4, 1, "\u65B0\u7D30\u660E\u9AD4", 9, 136},
    {4, 2, "\u5B8B\u4F53", 9, 134},
    {4, -1, "", 0, 0},
    {17, -1, "\uFF2D\uFF33\u0020\uFF30\u30B4\u30B7\u30C3\u30AF", 9, 128},
    {18, 1, "\uAD74\uB9BC", 9, 129},
    {18, 2, "\uAD74\uB9BC", 9, 129},
    {18, -1, "", 9, 129},
};

// Selecting the font into the device context lets Windows report the face it really uses, which
// can differ from the one requested.
std::string IconTitleFace(int32_t hDC) {
  win::LOGFONTA logfont{};
  int32_t created = 0;
  int32_t font = 0;
  if (win::SystemParametersInfoA(win::SPI_GETICONTITLELOGFONT, sizeof(logfont), &logfont, 0) != 0) {
    created = win::CreateFontIndirectA(&logfont);
    font = created;
  } else {
    font = win::GetStockObject(rt::gdi::DEFAULT_GUI_FONT);
  }
  const int32_t previous = win::SelectObject(hDC, font);
  char face[80] = {};
  win::GetTextFaceA(hDC, 80, face);
  // The font must be deselected before it is deleted; a stock font is not deleted, so created
  // stays 0 for it.
  win::SelectObject(hDC, previous);
  if (created != 0) win::DeleteObject(created);
  return std::string(face, strnlen(face, sizeof(face)));
}
}  // namespace

UIFont& InterfaceFont() { return interfaceFont; }

// The name is overwritten even when the result is false, so callers that still need the requested
// name must keep a copy.
bool FontExists(std::string& name) {
  const std::string reported = rt::FontFace(name);
  const bool same = rt::StrEqualNoCase(reported, name);
  name = reported;
  return same;
}

int16_t LocaleCharset() {
  char signature[32] = {};
  if (win::GetLocaleInfoA(win::GetUserDefaultLCID(), win::LOCALE_FONTSIGNATURE, signature, 32) <= 0) return 0;
  win::DWORD bits[2];
  // The first 16 bytes of the locale signature are Unicode subset bits; the default code page bits
  // follow. If either system call fails, the result is 0, the ANSI character set.
  std::memcpy(bits, signature + 16, sizeof(bits));
  bits[1] = 0;
  win::CHARSETINFO info{};
  if (win::TranslateCharsetInfo(bits, &info, win::TCI_SRCFONTSIG) == 0) return 0;
  return static_cast<int16_t>(info.ciCharset);
}

void ChooseUIFont(int32_t hWnd, int32_t hDC) {
  (void)hWnd;  // the stand-in has no device context to release
  const int32_t id = static_cast<int32_t>(win::GetSystemDefaultLCID() & 0xFFFF);
  const int32_t primary = id & 0x3FF;
  // Rounding gives the sub-language here because the listed primary ids are small: 0x0804 is 2052,
  // so primary is 4 and 2052 / 1024 rounds to 2.
  const int32_t sub = rt::CLng(id / 1024.0);
  // The first match wins, so a row with sub -1 must stay behind the specific rows of its language.
  for (const LanguageFont& f : kEastAsian) {
    if (f.primary == primary && (f.sub == sub || f.sub == -1)) {
      interfaceFont = {f.face, f.size, f.charset};
      return;
    }
  }
  interfaceFont.size = 8;
  interfaceFont.charset = LocaleCharset();
  for (const char* candidate : {"MS Sans Serif", "Arial", "System"}) {
    // A fresh string for each try, since FontExists changes its argument.
    std::string name = candidate;
    if (FontExists(name)) {
      interfaceFont.name = name;
      return;
    }
  }
  interfaceFont.name = IconTitleFace(hDC);
}

// A Tag holds the message number and the caption the text passed with it; an empty Tag leaves the
// caption alone. Each step has its own RT_TRY, so a control that rejects one property still gets
// the others.
void SetupForm(rt::Form& form) {
  RT_TRY({
    if (!form.Tag().empty()) form.SetCaption(GetMessageText(form.Caption(), form.Tag()));
  });
  rt::Font font;
  font.Name = interfaceFont.name;
  font.Size = interfaceFont.size;
  font.Charset = interfaceFont.charset;
  std::vector<rt::Control*> controls;
  RT_TRY(controls = form.Controls());
  for (rt::Control* c : controls) {
    // Without a face (some East Asian languages) the font assignments fail
    // and the control keeps the font of its design.
    if (!interfaceFont.name.empty() && interfaceFont.size != 0) {
      RT_TRY(c->SetFontName(interfaceFont.name));
      RT_TRY(c->SetFont(font));
    }
    RT_TRY(c->SetFontBold(false));
    RT_TRY({
      if (!c->Tag().empty()) c->SetCaption(GetMessageText(c->Caption(), c->Tag()));
    });
  }
}

// Clears under a 1:1 mapping with its origin at 0, then puts back the caller's extents and
// origins, which the first four calls saved.
void ClearPicture(rt::PictureBox& picture) {
  const int32_t dc = picture.hDC();
  win::POINT windowExt{}, viewportExt{}, windowOrg{}, viewportOrg{};
  win::SetWindowExtEx(dc, 1, 1, &windowExt);
  win::SetViewportExtEx(dc, 1, 1, &viewportExt);
  win::SetWindowOrgEx(dc, 0, 0, &windowOrg);
  win::SetViewportOrgEx(dc, 0, 0, &viewportOrg);
  picture.Cls();
  win::SetWindowExtEx(dc, windowExt.x, windowExt.y);
  win::SetViewportExtEx(dc, viewportExt.x, viewportExt.y);
  win::SetWindowOrgEx(dc, windowOrg.x, windowOrg.y);
  win::SetViewportOrgEx(dc, viewportOrg.x, viewportOrg.y);
}

// The cursor belongs to the window class, so other windows of that class change too.
void SetClassCursor(int32_t hWnd, int32_t cursor) { win::SetClassLongA(hWnd, win::GCL_HCURSOR, cursor); }

int32_t& CursorHandle(int32_t i) { return viewCursors[i == 0 ? 0 : 1]; }

// The flag runs opposite to CursorHandle's index: nonzero takes slot 0, zero takes slot 1.
void SetViewCursor(rt::Control& control, int32_t flag) {
  SetClassCursor(control.hWnd(), flag != 0 ? viewCursors[0] : viewCursors[1]);
}

bool IsFormShown(const rt::Form& form) {
  for (rt::Form* f : rt::Forms()) {
    // The address is compared first, so a form that is not in the list is never asked for its
    // visibility.
    if (f == &form && f->Visible()) return true;
  }
  return false;
}

}  // namespace frame
