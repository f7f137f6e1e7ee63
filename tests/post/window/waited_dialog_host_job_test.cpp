// The run dialogs the post-processor waits on (the Gerber output) end only
// through their own buttons: the person has no close box to shut one mid-way,
// and the host's "EX" while one is up ends the post-processor for good instead
// of leaving it waiting for a window that is gone.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/runtime/testing/testing.h"
#include "qrt_paths.h"
#include "tests/host_job_folder.h"

namespace {

namespace fs = std::filesystem;

TEST(WaitedDialogHostJob, TheGerberOutputEndsOnlyByItsButtonsOrTheHostsExit) {
  rt::testing::Fixture fixture;
  const fs::path root = hostjob::MakeJobFolder("waited");
  fs::copy(fs::path(QRT_SOURCE_DIR) / "examples" / "design" / "EXAMPLE.QDB", root / "design" / "EXAMPLE.QDB");
  struct Case {
    const char* name;
    const char* whileShown;
    int status;
    const char* output;
  };
  for (const Case& c : {Case{"exit", "  send \"QRTLAYPS,EX\"\n", 0, "closed\n"},
                        Case{"close", "  close POSTGBRE\n", 3, "Form POSTGBRE has no close box"}}) {
    SCOPED_TRACE(c.name);
    const fs::path job = root / "jobs" / (std::string(c.name) + ".qjs");
    std::ofstream(job, std::ios::binary) << "set-string IniFile \"..\\settings\\QARTO32.INI\"\n"
                                         << "open \"..\\design\\EXAMPLE.QDB\"\n"
                                         << "create Qrtlayps.clsQrtlayps\n"
                                         << "severpath QRTLAYPS \"..\\program\"\n"
                                         << "load QRTLAYPS 2\n"
                                         << "when-shown POSTGBRE {\n"
                                         << c.whileShown << "}\n"
                                         << "menu POSTMAIN.M_ExeGbr\n"
                                         << "check form POSTMAIN unloaded\n"
                                         << "check string MW_QRTLAYPS = \"\"\n"
                                         << "log \"closed\"\n";
    const fs::path out = root / "out" / (std::string(c.name) + ".txt");
    const int raw =
        std::system((hostjob::HostCommand(root / "c", job) + " >" + out.string() + " 2>&1").c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), c.status);
    std::ifstream in(out);
    const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(said.find(c.output), std::string::npos) << said;
  }
}

}  // namespace
