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
#include "qrt_paths.h"
#include "tests/host_job_folder.h"

namespace {

namespace fs = std::filesystem;

std::string FileText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Job lines: `routed` after the example is routed in the engine (before
// the post-processor loads), `loaded` after it has loaded, `queued`
// delivered between the Gerber run's blocks, `checks` after the run and
// `atEnd` after the output dialog.
struct Job {
  std::string routed, loaded, queued, checks, atEnd;
};

// The editor and the router beside the post-processor; the design is saved
// after the run.
fs::path RunJob(const std::string& name, const Job& j) {
  const fs::path root = hostjob::MakeJobFolder(name);
  fs::copy(fs::path(QRT_SOURCE_DIR) / "examples" / "design" / "EXAMPLE.QDB", root / "design" / "EXAMPLE.QDB");
  const fs::path job = root / "jobs" / "job.qjs";
  std::ofstream(job, std::ios::binary)
      << "set-string IniFile \"..\\settings\\QARTO32.INI\"\n"
      << "open \"..\\design\\EXAMPLE.QDB\"\n"
      << "create Qrtlayed.clsQrtlayed\nseverpath QRTLAYED \"..\\program\"\nload QRTLAYED 2\n"
      << "menu LAYMAIN.M_ArouteAS(1)\nwait-shown RTMAIN\nmenu RTMAIN.M_Bload\n"
      << "click RTMAIN.F_FSI(2)\nclick RTMAIN.F_OST(1)\nsend \"QRTLAYED,MX\"\n"
      << j.routed << "create Qrtlayps.clsQrtlayps\nseverpath QRTLAYPS \"..\\program\"\nload QRTLAYPS 2\n"
      << j.loaded << "when-shown POSTGBRE {\n"
      << j.queued << "  click POSTGBRE.F_Continue\n"
      << "  check POSTGBRE.F_Action.Caption = \"GERBER ASCII Output Completed\"\n"
      << j.checks << "  click POSTGBRE.F_Return\n}\n"
      << "menu POSTMAIN.M_ExeGbr\n"
      << "check form RTMAIN visible\n"
      << "save \"..\\out\\AFTER.QDB\"\n"
      << j.atEnd;
  const fs::path said = root / "said.txt";
  const int raw =
      std::system((hostjob::HostCommand(root / "c", job) + " >" + said.string() + " 2>&1").c_str());
  EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << FileText(said);
  return root;
}

// The films of two jobs are the same.
void ExpectSameFilms(const fs::path& got, const fs::path& expected) {
  for (const char* film : {"EXAMPL00.GBR", "EXAMPL02.GBR", "EXAMPL29.GBR", "EXAMPL31.GBR"}) {
    SCOPED_TRACE(film);
    const std::string text = FileText(expected / "out" / film);
    ASSERT_FALSE(text.empty());
    EXPECT_TRUE(FileText(got / "out" / film) == text);
  }
}

// The routes still in the router, not in the design.
TEST(HeldDesignHostJob, CommandsThatWouldChangeTheDesignWaitForTheGerberRun) {
  rt::testing::Fixture fixture;
  const fs::path quiet = RunJob("held_quiet", {});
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
      "menu LAYMAIN.M_FSI(7)",  // the pattern modes hide the copper
      "activate LAYMAIN",
      "keys \"+q\"",
      "keys \"+t\"",
  };
  Job busy;
  busy.queued = "  always-when-shown RTExit {\n    click RTExit.Command3\n    click RTExit.Command2\n  }\n";
  int32_t after = 3;
  for (const char* c : commands) {
    busy.queued += "  after " + std::to_string(after) + " " + c + "\n";
    after += 4;
  }
  busy.checks =
      "  check boxes contain \"Finish current operation for: Qarto32 - Postprocessing\"\n"
      "  check box-count = " +
      std::to_string(std::size(commands) - 1) + "\n";
  const fs::path held = RunJob("held_busy", busy);
  EXPECT_TRUE(FileText(held / "out" / "AFTER.QDB") == FileText(quiet / "out" / "AFTER.QDB"));
  ExpectSameFilms(held, quiet);
}

// The routes saved into the design, and the editor turned to its Placement
// Patterns mode, which hides the copper in its view, while the post-processor
// is up: the run writes every trace and via (a function chosen meanwhile
// changes nothing), and afterwards the view hides them as before.
TEST(HeldDesignHostJob, TheRunWritesTheCopperAPatternModeHides) {
  rt::testing::Fixture fixture;
  const std::string save = "answer box yes \"will overwrite\"\nmenu RTMAIN.M_Bsave\n";
  Job hidden;
  hidden.routed = save;
  const fs::path quiet = RunJob("patterns_quiet", hidden);
  hidden.loaded = "menu LAYMAIN.M_FSI(7)\npng LAYMAIN.ViewPicture \"..\\out\\BEFORE.png\"\n";
  hidden.queued = "  after 20 click LAYMAIN.F_FSI(1)\n";
  hidden.atEnd = "click LAYMAIN.RedrawBtn\npng LAYMAIN.ViewPicture \"..\\out\\AFTER.png\"\n";
  const fs::path patterns = RunJob("patterns_hidden", hidden);
  ExpectSameFilms(patterns, quiet);
  const std::string before = FileText(patterns / "out" / "BEFORE.png");
  EXPECT_FALSE(before.empty());
  EXPECT_TRUE(FileText(patterns / "out" / "AFTER.png") == before);
}

}  // namespace
