// Coordinate texts with zero omission and range check, the film placement
// of a board point, and the small text builders of the writers.
#include <gtest/gtest.h>

#include <string>

#include "frame/system_tables.h"
#include "layout/data/board.h"
#include "platform/runtime/testing/testing.h"
#include "platform/runtime/user/user.h"
#include "post/services/output_constants.h"
#include "post/services/output_format.h"
#include "post/services/output_settings.h"
#include "post/services/post_messages.h"
#include "tests/post/kept_process_state.h"

namespace layps {
namespace {

// The board frame the output routines place the board by.
void SetBoardFrame(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  // Width and height are derived from the corners here, so the three always agree: the frame
  // 1000,2000 to 11000,7000 gives 10000 by 5000. The film placement checks count on those sizes
  // for the distance between copies.
  layed::BoardFacts& b = layed::Board();
  b.boardFrame = {x1, y1, x2, y2};
  b.boardWidth = x2 - x1;
  b.boardHeight = y2 - y1;
  b.boardOutlineExists = -1;
}

// Every test starts from the same number format, titles, film placement, step-and-repeat values
// and board frame, because all of these are process-wide and the tests change them. kept_ is
// declared before fixture_, so it is constructed first and destroyed last.
class OutputFormat : public ::testing::Test {
 protected:
  void SetUp() override {
    InitUnitConstants();
    InitOutputCodeTables();
    PostTitles() = PostTitleTexts{"Postprocessing", ""};
    Use(2, 3, 0);
    Film() = FilmPlacement{};
    StepRepeat() = StepAndRepeat{};
    SetBoardFrame(1000, 2000, 11000, 7000);
  }
  // Replaces the whole number format, then lets SetupNumberFormat work out what follows from it. A
  // test that changes the digits or the omission has to come through here, since assigning
  // NumberFormat() alone would leave the derived part stale.
  static void Use(int32_t i, int32_t d, int32_t omission) {
    NumberFormat() = OutputNumberFormat{i, d, omission, 1.0, 1.0, "", 0, 1};
    SetupNumberFormat();
  }
  testing::KeptProcessState kept_;  // the step-and-repeat values and film placement set here
  rt::testing::Fixture fixture_;
};

// In format 2.3 the value 1.5 is 01500 in full: omission 0 drops the trailing zeros and leaves
// 015, omission 1 drops the leading ones and leaves 1500. The range check follows the rounding:
// 99.9994 becomes 99999 and fits, while 99.9996 becomes 100000, which needs a third integer digit.
// A negative value that rounds to nothing keeps its sign.
TEST_F(OutputFormat, CoordinateNumbers) {
  struct Case {
    double value;
    int32_t omission;
    const char* text;  // nullptr: range error
  };
  const Case cases[] = {
      {1.5, 0, "015"},     {1.5, 1, "1500"},     {-0.25, 0, "-0025"},   {-0.25, 1, "-250"},
      {0, 0, "0"},         {0, 1, "0"},          {-0.0001, 0, "-0"},    {99.9994, 0, "99999"},
      {100.0, 0, nullptr}, {-100.0, 1, nullptr}, {99.9996, 0, nullptr}, {99.9996, 1, nullptr},
      {123.0, 0, nullptr},
  };
  for (const Case& c : cases) {
    Use(2, 3, c.omission);
    int32_t error = -1;
    // The preset text shows that a range error leaves the caller's string untouched.
    std::string text = "kept";
    FormatCoordinateNumber(error, c.value, text);
    EXPECT_EQ(error, c.text ? 0 : 1) << c.value;
    EXPECT_EQ(text, c.text ? c.text : "kept") << c.value;
  }
  // The number routine reports a range error only through its argument; the message box comes from
  // the routines that format a point.
  EXPECT_TRUE(rt::TheUser().Boxes().empty());
}

TEST_F(OutputFormat, PointTextsAndRangeErrorBox) {
  // The factor is set after the setup call and still takes effect. Coordinates count 100000 to the
  // millimetre, so 254000 is 2.54 mm or 0.1 inch: 00100, which is 001 without its trailing zeros.
  NumberFormat().unitFactor = 1 / 25.4;
  int32_t error = 0;
  std::string text;
  FormatCoordinateXY(error, text, 254000, -25400);  // 0.1 and -0.01 inch
  EXPECT_EQ(error, 0);
  EXPECT_EQ(text, "X001Y-0001");
  FormatArcCentreIJ(error, text, 0, 2540000);
  EXPECT_EQ(text, "I0J01");
  // X passes and Y does not; one bad coordinate is enough to fail the pair and show the box.
  FormatCoordinateXY(error, text, 0, 254000000);  // 100 inches
  EXPECT_EQ(error, 1);
  ASSERT_EQ(rt::TheUser().Boxes().size(), 1u);
  EXPECT_EQ(rt::TheUser().Boxes()[0].prompt, "Range Error - format: 2. 3");
  EXPECT_EQ(rt::TheUser().Boxes()[0].icon, 16);
  // The parentheses hold the operation caption, which SetUp leaves empty.
  EXPECT_EQ(rt::TheUser().Boxes()[0].title, "Qarto32 Postprocessing()");
}

TEST_F(OutputFormat, FilmPlacement) {
  struct Case {
    int32_t column, row, x, y, mirror, wantX, wantY;
  };
  // In the third case the steps of 0.005 and 0.002 mm are 500 and 200 units. Column 2 lies one
  // pitch to the right, 10000 + 500 = 10500, and row 3 two pitches up, 2 * (5000 + 200) = 10400.
  const Case cases[] = {
      {1, 1, 1000, 2000, 0, 0, 0},          // lower left corner at the origin
      {1, 1, 11000, 2000, -1, 0, 0},        // mirrored: the lower right corner
      {2, 3, 1000, 2000, 0, 10500, 10400},  // copies one board and one step apart
  };
  StepRepeat().stepX = 0.005;
  StepRepeat().stepY = 0.002;
  // The steps are entered in millimetres but the points are in units, so the conversion is run
  // after each change of the values and before the first point.
  ConvertOffsetsToUnits();
  for (const Case& c : cases) {
    int32_t x = c.x, y = c.y;
    TransformOutputPoint(c.column, c.row, x, y, c.mirror);
    EXPECT_EQ(x, c.wantX) << c.column << "," << c.row;
    EXPECT_EQ(y, c.wantY) << c.column << "," << c.row;
  }
  // Sums that pass the 32-bit range on the way but end inside it.
  SetBoardFrame(1000000000, 0, 1100000000, 1000);
  StepRepeat() = StepAndRepeat{};
  StepRepeat().offsetX = 6000.0;
  ConvertOffsetsToUnits();
  // The offset of 6000 mm is 600000000 units. Added to x first it gives 2600000000, beyond 32
  // bits; with the frame's left edge of 1000000000 taken off, the result fits again.
  int32_t x = 2000000000, y = 0;
  TransformOutputPoint(1, 1, x, y, 0);
  EXPECT_EQ(x, 1600000000);
}

TEST_F(OutputFormat, TextBuilders) {
  // The field is five characters wide: a blank fills up D10*, while four digits take the star's
  // place. Code 0 gives nine blanks instead.
  EXPECT_EQ(FormatDcodeField(10), "D10* ");
  EXPECT_EQ(FormatDcodeField(999), "D999*");
  EXPECT_EQ(FormatDcodeField(1234), "D1234");
  EXPECT_EQ(FormatDcodeField(0), std::string(9, ' '));
  OutputSettings().gerber.XYcunit = 0;
  // With unit 0 sizes are written in inches, 25400 / 2540000 = 0.0100; with unit 1, further down,
  // the same size is 0.254 mm. A shape code of 0 yields no definition at all.
  EXPECT_EQ(FormatApertureDefinition({1, 10, 25400, 0}), "ADD10C,0.0100*");
  EXPECT_EQ(FormatApertureDefinition({2, 11, 127000, 25400}), "ADD11R,0.0500X0.0100*");
  EXPECT_EQ(FormatApertureDefinition({0, 12, 25400, 0}), "");
  OutputSettings().gerber.XYcunit = 1;
  rt::testing::Fixture::SetLocale(0x0407, 0x0407);  // a decimal comma is still written as a point
  EXPECT_EQ(FormatApertureDefinition({1, 10, 25400, 0}), "ADD10C,0.254*");
  EXPECT_EQ(StripDriveAndPath("C:\\JOB\\BOARD.GBR"), "BOARD.GBR");
  // Without a drive letter the path comes back whole.
  EXPECT_EQ(StripDriveAndPath("\\JOB\\BOARD.GBR"), "\\JOB\\BOARD.GBR");
  EXPECT_EQ(AppendLineEnd("M02*", 0), "M02*\r\n");
}

// A sandwich is a bit mask with bit n for layer n, and its caption names the lowest and highest
// copper layer in it. 0x40000032 has bits 1, 4, 5 and 30, of which only 4 and 5 count. With no
// copper bit the result is first 30 and last 1, so first is greater than last; the names of layers
// 1 and 30 are set for that case.
TEST_F(OutputFormat, SandwichCaptions) {
  auto& layers = frame::LayerTable();
  layers[1].Name = "Top Mask";
  layers[2].Name = "Component Side";
  layers[4].Name = "Inner 2";
  layers[5].Name = "Inner 3";
  layers[30].Name = "Bottom Mask";
  // Sandwiches 2..5 (0x3C), 4..5 with an outer-side bit (0x40000032), none
  // on a copper layer (bits 0, 1, 30, 31).
  layed::Vias().viaSpans = {0, 0x3C, 0x40000032, static_cast<int32_t>(0xC0000003)};
  struct Case {
    int32_t sandwich, first, last;
    const char* caption;
  };
  const Case cases[] = {
      {1, 2, 5, "Sandwich #1 - layers from: Component Side to Inner 3"},
      {2, 4, 5, "Sandwich #2 - layers from: Inner 2 to Inner 3"},
      {3, 30, 1, "Sandwich #3 - layers from: Bottom Mask to Top Mask"},
      {4, 30, 1, "Sandwich #4 - layers from: Bottom Mask to Top Mask"},  // beyond the list
  };
  for (const Case& c : cases) {
    std::string caption;
    int32_t first = 0, last = 0;
    FormatSandwichCaption(c.sandwich, caption, first, last);
    EXPECT_EQ(first, c.first) << c.sandwich;
    EXPECT_EQ(last, c.last) << c.sandwich;
    EXPECT_EQ(caption, c.caption);
  }
  // The via table is shared by the whole process, so the spans are taken out again for the tests
  // that follow.
  layed::Vias().viaSpans = {0};
}

TEST(PostMessages, TextsIconsAndTitle) {
  rt::testing::Fixture fixture;
  PostTitles() = PostTitleTexts{"Postprocessing", ""};
  EXPECT_EQ(ComposePostMessage(90, "D10* ").text,
            "D10*  aperture not found in the list during preprocessing.\r\n"
            "Select proper Aperture Table and preprocess again.");
  EXPECT_EQ(ComposePostMessage(24, "GND").text, "Net: GND not found");
  EXPECT_EQ(ComposePostMessage(86, "PLAYER@32").text, "Save of PLAYER@32 failed");
  // A number without a text of its own still gives a complete message, with a fallback text and
  // icon, and the argument is dropped.
  const PostMessage unknown = ComposePostMessage(19, "x");
  EXPECT_EQ(unknown.text, "Unknown Error");
  EXPECT_EQ(unknown.icon, 16);
  // The caption is set just before the message is shown and appears in its title, so the title is
  // put together at that moment.
  PostTitles().operationCaption = "Gerber Output";
  ShowPostMessage(2, "");
  ASSERT_EQ(rt::TheUser().Boxes().size(), 1u);
  EXPECT_EQ(rt::TheUser().Boxes()[0].title, "Qarto32 Postprocessing(Gerber Output)");
  EXPECT_EQ(rt::TheUser().Boxes()[0].icon, 32);
}

}  // namespace
}  // namespace layps
