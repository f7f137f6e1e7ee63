// L32_Object_GetMessage over a catalogue file: texts byte for byte, 0 for
// numbers without an entry, malformed lines skipped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/messages.h"
#include "platform/runtime/basic/basic.h"
#include "qrt_paths.h"

namespace {

TEST(MessageCatalogue, TextsByNumber) {
  ::setenv("QARTO32_MESSAGES", QRT_SOURCE_DIR "/tests/platform/messages/catalogue_de.msg", 1);
  struct Case {
    int32_t number;
    const char* expected;  // null: no entry
  };
  const Case cases[] = {
      {99394, "Men\xfcprofil nicht lesbar"},  // Windows-1252 bytes, CR dropped
      {99593, "E&xit alt"},                   // the first line of a number counts
      {15, "  blanks kept "},
      {99999, ""},    // an empty text is an entry
      {12, nullptr},  // "x12" and "12x" are no numbers
      {1, nullptr},
      {0, nullptr},
  };
  for (const auto& c : cases) {
    const char* p = L32_Object_GetMessage(c.number);
    if (c.expected == nullptr) {
      EXPECT_EQ(p, nullptr) << c.number;
    } else {
      ASSERT_NE(p, nullptr) << c.number;
      EXPECT_STREQ(p, c.expected) << c.number;
    }
  }
  EXPECT_EQ(L32_Object_GetMessage(99394), L32_Object_GetMessage(99394));  // stable pointer
}

TEST(MessageCatalogue, TheUserLocaleNamesTheCatalogueBesideTheLibrary) {
  ::unsetenv("QARTO32_MESSAGES");
  const std::filesystem::path file = QRT_BINARY_DIR "/bin/QRTLOCAL32_040C.MSG";
  std::ofstream(file, std::ios::binary) << "99593=Quitter\r\n";
  rt::SetLocale(0x0409, 0x040C);  // a French user on an English system
  const char* p = L32_Object_GetMessage(99593);
  std::filesystem::remove(file);
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(p, "Quitter");
}

TEST(MessageCatalogue, NoCatalogueMeansNoEntries) {
  ::setenv("QARTO32_MESSAGES", "/nonexistent/catalogue.msg", 1);
  EXPECT_EQ(L32_Object_GetMessage(99394), nullptr);
}

}  // namespace
