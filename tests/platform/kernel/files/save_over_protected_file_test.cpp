// A design saved over a read-only file or through a symbolic link: the
// read-only file is refused with the cause and kept, the link's target is
// replaced and the link stays.
#include <sys/stat.h>

#include <filesystem>

#include "tests/platform/kernel/design_builders.h"
#include "tests/platform/kernel/kernel_fixture.h"

namespace {

namespace fs = std::filesystem;

using SaveOverProtectedFile = KernelTest;

TEST_F(SaveOverProtectedFile, ReadOnlyIsRefusedAndLinksAreWrittenThrough) {
  ASSERT_TRUE(NewDesign("Board"));
  const std::string locked = Path("locked.json");
  WriteFile(locked, "kept");
  ::chmod(locked.c_str(), 0444);
  EXPECT_EQ(DB_SaveDataBase(locked.c_str()), 0);
  EXPECT_NE(std::string(DB_GetLastError()).find("Permission denied"), std::string::npos) << DB_GetLastError();
  EXPECT_EQ(ReadFile(locked), "kept");

  const std::string target = Path("target.json"), link = Path("link.json");
  WriteFile(target, "stale");
  fs::create_symlink("target.json", link);
  ASSERT_EQ(DB_SaveDataBase(link.c_str()), 1) << DB_GetLastError();
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadFile(target), Saved());
}

}  // namespace
