// What the user sees of the frame's boxes: numbered errors, file errors,
// questions, help limits and help calls, the menu profile reader's failures.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "frame/error_table.h"
#include "frame/file_routines.h"
#include "frame/help.h"
#include "frame/menu_profile.h"
#include "frame/settings.h"
#include "platform/kernel.h"
#include "platform/kernel_test.h"
#include "platform/runtime/testing/testing.h"
#include "platform/runtime/user/user.h"
#include "tests/frame/test_main_window.h"

namespace {

// Clears the kernel state on both sides of each test and the titles afterwards, because both live
// outside the fixture object.
class FrameBoxes : public ::testing::Test {
 protected:
  void SetUp() override { KRN_ResetForTests(); }
  void TearDown() override {
    KRN_ResetForTests();
    frame::Titles() = {};
  }
  // Needs at least one box shown since the list was last cleared.
  static const rt::BoxRecord& LastBox() { return rt::TheUser().Boxes().back(); }

  rt::testing::Fixture fixture_;
};

TEST_F(FrameBoxes, NumberedErrorsAndQuestions) {
  frame::Titles() = {"Layout Design", "Nets"};
  frame::ReportError(24, "GND");
  EXPECT_EQ(LastBox().prompt, "Netz/Bus: GND not found");
  EXPECT_EQ(LastBox().title, "Qarto32 - Layout Design (Nets)");
  EXPECT_EQ(LastBox().icon, 48);
  frame::ReportError(999, "x");
  EXPECT_EQ(LastBox().prompt, "Unknown Error");
  EXPECT_EQ(LastBox().icon, 16);

  // The answer has to be set before the question is asked, as AskYesNo returns only once it is
  // answered. 6 is Yes and 7 is No.
  rt::TheUser().AnswerBox(6, "Delete R1?");
  EXPECT_TRUE(frame::AskYesNo("Delete R1?"));
  EXPECT_EQ(LastBox().title, "Nets");
  EXPECT_EQ(LastBox().icon, 32);
  rt::TheUser().AnswerBox(7);
  frame::Titles().currentModeName.clear();
  EXPECT_FALSE(frame::AskYesNo("Delete R1?"));
  EXPECT_EQ(LastBox().title, "Qarto32 - Frame Test");  // no mode chosen yet
}

TEST_F(FrameBoxes, FileRoutines) {
  const std::string dir = rt::testing::Fixture::TempRoot();
  // Starts at -1 so that the 1 expected below can only come from the call.
  int32_t error = -1;
  int16_t file = 0;
  frame::OpenFileForRead(error, file, dir + "/missing.txt");
  EXPECT_EQ(error, 1);
  EXPECT_EQ(LastBox().prompt, "Can't read file: " + dir + "/missing.txt");
  EXPECT_EQ(LastBox().title, "File not found");

  const std::string path = dir + "/lines.txt";
  frame::OpenFileForWrite(error, file, path);
  ASSERT_EQ(error, 0);
  // ReadFileLine and WriteFileLine take a file number but no path, so the path is set here.
  frame::CurrentFileName() = path;
  frame::WriteFileLine(error, file, "first");
  frame::WriteFileLine(error, file, "");
  frame::CloseFile(0, file, path);
  std::ifstream in(path, std::ios::binary);
  // Opened as binary to see the exact line ends: the empty second line adds just its own "\r\n".
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "first\r\n\r\n");

  rt::TheUser().Boxes().Clear();
  frame::OpenFileForRead(error, file, path);
  std::string line;
  std::vector<std::string> lines;
  // Two reads succeed and the third meets the end of the file, which counts as an error and shows
  // a box. Callers that want no box test for the end before reading, as ImportStrategy does.
  for (;;) {
    frame::ReadFileLine(error, file, line);
    if (error != 0) break;
    lines.push_back(line);
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"first", ""}));
  ASSERT_EQ(rt::TheUser().Boxes().size(), 1u);  // the end of the file
  EXPECT_EQ(LastBox().prompt, "Can't read file: " + path);
  // A nonzero first argument deletes the file on closing; the 0 used above kept it.
  frame::CloseFile(-1, file, path);
  EXPECT_FALSE(std::ifstream(path).good());
}

// With the post processor's library chosen, WriteFileLine adds no line end: "M02*" stays without
// one, while "G04*" has only the one it was given.
TEST_F(FrameBoxes, PostProcessorLinesCarryTheirOwnEnds) {
  frame::UseLibrary(frame::kPostProcessor);
  const std::string path = rt::testing::Fixture::TempRoot() + "/art.gbr";
  int32_t error = 0;
  int16_t file = 0;
  frame::OpenFileForWrite(error, file, path);
  frame::WriteFileLine(error, file, "G04*\r\n");
  frame::WriteFileLine(error, file, "M02*");
  frame::CloseFile(0, file, path);
  // Switched back before the checks, so the choice does not carry over to later tests.
  frame::UseLibrary(frame::kLayoutEditor);
  std::ifstream in(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "G04*\r\nM02*");
}

TEST_F(FrameBoxes, HelpContexts) {
  frame_test::MainWindowScope scope;
  scope.main().Show(0);
  frame::Help() = {"C:\\Qarto32\\Qrtlayed.HLP", 0};
  frame::SetMenuHelpContext(3, 2, 5, 0);
  EXPECT_EQ(frame::Help().currentContext, 26786);
  EXPECT_TRUE(rt::TheUser().HelpCalls().empty());  // the switch is off

  // Both numbers lie one above their limits, 11 and 100. A single box names both, and the context
  // set before stays.
  frame::SetMenuHelpContext(12, 101, 0, 0);
  EXPECT_EQ(LastBox().prompt, "Menu No: exceeds 11 SubMenu No. exceeds 100");
  EXPECT_EQ(LastBox().title, "Qarto32 - Frame Test");
  EXPECT_EQ(frame::Help().currentContext, 26786);

  const int32_t on = 1;
  // The help switch is a 4-byte integer inside a kernel table, so the test sets it by writing to
  // that place directly.
  E_MemCopy(static_cast<char*>(E_SysTable(12)) + 2044, &on, 4);
  frame::SetMenuHelpContext(1, 1, 0, 0);
  const auto& calls = rt::TheUser().HelpCalls();
  // One context change makes two help calls in this order: the topic itself, then a macro that
  // places the help window.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].source, "H_DispTopic");
  EXPECT_EQ(calls[0].data, "2");
  EXPECT_EQ(calls[1].command, 0x102);
  EXPECT_EQ(calls[1].data, "PositionWindow(600, 150, 400, 800, 1, \"main\")");
  EXPECT_EQ(calls[1].file, "C:\\Qarto32\\Qrtlayed.HLP");
}

TEST_F(FrameBoxes, MenuProfileFailures) {
  const std::string dir = rt::testing::Fixture::TempRoot();
  struct Case {
    const char* text;  // null: no file
    std::vector<std::string> boxes;
  };
  // Spelled with a backslash because that is the form the boxes and CurrentFileName show, although
  // the test creates the file with a forward slash.
  const std::string path = dir + "\\LAYFSI.MEN";
  // The rows cover a file that is absent, one that ends without ENDMENU, a mode number of 12, and
  // a good file. In the good one the lower-case line and the blank line are passed over, and
  // nothing after ENDMENU is read.
  const std::vector<Case> cases = {
      {nullptr, {"Can't read file: " + path, "Cant Read Menu Profile"}},
      {"FSI,1,0,0,Components\r\n", {"Can't read file: " + path, "Cant Read Menu Profile"}},
      {"FSI,12,0,0,Mode twelve\r\nENDMENU\r\n", {"Cant Read Menu Profile"}},
      {"fsi,1,0,0,skipped\r\n\r\nFSI,2,4,1,Traces\r\nENDMENU\r\nFSI,3,1,1,never\r\n", {}},
  };
  // Order matters: the row without a file must come first, since later rows leave one behind. Each
  // row gets a new main window because a failed read unloads it.
  for (const Case& c : cases) {
    frame_test::MainWindowScope scope;
    scope.main().Show(0);
    rt::TheUser().Boxes().Clear();
    if (c.text != nullptr) std::ofstream(dir + "/LAYFSI.MEN", std::ios::binary) << c.text;
    frame::Settings().programDirectory = dir;
    frame::ToolboxModes() = {};
    const bool ok = frame::ReadMenuProfile("LAYFSI.MEN");
    std::vector<std::string> boxes;
    for (const rt::BoxRecord& b : rt::TheUser().Boxes()) boxes.push_back(b.prompt);
    EXPECT_EQ(boxes, c.boxes) << (c.text ? c.text : "(none)");
    EXPECT_EQ(ok, c.boxes.empty());
    EXPECT_EQ(scope.main().exitAnyWay, !ok);
    EXPECT_EQ(scope.main().Loaded(), ok);
    EXPECT_EQ(frame::CurrentFileName(), path);
  }
  // The modes are reset for each row, so these checks see the last row alone, which therefore has
  // to be the good file. Modes 1 and 3 stay blank because their lines were skipped or never
  // reached.
  EXPECT_EQ(frame::ToolboxModes()[2].FirstPicture, 4);
  EXPECT_EQ(frame::ToolboxModes()[2].Hint, "Traces");
  EXPECT_EQ(frame::ToolboxModes()[3].Hint, "");
  EXPECT_EQ(frame::ToolboxModes()[1].Hint, "");
}

}  // namespace
