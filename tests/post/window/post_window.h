// The post-processor's window started by its class on a board of the test's
// making, with a menu profile of the test's choosing.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "platform/kernel.h"
#include "platform/kernel_test.h"
#include "platform/runtime/forms/project.h"
#include "platform/runtime/surface/surface.h"
#include "platform/runtime/testing/testing.h"
#include "post/window/cls_qrtlayps.h"
#include "post/window/postmain.h"
#include "tests/post/kept_process_state.h"

namespace layps::testing {

// Where a design point lies in the view picture, in pixels, from the view's
// own mapping of two pixels.
inline std::pair<double, double> ViewPosition(POSTMAIN& main, int32_t x, int32_t y) {
  main.OpenViewContext();
  int32_t a[2] = {0, 0}, b[2] = {100, 100};
  G_DPtoLP(a);
  G_DPtoLP(b);
  main.CloseViewContext();
  return {(x - a[0]) * 100.0 / (b[0] - a[0]), (y - a[1]) * 100.0 / (b[1] - a[1])};
}

// The same as the mouse events take it.
inline std::pair<float, float> ViewPointOf(POSTMAIN& main, int32_t x, int32_t y) {
  const auto [px, py] = ViewPosition(main, x, y);
  return {static_cast<float>(px), static_cast<float>(py)};
}

// The pixel of a design point in the view picture.
inline std::pair<int32_t, int32_t> PixelOf(POSTMAIN& main, int32_t x, int32_t y) {
  const auto [px, py] = ViewPosition(main, x, y);
  return {static_cast<int32_t>(std::lround(px)), static_cast<int32_t>(std::lround(py))};
}

// A pad stack of one round pad of 1 mm on layer 2.
inline int32_t MakeRoundPadStack() {
  const int32_t stack = S_MakePadStack();
  ItemRecord pad;
  pad.kind = KRN_ITEM_CIRCLE;
  pad.status = 1;
  pad.style = KRN_ITEM_FILLED;
  pad.layerByte = static_cast<uint8_t>(KRN_LAYOUT_LAYER_BYTE + 2);
  pad.shape1 = 50000;
  EXPECT_NE(OA_Add(S_PadStackItemArray(stack), I_MakeItem(pad)), 0);
  return stack;
}

// Component `id` named `name` at (x, y) of package 1, one round pad of 1 mm
// on layer 2 (the package is made at the first call).
inline void AddPadComponent(int32_t id, const char* name, int32_t x, int32_t y) {
  if (S_Symbol(1) == 0) {
    ASSERT_NE(S_CreateSymbol(1, "PAD"), 0);
    OM_Add(S_SymbolPadStackMap(1), MakeRoundPadStack(), 1);
    ASSERT_EQ(S_InsertEntry(1, 0, 0, 0), 1);
    S_ChangeEntryPA(1, 1, 1, 0, 0);
  }
  ASSERT_NE(L_CreateComponent(id, name, 1, 0, 1, 0, x, y, 0), 0);
}

// The colour the view shows at a design point.
inline uint32_t PixelAt(POSTMAIN& main, int32_t x, int32_t y) {
  const auto [px, py] = PixelOf(main, x, y);
  const rt::gdi::Image image = rt::gdi::SurfaceImage(main.ViewPicture.hDC()).value();
  return image.pixels[static_cast<size_t>(py * image.width + px)] & 0xFFFFFF;
}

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
  layps::testing::KeptProcessState kept_;  // given back after the fixture has unloaded the forms
  rt::testing::Fixture fixture_;
  std::string program_;
  Sink sink_;
  host::ComClass* cls_ = nullptr;
};

}  // namespace layps::testing
