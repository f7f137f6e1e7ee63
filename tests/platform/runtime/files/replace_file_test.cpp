// The one atomic file writer: read-only files are refused, symbolic links
// are written through to their targets.
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/runtime/files/files.h"
#include "platform/runtime/testing/testing.h"
#include "platform/runtime/win32/win32.h"
#include "tests/platform/runtime/basic_test_support.h"

namespace {

using basic_test::ReadBytes;
using basic_test::WriteBytes;
using rt::testing::Fixture;
namespace fs = std::filesystem;

size_t EntriesIn(const fs::path& folder) {
  return static_cast<size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// A read-only file stays as it is whoever runs the test (the super-user
// included), through the writer itself and through the settings functions.
TEST(ReplaceFile, RefusesAReadOnlyFile) {
  Fixture fx;
  const fs::path file = fx.DriveC() + "/locked.ini";
  WriteBytes(file, "[A]\r\nx=1\r\n");
  ::chmod(file.c_str(), 0444);
  std::string cause;
  EXPECT_EQ(rt::ReplaceFile(file.string(), "new", &cause), 75);
  EXPECT_EQ(cause, "Permission denied");
  EXPECT_EQ(win::WritePrivateProfileStringA("A", "x", "2", "C:\\locked.ini"), 0);
  EXPECT_EQ(ReadBytes(file), "[A]\r\nx=1\r\n");
  EXPECT_EQ(EntriesIn(fx.DriveC()), 1u) << "no temporary file is left";
  ::chmod(file.c_str(), 0644);
  EXPECT_EQ(rt::ReplaceFile(file.string(), "new"), 0);
  EXPECT_EQ(ReadBytes(file), "new");
}

// A link, also a relative one in a chain of two, stays a link; its target
// gets the new content and keeps its permissions, the temporary file lies
// beside the target; a link to a missing file makes the file.
TEST(ReplaceFile, WritesThroughSymbolicLinks) {
  Fixture fx;
  const std::string c = fx.DriveC();
  WriteBytes(c + "/real/settings.ini", "old");
  ::chmod((c + "/real/settings.ini").c_str(), 0640);
  fs::create_directories(c + "/links");
  fs::create_symlink("../real/settings.ini", c + "/links/first.ini");
  fs::create_symlink("first.ini", c + "/links/second.ini");
  EXPECT_EQ(rt::ReplaceFile(c + "/links/second.ini", "new"), 0);
  EXPECT_TRUE(fs::is_symlink(c + "/links/second.ini"));
  EXPECT_TRUE(fs::is_symlink(c + "/links/first.ini"));
  EXPECT_EQ(ReadBytes(c + "/real/settings.ini"), "new");
  EXPECT_EQ(fs::status(c + "/real/settings.ini").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(EntriesIn(c + "/real"), 1u);
  EXPECT_EQ(EntriesIn(c + "/links"), 2u);

  fs::create_symlink("made.ini", c + "/links/dangling.ini");
  EXPECT_EQ(rt::ReplaceFile(c + "/links/dangling.ini", "made"), 0);
  EXPECT_TRUE(fs::is_symlink(c + "/links/dangling.ini"));
  EXPECT_EQ(ReadBytes(c + "/links/made.ini"), "made");

  fs::create_symlink("loop_b", c + "/links/loop_a");
  fs::create_symlink("loop_a", c + "/links/loop_b");
  EXPECT_EQ(rt::ReplaceFile(c + "/links/loop_a", "x"), 75);
  EXPECT_TRUE(fs::is_symlink(c + "/links/loop_a"));
}

}  // namespace
