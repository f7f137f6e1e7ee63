// The dimension tools with their bands on the board: a linear dimension
// from two markers placed by three clicks into "@BRDDIM" under one new link
// with the default arrows and its value, the arrows turned round beyond an
// end, angular starts and sweeps, radius and diameter values from an arc
// and a circle, degenerate dimensions ending at once, deleting one and all
// dimensions, and a zero arrow width from the settings drawing no arrows.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "frame/startup_defaults.h"
#include "frame/system_tables.h"
#include "layout/data/item_groups.h"
#include "layout/data/items.h"
#include "layout/editing/command_state.h"
#include "platform/kernel.h"
#include "platform/runtime/user/user.h"
#include "post/editor/edit_vars.h"
#include "post/editor/point_markers.h"
#include "post/editor/tools.h"
#include "post/services/design_context.h"
#include "post/services/output_settings.h"
#include "tests/platform/kernel/pad_package.h"
#include "tests/post/editor/item_editor_fixture.h"

namespace {

using layps::EditVars;
using layps::testing::ItemEditor;
using layps::testing::kMm;

struct Made {
  ItemRecord r;
  std::string text;
};

class DimensionTools : public ItemEditor {
 protected:
  // The dimensions environment in millimetres with the settings' defaults
  // and a 0.5 mm snap.
  layps::POSTMAIN& StartDimensions() {
    layps::POSTMAIN& main = StartOnBoard();
    main.EnterEnvironment(3);
    symbol_ = layps::SpecialSymbols().edited;
    layps::OutputSettings().dimension = {1, -1, -1, 2.54, .508, 0, 0, 1, 1, 1, 12700, 1};
    frame::Startup().displayUnit = 1;
    frame::Tables().snapStep = 50000;
    frame::Tables().textSizeTable[17] = {10, 12, 2540};  // text size 1
    return main;
  }
  static void SetMarker(int32_t n, int32_t x, int32_t y) {
    EditVars().MarkerTable[static_cast<size_t>(n)] = {-1, x, y};
  }
  static void UseTool(layps::POSTMAIN& main, int16_t tool) { main.F_FSI(tool).SetValue(true); }
  // Moves to the point twice (the first move of a band may go unsnapped).
  static void Track(layps::POSTMAIN& main, int32_t x, int32_t y) {
    Move(main, x + kMm, y + kMm);
    Move(main, x, y);
  }
  std::vector<Made> Items() const {
    std::vector<Made> items;
    const int32_t array = S_SymbolItemArray(symbol_);
    for (int32_t k = 1; k <= OA_GetCount(array); ++k) {
      Made m;
      I_ReadItem(OA_Object(array, k), m.r);
      if (m.r.kind == 6) {
        int32_t error = 1;
        layed::ReadCurrentItem(error, symbol_, k, m.text);
      }
      items.push_back(m);
    }
    return items;
  }
  // Tool 1 from markers 0 and 1, the line through (lineX, lineY), the text
  // at (textX, textY).
  static void PlaceLinear(layps::POSTMAIN& main, int32_t lineX, int32_t lineY, int32_t textX, int32_t textY) {
    UseTool(main, 1);
    Click(main, 70 * kMm, 70 * kMm);  // the markers are taken, not this point
    ASSERT_EQ(main.EditState, 41);
    Track(main, lineX, lineY);
    Click(main, lineX, lineY);
    ASSERT_EQ(main.EditState, 42);
    Track(main, textX, textY);
    Click(main, textX, textY);
    EXPECT_EQ(main.EditState, 0);
  }
  int32_t symbol_ = 0;
};

TEST_F(DimensionTools, ALinearDimensionFromTwoMarkersIsMadeAsItWasShown) {
  layps::POSTMAIN& main = StartDimensions();
  SetMarker(0, 20 * kMm, 30 * kMm);
  SetMarker(1, 55 * kMm, 30 * kMm);
  const size_t before = Items().size();
  PlaceLinear(main, 40 * kMm, 38 * kMm, 30 * kMm, 45 * kMm);
  EXPECT_EQ(main.F_MsgLine.Caption(), " ");
  const std::vector<Made> all = Items();
  ASSERT_EQ(all.size(), before + 6);
  const std::vector<Made> made(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
  std::set<int32_t> links;
  for (const Made& m : made) links.insert(m.r.link);
  ASSERT_EQ(links.size(), 1u);
  EXPECT_NE(*links.begin(), 0);
  const auto line = [](const Made& m) {
    return std::vector{m.r.kind, m.r.x, m.r.y, m.r.shape1, m.r.shape2, m.r.width};
  };
  // The extension lines 800,000 + 127,000 up, the dimension line 800,000 up.
  EXPECT_EQ(line(made[0]), std::vector({1, 20 * kMm, 30 * kMm, 0, 927000, 12700}));
  EXPECT_EQ(line(made[1]), std::vector({1, 55 * kMm, 30 * kMm, 0, 927000, 12700}));
  EXPECT_EQ(line(made[2]), std::vector({1, 20 * kMm, 38 * kMm, 35 * kMm, 0, 12700}));
  // Two filled arrowheads 254,000 long and 50,800 to each side, pointing out.
  for (size_t i : {3u, 4u}) {
    EXPECT_EQ(made[i].r.kind, 2);
    EXPECT_EQ(made[i].r.style, 16);
  }
  const auto corners = [](const ItemRecord& r) {
    return std::vector{r.x, r.y, r.x + r.shape1, r.y + r.shape2, r.x + r.shape3, r.y + r.shape4};
  };
  EXPECT_EQ(corners(made[3].r), std::vector({20 * kMm + 254000, 38 * kMm - 50800, 20 * kMm + 254000,
                                             38 * kMm + 50800, 20 * kMm, 38 * kMm}));
  EXPECT_EQ(corners(made[4].r), std::vector({55 * kMm - 254000, 38 * kMm + 50800, 55 * kMm - 254000,
                                             38 * kMm - 50800, 55 * kMm, 38 * kMm}));
  EXPECT_EQ(made[5].r.kind, 6);
  EXPECT_EQ(made[5].text, "35.0mm");
  EXPECT_EQ(std::vector({made[5].r.x, made[5].r.y}), std::vector({30 * kMm, 45 * kMm}));
}

// A click that fixes the dimension line, or its text, before the pointer
// moved (the second click of a double click) builds them at the clicked
// point; the dimension took the lines, the value and the text place that
// the previous dimension's bands had left.
TEST_F(DimensionTools, AClickBeforeAnyMoveMeasuresThisDimensionThere) {
  layps::POSTMAIN& main = StartDimensions();
  // The line fixed at the tool's click, then the text placed by a move and
  // a click; or the line by a move and a click, then the text where the
  // pointer stands. The point clicked in place is the view's pixel there.
  for (const bool lineInPlace : {true, false}) {
    SCOPED_TRACE(lineInPlace ? "line clicked in place" : "text clicked in place");
    SetMarker(0, 20 * kMm, 30 * kMm);
    SetMarker(1, 55 * kMm, 30 * kMm);
    PlaceLinear(main, 40 * kMm, 38 * kMm, 30 * kMm, 45 * kMm);  // 35 mm
    SetMarker(0, 20 * kMm, 60 * kMm);
    SetMarker(1, 40 * kMm, 60 * kMm);
    const size_t before = Items().size();
    UseTool(main, 1);
    Click(main, 30 * kMm, 70 * kMm);
    ASSERT_EQ(main.EditState, 41);
    int32_t lineY = 70 * kMm, textX = 25 * kMm, textY = 75 * kMm;
    if (lineInPlace) {
      ClickInPlace(main, 30 * kMm, 70 * kMm);
      lineY = EditVars().ClickY;
      ASSERT_EQ(main.EditState, 42);
      Track(main, textX, textY);
      Click(main, textX, textY);
    } else {
      Track(main, 30 * kMm, lineY);
      Click(main, 30 * kMm, lineY);
      ASSERT_EQ(main.EditState, 42);
      ClickInPlace(main, 30 * kMm, lineY);
      textX = EditVars().ClickX;
      textY = EditVars().ClickY;
    }
    EXPECT_EQ(main.EditState, 0);
    const std::vector<Made> all = Items();
    ASSERT_EQ(all.size(), before + 6);
    const Made& line = all[before + 2];
    EXPECT_EQ(std::vector({line.r.x, line.r.y, line.r.shape1, line.r.shape2}),
              std::vector({20 * kMm, lineY, 20 * kMm, 0}));
    const Made& value = all.back();
    EXPECT_EQ(value.text, "20.0mm");
    EXPECT_EQ(std::vector({value.r.x, value.r.y}), std::vector({textX, textY}));
  }
}

TEST_F(DimensionTools, BeyondAnEndTheArrowsTurnInAndTheLineGrows) {
  layps::POSTMAIN& main = StartDimensions();
  SetMarker(0, 20 * kMm, 30 * kMm);
  SetMarker(1, 55 * kMm, 30 * kMm);
  UseTool(main, 1);
  Click(main, 70 * kMm, 70 * kMm);
  ASSERT_EQ(main.EditState, 41);
  Track(main, 60 * kMm, 38 * kMm);
  EXPECT_EQ(main.F_MsgLine.Caption(), " Dim = 35.0mm");
  const layps::DimensionGeometry& g = EditVars().Dimension;
  EXPECT_EQ(g.lineStart.x, 15 * kMm);
  EXPECT_EQ(g.lineEnd.x, 60 * kMm);
  EXPECT_EQ(g.arrow1[2].x, 20 * kMm);
  EXPECT_EQ(g.arrow1[0].x, 20 * kMm - 254000);
  EXPECT_EQ(g.arrow2[2].x, 55 * kMm);
  EXPECT_EQ(g.arrow2[0].x, 55 * kMm + 254000);
  // Option 0 measures only the vertical distance: nothing here, so the
  // placement ends at the next move.
  SetQuietly(main, 0, true);
  Move(main, 50 * kMm, 40 * kMm);
  EXPECT_EQ(main.EditState, 0);
  SetQuietly(main, 0, false);
}

TEST_F(DimensionTools, AngularStartAndSweep) {
  layps::POSTMAIN& main = StartDimensions();
  const int32_t cx = 50 * kMm, cy = 40 * kMm;
  const auto at = [&](double degrees) {
    const double a = degrees * M_PI / 180;
    return std::pair{cx + static_cast<int32_t>(std::lround(10 * kMm * std::cos(a))),
                     cy + static_cast<int32_t>(std::lround(10 * kMm * std::sin(a)))};
  };
  const struct {
    double a1, a2, start, sweep;
  } cases[] = {{350, 10, -10000, 20000}, {10, 350, 10000, -20000}, {90, 180, 90000, 90000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.a1);
    SetMarker(0, at(c.a1).first, at(c.a1).second);
    SetMarker(1, at(c.a2).first, at(c.a2).second);
    SetMarker(2, cx, cy);
    // The tool's own values, before a move of the band redraws them.
    UseTool(main, 2);
    int32_t x = 70 * kMm, y = 70 * kMm;
    layps::RunDimensionTool(0, x, y);
    ASSERT_EQ(main.EditState, 43);
    EXPECT_NEAR(EditVars().Dimension.startMilli, c.start, 0.05);
    EXPECT_NEAR(EditVars().Dimension.sweepMilli, c.sweep, 0.05);
    main.F_OST(10).SetValue(true);
    Move(main, 60 * kMm, 60 * kMm);
    EXPECT_EQ(main.EditState, 0);
  }
  // Both legs one way: nothing at all.
  SetMarker(1, at(350).first, at(350).second);
  SetMarker(0, at(350).first, at(350).second);
  const size_t beeps = Beeps();
  Click(main, 70 * kMm, 70 * kMm);
  EXPECT_EQ(main.EditState, 0);
  EXPECT_EQ(Beeps(), beeps);
  // A leg of no length beeps.
  SetMarker(0, cx, cy);
  Click(main, 70 * kMm, 70 * kMm);
  EXPECT_EQ(main.EditState, 0);
  EXPECT_EQ(Beeps(), beeps + 1);
}

TEST_F(DimensionTools, ZeroLengthEndsTheLinearPlacementAtOnce) {
  layps::POSTMAIN& main = StartDimensions();
  SetMarker(0, 20 * kMm, 30 * kMm);
  SetMarker(1, 20 * kMm, 30 * kMm);
  const size_t before = Items().size();
  UseTool(main, 1);
  Click(main, 70 * kMm, 70 * kMm);
  EXPECT_EQ(main.EditState, 0);
  Click(main, 40 * kMm, 40 * kMm);
  EXPECT_EQ(main.EditState, 0);
  EXPECT_EQ(Items().size(), before);
}

TEST_F(DimensionTools, ArcsGiveARadiusAndCirclesADiameter) {
  layps::POSTMAIN& main = StartDimensions();
  const int32_t notes = layps::SpecialSymbols().boardNotes;
  ASSERT_NE(notes, 0);
  ItemRecord arc;
  arc.kind = 5;
  arc.x = 30 * kMm, arc.y = 30 * kMm, arc.shape1 = 5 * kMm, arc.shape2 = 0, arc.shape3 = 180000;
  arc.width = 25400;
  ItemRecord circle;
  circle.kind = 4;
  circle.x = 60 * kMm, circle.y = 30 * kMm, circle.shape1 = 4 * kMm;
  circle.width = 25400;
  for (const ItemRecord& r : {arc, circle}) ASSERT_NE(OA_Add(S_SymbolItemArray(notes), I_MakeItem(r)), 0);
  main.M_Notes.Click.raise();
  ASSERT_NE(main.NotesShown, 0);
  const struct {
    int32_t x, y;
    int32_t kind;
    const char* value;
  } cases[] = {{35 * kMm, 30 * kMm, 3, "r= 5.0mm"}, {64 * kMm, 30 * kMm, 5, "d= 8.0mm"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    const size_t before = Items().size();
    UseTool(main, 1);
    Click(main, c.x, c.y);
    ASSERT_EQ(main.EditState, 41);
    EXPECT_EQ(EditVars().DimensionKind, c.kind);
    Track(main, c.x + 5 * kMm, c.y + 5 * kMm);
    Click(main, c.x + 5 * kMm, c.y + 5 * kMm);
    ASSERT_EQ(main.EditState, 42);
    Track(main, 70 * kMm, 60 * kMm);
    EXPECT_EQ(main.F_MsgLine.Caption(), std::string(" ") + c.value);
    Click(main, 70 * kMm, 60 * kMm);
    const std::vector<Made> all = Items();
    ASSERT_GT(all.size(), before);
    EXPECT_EQ(all.back().text, c.value);
  }
  // Nothing under the click: a beep, no state.
  const size_t beeps = Beeps();
  UseTool(main, 1);
  Click(main, 90 * kMm, 80 * kMm);
  EXPECT_EQ(main.EditState, 0);
  EXPECT_EQ(Beeps(), beeps + 1);
}

TEST_F(DimensionTools, TheBoardOutlineAndAShownPinHoleAreMeasured) {
  // A package with one drilled 0.8 mm pin and its 2 mm pad, placed at
  // (50, 50) mm.
  ASSERT_NE(MakeDrilledPadPackage(1, "PIN1", 80000).stack, 0);
  ASSERT_NE(L_CreateComponent(1, "J1", 1, 0, 1, 0, 50 * kMm, 50 * kMm, 0), 0);
  layps::POSTMAIN& main = StartDimensions();

  // The outline's bottom side from (10, 5) to (110, 5) mm, nearer its left end.
  UseTool(main, 1);
  Click(main, 30 * kMm, 5 * kMm);
  ASSERT_EQ(main.EditState, 41);
  EXPECT_EQ(EditVars().DimensionKind, 1);
  EXPECT_EQ(std::vector({EditVars().DimP1X, EditVars().DimP2X}), std::vector({110.0 * kMm, 10.0 * kMm}));
  Track(main, 60 * kMm, 15 * kMm);
  EXPECT_EQ(main.F_MsgLine.Caption(), " Dim = 100.0mm");
  main.F_OST(10).SetValue(true);
  EXPECT_EQ(main.EditState, 0);

  // The pin's hole only while the holes are shown.
  const size_t beeps = Beeps();
  Click(main, 50 * kMm, 50 * kMm);
  EXPECT_EQ(main.EditState, 0);
  EXPECT_EQ(Beeps(), beeps + 1);
  main.M_ViewHolesL.Click.raise();
  const size_t before = Items().size();
  Click(main, 50 * kMm + 20000, 50 * kMm);
  ASSERT_EQ(main.EditState, 41);
  EXPECT_EQ(EditVars().DimensionKind, 4);
  Track(main, 55 * kMm, 55 * kMm);
  Click(main, 55 * kMm, 55 * kMm);
  Track(main, 60 * kMm, 60 * kMm);
  EXPECT_EQ(main.F_MsgLine.Caption(), " d= 0.8mm");
  Click(main, 60 * kMm, 60 * kMm);
  const std::vector<Made> all = Items();
  ASSERT_GT(all.size(), before);
  bool circle = false;
  for (size_t i = before; i < all.size(); ++i)
    circle = circle || (all[i].r.kind == 4 && all[i].r.x == 50 * kMm && all[i].r.shape1 == 40000);
  EXPECT_TRUE(circle);
  EXPECT_EQ(all.back().text, "d= 0.8mm");
}

TEST_F(DimensionTools, DimensionsDeletedOneByOneOrAllButFreeTextsStay) {
  layps::POSTMAIN& main = StartDimensions();
  SetMarker(0, 20 * kMm, 30 * kMm);
  SetMarker(1, 55 * kMm, 30 * kMm);
  PlaceLinear(main, 40 * kMm, 38 * kMm, 30 * kMm, 45 * kMm);
  PlaceLinear(main, 40 * kMm, 50 * kMm, 30 * kMm, 55 * kMm);
  ItemRecord text;
  text.kind = 6;
  const int32_t free = I_MakeText(20 * kMm, 70 * kMm, 0, 10, 12, "FREE", 1, 0, 2540);
  ASSERT_NE(OA_Add(S_SymbolItemArray(symbol_), free), 0);
  const auto linked = [this] {
    std::set<int32_t> links;
    size_t unlinked = 0;
    for (const Made& m : Items()) {
      if (m.r.link != 0) links.insert(m.r.link);
      if (m.r.link == 0) ++unlinked;
    }
    return std::pair{links.size(), unlinked};
  };
  const size_t unlinked = linked().second;
  ASSERT_EQ(linked().first, 2u);

  // One dimension: No keeps it, Yes deletes its items only.
  UseTool(main, 9);
  rt::TheUser().AnswerPopup("M_No");
  Click(main, 40 * kMm, 50 * kMm);
  EXPECT_EQ(linked().first, 2u);
  rt::TheUser().AnswerPopup("M_Yes");
  Click(main, 40 * kMm, 50 * kMm);
  EXPECT_EQ(linked(), std::pair(size_t{1}, unlinked));
  // A free text is no dimension: no question.
  Click(main, 20 * kMm + 10, 70 * kMm + 10);
  EXPECT_EQ(linked(), std::pair(size_t{1}, unlinked));

  // All of them, after the question.
  SetQuietly(main, 0, true);
  rt::TheUser().AnswerBox(7, "Clear all dimensions");
  Click(main, 90 * kMm, 80 * kMm);
  EXPECT_EQ(linked().first, 1u);
  rt::TheUser().AnswerBox(6, "Clear all dimensions");
  Click(main, 90 * kMm, 80 * kMm);
  EXPECT_EQ(linked(), std::pair(size_t{0}, unlinked));
  EXPECT_EQ(Items().back().text, "FREE");
}

// The window draws dimensions at their true width also with thin lines on
// (the view's default): deleting one, or moving its text, leaves the view
// as a redraw shows the design, with no outline of what was taken away.
TEST_F(DimensionTools, ToolsTakingADimensionsItemAwayLeaveTheViewARedrawShows) {
  layps::POSTMAIN& main = StartDimensions();
  ASSERT_NE(layed::View().drawFlags & KRN_DRAW_THIN, 0);
  frame::Tables().textSizeTable[17] = {2000, 2000, 25400};
  // Each on a dimension of its own, 35 mm long at the height y, its text 15
  // mm above P1 and 10 mm to the right: the tool's click, on the line (8 mm
  // up) or on the text; a text moved goes 15 mm to the right.
  const struct {
    int16_t tool;
    int32_t y;
    bool onText;
  } cases[] = {{9, 10 * kMm, false}, {9, 25 * kMm, true}, {4, 40 * kMm, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tool);
    SetMarker(0, 20 * kMm, c.y);
    SetMarker(1, 55 * kMm, c.y);
    PlaceLinear(main, 40 * kMm, c.y + 8 * kMm, 30 * kMm, c.y + 15 * kMm);
    layps::ClearPointMarkers(-1);
    // Close enough that its lines are wider than a pixel.
    layed::View().viewZoom = 5000;
    layed::View().viewCentreX = 40 * kMm;
    layed::View().viewCentreNegY = -(c.y + 8 * kMm);
    main.RedrawScreen();
    UseTool(main, c.tool);
    if (c.tool == 9) rt::TheUser().AnswerPopup("M_Yes");
    Click(main, c.onText ? 30 * kMm : 40 * kMm, c.y + (c.onText ? 15 : 8) * kMm);
    if (c.tool == 4) {
      ASSERT_EQ(main.EditState, 45);
      Track(main, 45 * kMm, c.y + 15 * kMm);
      Click(main, 45 * kMm, c.y + 15 * kMm);
    }
    EXPECT_EQ(main.EditState, 0);
    const std::vector<uint32_t> shown = Pixels(main);
    main.RedrawScreen();
    EXPECT_EQ(shown, Pixels(main));
  }
}

// The lines shown while a dimension is placed go when the placement ends,
// by its last click or by the end button, and what lay under them (a pad
// here, a marker) shows again as a redraw shows it.
TEST_F(DimensionTools, APlacementEndedLeavesWhatLayUnderItsLines) {
  layps::testing::AddPadComponent(1, "P1", 40 * kMm, 38 * kMm);
  layps::POSTMAIN& main = StartDimensions();
  layed::View().viewZoom = 5000;
  layed::View().viewCentreX = 40 * kMm;
  layed::View().viewCentreNegY = -38 * kMm;
  for (const bool ended : {true, false}) {
    SCOPED_TRACE(ended);
    SetMarker(0, 20 * kMm, 30 * kMm);
    SetMarker(1, 55 * kMm, 30 * kMm);
    main.RedrawScreen();
    UseTool(main, 1);
    Click(main, 70 * kMm, 70 * kMm);
    Track(main, 40 * kMm, 38 * kMm);
    Click(main, 40 * kMm, 38 * kMm);
    ASSERT_EQ(main.EditState, 42);
    Track(main, 30 * kMm, 45 * kMm);
    if (ended) {
      main.F_OST(10).SetValue(true);
      Move(main, 31 * kMm, 45 * kMm);
    } else {
      Click(main, 30 * kMm, 45 * kMm);
    }
    EXPECT_EQ(main.EditState, 0);
    const std::vector<uint32_t> shown = Pixels(main);
    main.RedrawScreen();
    EXPECT_EQ(shown, Pixels(main));
  }
}

TEST_F(DimensionTools, AZeroArrowWidthFromTheSettingsDrawsNoArrows) {
  layps::POSTMAIN& main = StartDimensions();
  layps::OutputSettings().dimension.DimArrowWM = 0;
  SetMarker(0, 20 * kMm, 30 * kMm);
  SetMarker(1, 55 * kMm, 30 * kMm);
  const size_t before = Items().size();
  PlaceLinear(main, 40 * kMm, 38 * kMm, 30 * kMm, 45 * kMm);
  const std::vector<Made> all = Items();
  ASSERT_EQ(all.size(), before + 4);
  for (size_t i = before; i < all.size(); ++i) EXPECT_NE(all[i].r.kind, 2);
}

}  // namespace

// In the template with dimensions, a note text at the template's centre is
// picked and moved by the move tool; no legend frame is set there, and a
// click on that point took it for one and moved an empty frame instead.
TEST_F(DimensionTools, TheMoveToolAtTheTemplatesCentreMovesTheTextThere) {
  layps::POSTMAIN& main = StartDimensions();
  main.EnterEnvironment(4);
  const int32_t notes = layps::SpecialSymbols().edited;
  const int32_t text = I_MakeText(0, 0, 0, 2000, 2000, "NOTE", 1, 0, 25400);
  ASSERT_NE(OA_Add(S_SymbolItemArray(notes), text), 0);
  layed::View().viewZoom = 25400;
  layed::View().viewCentreX = 0;
  layed::View().viewCentreNegY = 0;
  main.RedrawScreen();
  UseTool(main, 4);
  Click(main, 0, 0);
  ASSERT_EQ(std::pair(EditVars().ClickX, EditVars().ClickY), std::pair(0, 0));
  ASSERT_EQ(main.EditState, 45);
  Track(main, 5 * kMm, 0);
  Click(main, 5 * kMm, 0);
  EXPECT_EQ(main.EditState, 0);
  ItemRecord r;
  ASSERT_NE(I_ReadItem(OA_Object(S_SymbolItemArray(notes), OA_GetCount(S_SymbolItemArray(notes))), r), 0);
  EXPECT_EQ(std::pair(r.x, r.y), std::pair(5 * kMm, 0));
}
