// The print scheduler on the example: its job list, the scale set-up
// through the kernel's dialog, the run with its pauses and cancels, the
// printed sheets; and the monocolour dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "frame/design_attach.h"
#include "frame/system_tables.h"
#include "layout/data/board.h"
#include "platform/kernel.h"
#include "platform/runtime/printer/printer.h"
#include "platform/runtime/surface/surface.h"
#include "platform/runtime/user/user.h"
#include "post/drill/cam_extras.h"
#include "post/drill/drill_database.h"
#include "post/drill/drill_template.h"
#include "post/drill/postdrle.h"
#include "post/editor/pictures/bitmap_index.h"
#include "post/print/postdclr.h"
#include "post/print/postptsh.h"
#include "post/print/print_scale.h"
#include "post/print/viewer/gerber_reader.h"
#include "post/print/viewer/gerber_viewer_settings.h"
#include "post/print/viewer/postgbrf.h"
#include "post/services/art_file.h"
#include "post/services/artworks.h"
#include "post/services/design_context.h"
#include "post/services/display_tables.h"
#include "post/services/output_constants.h"
#include "post/services/output_settings.h"
#include "post/window/postmain.h"
#include "tests/post/drilled_pins.h"
#include "tests/post/gerber/example_gerber_fixture.h"

namespace {

using layps::POSTPTSH;

rt::Control& Named(rt::Form& f, const std::string& name) {
  for (rt::Control* c : f.AllControls())
    if (c->Name() == name) return *c;
  throw std::runtime_error("no control " + name);
}

using layps::testing::DrilledPin;
using layps::testing::DrilledPins;

struct Crop {
  int32_t dpi = 300, x = 0, y = 0, w = 0, h = 0;
};

class PrintScheduler : public gerber_test::ExampleGerber {
 protected:
  // The display file is module state: the next test starts without one.
  void TearDown() override {
    layps::CurrentArtFile() = layps::ArtFile{};
    ExampleGerber::TearDown();
  }
  static layps::POSTMAIN& Window() { return rt::Default<layps::POSTMAIN>(); }
  // Opens File > Print Scheduler, runs `steps` in it and closes it.
  static void InScheduler(const std::function<void(POSTPTSH&)>& steps) {
    rt::TheUser().OnShown("POSTPTSH", [steps](rt::Form& f) {
      auto& s = static_cast<POSTPTSH&>(f);
      steps(s);
      rt::TheUser().Click(s.F_Close);
    });
    ClickMenu(Window().M_PrintSchd);
  }
  // The kernel's scale dialog answered with num : den, or cancelled.
  static void AnswerScale(const std::string& num, const std::string& den, bool ok = true) {
    rt::TheUser().OnShown("KRNPSCAL", [=](rt::Form& f) {
      rt::TheUser().SetText(Named(f, "F_Num"), num);
      rt::TheUser().SetText(Named(f, "F_Den"), den);
      rt::TheUser().Click(Named(f, ok ? "F_OK" : "F_Cancel"));
    });
  }
  // A layout print by either road, with one switch set as asked: the
  // scheduler's first job with its check box, and the main window's printout
  // in the layout environment with its menu item (set back afterwards), at
  // the scale given.
  struct PrintRoad {
    const char* name;
    std::function<void(bool on)> print;
  };
  static std::array<PrintRoad, 2> PrintRoads(rt::CheckBox POSTPTSH::*box, rt::Menu layps::POSTMAIN::*item,
                                             const std::string& num) {
    return {{{"scheduler",
              [=](bool on) {
                InScheduler([=](POSTPTSH& s) {
                  SetUpJob(
                      s, 0,
                      [&s, box, on] {
                        if (((s.*box).Value() != 0) != on) rt::TheUser().Click(s.*box);
                      },
                      num, "1");
                  rt::TheUser().Click(s.F_Print);
                });
              }},
             {"main window", [=](bool on) {
                ClickMenu(Window().M_FSI(3));
                if (on) ClickMenu(Window().*item);
                AnswerScale(num, "1");
                ClickMenu(Window().M_Print);
                if (on) ClickMenu(Window().*item);
              }}}};
  }
  // Prints by `road` as one job of `count` pages, read back into `pages`.
  void PrintPages(const PrintRoad& road, bool on, int32_t count, const char* name,
                  std::vector<rt::gdi::Image>& pages) {
    const size_t jobs = rt::PrintJobs().size();
    road.print(on);
    ASSERT_EQ(rt::PrintJobs().size(), jobs + 1);
    ASSERT_EQ(rt::PrintJobs().back().pages, count);
    for (int32_t n = 1; n <= count; ++n) {
      const auto page = PdfPage(rt::PrintJobs().back().file, n, name);
      ASSERT_TRUE(page) << n;
      pages.push_back(*page);
    }
  }
  // Opens the job of `row`, sets its options, sets the scale up and accepts.
  static void SetUpJob(POSTPTSH& s, int32_t row, const std::function<void()>& options, const std::string& num,
                       const std::string& den) {
    rt::TheUser().GridClick(s.F_PrintPageSetup, row, 0);
    if (options) options();
    AnswerScale(num, den);
    rt::TheUser().Click(s.F_Set);
    rt::TheUser().Click(s.F_Accept);
  }
  // NC-Drill > Execute for the template only: the drill database, no file.
  static void RunDrillForTemplate() {
    rt::TheUser().OnShown("POSTDRLE", [](rt::Form& f) {
      auto& d = static_cast<layps::POSTDRLE&>(f);
      rt::TheUser().Click(d.F_Template);
      rt::TheUser().Click(d.F_Continue);
      rt::TheUser().Click(d.F_Return);
    });
    ClickMenu(Window().M_ExeDrl);
  }
  // The colour a layer prints in.
  static rt::gdi::COLORREF LayerColour(int32_t layer) {
    return static_cast<rt::gdi::COLORREF>(
        frame::Tables()
            .paletteColours[static_cast<size_t>(frame::LayerTable()[size_t(layer)].ColourCode & 31)]);
  }
  // Only layers 2 and 29 shown.
  static void ShowCopperLayersOnly() {
    for (size_t i = 0; i < 32; ++i) frame::LayerTable()[i].Shown = i == 2 || i == 29 ? 1 : 0;
  }
  static void AddTopArtwork() {
    std::vector<layps::ArtworkRecord>& list = layps::Artworks();
    list.assign(1, layps::ArtworkRecord{});
    list.push_back(layps::NewArtwork(2, "Top"));
  }
  // The next queued input waits for a pause for paper.
  static rt::Queue& InPause(POSTPTSH& s) {
    return rt::TheUser().Queued().When([&s] { return s.PrintPauseWait && s.F_Restart.Enabled(); }, "a pause");
  }
  // In each of the next pauses, one after the other, the control clicked.
  static void InPauses(POSTPTSH& s, std::vector<rt::Control*> clicks) {
    if (clicks.empty()) return;
    InPause(s).Item(
        [&s, clicks] {
          rt::TheUser().Click(*clicks.front());
          InPauses(s, {clicks.begin() + 1, clicks.end()});
        },
        "a click in a pause");
  }
  // A display file of an image `width` x `height` and nothing drawn.
  std::string WriteArtFile(double width, double height) const {
    const std::string path = Out("VIEW.ART");
    std::ofstream out(path, std::ios::binary);
    const layps::ArtFileRecord records[] = {{1, 0, 0, 0}, {1, 1, width, height}, {1, 0, 0, 0},
                                            {1, 0, 6, 6}, {1, 0, 6, 0},          {9, 0, 0, 0}};
    for (const layps::ArtFileRecord& r : records)
      out.write(layps::EncodeArtRecord(r).data(), layps::kArtRecordLength);
    return path;
  }
  // The width and height in pixels of what is printed dark on a page.
  static std::pair<int, int> InkSize(const rt::gdi::Image& page) {
    int left = page.width, right = -1, top = page.height, bottom = -1;
    for (int y = 0; y < page.height; ++y)
      for (int x = 0; x < page.width; ++x) {
        const rt::gdi::COLORREF c = page.At(x, y);
        if ((c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF) >= 3 * 128) continue;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    return {right - left + 1, bottom - top + 1};
  }
  static std::string Cell(POSTPTSH& s, int32_t row, int32_t col) {
    return s.F_PrintPageSetup.TextMatrix(row, col);
  }
  // Page `page` of a PDF as pdftoppm draws it without smoothing, at 300 dpi
  // or at `crop.dpi` its part from (x, y), w x h of its pixels.
  std::optional<rt::gdi::Image> PdfPage(const std::string& pdf, int32_t page, const std::string& stem,
                                        const Crop& crop = {}) const {
    const std::string path = Out(stem), n = std::to_string(page);
    std::string options = "-r " + std::to_string(crop.dpi);
    if (crop.w > 0)
      options += " -x " + std::to_string(crop.x) + " -y " + std::to_string(crop.y) + " -W " +
                 std::to_string(crop.w) + " -H " + std::to_string(crop.h);
    if (std::system(("pdftoppm " + options + " -aa no -aaVector no -f " + n + " -l " + n + " -png '" + pdf +
                     "' '" + path + "'")
                        .c_str()) != 0)
      return std::nullopt;
    for (const std::string& name : {path + "-" + n, path + "-0" + n})
      if (auto image = rt::gdi::ReadPng(name + ".png")) return image;
    return std::nullopt;
  }
};

TEST(PrintScaleTexts, RatioWithTheFormatsPoint) {
  const struct {
    int32_t num, den;
    const char* text;
  } cases[] = {{1, 1, "1. : 1"}, {5, 2, "2.5 : 1"}, {1, 4, "1 : 4."}, {3, 1, "3. : 1"}};
  for (const auto& c : cases)
    EXPECT_EQ(layps::FormatScaleText(c.num, c.den), c.text) << c.num << "/" << c.den;
}

// The rows, the rows that refuse to open, and a set-up cancelled in the
// kernel's dialog.
TEST_F(PrintScheduler, RowsThatDoNotOpen) {
  layps::Artworks().assign(1, layps::ArtworkRecord{});
  InScheduler([](POSTPTSH& s) {
    EXPECT_EQ(s.F_PrintPageSetup.Rows(), 4);
    EXPECT_EQ(Cell(s, 0, 1), "No ");
    const size_t beeps = rt::TheUser().Beeps().size();
    rt::TheUser().GridClick(s.F_PrintPageSetup, 3, 0);
    EXPECT_EQ(s.F_MsgLine.Caption(), " Define Artwork(s)  ");
    rt::TheUser().GridClick(s.F_PrintPageSetup, 1, 0);
    EXPECT_EQ(s.F_MsgLine.Caption(), " Execute NC-Drill  ");
    EXPECT_EQ(rt::TheUser().Beeps().size(), beeps + 2);
    EXPECT_FALSE(s.F_Set.Enabled());
    // The Gerber-view row opens the viewer's setup, closed with no file.
    rt::TheUser().OnShown(
        "POSTGBRF", [](rt::Form& f) { rt::TheUser().Click(static_cast<layps::POSTGBRF&>(f).F_Accept); });
    rt::TheUser().GridClick(s.F_PrintPageSetup, 2, 0);
    EXPECT_EQ(s.F_MsgLine.Caption(), " No Artwork file selected  ");
    EXPECT_TRUE(s.F_PrintPageSetup.Enabled());
    // The layout row opens; a cancelled scale dialog stores nothing.
    rt::TheUser().GridClick(s.F_PrintPageSetup, 0, 0);
    EXPECT_TRUE(s.F_SetPan(0).Visible());
    AnswerScale("3", "1", false);
    rt::TheUser().Click(s.F_Set);
    EXPECT_FALSE(s.F_Accept.Enabled());
    EXPECT_EQ(s.EditedJob.sheets, 0);
    rt::TheUser().Click(s.F_Cancel);
    EXPECT_EQ(Cell(s, 0, 1), "No ");
    EXPECT_EQ(Cell(s, 0, 2), "");
  });
}

// A Gerber view of no extent: box 111 and nothing stored.
TEST_F(PrintScheduler, AnEmptyPrintAreaStoresNothing) {
  layps::CurrentArtFile().path = WriteArtFile(0, 0);
  InScheduler([](POSTPTSH& s) {
    rt::TheUser().GridClick(s.F_PrintPageSetup, 2, 0);
    const size_t boxes = rt::TheUser().Boxes().Entries().size();
    rt::TheUser().AnswerBox(1);
    rt::TheUser().Click(s.F_Set);
    const auto& entries = rt::TheUser().Boxes().Entries();
    ASSERT_EQ(entries.size(), boxes + 1);
    EXPECT_EQ(entries.back().prompt, " - no faults detected");
    EXPECT_FALSE(s.F_Accept.Enabled());
    EXPECT_EQ(s.EditedJob.sheets, 0);
    EXPECT_EQ(s.EditedJob.printFlag, 0);
    rt::TheUser().Click(s.F_Cancel);
    EXPECT_EQ(Cell(s, 2, 1), "No ");
  });
}

// Separate layers 2 and 29 at 3 : 1: each on its two sheets, in one PDF of
// four A4 pages; the layer table comes back as it was.
TEST_F(PrintScheduler, SeparateLayersOnTheirSheets) {
  ShowCopperLayersOnly();
  const auto layers = frame::LayerTable();
  const size_t jobs = rt::PrintJobs().size();
  std::string scale, sheets, state;
  PrintScaleRecord scaleRecord;
  InScheduler([&](POSTPTSH& s) {
    SetUpJob(
        s, 0, [&s] { rt::TheUser().Click(s.F_SepLayers); }, "3", "1");
    scale = Cell(s, 0, 2);
    sheets = Cell(s, 0, 5);
    scaleRecord = s.PrintJobList[1].scale;
    EXPECT_EQ(Cell(s, 0, 1), "Yes");
    rt::TheUser().Click(s.F_Print);
    state = Cell(s, 0, 1);
  });
  EXPECT_EQ(scale, "3. : 1");
  EXPECT_EQ(sheets, " 2");
  EXPECT_EQ(state, "OK");
  ASSERT_EQ(rt::PrintJobs().size(), jobs + 1);
  EXPECT_EQ(rt::PrintJobs().back().pages, 4);
  if (std::system("command -v pdfinfo >/dev/null 2>&1") == 0) {
    const std::string info = rt::testing::Fixture::TempRoot() + "/pdfinfo.txt";
    ASSERT_EQ(std::system(("pdfinfo '" + rt::PrintJobs().back().file + "' > '" + info + "'").c_str()), 0);
    const std::string text = gerber_test::ReadAll(info);
    EXPECT_NE(text.find("Pages:           4"), std::string::npos) << text;
    EXPECT_NE(text.find("595.28 x 841.89 pts"), std::string::npos) << text;
  }
  for (size_t i = 0; i < 32; ++i) EXPECT_EQ(frame::LayerTable()[i].Shown, layers[i].Shown) << i;

  // Every drilled pin's pad where the scale record puts it: the sheets tile
  // the area from its lower-left corner, left to right and then up, layer 2
  // on pages 1-2 in its colour, layer 29 on pages 3-4 in its.
  if (std::system("command -v pdftoppm >/dev/null 2>&1") != 0) GTEST_SKIP() << "no pdftoppm";
  const std::string pdf = rt::PrintJobs().back().file;
  std::vector<rt::gdi::Image> pages;
  for (int32_t page = 1; page <= 4; ++page) {
    auto image = PdfPage(pdf, page, "sheet");
    ASSERT_TRUE(image) << page;
    pages.push_back(*image);
  }
  const ViewRecord& v = scaleRecord.view;
  ASSERT_EQ(scaleRecord.sheetsAcross * scaleRecord.sheetsDown, 2);
  ASSERT_NE(LayerColour(2), LayerColour(29));
  int found = 0;
  for (const DrilledPin& p : DrilledPins()) {
    for (int32_t sheet = 0; sheet < 2; ++sheet) {
      const int32_t column = sheet % scaleRecord.sheetsAcross, row = sheet / scaleRecord.sheetsAcross;
      const double cx = double(v.centreX) + column * double(scaleRecord.xStep),
                   cy = double(v.centreY) + row * double(scaleRecord.yStep);
      const int32_t x = static_cast<int32_t>(std::lround((p.x - cx) / v.zoom)) + v.width / 2;
      const int32_t y = static_cast<int32_t>(std::lround((cy - p.y) / v.zoom)) + v.height / 2;
      if (x < 3 || y < 3 || x >= v.width - 3 || y >= v.height - 3) continue;
      ++found;
      for (const int32_t layer : {2, 29}) {
        const rt::gdi::Image& page = pages[size_t(sheet + (layer == 29 ? 2 : 0))];
        EXPECT_EQ(page.At(x + 50, y + 50), LayerColour(layer)) << p.x << ", " << p.y << " layer " << layer;
      }
    }
  }
  EXPECT_EQ(found, static_cast<int>(DrilledPins().size()));
}

// A mirrored print on two sheets across is the mirror image of the area
// once its sheets lie side by side in the order they come out: its first
// sheet is the plain print's second one flipped, and the other way round,
// from the scheduler and from the main window's printout alike.
TEST_F(PrintScheduler, MirroredSheetsLieInTheMirroredOrder) {
  if (std::system("command -v pdftoppm >/dev/null 2>&1") != 0) GTEST_SKIP() << "no pdftoppm";
  ShowCopperLayersOnly();
  const auto routes = PrintRoads(&POSTPTSH::F_Mirr, &layps::POSTMAIN::M_Mirror, "3");
  const int32_t width = rt::gdi::GetDeviceCaps(rt::Printer().hDC(), rt::gdi::HORZRES);
  // The printer page of a sheet, flipped or not: the kernel maps a point to
  // column w/2 + dx, mirrored to w/2 - dx.
  const auto page = [width](const rt::gdi::Image& sheet, bool flipped) {
    rt::gdi::Image out;
    out.width = width;
    out.height = sheet.height - 100;
    for (int32_t y = 0; y < out.height; ++y)
      for (int32_t x = 0; x < width; ++x)
        out.pixels.push_back(sheet.At(50 + (flipped ? std::min(width - x, width - 1) : x), 50 + y));
    return out;
  };
  for (const PrintRoad& route : routes) {
    SCOPED_TRACE(route.name);
    std::vector<rt::gdi::Image> sheets;
    for (const bool mirrored : {false, true})
      ASSERT_NO_FATAL_FAILURE(PrintPages(route, mirrored, 2, "mirrored", sheets));
    for (int32_t n = 0; n < 2; ++n) {
      const rt::gdi::Image expected = page(sheets[size_t(1 - n)], true);
      EXPECT_GT(gerber_test::Lit(expected), 1000);
      EXPECT_EQ(gerber_test::DifferencesOffEdges(expected, page(sheets[size_t(2 + n)], false)), 0)
          << "sheet " << n + 1;
    }
  }
}

// A colour print of the silkscreens alone on white paper shows all that the
// monochrome print shows, from the scheduler and from the main window: the
// top silkscreen, white on the screen, prints black; the bottom one keeps its
// screen colour. The kernel's layer colours stay as they were.
TEST_F(PrintScheduler, ColourPrintShowsTheSilkscreensOnPaper) {
  if (std::system("command -v pdftoppm >/dev/null 2>&1") != 0) GTEST_SKIP() << "no pdftoppm";
  for (size_t i = 0; i < 32; ++i) frame::LayerTable()[i].Shown = i == 0 || i == 31 ? 1 : 0;
  // One part on the solder side, its outline on the bottom silkscreen.
  const int32_t flipped = gerber_test::First(DB_LayCompMap());
  LayoutComponentRecord part;
  ASSERT_NE(L_ReadComponent(flipped, part), 0);
  ASSERT_NE(L_ChangeCompDispAttr(flipped, part.rotation, 1), 0);
  ASSERT_EQ(LayerColour(0), 0xFFFFFFu);
  ASSERT_NE(LayerColour(31), 0xFFFFFFu);
  uint8_t codes[32], after[32];
  E_MemCopy(codes, E_SysTable(KRN_TABLE_LAYER_COLOURS), 32);
  const auto routes = PrintRoads(&POSTPTSH::F_MonoColor, &layps::POSTMAIN::M_Mono, "1");
  const auto inked = [](rt::gdi::COLORREF c) { return c != 0xFFFFFF; };
  for (const PrintRoad& route : routes) {
    SCOPED_TRACE(route.name);
    std::vector<rt::gdi::Image> pages;
    for (const bool mono : {false, true}) ASSERT_NO_FATAL_FAILURE(PrintPages(route, mono, 1, "silk", pages));
    const rt::gdi::Image &colour = pages[0], &mono = pages[1];
    ASSERT_EQ(colour.pixels.size(), mono.pixels.size());
    int64_t both = 0, monoOnly = 0, colourOnly = 0, black = 0, bottom = 0;
    for (size_t i = 0; i < colour.pixels.size(); ++i) {
      const bool c = inked(colour.pixels[i]), m = inked(mono.pixels[i]);
      if (c && m) ++both;
      if (m && !c) ++monoOnly;
      if (c && !m) ++colourOnly;
      if (colour.pixels[i] == 0) ++black;
      if (colour.pixels[i] == LayerColour(31)) ++bottom;
    }
    EXPECT_GT(both, 10000);
    EXPECT_EQ(monoOnly, 0);
    EXPECT_EQ(colourOnly, 0);
    EXPECT_GT(black, 1000);
    EXPECT_GT(bottom, 100);
    E_MemCopy(after, E_SysTable(KRN_TABLE_LAYER_COLOURS), 32);
    EXPECT_EQ(std::memcmp(codes, after, 32), 0);
  }
}

// With the pause each sheet is a document of its own; Cancel in a pause or
// F10 in a sheet ends that job "Canceled", the next job still prints and the
// tables are as before.
TEST_F(PrintScheduler, PausesAndCancel) {
  ShowCopperLayersOnly();
  AddTopArtwork();
  const size_t jobs = rt::PrintJobs().size();
  std::string layout, artwork;
  InScheduler([&](POSTPTSH& s) {
    SetUpJob(
        s, 0, [&s] { rt::TheUser().Click(s.F_SepLayers); }, "3", "1");
    rt::TheUser().Click(s.F_Pause);
    // Four sheets, Continue after each.
    InPauses(s, {&s.F_Restart, &s.F_Restart, &s.F_Restart, &s.F_Restart});
    rt::TheUser().Click(s.F_Print);
    layout = Cell(s, 0, 1);
  });
  EXPECT_EQ(layout, "OK");
  ASSERT_EQ(rt::PrintJobs().size(), jobs + 4);
  for (size_t i = jobs; i < jobs + 4; ++i) EXPECT_EQ(rt::PrintJobs()[i].pages, 1);

  const layps::ArtworkRecord before = layps::Artworks()[1];
  const auto layers = frame::LayerTable();
  uint16_t shown[2] = {};
  std::memcpy(shown, E_SysTable(KRN_TABLE_LAYER_SHOWN), sizeof shown);
  // Cancel in the layout's first pause (the box then unchecked in the
  // artwork's), or F10 while the layout's sheet is drawn.
  for (const bool f10 : {false, true}) {
    SCOPED_TRACE(f10 ? "F10" : "Cancel in a pause");
    const size_t second = rt::PrintJobs().size();
    InScheduler([&](POSTPTSH& s) {
      SetUpJob(
          s, 0, [&s] { rt::TheUser().Click(s.F_SepLayers); }, "3", "1");
      SetUpJob(
          s, 4, [&s] { rt::TheUser().Click(s.F_Artopts(0)); }, "1", "1");
      if (f10) {
        ASSERT_EQ(s.F_Pause.Value(), 0);
        rt::TheUser().AsyncKeyPress(121, 1);
      } else {
        rt::TheUser().Click(s.F_Pause);
        InPauses(s, {&s.F_Close, &s.F_Pause});
      }
      rt::TheUser().Click(s.F_Print);
      layout = Cell(s, 0, 1);
      artwork = Cell(s, 4, 1);
    });
    EXPECT_EQ(layout, "Canceled");
    EXPECT_EQ(artwork, "OK");
    EXPECT_EQ(layps::Artworks()[1], before);
    for (size_t i = 0; i < 32; ++i) EXPECT_EQ(frame::LayerTable()[i].Shown, layers[i].Shown) << i;
    EXPECT_EQ(std::memcmp(shown, E_SysTable(KRN_TABLE_LAYER_SHOWN), sizeof shown), 0);
    ASSERT_GE(rt::PrintJobs().size(), second + 2);
    EXPECT_EQ(rt::PrintJobs()[second].pages, 1);
  }
}

// What a job prints: the Gerber view centred on the origin, an artwork's
// film with its margin, the layout's board grown by the sheet margin.
TEST_F(PrintScheduler, PrintAreas) {
  layps::CurrentArtFile().path = WriteArtFile(10000000, 4000000);
  const struct {
    bool black;
    int32_t x1, x2;
  } views[] = {{false, -5000000, 5000000}, {true, -5635000, 5635000}};
  for (const auto& v : views) {
    const auto a = layps::GetGerberViewPrintArea(v.black);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->x1, v.x1);
    EXPECT_EQ(a->x2, v.x2);
    EXPECT_EQ(a->y2 - a->y1, 4000000 + (v.x2 - 5000000) * 2);
  }
  layed::UpdateBoardFrame();
  const layed::BoardFacts& b = layed::Board();
  layps::Extent film;
  int32_t left = 0, bottom = 0;
  layps::GetCamExtrasExtent(film, left, bottom, layps::CamExtras().record, b.boardWidth, b.boardHeight,
                            b.boardFrame[0], b.boardFrame[1], b.boardFrame[2], b.boardFrame[3]);
  for (const auto& [black, margin] : {std::pair{0, 635000}, std::pair{1, 889000}}) {
    layps::PrintJobRecord job;
    job.artworkBlack = black;
    const auto a = layps::GetArtworkPrintArea(job);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->x1, film.xmin - margin);
    EXPECT_EQ(a->y2, film.ymax + margin);
  }
  // The kernel's first sheet starts at the area's corner.
  int32_t x1 = 0, y1 = 0;
  InScheduler([&](POSTPTSH& s) {
    rt::TheUser().GridClick(s.F_PrintPageSetup, 0, 0);
    AnswerScale("1", "1");
    rt::TheUser().Click(s.F_Set);
    const PrintScaleRecord& r = s.EditedJob.scale;
    x1 = r.view.centreX - r.view.width * r.view.zoom / 2;
    y1 = r.view.centreY - r.view.height * r.view.zoom / 2;
    EXPECT_EQ(s.EditedJob.xOffsetText, "0.00mm");
    EXPECT_EQ(s.EditedJob.yOffsetText, "0.04mm");
    rt::TheUser().Click(s.F_Cancel);
  });
  EXPECT_EQ(x1, b.boardFrame[0] - 25400);
  EXPECT_EQ(y1, b.boardFrame[1] - 25400);
}

// A Gerber view whose points lie at its edges, two pads of 2 mm at (0, 0)
// and (20, 10) mm: printed at 1 : 1 from the main window and from the
// scheduler, the page shows both pads whole, 22 x 12 mm of image.
TEST_F(PrintScheduler, TheGerberViewPrintsItsOutermostPadsWhole) {
  if (std::system("command -v pdftoppm >/dev/null 2>&1") != 0) GTEST_SKIP() << "no pdftoppm";
  const std::string path = Out("PADS.ART");
  {
    std::ofstream out(path, std::ios::binary);
    const layps::ArtFileRecord records[] = {{1, 0, 0, 0},
                                            {1, 1, 2000000, 1000000},
                                            {1, 0, 0, 0},
                                            {1, 0, 9, 10},
                                            {1, 0, 12, 0},
                                            {5, 10, 0, 0},
                                            {5, 10, 2000000, 1000000},
                                            {9, 0, 0, 0},
                                            {19, 0, 0, 0},
                                            {20, 10, 200000, 2},
                                            {29, 0, 0, 0},
                                            {39, 0, 0, 0}};
    for (const layps::ArtFileRecord& r : records)
      out.write(layps::EncodeArtRecord(r).data(), layps::kArtRecordLength);
  }
  layps::CurrentArtFile().path = path;
  ClickMenu(Window().M_FSI(7));
  ASSERT_EQ(Window().CurrentEnvironment, 7);
  const PrintRoad roads[] = {{"main window",
                              [](bool) {
                                AnswerScale("1", "1");
                                ClickMenu(Window().M_Print);
                              }},
                             {"scheduler", [](bool) {
                                InScheduler([](POSTPTSH& s) {
                                  SetUpJob(s, 2, {}, "1", "1");
                                  rt::TheUser().Click(s.F_Print);
                                });
                              }}};
  for (const PrintRoad& road : roads) {
    SCOPED_TRACE(road.name);
    std::vector<rt::gdi::Image> pages;
    ASSERT_NO_FATAL_FAILURE(PrintPages(road, false, 1, "pads", pages));
    const auto [width, height] = InkSize(pages[0]);
    // 300 dpi: 22 mm are 259.8 pixels, 12 mm 141.7.
    EXPECT_NEAR(width, 259.8, 3);
    EXPECT_NEAR(height, 141.7, 3);
  }
}

// A round board's outline, one circle of 1 inch radius drawn from one
// point, read by the Gerber viewer and printed at 1 : 1: the page holds the
// whole circle. The print area was the point alone, and the page showed a
// sliver of the circle at its edge.
TEST_F(PrintScheduler, AGerberViewOfARoundBoardPrintsWhole) {
  if (std::system("command -v pdftoppm >/dev/null 2>&1") != 0) GTEST_SKIP() << "no pdftoppm";
  const std::string gerber = Out("ROUND.GBR");
  std::ofstream(gerber, std::ios::binary)
      << "%FSLAX24Y24*%%MOIN*%%ADD10C,0.010*%D10*X10000Y0D02*G75*G03X10000Y0I-10000J0D01*M02*\n";
  layps::GerberViewer().backgroundPath = gerber;
  layps::GerberViewer().superimpose = false;
  layps::CurrentArtFile().path = Out("ROUND.ART");
  ASSERT_EQ(layps::PreprocessGerberFiles(1), layps::GerberRunOutcome::Completed);
  ClickMenu(Window().M_FSI(7));
  ASSERT_EQ(Window().CurrentEnvironment, 7);
  std::vector<rt::gdi::Image> pages;
  const PrintRoad road{"main window", [](bool) {
                         AnswerScale("1", "1");
                         ClickMenu(Window().M_Print);
                       }};
  ASSERT_NO_FATAL_FAILURE(PrintPages(road, false, 1, "round", pages));
  // 300 dpi: 2.01 inches are 603 pixels.
  const auto [width, height] = InkSize(pages[0]);
  EXPECT_NEAR(width, 603, 3);
  EXPECT_NEAR(height, 603, 3);
}

// A Gerber view whose display file cannot be read, a document the printer
// cannot write, F10 in an artwork sheet: each job ends "Canceled", leaves no
// file, and the artwork list is as before.
TEST_F(PrintScheduler, FailedJobsEndCanceled) {
  AddTopArtwork();
  const std::string view = WriteArtFile(10000000, 4000000);
  layps::CurrentArtFile().path = view;
  const layps::ArtworkRecord before = layps::Artworks()[1];
  const size_t jobs = rt::PrintJobs().size();
  std::string gerber, artwork;
  InScheduler([&](POSTPTSH& s) {
    SetUpJob(s, 2, {}, "1", "1");
    std::filesystem::remove(view);
    std::filesystem::create_directory(view);  // cannot be opened as a file
    rt::TheUser().AnswerBox(1);
    rt::TheUser().Click(s.F_Print);
    gerber = Cell(s, 2, 1);
    rt::TheUser().GridClick(s.F_PrintPageSetup, 2, 0);  // marked again, opens nothing more
    std::filesystem::remove(view);

    SetUpJob(s, 4, {}, "1", "1");
    rt::TheUser().AsyncKeyPress(121, 1);
    rt::TheUser().Click(s.F_Print);
    artwork = Cell(s, 4, 1);
  });
  EXPECT_EQ(gerber, "Canceled");
  EXPECT_EQ(artwork, "Canceled");
  EXPECT_EQ(layps::Artworks()[1], before);
  ASSERT_GE(rt::PrintJobs().size(), jobs + 1);
  EXPECT_TRUE(rt::PrintJobs()[jobs].aborted);

  const std::string blocked = rt::testing::Fixture::TempRoot() + "/blocked";
  std::ofstream(blocked) << "a file where the print folder should be";
  rt::SetPrintFolder(blocked + "/print");
  std::string layout;
  InScheduler([&](POSTPTSH& s) {
    SetUpJob(s, 0, {}, "1", "1");
    rt::TheUser().Click(s.F_Print);
    layout = Cell(s, 0, 1);
  });
  rt::SetPrintFolder("");
  EXPECT_EQ(layout, "Canceled");
  // A printer that fails while the layout prints: stepped over, the job
  // still ends "Canceled".
  InScheduler([&](POSTPTSH& s) {
    SetUpJob(s, 0, {}, "1", "1");
    rt::SetInstalledPrinters(0);
    rt::TheUser().Click(s.F_Print);
    rt::SetInstalledPrinters(1);
    layout = Cell(s, 0, 1);
  });
  EXPECT_EQ(layout, "Canceled");
  EXPECT_FALSE(std::filesystem::exists(blocked + "/print"));
}

// POSTDCLR over Preferences > Colors.
TEST_F(PrintScheduler, MonocolourDialog) {
  const layps::MonocolourSet start = layps::Monocolours();
  const auto palette = frame::Tables().paletteColours;
  auto open = [](const std::function<void(layps::POSTDCLR&)>& steps) {
    rt::TheUser().OnShown("POSTDCLR", [steps](rt::Form& f) { steps(static_cast<layps::POSTDCLR&>(f)); });
    ClickMenu(Window().M_Colors);
  };
  open([](layps::POSTDCLR& d) {
    rt::TheUser().Click(d.F_Color(5));
    rt::TheUser().Click(d.F_Back(0));
    rt::TheUser().Click(d.F_Color(7));
    rt::TheUser().Click(d.F_Cancel);
  });
  EXPECT_EQ(layps::MonocolourAccepted(), 0);
  EXPECT_EQ(layps::Monocolours().item, start.item);
  EXPECT_EQ(layps::Monocolours().background, start.background);

  open([](layps::POSTDCLR& d) {
    rt::TheUser().Click(d.F_Color(5));  // the draw colour
    rt::TheUser().Click(d.F_Back(3));
    rt::TheUser().Click(d.F_Color(20));  // the grid
    rt::TheUser().Click(d.F_Accept);
  });
  EXPECT_EQ(layps::MonocolourAccepted(), -1);
  const layps::MonocolourSet& m = layps::Monocolours();
  EXPECT_EQ(m.item, 5);
  EXPECT_EQ(m.itemRgb, palette[5]);
  EXPECT_EQ(m.foreground, 20);
  EXPECT_EQ(m.foregroundRgb, palette[20]);
  EXPECT_EQ(m.background, start.background);
  EXPECT_EQ(m.highlight, start.highlight);
}

// Holes on paper, read back from the PDF: in centre-line format a drilled
// pin's hole is a ring in the copper colour inside the pad's outline (no
// ring with the holes off); otherwise the hole is punched out of the filled
// pad. A trace running into a pad may cover one of the four directions.
TEST_F(PrintScheduler, HolesOnPaper) {
  if (std::system("command -v pdftoppm >/dev/null 2>&1") != 0) GTEST_SKIP() << "no pdftoppm";
  AddTopArtwork();
  const std::vector<DrilledPin> pins = DrilledPins();
  ASSERT_GT(pins.size(), 10u);
  struct Case {
    bool centreLine, holes;
    PrintScaleRecord scale;
    std::string file;
  } cases[] = {{true, true, {}, {}}, {true, false, {}, {}}, {false, true, {}, {}}};
  InScheduler([&](POSTPTSH& s) {
    for (Case& c : cases) {
      const auto set = [](rt::CheckBox& box, bool on) {
        if ((box.Value() != 0) != on) rt::TheUser().Click(box);
      };
      SetUpJob(
          s, 4,
          [&] {
            set(s.F_CenterLine, c.centreLine);
            set(s.F_Centholes, c.holes);
            if (c.holes) rt::TheUser().Click(s.F_CentHOpt(1));  // at their size
          },
          "1", "1");
      c.scale = s.PrintJobList[5].scale;
      const size_t jobs = rt::PrintJobs().size();
      rt::TheUser().Click(s.F_Print);
      ASSERT_EQ(Cell(s, 4, 1), "OK");
      ASSERT_EQ(rt::PrintJobs().size(), jobs + 1);
      c.file = rt::PrintJobs().back().file;
    }
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.centreLine ? "centre lines" : "filled") +
                 (c.holes ? ", holes" : ", no holes"));
    // The pins' part of the page at 600 dpi, where the gap between a ring
    // and its pad's outline shows.
    const ViewRecord& v = c.scale.view;
    const auto place = [&v](const DrilledPin& p) {
      return std::pair{double(p.x - v.centreX) / v.zoom + v.width / 2,
                       double(v.centreY - p.y) / v.zoom + v.height / 2};
    };
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (const DrilledPin& p : pins) {
      const auto [x, y] = place(p);
      x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
    // A device point's 600 dpi pixel: its pixel centre lies at x + 0.5 on the
    // page, the page 50 pixels into the sheet.
    const auto fine = [](double d) { return static_cast<int32_t>(std::floor(2 * (d + 50.5))); };
    const Crop crop{600, fine(x0 - 40), fine(y0 - 40), fine(x1 + 40) - fine(x0 - 40),
                    fine(y1 + 40) - fine(y0 - 40)};
    const auto sheet = PdfPage(c.file, 1, c.centreLine ? (c.holes ? "ring" : "outline") : "punched", crop);
    ASSERT_TRUE(sheet);
    // Copper at a pin's place moved by (dx, dy) printer pixels.
    const auto copper = [&](const DrilledPin& p, double dx, double dy) {
      const auto [x, y] = place(p);
      const rt::gdi::COLORREF colour = sheet->At(fine(x + dx) - crop.x, fine(y + dy) - crop.y);
      return (colour & 0xFF) + ((colour >> 8) & 0xFF) + ((colour >> 16) & 0xFF) < 384;
    };
    const std::pair<int32_t, int32_t> directions[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const DrilledPin& p : pins) {
      SCOPED_TRACE(std::to_string(p.x) + ", " + std::to_string(p.y));
      const double ring = p.hole / 2.0 / v.zoom;
      int ringShown = 0, padFilled = 0;
      for (const auto& [ux, uy] : directions) {
        bool on = false;
        for (double r = ring - 1; r <= ring + 1; r += 0.5) on = on || copper(p, r * ux, r * uy);
        ringShown += on ? 1 : 0;
        padFilled += copper(p, (ring + 2.5) * ux, (ring + 2.5) * uy) ? 1 : 0;
      }
      EXPECT_FALSE(copper(p, 0, 0));
      if (c.centreLine) {
        EXPECT_GE(ringShown, c.holes ? 3 : 0);
        EXPECT_LE(ringShown, c.holes ? 4 : 1);
        EXPECT_LE(padFilled, 1);
      } else {
        EXPECT_EQ(padFilled, 4);
      }
    }
  }
}

// A layout job at 1 : 1 and 2 : 1: across the middle of the board, the
// outline's four sides print on white paper (not in the white of layer 0,
// drawn again over them) where the chosen scale puts them, the board's
// width and height apart.
TEST_F(PrintScheduler, LayoutOutlineAtTheChosenScale) {
  if (std::system("command -v pdftoppm >/dev/null 2>&1") != 0) GTEST_SKIP() << "no pdftoppm";
  layed::UpdateBoardFrame();
  const auto& f = layed::Board().boardFrame;
  for (const int32_t scale : {1, 2}) {
    SCOPED_TRACE(std::to_string(scale) + " : 1");
    PrintScaleRecord r;
    std::string file;
    InScheduler([&](POSTPTSH& s) {
      SetUpJob(s, 0, {}, std::to_string(scale), "1");
      r = s.PrintJobList[1].scale;
      const size_t jobs = rt::PrintJobs().size();
      rt::TheUser().Click(s.F_Print);
      EXPECT_EQ(Cell(s, 0, 1), "OK");
      ASSERT_EQ(rt::PrintJobs().size(), jobs + 1);
      file = rt::PrintJobs().back().file;
    });
    ASSERT_EQ(r.sheetsAcross * r.sheetsDown, 1);
    const auto sheet = PdfPage(file, 1, "layout" + std::to_string(scale));
    ASSERT_TRUE(sheet);
    // A world point's pixel on the 300 dpi sheet as the kernel maps it, the
    // page 50 pixels in; the sizes against the scale alone.
    const ViewRecord& v = r.view;
    const double perPixel = 2540000.0 / 300 / scale;
    const auto column = [&](double x) { return (x - v.centreX) / v.zoom + v.width / 2 + 50.5; };
    const auto row = [&](double y) { return (v.centreY - y) / v.zoom + v.height / 2 + 50.5; };
    const auto ink = [&](int32_t x, int32_t y) { return (sheet->At(x, y) & 0xFFFFFF) != 0xFFFFFF; };
    // The printed line nearest to `at` along a row or a column, within 3 pixels.
    const auto line = [&](double at, bool across, int32_t other) {
      for (int32_t d : {0, -1, 1, -2, 2, -3, 3}) {
        const int32_t k = static_cast<int32_t>(std::floor(at)) + d;
        if (across ? ink(k, other) : ink(other, k)) return k;
      }
      return -1000;
    };
    const int32_t midRow = static_cast<int32_t>(row((f[1] + f[3]) / 2.0));
    const int32_t midColumn = static_cast<int32_t>(column((f[0] + f[2]) / 2.0));
    const int32_t left = line(column(f[0]), true, midRow), right = line(column(f[2]), true, midRow);
    const int32_t top = line(row(f[3]), false, midColumn), bottom = line(row(f[1]), false, midColumn);
    for (const int32_t side : {left, right, top, bottom}) EXPECT_NE(side, -1000);
    EXPECT_NEAR(right - left, (f[2] - f[0]) / perPixel, 1.0);
    EXPECT_NEAR(bottom - top, (f[3] - f[1]) / perPixel, 1.0);
  }
}

// The drill template through the scheduler on a 2 x 3 panel: the pins of
// one package drilled in patch 1, a punch hole once, a magazine of two tools
// and a 600,000 stretch in the outline. The legend's texts (the kernel's
// G_Text notes) and the outline marks the printout drew.
TEST_F(PrintScheduler, DrillTemplateOnAPanel) {
  layps::CamExtrasRecord& cam = layps::CamExtras().record;
  cam.PinTargetFlags = 1;
  cam.PunchHoleDiameter = 300000;
  layps::WriteCamExtrasRecord(cam);
  const int32_t axial = OM_FindName(DB_SymbMap(), "AXIAL400");
  ASSERT_GT(axial, 0);
  for (int32_t k = 1; k <= 2; ++k) {
    const int32_t stack = OM_Object(S_SymbolPadStackMap(axial), k);
    PadStackRecord pad;
    ASSERT_NE(S_ReadPadStack(stack, pad), 0);
    ASSERT_NE(S_ChangePadStackHole(stack, pad.holeDiameter, 1), 0);
  }
  ASSERT_NE(T_InsertRecord(-1, 2, KRN_REC_BEND, T_CreateBendPoint(0, 1, 600000, 0), 0, 20000), 0);
  layps::StepRepeat().copiesX = 2;
  layps::StepRepeat().copiesY = 3;
  layps::StepRepeat().stepX = layps::StepRepeat().stepY = 5;
  layps::OutputSettings().drill.MagSize = 2;
  RunDrillForTemplate();
  ClickMenu(Window().M_FSI(2));

  const int32_t printer = rt::Printer().hDC();
  rt::gdi::EnableDrawLog(rt::gdi::kAllSurfaces, true);
  rt::gdi::ClearDrawLog(printer);
  std::string state;
  InScheduler([&](POSTPTSH& s) {
    SetUpJob(
        s, 1,
        [&s] {
          for (rt::CheckBox* box : {&s.F_Holes, &s.F_Legend})
            if (box->Value() == 0) rt::TheUser().Click(*box);
          if (s.F_TFullBoard.Value() != 0) rt::TheUser().Click(s.F_TFullBoard);
        },
        "1", "4");
    rt::TheUser().Click(s.F_Print);
    state = Cell(s, 1, 1);
  });
  std::vector<std::string> texts;
  for (const rt::gdi::DrawLogRecord& r : rt::gdi::DrawLog(printer)) {
    const size_t open = r.text.find("\"");
    if (r.operation == "NOTE" && r.text.rfind("G_Text(", 0) == 0 && open != std::string::npos)
      texts.push_back(r.text.substr(open + 1, r.text.size() - open - 3));
  }
  rt::gdi::EnableDrawLog(rt::gdi::kAllSurfaces, false);
  EXPECT_EQ(state, "OK");
  const auto has = [&texts](const std::string& t) {
    return std::find(texts.begin(), texts.end(), t) != texts.end();
  };
  EXPECT_TRUE(has("BOARD:   " + frame::Design().databaseName));
  EXPECT_TRUE(has("X-Step:   2"));
  EXPECT_TRUE(has("Y-Step:   3"));
  EXPECT_TRUE(has("PATCH- 0"));
  EXPECT_TRUE(has("PATCH- 1"));

  // The tool rows in order: labels again from T01 after each "  STOP", each
  // count the board's holes of that patch and size on six copies plus those
  // drilled once.
  const layps::NcDrillDatabase& db = layps::DrillDatabase();
  ASSERT_GT(db.ToolCount(0), 2);
  ASSERT_GT(db.ToolCount(1), 0);
  std::vector<std::string> expected;
  std::vector<int64_t> counts;
  for (int32_t p = 0; p < 2; ++p) {
    for (int32_t t = 1, k = 1; t <= db.ToolCount(p); ++t, ++k) {
      if (k > 2) {
        expected.push_back("  STOP");
        k = 1;
      }
      expected.push_back("T0" + std::to_string(t));  // as the NC program calls it
      int64_t n = 0;
      for (size_t h = 1; h < db.holes.size(); ++h)
        if (db.holes[h].Patch == p && db.holes[h].Diameter == db.ToolDiameter[size_t(p)][size_t(t)])
          n += db.holes[h].OncePerFilm != 0 ? 1 : 6;
      counts.push_back(n);
    }
  }
  std::vector<std::string> rows;
  std::vector<int64_t> printed;
  for (const std::string& t : texts) {
    if (t == "  STOP") rows.push_back(t);
    if (t.size() == 23 && t.rfind(" T", 0) == 0 && std::isdigit(static_cast<unsigned char>(t[2])) != 0) {
      rows.push_back(t.substr(1, 3));
      printed.push_back(std::stoll(t.substr(17)));
    }
  }
  EXPECT_EQ(rows, expected);
  EXPECT_EQ(printed, counts);

  // The outline marks of the six copies: a third of the 600,000 stretch,
  // 254,000 on the longer sides.
  const int32_t items = S_SymbolItemArray(layps::kTemplateOutlineSymbol);
  ASSERT_EQ(OA_GetCount(items), 6 * 5 * 2);
  int thirds = 0;
  for (int32_t k = 1; k <= OA_GetCount(items); ++k) {
    ItemRecord r;
    ASSERT_NE(I_ReadItem(OA_Object(items, k), r), 0);
    const int32_t length = std::max(std::abs(r.shape1), std::abs(r.shape2));
    EXPECT_TRUE(length == 200000 || length == 254000) << length;
    thirds += length == 200000 ? 1 : 0;
  }
  EXPECT_EQ(thirds, 6 * 2);
}

}  // namespace

// The drill template scheduled from the layout view, after a layout job of
// the same run: its marks, outlines and legend print in the monocolour draw
// colour the template view shows, never in the screen's pale item colour on
// white paper.
TEST_F(PrintScheduler, DrillTemplatePrintsInTheDrawColour) {
  RunDrillForTemplate();
  ASSERT_EQ(layps::Colours().mode, 0);
  const size_t jobs = rt::PrintJobs().size();
  InScheduler([](POSTPTSH& s) {
    SetUpJob(s, 0, {}, "1", "1");
    SetUpJob(
        s, 1,
        [&s] {
          for (rt::CheckBox* box : {&s.F_Holes, &s.F_Legend})
            if (box->Value() == 0) rt::TheUser().Click(*box);
        },
        "1", "1");
    rt::TheUser().Click(s.F_Print);
    EXPECT_EQ(Cell(s, 1, 1), "OK");
  });
  ASSERT_EQ(rt::PrintJobs().size(), jobs + 2);
  const std::string png = Out("template-colours.png");
  ASSERT_EQ(rt::RenderPagePng(static_cast<int32_t>(jobs) + 2, 1, png), 1);
  const auto page = rt::gdi::ReadPng(png);
  ASSERT_TRUE(page);
  const rt::gdi::COLORREF draw = static_cast<rt::gdi::COLORREF>(layps::Monocolours().itemRgb);
  ASSERT_NE(draw, 0xFFFFFFu);
  int64_t drawn = 0, other = 0;
  for (const rt::gdi::COLORREF p : page->pixels) {
    if (p == 0xFFFFFF) continue;
    (p == draw ? drawn : other) += 1;
  }
  EXPECT_GT(drawn, 0);
  EXPECT_EQ(other, 0);
}

// A 40 x 40 pixel picture of one colour stored as `name` and placed on
// `layer` (-1 every layer) with its top-left corner at (x, y).
BitmapIndexEntry PlacedPicture(const char* name, rt::gdi::COLORREF colour, int32_t layer, int32_t x,
                               int32_t y) {
  rt::gdi::Image picture;
  picture.width = picture.height = 40;
  picture.pixels.assign(1600, colour);
  const std::vector<uint8_t> bmp = rt::gdi::EncodeBmp24(picture);
  const int32_t object = F_CreateFile(0, name);
  EXPECT_EQ(F_Write(object, bmp.data(), static_cast<int32_t>(bmp.size())), static_cast<int32_t>(bmp.size()));
  return {object, x, y, layer, DB_CurHier(), 1, {-1, -1, -1, -1, -1, -1, -1}};
}

// A layout job with its bitmaps: a 40 x 40 pixel picture placed on every
// layer prints as a 10 mm square; an entry naming no picture prints nothing.
TEST_F(PrintScheduler, PlacedBitmapsPrintWithTheLayout) {
  layed::UpdateBoardFrame();
  const auto& f = layed::Board().boardFrame;
  // A colour no layer has.
  const BitmapIndexEntry e = PlacedPicture("BM_RED", 0x3C7A19, -1, f[0] + 1000000, f[3] - 1000000);
  // An entry naming no picture, before and over the real one, is passed by.
  BitmapIndexEntry none = e;
  none.fileObject = 0;
  none.x -= 500000;
  layps::Bitmaps().entries.push_back(none);
  layps::Bitmaps().entries.push_back(e);
  const size_t jobs = rt::PrintJobs().size();
  InScheduler([&](POSTPTSH& s) {
    SetUpJob(
        s, 0, [&s] { rt::TheUser().Click(s.F_BitMaps); }, "1", "1");
    rt::TheUser().Click(s.F_Print);
  });
  layps::Bitmaps().entries.clear();
  ASSERT_EQ(rt::PrintJobs().size(), jobs + 1);
  const std::string png = Out("bitmaps.png");
  ASSERT_EQ(rt::RenderPagePng(static_cast<int32_t>(jobs) + 1, 1, png), 1);
  const auto page = rt::gdi::ReadPng(png);
  ASSERT_TRUE(page);
  int32_t x1 = page->width, y1 = page->height, x2 = -1, y2 = -1;
  for (int32_t y = 0; y < page->height; ++y)
    for (int32_t x = 0; x < page->width; ++x)
      if (page->At(x, y) == 0x3C7A19u) {
        x1 = std::min(x1, x);
        x2 = std::max(x2, x);
        y1 = std::min(y1, y);
        y2 = std::max(y2, y);
      }
  const double side = 10 / 25.4 * rt::gdi::GetDeviceCaps(rt::Printer().hDC(), rt::gdi::LOGPIXELSX);
  EXPECT_NEAR(x2 - x1 + 1, side, 2);
  EXPECT_NEAR(y2 - y1 + 1, side, 2);
}

// Separate layers: a picture placed on one layer prints on that layer's
// sheet only, one placed on every layer on each sheet.
TEST_F(PrintScheduler, PlacedBitmapsPrintOnTheSheetsOfTheirLayers) {
  ShowCopperLayersOnly();
  layed::UpdateBoardFrame();
  const auto& f = layed::Board().boardFrame;
  const struct {
    const char* name;
    rt::gdi::COLORREF colour;  // colours no layer has
    int32_t layer;
  } pictures[] = {{"BM_TOP", 0x3C7A19, 2}, {"BM_BOTTOM", 0x7A193C, 29}, {"BM_BOTH", 0x193C7A, -1}};
  int32_t x = f[0] + 1000000;
  for (const auto& p : pictures) {
    layps::Bitmaps().entries.push_back(PlacedPicture(p.name, p.colour, p.layer, x, f[3] - 1000000));
    x += 1500000;
  }
  const size_t jobs = rt::PrintJobs().size();
  InScheduler([&](POSTPTSH& s) {
    SetUpJob(
        s, 0,
        [&s] {
          rt::TheUser().Click(s.F_SepLayers);
          rt::TheUser().Click(s.F_BitMaps);
        },
        "1", "1");
    rt::TheUser().Click(s.F_Print);
  });
  layps::Bitmaps().entries.clear();
  ASSERT_EQ(rt::PrintJobs().size(), jobs + 1);
  ASSERT_EQ(rt::PrintJobs().back().pages, 2);
  for (const int32_t layer : {2, 29}) {
    const std::string png = Out("layer" + std::to_string(layer) + ".png");
    ASSERT_EQ(rt::RenderPagePng(static_cast<int32_t>(jobs) + 1, layer == 2 ? 1 : 2, png), 1);
    const auto page = rt::gdi::ReadPng(png);
    ASSERT_TRUE(page);
    for (const auto& p : pictures) {
      const bool printed =
          std::find(page->pixels.begin(), page->pixels.end(), p.colour) != page->pixels.end();
      EXPECT_EQ(printed, p.layer == -1 || p.layer == layer) << p.name << " on the sheet of layer " << layer;
    }
  }
}

// A layout print with the copper, and one with the board notes: what the
// symbol holds prints over the board, from the scheduler's job with its box
// and from the main window's printout with the display on; without,
// nothing of it.
TEST_F(PrintScheduler, LayoutPrintsTheCopperAndTheNotesWhenAsked) {
  if (std::system("command -v pdftoppm >/dev/null 2>&1") != 0) GTEST_SKIP() << "no pdftoppm";
  ShowCopperLayersOnly();
  layed::UpdateBoardFrame();
  const auto& f = layed::Board().boardFrame;
  const struct {
    const char* name;
    layps::SpecialSymbol symbol;
    rt::CheckBox POSTPTSH::*box;
    rt::Menu layps::POSTMAIN::*display;
  } cases[] = {
      {"copper", layps::SpecialSymbol::kCopperPour, &POSTPTSH::F_Copper, &layps::POSTMAIN::M_Copper},
      {"notes", layps::SpecialSymbol::kBoardNotes, &POSTPTSH::F_Notes, &layps::POSTMAIN::M_Notes},
  };
  ClickMenu(Window().M_FSI(3));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A 10 x 10 mm frame on the top copper, 1 mm into the board.
    ItemRecord frame;
    frame.kind = 3;
    frame.status = 1;
    frame.x = f[0] + 100000;
    frame.y = f[3] - 1100000;
    frame.shape1 = frame.shape2 = 1000000;
    frame.width = 25400;
    frame.layerByte = 2;
    const int32_t item = I_MakeItem(frame);
    ASSERT_NE(item, 0);
    const int32_t items = S_SymbolItemArray(layps::SpecialSymbolId(c.symbol));
    ASSERT_NE(OA_Add(items, item), 0);
    // The main window's display off to start with, as the box is.
    if ((Window().*c.display).Checked()) ClickMenu(Window().*c.display);
    for (const PrintRoad& road : PrintRoads(c.box, c.display, "1")) {
      SCOPED_TRACE(road.name);
      std::vector<rt::gdi::Image> pages;
      for (const bool on : {false, true}) ASSERT_NO_FATAL_FAILURE(PrintPages(road, on, 1, c.name, pages));
      ASSERT_EQ(pages[0].pixels.size(), pages[1].pixels.size());
      // What the symbol adds: the frame, 10 mm (118 pixels at 300 dpi) a side.
      const int32_t width = pages[0].width;
      int32_t x1 = width, y1 = pages[0].height, x2 = -1, y2 = -1;
      for (size_t i = 0; i < pages[0].pixels.size(); ++i) {
        if (pages[0].pixels[i] == pages[1].pixels[i]) continue;
        const int32_t x = static_cast<int32_t>(i) % width, y = static_cast<int32_t>(i) / width;
        x1 = std::min(x1, x);
        x2 = std::max(x2, x);
        y1 = std::min(y1, y);
        y2 = std::max(y2, y);
      }
      EXPECT_NEAR(x2 - x1 + 1, 10 / 25.4 * 300, 2);
      EXPECT_NEAR(y2 - y1 + 1, 10 / 25.4 * 300, 2);
    }
    ASSERT_NE(OA_Delete(items, OA_GetCount(items)), 0);
  }
}

// The set-up measures the area of the options as they are: after a notes
// frame far beside the board is asked for, the job waits for a new set-up,
// which gives it the sheets that hold the frame.
TEST_F(PrintScheduler, AnOptionChangedAfterTheSetUpWaitsForANewOne) {
  layed::UpdateBoardFrame();
  const auto& f = layed::Board().boardFrame;
  ItemRecord frame;
  frame.kind = 3;
  frame.status = 1;
  frame.x = f[2] + 25000000;  // 250 mm right of the board, beyond an A4 page
  frame.y = f[1];
  frame.shape1 = frame.shape2 = 1000000;
  frame.width = 25400;
  frame.layerByte = 2;
  const int32_t item = I_MakeItem(frame);
  ASSERT_NE(item, 0);
  ASSERT_NE(OA_Add(S_SymbolItemArray(layps::SpecialSymbolId(layps::SpecialSymbol::kBoardNotes)), item), 0);
  InScheduler([](POSTPTSH& s) {
    rt::TheUser().GridClick(s.F_PrintPageSetup, 0, 0);
    AnswerScale("1", "1");
    rt::TheUser().Click(s.F_Set);
    EXPECT_TRUE(s.F_Accept.Enabled());
    EXPECT_EQ(s.EditedJob.sheets, 1);
    rt::TheUser().Click(s.F_Notes);
    EXPECT_FALSE(s.F_Accept.Enabled());
    AnswerScale("1", "1");
    rt::TheUser().Click(s.F_Set);
    rt::TheUser().Click(s.F_Accept);
    EXPECT_EQ(Cell(s, 0, 5), " 2");
  });
}
