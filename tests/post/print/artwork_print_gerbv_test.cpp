// The top artwork of the example printed by the scheduler at 1 : 1 and read
// back from the PDF at 300 dpi is the artwork's Gerber file as gerbv draws
// it at 300 dpi inside the drawing, near its edges aside (the PDF's
// sheet lies half a pixel off the printer's pixel grid and the kernel's
// pens round up, so shapes grow by up to two pixels to the right and
// down); with black background the inverse.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/runtime/printer/printer.h"
#include "platform/runtime/surface/surface.h"
#include "platform/runtime/user/user.h"
#include "post/print/postptsh.h"
#include "post/services/artworks.h"
#include "post/window/postmain.h"
#include "tests/post/gerber/example_gerber_fixture.h"

namespace {

using namespace gerber_test;  // NOLINT(google-build-using-namespace)

constexpr int32_t kSheetOffset = 50;  // the printer page inside the PDF's sheet, in pixels
constexpr double kUnitsPerInch = 2540000;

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

rt::gdi::Image Crop(const rt::gdi::Image& in, int32_t w, int32_t h) {
  rt::gdi::Image out;
  out.width = w;
  out.height = h;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) out.pixels.push_back(in.At(x, y));
  return out;
}

// Pixels inside the reference's drawing (its black pixels' bounds) that
// differ more than `reach` pixels away from any edge of the reference.
int DifferencesInside(const rt::gdi::Image& reference, const rt::gdi::Image& b, int32_t reach = 3) {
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
      for (int32_t dy = -reach; dy <= reach && !edge; ++dy)
        for (int32_t dx = -reach; dx <= reach && !edge; ++dx) {
          const int32_t nx = std::clamp(x + dx, 0, reference.width - 1),
                        ny = std::clamp(y + dy, 0, reference.height - 1);
          edge = reference.At(nx, ny) != reference.At(x, y);
        }
      if (!edge) ++off;
    }
  }
  return off;
}

class ArtworkPrintGerbv : public ExampleGerber {};

TEST_F(ArtworkPrintGerbv, PrintedArtworkIsTheGerberFile) {
  if (!HaveGerbv() || std::system("command -v pdftoppm >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "no gerbv/pdftoppm";
  int32_t top = 0;
  for (int32_t k = 1; k <= layps::ArtworkCount(); ++k)
    if (layps::Artworks()[static_cast<size_t>(k)].layer == 2) top = k;
  ASSERT_GT(top, 0);
  Execute();
  const std::string gerber = Out("EXAMPL02.GBR");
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
    // The printer page, and the world rectangle it shows.
    const ViewRecord& v = p.scale.view;
    rt::gdi::Image page;
    page.width = v.width;
    page.height = v.height;
    page.pixels.resize(size_t(v.width) * v.height);
    for (int32_t y = 0; y < v.height; ++y)
      for (int32_t x = 0; x < v.width; ++x)
        page.pixels[size_t(y) * v.width + x] = sheet->At(x + kSheetOffset, y + kSheetOffset);
    const double left = (v.centreX - double(v.width / 2) * v.zoom) / kUnitsPerInch;
    const double bottom = (v.centreY - double(v.height - v.height / 2) * v.zoom) / kUnitsPerInch;
    const std::string png = tmp + "-gerbv.png";
    const std::string err =
        Gerbv("-x png -B 0 -D 300 -W " + std::to_string(v.width / 300.0) + "x" +
              std::to_string(v.height / 300.0) + " -O " + std::to_string(left) + "x" +
              std::to_string(bottom) + " -b '#FFFFFF' -f '#000000FF' -o '" + png + "' '" + gerber + "'");
    EXPECT_EQ(err.find("arning"), std::string::npos) << err;
    const auto drawn = rt::gdi::ReadPng(png);
    ASSERT_TRUE(drawn);
    // gerbv may round the window to a pixel less.
    ASSERT_LE(std::abs(drawn->width - page.width), 1);
    ASSERT_LE(std::abs(drawn->height - page.height), 1);
    const int32_t w = std::min(drawn->width, page.width), h = std::min(drawn->height, page.height);
    EXPECT_EQ(DifferencesInside(TwoTone(Crop(*drawn, w, h), false), TwoTone(Crop(page, w, h), p.black)), 0);
  }
}

}  // namespace
