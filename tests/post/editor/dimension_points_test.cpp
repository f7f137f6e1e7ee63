// The points a dimension tool and a marker snap take from a component on
// the board and from the board images of the drill template's panel: a
// pin's pad with the holes hidden, a drilled pin's hole with them shown, the
// component's own drawing off its pins, a turned component measured where
// the view shows it.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "layout/data/view_state.h"
#include "platform/kernel.h"
#include "post/drill/drill_template.h"
#include "post/editor/dimension_points.h"
#include "post/editor/edit_vars.h"
#include "post/editor/point_markers.h"
#include "post/services/output_constants.h"
#include "tests/post/editor/item_editor_fixture.h"

namespace {

using layps::EditVars;
using layps::testing::kMm;

class PinDimensionPoints : public layps::testing::ItemEditor {
 protected:
  // Package PK: pin 1 at (5, 0) mm drilled 0.8 mm with a round 2 mm pad, pin
  // 2 at (-5, 0) mm a round 1 mm surface pad; its own drawing a line from
  // (-5, -3) to (5, -3) mm and a half circle of 2 mm about (0, 3) mm. J1
  // places it at (50, 40) mm turned a quarter: pin 1 at (50, 45), pin 2 at
  // (50, 35), the line from (53, 35) to (53, 45), the arc's centre (47, 40).
  void SetUp() override {
    ItemEditor::SetUp();
    ASSERT_NE(S_CreateSymbol(1, "PK"), 0);
    O_Mask(S_Symbol(1), 2, 2);
    const int32_t pins[][3] = {{5 * kMm, 80000, 100000}, {-5 * kMm, 0, 50000}};
    for (int32_t k = 0; k < 2; ++k) {
      const int32_t stack = S_MakePadStack();
      S_ChangePadStackHole(stack, pins[k][1], 0);
      ItemRecord pad;
      pad.kind = KRN_ITEM_CIRCLE;
      pad.status = KRN_PAD_ITEM;
      pad.style = KRN_ITEM_FILLED;
      pad.layerByte = static_cast<uint8_t>(KRN_LAYOUT_LAYER_BYTE + 2);
      pad.shape1 = pins[k][2];
      ASSERT_NE(OA_Add(S_PadStackItemArray(stack), I_MakeItem(pad)), 0);
      OM_Add(S_SymbolPadStackMap(1), stack, k + 1);
      ASSERT_EQ(S_InsertEntry(1, k, pins[k][0], 0), k + 1);
      S_ChangeEntryPA(1, k + 1, k + 1, 0, 0);
    }
    ItemRecord line;
    line.kind = KRN_ITEM_LINE;
    line.status = 1;
    line.layerByte = static_cast<uint8_t>(KRN_LAYOUT_LAYER_BYTE + 2);
    line.width = 20000;
    line.x = -5 * kMm;
    line.y = -3 * kMm;
    line.shape1 = 10 * kMm;
    ASSERT_NE(OA_Add(S_SymbolItemArray(1), I_MakeItem(line)), 0);
    ItemRecord arc = line;
    arc.kind = KRN_ITEM_ARC;
    arc.x = 0;
    arc.y = 3 * kMm;
    arc.shape1 = 2 * kMm;
    arc.shape2 = 0;
    arc.shape3 = 180000;
    ASSERT_NE(OA_Add(S_SymbolItemArray(1), I_MakeItem(arc)), 0);
    ASSERT_NE(L_CreateComponent(1, "J1", 1, 0, 1, 0, 50 * kMm, 40 * kMm, 90000), 0);
  }
};

TEST_F(PinDimensionPoints, AComponentGivesItsPadItsHoleOrItsOwnDrawing) {
  layps::POSTMAIN& main = StartOnBoard();
  main.EnterEnvironment(3);
  const int32_t base = layed::View().drawFlags;
  const double r45 = 40000 * std::cos(M_PI / 4);
  struct Case {
    const char* what;
    bool holes;
    int32_t drawFlags;  // bits 0x80 and 0x20 of the view
    int32_t x, y;       // the click
    int32_t error, kind;
    std::array<double, 6> points;  // P1, P2, centre
  };
  const Case cases[] = {
      {"a pad drawn as a frame: its circle's diameter",
       false,
       KRN_DRAW_PAD_FRAMES | KRN_DRAW_THIN,
       51 * kMm,
       45 * kMm,
       0,
       5,
       {49.0 * kMm, 45.0 * kMm, 51.0 * kMm, 45.0 * kMm, 50.0 * kMm, 45.0 * kMm}},
      {"a pad in true size: likewise",
       false,
       0,
       50 * kMm,
       46 * kMm,
       0,
       5,
       {50.0 * kMm, 44.0 * kMm, 50.0 * kMm, 46.0 * kMm, 50.0 * kMm, 45.0 * kMm}},
      {"a pad drawn thin, without frames: nothing", false, KRN_DRAW_THIN, 51 * kMm, 45 * kMm, 1, 1, {}},
      {"a drilled pin with the holes shown: its hole",
       true,
       KRN_DRAW_THIN,
       50 * kMm + 20000,
       45 * kMm,
       0,
       4,
       {50 * kMm - r45, 45 * kMm - r45, 50 * kMm + r45, 45 * kMm + r45, 50.0 * kMm, 45.0 * kMm}},
      {"a surface pin with the holes shown: nothing", true, KRN_DRAW_THIN, 50 * kMm, 35 * kMm, 1, 1, {}},
      {"the component's line: far end to near end",
       false,
       KRN_DRAW_THIN,
       53 * kMm,
       43 * kMm,
       0,
       1,
       {53.0 * kMm, 35.0 * kMm, 53.0 * kMm, 45.0 * kMm, 0, 0}},
      {"the component's arc: its radius",
       true,
       KRN_DRAW_THIN,
       47 * kMm,
       38 * kMm,
       0,
       3,
       {47.0 * kMm, 40.0 * kMm, 47.0 * kMm, 38.0 * kMm, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (main.M_ViewHolesL.Checked() != c.holes) main.M_ViewHolesL.Click.raise();
    layed::View().drawFlags = (base & ~(KRN_DRAW_PAD_FRAMES | KRN_DRAW_THIN)) | c.drawFlags;
    layps::PostEditVars& v = EditVars();
    v.DimensionKind = 1;
    v.DimP1X = v.DimP1Y = v.DimP2X = v.DimP2Y = v.DimCentreX = v.DimCentreY = 0;
    int32_t error = -1;
    layps::PickDimensionPoints(error, 0, c.x, c.y);
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(v.DimensionKind, c.kind);
    const std::array<double, 6> got{v.DimP1X, v.DimP1Y, v.DimP2X, v.DimP2Y, v.DimCentreX, v.DimCentreY};
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.points[i], 1) << i;
  }
}

TEST_F(PinDimensionPoints, MarkersSnapToAPinAndToTheComponentsDrawingWhereTheViewShowsThem) {
  layps::POSTMAIN& main = StartOnBoard();
  main.EnterEnvironment(3);
  // Kind 6: the pin at its board place (not in the package's coordinates).
  int32_t x = 50 * kMm + 30000, y = 45 * kMm - 20000;
  layps::PlacePointMarker(x, y, 6, 0);
  EXPECT_EQ(EditVars().MarkerTable[0].set, -1);
  EXPECT_EQ(std::pair(x, y), std::pair(50 * kMm, 45 * kMm));
  // Kind 8: the near end of the component's line.
  x = 53 * kMm;
  y = 43 * kMm;
  layps::PlacePointMarker(x, y, 8, 1);
  EXPECT_EQ(std::pair(x, y), std::pair(53 * kMm, 45 * kMm));
  // Nothing there: no marker.
  x = y = 90 * kMm;
  layps::PlacePointMarker(x, y, 6, 2);
  EXPECT_EQ(EditVars().MarkerTable[2].set, 0);
}

TEST_F(PinDimensionPoints, TheTemplateMeasuresADrilledPinOfAnyBoardImage) {
  layps::POSTMAIN& main = StartOnBoard();
  layps::StepAndRepeat& s = layps::StepRepeat();
  s.copiesX = 2;
  s.copiesY = 1;
  s.stepX = 10;
  main.EnterEnvironment(4);
  const std::vector<layps::TemplateCopyShift> shifts = layps::TemplateCopyShifts();
  ASSERT_EQ(shifts.size(), 2u);
  ASSERT_NE(shifts[0].dx, shifts[1].dx);
  for (const layps::TemplateCopyShift& d : shifts) {
    // Pin 1 of this image: its hole; pin 2 (no hole) of the same: nothing.
    const int32_t px = 50 * kMm + d.dx, py = 45 * kMm + d.dy;
    int32_t error = -1;
    layps::PickDimensionPoints(error, 0, px + 20000, py);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(EditVars().DimensionKind, 4);
    EXPECT_EQ((std::pair{EditVars().DimCentreX, EditVars().DimCentreY}), (std::pair<double, double>(px, py)));
    layps::PickDimensionPoints(error, 0, 50 * kMm + d.dx, 35 * kMm + d.dy);
    EXPECT_EQ(error, 1);
    // A pin marker there takes the pin of that image.
    int32_t x = px + 20000, y = py - 10000;
    layps::PlacePointMarker(x, y, 6, 0);
    EXPECT_EQ(std::pair(x, y), std::pair(px, py));
  }
  s = layps::StepAndRepeat{};
}

}  // namespace
