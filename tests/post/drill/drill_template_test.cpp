// The drill template's geometry, hole marks, outline symbol, tool symbols
// and legend layout on a small board with holes of two patches.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "frame/file_routines.h"
#include "frame/settings.h"
#include "frame/text_routines.h"
#include "layout/data/board.h"
#include "layout/data/items.h"
#include "platform/kernel.h"
#include "platform/runtime/surface/surface.h"
#include "platform/runtime/testing/testing.h"
#include "post/drill/cam_extras.h"
#include "post/drill/drill_database.h"
#include "post/drill/drill_template.h"
#include "post/drill/excellon_writer.h"
#include "post/drill/target_holes.h"
#include "post/services/display_tables.h"
#include "post/services/picking.h"
#include "post/window/template_drawing.h"
#include "tests/post/drill/drill_test_board.h"
#include "tests/post/drill/gerbv_check.h"

namespace layps {
namespace {

class DrillTemplate : public testing::DrillBoard {
 protected:
  void SetUp() override {
    DrillBoard::SetUp();
    TemplateView() = TemplateViewSettings{};
    LoadKernelSystemTables();
    OutputSettings().drill.Toolunt = 1;
    OutputSettings().drill.Tooldgt = 2;
    OutputSettings().drill.MagSize = 8;
  }
  // The board: 100 x 80 mm.
  static void Board() { MakeOutline(0, 0, 10000000, 8000000); }
  void TearDown() override {
    DeleteTemplateSymbols();
    DrillBoard::TearDown();
  }
  // Two holes of 0.8 mm and one of 1.0 mm on the board, one CAM hole.
  static void AddHoles() {
    Board();
    AddDrillHole(0, 80000, 0, 1000000, 1000000, "U1/1");
    AddDrillHole(0, 80000, 0, 1254000, 1000000, "U1/2");
    AddDrillHole(0, 100000, 0, 6000000, 1000000, "R1/1");
    AddDrillHole(0, 100000, 1, -500000, -500000, "PTARGET");
    SortPatchTools();
  }
  static void Panel(int32_t nx, int32_t ny, double stepMm = 5) {
    StepRepeat().copiesX = nx;
    StepRepeat().copiesY = ny;
    StepRepeat().stepX = StepRepeat().stepY = stepMm;
  }
  static std::vector<std::string> Texts(const std::vector<LegendPiece>& pieces) {
    std::vector<std::string> texts;
    for (const LegendPiece& p : pieces)
      if (p.kind == LegendPiece::kText) texts.push_back(p.text);
    return texts;
  }
  static bool Has(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
  // A legend length in mm, halves of the last digit up.
  static std::string Mm(int64_t units) {
    const int64_t hundredths = (units + 500) / 1000;
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%02lld mm ", static_cast<long long>(hundredths / 100),
                  static_cast<long long>(hundredths % 100));
    return text;
  }
  static std::vector<LegendPiece> Legend() {
    ComputeTemplateGeometry();
    PrepareToolSymbols(0);
    return LayOutDrillLegend();
  }
};

// A coupon on one side: the film's margins differ, and the template takes
// each side's own.
TEST_F(DrillTemplate, TheTemplateTakesEachSidesMargin) {
  Board();
  CamExtras().record.CouponFlags = 2;  // coupon G on one side only
  Panel(2, 1);
  const FilmMargins m = TemplateFilmMargins();
  ASSERT_TRUE(m.left != m.right || m.bottom != m.top) << m.left << " " << m.right << " " << m.bottom;
  ComputeTemplateGeometry();
  const TemplateViewSettings& t = TemplateView();
  EXPECT_EQ(t.width, 2 * 10000000 + 500000 + m.left + m.right);
  EXPECT_EQ(t.height, 8000000 + m.bottom + m.top);
  EXPECT_EQ(t.left, -t.width / 2);
  EXPECT_EQ(t.bottom, -t.height / 2);
  EXPECT_EQ(t.legendLeft, t.left + t.width + 254000);
  EXPECT_EQ(t.legendTop, t.bottom + t.height);
  // The legend's panel sizes alike.
  const std::vector<std::string> texts = Texts(Legend());
  EXPECT_TRUE(Has(texts, "X-Panel: " + Mm(2 * 10000000 + 500000 + int64_t{m.left} + m.right)));
  EXPECT_TRUE(Has(texts, "Y-Panel: " + Mm(8000000 + int64_t{m.bottom} + m.top)));
}

// Coupons placed by the frame's size lie elsewhere about a small board than
// about the panel of its copies, where the films put them: the template and
// the legend's panel size are the panel's with its CAM extras.
TEST_F(DrillTemplate, ThePanelSizeIsTheFilmsPanel) {
  MakeOutline(0, 0, 3000000, 2000000);  // 30 x 20 mm
  AddDrillHole(0, 80000, 0, 1000000, 1000000, "U1/1");
  SortPatchTools();
  CamExtras().record.CouponFlags = 7;  // coupons AB, G and E
  Panel(2, 2);
  ConvertOffsetsToUnits();
  const StepPanel p = StepCopyPanel();
  Extent film;
  int32_t left = 0, bottom = 0;
  GetCamExtrasExtent(film, left, bottom, CamExtras().record, p.w, p.h, p.xmin, p.ymin, p.xmax, p.ymax);
  const std::vector<std::string> texts = Texts(Legend());
  EXPECT_TRUE(Has(texts, "X-Panel: " + Mm(int64_t{film.xmax} - film.xmin)));
  EXPECT_TRUE(Has(texts, "Y-Panel: " + Mm(int64_t{film.ymax} - film.ymin)));
  const TemplateViewSettings& t = TemplateView();
  EXPECT_EQ(t.width, film.xmax - film.xmin);
  EXPECT_EQ(t.height, film.ymax - film.ymin);
  // The first copy's hole as far in from the template's corner as the
  // panel's margins put it.
  const std::vector<TemplateMark> marks = TemplateHoleMarks();
  ASSERT_EQ(marks.size(), 4u);
  EXPECT_EQ(marks[0].x - t.left, left + 1000000);
  EXPECT_EQ(marks[0].y - t.bottom, bottom + 1000000);
}

// Board holes once per copy, a step apart; the CAM hole once, before them.
TEST_F(DrillTemplate, HoleMarksOfEveryCopy) {
  AddHoles();
  Panel(3, 3);
  ComputeTemplateGeometry();
  const std::vector<TemplateMark> marks = TemplateHoleMarks();
  const TemplateViewSettings& t = TemplateView();
  std::vector<TemplateMark> small, large;
  for (const TemplateMark& m : marks) (m.diameter == 80000 ? small : large).push_back(m);
  ASSERT_EQ(small.size(), 2u * 9);
  ASSERT_EQ(large.size(), 1u + 9);
  EXPECT_TRUE(large[0].once);
  EXPECT_EQ(large[0].x, -500000 + t.left);
  EXPECT_EQ(large[0].y, -500000 + t.bottom);
  EXPECT_EQ(std::count_if(marks.begin(), marks.end(), [](const TemplateMark& m) { return m.once; }), 1);
  // Copy (1, 1) and (2, 1) of U1/1: one board width and step apart.
  EXPECT_EQ(small[0].x, 1000000 + t.left);
  EXPECT_EQ(small[0].y, 1000000 + t.bottom);
  const auto next = std::find_if(small.begin(), small.end(), [&](const TemplateMark& m) {
    return m.x == small[0].x + 10500000 && m.y == small[0].y;
  });
  EXPECT_NE(next, small.end());
  for (const TemplateMark& m : marks) EXPECT_EQ(m.tool, m.diameter == 80000 ? 1 : 2);
}

// With an output offset, the marks of a 2 x 2 panel and of its CAM hole are
// the holes of the Excellon file (read back by gerbv) moved as one: the
// offset moves the CAM hole with the boards, in the file as on the template.
TEST_F(DrillTemplate, MarksAreTheDrilledHolesMovedAsOne) {
  if (!testing::GerbvInstalled()) GTEST_SKIP() << "gerbv is not installed";
  AddHoles();
  Panel(2, 2);
  StepRepeat().offsetX = 10;
  StepRepeat().offsetY = 5;
  ConvertOffsetsToUnits();
  ComputeTemplateGeometry();
  const std::string path = rt::testing::Fixture::DriveC() + "/PANEL.NCD";
  NcDrillOutputFiles files{0, path, rt::testing::Fixture::DriveC() + "/PANEL.DJR"};
  int32_t error = 0;
  frame::OpenFileForWrite(error, files.fileNumber, path);
  ASSERT_EQ(error, 0);
  WriteNcDrillFile(error, files);
  frame::CloseFile(0, files.fileNumber, path);
  ASSERT_EQ(error, 0);
  // Both in inches, in one order: by diameter to 0.1 mm, then x, then y;
  // each diameter within gerbv's 0.001 in of the mark's.
  std::vector<std::array<double, 4>> drilled, marked;
  for (const testing::DrillHit& h : testing::GerbvDrillExport(path, rt::testing::Fixture::TempRoot()))
    drilled.push_back({std::round(h.diameter * 254), h.x, h.y, h.diameter});
  for (const TemplateMark& m : TemplateHoleMarks())
    marked.push_back(
        {std::round(m.diameter / 10000.0), m.x / 2540000.0, m.y / 2540000.0, m.diameter / 2540000.0});
  std::sort(drilled.begin(), drilled.end());
  std::sort(marked.begin(), marked.end());
  ASSERT_EQ(drilled.size(), 3u * 4 + 1);
  ASSERT_EQ(marked.size(), drilled.size());
  for (size_t i = 0; i < marked.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(marked[i][0], drilled[i][0]);
    EXPECT_NEAR(marked[i][3], drilled[i][3], 0.0006);
    EXPECT_NEAR(marked[i][1] - drilled[i][1], marked[0][1] - drilled[0][1], 0.0001);
    EXPECT_NEAR(marked[i][2] - drilled[i][2], marked[0][2] - drilled[0][2], 0.0001);
  }
}

TEST_F(DrillTemplate, OutlineSymbolHoldsEveryCopy) {
  Board();
  Panel(2, 1);
  struct Case {
    int32_t full;
    size_t items;
    int32_t firstLength;
  };
  // Sides of 80 and 100 mm: marks held at 254,000; full outline: the sides whole.
  for (const Case c : {Case{0, 2 * 4 * 2, 254000}, Case{-1, 2 * 4, 8000000}}) {
    TemplateView().fullBoardOutline = c.full;
    ComputeTemplateGeometry();
    int32_t error = 1;
    BuildTemplateOutlineSymbol(error);
    ASSERT_EQ(error, 0);
    const int32_t items = S_SymbolItemArray(kTemplateOutlineSymbol);
    EXPECT_EQ(OA_GetCount(items), static_cast<int32_t>(c.items));
    ItemRecord r;
    ASSERT_NE(I_ReadItem(OA_Object(items, 1), r), 0);
    EXPECT_EQ(r.kind, 1);
    EXPECT_EQ(std::max(std::abs(r.shape1), std::abs(r.shape2)), c.firstLength);
    EXPECT_EQ(r.x, TemplateView().left);
  }
}

// A small board: marks of a third of each side.
TEST_F(DrillTemplate, CornerMarksOfAThird) {
  MakeOutline(0, 0, 600000, 300000);
  ComputeTemplateGeometry();
  int32_t error = 1;
  BuildTemplateOutlineSymbol(error);
  ASSERT_EQ(error, 0);
  ItemRecord r;
  ASSERT_NE(I_ReadItem(OA_Object(S_SymbolItemArray(kTemplateOutlineSymbol), 1), r), 0);
  EXPECT_EQ(r.shape2, 100000);
  ASSERT_NE(I_ReadItem(OA_Object(S_SymbolItemArray(kTemplateOutlineSymbol), 3), r), 0);
  EXPECT_EQ(r.shape1, 200000);
}

// An arc side: every copy of the panel draws the design's arc moved by that
// copy's shift, on the arc's own side, and the design's bend points stay
// where they were.
TEST_F(DrillTemplate, ArcSidesTakeEachCopysShift) {
  Board();
  // The top side, (0, 80) mm to (100, 80) mm, becomes a clockwise half circle
  // about its middle, bulging up.
  ASSERT_EQ(T_InsertArcRecord(-1, 3, KRN_REC_CLOCKWISE, 5000000, 0, 5000000), 3);
  layed::UpdateBoardFrame();
  const auto vertices = [] {
    std::vector<std::array<int32_t, 3>> v;
    TraceVertexRecord r;
    for (int32_t k = 1; T_ReadRecord(-1, k, r) != 0; ++k) v.push_back({r.flags, r.x, r.y});
    return v;
  };
  const auto design = vertices();
  Panel(2, 3);
  for (const int32_t full : {0, -1}) {
    SCOPED_TRACE(full != 0 ? "whole sides" : "corner marks");
    TemplateView().fullBoardOutline = full;
    ComputeTemplateGeometry();
    // The template drawn on a surface that holds it all.
    const TemplateViewSettings& t = TemplateView();
    ViewRecord v;
    v.zoom = 150000;
    v.width = v.height = 400;
    v.centreX = t.left + t.width / 2;
    v.centreY = t.bottom + t.height / 2;
    v.drawMode = 4;
    const rt::gdi::HDC hdc = rt::gdi::CreateMemorySurface(v.width, v.height, 0xFFFFFF);
    ASSERT_EQ(G_OpenDC(hdc, v), 1);
    EXPECT_EQ(DrawDrillTemplate(), 0);
    // Drawn within a pixel of a board point.
    const auto drawn = [&](double x, double y) {
      bool lit = false;
      for (int32_t dy = -1; dy <= 1; ++dy)
        for (int32_t dx = -1; dx <= 1; ++dx) {
          const rt::gdi::COLORREF c = rt::gdi::GetPixel(hdc, static_cast<int32_t>(x) + dx * v.zoom,
                                                        static_cast<int32_t>(y) + dy * v.zoom);
          lit = lit || (c != 0xFFFFFF && c != rt::gdi::CLR_INVALID);
        }
      return lit;
    };
    const int32_t items = S_SymbolItemArray(kTemplateOutlineSymbol);
    const int32_t perCopy = full != 0 ? 4 : 7;  // three straight sides (two marks each) and the arc
    ASSERT_EQ(OA_GetCount(items), 6 * perCopy);
    const std::vector<TemplateCopyShift> shifts = TemplateCopyShifts();
    ASSERT_EQ(shifts.size(), 6u);
    for (int32_t copy = 0; copy < 6; ++copy) {
      ItemRecord first, arc;
      ASSERT_NE(I_ReadItem(OA_Object(items, copy * perCopy + 1), first), 0);
      ASSERT_NE(I_ReadItem(OA_Object(items, copy * perCopy + (full != 0 ? 2 : 3)), arc), 0);
      // The copy's first side starts at the corner (0, 0) moved by its shift.
      const int32_t dx = shifts[size_t(copy)].dx, dy = shifts[size_t(copy)].dy;
      EXPECT_EQ(first.x, dx);
      EXPECT_EQ(first.y, dy);
      EXPECT_EQ(arc.kind, 5);
      EXPECT_EQ(arc.x, 5000000 + dx);
      EXPECT_EQ(arc.y, 8000000 + dy);
      EXPECT_EQ(arc.shape1, 5000000);
      EXPECT_EQ(arc.shape2, 0);
      EXPECT_EQ(arc.shape3, 180000);
      EXPECT_TRUE(drawn(5000000.0 + dx, 13000000.0 + dy)) << copy;
      EXPECT_TRUE(drawn(5000000.0 + dx + 5000000 * std::cos(0.5), 8000000.0 + dy + 5000000 * std::sin(0.5)))
          << copy;
      EXPECT_FALSE(drawn(5000000.0 + dx, 3000000.0 + dy)) << copy;
    }
    G_CloseDC();
    rt::gdi::DeleteSurface(hdc);
    EXPECT_EQ(vertices(), design);
  }
}

// The design's own symbol is used and kept; a missing one is made as a
// circle and goes again with the template's symbols.
TEST_F(DrillTemplate, ToolSymbolsFromTheDesignOrMadeAsCircles) {
  AddHoles();
  const int32_t own = S_CreateSymbol(0, "1@TO");
  ASSERT_NE(own, 0);
  ItemRecord square;
  square.kind = 3;
  square.status = 1;
  square.width = 1;
  square.x = -150000;
  square.y = -150000;
  square.shape1 = square.shape2 = 300000;
  int32_t index = 0, error = 1;
  layed::CreateItemInOwner(error, layed::kOwnerSymbol, own, square, "", index);
  ASSERT_EQ(error, 0);
  PrepareToolSymbols(0);
  int32_t id = 0;
  FindSymbolByNameMask(error, 1, id, "1@TO");
  EXPECT_EQ(id, own);
  struct Case {
    const char* name;
    int32_t radius;
  };
  for (const Case c : {Case{"2@TO", 50000}, Case{"0@PT", 76200}}) {
    FindSymbolByNameMask(error, 1, id, c.name);
    ASSERT_EQ(error, 0) << c.name;
    ItemRecord r;
    ASSERT_NE(I_ReadItem(OA_Object(S_SymbolItemArray(id), 1), r), 0);
    EXPECT_EQ(r.kind, 4) << c.name;
    EXPECT_EQ(r.shape1, c.radius) << c.name;
  }
  // The largest: the design's square.
  EXPECT_GE(TemplateView().symbolWidth, 300000);
  DeleteTemplateSymbols();
  for (const char* gone : {"2@TO", "0@PT"}) {
    FindSymbolByNameMask(error, 1, id, gone);
    EXPECT_EQ(error, 1) << gone;
  }
  FindSymbolByNameMask(error, 1, id, "1@TO");
  EXPECT_EQ(id, own);
}

// Without symbols of the design or the tool library, the first tool of
// patch 0 and the first tool of patch 1 (another drill program, another
// size) still get marks that tell them apart on the drawing, and so in the
// legend.
TEST_F(DrillTemplate, MadeMarksTellThePatchesApart) {
  Board();
  AddDrillHole(0, 30000, 0, 2000000, 4000000, "V1");
  AddDrillHole(1, 100000, 0, 6000000, 4000000, "J1/1");
  SortPatchTools();
  SelectColourSet(2, 0);  // black on white, as the template shows it
  ComputeTemplateGeometry();
  PrepareToolSymbols(0);
  const std::vector<TemplateMark> marks = TemplateHoleMarks();
  ASSERT_EQ(marks.size(), 2u);
  ASSERT_EQ(marks[0].tool, 1);
  ASSERT_EQ(marks[1].tool, 1);
  ViewRecord v;
  v.zoom = 5000;
  v.width = 1200;
  v.height = 400;
  v.centreX = (marks[0].x + marks[1].x) / 2;
  v.centreY = marks[0].y;
  v.drawMode = 4;
  const rt::gdi::HDC hdc = rt::gdi::CreateMemorySurface(v.width, v.height, 0xFFFFFF);
  ASSERT_EQ(G_OpenDC(hdc, v), 1);
  ASSERT_EQ(DrawDrillTemplate(), 0);
  // What is drawn within 5 mm of a mark's centre.
  const auto around = [&](const TemplateMark& m) {
    std::vector<bool> lit;
    for (int32_t dy = -100; dy <= 100; ++dy)
      for (int32_t dx = -100; dx <= 100; ++dx)
        lit.push_back(rt::gdi::GetPixel(hdc, m.x + dx * v.zoom, m.y + dy * v.zoom) != 0xFFFFFF);
    return lit;
  };
  const std::vector<bool> first = around(marks[0]), second = around(marks[1]);
  G_CloseDC();
  rt::gdi::DeleteSurface(hdc);
  EXPECT_NE(std::count(first.begin(), first.end(), true), 0);
  EXPECT_NE(first, second);
}

// A second drill run with another tool table: the circles made for the
// first run's tools are made again at the sizes the numbers now have.
TEST_F(DrillTemplate, MadeToolCirclesFollowTheLatestRun) {
  AddHoles();  // tool 1 0.8 mm, tool 2 1.0 mm
  PrepareToolSymbols(0);
  DrillDatabase().ClearHoles();
  AddDrillHole(0, 50000, 0, 1000000, 1000000, "V1");
  AddDrillHole(0, 80000, 0, 2000000, 1000000, "U1/1");
  SortPatchTools();
  PrepareToolSymbols(0);
  for (const auto& [name, radius] : {std::pair{"1@TO", 25000}, std::pair{"2@TO", 40000}}) {
    int32_t error = 1, id = 0;
    FindSymbolByNameMask(error, 1, id, name);
    ASSERT_EQ(error, 0) << name;
    ItemRecord r;
    ASSERT_NE(I_ReadItem(OA_Object(S_SymbolItemArray(id), 1), r), 0);
    EXPECT_EQ(r.shape1, radius) << name;
  }
}

// A symbol missing from the design comes from "@TOOLS.PACKAGE" in the
// library folder.
TEST_F(DrillTemplate, ToolSymbolFromTheToolLibrary) {
  const std::string folder = rt::testing::Fixture::TempRoot() + "/lib";
  std::filesystem::create_directories(folder);
  frame::Settings().libDir = folder;
  ASSERT_EQ(S_CreateSymbol(900, "5@TO"), 900);
  ItemRecord ring;
  ring.kind = 4;
  ring.status = 1;
  ring.width = 1;
  ring.shape1 = 1234;
  int32_t index = 0, error = 1;
  layed::CreateItemInOwner(error, layed::kOwnerSymbol, 900, ring, "", index);
  const int32_t lib = E_OpenLibrary((folder + "/@TOOLS.PACKAGE").c_str(), "QartoSLL00", -1);
  ASSERT_NE(lib, 0);
  const int32_t item = E_OpenLibToWrite(lib, "5@TO");
  ASSERT_NE(S_SaveSymbol(900, item), 0);
  ASSERT_NE(E_CloseLibWrite(item), 0);
  ASSERT_NE(E_CloseLibrary(lib), 0);
  OM_Delete(DB_SymbMap(), 900);
  int32_t id = 0;
  MakeToolSymbol(0, 0, 5, 100000, id);
  ASSERT_NE(id, 0);
  ItemRecord r;
  ASSERT_NE(I_ReadItem(OA_Object(S_SymbolItemArray(id), 1), r), 0);
  EXPECT_EQ(r.shape1, 1234);
  DeleteTemplateSymbols();
  FindSymbolByNameMask(error, 1, id, "5@TO");
  EXPECT_EQ(error, 1);
}

TEST_F(DrillTemplate, LegendTables) {
  Board();
  // Nine tools in patch 0, magazine 8.
  for (int32_t k = 1; k <= 9; ++k) AddDrillHole(0, 50000 + 10000 * k, 0, 100000 * k, 100000, "H");
  SortPatchTools();
  struct Case {
    int32_t nx, ny;
    std::vector<std::string> present, absent;
  };
  const Case cases[] = {
      {1, 1, {"PATCH- 0", "X-Size:  100.00 mm ", "Y-Size:  80.00 mm "}, {"X-Step:   1", "Y-Step:   1"}},
      {2, 1, {"X-Step:   2", "Y-Step:   1", "X-Panel: 205.00 mm ", "Y-Panel: 80.00 mm "}, {}},
      {3, 3, {" T01         0.60     9"}, {}},
  };
  for (const Case& c : cases) {
    Panel(c.nx, c.ny);
    const std::vector<std::string> texts = Texts(Legend());
    for (const std::string& t : c.present) EXPECT_TRUE(Has(texts, t)) << c.nx << "x" << c.ny << ": " << t;
    for (const std::string& t : c.absent) EXPECT_FALSE(Has(texts, t)) << c.nx << "x" << c.ny << ": " << t;
  }
  Panel(1, 1);
  std::vector<std::string> labels;
  for (const std::string& t : Texts(Legend()))
    if (t.rfind(" T0", 0) == 0 || t == "  STOP") labels.push_back(t.substr(0, 4));
  // Each tool as the NC program calls it, a full magazine ended by STOP.
  EXPECT_EQ(labels, (std::vector<std::string>{" T01", " T02", " T03", " T04", " T05", " T06", " T07", " T08",
                                              "  ST", " T09"}));
}

// A magazine size the setup cannot offer, from a hand-edited settings file:
// the legend, the NC file's comments and the drill report stop after the
// same tool, the one the setup shows (8).
TEST_F(DrillTemplate, AnUnofferedMagazineSizeStopsAlikeEverywhere) {
  const std::string before = frame::ReadCString(E_GetString("IniFile"));
  const std::string ini = rt::testing::Fixture::TempRoot() + "/qarto32.ini";
  E_SetString("IniFile", ini.c_str());
  frame::ReadIniFileName();
  Board();
  for (int32_t k = 1; k <= 10; ++k) AddDrillHole(0, 50000 + 10000 * k, 0, 100000 * k, 100000, "H");
  SortPatchTools();
  Panel(1, 1);
  const std::vector<std::string> eight{"T", "T", "T", "T", "T", "T", "T", "T", "STOP", "T", "T"};
  for (const char* size : {"0", "-3", "40"}) {
    int32_t error = 0;
    WriteIniString("POSTDRL", "MagSize", size, error);
    ASSERT_EQ(error, 0);
    LoadDrillSettings();
    OutputSettings().drill.Toolunt = 1;
    std::vector<std::string> legend;
    for (const std::string& t : Texts(Legend()))
      if (std::regex_search(t, std::regex("^ T[0-9]{2} ")) || t == "  STOP")
        legend.push_back(t == "  STOP" ? "STOP" : "T");
    const std::string path = rt::testing::Fixture::DriveC() + "/MAG.NCD";
    NcDrillOutputFiles files{0, path, rt::testing::Fixture::DriveC() + "/MAG.DJR"};
    frame::CurrentFileName() = path;
    frame::OpenFileForWrite(error, files.fileNumber, path);
    ASSERT_EQ(error, 0);
    DrillRun().reportText.clear();
    WriteNcDrillFile(error, files);
    frame::CloseFile(0, files.fileNumber, path);
    ASSERT_EQ(error, 0);
    std::vector<std::string> comments, report;
    for (const std::string& l : Lines(ReadFile(path))) {
      if (std::regex_search(l, std::regex("^;T[0-9]{2}-"))) comments.push_back("T");
      if (l.rfind(";STOP", 0) == 0) comments.push_back("STOP");
    }
    for (const std::string& l : Lines(DrillRun().reportText)) {
      if (std::regex_search(l, std::regex("^T[0-9]{2}-"))) report.push_back("T");
      if (l.rfind("STOP", 0) == 0) report.push_back("STOP");
    }
    // The comments and the report end the patch with one more STOP.
    comments.pop_back();
    report.pop_back();
    EXPECT_EQ(legend, eight) << size;
    EXPECT_EQ(comments, eight) << size;
    EXPECT_EQ(report, eight) << size;
  }
  std::filesystem::remove(ini);
  E_SetString("IniFile", before.c_str());
  frame::ReadIniFileName();
}

// With whole millimetres a 0.3 mm via keeps its own size in the legend, as
// in the NC file, instead of 0.
TEST_F(DrillTemplate, LegendSizeOfAHoleBelowThePrecision) {
  OutputSettings().drill.Tooldgt = 0;
  Board();
  AddDrillHole(0, 30000, 0, 1000000, 1000000, "V1");
  AddDrillHole(0, 100000, 0, 2000000, 1000000, "U1/1");
  SortPatchTools();
  Panel(1, 1);
  const std::vector<std::string> texts = Texts(Legend());
  EXPECT_TRUE(Has(texts, " T01          0.3     1"));
  EXPECT_TRUE(Has(texts, " T02           1.     1"));
}

TEST_F(DrillTemplate, LegendCountsColumnsAndPlace) {
  AddHoles();
  AddDrillHole(2, 120000, 0, 2000000, 2000000, "U9/1");
  SortPatchTools();
  Panel(3, 3);
  const std::vector<std::string> texts = Texts(Legend());
  // 0.8 mm: 2 holes x 9; 1.0 mm: 1 x 9 + the CAM hole.
  EXPECT_TRUE(Has(texts, " T01         0.80    18"));
  EXPECT_TRUE(Has(texts, " T02         1.00    10"));
  EXPECT_TRUE(Has(texts, " Total holes:        28"));
  EXPECT_TRUE(Has(texts, "PATCH- 2"));
  auto columns = [this] {
    std::vector<int32_t> xs;
    for (const LegendPiece& p : Legend())
      if (p.kind == LegendPiece::kText && p.text.rfind("PATCH-", 0) == 0) xs.push_back(p.x);
    return xs;
  };
  const std::vector<int32_t> narrow = columns();
  ASSERT_EQ(narrow.size(), 2u);
  const TemplateViewSettings& t = TemplateView();
  EXPECT_GT(narrow[0], t.legendLeft);
  EXPECT_EQ(t.legendRight, narrow[1] + (narrow[1] - narrow[0]));
  EXPECT_LT(t.legendBottom, t.legendTop);
  // A header over 23 characters widens every column.
  DrillRun().PatchHead[2] = std::string(30, 'H');
  const std::vector<int32_t> wide = columns();
  EXPECT_GT(wide[1] - wide[0], narrow[1] - narrow[0]);
  const std::vector<std::string> cut = Texts(Legend());
  EXPECT_TRUE(Has(cut, std::string(25, 'H')));
}

}  // namespace
}  // namespace layps
