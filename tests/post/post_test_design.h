// A fresh kernel with an empty design of hierarchy 1 that the post-processor
// has read, for the tests of its services and outputs.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "frame/design_attach.h"
#include "layout/data/board.h"
#include "layout/data/item_groups.h"
#include "platform/kernel.h"
#include "platform/kernel_test.h"
#include "platform/runtime/testing/testing.h"
#include "post/services/design_context.h"
#include "post/services/post_messages.h"
#include "qrt_paths.h"
#include "tests/post/kept_process_state.h"
#include "tests/post/pour_area.h"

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
  static void AddPourArea(int32_t net, int32_t layer, const std::vector<std::array<double, 2>>& corners) {
    testing::AddPourArea(net, layer, corners);
  }
  // The board outline, a 10 mil trace round the rectangle (x1, y1)-(x2, y2).
  static void MakeOutline(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    ASSERT_NE(T_CreateTrace(-1, 2, 0), 0);
    const int32_t corners[][2] = {{x1, y1}, {x1, y2}, {x2, y2}, {x2, y1}};
    int32_t first = 0;
    for (int32_t i = 0; i <= 4; ++i) {
      int32_t bend = first;
      if (i < 4) {
        bend = T_CreateBendPoint(100 + i, 1, corners[i][0], corners[i][1]);
        if (first == 0) first = bend;
      }
      T_InsertRecord(-1, -1, KRN_REC_BEND, bend, 0, 25400);
    }
    layed::UpdateBoardFrame();
  }
  static std::string ExamplePath() { return QRT_SOURCE_DIR "/examples/design/EXAMPLE.QDB"; }

  layps::testing::KeptProcessState kept_;  // given back after the fixture has unloaded the forms
  rt::testing::Fixture fixture_;
};

}  // namespace layps::testing
