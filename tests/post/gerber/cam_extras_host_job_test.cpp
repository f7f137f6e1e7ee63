// The host's job on a copy of the example whose artworks are the layers 2,
// 3 and 29: in millimetres Add Targets/Venting&Thieving Areas shows every
// item off with the smallest frame and the default punch hole; Default and
// Accept store the whole record in the design; Gerber > Execute writes a
// positive and a negative file per copper layer, each read by gerbv without
// a word.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "platform/kernel.h"
#include "platform/kernel_test.h"
#include "platform/runtime/testing/testing.h"
#include "post/services/artworks.h"
#include "qrt_paths.h"
#include "tests/host_job_folder.h"
#include "tests/post/gerber/example_gerber_fixture.h"

namespace {

namespace fs = std::filesystem;
using gerber_test::Gerbv;
using gerber_test::ReadAll;

// The example design with the artwork list of layers 2, 3 and 29.
void WriteFixtureDesign(const fs::path& path) {
  // The kernel holds its design in shared state, so this helper resets it before loading and again
  // after saving, and the test starts with nothing left over.
  KRN_ResetForTests();
  ASSERT_NE(DB_LoadDataBase(QRT_SOURCE_DIR "/examples/design/EXAMPLE.QDB"), 0);
  // The list starts with one blank record, so the three artworks take indexes 1 to 3.
  layps::Artworks() = {{}};
  for (const auto& [layer, name] : {std::pair{2, "Top"}, {3, "Inner 1"}, {29, "Bottom"}})
    layps::Artworks().push_back(layps::NewArtwork(layer, name));
  // This must come before the save below, which writes the design to disk together with the list
  // stored in it.
  layps::SaveArtworkList();
  ASSERT_NE(DB_SaveDataBase(path.string().c_str()), 0);
  KRN_ResetForTests();
}

// A script drives the host in a process of its own; the test then loads the design that the script
// saved and looks at the files the run left in the out folder.
TEST(CamExtrasHostJob, DialogDefaultsStoredAndEveryFileReadByGerbv) {
  rt::testing::Fixture fixture;
  const fs::path root = hostjob::MakeJobFolder("board");
  WriteFixtureDesign(root / "design" / "BOARD.QDB");

  std::ofstream job(root / "jobs" / "cam.qjs", std::ios::binary);
  // Each when-shown block stands before the menu line that opens its dialog, so the answers are
  // ready when the form appears.
  job << "set-string IniFile \"..\\settings\\QARTO32.INI\"\n"
      << "open \"..\\design\\BOARD.QDB\"\n"
      << "create Qrtlayps.clsQrtlayps\n"
      << "severpath QRTLAYPS \"..\\program\"\n"
      << "load QRTLAYPS 2\n"
      << "menu POSTMAIN.M_Mm\n"
      << "when-shown POSTCAMP {\n";
  for (int32_t row = 1; row <= 18; ++row)
    job << "  check POSTCAMP.F_CAMParams.TextMatrix(" << row << ",1) = \"No \"\n";
  // These values are checked before Default is clicked. Row n is word n + 3 of the record read
  // back below, at 100000 units per millimetre: row 1, 24.000mm, is word 4, 2400000; row 14,
  // 3.200mm, is word 17, 320000.
  job << "  check POSTCAMP.F_CAMParamsValues.TextMatrix(1,1) = \"24.000mm\"\n"
      << "  check POSTCAMP.F_CAMParamsValues.TextMatrix(2,1) = \"1.000mm\"\n"
      << "  check POSTCAMP.F_CAMParamsValues.TextMatrix(13,1) = \"0.000mm\"\n"
      << "  check POSTCAMP.F_CAMParamsValues.TextMatrix(14,1) = \"3.200mm\"\n"
      << "  click POSTCAMP.F_Default\n"
      << "  click POSTCAMP.F_Accept\n"
      << "}\n"
      << "menu POSTMAIN.M_Targets\n"
      << "check form POSTCAMP unloaded\n"
      << "when-shown POSTGBRE {\n"
      << "  click POSTGBRE.F_Continue\n"
      << "  check POSTGBRE.F_Action.Caption = \"GERBER ASCII Output Completed\"\n"
      << "  click POSTGBRE.F_Return\n"
      << "}\n"
      << "menu POSTMAIN.M_ExeGbr\n"
      << "save \"..\\out\\BOARD.QDB\"\n"
      << "send \"QRTLAYPS,EX\"\n"
      << "check form POSTMAIN unloaded\n"
      << "check no-errors\n";
  // Closing flushes the script to disk before the host process reads it.
  job.close();
  const std::string command =
      hostjob::HostCommand(rt::testing::Fixture::TempRoot() + "/job-c", root / "jobs" / "cam.qjs");
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  KRN_ResetForTests();
  ASSERT_NE(DB_LoadDataBase((root / "out" / "BOARD.QDB").string().c_str()), 0);
  // The record's name ends in the hierarchy number, padded to two digits: 5 gives 05, 12 gives 12.
  // The number is read from the loaded design, so the load must come first.
  const std::string name =
      std::string("PLAYER@32CAM") + (DB_CurHier() < 10 ? "0" : "") + std::to_string(DB_CurHier() % 100);
  const int32_t id = OM_FindName(DB_FileMap(), name.c_str());
  ASSERT_GE(id, 1) << name;
  // 18 words of 4 bytes, exactly what the array below holds.
  ASSERT_EQ(F_GetLength(id), 72);
  std::array<int32_t, 18> words{};
  F_Seek(id, 0, 0);
  ASSERT_EQ(F_Read(id, words.data(), 72), 72);
  EXPECT_EQ(words, (std::array<int32_t, 18>{3, 11, 111, 7, 2400000, 100000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                            320000}));
  KRN_ResetForTests();

  // The positive file carries the layer number and the negative one 50 more: 02 and 52, 29 and 79.
  // The prefix comes from the design's own name, not from BOARD.QDB.
  for (const char* file :
       {"EXAMPL02.GBR", "EXAMPL52.GBR", "EXAMPL03.GBR", "EXAMPL53.GBR", "EXAMPL29.GBR", "EXAMPL79.GBR"}) {
    const fs::path path = root / "out" / file;
    ASSERT_TRUE(fs::exists(path)) << file;
    // Where gerbv is not installed, only the files' existence is tested.
    if (gerber_test::HaveGerbv()) {
      EXPECT_EQ(Gerbv("-x rs274x -o /dev/null '" + path.string() + "'"), "") << file;
    }
  }
}

}  // namespace
