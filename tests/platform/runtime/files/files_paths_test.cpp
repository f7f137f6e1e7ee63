// Windows paths mapped onto the Linux file system.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/runtime/files/files.h"
#include "platform/runtime/testing/testing.h"
#include "tests/platform/runtime/basic_test_support.h"

namespace {

using basic_test::ErrorOf;
using rt::testing::Fixture;
namespace fs = std::filesystem;

// Checks how Windows paths become Linux paths and back, which Basic error a bad name raises, and
// where the drive roots come from. Small files and folders are made under the fixture's drive C or
// its temporary root, because existing names are matched without regard to case and then take
// their spelling from the disk. The drive table is shared by the whole process, so tests that
// change the environment must reset the drives after each change.
void Touch(const fs::path& p) {
  fs::create_directories(p.parent_path());
  std::ofstream(p) << "x";
}

TEST(Paths, WindowsPathsToLinuxPaths) {
  Fixture fx;
  const std::string c = fx.DriveC();
  Touch(c + "/Qarto32/SYS/layfsi.men");
  // Two names that differ only in case: a lookup of "Dup.TXT" matches neither exactly, and
  // "DUP.txt" wins because 'D' sorts before 'd' in byte order.
  Touch(c + "/Qarto32/SYS/DUP.txt");
  Touch(c + "/Qarto32/SYS/dup.txt");
  fs::create_directories(c + "/Qarto32/JOB");
  const std::string cwd = fs::current_path().string();
  struct Row {
    const char* windows;
    std::string linuxPath;
  };
  const Row rows[] = {
      {"C:\\Qarto32\\SYS\\LAYFSI.MEN", c + "/Qarto32/SYS/layfsi.men"},
      {"c:\\qarto32\\sys\\layfsi.men", c + "/Qarto32/SYS/layfsi.men"},
      {"\\QARTO32\\SYS\\LAYFSI.MEN", c + "/Qarto32/SYS/layfsi.men"},  // root of the current drive
      {"C:qarto32\\sys", c + "/Qarto32/SYS"},                         // "C:foo" is "C:\foo"
      {"C:\\Qarto32\\JOB\\..\\SYS\\.\\layfsi.men", c + "/Qarto32/SYS/layfsi.men"},
      {"C:\\..\\..\\Qarto32", c + "/Qarto32"},                      // never above the drive
      {"C:\\Qarto32\\JOB\\\\Out.GBR", c + "/Qarto32/JOB/Out.GBR"},  // a new name as written
      {"C:\\QARTO32\\NewDir\\New.TXT", c + "/Qarto32/NewDir/New.TXT"},
      {"C:\\qarto32\\sys\\Dup.TXT", c + "/Qarto32/SYS/DUP.txt"},  // first in byte order
      {"C:\\", c},
      {"C:/Qarto32/sys", c + "/Qarto32/SYS"},
      {"/usr/Lib", "/usr/lib"},            // a Linux path stays one
      {"sub\\x.job", cwd + "/sub/x.job"},  // relative to the process
      {"..\\out", fs::path(cwd).parent_path().string() + "/out"},
  };
  for (const Row& r : rows) EXPECT_EQ(rt::MapPath(r.windows), r.linuxPath) << r.windows;
}

// The same text can be valid for one use and not for another: "C:\*.gbr" gives 52 as a file name
// but 0, no error, as a pattern.
TEST(Paths, UnmappableNamesRaiseBasicErrors) {
  Fixture fx;
  struct Row {
    const char* path;
    rt::PathUse use;
    int32_t error;
  };
  const Row rows[] = {
      {"D:\\x", rt::PathUse::File, 68},  // drive not mapped
      {"\\\\server\\share\\x", rt::PathUse::File, 76},
      {"//server/share", rt::PathUse::File, 76},
      {"C:\\a<b", rt::PathUse::File, 52},
      {"C:\\a|b", rt::PathUse::File, 52},
      {"C:\\a\"b", rt::PathUse::File, 52},
      {"C:\\a:b", rt::PathUse::File, 52},
      {"C:\\a\tb", rt::PathUse::File, 52},
      {"C:\\*.gbr", rt::PathUse::File, 52},
      {"C:\\dir*\\x.gbr", rt::PathUse::Pattern, 52},  // wildcards only in the last name
      {"", rt::PathUse::File, 52},
      {"C:\\*.gbr", rt::PathUse::Pattern, 0},
      {"C:\\a?.gbr", rt::PathUse::Pattern, 0},
  };
  for (const Row& r : rows) EXPECT_EQ(ErrorOf([&] { rt::MapPath(r.path, r.use); }), r.error) << r.path;
}

TEST(Paths, FurtherDrivesAndTheWindowsForm) {
  Fixture fx;
  const std::string d = fx.TempRoot() + "/d";
  fs::create_directories(d + "/Lib");
  // The drive letter has no case: set here as 'd', it is removed below as 'D'.
  rt::SetDriveRoot('d', d);
  EXPECT_EQ(rt::MapPath("d:\\lib\\x.LIB"), d + "/Lib/x.LIB");
  struct Row {
    std::string linuxPath;
    std::string windows;
  };
  const Row rows[] = {
      {fx.DriveC(), "C:\\"},
      {fx.DriveC() + "/Qarto32/JOB/a.job", "C:\\Qarto32\\JOB\\a.job"},
      {d + "/Lib", "D:\\Lib"},
      {"/usr/lib", "/usr/lib"},
      {fx.DriveC() + "x/y", fx.DriveC() + "x/y"},  // a sibling folder is no part of the drive
  };
  for (const Row& r : rows) EXPECT_EQ(rt::ToWindowsPath(r.linuxPath), r.windows) << r.linuxPath;
  EXPECT_EQ(rt::CurDir(), rt::ToWindowsPath(fs::current_path().string()));
  // An empty root takes the drive away, so the next use gives 68 like a drive that was never
  // mapped.
  rt::SetDriveRoot('D', "");
  EXPECT_EQ(ErrorOf([] { rt::MapPath("D:\\x"); }), 68);
}

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied at once, since the pointer from getenv may no longer hold it after
    // setenv or unsetenv.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  // An unset optional means the variable did not exist, so it is removed again and not left behind
  // as an empty one.
  ~ScopedEnv() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; string literals do.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(Paths, DrivesFromTheEnvironment) {
  Fixture fx;
  const std::string e = fx.TempRoot() + "/e";
  fs::create_directories(e + "/Jobs");
  {
    // The root is given with a closing slash, yet the mapped path below has only one slash before
    // "Jobs".
    ScopedEnv drive("QARTO32_DRIVE_E", (e + "/").c_str());
    // With no root of its own, drive C falls back to "qarto32/c" below XDG_DATA_HOME.
    ScopedEnv explicitC("QARTO32_DRIVE_C", nullptr);
    ScopedEnv data("XDG_DATA_HOME", fx.TempRoot().c_str());
    rt::ResetDrives();
    EXPECT_EQ(rt::MapPath("e:\\JOBS\\a.job"), e + "/Jobs/a.job");
    EXPECT_EQ(rt::DriveRoot('C'), fx.TempRoot() + "/qarto32/c");
    EXPECT_EQ(ErrorOf([] { rt::MapPath("F:\\a.job"); }), 68);
  }
  // The variables have their old values again here; without this reset the table would still hold
  // drive E from the block above.
  rt::ResetDrives();
  EXPECT_EQ(ErrorOf([] { rt::MapPath("E:\\a.job"); }), 68);
}

TEST(Paths, DriveCIsCreatedOnFirstUse) {
  Fixture fx;
  const std::string fresh = fx.TempRoot() + "/fresh/c";
  // Setting a root makes no folder; the first MapPath on the drive makes it, parents included.
  rt::SetDriveRoot('C', fresh);
  EXPECT_FALSE(fs::exists(fresh));
  EXPECT_EQ(rt::MapPath("C:\\Qarto32"), fresh + "/Qarto32");
  EXPECT_TRUE(fs::is_directory(fresh));
}

}  // namespace
