// An idle click while another application of the suite is busy only says
// so: no tool runs, no state starts, the menus stay as they were.
#include <gtest/gtest.h>

#include "platform/kernel.h"
#include "platform/runtime/user/user.h"
#include "post/editor/edit_vars.h"
#include "tests/post/editor/item_editor_fixture.h"

namespace {

using layps::testing::kMm;

class IdleClickBusy : public layps::testing::ItemEditor {};

TEST_F(IdleClickBusy, AClickWhileAnotherApplicationIsBusyOnlySaysSo) {
  E_SetString("AllAps", "QRTLAYED,QRTLAYPS");
  layps::POSTMAIN& main = StartOnBoard();
  main.EnterEnvironment(3);
  auto& markers = layps::EditVars().MarkerTable;
  markers[0] = {-1, 20 * kMm, 30 * kMm};
  markers[1] = {-1, 55 * kMm, 30 * kMm};
  main.F_FSI(1).SetValue(true);
  E_SetString("MW_QRTLAYED", "1");
  E_SetString("QRTLAYED", "Layout, 2, 0,-1, 0");
  rt::TheUser().Boxes().Clear();
  rt::TheUser().AnswerBox(1);
  main.M_Edit.SetEnabled(true);
  Click(main, 40 * kMm, 40 * kMm);
  ASSERT_EQ(rt::TheUser().Boxes().size(), 1u);
  EXPECT_EQ(rt::TheUser().Boxes()[0].prompt, "Finish current operation for: Layout");
  EXPECT_EQ(main.EditState, 0);
  EXPECT_TRUE(main.M_Edit.Enabled());
  // Not busy any more: the tool starts.
  E_SetString("QRTLAYED", "Layout, 2, 0, 0, 0");
  Click(main, 40 * kMm, 40 * kMm);
  EXPECT_EQ(main.EditState, 41);
}

}  // namespace
