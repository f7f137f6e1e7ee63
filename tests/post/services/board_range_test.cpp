// The example with one value beyond the board's +-220,000,000 units: every
// output run refuses it before its first file, naming the object and the
// value; a value at the limit passes.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/kernel.h"
#include "platform/runtime/forms/project.h"
#include "platform/runtime/user/user.h"
#include "post/drill/postpick.h"
#include "post/services/design_data.h"
#include "post/services/output_settings.h"
#include "post/window/postmain.h"
#include "tests/post/gerber/example_gerber_fixture.h"

namespace {

using namespace gerber_test;  // NOLINT(google-build-using-namespace)

// Puts one value of the example design out of range, or many exactly at the limit, and runs the
// Gerber, drill and pick outputs on it. Each refusal case holds a function that changes the design
// and returns the name of the object it changed, since ids and names are known only once the
// design is loaded. FindValueBeyondBoard then gives the message that all three runs are expected
// to show. The constant is one unit past the limit, the smallest excess there is.
constexpr int32_t kBeyond = 220000001;

// The example is placed, not routed: the test adds its via and trace.
int32_t FirstVia() {
  // An existing via is used before a new one is made, so a second call finds the same via again. A
  // new one takes the first pad stack of the design.
  if (const int32_t via = First(DB_ViaMap()); via != 0) return via;
  return V_CreateVia(0, 1, 30000000, 30000000, First(DB_PadStackMap()), KRN_VIA_THROUGH_MASK);
}

// A horizontal trace of two bends, 10000000 units long. Its width of 25400 is well in range, so
// only what a caller changes afterwards can be at fault.
int32_t MakeTrace() {
  const int32_t trace = T_CreateTrace(0, 1, 0);
  for (int32_t x : {20000000, 30000000}) {
    const int32_t bend = T_CreateBendPoint(0, 1, x, 20000000);
    T_InsertRecord(trace, -1, KRN_REC_BEND | 1, bend, 2, 25400);
  }
  return trace;
}

struct Case {
  const char* name;
  // Called from the test body: the table is built before any design is loaded, so it cannot hold
  // handles or names itself.
  std::function<std::string()> change;  // makes the change, returns the object's name
  const char* value;                    // "<name> = <value>" the message gives
};

// The values run from one unit too many up to 2100000000, near the 32-bit maximum of 2147483647,
// and lie on both the positive and the negative side.
const Case kCases[] = {
    {"ViaPosition",
     [] {
       const int32_t via = FirstVia();
       ViaRecord v;
       V_ReadVia(via, v);
       // The old y is passed back, so x is the only value out of range.
       O_ChangePosition(V_Via(via), kBeyond, v.y);
       return "Via " + std::to_string(via);
     },
     "x = 220000001"},
    {"TraceWidth",
     [] {
       const int32_t trace = MakeTrace();
       T_ChangeRecordWidth(trace, 1, 300000000);
       return "Trace " + std::to_string(trace) + " record 1";
     },
     "width = 300000000"},
    {"ComponentPosition",
     [] {
       const int32_t c = First(DB_LayCompMap());
       LayoutComponentRecord r;
       L_ReadComponent(c, r);
       O_ChangePosition(L_Component(c), r.x, -250000000);
       return "Component " + std::string(r.name);
     },
     "y = -250000000"},
    {"ViaPadSize",
     [] {
       ViaRecord v;
       V_ReadVia(FirstVia(), v);
       // The pad size belongs to the pad stack, not to the via, so the message names the stack.
       const int32_t items = S_PadStackItemArray(OM_Object(DB_PadStackMap(), v.padStack));
       ItemRecord r;
       I_ReadItem(OA_Object(items, 1), r);
       // A circle is enlarged through shape1, a rectangle through shape2. Which field is reported
       // depends on the item found, so the expected text leaves the field name out.
       r.shape1 = r.kind == KRN_ITEM_CIRCLE ? 2000000000 : r.shape1;
       r.shape2 = r.kind == KRN_ITEM_RECTANGLE ? 2000000000 : r.shape2;
       I_ChangeItemXY(OA_Object(items, 1), r);
       return "Pad stack " + std::to_string(v.padStack) + " item 1";
     },
     "= 2000000000"},
    {"BoardOutlineCorner",
     [] {
       TraceVertexRecord r;
       T_ReadRecord(-1, 1, r);
       // A corner's coordinates are held by the bend point its record refers to, so that point is
       // moved. Trace -1 is the board outline.
       O_ChangePosition(T_BendPoint(r.ref), -2100000000, r.y);
       return std::string("Board outline record 1");
     },
     "x = -2100000000"},
    {"WideLayoutLine",
     [] {
       const ItemRecord r{.kind = KRN_ITEM_LINE,
                          .x = 10000000,
                          .y = 10000000,
                          .layerByte = 96 + 2,
                          .width = 2100000000,
                          .shape1 = 5000000};
       OA_Add(DB_LayoutTextArray(), I_MakeItem(r));
       // The added item is the last one, so the count taken after adding is its index.
       return "Layout text item " + std::to_string(OA_GetCount(DB_LayoutTextArray()));
     },
     "width = 2100000000"},
};

class BoardRange : public ExampleGerber, public ::testing::WithParamInterface<Case> {};

TEST_P(BoardRange, EveryRunRefusesTheValueBeforeItsFirstFile) {
  const std::string object = GetParam().change();
  const std::string fault = layps::FindValueBeyondBoard();
  // Searching backwards from position 0 can match only at the start, so the message must begin
  // with the object's name.
  EXPECT_EQ(fault.rfind(object + ": ", 0), 0u) << fault;
  EXPECT_NE(fault.find(GetParam().value), std::string::npos) << fault;

  rt::User& u = rt::TheUser();
  // The answer is set up before each run, because the box opens while the run is still under way.
  u.AnswerBox(1, fault);
  Execute();
  EXPECT_TRUE(fs::is_empty(out_));

  u.AnswerBox(1, fault);
  ExecuteDrill();

  u.AnswerBox(1, fault);
  // No file name is prepared here: the run has to stop before it would ask for one. The handler
  // must be in place before the menu click that shows the form.
  u.OnShown("POSTPICK", [&u](rt::Form& f) {
    auto& d = static_cast<layps::POSTPICK&>(f);
    u.Click(d.F_Continue);
    u.Click(d.F_Cancel);
  });
  ClickMenu(rt::Default<layps::POSTMAIN>().M_PickGeneric);
  // The next test writes its pick file to this drive, so an empty drive shows that none was begun.
  EXPECT_TRUE(fs::is_empty(rt::testing::Fixture::DriveC()));
}

INSTANTIATE_TEST_SUITE_P(OneValue, BoardRange, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           // Names each test after its case instead of its number; googletest
                           // accepts only letters, digits and underscores here.
                           return std::string(info.param.name);
                         });

// The board's corners at the limit, vias there with pads as large as the
// range allows, a trace as wide and a rotated filled rectangle: the runs
// compute without overflow (the sanitizers would say) and complete.
TEST_F(ExampleGerber, ValuesAtTheLimitAreWrittenWithoutOverflow) {
  constexpr int32_t kL = 220000000;
  TraceRecord outline;
  T_ReadTrace(-1, outline);
  for (int32_t k = 1; k <= outline.recordCount; ++k) {
    TraceVertexRecord r;
    // Each corner goes to the limit on its own side of (5000000, 4000000), which keeps the outline
    // a rectangle. Arc records are passed over.
    if (T_ReadRecord(-1, k, r) != 0 && !r.IsArc())
      O_ChangePosition(T_BendPoint(r.ref), r.x < 5000000 ? -kL : kL, r.y < 4000000 ? -kL : kL);
  }
  const int32_t stack = First(DB_PadStackMap());
  V_CreateVia(0, 1, kL, kL, stack, KRN_VIA_THROUGH_MASK);
  V_CreateVia(0, 1, -kL, -kL, stack, KRN_VIA_THROUGH_MASK);
  const int32_t pads = S_PadStackItemArray(OM_Object(DB_PadStackMap(), stack));
  // Both new vias share this stack, so enlarging its items enlarges the pads at both corners.
  for (int32_t i = 1; i <= OA_GetCount(pads); ++i) {
    ItemRecord r;
    I_ReadItem(OA_Object(pads, i), r);
    r.shape1 = kL;
    r.shape2 = r.kind == KRN_ITEM_RECTANGLE ? kL : r.shape2;
    I_ChangeItemXY(OA_Object(pads, i), r);
    I_ChangeItemGap(OA_Object(pads, i), kL);
  }
  const int32_t trace = MakeTrace();
  T_ChangeRecordWidth(trace, 1, kL);
  T_ChangeRecordGap(trace, 1, kL);
  const ItemRecord r{.kind = KRN_ITEM_RECTANGLE,
                     .x = -kL,
                     .y = -kL,
                     .layerByte = 96 + 2,
                     .style = KRN_ITEM_FILLED,
                     .width = kL,
                     .gap = kL,
                     .rotation = 45000,
                     .shape1 = kL,
                     .shape2 = kL};
  OA_Add(DB_LayoutTextArray(), I_MakeItem(r));
  // The limit itself is allowed. Were it refused, the runs below would stop early and their
  // arithmetic would go untested.
  ASSERT_EQ(layps::FindValueBeyondBoard(), "");

  layps::GerberSettings& g = layps::OutputSettings().gerber;
  g.XYcunit = 1;
  g.XYFormB = 4;
  g.XYFormA = 4;
  g.Overwrt = -1;
  Execute();
  EXPECT_EQ(LastAction(), "GERBER ASCII Output Completed");
  EXPECT_GT(fs::file_size(Out("EXAMPL02.GBR")), 0u);
  // This check runs only where gerbv is available: it reads the output, writes it out again and
  // must print nothing.
  if (HaveGerbv()) {
    const std::string back = rt::testing::Fixture::TempRoot() + "/back.gbr";
    EXPECT_EQ(Gerbv("-x rs274x -o '" + back + "' '" + Out("EXAMPL02.GBR") + "'"), "");
  }

  rt::User& u = rt::TheUser();
  u.OnShown("POSTPICK", [&u](rt::Form& f) {
    auto& d = static_cast<layps::POSTPICK&>(f);
    // The file name has to be ready before Continue is clicked, as the run asks for it then.
    u.AnswerFile(rt::testing::Fixture::DriveC() + "/EXAMPLE.PCK");
    u.Click(d.F_Continue);
    u.Click(d.F_Cancel);
  });
  ClickMenu(rt::Default<layps::POSTMAIN>().M_PickGeneric);
  // The board spans 2 * 220000000 = 440000000 units each way, which at 100000 units per millimetre
  // is 4400.000.
  EXPECT_NE(ReadAll(rt::testing::Fixture::DriveC() + "/EXAMPLE.PCK").find("@BSIZE,4400.000,4400.000"),
            std::string::npos);
}

}  // namespace
