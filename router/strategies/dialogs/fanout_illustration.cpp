/*
 * Paints a small dimensioned drawing of a pad, its trace and via, and two further via positions,
 * and returns it as a picture. The shapes go onto a memory surface from back to front, each
 * covering what lies beneath, so the order of the calls matters. The positions come from the
 * shared layout constants and the mark table.
 */
#include "router/strategies/dialogs/fanout_illustration.h"

#include <vector>

#include "platform/runtime/surface/surface.h"

namespace layrt {

namespace {

namespace g = rt::gdi;

constexpr g::COLORREF kPaper = 0xFFFFFF;
constexpr g::COLORREF kCopper = 0x1E28C8;
constexpr g::COLORREF kOutline = 0x404040;
constexpr g::COLORREF kMarkColour = 0xC83C00;
constexpr g::COLORREF kExtension = 0x909090;
constexpr int32_t kPadTop = kFanoutLineY - 14, kPadBottom = kFanoutLineY + 14, kPadLeft = 8;
// The trace width stays even because half of it goes to each side of the line: 7 would draw as 6.
constexpr int32_t kTraceWidth = 6, kHoleRadius = 3, kRingWidth = 2, kArrowLength = 6, kArrowHalf = 3;

void UsePen(g::HDC dc, g::COLORREF colour, int32_t width) {
  g::SetPen(dc, g::Pen{colour, width, g::PS_SOLID, g::PenCap::Flat});
}

void Disc(g::HDC dc, int32_t x, int32_t y, int32_t r, g::COLORREF colour) {
  // A pen of the fill's own colour keeps the rim from showing as a separate outline.
  UsePen(dc, colour, 1);
  g::SetBrush(dc, g::Brush{colour, false});
  g::Circle(dc, x, y, r);
}

// An outlined via position: a ring, hollow inside.
void Ring(g::HDC dc, int32_t x, int32_t y) {
  Disc(dc, x, y, kFanoutViaRadius, kOutline);
  Disc(dc, x, y, kFanoutViaRadius - kRingWidth, kPaper);
}

// A filled arrowhead with its tip at (x, y), pointing along (dx, dy).
void Arrowhead(g::HDC dc, int32_t x, int32_t y, int32_t dx, int32_t dy) {
  // Swapping dx and dy gives the direction across the arrow, which holds only along an axis. For
  // (1, 0) the base corners are (x - 6, y + 3) and (x - 6, y - 3).
  const int32_t bx = x - dx * kArrowLength, by = y - dy * kArrowLength;
  const g::Point head[3] = {
      {x, y}, {bx + dy * kArrowHalf, by + dx * kArrowHalf}, {bx - dy * kArrowHalf, by - dx * kArrowHalf}};
  UsePen(dc, kMarkColour, 1);
  g::SetBrush(dc, g::Brush{kMarkColour, false});
  g::Polygon(dc, head, 3);
}

void Mark(g::HDC dc, const FanoutMark& m) {
  // The ends must run left to right or top to bottom; reversed ends give 0 for both steps, and
  // each arrowhead shrinks to a point.
  const int32_t dx = m.x2 > m.x1 ? 1 : 0, dy = m.y2 > m.y1 ? 1 : 0;
  UsePen(dc, kMarkColour, 1);
  g::Line(dc, m.x1, m.y1, m.x2, m.y2);
  Arrowhead(dc, m.x1, m.y1, -dx, -dy);
  Arrowhead(dc, m.x2, m.y2, dx, dy);
}

// A thin line from what a mark measures to a little beyond the mark.
void Extension(g::HDC dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  UsePen(dc, kExtension, 1);
  g::Line(dc, x1, y1, x2, y2);
}

}  // namespace

rt::Picture DrawFanoutIllustration() {
  const g::HDC dc = g::CreateMemorySurface(kFanoutPictureWidth, kFanoutPictureHeight, kPaper);
  const FanoutMark& min = kFanoutMarks[kMinMark];
  const FanoutMark& max = kFanoutMarks[kMaxMark];
  const FanoutMark& dev = kFanoutMarks[kDevMark];
  // Min is measured from the pad edge to the near via's centre, max from the same edge to the far
  // centres, dev between the heights of the two far positions.
  Extension(dc, kFanoutPadEdge, kPadTop, kFanoutPadEdge, min.y1 - 5);
  Extension(dc, kFanoutViaX, kFanoutLineY - kFanoutViaRadius, kFanoutViaX, min.y1 - 5);
  Extension(dc, kFanoutPadEdge, kPadBottom, kFanoutPadEdge, max.y1 + 5);
  Extension(dc, kFanoutFarX, kFanoutSideY + kFanoutViaRadius, kFanoutFarX, max.y1 + 5);
  Extension(dc, kFanoutFarX - kFanoutViaRadius, kFanoutLineY, dev.x1 - 5, kFanoutLineY);
  Extension(dc, kFanoutFarX - kFanoutViaRadius, kFanoutSideY, dev.x1 - 5, kFanoutSideY);

  g::FillRect(dc, g::Rect{kPadLeft, kPadTop, kFanoutPadEdge, kPadBottom}, kCopper);
  g::FillRect(
      dc,
      g::Rect{kFanoutPadEdge, kFanoutLineY - kTraceWidth / 2, kFanoutViaX, kFanoutLineY + kTraceWidth / 2},
      kCopper);
  // The disc hides the trace's square end, which reaches the via's centre, and the hole is then
  // cut by painting paper over the copper.
  Disc(dc, kFanoutViaX, kFanoutLineY, kFanoutViaRadius, kCopper);
  Disc(dc, kFanoutViaX, kFanoutLineY, kHoleRadius, kPaper);
  Ring(dc, kFanoutFarX, kFanoutLineY);
  Ring(dc, kFanoutFarX, kFanoutSideY);
  for (const FanoutMark& m : kFanoutMarks) Mark(dc, m);

  // The pixels are taken out before the surface goes, and the surface is deleted ahead of the test
  // so that a failed read frees it too.
  std::optional<g::Image> image = g::SurfaceImage(dc);
  g::DeleteSurface(dc);
  if (!image) return rt::Picture();
  return rt::Picture::FromPixels(image->width, image->height, std::move(image->pixels));
}

}  // namespace layrt
