// The item editor's window on a small board (a 100 x 80 mm outline, the
// whole board in the view), with the view's pixels, clicks and moves at
// design points, and the answers its questions take; and the same with two
// rectangles in the board notes.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "frame/input_box.h"
#include "layout/data/view_state.h"
#include "platform/kernel.h"
#include "platform/runtime/surface/surface.h"
#include "platform/runtime/user/user.h"
#include "post/editor/edit_vars.h"
#include "post/services/design_context.h"
#include "tests/platform/kernel/design_builders.h"
#include "tests/post/window/post_window.h"

namespace layps::testing {

inline constexpr int32_t kMm = 100000;

// A dimension of 30 mm from (10, 10) mm to (40, 10) mm, its line at 20 mm
// and its text at (20, 22) mm, as the dimension tool leaves it to be placed.
inline void SetLinearDimension() {
  layps::PostEditVars& v = layps::EditVars();
  v.DimP1X = 10 * kMm, v.DimP1Y = 10 * kMm, v.DimP2X = 40 * kMm, v.DimP2Y = 10 * kMm;
  layps::DimensionGeometry& g = v.Dimension;
  g = {};
  g.lineStart = {10.0 * kMm, 20.0 * kMm};
  g.lineEnd = {40.0 * kMm, 20.0 * kMm};
  g.ext1End = {10.0 * kMm, 21.27 * kMm};
  g.ext2End = {40.0 * kMm, 21.27 * kMm};
  g.valueText = "30.00";
  v.TextX = 20 * kMm;
  v.TextY = 22 * kMm;
}

class ItemEditor : public layps::testing::PostWindow {
 protected:
  layps::POSTMAIN& StartOnBoard() {
    MakeOutline(100 * kMm, 80 * kMm, 10 * kMm, 5 * kMm);
    layps::POSTMAIN& main = Start();
    // The whole board in the view.
    layed::View().viewZoom = 25400;
    layed::View().viewCentreX = 60 * kMm;
    layed::View().viewCentreNegY = -45 * kMm;
    main.RedrawScreen();
    return main;
  }
  static std::vector<uint32_t> Pixels(layps::POSTMAIN& main) {
    return rt::gdi::SurfaceImage(main.ViewPicture.hDC()).value().pixels;
  }
  // The view pixel of a design point.
  static std::pair<float, float> PixelOf(layps::POSTMAIN& main, int32_t x, int32_t y) {
    return layps::testing::ViewPointOf(main, x, y);
  }
  static void Move(layps::POSTMAIN& main, int32_t x, int32_t y, int16_t shift = 0) {
    const auto [px, py] = PixelOf(main, x, y);
    main.ViewPicture.MouseMove.raise(0, shift, px, py);
  }
  static void Click(layps::POSTMAIN& main, int32_t x, int32_t y) {
    const auto [px, py] = PixelOf(main, x, y);
    main.ViewPicture.MouseMove.raise(0, 0, px, py);
    main.ViewPicture.MouseUp.raise(1, 0, px, py);
  }
  // A click where the pointer already stands: no move comes first (the
  // second click of a double click).
  static void ClickInPlace(layps::POSTMAIN& main, int32_t x, int32_t y) {
    const auto [px, py] = PixelOf(main, x, y);
    main.ViewPicture.MouseUp.raise(1, 0, px, py);
  }
  static size_t Beeps() { return rt::TheUser().Beeps().size(); }
  // The next input box answered with `text` (an empty text cancels).
  static void AnswerInput(const std::string& text) {
    rt::TheUser().OnShown("QrtInpBG", [text](rt::Form& f) {
      auto& box = static_cast<frame::QrtInpBG&>(f);
      rt::TheUser().SetText(box.InpText, text);
      rt::TheUser().Click(box.InpOK);
    });
  }
  // A rectangle outline of 10 mil lines, w by h, centred at (x, y).
  static ItemRecord Rectangle(int32_t x, int32_t y, int32_t w, int32_t h, uint8_t layerByte, int32_t status) {
    ItemRecord r = MakeItemRecord(KRN_ITEM_RECTANGLE, x, y, layerByte, 0, w, h);
    r.status = status;
    r.width = 25400;
    return r;
  }
  // An option button set without its Click (which would run the band).
  static void SetQuietly(layps::POSTMAIN& main, int16_t k, bool down) {
    main.ButtonSetup += 1;
    main.F_OST(k).SetValue(down);
    main.ButtonSetup -= 1;
  }
};

class ItemEditorItems : public ItemEditor {
 protected:
  // Two rectangles in the notes symbol; the notes environment current.
  void SetUpNotes(layps::POSTMAIN& main) {
    main.EnterEnvironment(6);
    symbol_ = layps::SpecialSymbols().edited;
    ASSERT_NE(symbol_, 0);
    for (int32_t i = 0; i < 2; ++i) {
      const int32_t item = I_MakeItem(Rectangle((20 + 30 * i) * kMm, 20 * kMm, 10 * kMm, 5 * kMm, 0, 0));
      ASSERT_NE(item, 0);
      ASSERT_NE(OA_Add(S_SymbolItemArray(symbol_), item), 0);
    }
    main.RedrawScreen();
  }
  static ItemRecord ReadItem(int32_t symbol, int32_t index) {
    ItemRecord r;
    I_ReadItem(OA_Object(S_SymbolItemArray(symbol), index), r);
    return r;
  }
  int32_t symbol_ = 0;
};

}  // namespace layps::testing
