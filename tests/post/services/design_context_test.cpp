// The post-processor's hold on the open design: no design, the special
// symbols of the hierarchy.
#include <gtest/gtest.h>

#include "frame/design_attach.h"
#include "platform/kernel.h"
#include "platform/kernel_test.h"
#include "platform/runtime/user/user.h"
#include "post/services/design_context.h"
#include "tests/frame/test_main_window.h"
#include "tests/post/post_test_design.h"

namespace layps {
namespace {

using DesignContext = testing::PostDesign;

TEST_F(DesignContext, NoOpenDesignSaysSoAndShutsDown) {
  // Discarding the database is what leaves the read without a design. The main window scope has to
  // exist before the read, because the shutdown is checked through the calls it records.
  DB_DiscardDataBase();
  frame_test::MainWindowScope scope;
  int32_t database = -1;
  ReadCurrentDesign(database);
  EXPECT_EQ(database, 0);
  ASSERT_EQ(rt::TheUser().Boxes().size(), 1u);
  EXPECT_EQ(rt::TheUser().Boxes()[0].prompt, "Start Main Qarto32 Application");
  EXPECT_EQ(rt::TheUser().Boxes()[0].title, "Qarto32 - Postprocessing");
  EXPECT_EQ(rt::TheUser().Boxes()[0].icon, 16);
  EXPECT_EQ(scope.main().calls, (std::vector<std::string>{"ShutDown"}));
}

TEST_F(DesignContext, SpecialSymbolsOfTheHierarchy) {
  int32_t database = 0;
  ReadCurrentDesign(database);
  EXPECT_EQ(database, DB_DataBase());
  EXPECT_EQ(frame::Design().databaseName, "BOARD");
  EXPECT_EQ(frame::Design().hierarchyName, "MAINHIER");
  // The ids below follow from this number: each is the negative of a hundreds value for the kind
  // plus the hierarchy, so 200 + 3 gives -203 for the notes and 800 + 3 gives -803 for the airgap
  // mask.
  frame::Design().currentHierarchy = 3;
  EnsureSpecialSymbols();
  // The reference stays bound to the shared ids, so the edited symbol chosen further down shows up
  // in it without another fetch.
  const SpecialSymbolIds& s = SpecialSymbols();
  EXPECT_EQ(s.boardNotes, -203);
  EXPECT_EQ(s.boardDimensions, -303);
  EXPECT_EQ(s.copperPour, -403);
  EXPECT_EQ(s.panelDimensions, -703);
  EXPECT_EQ(s.airgapMask, -803);
  EXPECT_EQ(O_GetStatus(S_Symbol(-403)) & 2, 2);
  EXPECT_EQ(std::string(O_GetName(S_Symbol(-803))), "@AGAPMSK");
  // Kind 1 picks the panel dimensions, -703 in this hierarchy.
  SelectSpecialSymbol(1);
  EXPECT_EQ(s.edited, -703);
  EXPECT_EQ(s.editedName, "@PANDIM");
  SelectSpecialSymbol(7);  // another kind keeps the edited symbol
  EXPECT_EQ(s.edited, -703);
  EXPECT_TRUE(rt::TheUser().Boxes().empty());
}

}  // namespace
}  // namespace layps
