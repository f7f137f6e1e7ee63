// The editor on the bundled example in the Traces mode with a planted
// three-bend trace, and the pointer, buttons and reads its tests use.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>

#include "frame/menu_profile.h"
#include "layout/editing/command_state.h"
#include "layout/window/laymain.h"
#include "platform/kernel.h"
#include "platform/runtime/forms/project.h"
#include "platform/runtime/surface/surface.h"
#include "platform/runtime/user/user.h"
#include "platform/runtime/win32/screen.h"
#include "qrt_paths.h"
#include "tests/layout/window/editor_fixture.h"

namespace layedtest {

// Points of an empty corner of the example board, on the 127,000 grid.
constexpr int32_t kLeft = 5588000, kMiddle = 6350000, kRight = 7112000;
constexpr int32_t kLow = 6604000, kHigh = 7366000;
constexpr int32_t kWidth = 25400;
// VIN (net 1) joins pin 1 of R4 (node 4) and pin 1 of R5 (node 5).
constexpr int32_t kVin = 1, kR4Pin1Node = 4, kR5Pin1Node = 5;

class TracesTest : public EditorTest {
 protected:
  // The editor on the example in the Traces mode, with a three-bend trace
  // A (kLeft, kLow), B (kMiddle, kHigh), C (kRight, kLow) on layer 2 in an
  // empty corner; `plant` adds to the design before the editor opens it.
  layed::LAYMAIN& Start(const std::function<void()>& plant = {}) {
    frame::ToolboxModes() = {};
    layed::Current() = {};
    EXPECT_NE(DB_LoadDataBase((std::string(QRT_SOURCE_DIR) + "/examples/design/EXAMPLE.QDB").c_str()), 0);
    trace_ = T_CreateTrace(0, 1, 0);
    for (const auto& [x, y] : {std::pair{kLeft, kLow}, {kMiddle, kHigh}, {kRight, kLow}})
      EXPECT_NE(T_InsertRecord(trace_, -1, KRN_REC_BEND | 1, T_CreateBendPoint(0, 1, x, y), 2, kWidth), 0);
    if (plant) plant();
    std::ifstream in(std::string(QRT_SOURCE_DIR) + "/examples/program/LAYFSI.MEN", std::ios::binary);
    profile_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    cls_ = std::make_unique<Class>(sink_);
    StartNormal(*cls_, profile_.c_str());
    layed::LAYMAIN& main = rt::Default<layed::LAYMAIN>();
    rt::TheUser().Choose(main.ZoomMode, "Board");
    rt::TheUser().ClickMenu(main.M_FSI(2));
    return main;
  }
  layed::LAYMAIN& Main() { return rt::Default<layed::LAYMAIN>(); }
  void Function(int16_t f) { rt::TheUser().Click(Main().F_FSI(f)); }
  void Option(int16_t o) { rt::TheUser().Click(Main().F_OST(o)); }
  // The pixel of a board point in the view.
  void Pixel(int32_t bx, int32_t by, float& x, float& y) {
    rt::PictureBox& pic = Main().ViewPicture;
    Main().OpenViewContext();
    const auto d = rt::gdi::ToDevice(pic.hDC(), bx, by);
    Main().CloseViewContext();
    ASSERT_TRUE(d.has_value());
    x = static_cast<float>(
        pic.TwipsToUnitsX(d->x * static_cast<double>(rt::Screen().TwipsPerPixelX()), true));
    y = static_cast<float>(
        pic.TwipsToUnitsY(d->y * static_cast<double>(rt::Screen().TwipsPerPixelY()), true));
  }
  // A pointer move and a click at a board point; with `shift` the bands do
  // not snap. The first move after a state was entered is never snapped.
  void Move(int32_t bx, int32_t by, int16_t shift = 0) {
    float x = 0, y = 0;
    Pixel(bx, by, x, y);
    rt::TheUser().MouseMove(Main().ViewPicture, 0, shift, x, y);
  }
  void Click(int32_t bx, int32_t by, int16_t shift = 0) {
    float x = 0, y = 0;
    Pixel(bx, by, x, y);
    rt::TheUser().MouseMove(Main().ViewPicture, 0, shift, x, y);
    rt::TheUser().ClickAt(Main().ViewPicture, 1, shift, x, y);
  }
  // F1..F11 toggle the option buttons 0..10.
  static void ToggleOption(int16_t o) { rt::TheUser().Key(static_cast<int16_t>(112 + o)); }
  static TraceVertexRecord Record(int32_t trace, int32_t index) {
    TraceVertexRecord r;
    EXPECT_EQ(T_ReadRecord(trace, index, r), 1) << trace << "/" << index;
    return r;
  }
  static int32_t Count(int32_t map) {
    int32_t n = 0;
    int32_t cursor = OM_GetFirst(map);
    while (OM_SearchMask(map, cursor, 0, 0) != 0) ++n;
    return n;
  }
  static int32_t RecordCount(int32_t trace) {
    TraceRecord header;
    return T_ReadTrace(trace, header) == 1 ? header.recordCount : 0;
  }
  static size_t Beeps() { return rt::TheUser().Beeps().size(); }

  std::unique_ptr<Class> cls_;
  std::string profile_;
  int32_t trace_ = 0;
};

}  // namespace layedtest
