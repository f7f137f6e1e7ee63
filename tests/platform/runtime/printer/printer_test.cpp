// The virtual printer: one PDF page per sheet, nothing on abort, the page's
// size before the first page, no printer installed, exact page renderings.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "platform/runtime/basic/errors.h"
#include "platform/runtime/printer/printer.h"
#include "platform/runtime/surface/surface.h"
#include "platform/runtime/testing/testing.h"
#include "tests/platform/runtime/surface_test_support.h"

namespace g = rt::gdi;
using surface_test::RunCommand;

namespace {

// Prints through the virtual printer and checks the result from three sides: the list of print
// jobs, the PDF files in the print folder, and the pixels of rendered pages. A document opens by
// itself with the first output, whether Print or a drawing call on the printer's handle, and ends
// with EndDoc, AbortDoc or KillDoc. The helpers look at the folders of the current Fixture, so
// they work only while one is alive. Page counts and fine edges come from the external tools
// pdftoppm and pdfinfo.
std::string PrintFolder() { return rt::testing::Fixture::DriveC() + "/PRINT"; }

int CountPdfs() {
  int n = 0;
  // With an error code the iterator of a folder that does not exist is simply empty, so the count
  // is 0 where nothing was ever printed.
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(PrintFolder(), ec))
    n += e.path().extension() == ".pdf";
  return n;
}

// Pages pdftoppm renders from a PDF.
int RenderedPages(const std::string& pdf) {
  const std::string prefix = rt::testing::Fixture::TempRoot() + "/page";
  // Only the number of pages matters, so a coarse 10 dots per inch is enough.
  RunCommand("pdftoppm -r 10 -png " + pdf + " " + prefix);
  int n = 0;
  // Counts each file whose name begins with "page", so call it for one PDF per fixture. Names such
  // as rendered.png do not match.
  for (const auto& e : std::filesystem::directory_iterator(rt::testing::Fixture::TempRoot()))
    n += e.path().filename().string().rfind("page", 0) == 0;
  return n;
}

// Gives the number of the runtime error that f raises, or 0 when it raises none. Other exceptions
// pass through and fail the test.
int32_t ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const rt::BasicError& e) {
    return e.Number();
  }
  return 0;
}

}  // namespace

TEST(Printer, OnePdfPagePerSheetAndNoTrailingBlankPage) {
  rt::testing::Fixture fixture;
  rt::PrinterObject& printer = rt::Printer();
  const g::HDC dc = printer.hDC();
  EXPECT_EQ(g::SurfaceKind(dc), g::kPrinterPage);
  for (int sheet = 0; sheet < 3; ++sheet) {
    printer.Print("");
    g::SetPen(dc, g::Pen{0x0000FF, 5});
    g::Line(dc, 100, 100 + sheet * 50, 2000, 3000);
    // The last sheet is also ended with NewPage, so EndDoc finds a fresh page with nothing on it,
    // which must not become a fourth.
    printer.NewPage();
  }
  printer.EndDoc();
  // Asserted, not just expected, because the next line indexes the list.
  ASSERT_EQ(rt::PrintJobs().size(), 1u);
  const rt::PrintJob& job = rt::PrintJobs()[0];
  EXPECT_EQ(job.pages, 3);
  EXPECT_FALSE(job.aborted);
  EXPECT_EQ(job.file, PrintFolder() + "/print-0001.pdf");
  EXPECT_EQ(RenderedPages(job.file), 3);
  // A4 in points: 210 mm / 25.4 * 72 = 595.28 and 297 mm / 25.4 * 72 = 841.89.
  EXPECT_NE(RunCommand("pdfinfo " + job.file).find("595.28 x 841.89"), std::string::npos);
  // A second document takes the next free name; EndDoc with none open writes nothing.
  printer.Print("");
  printer.EndDoc();
  printer.EndDoc();
  ASSERT_EQ(rt::PrintJobs().size(), 2u);
  EXPECT_EQ(rt::PrintJobs()[1].file, PrintFolder() + "/print-0002.pdf");
  EXPECT_EQ(rt::PrintJobs()[1].pages, 1);
  EXPECT_EQ(CountPdfs(), 2);
}

TEST(Printer, AbortAndKillWriteNothing) {
  rt::testing::Fixture fixture;
  rt::PrinterObject& printer = rt::Printer();
  printer.Print("");
  g::Line(printer.hDC(), 0, 0, 10, 10);
  // The Win32 call ends the document behind the printer object's back; the EndDoc that follows
  // must add no job of its own.
  EXPECT_EQ(win::AbortDoc(printer.hDC()), 1);
  printer.EndDoc();                           // after an abort only resets
  g::Rectangle(printer.hDC(), 0, 0, 10, 10);  // drawing starts a new document
  printer.KillDoc();
  EXPECT_EQ(CountPdfs(), 0);
  // Discarded documents are still listed, one for AbortDoc and one for KillDoc, though neither
  // leaves a file.
  ASSERT_EQ(rt::PrintJobs().size(), 2u);
  EXPECT_TRUE(rt::PrintJobs()[0].aborted);
  EXPECT_TRUE(rt::PrintJobs()[1].aborted);
  EXPECT_EQ(rt::PrintJobs()[0].file, "");
}

TEST(Printer, PagePropertiesBeforeTheFirstPageAndWithinIt) {
  rt::testing::Fixture fixture;
  rt::PrinterObject& printer = rt::Printer();
  const g::HDC dc = printer.hDC();
  struct Caps {
    int32_t index, portrait, landscape;
  };
  // A4 at 300 dots per inch is 2480 by 3508 pixels. An offset of 50 on each side leaves 2480 - 100
  // = 2380 by 3408 to print on. Landscape swaps width and height but keeps the offsets.
  const Caps caps[] = {{g::HORZRES, 2380, 3408},        {g::VERTRES, 3408, 2380},
                       {g::LOGPIXELSX, 300, 300},       {g::PHYSICALWIDTH, 2480, 3508},
                       {g::PHYSICALHEIGHT, 3508, 2480}, {g::PHYSICALOFFSETX, 50, 50}};
  for (const Caps& c : caps) EXPECT_EQ(g::GetDeviceCaps(dc, c.index), c.portrait) << c.index;
  printer.SetOrientation(2);
  for (const Caps& c : caps) EXPECT_EQ(g::GetDeviceCaps(dc, c.index), c.landscape) << c.index;
  EXPECT_EQ(printer.hDC(), dc) << "one handle for the printer's lifetime";
  printer.Print("");
  // Once a page is open its orientation and paper size are fixed and setting them raises 396,
  // while the number of copies may still change.
  EXPECT_EQ(ErrorOf([&] { printer.SetOrientation(1); }), 396);
  EXPECT_EQ(ErrorOf([&] { printer.SetPaperSize(8); }), 396);
  EXPECT_EQ(ErrorOf([&] { printer.SetCopies(3); }), 0);
  // The refused call left the landscape setting in place.
  EXPECT_EQ(printer.Orientation(), 2);
  EXPECT_FLOAT_EQ(printer.CurrentY(), 62.4f) << "Print moves down by one line";
  printer.EndDoc();
  EXPECT_EQ(rt::PrintJobs()[0].copies, 3);
  EXPECT_EQ(rt::PrintJobs()[0].orientation, 2);
  // With the document ended, the orientation can be set again.
  EXPECT_EQ(ErrorOf([&] { printer.SetOrientation(1); }), 0);
}

TEST(Printer, WithoutAPrinterPropertiesReadAndOutputFails) {
  rt::testing::Fixture fixture;
  // Comes before the first use of the printer in this test.
  rt::testing::Fixture::SetPrinters(0);
  rt::PrinterObject& printer = rt::Printer();
  EXPECT_EQ(rt::Printers().Count(), 0);
  EXPECT_EQ(printer.Orientation(), 1);
  EXPECT_EQ(printer.Copies(), 1);
  // Measures are still those of a portrait A4 page.
  EXPECT_EQ(g::GetDeviceCaps(printer.hDC(), g::HORZRES), 2380);
  EXPECT_EQ(ErrorOf([&] { printer.Print(""); }), 482);
  EXPECT_EQ(ErrorOf([&] { printer.NewPage(); }), 482);
  // A drawing call reports failure through its result, whereas Print and NewPage raise 482.
  EXPECT_EQ(g::Line(printer.hDC(), 0, 0, 5, 5), 0);
  EXPECT_EQ(ErrorOf([&] { printer.EndDoc(); }), 0);
  EXPECT_EQ(ErrorOf([&] { printer.KillDoc(); }), 0);
  EXPECT_TRUE(rt::PrintJobs().empty());
}

TEST(Printer, RenderedPageIsExactlyTheRasterOfItsDrawing) {
  rt::testing::Fixture fixture;
  rt::PrinterObject& printer = rt::Printer();
  const g::HDC page = printer.hDC();
  // As large as the printable area, so that page and memory pixels correspond one to one.
  const g::HDC mem =
      g::CreateMemorySurface(g::GetDeviceCaps(page, g::HORZRES), g::GetDeviceCaps(page, g::VERTRES));
  const int32_t tag = g::NewMetafileHandle();
  // The same calls run on the page and on the memory surface, so a difference can come only from
  // how the page is recorded and rendered.
  auto draw = [tag](g::HDC dc) {
    g::SetMapMode(dc, g::MM_ANISOTROPIC);
    // 100 units to a pixel with both axes reversed and the origin at the centre, 2380 / 2 and 3408
    // / 2. The rectangle's 30000 units become 300 pixels to each side.
    g::SetWindowExtEx(dc, 100, 100);
    g::SetViewportExtEx(dc, -1, -1);
    g::SetViewportOrgEx(dc, 1190, 1704);
    g::SetBrush(dc, g::Brush{0x00C000, false});
    g::Rectangle(dc, -30000, -20000, 30000, 20000);
    g::SetROP2(dc, g::R2_XORPEN);
    g::Dot(dc, 100, 100);
    // Back to plain copying before the layer, so that the XOR mode serves the dot alone.
    g::SetROP2(dc, g::R2_COPYPEN);
    // An overlay played through a layer: overlapping parts keep one colour.
    g::HDC layer = g::OpenXorLayer(dc, tag);
    g::SetBrush(layer, g::Brush{0x0000FF, false});
    g::Circle(layer, 0, 0, 15000);
    g::SetPen(layer, g::Pen{0xFF0000, 9});
    g::Line(layer, -40000, 0, 40000, 1000);
    g::CloseXorLayer(layer);
  };
  printer.Print("");
  draw(page);
  printer.EndDoc();
  draw(mem);
  const std::string png = rt::testing::Fixture::TempRoot() + "/rendered.png";
  // Jobs and pages are counted from 1, and 1 means success; page 2 of this one-page job gives 0
  // below.
  ASSERT_EQ(rt::RenderPagePng(1, 1, png), 1);
  const std::optional<g::Image> rendered = g::ReadPng(png);
  ASSERT_TRUE(rendered);
  EXPECT_TRUE(rendered->pixels == g::SurfaceImage(mem)->pixels);
  EXPECT_EQ(g::GetPixel(page, 0, 0), g::CLR_INVALID) << "a page keeps no raster";
  EXPECT_EQ(rt::RenderPagePng(1, 2, png), 0);
  EXPECT_EQ(RenderedPages(rt::PrintJobs()[0].file), 1);
  g::ReleaseMetafileHandle(tag);
  g::DeleteSurface(mem);
}

// Paper is a vector surface: the PDF draws a shape where the mapping puts
// it, before rounding to pixels, while the page's own rendering keeps the
// rounded pixels. A fifth of a unit per pixel: the rectangle's edges lie at
// 100.4 and 300.6, the circle's radius is 10.4 pixels.
TEST(Printer, ThePdfDrawsShapesWhereTheMappingPutsThem) {
  if (std::system("command -v pdftoppm >/dev/null 2>&1") != 0) GTEST_SKIP() << "no pdftoppm";
  rt::testing::Fixture fixture;
  rt::PrinterObject& printer = rt::Printer();
  const g::HDC page = printer.hDC();
  printer.Print("");
  g::SetMapMode(page, g::MM_ANISOTROPIC);
  g::SetWindowExtEx(page, 5, 5);
  g::SetViewportExtEx(page, 1, 1);
  // Without an outline, the measured edges are those of the fill alone.
  g::SetPen(page, g::Pen{0, 1, g::PS_NULL});
  g::SetBrush(page, g::Brush{0, false});
  g::Rectangle(page, 502, 502, 1503, 1003);
  g::Circle(page, 2000, 1500, 52);
  printer.EndDoc();
  // Four times finer: a page pixel's centre (x + 0.5) at fine column 4 x + 2,
  // the page 50 pixels into the sheet.
  const std::string stem = rt::testing::Fixture::TempRoot() + "/fine";
  // 1200 dots per inch is four times the page's 300. Smoothing is off, so edges are sharp. The
  // crop reaches page column 2000 / 4 - 50 = 450, past the circle's right edge at 410.4.
  ASSERT_EQ(std::system(("pdftoppm -r 1200 -aa no -aaVector no -x 0 -y 0 -W 2000 -H 1600 -png '" +
                         rt::PrintJobs()[0].file + "' '" + stem + "'")
                            .c_str()),
            0);
  // The number of digits in pdftoppm's file names can vary, so both forms are tried.
  std::optional<g::Image> fine = g::ReadPng(stem + "-1.png");
  if (!fine) fine = g::ReadPng(stem + "-01.png");
  ASSERT_TRUE(fine);
  // The dark run of a fine row from `from`, in page pixels from its ends.
  const auto run = [&](int32_t row, int32_t from) {
    int32_t x = from;
    while (x < fine->width && fine->At(x, row) != 0) ++x;
    const int32_t start = x;
    while (x < fine->width && fine->At(x, row) == 0) ++x;
    // Turns a fine column back into page pixels: column 4 * (50 + 100) + 2 = 602 gives 602 / 4 -
    // 50.5 = 100.
    return std::pair{start / 4.0 - 50.5, x / 4.0 - 50.5};
  };
  const auto [left, right] = run(4 * (50 + 150) + 2, 0);
  // A quarter of a page pixel is one fine pixel, close enough to tell 100.4 from the rounded 100.
  EXPECT_NEAR(left, 100.4, 0.25);
  EXPECT_NEAR(right, 300.6, 0.25);
  // The row through the circle's centre, 1500 / 5 = 300, lies below the rectangle. The search
  // starts at column 350, left of the circle.
  const auto [west, east] = run(4 * (50 + 300) + 2, 4 * (50 + 350));
  EXPECT_NEAR(west, 400 - 10.4, 0.25);
  EXPECT_NEAR(east, 400 + 10.4, 0.25);
  // The page's own rendering: the rounded rectangle, 100 to 301.
  const std::string png = rt::testing::Fixture::TempRoot() + "/own.png";
  ASSERT_EQ(rt::RenderPagePng(1, 1, png), 1);
  const std::optional<g::Image> own = g::ReadPng(png);
  ASSERT_TRUE(own);
  // 100.4 rounds to 100 and 300.6 to 301, and both edge columns belong to the fill.
  EXPECT_EQ(own->At(99, 150), 0xFFFFFFu);
  EXPECT_EQ(own->At(100, 150), 0u);
  EXPECT_EQ(own->At(301, 150), 0u);
  EXPECT_EQ(own->At(302, 150), 0xFFFFFFu);
}
