// The job language run end to end: qarto32 runs each script of jobs/ against
// a class library with real forms and reports its exit status, the failures
// and errors with their lines, and what the script logged.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/host.h"
#include "platform/runtime/surface/surface.h"
#include "qrt_paths.h"

namespace fs = std::filesystem;

namespace {

// Starts qarto32 as a separate process through the shell and compares its exit status, its error
// text and its log with what each script should give. The fixture gives every test a folder of its
// own with a copy of the scripts and a registry file naming the test libraries. RunScript and
// RunPath start a script there and collect an Outcome; tests that need another command line call
// std::system themselves. The folder's closing slash in kBin lets program and library names be
// appended directly.
const std::string kBin = std::string(QRT_BINARY_DIR) + "/bin/";

// Reads the bytes unchanged. A file that cannot be opened gives an empty string, so a missing
// output shows up as a failed comparison wherever some text is expected.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Outcome {
  // Stays -1 when the shell did not exit normally, a value no exit status can take.
  int status = -1;
  std::string out, err;
};

class JobLanguage : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep tests that run side by side out of each other's
    // folders.
    dir_ = fs::temp_directory_path() / ("qarto32_jobs_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A folder left by an earlier run with the same process id would make the copy below fail on
    // existing files.
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "c");
    // The scripts write beside themselves, for instance into jobs/out, so they run on a copy and
    // leave the source tree as it was.
    fs::copy(std::string(QRT_SOURCE_DIR) + "/tests/platform/host/jobs", dir_ / "jobs");
    registry_ = (dir_ / "classes.reg").string();
    // A failed assertion here also keeps the test's body from running, so no script starts with
    // half a registry.
    ASSERT_EQ(host::RegisterClassFile(registry_.c_str(), "Qrtlayps.clsQrtlayps",
                                      (kBin + "libtestcom_forms.so").c_str()),
              1);
    ASSERT_EQ(host::RegisterClassFile(registry_.c_str(), "Qrtlayrt.clsQrtlayrt",
                                      (kBin + "libtestcom_layrt.so").c_str()),
              1);
    // The entry is written although the library lacks DllRegisterServer; bad_library.qjs expects
    // the refusal when the class is created.
    ASSERT_EQ(
        host::RegisterClassFile(registry_.c_str(), "Bare.clsBare", (kBin + "libtestcom_bare.so").c_str()), 1);
  }
  // Runs after failed tests too, so the failure messages have to carry the error text themselves.
  void TearDown() override { fs::remove_all(dir_); }

  Outcome RunScript(const std::string& script) { return RunPath(dir_ / "jobs" / script); }
  Outcome RunPath(const fs::path& script) {
    const fs::path out = dir_ / "stdout", err = dir_ / "stderr";
    // The quotes keep paths with blanks in one piece. Each run overwrites the two output files, so
    // they hold the latest run only.
    const std::string cmd = kBin + "qarto32 --registry '" + registry_ + "' --drive-c '" +
                            (dir_ / "c").string() + "' '" + script.string() + "' >'" + out.string() +
                            "' 2>'" + err.string() + "'";
    Outcome r;
    const int raw = std::system(cmd.c_str());
    // std::system returns a wait status and not the exit code: on Linux an exit with 3 comes back
    // as 768, which WEXITSTATUS turns into 3 again.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = ReadFile(out);
    r.err = ReadFile(err);
    return r;
  }

  fs::path dir_;
  std::string registry_;
};

// The scripts carry their own checks, and a failed one would turn the status into 1. An empty
// expected log also proves that nothing else reached the standard output.
TEST_F(JobLanguage, EveryCommandRuns) {
  struct Case {
    std::string script, logged;
  };
  const std::vector<Case> cases{
      {"design_and_files.qjs", "files done\n"},
      {"classes.qjs", ""},
      {"input.qjs", ""},
      {"answers.qjs", ""},
      {"images.qjs", ""},
  };
  for (const auto& c : cases) {
    const Outcome r = RunScript(c.script);
    EXPECT_EQ(r.status, 0) << c.script << "\n" << r.err;
    EXPECT_EQ(r.out, c.logged) << c.script;
  }
  // The scripts of the table share one folder, so this looks at what is left after the last of
  // them.
  EXPECT_TRUE(fs::exists(dir_ / "jobs" / "out" / "second.qdb"));
  EXPECT_FALSE(fs::exists(dir_ / "jobs" / "out" / "deep" / "x"));
}

// The table fixes the meaning of the statuses: 1 for failures after which the script goes on, 2
// for errors that end it, 3 for a script fault and 4 for an error no handler took. The expected
// log shows whether later commands still ran.
TEST_F(JobLanguage, FailuresErrorsAndFaultsNameTheLine) {
  struct Case {
    std::string script;
    int status;
    std::vector<std::string> err;  // fragments of what qarto32 reports
    std::string out;
  };
  const std::vector<Case> cases{
      {"syntax_error.qjs", 2, {"syntax_error.qjs:3: error: unknown command \"clik\""}, ""},
      {"unknown_form.qjs", 2, {"unknown_form.qjs:2: error: the form NOFORM is not loaded"}, ""},
      {"board_without_mapping.qjs", 2, {"board_without_mapping.qjs:3: error:", "no drawing context"}, ""},
      {"failed_check.qjs",
       1,
       {"failed_check.qjs:2: check failed: string AllAps = \"nothing\"; actual "
        "\"QRTLAYED,QRTLAYPS,QRTLAYRT\"",
        "failed_check.qjs:3: cannot open the design missing.qdb"},
       "the run went on\n"},
      {"bad_library.qjs",
       1,
       {"bad_library.qjs:1: create Nothing.clsNothing: the class Nothing.clsNothing is not registered",
        "bad_library.qjs:2: create Bare.clsBare: the library", "lacks the entry point DllRegisterServer",
        "bad_library.qjs:3: load: no class has been created as NOTHING"},
       "went on\n"},
      {"block_error.qjs", 2, {"block_error.qjs:4: error: the form TESTDLG has no control B_Nothing"}, ""},
      {"include_error.qjs", 2, {"broken.qjs:3: error: \"save\" takes 0 to 1 argument(s), not 2"}, ""},
      {"include_self.qjs",
       2,
       {"include_self.qjs:2: error: include ", "include_self.qjs: the script is already running"},
       ""},
      {"include_a.qjs",
       2,
       {"include_b.qjs:2: error: include ", "include_a.qjs: the script is already running"},
       ""},
      {"include_folder.qjs",
       2,
       {"include_folder.qjs:2: error: cannot read the script ", "folder: Is a directory"},
       ""},
      {"fault.qjs", 3, {"fault.qjs:3: script fault:", "Proceed?"}, ""},
      {"async_key_wait.qjs",
       3,
       {"async_key_wait.qjs:5: script fault:", "Nothing scripted ends the wait"},
       ""},
      {"off_board.qjs", 3, {"off_board.qjs:5: script fault:", "lies outside its client area"}, ""},
      {"unhandled.qjs", 4, {}, "went on\n"},
  };
  for (const auto& c : cases) {
    const Outcome r = RunScript(c.script);
    EXPECT_EQ(r.status, c.status) << c.script << "\n" << r.err;
    // Each fragment is sought by itself, because full paths with the temporary folder may stand
    // between them. For unhandled.qjs the list is empty, and only status and log count.
    for (const auto& e : c.err)
      EXPECT_NE(r.err.find(e), std::string::npos) << c.script << ": " << e << "\n" << r.err;
    EXPECT_EQ(r.out, c.out) << c.script;
  }
}

// The main job of README on a copy of the example, with the suite's
// libraries as they are built.
TEST_F(JobLanguage, ExampleJobRuns) {
  fs::copy(std::string(QRT_SOURCE_DIR) + "/examples", dir_ / "examples", fs::copy_options::recursive);
  // Results that came along with the copy must go, or the file checks below could pass without the
  // job having written anything.
  fs::remove_all(dir_ / "examples" / "out");
  ASSERT_EQ(
      host::RegisterClassFile(registry_.c_str(), "Qrtlayed.clsQrtlayed", (kBin + "libqrtlayed.so").c_str()),
      1);
  // SetUp has already bound this name, and Qrtlayrt's below, to test libraries; registering again
  // must replace those entries for the real ones to load.
  ASSERT_EQ(
      host::RegisterClassFile(registry_.c_str(), "Qrtlayps.clsQrtlayps", (kBin + "libqrtlayps.so").c_str()),
      1);
  ASSERT_EQ(
      host::RegisterClassFile(registry_.c_str(), "Qrtlayrt.clsQrtlayrt", (kBin + "libqrtlayrt.so").c_str()),
      1);
  const Outcome r = RunPath(dir_ / "examples" / "jobs" / "example.qjs");
  EXPECT_EQ(r.status, 0) << r.err;
  // The log is compared as a whole, so a missing, extra or reordered message fails the test.
  EXPECT_EQ(r.out,
            "Opened the example board ..\\design\\EXAMPLE.QDB\nThe layout editor is up\n"
            "Wrote the fitted board as ..\\out\\EXAMPLE_VIEW.png\n"
            "The autorouter is up\nAutorouted the board\n"
            "Saved the routes into the design; the autorouter has closed\n"
            "Wrote the fitted routed board as ..\\out\\EXAMPLE_ROUTED.png\nThe layout editor has closed\n"
            "Saved it as ..\\out\\EXAMPLE.QDB\n"
            "Wrote the Gerber files of the artworks as ..\\out\\EXAMPL*.GBR, their aperture list "
            "..\\out\\EXAMPLAW.ALS and job report ..\\out\\EXAMPLAW.GJR\n"
            "Wrote the NC-drill file ..\\out\\EXAMPLE.NCD and its report ..\\out\\EXAMPLE.DJR\n"
            "Wrote the pick-and-place list ..\\out\\EXAMPLE.PCK\n");
  EXPECT_GT(fs::file_size(dir_ / "examples" / "out" / "EXAMPLE.QDB"), 0u);
  // The routed board is the fitted board with its traces: the same frame,
  // thousands of pixels more.
  const auto before = rt::gdi::ReadPng((dir_ / "examples" / "out" / "EXAMPLE_VIEW.png").string());
  const auto after = rt::gdi::ReadPng((dir_ / "examples" / "out" / "EXAMPLE_ROUTED.png").string());
  // Both pictures must have been read before they are dereferenced, and the equal sizes asserted
  // next keep the loop's index valid for both pixel lists.
  ASSERT_TRUE(before && after);
  ASSERT_EQ(before->width, after->width);
  ASSERT_EQ(before->height, after->height);
  size_t changed = 0;
  // Each comparison adds 0 or 1, so this counts the pixels that differ.
  for (size_t i = 0; i < before->pixels.size(); ++i) changed += before->pixels[i] != after->pixels[i];
  EXPECT_GT(changed, 5000u);
  // file_size throws for a missing file, which fails the test just as an empty file does.
  for (const char* file :
       {"EXAMPLE.NCD", "EXAMPLE.DJR", "EXAMPLE.PCK", "EXAMPL00.GBR", "EXAMPL01.GBR", "EXAMPL02.GBR",
        "EXAMPL29.GBR", "EXAMPL30.GBR", "EXAMPL31.GBR", "EXAMPLAW.ALS", "EXAMPLAW.GJR"})
    EXPECT_GT(fs::file_size(dir_ / "examples" / "out" / file), 0u) << file;
  EXPECT_GT(fs::file_size(dir_ / "examples" / "out" / "EXAMPLE_VIEW.png"), 0u);
}

TEST_F(JobLanguage, UsageAndRegistration) {
  const fs::path out = dir_ / "usage";
  EXPECT_EQ(std::system((kBin + "qarto32 --help >'" + out.string() + "'").c_str()), 0);
  EXPECT_NE(ReadFile(out).find("Usage: qarto32"), std::string::npos);
  // Wrong options, malformed or absent values and a second script all end with status 2, as does
  // the script that does not exist below.
  for (const char* wrong :
       {"--no-such-option", "--lcid 04x7 x.qjs", "--lcid 0409, x.qjs", "--registry", "a.qjs b.qjs"}) {
    const int bad = std::system((kBin + "qarto32 " + wrong + " 2>/dev/null").c_str());
    EXPECT_EQ(WEXITSTATUS(bad), 2) << wrong;
  }
  const int missing = std::system(
      (kBin + "qarto32 --registry '" + registry_ + "' " + (dir_ / "none.qjs").string() + " 2>/dev/null")
          .c_str());
  EXPECT_EQ(WEXITSTATUS(missing), 2);
  // A registry of its own, so the entry found afterwards can only come from this --register and
  // not from SetUp.
  const std::string reg = (dir_ / "fresh.reg").string();
  const int ok = std::system(
      (kBin + "qarto32 --registry '" + reg + "' --register " + kBin + "libtestcom_layrt.so").c_str());
  EXPECT_EQ(WEXITSTATUS(ok), 0);
  EXPECT_NE(ReadFile(reg).find("Qrtlayrt.clsQrtlayrt=" + kBin + "libtestcom_layrt.so"), std::string::npos);
  // Registering through the program does need the library's cooperation, unlike the direct entry
  // made in SetUp, and its refusal gives status 1.
  const int refused = std::system(
      (kBin + "qarto32 --registry '" + reg + "' --register " + kBin + "libtestcom_bare.so 2>/dev/null")
          .c_str());
  EXPECT_EQ(WEXITSTATUS(refused), 1);
}

// A save past the process's file-size limit fails like one on a full disk:
// a clear message, the old file as it was, no half-written file beside it,
// and the job goes on.
TEST_F(JobLanguage, ASavePastTheFileSizeLimitKeepsTheOldFile) {
  fs::create_directories(dir_ / "out");
  // The temporary stream closes at the end of the statement, so the old text is on disk before
  // qarto32 starts.
  std::ofstream(dir_ / "out" / "board.qdb") << "the old board";
  std::ofstream(dir_ / "limited.qjs") << "new-design \"LIMITED\"\nsave \"out\\board.qdb\"\nlog \"went on\"\n";
  const fs::path out = dir_ / "stdout", err = dir_ / "stderr";
  // The limit is set in the shell that std::system starts; it binds qarto32 but not the test
  // process.
  const int raw =
      std::system(("ulimit -f 1 && " + kBin + "qarto32 --registry '" + registry_ + "' --drive-c '" +
                   (dir_ / "c").string() + "' '" + (dir_ / "limited.qjs").string() + "' >'" + out.string() +
                   "' 2>'" + err.string() + "'")
                      .c_str());
  // Not 128 + SIGXFSZ from the shell: qarto32 ended by itself.
  EXPECT_EQ(WEXITSTATUS(raw), 1) << ReadFile(err);
  EXPECT_NE(ReadFile(err).find("limited.qjs:2: cannot save the design to out\\board.qdb: Cannot write"),
            std::string::npos)
      << ReadFile(err);
  EXPECT_NE(ReadFile(err).find("File too large"), std::string::npos) << ReadFile(err);
  EXPECT_EQ(ReadFile(out), "went on\n");
  EXPECT_EQ(ReadFile(dir_ / "out" / "board.qdb"), "the old board");
  // Only board.qdb may be in the folder; a leftover temporary file would make the count 2.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "out"), fs::directory_iterator()), 1);
}

// A relative registry is the invocation folder's both when a library is
// registered and when the script (which runs in its own folder) reads it.
TEST_F(JobLanguage, RelativeRegistryIsTheInvocationFolders) {
  // One command line both registers the library and runs a script that needs it. After the cd the
  // registry, drive folder, script and error file are all relative to dir_.
  const std::string cmd = "cd '" + dir_.string() + "' && " + kBin + "qarto32 --registry rel.reg --register " +
                          kBin + "libtestcom_layrt.so --drive-c c jobs/registry_relative.qjs 2>stderr";
  const int raw = std::system(cmd.c_str());
  EXPECT_EQ(WEXITSTATUS(raw), 0) << ReadFile(dir_ / "stderr");
  EXPECT_TRUE(fs::exists(dir_ / "rel.reg"));
  EXPECT_FALSE(fs::exists(dir_ / "jobs" / "rel.reg"));
}

}  // namespace
