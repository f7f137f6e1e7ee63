// The item editor's click road through the host on the bundled example: a
// box copy from the keyboard (the ribbon and the main menus locked between
// its clicks, the block's size on the message line), a box zoom ended by the
// end button, the reference point typed relative to the board datum and
// erased again, and the copper's net query on pin 3 of U1 taken away by the
// next click. After each the view's picture is the one before, bit for bit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/kernel.h"
#include "platform/kernel_test.h"
#include "platform/runtime/surface/surface.h"
#include "platform/runtime/testing/testing.h"
#include "qrt_paths.h"

namespace {

namespace fs = std::filesystem;

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ItemEditorHostJob, BoxesTheReferencePointAndTheNetQueryLeaveTheViewAsItWas) {
  rt::testing::Fixture fixture;
  const fs::path root = fs::path(rt::testing::Fixture::TempRoot()) / "example";
  fs::create_directories(root);
  for (const char* folder : {"design", "program", "settings"})
    fs::copy(fs::path(QRT_SOURCE_DIR) / "examples" / folder, root / folder, fs::copy_options::recursive);
  fs::create_directories(root / "jobs");

  KRN_ResetForTests();
  ASSERT_NE(DB_LoadDataBase(QRT_SOURCE_DIR "/examples/design/EXAMPLE.QDB"), 0);
  int32_t f[4] = {};
  ASSERT_NE(T_FrameTraceLines(-1, KRN_LAYER_ALL, f), 0);
  const int32_t hierarchy = DB_CurHier();
  SymbolEntryRecord pin;
  ASSERT_NE(L_ReadEntry(OM_FindName(DB_LayCompMap(), "U1"), 3, pin), 0);
  KRN_ResetForTests();
  const auto point = [](int32_t x, int32_t y) { return std::to_string(x) + " " + std::to_string(y); };
  const std::string box = std::to_string(f[0] - f[2]) + "," + std::to_string(f[1] - f[3]) + "," +
                          std::to_string(f[2]) + "," + std::to_string(f[3]) + "," + std::to_string(f[0]) +
                          "," + std::to_string(f[1]) + "," + std::to_string(hierarchy);
  const int32_t w = f[2] - f[0], h = f[3] - f[1];
  const std::string first = point(f[0] + w / 4, f[1] + h / 4);
  const std::string second = point(f[0] + w / 2, f[1] + h / 2);

  std::ofstream job(root / "jobs" / "editor.qjs", std::ios::binary);
  job << "set-string IniFile \"..\\settings\\QARTO32.INI\"\n"
      << "open \"..\\design\\EXAMPLE.QDB\"\n"
      << "create Qrtlayps.clsQrtlayps\n"
      << "severpath QRTLAYPS \"..\\program\"\n"
      << "load QRTLAYPS 2\n"
      << "send \"QRTLAYPS,BL," << box << "\"\n"
      << "png POSTMAIN.ViewPicture \"C:\\BEFORE.png\"\n"
      // A box copy: pending through the first click, the road locked.
      << "keys \"+s\"\n"
      << "check POSTMAIN.F_MsgLine.Caption = \" Select Box Copy Area\"\n"
      << "click-board POSTMAIN.ViewPicture " << first << "\n";
  for (const char* control : {"M_Edit", "M_File", "M_Gerber", "M_Drill", "M_PickPlace", "F_FSIPan"})
    job << "check POSTMAIN." << control << ".Enabled = False\n";
  job << "move-board POSTMAIN.ViewPicture " << second << "\n"
      << "check POSTMAIN.F_MsgLine.Caption starts-with \" Block: \"\n"
      << "check POSTMAIN.F_MsgLine.Caption contains \" x\"\n"
      << "click-board POSTMAIN.ViewPicture " << second << "\n";
  for (const char* control : {"M_Edit", "M_File", "M_Gerber", "M_Drill", "M_PickPlace", "F_FSIPan"})
    job << "check POSTMAIN." << control << ".Enabled = True\n";
  job << "clipboard-bmp \"C:\\COPY.bmp\"\n"
      << "check file \"C:\\COPY.bmp\" nonempty\n"
      << "png POSTMAIN.ViewPicture \"C:\\AFTER_COPY.png\"\n"
      // A box zoom ended by the end button: no zoom.
      << "keys \"+b\"\n"
      << "click-board POSTMAIN.ViewPicture " << first << "\n"
      << "move-board POSTMAIN.ViewPicture " << second << "\n"
      << "click POSTMAIN.F_OST(10)\n"
      << "check POSTMAIN.M_Edit.Enabled = True\n"
      << "check POSTMAIN.F_OST(10).Value = False\n"
      << "png POSTMAIN.ViewPicture \"C:\\AFTER_ZOOM.png\"\n"
      // The reference point 12.5 mm right and 7.25 mm up from the datum, then erased.
      << "menu POSTMAIN.M_Mm\n"
      << "when-shown QrtInpBG {\n"
      << "  set QrtInpBG.InpText \"12.5,7.25,d\"\n"
      << "  click QrtInpBG.InpOK\n"
      << "}\n"
      << "keys \"+r\"\n"
      << "png POSTMAIN.ViewPicture \"C:\\REFERENCE.png\"\n"
      << "keys \"+p\"\n"
      << "png POSTMAIN.ViewPicture \"C:\\AFTER_REFERENCE.png\"\n"
      // The net query on U1's pin 3; the next click, where no net is, takes
      // it away and asks for a net's name, which is cancelled.
      << "menu POSTMAIN.M_FSI(5)\n"
      << "click POSTMAIN.F_FSI(8)\n"
      << "png POSTMAIN.ViewPicture \"C:\\COPPER.png\"\n"
      << "click-board POSTMAIN.ViewPicture " << point(pin.x, pin.y) << "\n"
      << "check POSTMAIN.F_MsgLine.Caption = \" Net: OSC1  Node: U1,3\"\n"
      << "png POSTMAIN.ViewPicture \"C:\\QUERY.png\"\n"
      << "when-shown QrtInpBG {\n"
      << "  click QrtInpBG.InpCancel\n"
      << "}\n"
      << "click-board POSTMAIN.ViewPicture " << point(f[0] + w / 20, f[1] + h / 20) << "\n"
      << "png POSTMAIN.ViewPicture \"C:\\AFTER_QUERY.png\"\n"
      << "send \"QRTLAYPS,EX\"\n"
      << "check form POSTMAIN unloaded\n"
      << "check no-errors\n";
  job.close();

  const std::string driveC = rt::testing::Fixture::TempRoot() + "/job-c";
  const std::string command = std::string(QRT_BINARY_DIR) + "/bin/qarto32 --drive-c " + driveC + " " +
                              (root / "jobs" / "editor.qjs").string();
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const std::string before = Bytes(driveC + "/BEFORE.png");
  ASSERT_FALSE(before.empty());
  EXPECT_EQ(Bytes(driveC + "/AFTER_COPY.png"), before);
  EXPECT_EQ(Bytes(driveC + "/AFTER_ZOOM.png"), before);
  EXPECT_NE(Bytes(driveC + "/REFERENCE.png"), before);
  EXPECT_EQ(Bytes(driveC + "/AFTER_REFERENCE.png"), before);
  const std::string copper = Bytes(driveC + "/COPPER.png");
  ASSERT_FALSE(copper.empty());
  EXPECT_NE(Bytes(driveC + "/QUERY.png"), copper);
  EXPECT_EQ(Bytes(driveC + "/AFTER_QUERY.png"), copper);
}

}  // namespace
