// An L-shaped pour area whose outline runs either way round and ends with
// its first corner once more, written through the whole Gerber run: gerbv's
// picture shows its copper exactly, as one mixed-polarity file and as a
// negative and a positive file, with region fill and without.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "frame/library.h"
#include "platform/kernel.h"
#include "platform/runtime/surface/surface.h"
#include "post/services/artworks.h"
#include "tests/post/copper_model.h"
#include "tests/post/gerber/plotter_settings.h"
#include "tests/post/gerbv_picture.h"
#include "tests/post/post_test_design.h"
#include "tests/post/units_per_inch.h"

namespace layps {
namespace {

constexpr int kDpi = 200;
constexpr double kWidth = 5000000, kHeight = 4000000;
constexpr double kMargin = 0.3;  // inches of the picture round the board

// The L counter-clockwise, its first corner repeated at the end.
const std::vector<std::array<double, 2>> kCounterClockwise = {
    {1000000, 1000000}, {4000000, 1000000}, {4000000, 2000000}, {2000000, 2000000},
    {2000000, 3000000}, {1000000, 3000000}, {1000000, 1000000}};

struct Order {
  const char* name;
  bool clockwise;
};

std::vector<std::array<double, 2>> Corners(bool clockwise) {
  std::vector<std::array<double, 2>> c = kCounterClockwise;
  if (clockwise) std::reverse(c.begin(), c.end());
  return c;
}

class PourOutlineOrder : public testing::PostDesign, public ::testing::WithParamInterface<Order> {
 protected:
  void SetUp() override {
    PostDesign::SetUp();
    testing::StartPlotting();
    MakeOutline(0, 0, static_cast<int32_t>(kWidth), static_cast<int32_t>(kHeight));
    ASSERT_NE(N_CreateNet(1, 4, "GND"), 0);
    AddPourArea(1, 29, Corners(GetParam().clockwise));
    testing::UsePouredArtwork(29, "Solder Side", {"GND"});
  }
  void TearDown() override {
    frame::UseLibrary(frame::kLayoutEditor);
    PostDesign::TearDown();
  }

  // Copper where the L lies and nowhere else on the board. gerbv shows a
  // negative image as copper all round the frame of what it draws: with one,
  // only the board is judged.
  static void ExpectTheL(const std::vector<std::string>& files, const std::string& png, bool negative) {
    const std::optional<rt::gdi::Image> image = testing::GerbvPicture(
        files, kDpi, kWidth / kUnitsPerInch + 2 * kMargin, kHeight / kUnitsPerInch + 2 * kMargin,
        rt::testing::Fixture::TempRoot() + "/" + png, -kMargin, -kMargin);
    ASSERT_TRUE(image.has_value());
    std::vector<testing::Pt> l;
    for (const auto& c : kCounterClockwise) l.push_back({c[0], c[1]});
    const testing::PictureComparison c = testing::ComparePicture(
        *image, kDpi,
        [negative](double x, double y) {
          x = (x - kMargin) * kUnitsPerInch;
          y = (y - kMargin) * kUnitsPerInch;
          return !negative || (x >= 0 && x <= kWidth && y >= 0 && y <= kHeight);
        },
        [&l](double x, double y) {
          return testing::InPolygon({(x - kMargin) * kUnitsPerInch, (y - kMargin) * kUnitsPerInch}, l);
        });
    EXPECT_GT(c.lit, 20000);
    EXPECT_EQ(c.bad, 0) << "pixels off by more than one pixel in " << png;
  }
};

TEST_P(PourOutlineOrder, TheFilmShowsThePourExactly) {
  if (!testing::GerbvInstalled()) GTEST_SKIP() << "gerbv is not installed";
  testing::InEveryPouredForm(ExpectTheL);
}

INSTANTIATE_TEST_SUITE_P(Orders, PourOutlineOrder,
                         ::testing::Values(Order{"CounterClockwise", false}, Order{"Clockwise", true}),
                         [](const ::testing::TestParamInfo<Order>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace layps
