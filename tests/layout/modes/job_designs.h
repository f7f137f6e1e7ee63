// Host jobs of the edit modes run on the bundled example, and the designs
// they saved on drive C: read back as JSON, apart from the editing code.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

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
inline const std::string kHostOnScreen =
    "env -u QT_QPA_PLATFORM xvfb-run -a -s '-screen 0 1280x1024x24' " + kHost + " --display";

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

}  // namespace layedtest
