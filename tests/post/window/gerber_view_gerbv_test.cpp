// The Gerber view's picture of a file against gerbv's: the file read into
// the display file and shown in the Gerber view at 200 dots an inch, and
// gerbv's picture of the same file at the same scale over the same window;
// every pixel agrees but at edges (a neighbour in either picture agrees).
// The files: the example's bottom copper as our output writes it (inch 2.4,
// trailing zeros omitted; round and square flashes and round lines), and a
// small file of rectangles and a region with a hole, and a negative image.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "layout/data/view_state.h"
#include "platform/runtime/surface/surface.h"
#include "post/print/viewer/gerber_reader.h"
#include "post/print/viewer/gerber_viewer_settings.h"
#include "post/services/art_file.h"
#include "post/services/output_constants.h"
#include "post/services/output_settings.h"
#include "post/window/postmain.h"
#include "tests/post/gerber/example_gerber_fixture.h"
#include "tests/post/gerbv_picture.h"
#include "tests/post/units_per_inch.h"

namespace {

constexpr int32_t kZoom = 12700;  // 200 dots an inch

class GerberViewAgainstGerbv : public gerber_test::ExampleGerber {
 protected:
  // Reads `gerber` into the display file, shows it and compares the view
  // with gerbv's picture of `drawn` (the same file unless given) over the
  // place the display file gives the image (its extents moved by its
  // offset, as the sizes dialog reports it): what the film exposes is dark
  // in the view and gerbv's foreground. At least `litShare` of it is lit.
  void ExpectTheViewIsGerbvsPicture(const std::string& gerber, std::string drawn = "",
                                    double litShare = 0.01) {
    if (drawn.empty()) drawn = gerber;
    layps::GerberViewer().backgroundPath = gerber;
    layps::GerberViewer().superimpose = false;
    layps::CurrentArtFile().path = rt::testing::Fixture::TempRoot() + "/VIEW.ART";
    ASSERT_EQ(layps::PreprocessGerberFiles(1), layps::GerberRunOutcome::Completed);

    layps::POSTMAIN& main = rt::Default<layps::POSTMAIN>();
    ClickMenu(main.M_FSI(7));
    ASSERT_EQ(main.CurrentEnvironment, 7);
    // The view reads the header of the file it draws (the environment may
    // have been the current one already).
    main.RedrawScreen();
    const layps::ArtFileHeader h = layps::ArtHeader();
    const int wanted = static_cast<int>((h.right - h.left) / kZoom) + 40;
    const int wantedHeight = static_cast<int>((h.top - h.bottom) / kZoom) + 40;
    main.ViewPicture.Move(main.ViewPicture.Left(), main.ViewPicture.Top(), wanted * 15, wantedHeight * 15);
    layed::View().viewZoom = kZoom;
    layed::View().viewCentreX = 0;
    layed::View().viewCentreNegY = 0;
    main.RedrawScreen();
    const rt::gdi::Image view = rt::gdi::SurfaceImage(main.ViewPicture.hDC()).value();
    const int W = view.width, H = view.height;
    ASSERT_GT(W, wanted - 40);
    ASSERT_GT(H, wantedHeight - 40);

    if (!gerber_test::HaveGerbv()) GTEST_SKIP() << "gerbv is not installed";
    // The view's origin is the image's centre; its pixel column 0 starts W / 2
    // pixels left of it, its bottom row (H - H / 2) pixels below it.
    const double x0 = (h.offsetX + (h.left + h.right) / 2 - (W / 2) * double(kZoom)) / kUnitsPerInch;
    const double y0 = (h.offsetY + (h.bottom + h.top) / 2 - (H - H / 2) * double(kZoom)) / kUnitsPerInch;
    const std::string png = rt::testing::Fixture::TempRoot() + "/gerbv_view.png";
    const std::string said = gerber_test::Gerbv(
        "-x png -B 0 -D 200 -W " + std::to_string((W + 0.5) / 200) + "x" + std::to_string((H + 0.5) / 200) +
        " -O " + std::to_string(x0) + "x" + std::to_string(y0) + " -b '#000000' -f '#FFFFFFFF' -o '" + png +
        "' '" + drawn + "'");
    EXPECT_EQ(said.find("rror"), std::string::npos) << said;
    const std::optional<rt::gdi::Image> film = rt::gdi::ReadPng(png);
    ASSERT_TRUE(film.has_value());
    ASSERT_EQ(film->width, W);
    ASSERT_EQ(film->height, H);

    const auto shown = [&](int x, int y) {
      const uint32_t c = view.At(x, y);
      return (c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF) < 3 * 128;
    };
    const auto drawn = [&](int x, int y) { return (film->At(x, y) & 0xFF) > 128; };
    int bad = 0, lit = 0;
    for (int y = 1; y < H - 1; ++y)
      for (int x = 1; x < W - 1; ++x) {
        const bool s = shown(x, y), d = drawn(x, y);
        lit += d ? 1 : 0;
        if (s == d) continue;
        bool edge = false;
        for (int dy = -1; dy <= 1 && !edge; ++dy)
          for (int dx = -1; dx <= 1 && !edge; ++dx)
            edge = shown(x + dx, y + dy) == d || drawn(x + dx, y + dy) == s;
        bad += edge ? 0 : 1;
      }
    EXPECT_GT(lit, W * H * litShare);
    EXPECT_EQ(bad, 0);
  }
};

TEST_F(GerberViewAgainstGerbv, TheViewIsThePictureGerbvDraws) {
  Execute();
  ASSERT_EQ(LastAction(), "GERBER ASCII Output Completed");
  ExpectTheViewIsGerbvsPicture(Out("EXAMPL29.GBR"));
}

// The example's bottom copper written with each output setting that scales
// or moves a film, read with the viewer's settings as a design load takes
// them from that output (its scale among them). A film without parameter
// blocks (RS-274-D) shows the board at its size where the film at scale 1
// puts it, as gerbv draws that film written as RS-274-X: the output offset
// is a distance on the film, which the scale does not grow. An RS-274-X
// film is shown as its blocks say: as written, at their scale 1.
TEST_F(GerberViewAgainstGerbv, ScaledAndOffsetFilmsShowTheBoardWhereItIs) {
  const struct {
    const char* name;
    int32_t format;  // 0 RS-274-D, 1 RS-274-X
    double scale, offsetX, offsetY;
    int32_t offsetBlock;
  } films[] = {
      {"RS-274-D", 0, 1, 0, 0, 0},
      {"RS-274-D, offset", 0, 1, 5, 7, 0},
      {"RS-274-D, scale 1.5", 0, 1.5, 0, 0, 0},
      {"RS-274-D, scale 1.5, offset", 0, 1.5, 5, 7, 0},
      {"RS-274-D, scale 0.8, offset", 0, 0.8, 12, 3, 0},
      {"RS-274-X, scale 1.5, offset in the coordinates", 1, 1.5, 5, 7, 0},
      {"RS-274-X, scale 1.5, offset in the offset block", 1, 1.5, 5, 7, -1},
  };
  layps::GerberSettings& g = layps::OutputSettings().gerber;
  g.Overwrt = -1;
  // Writes the film as `name`; the viewer takes the output's scale.
  const auto write = [&](int32_t format, double scale, int32_t offsetBlock, const std::string& name) {
    g.OutFormat = format;
    g.XYScale = scale;
    g.StepCmdEmbeded = offsetBlock;
    Execute();
    EXPECT_EQ(LastAction(), "GERBER ASCII Output Completed");
    const std::string path = rt::testing::Fixture::TempRoot() + "/" + name;
    std::filesystem::copy_file(Out("EXAMPL29.GBR"), path, std::filesystem::copy_options::overwrite_existing);
    layps::GerberViewer().scale = {scale, scale};
    return path;
  };
  for (const auto& f : films) {
    SCOPED_TRACE(f.name);
    layps::StepRepeat().offsetX = f.offsetX;
    layps::StepRepeat().offsetY = f.offsetY;
    if (f.format == 1) {
      const std::string film = write(f.format, f.scale, f.offsetBlock, "FILM.GBR");
      ExpectTheViewIsGerbvsPicture(film, film, 0.004);
      continue;
    }
    const std::string atOne = write(1, 1, 0, "ATONE.GBR");
    ExpectTheViewIsGerbvsPicture(atOne);
    const layps::ArtFileHeader one = layps::ArtHeader();
    ExpectTheViewIsGerbvsPicture(write(f.format, f.scale, f.offsetBlock, "FILM.GBR"), atOne);
    // The sizes dialog gives the board's size and its place on the film.
    const layps::ArtFileHeader h = layps::ArtHeader();
    EXPECT_NEAR(h.right - h.left, one.right - one.left, 300);
    EXPECT_NEAR(h.top - h.bottom, one.top - one.bottom, 300);
    EXPECT_NEAR(h.offsetX + h.left, one.offsetX + one.left, 300);
    EXPECT_NEAR(h.offsetY + h.bottom, one.offsetY + one.bottom, 300);
  }
}

// A line of an aperture without size (a board outline) does not end the
// picture; a region right after a wide line is its outline alone, and the
// hole its outline cuts in to stays open; a rectangle flashes as its own
// sizes and draws square at both ends; a circle or a rectangle with a hole
// flashes with the hole open.
TEST_F(GerberViewAgainstGerbv, ApertureShapesAndARegionWithAHoleAfterAWideLine) {
  const std::string gerber = rt::testing::Fixture::TempRoot() + "/SHAPES.GBR";
  std::ofstream(gerber, std::ios::binary)
      << "%FSLAX24Y24*%%MOIN*%%ADD10C,0.100*%%ADD11R,0.200X0.060*%%ADD12R,0.150X0.150*%%ADD13C,0*%"
         "%ADD14C,0.200X0.100*%%ADD15R,0.250X0.150X0.080*%\n"
         "D13*X0Y-1000D02*X9000Y-1000D01*\n"
         "D10*X0Y0D02*X5000Y0D01*\n"
         "G36*X0Y2000D02*X3000Y2000D01*X3000Y4000D01*X0Y4000D01*X0Y3000D01*X1000Y3000D01*"
         "X1000Y3500D01*X2000Y3500D01*X2000Y2500D01*X1000Y2500D01*X1000Y3000D01*X0Y3000D01*X0Y2000D01*G37*\n"
         "D11*X6000Y3000D03*\n"
         "D12*X6000Y5000D02*X9000Y7000D01*\n"
         "D14*X11000Y2000D03*D15*X11000Y5000D03*\n"
         "M02*\n";
  ExpectTheViewIsGerbvsPicture(gerber);
}

// Obrounds and polygons, with and without holes, flashed and drawn (a round
// stroke, as gerbv draws them), and the aperture macros board houses use:
// rounded rectangles, thermals, rings with a trace showing through the
// hole, a bar cleared across a pad, outlines, lines, polygons and moires.
TEST_F(GerberViewAgainstGerbv, ObroundPolygonAndMacroApertures) {
  const std::string gerber = rt::testing::Fixture::TempRoot() + "/MACROS.GBR";
  std::ofstream(gerber, std::ios::binary) << R"(%FSLAX24Y24*%
%MOIN*%
%ADD10O,0.12X0.06*%
%ADD11O,0.05X0.1X0.02*%
%ADD12P,0.1X6X15*%
%ADD13P,0.12X5X0X0.04*%
%AMRRECT*
0 rounded rectangle: corner radius, the corners' centres*
4,1,4,$2,$3,$4,$5,$6,$7,$8,$9,$2,$3,0*
1,1,$1+$1,$2,$3*
1,1,$1+$1,$4,$5*
1,1,$1+$1,$6,$7*
1,1,$1+$1,$8,$9*
20,1,$1+$1,$2,$3,$4,$5,0*
20,1,$1+$1,$4,$5,$6,$7,0*
20,1,$1+$1,$6,$7,$8,$9,0*
20,1,$1+$1,$8,$9,$2,$3,0*%
%ADD14RRECT,0.02X-0.055X-0.03X0.055X-0.03X0.055X0.03X-0.055X0.03*%
%AMTHERM*7,0,0,0.12,0.08,0.02,45*%
%ADD15THERM*%
%AMDONUT*1,1,$1,0,0*1,0,$2,0,0*%
%ADD16DONUT,0.12X0.05*%
%AMCUT*1,1,0.12,0,0*21,0,0.14,0.02,0,0,30*%
%ADD17CUT*%
%AMOUT*4,1,5,-0.05,-0.04,0.05,-0.04,0.05,0.04,0,0,-0.05,0.04,-0.05,-0.04,20*%
%ADD18OUT*%
%AMVL*20,1,0.03,-0.05,-0.02,0.05,0.03,10*22,1,0.04,0.02,-0.05,0.02,0*5,1,8,0.02,0.02,0.04,0*%
%ADD19VL*%
%AMMOIRE*6,0,0,0.12,0.015,0.01,3,0.005,0.14,0*%
%ADD20MOIRE*%
%ADD21C,0.01*%
D10*X1000Y1000D03*
D11*X3000Y1000D03*
D12*X5000Y1000D03*
D13*X7000Y1000D03*
D14*X9000Y1000D03*
D15*X1000Y3000D03*
D21*X2200Y3000D02*X3800Y3000D01*
D16*X3000Y3000D03*
D17*X5000Y3000D03*
D18*X7000Y3000D03*
D19*X9000Y3000D03*
D20*X1000Y5000D03*
D10*X3000Y5000D02*X5000Y5500D01*
D12*X6000Y5000D02*X9000Y5000D01*
M02*
)";
  ExpectTheViewIsGerbvsPicture(gerber, "", 0.05);
}

// A negative image whose layers name their polarity too is the exposed
// field with its dark items clear and its clear items exposed, the field
// reaching past the items at the image's edge.
TEST_F(GerberViewAgainstGerbv, ANegativeImageWithLayerPolarities) {
  const std::string gerber = rt::testing::Fixture::TempRoot() + "/NEGATIVE.GBR";
  std::ofstream(gerber, std::ios::binary)
      << "%FSLAX24Y24*%%MOIN*%%IPNEG*%%LPD*%%ADD10C,0.100*%%ADD11R,0.300X0.300*%%ADD12C,0.100*%\n"
         "D10*X0Y0D02*X5000Y0D01*\n"
         "D11*X2000Y3000D03*\n"
         "%LPC*%D12*X2000Y3000D03*\n"
         "M02*\n";
  ExpectTheViewIsGerbvsPicture(gerber);
}

// Coordinates in incremental notation, by the format block or by G91 until
// G90, are distances from the current point: lines, an arc (its centre
// offset as ever) and flashes lie where gerbv draws them.
TEST_F(GerberViewAgainstGerbv, IncrementalCoordinatesAreDistancesFromThePoint) {
  for (const char* gerber : {"%FSLIX24Y24*%%MOIN*%%ADD10C,0.050*%%ADD11C,0.200*%D10*X10000Y10000D02*"
                             "X20000D01*Y10000D01*G75*G03X-10000Y10000I-10000D01*G01X-10000Y-20000D01*"
                             "D11*X30000D03*Y5000D03*M02*",
                             "%FSLAX24Y24*%%MOIN*%%ADD10C,0.050*%%ADD11C,0.200*%D10*X10000Y10000D02*G91*"
                             "X20000Y0D01*Y10000D01*G75*G03X-10000Y10000I-10000D01*G90*G01X0Y0D01*"
                             "D11*X30000Y0D03*G91*Y5000D03*M02*"}) {
    SCOPED_TRACE(gerber);
    const std::string path = rt::testing::Fixture::TempRoot() + "/INCREMENTAL.GBR";
    std::ofstream(path, std::ios::binary) << gerber << "\n";
    ExpectTheViewIsGerbvsPicture(path, "", 0.005);
  }
}

// A file that gives its unit by G70 (inch) or G71 (mm) alone, without a
// unit block, is read in that unit, not the setup's: its coordinates and
// its apertures lie and measure as gerbv draws them.
TEST_F(GerberViewAgainstGerbv, TheUnitCodeOfAFileWithoutUnitBlock) {
  const struct {
    const char* gerber;
    int32_t setupUnit;
  } files[] = {
      {"G75*G70*G90*%OFA0B0*%%FSLAX25Y25*%%IPPOS*%%LPD*%%ADD10C,0.010*%%ADD11C,0.060*%%ADD12R,0.060X0.060*%"
       "D10*X10000Y10000D02*X50000Y10000D01*X60000Y20000D01*G02X80000Y20000I10000J0D01*G01*"
       "D11*X10000Y10000D03*D12*X60000Y20000D03*M02*",
       1},
      {"%FSLAX34Y34*%G71*%ADD10C,0.25*%%ADD11C,1.5*%D10*X0Y0D02*X250000Y0D01*X250000Y100000D01*"
       "D11*X0Y0D03*M02*",
       0},
  };
  for (const auto& f : files) {
    SCOPED_TRACE(f.gerber);
    layps::GerberViewer().unit = f.setupUnit;
    const std::string path = rt::testing::Fixture::TempRoot() + "/UNITCODE.GBR";
    std::ofstream(path, std::ios::binary) << f.gerber << "\n";
    ExpectTheViewIsGerbvsPicture(path, "", 0.005);
    EXPECT_EQ(layps::GerberViewer().unit, 1 - f.setupUnit);
  }
}

// A block that chooses its aperture before its operation flashes or moves
// with that aperture, and a coordinate given twice holds its later value:
// the digits of the two were joined into one D-code or number.
TEST_F(GerberViewAgainstGerbv, ApertureChosenInTheBlockOfItsOperation) {
  const std::string gerber = rt::testing::Fixture::TempRoot() + "/CHOSEN.GBR";
  std::ofstream(gerber, std::ios::binary)
      << "%FSLAX24Y24*%%MOIN*%%ADD10C,0.050*%%ADD12C,0.300*%\n"
         "G54D12X0Y0D03*D10X0Y10000D02*X20000Y10000D01*X30000Y0Y5000D01*D12X0Y5000D03*M02*\n";
  ExpectTheViewIsGerbvsPicture(gerber, "", 0.02);
}

// A file that ends with the program stop M00, as older files do, is read
// to there and shown as gerbv shows it; it was refused as cut off. The
// optional stop M01 stops nothing.
TEST_F(GerberViewAgainstGerbv, AFileEndingWithTheProgramStop) {
  const std::string gerber = rt::testing::Fixture::TempRoot() + "/STOP.GBR";
  std::ofstream(gerber, std::ios::binary) << "%FSLAX24Y24*%%MOIN*%%ADD10C,0.050*%%ADD11C,0.200*%\n"
                                             "D10*X0Y0D02*X20000Y0D01*M01*X20000Y10000D01*D11*X0Y10000D03*\n"
                                             "M00*\n";
  ExpectTheViewIsGerbvsPicture(gerber, "", 0.02);
}

// A single-quadrant arc turns a quarter at most: one that ends where it
// starts (a short arc whose ends the format puts on one point) is a point,
// shown as gerbv shows a draw to where it starts. It was drawn as a whole
// circle of its offsets' radius. (gerbv itself draws no such file.)
TEST_F(GerberViewAgainstGerbv, ASingleQuadrantArcEndingWhereItStartsIsAPoint) {
  const auto save = [](const std::string& name, const std::string& arcs) {
    const std::string path = rt::testing::Fixture::TempRoot() + "/" + name;
    std::ofstream(path, std::ios::binary) << "%FSLAX24Y24*%%MOIN*%%ADD10C,0.030*%%ADD11C,0.200*%G74*\n"
                                             "D11*X0Y0D03*X15000Y15000D03*D10*X0Y0D02*"
                                          << arcs << "M02*\n";
    return path;
  };
  ExpectTheViewIsGerbvsPicture(
      save("QUARTER0.GBR", "G02X0Y0I10000J0D01*G01X15000Y15000D01*G03X15000Y15000I0J5000D01*"),
      save("POINTS.GBR", "X0Y0D01*X15000Y15000D01*X15000Y15000D01*"), 0.02);
}

// Single-quadrant arcs whose ends are level or plumb: two centres put the
// end on the circle through the start, and the arc turns a quarter at most
// in its direction, as gerbv draws the same arcs with signed offsets. The
// other centre was taken for two of them, drawing three quarters of a
// circle on the other side of the ends.
TEST_F(GerberViewAgainstGerbv, ASingleQuadrantArcTurnsAQuarterAtMost) {
  const auto save = [](const std::string& name, const std::string& arcs) {
    const std::string path = rt::testing::Fixture::TempRoot() + "/" + name;
    std::ofstream(path, std::ios::binary) << "%FSLAX24Y24*%%MOIN*%%ADD10C,0.030*%%ADD11C,0.010*%\n"
                                             "D11*X-3000Y-3000D03*X48000Y13000D03*D10*"
                                          << arcs << "M02*\n";
    return path;
  };
  ExpectTheViewIsGerbvsPicture(save("QUARTERS74.GBR",
                                    "G74*X0Y0D02*G02X10000Y0I5000J5000D01*"
                                    "X15000Y0D02*G03X25000Y0I5000J5000D01*"
                                    "X30000Y0D02*G02X30000Y10000I5000J5000D01*"
                                    "X40000Y0D02*G03X40000Y10000I5000J5000D01*"),
                               save("QUARTERS75.GBR",
                                    "G75*X0Y0D02*G02X10000Y0I5000J-5000D01*"
                                    "X15000Y0D02*G03X25000Y0I5000J5000D01*"
                                    "X30000Y0D02*G02X30000Y10000I5000J5000D01*"
                                    "X40000Y0D02*G03X40000Y10000I-5000J5000D01*"),
                               0.005);
}

// A file that names no quadrant mode (older files, single quadrant being
// their default) writes its arcs' offsets unsigned: each arc turns about
// the centre that puts its end on the circle, as gerbv draws it. The
// offsets were taken as signed, drawing circles about other centres.
TEST_F(GerberViewAgainstGerbv, ArcsOfAFileNamingNoQuadrantMode) {
  const std::string gerber = rt::testing::Fixture::TempRoot() + "/NOQUADRANT.GBR";
  std::ofstream(gerber, std::ios::binary)
      << "%FSLAX24Y24*%%MOIN*%%ADD10C,0.020*%D10*X5000Y0D02*G03X0Y5000I5000J0D01*G03X-5000Y0I0J5000D01*"
         "X20000Y0D02*G02X15000Y-5000I5000J0D01*M02*\n";
  ExpectTheViewIsGerbvsPicture(gerber, "", 0.005);
}

// A strip panel of 150 boards in one row is shown whole: the view drew
// the first 100 copies of each record and left the rest of the row empty.
TEST_F(GerberViewAgainstGerbv, AStripPanelOfManyBoardsInARow) {
  const std::string gerber = rt::testing::Fixture::TempRoot() + "/STRIP.GBR";
  std::ofstream(gerber, std::ios::binary)
      << "%FSLAX24Y24*%%MOIN*%%ADD10C,0.010*%%ADD11C,0.030*%%SRX150Y1I0.05J0*%"
         "D10*X0Y0D02*X0Y2000D01*D11*X0Y1000D03*%SR*%M02*\n";
  ExpectTheViewIsGerbvsPicture(gerber, "", 0.005);
}

// A region whose outline starts at the end of a line, without a move of
// its own, is filled as gerbv fills it; its sides were drawn as the line
// going on with the line's aperture, and the copper inside was missing.
TEST_F(GerberViewAgainstGerbv, ARegionStartingWhereALineEnds) {
  const std::string gerber = rt::testing::Fixture::TempRoot() + "/REGIONAFTERLINE.GBR";
  std::ofstream(gerber, std::ios::binary)
      << "%FSLAX24Y24*%%MOIN*%%ADD10C,0.020*%D10*X0Y0D02*X5000Y0D01*"
         "G36*X10000Y0D01*X10000Y5000D01*X5000Y5000D01*X5000Y0D01*G37*X15000Y0D01*M02*\n";
  ExpectTheViewIsGerbvsPicture(gerber, "", 0.05);
}

}  // namespace
