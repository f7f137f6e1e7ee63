// Copper items by hand through the host on the bundled example
// (jobs/copper.qjs), checked on the designs the job saved: an arc through
// three grid markers, a circle over two, a line of the GND net between two
// grid markers placed right after the net command, and a pour area of the
// net drawn click by click.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/layout/modes/job_designs.h"

namespace {

using nlohmann::json;

constexpr int kGnd = 2;  // the example's GND net

const std::string kJob = layedtest::ModesJob("copper.qjs");
const std::vector<std::string> kSaved = {"ARC.QDB",  "CIRCLE.QDB", "LINE.QDB",
                                         "POUR.QDB", "TURNED.QDB", "TURNED45.QDB"};

// The items of the copper symbol.
json CopperItems(const json& design) {
  const json* symbol = layedtest::ByName(design["symbols"], "@COPPAR");
  return symbol != nullptr && symbol->contains("items") ? (*symbol)["items"] : json::array();
}
std::vector<json> OfKind(const json& items, int kind) {
  std::vector<json> out;
  for (const auto& i : items)
    if (i["kind"] == kind) out.push_back(i);
  return out;
}

class CopperJob : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { saved_ = layedtest::RunSavingJob(layedtest::kHost, kJob, kSaved); }
  void SetUp() override { ASSERT_EQ(saved_.size(), kSaved.size()) << "the job failed"; }

 public:
  static const json& Saved(const std::string& name) { return saved_[name]; }

 private:
  static inline std::map<std::string, json> saved_;
};

TEST_F(CopperJob, AnArcThroughThreeGridMarkersAndACircleOverTwo) {
  const std::vector<json> arcs = OfKind(CopperItems(Saved("ARC.QDB")), 5);
  ASSERT_EQ(arcs.size(), 1u) << CopperItems(Saved("ARC.QDB"));
  const json& a = arcs[0];
  EXPECT_EQ(a["status"].get<int>() & 0xFF, 1);
  EXPECT_EQ(a["layer"], 98);
  EXPECT_NEAR(a["x"].get<double>(), 5080000, 1);
  EXPECT_NEAR(a["y"].get<double>(), 5080000, 1);
  EXPECT_NEAR(a["shape"][0].get<double>(), 1270000, 1);
  EXPECT_EQ(a["shape"][1], 0);
  EXPECT_EQ(a["shape"][2], 90000);

  const std::vector<json> circles = OfKind(CopperItems(Saved("CIRCLE.QDB")), 4);
  ASSERT_EQ(circles.size(), 1u);
  EXPECT_EQ(circles[0]["x"], 8255000);
  EXPECT_EQ(circles[0]["y"], 2540000);
  EXPECT_EQ(circles[0]["shape"][0], 635000);
}

// The saved pour area runs through the corners (within `slack`), each side
// ending where the next begins, on the GND net.
void ExpectPourArea(const std::string& saved, const std::vector<std::array<long, 2>>& corners,
                    long slack = 0) {
  std::vector<json> run;
  for (const json& i : OfKind(CopperItems(CopperJob::Saved(saved)), 1))
    if ((i["status"].get<int>() & 0x49) == 0x49) run.push_back(i);
  ASSERT_EQ(run.size(), corners.size()) << saved << ": " << CopperItems(CopperJob::Saved(saved));
  for (size_t k = 0; k < run.size(); ++k) {
    EXPECT_EQ(run[k]["link"], kGnd);
    EXPECT_EQ(run[k]["status"].get<int>() & 0x30, k == 0 ? 0x10 : k + 1 == run.size() ? 0x20 : 0) << k;
    EXPECT_NEAR(run[k]["x"].get<long>(), corners[k][0], slack) << saved << " corner " << k;
    EXPECT_NEAR(run[k]["y"].get<long>(), corners[k][1], slack) << saved << " corner " << k;
    const json& next = run[(k + 1) % run.size()];
    EXPECT_EQ(run[k]["x"].get<long>() + run[k]["shape"][0].get<long>(), next["x"].get<long>()) << k;
    EXPECT_EQ(run[k]["y"].get<long>() + run[k]["shape"][1].get<long>(), next["y"].get<long>()) << k;
  }
}

TEST_F(CopperJob, APourAreaOfTheSelectedNetRunsThroughTheClickedPoints) {
  ExpectPourArea("POUR.QDB", {{2540000, 1270000}, {5080000, 1270000}, {5080000, 3810000}});
}

// Moved by its first corner to (3810000, 2540000), then turned a quarter
// about that corner: the area keeps its shape and stands where it was put.
TEST_F(CopperJob, APourAreaMovedAndThenTurnedTurnsAboutItsNewPlace) {
  ExpectPourArea("TURNED.QDB", {{3810000, 2540000}, {3810000, 5080000}, {1270000, 5080000}});
  // An eighth further (as near as the pointer's pixel gives it): corners
  // off the grid, each side still ending exactly where the next begins.
  ExpectPourArea("TURNED45.QDB", {{3810000, 2540000}, {2013949, 4336051}, {217897, 2540000}}, 1000);
}

// A net command ended by the end button before any move leaves the next
// marker snapped to the grid like every other.
TEST_F(CopperJob, AMarkerAfterANetCommandIsOnTheGrid) {
  std::vector<json> lines;
  for (const json& i : OfKind(CopperItems(Saved("LINE.QDB")), 1))
    if ((i["status"].get<int>() & 0x48) == 0) lines.push_back(i);
  ASSERT_EQ(lines.size(), 1u) << CopperItems(Saved("LINE.QDB"));
  EXPECT_EQ(lines[0]["link"], kGnd);
  EXPECT_EQ(lines[0]["x"], 1270000);
  EXPECT_EQ(lines[0]["y"], 6350000);
  EXPECT_EQ(lines[0]["shape"][0], 2540000);
  EXPECT_EQ(lines[0]["shape"][1], 0);
}

}  // namespace
