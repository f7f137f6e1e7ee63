// The trace data the net query shows on the message line: layer, width and
// clearance in the display unit and their D-codes, after "Net: " and the
// net's name for a trace of a net, after a blank for one without; its
// overlay shows the net's ratsnest while the ratsnest is shown.
#include <gtest/gtest.h>

#include <string>

#include "frame/system_tables.h"
#include "layout/data/view_state.h"
#include "platform/runtime/user/user.h"
#include "tests/post/window/post_window.h"

namespace {

class TraceInfo : public layps::testing::PostWindow {
 protected:
  // A trace of two bend points on layer 2, 0.254 mm wide with a 0.2 mm gap.
  static int32_t MakeTrace(int32_t net) {
    const int32_t trace = T_CreateTrace(0, 1, net);
    for (int32_t x : {1000000, 3000000}) {
      const int32_t record =
          T_InsertRecord(trace, -1, KRN_REC_BEND | 1, T_CreateBendPoint(0, 1, x, 2000000), 2, 25400);
      T_ChangeRecordGap(trace, record, 20000);
    }
    return trace;
  }
};

TEST_F(TraceInfo, TheMessageLineNamesNetLayerSizesAndDcodes) {
  MakeOutline(10000000, 5000000);
  layps::POSTMAIN& main = Start();
  const std::string layer = frame::LayerTable()[2].Name;
  struct Case {
    bool withNet;
    rt::Menu* unit;
    std::string expected;
  };
  const Case cases[] = {
      {false, &main.M_Inches, " " + layer + ",Sizes: 0.0100\"(+ 2*0.00787\") Dcodes: D10/none"},
      {true, &main.M_Inches, "Net: GND " + layer + ",Sizes: 0.0100\"(+ 2*0.00787\") Dcodes: D10/none"},
      {true, &main.M_Mm, "Net: GND " + layer + ",Sizes: 0.254mm(+ 2*0.200mm) Dcodes: D10/none"},
  };
  const int32_t gnd = N_CreateNet(0, 1, "GND");
  for (const Case& c : cases) {
    rt::TheUser().ClickMenu(*c.unit);
    const int32_t trace = MakeTrace(c.withNet ? gnd : 0);
    TraceRecord t;
    ASSERT_NE(T_ReadTrace(trace, t), 0);
    TraceVertexRecord v;
    ASSERT_NE(T_ReadRecord(trace, 1, v), 0);
    main.ShowTraceInfo(trace, t, v, "D10", "none");
    EXPECT_EQ(main.F_MsgLine.Caption(), " " + c.expected);
    EXPECT_NE(main.RubberBandMetafile, 0);
  }
}

// GND's two pads at y = 40 mm, 60 mm apart, wait for their connection: the
// overlay of a GND trace draws that ratsnest line while the ratsnest is
// shown; with the ratsnest off, or for a trace without net, it does not.
TEST_F(TraceInfo, TheOverlayShowsTheNetsRatsnestWhileTheRatsnestIsShown) {
  MakeOutline(10000000, 5000000);
  layps::POSTMAIN& main = Start();
  const int32_t gnd = N_CreateNet(0, 1, "GND");
  O_Mask(N_Net(gnd), 0, 1);  // not highlighted: the view shows no ratsnest of it
  layps::testing::AddPadComponent(1, "U1", 2000000, 4000000);
  layps::testing::AddPadComponent(2, "U2", 8000000, 4000000);
  for (const int32_t component : {1, 2}) ASSERT_NE(N_CreateNode(gnd, 0, 0, 0, component, 1), 0);
  rt::TheUser().Choose(main.ZoomMode, "Board");
  struct Case {
    int32_t net;
    int32_t ratsnestShown;
    bool drawn;
  };
  const Case cases[] = {{gnd, 1, true}, {gnd, 0, false}, {0, 1, false}};
  for (const Case& c : cases) {
    layed::View().ratsnestShown = c.ratsnestShown;
    const int32_t trace = MakeTrace(c.net);
    main.RedrawScreen();
    const uint32_t bare = layps::testing::PixelAt(main, 5000000, 4500000);
    ASSERT_EQ(layps::testing::PixelAt(main, 5000000, 4000000), bare);
    TraceRecord t;
    ASSERT_NE(T_ReadTrace(trace, t), 0);
    TraceVertexRecord v;
    ASSERT_NE(T_ReadRecord(trace, 1, v), 0);
    main.ShowTraceInfo(trace, t, v, "D10", "none");
    EXPECT_EQ(layps::testing::PixelAt(main, 5000000, 4000000) != bare, c.drawn)
        << c.net << " " << c.ratsnestShown;
    EXPECT_EQ(layps::testing::PixelAt(main, 5000000, 4500000), bare);
  }
}

}  // namespace
