// While the Gerber output runs, the other applications of the suite leave
// the design alone: each command of the layout editor and the autorouter
// that would change it is refused with the name of the busy post-processor,
// and the films and the design come out as a run nobody interrupted.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/runtime/testing/testing.h"
#include "tests/host_job_folder.h"

namespace {

namespace fs = std::filesystem;

std::string FileText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The example routed in the engine but not yet saved, the editor and the
// router up beside the post-processor, whose Gerber run gets the job lines
// `queued` delivered between its blocks, `checks` checked after it; the
// design is saved after the run.
fs::path RunJob(const std::string& name, const std::string& queued, const std::string& checks) {
  const fs::path root = hostjob::MakeJobFolder(name);
  fs::copy(fs::path(QRT_SOURCE_DIR) / "examples" / "design" / "EXAMPLE.QDB", root / "design" / "EXAMPLE.QDB");
  const fs::path job = root / "jobs" / "job.qjs";
  std::ofstream(job, std::ios::binary)
      << "set-string IniFile \"..\\settings\\QARTO32.INI\"\n"
      << "open \"..\\design\\EXAMPLE.QDB\"\n"
      << "create Qrtlayed.clsQrtlayed\nseverpath QRTLAYED \"..\\program\"\nload QRTLAYED 2\n"
      << "menu LAYMAIN.M_ArouteAS(1)\nwait-shown RTMAIN\nmenu RTMAIN.M_Bload\n"
      << "click RTMAIN.F_FSI(2)\nclick RTMAIN.F_OST(1)\nsend \"QRTLAYED,MX\"\n"
      << "create Qrtlayps.clsQrtlayps\nseverpath QRTLAYPS \"..\\program\"\nload QRTLAYPS 2\n"
      << "when-shown POSTGBRE {\n"
      << queued << "  click POSTGBRE.F_Continue\n"
      << "  check POSTGBRE.F_Action.Caption = \"GERBER ASCII Output Completed\"\n"
      << checks << "  click POSTGBRE.F_Return\n}\n"
      << "menu POSTMAIN.M_ExeGbr\n"
      << "check form RTMAIN visible\n"
      << "save \"..\\out\\AFTER.QDB\"\n";
  const fs::path said = root / "said.txt";
  const int raw =
      std::system((hostjob::HostCommand(root / "c", job) + " >" + said.string() + " 2>&1").c_str());
  EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << FileText(said);
  return root;
}

TEST(HeldDesignHostJob, CommandsThatWouldChangeTheDesignWaitForTheGerberRun) {
  rt::testing::Fixture fixture;
  const fs::path quiet = RunJob("held_quiet", "", "");
  // One command every few blocks, each refused with the same message.
  const char* commands[] = {
      "menu RTMAIN.M_Bsave",
      "close RTMAIN",  // its exit dialog's "Update Database and Exit"
      "menu LAYMAIN.M_Tload",
      "menu LAYMAIN.M_Uvias",
      "menu LAYMAIN.M_Bvias",
      "menu LAYMAIN.M_ViaPstack",
      "menu LAYMAIN.M_AutoFanGenerate",
      "menu LAYMAIN.M_Arenumb",
      "activate LAYMAIN",
      "keys \"+q\"",
      "keys \"+t\"",
  };
  std::string during =
      "  always-when-shown RTExit {\n    click RTExit.Command3\n    click RTExit.Command2\n  }\n";
  int32_t after = 3;
  for (const char* c : commands) {
    during += "  after " + std::to_string(after) + " " + c + "\n";
    after += 4;
  }
  const std::string checks =
      "  check boxes contain \"Finish current operation for: Qarto32 - Postprocessing\"\n"
      "  check box-count = " +
      std::to_string(std::size(commands) - 1) + "\n";
  const fs::path busy = RunJob("held_busy", during, checks);
  EXPECT_TRUE(FileText(busy / "out" / "AFTER.QDB") == FileText(quiet / "out" / "AFTER.QDB"));
  for (const char* film : {"EXAMPL00.GBR", "EXAMPL02.GBR", "EXAMPL29.GBR", "EXAMPL31.GBR"}) {
    SCOPED_TRACE(film);
    const std::string expected = FileText(quiet / "out" / film);
    ASSERT_FALSE(expected.empty());
    EXPECT_TRUE(FileText(busy / "out" / film) == expected);
  }
}

}  // namespace
