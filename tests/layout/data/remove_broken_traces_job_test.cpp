// Start-up through the host on a design with planted faults
// (jobs/remove_broken_traces.qjs): traces that refer to a missing node, bend
// point or via go with the clean-up of what they leave; sound traces stay.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/runtime/testing/testing.h"
#include "qrt_paths.h"

namespace {

using nlohmann::json;

json Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return json::parse(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

// The drawn marks that start-up's drawing sets are left out.
json Undrawn(json trace) {
  for (auto& r : trace["records"]) r[0] = r[0].get<int>() & ~1;
  return trace;
}

json ById(const json& list, int id) {
  for (const auto& o : list)
    if (o["id"] == id) return o;
  return nullptr;
}

TEST(RemoveBrokenTracesJob, StartUpDeletesBrokenTracesAndCleansUpAfterThem) {
  rt::testing::Fixture fixture;
  const std::string driveC = rt::testing::Fixture::TempRoot() + "/job-c";
  const std::string command = std::string(QRT_BINARY_DIR) + "/bin/qarto32 --drive-c " + driveC + " " +
                              QRT_SOURCE_DIR + "/tests/layout/data/jobs/remove_broken_traces.qjs";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const json before = Load(std::string(QRT_SOURCE_DIR) + "/tests/fixtures/layout/broken_traces.json");
  const json after = Load(driveC + "/STARTED.QDB");

  // 2 ends on a missing via, 3 on a missing bend point, 5 on a missing node.
  ASSERT_EQ(after["traces"].size(), 3u);
  for (const int kept : {1, 4, -1})
    EXPECT_EQ(Undrawn(ById(after["traces"], kept)), Undrawn(ById(before["traces"], kept))) << kept;
  // Bend point 10 is shared with the sound trace 1; 11 and 14 were only the
  // broken traces'.
  EXPECT_NE(ById(after["bendPoints"], 10), nullptr);
  EXPECT_EQ(ById(after["bendPoints"], 11), nullptr);
  EXPECT_EQ(ById(after["bendPoints"], 14), nullptr);
  // Net 3 had nothing but its broken trace; net 1 keeps its node.
  EXPECT_EQ(ById(after["nets"], 3), nullptr);
  ASSERT_NE(ById(after["nets"], 1), nullptr);
  const json nodes = ById(after["nets"], 2)["nodes"];
  EXPECT_EQ(ById(nodes, 2)["status"].get<int>() & 4, 4);
  EXPECT_EQ(ById(nodes, 6)["status"].get<int>() & 4, 0);
}

}  // namespace
