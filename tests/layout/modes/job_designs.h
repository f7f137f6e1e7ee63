// Host jobs of the edit modes run on the bundled example, and the designs
// they saved on drive C: read back as JSON, apart from the editing code.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "qrt_paths.h"
#include "tests/xvfb_run.h"

namespace layedtest {

inline nlohmann::json LoadDesign(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return nlohmann::json::parse(
      std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

inline const nlohmann::json* ById(const nlohmann::json& list, int id) {
  for (const auto& o : list)
    if (o["id"] == id) return &o;
  return nullptr;
}
inline const nlohmann::json* ByName(const nlohmann::json& list, const std::string& name) {
  for (const auto& o : list)
    if (o["name"] == name) return &o;
  return nullptr;
}
// The copper traces (the board outline is trace -1).
inline std::vector<nlohmann::json> CopperTraces(const nlohmann::json& design) {
  std::vector<nlohmann::json> traces;
  for (const auto& t : design["traces"])
    if (t["id"].get<int>() > 0) traces.push_back(t);
  return traces;
}
// A saved record's kind: 2 node, 4 bend point, 8 via.
inline int RecordKind(const nlohmann::json& record) { return record[0].get<int>() & 14; }

// The host program and the path of a job kept with these tests.
inline const std::string kHost = std::string(QRT_BINARY_DIR) + "/bin/qarto32";
inline std::string ModesJob(const std::string& name) {
  return std::string(QRT_SOURCE_DIR) + "/tests/layout/modes/jobs/" + name;
}
// The host run for a person at a virtual screen.
inline const std::string kHostOnScreen = testing_screen::XvfbRun("1280x1024") + kHost + " --display";

// A temporary folder, removed with the object.
struct TempFolder {
  TempFolder() {
    const char* tmp = std::getenv("TMPDIR");
    path = std::string(tmp != nullptr && *tmp != 0 ? tmp : "/tmp") + "/modes-job-XXXXXX";
    if (mkdtemp(path.data()) == nullptr) path.clear();
  }
  ~TempFolder() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
  std::string path;
};

// The designs `names` the job saved on drive C:, read into memory; empty
// when the job (`host` with the drive before the job's path) failed.
inline std::map<std::string, nlohmann::json> RunSavingJob(const std::string& host, const std::string& job,
                                                          const std::vector<std::string>& names) {
  TempFolder c;
  std::map<std::string, nlohmann::json> saved;
  if (c.path.empty() ||
      std::system((host + " --drive-c " + c.path + " " + job + " > /dev/null 2>&1").c_str()) != 0)
    return saved;
  for (const std::string& name : names) saved[name] = LoadDesign(c.path + "/" + name);
  return saved;
}

// A suite over the designs one job saved, the job run once for the suite:
// `Job::kPath` is the job, `Job::kSaved` the designs it saves on drive C:.
template <typename Job>
class SavingJobTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    original_ = LoadDesign(std::string(QRT_SOURCE_DIR) + "/examples/design/EXAMPLE.QDB");
    saved_ = RunSavingJob(kHost, Job::kPath, Job::kSaved);
  }
  void SetUp() override { ASSERT_EQ(saved_.size(), Job::kSaved.size()) << "the job failed"; }
  static const nlohmann::json& Saved(const std::string& name) { return saved_[name]; }
  static bool HaveVirtualScreen() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }
  // The job run again for a person at a virtual screen: `part` of each
  // design it saved equals that of the plain run's.
  static void ExpectAlikeOnScreen(const std::function<nlohmann::json(const nlohmann::json&)>& part) {
    const std::map<std::string, nlohmann::json> shown = RunSavingJob(kHostOnScreen, Job::kPath, Job::kSaved);
    ASSERT_EQ(shown.size(), Job::kSaved.size()) << "the job failed on the screen";
    for (const std::string& name : Job::kSaved) EXPECT_EQ(part(shown.at(name)), part(Saved(name))) << name;
  }

  static inline nlohmann::json original_;
  static inline std::map<std::string, nlohmann::json> saved_;
};

}  // namespace layedtest
