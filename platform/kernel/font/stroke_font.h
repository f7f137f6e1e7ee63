// The kernel's stroke font: the one font of texts on the board. The view
// draws it, the Gerber writer plots it and the clearance check checks it,
// all from the strokes computed here.
//
// Metrics. A text with size words (a, b) is a row of cells, one per byte of
// the text (also a byte without strokes), each 6a wide and 6b high. In the
// text's own frame (u along the baseline from the anchor, v up) the glyph
// point (hx, hy) of the cell i (from 0), in Hershey units with y down, is
//   u = (i + 1/2) * 6a + hx * 6a / 24,   v = (9 - hy) * 6b / 21,
// so the baseline is Hershey y 9, capitals are 6b high, descenders reach 2b
// below the baseline, and the box (0, 0)..(n * 6a, 6b) holds the text.
//
// Placement. Unmirrored, the frame point (u, v) goes to
// anchor + R(rotation) * (u, v), R turning counter-clockwise with y up.
// Mirrored, the unmirrored text is reflected in the horizontal line through
// the anchor: anchor + (X, -Y) with (X, Y) = R(rotation) * (u, v), so the
// baseline runs at minus the rotation. Quarter turns are exact; board points
// are rounded to the nearest integer, halves to the even one, and kept in the
// int32_t range.
//
// Glyphs: the Hershey Roman simplex font for the codes 32..126 (the generated
// table below), a diameter sign at code 20 and a degree sign at code 176.
// Every other byte has no strokes.
//
// The functions keep no state, need no design, no drawing context and no
// other kernel part. What the kernel builds on them:
// - G_GetTextSize(a, b, n, size): TextSize(a, b, n);
// - G_Text and the draws of text items: TextStrokes, each polyline drawn
//   with round ends at the stroke width;
// - G_EnumerateText: TextStrokes, then PenRecords when there are any strokes
//   (no strokes: no file object, result 0);
// - frames and covers of texts: TextBox with the text's byte count.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace krn::font {

// A board point in database units.
struct Point {
  int32_t x = 0;
  int32_t y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// Where and how a text sits on the board.
struct Placement {
  int32_t x = 0, y = 0;   // anchor: left end of the baseline
  int32_t rotation = 0;   // MilliDegree; any value, taken modulo 360,000
  int32_t a = 0, b = 0;   // size words: cells are 6a wide, 6b high
  bool mirrored = false;  // reflected in the horizontal line through the anchor
};

// Width and height of a text of n cells.
struct Size {
  int32_t width = 0;
  int32_t height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

// (n * 6a, 6b); width 0 for n <= 0. Values beyond the int32_t range are
// held at its ends. The size does not depend on the characters.
Size TextSize(int32_t a, int32_t b, int32_t n);

// The corners (0, 0), (n * 6a, 0), (n * 6a, 6b), (0, 6b) of the box of a
// text of n cells, placed on the board in that order (n <= 0: width 0).
std::array<Point, 4> TextBox(const Placement& placement, int32_t n);

using Polyline = std::vector<Point>;

// The text's strokes on the board: for each byte in order, each of its
// glyph's polylines in table order. Empty when the text has no strokes
// (empty, blanks only, or only bytes without glyphs). A caller holding a
// C string passes `text ? text : ""`: a null text is the empty one.
std::vector<Polyline> TextStrokes(const Placement& placement, std::string_view text);

// Pen records as the readers of a stroked text take them: 12 bytes each,
// pen byte (0 move, 1 draw), three zero bytes, x and y as little-endian
// int32_t. Per polyline one move to its first point and one draw to each
// following point, so the stream starts with a move.
inline constexpr int32_t kPenRecordSize = 12;
std::vector<uint8_t> PenRecords(const std::vector<Polyline>& strokes);

// A glyph in Hershey units (y down), for checks and previews.
struct GlyphPoint {
  double x = 0;
  double y = 0;
};
struct Glyph {
  std::vector<std::vector<GlyphPoint>> strokes;  // empty: no strokes
};
const Glyph& GlyphOf(unsigned char code);

// Layout of the generated table (stroke_font_table.cpp, written by
// tools/make_stroke_font.py; do not edit it by hand).
namespace table {
struct TablePoint {
  int8_t x, y;
};
struct TableStroke {
  uint16_t first;  // index into kPoints
  uint16_t count;
};
struct TableGlyph {
  int8_t left, right;  // the font's bounds, kept for reference
  uint16_t first;      // index into kStrokes
  uint16_t count;
};
inline constexpr int kFirstCode = 32;
inline constexpr int kGlyphCount = 95;  // codes 32..126
extern const TablePoint kPoints[];
extern const TableStroke kStrokes[];
extern const TableGlyph kGlyphs[kGlyphCount];
extern const int32_t kPointCount;
extern const int32_t kStrokeCount;
}  // namespace table

}  // namespace krn::font
