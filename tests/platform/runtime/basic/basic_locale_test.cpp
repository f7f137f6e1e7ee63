// The locale identifiers and the character set the interface font takes.
#include <cstdlib>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "platform/runtime/basic/basic.h"
#include "platform/runtime/testing/testing.h"
#include "platform/runtime/win32/win32.h"

namespace {

using rt::testing::Fixture;

TEST(Locale, IdentifiersAreTheConfiguredOnes) {
  Fixture fx;
  EXPECT_EQ(win::GetSystemDefaultLCID(), 0x0409u);
  EXPECT_EQ(win::GetUserDefaultLCID(), 0x0409u);
  // The first argument sets the system locale, the second the user locale. The system value must
  // come back with its upper bits, not cut to 16.
  fx.SetLocale(0x20411, 0x0407);  // a sort identifier above bit 15
  EXPECT_EQ(win::GetSystemDefaultLCID(), 0x20411u);
  EXPECT_EQ(win::GetUserDefaultLCID(), 0x0407u);
}

TEST(Locale, ConfiguredByTheEnvironment) {
  Fixture fx;
  struct Row {
    const char* setting;
    win::LCID system, user;
  };
  // A setting is hexadecimal without a prefix: one identifier for both locales, or system and user
  // split by a comma. If either half cannot be read, both fall back to 0x0409, as "0407,x" shows.
  const Row rows[] = {
      {"0407", 0x0407, 0x0407}, {"411,0409", 0x0411, 0x0409}, {"20804,0804", 0x20804, 0x0804},
      {"", 0x0409, 0x0409},     {"German", 0x0409, 0x0409},   {"0407,x", 0x0409, 0x0409},
  };
  const char* old = std::getenv("QARTO32_LCID");
  // The text is copied because setenv may invalidate the pointer that getenv returned.
  const std::string saved = old ? old : "";
  for (const Row& r : rows) {
    ::setenv("QARTO32_LCID", r.setting, 1);
    // The reset makes the changed variable take effect.
    rt::ResetLocale();
    EXPECT_EQ(win::GetSystemDefaultLCID(), r.system) << r.setting;
    EXPECT_EQ(win::GetUserDefaultLCID(), r.user) << r.setting;
  }
  // A variable that was not set before has to be removed again, since an empty one is a different
  // state.
  if (old)
    ::setenv("QARTO32_LCID", saved.c_str(), 1);
  else
    ::unsetenv("QARTO32_LCID");
  rt::ResetLocale();
}

TEST(Locale, LanguageToCharacterSet) {
  Fixture fx;
  struct Row {
    win::LCID lcid;
    win::UINT charset;
  };
  const Row rows[] = {
      {0x0409, 0},   {0x0407, 0},   {0x040c, 0},   {0x0415, 238},  {0x0405, 238}, {0x0419, 204},
      {0x0408, 161}, {0x041f, 162}, {0x040d, 177}, {0x0401, 178},  {0x041e, 222}, {0x0411, 128},
      {0x0804, 134}, {0x0412, 129}, {0x0404, 136}, {0x20411, 128},
  };
  for (const Row& r : rows) {
    char sig[32];
    // The filler keeps bytes that the call did not write from passing as zeros.
    std::memset(sig, 0x77, sizeof sig);
    ASSERT_EQ(win::GetLocaleInfoA(r.lcid, win::LOCALE_FONTSIGNATURE, sig, 32), 16) << std::hex << r.lcid;
    win::DWORD csb[2];
    // The signature begins with 16 bytes of Unicode ranges; the two words of default code page
    // bits follow them.
    std::memcpy(csb, sig + 16, sizeof csb);
    win::CHARSETINFO info{};
    ASSERT_NE(win::TranslateCharsetInfo(csb, &info, win::TCI_SRCFONTSIG), 0) << std::hex << r.lcid;
    EXPECT_EQ(info.ciCharset, r.charset) << std::hex << r.lcid;
  }
}

TEST(Locale, UnknownLanguagesAndCallsFail) {
  Fixture fx;
  char sig[32];
  EXPECT_EQ(win::GetLocaleInfoA(0x0c04, win::LOCALE_FONTSIGNATURE, sig, 32), 0);  // Chinese, Hong Kong
  EXPECT_EQ(win::GetLocaleInfoA(0x042a, win::LOCALE_FONTSIGNATURE, sig, 32), 0);  // Vietnamese
  EXPECT_EQ(win::GetLocaleInfoA(0x0409, win::LOCALE_FONTSIGNATURE, sig, 16), 0);  // too short
  EXPECT_EQ(win::GetLocaleInfoA(0x0409, 0x0E, sig, 32), 0);
  win::CHARSETINFO info{};
  const win::DWORD none[2] = {0, 0};
  const win::DWORD unknown[2] = {0x80, 0};
  const win::DWORD two[2] = {0x6, 0};  // the lowest bit counts
  EXPECT_EQ(win::TranslateCharsetInfo(none, &info, win::TCI_SRCFONTSIG), 0);
  EXPECT_EQ(win::TranslateCharsetInfo(unknown, &info, win::TCI_SRCFONTSIG), 0);
  // The same bits fail here because the last argument does not say that the source is a font
  // signature.
  EXPECT_EQ(win::TranslateCharsetInfo(two, &info, 2), 0);
  // 0x6 has bits 1 and 2 set; bit 1 decides, which gives character set 238.
  ASSERT_NE(win::TranslateCharsetInfo(two, &info, win::TCI_SRCFONTSIG), 0);
  EXPECT_EQ(info.ciCharset, 238u);
}

}  // namespace
