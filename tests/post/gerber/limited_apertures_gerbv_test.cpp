// Pads of parts on both sides at quarter and odd turns, plotted in RS-274-D
// with an aperture table that holds none of their sizes (or a pad's size as
// a line aperture only) and no region fill: each pad is painted by smaller
// apertures. gerbv's picture of each film equals a raster of the pads;
// every flash and draw gerbv reads back lies within a pad of the design,
// and each pad is painted to its edge: no copper beside a pad, none missing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "frame/library.h"
#include "frame/settings.h"
#include "layout/data/board.h"
#include "platform/kernel.h"
#include "post/gerber/gerber_run.h"
#include "post/gerber/run_state.h"
#include "post/services/aperture_table.h"
#include "post/services/artworks.h"
#include "post/services/design_context.h"
#include "post/services/output_constants.h"
#include "post/services/output_format.h"
#include "post/services/output_settings.h"
#include "qrt_paths.h"
#include "tests/post/copper_model.h"
#include "tests/post/gerber/exported_gerber.h"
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

// Sizes none of the fixture's pads has: 0.1, 0.25, 0.5, 1.2 and 1.45 mm;
// then also the 1.524 mm of its round pads, as a line aperture only.
constexpr const char* kTables[] = {
    "10000,10,10,11\r\n25000,12,12,13\r\n50000,14,14,15\r\n120000,16,16,17\r\n145000,18,18,19\r\n"
    "\"#\",\"#\",\"#\",\"#\"\r\n",
    "10000,10,10,11\r\n25000,12,12,13\r\n50000,14,14,15\r\n120000,16,16,17\r\n145000,18,18,19\r\n"
    "152400,20,0,21\r\n\"#\",\"#\",\"#\",\"#\"\r\n"};

// The parameters: the own turn of every rectangular pad in degrees,
// whether rectangles are filled with square flashes, and the table.
class LimitedApertures : public testing::PostDesign,
                         public ::testing::WithParamInterface<std::tuple<int32_t, bool, int>> {
 protected:
  void SetUp() override {
    PostDesign::SetUp();
    ASSERT_EQ(DB_LoadDataBase(QRT_SOURCE_DIR "/tests/fixtures/post/sides_and_turns.QDB"), 1)
        << DB_GetLastError();
    if (std::get<0>(GetParam()) != 0) turned_pads::TurnPadRectangles(std::get<0>(GetParam()));
    UseDesign();
    GerberSettings& g = testing::StartPlotting();
    g.OutFormat = 0;
    g.AutoApt = 0;
    g.Autofill = 0;
    g.Flashfill = std::get<1>(GetParam()) ? -1 : 0;
    g.XYFormA = 5;  // a quarter micron: the checks below look at a micron
    g.ArcStep = 2;  // circles of chords within a micron
    const std::string system = rt::testing::Fixture::TempRoot() + "/system";
    std::filesystem::create_directories(system);
    frame::Settings().sysDir = system;
    std::ofstream(system + "/LIMITED.APT", std::ios::binary) << kTables[std::get<2>(GetParam())];
    OutputSettings().apertureTableName = "LIMITED";
    layed::UpdateBoardFrame();
    T_FrameTraceLines(-1, KRN_LAYER_ALL, frame_);
  }
  void TearDown() override {
    frame::UseLibrary(frame::kLayoutEditor);
    PostDesign::TearDown();
  }

  int32_t frame_[4] = {};
};

// The points of a flash's or a draw's outline, a micron inside it, in
// database units on the board.
std::vector<Pt> Outline(const gerber_test::Draw& d, bool square, Pt origin) {
  const double half = d.size / 2 * kUnitsPerInch - 100;
  const Pt a{origin.x + d.x1 * kUnitsPerInch, origin.y + d.y1 * kUnitsPerInch};
  const Pt b{origin.x + d.x2 * kUnitsPerInch, origin.y + d.y2 * kUnitsPerInch};
  std::vector<Pt> points;
  if (square) {
    for (const Pt& c : {Pt{-1, -1}, Pt{1, -1}, Pt{1, 1}, Pt{-1, 1}})
      points.push_back({a.x + c.x * half, a.y + c.y * half});
    return points;
  }
  for (int k = 0; k < 72; ++k) {
    const double t = k * 5 * std::numbers::pi / 180;
    points.push_back({a.x + half * std::cos(t), a.y + half * std::sin(t)});
    points.push_back({b.x + half * std::cos(t), b.y + half * std::sin(t)});
  }
  return points;
}

TEST_P(LimitedApertures, PadsArePaintedWithinThemselves) {
  Artworks().assign(1, ArtworkRecord{});
  for (int32_t layer : {2, 29}) {
    ArtworkRecord a = NewArtwork(layer, layer == 2 ? "Component Side" : "Solder Side");
    a.pmdPads = a.smdPads = -1;
    a.viaPads = a.traceSegments = a.boardOutline = a.graphicPrimitives = a.copperPlanes = a.texts = 0;
    Artworks().push_back(a);
  }
  RunGerberOutput();
  ASSERT_EQ(GerberRun().running, 0);
  if (!testing::GerbvInstalled()) GTEST_SKIP() << "gerbv is not installed";
  std::string declared = "%FSTAX25Y25*%\r\n%MOIN*%\r\n";
  for (size_t i = 1; i < ApertureTable().size(); ++i) {
    const ApertureEntry& e = ApertureTable()[i];
    declared += "%" + FormatApertureDefinition({1, e.lineDcode, e.size, 0}) + "%\r\n";
    declared += "%" + FormatApertureDefinition({2, e.squareDcode, e.size, e.size}) + "%\r\n";
  }
  const double w = (frame_[2] - frame_[0]) / kUnitsPerInch, h = (frame_[3] - frame_[1]) / kUnitsPerInch;
  const Pt origin{double(frame_[0]), double(frame_[1])};
  for (int32_t layer : {2, 29}) {
    SCOPED_TRACE(::testing::Message() << "layer " << layer);
    const CopperModel model = testing::PlacedPadModel(layer);
    ASSERT_GT(model.copper.size(), 30u);
    const std::string root = rt::testing::Fixture::TempRoot();
    const std::string file = root + "/declared.gbr";
    std::ofstream(file, std::ios::binary)
        << declared
        << testing::ReadText(rt::testing::Fixture::DriveC() +
                             (layer == 2 ? "/BOARD-02.GBR" : "/BOARD-29.GBR"));
    const std::optional<rt::gdi::Image> image = testing::GerbvPicture({file}, kDpi, w, h, root + "/pads.png");
    ASSERT_TRUE(image.has_value());
    const testing::PictureComparison c = testing::ComparePicture(
        *image, kDpi, [&](double x, double y) { return x <= w && y <= h; },
        [&](double x, double y) {
          return model.At({origin.x + x * kUnitsPerInch, origin.y + y * kUnitsPerInch});
        });
    // (Strokes meeting at an edge brighten its pixels: the exact checks
    // below stand for the counts.)
    EXPECT_GT(c.lit, 1000);
    EXPECT_EQ(c.bad, 0) << "pixels off by more than one pixel";

    const std::string exported = root + "/exported.gbr";
    ASSERT_EQ(std::system(("gerbv -x rs274x -o '" + exported + "' '" + file + "' >/dev/null 2>&1").c_str()),
              0);
    std::vector<gerber_test::Box> regions;
    std::vector<gerber_test::Draw> draws;
    std::vector<gerber_test::Corners> corners;
    const std::vector<gerber_test::Flash> flashes =
        gerber_test::ExportedFlashes(testing::ReadText(exported), &regions, &draws, &corners);
    EXPECT_GT(flashes.size() + draws.size(), 30u);
    int outside = 0;
    std::string first;
    auto check = [&](const gerber_test::Draw& d, bool square) {
      for (const Pt& p : Outline(d, square, origin)) {
        if (!model.At(p)) {
          if (outside++ == 0)
            first = std::to_string(p.x) + "," + std::to_string(p.y) + " of " + std::to_string(d.x1) + "," +
                    std::to_string(d.y1) + " size " + std::to_string(d.size);
          return;
        }
      }
    };
    for (const gerber_test::Flash& f : flashes) check({f.x, f.y, f.x, f.y, f.size}, f.square);
    for (const gerber_test::Draw& d : draws) check(d, false);
    EXPECT_EQ(outside, 0) << "first: " << first;

    // Every pad's edge, a micron inside, is painted.
    const auto painted = [&](Pt p) {
      const double x = (p.x - origin.x) / kUnitsPerInch, y = (p.y - origin.y) / kUnitsPerInch;
      for (const gerber_test::Flash& f : flashes) {
        const double half = f.size / 2;
        if (f.square ? std::abs(x - f.x) <= half && std::abs(y - f.y) <= half
                     : std::hypot(x - f.x, y - f.y) <= half)
          return true;
      }
      for (const gerber_test::Draw& d : draws)
        if (testing::SegmentDistance({x, y}, {d.x1, d.y1}, {d.x2, d.y2}) <= d.size / 2) return true;
      for (const gerber_test::Corners& region : corners) {
        std::vector<Pt> ring;
        for (const auto& [u, v] : region) ring.push_back({u, v});
        if (testing::InPolygon({x, y}, ring)) return true;
      }
      return false;
    };
    int bare = 0;
    std::string firstBare;
    for (const Shape& pad : model.copper) {
      std::vector<Pt> edge;
      if (pad.kind == Shape::kDisc) {
        for (int k = 0; k < 72; ++k) {
          const double t = k * 5 * std::numbers::pi / 180, r = pad.size - 100;
          edge.push_back({pad.a.x + r * std::cos(t), pad.a.y + r * std::sin(t)});
        }
      } else {
        // Along each side short of its ends: the smallest line aperture
        // (0.1 mm) leaves the corners round.
        Pt centre{0, 0};
        for (const Pt& c : pad.corners) centre = {centre.x + c.x / 4, centre.y + c.y / 4};
        for (size_t i = 0; i < pad.corners.size(); ++i) {
          const Pt a = pad.corners[i], b = pad.corners[(i + 1) % pad.corners.size()];
          const double len = std::hypot(b.x - a.x, b.y - a.y), end = 10000 / len;
          Pt n{-(b.y - a.y) / len, (b.x - a.x) / len};
          if ((centre.x - a.x) * n.x + (centre.y - a.y) * n.y < 0) n = {-n.x, -n.y};
          for (int k = 0; k <= 20; ++k) {
            const double t = end + (1 - 2 * end) * k / 20.0;
            edge.push_back({a.x + t * (b.x - a.x) + 100 * n.x, a.y + t * (b.y - a.y) + 100 * n.y});
          }
        }
      }
      for (const Pt& p : edge) {
        if (!painted(p)) {
          if (bare++ == 0) firstBare = std::to_string(p.x) + "," + std::to_string(p.y);
          break;
        }
      }
    }
    EXPECT_EQ(bare, 0) << "pads not painted to their edges, first at " << firstBare;
  }
}

INSTANTIATE_TEST_SUITE_P(OwnTurns, LimitedApertures,
                         ::testing::Combine(::testing::Values(0, 30, 90), ::testing::Bool(),
                                            ::testing::Values(0)));
INSTANTIATE_TEST_SUITE_P(PadSizeAsLine, LimitedApertures, ::testing::Values(std::make_tuple(0, false, 1)));

}  // namespace
}  // namespace layps
