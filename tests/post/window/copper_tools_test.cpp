// The trace data the net query shows on the message line: layer, width and
// clearance in the display unit and their D-codes, after "Net: " and the
// net's name for a trace of a net, after a blank for one without.
#include <gtest/gtest.h>

#include <string>

#include "frame/system_tables.h"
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

}  // namespace
