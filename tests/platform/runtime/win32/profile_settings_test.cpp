// Private profiles: reading as Windows reads, writing that keeps every other
// line and replaces the file atomically.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "platform/runtime/basic/basic.h"
#include "platform/runtime/testing/testing.h"
#include "platform/runtime/win32/win32.h"
#include "qrt_paths.h"
#include "tests/platform/runtime/basic_test_support.h"

namespace {

using basic_test::ReadBytes;
using basic_test::WriteBytes;
using rt::testing::Fixture;
using win::DWORD;
namespace fs = std::filesystem;

std::string Fixtures() { return std::string(QRT_SOURCE_DIR) + "/tests/fixtures/runtime/"; }

// The value read with a buffer of 1,024 bytes, as the libraries read.
std::string Get(const char* section, const char* key, const char* def, const char* file) {
  char buf[1024];
  DWORD n = win::GetPrivateProfileStringA(section, key, def, buf, sizeof buf, file);
  EXPECT_EQ(n, std::strlen(buf));
  return std::string(buf, n);
}

TEST(Profile, ReadsAsWindowsReads) {
  Fixture fx;
  fs::copy_file(Fixtures() + "profile_read.ini", fx.DriveC() + "/Settings.INI");
  const char* file = "C:\\settings.ini";
  struct Row {
    const char* section;
    const char* key;
    const char* def;
    const char* expected;
  };
  const Row rows[] = {
      {"Paths", "LibDir", "d", "C:\\Qarto32\\LIB"},
      {"PATHS", "libdir", "d", "C:\\Qarto32\\LIB"},  // names ignore case
      {"Paths", "JobDir", "d", "\\Qarto32\\JOB"},    // double quotes removed
      {"Paths", "Quoted", "d", "single"},            // single quotes removed
      {"Paths", "Mismatch", "d", "\"open"},          // only a matching pair
      {"Paths", "Empty", "d", ""},                   // empty, not the default
      {"Paths", "Blank", "d", ""},
      {"Paths", "Commented", "def  ", "def"},  // default loses its trailing blanks
      {"Paths", "Indented", "d", "d"},
      {"Paths", "no equals sign here", "d", "d"},
      {"Paths", "Tabbed", "d", "tab value"},
      {"Paths", "Spaced Key", "d", "x = y"},
      {"Paths", "dup", "d", "first"},     // the first of duplicate keys
      {"Paths", "Other", "d", "d"},       // only in the second [paths]
      {"Paths", "orphan", "d", "d"},      // before the first section
      {"Units", "Scale", "d", "2"},       // " 2" is read as "2"
      {"units", "Mode", "d", "cr only"},  // CR-only line ends
      {"Last", "NoEnd", "d", "at the end"},
      {"Missing", "LibDir", "  x  ", "  x"},
      {"Paths", "Missing", nullptr, ""},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(Get(r.section, r.key, r.def, file), r.expected) << "[" << r.section << "] " << r.key;
  }
}

TEST(Profile, MissingFilesAndOddCallsGiveTheDefault) {
  Fixture fx;
  fs::copy_file(Fixtures() + "profile_bom.ini", fx.DriveC() + "/bom.ini");
  EXPECT_EQ(Get("Start", "Key", "d", "C:\\bom.ini"), "after mark");
  EXPECT_EQ(Get("S", "K", "default ", "C:\\none.ini"), "default");
  EXPECT_EQ(Get("S", "K", "default", ""), "default");
  EXPECT_EQ(Get("S", "K", "default", nullptr), "default");
  EXPECT_EQ(Get("S", "K", "default", "Q:\\unmapped.ini"), "default");
  EXPECT_EQ(Get("S", "K", "default", "C:\\bad|name.ini"), "default");
  fs::create_directory(fx.DriveC() + "/folder.ini");
  EXPECT_EQ(Get("S", "K", "default", "C:\\folder.ini"), "default");

  char buf[8] = "xxxxxxx";
  EXPECT_EQ(win::GetPrivateProfileStringA(nullptr, "K", "d", buf, sizeof buf, "C:\\bom.ini"), 0u);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(win::GetPrivateProfileStringA("Start", nullptr, "d", buf, sizeof buf, "C:\\bom.ini"), 0u);
  EXPECT_STREQ(buf, "");
}

TEST(Profile, ValueIsCutToTheBuffer) {
  Fixture fx;
  fs::copy_file(Fixtures() + "profile_read.ini", fx.DriveC() + "/s.ini");
  char buf[5];
  std::memset(buf, 'x', sizeof buf);
  EXPECT_EQ(win::GetPrivateProfileStringA("Paths", "LibDir", "", buf, 5, "C:\\s.ini"), 4u);
  EXPECT_STREQ(buf, "C:\\Q");
  EXPECT_EQ(win::GetPrivateProfileStringA("Paths", "Nothing", "abcdefgh", buf, 5, "C:\\s.ini"), 4u);
  EXPECT_STREQ(buf, "abcd");
  EXPECT_EQ(win::GetPrivateProfileStringA("Paths", "LibDir", "", buf, 1, "C:\\s.ini"), 0u);
  EXPECT_STREQ(buf, "");
  buf[0] = 'x';
  EXPECT_EQ(win::GetPrivateProfileStringA("Paths", "LibDir", "", buf, 0, "C:\\s.ini"), 0u);
  EXPECT_EQ(buf[0], 'x');  // a buffer of size 0 is not touched
}

TEST(Profile, NameWithoutFolderLiesInTheWindowsFolder) {
  Fixture fx;
  EXPECT_NE(win::WritePrivateProfileStringA("Main", "Key", "v", "Qarto32.ini"), 0);
  EXPECT_EQ(ReadBytes(fx.DriveC() + "/WINDOWS/Qarto32.ini"), "[Main]\r\nKey=v\r\n");
  EXPECT_EQ(Get("main", "key", "", "C:\\windows\\QARTO32.INI"), "v");
}

TEST(Profile, WritesKeepEveryUntouchedLine) {
  const std::string original = ReadBytes(Fixtures() + "profile_write.ini");
  ASSERT_EQ(original.substr(original.size() - 18), "; trailing comment");
  struct Row {
    const char* section;
    const char* key;
    const char* value;
    std::string expected;
  };
  const std::string head = "; Qarto32 settings\r\n[Main]\r\n";
  const std::string main = "Scale= 2\r\n  Name = old value  \nTab\t=\tx\r\n";
  const std::string other = "[Other]\r\nKey=v\r\n; trailing comment";
  const Row rows[] = {
      // an existing key, spelled as in the file
      {"MAIN", "name", "new", head + "Scale= 2\r\nName=new\r\nTab\t=\tx\r\n\r\n" + other},
      {"Main", "Scale", " 2", original},
      // a new key after the last non-blank line of its section
      {"Main", "Added", "1", head + main + "Added=1\r\n\r\n" + other},
      {"other", "Added", "1", head + main + "\r\n[Other]\r\nKey=v\r\n; trailing comment\r\nAdded=1\r\n"},
      // a new section after a blank line
      {"New", "k", "v", original + "\r\n\r\n[New]\r\nk=v\r\n"},
      // deletions
      {"Main", "Scale", nullptr, head + "  Name = old value  \nTab\t=\tx\r\n\r\n" + other},
      {"Main", nullptr, nullptr, "; Qarto32 settings\r\n" + other},
      {"Nope", "k", nullptr, original},
      {"Nope", nullptr, nullptr, original},
  };
  for (const Row& r : rows) {
    Fixture fx;
    const fs::path file = fx.DriveC() + "/qarto32.ini";
    fs::copy_file(Fixtures() + "profile_write.ini", file);
    std::string what = std::string("[") + r.section + "] " + (r.key ? r.key : "(null)") + "=" +
                       (r.value ? r.value : "(null)");
    EXPECT_NE(win::WritePrivateProfileStringA(r.section, r.key, r.value, "C:\\Qarto32.ini"), 0) << what;
    EXPECT_EQ(ReadBytes(file), r.expected) << what;
    if (r.key && r.value) {
      EXPECT_EQ(Get(r.section, r.key, "?", "C:\\Qarto32.ini"), rt::Trim(r.value)) << what;
    }
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(fx.DriveC())) names.push_back(e.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"qarto32.ini"}) << what;  // no temporary file left
  }
}

TEST(Profile, NewFileAndSectionAfterABlankLine) {
  Fixture fx;
  EXPECT_NE(win::WritePrivateProfileStringA("S", "k", "v", "C:\\new.ini"), 0);
  EXPECT_NE(win::WritePrivateProfileStringA("T", "k2", "w", "C:\\new.ini"), 0);
  EXPECT_EQ(ReadBytes(fx.DriveC() + "/new.ini"), "[S]\r\nk=v\r\n\r\n[T]\r\nk2=w\r\n");

  WriteBytes(fx.DriveC() + "/blank.ini", "[A]\nx=1\n\n");
  EXPECT_NE(win::WritePrivateProfileStringA("B", "y", "2", "C:\\blank.ini"), 0);
  EXPECT_EQ(ReadBytes(fx.DriveC() + "/blank.ini"), "[A]\nx=1\n\n[B]\r\ny=2\r\n");
}

TEST(Profile, FailedWritesReturnZeroAndLeaveTheFile) {
  Fixture fx;
  const fs::path file = fx.DriveC() + "/keep.ini";
  fs::copy_file(Fixtures() + "profile_write.ini", file);
  const std::string original = ReadBytes(file);
  struct Row {
    const char* section;
    const char* key;
    const char* value;
    const char* file;
  };
  const Row rows[] = {
      {"Main", "k", "v", ""},
      {"Main", "k", "v", nullptr},
      {nullptr, "k", "v", "C:\\keep.ini"},
      {"Main", "k", "v", "C:\\NoFolder\\keep.ini"},
      {"Main", "k", "v", "Q:\\keep.ini"},
      {"Main", "k", "two\r\nlines", "C:\\keep.ini"},  // would add a line of its own
      {"Main", "a=b", "v", "C:\\keep.ini"},
      {"Ma]in", "k", "v", "C:\\keep.ini"},
      {"Main", "[k]", "v", "C:\\keep.ini"},
      {"Main", "k", "v", "C:\\keep.ini\\sub.ini"},  // a file where a folder must be
  };
  for (const Row& r : rows) {
    EXPECT_EQ(win::WritePrivateProfileStringA(r.section, r.key, r.value, r.file), 0)
        << (r.file ? r.file : "(null)") << " " << (r.key ? r.key : "");
  }
  EXPECT_FALSE(fs::exists(fx.DriveC() + "/NoFolder"));

  // A folder where no file can be made, whoever runs the test: the file
  // there is read, the write fails and the file is as it was.
  const std::string before = ReadBytes("/proc/version");
  ASSERT_FALSE(before.empty());
  EXPECT_EQ(win::WritePrivateProfileStringA("Main", "k", "v", "/proc/version"), 0);
  EXPECT_EQ(ReadBytes("/proc/version"), before);

  // A failure after the new content was written: the old file stays whole
  // and no temporary file is left.
  fx.FailFileOpen("keep.ini", 61);
  EXPECT_EQ(win::WritePrivateProfileStringA("Main", "Scale", "3", "C:\\keep.ini"), 0);
  EXPECT_EQ(ReadBytes(file), original);
  EXPECT_EQ(std::distance(fs::directory_iterator(fx.DriveC()), fs::directory_iterator()), 1);
}

TEST(Profile, WriteIntoAFolderWithoutPermissionFails) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the super-user";
  Fixture fx;
  const fs::path folder = fx.DriveC() + "/locked";
  fs::create_directory(folder);
  fs::copy_file(Fixtures() + "profile_write.ini", folder / "s.ini");
  const std::string original = ReadBytes(folder / "s.ini");
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_EQ(win::WritePrivateProfileStringA("Main", "Scale", "3", "C:\\locked\\s.ini"), 0);
  fs::permissions(folder, fs::perms::owner_all);
  EXPECT_EQ(ReadBytes(folder / "s.ini"), original);
}

// Padded names are the trimmed names: a write finds the existing key instead
// of adding a section at every call, and a read finds what it wrote.
TEST(Profile, PaddedNamesAreTrimmedOnBothSides) {
  Fixture fx;
  const fs::path file = fx.DriveC() + "/pad.ini";
  WriteBytes(file, "[Sec]\r\nKey=1\r\n");
  for (int i = 0; i < 2; ++i)
    EXPECT_NE(win::WritePrivateProfileStringA(" Sec ", " Key\t", "2", "C:\\pad.ini"), 0);
  EXPECT_NE(win::WritePrivateProfileStringA("\tNew ", " k ", "v", "C:\\pad.ini"), 0);
  EXPECT_EQ(ReadBytes(file), "[Sec]\r\nKey=2\r\n\r\n[New]\r\nk=v\r\n");
  EXPECT_EQ(Get(" sec ", "\tKEY ", "", "C:\\pad.ini"), "2");
  EXPECT_EQ(Get("New", "k", "", "C:\\pad.ini"), "v");
}

// A run of reads of a file that has settled is served from a parsed copy,
// yet every change of the file is seen: in place with the same size, also
// with its old times put back, and a write of the settings functions.
TEST(Profile, ReadsSeeEveryChangeOfTheFile) {
  Fixture fx;
  const fs::path file = fx.DriveC() + "/libs.ini";
  WriteBytes(file, "[Lib]\r\nA=1\r\n");
  EXPECT_EQ(Get("Lib", "A", "", "C:\\libs.ini"), "1");
  WriteBytes(file, "[Lib]\r\nA=2\r\n");
  EXPECT_EQ(Get("Lib", "A", "", "C:\\libs.ini"), "2");
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));  // the file settles and is kept
  EXPECT_EQ(Get("Lib", "A", "", "C:\\libs.ini"), "2");
  EXPECT_EQ(Get("lib", "a", "", "C:\\libs.ini"), "2");
  struct stat before;
  ASSERT_EQ(::stat(file.c_str(), &before), 0);
  WriteBytes(file, "[Lib]\r\nA=3\r\n");
  const timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  EXPECT_EQ(Get("Lib", "A", "", "C:\\libs.ini"), "3");
  EXPECT_NE(win::WritePrivateProfileStringA("Lib", "A", "4", "C:\\libs.ini"), 0);
  EXPECT_EQ(Get("Lib", "A", "", "C:\\libs.ini"), "4");
}

TEST(Profile, RewriteKeepsThePermissions) {
  Fixture fx;
  const fs::path file = fx.DriveC() + "/mode.ini";
  WriteBytes(file, "[A]\r\nx=1\r\n");
  ::chmod(file.c_str(), 0640);
  EXPECT_NE(win::WritePrivateProfileStringA("A", "x", "2", "C:\\mode.ini"), 0);
  struct stat st;
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

}  // namespace
