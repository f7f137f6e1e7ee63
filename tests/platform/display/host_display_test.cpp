// qarto32 --display end to end: a clear exit without a display, and the
// layout editor on a virtual X screen (xvfb-run) showing the board view's
// pixels where the editor draws them.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/host.h"
#include "platform/runtime/surface/surface.h"
#include "tests/platform/display/screen_search.h"

namespace fs = std::filesystem;

namespace {

const std::string kBin = std::string(QRT_BINARY_DIR) + "/bin/";

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool Installed(const char* program) {
  return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

class HostDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("qarto32_display_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "c");
    registry_ = (dir_ / "classes.reg").string();
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs `command` (a shell command line) and returns its exit status.
  int Run(const std::string& command) {
    const int raw = std::system(
        (command + " >'" + (dir_ / "stdout").string() + "' 2>'" + (dir_ / "stderr").string() + "'").c_str());
    out_ = ReadFile(dir_ / "stdout");
    err_ = ReadFile(dir_ / "stderr");
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  std::string Qarto32(const std::string& options, const fs::path& script) {
    return kBin + "qarto32 --registry '" + registry_ + "' --drive-c '" + (dir_ / "c").string() + "' " +
           options + " '" + script.string() + "'";
  }

  fs::path dir_;
  std::string registry_, out_, err_;
};

TEST_F(HostDisplay, WithoutADisplayTheJobEndsWithAClearMessage) {
  std::ofstream(dir_ / "job.qjs") << "log \"ran\"\n";
  struct Case {
    std::string environment, message;
  };
  for (const Case& c :
       {Case{"env -u DISPLAY -u QT_QPA_PLATFORM", "qarto32: --display: no display: DISPLAY is not set"},
        Case{"env -u QT_QPA_PLATFORM DISPLAY=:4711", "cannot connect to the X display :4711"}}) {
    EXPECT_EQ(Run(c.environment + " " + Qarto32("--display", dir_ / "job.qjs")), 3) << c.environment;
    EXPECT_NE(err_.find(c.message), std::string::npos) << err_;
    EXPECT_EQ(out_, "");
  }
  // Without --display nothing asks for one; interact has nobody to hand over to.
  std::ofstream(dir_ / "interact.qjs") << "interact\nlog \"went on\"\n";
  EXPECT_EQ(Run("env -u DISPLAY " + Qarto32("", dir_ / "interact.qjs")), 1);
  EXPECT_NE(err_.find("interact: there is no display to hand over to"), std::string::npos) << err_;
  EXPECT_EQ(out_, "went on\n");
}

TEST_F(HostDisplay, TheLayoutEditorOnAVirtualScreenShowsTheBoardView) {
  if (!Installed("xvfb-run") || !Installed("import"))
    GTEST_SKIP() << "xvfb-run or ImageMagick's import missing";
  fs::copy(std::string(QRT_SOURCE_DIR) + "/examples", dir_ / "examples", fs::copy_options::recursive);
  fs::remove_all(dir_ / "examples" / "out");
  ASSERT_EQ(
      host::RegisterClassFile(registry_.c_str(), "Qrtlayed.clsQrtlayed", (kBin + "libqrtlayed.so").c_str()),
      1);
  // The person's part, scripted: the host's "EX" a while after start-up.
  std::ofstream(dir_ / "examples" / "jobs" / "edit_seen.qjs")
      << "after 100 send \"QRTLAYED,EX\"\ninclude \"edit.qjs\"\n";
  const fs::path view = dir_ / "examples" / "out" / "EXAMPLE_EDIT_VIEW.png", shot = dir_ / "screen.png";
  // The screenshot is taken once the job wrote the view and handed over.
  const std::string script = Qarto32("--display", dir_ / "examples" / "jobs" / "edit_seen.qjs") +
                             " & job=$!; for i in $(seq 300); do [ -s '" + view.string() +
                             "' ] && break; sleep 0.1; done; sleep 2; import -window root '" + shot.string() +
                             "'; wait $job";
  std::ofstream(dir_ / "run.sh") << script << "\n";
  EXPECT_EQ(Run("env -u QT_QPA_PLATFORM xvfb-run -a -s '-screen 0 1280x1024x24' sh '" +
                (dir_ / "run.sh").string() + "'"),
            0)
      << err_;
  EXPECT_NE(out_.find("The layout editor is up: close its window to end\n"), std::string::npos) << out_;
  EXPECT_NE(out_.find("Saved ..\\out\\EXAMPLE_EDITED.QDB\n"), std::string::npos) << out_;
  const std::optional<rt::gdi::Image> drawn = rt::gdi::ReadPng(view.string());
  const std::optional<rt::gdi::Image> screen = rt::gdi::ReadPng(shot.string());
  ASSERT_TRUE(drawn.has_value());
  ASSERT_TRUE(screen.has_value());
  EXPECT_TRUE(qrttest::Find(*screen, *drawn).has_value()) << "the board view's pixels are not on the screen";
}

TEST_F(HostDisplay, ADisplayThatGoesAwayEndsTheJobWithAClearMessage) {
  if (!Installed("Xvfb")) GTEST_SKIP() << "Xvfb missing";
  fs::copy(std::string(QRT_SOURCE_DIR) + "/examples", dir_ / "examples", fs::copy_options::recursive);
  fs::remove_all(dir_ / "examples" / "out");
  ASSERT_EQ(
      host::RegisterClassFile(registry_.c_str(), "Qrtlayed.clsQrtlayed", (kBin + "libqrtlayed.so").c_str()),
      1);
  // The X server ends while the editor waits for the person.
  const fs::path view = dir_ / "examples" / "out" / "EXAMPLE_EDIT_VIEW.png", number = dir_ / "display";
  const std::string script = "Xvfb -displayfd 5 -nolisten tcp -screen 0 1280x1024x24 5>'" + number.string() +
                             "' 2>/dev/null & x=$!; for i in $(seq 100); do [ -s '" + number.string() +
                             "' ] && break; sleep 0.1; done; DISPLAY=:$(cat '" + number.string() + "') " +
                             Qarto32("--display", dir_ / "examples" / "jobs" / "edit.qjs") +
                             " & job=$!; for i in $(seq 300); do [ -s '" + view.string() +
                             "' ] && break; sleep 0.1; done; sleep 1; kill $x; wait $job";
  std::ofstream(dir_ / "run.sh") << script << "\n";
  EXPECT_EQ(Run("env -u QT_QPA_PLATFORM sh '" + (dir_ / "run.sh").string() + "'"), 3) << err_;
  EXPECT_NE(err_.find("qarto32: --display: the display went away"), std::string::npos) << err_;
  EXPECT_FALSE(fs::exists(dir_ / "examples" / "out" / "EXAMPLE_EDITED.QDB"))
      << "nothing after the hand-over ran";
}

}  // namespace
