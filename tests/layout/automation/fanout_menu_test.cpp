// Auto > Autofanouts > Generate in the editor: the stored records are read,
// both sides are fanned out, and the pads left pending are listed by layer
// and net in the information window, or the message line reports that all
// fanouts were made.
#include <gtest/gtest.h>

#include <string>

#include "frame/system_tables.h"
#include "layout/automation/fanout/fanout_net_store.h"
#include "layout/verify/layinfob.h"
#include "platform/kernel.h"
#include "tests/layout/automation/fanout_board.h"
#include "tests/layout/window/tools_fixture.h"

namespace {

using layedtest::U;

class FanoutMenu : public layedtest::EditorTools, protected layedtest::FanoutBoardMaker {};

TEST_F(FanoutMenu, PendingPadsAreListedByLayerAndNet) {
  layed::LAYMAIN& main = Start(JobDir());
  ASSERT_NE(OM_Delete(DB_PadStackMap(), 1), 0);
  MakeVia(1, 60000, 60000);
  // U1: pads right (1), top (2), left (3) and bottom (4) of a square frame.
  MakePackage(1, 40000, 40000, 0, {{300000, 0}, {0, 300000}, {-300000, 0}, {0, -300000}});
  Component(1, "U1", 1, 1000000, 1000000);
  const int32_t gnd = N_CreateNet(0, 0, "GND"), sig = N_CreateNet(0, 0, "SIG");
  Node(gnd, 1, 1, 1);
  Node(gnd, 3, 1, 3);
  Node(sig, 2, 1, 2);
  Node(sig, 4, 1, 4);
  // Vias on the escape lines of pads 1 (0 degrees) and 2 (180 degrees).
  const int32_t blockers[] = {V_CreateVia(0, 1, 1370000, 1000000, 1, KRN_VIA_THROUGH_MASK),
                              V_CreateVia(0, 1, 930000, 1300000, 1, KRN_VIA_THROUGH_MASK)};
  layed::FanoutNetRecord g = Record(gnd), s = Record(sig);
  for (layed::FanoutNetRecord* r : {&g, &s}) {
    r->escapeDirection = 1;
    r->minLength = 50000;
    r->maxLength = 100000;
    r->checkConflicts = 1;
  }
  layed::SaveFanoutNets({g, s});

  U().ClickMenu(main.M_AutoFanGenerate);
  ASSERT_TRUE(rt::Exists<layed::LAYINFOB>());
  const std::string component = frame::LayerTable()[2].Name;
  EXPECT_EQ(rt::Default<layed::LAYINFOB>().F_TxtBuffer.Text(),
            "Unrouted fanouts on layer: " + component +
                "\r\nNet: GND\r\n\tU1, 1\r\nNet: SIG\r\n\tU1, 2\r\n\r\n"
                "Total unrouted:  2  Total to route:  4\r\n\r\n\r\n\r\n\r\n");

  // With the way free the two are made, and then nothing is left to do.
  for (int32_t v : blockers) OM_Delete(DB_ViaMap(), v);
  rt::Default<layed::LAYINFOB>().F_TxtBuffer.SetText("");
  U().ClickMenu(main.M_AutoFanGenerate);
  EXPECT_EQ(main.F_MsgLine.Caption(), " All fanouts generated");
  EXPECT_EQ(rt::Default<layed::LAYINFOB>().F_TxtBuffer.Text(), "");
  U().ClickMenu(main.M_AutoFanGenerate);
  EXPECT_EQ(main.F_MsgLine.Caption(), " All fanouts generated");
  EXPECT_EQ(OM_GetCount(DB_ViaMap()), 4);
}

}  // namespace
