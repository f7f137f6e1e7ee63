// The component side's copper and the top silkscreen of the example, each
// printed by the scheduler at 1 : 1 and read back from the PDF at 300 dpi,
// are the artwork's Gerber file as gerbv draws it, within a pixel of its
// edges; with black background the inverse. The reference is gerbv's
// picture four times finer, each pixel black where the copper touches it, as
// pdftoppm without smoothing fills every pixel a shape touches (gerbv's own
// 300 dpi circles come out a pixel small). The PDF holds every shape where
// the view maps it, not rounded to pixels, so what remains is a filled pad's
// one-pixel outline: half a pixel beyond its edge. The silkscreen lies on
// layer 0 with the board outline, which the print draws first.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/runtime/printer/printer.h"
#include "platform/runtime/surface/surface.h"
#include "platform/runtime/user/user.h"
#include "post/print/postptsh.h"
#include "post/services/artworks.h"
#include "post/window/postmain.h"
#include "tests/post/gerber/example_gerber_fixture.h"
#include "tests/post/units_per_inch.h"

namespace {

using namespace gerber_test;  // NOLINT(google-build-using-namespace)

constexpr int32_t kSheetOffset = 50;  // the printer page inside the PDF's sheet, in pixels
constexpr double kDpi = 300;
constexpr int32_t kFine = 4;  // gerbv draws this many times finer

rt::Control& Named(rt::Form& f, const std::string& name) {
  for (rt::Control* c : f.AllControls())
    if (c->Name() == name) return *c;
  throw std::runtime_error("no control " + name);
}

// Black or white by brightness; `invert` swaps them.
rt::gdi::Image TwoTone(const rt::gdi::Image& in, bool invert) {
  rt::gdi::Image out = in;
  for (rt::gdi::COLORREF& p : out.pixels) {
    const int sum = int(p & 0xFF) + int((p >> 8) & 0xFF) + int((p >> 16) & 0xFF);
    p = (sum < 384) != invert ? 0 : 0xFFFFFF;
  }
  return out;
}

// The w x h pixels of `in` from (x0, y0).
rt::gdi::Image Window(const rt::gdi::Image& in, int32_t x0, int32_t y0, int32_t w, int32_t h) {
  rt::gdi::Image out;
  out.width = w;
  out.height = h;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) out.pixels.push_back(in.At(x + x0, y + y0));
  return out;
}

// A picture `n` times finer reduced to its coarse pixels: black where any of
// a pixel's fine pixels is (of a two-tone picture), the rule pdftoppm
// follows without smoothing.
rt::gdi::Image Touched(const rt::gdi::Image& fine, int32_t n, int32_t w, int32_t h) {
  rt::gdi::Image out;
  out.width = w;
  out.height = h;
  out.pixels.assign(size_t(w) * h, 0xFFFFFF);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      bool dark = false;
      for (int32_t dy = 0; dy < n; ++dy)
        for (int32_t dx = 0; dx < n; ++dx) dark = dark || fine.At(x * n + dx, y * n + dy) == 0;
      if (dark) out.pixels[size_t(y) * w + x] = 0;
    }
  return out;
}

// Pixels inside the reference's drawing (its black pixels' bounds) that
// differ with no edge of the reference beside them.
int DifferencesInside(const rt::gdi::Image& reference, const rt::gdi::Image& b) {
  int32_t x1 = reference.width, y1 = reference.height, x2 = -1, y2 = -1;
  for (int32_t y = 0; y < reference.height; ++y)
    for (int32_t x = 0; x < reference.width; ++x)
      if (reference.At(x, y) == 0) {
        x1 = std::min(x1, x), x2 = std::max(x2, x), y1 = std::min(y1, y), y2 = std::max(y2, y);
      }
  int off = 0;
  for (int32_t y = y1; y <= y2; ++y) {
    for (int32_t x = x1; x <= x2; ++x) {
      if (reference.At(x, y) == b.At(x, y)) continue;
      bool edge = false;
      for (int32_t dy = -1; dy <= 1 && !edge; ++dy)
        for (int32_t dx = -1; dx <= 1 && !edge; ++dx) {
          const int32_t nx = std::clamp(x + dx, 0, reference.width - 1),
                        ny = std::clamp(y + dy, 0, reference.height - 1);
          edge = reference.At(nx, ny) != reference.At(x, y);
        }
      if (!edge) ++off;
    }
  }
  return off;
}

struct PrintedLayer {
  int32_t layer;
  const char* gerber;
  int stray;  // pixels off the edges allowed: a text stroke 2 to 3 pixels wide may print a pixel thinner
};

class ArtworkPrintGerbv : public ExampleGerber, public ::testing::WithParamInterface<PrintedLayer> {};

TEST_P(ArtworkPrintGerbv, PrintedArtworkIsTheGerberFile) {
  if (!HaveGerbv() || std::system("command -v pdftoppm >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "no gerbv/pdftoppm";
  int32_t top = 0;
  for (int32_t k = 1; k <= layps::ArtworkCount(); ++k)
    if (layps::Artworks()[static_cast<size_t>(k)].layer == GetParam().layer) top = k;
  ASSERT_GT(top, 0);
  Execute();
  const std::string gerber = Out(GetParam().gerber);
  const int32_t row = 3 + top;
  struct Print {
    bool black;
    PrintScaleRecord scale;
    std::string file, state;
  } prints[] = {{false, {}, {}, {}}, {true, {}, {}, {}}};
  rt::TheUser().OnShown("POSTPTSH", [&](rt::Form& f) {
    auto& s = static_cast<layps::POSTPTSH&>(f);
    for (Print& p : prints) {
      rt::TheUser().GridClick(s.F_PrintPageSetup, row, 0);
      if ((s.F_ArtNegative.Value() != 0) != p.black) rt::TheUser().Click(s.F_ArtNegative);
      rt::TheUser().OnShown("KRNPSCAL", [](rt::Form& k) {
        rt::TheUser().SetText(Named(k, "F_Num"), "1");
        rt::TheUser().SetText(Named(k, "F_Den"), "1");
        rt::TheUser().Click(Named(k, "F_OK"));
      });
      rt::TheUser().Click(s.F_Set);
      rt::TheUser().Click(s.F_Accept);
      p.scale = s.PrintJobList[static_cast<size_t>(row + 1)].scale;
      const size_t jobs = rt::PrintJobs().size();
      rt::TheUser().Click(s.F_Print);
      p.state = s.F_PrintPageSetup.TextMatrix(row, 1);
      if (rt::PrintJobs().size() == jobs + 1) p.file = rt::PrintJobs().back().file;
    }
    rt::TheUser().Click(s.F_Close);
  });
  ClickMenu(rt::Default<layps::POSTMAIN>().M_PrintSchd);

  // The drawing's window in inches, taken from the print on white.
  double windowLeft = 0, windowBottom = 0, windowWidth = 0, windowHeight = 0;
  for (const Print& p : prints) {
    SCOPED_TRACE(p.black ? "black background" : "white background");
    EXPECT_EQ(p.state, "OK");
    ASSERT_FALSE(p.file.empty());
    const std::string tmp = rt::testing::Fixture::TempRoot() + (p.black ? "/black" : "/white");
    ASSERT_EQ(
        std::system(
            ("pdftoppm -r 300 -aa no -aaVector no -f 1 -l 1 -png '" + p.file + "' '" + tmp + "'").c_str()),
        0);
    auto sheet = rt::gdi::ReadPng(tmp + "-1.png");
    if (!sheet) sheet = rt::gdi::ReadPng(tmp + "-01.png");
    ASSERT_TRUE(sheet);
    // The printer page in two tones, the copper black.
    const ViewRecord& v = p.scale.view;
    const rt::gdi::Image page =
        TwoTone(Window(*sheet, kSheetOffset, kSheetOffset, v.width, v.height), p.black);
    // The world rectangle of the page: a device pixel's centre is the view's
    // world point (the kernel's mapping), so the page reaches half a pixel
    // beyond the first and last points.
    const double left = (v.centreX - (double(v.width / 2) + 0.5) * v.zoom) / kUnitsPerInch;
    const double top = (v.centreY + (double(v.height / 2) + 0.5) * v.zoom) / kUnitsPerInch;
    if (!p.black) {
      int32_t x0 = page.width, y0 = page.height, x1 = -1, y1 = -1;
      for (int32_t y = 0; y < page.height; ++y)
        for (int32_t x = 0; x < page.width; ++x)
          if (page.At(x, y) == 0)
            x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
      ASSERT_GE(x1, x0);
      windowLeft = left + (x0 - 8) / kDpi;
      windowBottom = top - (y1 + 9) / kDpi;
      windowWidth = (x1 - x0 + 17) / kDpi;
      windowHeight = (y1 - y0 + 17) / kDpi;
    }
    const int32_t px0 = static_cast<int32_t>(std::lround((windowLeft - left) * kDpi));
    const int32_t py0 = static_cast<int32_t>(std::lround((top - windowBottom - windowHeight) * kDpi));
    // gerbv draws four times finer, each pixel then black where copper touches it.
    const std::string png = tmp + "-gerbv.png";
    const std::string err = Gerbv("-x png -B 0 -D " + std::to_string(kFine * kDpi) + " -W " +
                                  std::to_string(windowWidth) + "x" + std::to_string(windowHeight) + " -O " +
                                  std::to_string(windowLeft) + "x" + std::to_string(windowBottom) +
                                  " -b '#FFFFFF' -f '#000000FF' -o '" + png + "' '" + gerber + "'");
    EXPECT_EQ(err.find("arning"), std::string::npos) << err;
    const auto drawn = rt::gdi::ReadPng(png);
    ASSERT_TRUE(drawn);
    const rt::gdi::Image reference =
        Touched(TwoTone(*drawn, false), kFine, drawn->width / kFine, drawn->height / kFine);
    ASSERT_GE(reference.width, std::lround(windowWidth * kDpi) - 1);
    ASSERT_GE(reference.height, std::lround(windowHeight * kDpi) - 1);
    ASSERT_TRUE(px0 >= 0 && py0 >= 0 && px0 + reference.width <= page.width &&
                py0 + reference.height <= page.height);
    const rt::gdi::Image printed = Window(page, px0, py0, reference.width, reference.height);
    // Both ways: a drawing of thin lines printed a pixel off, or not at
    // all, differs only beside the reference's edges.
    EXPECT_LE(DifferencesInside(reference, printed), GetParam().stray);
    EXPECT_LE(DifferencesInside(printed, reference), GetParam().stray);
  }
}

INSTANTIATE_TEST_SUITE_P(Example, ArtworkPrintGerbv,
                         ::testing::Values(PrintedLayer{2, "EXAMPL02.GBR", 0},
                                           PrintedLayer{0, "EXAMPL00.GBR", 4}),
                         [](const ::testing::TestParamInfo<PrintedLayer>& info) {
                           return "Layer" + std::to_string(info.param.layer);
                         });

}  // namespace
