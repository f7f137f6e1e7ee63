// Text metrics, placement and stroke enumeration of the stroke font.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/kernel/font/stroke_font.h"

namespace {

using krn::font::GlyphOf;
using krn::font::PenRecords;
using krn::font::Placement;
using krn::font::Point;
using krn::font::Polyline;
using krn::font::Size;
using krn::font::TextBox;
using krn::font::TextSize;
using krn::font::TextStrokes;

// Checks how a text becomes size, box, polylines and finally pen bytes. A placement gives origin,
// rotation, the cell factors a and b, and mirroring; TextStrokes turns it and a text into
// polylines, and PenRecords encodes those. Expected values are worked out by hand from a cell 6a
// wide and 6b high. Coordinates round to whole numbers only after placement, which is why some
// cases sit exactly on a half.
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// Width is 6 * a * n and height 6 * b: for 21167 and five characters, 127002 high and 635010 wide.
// A negative count acts as zero. The last case would be about 2.4e12 wide, so the product needs
// more than 32 bits before it is held at the limit.
TEST(StrokeFontText, SizeIsCellsTimesCount) {
  struct Case {
    int32_t a, b, n;
    Size size;
  } cases[] = {
      {21167, 21167, 5, {635010, 127002}},  // layout size 5: 50 mils high
      {4, 7, 1, {24, 42}},
      {4, 7, 0, {0, 42}},
      {4, 7, -3, {0, 42}},
      {0, 0, 10, {0, 0}},
      {400000000, 1, 1023, {kMax, 6}},  // beyond the range: held at its end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << ", " << c.b << ", " << c.n);
    EXPECT_EQ(TextSize(c.a, c.b, c.n), c.size);
  }
}

// "A" with a = 2, b = 7 at (1000, 2000): cells are 12 wide, one Hershey unit
// is half a unit across and 2 up, so the glyph's frame points (u, v) are
// apex (6, 42), feet (2, 0) and (10, 0), bar (3.5, 14) to (8.5, 14). The bar's
// halves round to the even neighbour.
TEST(StrokeFontText, LetterAPlacedAtRotationsAndMirrored) {
  // Rotation is in thousandths of a degree, and 450000 must equal 90000. Mirroring negates y after
  // the turn, not before: at 90000 the apex (6, 42) turns to (-42, 6) and then becomes (-42, -6),
  // giving (958, 1994). Halves round on the final coordinate, so 1003.5 becomes 1004 and 991.5
  // becomes 992.
  struct Case {
    const char* text;
    int32_t rotation;
    bool mirrored;
    std::vector<Polyline> strokes;
  } cases[] = {
      {"A",
       0,
       false,
       {{{1006, 2042}, {1002, 2000}}, {{1006, 2042}, {1010, 2000}}, {{1004, 2014}, {1008, 2014}}}},
      {" A",
       0,
       false,
       {{{1018, 2042}, {1014, 2000}}, {{1018, 2042}, {1022, 2000}}, {{1016, 2014}, {1020, 2014}}}},
      {"A",
       90000,
       false,
       {{{958, 2006}, {1000, 2002}}, {{958, 2006}, {1000, 2010}}, {{986, 2004}, {986, 2008}}}},
      {"A",
       450000,
       false,
       {{{958, 2006}, {1000, 2002}}, {{958, 2006}, {1000, 2010}}, {{986, 2004}, {986, 2008}}}},
      {"A",
       180000,
       false,
       {{{994, 1958}, {998, 2000}}, {{994, 1958}, {990, 2000}}, {{996, 1986}, {992, 1986}}}},
      {"A",
       -90000,
       false,
       {{{1042, 1994}, {1000, 1998}}, {{1042, 1994}, {1000, 1990}}, {{1014, 1996}, {1014, 1992}}}},
      {"A",
       30000,
       false,
       {{{984, 2039}, {1002, 2001}}, {{984, 2039}, {1009, 2005}}, {{996, 2014}, {1000, 2016}}}},
      {"A",
       0,
       true,
       {{{1006, 1958}, {1002, 2000}}, {{1006, 1958}, {1010, 2000}}, {{1004, 1986}, {1008, 1986}}}},
      {"A",
       90000,
       true,
       {{{958, 1994}, {1000, 1998}}, {{958, 1994}, {1000, 1990}}, {{986, 1996}, {986, 1992}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.text << "\" rotation " << c.rotation
                                    << (c.mirrored ? " mirrored" : ""));
    const Placement p{1000, 2000, c.rotation, 2, 7, c.mirrored};
    EXPECT_EQ(TextStrokes(p, c.text), c.strokes);
  }
}

TEST(StrokeFontText, CapitalHeightBaselineAndDescender) {
  // b = 21: capitals 126 high, descenders 42 below the baseline.
  const Placement p{0, 0, 0, 4, 21, false};
  struct Case {
    const char* text;
    int32_t low, high;
  } cases[] = {{"H", 0, 126}, {"p", -42, 84}, {"_", -12, -12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The two start at opposite ends, so a text that gave no strokes would fail both comparisons
    // below.
    int32_t low = kMax, high = -kMax;
    for (const Polyline& line : TextStrokes(p, c.text)) {
      for (const Point& q : line) {
        low = std::min(low, q.y);
        high = std::max(high, q.y);
        EXPECT_GE(q.x, 0);
        // One cell is 6 * 4 = 24 wide, and these glyphs must not reach outside it.
        EXPECT_LE(q.x, 24);
      }
    }
    EXPECT_EQ(low, c.low);
    EXPECT_EQ(high, c.high);
  }
}

struct PenRecord {
  uint8_t pen;
  int32_t x, y;
};

// Each record holds the pen byte, three zero bytes, then x and y as four bytes each, lowest first.
// The loop stops before an incomplete record, so a wrong length is reported without reading past
// the end.
std::vector<PenRecord> Decode(const std::vector<uint8_t>& bytes) {
  EXPECT_EQ(bytes.size() % krn::font::kPenRecordSize, 0u);
  std::vector<PenRecord> records;
  for (size_t at = 0; at + krn::font::kPenRecordSize <= bytes.size(); at += krn::font::kPenRecordSize) {
    EXPECT_EQ(bytes[at + 1] | bytes[at + 2] | bytes[at + 3], 0);
    auto word = [&](size_t k) {
      // The bytes are widened to unsigned before the shift, so that the top byte can fill the sign
      // bit. 1e fc ff ff gives 0xFFFFFC1E, which is -994.
      return static_cast<int32_t>(uint32_t(bytes[k]) | uint32_t(bytes[k + 1]) << 8 |
                                  uint32_t(bytes[k + 2]) << 16 | uint32_t(bytes[k + 3]) << 24);
    };
    records.push_back({bytes[at], word(at + 4), word(at + 8)});
  }
  return records;
}

TEST(StrokeFontText, PenStreamMovesToEachPolylineThenDraws) {
  const Placement p{-1000, -2000, 0, 2, 7, true};
  const std::vector<Polyline> strokes = TextStrokes(p, "A.");
  const std::vector<uint8_t> bytes = PenRecords(strokes);

  // First record byte for byte: a move to (-994, -2042), little-endian.
  ASSERT_GE(bytes.size(), 12u);
  // The apex of "A" is (6, 42) from the origin; mirrored, it lies at -1000 + 6 and -2000 - 42.
  const uint8_t first[12] = {0, 0, 0, 0, 0x1e, 0xfc, 0xff, 0xff, 0x06, 0xf8, 0xff, 0xff};
  EXPECT_EQ(std::memcmp(bytes.data(), first, 12), 0);

  // A polyline of n points gives n records: pen 0 for its first point, a move, and pen 1 for the
  // others.
  std::vector<PenRecord> expected;
  for (const Polyline& line : strokes)
    for (size_t k = 0; k < line.size(); ++k)
      expected.push_back({uint8_t(k == 0 ? 0 : 1), line[k].x, line[k].y});
  const std::vector<PenRecord> records = Decode(bytes);
  // Must stop the test on a mismatch, because the loop below indexes both lists by the same k.
  ASSERT_EQ(records.size(), expected.size());
  for (size_t k = 0; k < records.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(records[k].pen, expected[k].pen);
    EXPECT_EQ(records[k].x, expected[k].x);
    EXPECT_EQ(records[k].y, expected[k].y);
  }
  EXPECT_EQ(strokes.size(), 4u);  // three of "A", the dot's one ring
}

TEST(StrokeFontText, TextsWithoutGlyphsGiveNoStrokes) {
  const Placement p{0, 0, 0, 10, 10, false};
  // The last text needs its length spelled out because it starts with a zero byte. It includes
  // 0xaf and 0xb1, the neighbours of the degree sign at 0xb0, which does have a glyph.
  const std::string cases[] = {"", " ", "    ", std::string("\0\x01\t\x7f\x80\xaf\xb1\xff", 8)};
  for (const std::string& text : cases) {
    SCOPED_TRACE(testing::Message() << "length " << text.size());
    const std::vector<Polyline> strokes = TextStrokes(p, text);
    EXPECT_TRUE(strokes.empty());
    EXPECT_TRUE(PenRecords(strokes).empty());
  }
}

TEST(StrokeFontText, BoxOfPlainAndMirroredTexts) {
  // Three cells of a = 2, b = 7: 36 wide, 42 high.
  struct Case {
    int32_t rotation;
    bool mirrored;
    // The corners start at the origin, run along the text, then go up by its height and back. When
    // mirrored at 90000, the 36 along the text point to negative y, so the second corner is (1000,
    // 1964).
    std::array<Point, 4> box;
  } cases[] = {
      {0, false, {{{1000, 2000}, {1036, 2000}, {1036, 2042}, {1000, 2042}}}},
      {0, true, {{{1000, 2000}, {1036, 2000}, {1036, 1958}, {1000, 1958}}}},
      {90000, true, {{{1000, 2000}, {1000, 1964}, {958, 1964}, {958, 2000}}}},
      {270000, true, {{{1000, 2000}, {1000, 2036}, {1042, 2036}, {1042, 2000}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "rotation " << c.rotation << (c.mirrored ? " mirrored" : ""));
    EXPECT_EQ(TextBox({1000, 2000, c.rotation, 2, 7, c.mirrored}, 3), c.box);
  }
  // A mirrored text lies inside its own box, below the baseline.
  const Placement mirrored{1000, 2000, 0, 2, 7, true};
  // "HIT" has three characters, so its strokes must fit the three-cell box checked above for the
  // mirrored case without rotation.
  for (const Polyline& line : TextStrokes(mirrored, "HIT"))
    for (const Point& q : line) {
      EXPECT_GE(q.x, 1000);
      EXPECT_LE(q.x, 1036);
      EXPECT_GE(q.y, 1958);
      EXPECT_LE(q.y, 2000);
    }
}

TEST(StrokeFontText, DiameterAndDegreeSigns) {
  struct Ring {
    unsigned char code;
    double cx, cy, radius;
    // The ring is closed by repeating its first point, so it has one point more than corners.
    size_t corners;
  } rings[] = {{20, 0, -2, 7, 16}, {176, 0, -10, 3, 12}};
  for (const Ring& r : rings) {
    SCOPED_TRACE(int(r.code));
    const auto& strokes = GlyphOf(r.code).strokes;
    ASSERT_FALSE(strokes.empty());
    const auto& ring = strokes[0];
    ASSERT_EQ(ring.size(), r.corners + 1);
    EXPECT_EQ(ring.front().x, ring.back().x);
    EXPECT_EQ(ring.front().y, ring.back().y);
    for (const auto& q : ring) EXPECT_NEAR(std::hypot(q.x - r.cx, q.y - r.cy), r.radius, 1e-9);
  }
  // The stroke from (-9, 7) to (9, -11) has its middle at (0, -2), the ring's centre. Half of it
  // is about 12.7 long, more than the radius 7, so it sticks out on both sides.
  const auto& diameter = GlyphOf(20).strokes;
  ASSERT_EQ(diameter.size(), 2u);
  ASSERT_EQ(diameter[1].size(), 2u);
  EXPECT_EQ(diameter[1][0].x, -9);
  EXPECT_EQ(diameter[1][0].y, 7);
  EXPECT_EQ(diameter[1][1].x, 9);
  EXPECT_EQ(diameter[1][1].y, -11);
  EXPECT_EQ(GlyphOf(176).strokes.size(), 1u);
  // Stroked like any glyph: "\x14" draws.
  EXPECT_EQ(TextStrokes({0, 0, 0, 10, 10, false}, "\x14").size(), 2u);
}

}  // namespace
