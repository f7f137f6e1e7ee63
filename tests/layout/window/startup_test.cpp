// The layout editor's class as the host drives it: Load, host commands, the
// start-up refusals and the shut-down that tells the host "SHUTDOWN".
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "frame/menu_profile.h"
#include "frame/settings.h"
#include "frame/startup_defaults.h"
#include "layout/automation/tear_drop_options.h"
#include "layout/data/board.h"
#include "layout/editing/command_state.h"
#include "layout/window/cls_qrtlayed.h"
#include "layout/window/laymain.h"
#include "platform/kernel.h"
#include "platform/kernel_test.h"
#include "platform/runtime/forms/project.h"
#include "platform/runtime/testing/testing.h"
#include "platform/runtime/user/user.h"
#include "tests/layout/window/editor_fixture.h"

namespace {

using layedtest::Class;
using layedtest::kProfile;
using layedtest::Sink;
using LayoutEditorStartup = layedtest::EditorTest;

// The path keeps its outer blanks when read back from the class, while the program directory in
// the settings is trimmed. Load with mode 2 gives window state 2, which is maximised, and a good
// start sends the host nothing.
TEST_F(LayoutEditorStartup, LoadsMaximisedAndClosesOnEX) {
  OpenDesign();
  WriteProfile(kProfile);
  Class cls(sink_);
  cls->SetSeverPath("  " + program_ + " ");
  EXPECT_EQ(cls->SeverPath(), "  " + program_ + " ");
  int16_t mode = 2;
  EXPECT_TRUE(cls->Load(mode));
  layed::LAYMAIN& main = rt::Default<layed::LAYMAIN>();
  EXPECT_TRUE(main.Visible());
  EXPECT_EQ(main.WindowState(), 2);
  EXPECT_EQ(main.Caption(), "Qarto32 - Layout Design");
  EXPECT_TRUE(main.M_Tpan.Checked());
  EXPECT_TRUE(main.M_Short.Enabled());
  EXPECT_EQ(main.ZoomMode.ListCount(), 5);
  EXPECT_EQ(frame::Settings().programDirectory, program_);
  EXPECT_EQ(frame::ToolboxModes()[1].Functions[0].Key, "PL");
  EXPECT_TRUE(rt::TheUser().Boxes().empty());
  EXPECT_TRUE(sink_.received.empty());

  std::string aname = "QRTLAYED";
  std::string command = "QRTLAYED,EX";
  layed::Command().CommandState = 15;  // "EX" closes even inside a command
  cls->NotifyMe(aname, command);
  EXPECT_FALSE(main.Loaded());
  EXPECT_EQ(sink_.received, (std::vector<std::string>{"QRTLAYED|SHUTDOWN"}));
  EXPECT_EQ(E_GetString("QRTLAYED"), nullptr);  // the state string is cleared
}

// The profile is deliberately not written. The first box names the file and the second, with the
// critical icon 16, gives the reason for closing. Load then answers false and the host still hears
// SHUTDOWN.
TEST_F(LayoutEditorStartup, MissingMenuProfileCloses) {
  OpenDesign();
  Class cls(sink_);
  cls->SetSeverPath(program_);
  int16_t mode = 2;
  EXPECT_FALSE(cls->Load(mode));
  const std::string path = program_ + "\\LAYFSI.MEN";
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Can't read file: " + path, "Cant Read Menu Profile"}));
  EXPECT_EQ(rt::TheUser().Boxes()[1].icon, 16);
  EXPECT_EQ(sink_.received, (std::vector<std::string>{"QRTLAYED|SHUTDOWN"}));
  EXPECT_FALSE(rt::Default<layed::LAYMAIN>().Loaded());
}

TEST_F(LayoutEditorStartup, ProfileWithoutEndFailsWithTwoBoxes) {
  OpenDesign();
  // The line itself is well formed, but the file stops before its end mark. The box texts equal
  // those for a missing file, so the title of the first box is what tells the two cases apart.
  WriteProfile("FSI,1,0,0,Components\r\n");
  Class cls(sink_);
  cls->SetSeverPath(program_);
  int16_t mode = 0;
  EXPECT_FALSE(cls->Load(mode));
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Can't read file: " + program_ + "\\LAYFSI.MEN",
                                                  "Cant Read Menu Profile"}));
  EXPECT_EQ(rt::TheUser().Boxes()[0].title, "Input past end of file");
  EXPECT_EQ(sink_.received, (std::vector<std::string>{"QRTLAYED|SHUTDOWN"}));
}

// The profile is present here, so the missing design is the one reason to refuse, and it must be
// reported with a single box.
TEST_F(LayoutEditorStartup, NoOpenDesign) {
  WriteProfile(kProfile);
  Class cls(sink_);
  cls->SetSeverPath(program_);
  int16_t mode = 2;
  EXPECT_FALSE(cls->Load(mode));
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Start Main Qarto32 Application"}));
  EXPECT_EQ(rt::TheUser().Boxes()[0].icon, 16);
  EXPECT_EQ(sink_.received, (std::vector<std::string>{"QRTLAYED|SHUTDOWN"}));
}

// The first object has been created but has not loaded its window, and that is already enough to
// refuse the second. The refusal shows no box; the second host learns of it through SHUTDOWN.
TEST_F(LayoutEditorStartup, SecondInstanceIsRefused) {
  OpenDesign();
  WriteProfile(kProfile);
  Class first(sink_);
  Sink secondSink;
  Class second(secondSink);
  second->SetSeverPath(program_);
  int16_t mode = 2;
  EXPECT_FALSE(second->Load(mode));
  EXPECT_TRUE(rt::TheUser().Boxes().empty());
  // Both objects hear the window's event, as both bound it.
  EXPECT_EQ(secondSink.received, (std::vector<std::string>{"QRTLAYED|SHUTDOWN"}));
  // The second object has to be gone before the first loads. The first sink is cleared because it
  // heard the same SHUTDOWN, which would hide whether its own Load sends anything.
  second.Release();
  sink_.received.clear();
  EXPECT_TRUE(first->Load(mode));
  EXPECT_TRUE(sink_.received.empty());
}

// A running command blocks the user's close box, but the host's release must win over it.
// Afterwards the form no longer exists at all, which is more than being unloaded, and SHUTDOWN is
// sent once.
TEST_F(LayoutEditorStartup, ReleaseClosesDuringACommand) {
  Class cls(sink_);
  StartNormal(cls);
  layed::Command().CommandState = 99;
  rt::TheUser().Close(rt::Default<layed::LAYMAIN>());  // the close box is refused
  EXPECT_TRUE(rt::Default<layed::LAYMAIN>().Loaded());
  EXPECT_TRUE(sink_.received.empty());
  cls.Release();
  EXPECT_FALSE(rt::Exists<layed::LAYMAIN>());
  EXPECT_EQ(sink_.received, (std::vector<std::string>{"QRTLAYED|SHUTDOWN"}));
}

TEST_F(LayoutEditorStartup, HostRequests) {
  Class cls(sink_);
  StartNormal(cls);
  layed::LAYMAIN& main = rt::Default<layed::LAYMAIN>();
  main.AP_Shell("QRTLAYRT", 0);
  main.AP_SendCmd("QRTLIBSC", "QRTLIBSC,SD");
  main.AP_SendCmdAll("All,RD");
  // AP_Shell puts the program's name in the name part and turns the number into "SHELL,0".
  // AP_SendCmdAll has no addressee, so its command goes out under the editor's own name.
  EXPECT_EQ(sink_.received,
            (std::vector<std::string>{"QRTLAYRT|SHELL,0", "QRTLIBSC|QRTLIBSC,SD", "QRTLAYED|All,RD"}));
}

}  // namespace

TEST_F(LayoutEditorStartup, InitialisationKeepsTheBoardFactsAndViaTypes) {
  Class cls(sink_);
  StartNormal(cls);
  EXPECT_EQ(layed::Board().boardOutlineExists, 0);
  EXPECT_EQ(layed::Vias().viaPadStackTable, (std::array<int32_t, 8>{0, 1, 2, 3, 4, 5, 6, 7}));
  // The symbol number is derived from the current hierarchy and is negative: hierarchy 1 would
  // give -401.
  EXPECT_EQ(layed::Board().copperSymbol, -DB_CurHier() - 400);

  // An outline drawn since: "UP" reads its frame.
  ASSERT_EQ(T_CreateTrace(-1, 2, 0), -1);
  // The last point repeats the first to close the outline. Three corners are enough, since the
  // frame is the smallest box around them: 0, 0, 300000, 200000.
  for (const auto& [x, y] : {std::pair{0, 0}, {300000, 0}, {300000, 200000}, {0, 0}})
    ASSERT_NE(T_InsertRecord(-1, 0, 5, T_CreateBendPoint(GetFreeID(1), 1, x, y), 0, 0), 0);
  std::string aname = "QRTLAYED";
  std::string command = "QRTLAYED,UP";
  cls->NotifyMe(aname, command);
  EXPECT_EQ(layed::Board().boardOutlineExists, -1);
  EXPECT_EQ(layed::Board().boardFrame, (std::array<int32_t, 4>{0, 0, 300000, 200000}));
}

// A via and a trace saved while a command had them hidden (no drawn bit)
// are drawn again once the editor is up.
TEST_F(LayoutEditorStartup, HiddenViasAndTracesAreDrawnAgain) {
  OpenDesign();
  const int32_t via = V_CreateVia(5, 0, 1000, 1000, 1, KRN_VIA_THROUGH_MASK);
  ASSERT_GT(via, 0);
  ASSERT_GT(T_CreateTrace(1, 0, 0), 0);
  // The via and the trace must exist before the editor starts, because it is start-up that sets
  // their drawn bit, the lowest bit of the status.
  Class cls(sink_);
  StartNormal(cls);
  EXPECT_EQ(O_GetStatus(V_Via(via)) & 1, 1);
  EXPECT_EQ(O_GetStatus(T_Trace(1)) & 1, 1);
}

// The one tear-drop options record starts at the defaults and is set to
// them again by "UP".
TEST_F(LayoutEditorStartup, TearDropOptionsAreTheDefaultsAtStartAndAfterUP) {
  // The record is emptied first, so defaults found after the start must have been put there by the
  // start.
  layed::TearDropOptions() = {};
  Class cls(sink_);
  StartNormal(cls);
  EXPECT_EQ(layed::TearDropOptions(), frame::kDefaultTearDrop);
  EXPECT_EQ(layed::TearDropOptions().ratio, 1.0);
  EXPECT_EQ(layed::TearDropOptions().fixedLength, 325120);
  // One field is moved off its default; otherwise the comparison after "UP" would hold even if the
  // command did nothing.
  layed::TearDropOptions().onVias = 1;
  std::string aname = "QRTLAYED";
  std::string command = "QRTLAYED,UP";
  cls->NotifyMe(aname, command);
  EXPECT_EQ(layed::TearDropOptions(), frame::kDefaultTearDrop);
}
