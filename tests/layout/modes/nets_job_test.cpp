// The Nets mode by hand through the host on the bundled example
// (jobs/nets.qjs), checked on the designs the job saved: a net deleted with
// its nodes, a net of picked pins with the flags of its dialog, merges that
// keep the first net or the power net.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/layout/modes/job_designs.h"

namespace {

using nlohmann::json;
using Pin = std::pair<std::string, int>;

struct NetsJobFiles {
  static inline const std::string kPath = layedtest::ModesJob("nets.qjs");
  static inline const std::vector<std::string> kSaved = {"DELETED.QDB", "PROBE.QDB", "MERGED.QDB"};
};

// The layout pins of the net `name` as (component, entry); empty without
// the net.
std::set<Pin> Pins(const json& design, const std::string& name) {
  std::set<Pin> pins;
  const json* net = layedtest::ByName(design["nets"], name);
  if (net == nullptr) return pins;
  for (const auto& node : (*net)["nodes"]) {
    const json* c = layedtest::ById(design["layoutComponents"], node["layout"][0].get<int>());
    if (c != nullptr) pins.insert({(*c)["name"].get<std::string>(), node["layout"][1].get<int>()});
  }
  return pins;
}

class NetsJob : public layedtest::SavingJobTest<NetsJobFiles> {};

TEST_F(NetsJob, ADeletedNetTakesItsNodesAndAPickedNetHoldsExactlyItsPins) {
  ASSERT_EQ(Pins(original_, "TP_AMP"), (std::set<Pin>{{"R8", 2}, {"J2", 2}}));
  const json& deleted = Saved("DELETED.QDB");
  EXPECT_EQ(layedtest::ByName(deleted["nets"], "TP_AMP"), nullptr);
  EXPECT_EQ(deleted["nets"].size(), original_["nets"].size() - 1);

  const json& probe = Saved("PROBE.QDB");
  const json* net = layedtest::ByName(probe["nets"], "PROBE");
  ASSERT_NE(net, nullptr);
  EXPECT_EQ((*net)["status"], 5);
  EXPECT_EQ(Pins(probe, "PROBE"), (std::set<Pin>{{"R8", 2}, {"J2", 2}}));
  // The refused pin stays with its net.
  EXPECT_EQ(Pins(probe, "AMP1"), Pins(original_, "AMP1"));
}

TEST_F(NetsJob, MergesKeepTheFirstNetOrThePowerNet) {
  const json& merged = Saved("MERGED.QDB");
  EXPECT_EQ(layedtest::ByName(merged["nets"], "G2"), nullptr);
  EXPECT_EQ(layedtest::ByName(merged["nets"], "REF"), nullptr);
  std::set<Pin> g1 = Pins(original_, "G1"), gnd = Pins(original_, "GND");
  for (const Pin& p : Pins(original_, "G2")) g1.insert(p);
  for (const Pin& p : Pins(original_, "REF")) gnd.insert(p);
  EXPECT_EQ(Pins(merged, "G1"), g1);
  EXPECT_EQ(Pins(merged, "GND"), gnd);
  // The surviving nets keep their marks (power 2, named 4) and, shown after
  // the merge, carry the highlight mark 1 as a net renamed in its dialog does.
  EXPECT_EQ((*layedtest::ByName(original_["nets"], "GND"))["status"], 6);
  EXPECT_EQ((*layedtest::ByName(merged["nets"], "GND"))["status"], 7);
  EXPECT_EQ((*layedtest::ByName(merged["nets"], "G1"))["status"], 5);
}

// For a person at a (virtual) screen, where the boxes and the net dialog are
// real windows, the same clicks save the same nets.
TEST_F(NetsJob, OnTheScreenTheNetsLandAlike) {
  if (!HaveVirtualScreen()) GTEST_SKIP() << "xvfb-run missing";
  ExpectAlikeOnScreen([](const json& design) { return design["nets"]; });
}

}  // namespace
