// The NC-drill file against the copper film of the same panel, both read by
// gerbv: parts on both sides at odd turns, vias of three sizes, locating-pin
// targets and coupons around two by two copies set apart and offset. Every
// hole the film needs is drilled once per copy (targets and coupons once),
// and each lies on the copper that the film puts there.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "frame/file_routines.h"
#include "frame/library.h"
#include "frame/settings.h"
#include "layout/data/board.h"
#include "platform/kernel.h"
#include "platform/runtime/testing/testing.h"
#include "post/drill/cam_extras.h"
#include "post/drill/drill_database.h"
#include "post/drill/excellon_writer.h"
#include "post/drill/target_holes.h"
#include "post/gerber/gerber_run.h"
#include "post/services/artworks.h"
#include "post/services/output_constants.h"
#include "post/services/output_settings.h"
#include "qrt_paths.h"
#include "tests/post/drill/gerbv_check.h"
#include "tests/post/gerber/plotter_settings.h"
#include "tests/post/gerbv_picture.h"
#include "tests/post/post_test_design.h"

namespace layps {
namespace {

class HolesOnCopper : public testing::PostDesign {
 protected:
  void SetUp() override {
    PostDesign::SetUp();
    ASSERT_EQ(DB_LoadDataBase(QRT_SOURCE_DIR "/tests/fixtures/post/sides_and_turns.QDB"), 1)
        << DB_GetLastError();
    UseDesign();
    testing::StartPlotting();
    InitOutputCodeTables();
    LoadDrillSettings();
    ReadProductIdentity();
    DrillRun() = DrillRunState{};
    DrillDatabase() = NcDrillDatabase{};
  }
  void TearDown() override {
    frame::UseLibrary(frame::kLayoutEditor);
    PostDesign::TearDown();
  }
  // The NC-drill run as the output dialog makes it, into BOARD.NCD.
  static std::string DrillPanel() {
    int32_t error = 0;
    CollectPinAndViaHoles(error);
    EXPECT_EQ(error, 0);
    const CamExtrasRecord& cam = CamExtras().record;
    const StepPanel p = StepCopyPanel();
    AddTargetHoles(cam.PinTargetFlags, p.w, p.h, p.xmin, p.ymin, p.xmax, p.ymax);
    AddCouponHoles(cam.CouponFlags, p.w, p.h, p.xmin, p.ymin, p.xmax, p.ymax);
    layed::UpdateBoardFrame();
    SortPatchTools();
    const std::string path = rt::testing::Fixture::DriveC() + "/BOARD.NCD";
    NcDrillOutputFiles files{0, path, rt::testing::Fixture::DriveC() + "/BOARD.DJR"};
    frame::CurrentFileName() = path;
    frame::OpenFileForWrite(error, files.fileNumber, path);
    EXPECT_EQ(error, 0);
    WriteNcDrillFile(error, files);
    EXPECT_EQ(error, 0);
    frame::CloseFile(0, files.fileNumber, path);
    return path;
  }
};

TEST_F(HolesOnCopper, EveryHoleOfThePanelLiesOnItsCopper) {
  ASSERT_NE(V_CreateVia(1, 0, 1524000, 1524000, 1, KRN_VIA_THROUGH_MASK), 0);
  ASSERT_NE(V_CreateVia(2, 0, 3048000, 1524000, 2, KRN_VIA_THROUGH_MASK), 0);
  ASSERT_NE(V_CreateVia(3, 0, 4572000, 3048000, 3, KRN_VIA_THROUGH_MASK), 0);
  CamExtrasRecord& cam = CamExtras().record;
  cam.PinTargetFlags = 0x1FF;
  cam.AlignTargetFlags = 0xF;
  cam.PunchHoleDiameter = 300000;
  cam.CouponFlags = 7;
  StepAndRepeat& s = StepRepeat();
  s.copiesX = s.copiesY = 2;
  s.stepX = 5;
  s.stepY = 7;
  s.offsetX = 3;
  s.offsetY = 4;
  ConvertOffsetsToUnits();
  Artworks().assign(1, ArtworkRecord{});
  ArtworkRecord a = NewArtwork(2, "Component Side");
  a.pmdPads = a.smdPads = a.viaPads = -1;
  a.traceSegments = a.boardOutline = a.graphicPrimitives = a.copperPlanes = a.texts = 0;
  Artworks().push_back(a);
  RunGerberOutput();
  const std::string nc = DrillPanel();
  // 39 drilled pins and 3 vias in each of the four copies; 9 targets, 36
  // coupon AB and 2 coupon E holes once.
  ASSERT_EQ(DrillDatabase().repeatedCount, 42);
  ASSERT_EQ(DrillDatabase().onceCount, 47);

  if (!testing::GerbvInstalled()) GTEST_SKIP() << "gerbv is not installed";
  const std::string folder = rt::testing::Fixture::TempRoot();
  const std::vector<testing::DrillHit> holes = testing::GerbvDrillExport(nc, folder);
  EXPECT_EQ(holes.size(), 42u * 4 + 47);
  double width = 0, height = 0;
  for (const testing::DrillHit& h : holes) {
    width = std::max(width, h.x + 0.5);
    height = std::max(height, h.y + 0.5);
  }
  constexpr int kDpi = 400;
  const std::optional<rt::gdi::Image> copper = testing::GerbvPicture(
      {rt::testing::Fixture::DriveC() + "/BOARD-02.GBR"}, kDpi, width, height, folder + "/copper.png");
  ASSERT_TRUE(copper.has_value());
  for (const testing::DrillHit& h : holes) {
    const int px = static_cast<int>(h.x * kDpi), py = copper->height - 1 - static_cast<int>(h.y * kDpi);
    ASSERT_TRUE(px >= 0 && py >= 0 && px < copper->width && py < copper->height) << h.x << "," << h.y;
    EXPECT_GT(copper->At(px, py) & 0xFF, 128u) << "hole at " << h.x << "," << h.y << " in off the copper";
  }
}

}  // namespace
}  // namespace layps
