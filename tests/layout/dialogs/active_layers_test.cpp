// The active-layers dialog on the example with a solder-side component and
// traces on layers 2 and 29: "Set to Used", Accept and Cancel against the
// layer table and the design's mask, and rows switched by a click or a drag.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "frame/system_tables.h"
#include "layout/dialogs/layactiv.h"
#include "platform/runtime/forms/project.h"
#include "platform/runtime/user/user.h"
#include "tests/layout/window/example_editor.h"

namespace layedtest {
namespace {

rt::User& U() { return rt::TheUser(); }

// Puts known objects on known layers before each test, then compares two views of the result: the
// layer table and the visibility the design reports.
class ActiveLayers : public ExampleEditor {
 protected:
  void SetUp() override {
    ExampleEditor::SetUp();
    main_ = &StartOnExample();
    int32_t cursor = OM_GetFirst(DB_LayCompMap());
    const int32_t component = OM_SearchMask(DB_LayCompMap(), cursor, 0, 0);
    ASSERT_NE(L_ChangeCompDispAttr(component, 0, 1), 0);
    for (const int32_t layer : {2, 29}) {
      // Each trace gets two bend points 1,000,000 apart on its own height, y = 20,000 for layer 2
      // and 290,000 for layer 29, so the two do not coincide.
      const int32_t trace = T_CreateTrace(0, 1, 0);
      ASSERT_NE(trace, 0);
      for (int32_t k = 0; k < 2; ++k)
        ASSERT_NE(T_InsertRecord(trace, -1, KRN_REC_BEND, T_CreateBendPoint(0, 1, 1000000 * k, layer * 10000),
                                 layer, 25400),
                  0);
    }
  }
  // Opens the dialog from the View menu and runs `act` on it.
  void Open(const std::function<void(layed::LAYACTIV&)>& act) {
    // The action has to be registered before the menu click, because it runs while that click has
    // the dialog on screen. It must end with Accept or Cancel itself; nothing here closes the
    // dialog afterwards.
    U().OnShown("LAYACTIV", [&act](rt::Form& f) { act(static_cast<layed::LAYACTIV&>(f)); });
    U().ClickMenu(main_->M_ActiveLayers);
  }
  // Reads the layer table's flags; Visible() asks for the same 32 layers through the visibility
  // query, so a change that reaches only one of the two shows up as a difference.
  static std::vector<int32_t> Shown() {
    std::vector<int32_t> shown;
    for (int32_t n = 0; n < 32; ++n)
      if (frame::LayerTable()[static_cast<size_t>(n)].Shown != 0) shown.push_back(n);
    return shown;
  }
  static std::vector<int32_t> Visible() {
    std::vector<int32_t> visible;
    for (int32_t n = 0; n < 32; ++n)
      if (frame::IsLayerVisible(n)) visible.push_back(n);
    return visible;
  }

  layed::LAYMAIN* main_ = nullptr;
};

TEST_F(ActiveLayers, SetToUsedKeepsTheLayersOfComponentsAndTraces) {
  Open([](layed::LAYACTIV& f) {
    U().Click(f.F_SetToUsed);
    // Grid row r stands for layer r - 1: row 3 is layer 2, which has a trace, and row 2 is the
    // unused layer 1. The "No " text carries a trailing blank.
    EXPECT_EQ(f.F_Layer.TextMatrix(3, 2), "Yes");
    EXPECT_EQ(f.F_Layer.TextMatrix(2, 2), "No ");
    U().Click(f.F_Accept);
  });
  const std::vector<int32_t> used{0, 2, 29, 31};
  EXPECT_EQ(Shown(), used);
  EXPECT_EQ(Visible(), used);
}

TEST_F(ActiveLayers, CancelLeavesTableAndMaskAsTheyWereAlsoAfterARedraw) {
  const std::vector<int32_t> shown = Shown();
  const std::vector<int32_t> visible = Visible();
  Open([](layed::LAYACTIV& f) {
    U().Click(f.F_SetToUsed);
    // Row 5, layer 4, is switched on top of "Set to Used", so Cancel has both kinds of change to
    // drop.
    U().GridClick(f.F_Layer, 5, 1);
    U().Click(f.F_Cancel);
  });
  EXPECT_EQ(Shown(), shown);
  EXPECT_EQ(Visible(), visible);
  // Comparing again after a redraw catches a cancelled change that would reach the table or the
  // mask only when the board is drawn anew.
  U().Click(main_->RedrawBtn);
  EXPECT_EQ(Shown(), shown);
  EXPECT_EQ(Visible(), visible);
}

// A click switches its row; a drag, down or up, every row it passed.
TEST_F(ActiveLayers, ClickAndDragInvertTheirRows) {
  // Rows count from 1 and layers from 0, so a drag from row 9 up to row 7 switches layers 8, 7 and
  // 6. Both end rows belong to the drag.
  struct Case {
    const char* name;
    int32_t fromRow, toRow;
    std::vector<int32_t> switched;  // layers
  };
  const Case cases[] = {
      {"click", 4, 4, {3}},
      {"drag down", 3, 6, {2, 3, 4, 5}},
      {"drag up", 9, 7, {6, 7, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Read anew for each case, since the layers accepted in the case before stay in force.
    const std::vector<int32_t> before = Shown();
    Open([&c](layed::LAYACTIV& f) {
      if (c.fromRow == c.toRow) {
        U().GridClick(f.F_Layer, c.fromRow, 1);
      } else {
        U().GridDrag(f.F_Layer, c.fromRow, 1, c.toRow, 1);
      }
      U().Click(f.F_Accept);
    });
    std::vector<int32_t> expected;
    for (int32_t n = 0; n < 32; ++n) {
      const bool was = std::find(before.begin(), before.end(), n) != before.end();
      const bool flipped = std::find(c.switched.begin(), c.switched.end(), n) != c.switched.end();
      // A layer is expected on when exactly one of the two holds: it was on and not switched, or
      // off and switched.
      if (was != flipped) expected.push_back(n);
    }
    EXPECT_EQ(Shown(), expected);
    EXPECT_EQ(Visible(), expected);
  }
}

}  // namespace
}  // namespace layedtest
