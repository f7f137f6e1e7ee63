// The locale functions of Windows over the runtime's locale identifiers:
// identifiers, the default code page of a language as a font signature, and
// the character set of a code-page bit.
#include <cstring>

#include "platform/runtime/basic/basic.h"
#include "platform/runtime/win32/win32.h"

namespace win {

namespace {

// The default code-page bit of a locale's language, -1 when it has none here.
int CodePageBit(LCID lcid) {
  const unsigned language = lcid & 0x3FF;
  const unsigned sublanguage = (lcid >> 10) & 0x3F;
  switch (language) {
    case 0x09:
    case 0x07:
    case 0x0C:
    case 0x0A:
    case 0x10:
    case 0x13:
    case 0x16:
    case 0x06:
    case 0x1D:
    case 0x14:
    case 0x0B: return 0;  // Latin
    case 0x15:
    case 0x05:
    case 0x0E: return 1;   // Central European
    case 0x19: return 2;   // Cyrillic
    case 0x08: return 3;   // Greek
    case 0x1F: return 4;   // Turkish
    case 0x0D: return 5;   // Hebrew
    case 0x01: return 6;   // Arabic
    case 0x1E: return 16;  // Thai
    case 0x11: return 17;  // Japanese
    case 0x12: return 19;  // Korean
    case 0x04:
      if (sublanguage == 2) return 18;  // Chinese simplified
      if (sublanguage == 1) return 20;  // Chinese traditional
      return -1;
    default: return -1;
  }
}

struct Charset {
  int bit;
  UINT charset;
  UINT codePage;
};
constexpr Charset kCharsets[] = {
    {0, 0, 1252},   {1, 238, 1250}, {2, 204, 1251}, {3, 161, 1253}, {4, 162, 1254}, {5, 177, 1255},
    {6, 178, 1256}, {16, 222, 874}, {17, 128, 932}, {18, 134, 936}, {19, 129, 949}, {20, 136, 950},
};

}  // namespace

LCID GetSystemDefaultLCID() { return rt::SystemLCID(); }
LCID GetUserDefaultLCID() { return rt::UserLCID(); }

int32_t GetLocaleInfoA(LCID lcid, LCTYPE type, char* buffer, int32_t size) {
  if (type != LOCALE_FONTSIGNATURE || !buffer || size < 32) return 0;
  int bit = CodePageBit(lcid & 0xFFFF);
  if (bit < 0) return 0;
  // Unicode subset bits (16 bytes), default code pages, supported code pages.
  DWORD signature[8] = {};
  signature[4] = DWORD{1} << bit;
  signature[6] = DWORD{1} << bit;
  std::memcpy(buffer, signature, sizeof signature);
  return 16;
}

BOOL TranslateCharsetInfo(const DWORD* bits, CHARSETINFO* info, DWORD flags) {
  if (flags != TCI_SRCFONTSIG || !bits || !info || bits[0] == 0) return 0;
  int lowest = 0;
  while (!(bits[0] & (DWORD{1} << lowest))) ++lowest;
  for (const Charset& c : kCharsets) {
    if (c.bit != lowest) continue;
    *info = CHARSETINFO{};
    info->ciCharset = c.charset;
    info->ciACP = c.codePage;
    info->fs.fsCsb[0] = DWORD{1} << lowest;
    return 1;
  }
  return 0;
}

}  // namespace win
