// Start-up through the host on a design with two of its seven via pad stacks
// (jobs/default_via_padstacks.qjs): the missing ones and the special symbols
// are added, the design's own pad stacks stay, and "UP" adds nothing more.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "layout/data/via_padstacks.h"
#include "platform/kernel.h"
#include "platform/kernel_test.h"
#include "platform/runtime/testing/testing.h"
#include "qrt_paths.h"

namespace {

// Reads the file in binary, so comparing two results compares the files byte for byte. A file that
// can't be opened gives an empty string, which is why the caller checks for emptiness before it
// compares or parses.
std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Looks the pad stack up by its "number" field, not by its place in the array, and gives a JSON
// null when no entry has that number.
nlohmann::json PadStack(const nlohmann::json& design, int number) {
  for (const auto& p : design["padStacks"])
    if (p["number"] == number) return p;
  return nullptr;
}

TEST(DefaultViaPadStacksJob, StartUpAddsTheMissingViaPadStacksAndSpecialSymbolsOnce) {
  rt::testing::Fixture fixture;
  const std::string driveC = rt::testing::Fixture::TempRoot() + "/job-c";
  const std::string command = std::string(QRT_BINARY_DIR) + "/bin/qarto32 --drive-c " + driveC + " " +
                              QRT_SOURCE_DIR + "/tests/layout/window/jobs/default_via_padstacks.qjs";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const std::string started = Contents(driveC + "/STARTED.QDB");
  ASSERT_FALSE(started.empty());
  // The whole files must match, so a pad stack or symbol added a second time by "UP" would show
  // here.
  EXPECT_EQ(Contents(driveC + "/UPDATED.QDB"), started);

  const auto before =
      nlohmann::json::parse(Contents(std::string(QRT_SOURCE_DIR) + "/tests/fixtures/kernel/every_kind.json"));
  const auto after = nlohmann::json::parse(started);
  ASSERT_EQ(after["padStacks"].size(), 7u);
  for (const int kept : {1, 3}) EXPECT_EQ(PadStack(after, kept), PadStack(before, kept)) << kept;
  for (const auto& [id, name] : {std::pair{-401, "@COPPAR"}, {-201, "@BRDNOTES"}, {-801, "@AGAPMSK"}}) {
    bool found = false;
    for (const auto& s : after["symbols"])
      if (s["id"] == id) {
        found = true;
        EXPECT_EQ(s["name"], name);
        // Only bit 2 of the status is tested; other bits may be set as well.
        EXPECT_EQ(s["status"].get<int>() & 2, 2);
      }
    EXPECT_TRUE(found) << name;
  }

  KRN_ResetForTests();
  ASSERT_NE(DB_LoadDataBase((driveC + "/STARTED.QDB").c_str()), 0);
  int32_t defaultGap = 0;
  E_MemCopy(&defaultGap, E_SysTable(KRN_TABLE_GAPS), 4);
  layed::ViaLayerValues expected{};
  expected[31] = 88900;
  // Layer n sits in slot n + 31, so layers 1 to 30 fill slots 32 to 61, right after the single
  // value in slot 31. The outer layers 1 and 30 get 157480, the ones between 142240.
  for (int n = 1; n <= 30; ++n) expected[n + 31] = n == 1 || n == 30 ? 157480 : 142240;
  // With the kept numbers 1 and 3 these five make up the seven pad stacks counted above.
  for (const int added : {2, 4, 5, 6, 7}) {
    PadStackRecord record;
    // Starts at a value other than the expected gap, so the check below fails if the read leaves
    // it untouched.
    int32_t airGap = -1;
    layed::ReadViaPadStack(added, record, airGap);
    EXPECT_EQ(layed::ViaLayerTable(), expected) << added;
    EXPECT_EQ(airGap, defaultGap);
    EXPECT_EQ(OA_GetCount(S_PadStackItemArray(OM_Object(DB_PadStackMap(), added))), 30);
  }
  KRN_ResetForTests();
}

}  // namespace
