// Erasing and redrawing a component around a change: the view's pixels come
// back with the traces at its pins, and the pin marks go back to drawn.
#include <gtest/gtest.h>

#include <vector>

#include "layout/data/component_ops.h"
#include "layout/data/editor_links.h"
#include "layout/data/trace_drawing.h"
#include "platform/runtime/surface/surface.h"
#include "tests/layout/data/example_fixture.h"

namespace {

namespace g = rt::gdi;

// Builds one trace from pin 1 of R1 to a bend point, opens a memory surface centred on that pin,
// and compares pixels and status bits around an erase and redraw. EraseAndRedraw depends on its
// order: the component is erased before the traces at its pins are listed, and the pixels are
// copied before RedrawComponent draws again. TearDown closes the drawing context before it deletes
// the surface under it.
class ComponentRedraw : public layedtest::ExampleTest {
 protected:
  void SetUp() override {
    ExampleTest::SetUp();
    // Element 0 is a placeholder and trace ids follow it, so a list without traces still has one
    // element.
    layed::AffectedTraces().assign(1, 0);
    r1_ = OM_FindName(DB_LayCompMap(), "R1");
    SymbolEntryRecord pad;
    ASSERT_NE(L_ReadEntry(r1_, 1, pad), 0);
    N_SetNodeView(KRN_VIEW_LAYOUT);
    const int32_t node = N_FindCompEntry(r1_, 1, net_);
    ASSERT_NE(node, 0);
    // A trace from the pin to a bend point beside it.
    trace_ = T_CreateTrace(0, 1, net_);
    const int32_t bend = GetFreeID(KRN_HEAP_BEND_POINTS);
    ASSERT_GT(T_CreateBendPoint(bend, 1, pad.x + 300000, pad.y + 300000), 0);
    // The node goes in before the bend, which makes it record 1, the one the tests read back as
    // the pin.
    ASSERT_NE(T_InsertRecord(trace_, -1, KRN_REC_NODE, node, 2 | 0x60, 5080), 0);
    ASSERT_NE(T_InsertRecord(trace_, -1, KRN_REC_BEND, bend, 2, 5080), 0);
    surface_ = g::CreateMemorySurface(240, 160);
    ASSERT_NE(surface_, 0);
    ViewRecord v;
    v.zoom = 5000;
    v.width = 240;
    v.height = 160;
    v.centreX = pad.x;
    v.centreY = pad.y;
    v.drawMode = KRN_DRAW_DRAW;
    ASSERT_EQ(G_OpenDC(surface_, v), 1);
  }
  void TearDown() override {
    G_CloseDC();
    g::DeleteSurface(surface_);
    layed::Links() = {};
    ExampleTest::TearDown();
  }
  std::vector<g::COLORREF> Pixels() const { return g::SurfaceImage(surface_)->pixels; }
  // Erases R1 and the traces at its pins as an edit does, then redraws them.
  void EraseAndRedraw(std::vector<g::COLORREF>& erased) {
    layed::EraseComponent(r1_);
    layed::ListAffectedTraces(0, 256);
    erased = Pixels();
    layed::RedrawComponent(r1_);
  }
  int32_t r1_ = 0, net_ = 0, trace_ = 0;
  g::HDC surface_ = 0;
};

TEST_F(ComponentRedraw, ThePixelsComeBackWithTheTracesAtThePins) {
  layed::RedrawComponent(r1_);
  layed::ShowAllTraces(true);
  const std::vector<g::COLORREF> before = Pixels();
  std::vector<g::COLORREF> erased;
  EraseAndRedraw(erased);
  EXPECT_EQ(layed::AffectedTraces(), (std::vector<int32_t>{0, trace_}));
  EXPECT_NE(erased, before);
  EXPECT_EQ(Pixels(), before);
  TraceVertexRecord pin;
  ASSERT_EQ(T_ReadRecord(trace_, 1, pin), 1);
  // 257 is bits 256 and 1: the pin must have bit 1 set again and bit 256 clear.
  EXPECT_EQ(pin.flags & 257, 1);
  EXPECT_EQ(O_GetStatus(L_Component(r1_)) & 5, 1);
}

TEST_F(ComponentRedraw, MovingTheNameTextLeavesTheTracesAlone) {
  // In command state 5 the erase lists no trace, so the list keeps just its placeholder. TearDown
  // resets Links, which keeps this hook out of the next test.
  layed::Links().commandState = [] { return 5; };
  layed::ShowAllTraces(true);
  TraceVertexRecord pin;
  ASSERT_EQ(T_ReadRecord(trace_, 1, pin), 1);
  const int32_t flags = pin.flags;
  std::vector<g::COLORREF> erased;
  EraseAndRedraw(erased);
  EXPECT_EQ(layed::AffectedTraces(), (std::vector<int32_t>{0}));
  ASSERT_EQ(T_ReadRecord(trace_, 1, pin), 1);
  EXPECT_EQ(pin.flags, flags);
  EXPECT_EQ(O_GetStatus(L_Component(r1_)) & 5, 1);
}

}  // namespace
