// Pads of parts placed on both sides at quarter and odd turns, in gerbv:
// each copper film shows exactly the pads its side carries, placed here from
// the package's own offsets (turned counter-clockwise, x negated for a part
// on the solder side, a surface pad on the solder side only then), with the
// rectangular pads as they are and turned by angles of their own; gerbv's
// picture of each film equals a raster of that model within one pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "frame/library.h"
#include "layout/data/board.h"
#include "platform/kernel.h"
#include "post/gerber/gerber_run.h"
#include "post/gerber/run_state.h"
#include "post/services/artworks.h"
#include "post/services/design_context.h"
#include "post/services/output_constants.h"
#include "post/services/output_format.h"
#include "post/services/output_settings.h"
#include "qrt_paths.h"
#include "tests/post/copper_model.h"
#include "tests/post/gerber/plotter_settings.h"
#include "tests/post/gerbv_picture.h"
#include "tests/post/placed_pads_model.h"
#include "tests/post/post_test_design.h"
#include "tests/post/units_per_inch.h"
#include "tests/turned_pad_rectangles.h"

namespace layps {
namespace {

using testing::CopperModel;
using testing::Pt;
using testing::Shape;

constexpr int kDpi = 400;

// The parameter: the own turn of every rectangular pad, in degrees.
class PlacedPads : public testing::PostDesign, public ::testing::WithParamInterface<int32_t> {
 protected:
  void SetUp() override {
    PostDesign::SetUp();
    ASSERT_EQ(DB_LoadDataBase(QRT_SOURCE_DIR "/tests/fixtures/post/sides_and_turns.QDB"), 1)
        << DB_GetLastError();
    if (GetParam() != 0) turned_pads::TurnPadRectangles(GetParam());
    UseDesign();
    testing::StartPlotting();
    layed::UpdateBoardFrame();
    T_FrameTraceLines(-1, KRN_LAYER_ALL, frame_);
  }
  void TearDown() override {
    frame::UseLibrary(frame::kLayoutEditor);
    PostDesign::TearDown();
  }

  int32_t frame_[4] = {};
};

TEST_P(PlacedPads, EachCopperFilmShowsThePadsOfItsSide) {
  Artworks().assign(1, ArtworkRecord{});
  for (int32_t layer : {2, 29}) {
    ArtworkRecord a = NewArtwork(layer, layer == 2 ? "Component Side" : "Solder Side");
    a.pmdPads = a.smdPads = -1;
    a.viaPads = a.traceSegments = a.boardOutline = a.graphicPrimitives = a.copperPlanes = a.texts = 0;
    Artworks().push_back(a);
  }
  RunGerberOutput();
  if (!testing::GerbvInstalled()) GTEST_SKIP() << "gerbv is not installed";
  const double w = (frame_[2] - frame_[0]) / kUnitsPerInch, h = (frame_[3] - frame_[1]) / kUnitsPerInch;
  for (int32_t layer : {2, 29}) {
    SCOPED_TRACE(::testing::Message() << "layer " << layer);
    const CopperModel model = testing::PlacedPadModel(layer);
    ASSERT_GT(model.copper.size(), 30u);
    const std::string file =
        rt::testing::Fixture::DriveC() + (layer == 2 ? "/BOARD-02.GBR" : "/BOARD-29.GBR");
    const std::optional<rt::gdi::Image> image =
        testing::GerbvPicture({file}, kDpi, w, h, rt::testing::Fixture::TempRoot() + "/pads.png");
    ASSERT_TRUE(image.has_value());
    // The film's origin is the board's lower-left corner.
    const testing::PictureComparison c = testing::ComparePicture(
        *image, kDpi, [&](double x, double y) { return x <= w && y <= h; },
        [&](double x, double y) {
          return model.At({frame_[0] + x * kUnitsPerInch, frame_[1] + y * kUnitsPerInch});
        });
    EXPECT_GT(c.lit, 1000);
    EXPECT_EQ(c.bad, 0) << "pixels off by more than one pixel";
    EXPECT_NEAR(c.shown, c.lit, c.lit / 50);
  }
}

INSTANTIATE_TEST_SUITE_P(OwnTurns, PlacedPads, ::testing::Values(0, 30, 90));

}  // namespace
}  // namespace layps
