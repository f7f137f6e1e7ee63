// A pour area drawn past every edge of the board (a rectangle, or one with
// a rounded corner), written through the whole Gerber run by an artwork
// that does not plot the board outline: gerbv's picture shows its copper on
// the board only, half the outline's width inside the edge, as one
// mixed-polarity file and as a negative and a positive file.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "frame/library.h"
#include "layout/data/board.h"
#include "platform/kernel.h"
#include "platform/runtime/surface/surface.h"
#include "post/services/artworks.h"
#include "tests/post/gerber/plotter_settings.h"
#include "tests/post/gerbv_picture.h"
#include "tests/post/post_test_design.h"
#include "tests/post/units_per_inch.h"

namespace layps {
namespace {

constexpr int kDpi = 200;
constexpr double kWidth = 5000000, kHeight = 4000000;
constexpr double kHalfOutline = 12700;  // MakeOutline's trace is 25,400 wide, gap 0
constexpr double kMargin = 0.3;         // inches of the picture round the board

constexpr double kRound = 1000000;  // the radius of the rounded corner

// Whether a board point lies half the outline's width inside the board.
bool OnBoard(double x, double y, bool rounded) {
  const double cx = kWidth - kRound, cy = kHeight - kRound;
  if (rounded && x > cx && y > cy) return std::hypot(x - cx, y - cy) <= kRound - kHalfOutline;
  return x >= kHalfOutline && x <= kWidth - kHalfOutline && y >= kHalfOutline && y <= kHeight - kHalfOutline;
}

class PourBoardEdge : public testing::PostDesign, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    PostDesign::SetUp();
    testing::StartPlotting();
    if (GetParam()) {
      MakeRoundedOutline();
    } else {
      MakeOutline(0, 0, static_cast<int32_t>(kWidth), static_cast<int32_t>(kHeight));
    }
    ASSERT_NE(N_CreateNet(1, 4, "GND"), 0);
    AddPourArea(1, 29, {{-400000, -500000}, {-400000, 4500000}, {5600000, 4500000}, {5600000, -500000}});
    testing::UsePouredArtwork(29, "Solder Side", {"GND"});
  }
  void TearDown() override {
    frame::UseLibrary(frame::kLayoutEditor);
    PostDesign::TearDown();
  }
  // The board with its top right corner rounded, clockwise round the board.
  static void MakeRoundedOutline() {
    ASSERT_NE(T_CreateTrace(-1, 2, 0), 0);
    const auto vertex = [](int32_t id, double x, double y) {
      const int32_t bend = T_CreateBendPoint(id, 1, static_cast<int32_t>(x), static_cast<int32_t>(y));
      ASSERT_NE(T_InsertRecord(-1, -1, KRN_REC_BEND, bend, 0, 25400), 0);
    };
    vertex(100, 0, 0);
    vertex(101, 0, kHeight);
    vertex(102, kWidth - kRound, kHeight);
    ASSERT_NE(T_InsertArcRecord(-1, -1, KRN_REC_CLOCKWISE, 0, -static_cast<int32_t>(kRound),
                                static_cast<int32_t>(kRound)),
              0);
    vertex(103, kWidth, kHeight - kRound);
    vertex(104, kWidth, 0);
    ASSERT_NE(T_InsertRecord(-1, -1, KRN_REC_BEND, 100, 0, 25400), 0);
    layed::UpdateBoardFrame();
  }

  // The picture from kMargin inches left of and below the board's corner:
  // copper only where the pour lies on the board, clear of its edge. gerbv
  // shows a negative image as copper all round the frame of what it draws,
  // the box of the board and the pour: with one, only that box is judged.
  static void ExpectOnBoard(const std::vector<std::string>& files, const std::string& png, bool negative) {
    const std::optional<rt::gdi::Image> image = testing::GerbvPicture(
        files, kDpi, kWidth / kUnitsPerInch + 2 * kMargin, kHeight / kUnitsPerInch + 2 * kMargin,
        rt::testing::Fixture::TempRoot() + "/" + png, -kMargin, -kMargin);
    ASSERT_TRUE(image.has_value());
    const testing::PictureComparison c = testing::ComparePicture(
        *image, kDpi,
        [negative](double x, double y) {
          x = (x - kMargin) * kUnitsPerInch;
          y = (y - kMargin) * kUnitsPerInch;
          return !negative || (x >= -400000 && x <= 5600000 && y >= -500000 && y <= 4500000);
        },
        [](double x, double y) {
          return OnBoard((x - kMargin) * kUnitsPerInch, (y - kMargin) * kUnitsPerInch, GetParam());
        });
    EXPECT_GT(c.lit, 50000);
    EXPECT_EQ(c.bad, 0) << "pixels off by more than one pixel in " << png;
  }
};

TEST_P(PourBoardEdge, CopperStopsInsideTheEdge) {
  if (!testing::GerbvInstalled()) GTEST_SKIP() << "gerbv is not installed";
  testing::InEveryPouredForm(ExpectOnBoard);
}

INSTANTIATE_TEST_SUITE_P(Boards, PourBoardEdge, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "RoundedCorner" : "Rectangle");
                         });

}  // namespace
}  // namespace layps
