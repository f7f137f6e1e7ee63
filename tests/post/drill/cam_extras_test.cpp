// The CAM extras record in the design, the film extent of the extras, the
// copper layer count of the artworks and the coupons' pad from the design.
#include <gtest/gtest.h>

#include <string>

#include "frame/design_attach.h"
#include "platform/kernel.h"
#include "platform/kernel_test.h"
#include "post/drill/cam_extras.h"
#include "post/services/artworks.h"
#include "tests/post/post_test_design.h"

namespace layps {
namespace {

class CamExtrasStore : public testing::PostDesign {
 protected:
  void SetUp() override {
    PostDesign::SetUp();
    frame::Design().currentHierarchy = 7;
    Artworks().assign(1, ArtworkRecord{});
    CamExtras() = CamExtrasState{};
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
  // A write that fails keeps the record that was there.
  WriteCamExtrasRecord(r);
  KRN_SetFileObjectLimit(40);
  CamExtrasRecord other;
  other.CouponFlags = 7;
  WriteCamExtrasRecord(other);
  KRN_SetFileObjectLimit(0);
  ReadCamExtrasRecord(read);
  EXPECT_EQ(read.AreaFlags, 3);
  EXPECT_EQ(read.CouponFlags, 0);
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
