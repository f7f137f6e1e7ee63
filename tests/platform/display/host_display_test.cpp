// qarto32 --display end to end: a clear exit without a display, the layout
// editor on a virtual X screen (xvfb-run) showing the board view's pixels
// where the editor draws them, and a whole routing session by real X input.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "platform/host.h"
#include "platform/kernel.h"
#include "platform/runtime/surface/surface.h"
#include "qrt_paths.h"
#include "tests/platform/display/screen_search.h"
#include "tests/router/saved_design_check.h"
#include "tests/xvfb_run.h"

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
  // A copy of the example without its output, with the editor's class
  // registered.
  void CopyExampleWithEditor() {
    fs::copy(std::string(QRT_SOURCE_DIR) + "/examples", dir_ / "examples", fs::copy_options::recursive);
    fs::remove_all(dir_ / "examples" / "out");
    ASSERT_EQ(
        host::RegisterClassFile(registry_.c_str(), "Qrtlayed.clsQrtlayed", (kBin + "libqrtlayed.so").c_str()),
        1);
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
  ASSERT_NO_FATAL_FAILURE(CopyExampleWithEditor());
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
  EXPECT_EQ(Run(testing_screen::XvfbRun("1280x1024") + "sh '" + (dir_ / "run.sh").string() + "'"), 0) << err_;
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
  ASSERT_NO_FATAL_FAILURE(CopyExampleWithEditor());
  // The X server ends while the editor waits for the person.
  const fs::path view = dir_ / "examples" / "out" / "EXAMPLE_EDIT_VIEW.png", number = dir_ / "display";
  const std::string script = "Xvfb -displayfd 5 -nolisten tcp -screen 0 1280x1024x24 5>'" + number.string() +
                             "' 2>/dev/null & x=$!; for i in $(seq 300); do [ -s '" + number.string() +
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

// The X screen of an xvfb-run for the commands of a test (1280 x 800), with
// DISPLAY and XAUTHORITY as xvfb-run sets them; let go at the end.
class VirtualScreen {
 public:
  explicit VirtualScreen(const fs::path& dir) : dir_(dir) {
    std::ofstream(dir_ / "screen.sh")
        << "echo \"$DISPLAY $XAUTHORITY\" > '" << (dir_ / "screen.env").string() << "'\nwhile [ ! -e '"
        << (dir_ / "screen.stop").string() << "' ]; do sleep 0.2; done\n";
    const std::string start =
        testing_screen::XvfbRun("1280x800") + "sh '" + (dir_ / "screen.sh").string() + "' >/dev/null 2>&1 &";
    if (std::system(start.c_str()) != 0) return;
    Until([this] { return (std::ifstream(dir_ / "screen.env") >> display_ >> authority_).good(); }, 30);
  }
  ~VirtualScreen() {
    std::ofstream(dir_ / "screen.stop") << "";
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }
  bool Up() const { return !display_.empty(); }

  // `command` on this screen.
  std::string On(const std::string& command) const {
    return "env -u QT_QPA_PLATFORM DISPLAY='" + display_ + "' XAUTHORITY='" + authority_ + "' " + command;
  }
  int Do(const std::string& command) const { return std::system((On(command) + " >/dev/null 2>&1").c_str()); }
  std::string Output(const std::string& command) const {
    std::string out;
    if (FILE* p = ::popen(On(command + " 2>/dev/null").c_str(), "r")) {
      char buffer[256];
      while (std::fgets(buffer, sizeof buffer, p) != nullptr) out += buffer;
      ::pclose(p);
    }
    return out;
  }
  // The first window whose name matches `pattern` (a regular expression),
  // waited for; "" when none came.
  std::string Window(const std::string& pattern, int seconds = 30) const {
    std::string id;
    Until(
        [&] {
          id = Output("xdotool search --name '" + pattern + "'");
          id = id.substr(0, id.find('\n'));
          return !id.empty();
        },
        seconds);
    return id;
  }
  // Keys typed into the window, one after the other, as a person would.
  void Type(const std::string& window, const std::string& keys) const {
    Do("xdotool windowfocus --sync " + window);
    Do("xdotool key --delay 400 " + keys);
  }
  std::optional<rt::gdi::Image> Shot(const fs::path& file) const {
    Do("import -window root '" + file.string() + "'");
    return rt::gdi::ReadPng(file.string());
  }
  // Waits for `picture` on the screen and clicks its middle; false when it
  // did not show.
  bool ClickPicture(const rt::gdi::Image& picture, const fs::path& shot, int seconds = 30) const {
    std::optional<rt::gdi::Point> at;
    Until(
        [&] {
          const auto screen = Shot(shot);
          if (screen) at = qrttest::Find(*screen, picture);
          return at.has_value();
        },
        seconds);
    if (!at) return false;
    Do("xdotool mousemove " + std::to_string(at->x + picture.width / 2) + " " +
       std::to_string(at->y + picture.height / 2) + " click 1");
    return true;
  }
  static bool Until(const std::function<bool()>& done, int seconds) {
    for (int i = 0; i < seconds * 5; ++i) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return done();
  }

 private:
  fs::path dir_;
  std::string display_, authority_;
};

// Pixels of the top layer's copper (red) per pixel of the pads (purple).
double CopperPerPad(const rt::gdi::Image& shot) {
  size_t copper = 0, pads = 0;
  for (const rt::gdi::COLORREF c : shot.pixels) {
    copper += c == 0x0000FF;
    pads += c == 0x800080;
  }
  return pads == 0 ? 0 : static_cast<double>(copper) / static_cast<double>(pads);
}

// Input the editor takes no part of is lost as on a screen: the pointer
// crossing the board view's frame, and, while the editor's part dialog is
// up, what the person does to the editor behind it (the pointer over its
// board, a click there, its View menu, a key). The dialog and then the
// editor go on, and the job saves the board at the end.
TEST_F(HostDisplay, InputTheEditorTakesNoPartOfIsLost) {
  if (!Installed("xvfb-run") || !Installed("xdotool") || !Installed("import"))
    GTEST_SKIP() << "xvfb-run, xdotool or ImageMagick's import missing";
  ASSERT_NO_FATAL_FAILURE(CopyExampleWithEditor());
  VirtualScreen screen(dir_);
  ASSERT_TRUE(screen.Up()) << "xvfb-run gave no screen";
  const fs::path out = dir_ / "stdout", err = dir_ / "stderr", status = dir_ / "status";
  ASSERT_EQ(
      std::system((screen.On("sh -c \"" + Qarto32("--display", dir_ / "examples" / "jobs" / "edit.qjs") +
                             "; echo \\$? >'" + status.string() + "'\"") +
                   " >'" + out.string() + "' 2>'" + err.string() + "' &")
                      .c_str()),
      0);
  ASSERT_TRUE(VirtualScreen::Until(
      [&] { return ReadFile(out).find("The layout editor is up") != std::string::npos; }, 120))
      << ReadFile(err);
  const auto view = rt::gdi::ReadPng((dir_ / "examples" / "out" / "EXAMPLE_EDIT_VIEW.png").string());
  ASSERT_TRUE(view);
  std::optional<rt::gdi::Point> at;
  ASSERT_TRUE(VirtualScreen::Until(
      [&] {
        const auto shot = screen.Shot(dir_ / "screen.png");
        if (shot) at = qrttest::Find(*shot, *view);
        return at.has_value();
      },
      60))
      << "the editor's board is not on the screen";
  const std::string editor = screen.Window("Layout Design");
  ASSERT_FALSE(editor.empty());

  // The pointer into the board over the view's frame, pixel by pixel.
  std::string across = "xdotool";
  for (int64_t x = at->x - 4; x <= at->x + 2; ++x)
    across += " mousemove " + std::to_string(x) + " " + std::to_string(at->y + 40) + " sleep 0.1";
  screen.Do(across);

  // A click on the board asks for a part.
  screen.Do("xdotool mousemove " + std::to_string(at->x + view->width / 2) + " " +
            std::to_string(at->y + view->height / 2) + " click 1");
  const std::string dialog = screen.Window("Create components");
  ASSERT_FALSE(dialog.empty()) << ReadFile(err);
  std::this_thread::sleep_for(std::chrono::seconds(1));
  // The pointer over the board beside the dialog, a click there, the
  // editor's View > Ratsnest and a zoom key.
  screen.Do("xdotool mousemove " + std::to_string(at->x + 20) + " " + std::to_string(at->y + 20) +
            " sleep 0.3 mousemove " + std::to_string(at->x + 30) + " " + std::to_string(at->y + 30) +
            " click 1");
  screen.Type(editor, "alt+v r shift+u");
  std::this_thread::sleep_for(std::chrono::seconds(1));
  EXPECT_FALSE(screen.Window("Create components", 1).empty()) << "the dialog went away\n" << ReadFile(err);

  // Esc cancels the dialog; the editor takes File > Exit and the job saves.
  screen.Type(dialog, "Escape");
  EXPECT_TRUE(VirtualScreen::Until([&] { return screen.Window("Create components", 1).empty(); }, 30));
  screen.Type(editor, "alt+f x");
  EXPECT_TRUE(VirtualScreen::Until([&] { return !ReadFile(status).empty(); }, 60)) << ReadFile(err);
  EXPECT_EQ(ReadFile(status), "0\n") << ReadFile(err);
  EXPECT_NE(ReadFile(out).find("Saved ..\\out\\EXAMPLE_EDITED.QDB\n"), std::string::npos) << ReadFile(err);
  EXPECT_EQ(DB_LoadDataBase((dir_ / "examples" / "out" / "EXAMPLE_EDITED.QDB").c_str()), 1)
      << DB_GetLastError();
}

// A person routes the example: the editor on it (edit.qjs), Auto >
// Autorouters > Standard, File > Load Board to Route, the passes function
// and its "route, then test and clean up" option by their pictures, File >
// Save Router Results in Database answered Yes, File > Exit of the router and
// of the editor; all by X key and mouse events. The job only watches (its
// message-line check and log). Screenshots of each step go to
// display_session/ in the build folder.
TEST_F(HostDisplay, ARoutingSessionByRealInputRoutesEveryConnection) {
  if (!Installed("xvfb-run") || !Installed("xdotool") || !Installed("import"))
    GTEST_SKIP() << "xvfb-run, xdotool or ImageMagick's import missing";
  ASSERT_NO_FATAL_FAILURE(CopyExampleWithEditor());
  fs::copy_file(std::string(QRT_SOURCE_DIR) + "/tests/platform/display/jobs/routing_session.qjs",
                dir_ / "examples" / "jobs" / "routing_session.qjs");
  ASSERT_EQ(
      host::RegisterClassFile(registry_.c_str(), "Qrtlayrt.clsQrtlayrt", (kBin + "libqrtlayrt.so").c_str()),
      1);
  const fs::path shots = fs::path(QRT_BINARY_DIR) / "display_session";
  fs::remove_all(shots);
  fs::create_directories(shots);
  const auto picture = [](const char* drawing) {
    return rt::gdi::ReadPng(std::string(QRT_SOURCE_DIR) + "/frame/pictures/" + drawing + ".png");
  };
  const auto passes = picture("router-passes"),
             routeTestClean = picture("router-route-then-test-and-clean-up");
  ASSERT_TRUE(passes && routeTestClean);

  VirtualScreen screen(dir_);
  ASSERT_TRUE(screen.Up()) << "xvfb-run gave no screen";
  const fs::path out = dir_ / "stdout", err = dir_ / "stderr";
  ASSERT_EQ(std::system((screen.On(Qarto32("--display", dir_ / "examples" / "jobs" / "routing_session.qjs")) +
                         " >'" + out.string() + "' 2>'" + err.string() + "' & echo $! >'" +
                         (dir_ / "pid").string() + "'")
                            .c_str()),
            0);
  const auto said = [&](const std::string& line, int seconds) {
    return VirtualScreen::Until([&] { return ReadFile(out).find(line) != std::string::npos; }, seconds);
  };
  ASSERT_TRUE(said("The layout editor is up", 120)) << ReadFile(err);

  // The editor on the board (on a loaded machine the paint may come a while
  // after the job's word).
  const auto view = rt::gdi::ReadPng((dir_ / "examples" / "out" / "EXAMPLE_EDIT_VIEW.png").string());
  ASSERT_TRUE(view);
  std::optional<rt::gdi::Image> editorShot;
  EXPECT_TRUE(VirtualScreen::Until(
      [&] {
        editorShot = screen.Shot(shots / "1-editor.png");
        return editorShot && qrttest::Find(*editorShot, *view).has_value();
      },
      60))
      << "the editor's board is not on the screen";
  ASSERT_TRUE(editorShot);

  // Auto > Autorouters > Standard, then File > Load Board to Route.
  const std::string editor = screen.Window("Layout Design");
  ASSERT_FALSE(editor.empty());
  screen.Type(editor, "alt+a r s");
  const std::string router = screen.Window("Standard Autorouter");
  ASSERT_FALSE(router.empty()) << ReadFile(err);
  std::this_thread::sleep_for(std::chrono::seconds(2));
  screen.Type(router, "alt+f Return");

  // The passes function by its picture (its group shows once the board is
  // in), the option by its picture.
  ASSERT_TRUE(screen.ClickPicture(*passes, shots / "2-loaded.png", 60)) << "no passes button";
  ASSERT_TRUE(screen.ClickPicture(*routeTestClean, shots / "3-options.png")) << "no routing option button";
  EXPECT_TRUE(said("The router's message line: Autorouting finished", 300)) << ReadFile(err);
  std::this_thread::sleep_for(std::chrono::seconds(1));
  screen.Shot(shots / "4-routed.png");

  // File > Save Router Results in Database, its question answered Yes;
  // File > Exit; the editor comes back with the traces; its File > Exit.
  screen.Type(router, "alt+f s");
  const std::string question = screen.Window("^Qarto32 - Autorouter$");
  ASSERT_FALSE(question.empty()) << "no question before saving";
  screen.Shot(shots / "5-question.png");
  screen.Type(question, "alt+y");
  // The router takes keys again once the question has gone (the save has run
  // by then).
  EXPECT_TRUE(VirtualScreen::Until(
      [&] { return screen.Output("xdotool search --name '^Qarto32 - Autorouter$'").empty(); }, 60));
  std::this_thread::sleep_for(std::chrono::seconds(1));
  screen.Type(router, "alt+f x");
  // The router asks how to leave: its "Exit" button (the middle one).
  if (const std::string exit = screen.Window("^Exit$", 20); !exit.empty())
    screen.Do("xdotool mousemove --window " + exit + " 107 60 click 1");
  EXPECT_TRUE(VirtualScreen::Until(
      [&] { return screen.Output("xdotool search --name 'Standard Autorouter'").empty(); }, 60));
  const std::string editorAgain = screen.Window("Layout Design");
  ASSERT_FALSE(editorAgain.empty());
  std::this_thread::sleep_for(std::chrono::seconds(2));
  const auto editorRouted = screen.Shot(shots / "6-editor-routed.png");
  ASSERT_TRUE(editorRouted);
  EXPECT_GT(CopperPerPad(*editorRouted), 2 * CopperPerPad(*editorShot)) << "the editor shows no new traces";
  screen.Type(editorAgain, "alt+f x");
  EXPECT_TRUE(said("Saved ..\\out\\EXAMPLE_EDITED.QDB", 60)) << ReadFile(out) << ReadFile(err);
  // The job has ended by itself.
  std::string pid = ReadFile(dir_ / "pid");
  pid = pid.substr(0, pid.find_first_of("\r\n"));
  EXPECT_TRUE(VirtualScreen::Until(
      [&] { return std::system(("kill -0 " + pid + " 2>/dev/null").c_str()) != 0; }, 30));

  // Every connection of the saved design joined by its copper.
  ASSERT_EQ(DB_LoadDataBase((dir_ / "examples" / "out" / "EXAMPLE_EDITED.QDB").c_str()), 1)
      << DB_GetLastError();
  const saved_design::Report check = saved_design::CheckSavedDesign(0);
  EXPECT_GT(check.connections, 0);
  EXPECT_EQ(check.joined, check.connections) << check.Describe();
}

}  // namespace
