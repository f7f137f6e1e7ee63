// A copper pour area in Gerber: one region with `Autofill`, filled shapes
// without it.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "frame/library.h"
#include "platform/runtime/files/files.h"
#include "platform/runtime/user/user.h"
#include "post/gerber/line_writer.h"
#include "post/gerber/pour_writers.h"
#include "post/gerber/run_state.h"
#include "post/services/aperture_table.h"
#include "post/services/design_context.h"
#include "post/services/output_constants.h"
#include "post/services/output_format.h"
#include "post/services/output_settings.h"
#include "tests/post/post_test_design.h"

namespace layps {
namespace {

class PourWriters : public testing::PostDesign {
 protected:
  void SetUp() override {
    PostDesign::SetUp();
    frame::UseLibrary(frame::kPostProcessor);
    InitUnitConstants();
    StepRepeat() = StepAndRepeat{};
    GerberRun() = GerberRunState{};
    Film() = FilmPlacement{};
    OutputSettings().gerber = GerberSettings{};
    OutputSettings().gerber.Overwrt = -1;
    NumberFormat() = OutputNumberFormat{2, 4, 0, UnitConstants().unitFactor[0], 1.0, "", 0, 1};
    SetupNumberFormat();
    ApertureTable().assign(1, ApertureEntry{});
    ApertureTable().push_back({15000, 10, 10, 11, 0, 7});
  }
  // The area written into a file of its own; the file's text.
  std::string Written(const PointArray& outline, int32_t autofill, const std::string& name) {
    OutputSettings().gerber.Autofill = autofill;
    GerberRun().outputPath = rt::testing::Fixture::TempRoot() + "/" + name;
    int32_t stop = 0;
    OpenGerberOutputFile(stop);
    EXPECT_EQ(stop, 0);
    WriteCopperPourArea(stop, outline);
    EXPECT_EQ(stop, 0);
    int32_t error = 0;
    GerberRunFiles().Commit(error);
    EXPECT_EQ(error, 0);
    std::ifstream in(GerberRun().outputPath, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }
  static PointArray Outline(const std::vector<std::array<double, 2>>& xy) {
    PointArray p(1);
    for (const auto& v : xy) p.push_back({0, v[0], v[1]});
    p.push_back(p[1]);
    return p;
  }
};

TEST_F(PourWriters, RegionWithAutofillShapesWithout) {
  const PointArray l =
      Outline({{0, 0}, {0, 254000}, {127000, 254000}, {127000, 127000}, {254000, 127000}, {254000, 0}});
  const std::string region = Written(l, -1, "region.gbr");
  EXPECT_EQ(region.find("G36*"), 0u);
  EXPECT_NE(region.find("G37*"), std::string::npos);
  EXPECT_EQ(std::count(region.begin(), region.end(), '\n'), 9);  // G36, 7 points, G37

  const std::string shapes = Written(l, 0, "shapes.gbr");
  EXPECT_EQ(shapes.find("G36*"), std::string::npos);
  EXPECT_FALSE(shapes.empty());
}

TEST_F(PourWriters, AnAreaTooLargeToCutStopsTheRunNamingTheArtwork) {
  // A ring of 5,001 corners visited two steps at a time: it crosses itself
  // everywhere, so every cell of its grid would be tested.
  PointArray ring(1);
  for (int32_t k = 0; k < 5001; ++k) {
    const double a = 2 * std::numbers::pi * (2 * k % 5001) / 5001;
    ring.push_back({0, std::round(1000000 * std::cos(a)), std::round(1000000 * std::sin(a))});
  }
  ring.push_back(ring[1]);
  OutputSettings().gerber.Autofill = 0;
  GerberRun().caption = "Solder Side";
  GerberRun().outputPath = rt::testing::Fixture::TempRoot() + "/complex.gbr";
  int32_t stop = 0;
  OpenGerberOutputFile(stop);
  rt::TheUser().AnswerBox(1, "Solder Side: Copper Pour Area to complex");
  WriteCopperPourArea(stop, ring);
  EXPECT_EQ(stop, 1);
  EXPECT_EQ(rt::TheUser().Boxes().size(), 1u);
  rt::Close(GerberRun().outputFile);
}

TEST_F(PourWriters, LargeAreasWithACornerGivenTwiceAreCutOutOfTheNegativeFilm) {
  // Two simple outlines of 2,600 corners each, a saw along a bar, the 100th
  // corner of the first given twice: the fill outside them is cut near
  // their sides like any simple outline's.
  EnsureSpecialSymbols();
  ASSERT_NE(N_CreateNet(1, 4, "GND"), 0);
  for (const double y : {0.0, 2000000.0}) {
    std::vector<std::array<double, 2>> corners{{0, y}};
    for (int32_t k = 0; k < 2598; ++k) corners.push_back({k * 1000.0, y + (k % 2 == 0 ? 100000 : 90000)});
    corners.push_back({2597000, y});
    if (y == 0) corners.insert(corners.begin() + 100, corners[100]);
    AddPourArea(1, 29, corners);
  }
  GerberRun().caption = "Solder Side";
  GerberRun().outputPath = rt::testing::Fixture::TempRoot() + "/outside.gbr";
  int32_t stop = 0;
  OpenGerberOutputFile(stop);
  ASSERT_EQ(stop, 0);
  WriteRelieveAreaFill(stop, 29);
  EXPECT_EQ(stop, 0);
  EXPECT_TRUE(rt::TheUser().Boxes().empty());
  rt::Close(GerberRun().outputFile);
}

}  // namespace
}  // namespace layps
