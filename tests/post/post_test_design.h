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
  static std::string ExamplePath() { return QRT_SOURCE_DIR "/examples/design/EXAMPLE.QDB"; }

  layps::testing::KeptProcessState kept_;  // given back after the fixture has unloaded the forms
  rt::testing::Fixture fixture_;
};

}  // namespace layps::testing
