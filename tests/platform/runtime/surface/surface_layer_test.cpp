// XOR layers and metafile handles: a display list played through a layer
// lands at its board places on surfaces of different mapping, does not cancel
// where its own primitives overlap, and a second play restores every pixel.
#include <gtest/gtest.h>

#include <string>

#include "platform/runtime/surface/surface.h"
#include "platform/runtime/testing/testing.h"

namespace g = rt::gdi;

namespace {

// A kernel-style view: board units, centre (cx, cy) shown at the middle, zoom z, y up.
g::HDC View(int32_t w, int32_t h, int32_t cx, int32_t cy, int32_t z, bool mirrored) {
  g::HDC dc = g::CreateMemorySurface(w, h, 0x202020);
  g::SetMapMode(dc, g::MM_ANISOTROPIC);
  g::SetWindowOrgEx(dc, cx, cy);
  g::SetWindowExtEx(dc, z, z);
  g::SetViewportOrgEx(dc, w / 2, h / 2);
  g::SetViewportExtEx(dc, mirrored ? -1 : 1, -1);
  // Something on the view already, drawn opaquely.
  g::SetBrush(dc, g::Brush{0x00A000, false});
  g::Rectangle(dc, cx - 50 * z, cy - 20 * z, cx + 10 * z, cy + 30 * z);
  return dc;
}

// The play of one display list (in board units) through a layer.
void Play(g::HDC target, int32_t tag) {
  g::HDC layer = g::OpenXorLayer(target, tag);
  ASSERT_NE(layer, 0);
  g::SetBrush(layer, g::Brush{0x0000FF, false});
  g::SetPen(layer, g::Pen{0xFFFFFF, 1});
  g::Circle(layer, 1000, 500, 300);
  g::SetPen(layer, g::Pen{0xFF00FF, 3});
  g::Line(layer, -2000, -1000, 3000, 2000);
  const g::Point band[] = {{800, 300}, {1600, 300}, {1600, 900}, {800, 900}};
  g::SetBrush(layer, g::Brush{0, true});
  g::SetPen(layer, g::Pen{0x00FFFF, 1});
  g::Polygon(layer, band, 4);
  EXPECT_EQ(g::CloseXorLayer(layer), 1);
  EXPECT_EQ(g::SurfaceKind(layer), g::kNoSurface);
}

g::COLORREF PixelAtBoard(g::HDC dc, int32_t x, int32_t y) { return g::GetPixel(dc, x, y); }

}  // namespace

TEST(SurfaceLayer, DisplayListLandsAtItsBoardPlacesOnTwoMappingsAndASecondPlayRemovesIt) {
  rt::testing::Fixture fixture;
  g::HDC view = View(300, 200, 1000, 500, 10, false);
  g::HDC port = View(120, 90, 0, 0, 40, true);
  const int32_t tag = g::NewMetafileHandle();
  for (g::HDC dc : {view, port}) {
    SCOPED_TRACE(dc == view ? "view" : "port");
    const g::Image before = *g::SurfaceImage(dc);
    const g::COLORREF centre = PixelAtBoard(dc, 1000, 500);
    const g::COLORREF outside = PixelAtBoard(dc, 1000, 1500);
    Play(dc, tag);
    // Inside the circle: the layer's red, combined by exclusive-or.
    EXPECT_EQ(PixelAtBoard(dc, 1000, 500), centre ^ 0x0000FF);
    EXPECT_NE(g::SurfaceImage(dc)->pixels, before.pixels);
    EXPECT_EQ(PixelAtBoard(dc, 1000, 1500), outside) << "pixels no primitive covers stay";
    Play(dc, tag);
    EXPECT_EQ(g::SurfaceImage(dc)->pixels, before.pixels);
  }
  g::ReleaseMetafileHandle(tag);
  g::DeleteSurface(view);
  g::DeleteSurface(port);
}

TEST(SurfaceLayer, OverlappingPrimitivesOfOnePlayDoNotCancel) {
  rt::testing::Fixture fixture;
  g::HDC dc = g::CreateMemorySurface(20, 10, 0xFFFFFF);
  g::HDC layer = g::OpenXorLayer(dc, 7);
  g::SetBrush(layer, g::Brush{0x0000FF, false});
  g::SetPen(layer, g::Pen{0, 1, g::PS_NULL});
  g::Rectangle(layer, 2, 2, 12, 7);
  g::SetBrush(layer, g::Brush{0x00FF00, false});
  g::Rectangle(layer, 8, 2, 17, 7);
  g::CloseXorLayer(layer);
  EXPECT_EQ(g::GetPixel(dc, 4, 4), 0xFFFFFFu ^ 0x0000FFu);
  EXPECT_EQ(g::GetPixel(dc, 10, 4), 0xFFFFFFu ^ 0x00FF00u) << "the later primitive's colour, not cancelled";
  EXPECT_EQ(g::GetPixel(dc, 15, 4), 0xFFFFFFu ^ 0x00FF00u);
  EXPECT_EQ(g::GetPixel(dc, 19, 9), 0xFFFFFFu);
  // The target's log holds the layer's primitives with its tag, then the combine.
  const auto log = g::DrawLog(dc);
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].tag, 7);
  EXPECT_EQ(log[2].operation, "XORLAYER");
  EXPECT_EQ(g::FormatDrawLogRecord(log[2]), "XORLAYER tag=00000007 dev (2,2)-(18,8)");
  g::DeleteSurface(dc);
}

TEST(SurfaceLayer, LayersOnlyOnLiveTargetsAndDieWithThem) {
  rt::testing::Fixture fixture;
  g::HDC dc = g::CreateMemorySurface(4, 4);
  g::HDC layer = g::OpenXorLayer(dc, 1);
  EXPECT_EQ(g::SurfaceKind(layer), g::kXorLayer);
  EXPECT_EQ(g::OpenXorLayer(layer, 2), 0) << "no layer on a layer";
  EXPECT_EQ(g::CloseXorLayer(dc), 0) << "not a layer";
  g::DeleteSurface(dc);
  EXPECT_EQ(g::SurfaceKind(layer), g::kNoSurface);
  EXPECT_EQ(g::CloseXorLayer(layer), 0);
  EXPECT_EQ(g::OpenXorLayer(dc, 3), 0);
}

TEST(SurfaceLayer, FixtureReportsSurfacesAndMetafileHandlesLeftAlive) {
  // Run the fixture by hand to see what it reports.
  rt::testing::detail::BeginFixture();
  EXPECT_EQ(g::NewMetafileHandle(), 0x00040000);
  EXPECT_EQ(g::CreateMemorySurface(2, 2), 0x00020000);
  const int32_t released = g::NewMetafileHandle();
  g::ReleaseMetafileHandle(released);
  const std::vector<std::string> failures = rt::testing::detail::EndFixture();
  ASSERT_EQ(failures.size(), 2u);
  EXPECT_EQ(failures[0], "memory surface 00020000 was not deleted");
  EXPECT_EQ(failures[1], "metafile handle 00040000 was not released");
  EXPECT_FALSE(g::MetafileHandleAlive(0x00040000));
}
