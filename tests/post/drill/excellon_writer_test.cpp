// The Excellon file and its job report: the fixture board's texts, read back
// by gerbv; magazine stops, step copies, formats and the failures.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "frame/file_routines.h"
#include "frame/settings.h"
#include "frame/text_routines.h"
#include "platform/runtime/testing/testing.h"
#include "platform/runtime/user/user.h"
#include "post/drill/excellon_writer.h"
#include "qrt_paths.h"
#include "tests/post/drill/drill_test_board.h"
#include "tests/post/drill/gerbv_check.h"

namespace layps {
namespace {

class ExcellonWriter : public testing::DrillBoard {
 protected:
  // Writes the database as it stands into `name` under drive C:.
  std::string Write(int32_t& error, const std::string& name = "BOARD.NCD") {
    const std::string path = rt::testing::Fixture::DriveC() + "/" + name;
    NcDrillOutputFiles files{0, path, path.substr(0, path.size() - 4) + ".DJR"};
    frame::CurrentFileName() = path;
    int32_t openError = 0;
    frame::OpenFileForWrite(openError, files.fileNumber, path);
    EXPECT_EQ(openError, 0);
    WriteNcDrillFile(error, files);
    frame::CloseFile(0, files.fileNumber, path);
    return ReadFile(path);
  }
  static std::vector<std::string> Body(const std::string& text) {
    std::vector<std::string> lines;
    for (const std::string& l : Lines(text))
      if (!l.empty() && l[0] != ';') lines.push_back(l);
    return lines;
  }
  static std::vector<std::string> Comments(const std::string& text) {
    std::vector<std::string> lines;
    for (const std::string& l : Lines(text))
      if (!l.empty() && l[0] == ';') lines.push_back(l.substr(1));
    return lines;
  }
  void CollectBoard() {
    MakeBoard();
    int32_t error = 0;
    CollectPinAndViaHoles(error);
    SortPatchTools();
    DrillRun().secondHeader = "PIN HOLES  VIAS  TOP - BOTTOM ";
  }
};

TEST_F(ExcellonWriter, FixtureBoardFileAndReport) {
  CollectBoard();
  int32_t error = -1;
  const std::string text = Write(error);
  ASSERT_EQ(error, 0);
  EXPECT_EQ(text, ReadFile(QRT_SOURCE_DIR "/tests/fixtures/post/drill/BOARD.NCD"));
  std::string report = ReadFile(QRT_SOURCE_DIR "/tests/fixtures/post/drill/BOARD.DJR");
  const std::string reportPath = rt::testing::Fixture::DriveC() + "/BOARD.DJR";
  report.replace(report.find("@REPORT@"), 8, reportPath);
  report.replace(report.find("@NCFILE@"), 8, "BOARD.NCD");
  EXPECT_EQ(DrillRun().reportText, report);
  EXPECT_NE(report.find("T02-0.8 / 0.031 ( 24)   \r\n"), std::string::npos);

  // gerbv reads it back: every pin and through via one hole at its place
  // with its tool's diameter, and the picture of the holes.
  if (!testing::GerbvInstalled()) GTEST_SKIP() << "gerbv is not installed";
  const std::string path = rt::testing::Fixture::DriveC() + "/BOARD.NCD";
  std::vector<testing::DrillHit> expected;
  for (size_t i = 1; i < DrillDatabase().holes.size(); ++i) {
    const DrillHoleRecord& h = DrillDatabase().holes[i];
    expected.push_back({h.X / 2540000.0, h.Y / 2540000.0, ToToolPrecision(h.Diameter) / 2540000.0});
  }
  testing::ExpectGerbvReadsHoles(path, expected, rt::testing::Fixture::TempRoot());
}

TEST_F(ExcellonWriter, MagazineStopsAfterEightToolsInTheCommentsOnly) {
  for (int32_t j = 1; j <= 10; ++j) AddDrillHole(0, j * 10000, 0, j * 100000, 0, "H");
  SortPatchTools();
  int32_t error = -1;
  const std::string text = Write(error);
  ASSERT_EQ(error, 0);
  std::vector<std::string> codes;
  for (const std::string& c : Comments(text))
    if (std::regex_search(c, std::regex("^T[0-9]{2}-")) || c.rfind("STOP", 0) == 0)
      codes.push_back(c.substr(0, 5));
  // The comments and the report name each tool as the program calls it.
  EXPECT_EQ(codes, (std::vector<std::string>{"T01-0", "T02-0", "T03-0", "T04-0", "T05-0", "T06-0", "T07-0",
                                             "T08-0", "STOP ", "T09-0", "T10-1", "STOP "}));
  std::vector<std::string> body;
  std::vector<std::string> table;
  for (const std::string& l : Body(text)) {
    if (l.size() == 3 && (l[0] == 'T' || l == "M00")) body.push_back(l);
    if (l.rfind("T", 0) == 0 && l.find('C') != std::string::npos) table.push_back(l.substr(0, 4));
  }
  // The program calls the tools as its table numbers them, without an end
  // of program between: every hole is drilled with its own diameter.
  EXPECT_EQ(body,
            (std::vector<std::string>{"T01", "T02", "T03", "T04", "T05", "T06", "T07", "T08", "T09", "T10"}));
  EXPECT_EQ(table.size(), 10u);
  EXPECT_EQ(table.back(), "T10C");
  if (!testing::GerbvInstalled()) GTEST_SKIP() << "gerbv is not installed";
  std::vector<testing::DrillHit> expected;
  for (size_t i = 1; i < DrillDatabase().holes.size(); ++i) {
    const DrillHoleRecord& h = DrillDatabase().holes[i];
    expected.push_back({h.X / 2540000.0, h.Y / 2540000.0, ToToolPrecision(h.Diameter) / 2540000.0});
  }
  testing::ExpectGerbvReadsHoles(rt::testing::Fixture::DriveC() + "/BOARD.NCD", expected,
                                 rt::testing::Fixture::TempRoot());
}

TEST_F(ExcellonWriter, StepCopiesAfterTheOncePerFilmHole) {
  MakeOutline(0, 0, 2540000, 2540000);
  StepRepeat().copiesX = 2;
  StepRepeat().copiesY = 3;
  StepRepeat().stepX = 25.4;
  ConvertOffsetsToUnits();
  AddDrillHole(0, 80000, 0, 254000, 254000, "U1/1");
  AddDrillHole(0, 80000, 1, 0, 0, "PTARGET");
  SortPatchTools();
  int32_t error = -1;
  const std::vector<std::string> body = Body(Write(error));
  ASSERT_EQ(error, 0);
  std::vector<std::string> coordinates;
  for (const std::string& l : body)
    if (l[0] == 'X') coordinates.push_back(l);
  // Copies 1 in apart in y and 2 in apart in x (1 in board plus 1 in gap).
  EXPECT_EQ(coordinates, (std::vector<std::string>{"X0Y0", "X001Y001", "X001Y011", "X001Y021", "X021Y001",
                                                   "X021Y011", "X021Y021"}));
  EXPECT_NE(DrillRun().reportText.find("( 7)"), std::string::npos);
}

TEST_F(ExcellonWriter, MetricFormatsAndCommentsOff) {
  MakeOutline(0, 0, 10000000, 10000000);
  DrillSettings& s = OutputSettings().drill;
  s.XYcunit = 1;
  s.XYFormB = 3;
  s.XYFormA = 3;
  s.OMZeros = 1;
  s.Comments = 0;
  s.Tooldgt = 0;
  AddDrillHole(0, 100000, 0, 1250000, 50000, "H");
  int32_t error = -1;
  const std::string text = Write(error);
  ASSERT_EQ(error, 0);
  EXPECT_EQ(Comments(text).size(), 0u);
  EXPECT_EQ(Body(text), (std::vector<std::string>{"M48", "FMAT,2", "METRIC,TZ", "T01C1.", "%", "M71", "G90",
                                                  "T01", "X12500Y500", "M30", "\tM00"}));
  EXPECT_NE(DrillRun().reportText.find("FORMAT 3. 3 LEADING ZEROS OMITTED  "), std::string::npos);
}

// The file states its unit and omitted zeros, not its digits: stored
// settings with digits of the other unit (inches in 3.3, metric in 2.4)
// still give 2.4 inch and 3.3 metric files, and stored zeros other than 0
// and 1 the trailing zeros the header then states, which gerbv reads at the
// places of the holes, a negative and a zero coordinate among them.
TEST_F(ExcellonWriter, StoredDigitsOfTheOtherUnitGiveTheDigitsOfTheUnit) {
  MakeOutline(0, 0, 10000000, 10000000);
  const std::string before = frame::ReadCString(E_GetString("IniFile"));
  const std::string ini = rt::testing::Fixture::TempRoot() + "/qarto32.ini";
  E_SetString("IniFile", ini.c_str());
  frame::ReadIniFileName();
  for (const int32_t unit : {0, 1}) {
    for (const int32_t zeros : {0, 1, -1, 2}) {
      int32_t error = 0;
      WriteIniString("POSTDRL", "XYcunit", std::to_string(unit), error);
      WriteIniString("POSTDRL", "XYFormB", unit == 0 ? "3" : "2", error);
      WriteIniString("POSTDRL", "XYFormA", unit == 0 ? "3" : "4", error);
      WriteIniString("POSTDRL", "OMZeros", std::to_string(zeros), error);
      ASSERT_EQ(error, 0);
      LoadDrillSettings();
      DrillDatabase() = NcDrillDatabase{};
      AddDrillHole(0, 80000, 0, 3810000, 635000, "H");
      AddDrillHole(0, 80000, 0, -635000, 0, "N");  // left of the film's origin, on its axis
      SortPatchTools();
      const std::string text = Write(error);
      ASSERT_EQ(error, 0);
      EXPECT_NE(text.find(unit == 0 ? ";FORMAT 2. 4 " : ";FORMAT 3. 3 "), std::string::npos) << text;
      const double d = ToToolPrecision(80000) / 2540000.0;
      if (testing::GerbvInstalled())
        testing::ExpectGerbvReadsHoles(rt::testing::Fixture::DriveC() + "/BOARD.NCD",
                                       {{1.5, 0.25, d}, {-0.25, 0, d}}, rt::testing::Fixture::TempRoot());
    }
  }
  std::filesystem::remove(ini);
  E_SetString("IniFile", before.c_str());
  frame::ReadIniFileName();
}

// Tool sizes in the other unit than the tools' keep each tool apart and read
// back as the tool: 0.014 and 0.016 in in a metric file, 0.81 and 0.82 mm in
// an inch file; a hole below the precision is not written as size 0; gerbv
// drills the metric files' holes at their sizes.
TEST_F(ExcellonWriter, ToolSizesInTheOtherUnitKeepEachTool) {
  MakeOutline(0, 0, 10000000, 10000000);
  struct Case {
    int32_t toolUnit, toolDecimals, xyUnit;
    std::vector<int32_t> diameters;
    std::vector<std::string> table, comments;
  };
  const Case cases[] = {
      {0,
       3,
       1,
       {35560, 40640, 38100},
       {"T01C0.3556", "T02C0.3810", "T03C0.4064"},
       {"T01-0.014 / 0.3556 ( 1)   ", "T02-0.015 / 0.3810 ( 1)   ", "T03-0.016 / 0.4064 ( 1)   "}},
      {1,
       2,
       0,
       {81000, 82000},
       {"T01C0.0319", "T02C0.0323"},
       {"T01-0.81 / 0.0319 ( 1)   ", "T02-0.82 / 0.0323 ( 1)   "}},
      // A 0.3 mm via below whole millimetres keeps its own size, not 0.
      {1,
       0,
       1,
       {30000, 100000},
       {"T01C0.3", "T02C1."},
       {"T01-0.3 / 0.01181 ( 1)   ", "T02-1. / 0.039 ( 1)   "}},
  };
  for (const Case& c : cases) {
    DrillDatabase() = NcDrillDatabase{};
    DrillSettings& s = OutputSettings().drill;
    s.Toolunt = c.toolUnit;
    (c.toolUnit == 0 ? s.Tooldgtinch : s.Tooldgt) = c.toolDecimals;
    s.XYcunit = c.xyUnit;
    s.XYFormB = c.xyUnit == 0 ? 2 : 3;
    s.XYFormA = c.xyUnit == 0 ? 4 : 3;
    std::vector<testing::DrillHit> expected;
    for (size_t i = 0; i < c.diameters.size(); ++i) {
      const int32_t x = static_cast<int32_t>(i + 1) * 500000;
      AddDrillHole(0, c.diameters[i], 0, x, 500000, "H");
      expected.push_back({x / 2540000.0, 500000 / 2540000.0, c.diameters[i] / 2540000.0});
    }
    SortPatchTools();
    int32_t error = -1;
    const std::string text = Write(error);
    ASSERT_EQ(error, 0);
    std::vector<std::string> table, comments;
    for (const std::string& l : Body(text))
      if (std::regex_search(l, std::regex("^T[0-9]{2}C"))) table.push_back(l);
    for (const std::string& l : Comments(text))
      if (std::regex_search(l, std::regex("^T[0-9]{2}-"))) comments.push_back(l);
    EXPECT_EQ(table, c.table);
    EXPECT_EQ(comments, c.comments);
    for (const std::string& l : c.comments) EXPECT_NE(DrillRun().reportText.find(l), std::string::npos) << l;
    if (c.xyUnit == 1 && testing::GerbvInstalled())
      testing::ExpectGerbvReadsHoles(rt::testing::Fixture::DriveC() + "/BOARD.NCD", expected,
                                     rt::testing::Fixture::TempRoot());
  }
}

TEST_F(ExcellonWriter, FailuresStopTheFile) {
  MakeOutline(0, 0, 2540000, 2540000);
  // Far left of the film: -101 in is out of the 2.4 range like +101 in.
  AddDrillHole(0, 80000, 0, -256540000, 0, "H");
  int32_t error = 0;
  Write(error);
  EXPECT_EQ(error, 1);
  EXPECT_TRUE(BoxShown("Range Error - format: 2. 4"));
  rt::TheUser().Boxes().Clear();

  // 100 tools in one patch would give T00 after T99.
  DrillDatabase() = NcDrillDatabase{};
  OutputSettings().drill.Toolunt = 1;
  OutputSettings().drill.Tooldgt = 3;
  for (int32_t j = 1; j <= 100; ++j) AddDrillHole(0, j * 1000, 0, 0, 0, "H");
  ASSERT_EQ(DrillDatabase().ToolCount(0), 100);
  error = 0;
  EXPECT_EQ(Write(error), "");
  EXPECT_EQ(error, 1);
  EXPECT_TRUE(BoxShown("Too many tools in patch 0"));
}

}  // namespace
}  // namespace layps
