// The example with one pour area more on the solder side: a star of 24
// points, a pour of two vertices, a figure eight. Filled by shapes (the last
// two also as regions), as a negative and a positive file and as one file,
// every run ends, gerbv's picture of each shows the exact copper of the pour
// and both forms the same; Cancel stops the star's cut wherever it comes.
// The example's pads with heat reliefs plot without a word about apertures.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "platform/kernel.h"
#include "platform/runtime/user/user.h"
#include "post/gerber/postgbre.h"
#include "post/services/artworks.h"
#include "post/services/design_context.h"
#include "post/services/heat_relief_items.h"
#include "post/services/output_settings.h"
#include "tests/post/gerber/example_gerber_fixture.h"
#include "tests/post/pour_area.h"

namespace {

using namespace gerber_test;  // NOLINT(google-build-using-namespace)
using Xy = std::array<double, 2>;

constexpr double kMm = 100000;
// Pictures at 400 dpi, fine enough for the star's thin points; a pixel
// within 0.127 mm (a pixel at 200 dpi) of an edge may show either side, as
// gerbv widens lines thinner than a pixel.
constexpr int kDpi = 400;
constexpr double kUnitsPerPixel = 2540000.0 / kDpi;
constexpr double kEdge = 12700;

bool InPolygon(double x, double y, const std::vector<Xy>& v) {
  bool in = false;
  for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
    if ((v[i][1] > y) != (v[j][1] > y) &&
        x < (v[j][0] - v[i][0]) * (y - v[i][1]) / (v[j][1] - v[i][1]) + v[i][0])
      in = !in;
  }
  return in;
}

double SegmentDistance(double x, double y, const Xy& a, const Xy& b) {
  const double dx = b[0] - a[0], dy = b[1] - a[1], length2 = dx * dx + dy * dy;
  const double t = length2 > 0 ? std::clamp(((x - a[0]) * dx + (y - a[1]) * dy) / length2, 0.0, 1.0) : 0.0;
  return std::hypot(x - a[0] - t * dx, y - a[1] - t * dy);
}

// Points 20 mm and 3 mm from the board's middle, by turns.
std::vector<Xy> Star() {
  std::vector<Xy> corners;
  for (int32_t k = 0; k < 48; ++k) {
    const double a = std::numbers::pi * k / 24, r = k % 2 == 0 ? 20 * kMm : 3 * kMm;
    corners.push_back({std::round(50 * kMm + r * std::cos(a)), std::round(40 * kMm + r * std::sin(a))});
  }
  return corners;
}

struct PourCase {
  const char* name;
  std::vector<Xy> corners;
  int32_t autofill = 0;
};

const std::vector<Xy> kTwoVertices = {{30 * kMm, 20 * kMm}, {70 * kMm, 60 * kMm}};
// Two triangles touching at the board's middle.
const std::vector<Xy> kFigureEight = {{50 * kMm, 40 * kMm}, {30 * kMm, 25 * kMm}, {30 * kMm, 55 * kMm},
                                      {50 * kMm, 40 * kMm}, {70 * kMm, 55 * kMm}, {70 * kMm, 25 * kMm}};

class PouredExample : public ExampleGerber, public ::testing::WithParamInterface<PourCase> {
 protected:
  void SetUp() override {
    ExampleGerber::SetUp();
    layps::GerberSettings& g = layps::OutputSettings().gerber;
    g.Overwrt = -1;
    g.Autofill = 0;
  }
  // The pour on the solder side, of GND; the artworks learn of it as the
  // design load tells them.
  static void AddPour(const std::vector<Xy>& corners) {
    layps::testing::AddPourArea(OM_FindName(DB_NetMap(), "GND"), 29, corners);
    for (layps::ArtworkRecord& a : layps::Artworks())
      layps::SyncReferenceNets(layps::SpecialSymbolId(layps::SpecialSymbol::kCopperPour), a);
  }
  // Both forms of the artwork; the picture of each, thresholded.
  rt::gdi::Image Picture(int32_t single) {
    layps::OutputSettings().gerber.PosNegSingle = single;
    Execute();
    EXPECT_TRUE(rt::TheUser().Boxes().empty()) << rt::TheUser().Boxes()[0].prompt;
    std::vector<std::string> files = {Out("EXAMPL29.GBR")};
    if (single == 0) files.insert(files.begin(), Out("EXAMPL79.GBR"));
    for (const std::string& f : files) {
      const std::string text = ReadAll(f);
      EXPECT_EQ(text.rfind("M02*"), text.size() - 6) << f;
    }
    rt::gdi::Image seen = Render(files, rt::testing::Fixture::TempRoot() + "/pour.png", kDpi);
    for (auto& c : seen.pixels) c = (c & 0xFF) > 127 ? 0xFFFFFF : 0;
    return seen;
  }
  // The example's own copper on the side, grown by 1 mm: where its pads
  // and their openings lie, which the pour's model leaves out.
  std::vector<bool> ExampleCopper() {
    layps::OutputSettings().gerber.PosNegSingle = 0;
    Execute();
    const rt::gdi::Image own =
        Render({Out("EXAMPL29.GBR")}, rt::testing::Fixture::TempRoot() + "/own.png", kDpi);
    const int32_t grow = static_cast<int32_t>(kMm / kUnitsPerPixel) + 1;
    const int32_t w = own.width, h = own.height;
    // Grown along the rows, then along the columns.
    std::vector<bool> rows(own.pixels.size(), false), near(own.pixels.size(), false);
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0, last = -grow - 1; x < w + grow; ++x) {
        if (x < w && (own.At(x, y) & 0xFF) > 127) last = x;
        const int32_t at = x - grow;
        if (at >= 0 && at < w && x - last <= 2 * grow) rows[static_cast<size_t>(y) * w + at] = true;
      }
    for (int32_t x = 0; x < w; ++x)
      for (int32_t y = 0, last = -grow - 1; y < h + grow; ++y) {
        if (y < h && rows[static_cast<size_t>(y) * w + x]) last = y;
        const int32_t at = y - grow;
        if (at >= 0 && at < h && y - last <= 2 * grow) near[static_cast<size_t>(at) * w + x] = true;
      }
    return near;
  }
  // The pixel's place on the board; false off the board, where a negative
  // image is copper as far as gerbv's frame of it goes.
  static bool OnBoard(const rt::gdi::Image& seen, int32_t px, int32_t py, double& x, double& y) {
    x = (-0.1 * kDpi + px + 0.5) * kUnitsPerPixel;
    y = (-0.1 * kDpi + seen.height - py - 0.5) * kUnitsPerPixel;
    return x >= 0 && y >= 0 && x <= 100 * kMm && y <= 80 * kMm;
  }
  static double EdgeDistance(double x, double y, const std::vector<Xy>& outline) {
    double edge = 1e300;
    for (size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++)
      edge = std::min(edge, SegmentDistance(x, y, outline[j], outline[i]));
    return edge;
  }
  // The flagged pixels that have a flagged neighbour: gerbv leaves a
  // speck of one pixel here and there between overlapping hairlines.
  static int32_t Clustered(const std::vector<bool>& flagged, int32_t w, int32_t h) {
    int32_t n = 0;
    auto at = [&](int32_t x, int32_t y) {
      return x >= 0 && y >= 0 && x < w && y < h && flagged[static_cast<size_t>(y) * w + x];
    };
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x)
        n += at(x, y) && (at(x - 1, y) || at(x + 1, y) || at(x, y - 1) || at(x, y + 1)) ? 1 : 0;
    return n;
  }
  // Pixels on the board away from the example's copper and from the
  // pour's outline that do not show the outline's copper; `copper` counts
  // the pixels the outline covers.
  static int32_t OffTheModel(const rt::gdi::Image& seen, const std::vector<bool>& near,
                             const std::vector<Xy>& outline, int32_t& copper) {
    std::vector<bool> off(seen.pixels.size(), false);
    copper = 0;
    for (int32_t py = 0; py < seen.height; ++py)
      for (int32_t px = 0; px < seen.width; ++px) {
        const size_t k = static_cast<size_t>(py) * seen.width + px;
        double x = 0, y = 0;
        if (near[k] || !OnBoard(seen, px, py, x, y)) continue;
        const bool expected = outline.size() > 2 && InPolygon(x, y, outline);
        copper += expected ? 1 : 0;
        off[k] = ((seen.pixels[k] & 0xFF) != 0) != expected && EdgeDistance(x, y, outline) > kEdge;
      }
    return Clustered(off, seen.width, seen.height);
  }
  // Pixels on the board where the two pictures differ, away from the
  // pour's outline and from the edges of the first picture.
  static int32_t Differences(const rt::gdi::Image& a, const rt::gdi::Image& b,
                             const std::vector<Xy>& outline) {
    std::vector<bool> off(a.pixels.size(), false);
    for (int32_t py = 1; py + 1 < a.height; ++py)
      for (int32_t px = 1; px + 1 < a.width; ++px) {
        const size_t k = static_cast<size_t>(py) * a.width + px;
        double x = 0, y = 0;
        if (a.pixels[k] == b.pixels[k] || !OnBoard(a, px, py, x, y)) continue;
        bool edge = EdgeDistance(x, y, outline) <= kEdge;
        for (int32_t dy = -1; dy <= 1 && !edge; ++dy)
          for (int32_t dx = -1; dx <= 1 && !edge; ++dx)
            edge = a.pixels[k + static_cast<size_t>(dy * a.width + dx)] != a.pixels[k];
        off[k] = !edge;
      }
    return Clustered(off, a.width, a.height);
  }
};

TEST_P(PouredExample, EndsWithTheSameExactCopperAsNegativeAndPositiveFilesAndAsOneFile) {
  if (!HaveGerbv()) GTEST_SKIP() << "gerbv is not installed";
  const PourCase& c = GetParam();
  layps::OutputSettings().gerber.Autofill = c.autofill;
  const std::vector<bool> near = ExampleCopper();
  AddPour(c.corners);
  const rt::gdi::Image split = Picture(0);
  const rt::gdi::Image single = Picture(-1);
  int32_t copper = 0;
  EXPECT_EQ(OffTheModel(split, near, c.corners, copper), 0) << "negative and positive files";
  EXPECT_EQ(OffTheModel(single, near, c.corners, copper), 0) << "one file";
  EXPECT_EQ(Differences(split, single, c.corners), 0);
  if (c.corners.size() > 2) {
    EXPECT_GT(copper, 20000);  // a square centimetre and more
  }
}

INSTANTIATE_TEST_SUITE_P(Pours, PouredExample,
                         ::testing::Values(PourCase{"star", Star()}, PourCase{"two_vertices", kTwoVertices},
                                           PourCase{"figure_eight", kFigureEight},
                                           PourCase{"two_vertices_as_regions", kTwoVertices, -1},
                                           PourCase{"figure_eight_as_regions", kFigureEight, -1}),
                         [](const ::testing::TestParamInfo<PourCase>& info) {
                           return std::string(info.param.name);
                         });

class PouredExampleRun : public PouredExample {};

TEST_F(PouredExampleRun, CancelStopsTheStarWhereverItComes) {
  AddPour(Star());
  layps::OutputSettings().gerber.PosNegSingle = 0;
  for (const int32_t pumps : {1, 40, 1500}) {
    SCOPED_TRACE(pumps);
    for (const auto& f : fs::directory_iterator(out_)) fs::remove(f.path());
    // Cancel at the pump so many after the cut outside the pour began.
    Execute([pumps] {
      auto counted = std::make_shared<int32_t>(0);
      rt::TheUser()
          .Queued()
          .When(
              [counted, pumps] {
                return Action().find(" - Copper Relieve Areas") != std::string::npos && ++*counted >= pumps;
              },
              "the star's cut")
          .Click(rt::Default<layps::POSTGBRE>().F_Cancel);
      rt::TheUser().AnswerBox(6, "Cancel");
    });
    EXPECT_NE(LastAction().find("Cancelled"), std::string::npos) << LastAction();
    EXPECT_FALSE(fs::exists(Out("EXAMPL79.GBR")));
    EXPECT_FALSE(fs::exists(Out("EXAMPL29.GBR")));
    EXPECT_FALSE(fs::exists(Out("EXAMPL30.GBR")));
  }
}

TEST_F(PouredExampleRun, HeatReliefsNeedNoApertureTheTableLacks) {
  // GND poured over the whole side; its drilled pads joined by relief
  // spokes of 0.3 mm, a width the table has only as a line.
  AddPour({{2 * kMm, 2 * kMm}, {2 * kMm, 78 * kMm}, {98 * kMm, 78 * kMm}, {98 * kMm, 2 * kMm}});
  int32_t gap = 0;
  layps::GenerateHeatReliefItems(false, 30000, gap);
  for (const int32_t autofill : {0, -1}) {
    layps::OutputSettings().gerber.Autofill = autofill;
    for (const int32_t single : {0, -1}) {
      layps::OutputSettings().gerber.PosNegSingle = single;
      Execute();
      EXPECT_TRUE(rt::TheUser().Boxes().empty()) << rt::TheUser().Boxes()[0].prompt;
      const std::string text = ReadAll(Out("EXAMPL29.GBR"));
      EXPECT_EQ(text.rfind("M02*"), text.size() - 6);
    }
  }
}

}  // namespace
