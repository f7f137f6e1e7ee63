// The post-processor's dialog shows, its menu profile, the report viewer
// hand-off and the text helpers of the Gerber reader.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "frame/app_registry.h"
#include "frame/library.h"
#include "frame/menu_profile.h"
#include "frame/settings.h"
#include "frame/text_routines.h"
#include "platform/kernel.h"
#include "platform/runtime/controls/controls_basic.h"
#include "platform/runtime/forms/forms.h"
#include "platform/runtime/forms/project.h"
#include "platform/runtime/testing/testing.h"
#include "platform/runtime/user/user.h"
#include "post/services/host_services.h"
#include "post/services/post_messages.h"
#include "post/services/text_helpers.h"
#include "post/services/window_link.h"
#include "tests/frame/test_main_window.h"
#include "tests/post/post_test_design.h"

namespace layps {
namespace {

// Its Close button leaves behind what the show functions have to put right: a changed operation
// caption and a form that is hidden but still loaded.
class RunDialog : public rt::Form {
 public:
  RunDialog() : rt::Form("RUNDLG") {
    Move(0, 0, 3000, 2000);
    Close.Click.connect([this] {
      PostTitles().operationCaption = "changed by the dialog";
      // Dropping the flag marks the end of the wait for ShowDialogAndWait; hiding the form alone
      // would leave it set.
      DialogWait() = false;
      Hide();
    });
  }
  rt::CommandButton Close{this, "Close"};
};

// Runs each test with the post-processor's library, a new registry whose modal depth starts at 0,
// and an unbound window link. The layout editor's library is selected again afterwards, so that
// the choice doesn't outlive the test.
class HostServices : public testing::PostDesign {
 protected:
  void SetUp() override {
    PostDesign::SetUp();
    frame::UseLibrary(frame::kPostProcessor);
    frame::Registry() = frame::AppRegistry{};
    WindowLink() = PostWindowLink{};
    PostTitles().operationCaption = "Gerber Output";
  }
  void TearDown() override {
    WindowLink() = PostWindowLink{};
    frame::UseLibrary(frame::kLayoutEditor);
    PostDesign::TearDown();
  }
  // As a member it exists before SetUp runs and until after TearDown, so a main window is there to
  // be disabled or shut down throughout.
  frame_test::MainWindowScope scope_;
};

TEST_F(HostServices, DialogsAreCountedAndKeepTheOperationCaption) {
  scope_.main().Show(0);
  // Both start at values opposite to the expected ones, so the test fails if the hook is never
  // called.
  int32_t depthDuring = -1;
  bool mainEnabledDuring = true;
  rt::TheUser().OnShown("RUNDLG", [&](rt::Form& f) {
    depthDuring = frame::Registry().modalDepth;
    mainEnabledDuring = scope_.main().Enabled();
    // The click is held back for two pumps of the message loop, so the dialog is closed while the
    // caller is waiting and not while it is still being shown.
    rt::TheUser().Queued().AfterPumps(2).Click(static_cast<RunDialog&>(f).Close);
  });
  ShowDialogAndWait(rt::Default<RunDialog>());
  EXPECT_EQ(depthDuring, 1);
  EXPECT_FALSE(mainEnabledDuring);
  EXPECT_TRUE(scope_.main().Enabled());
  EXPECT_FALSE(rt::Default<RunDialog>().Loaded());
  EXPECT_FALSE(DialogWait());
  EXPECT_EQ(frame::Registry().modalDepth, 0);
  EXPECT_EQ(PostTitles().operationCaption, "Gerber Output");

  rt::TheUser().OnShown("RUNDLG", [&](rt::Form& f) {
    depthDuring = frame::Registry().modalDepth;
    // Here the click comes straight from the shown hook, so the modal call must also cope with a
    // dialog that closes at once.
    rt::TheUser().Click(static_cast<RunDialog&>(f).Close);
  });
  ShowDialogModal(rt::Default<RunDialog>());
  EXPECT_EQ(depthDuring, 1);
  EXPECT_FALSE(rt::Default<RunDialog>().Loaded());
  EXPECT_EQ(frame::Registry().modalDepth, 0);
  EXPECT_EQ(PostTitles().operationCaption, "Gerber Output");
  // Drops the default instance, so that no form with this test's state is left for later use.
  rt::Release<RunDialog>();
}

TEST_F(HostServices, UnreadableMenuProfileShowsMessage12AndShutsDown) {
  // The profile is given by bare name and looked up in the program directory, so this has to point
  // at the folder the test writes to.
  frame::Settings().programDirectory = rt::testing::Fixture::TempRoot();
  std::ofstream(rt::testing::Fixture::TempRoot() + "/PSTFSI.MEN", std::ios::binary)
      << "FSI,1,10,0,Dimensions\r\nFSI,12,10,0,Nowhere\r\nENDMENU\r\n";
  EXPECT_FALSE(LoadMenuProfile("PSTFSI.MEN"));
  ASSERT_EQ(rt::TheUser().Boxes().size(), 1u);
  EXPECT_EQ(rt::TheUser().Boxes()[0].prompt, "Can't Read Menu Profile");
  EXPECT_EQ(rt::TheUser().Boxes()[0].title, PostMessageTitle());
  EXPECT_TRUE(scope_.main().exitAnyWay);
  EXPECT_EQ(scope_.main().calls, (std::vector<std::string>{"ShutDown"}));

  std::ofstream(rt::testing::Fixture::TempRoot() + "/PSTFSI.MEN", std::ios::binary)
      << "FSI,1,10,0,Dimensions\r\n\r\nENDMENU\r\n";
  EXPECT_TRUE(LoadMenuProfile("PSTFSI.MEN"));
  EXPECT_EQ(frame::ToolboxModes()[1].Hint, "Dimensions");
  // Still the one box from the failed load: a successful load shows none.
  EXPECT_EQ(rt::TheUser().Boxes().size(), 1u);
}

TEST_F(HostServices, ReportFileGoesToTheViewer) {
  std::vector<std::string> shells;
  const std::string path = "C:\\Qarto32\\JOB\\BOARD.REP";
  struct Case {
    const char* what;
    const char* running;  // the viewer's running flag
    const char* state;    // its state string
    bool shell;           // the window can start programs
    int32_t error;
    std::vector<std::string> shells, calls;
  };
  // The running flag decides the way. Without it the viewer is started through the shell with the
  // path as its argument; with it the path goes out as a message through the main window, but only
  // if the state string isn't empty. Where neither way is open the error is 1.
  const Case cases[] = {
      {"not running", "", "", true, 0, {"QRTSPCVR|0|" + path}, {}},
      {"not running, no shell", "", "", false, 1, {}, {}},
      {"running", "1", "Report Viewer, 0, 0, 0, 0", true, 0, {}, {"QRTSPCVR|QRTSPCVR,NF," + path}},
      {"running without caption", "1", "", true, 1, {}, {}},
  };
  for (const Case& c : cases) {
    E_SetString("MW_QRTSPCVR", c.running);
    E_SetString("QRTSPCVR", c.state);
    shells.clear();
    scope_.main().calls.clear();
    // Unbound for every case, so that the row without a shell doesn't inherit the callback of the
    // row before it.
    WindowLink().shell = nullptr;
    if (c.shell) {
      WindowLink().shell = [&shells](const std::string& name, int16_t mode, const std::string& argument) {
        shells.push_back(name + "|" + std::to_string(mode) + "|" + argument);
      };
    }
    int32_t error = -1;
    ShowReportFile(error, path);
    EXPECT_EQ(error, c.error) << c.what;
    EXPECT_EQ(shells, c.shells) << c.what;
    EXPECT_EQ(scope_.main().calls, c.calls) << c.what;
  }
  // Even the failing rows show no message; the caller learns of them through error alone.
  EXPECT_TRUE(rt::TheUser().Boxes().empty());
}

TEST(PostTextHelpers, FirstStarAndFields) {
  // Only the first star goes: "G04 a*b**" keeps the two at its end.
  for (const auto& [text, want] : {std::pair{"%FSLAX23Y23*%", "%FSLAX23Y23%"},
                                   {"G04 a*b**", "G04 ab**"},
                                   {"no star", "no star"},
                                   {"", ""}}) {
    EXPECT_EQ(RemoveFirstStar(text), want) << text;
  }
  // Empty text gives no fields at all, not a single empty one.
  SplitFieldsAtSeparator("", '*');
  EXPECT_EQ(frame::Split().Count(), 0);
  // Two separators make three fields, counted from 1. The last is empty because nothing follows
  // the final star.
  SplitFieldsAtSeparator("X100Y-25*D01*", '*');
  ASSERT_EQ(frame::Split().Count(), 3);
  EXPECT_EQ(frame::SplitTexts(1), "X100Y-25");
  EXPECT_EQ(frame::SplitTexts(3), "");  // the text ends in the separator
  // The separator is a parameter, and each field can also be read as a number: 12.5 and 3.
  SplitFieldsAtSeparator("12.5;3", ';');
  ASSERT_EQ(frame::Split().Count(), 2);
  EXPECT_EQ(frame::SplitValues(1), 12.5);
  EXPECT_EQ(frame::SplitValues(2), 3);
}

}  // namespace
}  // namespace layps
