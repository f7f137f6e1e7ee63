// Trace edits by hand through the host on the bundled example
// (jobs/trace_edits.qjs), checked on the designs the job saved: corner arcs
// made and taken away, refusals that change nothing, and vertices inserted
// click by click and removed by the end button.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "tests/layout/modes/job_designs.h"

namespace {

using nlohmann::json;

constexpr int kArc = 0x10, kClockwise = 0x20;
// The routed corner: up from A to B, then right to C.
constexpr long kAx = 5588000, kAy = 6604000, kBy = 7366000, kCx = 6350000;
constexpr long kRadius = 157480;  // the first radius of the panel's list

const std::string kJob = layedtest::ModesJob("trace_edits.qjs");
const std::vector<std::string> kSaved = {"ROUTED.QDB", "ARC.QDB",      "UNARC.QDB",
                                         "NOARC.QDB",  "INSERTED.QDB", "ENDED.QDB"};

// The records of the one copper trace.
json Records(const json& design) {
  const std::vector<json> traces = layedtest::CopperTraces(design);
  return traces.size() == 1 ? traces[0]["records"] : json::array();
}
// Kind (arc 0x10 or vertex kind) and position of each record, marks left out.
std::vector<std::pair<int, std::pair<long, long>>> Shape(const json& records) {
  std::vector<std::pair<int, std::pair<long, long>>> shape;
  for (const auto& r : records)
    shape.push_back({r[0].get<int>() & (kArc | 14), {r[5].get<long>(), r[6].get<long>()}});
  return shape;
}

class TraceEditsJob : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { saved_ = layedtest::RunSavingJob(layedtest::kHost, kJob, kSaved); }
  void SetUp() override { ASSERT_EQ(saved_.size(), kSaved.size()) << "the job failed"; }
  static const json& Saved(const std::string& name) { return saved_[name]; }

  static inline std::map<std::string, json> saved_;
};

TEST_F(TraceEditsJob, CornerArcIsTangentToBothSegmentsAndTakenAwayAgain) {
  const json routed = Records(Saved("ROUTED.QDB"));
  ASSERT_EQ(routed.size(), 3u) << routed;
  EXPECT_EQ(routed[1][5], kAx);
  EXPECT_EQ(routed[1][6], kBy);

  const json arc = Records(Saved("ARC.QDB"));
  ASSERT_EQ(arc.size(), 5u) << arc;
  const json& t1 = arc[1];
  const json& a = arc[2];
  const json& t2 = arc[3];
  // A right turn with y up runs clockwise.
  EXPECT_EQ(a[0].get<int>() & (kArc | kClockwise), kArc | kClockwise) << a;
  EXPECT_EQ(a[3], kRadius);
  // The tangent points lie on the two segments.
  EXPECT_EQ(t1[5], kAx);
  EXPECT_GT(t1[6].get<long>(), kAy);
  EXPECT_LT(t1[6].get<long>(), kBy);
  EXPECT_EQ(t2[6], kBy);
  EXPECT_GT(t2[5].get<long>(), kAx);
  EXPECT_LT(t2[5].get<long>(), kCx);
  // The centre lies the radius away from both segments and both tangent
  // points.
  const double cx = t1[5].get<double>() + a[1].get<double>(), cy = t1[6].get<double>() + a[2].get<double>();
  EXPECT_NEAR(cx - kAx, kRadius, 1);
  EXPECT_NEAR(kBy - cy, kRadius, 1);
  EXPECT_NEAR(std::hypot(cx - t2[5].get<double>(), cy - t2[6].get<double>()), kRadius, 1);
  EXPECT_NEAR(std::hypot(cx - t1[5].get<double>(), cy - t1[6].get<double>()), kRadius, 1);

  // The second click leaves a straight segment between the tangent points.
  const json unarc = Records(Saved("UNARC.QDB"));
  ASSERT_EQ(unarc.size(), 4u) << unarc;
  EXPECT_EQ(Shape(unarc)[1], Shape(arc)[1]);
  EXPECT_EQ(Shape(unarc)[2], Shape(arc)[3]);
  for (const auto& r : unarc) EXPECT_EQ(r[0].get<int>() & kArc, 0) << r;
}

TEST_F(TraceEditsJob, ClickOnTheEndAndTooLongARadiusChangeNothing) {
  EXPECT_EQ(Shape(Records(Saved("NOARC.QDB"))), Shape(Records(Saved("UNARC.QDB"))));
}

TEST_F(TraceEditsJob, InsertedVerticesGoWithTheEndButton) {
  const auto before = Shape(Records(Saved("UNARC.QDB")));
  const auto inserted = Shape(Records(Saved("INSERTED.QDB")));
  // Two placed and the one following the pointer.
  EXPECT_EQ(inserted.size(), before.size() + 3);
  for (const std::pair<long, long>& p : {std::pair{5334000L, 6858000L}, {5207000L, 6731000L}}) {
    bool found = false;
    for (const auto& [kind, at] : inserted) found = found || at == p;
    EXPECT_TRUE(found) << p.first << ", " << p.second;
  }
  EXPECT_EQ(Shape(Records(Saved("ENDED.QDB"))), before);
}

// For a person at a (virtual) screen the same clicks edit alike.
TEST_F(TraceEditsJob, OnTheScreenTheEditsLandAlike) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run missing";
  const std::map<std::string, json> shown = layedtest::RunSavingJob(layedtest::kHostOnScreen, kJob, kSaved);
  ASSERT_EQ(shown.size(), kSaved.size()) << "the job failed on the screen";
  for (const std::string& name : kSaved) {
    EXPECT_EQ(shown.at(name)["traces"], Saved(name)["traces"]) << name;
    EXPECT_EQ(shown.at(name)["bendPoints"], Saved(name)["bendPoints"]) << name;
  }
}

}  // namespace
