/*
 * Turns text into line strokes on the board, using one set of 256 glyphs that is built from the
 * table on first use and not changed after that. TextStrokes places each glyph point in its text
 * cell and sends it through a Mapper, which rotates, mirrors, shifts and rounds it. TextBox sends
 * the box corners through the same mapping, so both follow one placement. PenRecords packs
 * finished polylines into bytes. Coordinates stay in double until the last step, where Saturate
 * brings them into int32_t.
 */
#include "platform/kernel/font/stroke_font.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace krn::font {
namespace {

constexpr int32_t kFullTurn = 360000;

// A closed regular polygon of `corners` corners about (cx, cy), Hershey units.
std::vector<GlyphPoint> RegularPolygon(double cx, double cy, double radius, int corners) {
  std::vector<GlyphPoint> ring;
  for (int k = 0; k <= corners; ++k) {
    // The remainder makes the last point repeat the first exactly, with no rounding gap: 16
    // corners give 17 points, and k = 16 has the angle of k = 0.
    const double t = 2 * std::numbers::pi * (k % corners) / corners;
    ring.push_back({cx + radius * std::cos(t), cy + radius * std::sin(t)});
  }
  return ring;
}

std::array<Glyph, 256> BuildGlyphs() {
  std::array<Glyph, 256> glyphs;
  for (int g = 0; g < table::kGlyphCount; ++g) {
    const table::TableGlyph& entry = table::kGlyphs[g];
    Glyph& glyph = glyphs[table::kFirstCode + g];
    for (int s = entry.first; s < entry.first + entry.count && s < table::kStrokeCount; ++s) {
      const table::TableStroke& stroke = table::kStrokes[s];
      std::vector<GlyphPoint> line;
      for (int p = stroke.first; p < stroke.first + stroke.count && p < table::kPointCount; ++p)
        line.push_back({double(table::kPoints[p].x), double(table::kPoints[p].y)});
      glyph.strokes.push_back(std::move(line));
    }
  }
  // Diameter sign, written before "(unit)" in drill legends.
  glyphs[20].strokes = {RegularPolygon(0, -2, 7, 16), {{-9, 7}, {9, -11}}};
  // Degree sign.
  glyphs[176].strokes = {RegularPolygon(0, -10, 3, 12)};
  return glyphs;
}

int32_t Saturate(double v) {
  // Written as a negated comparison so that NaN also ends here. Both limits are tested before the
  // cast, which is undefined for a value out of range.
  if (!(v > std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(v);
}

// Rounds to the nearest integer, halves to the even one (the default
// rounding mode), held in the int32_t range.
int32_t Round(double v) { return Saturate(std::nearbyint(v)); }

// Maps frame points (u, v) to the board under a placement.
class Mapper {
 public:
  explicit Mapper(const Placement& p) : x_(p.x), y_(p.y), mirrored_(p.mirrored) {
    int32_t r = p.rotation % kFullTurn;
    // The remainder keeps the sign of the rotation: -90000 becomes 270000 and so still meets its
    // exact case below.
    if (r < 0) r += kFullTurn;
    switch (r) {  // quarter turns exact
      case 0:
        cos_ = 1;
        sin_ = 0;
        break;
      case 90000:
        cos_ = 0;
        sin_ = 1;
        break;
      case 180000:
        cos_ = -1;
        sin_ = 0;
        break;
      case 270000:
        cos_ = 0;
        sin_ = -1;
        break;
      default: {
        const double t = r * (std::numbers::pi / 180000.0);
        cos_ = std::cos(t);
        sin_ = std::sin(t);
      }
    }
  }

  // Mirroring comes after the rotation and flips only the y offset. With the anchor (100, 200) and
  // rotation 90000, (10, 0) goes to (100, 210), or mirrored to (100, 190).
  Point operator()(double u, double v) const {
    const double dx = u * cos_ - v * sin_;
    const double dy = u * sin_ + v * cos_;
    return {Round(x_ + dx), Round(mirrored_ ? y_ - dy : y_ + dy)};
  }

 private:
  double x_, y_;
  bool mirrored_;
  double cos_ = 1, sin_ = 0;
};

void PutInt32(std::vector<uint8_t>& out, int32_t value) {
  // Shifting the unsigned bits gives the same byte order on every machine: 258 becomes 2, 1, 0, 0.
  const auto bits = static_cast<uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(bits >> shift));
}

void PutRecord(std::vector<uint8_t>& out, uint8_t pen, const Point& p) {
  out.push_back(pen);
  out.insert(out.end(), 3, 0);
  PutInt32(out, p.x);
  PutInt32(out, p.y);
}

}  // namespace

const Glyph& GlyphOf(unsigned char code) {
  static const std::array<Glyph, 256> glyphs = BuildGlyphs();
  return glyphs[code];
}

Size TextSize(int32_t a, int32_t b, int32_t n) {
  // Multiplied as double, since the product can pass the int32_t range: n = 1000 and a = 1000000
  // give 6e9, which is held at 2147483647.
  const double width = n > 0 ? double(n) * 6.0 * a : 0.0;
  return {Saturate(width), Saturate(6.0 * b)};
}

std::array<Point, 4> TextBox(const Placement& placement, int32_t n) {
  const double width = n > 0 ? double(n) * 6.0 * placement.a : 0.0;
  const double height = 6.0 * placement.b;
  const Mapper map(placement);
  return {map(0, 0), map(width, 0), map(width, height), map(0, height)};
}

std::vector<Polyline> TextStrokes(const Placement& placement, std::string_view text) {
  std::vector<Polyline> strokes;
  const Mapper map(placement);
  const double cell = 6.0 * placement.a;
  const double rise = 6.0 * placement.b;
  for (size_t i = 0; i < text.size(); ++i) {
    // The cast keeps codes above 127 from becoming negative indices where char is signed, as for
    // the degree sign at 176.
    const Glyph& glyph = GlyphOf(static_cast<unsigned char>(text[i]));
    // Glyph x counts from the middle of the cell: with a = 100 a cell is 600 wide, and x = 0 in
    // cell 1 lies at 900.
    const double middle = (double(i) + 0.5) * cell;
    for (const auto& line : glyph.strokes) {
      Polyline& out = strokes.emplace_back();
      out.reserve(line.size());
      for (const GlyphPoint& g : line)
        out.push_back(map(middle + g.x * cell / 24.0, (9.0 - g.y) * rise / 21.0));
    }
  }
  return strokes;
}

std::vector<uint8_t> PenRecords(const std::vector<Polyline>& strokes) {
  std::vector<uint8_t> out;
  for (const Polyline& line : strokes) {
    // The first point of each polyline is a move, so separate strokes are not joined. An empty
    // polyline adds no record.
    for (size_t k = 0; k < line.size(); ++k) PutRecord(out, k == 0 ? 0 : 1, line[k]);
  }
  return out;
}

}  // namespace krn::font
