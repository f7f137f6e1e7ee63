// The CAM extras record in the design, the film extent of the extras, the
// copper layer count of the artworks and the coupons' pad from the design.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "frame/design_attach.h"
#include "platform/kernel.h"
#include "platform/kernel_test.h"
#include "platform/runtime/user/user.h"
#include "post/drill/cam_extras.h"
#include "post/services/artworks.h"
#include "tests/post/post_test_design.h"

namespace layps {
namespace {

class CamExtrasStore : public testing::PostDesign {
 protected:
  void SetUp() override {
    PostDesign::SetUp();
    OpenOnHierarchy7();
    Artworks().assign(1, ArtworkRecord{});
    CamExtras() = CamExtrasState{};
  }
  // The test's board saved and opened again with hierarchy 7 current, and
  // the design context read from it.
  static void OpenOnHierarchy7() {
    const std::string path = rt::testing::Fixture::TempRoot() + "/hier7.json";
    ASSERT_NE(DB_SaveDataBase(path.c_str()), 0);
    nlohmann::json design = nlohmann::json::parse(std::ifstream(path));
    design["hierarchies"][0]["id"] = 7;
    design["currentHierarchy"] = 7;
    std::ofstream(path) << design;
    KRN_ResetForTests();
    ASSERT_NE(DB_LoadDataBase(path.c_str()), 0);
    ASSERT_EQ(DB_CurHier(), 7);
    UseDesign();
  }
  static void Store(const std::string& name, const std::string& bytes) {
    const int32_t id = F_CreateFile(0, name.c_str());
    F_Write(id, bytes.data(), static_cast<int32_t>(bytes.size()));
  }
};

TEST_F(CamExtrasStore, OnlyWholeRecordsAreRead) {
  EXPECT_STREQ(CamExtrasObjectName(), "PLAYER@32CAM07");
  CamExtrasRecord r;
  r.AreaFlags = 3;
  r.PunchHoleDiameter = 320000;
  WriteCamExtrasRecord(r);
  EXPECT_EQ(F_GetLength(OM_FindName(DB_FileMap(), "PLAYER@32CAM07")), 72);
  CamExtrasRecord read;
  ReadCamExtrasRecord(read);
  EXPECT_EQ(read.AreaFlags, 3);
  EXPECT_EQ(read.PunchHoleDiameter, 320000);
  for (size_t size : {70u, 80u}) {
    Store("PLAYER@32CAM07", std::string(size, '\x01'));
    ReadCamExtrasRecord(read);
    EXPECT_EQ(read.AreaFlags, 0) << size;
    EXPECT_EQ(OM_FindName(DB_FileMap(), "PLAYER@32CAM07"), 0) << size;  // the damaged object is gone
  }
}

// A write that fails, or one under a design context that is not the open
// design's current hierarchy (not read yet, or left from another design),
// keeps the record that was there, writes no other, and says so.
TEST_F(CamExtrasStore, AWriteThatCannotBeRightKeepsTheRecordAndSaysSo) {
  CamExtrasRecord r;
  r.AreaFlags = 3;
  WriteCamExtrasRecord(r);
  ASSERT_TRUE(rt::TheUser().Boxes().empty());
  CamExtrasRecord other;
  other.CouponFlags = 7;
  struct Case {
    const char* what;
    int32_t context;      // the post-processor's current hierarchy
    int64_t objectLimit;  // 0: none
    const char* name;     // in the message
  } const cases[] = {
      {"write fails", 7, 40, "PLAYER@32CAM07"},
      {"context not read", 0, 0, "PLAYER@32CAM00"},
      {"another design's context", 3, 0, "PLAYER@32CAM03"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rt::TheUser().Boxes().Clear();
    frame::Design().currentHierarchy = c.context;
    KRN_SetFileObjectLimit(c.objectLimit);
    WriteCamExtrasRecord(other);
    KRN_SetFileObjectLimit(0);
    ASSERT_EQ(rt::TheUser().Boxes().size(), 1u);
    EXPECT_EQ(rt::TheUser().Boxes()[0].prompt, std::string("Save of ") + c.name + " failed");
    EXPECT_EQ(OM_FindName(DB_FileMap(), "PLAYER@32CAM00"), 0);
    EXPECT_EQ(OM_FindName(DB_FileMap(), "PLAYER@32CAM03"), 0);
    CamExtrasRecord read;
    ReadCamExtrasRecord(read);
    if (c.context != 7) {
      EXPECT_EQ(read.AreaFlags, 0);  // nothing is read under a wrong context either
    }
    frame::Design().currentHierarchy = 7;
    ReadCamExtrasRecord(read);
    EXPECT_EQ(read.AreaFlags, 3);
    EXPECT_EQ(read.CouponFlags, 0);
  }
}

TEST_F(CamExtrasStore, ExtentAndMargins) {
  // Board 0..10,000,000 x 0..8,000,000.
  const int32_t w = 10000000, h = 8000000;
  struct Case {
    const char* what;
    CamExtrasRecord record;
    Extent extent;
  };
  CamExtrasRecord none, couponE, frameRing, pins, oddPins;
  couponE.CouponFlags = 4;
  frameRing.AreaFlags = 1;
  frameRing.AreaWidth = 2400000;
  frameRing.AreaGap = 100000;
  pins.PinTargetFlags = 1;
  pins.AreaWidth = 2400001;  // W/2 + G = 1,300,000.5 rounds to 1,300,000
  pins.AreaGap = 100000;
  oddPins = pins;
  oddPins.AreaWidth = 2400003;  // 1,300,001.5 rounds to 1,300,002
  const Case cases[] = {
      {"nothing on", none, {0, 0, w, h}},
      {"coupon E alone", couponE, {0, -565000, w, h}},
      {"thieving frame", frameRing, {-2500000, -2500000, w + 2500000, h + 2500000}},
      {"pins, half down", pins, {-1750000, -1750000, w + 1750000, h + 1750000}},
      {"pins, half up", oddPins, {-1750002, -1750002, w + 1750002, h + 1750002}},
  };
  for (const Case& c : cases) {
    Extent e;
    int32_t left = -1, bottom = -1;
    GetCamExtrasExtent(e, left, bottom, c.record, w, h, 0, 0, w, h);
    EXPECT_EQ(e.xmin, c.extent.xmin) << c.what;
    EXPECT_EQ(e.ymin, c.extent.ymin) << c.what;
    EXPECT_EQ(e.xmax, c.extent.xmax) << c.what;
    EXPECT_EQ(e.ymax, c.extent.ymax) << c.what;
    EXPECT_EQ(left, -c.extent.xmin) << c.what;
    EXPECT_EQ(bottom, -c.extent.ymin) << c.what;
  }
  const Extent e = CouponE(couponE, w, h, 0, 0, w, h);
  EXPECT_EQ(e.xmin, w - w / 4 - 800000);
  EXPECT_EQ(e.xmax - e.xmin, 1600000);
  EXPECT_EQ(e.ymax - e.ymin, 1130000);
}

TEST_F(CamExtrasStore, TargetPlacesAroundTheFrame) {
  CamExtrasRecord r;
  r.AreaWidth = 2400000;
  r.AreaGap = 100000;
  r.PinShiftXY = 50000;  // reach 1,350,000
  r.AlignShiftX = 10000;
  r.AlignShiftY = 20000;
  r.PinTargetFlags = 0x6F;
  // An odd width: its centre 5,000,001.5 goes up to even, a quarter of the
  // height 2,000,000.5 down.
  const int32_t xmin = 1, ymin = 0, xmax = 10000002, ymax = 8000002;
  const int32_t w = xmax - xmin, h = ymax - ymin;
  const CamPoint align[] = {{360001, 8570002}, {360001, -570000}, {9640002, 8570002}, {9640002, -570000}};
  for (int32_t t = 0; t < 4; ++t) {
    const CamPoint p = AlignTargetPlace(r, t, xmin, ymin, xmax, ymax);
    EXPECT_EQ(p.x, align[t].x) << t;
    EXPECT_EQ(p.y, align[t].y) << t;
  }
  const CamPoint pins[] = {{-1349999, 9350002},  {-1349999, -1350000}, {11350002, 9350002},
                           {11350002, -1350000}, {-1349999, 4000001},  {5000002, 9350002},
                           {5000002, -1350000},  {11350002, 4000001},  {11350002, 2000000}};
  for (int32_t t = 0; t < 9; ++t) {
    const CamPoint p = PinTargetPlace(r, t, w, h, xmin, ymin, xmax, ymax);
    EXPECT_EQ(p.x, pins[t].x) << t;
    EXPECT_EQ(p.y, pins[t].y) << t;
  }
  const std::vector<CamPoint> holes = PunchHolePlaces(r, w, h, xmin, ymin, xmax, ymax);
  ASSERT_EQ(holes.size(), 6u);
  for (size_t i = 0; i < holes.size(); ++i) {
    const CamPoint& want = pins[i < 4 ? i : i + 1];  // the corners, top and bottom centre
    EXPECT_EQ(holes[i].x, want.x) << i;
    EXPECT_EQ(holes[i].y, want.y) << i;
  }
}

TEST_F(CamExtrasStore, AlignmentTargetsOfANarrowBoardStayOnTheFilm) {
  CamExtrasRecord r;
  r.AlignTargetFlags = 1;
  r.AreaGap = 100000;
  Extent e;
  int32_t left = 0, bottom = 0;
  GetCamExtrasExtent(e, left, bottom, r, 400000, 400000, 0, 0, 400000, 400000);
  // The squares of 900,000 reach past the board's far side.
  EXPECT_EQ(e.xmin, -400000);
  EXPECT_EQ(e.ymin, -1000000);
  EXPECT_EQ(e.xmax, 800000);
  EXPECT_EQ(e.ymax, 1400000);
  EXPECT_EQ(left, 400000);
  EXPECT_EQ(bottom, 1000000);
}

TEST_F(CamExtrasStore, CouponPadPlaces) {
  for (int32_t layer : {2, 29}) Artworks().push_back(NewArtwork(layer, ""));
  CamExtrasRecord r;
  r.AreaWidth = 2400000;
  r.AreaGap = 100000;
  const int32_t w = 10000000, h = 8000000;
  // Pads of 150,000 on a pitch of 250,000; the halves 1,433,000 apart.
  const std::array<CamPoint, 18> left = CouponABPads(CouponABLeft(r, w, h, 0, 0, w, h), false);
  EXPECT_EQ(left[0].x, -1550000);
  EXPECT_EQ(left[0].y, 1021000);
  EXPECT_EQ(left[17].x, -1050000);  // half "A", row 2, column 2
  EXPECT_EQ(left[17].y, 2954000);
  const std::array<CamPoint, 18> top = CouponABPads(CouponABTop(r, w, h, 0, 0, w, h), true);
  EXPECT_EQ(top[0].x, 6521000);
  EXPECT_EQ(top[0].y, 9050000);
  EXPECT_EQ(top[16].x, 8454000);  // half "A", row 2, column 1
  EXPECT_EQ(top[16].y, 9300000);
  const std::vector<CamPoint> e = CouponEPads(CouponE(r, w, h, 0, 0, w, h));
  const CamPoint want[] = {
      {6750000, -1565000}, {6750000, -1035000}, {7000000, -1565000}, {7000000, -1035000}};
  ASSERT_EQ(e.size(), 4u);
  for (size_t i = 0; i < e.size(); ++i) {
    EXPECT_EQ(e[i].x, want[i].x) << i;
    EXPECT_EQ(e[i].y, want[i].y) << i;
  }
}

TEST_F(CamExtrasStore, ArtworkLayerOrdinal) {
  for (int32_t layer : {2, 29, 2, 30}) Artworks().push_back(NewArtwork(layer, ""));
  int32_t count = 0;
  EXPECT_EQ(GetArtworkLayerOrdinal(29, count), 2);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(GetArtworkLayerOrdinal(3, count), 0);
  EXPECT_EQ(GetArtworkLayerOrdinal(30, count), 0);
}

TEST_F(CamExtrasStore, SmallestDrilledPadOfTheExample) {
  int32_t pad = 0, drill = 0;
  FindSmallestDrilledPad(pad, drill);  // an empty board: the defaults
  EXPECT_EQ(pad, 150000);
  EXPECT_EQ(drill, 90000);
  ASSERT_NE(DB_LoadDataBase(ExamplePath().c_str()), 0) << DB_GetLastError();
  FindSmallestDrilledPad(pad, drill);
  EXPECT_EQ(pad, 140000);  // the TO92 pads
  EXPECT_EQ(drill, 75000);
}

}  // namespace
}  // namespace layps
