// Exact rasterisation: inverting operations undo themselves for every
// primitive, the sixteen raster operations, pixel sets against hand-made
// masks, flood fill, and clipping that leaves the pixel set unchanged.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/surface/surface.h"
#include "platform/runtime/testing/testing.h"

namespace g = rt::gdi;

namespace {

// A surface whose pixels all differ, so that a lost or doubled change shows.
g::HDC PatternedSurface(int32_t w, int32_t h) {
  g::Image img;
  img.width = w;
  img.height = h;
  // Row by row, so pixel (x, y) has index y * w + x, which the clip check further down relies on.
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      img.pixels.push_back((uint32_t(x) * 2654435761u ^ uint32_t(y) * 40503u) & 0xFFFFFF);
  // The caller has to release the surface with DeleteSurface.
  g::HDC dc = g::CreateMemorySurface(w, h);
  g::DrawImage(dc, img, 0, 0, w, h, g::SRCCOPY);
  return dc;
}

// Returns a copy, so a snapshot keeps its values while drawing goes on.
std::vector<g::COLORREF> Pixels(g::HDC dc) { return g::SurfaceImage(dc)->pixels; }

// The pixels set to black on a white surface, as a text mask ('X' set).
std::string Mask(g::HDC dc) {
  std::string out;
  const int32_t w = g::SurfaceWidth(dc), h = g::SurfaceHeight(dc);
  for (int32_t y = 0; y < h; ++y) {
    // Anything but pure white counts as set, whatever its colour.
    for (int32_t x = 0; x < w; ++x) out += g::GetPixel(dc, x, y) == 0xFFFFFF ? '.' : 'X';
    out += '\n';
  }
  return out;
}

// One row of the table of primitives: the state to select and the call to make. The call takes the
// surface as its argument, so it can be repeated on the same one.
struct Shape {
  const char* name;
  g::Pen pen;
  g::Brush brush;
  // Only the polygon rows depend on this.
  int32_t fillMode;
  std::function<void(g::HDC)> draw;
};

// The points follow the star's strokes, not its outline, so the edges cross and go round the
// middle pentagon twice. That is where the two fill modes part.
const g::Point kStar[] = {{20, 2}, {30, 36}, {2, 14}, {38, 14}, {10, 36}};
const g::Point kZigzag[] = {{3, 3}, {35, 9}, {5, 20}, {36, 33}, {8, 37}};

// A new row must fit a 40 by 40 surface and also touch the clip rectangle of the inverting test,
// columns 7 to 28 and rows 4 to 30, since that test expects a visible change when clipped too. Of
// the two dots, (3, 3) is clipped away and (20, 20) remains. A colour that leaves pixels unchanged
// under one of the inverting operations, such as black under XOR, would fail there as well.
std::vector<Shape> Shapes() {
  const g::Pen thin{0x3080F0, 1, g::PS_SOLID, g::PenCap::Round};
  const g::Brush hollow{0, true};
  // Colours are laid out as 0xBBGGRR, so red is in the low byte.
  const g::Brush red{0x0000FF, false};
  return {
      {"thin line", thin, hollow, 1, [](g::HDC d) { g::Line(d, 1, 2, 37, 29); }},
      {"steep thin line", thin, hollow, 1, [](g::HDC d) { g::Line(d, 30, 39, 27, 0); }},
      {"dashed line", {0x00FF00, 1, g::PS_DASH}, hollow, 1, [](g::HDC d) { g::Line(d, 0, 5, 39, 33); }},
      {"dash-dot-dot polyline",
       {0x00FF00, 1, g::PS_DASHDOTDOT},
       hollow,
       1,
       [](g::HDC d) { g::Polyline(d, kZigzag, 5); }},
      {"dotted polyline", {0x00FF00, 0, g::PS_DOT}, hollow, 1, [](g::HDC d) { g::Polyline(d, kZigzag, 5); }},
      {"wide round line",
       {0xFF0000, 7, g::PS_SOLID, g::PenCap::Round},
       hollow,
       1,
       [](g::HDC d) { g::Line(d, 4, 30, 33, 6); }},
      {"wide flat line",
       {0xFF0000, 6, g::PS_SOLID, g::PenCap::Flat},
       hollow,
       1,
       [](g::HDC d) { g::Line(d, 4, 30, 33, 6); }},
      {"wide flat polyline",
       {0xFF00FF, 5, g::PS_SOLID, g::PenCap::Flat},
       hollow,
       1,
       [](g::HDC d) { g::Polyline(d, kZigzag, 5); }},
      {"wide round polyline",
       {0xFF00FF, 4, g::PS_SOLID, g::PenCap::Round},
       hollow,
       1,
       [](g::HDC d) { g::Polyline(d, kZigzag, 5); }},
      {"star alternate", thin, red, g::ALTERNATE, [](g::HDC d) { g::Polygon(d, kStar, 5); }},
      {"star winding wide", {0x123456, 3}, red, g::WINDING, [](g::HDC d) { g::Polygon(d, kStar, 5); }},
      {"rectangle", thin, red, 1, [](g::HDC d) { g::Rectangle(d, 5, 6, 30, 25); }},
      {"filled circle", thin, red, 1, [](g::HDC d) { g::Circle(d, 20, 20, 12); }},
      {"wide circle", {0x00FFFF, 5}, hollow, 1, [](g::HDC d) { g::Circle(d, 18, 21, 9); }},
      {"thin arc", thin, hollow, 1, [](g::HDC d) { g::Arc(d, 20, 20, 14, 34, 20, 20, 34); }},
      {"wide reflex arc", {0x00FFFF, 4}, hollow, 1, [](g::HDC d) { g::Arc(d, 20, 20, 11, 20, 31, 31, 20); }},
      {"zero-length wide round line", {0xFF0000, 8}, hollow, 1, [](g::HDC d) { g::Line(d, 20, 20, 20, 20); }},
      {"zero-radius wide circle", {0xFF0000, 6}, hollow, 1, [](g::HDC d) { g::Circle(d, 8, 30, 0); }},
      {"dots", thin, hollow, 1, [](g::HDC d) { g::Dot(d, 3, 3), g::Dot(d, 20, 20); }},
      {"flat degenerate polygon",
       {0, 1, g::PS_NULL},
       red,
       1,
       [](g::HDC d) {
         // Three points on one diagonal enclose no area. With a null pen, all that can be painted
         // is the edge pixels that a fill includes.
         const g::Point line[] = {{2, 2}, {20, 20}, {38, 38}};
         g::Polygon(d, line, 3);
       }},
  };
}

}  // namespace

// Each of the three operations is its own inverse: d ^ p ^ p is d, and two inversions cancel.
// Drawing the same shape twice therefore has to give back the first snapshot exactly, provided
// that the second call touches the same pixels as the first.
TEST(RasterPrimitives, InvertingOperationsDrawnTwiceRestoreEveryPixel) {
  rt::testing::Fixture fixture;
  const g::Rect clip{7, 4, 29, 31};
  for (const Shape& shape : Shapes()) {
    for (int32_t rop : {g::R2_NOT, g::R2_XORPEN, g::R2_NOTXORPEN}) {
      for (bool clipped : {false, true}) {
        SCOPED_TRACE(std::string(shape.name) + " rop " + std::to_string(rop) + (clipped ? " clipped" : ""));
        g::HDC dc = PatternedSurface(40, 40);
        const auto before = Pixels(dc);
        g::SetROP2(dc, rop);
        g::SetPen(dc, shape.pen);
        g::SetBrush(dc, shape.brush);
        g::SetPolyFillMode(dc, shape.fillMode);
        // A null rectangle means no clipping.
        g::SetClipRect(dc, clipped ? &clip : nullptr);
        shape.draw(dc);
        const auto once = Pixels(dc);
        EXPECT_NE(once, before) << "the primitive drew nothing";
        if (clipped) {
          // The rectangle is half open: column 7 and row 4 belong to it, column 29 and row 31 do
          // not.
          for (int32_t y = 0; y < 40; ++y)
            for (int32_t x = 0; x < 40; ++x)
              if (x < clip.left || x >= clip.right || y < clip.top || y >= clip.bottom) {
                // Stops at the first stray pixel instead of reporting up to 1600 of them.
                ASSERT_EQ(once[y * 40 + x], before[y * 40 + x]) << "outside the clip at " << x << "," << y;
              }
        }
        shape.draw(dc);
        EXPECT_EQ(Pixels(dc), before);
        g::DeleteSurface(dc);
      }
    }
  }
}

// Checks every operation against its Boolean formula on a single pixel.
TEST(RasterPrimitives, SixteenOperationsOverPenAndSurfaceValues) {
  rt::testing::Fixture fixture;
  using F = std::function<uint32_t(uint32_t, uint32_t)>;  // (pen, dst)
  // The operations are numbered from 1, so entry 0 is a filler that the loop never calls.
  const F expected[17] = {
      nullptr,
      [](uint32_t, uint32_t) { return 0u; },
      [](uint32_t p, uint32_t d) { return ~(d | p); },
      [](uint32_t p, uint32_t d) { return d & ~p; },
      [](uint32_t p, uint32_t) { return ~p; },
      [](uint32_t p, uint32_t d) { return p & ~d; },
      [](uint32_t, uint32_t d) { return ~d; },
      [](uint32_t p, uint32_t d) { return d ^ p; },
      [](uint32_t p, uint32_t d) { return ~(d & p); },
      [](uint32_t p, uint32_t d) { return d & p; },
      [](uint32_t p, uint32_t d) { return ~(d ^ p); },
      [](uint32_t, uint32_t d) { return d; },
      [](uint32_t p, uint32_t d) { return d | ~p; },
      [](uint32_t p, uint32_t) { return p; },
      [](uint32_t p, uint32_t d) { return p | ~d; },
      [](uint32_t p, uint32_t d) { return d | p; },
      [](uint32_t, uint32_t) { return ~0u; },
  };
  // Black and white already give the four pairs of pen and surface bits that define such an
  // operation. The other values catch mixed up colour channels; the last two are complements of
  // each other.
  const uint32_t values[] = {0x000000, 0xFFFFFF, 0x0000FF, 0xA5C3F0, 0x5A3C0F};
  g::HDC dc = g::CreateMemorySurface(1, 1);
  for (int32_t rop = 1; rop <= 16; ++rop) {
    for (uint32_t pen : values) {
      for (uint32_t dst : values) {
        // The operation of the previous round is still selected here, so the test counts on
        // SetPixel storing the value as given.
        g::SetPixel(dc, 0, 0, dst);
        g::SetROP2(dc, rop);
        g::SetPen(dc, g::Pen{pen, 1});
        g::Dot(dc, 0, 0);
        // The complement also sets the top byte, which is no part of a colour: operation 2 with
        // black on black gives 0xFFFFFFFF, masked to 0xFFFFFF.
        EXPECT_EQ(g::GetPixel(dc, 0, 0), expected[rop](pen, dst) & 0xFFFFFF)
            << "rop " << rop << " pen " << std::hex << pen << " dst " << dst;
      }
    }
  }
  g::DeleteSurface(dc);
}

TEST(RasterPrimitives, SmallShapesHaveExactlyTheirPixels) {
  rt::testing::Fixture fixture;
  // The mask has h rows of w characters, each ended by a newline, just as Mask writes them.
  struct Case {
    const char* name;
    int32_t w, h;
    g::Pen pen;
    g::Brush brush;
    std::function<void(g::HDC)> draw;
    const char* mask;
  };
  const g::Brush hollow{0, true}, black{0, false};
  // With this pen a case shows the fill by itself.
  const g::Pen nullPen{0, 1, g::PS_NULL};
  // For the first line, from (0, 0) to (5, 2), step k sets column k and row 2k / 5 rounded to
  // nearest: rows 0, 0, 1, 1, 2 for k from 0 to 4. Step 5, the end point, is left out.
  const Case cases[] = {
      {"thin line leaves out its end point",
       6,
       3,
       {0, 1},
       hollow,
       [](g::HDC d) { g::Line(d, 0, 0, 5, 2); },
       "XX....\n"
       "..XX..\n"
       "....X.\n"},
      {"thin circle of radius 2",
       5,
       5,
       {0, 1},
       hollow,
       [](g::HDC d) { g::Circle(d, 2, 2, 2); },
       ".XXX.\n"
       "X...X\n"
       "X...X\n"
       "X...X\n"
       ".XXX.\n"},
      {"filled disc of radius 2", 7, 5, nullPen, black, [](g::HDC d) { g::Circle(d, 3, 2, 2); },
       "...X...\n"
       "..XXX..\n"
       ".XXXXX.\n"
       "..XXX..\n"
       "...X...\n"},
      {"wide flat corner joined by a disc",
       8,
       8,
       {0, 3, g::PS_SOLID, g::PenCap::Flat},
       hollow,
       [](g::HDC d) {
         // The flat segments stop at column 5 and row 5, so neither reaches the outer corner pixel
         // (6, 6). The disc at the joint does: its distance from (5, 5) is about 1.41, within the
         // half width of 1.5.
         const g::Point corner[] = {{1, 5}, {5, 5}, {5, 1}};
         g::Polyline(d, corner, 3);
       },
       "........\n"
       "....XXX.\n"
       "....XXX.\n"
       "....XXX.\n"
       ".XXXXXX.\n"
       ".XXXXXX.\n"
       ".XXXXXX.\n"
       "........\n"},
      {"wide line, round caps",
       9,
       5,
       {0, 3, g::PS_SOLID, g::PenCap::Round},
       hollow,
       [](g::HDC d) { g::Line(d, 2, 2, 6, 2); },
       ".........\n"
       ".XXXXXXX.\n"
       ".XXXXXXX.\n"
       ".XXXXXXX.\n"
       ".........\n"},
      {"wide line, flat caps",
       9,
       5,
       {0, 3, g::PS_SOLID, g::PenCap::Flat},
       hollow,
       [](g::HDC d) { g::Line(d, 2, 2, 6, 2); },
       ".........\n"
       "..XXXXX..\n"
       "..XXXXX..\n"
       "..XXXXX..\n"
       ".........\n"},
      {"triangle fill holds its edges", 6, 6, nullPen, black,
       [](g::HDC d) {
         // A pixel is set when x + y <= 4, with the slanted edge included, so the rows shrink from
         // 5 pixels to 1.
         const g::Point t[] = {{0, 0}, {4, 0}, {0, 4}};
         g::Polygon(d, t, 3);
       },
       "XXXXX.\n"
       "XXXX..\n"
       "XXX...\n"
       "XX....\n"
       "X.....\n"
       "......\n"},
      {"rectangle outline touches each corner once",
       6,
       5,
       {0, 1},
       hollow,
       [](g::HDC d) { g::Rectangle(d, 1, 1, 4, 3); },
       "......\n"
       ".XXXX.\n"
       ".X..X.\n"
       ".XXXX.\n"
       "......\n"},
      {"dashed line: 18 on, 6 off",
       30,
       1,
       {0, 1, g::PS_DASH},
       hollow,
       [](g::HDC d) { g::Line(d, 0, 0, 30, 0); },
       "XXXXXXXXXXXXXXXXXX......XXXXXX\n"},
      {"dotted polyline: the pattern runs on across vertices",
       12,
       1,
       {0, 1, g::PS_DOT},
       hollow,
       [](g::HDC d) {
         // Three on, three off. The middle vertex at column 5 falls into the first gap, and the
         // next dots start at column 6. If the pattern began anew at the vertex, they would start
         // at 5.
         const g::Point run[] = {{0, 0}, {5, 0}, {12, 0}};
         g::Polyline(d, run, 3);
       },
       "XXX...XXX...\n"},
      {"quarter arc from east to north",
       7,
       7,
       {0, 1},
       hollow,
       [](g::HDC d) { g::Arc(d, 3, 3, 3, 6, 3, 3, 0); },
       "...XX..\n"
       ".....X.\n"
       "......X\n"
       "......X\n"
       ".......\n"
       ".......\n"
       ".......\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The surface starts out white, so nothing has to be cleared before the drawing.
    g::HDC dc = g::CreateMemorySurface(c.w, c.h);
    g::SetPen(dc, c.pen);
    g::SetBrush(dc, c.brush);
    c.draw(dc);
    EXPECT_EQ(Mask(dc), c.mask);
    g::DeleteSurface(dc);
  }
}

TEST(RasterPrimitives, FillModesDifferOnlyInsideTheSelfCrossing) {
  rt::testing::Fixture fixture;
  g::HDC alt = g::CreateMemorySurface(40, 40), wind = g::CreateMemorySurface(40, 40);
  for (g::HDC dc : {alt, wind}) {
    // An outline would cover the vertices and edges checked below, so only the fill is drawn.
    g::SetPen(dc, g::Pen{0, 1, g::PS_NULL});
    g::SetBrush(dc, g::Brush{0, false});
  }
  // The other surface keeps its initial mode, which the test takes to be alternate.
  g::SetPolyFillMode(wind, g::WINDING);
  g::Polygon(alt, kStar, 5);
  g::Polygon(wind, kStar, 5);
  // The star winds twice round (20, 20). Two is even, so alternate leaves it out, and not zero, so
  // winding fills it.
  EXPECT_EQ(g::GetPixel(alt, 20, 20), 0xFFFFFFu) << "the pentagon in the middle is outside for alternate";
  EXPECT_EQ(g::GetPixel(wind, 20, 20), 0u);
  EXPECT_EQ(g::GetPixel(alt, 20, 2), 0u) << "vertices belong to the fill";
  EXPECT_EQ(g::GetPixel(alt, 2, 14), 0u);
  EXPECT_EQ(g::GetPixel(alt, 20, 6), 0u) << "the tips are inside in both modes";
  g::DeleteSurface(alt);
  g::DeleteSurface(wind);
}

// A surface fill spreads over pixels of the given colour, a border fill over everything up to
// pixels of that colour. Both run on a white surface with a black square outline, and the start
// point decides which side turns red.
TEST(RasterPrimitives, FloodFillOfBothTypes) {
  rt::testing::Fixture fixture;
  struct Case {
    const char* name;
    int32_t x, y;
    g::COLORREF colour;
    int32_t type;
    int32_t result;
    // Expected colours after the call at (5, 5), at two opposite corners of the surface, and on
    // the outline.
    g::COLORREF inside, outside, border;
  };
  const g::COLORREF white = 0xFFFFFF, black = 0, red = 0x0000FF;
  const Case cases[] = {
      {"surface type inside", 5, 5, white, g::FLOODFILLSURFACE, 1, red, white, black},
      {"border type inside", 5, 5, black, g::FLOODFILLBORDER, 1, red, white, black},
      {"surface type outside", 0, 0, white, g::FLOODFILLSURFACE, 1, white, red, black},
      {"start on the border, surface type", 2, 5, white, g::FLOODFILLSURFACE, 0, white, white, black},
      {"start on the border, border type", 2, 5, black, g::FLOODFILLBORDER, 0, white, white, black},
      {"start outside the surface", 40, 5, white, g::FLOODFILLSURFACE, 0, white, white, black},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g::HDC dc = g::CreateMemorySurface(12, 12);
    // A hollow brush keeps the inside of the square white. The outline runs from 2 to 9 inclusive,
    // so a ring of free pixels is left around it and a fill from (0, 0) can reach (11, 11).
    g::SetBrush(dc, g::Brush{0, true});
    g::Rectangle(dc, 2, 2, 9, 9);
    g::HGDIOBJ brush = g::CreateSolidBrush(red);
    g::SelectObject(dc, brush);
    EXPECT_EQ(g::FloodFill(dc, c.x, c.y, c.colour, c.type), c.result);
    EXPECT_EQ(g::GetPixel(dc, 5, 5), c.inside);
    EXPECT_EQ(g::GetPixel(dc, 0, 0), c.outside);
    EXPECT_EQ(g::GetPixel(dc, 11, 11), c.outside);
    EXPECT_EQ(g::GetPixel(dc, 2, 5), c.border);
    // A brush has to be deselected before it is deleted, so a stock brush takes its place.
    g::SelectObject(dc, g::GetStockObject(g::WHITE_BRUSH));
    g::DeleteObject(brush);
    g::DeleteSurface(dc);
  }
  // A fill in the colour of the region itself ends.
  g::HDC dc = g::CreateMemorySurface(5, 5);
  // Painted pixels still match the colour searched for, so the fill needs another way than colour
  // to know where it has been.
  EXPECT_EQ(g::FloodFill(dc, 2, 2, 0xFFFFFF, g::FLOODFILLSURFACE), 1);
  g::DeleteSurface(dc);
}

// Clipping must not shift the rounding: the visible pixels have to be those that the whole line
// would set, even though it starts far outside the surface.
TEST(RasterPrimitives, ClippingKeepsThePixelSetOfALongLine) {
  rt::testing::Fixture fixture;
  // Every pixel of the line by its definition, for comparison.
  const int64_t x1 = -1000, y1 = -1000, x2 = 1000, y2 = 1031;
  // The line takes one step per pixel along its longer axis, here 2031.
  const int64_t dx = x2 - x1, dy = y2 - y1, n = std::max(std::abs(dx), std::abs(dy));
  // Division in C++ cuts towards zero, so a negative remainder needs one less: -7 / 2 is -3, and
  // the result is -4. The divisor must be positive.
  auto floorDiv = [](int64_t a, int64_t b) { return a / b - ((a % b != 0) && (a < 0)); };
  g::HDC dc = g::CreateMemorySurface(50, 50);
  g::Line(dc, x1, y1, x2, y2);
  std::vector<bool> expected(2500, false);
  for (int64_t k = 0; k < n; ++k) {
    // Adding n before dividing by 2n rounds k * dx / n to nearest. For k = 1015, (2 * 1015 * 2000
    // + 2031) / 4062 is 1000, so x is 0 and y is 15, the first visible pixel.
    const int64_t x = x1 + floorDiv(2 * k * dx + n, 2 * n), y = y1 + floorDiv(2 * k * dy + n, 2 * n);
    if (x >= 0 && x < 50 && y >= 0 && y < 50) expected[y * 50 + x] = true;
  }
  int set = 0;
  for (int32_t y = 0; y < 50; ++y)
    for (int32_t x = 0; x < 50; ++x) {
      EXPECT_EQ(g::GetPixel(dc, x, y) == 0, expected[y * 50 + x]) << x << "," << y;
      set += expected[y * 50 + x];
    }
  // Guards against a test that passes because the line misses the surface; 35 of its pixels are
  // visible.
  EXPECT_GT(set, 10);
  g::DeleteSurface(dc);
}

// Each line is about 440 million pixels long after mapping, so walking it pixel by pixel would
// take far too long. It has to be cut to the surface first.
TEST(RasterPrimitives, LinesAcrossTheWholeWorldCostOnlyTheirVisiblePart) {
  rt::testing::Fixture fixture;
  g::HDC dc = g::CreateMemorySurface(200, 100);
  // The kernel's mapping at zoom 1: a cursor cross of +-220,000,000 board units.
  g::SetMapMode(dc, g::MM_ANISOTROPIC);
  // Point (1000, 2000) maps to pixel (100, 50), one unit to a pixel with y pointing up. The first
  // line therefore falls on row 50 and the second on column 100.
  g::SetWindowOrgEx(dc, 1000, 2000);
  g::SetWindowExtEx(dc, 1, 1);
  g::SetViewportOrgEx(dc, 100, 50);
  g::SetViewportExtEx(dc, 1, -1);
  g::Line(dc, -220000000, 2000, 220000000, 2000);
  // Three pixels wide and drawn last, the red line covers columns 99 to 101, also where it crosses
  // the black one. Both loops below leave out the pixels that the other line owns.
  g::SetPen(dc, g::Pen{0x0000FF, 3});
  g::Line(dc, 1000, -220000000, 1000, 220000000);
  const g::Image img = *g::SurfaceImage(dc);
  for (int32_t x = 0; x < 200; ++x)
    if (x < 99 || x > 101) {
      EXPECT_EQ(img.At(x, 50), 0u) << x;
    }
  for (int32_t y = 0; y < 100; ++y) {
    EXPECT_EQ(img.At(100, y), 0x0000FFu) << y;
    if (y != 50) {
      EXPECT_EQ(img.At(98, y), 0xFFFFFFu) << y;
    }
  }
  g::DeleteSurface(dc);
}

TEST(RasterPrimitives, WideSegmentsAndRingsMatchTheirDefinitionsPixelForPixel) {
  rt::testing::Fixture fixture;
  // A fixed seed gives the same shapes on every run, so a failure can be repeated.
  uint32_t seed = 7;
  auto next = [&seed](int32_t n) {
    seed = seed * 1664525u + 1013904223u;
    // The low bits of such a generator repeat after a short cycle, so they are dropped.
    return static_cast<int32_t>((seed >> 8) % static_cast<uint32_t>(n));
  };
  // The definitions, tested directly on every pixel.
  auto inSegment = [](int64_t px, int64_t py, int64_t ax, int64_t ay, int64_t bx, int64_t by, int64_t w,
                      bool flat) {
    // Whole numbers only, so the comparison is exact. t is the position along the segment times
    // its length: 0 at a, len2 at b.
    const int64_t dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
    const int64_t t = (px - ax) * dx + (py - ay) * dy;
    if (flat) {
      // A flat segment without length covers nothing, and neither does anything beyond its two
      // ends.
      if (len2 == 0 || t < 0 || t > len2) return false;
      const int64_t cross = (px - ax) * dy - (py - ay) * dx;
      // cross is the distance from the line times the length, so this tests distance <= w / 2
      // without a root or a division. For (2, 2) to (6, 2) with width 3, pixel (4, 3) gives 64 <=
      // 144 and is in; (4, 4) gives 256 and is out.
      return 4 * cross * cross <= w * w * len2;
    }
    auto d2 = [](int64_t x, int64_t y) { return x * x + y * y; };
    // Before the start, and past the end in the next line, the round cap applies: within half the
    // width of the end point.
    if (len2 == 0 || t <= 0) return 4 * d2(px - ax, py - ay) <= w * w;
    if (t >= len2) return 4 * d2(px - bx, py - by) <= w * w;
    const int64_t cross = (px - ax) * dy - (py - ay) * dx;
    return 4 * cross * cross <= w * w * len2;
  };
  auto inRing = [](int64_t px, int64_t py, int64_t cx, int64_t cy, int64_t r, int64_t w) {
    // Four times the squared distance, so that the half pixels in r - w / 2 and r + w / 2 become
    // whole numbers.
    const int64_t d4 = 4 * ((px - cx) * (px - cx) + (py - cy) * (py - cy));
    // For radius 2 the limits are 9 and 25. Squared distances 4 and 5 give 16 and 20 and pass; 2
    // and 8 give 8 and 32 and fail. That is the circle in the hand-made mask. Radius 0 has no
    // pixels at all.
    if (w <= 1) return (2 * r - 1) * (2 * r - 1) < d4 && d4 <= (2 * r + 1) * (2 * r + 1);
    // When the pen reaches past the centre there is no hole. Squaring the negative difference
    // would make one: radius 1 and width 5 give (2 - 5) squared = 9, which would shut out the
    // centre itself.
    const int64_t inner = 2 * r < w ? 0 : (2 * r - w) * (2 * r - w);
    return inner <= d4 && d4 <= (2 * r + w) * (2 * r + w);
  };
  g::HDC dc = g::CreateMemorySurface(48, 48);
  g::EnableDrawLog(dc, false);
  g::SetBrush(dc, g::Brush{0, true});
  for (int i = 0; i < 300; ++i) {
    // From -6 to 53 on a surface of 48, so that shapes also cross its edges.
    const int64_t ax = next(60) - 6, ay = next(60) - 6, bx = next(60) - 6, by = next(60) - 6;
    const int64_t w = 1 + next(13), r = next(20);
    // All random values of a round are drawn before it can be skipped, so a skipped round does not
    // alter how many values the others use.
    const bool flat = next(2) == 1, ring = i % 3 == 0;
    // A line of width 1 is stepped and leaves out its end point, so inSegment does not describe
    // it. Thin rings stay in, since inRing has a rule for them.
    if (!ring && w < 2) continue;
    g::ClearSurface(dc, 0xFFFFFF);
    g::SetPen(dc, g::Pen{0, static_cast<int32_t>(w), g::PS_SOLID, flat ? g::PenCap::Flat : g::PenCap::Round});
    if (ring)
      g::Circle(dc, static_cast<int32_t>(ax), static_cast<int32_t>(ay), static_cast<int32_t>(r));
    else
      g::Line(dc, static_cast<int32_t>(ax), static_cast<int32_t>(ay), static_cast<int32_t>(bx),
              static_cast<int32_t>(by));
    const g::Image img = *g::SurfaceImage(dc);
    for (int32_t y = 0; y < 48; ++y) {
      for (int32_t x = 0; x < 48; ++x) {
        const bool expected = ring ? inRing(x, y, ax, ay, r, w) : inSegment(x, y, ax, ay, bx, by, w, flat);
        ASSERT_EQ(img.At(x, y) == 0, expected)
            << (ring ? "ring" : "segment") << " (" << ax << "," << ay << ")-(" << bx << "," << by << ") r "
            << r << " w " << w << (flat ? " flat" : " round") << " at " << x << "," << y;
      }
    }
  }
  g::DeleteSurface(dc);
}

TEST(RasterPrimitives, PolygonFillsMatchTheirDefinitionPixelForPixel) {
  rt::testing::Fixture fixture;
  uint32_t seed = 11;
  auto next = [&seed](int32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int32_t>((seed >> 8) % static_cast<uint32_t>(n));
  };
  g::HDC dc = g::CreateMemorySurface(32, 32);
  g::EnableDrawLog(dc, false);
  g::SetPen(dc, g::Pen{0, 1, g::PS_NULL});
  g::SetBrush(dc, g::Brush{0, false});
  for (int i = 0; i < 300; ++i) {
    // Three to eight corners in random order, so many of the polygons cross themselves.
    std::vector<g::Point> pts(static_cast<size_t>(3 + next(6)));
    // Values in braces are evaluated from left to right, so x takes its random number before y
    // with every compiler.
    for (g::Point& p : pts) p = g::Point{next(40) - 4, next(40) - 4};
    const int32_t mode = next(2) ? g::WINDING : g::ALTERNATE;
    g::ClearSurface(dc, 0xFFFFFF);
    g::SetPolyFillMode(dc, mode);
    g::Polygon(dc, pts.data(), static_cast<int32_t>(pts.size()));
    const g::Image img = *g::SurfaceImage(dc);
    for (int64_t y = 0; y < 32; ++y) {
      for (int64_t x = 0; x < 32; ++x) {
        // On an edge: collinear and within the edge's box. Otherwise the
        // winding number (Sunday's rule; exact, the point is on no edge).
        bool onEdge = false;
        int winding = 0;
        for (size_t k = 0; k < pts.size(); ++k) {
          const g::Point& a = pts[k];
          // The last corner is joined to the first, which closes the polygon.
          const g::Point& b = pts[(k + 1) % pts.size()];
          // Zero on the line through a and b; the sign tells on which side the point lies.
          const int64_t cross = (int64_t(b.x) - a.x) * (y - a.y) - (x - a.x) * (int64_t(b.y) - a.y);
          if (cross == 0 && x >= std::min(a.x, b.x) && x <= std::max(a.x, b.x) && y >= std::min(a.y, b.y) &&
              y <= std::max(a.y, b.y))
            onEdge = true;
          // Each edge includes its lower y and leaves out its upper one, so a corner on the row
          // counts once. With edges from 2 to 5 and from 5 to 9, row 5 counts only the second.
          if (a.y <= y && b.y > y && cross > 0) ++winding;
          if (a.y > y && b.y <= y && cross < 0) --winding;
        }
        // A negative odd count leaves the remainder -1, so the test is for not zero, not for 1.
        const bool inside = mode == g::WINDING ? winding != 0 : (winding % 2) != 0;
        // Edge pixels belong to the fill in both modes, whatever the winding number says.
        ASSERT_EQ(img.At(x, y) == 0, onEdge || inside)
            << "polygon " << i << " mode " << mode << " at " << x << "," << y;
      }
    }
  }
  g::DeleteSurface(dc);
}
