// The Windows functions the libraries call, under their own names. Each
// service has its own section; keep new ones in sections of their own.
#pragma once

#include <cstddef>
#include <cstdint>

namespace win {

// ---- Types -------------------------------------------------------------------

using BOOL = int32_t;
using UINT = uint32_t;
using DWORD = uint32_t;
using SIZE_T = size_t;
using LCID = uint32_t;
using LCTYPE = uint32_t;
using LPVOID = void*;
using HGLOBAL = void*;  // opaque, pointer-sized

// ---- Global memory -------------------------------------------------------------
// Blocks with handles. GMEM_MOVEABLE and GMEM_ZEROINIT are honoured; a
// zero-filled block stays zero-filled in what GlobalReAlloc adds, other new
// bytes are filled with 0xCD so that code reading them is found. GlobalReAlloc
// always moves the block, so an address kept across it is found too. A
// failure returns null (0 for GlobalSize); the old block stays valid.

inline constexpr UINT GMEM_FIXED = 0x0;
inline constexpr UINT GMEM_MOVEABLE = 0x2;
inline constexpr UINT GMEM_ZEROINIT = 0x40;
inline constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
LPVOID GlobalLock(HGLOBAL h);
BOOL GlobalUnlock(HGLOBAL h);  // non-zero while still locked
HGLOBAL GlobalReAlloc(HGLOBAL h, SIZE_T bytes, UINT flags);
SIZE_T GlobalSize(HGLOBAL h);
HGLOBAL GlobalFree(HGLOBAL h);    // null on success, h for an unknown handle
UINT GlobalLockCount(HGLOBAL h);  // for tests: the locks held on the block
SIZE_T GlobalBlocksAlive();       // for tests: blocks not freed

// ---- Private profiles (settings files) -------------------------------------------
// A name without "\" or "/" lies in drive C: "\WINDOWS". Reads give the value,
// or the default without its trailing blanks; writes keep every other line
// byte for byte and replace the file atomically.

DWORD GetPrivateProfileStringA(const char* section, const char* key, const char* defaultValue, char* buffer,
                               DWORD size, const char* fileName);
BOOL WritePrivateProfileStringA(const char* section, const char* key, const char* value,
                                const char* fileName);

// ---- Locale ------------------------------------------------------------------------

struct FONTSIGNATURE {
  DWORD fsUsb[4];
  DWORD fsCsb[2];
};
struct CHARSETINFO {
  UINT ciCharset;
  UINT ciACP;
  FONTSIGNATURE fs;
};

inline constexpr LCTYPE LOCALE_FONTSIGNATURE = 0x58;
inline constexpr DWORD TCI_SRCFONTSIG = 1;

LCID GetSystemDefaultLCID();
LCID GetUserDefaultLCID();
// LOCALE_FONTSIGNATURE only: 32 bytes, 16 returned (two-byte characters);
// 0 for another type, a short buffer or a language without a code page.
int32_t GetLocaleInfoA(LCID lcid, LCTYPE type, char* buffer, int32_t size);
// TCI_SRCFONTSIG: the lowest known code-page bit of bits[0] to a character set.
BOOL TranslateCharsetInfo(const DWORD* bits, CHARSETINFO* info, DWORD flags);

}  // namespace win

// ==== Windows, cursor, painting, keyboard, help and fonts (forms) ============
// Window handles are the runtime's forms and windowed controls (hWnd). Calls
// with nothing to show are recorded in TheUser().WindowCalls() or HelpCalls().

#include <string>
#include <string_view>

namespace rt {
class Project;
__attribute__((visibility("hidden"))) Project& ThisProject();
int32_t AskBox(const std::string& library, const std::string& prompt, int32_t buttons,
               const std::string& title);
const std::string& ProjectName(const Project& p);
}  // namespace rt

namespace win {

using HWND = int32_t;
using HDC = int32_t;

struct RECT {
  int32_t left, top, right, bottom;
};
struct POINT {
  int32_t x, y;
};

inline constexpr HWND HWND_TOPMOST = -1;
inline constexpr HWND HWND_NOTOPMOST = -2;
inline constexpr UINT SWP_NOSIZE = 0x1, SWP_NOMOVE = 0x2, SWP_NOZORDER = 0x4, SWP_NOACTIVATE = 0x10,
                      SWP_FRAMECHANGED = 0x20, SWP_SHOWWINDOW = 0x40;
inline constexpr int32_t GWL_STYLE = -16;
inline constexpr int32_t GCL_HCURSOR = -12;
inline constexpr int32_t WS_THICKFRAME = 0x40000;
inline constexpr UINT LB_SETTABSTOPS = 0x192;
inline constexpr UINT HELP_CONTEXT = 1, HELP_QUIT = 2, HELP_CONTENTS = 3, HELP_COMMAND = 0x102;

// Topmost flag, move and size in pixels, frame change, activation (a form a
// user could activate, unless SWP_NOACTIVATE). Recorded; returns 1.
BOOL SetWindowPos(HWND hwnd, HWND after, int32_t x, int32_t y, int32_t cx, int32_t cy, UINT flags);
int32_t GetWindowLongA(HWND hwnd, int32_t index);
int32_t SetWindowLongA(HWND hwnd, int32_t index, int32_t value);  // previous; recorded
int32_t SetClassLongA(HWND hwnd, int32_t index, int32_t value);   // previous; recorded

BOOL GetCursorPos(POINT* p);
// Moves the cursor and queues a MouseMove to the window under it.
BOOL SetCursorPos(int32_t x, int32_t y);
BOOL GetWindowRect(HWND hwnd, RECT* r);
BOOL GetClientRect(HWND hwnd, RECT* r);
BOOL ClientToScreen(HWND hwnd, POINT* p);
BOOL ScreenToClient(HWND hwnd, POINT* p);
BOOL InvalidateRect(HWND hwnd, const RECT* r, BOOL erase);
BOOL ValidateRect(HWND hwnd, const RECT* r);
BOOL UpdateWindow(HWND hwnd);

UINT RegisterWindowMessageA(const char* name);
// List boxes: 1043 and LB_SETTABSTOPS store `count` tab stops from `stops`.
int32_t SendMessageA(HWND hwnd, UINT msg, int32_t count, const int32_t* stops);
BOOL WinHelpA(HWND hwnd, const char* file, UINT command, const char* data);
BOOL WinHelpA(HWND hwnd, const char* file, UINT command, int32_t data);
BOOL MessageBeep(UINT type);
char* lstrcpyA(char* dst, const char* src);
char* lstrcpynA(char* dst, const char* src, int32_t n);

// Activates the visible form whose Caption is `title`; error 5 for none.
void AppActivate(std::string_view title);
// Key strokes in the SendKeys notation to the active form: now when `wait`,
// else queued for the next pump.
void SendKeys(std::string_view keys, bool wait = false);
// 0x8000 while the key is down in a delivered stroke; 0x0001 when it went
// down since the previous query of it (cleared by the query).
int16_t GetAsyncKeyState(int32_t vk);

// As MsgBox, but a null caption is "Error" and an empty one stays empty.
inline int32_t MessageBoxA(HWND, const char* text, const char* caption, UINT type) {
  return rt::AskBox(rt::ProjectName(rt::ThisProject()), text ? text : "", static_cast<int32_t>(type),
                    caption ? caption : "Error");
}
int32_t LoadCursorA(int32_t instance, int32_t id);

struct LOGFONTA {
  int32_t lfHeight, lfWidth, lfEscapement, lfOrientation, lfWeight;
  uint8_t lfItalic, lfUnderline, lfStrikeOut, lfCharSet, lfOutPrecision, lfClipPrecision, lfQuality,
      lfPitchAndFamily;
  char lfFaceName[32];
};
inline constexpr UINT SPI_GETICONTITLELOGFONT = 0x1F;
BOOL SystemParametersInfoA(UINT action, UINT param, void* data, UINT winIni);
int32_t CreateFontIndirectA(const LOGFONTA* font);
// The face of the font selected into hdc as the font catalogue reports it.
int32_t GetTextFaceA(HDC hdc, int32_t size, char* buffer);

}  // namespace win
