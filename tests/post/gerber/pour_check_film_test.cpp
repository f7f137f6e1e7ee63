// A GND pour on the solder side with two traces of SIG running through it,
// one of gap 10,000 and one of gap 25,400: gerbv reads from every form of
// the film that the pour comes as close to each trace as its gap, and the
// layout editor's clearance check (run through the host, its trace-to-trace
// gap 17,780) marks the one the film brings too close, and only that one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "frame/library.h"
#include "layout/verify/check_markers.h"
#include "platform/kernel.h"
#include "platform/kernel_test.h"
#include "platform/runtime/surface/surface.h"
#include "qrt_paths.h"
#include "tests/post/gerber/plotter_settings.h"
#include "tests/post/gerbv_picture.h"
#include "tests/post/post_test_design.h"

namespace layps {
namespace {

namespace fs = std::filesystem;

constexpr int32_t kWidth = 25400;
constexpr int32_t kClearance = 17780;  // the check's trace-to-trace gap (check_setup.qjs)
constexpr double kDpi = 2540;          // a pixel of 1,000 units
constexpr double kUnitsPerPixel = 2540000 / kDpi;
constexpr int32_t kColumnX = 2000000;  // where the film is read across the traces
constexpr int32_t kFromY = 1000000, kToY = 3000000;

struct SignalTrace {
  int32_t y, gap;
};
constexpr SignalTrace kTraces[] = {{1500000, 10000}, {2500000, 25400}};

class PourCheckFilm : public testing::PostDesign {
 protected:
  void SetUp() override {
    PostDesign::SetUp();
    testing::StartPlotting();
    // The host's whole-board check clicks at (5,000,000, 4,000,000).
    MakeOutline(0, 0, 6000000, 5000000);
    ASSERT_NE(N_CreateNet(1, 4, "GND"), 0);
    ASSERT_NE(N_CreateNet(2, 4, "SIG"), 0);
    testing::UsePouredArtwork(29, "Solder Side", {"GND"});
    AddPourArea(1, 29, {{500000, 500000}, {500000, 3500000}, {4500000, 3500000}, {4500000, 500000}});
    for (const SignalTrace& t : kTraces) {
      const int32_t trace = T_CreateTrace(0, 1, 2);
      for (const int32_t x : {1000000, 4000000})
        ASSERT_NE(T_InsertRecord(trace, -1, KRN_REC_BEND, T_CreateBendPoint(0, 1, x, t.y), 29, kWidth), 0);
      for (const int32_t k : {1, 2}) ASSERT_NE(T_ChangeRecordGap(trace, k, t.gap), 0);
    }
    OM_MaskAll(DB_TraceMap(), 1, 1);
  }
  void TearDown() override {
    frame::UseLibrary(frame::kLayoutEditor);
    PostDesign::TearDown();
  }

  // Along the column from kFromY up, the bare film between each trace's
  // copper and the pour's on either side of it, in units.
  static std::vector<double> GapsAcross(const std::vector<std::string>& files, const std::string& png) {
    const double height = (kToY - kFromY) / 2540000.0;
    const std::optional<rt::gdi::Image> image =
        testing::GerbvPicture(files, kDpi, 4 / kDpi, height, rt::testing::Fixture::TempRoot() + "/" + png,
                              kColumnX / 2540000.0, kFromY / 2540000.0);
    EXPECT_TRUE(image.has_value());
    if (!image) return {};
    std::vector<double> gaps;
    bool copper = true;
    int run = 0;
    for (int py = image->height - 1; py >= 0; --py) {
      const uint32_t c = image->At(1, py);
      const bool lit = ((c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF)) > 3 * 128;
      if (lit == copper) {
        ++run;
        continue;
      }
      if (!copper) gaps.push_back(run * kUnitsPerPixel);
      copper = lit;
      run = 1;
    }
    return gaps;
  }
};

TEST_F(PourCheckFilm, TheCheckMarksTheTraceTheFilmBringsTooCloseToThePour) {
  if (!testing::GerbvInstalled()) GTEST_SKIP() << "gerbv is not installed";
  testing::InEveryPouredForm([](const std::vector<std::string>& files, const std::string& png, bool) {
    const std::vector<double> gaps = GapsAcross(files, png);
    ASSERT_EQ(gaps.size(), 4U);
    for (size_t k = 0; k < gaps.size(); ++k) {
      EXPECT_NEAR(gaps[k], kTraces[k / 2].gap, 2 * kUnitsPerPixel) << k;
      EXPECT_EQ(gaps[k] < kClearance, kTraces[k / 2].gap < kClearance) << k;
    }
  });

  const fs::path driveC = fs::path(rt::testing::Fixture::TempRoot()) / "pour-check-c";
  fs::remove_all(driveC);
  fs::create_directories(driveC);
  ASSERT_EQ(DB_SaveDataBase((driveC / "BOARD.QDB").string().c_str()), 1) << DB_GetLastError();
  const std::string command = std::string(QRT_BINARY_DIR) + "/bin/qarto32 --drive-c " + driveC.string() +
                              " " + QRT_SOURCE_DIR + "/tests/layout/verify/jobs/clearance_check.qjs";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  KRN_ResetForTests();
  ASSERT_EQ(DB_LoadDataBase((driveC / "CHECKED.QDB").string().c_str()), 1) << DB_GetLastError();
  std::vector<ItemRecord> markers;
  const int32_t texts = DB_LayoutTextArray();
  for (int32_t i = 1; i <= OA_GetCount(texts); ++i) {
    ItemRecord r;
    if (I_ReadItem(OA_Object(texts, i), r) != 0 && (r.status & layed::kMarkerMask) != 0) markers.push_back(r);
  }
  ASSERT_EQ(markers.size(), 1U);
  EXPECT_EQ(markers[0].layerByte & 31, 29);
  EXPECT_EQ(markers[0].link, 5);
  EXPECT_NEAR(markers[0].y, kTraces[0].y, kWidth / 2 + kClearance);
}

}  // namespace
}  // namespace layps
