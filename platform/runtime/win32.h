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
HGLOBAL GlobalFree(HGLOBAL h);  // null on success, h for an unknown handle
UINT GlobalLockCount(HGLOBAL h);  // for tests: the locks held on the block
SIZE_T GlobalBlocksAlive();       // for tests: blocks not freed

// ---- Private profiles (settings files) -------------------------------------------
// A name without "\" or "/" lies in drive C: "\WINDOWS". Reads give the value,
// or the default without its trailing blanks; writes keep every other line
// byte for byte and replace the file atomically.

DWORD GetPrivateProfileStringA(const char* section, const char* key, const char* defaultValue, char* buffer,
                               DWORD size, const char* fileName);
BOOL WritePrivateProfileStringA(const char* section, const char* key, const char* value, const char* fileName);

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
