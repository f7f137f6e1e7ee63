// The host's job on the example with only layers 2 and 29 shown: the layout
// job of the print scheduler, "Seperate Layers" at 3 : 1, writes one PDF of
// four A4 pages, layer 2 on the first two sheets and layer 29 on the last
// two, each page as the printer drew it (within its rounding to pixels).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/kernel.h"
#include "platform/kernel_test.h"
#include "platform/runtime/surface/surface.h"
#include "platform/runtime/testing/testing.h"
#include "qrt_paths.h"
#include "tests/host_job_folder.h"
#include "tests/post/gerber/example_gerber_fixture.h"

namespace {

namespace fs = std::filesystem;
using gerber_test::DifferencesOffEdges;
using gerber_test::ReadAll;

constexpr int32_t kSheetOffset = 50;

// The example with only layers 2 and 29 shown (kernel table 11).
void WriteFixtureDesign(const fs::path& path) {
  KRN_ResetForTests();
  ASSERT_NE(DB_LoadDataBase(QRT_SOURCE_DIR "/examples/design/EXAMPLE.QDB"), 0);
  const uint16_t shown[2] = {1u << 2, 1u << (29 - 16)};
  E_MemCopy(E_SysTable(KRN_TABLE_LAYER_SHOWN), shown, 4);
  ASSERT_NE(DB_SaveDataBase(path.string().c_str()), 0);
  KRN_ResetForTests();
}

int64_t DarkPixels(const rt::gdi::Image& image) {
  int64_t n = 0;
  for (rt::gdi::COLORREF p : image.pixels) n += p != 0xFFFFFF;
  return n;
}

TEST(PrintSchedulerHostJob, SeparateLayersOnFourSheets) {
  if (std::system("command -v pdfinfo >/dev/null 2>&1 && command -v pdftoppm >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "no poppler tools";
  rt::testing::Fixture fixture;
  const fs::path root = hostjob::MakeJobFolder("board");
  WriteFixtureDesign(root / "design" / "BOARD.QDB");

  std::ofstream job(root / "jobs" / "print.qjs", std::ios::binary);
  job << "set-string IniFile \"..\\settings\\QARTO32.INI\"\n"
      << "open \"..\\design\\BOARD.QDB\"\n"
      << "create Qrtlayps.clsQrtlayps\n"
      << "severpath QRTLAYPS \"..\\program\"\n"
      << "load QRTLAYPS 2\n"
      << "when-shown POSTPTSH {\n"
      << "  grid POSTPTSH.F_PrintPageSetup 0 0\n"
      // The post-processor shows layers 0 and 31 as well: off in the grids.
      << "  grid POSTPTSH.F_LayerGrid(0) 0 1\n"
      << "  grid POSTPTSH.F_LayerGrid(1) 0 1\n"
      << "  check POSTPTSH.F_LayerGrid(0).TextMatrix(0,1) = \"No \"\n"
      << "  check POSTPTSH.F_LayerGrid(1).TextMatrix(0,1) = \"No \"\n"
      << "  check POSTPTSH.F_LayerGrid(0).TextMatrix(2,1) = \"Yes\"\n"
      << "  check POSTPTSH.F_LayerGrid(0).TextMatrix(3,1) = \"No \"\n"
      << "  check POSTPTSH.F_LayerGrid(1).TextMatrix(2,1) = \"Yes\"\n"
      << "  set POSTPTSH.F_SepLayers \"1\"\n"
      << "  when-shown KRNPSCAL {\n"
      << "    set KRNPSCAL.F_Num \"3\"\n"
      << "    set KRNPSCAL.F_Den \"1\"\n"
      << "    click KRNPSCAL.F_OK\n"
      << "  }\n"
      << "  click POSTPTSH.F_Set\n"
      << "  click POSTPTSH.F_Accept\n"
      << "  check POSTPTSH.F_PrintPageSetup.TextMatrix(0,2) = \"3. : 1\"\n"
      << "  check POSTPTSH.F_PrintPageSetup.TextMatrix(0,5) = \" 2\"\n"
      << "  click POSTPTSH.F_Print\n"
      << "  check POSTPTSH.F_PrintPageSetup.TextMatrix(0,1) = \"OK\"\n"
      << "  click POSTPTSH.F_Close\n"
      << "}\n"
      << "menu POSTMAIN.M_PrintSchd\n"
      << "check form POSTPTSH unloaded\n";
  for (int page = 1; page <= 4; ++page)
    job << "print-png 1 " << page << " \"..\\out\\own-" << page << ".png\"\n";
  job << "send \"QRTLAYPS,EX\"\n"
      << "check no-errors\n";
  job.close();
  const std::string drive = rt::testing::Fixture::TempRoot() + "/job-c";
  const std::string command = hostjob::HostCommand(drive, root / "jobs" / "print.qjs");
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  std::vector<fs::path> pdfs;
  for (const auto& e : fs::recursive_directory_iterator(drive))
    if (e.path().extension() == ".pdf") pdfs.push_back(e.path());
  ASSERT_EQ(pdfs.size(), 1u);
  const std::string info = (root / "out" / "pdfinfo.txt").string();
  ASSERT_EQ(std::system(("pdfinfo '" + pdfs[0].string() + "' > '" + info + "'").c_str()), 0);
  const std::string text = ReadAll(info);
  EXPECT_NE(text.find("Pages:           4"), std::string::npos) << text;
  EXPECT_NE(text.find("595.28 x 841.89 pts"), std::string::npos) << text;

  std::vector<int64_t> dark;
  std::vector<rt::gdi::Image> pages;
  for (int page = 1; page <= 4; ++page) {
    SCOPED_TRACE(page);
    const auto own = rt::gdi::ReadPng((root / "out" / ("own-" + std::to_string(page) + ".png")).string());
    ASSERT_TRUE(own);
    const std::string stem = (root / "out" / "pdf").string();
    ASSERT_EQ(std::system(("pdftoppm -r 300 -aa no -aaVector no -f " + std::to_string(page) + " -l " +
                           std::to_string(page) + " -png '" + pdfs[0].string() + "' '" + stem + "'")
                              .c_str()),
              0);
    auto sheet = rt::gdi::ReadPng(stem + "-" + std::to_string(page) + ".png");
    if (!sheet) sheet = rt::gdi::ReadPng(stem + "-0" + std::to_string(page) + ".png");
    ASSERT_TRUE(sheet);
    rt::gdi::Image printed = *own;
    for (int32_t y = 0; y < own->height; ++y)
      for (int32_t x = 0; x < own->width; ++x)
        printed.pixels[size_t(y) * own->width + x] = sheet->At(x + kSheetOffset, y + kSheetOffset);
    // The PDF holds the shapes unrounded: up to a pixel and a half from the
    // page's own pixels.
    EXPECT_EQ(DifferencesOffEdges(*own, printed, 2), 0);
    dark.push_back(DarkPixels(*own));
    pages.push_back(*own);
  }
  // Layer 2's copper on the first sheets, layer 29's on the last ones.
  ASSERT_EQ(dark.size(), 4u);
  EXPECT_GT(dark[0] + dark[1], 0);
  EXPECT_GT(dark[2] + dark[3], 0);
  EXPECT_NE(pages[0].pixels, pages[2].pixels);
  EXPECT_NE(pages[1].pixels, pages[3].pixels);
}

}  // namespace
