// The post-processor opens the layout editor's active-layers dialog over its
// own layer table: "Set to Used" and Accept write the design's layer mask,
// Cancel leaves it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "frame/system_tables.h"
#include "layout/dialogs/layactiv.h"
#include "platform/kernel.h"
#include "platform/kernel_test.h"
#include "platform/runtime/forms/project.h"
#include "platform/runtime/testing/testing.h"
#include "platform/runtime/user/user.h"
#include "post/window/cls_qrtlayps.h"
#include "post/window/postmain.h"
#include "tests/post/kept_process_state.h"

namespace {

struct Sink : host::NotifySink {
  void NotifyServer(std::string&, std::string&) override {}
};

// SetUp builds a design with one copper trace and loads the post-processor over it; TearDown
// releases that before the kernel is cleared.
class PostActiveLayers : public ::testing::Test {
 protected:
  void SetUp() override {
    KRN_ResetForTests();
    program_ = rt::testing::Fixture::TempRoot() + "/program";
    std::filesystem::create_directories(program_);
    std::ofstream(program_ + "/PSTFSI.MEN", std::ios::binary) << "ENDMENU\r\n";
    ASSERT_NE(DB_CreateDataBase("BOARD", "MAINHIER", "MAINPAGE"), 0);
    ASSERT_EQ(T_CreateTrace(-1, 2, 0), -1);
    for (const auto& [x, y] : {std::pair{0, 0}, {5000000, 0}, {5000000, 5000000}, {0, 5000000}, {0, 0}})
      ASSERT_NE(T_InsertRecord(-1, 0, KRN_REC_BEND, T_CreateBendPoint(0, 1, x, y), 0, 0), 0);
    // This trace, 1 mm long and 0.254 mm wide, is what makes layer 7 the used one. The board
    // outline's records above are put in with layer 0, which the test expects not to count.
    const int32_t trace = T_CreateTrace(0, 1, 0);
    for (int32_t k = 0; k < 2; ++k)
      ASSERT_NE(T_InsertRecord(trace, -1, KRN_REC_BEND, T_CreateBendPoint(0, 1, 100000 * k, 0), 7, 25400), 0);
    cls_ = new layps::clsQrtlayps();
    cls_->Advise(&sink_);
    cls_->SetSeverPath(program_);
    int16_t mode = 0;
    ASSERT_TRUE(cls_->Load(mode));
  }
  // An assertion that ends SetUp early leaves cls_ null, and TearDown runs even then. The release
  // happens while sink_, which cls_ was given, still exists.
  void TearDown() override {
    if (cls_ != nullptr) cls_->Release();
    KRN_ResetForTests();
  }
  static std::vector<int32_t> Visible() {
    std::vector<int32_t> visible;
    for (int32_t n = 0; n < 32; ++n)
      if (frame::IsLayerVisible(n)) visible.push_back(n);
    return visible;
  }

  layps::testing::KeptProcessState kept_;  // given back after the fixture has unloaded the forms
  rt::testing::Fixture fixture_;
  std::string program_;
  Sink sink_;
  layps::clsQrtlayps* cls_ = nullptr;
};

TEST_F(PostActiveLayers, AcceptWritesTheMaskCancelLeavesIt) {
  const std::vector<int32_t> before = Visible();
  // Cancel goes first, while the mask is still as SetUp left it; after Accept it would be {7} and
  // no longer match `before`.
  for (const bool accept : {false, true}) {
    SCOPED_TRACE(accept);
    // The handler has to be in place before the menu click that shows the dialog.
    rt::TheUser().OnShown("LAYACTIV", [accept](rt::Form& f) {
      auto& dialog = static_cast<layed::LAYACTIV&>(f);
      // Pressed in both rounds, so that Cancel has a changed selection to throw away.
      rt::TheUser().Click(dialog.F_SetToUsed);
      rt::TheUser().Click(accept ? dialog.F_Accept : dialog.F_Cancel);
    });
    rt::TheUser().ClickMenu(rt::Default<layps::POSTMAIN>().M_ActiveLayers);
    EXPECT_EQ(Visible(), accept ? std::vector<int32_t>{7} : before);
  }
}

}  // namespace
