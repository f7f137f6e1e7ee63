// The solder side's artwork through the host on the example with a GND pour
// on layer 29 and CAM extras (alignment targets, a locating-pin target, the
// thieving frame): Edit > Artwork, then the solder layer; the view's picture
// is the film gerbv draws from the Gerber file of that artwork, pixel for
// pixel but at edges, the outline's corner marks 1/24 of a side long, at
// most 2.54 mm; the black background swaps the view's two colours; a layer
// without artwork beeps and says so; the panel overview of two copies
// crosses the second copy and leaves the first as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "layout/data/board.h"
#include "platform/kernel.h"
#include "platform/kernel_test.h"
#include "platform/runtime/surface/surface.h"
#include "platform/runtime/testing/testing.h"
#include "post/drill/cam_extras.h"
#include "post/services/artworks.h"
#include "post/services/design_context.h"
#include "qrt_paths.h"
#include "tests/host_job_folder.h"
#include "tests/post/gerbv_picture.h"
#include "tests/post/pour_area.h"
#include "tests/post/two_copies_job.h"
#include "tests/post/units_per_inch.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kMm = 100000;
constexpr int32_t kMargin = 40 * kMm;  // shown around the board

struct Frame {
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int32_t hierarchy = 0;
};

// The example with a GND pour over three quarters of the board on layer 29
// (cut around the other nets' pads and traces, its own pads relieved),
// CAM extras, and the artworks of layers 2 and 29; the board frame.
void WriteFixtureDesign(const fs::path& path, Frame& frame) {
  KRN_ResetForTests();
  ASSERT_NE(DB_LoadDataBase(QRT_SOURCE_DIR "/examples/design/EXAMPLE.QDB"), 0);
  int32_t database = 0;
  layps::ReadCurrentDesign(database);
  layps::EnsureSpecialSymbols();
  layed::UpdateBoardFrame();
  const layed::BoardFacts& b = layed::Board();
  frame = {b.boardFrame[0], b.boardFrame[1], b.boardFrame[0] + b.boardWidth, b.boardFrame[1] + b.boardHeight,
           DB_CurHier()};
  const int32_t gnd = OM_FindName(DB_NetMap(), "GND");
  ASSERT_GT(gnd, 0);
  const double x1 = frame.x1 + 5 * kMm, y1 = frame.y1 + 5 * kMm;
  const double x2 = frame.x1 + b.boardWidth * 0.75, y2 = frame.y1 + b.boardHeight * 0.75;
  layps::testing::AddPourArea(gnd, 29, {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}});
  layps::CamExtrasRecord cam{};
  cam.AreaFlags = 1;
  cam.AreaWidth = 5 * kMm;
  cam.AreaGap = kMm;
  cam.AlignTargetFlags = 15;
  cam.PinTargetFlags = 1;
  cam.PunchHoleDiameter = 300000;
  layps::WriteCamExtrasRecord(cam);
  layps::Artworks() = {{}};
  for (const auto& [layer, name] : {std::pair{2, "Top"}, {29, "Bottom"}})
    layps::Artworks().push_back(layps::NewArtwork(layer, name));
  layps::SaveArtworkList();
  ASSERT_NE(DB_SaveDataBase(path.string().c_str()), 0);
  KRN_ResetForTests();
}

// The Gerber output as one file per artwork, overwritten.
void WriteSettings(const fs::path& ini) {
  std::string text = layps::testing::ReadText(ini.string());
  const size_t at = text.find("[POSTGBR]");
  ASSERT_NE(at, std::string::npos);
  text.insert(text.find('\n', at) + 1, "PosNegSingle=-1\r\nOverwrt=-1\r\n");
  std::ofstream(ini, std::ios::binary) << text;
}

// The host's "BL" command that zooms the view to the box from (x1, y1) to
// (x2, y2).
std::string ZoomCommand(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t hierarchy) {
  std::ostringstream box;
  box << "QRTLAYPS,BL," << (x1 - x2) << "," << (y1 - y2) << "," << x2 << "," << y2 << "," << x1 << "," << y1
      << "," << hierarchy;
  return box.str();
}

// The view's mapping as the zoom to a box sets it: the box fitted into the
// picture, its centre at the picture's centre.
struct ViewMapping {
  ViewMapping(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const rt::gdi::Image& view)
      : w(view.width),
        h(view.height),
        zoom(std::round(std::max(double(x2 - x1) / w, double(y2 - y1) / h))),
        cx(std::round(x1 + (x2 - x1) / 2.0)),
        cy(std::round(y1 + (y2 - y1) / 2.0)) {}
  int X(double x) const { return static_cast<int>(std::floor((x - cx) / zoom + w / 2)); }
  int Y(double y) const { return static_cast<int>(std::floor(-(y - cy) / zoom + h / 2)); }
  int w, h;
  double zoom, cx, cy;
};

bool Lit(const rt::gdi::Image& image, int x, int y, uint32_t background) {
  return (image.At(x, y) & 0xFFFFFF) != background;
}

}  // namespace

TEST(ArtworkHostJob, TheSolderFilmOnScreenIsTheOneGerbvDraws) {
  rt::testing::Fixture fixture;
  const fs::path root = hostjob::MakeJobFolder("artwork");
  WriteSettings(root / "settings" / "QARTO32.INI");
  Frame f;
  WriteFixtureDesign(root / "design" / "EXAMPLE.QDB", f);
  ASSERT_GT(f.x2, f.x1);

  // The board and a margin fill the view; then a panel of two copies 5 mm
  // apart and its margin.
  const int32_t bx1 = f.x1 - kMargin, by1 = f.y1 - kMargin, bx2 = f.x2 + kMargin, by2 = f.y2 + kMargin;
  const int32_t panelX2 = bx2 + (f.x2 - f.x1) + 5 * kMm;
  std::ofstream job(root / "jobs" / "artwork.qjs", std::ios::binary);
  job << "set-string IniFile \"..\\settings\\QARTO32.INI\"\n"
      << "open \"..\\design\\EXAMPLE.QDB\"\n"
      << "create Qrtlayps.clsQrtlayps\n"
      << "severpath QRTLAYPS \"..\\program\"\n"
      << "load QRTLAYPS 2\n"
      << "when-shown POSTGBRA {\n"
      << "  click POSTGBRA.F_Return\n"
      << "}\n"
      << "menu POSTMAIN.M_FSI(1)\n"
      << "menu POSTMAIN.M_SelLayS(18)\n"
      << "send \"" << ZoomCommand(bx1, by1, bx2, by2, f.hierarchy) << "\"\n"
      << "png POSTMAIN.ViewPicture \"C:\\ART29.png\"\n"
      << "menu POSTMAIN.M_ArtNegative\n"
      << "png POSTMAIN.ViewPicture \"C:\\ART29NEG.png\"\n"
      << "menu POSTMAIN.M_ArtNegative\n"
      << "check beeps = 0\n"
      << "menu POSTMAIN.M_SelLayC(3)\n"
      << "check beeps = 1\n"
      << "check POSTMAIN.F_MsgLine.Caption starts-with \" Artwork of layer: \"\n"
      << "check POSTMAIN.F_MsgLine.Caption ends-with \" not selected.\"\n"
      << "when-shown POSTGBRE {\n"
      << "  click POSTGBRE.F_Continue\n"
      << "  check POSTGBRE.F_Action.Caption = \"GERBER ASCII Output Completed\"\n"
      << "  click POSTGBRE.F_Return\n"
      << "}\n"
      << "menu POSTMAIN.M_ExeGbr\n"
      << "menu POSTMAIN.M_SelLayS(18)\n"
      << layps::testing::TwoCopiesAcrossJob() << "send \"" << ZoomCommand(bx1, by1, panelX2, by2, f.hierarchy)
      << "\"\n"
      << "png POSTMAIN.ViewPicture \"C:\\ART29ONE.png\"\n"
      << "menu POSTMAIN.M_PanelOverview\n"
      << "check POSTMAIN.M_PanelOverview.Checked = True\n"
      << "png POSTMAIN.ViewPicture \"C:\\ART29PAN.png\"\n"
      << "send \"QRTLAYPS,EX\"\n"
      << "check form POSTMAIN unloaded\n"
      << "check no-errors\n";
  job.close();
  const std::string driveC = rt::testing::Fixture::TempRoot() + "/job-c";
  const std::string command = hostjob::HostCommand(driveC, root / "jobs" / "artwork.qjs");
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  const std::optional<rt::gdi::Image> view = rt::gdi::ReadPng(driveC + "/ART29.png");
  const std::optional<rt::gdi::Image> negative = rt::gdi::ReadPng(driveC + "/ART29NEG.png");
  ASSERT_TRUE(view.has_value() && negative.has_value());
  const int W = view->width, H = view->height;
  const ViewMapping map(bx1, by1, bx2, by2, *view);
  const double zoom = map.zoom;
  const int left = map.X(f.x1), right = map.X(f.x2), top = map.Y(f.y2), bottom = map.Y(f.y1);
  ASSERT_GT(left, 0);
  ASSERT_LT(right, W - 1);
  ASSERT_GT(top, 0);
  ASSERT_LT(bottom, H - 1);

  // The black background: inside the board every pixel has the other colour.
  const uint32_t background = view->At(1, 1) & 0xFFFFFF;
  uint32_t copper = background;
  for (int y = top; y < bottom && copper == background; ++y)
    for (int x = left; x < right && copper == background; ++x) copper = view->At(x, y) & 0xFFFFFF;
  ASSERT_NE(background, copper);
  int swapped = 0, board = 0;
  for (int y = top + 2; y < bottom - 1; ++y)
    for (int x = left + 2; x < right - 1; ++x) {
      ++board;
      const uint32_t a = view->At(x, y) & 0xFFFFFF, b = negative->At(x, y) & 0xFFFFFF;
      swapped += (a == background && b == copper) || (a == copper && b == background) ? 1 : 0;
    }
  EXPECT_EQ(swapped, board);

  // The screen's corner marks run 1/24 of each side from every corner, at
  // most 2.54 mm (as long as the film's third of a side on this board), and
  // the outline shows nothing beyond them.
  const auto across = [&](int x, int y, bool vertical) {
    for (int d = -1; d <= 1; ++d)
      if (Lit(*view, vertical ? x + d : x, vertical ? y : y + d, background)) return true;
    return false;
  };
  int wrong = 0;
  for (const bool vertical : {false, true}) {
    const int side = vertical ? bottom - top : right - left;
    const int mark = static_cast<int>(
        std::lround(std::min((vertical ? f.y2 - f.y1 : f.x2 - f.x1) / 24.0, 254000.0) / zoom));
    for (int along = 2; along <= side / 3; ++along) {
      if (std::abs(along - mark) < 2) continue;
      for (const int end : {along, side - along})
        for (const int edge : vertical ? std::array{left, right} : std::array{top, bottom})
          wrong +=
              across(vertical ? edge : left + end, vertical ? top + end : edge, vertical) != (along < mark)
                  ? 1
                  : 0;
    }
  }
  EXPECT_EQ(wrong, 0);

  // The panel overview of two copies: inside the first copy the picture of
  // the panel without it; in the second copy its two diagonals (dash-dotted:
  // three quarters of their points within a pixel of a drawn one), and
  // nothing drawn but them and the copy's sides.
  const std::optional<rt::gdi::Image> one = rt::gdi::ReadPng(driveC + "/ART29ONE.png");
  const std::optional<rt::gdi::Image> panel = rt::gdi::ReadPng(driveC + "/ART29PAN.png");
  ASSERT_TRUE(one.has_value() && panel.has_value());
  {
    const ViewMapping pm(bx1, by1, panelX2, by2, *one);
    const auto differs = [&](int x, int y) {
      return (one->At(x, y) & 0xFFFFFF) != (panel->At(x, y) & 0xFFFFFF);
    };
    int changed = 0;
    for (int y = pm.Y(f.y2) + 2; y < pm.Y(f.y1) - 1; ++y)
      for (int x = pm.X(f.x1) + 2; x < pm.X(f.x2) - 1; ++x) changed += differs(x, y) ? 1 : 0;
    EXPECT_EQ(changed, 0) << "in the first copy";

    const double w = f.x2 - f.x1, h = f.y2 - f.y1, x0 = f.x1 + w + 5 * kMm;
    const int cl = pm.X(x0), cr = pm.X(x0 + w), ct = pm.Y(f.y2), cb = pm.Y(f.y1);
    const uint32_t white = one->At(1, 1) & 0xFFFFFF;
    const auto nearLit = [&](int px, int py) {
      for (int ny = -1; ny <= 1; ++ny)
        for (int nx = -1; nx <= 1; ++nx)
          if (Lit(*panel, px + nx, py + ny, white)) return true;
      return false;
    };
    int points = 0, crossed = 0;
    for (int i = 5; i <= 95; ++i)
      for (const double y : {f.y1 + h * i / 100, f.y2 - h * i / 100}) {
        ++points;
        crossed += nearLit(pm.X(x0 + w * i / 100), pm.Y(y)) ? 1 : 0;
      }
    EXPECT_GE(crossed * 4, points * 3);
    // Pixel distance from the diagonal through (ax, ay) and (bx, by).
    const auto off = [](double x, double y, double ax, double ay, double bx, double by) {
      return std::abs((bx - ax) * (ay - y) - (ax - x) * (by - ay)) / std::hypot(bx - ax, by - ay);
    };
    int stray = 0;
    for (int y = ct + 3; y <= cb - 3; ++y)
      for (int x = cl + 3; x <= cr - 3; ++x)
        if (Lit(*panel, x, y, white) && off(x, y, cl, cb, cr, ct) > 1.5 && off(x, y, cl, ct, cr, cb) > 1.5)
          ++stray;
    EXPECT_EQ(stray, 0) << "in the second copy";
  }

  // gerbv's film of the solder artwork at the view's scale, large enough for
  // the film's margins; the view laid on it where it fits best (the film
  // moves the board by its margins).
  const fs::path gerber = root / "out" / "EXAMPL29.GBR";
  ASSERT_TRUE(fs::exists(gerber));
  if (!layps::testing::GerbvInstalled()) GTEST_SKIP() << "gerbv is not installed";
  const double dpi = kUnitsPerInch / zoom;
  const double filmW = (W * zoom + 2 * kMargin) / kUnitsPerInch,
               filmH = (H * zoom + 2 * kMargin) / kUnitsPerInch;
  const std::optional<rt::gdi::Image> film = layps::testing::GerbvPicture(
      {gerber.string()}, dpi, filmW, filmH, rt::testing::Fixture::TempRoot() + "/film29.png");
  ASSERT_TRUE(film.has_value());
  const auto onFilm = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < film->width && y < film->height && (film->At(x, y) & 0xFF) > 128;
  };
  // Compared: the view but a pixel at its rim (the corner marks are as
  // long on film as on screen here).
  const auto compared = [&](int x, int y) { return x >= 1 && y >= 1 && x < W - 1 && y < H - 1; };
  // The offset from the centroids of what both show, then the best within
  // two pixels of it.
  double vx = 0, vy = 0, vn = 0, gx = 0, gy = 0, gn = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      if (compared(x, y) && Lit(*view, x, y, background)) vx += x, vy += y, ++vn;
  for (int y = 0; y < film->height; ++y)
    for (int x = 0; x < film->width; ++x)
      if (onFilm(x, y)) gx += x, gy += y, ++gn;
  ASSERT_GT(vn, 1000);
  ASSERT_GT(gn, 1000);
  const int ox = static_cast<int>(std::lround(gx / gn - vx / vn)),
            oy = static_cast<int>(std::lround(gy / gn - vy / vn));
  int best = -1, bestDx = 0, bestDy = 0;
  for (int dy = oy - 2; dy <= oy + 2; ++dy)
    for (int dx = ox - 2; dx <= ox + 2; ++dx) {
      int differ = 0;
      for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
          if (compared(x, y) && Lit(*view, x, y, background) != onFilm(x + dx, y + dy)) ++differ;
      if (best < 0 || differ < best) best = differ, bestDx = dx, bestDy = dy;
    }
  // Every differing pixel lies at an edge: a neighbour in either picture
  // shows what the other one does.
  int bad = 0, lit = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      if (!compared(x, y)) continue;
      const bool shown = Lit(*view, x, y, background), drawn = onFilm(x + bestDx, y + bestDy);
      lit += shown ? 1 : 0;
      if (shown == drawn) continue;
      bool edge = false;
      for (int ny = -1; ny <= 1 && !edge; ++ny)
        for (int nx = -1; nx <= 1 && !edge; ++nx)
          edge =
              Lit(*view, std::clamp(x + nx, 0, W - 1), std::clamp(y + ny, 0, H - 1), background) == drawn ||
              onFilm(x + bestDx + nx, y + bestDy + ny) == shown;
      bad += edge ? 0 : 1;
    }
  EXPECT_GT(lit, (right - left) * (bottom - top) / 20) << "the pour and the frame show";
  EXPECT_EQ(bad, 0) << "offset " << bestDx << ", " << bestDy << "; " << best << " pixels differ";
}
