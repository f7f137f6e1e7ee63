// The board redraw on a runtime surface: pads in their layer colours with
// the upper layer drawn last, through-hole pads once; the scratch metafile
// played twice leaves every pixel as it was.
#include <gtest/gtest.h>

#include <vector>

#include "platform/runtime/surface/surface.h"
#include "router/engine/board_redraw.h"
#include "router/engine/drawing.h"
#include "tests/router/engine/board_fixture.h"

namespace {

using lrt_test::EngineBoard;

class Redraw : public EngineBoard {
 protected:
  void TearDown() override {
    while (G_CloseDC() != 0) {}
    if (hdc_) rt::gdi::DeleteSurface(hdc_);
    EngineBoard::TearDown();
  }

  // A view of 200 x 200 pixels, 10000 units a pixel, centred on the board.
  void OpenView() {
    hdc_ = rt::gdi::CreateMemorySurface(200, 200, 0);
    ViewRecord v;
    v.zoom = 10000;
    v.width = v.height = 200;
    v.centreX = v.centreY = 1000000;
    v.drawMode = 4;
    ASSERT_EQ(G_OpenDC(hdc_, v), 1);
  }
  uint32_t At(int32_t px, int32_t py) const { return rt::gdi::SurfaceImage(hdc_)->pixels[py * 200 + px]; }
  static uint32_t Colour(int32_t code) { return static_cast<uint32_t*>(E_SysTable(KRN_TABLE_PALETTE))[code]; }

  int32_t hdc_ = 0;
};

TEST_F(Redraw, PadsInTheirLayerColoursWithTheUpperLayerLast) {
  Outline(0, 0, 2000000, 2000000);
  // An SMD pad stack: a small disc on 2 over a large one on 29; a through-hole
  // one with discs on both.
  const int32_t smd = RoundPadStack(0, {2}, 40000);
  AddPadDisc(smd, KRN_LAYOUT_LAYER_BYTE + 29, 80000);
  Package(1, {{0, 0}}, {smd});
  Package(2, {{0, 0}}, {RoundPadStack(50000, {2, 29}, 60000)});
  Component(1, 1, 1000000, 1000000);
  Component(2, 2, 1500000, 1000000);
  ASSERT_TRUE(Load());
  auto& p = E().params;
  p.layerVisible[2] = p.layerVisible[29] = 1;
  p.layerColors[2] = 4;
  p.layerColors[29] = 1;
  ASSERT_NE(Colour(4), Colour(1));
  OpenView();
  for (auto [upper, centre, hole] : {std::tuple{2, 4, 4}, std::tuple{29, 1, 1}}) {
    SCOPED_TRACE(upper);
    rt::gdi::ClearSurface(hdc_, 0);
    p.upperLayer = upper;
    lrt::RedrawBoard(E());
    EXPECT_EQ(At(100, 100), Colour(centre));  // the SMD pad's centre
    EXPECT_EQ(At(106, 100), Colour(1));       // only the large disc on 29 reaches here
    EXPECT_EQ(At(150, 100), Colour(hole));    // the through-hole pad, drawn once on the upper layer
  }
}

TEST_F(Redraw, TheScratchMetafilePlayedTwiceLeavesEveryPixel) {
  Outline(0, 0, 2000000, 2000000);
  Package(1, {{0, 0}}, {RoundPadStack(0, {2}, 40000)});
  Component(1, 1, 1000000, 1000000);
  ASSERT_TRUE(Load());
  E().params.layerVisible[2] = 1;
  E().params.layerColors[2] = 4;
  OpenView();
  lrt::RedrawBoard(E());
  const std::vector<uint32_t> before = rt::gdi::SurfaceImage(hdc_)->pixels;
  ASSERT_TRUE(lrt::OpenScratchMetafile(E()));
  lrt::RecordLine(500000, 500000, 1500000, 1500000);
  lrt::CloseScratchMetafile(E());
  EXPECT_EQ(lrt::PlayScratchMetafile(E()), 1);
  EXPECT_NE(rt::gdi::SurfaceImage(hdc_)->pixels, before);
  EXPECT_TRUE(E().scratch.shown);
  lrt::PlayScratchMetafile(E());
  EXPECT_EQ(rt::gdi::SurfaceImage(hdc_)->pixels, before);
  EXPECT_FALSE(E().scratch.shown);
  // Deleting a shown metafile removes its picture too.
  lrt::PlayScratchMetafile(E());
  lrt::DeleteScratchMetafile(E());
  EXPECT_EQ(rt::gdi::SurfaceImage(hdc_)->pixels, before);
  EXPECT_EQ(E().scratch.handle, -1);
}

}  // namespace
