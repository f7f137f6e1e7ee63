// Drawing through the runtime's surfaces: the mapping, erase and metafile
// plays that restore every pixel, the grid, colour codes, styles, the draw
// log, view copies and the connectivity bitmap; a PNG of the fixture board.
#include <algorithm>
#include <filesystem>

#include "platform/runtime/forms/forms.h"
#include "platform/runtime/win32/screen.h"
#include "qrt_paths.h"
#include "tests/platform/kernel/draw_fixture.h"
#include "tests/platform/kernel/pad_package.h"

namespace {

// A new surface is expected to hold this colour throughout, so counting the pixels that differ
// from it measures what has been drawn.
constexpr uint32_t kBlack = 0;

class Drawing : public DrawTest {};

TEST_F(Drawing, MappingTurnsCornerPixelsIntoWorldPointsAndBack) {
  // s is the sign of the x axis: mode 5 is mode 4 with the mirror bit added, and it flips x only.
  struct Case {
    int32_t mode;
    int32_t s;
  } cases[] = {{4, 1}, {5, -1}};
  const int32_t W = 200, H = 150, z = 1000, cx = 50000, cy = -20000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    const int32_t hdc = Surface(W, H);
    // View takes the zoom in world units per pixel, the width and height in pixels, the world
    // point at the centre, and the draw mode.
    ASSERT_EQ(G_OpenDC(hdc, View(z, W, H, cx, cy, c.mode)), 1);
    ASSERT_EQ(G_GetDC(), hdc);
    const int32_t px[4][2] = {{0, 0}, {W, 0}, {0, H}, {W, H}};
    for (const auto& p : px) {
      int32_t point[2] = {p[0], p[1]};
      ASSERT_EQ(G_DPtoLP(point), 1);
      // World y grows upwards while pixel y grows downwards, hence the minus in the next check.
      // Pixel (0, 0) gives x = 50000 - 100 * 1000 = -50000 in mode 4 and 150000 in mode 5, with y
      // = -20000 + 75 * 1000 = 55000 in both.
      EXPECT_EQ(point[0], cx + c.s * (p[0] - W / 2) * z);
      EXPECT_EQ(point[1], cy - (p[1] - H / 2) * z);
      rt::gdi::Point windows{p[0], p[1]};
      // The surface's own mapping must agree with the kernel's, because other tests here read
      // pixels through rt::gdi at world coordinates.
      ASSERT_EQ(rt::gdi::DPtoLP(G_GetDC(), &windows, 1), 1);
      EXPECT_EQ(windows.x, point[0]);
      EXPECT_EQ(windows.y, point[1]);
      ASSERT_EQ(rt::gdi::LPtoDP(hdc, &windows, 1), 1);
      EXPECT_EQ(windows.x, p[0]);
      EXPECT_EQ(windows.y, p[1]);
    }
    EXPECT_EQ(G_CloseDC(), 1);
  }
  // The loop has closed its last context, so the conversion is refused and the point keeps its
  // values.
  int32_t point[2] = {3, 4};
  EXPECT_EQ(G_DPtoLP(point), 0);
  EXPECT_EQ(point[0], 3);
}

TEST_F(Drawing, RefusesWithoutALiveSurfaceOrAContext) {
  const int32_t hdc = Surface(10, 10);
  // The three refusals are a handle that is no surface, a zoom of 0 and a width of 0. None of them
  // may leave a context open, which the zero results of G_CloseDC and G_GetDC confirm.
  EXPECT_EQ(G_OpenDC(9999, View(1, 10, 10)), 0);
  EXPECT_EQ(G_OpenDC(hdc, View(0, 10, 10)), 0);
  EXPECT_EQ(G_OpenDC(hdc, View(1, 0, 10)), 0);
  EXPECT_EQ(G_CloseDC(), 0);
  EXPECT_EQ(G_GetDC(), 0);
  EXPECT_EQ(G_Line(0, 0, 10, 10), 0);
  // The colour is kernel state, not part of a context, so setting it succeeds with no surface
  // open.
  EXPECT_EQ(G_SetColor(4), 1);
  EXPECT_EQ(CountNot(Pixels(hdc), kBlack), 0);
}

TEST_F(Drawing, EraseModeAfterDrawModeLeavesTheBackground) {
  BuildBoard();
  const int32_t hdc = Surface(300, 200);
  ASSERT_EQ(G_OpenDC(hdc, View(5000, 300, 200, 700000, 450000, 4)), 1);
  DrawBoard();
  G_SetColor(12);
  G_SetWidth(20000);
  G_Line(0, 0, 1400000, 900000);
  G_SetStyle(16);
  G_Circle(300000, 300000, 80000);
  EXPECT_GT(CountNot(Pixels(hdc), kBlack), 2000);
  // Mode 6 adds the erase bit to mode 4. Erasing paints the same shapes in the background colour,
  // so the second pass has to repeat the whole geometry; a shape left out or drawn thinner would
  // leave lit pixels behind.
  G_SetDrawMode(6);
  DrawBoard();
  G_SetColor(12);
  G_Line(0, 0, 1400000, 900000);
  G_Circle(300000, 300000, 80000);
  EXPECT_EQ(CountNot(Pixels(hdc), kBlack), 0);
}

TEST_F(Drawing, AMetafilePlayedTwiceRestoresEveryPixel) {
  BuildBoard();
  const int32_t view = Surface(300, 200);
  ASSERT_EQ(G_OpenDC(view, View(5000, 300, 200, 700000, 450000, 4)), 1);
  // 0x24 is the drawing bit 4 plus 0x20. With it the recorded shapes change the pixels beneath
  // them reversibly, which the second play below depends on.
  G_SetDrawMode(0x24);
  ASSERT_EQ(G_OpenMF(view), 1);
  // Recordings do not nest: a second open is refused, and the first goes on recording.
  EXPECT_EQ(G_OpenMF(view), 0);
  G_SetColor(223);
  G_SetStyle(16);
  G_Circle(500000, 400000, 200000);
  G_Circle(650000, 400000, 200000);  // overlaps the first
  G_SetColor(0);                     // black still changes pixels
  G_SetWidth(30000);
  G_Line(0, 0, 1400000, 900000);
  T_DrawAllTraceMask(0, 0);
  // Closing hands over a metafile handle that outlives the context and stays valid until
  // G_DeleteEnhMetaFile.
  const int32_t mf = G_CloseMF();
  ASSERT_GT(mf, 0);
  G_CloseDC();

  // The recording is kept in world coordinates, so it must also play on a view with another zoom,
  // size and centre, and on a mirrored one.
  struct Target {
    const char* what;
    ViewRecord view;
  } targets[] = {
      {"the recording view", View(5000, 300, 200, 700000, 450000, 4)},
      {"another zoom", View(3000, 240, 180, 600000, 420000, 4)},
      {"a mirrored view", View(5000, 300, 200, 700000, 450000, 5)},
  };
  for (const Target& t : targets) {
    SCOPED_TRACE(t.what);
    const int32_t hdc = Surface(t.view.width, t.view.height);
    ASSERT_EQ(G_OpenDC(hdc, t.view), 1);
    G_SetDrawMode(4);
    // The board is drawn first so that the plays have to restore a real picture; over plain black,
    // a play that simply erased would pass too.
    DrawBoard();
    const std::vector<uint32_t> before = Pixels(hdc);
    ASSERT_EQ(G_PlayEnhMetaFile(hdc, mf), 1);
    const std::vector<uint32_t> shown = Pixels(hdc);
    int changed = 0;
    // Each comparison adds 0 or 1. The threshold proves that the first play showed something,
    // without which the restored picture would mean nothing.
    for (size_t i = 0; i < before.size(); ++i) changed += before[i] != shown[i];
    EXPECT_GT(changed, 1000);
    ASSERT_EQ(G_PlayEnhMetaFile(hdc, mf), 1);
    EXPECT_EQ(Pixels(hdc), before);
    G_CloseDC();
  }
  // The handle dies with the first delete. Deleting it again or playing it is answered with 0.
  EXPECT_EQ(G_DeleteEnhMetaFile(mf), 1);
  EXPECT_EQ(G_DeleteEnhMetaFile(mf), 0);
  EXPECT_EQ(G_PlayEnhMetaFile(view, mf), 0);
}

TEST_F(Drawing, AnOverlayRecordedAroundTheOriginShowsOnAViewFarFromIt) {
  BuildBoard();
  const int32_t small = Surface(40, 40);
  // This view spans 40 * 100 = 4000 units around the origin, while the trace starts at x = 200000.
  // The recording must keep shapes that lie outside the view it is recorded on.
  ASSERT_EQ(G_OpenDC(small, View(100, 40, 40, 0, 0, 0x64)), 1);
  G_OpenMF(small);
  T_DrawAllTraceMask(1, 1);
  const int32_t mf = G_CloseMF();
  G_CloseDC();
  const int32_t hdc = Surface(300, 200);
  ASSERT_EQ(G_OpenDC(hdc, View(5000, 300, 200, 700000, 450000, 4)), 1);
  ASSERT_EQ(G_PlayEnhMetaFile(hdc, mf), 1);
  // The trace's first segment runs from U1 pin 1 (200000, 600000) to the bend point (700000, 600000).
  EXPECT_NE(rt::gdi::GetPixel(hdc, 450000, 600000), kBlack);
  ASSERT_EQ(G_PlayEnhMetaFile(hdc, mf), 1);
  EXPECT_EQ(CountNot(Pixels(hdc), kBlack), 0);
  G_DeleteEnhMetaFile(mf);
}

TEST_F(Drawing, TheGridDrawnTwiceRestoresEveryPixelAndReportsItsStep) {
  const int32_t hdc = Surface(200, 100);
  EXPECT_EQ(G_DrawGrid(0, 0, 200, 100, 2540, 1), 0);  // no context
  ASSERT_EQ(G_OpenDC(hdc, View(1000, 200, 100, 0, 0, 4)), 1);
  // A step of 0 could never be doubled up to a visible spacing, so it is refused before anything
  // is drawn.
  EXPECT_EQ(G_DrawGrid(0, 0, 200, 100, 0, 1), 0);
  EXPECT_EQ(CountNot(Pixels(hdc), kBlack), 0);
  // At 1000 units per pixel, 2540 is 2.54 pixels and 5080 is 5.08, both under 8; 10160 is 10.16
  // and is returned as the step used.
  EXPECT_EQ(G_DrawGrid(0, 0, 200, 100, 2540, 1), 10160);  // doubled until 8 pixels apart
  const int dots = CountNot(Pixels(hdc), kBlack);
  // A spacing of 10.16 pixels lies between 10 and 11, which bounds the dots: at least 18 * 9 = 162
  // and at most 21 * 11 = 231.
  EXPECT_GE(dots, (200 / 11) * (100 / 11));
  EXPECT_LE(dots, (200 / 10 + 1) * (100 / 10 + 1));
  // The world origin is a grid point whatever the step, so it is a dependable place to read the
  // dot colour.
  EXPECT_EQ(rt::gdi::GetPixel(hdc, 0, 0), 0xC0C0C0u);  // element 1: silver
  // Drawn again with the grid switched off, as the grid box takes it away.
  EXPECT_EQ(G_DrawGrid(0, 0, 200, 100, 2540, 0), 10160);
  EXPECT_EQ(CountNot(Pixels(hdc), kBlack), 0);
  static_cast<uint8_t*>(E_SysTable(1))[1] = 0;  // black dots show white
  G_DrawGrid(0, 0, 200, 100, 2540, 1);
  EXPECT_EQ(rt::gdi::GetPixel(hdc, 0, 0), 0xFFFFFFu);
  // The table is unchanged since the last call, so this second drawing takes the white dots away
  // again.
  G_DrawGrid(0, 0, 200, 100, 2540, 1);
  EXPECT_EQ(CountNot(Pixels(hdc), kBlack), 0);
}

TEST_F(Drawing, ColourCodesResolveThroughTheTablesAtDrawingTime) {
  ASSERT_EQ(DB_CreateDataBase("Colours", "MAINHIER", "MAINPAGE"), 1);
  const int32_t hdc = Surface(20, 20);
  ASSERT_EQ(G_OpenDC(hdc, View(1, 20, 20)), 1);
  // A line of no length with width 5 at zoom 1 leaves a blot around the origin, whose middle pixel
  // gives the resolved colour.
  auto drawn = [&](int32_t code) {
    G_SetColor(code);
    G_SetWidth(5);
    G_Line(0, 0, 0, 0);
    return rt::gdi::GetPixel(hdc, 0, 0);
  };
  // Both pointers lead into the kernel's live tables: writing through them changes later drawing
  // without another call.
  auto* palette = static_cast<uint32_t*>(E_SysTable(0));
  auto* elements = static_cast<uint8_t*>(E_SysTable(1));
  // Codes 0 to 31 index the palette directly and do not pass through the element table.
  for (int32_t code = 0; code < 32; ++code) EXPECT_EQ(drawn(code), palette[code]) << code;
  // Larger codes go through the element table. Adding 128 inverts the colour: 220 is 92 + 128, so
  // it gives the complement of what 92 gives. A negative code falls back to palette entry 0, and
  // 260 resolves like 4.
  struct Case {
    int32_t code;
    uint32_t colour;
  } cases[] = {
      {45, palette[8]},
      {61, palette[2]},
      {63, palette[0]},
      {66, palette[14]},
      {92, palette[15]},
      {93, palette[16]},
      {220, palette[15] ^ 0xFFFFFF},
      {223, palette[1] ^ 0xFFFFFF},
      {-5, palette[0]},
      {256 + 4, palette[4]},
  };
  for (const Case& c : cases) EXPECT_EQ(drawn(c.code), c.colour) << c.code;
  // Edits of the tables take effect at the next drawing.
  palette[4] = 0x123456;
  EXPECT_EQ(drawn(4), 0x123456u);
  // Element 2 now points at palette entry 4, edited just above. Code 66 is 64 + 2, so it picks up
  // the new colour.
  elements[2] = 4;
  EXPECT_EQ(drawn(66), 0x123456u);
  EXPECT_EQ(drawn(34), palette[7]);  // element 34, not 2
  elements[34] = 4;
  EXPECT_EQ(drawn(34), 0x123456u);
  // Inversion applies after both lookups: 34 leads to 0x123456, and 162 to its complement
  // 0xEDCBA9.
  EXPECT_EQ(drawn(34 + 128), 0x123456u ^ 0xFFFFFFu);
}

TEST_F(Drawing, ClosedShapesOfPatternTwoAreFilledWithTheBackground) {
  const int32_t hdc = Surface(40, 40);
  ASSERT_EQ(G_OpenDC(hdc, View(1, 40, 40)), 1);
  G_SetColor(12);
  G_SetStyle(16);
  // The arguments are a corner followed by width and height, so this square runs from -15 to 15 on
  // both axes. Its red fill gives the background fills below something to cover.
  G_Rectangle(-15, -15, 30, 30, 0);
  EXPECT_EQ(rt::gdi::GetPixel(hdc, 0, 0), 0x0000FFu);
  G_SetStyle(2);
  G_SetColor(223);
  G_Rectangle(-5, -5, 10, 10, 0);
  EXPECT_EQ(rt::gdi::GetPixel(hdc, 0, 0), kBlack);
  // The inner square ends at 5, so (10, 10) must keep the red of the outer one.
  EXPECT_EQ(rt::gdi::GetPixel(hdc, 10, 10), 0x0000FFu);
  G_Triangle(-12, -12, 12, -12, 0, 12);
  // The point (0, -6) lies inside the triangle but just below the inner square, so the triangle's
  // own fill must have turned it black.
  EXPECT_EQ(rt::gdi::GetPixel(hdc, 0, -6), kBlack);
}

TEST_F(Drawing, AKernelDrawKeepsTheSurfaceStateAndLogsItsNoteFirst) {
  BuildBoard();
  const int32_t hdc = Surface(300, 200);
  ASSERT_EQ(G_OpenDC(hdc, View(5000, 300, 200, 700000, 450000, 4)), 1);
  // A brush and raster operation that a kernel drawing would not choose. Finding them again
  // afterwards shows that the drawing put back the caller's state.
  const int32_t brush = rt::gdi::CreateSolidBrush(0x00FF00);
  rt::gdi::SelectObject(hdc, brush);
  rt::gdi::SetROP2(hdc, rt::gdi::R2_NOT);
  rt::gdi::EnableDrawLog(hdc, true);
  ASSERT_EQ(T_DrawAllRecords(1, 0), 1);
  ASSERT_EQ(L_DrawComponent(1), 1);
  EXPECT_EQ(rt::gdi::GetBrush(hdc).colour, 0x00FF00u);
  EXPECT_EQ(rt::gdi::GetROP2(hdc), rt::gdi::R2_NOT);
  const std::vector<rt::gdi::DrawLogRecord> log = rt::gdi::DrawLog(hdc);
  ASSERT_GE(log.size(), 5u);
  EXPECT_EQ(log[0].operation, "NOTE");
  EXPECT_EQ(log[0].text, "T_DrawAllRecords(1, 0)");
  EXPECT_EQ(log[1].operation, "POLYLINE");
  // The search starts after entry 0, the first call's note, so it finds the note that opens the
  // component drawing. The entries between the two notes belong to trace 1.
  const auto second =
      std::find_if(log.begin() + 1, log.end(), [](const auto& r) { return r.operation == "NOTE"; });
  ASSERT_NE(second, log.end());
  EXPECT_EQ(second->text, "L_DrawComponent(1)");
  // The trace has three segments, the arc among them, and each is logged as one polyline.
  EXPECT_EQ(std::count_if(log.begin() + 1, second, [](const auto& r) { return r.operation == "POLYLINE"; }),
            3);
  rt::gdi::EnableDrawLog(hdc, false);
  // The brush must be out of the surface before it is deleted, as GDI does not delete an object
  // that is still selected.
  rt::gdi::SelectObject(hdc, rt::gdi::GetStockObject(rt::gdi::WHITE_BRUSH));
  rt::gdi::DeleteObject(brush);
}

TEST_F(Drawing, DrawRecordsCountsSegmentsNotArcRecords) {
  BuildBoard();
  const int32_t hdc = Surface(300, 200);
  ASSERT_EQ(G_OpenDC(hdc, View(5000, 300, 200, 700000, 450000, 4)), 1);
  rt::gdi::EnableDrawLog(hdc, true);
  // Trace 1 has five records and three segments: straight, arc, straight. Starting at record 2 or
  // at the arc's own record 3 draws the arc. Count 5 from record 4 stops at the trace's end after
  // one segment, and record 5 is the end point, which starts none.
  struct Case {
    int32_t first, count;
    int segments;
    bool arcFirst;
  } cases[] = {{1, 1, 1, false}, {1, 2, 2, false}, {1, 3, 3, false}, {2, 1, 1, true},
               {3, 1, 1, true},  {4, 5, 1, false}, {5, 1, 0, false}, {1, 0, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << "," << c.count);
    // Without this the log would still hold the polylines of the earlier cases.
    rt::gdi::ClearDrawLog(hdc);
    ASSERT_EQ(T_DrawRecords(1, c.first, c.count), 1);
    const auto log = rt::gdi::DrawLog(hdc);
    std::vector<size_t> lines;
    for (const auto& r : log)
      if (r.operation == "POLYLINE") lines.push_back(r.logical.size());
    ASSERT_EQ(static_cast<int>(lines.size()), c.segments);
    if (c.segments > 0) {
      // A straight segment is logged with two points and an arc with more, so the point count
      // tells them apart.
      EXPECT_EQ(lines[0] > 2, c.arcFirst);
    }
  }
  // Record 5 was accepted with nothing to draw, but 6 is past the end and is refused, as is trace
  // number 7.
  EXPECT_EQ(T_DrawRecords(1, 6, 1), 0);
  EXPECT_EQ(T_DrawRecords(7, 1, 1), 0);
  rt::gdi::EnableDrawLog(hdc, false);
}

TEST_F(Drawing, HiddenLayersAreNotDrawnAndTheOutlineFollowsLayerZero) {
  BuildBoard();
  const int32_t hdc = Surface(300, 200);
  ASSERT_EQ(G_OpenDC(hdc, View(5000, 300, 200, 700000, 450000, 4)), 1);
  // Bit n of the mask shows layer n. The first case hides layers 2 and 29, the second only layer
  // 0. Each probe is a lambda without captures, so it converts to the plain function pointer.
  struct Case {
    const char* what;
    uint32_t shown;
    bool (*drawn)(int32_t hdc);
  } cases[] = {
      {"pads and traces of the copper layers", ~((1u << 2) | (1u << 29)),
       [](int32_t h) { return rt::gdi::GetPixel(h, 200000, 620000) != 0; }},
      {"outline", ~1u, [](int32_t h) { return rt::gdi::GetPixel(h, 1400000, 450000) != 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The probe is first checked with all layers shown. Only then does a dark pixel after the
    // second drawing speak for the hidden layer and not for a badly chosen point.
    ShowLayers(0xFFFFFFFFu);
    rt::gdi::ClearSurface(hdc, 0);
    DrawBoard();
    EXPECT_TRUE(c.drawn(hdc));
    ShowLayers(c.shown);
    rt::gdi::ClearSurface(hdc, 0);
    DrawBoard();
    EXPECT_FALSE(c.drawn(hdc));
  }
}

TEST_F(Drawing, AViewCopyRestoresThePicture) {
  BuildBoard();
  const int32_t hdc = Surface(300, 200);
  ASSERT_EQ(G_OpenDC(hdc, View(5000, 300, 200, 700000, 450000, 4)), 1);
  DrawBoard();
  const std::vector<uint32_t> picture = Pixels(hdc);
  // Starts at a value that is no handle, so the check below shows that the call has set it. Bitmap
  // and surface are returned separately and are both given back to G_DeleteObject.
  int32_t copyDC = -1;
  const int32_t copy = G_CopyView(0, hdc, copyDC);
  ASSERT_GT(copy, 0);
  ASSERT_GT(copyDC, 0);
  // White wipes out the picture, so the match that follows can come only from the copy.
  rt::gdi::ClearSurface(hdc, 0xFFFFFF);
  ASSERT_EQ(G_DispView(0, hdc, copy), 1);
  EXPECT_EQ(Pixels(hdc), picture);
  EXPECT_EQ(G_DeleteObject(copy, copyDC), 1);
  EXPECT_EQ(G_DispView(0, hdc, copy), 0);
  // A failed copy also resets the output handle, so no stale value from the earlier copy remains.
  EXPECT_EQ(G_CopyView(0, 9999, copyDC), 0);
  EXPECT_EQ(copyDC, 0);
}

TEST_F(Drawing, AFloodedBitmapPixelShowsAtItsWorldPointOnTheView) {
  BuildBoard();
  for (int32_t mirror : {0, 1}) {
    SCOPED_TRACE(mirror);
    // The board frame grown by 254,000 on every side, at the view's zoom.
    const int32_t z = 5000;
    // Integer division drops the part pixel: 1,908,000 / 5000 gives 381 and 1,408,000 / 5000 gives
    // 281.
    const int32_t bw = (1400000 + 2 * 254000) / z, bh = (900000 + 2 * 254000) / z;
    const int32_t bm = G_OpenBitmapDC(0, bw, bh);
    ASSERT_GT(bm, 0);
    ASSERT_EQ(G_OpenDC2(bm, View(z, bw, bh, 700000, 450000, 0x2C)), 1);
    G_SetColor(0);
    T_DrawAllRecords(-1, 0);
    G_CloseDC();
    const uint32_t red = 0x0000FF;
    const int32_t brush = rt::gdi::CreateSolidBrush(red);
    const int32_t old = rt::gdi::SelectObject(bm, brush);
    // The last argument 1 makes the fill spread over the white given here and stop at any other
    // colour, so the black lines drawn before it are its border.
    ASSERT_EQ(G_ExtFloodFill(bm, 300000, 300000, 0xFFFFFF, 1), 1);
    EXPECT_EQ(static_cast<uint32_t>(G_GetPixel(bm, 300000, 300000)), red);
    // This point is on the bitmap but beyond the board outline. Staying white shows that the
    // outline is closed and holds the fill in.
    EXPECT_EQ(static_cast<uint32_t>(G_GetPixel(bm, -200000, -200000)), 0xFFFFFFu);
    // A point off the bitmap gives the invalid marker and not a colour.
    EXPECT_EQ(static_cast<uint32_t>(G_GetPixel(bm, 90000000, 0)), KRN_CLR_INVALID);

    const int32_t hdc = Surface(300, 200);
    // The view's centre differs from the bitmap's, and one pass is mirrored. The red can appear at
    // the right points only if the copy is placed by world coordinates and not pixel by pixel.
    ASSERT_EQ(G_OpenDC(hdc, View(z, 300, 200, 650000, 420000, 4 | mirror)), 1);
    // The world rectangle runs from (0, 900000) to (1400000, 0), so the bitmap's margin around the
    // board is not copied.
    ASSERT_EQ(G_DrawBitmap(0, hdc, 0, 900000, 1400000, 0), 1);
    for (const auto& p : {std::pair{300000, 300000}, std::pair{1200000, 800000}})
      EXPECT_EQ(rt::gdi::GetPixel(hdc, p.first, p.second), red) << p.first;
    EXPECT_EQ(rt::gdi::GetPixel(hdc, -50000, 300000), kBlack);  // outside the rectangle
    G_CloseDC();
    // The earlier brush goes back first, so that the red one is no longer selected when it is
    // deleted.
    rt::gdi::SelectObject(bm, old);
    rt::gdi::DeleteObject(brush);
    EXPECT_EQ(G_DeleteBitmapDC(bm), 1);
    EXPECT_EQ(G_DeleteBitmapDC(bm), 0);
  }
  EXPECT_EQ(G_OpenBitmapDC(0, 40000, 10), 0);
}

TEST_F(Drawing, TheFixtureBoardIsKeptAsAPicture) {
  BuildBoard();
  const int32_t hdc = Surface(760, 500);
  // At 2000 units per pixel the surface spans 1,520,000 by 1,000,000 units, which holds the
  // 1,400,000 by 900,000 board with a margin.
  ASSERT_EQ(G_OpenDC(hdc, View(2000, 760, 500, 700000, 450000, 4)), 1);
  G_DrawGrid(0, 0, 760, 500, 100000, 1);
  DrawBoard();
  N_DrawAllNodes(0);
  EXPECT_GT(CountNot(Pixels(hdc), kBlack), 5000);
  const std::filesystem::path dir = std::filesystem::path(QRT_BINARY_DIR) / "artifacts";
  // The folder may not exist on a first run; if it already does, the call changes nothing.
  std::filesystem::create_directories(dir);
  EXPECT_EQ(rt::gdi::WritePng(hdc, (dir / "kernel_fixture_board.png").string()), 1);
}

}  // namespace

namespace {

TEST_F(Drawing, APagesWiringIsDrawnByItsPseudoIdWhileAnotherPageIsCurrent) {
  LoadFixture();  // wire 1 on page 1: (0, 0) to (1000, 0) to (1000, 1000)
  ASSERT_EQ(DB_SetCurPage(2), 1);
  const int32_t hdc = Surface(60, 60);
  ASSERT_EQ(G_OpenDC(hdc, View(50, 60, 60, 500, 500, 4)), 1);
  G_SetColor(12);
  // The call succeeds although page 1's wire is not drawn: a plain id refers to the current page,
  // now page 2.
  ASSERT_EQ(B_DrawAllRecords(1, 0), 1);
  EXPECT_EQ(CountNot(Pixels(hdc), kBlack), 0);  // not the current page
  // The pseudo id -101 reaches page 1's wiring without changing the current page.
  ASSERT_EQ(B_DrawAllRecords(-101, 1), 1);
  EXPECT_EQ(rt::gdi::GetPixel(hdc, 500, 0), 0x0000FFu);
  EXPECT_EQ(rt::gdi::GetPixel(hdc, 1000, 500), 0x0000FFu);
  const std::vector<uint32_t> px = Pixels(hdc);
  // Pixel i is in column i % 60 and row i / 60. World x = 1000 falls in column 30 + 500 / 50 = 40,
  // and y = 0 in row 30 + 500 / 50 = 40, so the two wire segments may light only that column and
  // that row.
  for (int32_t i = 0; i < 60 * 60; ++i)  // only on the two lines
    if (px[i] != kBlack) {
      EXPECT_TRUE(i % 60 == 40 || i / 60 == 40) << i;
    }
}

}  // namespace

namespace {

// Relief items (status 0, byte 0xBF) and a pad stack's name text (status 2)
// are not part of the pad; I_DrawItem draws a relief item whatever the layers.
TEST_F(Drawing, PadsAreDrawnFromTheirPadItemsOnly) {
  BuildBoard();
  const int32_t pad = OM_Object(S_SymbolPadStackMap(1), 1);
  ItemRecord relief;
  relief.kind = KRN_ITEM_CIRCLE;
  relief.status = 0;
  relief.layerByte = 0xBF;
  relief.width = 8000;
  relief.shape1 = 100000;
  ASSERT_NE(OA_Add(S_PadStackItemArray(pad), I_MakeItem(relief)), 0);
  ASSERT_NE(OA_Add(S_PadStackItemArray(pad), I_MakeText(0, -90000, 0, 5000, 5000, "PAD", 2, 98, 2000)), 0);
  const int32_t hdc = Surface(300, 200);
  ASSERT_EQ(G_OpenDC(hdc, View(5000, 300, 200, 700000, 450000, 4)), 1);
  ASSERT_EQ(L_DrawComponent(1), 1);
  // The ring has radius 100000 and U1's pad is at (200000, 600000). At 45 degrees both offsets are
  // 100000 / 1.41421 = 70711, which gives this point.
  EXPECT_EQ(rt::gdi::GetPixel(hdc, 270711, 670711), kBlack);  // where U1's relief ring would be
  EXPECT_NE(rt::gdi::GetPixel(hdc, 200000, 600000), kBlack);  // the pad
  ShowLayers(1u << 2);
  rt::gdi::ClearSurface(hdc, 0);
  // Items are stored relative to their component. Drawing one on its own therefore needs the
  // location set first, here to that of U1's pad.
  S_SetCompLocation(200000, 600000, 0, 0);
  ASSERT_EQ(I_DrawItem(OA_Object(S_PadStackItemArray(pad), 3)), 1);
  EXPECT_EQ(rt::gdi::GetPixel(hdc, 270711, 670711), 0xFFFFFFu);  // code 0xBF: element 63 inverted
  // The location is shared kernel state; left as it was, it would shift items drawn later.
  S_SetCompLocation(0, 0, 0, 0);
}

// A component's pads and package are shown as their films plot them: an
// open circle of a pad stack is a ring; a surface pad's mask item shows on
// the mask layer (its copper only on layer 2); package texts marked drawn
// (bit 1) show, the name suggestion (bit 2) does not.
TEST_F(Drawing, PadsAndPackageTextsAreShownAsTheFilmsPlotThem) {
  BuildBoard();
  const PadPackage smd = MakeDrilledPadPackage(0, "SMD", 0, {{0, 0}}, KRN_ITEM_RECTANGLE, 100000, 60000);
  ASSERT_NE(smd.symbol, 0);
  // The layer byte is 96 plus the layer number: 98 is layer 2, 97 layer 1 and 125 layer 29.
  ItemRecord ring = MakeItemRecord(KRN_ITEM_CIRCLE, 0, 0, 96 + 2, 0, 150000, 0);
  ring.status = KRN_PAD_ITEM;
  ring.width = 10000;
  ItemRecord mask = MakeItemRecord(KRN_ITEM_RECTANGLE, -70000, -50000, 96 + 1, 0, 140000, 100000);
  mask.status = KRN_PAD_ITEM;
  mask.style = KRN_ITEM_FILLED;
  ItemRecord under = MakeItemRecord(KRN_ITEM_CIRCLE, 300000, 0, 96 + 29, 0, 40000, 0);
  under.status = KRN_PAD_ITEM;
  under.style = KRN_ITEM_FILLED;
  for (const ItemRecord& r : {ring, mask, under})
    ASSERT_NE(OA_Add(S_PadStackItemArray(smd.stack), I_MakeItem(r)), 0);
  constexpr int32_t x = 500000, y = 250000;
  ASSERT_EQ(L_CreateComponent(0, "U3", 1, 0, smd.symbol, 1, x, y, 0), 3);
  // The two texts differ in position and in their status, 1 and 2, so the status alone decides
  // which of them shows.
  ASSERT_NE(OA_Add(S_SymbolItemArray(1), I_MakeText(80000, 20000, 0, 40000, 40000, "HH", 1, 96, 8000)), 0);
  ASSERT_NE(OA_Add(S_SymbolItemArray(1), I_MakeText(80000, -70000, 0, 40000, 40000, "HH", 2, 96, 8000)), 0);

  const int32_t hdc = Surface(300, 200);
  ASSERT_EQ(G_OpenDC(hdc, View(5000, 300, 200, 700000, 450000, 4)), 1);
  // Clears before drawing, so that each probe sees only the layers named in the mask.
  const auto drawn = [hdc](uint32_t layers) {
    ShowLayers(layers);
    rt::gdi::ClearSurface(hdc, 0);
    EXPECT_EQ(L_DrawAllComponents(0), 1);
  };
  const auto lit = [hdc](int32_t px, int32_t py) { return rt::gdi::GetPixel(hdc, px, py) != kBlack; };
  // Lit pixels of U1's package between two corners of its own.
  const auto litIn = [&](int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    int n = 0;
    // Steps of 5000 units equal one pixel at this zoom, so the scan visits each pixel of the
    // rectangle about once.
    for (int32_t py = y1; py <= y2; py += 5000)
      for (int32_t px = x1; px <= x2; px += 5000) n += lit(200000 + px, 600000 + py) ? 1 : 0;
    return n;
  };
  drawn(1u << 2);
  EXPECT_TRUE(lit(x, y));
  // x + 100000 lies between the copper pad, which ends at 50000, and the ring at 150000. It would
  // be lit if the open circle were filled.
  EXPECT_FALSE(lit(x + 100000, y));  // inside the ring
  EXPECT_TRUE(lit(x + 150000, y));
  drawn(1u << 1);
  // The mask item reaches 70000 by 50000 from the centre and the copper only 50000 by 30000, so
  // this point can be lit only by the mask.
  EXPECT_TRUE(lit(x + 60000, y + 40000));
  EXPECT_FALSE(lit(x + 150000, y));
  drawn(1u << 29);
  EXPECT_FALSE(lit(x + 300000, y));
  EXPECT_FALSE(lit(x, y));
  drawn(1u << 0);
  EXPECT_GT(litIn(80000, 20000, 180000, 60000), 10);
  EXPECT_EQ(litIn(80000, -70000, 180000, -30000), 0);
}

TEST_F(Drawing, CursorsAndThickPensKeepTheirProtocol) {
  const int32_t cross = G_SelectCur(1), box = G_SelectCur(2);
  EXPECT_GT(cross, 0);
  EXPECT_GT(box, 0);
  EXPECT_NE(cross, box);
  // Selecting a cursor again gives the same handle, so the kernel keeps its cursors. That fits
  // G_DelCur answering 0 for one of them, and an unknown number gives 0 as well.
  EXPECT_EQ(G_SelectCur(1), cross);
  EXPECT_EQ(G_SelectCur(3), 0);
  EXPECT_EQ(G_DelCur(cross), 0);
  const int32_t hdc = Surface(40, 40);
  ASSERT_EQ(G_OpenDC(hdc, View(10, 40, 40)), 1);
  // Empties the pen store first, so the count below covers only the pens made here.
  EXPECT_EQ(G_FreeThickPen(0, 0), 1);
  G_SetWidth(50);  // 5 pixels
  // The repeated colour 4 must reuse its pen, so three lines make two pens. The thin line after
  // them adds none.
  for (int32_t colour : {4, 4, 12}) {
    G_SetColor(colour);
    G_Line(0, 0, 100, 0);
  }
  G_SetWidth(1);
  G_Line(0, 0, 100, 100);
  EXPECT_EQ(G_GetThickPens(), 2);
  EXPECT_EQ(G_FreeThickPen(0, 0), 1);
  EXPECT_EQ(G_GetThickPens(), 0);
}

}  // namespace

namespace {

TEST_F(Drawing, ANewContextDrawsTextsUnmirroredAndScreenCopiesGoToTheClipboard) {
  const int32_t plain = Surface(80, 40), after = Surface(80, 40);
  G_SetTextMode(0, 2, 2);
  ASSERT_EQ(G_OpenDC(plain, View(1, 80, 40)), 1);
  ASSERT_EQ(G_Text(-30, -5, "FL"), 1);
  G_CloseDC();
  // Set before the context opens, the mirror has to be dropped by G_OpenDC; that is why the second
  // text equals the first.
  G_SetTextMirror(-1);
  ASSERT_EQ(G_OpenDC(after, View(1, 80, 40)), 1);
  ASSERT_EQ(G_Text(-30, -5, "FL"), 1);
  EXPECT_GT(CountNot(Pixels(plain), kBlack), 20);
  EXPECT_EQ(Pixels(after), Pixels(plain));
  // The same call with the context already open does take effect, so the picture must now differ.
  G_SetTextMirror(-1);
  rt::gdi::ClearSurface(after, 0);
  G_Text(-30, -5, "FL");
  EXPECT_NE(Pixels(after), Pixels(plain));
  G_CloseDC();

  // The screen: one window showing the plain text at (100, 50).
  const auto previous = rt::gdi::SetScreenComposer([plain] {
    return std::vector<rt::gdi::ScreenWindow>{{{100, 50, 180, 90}, {0, 0, 1024, 768}, 0, plain, {}}};
  });
  // Left and right are both 100, so the area has no width and nothing is copied.
  EXPECT_EQ(G_CopyScreen(0, 100, 50, 100, 90), 0);  // empty
  ASSERT_EQ(G_CopyScreen(0, 100, 50, 180, 90), 1);
  const rt::Picture picture = rt::Clipboard().GetData(8);
  EXPECT_EQ(picture.WidthPx(), 80);
  EXPECT_EQ(picture.HeightPx(), 40);
  EXPECT_EQ(picture.Pixels(), Pixels(plain));
  EXPECT_TRUE(rt::Clipboard().GetFormat(2));
  rt::gdi::SetScreenComposer(previous);
}

}  // namespace

// Widths, gaps and radii at the ends of the 32-bit range are computed in 64
// bits and held to the plane: a grown item of gap 2^30 and more, a circle of
// radius -2^31, draw without overflow and cover the view.
TEST_F(Drawing, ExtremeGapsAndRadiiAreHeldToThePlane) {
  ASSERT_TRUE(NewDesign());
  const int32_t hdc = Surface(60, 40);
  ASSERT_EQ(G_OpenDC(hdc, View(5000, 60, 40)), 1);
  ASSERT_EQ(G_SetDrawMode(KRN_DRAW_DRAW | KRN_DRAW_GROWN), 1);
  for (const uint8_t style : {uint8_t{0}, uint8_t{KRN_ITEM_FILLED}}) {
    // The width is INT32_MAX, so adding even the smaller gap of 2^30 leaves the 32-bit range.
    for (const int32_t gap : {1 << 30, INT32_MAX}) {
      ItemRecord circle = MakeItemRecord(KRN_ITEM_CIRCLE, 0, 0, 1, 0, 1000, 0);
      circle.style = style;
      circle.width = INT32_MAX;
      circle.gap = gap;
      const int32_t item = I_MakeItem(circle);
      ASSERT_NE(item, 0);
      EXPECT_EQ(I_DrawItem(item), 1);
    }
  }
  ASSERT_EQ(G_SetDrawMode(KRN_DRAW_DRAW), 1);
  G_SetStyle(KRN_STYLE_FILLED);
  rt::gdi::ClearSurface(hdc, 0);
  // The radius -2^31 has no positive counterpart in 32 bits, so it cannot simply be negated there.
  EXPECT_EQ(G_Circle(0, 0, INT32_MIN), 1);
  // All 2400 pixels must be lit: a radius that wrapped to something small or was dropped would
  // leave black ones.
  EXPECT_EQ(CountNot(Pixels(hdc), kBlack), 60 * 40);
}

// A film gap grows an item's grown drawing as its own gap would, while the
// item keeps its gap; dropped, the drawing is the item's own again.
TEST_F(Drawing, AFilmGapGrowsTheDrawingAndLeavesTheItemsGap) {
  ASSERT_TRUE(NewDesign());
  const int32_t hdc = Surface(60, 40);
  ASSERT_EQ(G_OpenDC(hdc, View(1000, 60, 40)), 1);
  ASSERT_EQ(G_SetDrawMode(KRN_DRAW_DRAW | KRN_DRAW_GROWN), 1);
  ItemRecord disc = MakeItemRecord(KRN_ITEM_CIRCLE, 0, 0, 1, 0, 4000, 0);
  disc.style = KRN_ITEM_FILLED;
  // At 1000 units per pixel, gaps of 1000 and 6000 differ by five pixels of growth, enough to give
  // clearly different pictures.
  disc.gap = 1000;
  const int32_t own = I_MakeItem(disc);
  disc.gap = 6000;
  const int32_t wider = I_MakeItem(disc);
  ASSERT_NE(own, 0);
  ASSERT_NE(wider, 0);
  const auto drawn = [&](int32_t item) {
    rt::gdi::ClearSurface(hdc, 0);
    EXPECT_EQ(I_DrawItem(item), 1);
    return Pixels(hdc);
  };
  const std::vector<uint32_t> ownPicture = drawn(own), widerPicture = drawn(wider);
  // If the two pictures were equal, the comparison after I_SetFilmGap would hold even if the film
  // gap did nothing.
  ASSERT_NE(ownPicture, widerPicture);

  EXPECT_EQ(I_SetFilmGap(own, 6000), 1);
  ItemRecord r;
  // Reading the item back shows its stored gap untouched, while I_FilmGap reports the gap in
  // force.
  ASSERT_NE(I_ReadItem(own, r), 0);
  EXPECT_EQ(r.gap, 1000);
  EXPECT_EQ(I_FilmGap(own), 6000);
  EXPECT_EQ(drawn(own), widerPicture);

  // A gap of -1 drops the film gap, so I_FilmGap falls back to the item's own 1000.
  EXPECT_EQ(I_SetFilmGap(own, -1), 1);
  EXPECT_EQ(I_FilmGap(own), 1000);
  EXPECT_EQ(drawn(own), ownPicture);
  EXPECT_EQ(I_SetFilmGap(0, 500), 0);
}
