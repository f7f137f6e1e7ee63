// Host jobs on a board of their own: a folder under the test's temporary
// root holding the example's program and settings beside empty design, jobs
// and out folders, as a user's job folder lies, and the host run on a job
// written there.
#pragma once

#include <filesystem>
#include <string>

#include "platform/runtime/testing/testing.h"
#include "qrt_paths.h"

namespace hostjob {

// The folder `name` made anew: program and settings copied from the example,
// design, jobs and out empty.
inline std::filesystem::path MakeJobFolder(const std::string& name) {
  namespace fs = std::filesystem;
  const fs::path root = fs::path(rt::testing::Fixture::TempRoot()) / name;
  fs::remove_all(root);
  fs::create_directories(root);
  for (const char* folder : {"program", "settings"})
    fs::copy(fs::path(QRT_SOURCE_DIR) / "examples" / folder, root / folder, fs::copy_options::recursive);
  for (const char* folder : {"design", "jobs", "out"}) fs::create_directories(root / folder);
  return root;
}

// The host's command line running `job` with drive C: at `driveC`.
inline std::string HostCommand(const std::filesystem::path& driveC, const std::filesystem::path& job) {
  return std::string(QRT_BINARY_DIR) + "/bin/qarto32 --drive-c " + driveC.string() + " " + job.string();
}

}  // namespace hostjob
