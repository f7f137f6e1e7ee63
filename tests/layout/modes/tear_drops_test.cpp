// Tear drops at a drilled pad: the pad measured on the trace's layer, the
// triangle's tip along the trace and its base where the tip's tangents
// touch the pad's circle, tagged with the node; a second run replaces them;
// a drop that would come within the gap of another net's copper is left out.
#include "layout/modes/tear_drops.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "layout/automation/tear_drop_options.h"
#include "tests/layout/editing/copper_fixture.h"

namespace {

constexpr int32_t kNet = 5, kPackage = 60, kComponent = 70, kNode = 11;

class TearDrops : public layedtest::CopperTest {
 protected:
  void SetUp() override {
    CopperTest::SetUp();
    layed::TearDropOptions() = frame::kDefaultTearDrop;
    // A drilled pad whose frame is 1.0 by 0.6 mm, drawn with 0.1 mm.
    ASSERT_EQ(S_CreateSymbol(kPackage, "PKG"), kPackage);
    O_Mask(S_Symbol(kPackage), KRN_SYMBOL_PACKAGE, KRN_SYMBOL_KIND_MASK);
    const int32_t stack = S_MakePadStack();
    S_ChangePadStackHole(stack, 30000, 0);
    ItemRecord pad;
    pad.kind = KRN_ITEM_RECTANGLE;
    pad.status = KRN_PAD_ITEM;
    pad.layerByte = KRN_LAYOUT_LAYER_BYTE + 2;
    pad.x = -50000;
    pad.y = -30000;
    pad.shape1 = 100000;
    pad.shape2 = 60000;
    pad.width = 10000;
    ASSERT_NE(OA_Add(S_PadStackItemArray(stack), I_MakeItem(pad)), 0);
    OM_Add(S_SymbolPadStackMap(kPackage), stack, 1);
    ASSERT_EQ(S_InsertEntry(kPackage, 0, 0, 0), 1);
    S_ChangeEntryPA(kPackage, 1, 1, 0, 0);
    ASSERT_EQ(L_CreateComponent(kComponent, "U1", 1, 0, kPackage, 1, 0, 0, 0), kComponent);
    ASSERT_NE(N_CreateNet(kNet, 0, "SIG"), 0);
    ASSERT_NE(N_CreateNode(kNet, kNode, 0, 0, kComponent, 1), 0);
    // A trace from the pad to the right.
    const int32_t trace = T_CreateTrace(0, 1, kNet);
    ASSERT_GT(trace, 0);
    ASSERT_NE(T_InsertRecord(trace, -1, 3, kNode, 2, 10000), 0);
    ASSERT_NE(T_InsertRecord(trace, -1, 5, T_CreateBendPoint(0, 1, 1000000, 0), 2, 10000), 0);
  }
  // Copper of `net` along y from x 80000 to 300000, 0.1 mm wide, on layer 2:
  // a trace (its id) or a copper line (0).
  static int32_t OtherTrace(int32_t net, int32_t y) {
    const int32_t trace = T_CreateTrace(0, 1, net);
    EXPECT_GT(trace, 0);
    EXPECT_NE(T_InsertRecord(trace, -1, 5, T_CreateBendPoint(0, 1, 80000, y), 2, 10000), 0);
    EXPECT_NE(T_InsertRecord(trace, -1, 5, T_CreateBendPoint(0, 1, 300000, y), 2, 10000), 0);
    return trace;
  }
  void OtherLine(int32_t net, int32_t y, int32_t gap) const {
    ItemRecord line;
    line.kind = KRN_ITEM_LINE;
    line.status = 1;
    line.link = net;
    line.layerByte = KRN_LAYOUT_LAYER_BYTE + 2;
    line.x = 80000;
    line.y = y;
    line.shape1 = 220000;
    line.width = 10000;
    line.gap = gap;
    EXPECT_NE(OA_Add(Items(), I_MakeItem(line)), 0);
  }
};

TEST_F(TearDrops, TheTriangleTouchesThePadsCircleAndCarriesItsNode) {
  for (const auto& [sizing, length] : {std::pair{0, 110000.0}, std::pair{1, 105000.0}}) {
    SCOPED_TRACE(sizing);
    layed::TearDropOptions().sizing = sizing;
    layed::TearDropOptions().fixedLength = 50000;
    layed::PlaceTearDrops(1, 0, 0);
    const std::vector<ItemRecord> drops = WithFlag(4);
    ASSERT_EQ(drops.size(), 1u);
    const ItemRecord& t = drops[0];
    EXPECT_EQ(t.kind, KRN_ITEM_TRIANGLE);
    EXPECT_EQ(t.status & 0xFF, 5);
    EXPECT_EQ(t.width, kNode);
    EXPECT_EQ(t.link, kNet);
    EXPECT_EQ(t.layerByte, 98);
    EXPECT_EQ(t.style & KRN_ITEM_FILLED, KRN_ITEM_FILLED);
    EXPECT_EQ(t.x, std::lround(length));
    EXPECT_EQ(t.y, 0);
    // Size 0.7 mm: the base corners lie on the circle of 0.35 mm, and the
    // sides from the tip are tangent to it.
    const double h = 35000;
    for (const auto& [dx, dy] : {std::pair{t.shape1, t.shape2}, std::pair{t.shape3, t.shape4}}) {
      const double bx = t.x + dx, by = t.y + dy;
      EXPECT_NEAR(std::hypot(bx, by), h, 1.0);
      EXPECT_NEAR((bx - t.x) * bx + (by - t.y) * by, 0, 2.0 * std::hypot(dx, dy));
    }
    EXPECT_NEAR(t.shape2, -t.shape4, 1);
  }
}

TEST_F(TearDrops, NothingWithEveryOptionOffOrAWideTrace) {
  layed::TearDropOptions().onPmdPads = 0;
  layed::PlaceTearDrops(2, 0, 0);
  EXPECT_TRUE(WithFlag(4).empty());
  layed::TearDropOptions().onPmdPads = 1;
  layed::PlaceTearDrops(2, 0, 0);
  EXPECT_EQ(WithFlag(4).size(), 1u);
  // The board run replaces them all.
  layed::PlaceTearDrops(2, 0, 0);
  EXPECT_EQ(WithFlag(4).size(), 1u);
}

// A part on the solder side has its pad on layer 29, where a trace from it
// gets the same drop as on the component side.
TEST_F(TearDrops, ASolderSidePadIsMeasuredOnLayer29) {
  ASSERT_NE(L_ChangeCompDispAttr(kComponent, 0, 1), 0);
  OM_DeleteAll(DB_TraceMap());
  const int32_t trace = T_CreateTrace(0, 1, kNet);
  ASSERT_GT(trace, 0);
  ASSERT_NE(T_InsertRecord(trace, -1, 3, kNode, 29, 10000), 0);
  ASSERT_NE(T_InsertRecord(trace, -1, 5, T_CreateBendPoint(0, 1, 1000000, 0), 29, 10000), 0);
  layed::PlaceTearDrops(2, 0, 0);
  const std::vector<ItemRecord> drops = WithFlag(4);
  ASSERT_EQ(drops.size(), 1u);
  EXPECT_EQ(drops[0].layerByte, 96 + 29);
  EXPECT_EQ(drops[0].x, 110000);
}

// A trace, a copper line or a copper text beside SIG's, 21000 from its edge
// and 20000 clear of the pad's corner, comes to about 16000 from the drop's
// side: another net's drop would be too near it, one of SIG's own is not,
// and a clearance check's marker is no copper.
TEST_F(TearDrops, NoDropComesWithinTheGapOfAnotherNetsCopper) {
  ASSERT_NE(N_CreateNet(kNet + 1, 0, "OTHER"), 0);
  enum Kind { kTrace, kLine, kText, kMarker };
  const struct {
    Kind kind;
    int32_t net, y;
    size_t drops;
  } cases[] = {{kTrace, kNet + 1, 31000, 0}, {kTrace, kNet, 31000, 1}, {kTrace, kNet + 1, 60000, 1},
               {kLine, kNet + 1, 31000, 0},  {kLine, kNet, 31000, 1},  {kLine, kNet + 1, 60000, 1},
               {kText, 0, 31000, 0},         {kText, 0, 70000, 1},     {kMarker, 0, 31000, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " of net " << c.net << " at y " << c.y);
    int32_t trace = 0, array = Items();
    if (c.kind == kTrace) {
      trace = OtherTrace(c.net, c.y);
    } else if (c.kind == kLine) {
      OtherLine(c.net, c.y, 0);
    } else {
      array = DB_LayoutTextArray();
      const int32_t status = c.kind == kMarker ? 3 : 1;
      ASSERT_NE(OA_Add(array, I_MakeText(80000, c.y, 0, 20000, 20000, "TT", status, KRN_LAYOUT_LAYER_BYTE + 2,
                                         2000)),
                0);
    }
    layed::PlaceTearDrops(2, 0, 0);
    EXPECT_EQ(WithFlag(4).size(), c.drops);
    if (trace != 0)
      OM_Delete(DB_TraceMap(), trace);
    else
      OA_Delete(array, array == Items() ? 1 : OA_GetCount(array));
  }
}

// Copper of another net keeps the wider of its own gap and the drop's: a
// trace, a copper line, a via's pad or a part's pad about 30000 from the
// drop's side holds off a drop when it asks for 40000 (although the drop's
// pad asks for 20000 only), not when it asks for 10000, nor when it is
// SIG's own.
TEST_F(TearDrops, ADropKeepsTheWiderGapOfTheCopperBesideIt) {
  ASSERT_NE(N_CreateNet(kNet + 1, 0, "OTHER"), 0);
  // A round pad of radius 10000 whose centre lies 40000 from the drop's
  // side: in a via pad stack, and on entry 1 of a second package.
  const auto roundPad = [](int32_t gap) {
    const int32_t stack = S_MakePadStack();
    ItemRecord pad;
    pad.kind = KRN_ITEM_CIRCLE;
    pad.status = KRN_PAD_ITEM;
    pad.layerByte = KRN_LAYOUT_LAYER_BYTE + 2;
    pad.style = KRN_ITEM_FILLED;
    pad.shape1 = 10000;
    pad.gap = gap;
    EXPECT_NE(OA_Add(S_PadStackItemArray(stack), I_MakeItem(pad)), 0);
    return stack;
  };
  enum Kind { kTrace, kLine, kVia, kPad };
  const struct {
    Kind kind;
    int32_t net, gap;
    size_t drops;
  } cases[] = {{kTrace, kNet + 1, 40000, 0}, {kTrace, kNet + 1, 10000, 1}, {kTrace, kNet, 40000, 1},
               {kLine, kNet + 1, 40000, 0},  {kLine, kNet + 1, 10000, 1},  {kLine, kNet, 40000, 1},
               {kVia, 0, 40000, 0},          {kVia, 0, 10000, 1},          {kPad, 0, 40000, 0},
               {kPad, 0, 10000, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " of net " << c.net << " with gap " << c.gap);
    int32_t trace = 0;
    if (c.kind == kTrace) {
      trace = OtherTrace(c.net, 47000);
      ASSERT_NE(T_ChangeRecordGap(trace, 1, c.gap), 0);
    } else if (c.kind == kLine) {
      OtherLine(c.net, 47000, c.gap);
    } else if (c.kind == kVia) {
      const int32_t key = 10 + c.gap / 10000;  // one for each gap
      ASSERT_NE(OM_Add(DB_PadStackMap(), roundPad(c.gap), key), 0);
      ASSERT_NE(V_CreateVia(0, 1 | 2, 70000, 55620, key, KRN_VIA_THROUGH_MASK), 0);
    } else {
      const int32_t package = kPackage + c.gap / 10000;  // one for each gap
      ASSERT_EQ(S_CreateSymbol(package, "ROUND"), package);
      O_Mask(S_Symbol(package), KRN_SYMBOL_PACKAGE, KRN_SYMBOL_KIND_MASK);
      OM_Add(S_SymbolPadStackMap(package), roundPad(c.gap), 1);
      ASSERT_EQ(S_InsertEntry(package, 0, 0, 0), 1);
      S_ChangeEntryPA(package, 1, 1, 0, 0);
      ASSERT_EQ(L_CreateComponent(kComponent + 1, "U2", 1, 0, package, 1, 70000, 55620, 0), kComponent + 1);
    }
    layed::PlaceTearDrops(2, 0, 0);
    EXPECT_EQ(WithFlag(4).size(), c.drops);
    if (trace != 0) OM_Delete(DB_TraceMap(), trace);
    if (c.kind == kLine) OA_Delete(Items(), 1);
    if (c.kind == kVia) OM_DeleteAll(DB_ViaMap());
    if (c.kind == kPad) OM_Delete(DB_LayCompMap(), kComponent + 1);
  }
}

}  // namespace
