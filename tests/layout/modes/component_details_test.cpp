// The information text on a picked component as the information window
// shows it: lengths in the display unit, the picked pad's pad stack with
// its non-pad items first and the pads layer by layer, filled shapes
// without a width, arc angles in whole degrees.
#include <gtest/gtest.h>

#include <string>

#include "frame/system_tables.h"
#include "layout/verify/layinfob.h"
#include "tests/layout/modes/components_fixture.h"
#include "tests/platform/kernel/design_builders.h"

namespace {

using layedtest::ComponentsMode;

// A pad-stack item on a layout layer.
ItemRecord Item(int32_t kind, int32_t status, int32_t layer, int32_t x, int32_t s1, int32_t s2, int32_t s3,
                int32_t width, int32_t gap, uint8_t style = 0) {
  ItemRecord r =
      MakeItemRecord(kind, x, 0, static_cast<uint8_t>(KRN_LAYOUT_LAYER_BYTE + layer), 0, s1, s2, s3);
  r.status = status;
  r.width = width;
  r.gap = gap;
  r.style = style;
  return r;
}

class ComponentDetails : public ComponentsMode {
 protected:
  // R1's pin 1 gets a pad stack of its own: a drawing line on layer 5 that
  // is no pad, a filled circle pad on layer 0, an arc pad on layer 3, a
  // triangle that is never described.
  void GiveR1APadStack() {
    LayoutComponentRecord r1 = Read(Component("R1"));
    const int32_t stack = S_MakePadStack();
    S_ChangePadStackHole(stack, 100000, 2);
    const int32_t items = S_PadStackItemArray(stack);
    for (const ItemRecord& item : {Item(KRN_ITEM_ARC, 1, 3, 0, 100000, 45500, 90000, 25400, 0),
                                   Item(KRN_ITEM_LINE, 0, 5, 2540000, 100000, 0, 0, 25400, 0),
                                   Item(KRN_ITEM_CIRCLE, 1, 0, 0, 50000, 0, 0, 0, 12700, KRN_ITEM_FILLED),
                                   Item(KRN_ITEM_TRIANGLE, 1, 3, 0, 10, 10, 10, 0, 0)})
      ASSERT_NE(OA_Add(items, I_MakeItem(item)), 0);
    const int32_t number = OM_Add(S_SymbolPadStackMap(r1.packageId), stack, 0);
    ASSERT_NE(number, 0);
    ASSERT_NE(S_ChangeEntryPA(r1.packageId, 1, number, 0, 0), 0);
    int32_t frame[4] = {};
    ASSERT_NE(S_FramePadStack(stack, -1, frame), 0);
    frame_ = {frame[2] - frame[0], frame[3] - frame[1]};
  }
  std::string Shown() { return rt::Default<layed::LAYINFOB>().F_TxtBuffer.Text(); }

  std::pair<int32_t, int32_t> frame_;
};

// Golden texts of R1 picked at its pin 1, in inches and in millimetres.
TEST_F(ComponentDetails, TheTextOfAPickedPadInEachUnit) {
  const std::string inches =
      "Comp: R1\r\n"
      "Part / Package: RES-AXIAL / AXIAL400\r\n"
      "Position: x:1.1811\" y:1.1811\" rot:0.0\xB0\r\n"
      "Component Side / Status: Unlocked\r\n"
      "Pad no. :1 in Net: OSC1\r\n"
      "Gate:  1 entry: 1\r\n"
      "\r\n"
      "Padstack for Pad no.:  1   SizeX=1.06745\" SizeY=0.05906\"\r\n"
      "Hole diam:0.03937\" Hole Cat.: 2\r\n"
      " LINE      (Stat: Hrf item)    X=1.0000\" Y=0.0000\" dX=0.03937\" dY=0.0000\" Width=0.0100\" "
      "Gap=0.0000\"\r\n"
      " FCIRCLE  (Stat: normal)    X=0.0000\" Y=0.0000\" Dm=0.03937\" Gap=0.0050\"\r\n"
      "Inner 1:\r\n"
      " ARC       (Stat: normal)    X=0.0000\" Y=0.0000\" Rd=0.03937\" alfa=46.0\xB0 beta=90.0\xB0 "
      "Width=0.0100\" "
      "Gap=0.0000\"\r\n"
      "\r\n"
      "Nets Connected :\r\n"
      "OSC_IN\r\n"
      "OSC1\r\n";
  const std::string millimetres =
      "Comp: R1\r\n"
      "Part / Package: RES-AXIAL / AXIAL400\r\n"
      "Position: x:30.000mm y:30.000mm rot:0.0\xB0\r\n"
      "Component Side / Status: Unlocked\r\n"
      "Pad no. :1 in Net: OSC1\r\n"
      "Gate:  1 entry: 1\r\n"
      "\r\n"
      "Padstack for Pad no.:  1   SizeX=27.113mm SizeY=1.500mm\r\n"
      "Hole diam:1.000mm Hole Cat.: 2\r\n"
      " LINE      (Stat: Hrf item)    X=25.400mm Y=0.000mm dX=1.000mm dY=0.000mm Width=0.254mm "
      "Gap=0.000mm\r\n"
      " FCIRCLE  (Stat: normal)    X=0.000mm Y=0.000mm Dm=1.000mm Gap=0.127mm\r\n"
      "Inner 1:\r\n"
      " ARC       (Stat: normal)    X=0.000mm Y=0.000mm Rd=1.000mm alfa=46.0\xB0 beta=90.0\xB0 Width=0.254mm "
      "Gap=0.000mm\r\n"
      "\r\n"
      "Nets Connected :\r\n"
      "OSC_IN\r\n"
      "OSC1\r\n";
  for (const bool inch : {true, false}) {
    SCOPED_TRACE(inch ? "inches" : "millimetres");
    layed::LAYMAIN& main = Start();
    if (inch) rt::TheUser().ClickMenu(main.M_Inches);
    GiveR1APadStack();
    Function(10);
    ClickBoard(2492000, 3000000);
    EXPECT_EQ(Shown(), inch ? inches : millimetres);
    TearDown();
    SetUp();
  }
}

}  // namespace
