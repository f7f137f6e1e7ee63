// The host's job on a copy of the bundled example (its settings naming an
// aperture table the test writes): the post-processor loads maximised with
// its caption, menus and layer names, a box zoom on the board shows the whole
// outline in the view picture, the other host commands leave it standing and
// "EX" closes it with "SHUTDOWN".
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/kernel.h"
#include "platform/kernel_test.h"
#include "platform/runtime/surface/surface.h"
#include "platform/runtime/testing/testing.h"
#include "qrt_paths.h"

namespace {

namespace fs = std::filesystem;

// The example's board box and hierarchy.
struct Board {
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0, hierarchy = 0;
};

Board ExampleBoard() {
  KRN_ResetForTests();
  Board b;
  EXPECT_NE(DB_LoadDataBase(QRT_SOURCE_DIR "/examples/design/EXAMPLE.QDB"), 0);
  int32_t frame[4] = {};
  EXPECT_NE(T_FrameTraceLines(-1, KRN_LAYER_ALL, frame), 0);
  b = {frame[0], frame[1], frame[2], frame[3], DB_CurHier()};
  KRN_ResetForTests();
  return b;
}

TEST(ExampleHostJob, LoadsZoomsOnTheBoardAndShutsDown) {
  rt::testing::Fixture fixture;
  const fs::path root = fs::path(rt::testing::Fixture::TempRoot()) / "example";
  fs::create_directories(root);
  for (const char* folder : {"design", "program", "settings"})
    fs::copy(fs::path(QRT_SOURCE_DIR) / "examples" / folder, root / folder, fs::copy_options::recursive);
  fs::create_directories(root / "jobs");
  std::ofstream(root / "settings" / "QARTO32.INI", std::ios::binary | std::ios::app)
      << "\r\n[POSTART]\r\nAper=STD\r\n";
  std::ofstream(root / "program" / "STD.APT", std::ios::binary)
      << "25400,11,0,0\r\n\"#\",\"#\",\"#\",\"#\"\r\n";

  const Board b = ExampleBoard();
  const std::string h = std::to_string(b.hierarchy);
  // Size (anchor minus moving corner), moving corner, anchor.
  const std::string box = std::to_string(b.x1 - b.x2) + "," + std::to_string(b.y1 - b.y2) + "," +
                          std::to_string(b.x2) + "," + std::to_string(b.y2) + "," + std::to_string(b.x1) +
                          "," + std::to_string(b.y1);
  std::ofstream(root / "jobs" / "post.qjs", std::ios::binary)
      << "set-string IniFile \"..\\settings\\QARTO32.INI\"\n"
      << "open \"..\\design\\EXAMPLE.QDB\"\n"
      << "create Qrtlayps.clsQrtlayps\n"
      << "severpath QRTLAYPS \"..\\program\"\n"
      << "load QRTLAYPS 2\n"
      << "check string MW_QRTLAYPS = \"1\"\n"
      << "check form POSTMAIN visible\n"
      << "check POSTMAIN.WindowState = 2\n"
      << "check POSTMAIN.Caption = \"Qarto32 - Postprocessing\"\n"
      << "check POSTMAIN.M_TemplateView.Enabled = \"False\"\n"
      << "check POSTMAIN.M_ExeGbrTmp.Enabled = \"False\"\n"
      << "check POSTMAIN.M_GerberView.Enabled = \"False\"\n"
      << "check POSTMAIN.M_FSI(2).Enabled = \"False\"\n"
      << "check POSTMAIN.M_FSI(4).Enabled = \"False\"\n"
      << "check POSTMAIN.M_SelLayS(16).Caption = \"Bottom Silk\"\n"
      << "send \"QRTLAYPS,BL," << box << "," << h << "\"\n"
      << "png POSTMAIN.ViewPicture \"C:\\VIEW.png\"\n"
      << "send \"QRTLAYPS,FL,0,0," << b.hierarchy + 1 << "\"\n"
      << "send \"qrtlayps,RD\"\n"
      << "send \"QRTLAYPS,FL\"\n"
      << "send \"QRTLAYPS,UP\"\n"
      << "check form POSTMAIN visible\n"
      << "send \"QRTLAYPS,EX\"\n"
      << "check form POSTMAIN unloaded\n"
      << "check string MW_QRTLAYPS = \"\"\n"
      << "check no-errors\n";

  const std::string driveC = rt::testing::Fixture::TempRoot() + "/job-c";
  const std::string command = std::string(QRT_BINARY_DIR) + "/bin/qarto32 --drive-c " + driveC + " " +
                              (root / "jobs" / "post.qjs").string();
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  const auto image = rt::gdi::ReadPng(driveC + "/VIEW.png");
  ASSERT_TRUE(image.has_value());
  const auto background = image->At(0, 0);
  int32_t left = image->width, right = -1, top = image->height, bottom = -1;
  for (int32_t y = 0; y < image->height; ++y)
    for (int32_t x = 0; x < image->width; ++x)
      if (image->At(x, y) != background) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  // The board (100 x 80 mm) fills the picture's height and stands inside its width.
  ASSERT_GE(right, 0);
  EXPECT_GT(left, 0);
  EXPECT_LT(right, image->width - 1);
  EXPECT_GE(bottom - top, image->height * 95 / 100) << top << " " << bottom;
}

}  // namespace
