// The CAM extras in Gerber on the example with artworks on layers 2, 3
// and 29, the record set by the dialog's Default: gerbv reads every file
// without a word; the coupons' pads and squares and the locating-pin
// targets are flashes at their places on the film, moved by the film
// margins; each copper layer gets a negative file with its frame (the
// venting hatch inside the ring on the inner layer), or, as one image, the
// frame's dark and clear layers before the items.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "layout/data/board.h"
#include "platform/kernel.h"
#include "platform/runtime/forms/project.h"
#include "platform/runtime/user/user.h"
#include "post/drill/cam_extras.h"
#include "post/drill/drill_database.h"
#include "post/drill/postcamp.h"
#include "post/drill/postdrle.h"
#include "post/drill/target_holes.h"
#include "post/services/artworks.h"
#include "post/services/output_constants.h"
#include "post/services/output_settings.h"
#include "post/window/postmain.h"
#include "tests/post/drill/gerbv_check.h"
#include "tests/post/gerber/example_gerber_fixture.h"
#include "tests/post/gerber/exported_gerber.h"
#include "tests/post/gerbv_picture.h"
#include "tests/post/pour_area.h"
#include "tests/post/units_per_inch.h"

namespace {

using namespace gerber_test;  // NOLINT(google-build-using-namespace)
using layps::CamPoint;

class CamExtrasGerber : public ExampleGerber {
 protected:
  void SetUp() override {
    ExampleGerber::SetUp();
    std::vector<layps::ArtworkRecord>& list = layps::Artworks();
    list.assign(1, layps::ArtworkRecord{});
    list.push_back(layps::NewArtwork(2, "Top"));
    list.push_back(layps::NewArtwork(3, "Inner 1"));
    list.push_back(layps::NewArtwork(29, "Bottom"));
    rt::TheUser().OnShown("POSTCAMP", [](rt::Form&) {
      auto& d = rt::Default<layps::POSTCAMP>();
      rt::TheUser().Click(d.F_Default);
      rt::TheUser().Click(d.F_Accept);
    });
    ClickMenu(rt::Default<layps::POSTMAIN>().M_Targets);
    ASSERT_EQ(layps::CamExtras().record.CouponFlags, 7);
    layps::OutputSettings().gerber.OutFormat = 1;
  }
  // The stepping is the process's: given back for the tests after.
  void TearDown() override {
    layps::StepRepeat() = stepping_;
    ExampleGerber::TearDown();
  }
  // The panel the extras lie around, and where a board point lands on the
  // film in inches.
  void TakeFilm() {
    panel_ = layps::StepCopyPanel();
    layps::Extent extent;
    layps::GetCamExtrasExtent(extent, left_, bottom_, layps::CamExtras().record, panel_.w, panel_.h,
                              panel_.xmin, panel_.ymin, panel_.xmax, panel_.ymax);
    ASSERT_GT(left_, 0);
    ASSERT_GT(bottom_, 0);
  }
  std::pair<double, double> OnFilm(double x, double y) const {
    const layps::StepAndRepeat& s = layps::StepRepeat();
    return {(x - panel_.xmin + left_ + s.offsetXUnits) / kUnitsPerInch,
            (y - panel_.ymin + bottom_ + s.offsetYUnits) / kUnitsPerInch};
  }
  std::string Export(const std::string& name) const {
    const std::string back = rt::testing::Fixture::TempRoot() + "/back_" + name;
    EXPECT_EQ(Gerbv("-x rs274x -o '" + back + "' '" + Out(name) + "'"), "") << name;
    return ReadAll(back);
  }

  layps::StepPanel panel_;
  int32_t left_ = 0, bottom_ = 0;
  const layps::StepAndRepeat stepping_ = layps::StepRepeat();
};

TEST_F(CamExtrasGerber, SeparateFilesCarryTheExtrasAtTheirPlaces) {
  Execute();
  ASSERT_EQ(LastAction(), "GERBER ASCII Output Completed");
  TakeFilm();
  for (const char* name :
       {"EXAMPL02.GBR", "EXAMPL52.GBR", "EXAMPL03.GBR", "EXAMPL53.GBR", "EXAMPL29.GBR", "EXAMPL79.GBR"}) {
    const std::string text = ReadAll(Out(name));
    ASSERT_FALSE(text.empty()) << name;
    EXPECT_EQ(text.find("%IPNEG*%") != std::string::npos, name[6] != '0' && name[6] != '2') << name;
  }
  if (!HaveGerbv()) GTEST_SKIP() << "gerbv is not installed";
  for (const char* name : {"EXAMPL29.GBR", "EXAMPL79.GBR"}) Export(name);

  // The top copper: every square of coupon G, every pad of the coupons AB
  // and E and the centre of every locating-pin target is a flash.
  const layps::CamExtrasRecord& r = layps::CamExtras().record;
  const layps::StepPanel& p = panel_;
  struct Wanted {
    CamPoint at;
    int32_t size;
    bool square;
  };
  std::vector<Wanted> wanted;
  const layps::Extent g = layps::CouponG(r, p.w, p.h, p.xmin, p.ymin, p.xmax, p.ymax);
  for (int32_t i = 0; i < 5; ++i) {
    for (int32_t j = 0; j < 10; ++j) {
      const CamPoint c{g.xmin + 127000 + 254000 * j, g.ymin + 254000 + 254000 * i};
      wanted.push_back({c, 127000, true});
      wanted.push_back({{c.x + 127000, c.y - 127000}, 127000, true});
    }
  }
  const int32_t pad = layps::CamExtras().CouponPadSize;
  for (const auto& [body, top] :
       {std::pair{layps::CouponABLeft(r, p.w, p.h, p.xmin, p.ymin, p.xmax, p.ymax), false},
        std::pair{layps::CouponABTop(r, p.w, p.h, p.xmin, p.ymin, p.xmax, p.ymax), true}})
    for (const CamPoint& c : layps::CouponABPads(body, top)) wanted.push_back({c, pad, false});
  const std::vector<CamPoint> e =
      layps::CouponEPads(layps::CouponE(r, p.w, p.h, p.xmin, p.ymin, p.xmax, p.ymax));
  EXPECT_EQ(e.size(), 6u) << "a pair for each copper artwork";
  for (const CamPoint& c : e) wanted.push_back({c, 150000, false});
  for (const CamPoint& c : layps::PunchHolePlaces(r, p.w, p.h, p.xmin, p.ymin, p.xmax, p.ymax))
    wanted.push_back({c, 50000, false});
  EXPECT_EQ(wanted.size(), 100u + 36 + 6 + 6);
  const std::vector<Flash> flashes = ExportedFlashes(Export("EXAMPL02.GBR"));
  for (const Wanted& w : wanted) {
    const auto [x, y] = OnFilm(w.at.x, w.at.y);
    const bool found = std::any_of(flashes.begin(), flashes.end(), [&](const Flash& f) {
      return std::abs(f.x - x) < 6e-5 && std::abs(f.y - y) < 6e-5 &&
             std::abs(f.size - w.size / kUnitsPerInch) < 1e-4 && f.square == w.square;
    });
    EXPECT_TRUE(found) << w.at.x << ", " << w.at.y << " size " << w.size;
  }

  // The inner layer's negative file: the hatch lies in the ring between
  // the borders' centre lines; the outer layer's has no hatch.
  auto hatch = [this](const std::string& name) {
    std::vector<Draw> draws, diagonal;
    ExportedFlashes(Export(name), nullptr, &draws);
    for (const Draw& d : draws) {
      const double dx = d.x2 - d.x1, dy = d.y2 - d.y1;
      if (std::abs(d.size - 100000 / kUnitsPerInch) < 1e-4 && dx != 0 &&
          std::abs(std::abs(dx) - std::abs(dy)) < 2e-4)
        diagonal.push_back(d);
    }
    return diagonal;
  };
  const std::vector<Draw> lines = hatch("EXAMPL53.GBR");
  EXPECT_GT(lines.size(), 20u);
  const auto [outerX1, outerY1] = OnFilm(p.xmin - 2475000.0, p.ymin - 2475000.0);
  const auto [outerX2, outerY2] = OnFilm(p.xmax + 2475000.0, p.ymax + 2475000.0);
  const auto [innerX1, innerY1] = OnFilm(p.xmin - 125000.0, p.ymin - 125000.0);
  const auto [innerX2, innerY2] = OnFilm(p.xmax + 125000.0, p.ymax + 125000.0);
  constexpr double kTolerance = 1e-4;
  for (const Draw& d : lines) {
    for (const auto& [x, y] : {std::pair{d.x1, d.y1}, std::pair{d.x2, d.y2}}) {
      const bool inOuter = x > outerX1 - kTolerance && x < outerX2 + kTolerance && y > outerY1 - kTolerance &&
                           y < outerY2 + kTolerance;
      const bool inInner = x > innerX1 + kTolerance && x < innerX2 - kTolerance && y > innerY1 + kTolerance &&
                           y < innerY2 - kTolerance;
      EXPECT_TRUE(inOuter && !inInner) << x << ", " << y;
    }
  }
  EXPECT_TRUE(hatch("EXAMPL52.GBR").empty());
}

// A mirrored film is the film turned over: the extras lie wider on one
// side of the board than on the other, and the mirrored film still spans
// the film from its origin, each flash at the film's width less its place
// on the film that is not mirrored.
TEST_F(CamExtrasGerber, AMirroredFilmIsTheFilmTurnedOver) {
  if (!HaveGerbv()) GTEST_SKIP() << "gerbv is not installed";
  layps::OutputSettings().gerber.Overwrt = -1;
  // Without the frame round the panel the coupons set the film's margins.
  layps::CamExtras().record.AreaFlags = 0;
  Execute();
  ASSERT_EQ(LastAction(), "GERBER ASCII Output Completed");
  TakeFilm();
  layps::Extent extent;
  int32_t left = 0, bottom = 0;
  layps::GetCamExtrasExtent(extent, left, bottom, layps::CamExtras().record, panel_.w, panel_.h, panel_.xmin,
                            panel_.ymin, panel_.xmax, panel_.ymax);
  ASSERT_NE(left, extent.xmax - panel_.xmax) << "the extras as wide on both sides";
  const double width = (static_cast<double>(extent.xmax) - extent.xmin) / kUnitsPerInch;
  for (const char* name : {"EXAMPL02.GBR", "EXAMPL29.GBR"}) {
    SCOPED_TRACE(name);
    const std::vector<Flash> plain = ExportedFlashes(Export(name));
    for (layps::ArtworkRecord& a : layps::Artworks()) a.mirror = -1;
    Execute();
    const std::vector<Flash> mirrored = ExportedFlashes(Export(name));
    for (layps::ArtworkRecord& a : layps::Artworks()) a.mirror = 0;
    Execute();
    EXPECT_GT(plain.size(), 100u);
    EXPECT_EQ(mirrored.size(), plain.size());
    int missing = 0;
    for (const Flash& f : plain) {
      missing += std::none_of(mirrored.begin(), mirrored.end(), [&](const Flash& m) {
        return std::abs(m.x - (width - f.x)) < 2e-4 && std::abs(m.y - f.y) < 2e-4 &&
               std::abs(m.size - f.size) < 1e-5 && m.square == f.square;
      });
    }
    EXPECT_EQ(missing, 0);
  }
}

// A frame on the outer layers only, or on the inner ones only: a layer the
// frame is not drawn on gets no negative file, and gerbv's picture of all
// its films shows no copper in the band around the board.
TEST_F(CamExtrasGerber, ALayerWithoutTheFrameStaysClearAroundTheBoard) {
  struct Case {
    int32_t areaFlags;
    const char* framed;    // the negative file of the layer with the frame
    const char* unframed;  // the layer without it
    const char* negative;  // the negative file that layer must not get
  };
  for (const Case c : {Case{2, "EXAMPL53.GBR", "EXAMPL02.GBR", "EXAMPL52.GBR"},
                       Case{1, "EXAMPL52.GBR", "EXAMPL03.GBR", "EXAMPL53.GBR"}}) {
    for (const auto& file : fs::directory_iterator(Out(""))) fs::remove(file.path());
    layps::CamExtras().record.AreaFlags = c.areaFlags;
    Execute();
    ASSERT_EQ(LastAction(), "GERBER ASCII Output Completed");
    EXPECT_TRUE(fs::exists(Out(c.framed))) << c.areaFlags;
    if (!HaveGerbv()) GTEST_SKIP() << "gerbv is not installed";
    TakeFilm();
    // The middle of the left band, level with the board's middle.
    const auto [x, y] = OnFilm(panel_.xmin - 100000 - 1200000.0, (panel_.ymin + panel_.ymax) / 2.0);
    std::vector<std::string> films = {Out(c.unframed)};
    if (fs::exists(Out(c.negative))) films.push_back(Out(c.negative));
    constexpr double kDpi = 100;
    const std::optional<rt::gdi::Image> image = layps::testing::GerbvPicture(
        films, kDpi, 0.2, 0.2, rt::testing::Fixture::TempRoot() + "/band.png", x - 0.1, y - 0.1);
    ASSERT_TRUE(image.has_value());
    int lit = 0;
    for (const uint32_t p : image->pixels) lit += (p & 0xFF) > 128 ? 1 : 0;
    EXPECT_EQ(lit, 0) << c.unframed << " with area flags " << c.areaFlags;
  }
}

// A design may hold a record the dialog never stores (another program's,
// or damaged): here a frame gap of -3 mm. Opened again, the gap is taken as
// the dialog shows it, 1 mm: the top copper film stays clear between the
// board and the thieving frame, where the gap as stored put the frame 3 mm
// over the board's edge.
TEST_F(CamExtrasGerber, ANegativeFrameGapIsTakenAsTheDialogShowsIt) {
  layps::CamExtrasRecord stored = layps::CamExtras().record;
  stored.AreaGap = -300000;
  layps::WriteCamExtrasRecord(stored);
  std::string host = "HOST", update = "QRTLAYPS,UP";
  cls_->NotifyMe(host, update);
  Execute();
  ASSERT_EQ(LastAction(), "GERBER ASCII Output Completed");
  if (!HaveGerbv()) GTEST_SKIP() << "gerbv is not installed";
  TakeFilm();
  // 0.1 to 0.9 mm left of the board, level with its middle.
  const auto [x, y] = OnFilm(panel_.xmin - 90000.0, (panel_.ymin + panel_.ymax) / 2.0 - 40000);
  const std::optional<rt::gdi::Image> image = layps::testing::GerbvPicture(
      {Out("EXAMPL02.GBR"), Out("EXAMPL52.GBR")}, 2540, 80000 / kUnitsPerInch, 80000 / kUnitsPerInch,
      rt::testing::Fixture::TempRoot() + "/gap.png", x, y);
  ASSERT_TRUE(image.has_value());
  int lit = 0;
  for (const uint32_t p : image->pixels) lit += (p & 0xFF) > 128 ? 1 : 0;
  EXPECT_EQ(lit, 0) << "of " << image->pixels.size();
}

TEST_F(CamExtrasGerber, OneImageLayersTheFrameBeforeTheItems) {
  layps::OutputSettings().gerber.PosNegSingle = -1;
  Execute();
  ASSERT_EQ(LastAction(), "GERBER ASCII Output Completed");
  for (const char* name : {"EXAMPL52.GBR", "EXAMPL53.GBR", "EXAMPL79.GBR"})
    EXPECT_FALSE(fs::exists(Out(name))) << name;
  const std::string inner = ReadAll(Out("EXAMPL03.GBR"));
  size_t at = 0;
  for (const char* layer : {"%LNLLAYER3VENTBKGD*%\r\n%LPD*%", "%LNLLAYER3VENTRLVC*%\r\n%LPC*%",
                            "%LNLLAYER3TRGCPND*%\r\n%LPD*%", "%LNLLAYER3CFILLD*%\r\n%LPD*%"}) {
    const size_t next = inner.find(layer, at);
    ASSERT_NE(next, std::string::npos) << layer;
    at = next;
  }
  if (!HaveGerbv()) GTEST_SKIP() << "gerbv is not installed";
  for (const char* name : {"EXAMPL02.GBR", "EXAMPL29.GBR"}) Export(name);
  // The frame's four bands, each a region of its rectangle on the film.
  TakeFilm();
  std::vector<Box> regions;
  ExportedFlashes(Export("EXAMPL03.GBR"), &regions);
  const layps::StepPanel& p = panel_;
  const double out = 2500000, gap = 100000;
  const double bands[4][4] = {{p.xmin - out, p.ymin - out, p.xmin - gap, p.ymax + gap},
                              {p.xmin - out, p.ymax + gap, p.xmax + gap, p.ymax + out},
                              {p.xmax + gap, p.ymin - gap, p.xmax + out, p.ymax + out},
                              {p.xmin - gap, p.ymin - out, p.xmax + out, p.ymin - gap}};
  for (const auto& band : bands) {
    const auto [x0, y0] = OnFilm(band[0], band[1]);
    const auto [x1, y1] = OnFilm(band[2], band[3]);
    const bool found = std::any_of(regions.begin(), regions.end(), [&](const Box& b) {
      return std::abs(b.x0 - x0) < 6e-5 && std::abs(b.y0 - y0) < 6e-5 && std::abs(b.x1 - x1) < 6e-5 &&
             std::abs(b.y1 - y1) < 6e-5;
    });
    EXPECT_TRUE(found) << band[0] << ", " << band[1] << " - " << band[2] << ", " << band[3];
  }
}

// A poured layer that the frame is not drawn on (GND poured on the bottom,
// the venting frame on the inner layer only): its negative and positive
// films show the extras around the panel as the layer's film without the
// pour does. The negative film was copper all around the panel, the
// coupons' and targets' features cut out of it, so every coupon pad of the
// layer was shorted to that copper.
TEST_F(CamExtrasGerber, APouredLayerWithoutTheFrameShowsTheExtrasAsWithoutThePour) {
  if (!HaveGerbv()) GTEST_SKIP() << "gerbv is not installed";
  layps::OutputSettings().gerber.Overwrt = -1;
  layps::CamExtras().record.AreaFlags = 2;
  // The whole film at 50 dpi, the panel and a pixel round it left dark.
  constexpr double kDpi = 50;
  const auto picture = [&](const std::vector<std::string>& films) {
    Execute();
    EXPECT_EQ(LastAction(), "GERBER ASCII Output Completed");
    TakeFilm();
    layps::Extent e;
    layps::GetCamExtrasExtent(e, left_, bottom_, layps::CamExtras().record, panel_.w, panel_.h, panel_.xmin,
                              panel_.ymin, panel_.xmax, panel_.ymax);
    const double width = (static_cast<double>(e.xmax) - e.xmin) / kUnitsPerInch;
    const double height = (static_cast<double>(e.ymax) - e.ymin) / kUnitsPerInch;
    std::vector<std::string> paths;
    for (const std::string& f : films) paths.push_back(Out(f));
    std::optional<rt::gdi::Image> image = layps::testing::GerbvPicture(
        paths, kDpi, width, height, rt::testing::Fixture::TempRoot() + "/film.png");
    EXPECT_TRUE(image.has_value());
    if (!image) return rt::gdi::Image{};
    const auto [x0, y0] = OnFilm(panel_.xmin, panel_.ymin);
    const auto [x1, y1] = OnFilm(panel_.xmax, panel_.ymax);
    for (int32_t y = 0; y < image->height; ++y) {
      for (int32_t x = 0; x < image->width; ++x) {
        const double fx = (x + 0.5) / kDpi, fy = (image->height - y - 0.5) / kDpi;
        const bool panel =
            fx > x0 - 2 / kDpi && fx < x1 + 2 / kDpi && fy > y0 - 2 / kDpi && fy < y1 + 2 / kDpi;
        uint32_t& p = image->pixels[static_cast<size_t>(y) * image->width + x];
        p = !panel && (p & 0xFF) > 128 ? 0xFFFFFF : 0;
      }
    }
    return *image;
  };
  const rt::gdi::Image plain = picture({"EXAMPL29.GBR"});
  EXPECT_GT(gerber_test::Lit(plain), 500) << "the extras on the bottom film";

  layed::UpdateBoardFrame();
  const layed::BoardFacts& b = layed::Board();
  const double x0 = b.boardFrame[0] + 200000.0, y0 = b.boardFrame[1] + 200000.0;
  const double x1 = b.boardFrame[2] - 200000.0, y1 = b.boardFrame[3] - 200000.0;
  layps::testing::AddPourArea(OM_FindName(DB_NetMap(), "GND"), 29, {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}});
  for (layps::ArtworkRecord& a : layps::Artworks()) {
    if (a.layer == 29) a.copperPourAreas = -1;
    layps::SyncReferenceNets(layps::SpecialSymbolId(layps::SpecialSymbol::kCopperPour), a);
  }
  const rt::gdi::Image poured = picture({"EXAMPL79.GBR", "EXAMPL29.GBR"});
  EXPECT_EQ(DifferencesOffEdges(plain, poured), 0);
}

// A 2 x 2 panel with an output offset: every hole of the NC-drill file,
// the boards' and the extras' (placed by the film margins of the extras),
// lands on its pad in both outer copper films, as gerbv reads them.
TEST_F(CamExtrasGerber, DrilledHolesLandOnTheirPadsInAStepPanel) {
  layps::StepAndRepeat& step = layps::StepRepeat();
  step.copiesX = step.copiesY = 2;
  step.stepX = 5;
  step.stepY = 7;
  step.offsetX = 3;
  step.offsetY = 4;
  Execute();
  ASSERT_EQ(LastAction(), "GERBER ASCII Output Completed");
  rt::TheUser().OnShown("POSTDRLE", [](rt::Form& f) {
    auto& d = static_cast<layps::POSTDRLE&>(f);
    rt::TheUser().AnswerFileDefault();
    rt::TheUser().Click(d.F_Continue);
    EXPECT_EQ(d.F_Action.Caption(), "NC-Drill Output Completed");
    rt::TheUser().Click(d.F_Return);
  });
  ClickMenu(rt::Default<layps::POSTMAIN>().M_ExeDrl);
  if (!HaveGerbv()) GTEST_SKIP() << "gerbv is not installed";
  const std::vector<layps::testing::DrillHit> holes =
      layps::testing::GerbvDrillExport(Out("EXAMPLE.NCD"), out_);
  const layps::NcDrillDatabase& db = layps::DrillDatabase();
  ASSERT_GT(db.onceCount, 36);
  EXPECT_EQ(holes.size(), static_cast<size_t>(db.repeatedCount * 4 + db.onceCount));
  double width = 0, height = 0;
  for (const layps::testing::DrillHit& h : holes) {
    width = std::max(width, h.x + 0.2);
    height = std::max(height, h.y + 0.2);
  }
  const int dpi = 400;
  for (const char* name : {"EXAMPL02.GBR", "EXAMPL29.GBR"}) {
    const std::optional<rt::gdi::Image> film =
        layps::testing::GerbvPicture({Out(name)}, dpi, width, height, out_ + "/film.png");
    ASSERT_TRUE(film.has_value());
    const auto copper = [&](double x, double y) {
      const uint32_t c = film->At(static_cast<int>(x * dpi), film->height - 1 - static_cast<int>(y * dpi));
      return ((c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF)) > 3 * 128;
    };
    // The hole's centre and four points at 0.4 of its diameter from it.
    for (const layps::testing::DrillHit& h : holes) {
      const double r = 0.4 * h.diameter;
      EXPECT_TRUE(copper(h.x, h.y) && copper(h.x + r, h.y) && copper(h.x - r, h.y) && copper(h.x, h.y + r) &&
                  copper(h.x, h.y - r))
          << name << ": hole at " << h.x << ", " << h.y << " of " << h.diameter;
    }
  }
}

}  // namespace
