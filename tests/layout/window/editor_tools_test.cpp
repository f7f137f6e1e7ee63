// The layout editor's temporary backup, error display and buried vias as
// the user drives them from the menus.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "frame/message_box.h"
#include "layout/editing/command_state.h"
#include "layout/window/laymain.h"
#include "platform/kernel.h"
#include "platform/runtime/forms/project.h"
#include "platform/runtime/user/user.h"
#include "tests/layout/window/editor_fixture.h"

namespace {

using layed::LAYMAIN;

rt::User& U() { return rt::TheUser(); }

class EditorTools : public layedtest::EditorTest {
 protected:
  LAYMAIN& Start(const std::string& jobDir) {
    WriteSettings("[ShortCutsLay]\r\n1=1,0\r\n[Qarto32]\r\nJobDir=" + jobDir + "\r\n");
    OpenDesign();
    layedtest::MakeOutline(0, 0, 5000000, 5000000);
    cls_ = std::make_unique<layedtest::Class>(sink_);
    StartNormal(*cls_);
    return rt::Default<LAYMAIN>();
  }
  std::string JobDir() {
    const std::string dir = rt::testing::Fixture::TempRoot() + "/job";
    std::filesystem::create_directories(dir);
    return dir;
  }
  static bool HasNet(const char* name) { return OM_FindName(DB_NetMap(), name) != 0; }
  bool SentUp() const {
    return std::any_of(sink_.received.begin(), sink_.received.end(),
                       [](const std::string& s) { return s.find("UP") != std::string::npos; });
  }
  std::string LastBox() const { return U().Boxes().empty() ? std::string() : U().Boxes().back().prompt; }

  std::unique_ptr<layedtest::Class> cls_;
};

TEST_F(EditorTools, TempLoadBringsBackTheLastSavedDesign) {
  const std::string dir = JobDir();
  LAYMAIN& main = Start(dir);
  ASSERT_NE(N_CreateNet(0, 2, "FIRST"), 0);
  U().ClickMenu(main.M_Tsave);
  ASSERT_NE(N_CreateNet(0, 2, "SECOND"), 0);
  U().ClickMenu(main.M_Tsave);  // overwrites the first backup
  EXPECT_TRUE(std::filesystem::exists(dir + "/Qarto32.TMP"));
  EXPECT_NE(main.F_MsgLine.Caption().find("Temporary Backup saved O.K"), std::string::npos);
  ASSERT_NE(N_CreateNet(0, 2, "THIRD"), 0);

  U().AnswerBox(frame::kAnswerYes);
  U().ClickMenu(main.M_Tload);
  EXPECT_TRUE(HasNet("FIRST"));
  EXPECT_TRUE(HasNet("SECOND"));
  EXPECT_FALSE(HasNet("THIRD"));
  EXPECT_TRUE(SentUp());
}

TEST_F(EditorTools, TempLoadAnsweredNoChangesNothing) {
  LAYMAIN& main = Start(JobDir());
  U().ClickMenu(main.M_Tsave);
  ASSERT_NE(N_CreateNet(0, 2, "KEPT"), 0);
  U().AnswerBox(frame::kAnswerNo);
  U().ClickMenu(main.M_Tload);
  EXPECT_TRUE(HasNet("KEPT"));
  EXPECT_FALSE(SentUp());
}

// A failed load reports the full path and keeps the open design.
TEST_F(EditorTools, TempLoadWithoutBackupKeepsTheOpenDesign) {
  LAYMAIN& main = Start(JobDir());
  ASSERT_NE(N_CreateNet(0, 2, "KEPT"), 0);
  U().AnswerBox(frame::kAnswerYes);
  U().AnswerBox(1);
  U().ClickMenu(main.M_Tload);
  EXPECT_EQ(LastBox(), "Cant't load Temporary Backup: " + main.TempBackupPath());
  EXPECT_NE(main.F_MsgLine.Caption().find("Temporary Backup Load Failed"), std::string::npos);
  EXPECT_TRUE(HasNet("KEPT"));
  EXPECT_FALSE(SentUp());
}

TEST_F(EditorTools, TempSaveIntoAMissingFolderReportsAndLeavesNoFile) {
  const std::string dir = JobDir() + "/missing";
  LAYMAIN& main = Start(dir);
  U().AnswerBox(1);
  U().ClickMenu(main.M_Tsave);
  EXPECT_EQ(LastBox(), "Can't save Temporary Backup: " + main.TempBackupPath());
  EXPECT_NE(main.F_MsgLine.Caption().find("Temporary Backup Save Failed"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir));
}

TEST_F(EditorTools, RunningCommandBlocksTempSaveAndLoad) {
  const std::string dir = JobDir();
  LAYMAIN& main = Start(dir);
  layed::Command().CommandState = 1;
  U().ClickMenu(main.M_Tsave);
  EXPECT_FALSE(std::filesystem::exists(dir + "/Qarto32.TMP"));
  U().ClickMenu(main.M_Tload);  // no question asked
  EXPECT_TRUE(U().Boxes().empty());
  layed::Command().CommandState = 0;
}

// Error labels of kind 1 are highlighted and counted; kind 2 has none.
TEST_F(EditorTools, ErrorKindsCountTheirLabels) {
  LAYMAIN& main = Start(JobDir());
  for (int32_t link : {1, 3, 1}) {
    const int32_t text = I_MakeText(100000, 100000, 0, 20000, 20000, "E", 0, 0, 5000);
    const int32_t index = OA_Add(DB_LayoutTextArray(), text);
    ASSERT_NE(index, 0);
    O_Mask(T_LayoutText(index), -1, 2);
    I_ChangeItemLink(T_LayoutText(index), link);
  }
  U().ClickMenu(main.M_Derr(1));
  EXPECT_TRUE(main.M_Derr(1).Checked());
  EXPECT_EQ(main.F_MsgLine.Caption(), " # 1 1. Pads too Close:  2 errors recorded");
  ItemRecord r;
  ASSERT_NE(I_ReadItem(T_LayoutText(1), r), 0);
  EXPECT_EQ(r.status & 1, 1);
  ASSERT_NE(I_ReadItem(T_LayoutText(2), r), 0);
  EXPECT_EQ(r.status & 1, 0);

  U().ClickMenu(main.M_Derr(1));
  EXPECT_FALSE(main.M_Derr(1).Checked());
  ASSERT_NE(I_ReadItem(T_LayoutText(1), r), 0);
  EXPECT_EQ(r.status & 1, 0);

  U().ClickMenu(main.M_Derr(2));
  EXPECT_FALSE(main.M_Derr(2).Checked());
  EXPECT_EQ(main.F_MsgLine.Caption(), " # 2 2. Pad on Pad: no errors recorded");

  // The keyboard's Q deletes every error label.
  main.DeleteErrorLabels();
  EXPECT_EQ(OA_GetCount(DB_LayoutTextArray()), 0);
}

TEST_F(EditorTools, NonOrthogonalSegmentsAreFoundAndCleared) {
  LAYMAIN& main = Start(JobDir());
  const int32_t trace = T_CreateTrace(0, 0, 0);
  ASSERT_GT(trace, 0);
  // Only the middle segment is diagonal, whichever end the records grow at.
  for (const auto& [x, y] :
       {std::pair{100000, 100000}, {900000, 100000}, {1500000, 700000}, {2300000, 700000}})
    ASSERT_NE(T_InsertRecord(trace, 0, KRN_REC_BEND, T_CreateBendPoint(0, 1, x, y), 1, 10000), 0);
  U().ClickMenu(main.M_Derr(7));
  EXPECT_TRUE(main.M_Derr(7).Checked());
  ASSERT_EQ(main.NonOrthogonalList.size(), 2U);
  EXPECT_EQ(main.NonOrthogonalList[1].trace, trace);
  EXPECT_EQ(main.NonOrthogonalList[1].record, 2);
  U().ClickMenu(main.M_Derr(7));
  EXPECT_FALSE(main.M_Derr(7).Checked());
  EXPECT_EQ(main.NonOrthogonalList.size(), 1U);
}

TEST_F(EditorTools, UnburyMakesEveryViaThroughAndTheMapReportsNoSandwich) {
  LAYMAIN& main = Start(JobDir());
  const int32_t via = V_CreateVia(0, 0, 200000, 200000, 1, (1 << 3) | (1 << 4) | (1 << 5));
  ASSERT_GT(via, 0);
  U().ClickMenu(main.M_Uvias);
  ViaRecord r;
  ASSERT_NE(V_ReadVia(via, r), 0);
  EXPECT_EQ(r.layerMask, KRN_VIA_THROUGH_MASK);
  U().AnswerBox(1);
  U().ClickMenu(main.M_BVmap);
  EXPECT_EQ(LastBox(), "Buried Vias not found");
}

}  // namespace
