// Text metrics of the interface font at sizes 8 and 9.
#include <gtest/gtest.h>

#include "platform/runtime/controls/controls_basic.h"
#include "platform/runtime/controls/controls_misc.h"
#include "platform/runtime/controls/controls_picture.h"
#include "platform/runtime/forms/metrics.h"
#include "tests/platform/runtime/forms_test_forms.h"

namespace {

// Pins the pixel widths and heights of sample texts, then checks that forms and picture boxes
// report the same measures converted to their own scale. The last test covers font name lookup,
// captions on kinds that have none, and timer ticks against a simulated clock.
TEST(MetricsText, SampleTextsAtSizes8And9) {
  struct Case {
    std::string text;
    int64_t width8, width9;
  };
  // Each size 9 width is the size 8 width times 9/8, rounded to nearest: 90 gives 101.25, so 101,
  // and 52 gives 58.5, so 59. A text of several lines is as wide as its widest line, here WWW with
  // 3 * 9 = 27.
  std::vector<Case> cases = {
      {std::string(15, 'B'), 90, 101},
      {" Enabled ", 39, 44},
      {" Check ", 30, 34},
      {" Copper Items ", 61, 69},
      {"000.00000", 42, 47},
      {std::string(25, 'B'), 150, 169},
      {std::string(8, 'B'), 48, 54},
      {"W@%m\xB0\xE9\t", 9 + 9 + 8 + 8 + 4 + 6 + 8, 59},
      {"ab\r\nWWW", 27, 30},
      {"", 0, 0},
  };
  for (auto& c : cases) {
    EXPECT_EQ(rt::TextWidthPx(c.text, 8), c.width8) << c.text;
    EXPECT_EQ(rt::TextWidthPx(c.text, 9), c.width9) << c.text;
  }
  EXPECT_EQ(rt::TextHeightPx("x", 8), 13);
  EXPECT_EQ(rt::TextHeightPx("x", 9), 15);
  // Three lines of 13 pixels.
  EXPECT_EQ(rt::TextHeightPx("a\r\nb\r\nc", 8), 39);
}

TEST(MetricsText, FormsAndPicturesMeasureInTheirScale) {
  rt::testing::Fixture fx;
  struct F : rt::Form {
    F() : rt::Form("F") {}
    rt::PictureBox Pic{this, "Pic"};
  };
  auto f = rt::NewForm<F>();
  // A form starts in twips: 90 pixels * 15 = 1350.
  EXPECT_FLOAT_EQ(f->TextWidth(std::string(15, 'B')), 1350);
  EXPECT_FLOAT_EQ(f->TextWidth(" Enabled "), 585);
  EXPECT_FLOAT_EQ(f->TextHeight("x"), 195);
  f->Pic.SetScaleMode(3);
  // Scaled in pixels, the picture box gives the table's 39 unconverted.
  EXPECT_FLOAT_EQ(f->Pic.TextWidth(" Enabled "), 39);
  f->SetFontSize(9);
  EXPECT_FLOAT_EQ(f->TextHeight("x"), 225);
}

}  // namespace

namespace {

TEST(MetricsText, FontNamesAreReportedAsTheCatalogueSpellsThem) {
  rt::testing::Fixture fx;
  struct F : rt::Form {
    F() : rt::Form("F") {}
    rt::Label Cap{this, "Cap"};
  };
  auto f = rt::NewForm<F>();
  f->Cap.SetFontName("ms sans serif");
  EXPECT_EQ(f->Cap.GetFont().Name, "MS Sans Serif");
  // Replaces the catalogue, so the name that was found above is now missing.
  rt::testing::Fixture::SetInstalledFonts({"Arial", "System"});
  f->Cap.SetFontName("MS Sans Serif");
  EXPECT_EQ(f->Cap.GetFont().Name, "Arial") << "the substitute is the first face";
  EXPECT_EQ(forms_test::ErrorOf([&] { f->Cap.SetFontName(""); }), 380);
  EXPECT_EQ(forms_test::ErrorOf([&] { (void)f->Cap.Caption(); }), 0);
  struct G : rt::Form {
    G() : rt::Form("G") {}
    rt::Timer Tick{this, "Tick"};
    rt::Image Img{this, "Img"};
  };
  auto g = rt::NewForm<G>();
  // The call compiles for an image; the refusal comes at run time as an error number.
  EXPECT_EQ(forms_test::ErrorOf([&] { g->Img.SetCaption("x"); }), 438) << "a kind without a caption";
  int ticks = 0;
  g->Tick.TimerEvent.connect([&] { ++ticks; });
  g->Tick.SetInterval(100);
  rt::TheUser().AdvanceClock(99);
  EXPECT_EQ(ticks, 0);
  rt::TheUser().AdvanceClock(1);
  EXPECT_EQ(ticks, 1);
  // The clock now stands at 350, which holds three whole intervals of 100; a fourth tick would
  // need 400.
  rt::TheUser().AdvanceClock(250);
  rt::TheUser().Pump(3);
  EXPECT_EQ(ticks, 3) << "at most once per timer per pump";
}

}  // namespace
