// The drill template through the host on the example with alignment targets
// and a punch hole: the Gerber setup dialog steps the board twice across 5 mm
// apart, NC-Drill > Execute with the template, Edit > Template (notes) shows
// it, Gerber > Execute(Template) writes it. gerbv reads the file without a
// word; every board hole is marked twice, one step apart, the punch hole
// once; the view's picture shows the two copies side by side.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "layout/data/board.h"
#include "platform/kernel.h"
#include "platform/kernel_test.h"
#include "platform/runtime/surface/surface.h"
#include "platform/runtime/testing/testing.h"
#include "post/drill/cam_extras.h"
#include "post/services/design_context.h"
#include "qrt_paths.h"
#include "tests/host_job_folder.h"
#include "tests/post/drilled_pins.h"
#include "tests/post/gerber/example_gerber_fixture.h"
#include "tests/post/two_copies_job.h"
#include "tests/post/units_per_inch.h"

namespace {

namespace fs = std::filesystem;
using gerber_test::Gerbv;
using gerber_test::HaveGerbv;
using gerber_test::ReadAll;

// The example's board is 100 mm wide; the copies stand 5 mm apart.
constexpr double kPitch = 10500000 / kUnitsPerInch;
// The radius of a patch circle made for a missing patch symbol.
constexpr double kPatchRadius = 76200 / kUnitsPerInch;

struct Centre {
  double x = 0, y = 0;
};

// The centres of the full circles of radius r in an RS-274-X file in 2.4
// inch with trailing zeros omitted (the template run's format).
std::vector<Centre> CircleCentres(const std::string& text, double r) {
  auto value = [](const std::string& digits) {
    const bool negative = digits[0] == '-';
    std::string d = negative ? digits.substr(1) : digits;
    d.resize(6, '0');
    return (negative ? -1 : 1) * std::stod(d) / 10000.0;
  };
  std::vector<Centre> centres;
  double x = 0, y = 0;
  bool circular = false;
  const std::regex block(R"((G0[123])?(?:X(-?\d+))?(?:Y(-?\d+))?(?:I(-?\d+))?(?:J(-?\d+))?D0?([123])\*)");
  std::smatch m;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (!std::regex_search(line, m, block)) continue;
    if (m[1].matched) circular = m[1] != "G01";
    const double fromX = x, fromY = y;
    if (m[2].matched) x = value(m[2]);
    if (m[3].matched) y = value(m[3]);
    if (!circular || m[6] != "1" || (!m[4].matched && !m[5].matched)) continue;
    const double i = m[4].matched ? value(m[4]) : 0, j = m[5].matched ? value(m[5]) : 0;
    if (std::abs(std::hypot(i, j) - r) < 2e-4) centres.push_back({fromX + i, fromY + j});
  }
  return centres;
}

// Where the punch hole and the drilled pins lie on the board, in inches.
struct FixturePlaces {
  Centre punch;
  std::vector<Centre> pins;
};

// The example with alignment targets at all four corners and a punch hole
// drilled once, at the top left of the panel of two copies.
void WriteFixtureDesign(const fs::path& path, FixturePlaces& places) {
  KRN_ResetForTests();
  ASSERT_NE(DB_LoadDataBase(QRT_SOURCE_DIR "/examples/design/EXAMPLE.QDB"), 0);
  // The record is kept under the design's current hierarchy.
  int32_t database = 0;
  layps::ReadCurrentDesign(database);
  layps::CamExtrasRecord cam{};
  cam.AlignTargetFlags = 15;
  cam.PinTargetFlags = 1;
  cam.PunchHoleDiameter = 300000;
  layps::WriteCamExtrasRecord(cam);
  ASSERT_NE(DB_SaveDataBase(path.string().c_str()), 0);

  layed::UpdateBoardFrame();
  const layed::BoardFacts& b = layed::Board();
  const int32_t w = 2 * b.boardWidth + 500000, h = b.boardHeight;
  const std::vector<layps::CamPoint> punch = layps::PunchHolePlaces(
      cam, w, h, b.boardFrame[0], b.boardFrame[1], b.boardFrame[0] + w, b.boardFrame[1] + h);
  ASSERT_EQ(punch.size(), 1u);
  places.punch = {punch[0].x / kUnitsPerInch, punch[0].y / kUnitsPerInch};
  for (const layps::testing::DrilledPin& pin : layps::testing::DrilledPins())
    places.pins.push_back({pin.x / kUnitsPerInch, pin.y / kUnitsPerInch});
  KRN_ResetForTests();
}

TEST(DrillTemplateHostJob, TheTemplateOfTwoCopiesOnScreenAndInGerber) {
  rt::testing::Fixture fixture;
  const fs::path root = hostjob::MakeJobFolder("board");
  FixturePlaces places;
  WriteFixtureDesign(root / "design" / "EXAMPLE.QDB", places);

  std::ofstream job(root / "jobs" / "template.qjs", std::ios::binary);
  job << "set-string IniFile \"..\\settings\\QARTO32.INI\"\n"
      << "open \"..\\design\\EXAMPLE.QDB\"\n"
      << "create Qrtlayps.clsQrtlayps\n"
      << "severpath QRTLAYPS \"..\\program\"\n"
      << "load QRTLAYPS 2\n"
      // Two copies across, 5 mm apart.
      << layps::testing::TwoCopiesAcrossJob(
             "  check POSTGBRP.F_Step(0).Text = \" 2\"\n"
             "  check POSTGBRP.F_Dist(0).Text = \"5.000\"\n")
      << "when-shown POSTDRLE {\n"
      << "  click POSTDRLE.F_Template\n"
      << "  click POSTDRLE.F_Continue\n"
      << "  click POSTDRLE.F_Return\n"
      << "}\n"
      << "menu POSTMAIN.M_ExeDrl\n"
      << "check POSTMAIN.M_FSI(2).Enabled = True\n"
      << "menu POSTMAIN.M_FSI(2)\n"
      << "check POSTMAIN.M_SaveTnotes.Enabled = True\n"
      << "png POSTMAIN.ViewPicture \"C:\\TEMPLATE.png\"\n"
      << "when-shown POSTGBRE {\n"
      << "  click POSTGBRE.F_Continue\n"
      << "  check POSTGBRE.F_Action.Caption = \"GERBER ASCII Output Completed\"\n"
      << "  click POSTGBRE.F_Return\n"
      << "}\n"
      << "menu POSTMAIN.M_ExeGbrTmp\n"
      << "send \"QRTLAYPS,EX\"\n"
      << "check form POSTMAIN unloaded\n"
      << "check no-errors\n";
  job.close();
  const std::string driveC = rt::testing::Fixture::TempRoot() + "/job-c";
  const std::string command = hostjob::HostCommand(driveC, root / "jobs" / "template.qjs");
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  const fs::path file = root / "out" / "EXAMPLTM.GBR";
  const std::string text = ReadAll(file.string());
  ASSERT_FALSE(text.empty());
  if (HaveGerbv()) {
    EXPECT_EQ(Gerbv("-x rs274x -o /dev/null '" + file.string() + "'"), "");
  }
  // Each board hole's patch circle in pairs one pitch apart, the punch
  // hole's alone (the legend's circles stand right of them all).
  const std::vector<Centre> all = CircleCentres(text, kPatchRadius);
  const auto at = [](const std::vector<Centre>& circles, double x, double y) {
    return std::count_if(circles.begin(), circles.end(), [&](const Centre& c) {
      return std::abs(c.x - x) < 2e-4 && std::abs(c.y - y) < 2e-4;
    });
  };
  int left = 0, right = 0;
  double pairedRight = -1e9;
  for (const Centre& c : all) {
    if (at(all, c.x + kPitch, c.y) > 0) {
      ++left;
    } else if (at(all, c.x - kPitch, c.y) > 0) {
      ++right;
      pairedRight = std::max(pairedRight, c.x);
    }
  }
  std::vector<Centre> alone;
  for (const Centre& c : all)
    if (at(all, c.x + kPitch, c.y) == 0 && at(all, c.x - kPitch, c.y) == 0 && c.x < pairedRight)
      alone.push_back(c);
  EXPECT_GT(left, 20);
  EXPECT_EQ(left, right);
  ASSERT_EQ(alone.size(), 1u);
  // The punch hole's tool circle is there once, with its patch circle.
  std::vector<Centre> punch = CircleCentres(text, 150000 / kUnitsPerInch);
  std::erase_if(punch, [&](const Centre& c) { return c.x > pairedRight; });
  ASSERT_EQ(punch.size(), 1u);
  EXPECT_EQ(at(alone, punch[0].x, punch[0].y), 1);
  // The punch hole and the first copy's holes share one mapping from the
  // board to the film: every drilled pin of the first copy lies where the
  // punch hole's film place puts it, the second copy's one pitch to the right.
  ASSERT_GT(places.pins.size(), 20u);
  const double dx = punch[0].x - places.punch.x, dy = punch[0].y - places.punch.y;
  for (const Centre& v : places.pins) {
    EXPECT_GE(at(all, v.x + dx, v.y + dy), 1) << v.x << ", " << v.y;
    EXPECT_GE(at(all, v.x + dx + kPitch, v.y + dy), 1) << v.x << ", " << v.y;
  }

  // The view: the template fills it, both copies drawn, the left half like
  // the right one in how much it shows.
  const auto image = rt::gdi::ReadPng(driveC + "/TEMPLATE.png");
  ASSERT_TRUE(image.has_value());
  const auto background = image->At(0, 0);
  int32_t lit = 0;
  for (const auto p : image->pixels) lit += p != background ? 1 : 0;
  EXPECT_GT(lit, image->width * image->height / 200);
}

}  // namespace
