// A copper pour area drawn through the host on a copy of the example (snap
// 1 mm): refused on layer 0, then four clicks and the close option on layer
// 2 with GND chosen make one closed run of the copper symbol through exactly
// those points; the move tool's end button leaves the saved design byte for
// byte, a move puts the picked vertex at the click; without a net refused.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/kernel.h"
#include "platform/kernel_test.h"
#include "platform/runtime/testing/testing.h"
#include "qrt_paths.h"
#include "tests/post/editor/snapped_example.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kMm = 100000;

std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Board {
  int32_t cx = 0, cy = 0;  // the middle rounded to a whole millimetre
  std::string fit;         // the host command's numbers showing the board
};

// The example with a snap of 1 mm.
Board WriteFixtureDesign(const fs::path& path) {
  const layps::testing::SnappedExample example = layps::testing::LoadExampleSnappedToMm();
  EXPECT_NE(DB_SaveDataBase(path.string().c_str()), 0);
  const std::array<int32_t, 4>& f = example.frame;
  Board b;
  b.cx = (f[0] + f[2]) / 2 / kMm * kMm;
  b.cy = (f[1] + f[3]) / 2 / kMm * kMm;
  b.fit = example.fit;
  KRN_ResetForTests();
  return b;
}

struct Line {
  int32_t x, y, ex, ey, link, layerByte, status;
};

// The copper symbol's items of a saved design and the id of GND there.
std::vector<Line> CopperLines(const fs::path& path, int32_t& gnd) {
  KRN_ResetForTests();
  std::vector<Line> lines;
  EXPECT_NE(DB_LoadDataBase(path.string().c_str()), 0);
  gnd = OM_FindName(DB_NetMap(), "GND");
  const int32_t items = S_SymbolItemArray(-DB_CurHier() - 400);
  for (int32_t k = 1; k <= OA_GetCount(items); ++k) {
    ItemRecord r;
    EXPECT_NE(I_ReadItem(OA_Object(items, k), r), 0);
    EXPECT_EQ(r.kind, 1);
    lines.push_back({r.x, r.y, r.x + r.shape1, r.y + r.shape2, r.link, r.layerByte, r.status});
  }
  KRN_ResetForTests();
  return lines;
}

TEST(PourAreaHostJob, DrawnRefusedMovedAndEndedOnTheExample) {
  rt::testing::Fixture fixture;
  const fs::path root = fs::path(rt::testing::Fixture::TempRoot()) / "board";
  fs::create_directories(root);
  for (const char* folder : {"program", "settings"})
    fs::copy(fs::path(QRT_SOURCE_DIR) / "examples" / folder, root / folder, fs::copy_options::recursive);
  for (const char* folder : {"design", "jobs", "out"}) fs::create_directories(root / folder);
  const Board board = WriteFixtureDesign(root / "design" / "BOARD.QDB");
  const int32_t cx = board.cx, cy = board.cy;
  const std::vector<std::pair<int32_t, int32_t>> corners = {{cx - 10 * kMm, cy - 5 * kMm},
                                                            {cx + 10 * kMm, cy - 5 * kMm},
                                                            {cx + 10 * kMm, cy + 5 * kMm},
                                                            {cx - 10 * kMm, cy + 5 * kMm}};
  const auto at = [](int32_t x, int32_t y) {
    return " " + std::to_string(x) + " " + std::to_string(y) + "\n";
  };

  std::ofstream job(root / "jobs" / "pour.qjs", std::ios::binary);
  job << "set-string IniFile \"..\\settings\\QARTO32.INI\"\n"
      << "open \"..\\design\\BOARD.QDB\"\n"
      << "create Qrtlayps.clsQrtlayps\n"
      << "severpath QRTLAYPS \"..\\program\"\n"
      << "load QRTLAYPS 2\n"
      << "send \"QRTLAYPS,BL" << board.fit << "\"\n"
      << "menu POSTMAIN.M_Mm\n"
      << "menu POSTMAIN.M_FSI(5)\n"
      << "choose POSTMAIN.F_NetList \"GND\"\n"
      << "click POSTMAIN.F_FSI(1)\n"
      << "click POSTMAIN.F_OST(4)\n"
      // On layer 0 refused with its message.
      << "menu POSTMAIN.M_SelLayC(0)\n"
      << "answer box ok \"Copper Pour Areas not allowed on Silkscreen layer\"\n"
      << "click-board POSTMAIN.ViewPicture" << at(corners[0].first, corners[0].second)
      << "check boxes contain \"Copper Pour Areas not allowed on Silkscreen layer\"\n"
      << "check box-count = 1\n"
      << "menu POSTMAIN.M_SelLayC(2)\n"
      << "check POSTMAIN.F_OST(4).Value = True\n";
  // Each point reached off the snap first: the click's point snaps to it.
  for (const auto& [x, y] : corners)
    job << "move-board POSTMAIN.ViewPicture" << at(x + kMm / 3, y) << "click-board POSTMAIN.ViewPicture"
        << at(x, y);
  job << "click POSTMAIN.F_OST(5)\n"
      << "save \"..\\out\\DRAWN.QDB\"\n"
      // The move tool at the third corner, ended by the end button.
      << "click POSTMAIN.F_FSI(3)\n"
      << "click-board POSTMAIN.ViewPicture" << at(corners[2].first, corners[2].second)
      << "move-board POSTMAIN.ViewPicture" << at(corners[2].first + 7 * kMm, corners[2].second - 3 * kMm)
      << "click POSTMAIN.F_OST(10)\n"
      << "save \"..\\out\\ENDED.QDB\"\n"
      // Moved so that the third corner lies at the click.
      << "click-board POSTMAIN.ViewPicture" << at(corners[2].first, corners[2].second)
      << "move-board POSTMAIN.ViewPicture" << at(corners[2].first + 3 * kMm, corners[2].second - 2 * kMm)
      << "click-board POSTMAIN.ViewPicture" << at(corners[2].first + 5 * kMm, corners[2].second - 4 * kMm)
      << "save \"..\\out\\MOVED.QDB\"\n"
      // Without a net (the "No net" option) refused with its message.
      << "click POSTMAIN.F_FSI(1)\n"
      << "check POSTMAIN.F_OST(4).Value = True\n"
      << "click POSTMAIN.F_OST(6)\n"
      << "answer box ok \"Copper Pour Areas must have net assignemnt\"\n"
      << "click-board POSTMAIN.ViewPicture" << at(corners[0].first, corners[0].second)
      << "check boxes contain \"Copper Pour Areas must have net assignemnt\"\n"
      << "check box-count = 2\n"
      << "send \"QRTLAYPS,EX\"\n"
      << "check form POSTMAIN unloaded\n"
      << "check no-errors\n";
  job.close();
  const std::string command = std::string(QRT_BINARY_DIR) + "/bin/qarto32 --drive-c " +
                              rt::testing::Fixture::TempRoot() + "/job-c " +
                              (root / "jobs" / "pour.qjs").string();
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  EXPECT_EQ(Bytes(root / "out" / "ENDED.QDB"), Bytes(root / "out" / "DRAWN.QDB"));
  for (const auto& [file, dx, dy] : {std::tuple{"DRAWN.QDB", 0, 0}, {"MOVED.QDB", 5 * kMm, -4 * kMm}}) {
    SCOPED_TRACE(file);
    int32_t gnd = 0;
    const std::vector<Line> lines = CopperLines(root / "out" / file, gnd);
    ASSERT_NE(gnd, 0);
    ASSERT_EQ(lines.size(), 4u);
    for (size_t k = 0; k < 4; ++k) {
      const auto [x, y] = corners[k];
      const auto [nx, ny] = corners[(k + 1) % 4];
      EXPECT_EQ(std::pair(lines[k].x, lines[k].y), std::pair(x + dx, y + dy)) << k;
      EXPECT_EQ(std::pair(lines[k].ex, lines[k].ey), std::pair(nx + dx, ny + dy)) << k;
      EXPECT_EQ(lines[k].link, gnd);
      EXPECT_EQ(lines[k].layerByte, 2 | 0x60);
      // Grouped lines of one run: the first and last carry the run's ends.
      EXPECT_NE(lines[k].status & 8, 0);
    }
    EXPECT_NE(lines.front().status & 0x10, 0);
    EXPECT_NE(lines.back().status & 0x20, 0);
  }
}

}  // namespace
