// Texts measured and stroked into file objects, without a drawing context.
#include <cstring>
#include <vector>

#include "tests/platform/kernel/design_builders.h"
#include "tests/platform/kernel/kernel_fixture.h"

namespace {

// Measures texts and turns them into pen strokes held in file objects, then reads the strokes back
// as raw records. Text size, angle and mirroring are kernel state that later G_EnumerateText calls
// pick up, so the stroke tests set them first. Records turns the returned file id into a list that
// can be compared point by point.
class TextPens : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    ASSERT_TRUE(NewDesign());
  }
  static std::vector<PenRecord> Records(int32_t id) {
    std::vector<PenRecord> out;
    // One record is read per call until a read comes back short, so a partial record at the end is
    // dropped.
    PenRecord r;
    while (F_Read(id, &r, sizeof r) == static_cast<int32_t>(sizeof r)) out.push_back(r);
    return out;
  }
};

TEST_F(TextPens, TextSizeIsCellsTimesCount) {
  struct Case {
    int32_t a, b, n, width, height;
  };
  // Width is 6 * a * n and height 6 * b: 1000 * 6 * 3 = 18000 by 2000 * 6 = 12000. A zero or
  // negative count gives width 0 but keeps the height of one cell.
  for (const Case& c : {Case{1000, 2000, 3, 18000, 12000}, Case{21167, 21167, 1, 127002, 127002},
                        Case{1000, 1000, 0, 0, 6000}, Case{1000, 1000, -4, 0, 6000}}) {
    int32_t size[2] = {-1, -1};
    EXPECT_EQ(G_GetTextSize(c.a, c.b, c.n, size), 1);
    EXPECT_EQ(size[0], c.width);
    EXPECT_EQ(size[1], c.height);
  }
  EXPECT_EQ(G_GetTextSize(1, 1, 1, nullptr), 0);
}

TEST_F(TextPens, LetterAAsPenRecords) {
  // Cells 6000 wide and high: the apex (0, -12) of the glyph sits at
  // u = 3000, v = 6000; the feet (-8, 9), (8, 9) on the baseline at
  // u = 1000 and 5000; the bar (-5, 2)..(5, 2) at v = 2000.
  struct Case {
    bool mirrored;
    int32_t sign;  // of v on the board
  };
  for (const Case& c : {Case{false, 1}, Case{true, -1}}) {
    SCOPED_TRACE(c.mirrored);
    ASSERT_EQ(G_SetTextMode(0, 1000, 1000), 1);
    ASSERT_EQ(G_SetTextMirror(c.mirrored ? -1 : 0), 1);
    const int32_t x = 100000, y = 200000;
    const int32_t id = G_EnumerateText(x, y, "A");
    ASSERT_NE(id, 0);
    EXPECT_EQ(std::strncmp(O_GetName(F_File(id)), "@@PEN", 5), 0);
    // Pen 0 moves and pen 1 draws, so each stroke is a pair. One glyph unit is 250 across, which
    // puts the bar's left end at 3000 - 5 * 250 = 1750.
    const struct {
      uint8_t pen;
      int32_t u, v;
    } expected[] = {{0, 3000, 6000}, {1, 1000, 0},    {0, 3000, 6000},
                    {1, 5000, 0},    {0, 1750, 2000}, {1, 4250, 2000}};
    const std::vector<PenRecord> records = Records(id);
    ASSERT_EQ(records.size(), std::size(expected));
    for (size_t k = 0; k < records.size(); ++k) {
      SCOPED_TRACE(k);
      EXPECT_EQ(records[k].pen, expected[k].pen);
      EXPECT_EQ(records[k].x, x + expected[k].u);
      EXPECT_EQ(records[k].y, y + c.sign * expected[k].v);
    }
    EXPECT_EQ(OM_Delete(DB_FileMap(), id), 1);
  }
}

TEST_F(TextPens, TurnedTextAndNewObjectsPerCall) {
  ASSERT_EQ(G_SetTextMode(450000, 1000, 1000), 1);  // 90 degrees after normalising
  ASSERT_EQ(G_SetTextMirror(0), 1);
  const int32_t first = G_EnumerateText(0, 0, "A");
  const int32_t second = G_EnumerateText(0, 0, "A");
  ASSERT_NE(first, 0);
  ASSERT_NE(second, first);
  EXPECT_STRNE(O_GetName(F_File(first)), O_GetName(F_File(second)));
  const std::vector<PenRecord> records = Records(first);
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(records[0].pen, 0);
  // A quarter turn maps (u, v) to (-v, u), so the apex (3000, 6000) lands on (-6000, 3000).
  EXPECT_EQ(records[0].x, -6000);
  EXPECT_EQ(records[0].y, 3000);
}

TEST_F(TextPens, TextsWithoutStrokesMakeNoObject) {
  G_SetTextMode(0, 1000, 1000);
  for (const char* text : {"", "   ", "\x01\x02", static_cast<const char*>(nullptr)}) {
    EXPECT_EQ(G_EnumerateText(0, 0, text), 0);
  }
  // The count shows that no empty file was left behind either.
  EXPECT_EQ(OM_GetCount(DB_FileMap()), 0);
  ASSERT_EQ(DB_DiscardDataBase(), 1);
  EXPECT_EQ(G_EnumerateText(0, 0, "A"), 0) << "no design to hold the object";
}

}  // namespace
