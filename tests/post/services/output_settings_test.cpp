// The post-processor's sections of the settings file: defaults, number
// forms read and written, a file that cannot be written.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "frame/settings.h"
#include "platform/kernel.h"
#include "platform/kernel_test.h"
#include "platform/runtime/testing/testing.h"
#include "platform/runtime/user/user.h"
#include "post/services/dimension_values.h"
#include "post/services/output_settings.h"

namespace layps {
namespace {

// Each test writes a settings text to a temporary file, runs the load routines and compares the
// process-wide OutputSettings() with what it expects; some then save and look at the file's bytes.
// The routines take no path: they find the file through the IniFile string of the kernel, which
// SetUp points at the temporary folder.
class OutputSettingsFile : public ::testing::Test {
 protected:
  // The order matters: the kernel is reset before the string is stored in it, and the file name is
  // read only after the string is there. The settings are cleared too, so no value of an earlier
  // test passes for a loaded one.
  void SetUp() override {
    KRN_ResetForTests();
    OutputSettings() = OutputSettingsGroups{};
    path_ = rt::testing::Fixture::TempRoot() + "/qarto32.ini";
    E_SetString("IniFile", path_.c_str());
    frame::ReadIniFileName();
  }
  void TearDown() override { KRN_ResetForTests(); }
  // Binary mode keeps the \r\n pairs as written. The stream is a temporary that closes at the end
  // of the statement, so the text is on disk before a load routine opens the file.
  void Write(const std::string& text) { std::ofstream(path_, std::ios::binary) << text; }
  std::string Read() const {
    std::ostringstream s;
    s << std::ifstream(path_, std::ios::binary).rdbuf();
    return s.str();
  }
  rt::testing::Fixture fixture_;
  std::string path_;
};

TEST_F(OutputSettingsFile, DefaultsWithoutSectionAreSavedInClassicFormAndOtherLinesKept) {
  // The blank after Board House is deliberate: the value is read without it, yet the line must
  // still have it after the saves, which the comparison of the file's beginning checks byte for
  // byte.
  const std::string other = "; my settings\r\n[Qarto32]\r\nSysName = Board House \r\n\r\n";
  Write(other);
  LoadGerberSettings();
  LoadDimensionSettings();
  ReadProductIdentity();
  const GerberSettings& g = OutputSettings().gerber;
  EXPECT_EQ(g.XYFormB, 2);
  EXPECT_EQ(g.XYFormA, 3);
  EXPECT_EQ(g.XYScale, 1.0);
  EXPECT_EQ(g.BadRate, 5);
  EXPECT_EQ(OutputSettings().product.SysName, "Board House");
  // The file has no such key, so this is the built-in default.
  EXPECT_EQ(OutputSettings().product.Rev, "930630");
  SaveGerberSettings();
  SaveDimensionSettings();
  const std::string file = Read();
  EXPECT_EQ(file.substr(0, other.size()), other);
  // Numbers are saved with a place for the sign, a blank when positive, and without a zero before
  // the decimal point: 2 becomes "= 2", -1 becomes "=-1" and 0.508 becomes "= .508".
  for (const char* line : {"XYFormB= 2\r\n", "XYFormA= 3\r\n", "XYScale= 1\r\n", "ArcStep= 10\r\n",
                           "DimArrowWM= .508\r\n", "DimArrowLM= 2.54\r\n", "DimUtext=-1\r\n"}) {
    EXPECT_NE(file.find(line), std::string::npos) << line;
  }
  EXPECT_TRUE(rt::TheUser().Boxes().empty());
}

TEST_F(OutputSettingsFile, ValuesReadRoundedAndWrittenAsHeld) {
  struct Case {
    const char* file;
    int32_t magSize;
    int32_t outcode;
    double scale;
  };
  // Halves round to the even neighbour, so 7.5 gives 8 and 6.5 gives 6. A comma counts as a
  // decimal point, and text after a number is ignored. A key with nothing after it reads as 0. The
  // last case has no Gerber section and gets scale 1.0, not the 2.54 of the case before: each load
  // starts from the defaults.
  const Case cases[] = {
      {"[POSTDRL]\r\nMagSize=7.5\r\nOutcode=2\r\n[POSTGBR]\r\nXYScale=1,5\r\n", 8, 0, 1.5},
      {"[POSTDRL]\r\nMagSize=6.5\r\n[POSTGBR]\r\nXYScale=2.54mm\r\n", 6, 0, 2.54},
      {"[postdrl]\r\nmagsize=\r\n", 0, 0, 1.0},
  };
  for (const Case& c : cases) {
    Write(c.file);
    LoadDrillSettings();
    LoadGerberSettings();
    EXPECT_EQ(OutputSettings().drill.MagSize, c.magSize) << c.file;
    EXPECT_EQ(OutputSettings().drill.Outcode, c.outcode) << c.file;
    EXPECT_EQ(OutputSettings().gerber.XYScale, c.scale) << c.file;
  }
  // The save writes the values held in memory. Outcode 2 was turned into 0 on loading, so 0
  // replaces it in the file, and a key the file never had is added with its default.
  Write("[POSTDRL]\r\nOutcode=2\r\nCmpHole=1\r\n");
  LoadDrillSettings();
  SaveDrillSettings();
  const std::string file = Read();
  EXPECT_NE(file.find("Outcode= 0\r\n"), std::string::npos);
  EXPECT_NE(file.find("CmpHole= 1\r\n"), std::string::npos);
  EXPECT_NE(file.find("Tooldgtinch= 3\r\n"), std::string::npos);
}

// Number formats the files could not declare or readers refuse become ones
// they can: zeros other than 1 are the trailing zeros the headers then
// state, digits outside 1..6 the setup's first precision 2.3, a scale of 0
// or below (an empty key) 1; formats readers take stay.
TEST_F(OutputSettingsFile, NumberFormatsAreOnesTheFilesCanDeclare) {
  struct Case {
    const char* gerber;
    int32_t integerDigits, decimals, zeros;
    double scale;
    const char* drill;
    int32_t drillZeros;
  };
  // The digits are judged as a pair: in the second case 2 is acceptable but 7 is not, and both
  // fall back to 2.3. The last case does the same for 6 and -3. The first case passes through
  // unchanged, which shows that acceptable values are left alone.
  const Case cases[] = {
      {"XYFormB=3\r\nXYFormA=5\r\nOMZeros=1\r\nXYScale=0.8", 3, 5, 1, 0.8, "OMZeros=1", 1},
      {"XYFormB=2\r\nXYFormA=7\r\nOMZeros=-1\r\nXYScale=", 2, 3, 0, 1.0, "OMZeros=-1", 0},
      {"XYFormB=12\r\nXYFormA=12\r\nOMZeros=2\r\nXYScale=-1", 2, 3, 0, 1.0, "OMZeros=2", 0},
      {"XYFormB=0\r\nXYFormA=4\r\nOMZeros=0", 2, 3, 0, 1.0, "OMZeros=0", 0},
      {"XYFormB=6\r\nXYFormA=-3", 2, 3, 0, 1.0, "", 0},
  };
  for (const Case& c : cases) {
    Write(std::string("[POSTGBR]\r\n") + c.gerber + "\r\n[POSTDRL]\r\n" + c.drill + "\r\n");
    LoadGerberSettings();
    LoadDrillSettings();
    const GerberSettings& g = OutputSettings().gerber;
    EXPECT_EQ(g.XYFormB, c.integerDigits) << c.gerber;
    EXPECT_EQ(g.XYFormA, c.decimals) << c.gerber;
    EXPECT_EQ(g.OMZeros, c.zeros) << c.gerber;
    EXPECT_EQ(g.XYScale, c.scale) << c.gerber;
    EXPECT_EQ(OutputSettings().drill.OMZeros, c.drillZeros) << c.drill;
  }
}

// Dimensioning values the dialog could not have stored come in nearest to
// what it takes; a half width below one unit draws no arrowheads and has no
// arrow length either.
TEST_F(OutputSettingsFile, DimensionValuesOutOfRangeComeInAsTheDialogTakesThem) {
  struct Case {
    const char* stored;
    double length, halfWidth;
    int32_t line, digits, valueSize, halfWidthUnits, ratio, unit;
  };
  // The first two cases run into the upper and the lower limits, the last stays within them and
  // comes through as stored. The half width is converted at 100000 units to the millimetre, 12.7
  // giving 1270000. The ratio is length over half width as a whole number: 25.4 / 12.7 = 2, and
  // 25.4 / 0.5 = 50.8 gives 50. In the third case 1e-9 mm comes to 0 units, so the ratio is 0
  // although the stored length stays 2.54.
  const Case cases[] = {
      {"DimDigits=2000000000\r\nDimArrowLM=1000000\r\nDimArrowWM=1000\r\nDimLineWM=2000000000\r\nDimMTsize="
       "99",
       25.4, 12.7, 5080000, 4, 15, 1270000, 2, 0},
      {"DimDigits=-3\r\nDimArrowLM=-2\r\nDimArrowWM=-1\r\nDimLineWM=-5\r\nDimMTsize=-7\r\nDimUnit=2", 0, 0, 1,
       0, 1, 0, 0, 0},
      {"DimArrowWM=0.000000001\r\nDimUnit=1", 2.54, 1e-9, 12700, 1, 1, 0, 0, 1},
      {"DimDigits=4\r\nDimArrowLM=25.4\r\nDimArrowWM=0.5\r\nDimLineWM=5080000\r\nDimMTsize=15", 25.4, 0.5,
       5080000, 4, 15, 50000, 50, 0},
  };
  for (const Case& c : cases) {
    // The checks below carry no text of their own; this names the stored values in a failure.
    SCOPED_TRACE(c.stored);
    Write(std::string("[POSTDIM]\r\n") + c.stored + "\r\n");
    LoadDimensionSettings();
    const DimensionSettings& d = OutputSettings().dimension;
    EXPECT_DOUBLE_EQ(d.DimArrowLM, c.length);
    EXPECT_DOUBLE_EQ(d.DimArrowWM, c.halfWidth);
    EXPECT_EQ(d.DimLineWM, c.line);
    EXPECT_EQ(d.DimDigits, c.digits);
    EXPECT_EQ(d.DimMTsize, c.valueSize);
    EXPECT_EQ(DimensionArrowHalfWidth(d), c.halfWidthUnits);
    EXPECT_EQ(DimensionArrowRatio(d), c.ratio);
    EXPECT_EQ(d.DimUnit, c.unit);
  }
  EXPECT_TRUE(rt::TheUser().Boxes().empty());
}

TEST_F(OutputSettingsFile, UnwritableFileShowsWriteErrorAndKeepsValues) {
  Write("[POSTART]\r\nAper=STD\r\n");
  ReadApertureTableName();
  EXPECT_EQ(OutputSettings().apertureTableName, "STD");
  // Set only after the read above, which needs the file to open. It stays in force for both writes
  // that follow.
  rt::testing::Fixture::FailFileOpen("qarto32.ini", 75);
  OutputSettings().apertureTableName = "NEW";
  SaveApertureTableName();
  ASSERT_EQ(rt::TheUser().Boxes().size(), 1u);
  EXPECT_EQ(rt::TheUser().Boxes()[0].prompt, "Can't create/write to file: " + path_);
  // A failed save does not roll back the value in memory, so the session goes on with the new
  // name.
  EXPECT_EQ(OutputSettings().apertureTableName, "NEW");
  EXPECT_EQ(frame::CurrentFileName(), path_);
  int32_t error = 0;
  // The underlying write routine also hands the failure to its caller, which the save routine
  // above has no argument for.
  WriteIniString("POSTART", "Aper", "X", error);
  EXPECT_EQ(error, 1);
}

}  // namespace
}  // namespace layps
