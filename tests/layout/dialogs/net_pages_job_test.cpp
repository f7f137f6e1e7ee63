// The net page window through the host (jobs/net_pages.qjs) on the designs
// whose net SIG has nodes on five and on three schematic pages: the job's
// own checks (page groups, zooms, panning, the thumbnails' arrangement, a
// second design after the editor closed) and the saved design's current
// page, which the window's drawing of every page must leave as it was; on
// a (virtual) screen alike.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "qrt_paths.h"
#include "tests/layout/modes/job_designs.h"

namespace {

using nlohmann::json;

struct NetPagesJobFiles {
  static inline const std::string kPath =
      std::string(QRT_SOURCE_DIR) + "/tests/layout/dialogs/jobs/net_pages.qjs";
  static inline const std::vector<std::string> kSaved = {"FIVE.QDB"};
};

class NetPagesJob : public layedtest::SavingJobTest<NetPagesJobFiles> {};

TEST_F(NetPagesJob, TheWindowShowsTheNetsPagesPansToAPinAndPutsTheCurrentPageBack) {
  const json original =
      layedtest::LoadDesign(std::string(QRT_SOURCE_DIR) + "/tests/fixtures/layout/net_pages5.json");
  EXPECT_EQ(Saved("FIVE.QDB")["currentPage"], original["currentPage"]);
  EXPECT_EQ(Saved("FIVE.QDB")["pages"], original["pages"]);
}

TEST_F(NetPagesJob, OnTheScreenItRunsAlike) {
  if (!HaveVirtualScreen()) GTEST_SKIP() << "xvfb-run missing";
  ExpectAlikeOnScreen([](const json& design) { return design["currentPage"]; });
}

}  // namespace
