// The layout editor's temporary backup, error display and buried vias as
// the user drives them from the menus.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "frame/message_box.h"
#include "frame/startup_defaults.h"
#include "layout/automation/tear_drop_options.h"
#include "layout/data/board.h"
#include "layout/data/items.h"
#include "layout/dialogs/postdvia.h"
#include "layout/editing/command_state.h"
#include "layout/modes/tear_drops.h"
#include "layout/verify/check_markers.h"
#include "layout/verify/layinfob.h"
#include "layout/window/laymain.h"
#include "platform/kernel.h"
#include "platform/runtime/forms/project.h"
#include "platform/runtime/user/user.h"
#include "tests/form_shown.h"
#include "tests/layout/window/tools_fixture.h"

namespace {

using layed::LAYMAIN;
using layedtest::EditorTools;
using layedtest::U;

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

// A via that traces on layers 3 and 5 meet is buried to 3..5, and the map
// of the sandwiches follows.
TEST_F(EditorTools, BuryViasAnsweredYesSpansTheLayersThatMeetTheVia) {
  LAYMAIN& main = Start(JobDir());
  const int32_t via = V_CreateVia(0, 1, 200000, 200000, 1, KRN_VIA_THROUGH_MASK);
  ASSERT_GT(via, 0);
  for (const int32_t layer : {3, 5}) {
    const int32_t trace = T_CreateTrace(0, 1, 0);
    ASSERT_GT(trace, 0);
    ASSERT_NE(
        T_InsertRecord(trace, 0, KRN_REC_BEND, T_CreateBendPoint(0, 1, 100000, 200000 + layer), layer, 10000),
        0);
    ASSERT_NE(T_InsertRecord(trace, 0, KRN_REC_VIA, via, layer, 10000), 0);
  }
  U().AnswerBox(frame::kAnswerYes, "Bury Vias?");
  formtest::ActWhenShown<rt::Form>("POSTDVIA", main.M_Bvias, [](rt::Form& f) { f.Hide(); });
  ViaRecord r;
  ASSERT_NE(V_ReadVia(via, r), 0);
  EXPECT_EQ(r.layerMask, (1 << 3) | (1 << 4) | (1 << 5));
}

// A via whose layers leave out every copper layer (a block file may ask for
// one) makes a sandwich of no layer: a click on its column chooses it and
// shows it, and selects no layer row.
TEST_F(EditorTools, ASandwichOfNoCopperLayerIsChosenByItsColumn) {
  LAYMAIN& main = Start(JobDir());
  ASSERT_GT(V_CreateVia(0, 0, 200000, 200000, 1, 1 << 1), 0);
  formtest::ActWhenShown<layed::POSTDVIA>("POSTDVIA", main.M_BVmap, [](layed::POSTDVIA& d) {
    U().GridClick(d.F_Layer, 1, 1);
    EXPECT_EQ(layed::SandwichMap().chosen, 1);
    EXPECT_EQ(d.F_Message.Caption().rfind("Sandwich #1", 0), 0u) << d.F_Message.Caption();
    d.Hide();
  });
}

// Shift+W takes the clearance check's error labels out of the design, not
// only off the view, and forgets the non-orthogonal segments; other texts
// stay. The backup saved afterwards holds no label.
TEST_F(EditorTools, ShiftWDeletesTheErrorLabelsAndKeepsOtherTexts) {
  const std::string dir = JobDir();
  LAYMAIN& main = Start(dir);
  const int32_t trace = T_CreateTrace(0, 0, 0);
  ASSERT_GT(trace, 0);
  for (const auto& [x, y] : {std::pair{100000, 100000}, {900000, 700000}})
    ASSERT_NE(T_InsertRecord(trace, 0, KRN_REC_BEND, T_CreateBendPoint(0, 1, x, y), 2, 10000), 0);
  U().ClickMenu(main.M_Derr(7));
  ASSERT_EQ(main.NonOrthogonalList.size(), 2U);

  // Two error labels of the clearance check and a text of the user's.
  for (const int32_t type : {1, 4}) {
    int32_t error = 1, index = 0;
    layed::CreateItemInOwner(error, layed::kOwnerLayoutTexts, 0,
                             layed::MarkerRecord(type, 100000 * type, 200000, 2), layed::MarkerText(type),
                             index);
    ASSERT_EQ(error, 0);
  }
  ItemRecord plain = layed::MarkerRecord(1, 0, 0, 2);
  plain.status = 1;
  int32_t error = 1, index = 0;
  layed::CreateItemInOwner(error, layed::kOwnerLayoutTexts, 0, plain, "REF", index);
  ASSERT_EQ(error, 0);
  U().Keys("+W");
  EXPECT_EQ(main.NonOrthogonalList.size(), 1U);
  ASSERT_EQ(OA_GetCount(DB_LayoutTextArray()), 1);
  ItemRecord left;
  ASSERT_NE(I_ReadItem(T_LayoutText(1), left), 0);
  EXPECT_EQ(std::string(left.text), "REF");
  U().ClickMenu(main.M_Tsave);
  std::ifstream in(dir + "/Qarto32.TMP", std::ios::binary);
  const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(saved.find("REF"), std::string::npos);
  EXPECT_EQ(saved.find("Err"), std::string::npos);
}

// Shift+T: the one-record trace goes, the via of an unknown pad stack gets
// via type 1, and the information window shows the report.
TEST_F(EditorTools, ShiftTRepairsTheDesignAndShowsTheReport) {
  Start(JobDir());
  ASSERT_NE(N_CreateNet(1, 2, "GND"), 0);
  const int32_t trace = T_CreateTrace(0, 1, 1);
  ASSERT_GT(trace, 0);
  ASSERT_NE(T_InsertRecord(trace, 0, KRN_REC_BEND, T_CreateBendPoint(0, 1, 100000, 100000), 2, 10000), 0);
  const int32_t good = V_CreateVia(0, 1, 300000, 300000, 1, KRN_VIA_THROUGH_MASK);
  const int32_t odd = V_CreateVia(0, 1, 400000, 300000, 42, KRN_VIA_THROUGH_MASK);
  U().Keys("+T");
  EXPECT_EQ(T_Trace(trace), 0);
  ViaRecord r;
  ASSERT_NE(V_ReadVia(odd, r), 0);
  EXPECT_EQ(r.padStack, 1);
  ASSERT_TRUE(rt::Exists<layed::LAYINFOB>());
  const layed::LAYINFOB& info = rt::Default<layed::LAYINFOB>();
  EXPECT_TRUE(info.Visible());
  const std::string text = info.F_TxtBuffer.Text();
  for (const std::string& line :
       std::vector<std::string>{"2. Checking Traces\r\nTrace of Net GND only one record faulty trace "
                                "removed\r\nTrace of Net GND empty "
                                "net removed\r\n\r\nTraces - Error(s) Discovered and Fixed\r\n",
                                "Via id: " + std::to_string(odd) +
                                    " Padstack Id: 42\r\nUsage of Via Padstacks\r\n1 unknown "
                                    "padstack\r\n1 #1\r\n0 #2\r\n",
                                "0 #7\r\n\r\nVias - Error(s) Discovered and Fixed\r\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\nin\n" << text;
  EXPECT_NE(V_Via(good), 0);
}

// A trace removed as broken takes its tear drops along, by Shift+T and by
// the clean-up of a design the editor re-reads (a Temp Load, after which the
// host sends "UP"): left behind, the drops of its via were copper where
// neither the via nor the trace was any more. The drops of a sound trace of
// the net stay.
TEST_F(EditorTools, ATraceRemovedAsBrokenTakesItsTearDropsAlong) {
  for (const bool shiftT : {true, false}) {
    SCOPED_TRACE(shiftT ? "Shift+T" : "Temp Load");
    const std::string dir = JobDir();
    LAYMAIN& main = Start(dir);
    ASSERT_NE(N_CreateNet(1, 2, "SIG"), 0);
    // A trace through a via, ending on a bend point.
    const auto trace = [](int32_t y, int32_t via, int32_t end) {
      const int32_t t = T_CreateTrace(0, 1, 1);
      EXPECT_NE(T_InsertRecord(t, -1, KRN_REC_BEND, T_CreateBendPoint(0, 1, 1000000, y), 2, 10000), 0);
      EXPECT_NE(T_InsertRecord(t, -1, KRN_REC_VIA, via, 2, 10000), 0);
      EXPECT_NE(T_InsertRecord(t, -1, KRN_REC_BEND, end, 2, 10000), 0);
      return t;
    };
    const int32_t broken = V_CreateVia(0, 1, 2000000, 1000000, 1, KRN_VIA_THROUGH_MASK);
    const int32_t lost = T_CreateBendPoint(0, 1, 3000000, 1000000);
    const int32_t faulty = trace(1000000, broken, lost);
    const int32_t sound = trace(3000000, V_CreateVia(0, 1, 2000000, 3000000, 1, KRN_VIA_THROUGH_MASK),
                                T_CreateBendPoint(0, 1, 3000000, 3000000));
    layed::TearDropOptions() = frame::kDefaultTearDrop;
    layed::TearDropOptions().onPmdPads = 0;
    layed::TearDropOptions().onVias = 1;
    layed::PlaceTearDrops(2, 0, 0);
    // The tear drops of the saved design, as tips.
    const auto drops = [&dir] {
      const std::string path = dir + "/drops.QDB";
      EXPECT_EQ(DB_SaveDataBase(path.c_str()), 1);
      EXPECT_EQ(DB_LoadDataBase(path.c_str()), 1);
      std::set<std::pair<int32_t, int32_t>> tips;
      const int32_t items = S_SymbolItemArray(layed::SpecialSymbolId(layed::kCopperOffset));
      for (int32_t k = IA_SearchMaskLink(items, 1, 4, 1); k >= 1; k = IA_SearchMaskLink(items, k + 1, 4, 1)) {
        ItemRecord r;
        if (I_ReadItem(OA_Object(items, k), r) != 0) tips.insert({r.x, r.y});
      }
      return tips;
    };
    const std::set<std::pair<int32_t, int32_t>> before = drops();
    ASSERT_EQ(before.size(), 4U);
    ASSERT_EQ(OM_Delete(DB_BendPointMap(), lost), 1);  // the trace refers to a bend point no more there

    if (shiftT) {
      U().Keys("+T");
    } else {
      U().ClickMenu(main.M_Tsave);
      U().AnswerBox(frame::kAnswerYes);
      U().ClickMenu(main.M_Tload);
      ASSERT_TRUE(SentUp());
      std::string up = "QRTLAYED,UP";
      main.AP_ExeCmd(up);
    }
    EXPECT_EQ(T_Trace(faulty), 0);
    EXPECT_EQ(V_Via(broken), 0);
    ASSERT_NE(T_Trace(sound), 0);
    std::set<std::pair<int32_t, int32_t>> kept;
    for (const auto& tip : before)
      if (tip.second == 3000000) kept.insert(tip);
    EXPECT_EQ(drops(), kept);
    TearDown();
    SetUp();
  }
}

// The density graphs need nets, components inside the outline and, for the
// actual graph, traces; each lack has its message.
TEST_F(EditorTools, DensityGraphsTellWhatTheyLack) {
  LAYMAIN& main = Start(JobDir());
  U().AnswerBox(frame::kAnswerOk, "No Net(s) on Board");
  U().ClickMenu(main.M_DensGraph(0));
  ASSERT_NE(N_CreateNet(0, 2, "GND"), 0);
  ASSERT_EQ(S_CreateSymbol(1, "PAD"), 1);
  O_Mask(S_Symbol(1), KRN_SYMBOL_PACKAGE, KRN_SYMBOL_KIND_MASK);
  ASSERT_EQ(S_InsertEntry(1, 0, 0, 0), 1);
  const int32_t comp = L_CreateComponent(0, "U1", 1, 0, 1, 1, 6000000, 100000, 0);
  ASSERT_NE(comp, 0);
  EXPECT_EQ(main.CheckComponentsInsideOutline(), 1);
  U().AnswerBox(frame::kAnswerOk,
                "Components Placed OutSide the Board OutLine. Cannot Compute Density Graph");
  U().ClickMenu(main.M_DensGraph(1));
  ASSERT_NE(O_ChangePosition(L_Component(comp), 4000000, 100000), 0);
  EXPECT_EQ(main.CheckComponentsInsideOutline(), 0);
  U().AnswerBox(frame::kAnswerOk, "No Trace(s) on Board");
  U().ClickMenu(main.M_DensGraph(1));
  U().ClickMenu(main.M_DensGraph(0));  // the theoretical graph needs no traces
  ASSERT_EQ(U().Boxes().size(), 3U);
  for (const rt::BoxRecord& b : U().Boxes()) EXPECT_EQ(b.title, "Layout Design");
}

}  // namespace
