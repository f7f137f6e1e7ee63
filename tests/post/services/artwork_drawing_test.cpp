// The artwork drawing pieces on a memory surface, read back from its draw
// log: the outline's corner marks, the tool marks without their symbols and
// a primitive shape of an unknown kind.
#include "post/services/artwork_drawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/kernel.h"
#include "platform/runtime/surface/surface.h"
#include "tests/post/post_test_design.h"

namespace {

class ArtworkDrawing : public layps::testing::PostDesign {
 protected:
  void SetUp() override {
    PostDesign::SetUp();
    hdc_ = rt::gdi::CreateMemorySurface(400, 400, 0xFFFFFF);
    rt::gdi::EnableDrawLog(hdc_, true);
    ViewRecord v;
    v.zoom = 50000;
    v.width = v.height = 400;
    v.centreX = 5000000;
    v.centreY = 500000;
    v.drawMode = 4;
    ASSERT_EQ(G_OpenDC(hdc_, v), 1);
  }
  void TearDown() override {
    while (G_CloseDC() != 0) {}
    rt::gdi::DeleteSurface(hdc_);
    PostDesign::TearDown();
  }
  std::vector<rt::gdi::DrawLogRecord> Drawn(const std::string& operation) const {
    std::vector<rt::gdi::DrawLogRecord> found;
    for (const rt::gdi::DrawLogRecord& r : rt::gdi::DrawLog(hdc_))
      if (r.operation == operation) found.push_back(r);
    return found;
  }
  bool Logged(const std::string& what) const {
    return rt::gdi::DrawLogText(hdc_).find(what) != std::string::npos;
  }
  int32_t hdc_ = 0;
};

TEST_F(ArtworkDrawing, CornerMarksAreATwentyFourthOfTheSideAtMostAQuarterMillimetre) {
  ASSERT_EQ(T_CreateTrace(-1, 2, 0), -1);
  for (const auto& [x, y] : {std::pair{0, 0}, {10000000, 0}, {10000000, 1000000}, {0, 1000000}, {0, 0}})
    ASSERT_NE(T_InsertRecord(-1, 0, KRN_REC_BEND, T_CreateBendPoint(0, 1, x, y), 0, 0), 0);
  layps::DrawArtworkOutline(0, 0, 1);
  std::multiset<int64_t> lengths;
  for (const rt::gdi::DrawLogRecord& r : Drawn("POLYLINE")) {
    ASSERT_EQ(r.logical.size(), 2u);
    lengths.insert(
        std::llround(std::hypot(r.logical[1].x - r.logical[0].x, r.logical[1].y - r.logical[0].y)));
  }
  EXPECT_EQ(lengths, (std::multiset<int64_t>{41667, 41667, 41667, 41667, 254000, 254000, 254000, 254000}));

  rt::gdi::ClearDrawLog(hdc_);
  layps::DrawArtworkOutline(1, 0, 1);  // whole
  EXPECT_TRUE(Logged("T_DrawAllRecords(-1"));
  EXPECT_FALSE(Logged("G_Line"));
}

TEST_F(ArtworkDrawing, ToolMarksWithoutTheirSymbolsAreCircles) {
  struct Case {
    int32_t kind, radius;
  };
  for (const Case& c : {Case{0, 50000}, Case{1, 100000}, Case{2, 50000}}) {
    rt::gdi::ClearDrawLog(hdc_);
    layps::DrawToolMark(c.kind, 7, 100000, 5000000, 500000);
    EXPECT_TRUE(Logged("G_Circle(5000000, 500000, " + std::to_string(c.radius) + ")"))
        << c.kind << "\n"
        << rt::gdi::DrawLogText(hdc_);
  }
  rt::gdi::ClearDrawLog(hdc_);
  layps::DrawPrimitiveShape("X", 0, 0, 100000, 100000, 3, 0, 4);
  EXPECT_EQ(rt::gdi::DrawLogText(hdc_), "");
}

}  // namespace
