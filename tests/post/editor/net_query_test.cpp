// The net query of the copper tools on the bundled example: a click on pin 3
// of U1 names the net and the node (with the gate and entry behind it where
// the node has one) on the message line and shows the net, its ratsnest
// included, as one overlay however often it is shown; the next click takes
// it away and leaves the view's picture as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout/data/view_state.h"
#include "platform/kernel.h"
#include "platform/kernel_test.h"
#include "post/editor/edit_vars.h"
#include "post/editor/item_feedback.h"
#include "qrt_paths.h"
#include "tests/post/editor/item_editor_fixture.h"

namespace {

using layps::EditVars;
using layps::testing::ItemEditor;

class NetQuery : public ItemEditor {
 protected:
  // The example with its whole board in the view, the copper environment
  // and its net query tool.
  layps::POSTMAIN& StartOnExample() {
    KRN_ResetForTests();
    EXPECT_NE(DB_LoadDataBase(QRT_SOURCE_DIR "/examples/design/EXAMPLE.QDB"), 0);
    int32_t f[4] = {};
    EXPECT_NE(T_FrameTraceLines(-1, KRN_LAYER_ALL, f), 0);
    board_ = {f[0], f[1], f[2], f[3]};
    layps::POSTMAIN& main = Start();
    layed::View().viewZoom = 25400;
    layed::View().viewCentreX = (f[0] + f[2]) / 2;
    layed::View().viewCentreNegY = -(f[1] + f[3]) / 2;
    main.RedrawScreen();
    main.EnterEnvironment(5);
    main.F_FSI(8).SetValue(true);
    return main;
  }
  // A schematic gate 1 "IC1" whose third pin, "XTAL", is the node's.
  static void GiveTheNodeAGate(int32_t net, int32_t node) {
    const int32_t symbol = S_CreateSymbol(0, "GATE");
    ASSERT_NE(symbol, 0);
    ASSERT_EQ(O_Mask(S_Symbol(symbol), KRN_SYMBOL_SCHEMATIC, KRN_SYMBOL_KIND_MASK), 1);
    for (int32_t k = 0; k < 3; ++k) ASSERT_EQ(S_InsertEntry(symbol, k, 0, -k * 100000), k + 1);
    ASSERT_NE(S_ChangeEntryAttr(symbol, 3, "XTAL", 0), 0);
    const int32_t gate = C_CreateComponent(0, "IC1", 0, 0, symbol, 0, 0, 0, 0);
    ASSERT_NE(gate, 0);
    ASSERT_NE(C_ChangeCompPackInfo(gate, OM_FindName(DB_LayCompMap(), "U1"), 1), 0);
    N_SetNodeView(0);
    ASSERT_NE(N_ChangeNode(net, node, gate, 3), 0);
    N_SetNodeView(1);
  }
  std::vector<int32_t> board_;
};

TEST_F(NetQuery, APinsNetAndNodeShownOnceAndTakenAwayByTheNextClick) {
  layps::POSTMAIN& main = StartOnExample();
  const int32_t u1 = OM_FindName(DB_LayCompMap(), "U1");
  ASSERT_NE(u1, 0);
  SymbolEntryRecord pin;
  ASSERT_NE(L_ReadEntry(u1, 3, pin), 0);
  const std::vector<uint32_t> before = Pixels(main);

  const std::string net = " Net: OSC1  Node: U1,3";
  for (const std::string& shownText : {net, net + " Gate:  1 Entry: XTAL           "}) {
    Click(main, pin.x, pin.y);
    ASSERT_EQ(main.EditState, 10);
    EXPECT_EQ(main.F_MsgLine.Caption(), shownText);
    // The net has no traces: its ratsnest alone shows it.
    const std::vector<uint32_t> shown = Pixels(main);
    EXPECT_NE(shown, before);

    // Shown again: still the one overlay.
    main.OpenViewContext();
    layps::ShowNetNodeInfo(4);
    main.CloseViewContext();
    EXPECT_EQ(Pixels(main), shown);
    EXPECT_EQ(main.F_MsgLine.Caption(), shownText);

    // The next click, outside the board, takes it away; the query started
    // again there finds no net and its question is cancelled.
    AnswerInput("");
    Click(main, board_[0] - 2 * layps::testing::kMm, board_[1] - 2 * layps::testing::kMm);
    EXPECT_EQ(main.EditState, 0);
    EXPECT_EQ(Pixels(main), before);

    if (shownText == net) GiveTheNodeAGate(EditVars().QueryNetId, EditVars().QueryNodeIndex);
  }
}

}  // namespace
