// Gerber > Execute(Artworks) on the bundled example: one file per artwork
// that gerbv reads without a word; the same copper in inch and millimetres,
// either zero omission and RS-274-D; every round or square pad a flash; and
// the ways a run stops, keeping the files it finished.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <numbers>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "frame/system_tables.h"
#include "layout/data/board.h"
#include "platform/kernel.h"
#include "platform/kernel_test.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/basic/errors.h"
#include "platform/runtime/files/files.h"
#include "platform/runtime/forms/project.h"
#include "platform/runtime/surface/surface.h"
#include "platform/runtime/testing/testing.h"
#include "platform/runtime/user/user.h"
#include "post/editor/edit_vars.h"
#include "post/editor/item_feedback.h"
#include "post/gerber/job_report.h"
#include "post/gerber/line_writer.h"
#include "post/gerber/postgbra.h"
#include "post/gerber/postgbre.h"
#include "post/gerber/postgbrm.h"
#include "post/gerber/run_state.h"
#include "post/services/aperture_table.h"
#include "post/services/artworks.h"
#include "post/services/output_constants.h"
#include "post/services/output_format.h"
#include "post/services/output_settings.h"
#include "post/window/cls_qrtlayps.h"
#include "post/window/postmain.h"
#include "tests/post/editor/item_editor_fixture.h"
#include "tests/post/gerber/example_gerber_fixture.h"
#include "tests/post/gerber/exported_gerber.h"

namespace {

using namespace gerber_test;  // NOLINT(google-build-using-namespace)

const char* const kFiles[] = {"EXAMPL00.GBR", "EXAMPL01.GBR", "EXAMPL02.GBR",
                              "EXAMPL29.GBR", "EXAMPL30.GBR", "EXAMPL31.GBR"};

TEST_F(ExampleGerber, EveryArtworkAFileGerbvReadsTheSameCopperInEveryFormat) {
  std::string action;
  // The top copper's picture is compared with its pads alone.
  for (layps::ArtworkRecord& a : layps::Artworks())
    if (a.layer == 2) a.boardOutline = 0;
  Execute([&action] {});
  for (const char* name : kFiles) {
    const std::string text = ReadAll(Out(name));
    ASSERT_FALSE(text.empty()) << name;
    EXPECT_EQ(text.rfind("M02*\r\n"), text.size() - 6) << name;
    EXPECT_EQ(text.find("%IJ"), std::string::npos) << name;
    EXPECT_NE(text.find("%FSTAX24Y24*%"), std::string::npos) << name;
    // The format allows blanks in comments only: a strict reader takes a
    // blank after a select's "*" for the start of the next block.
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
      if (line.rfind("G04", 0) != 0) {
        EXPECT_EQ(line.find(' '), std::string::npos) << name << ": '" << line << "'";
      }
  }
  const std::string top = ReadAll(Out("EXAMPL02.GBR"));
  EXPECT_NE(top.find("%INLAYER2POS*%"), std::string::npos);
  // The first draw of a file starts with a move.
  const size_t firstBlock = top.find("G04*\r\n") + 6;
  const std::string afterList =
      top.substr(firstBlock, top.find("\r\n", top.find("\r\n", firstBlock) + 2) - firstBlock);
  EXPECT_TRUE(afterList.find("D02*") != std::string::npos || afterList.find("G36*") != std::string::npos)
      << afterList;

  // Every round or square pad of the top side is one flash, every other pad
  // one region.
  int roundOrSquare = 0, other = 0;
  std::vector<ItemRecord> pads;  // placed on the board
  const int32_t components = DB_LayCompMap();
  int32_t cursor = OM_GetFirst(components);
  for (int32_t c = OM_SearchMask(components, cursor, 0, 0); c != 0;
       c = OM_SearchMask(components, cursor, 0, 0)) {
    LayoutComponentRecord comp;
    SymbolRecord package;
    if (c < 0 || L_ReadComponent(c, comp) == 0 || S_ReadSymbol(comp.packageId, package) == 0) continue;
    const int32_t layer = (comp.status & KRN_COMP_SOLDER_SIDE) != 0 ? 29 : 2;
    for (int32_t k = 1; k <= package.entryCount; ++k) {
      SymbolEntryRecord e;
      S_ReadEntry(comp.packageId, k, e);
      S_SetCompLocation(comp.x, comp.y, comp.rotation, (comp.status & KRN_COMP_SOLDER_SIDE) != 0 ? 1 : 0);
      S_SetPadLocation(e.x, e.y, e.rotation);
      const int32_t items =
          S_PadStackItemArray(OM_Object(S_SymbolPadStackMap(comp.packageId), e.padStackIndex));
      for (int32_t i = 1; i <= OA_GetCount(items); ++i) {
        ItemRecord r;
        I_ReadItem(OA_Object(items, i), r);
        if ((r.layerByte & 31) != layer || (r.status & 1) == 0) continue;
        const bool square = r.kind == KRN_ITEM_RECTANGLE && std::abs(r.shape1) == std::abs(r.shape2);
        (r.kind == KRN_ITEM_CIRCLE || square ? roundOrSquare : other) += 1;
        ItemRecord placed;
        I_ReadItemAbs(OA_Object(items, i), placed);
        pads.push_back(placed);
      }
    }
  }
  auto count = [&top](const std::string& what) {
    int n = 0;
    for (size_t at = top.find(what); at != std::string::npos; at = top.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_GT(roundOrSquare, 0);
  EXPECT_EQ(count("D03*"), roundOrSquare);
  EXPECT_EQ(count("G36*"), other);

  if (!HaveGerbv()) GTEST_SKIP() << "gerbv is not installed";
  for (const char* name : kFiles)
    EXPECT_EQ(Gerbv("-x rs274x -o /dev/null '" + Out(name) + "'").find("arning"), std::string::npos) << name;
  const std::string tmp = rt::testing::Fixture::TempRoot();
  // gerbv reads the same flashes back.
  Gerbv("-x rs274x -o '" + tmp + "/export.gbr' '" + Out("EXAMPL02.GBR") + "'");
  const std::string exported = ReadAll(tmp + "/export.gbr");
  std::vector<Box> regions;
  const std::vector<Flash> flashes = ExportedFlashes(exported, &regions);
  EXPECT_GT(other, 0);
  EXPECT_EQ(static_cast<int>(regions.size()), other);
  EXPECT_EQ(static_cast<int>(flashes.size()), roundOrSquare);
  // Each round or square pad is one of the flashes, of its size at its centre
  // (inches of 2,540,000 units), within half a step of the file's 2.4
  // format.
  for (const ItemRecord& r : pads) {
    const bool square = r.kind == KRN_ITEM_RECTANGLE && std::abs(r.shape1) == std::abs(r.shape2);
    if (r.kind == KRN_ITEM_RECTANGLE && !square) {
      // Any other pad is a region of its rectangle.
      const double a = r.rotation / 1000.0 * std::numbers::pi / 180;
      Box want;
      for (const auto& [u, v] : {std::pair{0.0, 0.0},
                                 {1.0 * r.shape1, 0.0},
                                 {0.0, 1.0 * r.shape2},
                                 {1.0 * r.shape1, 1.0 * r.shape2}}) {
        const double px = r.x + u * std::cos(a) - v * std::sin(a),
                     py = r.y + u * std::sin(a) + v * std::cos(a);
        want = {std::min(want.x0, px), std::min(want.y0, py), std::max(want.x1, px), std::max(want.y1, py)};
      }
      bool found = false;
      for (const Box& b : regions) {
        found = std::abs(b.x0 * 2540000 - want.x0) <= 128 && std::abs(b.y0 * 2540000 - want.y0) <= 128 &&
                std::abs(b.x1 * 2540000 - want.x1) <= 128 && std::abs(b.y1 * 2540000 - want.y1) <= 128;
        if (found) break;
      }
      EXPECT_TRUE(found) << "rectangle pad at " << r.x << ", " << r.y;
      continue;
    }
    if (r.kind != KRN_ITEM_CIRCLE && !square) continue;
    double cx = r.x, cy = r.y, size = 2.0 * r.shape1;
    if (square) {
      const double a = r.rotation / 1000.0 * std::numbers::pi / 180;
      cx += (r.shape1 * std::cos(a) - r.shape2 * std::sin(a)) / 2;
      cy += (r.shape1 * std::sin(a) + r.shape2 * std::cos(a)) / 2;
      size = std::abs(r.shape1);
    }
    bool found = false;
    for (const Flash& f : flashes) {
      found = std::abs(f.x * 2540000 - cx) <= 128 && std::abs(f.y * 2540000 - cy) <= 128 &&
              std::abs(f.size * 2540000 - size) <= 254 && f.square == square;
      if (found) break;
    }
    EXPECT_TRUE(found) << "pad at " << cx << ", " << cy << " size " << size;
  }
  fs::copy_file(Out("EXAMPL02.GBR"), tmp + "/inch.gbr");
  const rt::gdi::Image inch = Render(tmp + "/inch.gbr", tmp + "/inch.png");
  EXPECT_GT(Lit(inch), 1000);
  // Our own raster of the same pads from the kernel's placed geometry, at
  // the same scale and origin as gerbv's picture.
  rt::gdi::Image own = inch;
  const layed::BoardFacts& board = layed::Board();
  for (int32_t py = 0; py < own.height; ++py) {
    for (int32_t px = 0; px < own.width; ++px) {
      const double x = (-0.1 + (px + 0.5) / 200.0) * 2540000 + board.boardFrame[0];
      const double y = (-0.1 + (own.height - py - 0.5) / 200.0) * 2540000 + board.boardFrame[1];
      bool lit = false;
      for (const ItemRecord& r : pads) {
        if (r.kind == KRN_ITEM_CIRCLE) {
          lit = std::hypot(x - r.x, y - r.y) <= r.shape1;
        } else {
          const double a = r.rotation / 1000.0 * std::numbers::pi / 180;
          const double u = (x - r.x) * std::cos(a) + (y - r.y) * std::sin(a);
          const double v = -(x - r.x) * std::sin(a) + (y - r.y) * std::cos(a);
          lit = u * r.shape1 >= 0 && std::abs(u) <= std::abs(r.shape1) && v * r.shape2 >= 0 &&
                std::abs(v) <= std::abs(r.shape2);
        }
        if (lit) break;
      }
      own.pixels[static_cast<size_t>(py) * own.width + px] = lit ? 0xFFFFFF : 0;
    }
  }
  rt::gdi::Image seen = inch;
  for (auto& c : seen.pixels) c = (c & 0xFF) > 127 ? 0xFFFFFF : 0;
  EXPECT_EQ(DifferencesOffEdges(own, seen), 0);

  // Millimetres 3.3, leading zeros omitted.
  layps::GerberSettings& g = layps::OutputSettings().gerber;
  rt::TheUser().AnswerBox(6, "Replace Existing File?", true);
  g.XYcunit = 1;
  g.XYFormB = 3;
  g.XYFormA = 3;
  g.OMZeros = 1;
  Execute();
  EXPECT_NE(ReadAll(Out("EXAMPL02.GBR")).find("%FSLAX33Y33*%"), std::string::npos);
  EXPECT_EQ(DifferencesOffEdges(inch, Render(Out("EXAMPL02.GBR"), tmp + "/mm.png")), 0);

  // RS-274-D with the example's table; gerbv gets the table's blocks first.
  g.XYcunit = 0;
  g.XYFormB = 2;
  g.XYFormA = 4;
  g.OMZeros = 0;
  g.OutFormat = 0;
  g.AutoApt = 0;
  Execute();
  std::string d = "%FSTAX24Y24*%\r\n%MOIN*%\r\n";
  for (size_t i = 1; i < layps::ApertureTable().size(); ++i) {
    const layps::ApertureEntry& e = layps::ApertureTable()[i];
    d += "%" + layps::FormatApertureDefinition({1, e.lineDcode, e.size, 0}) + "%\r\n";
    d += "%" + layps::FormatApertureDefinition({2, e.squareDcode, e.size, e.size}) + "%\r\n";
  }
  const std::string dFile = ReadAll(Out("EXAMPL02.GBR"));
  EXPECT_EQ(dFile.find('%'), std::string::npos);
  std::ofstream(tmp + "/d.gbr", std::ios::binary) << d << dFile;
  EXPECT_EQ(DifferencesOffEdges(inch, Render(tmp + "/d.gbr", tmp + "/d.png")), 0);
}

// The output folder's files, name and bytes.
std::map<std::string, std::string> Folder(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& e : fs::directory_iterator(folder))
    files[e.path().filename().string()] = ReadAll(e.path().string());
  return files;
}

// Whether the run is writing the file of that name now.
bool Writing(const std::string& name) {
  for (const fs::directory_entry& e : fs::directory_iterator(rt::testing::Fixture::TempRoot() + "/out")) {
    const std::string n = e.path().filename().string();
    if (n.size() > name.size() && n.compare(n.size() - name.size(), name.size(), name) == 0) return true;
  }
  return false;
}

// A run that stops, however, leaves the earlier run's files as they were:
// none of its own files in the folder, no mixed set, no file left over.
TEST_F(ExampleGerber, AStoppedRunLeavesTheEarlierFiles) {
  layps::GerberSettings& g = layps::OutputSettings().gerber;
  g.AptsLst = -1;
  g.Overwrt = -1;
  Execute();
  const std::map<std::string, std::string> earlier = Folder(out_);
  ASSERT_EQ(earlier.size(), std::size(kFiles) + 2);  // with the aperture list and the job report
  // Every file of the next run would differ.
  g.OMZeros = 1;
  struct Case {
    const char* what;
    std::function<void()> stop;
  };
  const Case cases[] = {
      {"Cancel while the third file is written",
       [this] {
         AnswerOutputDialog([] {
           rt::TheUser()
               .Queued()
               .When([] { return Writing("EXAMPL02.GBR"); }, "third file")
               .Click(rt::Default<layps::POSTGBRE>().F_Cancel);
           rt::TheUser().AnswerBox(6, "Cancel");
         });
         ClickMenu(rt::Default<layps::POSTMAIN>().M_ExeGbr);
       }},
      {"an existing file not replaced",
       [this] {
         layps::OutputSettings().gerber.Overwrt = 0;
         rt::TheUser().AnswerBox(7, "Replace Existing File?");
         Execute();
         layps::OutputSettings().gerber.Overwrt = -1;
       }},
      {"a Gerber file that cannot be written",
       [this] {
         rt::testing::Fixture::FailFileOpen("*EXAMPL29.GBR", 75);
         rt::TheUser().AnswerBox(1, "Can't create/write to file: ");
         Execute();
       }},
      {"a job report that cannot be written",
       [this] {
         rt::testing::Fixture::FailFileOpen("*EXAMPLAW.GJR", 75);
         rt::TheUser().AnswerBox(1, "Can't create/write to file: ");
         Execute();
       }},
      {"an aperture list that cannot be written",
       [this] {
         rt::testing::Fixture::FailFileOpen("*EXAMPLAW.ALS", 75);
         rt::TheUser().AnswerBox(1, "Can't create/write to file: ");
         Execute();
       }},
  };
  for (const Case& c : cases) {
    c.stop();
    rt::detail::ClearInjectedOpenErrors();
    EXPECT_EQ(Folder(out_), earlier) << c.what;
    EXPECT_EQ(LastAction(), "Gerber ASCII Output Cancelled\n'Continue' to start processing") << c.what;
  }
  // The next complete run replaces every file.
  Execute();
  const std::map<std::string, std::string> later = Folder(out_);
  ASSERT_EQ(later.size(), earlier.size());
  for (const char* name : kFiles) EXPECT_NE(later.at(name), earlier.at(name)) << name;
}

TEST_F(ExampleGerber, BadInputWritesNothingOrDeletesTheFile) {
  rt::User& u = rt::TheUser();
  layps::GerberSettings& g = layps::OutputSettings().gerber;
  g.Overwrt = -1;
  // A board of 100 mm does not fit 1.3 in millimetres.
  g.XYcunit = 1;
  g.XYFormB = 1;
  g.XYFormA = 3;
  u.AnswerBox(1, "Range Error - format:");
  Execute();

  // The first file's board outline is out of range: the run stops there.
  EXPECT_FALSE(fs::exists(Out("EXAMPL00.GBR")));
  EXPECT_FALSE(fs::exists(Out("EXAMPL01.GBR")));

  // An aperture table that cannot be read: the loader's message, no file.
  g.OutFormat = 0;
  g.AutoApt = 0;
  layps::OutputSettings().apertureTableName = "NONE";
  u.AnswerBox(1, "NONE.APT");
  Execute();
  EXPECT_TRUE(fs::is_empty(out_));

  // No artworks.
  layps::Artworks().assign(1, layps::ArtworkRecord{});
  u.AnswerBox(1, "No Artwork to Plot");
  Execute();
  EXPECT_TRUE(fs::is_empty(out_));
}

}  // namespace
namespace {

using namespace gerber_test;  // NOLINT(google-build-using-namespace)

// The silkscreen artworks hold the package outlines and the components'
// name texts; the example's components all sit on the component side.
TEST_F(ExampleGerber, SilkscreenHoldsPackageOutlinesAndNames) {
  auto draws = [](const std::string& text) {
    int n = 0;
    for (size_t at = text.find("D01*"); at != std::string::npos; at = text.find("D01*", at + 1)) ++n;
    return n;
  };
  Execute();
  const int top = draws(ReadAll(Out("EXAMPL00.GBR"))), bottom = draws(ReadAll(Out("EXAMPL31.GBR")));
  for (layps::ArtworkRecord& a : layps::Artworks()) a.texts = 0;
  rt::TheUser().AnswerBox(6, "Replace Existing File?", true);
  Execute();
  const int withoutTexts = draws(ReadAll(Out("EXAMPL00.GBR")));
  for (layps::ArtworkRecord& a : layps::Artworks()) a.graphicPrimitives = 0;
  Execute();
  const int outline = draws(ReadAll(Out("EXAMPL00.GBR")));
  EXPECT_EQ(outline, 8);  // the board's four corners, two pieces each
  EXPECT_EQ(bottom, outline);
  EXPECT_GT(withoutTexts, outline);
  EXPECT_EQ(top, withoutTexts);  // the layout has no free texts
}

// The top silkscreen film, as gerbv draws it, holds every package item the
// view draws on that layer (every item but texts, under the component's
// placement): inked at the middle of each line and at the four quadrant
// points of each circle, or a pixel beside them.
TEST_F(ExampleGerber, TheSilkscreenFilmHoldsEveryPackageItemTheViewDraws) {
  if (!HaveGerbv()) GTEST_SKIP() << "gerbv is not installed";
  Execute();
  const rt::gdi::Image film = Render(Out("EXAMPL00.GBR"), rt::testing::Fixture::TempRoot() + "/silk.png");
  constexpr double kUnitsPerPixel = 2540000.0 / 200;
  const auto inked = [&film](double x, double y) {
    const int32_t px = static_cast<int32_t>(x / kUnitsPerPixel + 20),
                  py = film.height - 1 - static_cast<int32_t>(y / kUnitsPerPixel + 20);
    for (int32_t dy = -1; dy <= 1; ++dy)
      for (int32_t dx = -1; dx <= 1; ++dx)
        if ((film.At(px + dx, py + dy) & 0xFFFFFF) != 0) return true;
    return false;
  };
  std::vector<std::string> missing;
  int32_t lines = 0, circles = 0;
  int32_t cursor = OM_GetFirst(DB_LayCompMap());
  for (int32_t c; (c = OM_SearchMask(DB_LayCompMap(), cursor, 0, 0)) != 0;) {
    LayoutComponentRecord comp;
    ASSERT_EQ(L_ReadComponent(c, comp), 1);
    ASSERT_EQ(comp.status & KRN_COMP_SOLDER_SIDE, 0);
    S_SetCompLocation(comp.x, comp.y, comp.rotation, 0);
    const int32_t items = S_SymbolItemArray(comp.packageId);
    for (int32_t i = 1; i <= OA_GetCount(items); ++i) {
      ItemRecord r;
      const int32_t kind = I_ReadItemAbs(OA_Object(items, i), r);
      std::vector<std::pair<double, double>> points;
      if (kind == KRN_ITEM_LINE) {
        ++lines;
        points = {{r.x + r.shape1 / 2.0, r.y + r.shape2 / 2.0}};
      } else if (kind == KRN_ITEM_CIRCLE) {
        ++circles;
        points = {{r.x + r.shape1, r.y}, {r.x - r.shape1, r.y}, {r.x, r.y + r.shape1}, {r.x, r.y - r.shape1}};
      } else {
        EXPECT_EQ(kind, KRN_ITEM_TEXT);
      }
      if (kind != KRN_ITEM_TEXT) {
        EXPECT_EQ(r.layerByte & 31, 0);
      }
      for (const auto& [x, y] : points)
        if (!inked(x, y)) missing.push_back(std::string(comp.name) + " item " + std::to_string(i));
    }
  }
  EXPECT_GT(lines, 100);
  EXPECT_EQ(circles, 3);  // C1 to C3
  EXPECT_EQ(missing, std::vector<std::string>{});
}

// No silkscreen ink on a pad: gerbv's pictures of the top silkscreen and the
// top mask at 400 dots an inch have no pixel lit in both on the board, but
// within 1 mm of its edges, where both films carry the outline's corner marks.
TEST_F(ExampleGerber, TheSilkscreenStaysOffTheMaskOpenings) {
  if (!HaveGerbv()) GTEST_SKIP() << "gerbv is not installed";
  Execute();
  const std::string root = rt::testing::Fixture::TempRoot();
  const rt::gdi::Image silk = Render({Out("EXAMPL00.GBR")}, root + "/silk.png", 400);
  const rt::gdi::Image mask = Render({Out("EXAMPL01.GBR")}, root + "/mask.png", 400);
  ASSERT_EQ(silk.pixels.size(), mask.pixels.size());
  // The board from 1 mm to 99 mm across and 1 mm to 79 mm up, in pixels
  // from gerbv's window 0.1 inch beyond its corner.
  const auto pixel = [](double mm) { return static_cast<int32_t>((mm / 25.4 + 0.1) * 400); };
  int32_t both = 0;
  for (int32_t y = silk.height - pixel(79); y < silk.height - pixel(1); ++y)
    for (int32_t x = pixel(1); x < pixel(99); ++x)
      both += (silk.At(x, y) & 0xFF) > 127 && (mask.At(x, y) & 0xFF) > 127 ? 1 : 0;
  EXPECT_GT(Lit(silk), 10000);
  EXPECT_GT(Lit(mask), 50000);
  EXPECT_EQ(both, 0);
}

// Gerber > Execute(Mech.Plot) with only the solder side on: the "91" file
// with the outline, and its report.
TEST_F(ExampleGerber, MechanicalPlotOfTheSolderSide) {
  auto& sides = layps::MechanicalPlot();
  sides[0].sideOn = 0;
  sides[1] = layps::MechanicalPlotSide{};
  sides[1].sideOn = -1;
  sides[1].boardOutline = -1;
  sides[1].componentOutlines = -1;
  layps::OutputSettings().gerber.Overwrt = -1;
  rt::User& u = rt::TheUser();
  u.OnShown("POSTGBRE", [](rt::Form&) {
    auto& d = rt::Default<layps::POSTGBRE>();
    rt::TheUser().Click(d.F_Continue);
    rt::TheUser().Click(d.F_Return);
  });
  u.ClickMenu(rt::Default<layps::POSTMAIN>().M_ExeGbrMec);
  EXPECT_FALSE(fs::exists(Out("EXAMPL90.GBR")));
  const std::string plot = ReadAll(Out("EXAMPL91.GBR"));
  EXPECT_NE(plot.find("G04 MECHANICAL PLOT: *"), std::string::npos);
  EXPECT_NE(plot.find("M02*"), std::string::npos);
  const std::string report = ReadAll(Out("EXAMPLMK.GJR"));
  EXPECT_NE(report.find("EXAMPL91.GBR - containing Mechanical plot for side: M.Plot S.Side\r\n\r\n"),
            std::string::npos);
  // The board of 100 x 80 mm is the plot's film.
  EXPECT_NE(report.find(" X= 100.0 mm/3.9\"\r\n Y= 80.0 mm/3.1\"\r\n"), std::string::npos) << report;
  if (HaveGerbv()) {
    EXPECT_EQ(Gerbv("-x rs274x -o /dev/null '" + Out("EXAMPL91.GBR") + "'").find("arning"),
              std::string::npos);
  }
}

// A dimension turned upright, made once on each side, on the mechanical
// films of both sides: every stroke of its solder-side texts is the
// component side's stroke reflected in the texts' direction line, the
// texts running upwards on both films. Mirrored once, they read from the
// solder side; twice, or not at all, would leave them as on the component
// side.
TEST_F(ExampleGerber, SolderSideDimensionTextsAreMirroredOnceOnTheFilm) {
  if (!HaveGerbv()) GTEST_SKIP() << "gerbv is not installed";
  auto& main = rt::Default<layps::POSTMAIN>();
  main.EnterEnvironment(3);
  frame::Tables().textSizeTable[17] = {20000, 24000, 2540};  // text size 1
  layps::DimensionSettings& s = layps::OutputSettings().dimension;
  s.DimLineWM = 25400;
  s.DimMTsize = s.DimPTsize = s.DimSTsize = 1;
  s.DimArrow = 0;
  using layps::testing::kMm;
  constexpr int32_t kTextX = 20 * kMm;
  for (const bool solder : {false, true}) {
    if (solder) main.M_LaySold.Click.raise();
    layps::testing::SetLinearDimension();
    layps::DimensionGeometry& g = layps::EditVars().Dimension;
    g.textAngleMilli = 90000;
    g.prefixText = "L=";
    g.suffixText = "MM";
    g.withPrefix = g.withSuffix = -1;
    layps::CreateDimension(1);
  }
  auto& sides = layps::MechanicalPlot();
  for (layps::MechanicalPlotSide& side : sides) {
    side = layps::MechanicalPlotSide{};
    side.sideOn = -1;
    side.dimensions = -1;
  }
  layps::OutputSettings().gerber.Overwrt = -1;
  rt::TheUser().OnShown("POSTGBRE", [](rt::Form&) {
    auto& d = rt::Default<layps::POSTGBRE>();
    rt::TheUser().Click(d.F_Continue);
    rt::TheUser().Click(d.F_Return);
  });
  ClickMenu(main.M_ExeGbrMec);
  // Both films span the same plot extent; the texts' strokes are the
  // draws of their 2,540 pen.
  const double axis = (kTextX - layps::Film().plotLeft) / 2540000.0;
  std::vector<Draw> strokes[2];
  for (const bool solder : {false, true}) {
    const std::string name = solder ? "EXAMPL91.GBR" : "EXAMPL90.GBR";
    const std::string back = rt::testing::Fixture::TempRoot() + "/back_" + name;
    EXPECT_EQ(Gerbv("-x rs274x -o '" + back + "' '" + Out(name) + "'"), "") << name;
    std::vector<Draw> draws;
    ExportedFlashes(ReadAll(back), nullptr, &draws);
    for (const Draw& d : draws)
      if (std::abs(d.size - 0.001) < 1e-6) strokes[solder].push_back(d);
  }
  ASSERT_GT(strokes[0].size(), 30u);
  ASSERT_EQ(strokes[1].size(), strokes[0].size());
  const auto found = [&](const Draw& d, bool reflect) {
    const auto x = [&](double v) { return reflect ? 2 * axis - v : v; };
    return std::any_of(strokes[0].begin(), strokes[0].end(), [&](const Draw& c) {
      const auto near = [](double p, double q) { return std::abs(p - q) < 2e-4; };
      return (near(d.x1, x(c.x1)) && near(d.y1, c.y1) && near(d.x2, x(c.x2)) && near(d.y2, c.y2)) ||
             (near(d.x1, x(c.x2)) && near(d.y1, c.y2) && near(d.x2, x(c.x1)) && near(d.y2, c.y1));
    });
  };
  size_t reflected = 0, unchanged = 0;
  for (const Draw& d : strokes[1]) {
    reflected += found(d, true) ? 1 : 0;
    unchanged += found(d, false) ? 1 : 0;
  }
  EXPECT_EQ(reflected, strokes[1].size());
  EXPECT_LT(unchanged, strokes[1].size() / 4) << "the same strokes as on the component side";
}

// Define Mech.Plot: both sides off disable Execute and the menu's
// Execute(Mech.Plot); widths are typed in the display unit and kept
// within 0 < v <= 2".
TEST_F(ExampleGerber, MechanicalPlotContentsDialog) {
  layps::OutputSettings().dimension.DimUnit = 0;
  auto& w = rt::Default<layps::POSTMAIN>();
  rt::User& u = rt::TheUser();
  u.OnShown("POSTGBRM", [&w](rt::Form& f) {
    auto& d = static_cast<layps::POSTGBRM&>(f);
    rt::User& u = rt::TheUser();
    EXPECT_TRUE(d.F_Exe.Enabled());
    EXPECT_EQ(d.F_Fwidth(0).Text(), "0.0050\"");
    u.Click(d.F_SideONOFF(0));
    EXPECT_EQ(layps::MechanicalPlot()[0].sideOn, 0);
    EXPECT_FALSE(d.F_Exe.Enabled());
    EXPECT_FALSE(w.M_ExeGbrMec.Enabled());
    EXPECT_FALSE(d.F_Cframe(0).Visible());
    u.Click(d.F_SideONOFF(1));
    EXPECT_TRUE(d.F_Exe.Enabled());
    EXPECT_TRUE(w.M_ExeGbrMec.Enabled());
    EXPECT_FALSE(d.F_Hwidth(1).Enabled());
    u.Click(d.F_Holes(1));
    EXPECT_EQ(layps::MechanicalPlot()[1].holeOutlines, 1);
    EXPECT_TRUE(d.F_Hwidth(1).Enabled());
    u.SetText(d.F_Hwidth(1), "0.01\"");
    u.Key(13);
    EXPECT_EQ(layps::MechanicalPlot()[1].holeOutlineWidth, 25400);
    const size_t beeps = u.Beeps().size();
    u.SetText(d.F_Hwidth(1), "3");
    u.Key(13);
    EXPECT_EQ(u.Beeps().size(), beeps + 1);
    EXPECT_EQ(layps::MechanicalPlot()[1].holeOutlineWidth, 25400);
    EXPECT_EQ(d.F_Hwidth(1).Text(), "0.0100\"");
    u.SetText(d.F_Hwidth(1), "0.005\"");
    u.Key(13);
    EXPECT_EQ(layps::MechanicalPlot()[1].holeOutlineWidth, 12700);
    u.Click(d.F_Return);
  });
  try {
    u.ClickMenu(w.M_DefMec);
  } catch (const rt::ScriptFault& f) {
    ADD_FAILURE() << f.Message();
  }
  EXPECT_FALSE(rt::Default<layps::POSTGBRM>().Loaded());
}

// The job report and the aperture list of the example's run, with one file
// per artwork and then, for two rows, two plots in two files and in one.
TEST_F(ExampleGerber, JobReportAndApertureListTexts) {
  layps::OutputSettings().gerber.AptsLst = -1;
  std::string twoFiles;
  rt::User& u = rt::TheUser();
  u.OnShown("POSTGBRE", [&twoFiles](rt::Form&) {
    auto& d = rt::Default<layps::POSTGBRE>();
    rt::TheUser().Click(d.F_Continue);
    d.F_Artwrk.SetTextMatrix(3, 2, "EXAMPL52.GBR");
    d.F_Artwrk.SetTextMatrix(4, 2, d.F_Artwrk.TextMatrix(4, 1));
    const std::string path = rt::testing::Fixture::TempRoot() + "/out/EXAMPLAW.GJR";
    fs::copy_file(path, path + ".one");
    EXPECT_TRUE(layps::WriteGerberJobReport());
    int32_t error = 0;
    layps::GerberRunFiles().Commit(error);
    EXPECT_EQ(error, 0);
    twoFiles = ReadAll(path);
    fs::rename(path + ".one", path);
    rt::TheUser().Click(d.F_Return);
  });
  u.ClickMenu(rt::Default<layps::POSTMAIN>().M_ExeGbr);
  const std::string als = ReadAll(Out("EXAMPLAW.ALS"));
  // Millimetres first; lines, then round pads, then square pads.
  ASSERT_EQ(als.rfind("Apertures used:\r\n", 0), 0u) << als;
  const std::regex row(R"(D\d\d\d?\* ? , \d+\.\d{3}mm , \d+\.\d{4,5}\" , (Line|Rnd\.Pad|Sqr\.Pad)\r\n)");
  std::string kinds;
  size_t at = std::string("Apertures used:\r\n").size();
  for (std::smatch m; at < als.size() && std::regex_search(als.cbegin() + at, als.cend(), m, row,
                                                           std::regex_constants::match_continuous);
       at += m.length())
    kinds += m[1].str()[0];
  EXPECT_EQ(at, als.size()) << als.substr(at);
  EXPECT_TRUE(std::regex_match(kinds, std::regex("L+R+S+"))) << kinds;
  const std::string path = layps::GerberNames().outputDirectory + "EXAMPLAW.GJR";
  const std::string head =
      "GERBER JOB REPORT FILE: " + path +
      "\r\nSend this file to the photplotter house along\r\nwith below listed .GBR files\r\n\r\n"
      "BOARD:EXAMPLE GERBER ASCII Output\r\nOUTPUT FORMAT: RX-274-X\r\n\r\n"
      "CODE: ASCII ABSOLUTE INCH\r\nXYFORMAT:  2. 4 - TRAILING ZEROS OMITTED\r\nSCALE FACTOR:  1\r\n\r\n"
      "Offset: \r\n X= 0.0 mm/0.0\"\r\n Y= 0.0 mm/0.0\"\r\n\r\n"
      "Stepping: \r\n Steps X:  1\r\n Steps Y:  1\r\n\r\n"
      "Step Distance:\r\n X= 0.0 mm/0.0\"\r\n Y= 0.0 mm/0.0\"\r\n\r\n"
      "Required Film Size: \r\n X= 106.4 mm/4.2\"\r\n Y= 86.4 mm/3.4\"\r\n\r\n\r\n" +
      std::string(65, '-') + "\r\nGENERATED GERBER FILES: \r\n\r\n";
  const std::string tail = std::string(65, '-') + "\r\n\r\nAPERTURES USED:\r\n\r\n" +
                           als.substr(std::string("Apertures used:\r\n").size()) +
                           "\r\nAperture List embeded in each GERBER File\r\n";
  auto record = [](const char* file, const char* layer, const char* what = "") {
    return std::string(file) + " - containing artwork of layer: " + layer + what + "\r\n";
  };
  EXPECT_EQ(ReadAll(Out("EXAMPLAW.GJR")),
            head + record("EXAMPL00.GBR", "Top Silk") + "\r\n" + record("EXAMPL01.GBR", "Top Mask") + "\r\n" +
                record("EXAMPL02.GBR", "Component Side") + "\r\n" + record("EXAMPL29.GBR", "Solder Side") +
                "\r\n" + record("EXAMPL30.GBR", "Bottom Mask") + "\r\n" +
                record("EXAMPL31.GBR", "Bottom Silk") + "\r\n" + tail);
  EXPECT_EQ(twoFiles, head + record("EXAMPL00.GBR", "Top Silk") + "\r\n" +
                          record("EXAMPL01.GBR", "Top Mask") + "\r\n" +
                          record("EXAMPL02.GBR", "Component Side", " [Positive Superimposed]") +
                          record("EXAMPL52.GBR", "Component Side", " [Negative Background]") + "\r\n" +
                          record("EXAMPL29.GBR", "Solder Side", " [Mixed Polarity Plot]") + "\r\n" +
                          record("EXAMPL30.GBR", "Bottom Mask") + "\r\n" +
                          record("EXAMPL31.GBR", "Bottom Silk") + "\r\n" + tail);
}

// Define Artworks on the example without its list: layers 0, 2, 29 and 31
// chosen, one of them twice; a double click switches a class; Close stores
// the list in the design.
TEST_F(ExampleGerber, DefineArtworksChoosesLayersOnce) {
  layps::Artworks().assign(1, layps::ArtworkRecord{});
  auto& w = rt::Default<layps::POSTMAIN>();
  rt::User& u = rt::TheUser();
  u.OnShown("POSTGBRA", [](rt::Form& f) {
    auto& d = static_cast<layps::POSTGBRA&>(f);
    rt::User& u = rt::TheUser();
    EXPECT_TRUE(d.F_Exe.Visible());
    for (int32_t layer : {0, 2, 29, 31}) u.Choose(d.F_Layer, layer);
    u.AnswerBox(1, "Already Selected");
    u.Choose(d.F_Layer, 2);
    ASSERT_EQ(layps::ArtworkCount(), 4);
    EXPECT_EQ(u.Boxes().Entries().back().title, "Layer: " + rt::Trim(layps::Artworks()[2].layerName));
    EXPECT_EQ(d.F_Player.Rows(), 6);
    for (int32_t c = 1; c < 12; ++c) {
      const std::string want = c == 1 || c == 2 || c == 4 ? "No " : "Yes";
      EXPECT_EQ(d.F_Player.TextMatrix(3, c), want) << c;
    }
    EXPECT_EQ(d.F_Player.TextMatrix(3, 0),
              layps::Artworks()[2].layerName.substr(0, d.F_Player.TextMatrix(3, 0).size()));
    u.GridDblClick(d.F_Player, 3, 1);
    EXPECT_EQ(layps::Artworks()[2].mirror, -1);
    EXPECT_EQ(d.F_Player.TextMatrix(3, 1), "Yes");
    u.GridDblClick(d.F_Player, 3, 3);
    EXPECT_EQ(d.F_Player.TextMatrix(3, 4), "");
    // Deleting the second artwork moves the third into its place.
    u.GridClick(d.F_Player, 3, 1);
    u.Click(d.F_Delete);
    ASSERT_EQ(layps::ArtworkCount(), 3);
    EXPECT_EQ(layps::Artworks()[2].layer, 29);
    EXPECT_EQ(d.F_Player.Rows(), 5);
    EXPECT_EQ(d.F_Player.TextMatrix(3, 0), rt::Trim(layps::Artworks()[2].layerName));
    u.Click(d.F_Return);
  });
  try {
    u.ClickMenu(w.M_DefArt);
  } catch (const rt::ScriptFault& f) {
    ADD_FAILURE() << f.Message();
  }
  const int32_t stored = OM_FindName(DB_FileMap(), "PLAYER@32");
  ASSERT_GT(stored, 0);
  EXPECT_EQ(F_GetLength(stored), 3 * 458);
  EXPECT_EQ(layps::SelectedArtworkLayer(), 29);
}

}  // namespace
