// A fresh kernel with an empty design of hierarchy 1 that the post-processor
// has read, for the tests of its services and outputs.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "frame/design_attach.h"
#include "layout/data/item_groups.h"
#include "platform/kernel.h"
#include "platform/kernel_test.h"
#include "platform/runtime/testing/testing.h"
#include "post/services/design_context.h"
#include "post/services/post_messages.h"

namespace layps::testing {

class PostDesign : public ::testing::Test {
 protected:
  void SetUp() override {
    KRN_ResetForTests();
    ASSERT_NE(DB_CreateDataBase("BOARD", "MAINHIER", "MAINPAGE"), 0);
    UseDesign();
  }
  void TearDown() override { KRN_ResetForTests(); }
  // The frame's record of the open design, as the design load sets it.
  static void UseDesign() {
    frame::Design() = frame::DesignAttachment{DB_DataBase(), "BOARD", DB_CurHier(), "MAINHIER"};
    PostTitles() = PostTitleTexts{"Postprocessing", ""};
  }
  // A copper pour area of the net on the layer in the design's pour symbol:
  // the closed run of line items through the corners.
  static void AddPourArea(int32_t net, int32_t layer, const std::vector<std::array<double, 2>>& corners) {
    std::vector<layed::PolygonVertexRecord> points;
    for (const auto& c : corners) points.push_back({0, c[0], c[1]});
    points.push_back(points.front());
    ItemRecord line;
    line.kind = KRN_ITEM_LINE;
    line.status = 0x48;  // a polyline line of a pour outline
    line.link = net;
    line.layerByte = static_cast<uint8_t>(KRN_LAYOUT_LAYER_BYTE + layer);
    line.width = 25400;
    int32_t error = 0, first = 0, last = 0;
    layed::CreatePolylineItems(error, SpecialSymbolId(SpecialSymbol::kCopperPour), line, points, first, last);
    ASSERT_EQ(error, 0);
  }
  static std::string ExamplePath() { return QRT_SOURCE_DIR "/examples/design/EXAMPLE.QDB"; }

  rt::testing::Fixture fixture_;
};

}  // namespace layps::testing
