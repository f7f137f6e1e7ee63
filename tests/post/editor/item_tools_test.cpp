// The item tools on the board notes and the copper: copy, move, layer and
// delete of one item, a block rectangle where a tool finds nothing, an item
// that cannot be made beeping, a rotated rectangle's corner dragged in its
// own axes, and a copper pour area drawn click by click, refused without a
// net or off the copper layers, deleted whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "frame/startup_defaults.h"
#include "frame/system_tables.h"
#include "layout/data/item_groups.h"
#include "layout/data/items.h"
#include "layout/data/pour_boundary.h"
#include "layout/editing/command_state.h"
#include "platform/kernel.h"
#include "platform/runtime/user/user.h"
#include "post/drill/postdrle.h"
#include "post/editor/edit_vars.h"
#include "post/print/postptsh.h"
#include "post/services/design_context.h"
#include "post/services/display_tables.h"
#include "tests/layout/data/kernel_refusals.h"
#include "tests/post/editor/item_editor_fixture.h"

namespace {

using layps::EditVars;
using layps::testing::ItemEditor;
using layps::testing::ItemEditorItems;
using layps::testing::kMm;

bool Same(const ItemRecord& a, const ItemRecord& b) {
  return a.kind == b.kind && a.x == b.x && a.y == b.y && a.shape1 == b.shape1 && a.shape2 == b.shape2 &&
         a.rotation == b.rotation && a.layerByte == b.layerByte && a.width == b.width && a.link == b.link;
}

class ItemTools : public ItemEditorItems {
 protected:
  static void UseTool(layps::POSTMAIN& main, int16_t tool) { main.F_FSI(tool).SetValue(true); }
  int32_t Count() const { return OA_GetCount(S_SymbolItemArray(symbol_)); }
  // On the first rectangle's right side (20..30 x 20..25 mm).
  static constexpr int32_t kOnX = 30 * kMm, kOnY = 22 * kMm;
};

TEST_F(ItemTools, CopyMoveLayerAndDeleteOneItem) {
  layps::POSTMAIN& main = StartOnBoard();
  SetUpNotes(main);
  ItemRecord r = ReadItem(symbol_, 1);
  r.layerByte = 2 | 0x60;
  layed::WriteSymbolItem(symbol_, 1, r);

  // The layer tool without its question: the other side and back, the
  // other bits kept.
  UseTool(main, 7);
  Click(main, kOnX, kOnY);
  EXPECT_EQ(ReadItem(symbol_, 1).layerByte, 29 | 0x60);
  Click(main, kOnX, kOnY);
  EXPECT_EQ(ReadItem(symbol_, 1).layerByte, 2 | 0x60);
  EXPECT_EQ(main.EditState, 0);

  // A copy is a new item at once; its cancel deletes it.
  const int32_t count = Count();
  UseTool(main, 2);
  Click(main, kOnX, kOnY);
  EXPECT_EQ(main.EditState, 23);
  EXPECT_EQ(Count(), count + 1);
  Move(main, 60 * kMm, 60 * kMm);
  main.F_OST(10).SetValue(true);
  EXPECT_EQ(main.EditState, 0);
  EXPECT_EQ(Count(), count);

  // A moved item follows the cursor; the end button puts it back as it was.
  const ItemRecord before = ReadItem(symbol_, 1);
  UseTool(main, 3);
  Click(main, kOnX, kOnY);
  EXPECT_EQ(main.EditState, 25);
  Move(main, 70 * kMm, 60 * kMm);
  EXPECT_NE(ReadItem(symbol_, 1).x, before.x);
  main.F_OST(10).SetValue(true);
  EXPECT_EQ(main.EditState, 0);
  EXPECT_TRUE(Same(ReadItem(symbol_, 1), before));

  // Delete asks at the pointer: No keeps the item, Yes deletes it.
  UseTool(main, 5);
  rt::TheUser().AnswerPopup("M_No");
  Click(main, kOnX, kOnY);
  EXPECT_EQ(Count(), count);
  rt::TheUser().AnswerPopup("M_Yes");
  Click(main, kOnX, kOnY);
  EXPECT_EQ(Count(), count - 1);
  EXPECT_EQ(main.EditState, 0);
}

// An item moved or copied keeps the corner it was grabbed by on the
// pointer: grabbed at its right side 2 mm above its lower right corner, a
// rectangle (10 x 5 mm) is put down with that corner at the point.
TEST_F(ItemTools, AMovedOrCopiedItemKeepsTheGrabbedCornerOnThePointer) {
  layps::POSTMAIN& main = StartOnBoard();
  SetUpNotes(main);
  frame::Tables().snapStep = kMm;
  const ItemRecord before = ReadItem(symbol_, 1);
  struct Case {
    int16_t tool;
    int32_t state, pickX, x, y, item;
  };
  // The first rectangle (20..30 x 20..25 mm) moved, the second (50..60)
  // copied.
  const Case cases[] = {{3, 25, 30 * kMm, 60 * kMm, 60 * kMm, 1}, {2, 23, 60 * kMm, 70 * kMm, 40 * kMm, 3}};
  for (const Case& c : cases) {
    UseTool(main, c.tool);
    Click(main, c.pickX, 22 * kMm);
    ASSERT_EQ(main.EditState, c.state) << c.tool;
    Move(main, c.x + kMm / 3, c.y);
    Move(main, c.x, c.y);
    Click(main, c.x, c.y);
    ASSERT_EQ(main.EditState, 0) << c.tool;
    const ItemRecord r = ReadItem(symbol_, c.item);
    EXPECT_EQ(std::pair(r.x, r.y), std::pair(c.x - 10 * kMm, c.y)) << c.tool;
    EXPECT_EQ(std::pair(r.shape1, r.shape2), std::pair(before.shape1, before.shape2)) << c.tool;
  }
}

// The drill template's print set up in the print scheduler from the notes
// view: the tools then still work on the board notes (the set-up made the
// template notes the edited symbol, where the delete tool found nothing).
TEST_F(ItemTools, TheNotesStayEditedAfterTheSchedulerSetsUpTheTemplate) {
  layps::POSTMAIN& main = StartOnBoard();
  SetUpNotes(main);
  rt::TheUser().OnShown("POSTDRLE", [](rt::Form& f) {
    auto& d = static_cast<layps::POSTDRLE&>(f);
    rt::TheUser().Click(d.F_Template);
    rt::TheUser().Click(d.F_Continue);
    rt::TheUser().Click(d.F_Return);
  });
  rt::TheUser().ClickMenu(main.M_ExeDrl);
  ASSERT_TRUE(main.M_FSI(4).Enabled());
  bool accepted = false;
  rt::TheUser().OnShown("POSTPTSH", [&accepted](rt::Form& f) {
    auto& s = static_cast<layps::POSTPTSH&>(f);
    rt::TheUser().GridClick(s.F_PrintPageSetup, 1, 0);
    if (s.F_Holes.Value() == 0) rt::TheUser().Click(s.F_Holes);
    rt::TheUser().OnShown("KRNPSCAL", [](rt::Form& k) {
      for (rt::Control* c : k.AllControls())
        if (c->Name() == "F_OK") rt::TheUser().Click(*c);
    });
    rt::TheUser().Click(s.F_Set);
    accepted = s.F_Accept.Enabled();
    rt::TheUser().Click(s.F_Accept);
    rt::TheUser().Click(s.F_Close);
  });
  rt::TheUser().ClickMenu(main.M_PrintSchd);
  ASSERT_TRUE(accepted);

  UseTool(main, 5);
  rt::TheUser().AnswerPopup("M_Yes");
  Click(main, kOnX, kOnY);
  EXPECT_EQ(Count(), 1);
  EXPECT_EQ(main.EditState, 0);
}

TEST_F(ItemTools, EmptySpaceStartsABlockRectangleThatTheEndButtonLeaves) {
  layps::POSTMAIN& main = StartOnBoard();
  SetUpNotes(main);
  const ItemRecord first = ReadItem(symbol_, 1);
  struct Case {
    int16_t tool;
    int32_t state;
  };
  const Case cases[] = {{2, 24}, {3, 27}, {5, 29}, {6, 29}, {7, 29}, {9, 29}};
  for (const Case& c : cases) {
    UseTool(main, c.tool);
    Click(main, 70 * kMm, 60 * kMm);
    EXPECT_EQ(main.EditState, c.state) << c.tool;
    Move(main, 10 * kMm, 10 * kMm);
    main.F_OST(10).SetValue(true);
    EXPECT_EQ(main.EditState, 0) << c.tool;
    EXPECT_EQ(Count(), 2) << c.tool;
    EXPECT_TRUE(Same(ReadItem(symbol_, 1), first)) << c.tool;
  }
}

// A block turned a quarter and put down on its pick point turns about that
// point and stays on the grid, though its rectangle's far corner was not.
TEST_F(ItemTools, ABlockTurnedInPlaceTurnsAboutItsPickPoint) {
  layps::POSTMAIN& main = StartOnBoard();
  SetUpNotes(main);
  frame::Tables().snapStep = kMm;
  O_Mask(OA_Object(S_SymbolItemArray(symbol_), 1), 1, 1);  // drawn, as a block takes it
  UseTool(main, 3);
  Click(main, 15 * kMm, 15 * kMm);
  ASSERT_EQ(main.EditState, 27);
  // The first move of the state is not snapped.
  Click(main, 35 * kMm + kMm / 3, 31 * kMm + kMm / 3);
  ASSERT_EQ(main.EditState, 28);
  const int32_t pickX = EditVars().PickX, pickY = EditVars().PickY;
  ASSERT_EQ(std::pair(pickX, pickY), std::pair(25 * kMm, 23 * kMm));
  SetQuietly(main, 0, true);
  Move(main, 40 * kMm, 40 * kMm);
  ASSERT_EQ(EditVars().BlockAngle, 90);
  Click(main, pickX, pickY);
  ASSERT_EQ(main.EditState, 0);
  const ItemRecord r = ReadItem(symbol_, 1);
  EXPECT_EQ(r.rotation, 90000);
  EXPECT_EQ(std::pair(r.x, r.y), std::pair(28 * kMm, 18 * kMm));
}

// The template's notes carry their colour where a board item carries its
// layer: whichever layers are hidden, a block takes them as a click does.
TEST_F(ItemTools, TemplateNotesGoWithABlockWhateverLayersAreHidden) {
  layps::POSTMAIN& main = StartOnBoard();
  main.EnterEnvironment(2);
  symbol_ = layps::SpecialSymbols().edited;
  ASSERT_NE(symbol_, 0);
  frame::Tables().snapStep = kMm;
  const ItemRecord r =
      Rectangle(20 * kMm, 20 * kMm, 10 * kMm, 5 * kMm, static_cast<uint8_t>(layps::Colours().item), 1);
  int32_t error = 1, index = 0;
  layed::CreateItemInOwner(error, layed::kOwnerSymbol, symbol_, r, "", index);
  ASSERT_EQ(error, 0);
  frame::LayerTable()[static_cast<size_t>(r.layerByte & 31)].Shown = 0;
  main.RedrawScreen();

  // Moved by 30 mm in x with a block around it.
  UseTool(main, 3);
  Click(main, 15 * kMm, 15 * kMm);
  ASSERT_EQ(main.EditState, 27);
  Click(main, 35 * kMm, 30 * kMm);
  ASSERT_EQ(main.EditState, 28);
  const int32_t pickX = EditVars().PickX, pickY = EditVars().PickY;
  Move(main, pickX + 30 * kMm + kMm / 3, pickY);
  Click(main, pickX + 30 * kMm, pickY);
  ASSERT_EQ(main.EditState, 0);
  EXPECT_EQ(std::pair(ReadItem(symbol_, index).x, ReadItem(symbol_, index).y), std::pair(50 * kMm, 20 * kMm));

  // Deleted by a block.
  UseTool(main, 5);
  Click(main, 45 * kMm, 15 * kMm);
  ASSERT_EQ(main.EditState, 29);
  rt::TheUser().AnswerBox(rt::vbYes, "Delete Selected items");
  Click(main, 65 * kMm, 30 * kMm);
  EXPECT_EQ(Count(), index - 1);
}

TEST_F(ItemTools, AnItemThatCannotBeMadeBeepsAndLeavesNothing) {
  layps::POSTMAIN& main = StartOnBoard();
  SetUpNotes(main);
  struct Case {
    const char* what;
    int16_t shape;  // option: 0 line, 2 circle
    std::vector<std::pair<int32_t, int32_t>> markers;
    int32_t refusedAdd;
  };
  const Case cases[] = {
      {"a line of no length", 0, {{40 * kMm, 50 * kMm}, {40 * kMm, 50 * kMm}}, 0},
      {"a circle through three points in a row",
       2,
       {{40 * kMm, 50 * kMm}, {50 * kMm, 50 * kMm}, {60 * kMm, 50 * kMm}},
       0},
      {"a line the design refuses", 0, {{40 * kMm, 50 * kMm}, {60 * kMm, 50 * kMm}}, 1},
  };
  for (const Case& c : cases) {
    UseTool(main, 1);
    SetQuietly(main, c.shape, true);
    for (size_t n = 0; n < c.markers.size(); ++n)
      EditVars().MarkerTable[n] = {-1, c.markers[n].first, c.markers[n].second};
    layedtest::Refuse().oaAddCall = c.refusedAdd;
    const size_t beeps = Beeps();
    Click(main, 70 * kMm, 60 * kMm);
    layedtest::Refuse() = {};
    EXPECT_EQ(Beeps(), beeps + 1) << c.what;
    EXPECT_EQ(Count(), 2) << c.what;
    EXPECT_EQ(main.EditState, 0) << c.what;
    SetQuietly(main, c.shape, false);
    for (layps::PointMarker& m : EditVars().MarkerTable) m = {};
  }
}

TEST_F(ItemTools, ARotatedRectanglesCornerFollowsInItsOwnAxes) {
  layps::POSTMAIN& main = StartOnBoard();
  SetUpNotes(main);
  ItemRecord r = ReadItem(symbol_, 1);
  r.rotation = 30000;
  layed::WriteSymbolItem(symbol_, 1, r);
  const double a = 30 * std::acos(-1.0) / 180;
  const auto world = [&](double u, double v) {
    return std::pair(static_cast<int32_t>(std::lround(r.x + u * std::cos(a) - v * std::sin(a))),
                     static_cast<int32_t>(std::lround(r.y + u * std::sin(a) + v * std::cos(a))));
  };
  // The corner opposite the origin, then dragged to (14, 7) mm in the
  // rectangle's own axes.
  const auto [cx, cy] = world(10 * kMm, 5 * kMm);
  UseTool(main, 4);
  Click(main, cx, cy);
  ASSERT_EQ(main.EditState, 26);
  const auto [tx, ty] = world(14 * kMm, 7 * kMm);
  Move(main, tx, ty, 1);  // unsnapped
  const ItemRecord now = ReadItem(symbol_, 1);
  EXPECT_EQ(now.rotation, 30000);
  EXPECT_NEAR(now.shape1, 14 * kMm, 2 * 25400);
  EXPECT_NEAR(now.shape2, 7 * kMm, 2 * 25400);
  EXPECT_EQ(main.F_MsgLine.Caption().rfind(" RECT: ", 0), 0u) << main.F_MsgLine.Caption();
  Click(main, tx, ty);
  EXPECT_EQ(main.EditState, 0);
}

TEST_F(ItemTools, ReadoutsNameShapeLayerAndSizeAndAnArcOnItsChordStays) {
  layps::POSTMAIN& main = StartOnBoard();
  SetUpNotes(main);
  ItemRecord line;
  line.kind = 1;
  line.status = 1;
  line.x = 20 * kMm;
  line.y = 50 * kMm;
  line.shape1 = 10 * kMm;
  line.layerByte = 2 | 0x60;
  line.width = 25400;
  ItemRecord arc = line;
  arc.kind = 5;
  arc.x = 70 * kMm;
  arc.shape1 = 5 * kMm;  // radius, from 0 through 180 degrees
  arc.shape2 = 0;
  arc.shape3 = 180000;
  ItemRecord text = line;
  text.kind = 6;
  text.x = 45 * kMm;
  text.shape1 = 5000;
  text.shape2 = 6000;
  int32_t error = 1, index = 0;
  for (const ItemRecord& r : {line, arc}) {
    layed::CreateItemInOwner(error, layed::kOwnerSymbol, symbol_, r, "", index);
    ASSERT_EQ(error, 0);
  }
  layed::CreateItemInOwner(error, layed::kOwnerSymbol, symbol_, text, "AB", index);
  ASSERT_EQ(error, 0);
  main.RedrawScreen();

  struct Case {
    int32_t x, y;
    std::string start;
    int32_t layer;
  };
  const Case cases[] = {{30 * kMm, 50 * kMm, " LINE: l=", 2},
                        {30 * kMm, 25 * kMm, " RECT: ", 0},
                        {45 * kMm, 50 * kMm, " TEXT: 'AB' rot=", 2}};
  for (const Case& c : cases) {
    UseTool(main, 4);
    Click(main, c.x, c.y);
    ASSERT_EQ(main.EditState, 26) << c.start;
    Move(main, c.x + 2 * kMm, c.y + kMm, 1);
    const std::string shown = main.F_MsgLine.Caption();
    EXPECT_EQ(shown.rfind(c.start, 0), 0u) << shown;
    EXPECT_NE(shown.find(" " + frame::LayerTable()[static_cast<size_t>(c.layer)].Name + ",Size: "),
              std::string::npos)
        << shown;
    main.F_OST(10).SetValue(true);
    EXPECT_EQ(main.EditState, 0);
  }

  // The arc drawn through the pointer; with the pointer on its chord no arc
  // passes there and it stays.
  frame::Tables().snapStep = kMm;
  UseTool(main, 4);
  Click(main, 75 * kMm, 50 * kMm);
  ASSERT_EQ(main.EditState, 26);
  Move(main, 70 * kMm, 53 * kMm);
  const ItemRecord through = ReadItem(symbol_, 4);
  Move(main, 70 * kMm, 50 * kMm);
  EXPECT_TRUE(Same(ReadItem(symbol_, 4), through));
  main.F_OST(10).SetValue(true);
  EXPECT_EQ(main.EditState, 0);
}

class PourTools : public ItemTools {
 protected:
  // The copper environment on layer 2 with net GND chosen.
  int32_t StartCopper(layps::POSTMAIN& main) {
    main.EnterEnvironment(5);
    symbol_ = layps::SpecialSymbols().edited;
    const int32_t net = N_CreateNet(0, 4, "GND");
    EXPECT_NE(net, 0);
    main.SelectedNetId = std::to_string(net);
    frame::Startup().currentLayers[0] = 2;
    layed::View().layerSide = 0;
    frame::Tables().snapStep = kMm;
    return net;
  }
  static void StartArea(layps::POSTMAIN& main) {
    UseTool(main, 1);
    SetQuietly(main, 4, true);
  }
  // A pour area of three lines, (30, 20), (60, 20), (60, 50) mm, clicked
  // and closed.
  static void DrawTriangle(layps::POSTMAIN& main) {
    StartArea(main);
    for (const auto& [x, y] : {std::pair{30 * kMm, 20 * kMm}, {60 * kMm, 20 * kMm}, {60 * kMm, 50 * kMm}}) {
      Move(main, x + kMm / 3, y);
      Click(main, x, y);
    }
    main.F_OST(5).SetValue(true);
  }
};

TEST_F(PourTools, APourAreaDrawnClickByClick) {
  layps::POSTMAIN& main = StartOnBoard();
  const int32_t net = StartCopper(main);
  StartArea(main);
  const std::vector<std::pair<int32_t, int32_t>> corners = {
      {30 * kMm, 20 * kMm}, {60 * kMm, 20 * kMm}, {60 * kMm, 50 * kMm}, {30 * kMm, 50 * kMm}};
  // The first move after a click is not snapped (the state's entry took
  // the point); a second one is.
  for (const auto& [x, y] : corners) {
    Move(main, x + kMm / 3, y);
    Click(main, x, y);
  }
  ASSERT_EQ(main.EditState, 91);
  main.F_OST(5).SetValue(true);  // close the outline
  EXPECT_EQ(main.EditState, 0);
  ASSERT_EQ(Count(), 4);
  for (int32_t k = 1; k <= 4; ++k) {
    const ItemRecord line = ReadItem(symbol_, k);
    const auto [x, y] = corners[static_cast<size_t>(k - 1)];
    const auto [nx, ny] = corners[static_cast<size_t>(k % 4)];
    EXPECT_EQ(line.kind, 1);
    EXPECT_EQ(line.link, net);
    EXPECT_EQ(line.layerByte, 2 | 0x60);
    EXPECT_EQ(std::pair(line.x, line.y), std::pair(x, y)) << k;
    EXPECT_EQ(std::pair(line.x + line.shape1, line.y + line.shape2), std::pair(nx, ny)) << k;
  }

  // Moved so that its picked vertex lies at the click; the end button leaves
  // it as it was.
  std::vector<ItemRecord> before;
  for (int32_t k = 1; k <= 4; ++k) before.push_back(ReadItem(symbol_, k));
  UseTool(main, 3);
  Click(main, 60 * kMm, 50 * kMm);
  ASSERT_EQ(main.EditState, 93);
  Move(main, 70 * kMm, 40 * kMm);
  main.F_OST(10).SetValue(true);
  EXPECT_EQ(main.EditState, 0);
  ASSERT_EQ(Count(), 4);
  for (int32_t k = 1; k <= 4; ++k)
    EXPECT_TRUE(Same(ReadItem(symbol_, k), before[static_cast<size_t>(k - 1)]));
  Click(main, 60 * kMm, 50 * kMm);
  Move(main, 65 * kMm, 45 * kMm);
  Click(main, 70 * kMm, 40 * kMm);
  EXPECT_EQ(main.EditState, 0);
  ASSERT_EQ(Count(), 4);
  std::vector<std::pair<int32_t, int32_t>> starts;
  for (int32_t k = 1; k <= 4; ++k) starts.emplace_back(ReadItem(symbol_, k).x, ReadItem(symbol_, k).y);
  EXPECT_EQ(starts,
            (std::vector<std::pair<int32_t, int32_t>>{
                {40 * kMm, 10 * kMm}, {70 * kMm, 10 * kMm}, {70 * kMm, 40 * kMm}, {40 * kMm, 40 * kMm}}));
}

TEST_F(PourTools, APourAreaNeedsANetAndACopperLayer) {
  layps::POSTMAIN& main = StartOnBoard();
  StartCopper(main);
  struct Case {
    std::string netId;
    int32_t layer;
    std::string message;
  };
  const Case cases[] = {{"0", 2, "Copper Pour Areas must have net assignemnt"},
                        {main.SelectedNetId, 0, "Copper Pour Areas not allowed on Silkscreen layer"}};
  for (const Case& c : cases) {
    main.SelectedNetId = c.netId;
    frame::Startup().currentLayers[0] = c.layer;
    StartArea(main);
    const size_t boxes = rt::TheUser().Boxes().size();
    rt::TheUser().AnswerBox(1);
    Click(main, 30 * kMm, 20 * kMm);
    EXPECT_EQ(main.EditState, 0);
    EXPECT_EQ(Count(), 0);
    ASSERT_EQ(rt::TheUser().Boxes().size(), boxes + 1);
    EXPECT_NE(rt::TheUser().Boxes().back().prompt.find(c.message), std::string::npos)
        << rt::TheUser().Boxes().back().prompt;
  }
}

TEST_F(PourTools, DeletingAPourOutlineDeletesTheWholeArea) {
  layps::POSTMAIN& main = StartOnBoard();
  StartCopper(main);
  const ItemRecord other = Rectangle(70 * kMm, 60 * kMm, 5 * kMm, 5 * kMm, 2 | 0x60, 1);
  ASSERT_NE(OA_Add(S_SymbolItemArray(symbol_), I_MakeItem(other)), 0);
  DrawTriangle(main);
  ASSERT_EQ(Count(), 4);

  UseTool(main, 5);
  rt::TheUser().AnswerPopup("M_Yes");
  Click(main, 45 * kMm, 20 * kMm);
  EXPECT_EQ(main.EditState, 0);
  ASSERT_EQ(Count(), 1);
  EXPECT_TRUE(Same(ReadItem(symbol_, 1), other));
}

// The layer and link tools and a move make a pour area anew before the old
// one goes; when the new one cannot be made whole the old one stays as it
// was and nothing of the new one is left.
TEST_F(PourTools, AReplacedPourAreaIsMadeBeforeTheOldGoesOrStays) {
  layps::POSTMAIN& main = StartOnBoard();
  const int32_t gnd = StartCopper(main);
  const int32_t vcc = N_CreateNet(0, 4, "VCC");
  ASSERT_NE(vcc, 0);
  DrawTriangle(main);
  ASSERT_EQ(Count(), 3);
  main.SelectedNetId = std::to_string(vcc);

  struct Case {
    int16_t tool;
    int32_t layerByte, link, dx;  // the area once replaced
  };
  const Case cases[] = {{7, 29 | 0x60, gnd, 0}, {9, 29 | 0x60, vcc, 0}, {3, 29 | 0x60, vcc, 10 * kMm}};
  for (const Case& c : cases) {
    for (const bool refused : {true, false}) {
      SCOPED_TRACE(std::to_string(c.tool) + (refused ? " refused" : ""));
      std::vector<ItemRecord> before;
      for (int32_t k = 1; k <= 3; ++k) before.push_back(ReadItem(symbol_, k));
      const int32_t x = before[1].x;  // the second vertex
      UseTool(main, c.tool);
      layedtest::Refuse().oaAddCall = refused ? 2 : 0;
      Click(main, x, 20 * kMm);
      if (c.tool == 3) {
        Move(main, x + c.dx / 2, 20 * kMm);
        Click(main, x + c.dx, 20 * kMm);
      }
      layedtest::Refuse() = {};
      EXPECT_EQ(main.EditState, 0);
      ASSERT_EQ(Count(), 3);
      for (int32_t k = 1; k <= 3; ++k) {
        const ItemRecord now = ReadItem(symbol_, k);
        const ItemRecord& was = before[static_cast<size_t>(k - 1)];
        if (refused) {
          EXPECT_TRUE(Same(now, was)) << k;
        } else {
          EXPECT_EQ(std::vector<int32_t>({now.layerByte, now.link, now.x, now.y}),
                    std::vector<int32_t>({c.layerByte, c.link, was.x + c.dx, was.y}))
              << k;
        }
      }
    }
  }
}

TEST_F(PourTools, AnOutlineOfMoreThan8000VerticesTakesNoMore) {
  layps::POSTMAIN& main = StartOnBoard();
  StartCopper(main);
  StartArea(main);
  Move(main, 30 * kMm + kMm / 3, 20 * kMm);
  Click(main, 30 * kMm, 20 * kMm);
  ASSERT_EQ(main.EditState, 91);
  // Vertex 0 unused, 8,000 vertices and the moving one.
  layed::PointArray& points = layed::ItemEdit().polylinePoints;
  points.resize(8002, points.back());
  const size_t boxes = rt::TheUser().Boxes().size();
  rt::TheUser().AnswerBox(1);
  Click(main, 40 * kMm, 30 * kMm);
  ASSERT_EQ(rt::TheUser().Boxes().size(), boxes + 1);
  EXPECT_NE(rt::TheUser().Boxes().back().prompt.find("Copper Pour Area to complex"), std::string::npos);
  EXPECT_EQ(points.size(), 8002u);
  EXPECT_EQ(main.EditState, 91);
  main.F_OST(10).SetValue(true);
  EXPECT_EQ(main.EditState, 0);
  EXPECT_EQ(Count(), 0);
}

}  // namespace

namespace {

class HatchTools : public PourTools {
 protected:
  // A 20 x 10 mm rectangle and a circle of radius 5 mm in the copper.
  void AddOutlines() {
    const ItemRecord rect = Rectangle(20 * kMm, 20 * kMm, 20 * kMm, 10 * kMm, 2 | 0x60, 1);
    ItemRecord circle = rect;
    circle.kind = 4;
    circle.x = 70 * kMm;
    circle.y = 40 * kMm;
    circle.shape1 = 5 * kMm;
    circle.shape2 = 0;
    for (const ItemRecord& r : {rect, circle})
      ASSERT_NE(OA_Add(S_SymbolItemArray(symbol_), I_MakeItem(r)), 0);
  }
  // The tool at the rectangle, at the circle twice (deselected), once more.
  void SelectBoth(layps::POSTMAIN& main) {
    UseTool(main, 10);
    Click(main, 40 * kMm, 25 * kMm);
    for (int32_t i = 0; i < 3; ++i) Click(main, 75 * kMm, 40 * kMm);
    EXPECT_EQ(main.EditState, 70);
  }
  // A pitch typed in millimetres.
  void Hatch(layps::POSTMAIN& main, const std::string& pitch, bool orthogonal) {
    frame::Startup().displayUnit = 1;
    SetQuietly(main, 1, orthogonal);
    SetQuietly(main, 0, true);
    AnswerInput(pitch);
    Click(main, 50 * kMm, 60 * kMm);
  }
  std::vector<ItemRecord> Lines(int32_t from) const {
    std::vector<ItemRecord> lines;
    for (int32_t k = from; k <= Count(); ++k) lines.push_back(ReadItem(symbol_, k));
    return lines;
  }
};

bool InsideOutlines(double x, double y) {
  const double slack = 10;
  const bool inRect =
      x >= 20 * kMm - slack && x <= 40 * kMm + slack && y >= 20 * kMm - slack && y <= 30 * kMm + slack;
  return inRect || std::hypot(x - 70 * kMm, y - 40 * kMm) <= 5 * kMm + slack;
}

TEST_F(HatchTools, SelectedOutlinesHatchedDiagonallyAtThePitch) {
  layps::POSTMAIN& main = StartOnBoard();
  StartCopper(main);
  AddOutlines();
  SelectBoth(main);
  Hatch(main, "0.35", false);
  EXPECT_EQ(main.EditState, 0);
  const std::vector<ItemRecord> lines = Lines(3);
  ASSERT_GT(lines.size(), 20u);
  std::vector<double> rising, falling;
  for (const ItemRecord& l : lines) {
    EXPECT_EQ(l.kind, 1);
    EXPECT_NEAR(std::abs(l.shape1), std::abs(l.shape2), 2) << "not at 45 degrees";
    EXPECT_TRUE(InsideOutlines(l.x, l.y) && InsideOutlines(l.x + l.shape1, l.y + l.shape2));
    // The distance of the line's axis from the origin, across the line.
    const bool up = (l.shape1 > 0) == (l.shape2 > 0);
    (up ? rising : falling).push_back(std::round((up ? l.y - l.x : l.y + l.x) / std::sqrt(2.0)));
  }
  for (std::vector<double>* family : {&rising, &falling}) {
    std::sort(family->begin(), family->end());
    family->erase(
        std::unique(family->begin(), family->end(), [](double a, double b) { return std::abs(a - b) < 5; }),
        family->end());
    ASSERT_GT(family->size(), 2u);
    for (size_t i = 1; i < family->size(); ++i) {
      const double step = (*family)[i] - (*family)[i - 1];
      const double lines = std::round(step / 35000);
      EXPECT_GE(lines, 1);
      EXPECT_NEAR(step, lines * 35000, 3);
    }
  }
}

TEST_F(HatchTools, OrthogonalLinesRunFromTheTopAndTheLeftEdge) {
  layps::POSTMAIN& main = StartOnBoard();
  StartCopper(main);
  AddOutlines();
  SelectBoth(main);
  Hatch(main, "0.5", true);
  std::vector<int32_t> ys, xs;
  for (const ItemRecord& l : Lines(3)) {
    EXPECT_TRUE(l.shape1 == 0 || l.shape2 == 0);
    if (l.shape2 == 0) ys.push_back(l.y);
    if (l.shape1 == 0) xs.push_back(l.x);
  }
  // The selection's box is 20..75 x 20..45 mm.
  for (int32_t y : ys) EXPECT_EQ((45 * kMm - y) % 50000, 0) << y;
  for (int32_t x : xs) EXPECT_EQ((x - 20 * kMm) % 50000, 0) << x;
  EXPECT_FALSE(ys.empty());
  EXPECT_FALSE(xs.empty());
}

TEST_F(HatchTools, BadPitchesAndTooManyLinesHatchNothing) {
  layps::POSTMAIN& main = StartOnBoard();
  StartCopper(main);
  AddOutlines();
  struct Case {
    std::string pitch, message;  // no message for a cancel
  };
  for (const Case& c : {Case{"", ""}, Case{"0", "Hatch pitch must be above 0"},
                        Case{"51", "Hatch pitch must be above 0"}, Case{"0.001", "100000"}}) {
    const std::string& pitch = c.pitch;
    SelectBoth(main);
    const size_t boxes = rt::TheUser().Boxes().size();
    if (!c.message.empty()) rt::TheUser().AnswerBox(1, c.message);
    Hatch(main, pitch, false);
    EXPECT_EQ(Count(), 2) << pitch;
    EXPECT_EQ(rt::TheUser().Boxes().size(), boxes + (c.message.empty() ? 0 : 1)) << pitch;
    for (int32_t i = 0; i < 3 && main.EditState != 0; ++i) main.F_OST(10).SetValue(true);
    EXPECT_EQ(main.EditState, 0);
  }
}

TEST_F(PourTools, TheCopperAndWidthToolsRefuseAPourOutline) {
  layps::POSTMAIN& main = StartOnBoard();
  StartCopper(main);
  DrawTriangle(main);
  ASSERT_EQ(Count(), 3);
  const ItemRecord first = ReadItem(symbol_, 1);
  for (const int16_t tool : {10, 6}) {
    UseTool(main, tool);
    const size_t boxes = rt::TheUser().Boxes().size();
    rt::TheUser().AnswerBox(1);
    Click(main, 45 * kMm, 20 * kMm);
    ASSERT_EQ(rt::TheUser().Boxes().size(), boxes + 1) << tool;
    EXPECT_NE(rt::TheUser().Boxes().back().prompt.find("Function not aplicable to Copper Pour Area"),
              std::string::npos)
        << tool;
    for (int32_t k = 1; k <= 3; ++k)
      EXPECT_EQ(O_GetStatus(OA_Object(S_SymbolItemArray(symbol_), k)) & 512, 0) << tool;
    for (int32_t i = 0; i < 2 && main.EditState != 0; ++i) main.F_OST(10).SetValue(true);
    EXPECT_EQ(main.EditState, 0) << tool;
  }
  EXPECT_TRUE(Same(ReadItem(symbol_, 1), first));
  EXPECT_EQ(ReadItem(symbol_, 1).width, first.width);
}

}  // namespace
