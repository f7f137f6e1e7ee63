// The two prefix dialogs from the Auto menu: orientations by name prefix
// (PLCOPREF, unique over all groups) and patterns by name prefix (PLCGPREF,
// unique within a board side, each side stored from its own grid).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "frame/message_box.h"
#include "layout/automation/dialogs/plcgpref.h"
#include "layout/automation/dialogs/plcopref.h"
#include "layout/automation/placement_prefixes.h"
#include "layout/modes/placement_cells.h"
#include "tests/form_shown.h"
#include "tests/layout/window/tools_fixture.h"

namespace {

using layedtest::U;

class PrefixDialogs : public layedtest::EditorTools {
 protected:
  void SetUp() override {
    EditorTools::SetUp();
    main_ = &Start(JobDir());
    for (auto& side : layed::PatternPrefixTable())
      for (auto& row : side) row.fill("");
    for (auto& row : layed::OrientationPrefixTable()) row.fill("");
  }
  template <class D>
  void InDialog(const char* name, rt::Menu& menu, const std::function<void(D&)>& act) {
    formtest::ActWhenShown<D>(name, menu, act);
  }
  // Double-clicks the cell, types `text` and presses Enter.
  static void Enter(rt::MSGrid& grid, rt::TextBox& box, int32_t row, int32_t slot, const std::string& text) {
    U().GridDblClick(grid, row, slot);
    U().SetText(box, text);
    if (text.empty()) U().Keys("{BACKSPACE}");  // the cell's text selected and deleted
    U().Key(13);
  }
  layed::LAYMAIN* main_ = nullptr;
};

TEST_F(PrefixDialogs, OrientationPrefixesAreUniqueOverAllGroupsAndStoredOnAccept) {
  layed::OrientationPrefixTable()[4][0] = "R";
  InDialog<layed::PLCOPREF>("PLCOPREF", main_->M_OrntPrefix, [&](layed::PLCOPREF& d) {
    EXPECT_EQ(d.OPrefGrid.TextMatrix(1, 0), "First pin left");
    EXPECT_EQ(d.OPrefGrid.TextMatrix(7, 0), "Any");
    EXPECT_EQ(d.OPrefGrid.TextMatrix(0, 32), " 32");
    EXPECT_EQ(d.OPrefGrid.TextMatrix(5, 1), "R");
    EXPECT_FALSE(d.OPrefText.Visible());
    Enter(d.OPrefGrid, d.OPrefText, 1, 1, "U");
    U().AnswerBox(frame::kAnswerOk, "The prefix allready exist in First pin left orientation");
    Enter(d.OPrefGrid, d.OPrefText, 7, 1, "U");
    EXPECT_EQ(U().Boxes().size(), 1U);
    EXPECT_EQ(d.OPrefGrid.TextMatrix(7, 1), "");
    EXPECT_TRUE(d.OPrefGrid.Enabled());
    EXPECT_FALSE(d.OPrefText.Visible());
    // Whole texts compared as they are; a cell may be given its own text.
    Enter(d.OPrefGrid, d.OPrefText, 7, 1, "u");
    Enter(d.OPrefGrid, d.OPrefText, 7, 2, "U1");
    Enter(d.OPrefGrid, d.OPrefText, 1, 1, "U");
    Enter(d.OPrefGrid, d.OPrefText, 5, 1, "");  // cleared without a check
    EXPECT_EQ(U().Boxes().size(), 1U);
    U().Click(d.OPref_Accept);
  });
  const auto& t = layed::OrientationPrefixTable();
  EXPECT_EQ(t[0][0], "U");
  EXPECT_EQ(t[6][0], "u");
  EXPECT_EQ(t[6][1], "U1");
  EXPECT_EQ(t[4][0], "");

  InDialog<layed::PLCOPREF>("PLCOPREF", main_->M_OrntPrefix, [&](layed::PLCOPREF& d) {
    EXPECT_EQ(d.OPrefGrid.TextMatrix(7, 2), "U1");
    Enter(d.OPrefGrid, d.OPrefText, 2, 3, "C");
    Enter(d.OPrefGrid, d.OPrefText, 7, 2, "");
    U().Click(d.OPref_Cancel);
  });
  EXPECT_EQ(t[1][2], "");
  EXPECT_EQ(t[6][1], "U1");
}

TEST_F(PrefixDialogs, PatternPrefixesKeepEachSideApartAndASwitchStoresTheSideLeft) {
  layed::PatternPrefixTable()[1][2][0] = "S";
  InDialog<layed::PLCGPREF>("PLCGPREF", main_->M_GrdPrefix, [&](layed::PLCGPREF& d) {
    EXPECT_EQ(d.GPrefGrid.TextMatrix(3, 0), "Pattern #3");
    EXPECT_TRUE(d.GPrefRadioComp.Value());
    EXPECT_FALSE(d.GPrefText.Enabled());
    Enter(d.GPrefGrid, d.GPrefText, 3, 4, "IC");
    Enter(d.GPrefGrid, d.GPrefText, 1, 1, "S");  // only the solder side holds S
    U().AnswerBox(frame::kAnswerOk, "The prefix allready exist in Pattern #3");
    Enter(d.GPrefGrid, d.GPrefText, 2, 1, "IC");
    EXPECT_EQ(U().Boxes().size(), 1U);
    EXPECT_EQ(d.GPrefGrid.TextMatrix(2, 1), "");
    EXPECT_EQ(d.GPrefText.Text(), "");
    EXPECT_TRUE(d.GPrefRadioSold.Enabled());
    U().Click(d.GPrefRadioSold);
    EXPECT_EQ(d.GPrefGrid.TextMatrix(3, 1), "S");
    EXPECT_EQ(d.GPrefGrid.TextMatrix(3, 4), "");
    Enter(d.GPrefGrid, d.GPrefText, 1, 2, "IC");  // the sides are not compared
    Enter(d.GPrefGrid, d.GPrefText, 3, 1, "");
    EXPECT_EQ(U().Boxes().size(), 1U);
    U().Click(d.GPrefCancel);
  });
  const auto& t = layed::PatternPrefixTable();
  EXPECT_EQ(t[0][2][3], "IC");  // stored at the switch
  EXPECT_EQ(t[0][0][0], "S");
  EXPECT_EQ(t[1][2][0], "S");  // the solder side's edits dropped
  EXPECT_EQ(t[1][0][1], "");

  InDialog<layed::PLCGPREF>("PLCGPREF", main_->M_GrdPrefix, [&](layed::PLCGPREF& d) {
    EXPECT_TRUE(d.GPrefRadioComp.Value());
    EXPECT_EQ(d.GPrefGrid.TextMatrix(3, 4), "IC");
    U().Click(d.GPrefRadioSold);
    Enter(d.GPrefGrid, d.GPrefText, 4, 32, "Q");
    U().Click(d.GPrefAccept);
  });
  EXPECT_EQ(t[1][3][31], "Q");
  EXPECT_EQ(t[1][2][0], "S");
  EXPECT_EQ(t[0][2][3], "IC");
}

// Prefixes in slots 1 and 3 reach the design as its two texts of pattern 1;
// "UP" reads them back into slots 1 and 2 and nothing else: a slot 3 that
// kept its old B showed B twice, and the next run wrote it twice.
TEST_F(PrefixDialogs, UpLeavesTheDesignsPrefixesEachOnce) {
  const auto execute = [this] {
    U().AnswerBox(frame::kAnswerYes);
    U().AnswerBox(frame::kAnswerOk, "No component to place");
    U().ClickMenu(main_->M_AutoPlEcecute);
  };
  InDialog<layed::PLCGPREF>("PLCGPREF", main_->M_GrdPrefix, [](layed::PLCGPREF& d) {
    Enter(d.GPrefGrid, d.GPrefText, 1, 1, "A");
    Enter(d.GPrefGrid, d.GPrefText, 1, 3, "B");
    U().Click(d.GPrefAccept);
  });
  execute();
  std::string name = "QRTLAYED", command = "QRTLAYED,UP";
  (*cls_)->NotifyMe(name, command);
  InDialog<layed::PLCGPREF>("PLCGPREF", main_->M_GrdPrefix, [](layed::PLCGPREF& d) {
    for (const auto& [slot, text] : {std::pair{1, "A"}, {2, "B"}, {3, ""}})
      EXPECT_EQ(d.GPrefGrid.TextMatrix(1, slot), text) << slot;
    U().Click(d.GPrefAccept);
  });
  execute();
  std::vector<std::string> stored;
  const int32_t items = S_SymbolItemArray(layed::PlacementPatterns().gridSymbol);
  for (int32_t i = 1; i <= OA_GetCount(items); ++i) {
    ItemRecord r;
    if (I_ReadItem(OA_Object(items, i), r) != 0 && r.kind == KRN_ITEM_TEXT)
      stored.push_back(r.text ? r.text : "");
  }
  EXPECT_EQ(stored, (std::vector<std::string>{"A", "B"}));
}

}  // namespace
