// The Components mode through the host on the bundled example
// (jobs/component_moves.qjs): the saved board holds what the moves, copies,
// locks, renames, deletion and name text of the job left, exactly where the
// clicks put it; on a virtual screen alike, the view's pixels on the screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "platform/kernel.h"
#include "platform/kernel_test.h"
#include "platform/runtime/surface/surface.h"
#include "platform/runtime/testing/testing.h"
#include "qrt_paths.h"
#include "tests/platform/display/screen_search.h"
#include "tests/xvfb_run.h"

namespace {

int32_t Component(const char* name) { return OM_FindName(DB_LayCompMap(), name); }

LayoutComponentRecord Read(const char* name) {
  LayoutComponentRecord r;
  EXPECT_NE(L_ReadComponent(Component(name), r), 0) << name;
  return r;
}

std::pair<int32_t, int32_t> Pin(const char* name, int32_t entry) {
  SymbolEntryRecord e;
  EXPECT_NE(L_ReadEntry(Component(name), entry, e), 0) << name;
  return {e.x, e.y};
}

constexpr int32_t kR9 = 23;  // R9's id in the example

bool Locked(const char* name) { return (Read(name).status & 32) != 0; }

// What the job left on the saved board.
void CheckSavedBoard(const std::string& path) {
  ASSERT_EQ(DB_LoadDataBase(path.c_str()), 1) << DB_GetLastError();

  // R1 turned by 180 degrees about its pin 2, the pin on the snapped point.
  EXPECT_EQ(Read("R1").rotation, 180000);
  EXPECT_EQ(Pin("R1", 2), std::pair(3937000, 3048000));

  // The copy of R2: its part, package, rotation and side, pin 1 at the click.
  const LayoutComponentRecord r2 = Read("R2"), copy = Read("R14");
  EXPECT_EQ(copy.partId, r2.partId);
  EXPECT_EQ(copy.packageId, r2.packageId);
  EXPECT_EQ(copy.rotation, r2.rotation);
  EXPECT_EQ(copy.status & 2, r2.status & 2);
  EXPECT_EQ(Pin("R14", 1), std::pair(7620000, 6096000));
  // Esc: the copy of R3 is gone, R4 stands where it stood.
  EXPECT_EQ(Component("R15"), 0);
  const LayoutComponentRecord r4 = Read("R4");
  EXPECT_EQ(std::pair(r4.x, r4.y), std::pair(8400000, 6200000));
  EXPECT_EQ(r4.rotation, 0);

  // R2 by its own click, the R1 prefix by name; case and the rest unlocked.
  for (const char* name : {"R1", "R2", "R10", "R11", "R12", "R13", "R14"}) EXPECT_TRUE(Locked(name)) << name;
  for (const char* name : {"R3", "R4", "R5", "R6", "U4"}) EXPECT_FALSE(Locked(name)) << name;

  // U3 renamed U7; R9 deleted without a node left; R5's name text empty.
  EXPECT_EQ(Component("U3"), 0);
  EXPECT_NE(Component("U7"), 0);
  EXPECT_EQ(Component("R9"), 0);
  N_SetNodeView(1);
  int32_t cursor = OM_GetFirst(DB_NetMap());
  for (int32_t net = OM_SearchMask(DB_NetMap(), cursor, 0, 0); net != 0;
       net = OM_SearchMask(DB_NetMap(), cursor, 0, 0)) {
    const int32_t nodes = N_NodeMap(net);
    int32_t c = OM_GetFirst(nodes);
    for (int32_t node = OM_SearchMask(nodes, c, 0, 0); node != 0; node = OM_SearchMask(nodes, c, 0, 0)) {
      NodeRecord n;
      ASSERT_NE(N_ReadNode(net, node, n), 0);
      EXPECT_NE(n.layoutComponentId, kR9) << "a node of R9 is left";
    }
  }
  ItemRecord text;
  const int32_t r5 = Component("R5");
  ASSERT_GT(I_ReadItem(L_CompText(r5, OA_SearchMask(L_CompTextArray(r5), 1, 2)), text), 0);
  EXPECT_STREQ(text.text, "");
}

bool Installed(const char* program) {
  return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

const std::string kJobs = std::string(QRT_SOURCE_DIR) + "/tests/layout/modes/jobs/";
const std::string kHost = std::string(QRT_BINARY_DIR) + "/bin/qarto32";

TEST(ComponentsJob, TheSavedBoardHoldsWhatTheClicksDid) {
  rt::testing::Fixture fixture;
  KRN_ResetForTests();
  const std::string driveC = rt::testing::Fixture::TempRoot() + "/components-c";
  const std::string command = kHost + " --drive-c " + driveC + " " + kJobs + "components.qjs";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  CheckSavedBoard(driveC + "/COMPONENTS.QDB");
  KRN_ResetForTests();
}

// For a person at a (virtual) screen: the moves land alike, and the view
// the job wrote is on the screen while the editor is open.
TEST(ComponentsJob, OnTheScreenTheMovesLandAlikeAndShow) {
  if (!Installed("xvfb-run") || !Installed("import"))
    GTEST_SKIP() << "xvfb-run or ImageMagick's import missing";
  rt::testing::Fixture fixture;
  KRN_ResetForTests();
  const std::string root = rt::testing::Fixture::TempRoot(), driveC = root + "/display-c";
  const std::string view = driveC + "/COMPONENTS.png", shot = root + "/screen.png";
  std::ofstream(root + "/on_screen.qjs") << "include \"" << kJobs << "component_moves.qjs\"\n"
                                         << "after 20 send \"QRTLAYED,EX\"\ninteract LAYMAIN\n";
  std::ofstream(root + "/run.sh") << kHost << " --display --drive-c '" << driveC << "' '" << root
                                  << "/on_screen.qjs' & job=$!; for i in $(seq 600); do [ -s '" << view
                                  << "' ] && break; sleep 0.1; done; sleep 1; import -window root '" << shot
                                  << "'; wait $job\n";
  const std::string command =
      testing_screen::XvfbRun("1280x1024") + "sh '" + root + "/run.sh' > /dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  CheckSavedBoard(driveC + "/COMPONENTS.QDB");
  const std::optional<rt::gdi::Image> drawn = rt::gdi::ReadPng(view), screen = rt::gdi::ReadPng(shot);
  ASSERT_TRUE(drawn.has_value());
  ASSERT_TRUE(screen.has_value());
  EXPECT_TRUE(qrttest::Find(*screen, *drawn).has_value()) << "the moved board is not on the screen";
  KRN_ResetForTests();
}

}  // namespace
