// The item editor at its limits: clicks and moves beyond the design plane
// are taken at its edge, and an environment whose special symbol cannot be
// made says so and leaves its tools finding and making nothing.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "frame/startup_defaults.h"
#include "layout/data/view_state.h"
#include "platform/kernel.h"
#include "platform/runtime/surface/surface.h"
#include "platform/runtime/user/user.h"
#include "post/editor/edit_vars.h"
#include "post/editor/point_markers.h"
#include "post/services/design_context.h"
#include "tests/layout/data/kernel_refusals.h"
#include "tests/post/editor/item_editor_fixture.h"

namespace {

using layps::EditVars;
using layps::testing::ItemEditorItems;
using layps::testing::kMm;

constexpr int32_t kLimit = 220000000;

TEST_F(ItemEditorItems, PointsBeyondThePlaneAreTakenAtItsEdge) {
  layps::POSTMAIN& main = StartOnBoard();
  SetUpNotes(main);
  const rt::gdi::Image view = rt::gdi::SurfaceImage(main.ViewPicture.hDC()).value();
  const float right = static_cast<float>(view.width - 1), bottom = static_cast<float>(view.height - 1);
  // Far more than the plane across the view, set without a redraw.
  layed::View().viewZoom = 2540000;

  // Marker 0 clicked at the top left corner, marker 1 at the bottom right.
  main.F_FSI(0).SetValue(true);
  main.ViewPicture.MouseUp.raise(1, 0, 0, 0);
  SetQuietly(main, 0, false);
  SetQuietly(main, 1, true);
  main.ViewPicture.MouseUp.raise(1, 0, right, bottom);
  const auto& m = EditVars().MarkerTable;
  EXPECT_EQ(std::vector<int32_t>({m[0].set, m[0].x, m[0].y, m[1].set, m[1].x, m[1].y}),
            std::vector<int32_t>({-1, -kLimit, kLimit, -1, kLimit, -kLimit}));

  // A move to the bottom left corner, then the reference point at the last
  // point.
  main.ViewPicture.MouseMove.raise(0, 0, 0, bottom);
  layps::ToggleReferencePoint(0);
  const layps::PointMarker& r = m[layps::kReferencePoint];
  EXPECT_EQ(std::vector<int32_t>({r.set, r.x, r.y}), std::vector<int32_t>({-1, -kLimit, -kLimit}));
}

TEST_F(ItemEditorItems, AnEnvironmentWhoseSymbolCannotBeMadeFindsAndMakesNothing) {
  layps::POSTMAIN& main = StartOnBoard();
  SetUpNotes(main);
  const int32_t copper = layps::SpecialSymbolId(layps::SpecialSymbol::kCopperPour);
  ASSERT_NE(OM_Delete(DB_SymbMap(), copper), 0);
  layedtest::Refuse().symbolCall = 1;
  rt::TheUser().AnswerBox(1);
  const size_t boxes = rt::TheUser().Boxes().size();
  main.EnterEnvironment(5);
  layedtest::Refuse() = {};
  ASSERT_EQ(rt::TheUser().Boxes().size(), boxes + 1);
  EXPECT_NE(rt::TheUser().Boxes().back().prompt.find("Can't create Panel Dimension"), std::string::npos);
  EXPECT_EQ(layps::SpecialSymbols().edited, 0);
  EXPECT_EQ(S_Symbol(copper), 0);

  // Each tool on the notes' first rectangle finds nothing there; an item
  // from markers and a pour area are refused with a beep.
  EditVars().MarkerTable[0] = {-1, 20 * kMm, 20 * kMm};
  EditVars().MarkerTable[1] = {-1, 40 * kMm, 30 * kMm};
  main.SelectedNetId = std::to_string(N_CreateNet(0, 4, "GND"));
  for (int16_t tool = 1; tool <= 9; ++tool) {
    main.F_FSI(tool).SetValue(true);
    if (tool == 1) SetQuietly(main, 0, true);
    const size_t beeps = Beeps();
    if (tool == 8) AnswerInput("");  // the net query asks for a name
    Click(main, 30 * kMm, 22 * kMm);
    EXPECT_EQ(Beeps(), beeps + (tool == 1 ? 1 : 0)) << tool;
    for (int32_t i = 0; i < 3 && main.EditState != 0; ++i) main.F_OST(10).SetValue(true);
    EXPECT_EQ(main.EditState, 0) << tool;
  }
  EXPECT_EQ(OA_GetCount(S_SymbolItemArray(symbol_)), 2);
  EXPECT_EQ(S_Symbol(copper), 0);
}

}  // namespace
