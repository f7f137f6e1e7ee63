// Routing by hand through the host on the bundled example
// (jobs/route_by_hand.qjs), checked on the designs the job saved: the copper
// a board house would get, read apart from the routing code.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/layout/modes/job_designs.h"

namespace {

using layedtest::ById;
using layedtest::ByName;
using nlohmann::json;

constexpr int kNode = 2, kBend = 4, kVia = 8;
constexpr int kGrid = 127000;
constexpr int kThroughVia = 0x7FFFFFFE;

std::vector<json> Traces(const json& design) { return layedtest::CopperTraces(design); }
int Kind(const json& record) { return layedtest::RecordKind(record); }
// The node of a net on layout pin (component, entry).
const json* PinNode(const json& net, int component, int entry) {
  for (const auto& n : net["nodes"])
    if (n["layout"][0] == component && n["layout"][1] == entry) return &n;
  return nullptr;
}

const std::string kJob = layedtest::ModesJob("route_by_hand.qjs");
const std::vector<std::string> kSaved = {"ROUTING.QDB",     "ROUTE_PIN.QDB",       "ROUTE_ANGLE.QDB",
                                         "ROUTE_MERGE.QDB", "ROUTE_CANCELLED.QDB", "CLEARED.QDB"};

std::map<std::string, json> RunJob(const std::string& host) {
  return layedtest::RunSavingJob(host, kJob, kSaved);
}

// The job runs once for all checks.
class RouteByHand : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { saved_ = RunJob(layedtest::kHost); }
  void SetUp() override { ASSERT_EQ(saved_.size(), kSaved.size()) << "the job failed"; }
  static const json& Saved(const std::string& name) { return saved_[name]; }

  static inline std::map<std::string, json> saved_;
};

// U1 is component 6, R1 component 8; pin 1 of U1 and pin 2 of R1 are in
// OSC_IN.
TEST_F(RouteByHand, PinToPinRouteChangesSideOverAViaAndEndsOnBothPins) {
  const json& design = Saved("ROUTE_PIN.QDB");
  const std::vector<json> traces = Traces(design);
  ASSERT_EQ(traces.size(), 1u);
  const json& oscIn = *ByName(design["nets"], "OSC_IN");
  EXPECT_EQ(traces[0]["net"], oscIn["id"]);
  const json& r = traces[0]["records"];
  ASSERT_EQ(r.size(), 4u) << r;

  // U1.1 on layer 2, a via where the route changed side, a bend point and
  // R1.2, the rest on layer 29.
  const json& u1 = *PinNode(oscIn, 6, 1);
  const json& r1 = *PinNode(oscIn, 8, 2);
  EXPECT_EQ(Kind(r[0]), kNode);
  EXPECT_EQ(r[0][1], u1["id"]);
  EXPECT_EQ(r[0][2], 2);
  EXPECT_EQ(Kind(r[1]), kVia);
  EXPECT_EQ(r[1][2], 29);
  EXPECT_EQ(Kind(r[2]), kBend);
  EXPECT_EQ(r[2][2], 29);
  EXPECT_EQ(Kind(r[3]), kNode);
  EXPECT_EQ(r[3][1], r1["id"]);
  EXPECT_EQ(r[3][2], 29);
  for (const int i : {1, 2}) {
    EXPECT_EQ(r[i][5].get<int>() % kGrid, 0) << r[i];
    EXPECT_EQ(r[i][6].get<int>() % kGrid, 0) << r[i];
  }
  // One width and one gap for every segment: the panel's when the route began.
  for (const auto& record : r) {
    EXPECT_EQ(record[3], r[0][3]);
    EXPECT_EQ(record[4], r[0][4]);
    EXPECT_EQ(record[0].get<int>() & 512, 0) << record;
  }
  EXPECT_GT(r[0][3].get<int>(), 0);

  ASSERT_EQ(design["vias"].size(), 1u);
  const json& via = design["vias"][0];
  EXPECT_EQ(via["id"], r[1][1]);
  EXPECT_EQ(via["layerMask"], kThroughVia);
  EXPECT_EQ(via["x"], r[1][5]);
  EXPECT_EQ(via["y"], r[1][6]);

  // Both pins carry the trace-end bit; no node keeps the route's mark.
  EXPECT_EQ((*ById(oscIn["nodes"], u1["id"]))["status"].get<int>() & 4, 4);
  EXPECT_EQ((*ById(oscIn["nodes"], r1["id"]))["status"].get<int>() & 4, 4);
  for (const auto& net : design["nets"])
    for (const auto& node : net["nodes"]) EXPECT_EQ(node["status"].get<int>() & 512, 0) << node;
}

// A save while the route waits for its last point holds none of the route's
// marks (256 the trace under edit, 512 what the route made): reopened, the
// trace would be taken for one under edit that no click picks. The trace is
// drawn (1), its records carry their kind and the drawn bit alone.
TEST_F(RouteByHand, ASaveDuringTheRouteKeepsNoRouteMarks) {
  const json& design = Saved("ROUTING.QDB");
  const std::vector<json> traces = Traces(design);
  ASSERT_EQ(traces.size(), 1u);
  EXPECT_EQ(traces[0]["status"], 1);
  const json& r = traces[0]["records"];
  ASSERT_GE(r.size(), 3u) << r;
  for (const auto& record : r) EXPECT_EQ(record[0].get<int>() & ~(kNode | kBend | kVia | 1), 0) << record;
}

// A cancelled route takes back what its join did to the trace it touched:
// the via it made there was left in that trace, drilled where nobody asked.
TEST_F(RouteByHand, CancelledRouteLeavesTheTraceItJoinedAsItWas) {
  const json& before = Saved("ROUTE_MERGE.QDB");
  const json& design = Saved("ROUTE_CANCELLED.QDB");
  EXPECT_EQ(design["vias"], before["vias"]);
  const std::vector<json> traces = Traces(design), was = Traces(before);
  ASSERT_EQ(traces.size(), was.size());
  for (std::size_t t = 0; t < traces.size(); ++t) {
    ASSERT_EQ(traces[t]["records"].size(), was[t]["records"].size()) << traces[t];
    for (std::size_t i = 0; i < was[t]["records"].size(); ++i)
      for (const int field : {1, 2, 5, 6})
        EXPECT_EQ(traces[t]["records"][i][field], was[t]["records"][i][field]);
  }
}

TEST_F(RouteByHand, FirstSegmentUnderTheAngleRuleRunsAtAMultipleOf45Degrees) {
  const json& before = Saved("ROUTE_PIN.QDB");
  const json& design = Saved("ROUTE_ANGLE.QDB");
  const std::vector<json> traces = Traces(design);
  ASSERT_EQ(traces.size(), 2u);
  const json* added = nullptr;
  for (const auto& t : traces)
    if (ById(before["traces"], t["id"].get<int>()) == nullptr) added = &t;
  ASSERT_NE(added, nullptr);
  const json& r = (*added)["records"];
  ASSERT_EQ(r.size(), 2u) << r;
  EXPECT_EQ(Kind(r[0]), kNode);
  const long dx = r[1][5].get<long>() - r[0][5].get<long>();
  const long dy = r[1][6].get<long>() - r[0][6].get<long>();
  EXPECT_TRUE(dx != 0 || dy != 0);
  EXPECT_TRUE(dx == 0 || dy == 0 || std::labs(dx) == std::labs(dy)) << dx << ", " << dy;
}

TEST_F(RouteByHand, RouteFromAFreePointEndsInTheNetItWasMergedInto) {
  const json& design = Saved("ROUTE_MERGE.QDB");
  EXPECT_EQ(ByName(design["nets"], "UN1"), nullptr);
  const json& en = *ByName(design["nets"], "EN");
  const json* merged = nullptr;
  const std::vector<json> traces = Traces(design);
  for (const auto& t : traces)
    if (t["net"] == en["id"]) merged = &t;
  ASSERT_NE(merged, nullptr);
  const json& r = (*merged)["records"];
  ASSERT_EQ(r.size(), 2u) << r;
  EXPECT_EQ(Kind(r[0]), kBend);
  EXPECT_EQ(Kind(r[1]), kNode);
  EXPECT_EQ(r[1][1], (*PinNode(en, 6, 13))["id"]);
  for (const auto& record : r) EXPECT_EQ(record[0].get<int>() & 512, 0) << record;
}

TEST_F(RouteByHand, ClearingAllTracesLeavesTheOutlineOnly) {
  const json& design = Saved("CLEARED.QDB");
  ASSERT_EQ(design["traces"].size(), 1u);
  EXPECT_EQ(design["traces"][0]["id"], -1);
  EXPECT_TRUE(design["vias"].empty());
}

}  // namespace

namespace {

// For a person at a (virtual) screen the same clicks route alike.
TEST_F(RouteByHand, OnTheScreenTheRoutesLandAlike) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run missing";
  const std::map<std::string, json> shown = RunJob(layedtest::kHostOnScreen);
  ASSERT_EQ(shown.size(), kSaved.size()) << "the job failed on the screen";
  for (const std::string& name : kSaved) {
    EXPECT_EQ(shown.at(name)["traces"], Saved(name)["traces"]) << name;
    EXPECT_EQ(shown.at(name)["vias"], Saved(name)["vias"]) << name;
    EXPECT_EQ(shown.at(name)["nets"], Saved(name)["nets"]) << name;
  }
}

}  // namespace
