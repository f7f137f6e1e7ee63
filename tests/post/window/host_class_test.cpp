// The post-processor's class as the host drives it: Load with its own menu
// profile, its registry name in what it tells the host, the refusals.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frame/app_registry.h"
#include "platform/kernel.h"
#include "platform/kernel_test.h"
#include "platform/runtime/forms/project.h"
#include "platform/runtime/testing/testing.h"
#include "platform/runtime/user/user.h"
#include "post/window/cls_qrtlayps.h"
#include "post/window/postmain.h"
#include "tests/post/kept_process_state.h"

namespace {

// Records each notification in arrival order as "name|command", so one vector comparison checks
// the name, the command text, the order and the number of messages.
struct Sink : host::NotifySink {
  void NotifyServer(std::string& Aname, std::string& sCommand) override {
    received.push_back(Aname + "|" + sCommand);
  }
  std::vector<std::string> received;
};

// Each test starts on a fresh kernel holding a board with an outline but no PSTFSI.MEN, so a test
// that expects Load to succeed has to write that profile first.
class PostProcessorClass : public ::testing::Test {
 protected:
  void SetUp() override {
    KRN_ResetForTests();
    program_ = rt::testing::Fixture::TempRoot() + "/program";
    std::filesystem::create_directories(program_);
    E_SetString("AllAps", "QRTLAYED,QRTLAYPS,QRTLAYRT");
    ASSERT_NE(DB_CreateDataBase("BOARD", "MAINHIER", "MAINPAGE"), 0);
    MakeOutline();
  }
  // A 100 x 80 mm board outline.
  static void MakeOutline() {
    // Trace -1 holds the outline. The fifth bend repeats the first to close the rectangle, and
    // 100000 units make a millimetre: from -5000000 to 5000000 is 100 mm.
    ASSERT_EQ(T_CreateTrace(-1, 2, 0), -1);
    for (const auto& [x, y] : {std::pair{-5000000, -4000000},
                               {5000000, -4000000},
                               {5000000, 4000000},
                               {-5000000, 4000000},
                               {-5000000, -4000000}})
      ASSERT_NE(T_InsertRecord(-1, 0, KRN_REC_BEND, T_CreateBendPoint(0, 1, x, y), 0, 0), 0);
  }
  void TearDown() override { KRN_ResetForTests(); }
  // Connects the sink and the program folder but does not call Load. The caller owns the result
  // and gives it back with Release, while `sink_` is still alive.
  host::ComClass* Create() {
    host::ComClass* c = new layps::clsQrtlayps();
    c->Advise(&sink_);
    c->SetSeverPath(program_);
    return c;
  }
  layps::testing::KeptProcessState kept_;  // given back after the fixture has unloaded the forms
  rt::testing::Fixture fixture_;
  std::string program_;
  Sink sink_;
};

TEST_F(PostProcessorClass, LoadsWithItsProfileAndTellsItsName) {
  std::ofstream(program_ + "/PSTFSI.MEN", std::ios::binary) << "FSI,1,0,0,Artwork\r\nENDMENU\r\n";
  host::ComClass* c = Create();
  int16_t mode = 1;
  // The mode passed here shows up as the window state checked below, 1 in both places.
  ASSERT_TRUE(c->Load(mode));
  layps::POSTMAIN& main = rt::Default<layps::POSTMAIN>();
  EXPECT_EQ(main.WindowState(), 1);
  EXPECT_EQ(frame::Registry().windowMessage, 0xC000);  // the suite's message is registered
  // The two calls name different parties: the shell request arrives under the program to start,
  // the broadcast under the post-processor's own name.
  main.AP_Shell("QRTSPCVR", 0, "C:\\JOB\\REPORT.TXT");
  main.AP_SendCmdAll("All,RD");
  std::string aname = "QRTLAYED";
  std::string empty;
  c->NotifyMe(aname, empty);  // an empty command does not touch the window
  EXPECT_TRUE(main.Visible());
  std::string other = "QRTLAYED,EX";
  c->NotifyMe(aname, other);  // another library's command
  EXPECT_TRUE(main.Visible());
  std::string ex = "QRTLAYPS,EX";
  c->NotifyMe(aname, ex);
  // EX under the class's own name unloads the window and adds the SHUTDOWN that ends the list,
  // before Release is called.
  EXPECT_FALSE(main.Loaded());
  EXPECT_EQ(sink_.received, (std::vector<std::string>{"QRTSPCVR|SHELL,0,C:\\JOB\\REPORT.TXT",
                                                      "QRTLAYPS|All,RD", "QRTLAYPS|SHUTDOWN"}));
  c->Release();
}

TEST_F(PostProcessorClass, MissingProfileAndSecondInstance) {
  // `first` stays unreleased through its failed Load, so `second` meets an existing instance
  // although no window is up.
  host::ComClass* first = Create();
  int16_t mode = 0;
  EXPECT_FALSE(first->Load(mode));
  ASSERT_EQ(rt::TheUser().Boxes().size(), 2u);
  EXPECT_EQ(rt::TheUser().Boxes()[0].prompt, "Can't read file: " + program_ + "\\PSTFSI.MEN");
  EXPECT_EQ(rt::TheUser().Boxes()[1].prompt, "Can't Read Menu Profile");
  EXPECT_EQ(sink_.received, (std::vector<std::string>{"QRTLAYPS|SHUTDOWN"}));

  // With the profile now in place, a missing file can't be why the second instance fails.
  std::ofstream(program_ + "/PSTFSI.MEN", std::ios::binary) << "ENDMENU\r\n";
  host::ComClass* second = Create();
  sink_.received.clear();
  rt::TheUser().Boxes().Clear();
  EXPECT_FALSE(second->Load(mode));
  EXPECT_TRUE(rt::TheUser().Boxes().empty());
  // The refused second Load shows no box but sends SHUTDOWN twice, where the missing profile gave
  // two boxes and one SHUTDOWN.
  EXPECT_EQ(sink_.received, (std::vector<std::string>{"QRTLAYPS|SHUTDOWN", "QRTLAYPS|SHUTDOWN"}));
  second->Release();
  sink_.received.clear();
  // An earlier failed Load does not spoil the object: once `second` is released, `first` loads.
  EXPECT_TRUE(first->Load(mode));
  first->Release();  // the window closes with the class
  EXPECT_EQ(sink_.received, (std::vector<std::string>{"QRTLAYPS|SHUTDOWN"}));
}

TEST_F(PostProcessorClass, RefusesABoardWithoutOutline) {
  std::ofstream(program_ + "/PSTFSI.MEN", std::ios::binary) << "ENDMENU\r\n";
  // Discards the outline made in SetUp; the board is then created again without one. The profile
  // is valid, so the outline is the only thing left to refuse.
  KRN_ResetForTests();
  ASSERT_NE(DB_CreateDataBase("BOARD", "MAINHIER", "MAINPAGE"), 0);
  host::ComClass* c = Create();
  int16_t mode = 0;
  EXPECT_FALSE(c->Load(mode));
  ASSERT_EQ(rt::TheUser().Boxes().size(), 1u);
  EXPECT_EQ(rt::TheUser().Boxes()[0].prompt, "Board Outline Undefined");
  EXPECT_EQ(sink_.received, (std::vector<std::string>{"QRTLAYPS|SHUTDOWN"}));
  c->Release();
}

}  // namespace
