// Blits, the drawing state and GDI objects, handles and kinds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/surface/surface.h"
#include "platform/runtime/testing/testing.h"

namespace g = rt::gdi;

namespace {

// Exercises drawing surfaces through their handles: the tests create surfaces, change their state
// or draw, then compare return values, single pixels, whole rasters or the draw log with values
// worked out by hand. Row turns a list of colours into a surface one pixel high and Pixels reads a
// raster back, so a blit along one line can be checked as a plain vector. Every test starts with a
// Fixture, before its first surface, and deletes the surfaces it makes. A test that installs a
// trace sink or screen composer keeps the previous one and puts it back.
g::HDC Row(const std::vector<g::COLORREF>& values) {
  g::HDC dc = g::CreateMemorySurface(static_cast<int32_t>(values.size()), 1);
  for (size_t i = 0; i < values.size(); ++i) g::SetPixel(dc, static_cast<int32_t>(i), 0, values[i]);
  return dc;
}

// Returns the raster by value, so later drawing doesn't alter a result already taken. The handle
// must be live, because the image is dereferenced without a check.
std::vector<g::COLORREF> Pixels(g::HDC dc) { return g::SurfaceImage(dc)->pixels; }

}  // namespace

TEST(SurfaceBlit, CopiesClipToBothSurfacesAndOverlapLikeABuffer) {
  rt::testing::Fixture fixture;
  g::HDC row = Row({1, 2, 3, 4, 5, 6, 7, 8});
  // Shifts right by one within the same surface. Copying left to right in place would smear the
  // first 1 over the whole row; the expected 1, 1, 2, 3 needs the source read as it was before the
  // blit.
  EXPECT_EQ(g::BitBlt(row, 1, 0, 7, 1, row, 0, 0, g::SRCCOPY), 1);
  EXPECT_EQ(Pixels(row), (std::vector<g::COLORREF>{1, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(g::BitBlt(row, 0, 0, 7, 1, row, 1, 0, g::SRCCOPY), 1);
  EXPECT_EQ(Pixels(row), (std::vector<g::COLORREF>{1, 2, 3, 4, 5, 6, 7, 7}));

  // The part of the source rectangle beyond the source changes nothing, nor
  // does anything outside the destination's clip.
  g::HDC src = g::CreateMemorySurface(4, 4, 0x0000FF);
  g::HDC dst = g::CreateMemorySurface(8, 8, 0xFFFFFF);
  // Starting at 2, 2 in a 4 x 4 source leaves only 2 x 2 pixels to copy, so 1, 1 is painted and 2,
  // 0 keeps its white.
  g::BitBlt(dst, 0, 0, 8, 8, src, 2, 2, g::SRCCOPY);
  EXPECT_EQ(g::GetPixel(dst, 1, 1), 0x0000FFu);
  EXPECT_EQ(g::GetPixel(dst, 2, 0), 0xFFFFFFu);
  const g::Rect clip{5, 5, 7, 6};
  g::SetClipRect(dst, &clip);
  // The offset of -5 puts source pixel 0, 0 at destination 5, 5. The source reaches 7, 5 and 5, 6
  // as well, so only the clip, whose right and bottom edges are exclusive, keeps those two white.
  g::BitBlt(dst, 0, 0, 8, 8, src, -5, -5, g::SRCINVERT);
  g::SetClipRect(dst, nullptr);
  EXPECT_EQ(g::GetPixel(dst, 5, 5), 0xFFFFFFu ^ 0x0000FFu);
  EXPECT_EQ(g::GetPixel(dst, 6, 5), 0xFFFFFFu ^ 0x0000FFu);
  EXPECT_EQ(g::GetPixel(dst, 7, 5), 0xFFFFFFu);
  EXPECT_EQ(g::GetPixel(dst, 5, 6), 0xFFFFFFu);
  EXPECT_EQ(g::BitBlt(dst, 0, 0, 2, 2, src, 0, 0, 0x00112233), 0) << "unknown raster code";
  EXPECT_EQ(g::GetPixel(dst, 0, 0), 0x0000FFu);
  for (g::HDC dc : {row, src, dst}) g::DeleteSurface(dc);
}

TEST(SurfaceBlit, StretchTakesNearestPixelsAndMirrorsOnNegativeExtents) {
  rt::testing::Fixture fixture;
  g::HDC src = Row({1, 2, 3, 4});
  struct Case {
    const char* name;
    int32_t x, w, sx, sw;
    std::vector<g::COLORREF> expected;
  };
  // Marks the pixels a case must leave alone; it relies on a new surface being white when no
  // colour is given.
  const g::COLORREF W = 0xFFFFFF;
  const Case cases[] = {
      {"double", 0, 8, 0, 4, {1, 1, 2, 2, 3, 3, 4, 4}},
      {"mirrored destination", 4, -4, 0, 4, {4, 3, 2, 1, W, W, W, W}},
      {"mirrored source", 0, 4, 4, -4, {4, 3, 2, 1, W, W, W, W}},
      {"halve: the centres of the source pairs", 0, 2, 0, 4, {2, 4, W, W, W, W, W, W}},
      {"three from four", 2, 3, 0, 4, {W, W, 1, 3, 4, W, W, W}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g::HDC dst = g::CreateMemorySurface(8, 1);
    // A destination pixel takes the source pixel under its centre. For three from four, centres
    // 0.5, 1.5 and 2.5 times 4/3 give 0.67, 2 and 3.33, hence source indexes 0, 2 and 3 with
    // values 1, 3 and 4. A negative extent runs back from its start: x 4 with width -4 covers
    // pixels 3 down to 0.
    g::StretchBlt(dst, c.x, 0, c.w, 1, src, c.sx, 0, c.sw, 1, g::SRCCOPY);
    EXPECT_EQ(Pixels(dst), c.expected);
    g::DeleteSurface(dst);
  }
  // An image drawn upside down, as the kernel shows a bitmap on a view of the
  // other mirror state.
  g::Image img;
  img.width = 1;
  img.height = 3;
  img.pixels = {10, 20, 30};
  g::HDC dst = g::CreateMemorySurface(1, 3);
  g::DrawImage(dst, img, 0, 3, 1, -3, g::SRCCOPY);
  EXPECT_EQ(Pixels(dst), (std::vector<g::COLORREF>{30, 20, 10}));
  g::DeleteSurface(dst);
  g::DeleteSurface(src);
}

TEST(SurfaceState, SaveAndRestoreKeepTheSelectedBrushForAFloodFill) {
  rt::testing::Fixture fixture;
  g::HDC dc = g::CreateMemorySurface(10, 10);
  const g::HGDIOBJ green = g::CreateSolidBrush(0x00FF00);
  EXPECT_EQ(g::SelectObject(dc, green), g::GetStockObject(g::WHITE_BRUSH));
  // Everything changed from here to RestoreState must be undone: brush, raster operation and pen.
  // The rectangle drawn in between stays in the raster, but lies clear of the fill's starting
  // point at 0, 0.
  g::SaveState(dc);
  g::SelectObject(dc, g::GetStockObject(g::BLACK_BRUSH));
  g::SetROP2(dc, g::R2_XORPEN);
  g::SetPen(dc, g::Pen{0x0000FF, 4, g::PS_SOLID, g::PenCap::Flat});
  g::Rectangle(dc, 6, 6, 8, 8);
  EXPECT_EQ(g::RestoreState(dc), 1);
  EXPECT_EQ(g::GetROP2(dc), g::R2_COPYPEN);
  EXPECT_EQ(g::GetPen(dc).width, 1);
  EXPECT_EQ(g::FloodFill(dc, 0, 0, 0xFFFFFF, g::FLOODFILLSURFACE), 1);
  EXPECT_EQ(g::GetPixel(dc, 0, 0), 0x00FF00u);
  EXPECT_EQ(g::RestoreState(dc), 0) << "nothing saved";
  // Deleting a selected brush waits for its deselection.
  EXPECT_EQ(g::DeleteObject(green), 1);
  // SelectObject returns the brush it replaces, so green still comes back here although
  // DeleteObject has already reported success.
  EXPECT_EQ(g::SelectObject(dc, g::GetStockObject(g::NULL_BRUSH)), green);
  EXPECT_EQ(g::SelectObject(dc, green), 0) << "deleted once deselected";
  EXPECT_EQ(g::DeleteObject(g::GetStockObject(g::WHITE_BRUSH)), 1);
  EXPECT_NE(g::SelectObject(dc, g::GetStockObject(g::WHITE_BRUSH)), 0) << "stock objects are never deleted";
  g::DeleteSurface(dc);
}

TEST(SurfaceState, NewSurfacesAndTheirLimits) {
  rt::testing::Fixture fixture;
  struct Case {
    int32_t w, h;
    bool made;
  };
  // A side may be at most 32767 and the area at most 8192 x 8192 = 67,108,864 pixels. 8193 x 8192
  // has allowed sides but is 8,192 pixels over the area.
  const Case cases[] = {{0, 5, false},       {5, 0, false},    {32768, 1, false},  {1, 32768, false},
                        {8193, 8192, false}, {32767, 1, true}, {8192, 8192, true}, {1, 1, true}};
  for (const Case& c : cases) {
    const g::HDC dc = g::CreateMemorySurface(c.w, c.h, 0);
    EXPECT_EQ(dc != 0, c.made) << c.w << " x " << c.h;
    if (dc) {
      EXPECT_EQ(g::SurfaceKind(dc), g::kMemorySurface);
      EXPECT_EQ(g::GetDeviceCaps(dc, g::HORZRES), c.w);
      EXPECT_EQ(g::GetDeviceCaps(dc, g::LOGPIXELSY), 96);
      g::DeleteSurface(dc);
    }
  }
  g::HDC dc = g::CreateMemorySurface(3, 3);
  const g::Pen pen = g::GetPen(dc);
  EXPECT_EQ(pen.colour, 0u);
  EXPECT_EQ(pen.width, 1);
  EXPECT_EQ(pen.cap, g::PenCap::Round);
  EXPECT_EQ(g::GetBrush(dc).colour, 0xFFFFFFu);
  EXPECT_EQ(g::GetMapMode(dc), g::MM_TEXT);
  EXPECT_EQ(g::GetPolyFillMode(dc), g::ALTERNATE);
  EXPECT_EQ(g::GetROP2(dc), g::R2_COPYPEN);
  g::DeleteSurface(dc);
}

TEST(SurfaceState, WindowSurfacesFollowTheirWindow) {
  rt::testing::Fixture fixture;
  // A window surface may start at 0 x 0, a size that is refused for a memory surface, and gets its
  // raster from ResizeWindowSurface under the same handle.
  g::HDC dc = g::CreateWindowSurface(0x10005, 0, 0, 0xFFFFFF);
  EXPECT_EQ(g::SurfaceKind(dc), g::kWindowSurface);
  EXPECT_EQ(g::SurfaceOfWindow(0x10005), dc);
  EXPECT_EQ(g::WindowOfSurface(dc), 0x10005);
  EXPECT_EQ(g::Line(dc, 0, 0, 10, 10), 1) << "drawing on an empty raster changes nothing";
  EXPECT_EQ(g::GetPixel(dc, 0, 0), g::CLR_INVALID);
  g::SetMapMode(dc, g::MM_ANISOTROPIC);
  EXPECT_EQ(g::ResizeWindowSurface(dc, 4, 3, 0x123456), 1);
  EXPECT_EQ(g::GetMapMode(dc), g::MM_ANISOTROPIC) << "the mapping stays with the handle";
  // Back to one unit per pixel, so that 3, 2 names the last pixel of the 4 x 3 raster.
  g::SetMapMode(dc, g::MM_TEXT);
  EXPECT_EQ(g::GetPixel(dc, 3, 2), 0x123456u);
  g::ClearSurface(dc, 0x00FF00);
  EXPECT_EQ(g::GetPixel(dc, 0, 0), 0x00FF00u);
  EXPECT_TRUE(g::LiveMemorySurfaces().empty()) << "window surfaces belong to their windows";
  g::DeleteSurface(dc);
  EXPECT_EQ(g::SurfaceOfWindow(0x10005), 0);
}

TEST(SurfaceState, DeadHandlesDoNothingAndLeaveANote) {
  rt::testing::Fixture fixture;
  std::vector<std::string> notes;
  g::TraceSink previous = g::SetTraceSink([&](const std::string& s) { notes.push_back(s); });
  g::HDC dc = g::CreateMemorySurface(2, 2);
  g::DeleteSurface(dc);
  EXPECT_EQ(g::Line(dc, 0, 0, 1, 1), 0);
  EXPECT_EQ(g::GetPixel(dc, 0, 0), g::CLR_INVALID);
  EXPECT_EQ(g::SetROP2(dc, g::R2_XORPEN), 0);
  EXPECT_EQ(g::DeleteSurface(dc), 0);
  EXPECT_EQ(g::SurfaceKind(dc), g::kNoSurface);
  // Put back before the assertion, which can leave the test early; the sink refers to the local
  // notes vector and must not outlive it.
  g::SetTraceSink(previous);
  ASSERT_EQ(notes.size(), 4u);
  EXPECT_EQ(notes[0], "stale handle 00020000");
}

TEST(SurfaceState, DrawLogRecordsPrimitivesAndNotes) {
  rt::testing::Fixture fixture;
  g::HDC dc = g::CreateMemorySurface(50, 50);
  // The mapping is x = 25 + x / 10 and y = 25 - y / 10, with y pointing up. So 100, 200 becomes
  // 35, 5 and 300, 400 becomes 55, -15, which the log records although it lies outside the 50 x 50
  // surface. The circle's radius of 50 becomes 5.
  g::SetMapMode(dc, g::MM_ANISOTROPIC);
  g::SetWindowExtEx(dc, 10, 10);
  g::SetViewportExtEx(dc, 1, -1);
  g::SetViewportOrgEx(dc, 25, 25);
  g::DrawLogNote(dc, "T_DrawAllRecords(-1, 1)");
  g::SetROP2(dc, g::R2_XORPEN);
  g::SetPen(dc, g::Pen{0x0000FF, 1});
  g::Line(dc, 100, 200, 300, 400);
  g::SetBrush(dc, g::Brush{0, true});
  g::SetPen(dc, g::Pen{0x00FF00, 3, g::PS_SOLID, g::PenCap::Flat});
  g::Circle(dc, 0, 0, 50);
  EXPECT_EQ(g::DrawLogText(dc),
            "NOTE T_DrawAllRecords(-1, 1)\n"
            "LINE rop=7 pen=0000FF/1/solid/round brush=FFFFFF (100,200)-(300,400) dev (35,5)-(55,-15)\n"
            "CIRCLE rop=7 pen=00FF00/3/solid/flat brush=hollow (0,0) r=5 dev (25,25)\n");
  g::ClearDrawLog(dc);
  EXPECT_TRUE(g::DrawLog(dc).empty());
  g::DeleteSurface(dc);
}

TEST(SurfaceState, ScreenCaptureShowsTheUppermostWindow) {
  rt::testing::Fixture fixture;
  g::HDC picture = g::CreateWindowSurface(0x10002, 4, 4, 0x0000FF);
  // Windows are listed from bottom to top, so a later entry covers an earlier one: 3, 3 lies in
  // the first two and shows the picture, while 5, 5 lies in all three and shows the last.
  g::ScreenComposer previous = g::SetScreenComposer([picture] {
    return std::vector<g::ScreenWindow>{
        {{0, 0, 10, 10}, {0, 0, 10, 10}, 0xC0C0C0, 0, {}},  // the active main window
        {{2, 2, 6, 6}, {0, 0, 10, 10}, 0, picture, {}},     // its picture box
        {{5, 5, 12, 12}, {5, 5, 12, 12}, 0x00FF00, 0, {}},  // a topmost window over both
    };
  });
  const std::optional<g::Image> img = g::CaptureScreen(0, 0, 12, 12);
  ASSERT_TRUE(img);
  EXPECT_EQ(img->At(1, 1), 0xC0C0C0u);
  EXPECT_EQ(img->At(3, 3), 0x0000FFu);
  EXPECT_EQ(img->At(5, 5), 0x00FF00u);
  EXPECT_EQ(img->At(11, 1), 0u) << "no window: black";
  EXPECT_FALSE(g::CaptureScreen(3, 3, 3, 8)) << "an empty rectangle gives no image";
  // The composer holds the picture's handle, so it is replaced before that surface is deleted.
  g::SetScreenComposer(previous);
  g::DeleteSurface(picture);
}
