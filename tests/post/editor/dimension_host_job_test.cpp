// A linear dimension through the host on a copy of the example (snap 1 mm),
// in millimetres: markers typed at 20,30 and 55,30 through Shift+0 and the
// input box, tool 1, a click 8 mm above, a click for the text; the saved
// "@BRDDIM" holds its three lines, two arrowheads and "35.0mm" under one
// fresh link.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/kernel.h"
#include "platform/kernel_test.h"
#include "platform/runtime/testing/testing.h"
#include "tests/host_job_folder.h"
#include "tests/post/editor/snapped_example.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kMm = 100000;

struct Dimensioned {
  ItemRecord r;
  std::string text;
};

// The items of the board's dimensions symbol "@BRDDIM" in the loaded design.
std::vector<Dimensioned> DimensionItems() {
  std::vector<Dimensioned> found;
  const int32_t items = S_SymbolItemArray(-DB_CurHier() - 300);
  for (int32_t k = 1; k <= OA_GetCount(items); ++k) {
    Dimensioned d;
    I_ReadItem(OA_Object(items, k), d.r);
    d.text = d.r.text != nullptr ? d.r.text : "";
    found.push_back(d);
  }
  return found;
}

TEST(DimensionHostJob, ALinearDimensionFromTypedMarkersIsSavedWithTheDesign) {
  rt::testing::Fixture fixture;
  const fs::path root = hostjob::MakeJobFolder("example");
  // The example with a snap of 1 mm, its frame and its dimensions' links.
  const layps::testing::SnappedExample example = layps::testing::LoadExampleSnappedToMm();
  ASSERT_FALSE(::testing::Test::HasFailure());
  const int32_t* f = example.frame.data();
  const std::string& fit = example.fit;
  std::set<int32_t> before;
  for (const Dimensioned& d : DimensionItems()) before.insert(d.r.link);
  const size_t itemsBefore = DimensionItems().size();
  ASSERT_NE(DB_SaveDataBase((root / "design" / "BOARD.QDB").string().c_str()), 0);
  KRN_ResetForTests();

  const auto at = [](int32_t x, int32_t y) {
    return " " + std::to_string(x) + " " + std::to_string(y) + "\n";
  };
  const auto typed = [](const char* answer) {
    return std::string("when-shown QrtInpBG {\n  set QrtInpBG.InpText \"") + answer +
           "\"\n  click QrtInpBG.InpOK\n}\n";
  };
  const std::string anywhere = at((f[0] + f[2]) / 2, (f[1] + f[3]) / 2);
  std::ofstream job(root / "jobs" / "dims.qjs", std::ios::binary);
  job << "set-string IniFile \"..\\settings\\QARTO32.INI\"\n"
      << "open \"..\\design\\BOARD.QDB\"\n"
      << "create Qrtlayps.clsQrtlayps\n"
      << "severpath QRTLAYPS \"..\\program\"\n"
      << "load QRTLAYPS 2\n"
      << "send \"QRTLAYPS,BL" << fit << "\"\n"
      << "menu POSTMAIN.M_Mm\n"
      << "menu POSTMAIN.M_FSI(3)\n"
      << "click POSTMAIN.F_FSI(1)\n"
      // Shift+0 asks for a typed marker at the next click of the tool.
      << "keys \"+0\"\n"
      << typed("20,30") << "click-board POSTMAIN.ViewPicture" << anywhere << "keys \"+0\"\n"
      << typed("55,30") << "click-board POSTMAIN.ViewPicture"
      << anywhere
      // The markers are taken, not this point.
      << "click-board POSTMAIN.ViewPicture" << anywhere << "move-board POSTMAIN.ViewPicture"
      << at(40 * kMm, 39 * kMm) << "move-board POSTMAIN.ViewPicture" << at(40 * kMm, 38 * kMm)
      << "check POSTMAIN.F_MsgLine.Caption = \" Dim = 35.0mm\"\n"
      << "click-board POSTMAIN.ViewPicture" << at(40 * kMm, 38 * kMm) << "move-board POSTMAIN.ViewPicture"
      << at(30 * kMm, 46 * kMm) << "move-board POSTMAIN.ViewPicture" << at(30 * kMm, 45 * kMm)
      << "click-board POSTMAIN.ViewPicture" << at(30 * kMm, 45 * kMm)
      << "check POSTMAIN.F_MsgLine.Caption = \" \"\n"
      << "save \"C:\\OUT.QDB\"\n"
      << "send \"QRTLAYPS,EX\"\n"
      << "check form POSTMAIN unloaded\n"
      << "check no-errors\n";
  job.close();
  const std::string driveC = rt::testing::Fixture::TempRoot() + "/job-c";
  const std::string command = hostjob::HostCommand(driveC, root / "jobs" / "dims.qjs");
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  KRN_ResetForTests();
  ASSERT_NE(DB_LoadDataBase((driveC + "/OUT.QDB").c_str()), 0);
  const std::vector<Dimensioned> all = DimensionItems();
  KRN_ResetForTests();
  ASSERT_EQ(all.size(), itemsBefore + 6);
  const std::vector<Dimensioned> made(all.begin() + static_cast<std::ptrdiff_t>(itemsBefore), all.end());
  std::set<int32_t> links;
  for (const Dimensioned& d : made) links.insert(d.r.link);
  ASSERT_EQ(links.size(), 1u);
  EXPECT_NE(*links.begin(), 0);
  EXPECT_EQ(before.count(*links.begin()), 0u);
  const auto line = [](const ItemRecord& r) { return std::vector{r.kind, r.x, r.y, r.shape1, r.shape2}; };
  // The extension lines 800,000 + 127,000 up, the dimension line 800,000 up.
  EXPECT_EQ(line(made[0].r), std::vector({1, 20 * kMm, 30 * kMm, 0, 927000}));
  EXPECT_EQ(line(made[1].r), std::vector({1, 55 * kMm, 30 * kMm, 0, 927000}));
  EXPECT_EQ(line(made[2].r), std::vector({1, 20 * kMm, 38 * kMm, 35 * kMm, 0}));
  // Filled arrowheads 254,000 long and 50,800 to each side, pointing out.
  const auto corners = [](const ItemRecord& r) {
    return std::vector<int32_t>{r.kind,         r.style,        r.x,           r.y, r.x + r.shape1,
                                r.y + r.shape2, r.x + r.shape3, r.y + r.shape4};
  };
  EXPECT_EQ(corners(made[3].r), std::vector({2, 16, 20 * kMm + 254000, 38 * kMm - 50800, 20 * kMm + 254000,
                                             38 * kMm + 50800, 20 * kMm, 38 * kMm}));
  EXPECT_EQ(corners(made[4].r), std::vector({2, 16, 55 * kMm - 254000, 38 * kMm + 50800, 55 * kMm - 254000,
                                             38 * kMm - 50800, 55 * kMm, 38 * kMm}));
  EXPECT_EQ(made[5].r.kind, KRN_ITEM_TEXT);
  EXPECT_EQ(made[5].text, "35.0mm");
  EXPECT_EQ(std::vector({made[5].r.x, made[5].r.y}), std::vector({30 * kMm, 45 * kMm}));
}

}  // namespace
