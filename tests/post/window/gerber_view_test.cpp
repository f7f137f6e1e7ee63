// The Gerber view environment on hand-made artwork display files: the image
// drawn centred on the origin, the black background greyed out for two
// superimposed files, and a damaged file drawing nothing but reported.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/runtime/surface/surface.h"
#include "platform/runtime/user/user.h"
#include "post/services/art_file.h"
#include "tests/post/window/post_window.h"

namespace {

// A 1 x 2 inch image: a D10 flash of 1 mm at (1, 1) mm and a D11 line of
// 0.254 mm from the corner 2 mm along x; `superimpose` in record 3.
std::string ArtFile(int32_t superimpose) {
  const std::vector<layps::ArtFileRecord> records = {{1, 0, 0, 0},           {1, 1, 2540000, 5080000},
                                                     {1, superimpose, 0, 0}, {1, 0, 10, 12},
                                                     {1, 0, 14, 0},          {5, 10, 100000, 100000},
                                                     {6, 1, 0, 0},           {7, 11, 200000, 0},
                                                     {9, 0, 0, 0},           {10, 11, 25400, 1},
                                                     {19, 0, 0, 0},          {20, 10, 100000, 1},
                                                     {29, 0, 0, 0},          {39, 0, 0, 0}};
  std::string bytes;
  for (const layps::ArtFileRecord& r : records) {
    const auto b = layps::EncodeArtRecord(r);
    bytes.append(b.data(), b.size());
  }
  return bytes;
}

class GerberView : public layps::testing::PostWindow {
 protected:
  layps::POSTMAIN& StartWithFile(const std::string& bytes) {
    path_ = rt::testing::Fixture::TempRoot() + "/VIEW.ART";
    std::ofstream(path_, std::ios::binary) << bytes;
    MakeOutline(10000000, 5000000);
    layps::POSTMAIN& main = Start();
    layps::CurrentArtFile().path = path_;
    rt::gdi::ClearDrawLog(main.ViewPicture.hDC());
    rt::TheUser().ClickMenu(main.M_FSI(7));
    return main;
  }
  static std::string Log(layps::POSTMAIN& main) { return rt::gdi::DrawLogText(main.ViewPicture.hDC()); }
  std::string path_;
};

TEST_F(GerberView, TheImageIsDrawnCentredOnTheOrigin) {
  layps::POSTMAIN& main = StartWithFile(ArtFile(0));
  EXPECT_EQ(main.CurrentEnvironment, 7);
  EXPECT_NE(Log(main).find("G_Circle(-1170000, -2440000, 50000)"), std::string::npos);
  EXPECT_NE(Log(main).find("G_Line(-1270000, -2540000, -1070000, -2540000)"), std::string::npos);
  EXPECT_TRUE(main.M_GbrNegative.Enabled());
  EXPECT_TRUE(main.M_GerberView.Enabled());
  EXPECT_FALSE(main.M_Vlay.Enabled());

  rt::TheUser().ClickMenu(main.M_GbrNegative);
  EXPECT_TRUE(main.M_GbrNegative.Checked());
  EXPECT_NE(main.GerberBlackBackground, 0);
  // Entering again starts without the black background.
  main.EnterEnvironment(3);
  rt::TheUser().ClickMenu(main.M_FSI(7));
  EXPECT_FALSE(main.M_GbrNegative.Checked());
  EXPECT_EQ(main.GerberBlackBackground, 0);
}

TEST_F(GerberView, TwoSuperimposedFilesGreyTheBlackBackground) {
  layps::POSTMAIN& main = StartWithFile(ArtFile(1));
  EXPECT_FALSE(main.M_GbrNegative.Enabled());
}

TEST_F(GerberView, ADamagedFileDrawsNothingAndIsReported) {
  std::string bytes = ArtFile(0);
  bytes.resize(3 * 21 + 5);  // cut inside the fourth header record
  rt::TheUser().Boxes().Clear();
  layps::POSTMAIN& main = StartWithFile(bytes);
  EXPECT_EQ(Log(main).find("G_Circle("), std::string::npos);
  EXPECT_FALSE(rt::TheUser().Boxes().empty());
}

}  // namespace
