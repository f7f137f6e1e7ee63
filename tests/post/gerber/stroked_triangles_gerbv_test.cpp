// Filled copper triangles of a part, plotted in RS-274-D without region fill
// and with an aperture table whose narrowest line aperture is 0.25 mm: each
// is stroked inside its edges and hatched. gerbv's picture of the film shows
// every triangle whole, to the tip of its sharpest corner, and nothing
// beside it.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "frame/library.h"
#include "frame/settings.h"
#include "platform/kernel.h"
#include "post/gerber/gerber_run.h"
#include "post/gerber/run_state.h"
#include "post/services/aperture_table.h"
#include "post/services/artworks.h"
#include "post/services/output_format.h"
#include "post/services/output_settings.h"
#include "tests/post/copper_model.h"
#include "tests/post/gerber/plotter_settings.h"
#include "tests/post/gerbv_picture.h"
#include "tests/post/post_test_design.h"
#include "tests/post/units_per_inch.h"

namespace layps {
namespace {

using testing::Pt;

constexpr int kDpi = 2000;

// The triangles of the package, about its origin: a tip of 15 degrees, one
// of 40 with a right angle, and a blunt one of 120 degrees.
constexpr std::array<std::array<Pt, 3>, 3> kTriangles{{
    {{{0, 0}, {800000, 105321}, {800000, -105321}}},
    {{{0, 400000}, {500000, 400000}, {500000, 819550}}},
    {{{0, -600000}, {600000, -600000}, {300000, -426795}}},
}};

class StrokedTriangles : public testing::PostDesign {
 protected:
  void SetUp() override {
    PostDesign::SetUp();
    GerberSettings& g = testing::StartPlotting();
    g.OutFormat = 0;
    g.AutoApt = 0;
    g.Autofill = 0;
    g.XYFormA = 5;
    const std::string system = rt::testing::Fixture::TempRoot() + "/system";
    std::filesystem::create_directories(system);
    frame::Settings().sysDir = system;
    std::ofstream(system + "/LIMITED.APT", std::ios::binary)
        << "25000,10,10,11\r\n50000,12,12,13\r\n\"#\",\"#\",\"#\",\"#\"\r\n";
    OutputSettings().apertureTableName = "LIMITED";
    MakeOutline(0, 0, 5080000, 3810000);
  }
  void TearDown() override {
    frame::UseLibrary(frame::kLayoutEditor);
    PostDesign::TearDown();
  }
};

TEST_F(StrokedTriangles, AreCopperToEveryCorner) {
  ASSERT_EQ(S_CreateSymbol(1, "TRI"), 1);
  for (const std::array<Pt, 3>& t : kTriangles) {
    ItemRecord r;
    r.kind = KRN_ITEM_TRIANGLE;
    r.status = 1;
    r.style = KRN_ITEM_FILLED;
    r.layerByte = KRN_LAYOUT_LAYER_BYTE + 2;
    r.x = int32_t(t[0].x);
    r.y = int32_t(t[0].y);
    r.shape1 = int32_t(t[1].x - t[0].x);
    r.shape2 = int32_t(t[1].y - t[0].y);
    r.shape3 = int32_t(t[2].x - t[0].x);
    r.shape4 = int32_t(t[2].y - t[0].y);
    ASSERT_NE(OA_Add(S_SymbolItemArray(1), I_MakeItem(r)), 0);
  }
  // Placed twice: as drawn and turned by 30 degrees.
  struct Placement {
    Pt at;
    int32_t turn;  // thousandths of a degree
  };
  const Placement placements[] = {{{1000000, 2200000}, 0}, {{3000000, 1500000}, 30000}};
  int32_t id = 0;
  for (const Placement& p : placements) {
    ++id;
    ASSERT_NE(L_CreateComponent(id, ("T" + std::to_string(id)).c_str(), 1, 0, 1, 0, int32_t(p.at.x),
                                int32_t(p.at.y), p.turn),
              0);
  }
  std::vector<std::vector<Pt>> model;
  for (const Placement& p : placements) {
    const double a = p.turn / 1000.0 * std::numbers::pi / 180;
    for (const std::array<Pt, 3>& t : kTriangles) {
      std::vector<Pt> corners;
      for (const Pt& c : t)
        corners.push_back(
            {p.at.x + c.x * std::cos(a) - c.y * std::sin(a), p.at.y + c.x * std::sin(a) + c.y * std::cos(a)});
      model.push_back(corners);
    }
  }
  ArtworkRecord art = NewArtwork(2, "Component Side");
  art.pmdPads = art.smdPads = art.viaPads = art.traceSegments = art.boardOutline = art.copperPlanes =
      art.texts = 0;
  art.graphicPrimitives = -1;
  Artworks().assign(1, ArtworkRecord{});
  Artworks().push_back(art);
  RunGerberOutput();
  ASSERT_EQ(GerberRun().running, 0);
  if (!testing::GerbvInstalled()) GTEST_SKIP() << "gerbv is not installed";
  const std::string root = rt::testing::Fixture::TempRoot();
  const std::string file = root + "/declared.gbr";
  std::ofstream(file, std::ios::binary)
      << "%FSTAX25Y25*%\r\n%MOIN*%\r\n%ADD10C,0.009843*%\r\n%ADD12C,0.019685*%\r\n"
      << testing::ReadText(rt::testing::Fixture::DriveC() + "/BOARD-02.GBR");
  const std::optional<rt::gdi::Image> image = testing::GerbvPicture({file}, kDpi, 2, 1.5, root + "/tri.png");
  ASSERT_TRUE(image.has_value());
  const testing::PictureComparison c = testing::ComparePicture(
      *image, kDpi, [](double, double) { return true; },
      [&](double x, double y) {
        for (const std::vector<Pt>& t : model)
          if (testing::InPolygon({x * kUnitsPerInch, y * kUnitsPerInch}, t)) return true;
        return false;
      });
  EXPECT_GT(c.lit, 100000);
  EXPECT_EQ(c.bad, 0) << "pixels off the triangles by more than a pixel";
}

}  // namespace
}  // namespace layps
