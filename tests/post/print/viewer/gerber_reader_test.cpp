// The Gerber reader on small hand-written files: the records of the display
// file it writes for coordinates, strokes, arcs, regions, step and repeat,
// polarities and apertures, and the runs it refuses without leaving a file.
#include "post/print/viewer/gerber_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frame/library.h"
#include "platform/runtime/user/user.h"
#include "post/print/viewer/gerber_viewer_settings.h"
#include "post/services/aperture_table.h"
#include "post/services/art_file.h"
#include "post/services/output_constants.h"
#include "tests/post/post_test_design.h"

namespace layps {
namespace {

namespace fs = std::filesystem;
using R = ArtFileRecord;

class GerberReaderTest : public testing::PostDesign {
 protected:
  void SetUp() override {
    PostDesign::SetUp();
    frame::UseLibrary(frame::kPostProcessor);
    GerberViewer() = GerberViewerSettings{};
    art_ = rt::testing::Fixture::TempRoot() + "/VIEW.ART";
  }
  void TearDown() override {
    frame::UseLibrary(frame::kLayoutEditor);
    PostDesign::TearDown();
  }
  static std::string Save(const std::string& name, const std::string& text) {
    const std::string path = rt::testing::Fixture::TempRoot() + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // Reads `text` (and `second` superimposed, when given) into the display file.
  GerberRunOutcome Run(const std::string& text, const std::string& second = "") {
    GerberViewer().backgroundPath = Save("L52.GBR", text);
    GerberViewer().superimpose = !second.empty();
    if (!second.empty()) GerberViewer().superimposedPath = Save("L02.GBR", second);
    CurrentArtFile().path = art_;
    return PreprocessGerberFiles(second.empty() ? 1 : 2);
  }
  std::vector<R> Records() const {
    std::stringstream s;
    s << std::ifstream(art_, std::ios::binary).rdbuf();
    const std::string bytes = s.str();
    std::vector<R> records;
    for (size_t at = 0; at + kArtRecordLength <= bytes.size(); at += kArtRecordLength)
      records.push_back(DecodeArtRecord(bytes.data() + at));
    return records;
  }
  // The drawing records, from record 6 to the end record.
  std::vector<R> Body() const {
    std::vector<R> body;
    const std::vector<R> all = Records();
    for (size_t k = 5; k < all.size() && all[k].code != 9; ++k) body.push_back(all[k]);
    return body;
  }
  // The aperture records of a section (10, 20, 30).
  std::vector<R> Section(uint8_t code) const {
    std::vector<R> out;
    for (const R& r : Records())
      if (r.code == code) out.push_back(r);
    return out;
  }
  std::string art_;
};

TEST_F(GerberReaderTest, CoordinatesReadByFormatZerosUnitAndScale) {
  const struct {
    int32_t unit, integer, decimal, zeros;
    double scale;
    const char* x;
    double expected;
  } cases[] = {
      {0, 2, 3, 1, 1, "1000", 2540000},                // leading zeros omitted: 01.000 in
      {0, 2, 3, 0, 1, "1", 25400000},                  // trailing omitted: 10.000 in
      {0, 2, 3, 1, 1, "-500", -1270000},               // -0.5 in
      {0, 2, 3, 1, 1, "+500", 1270000},                //
      {0, 2, 3, 1, 2, "1000", 1270000},                // scale 2 halves coordinates
      {1, 3, 3, 1, 1, "12345", 1234500},               // 12.345 mm
      {0, 2, 4, 0, 1, "0125", 3175000},                // 01.25 in, trailing
      {0, 2, 3, 1, 1, "123456", 123.456 * 2540000},    // long: every digit kept
      {0, 2, 3, 0, 1, "1234567", 12.34567 * 2540000},  // long, trailing omitted
  };
  for (const auto& c : cases) {
    GerberViewer().unit = c.unit;
    GerberViewer().integerDigits = {c.integer, c.integer};
    GerberViewer().decimals = {c.decimal, c.decimal};
    GerberViewer().zeroOmission = c.zeros;
    GerberViewer().scale = {c.scale, c.scale};
    ASSERT_EQ(Run(std::string("%ADD10C,0.01*%D10*X") + c.x + "Y0D03*M02*"), GerberRunOutcome::Completed)
        << c.x;
    const std::vector<R> body = Body();
    ASSERT_EQ(body.size(), 1u) << c.x;
    EXPECT_NEAR(body[0].x, c.expected, 1e-6) << c.x;
  }
}

// A film without scale or offset blocks is read as the output writes it:
// its offset (here 5 mm in X) a distance on the film that the scale did not
// grow, so only the rest is divided; arc offsets are distances within the
// board. A file with either block of its own carries no such offset.
TEST_F(GerberReaderTest, TheOutputOffsetOfAFilmWithoutBlocksIsNotScaled) {
  StepRepeat().offsetX = 5;
  GerberViewer().zeroOmission = 1;
  const struct {
    const char* blocks;
    double scale, start, end;  // the X of the move and of the arc's end
  } cases[] = {
      {"", 1, 0, 5080000},
      {"", 2, 250000, 2790000},  // mm: 5 - 5 / 2, then 2.5 + 50.8 / 2
      {"%OFA0B0*%", 2, 0, 2540000},
      {"%SFA1B1*%", 2, 0, 5080000},  // the file's scale replaces the dialog's
  };
  for (const auto& c : cases) {
    GerberViewer().scale = {c.scale, c.scale};
    ASSERT_EQ(Run(std::string(c.blocks) + "%ADD10C,0.01*%D10*X0Y0D02*G02X2000Y0I1000D01*M02*"),
              GerberRunOutcome::Completed)
        << c.blocks << c.scale;
    const std::vector<R> body = Body();
    const double half = (c.end - c.start) / 2;
    const std::vector<R> expected = {
        {8, static_cast<int32_t>(half), c.start + half, 0}, {6, 2, c.start, 0}, {7, 10, c.end, 0}};
    EXPECT_EQ(body, expected) << c.blocks << c.scale;
  }
  StepRepeat() = StepAndRepeat{};
}

TEST_F(GerberReaderTest, StrokesArcsRegionsAndRepeatsAsRecords) {
  const struct {
    const char* gerber;
    std::vector<R> body;
  } cases[] = {
      // Select, move (a block without D after a selection), draw, then
      // coordinates only repeat the draw; one-digit G codes act.
      {"D10*X0Y0*X1000Y0D01*X2000Y1000D01*X3000Y0*G1X0Y0D02*M02*",
       {{6, 1, 0, 0}, {7, 10, 2540000, 0}, {7, 10, 5080000, 2540000}, {7, 10, 7620000, 0}}},
      // An arc after a move, then another arc: each written as an arc from
      // the current point; I, J omitted are 0 (here J).
      {"D10*X0Y0D02*G02X2000Y0I1000D01*X4000Y0I1000D01*M02*",
       {{8, 2540000, 2540000, 0},
        {6, 2, 0, 0},
        {7, 10, 5080000, 0},
        {8, 2540000, 7620000, 0},
        {6, 2, 5080000, 0},
        {7, 10, 10160000, 0}}},
      // A line after a draw is only its end; G02 is modal.
      {"D10*X0Y0D02*X1000Y0D01*G3X1000Y2000J1000D01*G01X0Y2000D01*M02*",
       {{6, 1, 0, 0},
        {7, 10, 2540000, 0},
        {8, 2540000, 2540000, 2540000},
        {6, 3, 2540000, 0},
        {7, 10, 2540000, 5080000},
        {7, 10, 0, 5080000}}},
      // Single quadrant: unsigned offsets take the signs that put the end on
      // the circle (centre at (1, 0) below the start (1, 1)).
      {"D10*G74*X1000Y1000D02*G02X2000Y0I0J1000D01*M02*",
       {{8, 2540000, 2540000, 0}, {6, 2, 2540000, 2540000}, {7, 10, 5080000, 0}}},
      // One that ends where it starts is its point, the next arc an arc.
      {"D10*G74*X1000Y0D02*G03X1000Y0I1000J0D01*X0Y1000I1000J0D01*M02*",
       {{6, 1, 2540000, 0},
        {7, 10, 2540000, 0},
        {8, 2540000, 0, 0},
        {6, 3, 2540000, 0},
        {7, 10, 0, 2540000}}},
      // A region: three draws between G36 and G37, closed by 8 with -1.
      {"D10*G36*X0Y0D02*X1000Y0D01*X1000Y1000D01*X0Y0D01*G37*M02*",
       {{6, 36, 0, 0}, {7, 10, 2540000, 0}, {7, 10, 2540000, 2540000}, {7, 10, 0, 0}, {8, -1, 0, 0}}},
      // A move inside a region starts another outline.
      {"G36*X0Y0D02*X1000Y0D01*X0Y1000D01*X3000Y0D02*X4000Y0D01*X3000Y1000D01*G37*M02*",
       {{6, 36, 0, 0},
        {7, 0, 2540000, 0},
        {7, 0, 0, 2540000},
        {8, -1, 0, 0},
        {6, 36, 7620000, 0},
        {7, 0, 10160000, 0},
        {7, 0, 7620000, 2540000},
        {8, -1, 0, 0}}},
      // Step and repeat; the block after it repeats the last D action.
      {"D10*X0Y0D03*%SRX2Y3I0.5J0.25*%X1000Y0*M02*",
       {{5, 10, 0, 0}, {50, 1, 2, 3}, {50, 2, 1270000, 635000}, {5, 10, 2540000, 0}}},
      // A bare SR resets; with no D action yet the next block is a move.
      {"%SR*%X1000Y0*D10*X0Y0D03*M02*", {{50, 1, 1, 1}, {50, 2, 0, 0}, {5, 10, 0, 0}}},
      // Polarities; a draw right after a flash starts at the flash.
      {"%IPNEG*%%LPC*%D10*X0Y0D03*X1000Y0D01*M02*",
       {{51, 1, 0, 0}, {52, 1, 0, 0}, {5, 10, 0, 0}, {6, 1, 0, 0}, {7, 10, 2540000, 0}}},
      // A rectangle that is no square flashes as its outline.
      {"%ADD11R,0.2X0.1*%D11*X1000Y1000D03*M02*",
       {{6, 36, 2286000, 2413000},
        {7, 11, 2794000, 2413000},
        {7, 11, 2794000, 2667000},
        {7, 11, 2286000, 2667000},
        {7, 11, 2286000, 2413000},
        {8, -1, 0, 0}}},
      // A rectangle draws the outline it sweeps, square at the ends; the
      // stroke after it starts where it ended.
      {"%ADD12R,0.1X0.1*%%ADD13C,0.01*%D12*X0Y0D02*X2000Y0D01*D13*X3000Y0D01*M02*",
       {{6, 36, -127000, -127000},
        {7, 12, 5207000, -127000},
        {7, 12, 5207000, 127000},
        {7, 12, -127000, 127000},
        {7, 12, -127000, -127000},
        {8, -1, 0, 0},
        {6, 1, 5080000, 0},
        {7, 13, 7620000, 0}}},
      // Comments, unknown codes and text after M02 are never read.
      {"G04 X1Y1D03 *G54D10*M03*X0Y0D03*M02*X1000Y1000D03*", {{5, 10, 0, 0}}},
  };
  GerberViewer().zeroOmission = 1;
  for (const auto& c : cases) {
    ASSERT_EQ(Run(c.gerber), GerberRunOutcome::Completed) << c.gerber;
    EXPECT_EQ(Body(), c.body) << c.gerber;
  }
}

TEST_F(GerberReaderTest, AperturesHeaderAndUseCounts) {
  GerberViewer().zeroOmission = 1;
  ASSERT_EQ(Run("%ADD10C,0.010*%%ADD11R,0.060X0.030*%%ADD12OC8,0.05*%%ADD13C,0.02*%"
                "%SRX2Y3I0.5J0.25*%D11*X1000Y1000D03*D10*X0Y0D02*X2000Y0D01*"
                "G36*X0Y0D02*X1000Y0D01*X0Y1000D01*G37*M02*"),
            GerberRunOutcome::Completed);
  // D13 is never used: no record; the region's draws count nothing.
  EXPECT_EQ(Section(10), (std::vector<R>{{10, 10, 25400, 6}}));
  EXPECT_EQ(Section(20), std::vector<R>{});
  EXPECT_EQ(Section(30), (std::vector<R>{{30, 11, 152400, 6}}));
  const std::vector<R> all = Records();
  ASSERT_GE(all.size(), 5u);
  // Extents cover every copy: x 0..(2 in + 0.5 in), y 0..(1 in + 2 * 0.25 in)
  // and the half height of the rectangle flashed at 1 in (0.015 in).
  EXPECT_EQ(all[0], (R{1, 0, 0, 0}));
  EXPECT_EQ(all[1], (R{1, 0, 5080000 + 1270000, 2540000 + 1270000 + 38100}));
  const auto at = [&](double n) { return all[static_cast<size_t>(n) - 1].code; };
  EXPECT_EQ(at(all[3].x), 10);
  EXPECT_EQ(at(all[3].y), 29);
  EXPECT_EQ(at(all[4].x), 30);
}

// The header's extents hold all the image covers, not only its points: a
// round board's outline (one whole circle from one point), the bulge of an
// arc and of a region's arc, and the corners of a flashed outline. The view
// centres the image and the printout sizes its page by them.
TEST_F(GerberReaderTest, ExtentsHoldArcsAndFlashedOutlines) {
  constexpr double kInch = 2540000;
  const struct {
    const char* gerber;
    double minX, minY, maxX, maxY;  // inches
  } cases[] = {
      {"D10*X10000Y0D02*G75*G03X10000Y0I-10000J0D01*M02*", -1, -1, 1, 1},
      {"D10*X-10000Y0D02*G75*G02X10000Y0I10000J0D01*M02*", -1, 0, 1, 1},
      {"G36*X0Y0D02*X20000Y0D01*G75*G03X0Y0I-10000J0D01*G37*M02*", 0, 0, 2, 1},
      {"%AMBOX*21,1,0.4,0.2,0,0,0*%%ADD11BOX*%D11*X0Y0D03*M02*", -0.2, -0.1, 0.2, 0.1},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(Run(std::string("%FSLAX24Y24*%%MOIN*%") + c.gerber), GerberRunOutcome::Completed) << c.gerber;
    const std::vector<R> all = Records();
    ASSERT_GE(all.size(), 2u);
    EXPECT_NEAR(all[0].x, c.minX * kInch, 1) << c.gerber;
    EXPECT_NEAR(all[0].y, c.minY * kInch, 1) << c.gerber;
    EXPECT_NEAR(all[1].x, c.maxX * kInch, 1) << c.gerber;
    EXPECT_NEAR(all[1].y, c.maxY * kInch, 1) << c.gerber;
  }
}

// A file that draws with the aperture table's D-codes before defining its
// own keeps those it has drawn with, at the table's sizes; the draw after
// the definition still counts for its D-code (it counted for an entry
// beyond the new lists).
TEST_F(GerberReaderTest, AperturesDefinedAfterDrawsWithTheTablesKeepThoseDrawn) {
  const std::vector<ApertureEntry> saved = ApertureTable();
  ApertureTable() = {{}, {25400, 10, 30, 0, 0, 3}, {50800, 11, 31, 0, 0, 3}};
  GerberViewer().zeroOmission = 1;
  ASSERT_EQ(Run("D11*X0Y0D02*X1000Y0D01*%ADD20C,0.02*%X2000Y0D01*D20*X3000Y0D01*M02*"),
            GerberRunOutcome::Completed);
  EXPECT_EQ(Section(10), (std::vector<R>{{10, 11, 50800, 2}, {10, 20, 50800, 1}}));
  ApertureTable() = saved;
}

// Obrounds and macros flash filled outlines; an obround draws a round
// stroke of its width. A draw with a macro, a macro never defined and one
// that cannot be read leave nothing but the pen moved, and the run names
// them once when it completes.
TEST_F(GerberReaderTest, ShapesTheDisplayCannotShowAreLeftOutAndNamed) {
  GerberViewer().zeroOmission = 1;
  rt::TheUser().AnswerBox(1, "Apertures not shown: D11 (BOX), D13 (NONE), D14 (BAD)\r\n");
  ASSERT_EQ(Run("%ADD10O,0.1X0.05*%%AMBOX*21,1,0.1,0.1,0,0,0*%%ADD11BOX*%%ADD12C,0.01*%%ADD13NONE*%"
                "%AMBAD*99,1,2*%%ADD14BAD*%"
                "D10*X0Y0D03*X1000Y0D02*X2000Y0D01*D11*X0Y1000D03*X1000Y1000D01*D13*X0Y2000D03*"
                "D14*X0Y2000D03*D12*X3000Y0D01*X3000Y1000D03*M02*"),
            GerberRunOutcome::Completed);
  // Each outline as its start and an end record counting its corners.
  std::vector<R> kept;
  bool outline = false;
  int32_t corners = 0;
  for (const R& r : Body()) {
    if (r.code == 6) outline = r.value == 36, corners = 0;
    if (outline && r.code == 7) {
      ++corners;
    } else if (r.code == 8 && r.value < 0) {
      kept.push_back({8, corners, 0, 0});
    } else {
      kept.push_back({r.code, r.value, std::round(r.x), std::round(r.y)});
    }
  }
  EXPECT_EQ(kept, (std::vector<R>{{6, 36, 63500, -63500},
                                  {8, 74, 0, 0},
                                  {6, 1, 2540000, 0},
                                  {7, 10, 5080000, 0},
                                  {6, 36, -127000, 2413000},
                                  {8, 4, 0, 0},
                                  {6, 1, 0, 2540000 * 2},
                                  {7, 12, 7620000, 0},
                                  {5, 12, 7620000, 2540000}}));
  EXPECT_EQ(Section(10), (std::vector<R>{{10, 10, 254000, 1}, {10, 12, 25400, 1}}));
}

// A macro whose parts have more corners together than any pad (eleven
// polygons of 10,000) is left out and named: only parts that clear were
// counted, so every flash wrote all its corners.
TEST_F(GerberReaderTest, AMacroOfTooManyCornersIsLeftOutAndNamed) {
  GerberViewer().zeroOmission = 1;
  std::string macro = "%AMMANY*";
  for (int k = 0; k < 11; ++k) macro += "5,1,10000,0,0,0.1,0*";
  rt::TheUser().AnswerBox(1, "Apertures not shown: D10 (MANY)\r\n");
  ASSERT_EQ(Run(macro + "%%ADD10MANY*%%ADD11C,0.01*%D10*X0Y0D03*X1000Y0D03*D11*X0Y0D03*M02*"),
            GerberRunOutcome::Completed);
  const std::vector<R> body = Body();
  ASSERT_EQ(body.size(), 1u);
  EXPECT_EQ(body[0], (R{5, 11, 0, 0}));
}

// Apertures of a large macro are held no further than a limit far beyond
// any board's pads: each of these (nine polygons of 10,000 corners) is
// within the corners of one aperture, and a few hundred such definitions, a
// few kilobytes of file, held gigabytes. The twenty-third is left out and
// named.
TEST_F(GerberReaderTest, LargeMacroAperturesAreHeldUpToALimit) {
  GerberViewer().zeroOmission = 1;
  std::string gerber = "%AMLARGE*";
  for (int k = 0; k < 9; ++k) gerber += "5,1,10000,0,0,0.1,0*";
  gerber += "%";
  for (int d = 10; d <= 32; ++d) gerber += "%ADD" + std::to_string(d) + "LARGE*%";
  rt::TheUser().AnswerBox(1, "Apertures not shown: D32 (LARGE)\r\n");
  ASSERT_EQ(Run(gerber + "%ADD33C,0.01*%D32*X0Y0D03*D33*X0Y0D03*M02*"), GerberRunOutcome::Completed);
  const std::vector<R> body = Body();
  ASSERT_EQ(body.size(), 1u);
  EXPECT_EQ(body[0], (R{5, 33, 0, 0}));
}

TEST_F(GerberReaderTest, SuperimposedPairAndParametersThatStay) {
  GerberViewer().zeroOmission = 0;
  ASSERT_EQ(
      Run("%FSLAX34Y34*%%MOMM*%%OFA1.5B-2*%%ADD10C,0.5*%D10*X10000Y0D03*M02*", "%LPD*%D10*X0Y0D03*M02*"),
      GerberRunOutcome::Completed);
  const std::vector<R> all = Records();
  EXPECT_EQ(all[1].value, 1 | 2 | 4);
  EXPECT_EQ(all[2], (R{1, 1, 0, 0}));  // the offsets of the last file (none)
  std::vector<R> polarities;
  for (const R& r : Body())
    if (r.code >= 50) polarities.push_back(r);
  EXPECT_EQ(polarities, (std::vector<R>{{51, 1, 0, 0}, {51, 0, 0, 0}, {52, 0, 0, 0}}));
  const GerberViewerSettings& s = GerberViewer();
  EXPECT_EQ(s.unit, 1);
  EXPECT_EQ(s.zeroOmission, 1);
  EXPECT_EQ(s.integerDigits, (std::array<int32_t, 2>{3, 3}));
  EXPECT_EQ(s.decimals, (std::array<int32_t, 2>{4, 4}));
}

// Each file's image lies where its own offset block puts it: the display
// file keeps the last file's offset (header record 3), about which a file
// read before it with another offset has its points moved by the
// difference. One flash at the origin in each of two superimposed files.
TEST_F(GerberReaderTest, SuperimposedImagesLieWhereTheirOwnOffsetsPutThem) {
  const struct {
    const char *background, *superimposed;  // offset blocks
    double backgroundX, backgroundY, offsetX, offsetY;
  } cases[] = {
      {"", "", 0, 0, 0, 0},
      {"%OFA0.5B0*%", "", 1270000, 0, 0, 0},
      {"", "%OFA0.5B-0.25*%", -1270000, 635000, 1270000, -635000},
      {"%OFA0.5B-0.25*%", "%OFA0.5B-0.25*%", 0, 0, 1270000, -635000},
      {"%OFA1B0*%", "%OFA0.5B0*%", 1270000, 0, 1270000, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.background) + " / " + c.superimposed);
    const std::string head = "%FSLAX23Y23*%%MOIN*%";
    ASSERT_EQ(Run(head + c.background + "%ADD10C,0.01*%D10*X0Y0D03*M02*",
                  head + c.superimposed + "%LPD*%D10*X0Y0D03*M02*"),
              GerberRunOutcome::Completed);
    std::vector<R> flashes;
    for (const R& r : Body())
      if (r.code == 5) flashes.push_back(r);
    EXPECT_EQ(flashes, (std::vector<R>{{5, 10, c.backgroundX, c.backgroundY}, {5, 10, 0, 0}}));
    const std::vector<R> all = Records();
    EXPECT_EQ(all[0], (R{1, 0, std::min(c.backgroundX, 0.0), std::min(c.backgroundY, 0.0)}));
    EXPECT_EQ(all[1].x, std::max(c.backgroundX, 0.0));
    EXPECT_EQ(all[1].y, std::max(c.backgroundY, 0.0));
    EXPECT_EQ(all[2], (R{1, 1, c.offsetX, c.offsetY}));
  }
}

// A block that mirrors, rotates, scales or swaps the axes of the image is
// refused by name, not drawn as if it were not there; its plain values, as
// our own films write them, are read.
TEST_F(GerberReaderTest, ImageTransformsAreRefusedTheirPlainValuesRead) {
  const struct {
    const char* block;
    bool refused;
  } cases[] = {
      {"%MIA0B0*%%SFA1B1*%%IR0*%%ASAXBY*%", false},
      {"%MIA1B0*%", true},
      {"%MIB1*%", true},
      {"%SFA2B2*%", true},
      {"%SFB0.5*%", true},
      {"%IR90*%", true},
      {"%IR360*%", false},
      {"%ASAYBX*%", true},
  };
  GerberViewer().zeroOmission = 1;
  for (const auto& c : cases) {
    if (c.refused) rt::TheUser().AnswerBox(1, std::string("The Gerber file's block ") + c.block + " mirrors");
    EXPECT_EQ(Run(std::string(c.block) + "%ADD10C,0.01*%D10*X1000Y0D03*M02*"),
              c.refused ? GerberRunOutcome::Aborted : GerberRunOutcome::Completed)
        << c.block;
    EXPECT_EQ(CurrentArtFile().path.empty(), c.refused) << c.block;
  }
  EXPECT_EQ(rt::TheUser().Boxes().size(), 6u);
}

TEST_F(GerberReaderTest, RefusedRunsLeaveNoDisplayFile) {
  const struct {
    const char* gerber;
    const char* message;  // "" for none
  } cases[] = {
      // Cut off before M02, or empty: the end of input at once.
      {"D10*X0Y0D03*", "L52.GBR ends before its end code M02"},
      {"", "L52.GBR ends before its end code M02"},
      {"%MOIN*%D10*X-99000Y0D03*X99000Y0D03*M02*", "Coordinates outside limits"},
      {"%MOIN*%%FSLAX99Y99*%D10*X0Y0D02*G02X1Y0I999999999999999999J0D01*M02*", "Coordinates outside limits"},
      {"%MOIN*%D10*X0Y0D03*X99999999999999999999999999999999999999999999999999Y0D03*M02*",
       "Coordinates outside limits"},
      // Numbers too large to read at all.
      {"D1000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
       "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
       "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
       "0000000000000000000000000000000000*M02*",
       "Coordinates outside limits"},
      {"%ADD10C,&H1FFFFFFFFF*%D10*X0Y0D03*M02*", "Coordinates outside limits"},
  };
  GerberViewer().zeroOmission = 1;
  for (const auto& c : cases) {
    const size_t boxes = rt::TheUser().Boxes().size();
    if (*c.message != '\0') rt::TheUser().AnswerBox(1, c.message);
    EXPECT_EQ(Run(c.gerber), GerberRunOutcome::Aborted) << c.gerber;
    EXPECT_EQ(rt::TheUser().Boxes().size(), boxes + 1) << c.gerber;
    EXPECT_FALSE(fs::exists(art_)) << c.gerber;
    EXPECT_TRUE(CurrentArtFile().path.empty()) << c.gerber;
  }
  // A Gerber file that cannot be read.
  rt::TheUser().AnswerBox(1, "Can't read file: ");
  GerberViewer().backgroundPath = rt::testing::Fixture::TempRoot() + "/MISSING.GBR";
  GerberViewer().superimpose = false;
  CurrentArtFile().path = art_;
  EXPECT_EQ(PreprocessGerberFiles(1), GerberRunOutcome::Aborted);
  EXPECT_FALSE(fs::exists(art_));
  // A display file that cannot be created.
  rt::TheUser().AnswerBox(1, "Can't create/write to file: ");
  GerberViewer().backgroundPath = Save("GOOD.GBR", "D10*X0Y0D03*M02*");
  CurrentArtFile().path = rt::testing::Fixture::TempRoot() + "/no-such-folder/VIEW.ART";
  EXPECT_EQ(PreprocessGerberFiles(1), GerberRunOutcome::NotCreated);
}

}  // namespace
}  // namespace layps
