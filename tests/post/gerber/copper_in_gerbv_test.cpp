// Traces, a corner arc, vias and copper items of the example in gerbv: its
// picture of each copper artwork equals a raster of the same copper taken
// from the design's geometry, within one pixel at edges, with the arc written as
// chords and as one circular block; and on the film that the scale,
// offset, copies and mirror settings make of it. A clearance check's error
// marker is no copper.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <numbers>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "frame/settings.h"
#include "layout/data/board.h"
#include "layout/data/item_groups.h"
#include "layout/data/items.h"
#include "layout/verify/check_markers.h"
#include "platform/kernel.h"
#include "post/services/artworks.h"
#include "post/services/design_context.h"
#include "post/services/output_constants.h"
#include "post/services/output_settings.h"
#include "qrt_paths.h"
#include "tests/post/gerber/example_gerber_fixture.h"
#include "tests/post/gerber/exported_gerber.h"
#include "tests/post/gerbv_picture.h"

namespace {

using namespace gerber_test;  // NOLINT(google-build-using-namespace)

constexpr int32_t kMm = 100000;

// Every artwork plots only the kinds given, and the run overwrites its files.
layps::GerberSettings& PlotOnly(std::initializer_list<int32_t layps::ArtworkRecord::*> kinds) {
  for (layps::ArtworkRecord& a : layps::Artworks()) {
    a.boardOutline = a.pmdPads = a.smdPads = a.viaPads = a.graphicPrimitives = a.copperPlanes = a.texts =
        a.traceSegments = 0;
    for (int32_t layps::ArtworkRecord::*kind : kinds) a.*kind = -1;
  }
  layps::GerberSettings& g = layps::OutputSettings().gerber;
  g.Overwrt = -1;
  return g;
}

// One straight or arc segment of a trace, in database units.
struct Segment {
  double x1, y1, x2, y2, width;
  bool arc = false;
  double cx = 0, cy = 0;  // the arc's centre; it runs counter-clockwise
};

bool Covers(const Segment& s, double x, double y) {
  const double r = s.width / 2;
  if (std::hypot(x - s.x1, y - s.y1) <= r || std::hypot(x - s.x2, y - s.y2) <= r) return true;
  if (s.arc) {
    const double radius = std::hypot(s.x1 - s.cx, s.y1 - s.cy);
    if (std::abs(std::hypot(x - s.cx, y - s.cy) - radius) > r) return false;
    const auto angle = [&s](double px, double py) {
      const double a = std::atan2(py - s.cy, px - s.cx);
      return a < 0 ? a + 2 * std::numbers::pi : a;
    };
    const double a1 = angle(s.x1, s.y1), a = angle(x, y);
    double sweep = angle(s.x2, s.y2) - a1, at = a - a1;
    if (sweep < 0) sweep += 2 * std::numbers::pi;
    if (at < 0) at += 2 * std::numbers::pi;
    return at <= sweep;
  }
  const double dx = s.x2 - s.x1, dy = s.y2 - s.y1;
  const double t = std::clamp(((x - s.x1) * dx + (y - s.y1) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(x - (s.x1 + t * dx), y - (s.y1 + t * dy)) <= r;
}

class CopperInGerbv : public ExampleGerber {
 protected:
  // gerbv's picture of the film in black and white, and beside it the same
  // raster lit where `copper` says the design has copper.
  template <class Copper>
  std::pair<rt::gdi::Image, rt::gdi::Image> FilmAndModel(const std::string& film, Copper copper) const {
    rt::gdi::Image seen = Render(Out(film), rt::testing::Fixture::TempRoot() + "/copper.png");
    for (auto& c : seen.pixels) c = (c & 0xFF) > 127 ? 0xFFFFFF : 0;
    rt::gdi::Image own = seen;
    const layed::BoardFacts& board = layed::Board();
    for (int32_t py = 0; py < own.height; ++py) {
      for (int32_t px = 0; px < own.width; ++px) {
        const double x = (-0.1 + (px + 0.5) / 200.0) * 2540000 + board.boardFrame[0];
        const double y = (-0.1 + (own.height - py - 0.5) / 200.0) * 2540000 + board.boardFrame[1];
        own.pixels[static_cast<size_t>(py) * own.width + px] = copper(x, y) ? 0xFFFFFF : 0;
      }
    }
    return {seen, own};
  }
  // A trace of bend points on `layer`; an arc follows the vertex whose
  // centre is given.
  static void MakeTrace(int32_t layer, int32_t width, const std::vector<std::array<int32_t, 2>>& points,
                        int32_t arcAfter = 0, std::array<int32_t, 2> centre = {}) {
    const int32_t trace = T_CreateTrace(0, 1, 0);
    ASSERT_NE(trace, 0);
    for (size_t i = 0; i < points.size(); ++i) {
      const int32_t bend = T_CreateBendPoint(0, 1, points[i][0], points[i][1]);
      ASSERT_NE(T_InsertRecord(trace, -1, KRN_REC_BEND | 1, bend, layer, width), 0);
      if (static_cast<int32_t>(i) + 1 == arcAfter) {
        const int32_t radius =
            static_cast<int32_t>(std::hypot(points[i][0] - centre[0], points[i][1] - centre[1]));
        ASSERT_NE(T_InsertArcRecord(trace, -1, 0, centre[0] - points[i][0], centre[1] - points[i][1], radius),
                  0);
      }
    }
  }
};

TEST_F(CopperInGerbv, TracesArcsAndViasAsTheDesignHasThem) {
  if (!HaveGerbv()) GTEST_SKIP() << "gerbv is not installed";
  // Top: a straight run, a quarter arc (counter-clockwise about (60, 30) mm)
  // and a diagonal to the via; bottom: from the via, two straight pieces.
  MakeTrace(2, 50000,
            {{20 * kMm, 20 * kMm}, {60 * kMm, 20 * kMm}, {70 * kMm, 30 * kMm}, {50 * kMm, 60 * kMm}}, 2,
            {60 * kMm, 30 * kMm});
  MakeTrace(29, 30000, {{50 * kMm, 60 * kMm}, {20 * kMm, 60 * kMm}, {20 * kMm, 40 * kMm}});
  ASSERT_NE(V_CreateVia(0, 1, 50 * kMm, 60 * kMm, 1, KRN_VIA_THROUGH_MASK), 0);
  const double via = 30000;  // the radius of pad stack 1 on both sides
  const std::vector<Segment> top = {
      {20.0 * kMm, 20.0 * kMm, 60.0 * kMm, 20.0 * kMm, 50000},
      {60.0 * kMm, 20.0 * kMm, 70.0 * kMm, 30.0 * kMm, 50000, true, 60.0 * kMm, 30.0 * kMm},
      {70.0 * kMm, 30.0 * kMm, 50.0 * kMm, 60.0 * kMm, 50000}};
  const std::vector<Segment> bottom = {{50.0 * kMm, 60.0 * kMm, 20.0 * kMm, 60.0 * kMm, 30000},
                                       {20.0 * kMm, 60.0 * kMm, 20.0 * kMm, 40.0 * kMm, 30000}};
  // Only the traces and vias in the copper artworks.
  layps::GerberSettings& g = PlotOnly({&layps::ArtworkRecord::traceSegments, &layps::ArtworkRecord::viaPads});
  for (const int32_t interpolate : {0, -1}) {
    g.Arcinterpolate = interpolate;
    Execute();
    for (const auto& [name, segments] :
         {std::pair{"EXAMPL02.GBR", &top}, std::pair{"EXAMPL29.GBR", &bottom}}) {
      const std::vector<Segment>* drawn = segments;
      const auto [seen, own] = FilmAndModel(name, [&](double x, double y) {
        bool lit = std::hypot(x - 50.0 * kMm, y - 60.0 * kMm) <= via;
        for (const Segment& s : *drawn) lit = lit || Covers(s, x, y);
        return lit;
      });
      EXPECT_GT(Lit(seen), 500) << name;
      EXPECT_EQ(DifferencesOffEdges(own, seen), 0) << name << " circular " << interpolate;
    }
  }
}

// The film of every setting that moves copper: the scale, the offset, the
// copies written out or as a step-and-repeat block, the mirror. The offset
// is a distance on the film, not scaled with the board, whether it is in
// the coordinates or in the offset block. A closed
// trace and no via pads make each copy's first draw start where the copy
// before ended, so a copy must start with its own move. The traces are a
// few pixels wide, so that a stray line is more than an edge.
TEST_F(CopperInGerbv, FilmSettingsPlaceTheCopperWhereGerbvReadsIt) {
  if (!HaveGerbv()) GTEST_SKIP() << "gerbv is not installed";
  MakeTrace(2, 200000,
            {{20 * kMm, 20 * kMm}, {60 * kMm, 20 * kMm}, {70 * kMm, 30 * kMm}, {50 * kMm, 60 * kMm}}, 2,
            {60 * kMm, 30 * kMm});
  MakeTrace(29, 150000,
            {{50 * kMm, 60 * kMm}, {20 * kMm, 60 * kMm}, {20 * kMm, 40 * kMm}, {50 * kMm, 60 * kMm}});
  const std::vector<Segment> top = {
      {20.0 * kMm, 20.0 * kMm, 60.0 * kMm, 20.0 * kMm, 200000},
      {60.0 * kMm, 20.0 * kMm, 70.0 * kMm, 30.0 * kMm, 200000, true, 60.0 * kMm, 30.0 * kMm},
      {70.0 * kMm, 30.0 * kMm, 50.0 * kMm, 60.0 * kMm, 200000}};
  const std::vector<Segment> bottom = {{50.0 * kMm, 60.0 * kMm, 20.0 * kMm, 60.0 * kMm, 150000},
                                       {20.0 * kMm, 60.0 * kMm, 20.0 * kMm, 40.0 * kMm, 150000},
                                       {20.0 * kMm, 40.0 * kMm, 50.0 * kMm, 60.0 * kMm, 150000}};
  layps::GerberSettings& g = PlotOnly({&layps::ArtworkRecord::traceSegments});
  g.Arcinterpolate = -1;
  const layed::BoardFacts& board = layed::Board();
  const double left = board.boardFrame[0], right = board.boardFrame[2], bottomEdge = board.boardFrame[1];
  struct Film {
    const char* what;
    double scale, offsetX, offsetY;  // offsets and distances in mm
    int32_t copiesX, copiesY;
    double distanceX, distanceY;
    bool mirror, embedded;
  };
  const Film films[] = {
      {"scale 1.5", 1.5, 0, 0, 1, 1, 0, 0, false, false},
      {"offset, 2 x 2 copies", 1, 5, 7, 2, 2, 3, 4, false, false},
      {"offset, 2 x 2 copies as a step-and-repeat block", 1, 5, 7, 2, 2, 3, 4, false, true},
      {"scale 1.25, 2 x 1 copies as a step-and-repeat block", 1.25, 0, 0, 2, 1, 3, 0, false, true},
      {"scale 1.5, offset", 1.5, 5, 7, 1, 1, 0, 0, false, false},
      {"scale 1.5, offset in the offset block", 1.5, 5, 7, 1, 1, 0, 0, false, true},
      {"scale 1.5, offset, 2 x 2 copies as a step-and-repeat block", 1.5, 5, 7, 2, 2, 3, 4, false, true},
      {"mirrored", 1, 0, 0, 1, 1, 0, 0, true, false},
  };
  const int dpi = 100;
  for (const Film& f : films) {
    g.XYScale = f.scale;
    g.StepCmdEmbeded = f.embedded ? -1 : 0;
    layps::StepAndRepeat& step = layps::StepRepeat();
    step.offsetX = f.offsetX;
    step.offsetY = f.offsetY;
    step.copiesX = f.copiesX;
    step.copiesY = f.copiesY;
    step.stepX = f.distanceX;
    step.stepY = f.distanceY;
    for (layps::ArtworkRecord& a : layps::Artworks()) a.mirror = f.mirror ? -1 : 0;
    Execute();
    // Each copy's segments where the film has them, in units; widths are
    // not scaled.
    std::vector<Segment> film[2];
    for (int32_t column = 0; column < f.copiesX; ++column) {
      for (int32_t row = 0; row < f.copiesY; ++row) {
        const auto place = [&](double& x, double& y) {
          x = ((f.mirror ? right - x : x - left) + column * (board.boardWidth + f.distanceX * kMm)) *
                  f.scale +
              f.offsetX * kMm;
          y = (y - bottomEdge + row * (board.boardHeight + f.distanceY * kMm)) * f.scale + f.offsetY * kMm;
        };
        for (int side = 0; side < 2; ++side) {
          for (Segment s : side == 0 ? top : bottom) {
            place(s.x1, s.y1);
            place(s.x2, s.y2);
            place(s.cx, s.cy);
            if (f.mirror) {  // the arc runs the other way
              std::swap(s.x1, s.x2);
              std::swap(s.y1, s.y2);
            }
            film[side].push_back(s);
          }
        }
      }
    }
    const double width = ((f.copiesX * 100 + (f.copiesX - 1) * f.distanceX) * f.scale + f.offsetX + 5) / 25.4;
    const double height = ((f.copiesY * 80 + (f.copiesY - 1) * f.distanceY) * f.scale + f.offsetY + 5) / 25.4;
    for (int side = 0; side < 2; ++side) {
      const std::string name = side == 0 ? "EXAMPL02.GBR" : "EXAMPL29.GBR";
      const std::optional<rt::gdi::Image> image =
          layps::testing::GerbvPicture({Out(name)}, dpi, width + 0.1, height + 0.1,
                                       rt::testing::Fixture::TempRoot() + "/film.png", -0.1, -0.1);
      ASSERT_TRUE(image.has_value());
      const layps::testing::PictureComparison c = layps::testing::ComparePicture(
          *image, dpi, [](double, double) { return true; },
          [&](double x, double y) {
            for (const Segment& s : film[side])
              if (Covers(s, (x - 0.1) * 2540000, (y - 0.1) * 2540000)) return true;
            return false;
          });
      EXPECT_GT(c.lit, 100) << f.what << " " << name;
      EXPECT_EQ(c.bad, 0) << f.what << " " << name;
    }
  }
  layps::StepRepeat() = layps::StepAndRepeat{};
  layps::StepRepeat().copiesX = layps::StepRepeat().copiesY = 1;
}

// The copper items of the board, as the Copper mode makes them, on the top
// and the bottom film: a line, an arc, circles drawn and filled,
// rectangles drawn and filled (one turned), each on its own film only.
TEST_F(CopperInGerbv, CopperItemsAsTheDesignHasThem) {
  if (!HaveGerbv()) GTEST_SKIP() << "gerbv is not installed";
  struct Item {
    int32_t kind, x, y, s1, s2, s3, width, rotation;
    bool filled;
  };
  const std::vector<Item> items = {
      {KRN_ITEM_LINE, 20 * kMm, 20 * kMm, 30 * kMm, 10 * kMm, 0, 40000, 0, false},
      {KRN_ITEM_ARC, 60 * kMm, 30 * kMm, 10 * kMm, 300000, 135000, 30000, 0, false},
      {KRN_ITEM_CIRCLE, 30 * kMm, 55 * kMm, 8 * kMm, 0, 0, 25400, 0, false},
      {KRN_ITEM_CIRCLE, 55 * kMm, 60 * kMm, 4 * kMm, 0, 0, 0, 0, true},
      {KRN_ITEM_RECTANGLE, 70 * kMm, 50 * kMm, 15 * kMm, -8 * kMm, 0, 20000, 0, false},
      {KRN_ITEM_RECTANGLE, 75 * kMm, 15 * kMm, 12 * kMm, 6 * kMm, 0, 0, 30000, true},
  };
  const int32_t symbol = layps::SpecialSymbolId(layps::SpecialSymbol::kCopperPour);
  ASSERT_NE(S_Symbol(symbol), 0);
  const std::vector<std::pair<int32_t, const char*>> layers = {{2, "EXAMPL02.GBR"}, {29, "EXAMPL29.GBR"}};
  for (size_t i = 0; i < items.size(); ++i) {
    const Item& it = items[i];
    ItemRecord r;
    r.kind = it.kind;
    r.status = 1;
    r.link = 1;
    r.x = it.x;
    r.y = it.y;
    r.shape1 = it.s1;
    r.shape2 = it.s2;
    r.shape3 = it.s3;
    r.width = it.width;
    r.gap = 20000;
    r.rotation = it.rotation;
    r.style = it.filled ? KRN_ITEM_FILLED : 0;
    r.layerByte = static_cast<uint8_t>(KRN_LAYOUT_LAYER_BYTE + layers[i % 2].first);
    int32_t error = 1, index = 0;
    layed::CreateItemInOwner(error, layed::kOwnerSymbol, symbol, r, "", index);
    ASSERT_EQ(error, 0);
  }
  PlotOnly({&layps::ArtworkRecord::copperPlanes});
  const auto covers = [](const Item& it, double x, double y) {
    const double r = it.width / 2.0;
    const auto side = [&](double x1, double y1, double x2, double y2) {
      return Covers({x1, y1, x2, y2, 1.0 * it.width}, x, y);
    };
    switch (it.kind) {
      case KRN_ITEM_LINE: return side(it.x, it.y, it.x + it.s1, it.y + it.s2);
      case KRN_ITEM_ARC: {
        const double a1 = it.s2 / 1000.0 * std::numbers::pi / 180,
                     a2 = a1 + it.s3 / 1000.0 * std::numbers::pi / 180;
        return Covers({it.x + it.s1 * std::cos(a1), it.y + it.s1 * std::sin(a1), it.x + it.s1 * std::cos(a2),
                       it.y + it.s1 * std::sin(a2), 1.0 * it.width, true, 1.0 * it.x, 1.0 * it.y},
                      x, y);
      }
      case KRN_ITEM_CIRCLE: {
        const double d = std::hypot(x - it.x, y - it.y);
        return it.filled ? d <= it.s1 : std::abs(d - it.s1) <= r;
      }
      case KRN_ITEM_RECTANGLE: {
        // Along the rectangle's own axes from its corner.
        const double a = it.rotation / 1000.0 * std::numbers::pi / 180;
        const double u = (x - it.x) * std::cos(a) + (y - it.y) * std::sin(a);
        const double v = -(x - it.x) * std::sin(a) + (y - it.y) * std::cos(a);
        if (it.filled)
          return u >= std::min(0, it.s1) && u <= std::max(0, it.s1) && v >= std::min(0, it.s2) &&
                 v <= std::max(0, it.s2);
        return side(it.x, it.y, it.x + it.s1, it.y) || side(it.x + it.s1, it.y, it.x + it.s1, it.y + it.s2) ||
               side(it.x + it.s1, it.y + it.s2, it.x, it.y + it.s2) || side(it.x, it.y + it.s2, it.x, it.y);
      }
      default: return false;
    }
  };
  Execute();
  for (size_t side = 0; side < layers.size(); ++side) {
    const auto [seen, own] = FilmAndModel(layers[side].second, [&](double x, double y) {
      for (size_t i = side; i < items.size(); i += layers.size())
        if (covers(items[i], x, y)) return true;
      return false;
    });
    EXPECT_GT(Lit(seen), 500) << layers[side].second;
    EXPECT_EQ(DifferencesOffEdges(own, seen), 0) << layers[side].second;
  }
}

// An error marker that the clearance check left on layer 2 is a note on
// the layout, not copper: the texts' film of the layer is the same with it
// and without it.
TEST_F(CopperInGerbv, AClearanceMarkerIsNoCopper) {
  PlotOnly({&layps::ArtworkRecord::texts});
  ItemRecord r;
  r.kind = KRN_ITEM_TEXT;
  r.status = layed::kMarkerAttributes;
  r.link = 5;
  r.x = r.y = 40 * kMm;
  r.layerByte = KRN_LAYOUT_LAYER_BYTE + 2;
  r.width = 1;
  r.shape1 = r.shape2 = 2 * kMm;
  int32_t error = 1, index = 0;
  layed::CreateItemInOwner(error, layed::kOwnerLayoutTexts, 0, r, "\fErr 5", index);
  ASSERT_EQ(error, 0);
  Execute();
  const std::string marked = ReadAll(Out("EXAMPL02.GBR"));
  ASSERT_FALSE(marked.empty());
  layed::DeleteMarkedItems(layed::kOwnerLayoutTexts, 0, layed::kMarkerMask);
  Execute();
  EXPECT_EQ(marked, ReadAll(Out("EXAMPL02.GBR")));
}

// A copper arc whose sweep is beyond a full turn, as only a damaged or
// foreign design holds it: the film is the whole ring the views show,
// written as chords and as one circular block.
TEST_F(CopperInGerbv, AnArcBeyondAFullTurnIsTheWholeRing) {
  if (!HaveGerbv()) GTEST_SKIP() << "gerbv is not installed";
  ItemRecord r;
  r.kind = KRN_ITEM_ARC;
  r.status = 1;
  r.link = 1;
  r.x = 50 * kMm;
  r.y = 40 * kMm;
  r.shape1 = 15 * kMm;
  r.shape2 = 30000;
  r.shape3 = 500000;
  r.width = 100000;
  r.layerByte = static_cast<uint8_t>(KRN_LAYOUT_LAYER_BYTE + 2);
  int32_t error = 1, index = 0;
  layed::CreateItemInOwner(error, layed::kOwnerSymbol,
                           layps::SpecialSymbolId(layps::SpecialSymbol::kCopperPour), r, "", index);
  ASSERT_EQ(error, 0);
  layps::GerberSettings& g = PlotOnly({&layps::ArtworkRecord::copperPlanes});
  for (const int32_t interpolate : {0, -1}) {
    g.Arcinterpolate = interpolate;
    Execute();
    const auto [seen, own] = FilmAndModel("EXAMPL02.GBR", [&](double x, double y) {
      return std::abs(std::hypot(x - r.x, y - r.y) - r.shape1) <= r.width / 2.0;
    });
    EXPECT_GT(Lit(seen), 500);
    EXPECT_EQ(DifferencesOffEdges(own, seen), 0) << "circular " << interpolate;
  }
}

// A width that the photoplotter's table holds for flashes only is drawn as
// a width it lacks: from narrower lines, never with a wider aperture, which
// would put copper beside the trace. An RS-274-D run with the example's
// table, its 0.7 mm aperture taken off lines; gerbv reads the film with the
// format and apertures of that table.
TEST_F(CopperInGerbv, AWidthTheTableFlashesOnlyIsDrawnFromNarrowerLines) {
  if (!HaveGerbv()) GTEST_SKIP() << "gerbv is not installed";
  const std::string system = rt::testing::Fixture::TempRoot() + "/system";
  fs::create_directories(system);
  frame::Settings().sysDir = system;
  std::string table = ReadAll(QRT_SOURCE_DIR "/examples/program/EXAMPLE.APT");
  const size_t at = table.find("\n70000,40,40,41\r");
  ASSERT_NE(at, std::string::npos);
  table.replace(at + 1, 14, "70000,0,40,41");
  std::ofstream(system + "/EXAMPLE.APT", std::ios::binary) << table;
  std::string declared = "%FSTAX24Y24*%\r\n%MOIN*%\r\n";
  std::set<int32_t> defined;
  std::istringstream rows(table);
  for (std::string row; std::getline(rows, row) && row[0] != '"';) {
    int32_t size = 0, line = 0, round = 0, square = 0;
    ASSERT_EQ(std::sscanf(row.c_str(), "%d,%d,%d,%d", &size, &line, &round, &square), 4) << row;
    const std::string inches = std::to_string(size / 2540000.0);
    for (const int32_t circle : {line, round})
      if (circle != 0 && defined.insert(circle).second)
        declared += "%ADD" + std::to_string(circle) + "C," + inches + "*%\r\n";
    if (square != 0 && defined.insert(square).second)
      declared += "%ADD" + std::to_string(square) + "R," + inches + "X" + inches + "*%\r\n";
  }
  MakeTrace(2, 70000,
            {{20 * kMm, 20 * kMm}, {60 * kMm, 20 * kMm}, {70 * kMm, 30 * kMm}, {70 * kMm, 50 * kMm}}, 2,
            {60 * kMm, 30 * kMm});
  const std::vector<Segment> trace = {
      {20.0 * kMm, 20.0 * kMm, 60.0 * kMm, 20.0 * kMm, 70000},
      {60.0 * kMm, 20.0 * kMm, 70.0 * kMm, 30.0 * kMm, 70000, true, 60.0 * kMm, 30.0 * kMm},
      {70.0 * kMm, 30.0 * kMm, 70.0 * kMm, 50.0 * kMm, 70000}};
  layps::GerberSettings& g = PlotOnly({&layps::ArtworkRecord::traceSegments});
  g.OutFormat = 0;
  g.AutoApt = 0;
  for (const int32_t interpolate : {0, -1}) {
    g.Arcinterpolate = interpolate;
    Execute();
    ASSERT_EQ(LastAction(), "GERBER ASCII Output Completed");
    std::ofstream(Out("DECLARED.GBR"), std::ios::binary) << declared << ReadAll(Out("EXAMPL02.GBR"));
    const auto [seen, own] = FilmAndModel("DECLARED.GBR", [&](double x, double y) {
      return std::any_of(trace.begin(), trace.end(), [&](const Segment& s) { return Covers(s, x, y); });
    });
    EXPECT_GT(Lit(seen), 500);
    EXPECT_EQ(DifferencesOffEdges(own, seen), 0) << "circular " << interpolate;
  }
}

// The board outline goes onto an RS-274-X film with its own width: the
// table the run makes from the design holds it as a line aperture. gerbv
// reads every side of the outline drawn with the design's 0.3 mm, within
// the four decimals of an inch the aperture is written with.
TEST_F(CopperInGerbv, TheBoardOutlineIsDrawnWithItsOwnWidth) {
  if (!HaveGerbv()) GTEST_SKIP() << "gerbv is not installed";
  TraceRecord outline;
  ASSERT_NE(T_ReadTrace(-1, outline), 0);
  for (int32_t k = 1; k <= outline.recordCount; ++k) ASSERT_NE(T_ChangeRecordWidth(-1, k, 30000), 0);
  layps::GerberSettings& g = PlotOnly({&layps::ArtworkRecord::boardOutline});
  ASSERT_EQ(g.OutFormat, 1);
  for (layps::ArtworkRecord& a : layps::Artworks()) a.fullBoardOutline = -1;
  Execute();
  ASSERT_EQ(LastAction(), "GERBER ASCII Output Completed");
  const std::string exported = rt::testing::Fixture::TempRoot() + "/outline.gbr";
  EXPECT_EQ(Gerbv("-x rs274x -o '" + exported + "' '" + Out("EXAMPL02.GBR") + "'").find("arning"),
            std::string::npos);
  std::vector<Draw> draws;
  ExportedFlashes(ReadAll(exported), nullptr, &draws);
  EXPECT_GE(draws.size(), 4u);
  for (const Draw& d : draws) EXPECT_NEAR(d.size, 30000 / 2540000.0, 0.00005) << d.x1 << " " << d.y1;
}

}  // namespace
