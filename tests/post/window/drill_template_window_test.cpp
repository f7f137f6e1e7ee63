// The drill template of the example after an NC-drill run with alignment
// targets and a 2 x 1 step: the Template (notes) environment, its Gerber
// file read back by gerbv, its notes files and its printout.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <fstream>
#include <stdexcept>

#include <sys/resource.h>

#include <csignal>

#include "frame/design_attach.h"
#include "frame/settings.h"
#include "frame/startup_defaults.h"
#include "layout/data/board.h"
#include "layout/data/items.h"
#include "layout/data/view_state.h"
#include "platform/kernel.h"
#include "platform/runtime/printer/printer.h"
#include "platform/runtime/surface/surface.h"
#include "platform/runtime/user/user.h"
#include "post/drill/cam_extras.h"
#include "post/drill/drill_database.h"
#include "post/drill/drill_template.h"
#include "post/drill/postdrle.h"
#include "post/gerber/postgbra.h"
#include "post/services/artworks.h"
#include "post/services/design_context.h"
#include "post/services/host_services.h"
#include "post/services/output_constants.h"
#include "post/services/output_format.h"
#include "post/services/output_settings.h"
#include "post/services/picking.h"
#include "post/window/postmain.h"
#include "tests/post/gerber/example_gerber_fixture.h"
#include "tests/post/units_per_inch.h"

namespace {

using namespace gerber_test;  // NOLINT(google-build-using-namespace)

// The arcs of an RS-274-X file in 2.4 inch with trailing zeros omitted and
// multi-quadrant arcs: centre and radius.
struct Arc {
  double x = 0, y = 0, r = 0;
};
std::vector<Arc> Arcs(const std::string& text) {
  auto value = [](const std::string& digits) {
    const bool negative = digits[0] == '-';
    std::string d = negative ? digits.substr(1) : digits;
    d.resize(6, '0');
    return (negative ? -1 : 1) * std::stod(d) / 10000.0;
  };
  std::vector<Arc> arcs;
  double x = 0, y = 0;
  bool circular = false;
  const std::regex block(R"((G0[123])?(?:X(-?\d+))?(?:Y(-?\d+))?(?:I(-?\d+))?(?:J(-?\d+))?D0?([123])\*)");
  std::smatch m;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!std::regex_search(line, m, block)) continue;
    if (m[1].matched) circular = m[1] != "G01";
    const double fromX = x, fromY = y;
    if (m[2].matched) x = value(m[2]);
    if (m[3].matched) y = value(m[3]);
    if (circular && m[6] == "1" && (m[4].matched || m[5].matched)) {
      const double i = m[4].matched ? value(m[4]) : 0, j = m[5].matched ? value(m[5]) : 0;
      arcs.push_back({fromX + i, fromY + j, std::hypot(i, j)});
    }
  }
  return arcs;
}

class DrillTemplateWindow : public ExampleGerber {
 protected:
  void SetUp() override {
    ExampleGerber::SetUp();
    layps::CamExtrasRecord& cam = layps::CamExtras().record;
    cam.AlignTargetFlags = 15;
    cam.PinTargetFlags = 1;  // a punch hole, drilled once
    cam.PunchHoleDiameter = 300000;
    layps::WriteCamExtrasRecord(cam);
    layps::StepRepeat().copiesX = 2;
    layps::StepRepeat().copiesY = 1;
    layps::StepRepeat().stepX = 5;
    RunDrillForTemplate();
    ASSERT_TRUE(Window().M_FSI(2).Enabled());
    ClickMenu(Window().M_FSI(2));
  }
  static layps::POSTMAIN& Window() { return rt::Default<layps::POSTMAIN>(); }
  // NC-Drill > Execute, the database for the template only.
  static void RunDrillForTemplate() {
    rt::TheUser().OnShown("POSTDRLE", [](rt::Form& f) {
      auto& d = static_cast<layps::POSTDRLE&>(f);
      rt::TheUser().Click(d.F_Template);
      rt::TheUser().Click(d.F_Continue);
      rt::TheUser().Click(d.F_Return);
    });
    ClickMenu(Window().M_ExeDrl);
  }
  // Gerber > Execute(Template): every hole's tool circle (its radius) and
  // patch circle about its place.
  void ExpectEveryHoleCircledInGerber() const {
    AnswerOutputDialog();
    ClickMenu(Window().M_ExeGbrTmp);
    ASSERT_EQ(LastAction(), "GERBER ASCII Output Completed");
    const std::string file = Out("EXAMPLTM.GBR");
    const std::string text = ReadAll(file);
    ASSERT_FALSE(text.empty());
    if (!HaveGerbv()) GTEST_SKIP() << "gerbv is not installed";
    EXPECT_EQ(Gerbv("-x rs274x -o '" + rt::testing::Fixture::TempRoot() + "/back.gbr' '" + file + "'"), "");
    const std::vector<Arc> arcs = Arcs(text);
    const std::vector<layps::TemplateMark> marks = layps::TemplateHoleMarks();
    ASSERT_GT(marks.size(), 4u);
    const layps::FilmPlacement& film = layps::Film();
    for (const layps::TemplateMark& m : marks) {
      const double x = (m.x + layps::StepRepeat().offsetXUnits - film.plotLeft) / kUnitsPerInch;
      const double y = (m.y + layps::StepRepeat().offsetYUnits - film.plotBottom) / kUnitsPerInch;
      for (const double r : {m.diameter / 2.0 / kUnitsPerInch, 76200 / kUnitsPerInch}) {
        const bool found = std::any_of(arcs.begin(), arcs.end(), [&](const Arc& a) {
          return std::abs(a.x - x) < 2e-4 && std::abs(a.y - y) < 2e-4 && std::abs(a.r - r) < 2e-4;
        });
        EXPECT_TRUE(found) << m.x << ", " << m.y << " radius " << r;
      }
    }
  }
  static rt::Control& Named(rt::Form& f, const std::string& name) {
    for (rt::Control* c : f.AllControls())
      if (c->Name() == name) return *c;
    throw std::runtime_error("no control " + name);
  }
  // The kernel's scale dialog answered with OK at 1:1, or cancelled.
  static void AnswerScale(bool ok) {
    rt::TheUser().OnShown("KRNPSCAL", [ok](rt::Form& f) {
      rt::TheUser().SetText(Named(f, "F_Num"), "1");
      rt::TheUser().SetText(Named(f, "F_Den"), "1");
      rt::TheUser().Click(Named(f, ok ? "F_OK" : "F_Cancel"));
    });
  }
  static int32_t ItemCount(int32_t symbol) { return OA_GetCount(S_SymbolItemArray(symbol)); }
  static void AddCircle(int32_t symbol, int32_t link) {
    ItemRecord r;
    r.kind = 4;
    r.status = 1;
    r.width = 25400;
    r.link = link;
    r.x = 1000000;
    r.shape1 = 200000;
    int32_t error = 1, index = 0;
    layed::CreateItemInOwner(error, layed::kOwnerSymbol, symbol, r, "", index);
    ASSERT_EQ(error, 0);
  }
  std::string Path(const std::string& name) const { return rt::testing::Fixture::TempRoot() + "/" + name; }
};

TEST_F(DrillTemplateWindow, TheEnvironmentShowsTheTemplate) {
  const layps::TemplateViewSettings& t = layps::TemplateView();
  EXPECT_EQ(t.legendShown, -1);
  EXPECT_EQ(t.holesShown, -1);
  EXPECT_TRUE(Window().M_ViewLegend.Checked());
  EXPECT_TRUE(Window().M_TemplateView.Enabled());
  EXPECT_TRUE(Window().M_SaveTnotes.Enabled());
  EXPECT_FALSE(Window().M_SaveBnotes.Enabled());
  EXPECT_EQ(t.legendLeft, t.left + t.width + 254000);
  EXPECT_GT(t.legendRight, t.legendLeft);
  EXPECT_LT(t.legendBottom, t.legendTop);
  // The outline of both copies is in the scratch symbol after the paint.
  EXPECT_GT(OA_GetCount(S_SymbolItemArray(layps::kTemplateOutlineSymbol)), 8);
  ClickMenu(Window().M_ViewLegend);
  EXPECT_EQ(t.legendShown, 0);
  EXPECT_FALSE(Window().M_ViewLegend.Checked());
  // The window's symbols leave the design with it.
  int32_t error = 0, id = 0;
  layps::FindSymbolByNameMask(error, 1, id, "0@PT");
  EXPECT_EQ(error, 0);
  ClickMenu(Window().M_Exit);
  EXPECT_EQ(S_Symbol(layps::kTemplateOutlineSymbol), 0);
  layps::FindSymbolByNameMask(error, 1, id, "0@PT");
  EXPECT_EQ(error, 1);
}

TEST_F(DrillTemplateWindow, TheGerberFileHoldsEveryCopysHoles) {
  const std::vector<layps::TemplateMark> marks = layps::TemplateHoleMarks();
  EXPECT_EQ(std::count_if(marks.begin(), marks.end(), [](const layps::TemplateMark& m) { return m.once; }),
            1);
  ExpectEveryHoleCircledInGerber();
}

// A drill run while the template is shown, whose punch hole is now the
// smallest tool (tool 1): the marks take the new table's sizes.
TEST_F(DrillTemplateWindow, ADrillRunInTheTemplateBringsItsToolSizes) {
  layps::CamExtras().record.PunchHoleDiameter = 50000;
  RunDrillForTemplate();
  ASSERT_EQ(layps::DrillDatabase().ToolDiameter[0][1], 50000);
  ExpectEveryHoleCircledInGerber();
}

// The view at 100 dots an inch against gerbv's picture of the template file
// at the same scale: every pixel lit in one is lit in the other, but within
// two pixels of an edge (the film strokes at their width, the view with
// hairlines).
TEST_F(DrillTemplateWindow, TheViewIsTheFilmGerbvDraws) {
  constexpr int32_t kUnitsPerPixel = 25400, kDpi = 100;
  layps::POSTMAIN& main = Window();
  main.ViewPicture.Move(main.ViewPicture.Left(), main.ViewPicture.Top(), 1400 * 15, 800 * 15);
  const layps::TemplateExtent e = layps::TemplateFilmExtent(layps::SpecialSymbols().edited);
  layed::View().viewZoom = kUnitsPerPixel;
  layed::View().viewCentreX = (e.left + e.right) / 2;
  layed::View().viewCentreNegY = -(e.bottom + e.top) / 2;
  main.RedrawScreen();
  const rt::gdi::Image view = rt::gdi::SurfaceImage(main.ViewPicture.hDC()).value();
  main.OpenViewContext();
  int32_t a[2] = {0, 0}, b[2] = {100, 100};
  G_DPtoLP(a);
  G_DPtoLP(b);
  main.CloseViewContext();
  ASSERT_EQ(b[0] - a[0], 100 * kUnitsPerPixel);
  const uint32_t background = view.At(0, 0) & 0xFFFFFF;
  // Whether the view shows something at a board point; false off the picture.
  const auto shown = [&](double x, double y) {
    const int px = static_cast<int>(std::floor((x - a[0]) / kUnitsPerPixel));
    const int py = static_cast<int>(std::floor((y - a[1]) / (b[1] - a[1]) * 100));
    if (px < 0 || py < 0 || px >= view.width || py >= view.height) return false;
    return (view.At(px, py) & 0xFFFFFF) != background;
  };

  AnswerOutputDialog();
  ClickMenu(main.M_ExeGbrTmp);
  ASSERT_EQ(LastAction(), "GERBER ASCII Output Completed");
  if (!HaveGerbv()) GTEST_SKIP() << "gerbv is not installed";
  // Film points are the template's less the plot origin, as the file's.
  const layps::FilmPlacement& film = layps::Film();
  const double shiftX = layps::StepRepeat().offsetXUnits - film.plotLeft;
  const double shiftY = layps::StepRepeat().offsetYUnits - film.plotBottom;
  const double left = (e.left - 254000 + shiftX) / kUnitsPerInch;
  const double bottom = (e.bottom - 254000 + shiftY) / kUnitsPerInch;
  const double across = (e.right - e.left + 508000) / kUnitsPerInch;
  const double up = (e.top - e.bottom + 508000) / kUnitsPerInch;
  const std::string png = Path("template.png");
  std::ostringstream window;
  window << "-O " << left << "x" << bottom << " -W " << across << "x" << up;
  EXPECT_EQ(Gerbv("-x png -D " + std::to_string(kDpi) + " -B 0 " + window.str() +
                  " -b '#000000' -f '#FFFFFFFF' -o '" + png + "' '" + Out("EXAMPLTM.GBR") + "'"),
            "");
  const std::optional<rt::gdi::Image> drawn = rt::gdi::ReadPng(png);
  ASSERT_TRUE(drawn.has_value());
  const auto lit = [&](int gx, int gy) {
    const uint32_t c = drawn->At(gx, gy);
    return ((c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF)) > 3 * 128;
  };
  int litOnFilm = 0, bad = 0;
  for (int gy = 0; gy < drawn->height; ++gy) {
    for (int gx = 0; gx < drawn->width; ++gx) {
      const double x = (left + (gx + 0.5) / kDpi) * kUnitsPerInch - shiftX;
      const double y = (bottom + (drawn->height - gy - 0.5) / kDpi) * kUnitsPerInch - shiftY;
      const bool onScreen = shown(x, y);
      litOnFilm += lit(gx, gy) ? 1 : 0;
      if (lit(gx, gy) == onScreen) continue;
      bool near = false;
      for (int dy = -2; dy <= 2 && !near; ++dy)
        for (int dx = -2; dx <= 2 && !near; ++dx) {
          const int qx = gx + dx, qy = gy + dy;
          near = qx >= 0 && qy >= 0 && qx < drawn->width && qy < drawn->height && lit(qx, qy) == onScreen;
        }
      if (!near) ++bad;
    }
  }
  EXPECT_GT(litOnFilm, 2000);
  EXPECT_EQ(bad, 0);
}

// A table without a line aperture: the run stops and writes nothing.
TEST_F(DrillTemplateWindow, NoLineApertureWritesNothing) {
  const std::string folder = Path("system");
  std::filesystem::create_directories(folder);
  std::ofstream(folder + "/EXAMPLE.APT", std::ios::binary)
      << "25400,0,11,12\r\n50800,0,13,14\r\n\"#\",\"#\",\"#\",\"#\"\r\n";
  frame::Settings().sysDir = folder;
  layps::OutputSettings().gerber.OutFormat = 0;
  layps::OutputSettings().gerber.AutoApt = 0;
  AnswerOutputDialog();
  ClickMenu(Window().M_ExeGbrTmp);
  EXPECT_NE(LastAction().find("Cancelled"), std::string::npos) << LastAction();
  EXPECT_FALSE(std::filesystem::exists(Out("EXAMPLTM.GBR")));
}

// A board name longer than the legend's columns: on the film nothing of the
// legend lies right of its frame, which the printout takes as its edge.
TEST_F(DrillTemplateWindow, TheLegendFrameHoldsALongBoardName) {
  const layps::TemplateViewSettings& t = layps::TemplateView();
  const layps::LegendTextStyle style = layps::CurrentLegendTextStyle();
  int32_t one[2] = {};
  G_GetTextSize(style.sizeA, style.sizeB, 1, one);
  ASSERT_GT(one[0], 0);
  // As many letters as the legend is wide: "BOARD:   " and the name cross
  // it. The film keeps its name from the first six.
  const size_t room = static_cast<size_t>((t.legendRight - t.legendLeft) / one[0]);
  std::string name = "EXAMPLE";
  while (name.size() < room) name += "-REV-C";
  frame::Design().databaseName = name;
  AnswerOutputDialog();
  ClickMenu(Window().M_ExeGbrTmp);
  ASSERT_EQ(LastAction(), "GERBER ASCII Output Completed");
  if (!HaveGerbv()) GTEST_SKIP() << "gerbv is not installed";
  const layps::FilmPlacement& film = layps::Film();
  const double shiftX = layps::StepRepeat().offsetXUnits - film.plotLeft;
  const double shiftY = layps::StepRepeat().offsetYUnits - film.plotBottom;
  struct Strip {
    double left, across;
    bool lit;
  };
  // The legend itself, and 4 inches right of its frame (the frame's line
  // left out).
  for (const Strip s : {Strip{double(t.legendLeft), double(t.legendRight) - t.legendLeft, true},
                        Strip{t.legendRight + 127000.0, 4 * kUnitsPerInch, false}}) {
    const std::string png = Path("strip.png");
    std::ostringstream window;
    window << "-O " << (s.left + shiftX) / kUnitsPerInch << "x" << (t.legendBottom + shiftY) / kUnitsPerInch
           << " -W " << s.across / kUnitsPerInch << "x"
           << (double(t.legendTop) - t.legendBottom) / kUnitsPerInch;
    EXPECT_EQ(Gerbv("-x png -D 100 -B 0 " + window.str() + " -b '#000000' -f '#FFFFFFFF' -o '" + png + "' '" +
                    Out("EXAMPLTM.GBR") + "'"),
              "");
    const std::optional<rt::gdi::Image> drawn = rt::gdi::ReadPng(png);
    ASSERT_TRUE(drawn.has_value());
    const bool lit = std::any_of(drawn->pixels.begin(), drawn->pixels.end(), [](uint32_t c) {
      return (c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF) > 3 * 128;
    });
    EXPECT_EQ(lit, s.lit) << s.left;
  }
}

// Regional settings with a decimal comma leave the film as it is: the
// legend's board and panel sizes keep the point of the tool sizes beside
// them and of the NC file.
TEST_F(DrillTemplateWindow, TheFilmIsTheSameUnderADecimalComma) {
  std::string films[2];
  for (const int32_t i : {0, 1}) {
    const uint32_t lcid = i == 0 ? 0x0409 : 0x0407;
    rt::testing::Fixture::SetLocale(lcid, lcid);
    std::filesystem::remove(Out("EXAMPLTM.GBR"));
    AnswerOutputDialog();
    ClickMenu(Window().M_ExeGbrTmp);
    ASSERT_EQ(LastAction(), "GERBER ASCII Output Completed");
    films[i] = ReadAll(Out("EXAMPLTM.GBR"));
  }
  ASSERT_FALSE(films[0].empty());
  EXPECT_TRUE(films[0] == films[1]);
}

// Board notes saved and loaded back; a bad file keeps the notes there are.
TEST_F(DrillTemplateWindow, BoardNotesFiles) {
  ClickMenu(Window().M_FSI(6));
  // The notes environment offers the board notes files, not the template's.
  EXPECT_TRUE(Window().M_LoadBnotes.Enabled());
  EXPECT_TRUE(Window().M_SaveBnotes.Enabled());
  EXPECT_FALSE(Window().M_SaveTnotes.Enabled());
  const int32_t notes = layps::SpecialSymbolId(layps::SpecialSymbol::kBoardNotes);
  AddCircle(notes, 0);
  AddCircle(notes, 0);
  rt::TheUser().AnswerFile(Path("BOARD.EBN"));
  ClickMenu(Window().M_SaveBnotes);
  const std::string saved = ReadAll(Path("BOARD.EBN"));
  EXPECT_NE(saved.find("\"@BRDNOTES\""), std::string::npos);
  AddCircle(notes, 0);
  ASSERT_EQ(ItemCount(notes), 3);
  Window().NotesShown = 0;
  rt::TheUser().AnswerFile(Path("BOARD.EBN"));
  ClickMenu(Window().M_LoadBnotes);
  EXPECT_EQ(ItemCount(layps::SpecialSymbolId(layps::SpecialSymbol::kBoardNotes)), 2);
  EXPECT_EQ(Window().NotesShown, -1);
  EXPECT_TRUE(Window().M_Notes.Checked());
  // A file that is no library: the message, and the notes stay.
  std::ofstream(Path("BAD.EBN")) << "not a library";
  rt::TheUser().AnswerBox(1, "Can't load Board Notes");
  rt::TheUser().AnswerFile(Path("BAD.EBN"));
  ClickMenu(Window().M_LoadBnotes);
  EXPECT_EQ(ItemCount(layps::SpecialSymbolId(layps::SpecialSymbol::kBoardNotes)), 2);
}

// The template notes file holds no linked item, the design keeps them; an
// unwritable path is reported and writes nothing.
TEST_F(DrillTemplateWindow, TemplateNotesFiles) {
  const int32_t notes = layps::SpecialSymbols().edited;
  ASSERT_EQ(notes, layps::SpecialSymbolId(layps::SpecialSymbol::kPanelDimensions));
  AddCircle(notes, 0);
  AddCircle(notes, 7);
  rt::TheUser().AnswerFile(Path("PANEL.ETN"));
  ClickMenu(Window().M_SaveTnotes);
  EXPECT_EQ(ItemCount(layps::SpecialSymbols().edited), 2);
  const int32_t lib = E_OpenLibrary(Path("PANEL.ETN").c_str(), "QartoSLL00", 0);
  ASSERT_NE(lib, 0);
  const int32_t item = E_OpenLibToRead(lib, "@PANDIM");
  ASSERT_GT(item, 0);
  ASSERT_EQ(S_LoadSymbol(-900, item), -900);
  E_CloseLibrary(lib);
  EXPECT_EQ(ItemCount(-900), 1);
  OM_Delete(DB_SymbMap(), -900);

  const size_t boxes = rt::TheUser().Boxes().Entries().size();
  rt::TheUser().AnswerBox(1);
  rt::TheUser().AnswerBox(1, "Save of Template Notes failed");
  rt::TheUser().AnswerFile(Path("missing/folder/PANEL.ETN"));
  ClickMenu(Window().M_SaveTnotes);
  const auto& entries = rt::TheUser().Boxes().Entries();
  ASSERT_GE(entries.size(), boxes + 2);
  EXPECT_EQ(entries.back().prompt, "Save of Template Notes failed");
  EXPECT_FALSE(std::filesystem::exists(Path("missing/folder/PANEL.ETN")));
  EXPECT_EQ(ItemCount(layps::SpecialSymbols().edited), 2);
}

// A save over an earlier notes file that cannot be written to its end (the
// process may write no file of more than 64 bytes): the message, and the
// earlier file is still there as it was. Over a file that is no library the
// save replaces it.
TEST_F(DrillTemplateWindow, AFailedNotesSaveKeepsTheEarlierFile) {
  AddCircle(layps::SpecialSymbols().edited, 0);
  const std::string path = Path("PANEL.ETN");
  const std::string earlier = "an earlier notes file";
  std::ofstream(path, std::ios::binary) << earlier;
  rt::TheUser().AnswerBox(1, "Save of Template Notes failed");
  rt::TheUser().AnswerFile(path);
  {
    const ::sighandler_t kept = std::signal(SIGXFSZ, SIG_IGN);
    ::rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    const ::rlimit small{64, limit.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    ClickMenu(Window().M_SaveTnotes);
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, kept);
  }
  ASSERT_FALSE(rt::TheUser().Boxes().Entries().empty());
  EXPECT_EQ(rt::TheUser().Boxes().Entries().back().prompt, "Save of Template Notes failed");
  EXPECT_EQ(ReadAll(path), earlier);
  EXPECT_FALSE(std::filesystem::exists(path + "~"));

  rt::TheUser().AnswerFile(path);
  ClickMenu(Window().M_SaveTnotes);
  const int32_t lib = E_OpenLibrary(path.c_str(), "QartoSLL00", 0);
  ASSERT_NE(lib, 0);
  EXPECT_GT(E_OpenLibToRead(lib, "@PANDIM"), 0);
  E_CloseLibrary(lib);
}

// The printout at 1:1 on A4: the kernel's page count, page 1 as the printer
// drew it; Cancel in the scale dialog prints nothing.
TEST_F(DrillTemplateWindow, TemplatePrintout) {
  const size_t jobs = rt::PrintJobs().size();
  AnswerScale(false);
  ClickMenu(Window().M_Print);
  EXPECT_EQ(rt::PrintJobs().size(), jobs);

  AnswerScale(true);
  ClickMenu(Window().M_Print);
  ASSERT_EQ(rt::PrintJobs().size(), jobs + 1);
  const rt::PrintJob& job = rt::PrintJobs().back();
  const layps::TemplateExtent e = layps::TemplateFilmExtent(layps::SpecialSymbols().edited);
  const int32_t dc = rt::Printer().hDC();
  const double zoom = std::round(kUnitsPerInch / rt::gdi::GetDeviceCaps(dc, rt::gdi::LOGPIXELSX));
  const double across =
      std::ceil((e.right - e.left + 50800) / (rt::gdi::GetDeviceCaps(dc, rt::gdi::HORZRES) * zoom));
  const double down =
      std::ceil((e.top - e.bottom + 50800) / (rt::gdi::GetDeviceCaps(dc, rt::gdi::VERTRES) * zoom));
  EXPECT_EQ(job.pages, static_cast<int32_t>(across * down));
  EXPECT_EQ(Window().Enabled(), true);
  if (std::system("command -v pdftoppm >/dev/null 2>&1") != 0) GTEST_SKIP() << "no pdftoppm";
  const std::string own = Path("own.png"), pdf = Path("pdf");
  ASSERT_EQ(rt::RenderPagePng(static_cast<int32_t>(jobs) + 1, 1, own), 1);
  ASSERT_EQ(std::system(("pdftoppm -r 300 -f 1 -l 1 -png '" + job.file + "' '" + pdf + "'").c_str()), 0);
  const auto a = rt::gdi::ReadPng(own);
  auto b = rt::gdi::ReadPng(pdf + "-1.png");
  if (!b) b = rt::gdi::ReadPng(pdf + "-01.png");
  ASSERT_TRUE(a && b);
  // The PDF's sheet holds the printer's page 50 pixels in from each edge.
  ASSERT_GE(b->width - a->width, 100);
  ASSERT_GE(b->height - a->height, 100);
  rt::gdi::Image page = *a;
  for (int32_t y = 0; y < a->height; ++y)
    for (int32_t x = 0; x < a->width; ++x) page.pixels[size_t(y) * a->width + x] = b->At(x + 50, y + 50);
  // The PDF holds the shapes unrounded: up to a pixel and a half from the
  // page's own pixels.
  EXPECT_EQ(DifferencesOffEdges(*a, page, 2), 0);
}

// F10 while the second page is drawn ends the job after that page.
TEST_F(DrillTemplateWindow, F10EndsThePrintoutAfterItsPage) {
  AnswerScale(true);
  const int32_t marks = static_cast<int32_t>(layps::TemplateHoleMarks().size());
  rt::TheUser().AsyncKeyPress(121, marks + 2);
  const size_t jobs = rt::PrintJobs().size();
  ClickMenu(Window().M_Print);
  ASSERT_EQ(rt::PrintJobs().size(), jobs + 1);
  EXPECT_EQ(rt::PrintJobs().back().pages, 2);
  EXPECT_EQ(Window().F_MsgLine.Caption(), " Cancelled");
  EXPECT_TRUE(Window().Enabled());
}

// The artwork of the 100 x 80 mm example with its CAM extras: the pages the
// kernel computes for the film at 1:1.
TEST_F(DrillTemplateWindow, ArtworkPrintoutPages) {
  std::vector<layps::ArtworkRecord>& list = layps::Artworks();
  list.assign(1, layps::ArtworkRecord{});
  list.push_back(layps::NewArtwork(frame::Startup().currentLayers[0], "Top"));
  rt::TheUser().OnShown("POSTGBRA",
                        [](rt::Form&) { rt::TheUser().Click(rt::Default<layps::POSTGBRA>().F_Return); });
  ClickMenu(Window().M_FSI(1));
  ASSERT_EQ(Window().CurrentEnvironment, 1);
  AnswerScale(true);
  const size_t jobs = rt::PrintJobs().size();
  ClickMenu(Window().M_Print);
  ASSERT_EQ(rt::PrintJobs().size(), jobs + 1);
  layed::UpdateBoardFrame();
  const auto& f = layed::Board().boardFrame;
  layps::Extent e;
  int32_t left = 0, bottom = 0;
  layps::GetCamExtrasExtent(e, left, bottom, layps::CamExtras().record, f[2] - f[0], f[3] - f[1], f[0], f[1],
                            f[2], f[3]);
  const double grow = 2 * (635000 + 25400);
  const int32_t dc = rt::Printer().hDC();
  const double zoom = std::round(kUnitsPerInch / rt::gdi::GetDeviceCaps(dc, rt::gdi::LOGPIXELSX));
  const double across =
      std::ceil((e.xmax - e.xmin + grow) / (rt::gdi::GetDeviceCaps(dc, rt::gdi::HORZRES) * zoom));
  const double down =
      std::ceil((e.ymax - e.ymin + grow) / (rt::gdi::GetDeviceCaps(dc, rt::gdi::VERTRES) * zoom));
  EXPECT_EQ(rt::PrintJobs().back().pages, static_cast<int32_t>(across * down));
}

}  // namespace
