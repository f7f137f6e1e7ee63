// The Auto menu as the user drives it: automatic placement through the
// placement engine, the autorouter start with its check for traces that are
// not orthogonal, and renumbering.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "frame/error_table.h"
#include "frame/message_box.h"
#include "layout/automation/placement_prefixes.h"
#include "layout/automation/renumbering.h"
#include "layout/editing/command_state.h"
#include "platform/kernel_test.h"
#include "platform/placer.h"
#include "platform/placer_test.h"
#include "tests/layout/window/tools_fixture.h"

namespace {

using layed::LAYMAIN;
using layedtest::U;

constexpr int32_t kPackage = 1;
// Upper limit of both axes in the placement checks, as the tests take the board to reach from 0 to
// 5,000,000.
constexpr int32_t kBoard = 5000000;
// The whole call log of a successful placement run, compared as one string, so an extra, missing
// or reordered call fails the test. Six components are placed in that run, yet PlaceNextComponent
// stands here once.
constexpr const char* kRunCalls =
    "SetParameters,DBaseOpen,PlaceLocked,PlaceFirstComponent,PlaceNextComponent,GetErrorCode,DBaseClose";

// Gives the tests one package to place, short ways to create and read back components and traces,
// and views of what a menu command left behind: the engine's call log, the messages in sink_ and
// the router type string.
class AutoMenu : public layedtest::EditorTools {
 protected:
  // The tests compare the engine's whole call log, so each one has to begin with an empty log.
  void SetUp() override {
    EditorTools::SetUp();
    PLC_ResetForTests();
  }
  LAYMAIN& StartWithPackage() {
    LAYMAIN& main = Start(JobDir());
    // A body of 400,000 by 200,000 about the origin's left lower part.
    EXPECT_EQ(S_CreateSymbol(kPackage, "BODY"), kPackage);
    O_Mask(S_Symbol(kPackage), KRN_SYMBOL_PACKAGE, KRN_SYMBOL_KIND_MASK);
    ItemRecord body;
    body.kind = KRN_ITEM_RECTANGLE;
    body.status = 1;
    // With this corner and size the body spans x - 100,000 to x + 300,000 and y - 50,000 to y +
    // 150,000 around a component at (x, y). The placement test repeats these offsets, so change
    // both together.
    body.x = -100000;
    body.y = -50000;
    body.shape1 = 400000;
    body.shape2 = 200000;
    EXPECT_NE(OA_Add(S_SymbolItemArray(kPackage), I_MakeItem(body)), 0);
    EXPECT_EQ(S_InsertEntry(kPackage, 0, 0, 0), 1);
    return main;
  }
  // Needs the package from StartWithPackage. The tests add 32 to the status for a locked component
  // and 2 for one on the solder side.
  static int32_t Component(const std::string& name, int32_t x, int32_t y, int32_t status = 1) {
    const int32_t id = L_CreateComponent(0, name.c_str(), status, 0, kPackage, 1, x, y, 0);
    EXPECT_NE(id, 0) << name;
    return id;
  }
  // Returns a copy of the record as it is now, so a test must read again after a command to see a
  // new position or name.
  static LayoutComponentRecord Read(int32_t id) {
    LayoutComponentRecord r;
    EXPECT_EQ(L_ReadComponent(id, r), 1) << id;
    return r;
  }
  static std::string Name(int32_t id) { return Read(id).name; }
  // A trace of bend points in net 0 on layer 2.
  static int32_t Trace(const std::vector<std::pair<int32_t, int32_t>>& points) {
    // Record position 0 appends, so the points keep the order of the list.
    const int32_t trace = T_CreateTrace(0, 1, 0);
    EXPECT_GT(trace, 0);
    for (const auto& [x, y] : points)
      EXPECT_NE(T_InsertRecord(trace, 0, KRN_REC_BEND, T_CreateBendPoint(0, 1, x, y), 2, 10000), 0);
    return trace;
  }
  // Searches everything received since the sink was set up, so a false result also says that no
  // earlier step of the test sent the text.
  bool Sent(const std::string& text) const {
    for (const std::string& s : sink_.received)
      if (s.find(text) != std::string::npos) return true;
    return false;
  }
  static std::string Calls() { return PLC_CallsForTests(); }
  static std::string RouterType() {
    // A string that is not set can come back as null, from which no std::string may be built;
    // unset and empty therefore read the same here.
    const char* s = E_GetString("ROUTERTYPE");
    return s == nullptr ? std::string() : std::string(s);
  }
};

TEST_F(AutoMenu, ExecutePlacesTheUnlockedComponentsInsideTheBoard) {
  LAYMAIN& main = StartWithPackage();
  const int32_t locked = Component("LOCKED", 2000000, 2000000, 1 | 32);
  std::vector<int32_t> moved;
  // All six start at x = 9,000,000, beyond the board's edge, so they can pass the limits below
  // only if the run really moved them.
  for (int i = 1; i <= 6; ++i) moved.push_back(Component("C" + std::to_string(i), 9000000, 600000 * i));
  std::string title;
  // The box opens while ClickMenu is still running, so its answer has to be queued before the
  // click.
  U().AnswerBox(frame::kAnswerYes,
                "Warning!\r\nCurrent positions of the components will be changed.\r\nDo you want to execute "
                "Autoplace?");
  U().ClickMenu(main.M_AutoPlEcecute);
  EXPECT_EQ(U().Boxes().back().title, "Qarto32 - Autoplacer");
  EXPECT_EQ(Calls(), kRunCalls);
  EXPECT_EQ(main.F_MsgLine.Caption(), " Placement Completed");
  EXPECT_EQ(Read(locked).x, 2000000);
  EXPECT_EQ(Read(locked).y, 2000000);
  // The locked component joins the list so that the spacing check also covers the others' distance
  // from it.
  moved.push_back(locked);
  for (size_t i = 0; i < moved.size(); ++i) {
    // With the body's offsets and the clearance of 127,000, x must lie from 227,000 to 4,573,000
    // and y from 177,000 to 4,723,000.
    const LayoutComponentRecord a = Read(moved[i]);
    // The body by the board-edge clearance inside the outline.
    EXPECT_GE(a.x - 100000, 127000) << a.name;
    EXPECT_GE(a.y - 50000, 127000) << a.name;
    EXPECT_LE(a.x + 300000, kBoard - 127000) << a.name;
    EXPECT_LE(a.y + 150000, kBoard - 127000) << a.name;
    for (size_t j = i + 1; j < moved.size(); ++j) {
      const LayoutComponentRecord b = Read(moved[j]);
      // All bodies have the same size, so the distance of two origins less the body's size is the
      // gap, negative where they overlap on that axis. Origins 463,500 apart in x leave exactly
      // 63,500, which is enough whatever the gap in y.
      const int32_t gapX = std::abs(a.x - b.x) - 400000, gapY = std::abs(a.y - b.y) - 200000;
      EXPECT_TRUE(gapX >= 63500 || gapY >= 63500) << a.name << " and " << b.name;
    }
  }
  EXPECT_NE(frame::Titles().currentModeName, "Qarto32 - Autoplacer");
}

TEST_F(AutoMenu, ExecuteWithNothingToPlaceReportsItAndClosesTheEngine) {
  LAYMAIN& main = StartWithPackage();
  Component("FIXED", 2000000, 2000000, 1 | 32);
  U().AnswerBox(frame::kAnswerYes);
  U().AnswerBox(frame::kAnswerOk, "No component to place");
  U().ClickMenu(main.M_AutoPlEcecute);
  // Unlike a full run, the engine is asked for its error function after PlaceFirstComponent and
  // PlaceNextComponent is not called, but the database is still closed.
  EXPECT_EQ(Calls(),
            "SetParameters,DBaseOpen,PlaceLocked,PlaceFirstComponent,GetErrorFunction,GetErrorCode,"
            "DBaseClose");
  EXPECT_EQ(main.F_MsgLine.Caption().find("Placement Completed"), std::string::npos);
}

// Prefixes that cannot be written end the run before the engine sees the
// design; the window stays up and nothing moves.
TEST_F(AutoMenu, ExecuteStopsWhenThePrefixesCannotBeStored) {
  LAYMAIN& main = StartWithPackage();
  const int32_t id = Component("U1", 9000000, 0);
  // The table outlives this test, so the entry is cleared again below.
  layed::OrientationPrefixTable()[0][0] = "U";
  U().AnswerBox(frame::kAnswerYes);
  U().AnswerBox(frame::kAnswerOk, "Can't save orientation prefixes");
  KRN_FailCreation(1);
  U().ClickMenu(main.M_AutoPlEcecute);
  // Creation has to work again at once, or later steps that create objects would fail as well.
  KRN_FailCreation(0);
  layed::OrientationPrefixTable()[0][0].clear();
  EXPECT_EQ(Calls(), "");
  EXPECT_EQ(Read(id).x, 9000000);
  EXPECT_TRUE(main.Visible());
  EXPECT_EQ(main.F_MsgLine.Caption().find("Placement Completed"), std::string::npos);
}

// Answered No, busy with a command, or another application busy: the
// engine is never called and nothing moves.
TEST_F(AutoMenu, ExecuteDoesNothingWhenRefusedOrBusy) {
  LAYMAIN& main = StartWithPackage();
  const int32_t id = Component("C1", 9000000, 0);
  const std::string title = frame::Titles().currentModeName;
  U().AnswerBox(frame::kAnswerNo);
  U().ClickMenu(main.M_AutoPlEcecute);
  EXPECT_EQ(frame::Titles().currentModeName, title);

  // Stands for a command in progress. It goes back to 0 after the click so that the last case is
  // stopped by the busy application and not by this state.
  layed::Command().CommandState = 1;
  U().ClickMenu(main.M_AutoPlEcecute);
  layed::Command().CommandState = 0;

  E_SetString("MW_QRTLAYPS", "1");
  // The busy message takes its name from the first field, here "Post".
  E_SetString("QRTLAYPS", "Post, 2, 0, 0, 1");
  U().AnswerBox(frame::kAnswerOk, "Finish current operation for: Post");
  U().ClickMenu(main.M_AutoPlEcecute);
  // Two boxes from three clicks: the click during a command shows none, and the busy check comes
  // before the placement question, which would otherwise make a third.
  EXPECT_EQ(U().Boxes().size(), 2U);  // the question answered No and the busy message
  EXPECT_EQ(Calls(), "");
  EXPECT_EQ(Read(id).x, 9000000);
}

TEST_F(AutoMenu, StandardAutorouterClearsDiagonalTracesWhenAskedAndStartsTheRouter) {
  LAYMAIN& main = Start(JobDir());
  // Only the last leg is diagonal, from (900,000, 100,000) to (1,500,000, 700,000); one such leg
  // is enough for the warning.
  Trace({{100000, 100000}, {900000, 100000}, {1500000, 700000}});
  // This trace is orthogonal, yet answering Yes removes it too, along with the via.
  Trace({{100000, 2000000}, {100000, 3000000}});
  ASSERT_GT(V_CreateVia(0, 1, 100000, 100000, 1, KRN_VIA_THROUGH_MASK), 0);
  U().AnswerBox(frame::kAnswerOk,
                "Warning!\r\nNonorthogonal traces detected! \r\nOnly orthogonal traces are accepted\r\nas "
                "pre-routed by autorouter ");
  U().AnswerBox(frame::kAnswerYes, "Clear All Traces from the Board");
  U().ClickMenu(main.M_ArouteAS(1));
  EXPECT_EQ(OM_GetCount(DB_TraceMap()), 1);  // the outline alone
  EXPECT_NE(T_Trace(-1), 0);
  EXPECT_EQ(OM_GetCount(DB_ViaMap()), 0);
  // Entry 0 is not a finding, so a size of 1 means that the list is empty; the next test finds its
  // diagonal at index 1.
  EXPECT_EQ(main.NonOrthogonalList.size(), 1U);
  EXPECT_EQ(RouterType(), "STANDARD");
  EXPECT_TRUE(Sent("QRTLAYRT"));
  EXPECT_EQ(main.WindowState(), 1);
}

TEST_F(AutoMenu, AnsweredNoTheDiagonalsStayMarkedAndTheRouterStillStarts) {
  LAYMAIN& main = Start(JobDir());
  const int32_t diagonal = Trace({{100000, 100000}, {900000, 900000}});
  U().AnswerBox(frame::kAnswerOk);
  U().AnswerBox(frame::kAnswerNo, "Clear All Traces from the Board");
  U().ClickMenu(main.M_ArouteAS(2));
  EXPECT_NE(T_Trace(diagonal), 0);
  // Answering No keeps the trace, and the checked item goes with the finding left in the list.
  EXPECT_TRUE(main.M_Derr(7).Checked());
  ASSERT_EQ(main.NonOrthogonalList.size(), 2U);
  EXPECT_EQ(main.NonOrthogonalList[1].trace, diagonal);
  EXPECT_EQ(RouterType(), "VELMORA");
  EXPECT_TRUE(Sent("QRTLAYRT"));
  EXPECT_EQ(main.WindowState(), 1);
}

TEST_F(AutoMenu, OrthogonalTracesStartTheRouterWithoutAQuestion) {
  LAYMAIN& main = Start(JobDir());
  // Each leg keeps either x or y, so a bend of 90 degrees does not count as a diagonal.
  Trace({{100000, 100000}, {900000, 100000}, {900000, 700000}});
  U().ClickMenu(main.M_ArouteAS(2));
  EXPECT_TRUE(U().Boxes().empty());
  EXPECT_EQ(RouterType(), "VELMORA");
  EXPECT_EQ(main.WindowState(), 1);
}

TEST_F(AutoMenu, RoutersAreRefusedDuringACommand) {
  LAYMAIN& main = Start(JobDir());
  // Emptied first, so that a value set before the clicks cannot be taken for one written by a
  // refused router.
  E_SetString("ROUTERTYPE", "");
  layed::Command().CommandState = 1;
  U().ClickMenu(main.M_ArouteAS(1));
  U().ClickMenu(main.M_Aspectra);
  layed::Command().CommandState = 0;
  EXPECT_EQ(RouterType(), "");
  EXPECT_FALSE(Sent("QRTLAYRT"));
  EXPECT_FALSE(Sent("QRTTFSPC"));
  EXPECT_NE(main.WindowState(), 1);
}

// Another application busy: Execute, the routers and Temp Save show the
// busy message and do nothing else.
TEST_F(AutoMenu, ABusyApplicationStopsExecuteTheRoutersAndTempSave) {
  const std::string dir = JobDir();
  LAYMAIN& main = Start(dir);
  // A diagonal that the orthogonality check would add to the list; the size of 1 below shows that
  // the check did not run for a busy application.
  Trace({{100000, 100000}, {900000, 900000}});
  E_SetString("ROUTERTYPE", "");
  E_SetString("MW_QRTLAYPS", "1");
  E_SetString("QRTLAYPS", "Post, 2, 0, 0, 1");
  for (rt::Menu* item : {&main.M_AutoPlEcecute, &main.M_ArouteAS(1), &main.M_Aspectra, &main.M_Tsave}) {
    // Cleared on each pass so that the count below belongs to this menu item alone.
    U().Boxes().Clear();
    U().AnswerBox(frame::kAnswerOk, "Finish current operation for: Post");
    U().ClickMenu(*item);
    EXPECT_EQ(U().Boxes().size(), 1U) << item->Name();
  }
  EXPECT_EQ(Calls(), "");
  EXPECT_EQ(RouterType(), "");
  EXPECT_EQ(main.NonOrthogonalList.size(), 1U);
  EXPECT_FALSE(Sent("QRTLAYRT"));
  EXPECT_FALSE(std::filesystem::exists(dir + "/Qarto32.TMP"));
  EXPECT_NE(main.WindowState(), 1);
}

// Prefix "R" from 7, columns from the upper left: the component side top to
// bottom in its one column, then the solder side from the right. The new
// names are the old names of others, so each rename goes through a free
// temporary name.
TEST_F(AutoMenu, RenumberingNumbersTheComponentSideThenTheSolderSide) {
  LAYMAIN& main = StartWithPackage();
  // The three component-side parts differ by at most 200,000 in x and count as one column, so y
  // decides: 3,000,000 gets R7, 2,000,000 R8 and 1,000,000 R9. On the solder side x = 4,000,000
  // comes before 1,000,000, giving R10 and R11.
  const int32_t top = Component("R9", 200000, 3000000);
  const int32_t low = Component("R8", 300000, 1000000);
  const int32_t mid = Component("R7", 100000, 2000000);
  const int32_t solderLeft = Component("R10", 1000000, 4000000, 1 | 2);
  const int32_t solderRight = Component("R11", 4000000, 1000000, 1 | 2);
  // Begins with "R" too, but has a letter before its number, so it must keep its name.
  const int32_t other = Component("RX1", 500000, 500000);
  // Registered before the click because the dialog is filled in and confirmed while ClickMenu is
  // running.
  U().OnShown("LAYRENUM", [](rt::Form& f) {
    auto& dialog = static_cast<layed::LAYRENUM&>(f);
    dialog.F_Prefix.SetText("");
    U().Type(dialog.F_Prefix, "R{ENTER}");
    dialog.F_Start.SetText("");
    U().Type(dialog.F_Start, "7{ENTER}");
    U().Click(dialog.F_Continue);
  });
  U().ClickMenu(main.M_Arenumb);
  EXPECT_EQ(Name(top), "R7");
  EXPECT_EQ(Name(mid), "R8");
  EXPECT_EQ(Name(low), "R9");
  EXPECT_EQ(Name(solderRight), "R10");
  EXPECT_EQ(Name(solderLeft), "R11");
  EXPECT_EQ(Name(other), "RX1");
  EXPECT_EQ(layed::Command().CommandState, 0);
}

TEST_F(AutoMenu, RenumberingWithoutMatchingComponentsRenamesNothing) {
  LAYMAIN& main = StartWithPackage();
  // The only component has another prefix than the one typed, so the command ends with a message
  // and without an accepted renumbering.
  const int32_t id = Component("C1", 200000, 200000);
  U().OnShown("LAYRENUM", [](rt::Form& f) {
    auto& dialog = static_cast<layed::LAYRENUM&>(f);
    dialog.F_Prefix.SetText("");
    U().Type(dialog.F_Prefix, "R{ENTER}");
    U().Click(dialog.F_Continue);
  });
  U().AnswerBox(frame::kAnswerOk, "No components with name prefix: R");
  U().ClickMenu(main.M_Arenumb);
  EXPECT_EQ(layed::Renumbering().accepted, 0);
  EXPECT_EQ(Name(id), "C1");
}

}  // namespace
