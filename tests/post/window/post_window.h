// The post-processor's window started by its class on a board of the test's
// making, with a menu profile of the test's choosing.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "platform/kernel.h"
#include "platform/kernel_test.h"
#include "platform/runtime/forms/project.h"
#include "platform/runtime/testing/testing.h"
#include "post/window/cls_qrtlayps.h"
#include "post/window/postmain.h"

namespace layps::testing {

class PostWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    KRN_ResetForTests();
    program_ = rt::testing::Fixture::TempRoot() + "/program";
    std::filesystem::create_directories(program_);
    WriteProfile("");
    ASSERT_NE(DB_CreateDataBase("BOARD", "MAINHIER", "MAINPAGE"), 0);
  }
  void TearDown() override {
    if (cls_ != nullptr) cls_->Release();
    KRN_ResetForTests();
  }
  // The menu profile: `lines` (each ending in CR LF) and its end.
  void WriteProfile(const std::string& lines) const {
    std::ofstream(program_ + "/PSTFSI.MEN", std::ios::binary) << lines << "ENDMENU\r\n";
  }
  // A board outline from (x0, y0) to (x0 + w, y0 + h).
  static void MakeOutline(int32_t w, int32_t h, int32_t x0 = 0, int32_t y0 = 0) {
    ASSERT_EQ(T_CreateTrace(-1, 2, 0), -1);
    for (const auto& [x, y] : {std::pair{0, 0}, {w, 0}, {w, h}, {0, h}, {0, 0}})
      ASSERT_NE(T_InsertRecord(-1, 0, KRN_REC_BEND, T_CreateBendPoint(0, 1, x0 + x, y0 + y), 0, 0), 0);
  }
  POSTMAIN& Start() {
    cls_ = new clsQrtlayps();
    cls_->Advise(&sink_);
    cls_->SetSeverPath(program_);
    int16_t mode = 0;
    EXPECT_TRUE(cls_->Load(mode));
    return rt::Default<POSTMAIN>();
  }

  struct Sink : host::NotifySink {
    void NotifyServer(std::string&, std::string&) override {}
  };
  rt::testing::Fixture fixture_;
  std::string program_;
  Sink sink_;
  host::ComClass* cls_ = nullptr;
};

}  // namespace layps::testing
