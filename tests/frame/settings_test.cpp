// Reading the settings file named by the kernel's "IniFile": directories,
// library lists, the floating toolbox table and packaging preferences.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "frame/settings.h"
#include "platform/kernel.h"
#include "platform/kernel_test.h"
#include "platform/runtime/testing/testing.h"

namespace {

// Each test writes a settings file, names it in the kernel under "IniFile" and lets
// ReadIniFileName pick the name up. The reader under test then fills the shared settings, which
// are checked. Write therefore has to come before any reader.
class SettingsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    KRN_ResetForTests();
    // The settings are shared by the whole program, so values read by one test would otherwise
    // reach the next.
    frame::Settings() = frame::SettingsValues{};
  }
  void TearDown() override { KRN_ResetForTests(); }

  // Writes the settings file and names it in the kernel.
  void Write(const std::string& text) {
    const std::string path = rt::testing::Fixture::TempRoot() + "/qarto32.ini";
    // Binary mode keeps the line ends exactly as the test wrote them. The temporary stream closes
    // at the end of the statement, so the file is complete before its name is handed on.
    std::ofstream(path, std::ios::binary) << text;
    E_SetString("IniFile", path.c_str());
    frame::ReadIniFileName();
  }

  rt::testing::Fixture fixture_;
};

// Entries are stored from 1 without gaps: keys 1 and 3 of the first case become entries 1 and 2,
// and entry 0 stays 0,0. Mode 11 is still accepted and 12 is not.
TEST_F(SettingsFile, ShortcutTable) {
  struct Case {
    const char* section;
    std::vector<frame::ShortcutTool> expected;
  };
  const Case cases[] = {
      {"1=3,2\r\n2=\r\n3=4,1\r\n", {{3, 2}, {4, 1}}},           // an empty value is skipped
      {"1=5\r\n2=2,10\r\n", {{2, 10}}},                         // one field is skipped
      {"1=12,0\r\n2=1,11\r\n3=-1,0\r\n4=11,0\r\n", {{11, 0}}},  // out of range is skipped
      {"1=1.5,2.5\r\n2=none\r\n3=7,7\r\n", {{2, 2}}},           // halves to even; "none" ends
      {"", {}},
  };
  for (const Case& c : cases) {
    Write(std::string("[ShortCutsLay]\r\n") + c.section);
    // The settings are not reset between the cases, so each read has to replace the list before
    // it. The last case expects 0 entries after a list of one.
    frame::ReadShortcutKeys();
    const auto& t = frame::Settings().shortcutTools;
    // An assertion that stops the test, because the loop below indexes the table by the expected
    // size.
    ASSERT_EQ(frame::Settings().ShortcutCount(), static_cast<int32_t>(c.expected.size())) << c.section;
    EXPECT_EQ(t[0].Mode, 0);
    EXPECT_EQ(t[0].Function, 0);
    for (size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_EQ(t[i + 1].Mode, c.expected[i].Mode) << c.section;
      EXPECT_EQ(t[i + 1].Function, c.expected[i].Function) << c.section;
    }
  }
}

// Keys are read as 1, 2, 3 and so on, so the missing key 2 hides key 3. An empty section gives a
// count of 0.
TEST_F(SettingsFile, LibraryListsStopAtTheFirstMissingKey) {
  Write("[DEVLIBS]\n1=parts.dlb\n3=never.dlb\n[SCHLIBS]\n[LAYLIBS]\n1=smd.llb\n2=thru.llb\n");
  frame::ReadLibraryLists();
  const frame::SettingsValues& s = frame::Settings();
  ASSERT_EQ(s.PartLibraryCount(), 1);
  EXPECT_EQ(s.partLibraries[1], "parts.dlb");
  EXPECT_EQ(s.SymbolLibraryCount(), 0);
  ASSERT_EQ(s.PackageLibraryCount(), 2);
  EXPECT_EQ(s.packageLibraries[2], "thru.llb");
}

// Values are stored from element 1 and rounded half to even: 1.6, 0.5 and 1.5 become 2, 0 and 2.
// The two lists without a key in the file take their defaults.
TEST_F(SettingsFile, PackagingPreferences) {
  Write("[PACKAGING]\nPREFCOMPNAME=1.6,0.5,1.5\n");
  frame::ReadPackagingPreferences();
  const frame::SettingsValues& s = frame::Settings();
  // Fields beyond the value keep what they held; the defaults fill the rest.
  EXPECT_EQ(s.prefCompName, (std::array<int32_t, 5>{0, 2, 0, 2, 0}));
  EXPECT_EQ(s.prefPinout, (std::array<int32_t, 7>{0, 1, 1, 0, 1, 0, 0}));
  EXPECT_EQ(s.prefDescription, (std::array<int32_t, 11>{0, 1, 0, 1, 0, 1, 0, 0, 0, 1, 0}));

  Write("[PACKAGING]\nPREFPINOUT=0,1\n");
  // The sevens differ from the defaults, so elements 3 to 6 prove to be kept rather than filled
  // again.
  frame::Settings().prefPinout = {0, 7, 7, 7, 7, 7, 7};
  frame::ReadPackagingPreferences();
  EXPECT_EQ(s.prefPinout, (std::array<int32_t, 7>{0, 0, 1, 7, 7, 7, 7}));
}

TEST_F(SettingsFile, DirectoriesAndTheCurrentFile) {
  Write("[Qarto32]\nLibDir=D:\\LIBS\nJobDir=..\\out\n");
  // Another name is set first, so the check below shows that ReadDirectories makes the settings
  // file the current file.
  frame::CurrentFileName() = "LAYFSI.MEN";
  frame::ReadDirectories();
  const frame::SettingsValues& s = frame::Settings();
  EXPECT_EQ(s.jobDir, "..\\out");
  EXPECT_EQ(s.libDir, "D:\\LIBS");
  EXPECT_EQ(s.sysDir, "\\Qarto32\\SYS");
  EXPECT_EQ(s.vexaJobDir, "\\CADJOB");
  EXPECT_EQ(frame::CurrentFileName(), s.iniFilePath);

  // No settings file at all: every default.
  E_SetString("IniFile", "");
  frame::ReadIniFileName();
  frame::ReadDirectories();
  EXPECT_EQ(s.jobDir, "\\Qarto32\\JOB");
  EXPECT_EQ(s.libDir, "\\Qarto32\\LIB");
  EXPECT_EQ(frame::ReadIniString("FORMATS", "LayDefBord", "none"), "none");
}

// The trimmed path goes to programDirectory while serverPath keeps its blanks.
TEST_F(SettingsFile, ServerPathIsTrimmed) {
  frame::Settings().serverPath = "  C:\\Qarto32\\SYS ";
  frame::ApplyServerPath();
  EXPECT_EQ(frame::Settings().programDirectory, "C:\\Qarto32\\SYS");
  EXPECT_EQ(frame::Settings().serverPath, "  C:\\Qarto32\\SYS ");
}

}  // namespace
