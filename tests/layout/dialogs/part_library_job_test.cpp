// The part dialog through the host on the bundled example
// (jobs/part_library.qjs): the saved board holds the new component U5 of
// LM393 with its package and both gates linked to it, under kernel-chosen
// ids; no part or symbol keeps a temporary id.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/kernel.h"
#include "platform/kernel_test.h"
#include "platform/runtime/testing/testing.h"
#include "qrt_paths.h"

namespace {

namespace fs = std::filesystem;

TEST(PartLibraryJob, TheAcceptedPartBecomesAComponentWithItsGates) {
  rt::testing::Fixture fixture;
  KRN_ResetForTests();
  const fs::path root = fs::path(rt::testing::Fixture::TempRoot()) / "example";
  fs::create_directories(root / "jobs");
  for (const char* folder : {"program", "settings", "lib", "design"})
    fs::copy(fs::path(QRT_SOURCE_DIR) / "examples" / folder, root / folder, fs::copy_options::recursive);
  fs::copy_file(fs::path(QRT_SOURCE_DIR) / "tests/layout/dialogs/jobs/part_library.qjs",
                root / "jobs" / "part_library.qjs");
  const std::string driveC = rt::testing::Fixture::TempRoot() + "/parts-c";
  const std::string command = std::string(QRT_BINARY_DIR) + "/bin/qarto32 --drive-c " + driveC + " " +
                              (root / "jobs" / "part_library.qjs").string();
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  ASSERT_EQ(DB_LoadDataBase((driveC + "/PARTS.QDB").c_str()), 1) << DB_GetLastError();
  const int32_t u10 = OM_FindName(DB_LayCompMap(), "U5");
  ASSERT_GT(u10, 0);
  LayoutComponentRecord r;
  ASSERT_NE(L_ReadComponent(u10, r), 0);
  EXPECT_EQ(r.partId, OM_FindName(DB_DeviceMap(), "LM393"));
  EXPECT_GT(r.partId, 0);
  EXPECT_EQ(r.packageId, OM_FindName(DB_SymbMap(), "SOIC8"));
  ASSERT_EQ(r.gateCount, 2);
  for (int32_t g = 1; g <= 2; ++g) {
    SchematicComponentRecord s;
    ASSERT_NE(C_ReadComponent(L_GetSchCompId(u10, g), s), 0) << g;
    EXPECT_EQ(s.layoutComponentId, u10);
    EXPECT_EQ(s.symbolId, OM_FindName(DB_SymbMap(), "OPAMP"));
  }
  EXPECT_EQ(OM_Object(DB_DeviceMap(), -1), 0);
  EXPECT_EQ(OM_Object(DB_SymbMap(), -1), 0);
  EXPECT_EQ(OM_Object(DB_SymbMap(), -2), 0);
  KRN_ResetForTests();
}

}  // namespace
