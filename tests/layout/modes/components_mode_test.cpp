// The Components mode in the editor's window on the bundled example: new
// components from the library dialog's answer, arrays of copies, the move
// band's side change, the tear drops of a moved component's segments, the
// automatic placement kept off copper that stays, and the name text sized
// by pointing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "frame/message_box.h"
#include "layout/automation/tear_drop_options.h"
#include "layout/data/board.h"
#include "layout/data/items.h"
#include "layout/dialogs/layicmpd.h"
#include "layout/editing/command_state.h"
#include "layout/editing/component_command.h"
#include "layout/editing/editing_services.h"
#include "layout/modes/tear_drops.h"
#include "platform/runtime/testing/testing.h"
#include "tests/layout/modes/components_fixture.h"
#include "tests/layout/modes/half_circle_trace.h"
#include "tests/router/saved_design_check.h"

namespace {

using layed::Command;
using layed::Current;

constexpr int32_t kGrid = 127000;  // the example's snap grid

class ComponentsMode : public layedtest::ComponentsMode {
 protected:
  // The example with a trace begun on R1.1 (2,492,000, 3,000,000), its
  // pin's net and node.
  void StartWithATraceOnR1Pin1() {
    Start();
    N_SetNodeView(1);
    node_ = N_FindCompEntry(Component("R1"), 1, net_);
    ASSERT_NE(node_, 0);
    trace_ = T_CreateTrace(0, 1, net_);
    ASSERT_NE(T_InsertRecord(trace_, -1, KRN_REC_NODE | 1, node_, 2, 25400), 0);
  }

  // Auto › Execute with every component but R1 locked, answered Yes.
  void PlaceOnlyR1Automatically() {
    const int32_t map = DB_LayCompMap();
    int32_t cursor = OM_GetFirst(map);
    for (int32_t id = OM_SearchMask(map, cursor, 0, 0); id != 0; id = OM_SearchMask(map, cursor, 0, 0))
      if (id != Component("R1")) O_Mask(L_Component(id), 32, 32);
    rt::TheUser().AnswerBox(frame::kAnswerYes);
    rt::TheUser().ClickMenu(Main().M_AutoPlEcecute);
  }

  int32_t net_ = 0, node_ = 0, trace_ = 0;
};

int32_t PinNet(int32_t component, int32_t pin) {
  N_SetNodeView(1);
  int32_t net = 0;
  N_FindCompEntry(component, pin, net);
  return net;
}

std::string NetName(int32_t net) { return net == 0 ? "" : O_GetName(N_Net(net)); }

int32_t CountComponents() {
  int32_t n = 0;
  int32_t cursor = OM_GetFirst(DB_LayCompMap());
  while (OM_SearchMask(DB_LayCompMap(), cursor, 0, 0) != 0) ++n;
  return n;
}

// The component standing with its origin at (x, y), 0 when none.
int32_t ComponentAt(int32_t x, int32_t y) {
  int32_t cursor = OM_GetFirst(DB_LayCompMap());
  for (int32_t id = OM_SearchMask(DB_LayCompMap(), cursor, 0, 0); id != 0;
       id = OM_SearchMask(DB_LayCompMap(), cursor, 0, 0)) {
    LayoutComponentRecord r;
    if (L_ReadComponent(id, r) != 0 && r.x == x && r.y == y) return id;
  }
  return 0;
}

TEST_F(ComponentsMode, ANewPartComponentGetsItsGatesOnThePageAndItsSupplyPins) {
  layed::LAYMAIN& main = Start();
  AnswerLibraryDialog("74HC00", "SOIC14", "U5");
  Function(0);
  const int32_t x = 50 * kGrid, y = 55 * kGrid;
  ClickBoard(x, y);
  ASSERT_EQ(Command().CommandState, layed::kPlacePartState);
  EXPECT_TRUE(main.F_FSI(4).Value());
  const int32_t u5 = Component("U5");
  ASSERT_NE(u5, 0);
  ClickBoard(x, y);
  EXPECT_EQ(Command().CommandState, 0);
  EXPECT_TRUE(main.F_FSI(0).Value());
  const LayoutComponentRecord r = Read(u5);
  EXPECT_EQ(std::pair(r.x, r.y), std::pair(x, y));
  ASSERT_EQ(r.gateCount, 4);
  for (int32_t g = 1; g <= 4; ++g) {
    const int32_t gate = L_GetSchCompId(u5, g);
    SchematicComponentRecord s;
    ASSERT_NE(C_ReadComponent(gate, s), 0) << g;
    EXPECT_EQ(std::string(s.name), "U5/" + std::to_string(g));
    EXPECT_NE(O_TestPage(C_Component(gate), DB_CurPage()), 0) << g;
  }
  EXPECT_EQ(NetName(PinNet(u5, 14)), "VCC");
  EXPECT_EQ(NetName(PinNet(u5, 7)), "GND");
}

// A package without a name text gives each new component one at the centre
// of the package's items, in the component's own coordinates, whatever
// placement an earlier drag left set: the second component's text stood
// where the first was dragged to, off the board.
TEST_F(ComponentsMode, ANewComponentsNameTextStandsAtItsPackagesCentre) {
  Start();
  std::vector<int32_t> made;
  for (const auto& [name, x, y] :
       {std::tuple{"U5", 50 * kGrid, 55 * kGrid}, {"U6", 20 * kGrid, 30 * kGrid}}) {
    AnswerLibraryDialog("74HC00", "SOIC14", name);
    made.push_back(PlaceNew(0, x, y, name));
    ASSERT_NE(made.back(), 0) << name;
  }
  const int32_t package = Read(made[0]).packageId;
  S_SetCompLocation(0, 0, 0, 0);
  int32_t box[4] = {};
  ASSERT_NE(S_FrameSymbolItems(package, 1, box), 0);
  for (const int32_t id : made) {
    const int32_t k = OA_SearchMask(L_CompTextArray(id), 1, 2);
    ItemRecord text;
    ASSERT_EQ(I_ReadItem(L_CompText(id, k), text), KRN_ITEM_TEXT) << id;
    EXPECT_EQ(text.x, static_cast<int32_t>(std::nearbyint(box[0] + (box[2] - box[0]) / 2.0))) << id;
    EXPECT_EQ(text.y, static_cast<int32_t>(std::nearbyint(box[1] + (box[3] - box[1]) / 2.0))) << id;
  }
}

TEST_F(ComponentsMode, ACancelledDialogOrAnEmptyClickMakesNothing) {
  Start();
  const int32_t before = CountComponents();
  Function(0);
  rt::TheUser().OnShown("LAYICMPD",
                        [](rt::Form& f) { rt::TheUser().Click(static_cast<layed::LAYICMPD&>(f).F_Cancel); });
  ClickBoard(50 * kGrid, 55 * kGrid);  // the dialog is cancelled
  EXPECT_EQ(Command().CommandState, 0);
  EXPECT_EQ(CountComponents(), before);
  for (const int16_t function : {3, 4, 5, 6, 7, 10}) {
    Function(function);
    ClickBoard(50 * kGrid, 62 * kGrid);
    EXPECT_EQ(Command().CommandState, 0) << function;
  }
  EXPECT_EQ(CountComponents(), before);
  EXPECT_TRUE(rt::TheUser().Boxes().empty());
}

// "Repeat:" columns x rows from the first member placed at (x0, y0): the
// others at (x0 + c (px + w), y0 + r (py + h)), w and h its pin frame.
TEST_F(ComponentsMode, AnArrayFillsItsColumnsAndRowsFromTheFirstMember) {
  struct Case {
    int32_t columns, rows;
  };
  for (const Case c : {Case{3, 2}, Case{1, 1}}) {
    SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows));
    Start();
    layed::LibraryDialogExchange& d = layed::LibraryDialog();
    d.repeat = true;
    d.columns = c.columns;
    d.rows = c.rows;
    d.pitchX = 254000;
    d.pitchY = 381000;
    AnswerLibraryDialog("", "C0805", "C9");
    const int32_t before = CountComponents();
    Function(1);
    const int32_t x0 = 10 * kGrid, y0 = 50 * kGrid;
    ClickBoard(x0, y0);
    ASSERT_EQ(Command().CommandState, layed::kPackageArrayState);
    EXPECT_FALSE(Main().F_FSI(4).Value());
    const int32_t first = Component("C9");
    int32_t frame[4] = {};
    ASSERT_NE(L_FrameCompEntries(first, frame), 0);
    const int32_t w = frame[2] - frame[0], h = frame[3] - frame[1];
    ClickBoard(x0, y0);
    EXPECT_EQ(Command().CommandState, 0);
    EXPECT_EQ(CountComponents(), before + c.columns * c.rows);
    for (int32_t row = 0; row < c.rows; ++row)
      for (int32_t column = 0; column < c.columns; ++column)
        EXPECT_NE(ComponentAt(x0 + column * (d.pitchX + w), y0 + row * (d.pitchY + h)), 0)
            << column << "," << row;
    if (c.columns * c.rows == 6) {
      for (const char* name : {"C10", "C11", "C12", "C13", "C14"}) EXPECT_NE(Component(name), 0) << name;
    }
    TearDown();
    SetUp();
  }
}

// A first name without a digit gives its first word as the prefix; the
// array stops at the first name no longer within 15 characters, keeping
// the members made.
TEST_F(ComponentsMode, AnArrayStopsAtItsFirstFailingNameKeepingTheOthers) {
  Start();
  layed::LibraryDialogExchange& d = layed::LibraryDialog();
  d.repeat = true;
  d.columns = 12;
  d.rows = 1;
  AnswerLibraryDialog("", "C0805", "ABCDEFGHIJKLMN");
  Function(1);
  ClickBoard(5 * kGrid, 58 * kGrid);
  rt::TheUser().AnswerBox(1, "Cant't assign number to Prefix: ABCDEFGHIJKLMN");
  ClickBoard(5 * kGrid, 58 * kGrid);
  EXPECT_EQ(Command().CommandState, 0);
  for (int32_t n = 1; n <= 9; ++n)
    EXPECT_NE(Component(("ABCDEFGHIJKLMN" + std::to_string(n)).c_str()), 0) << n;
  EXPECT_EQ(LastBox(), "Cant't assign number to Prefix: ABCDEFGHIJKLMN");
}

// The array's extent stays inside +220,000,000 while the pointer goes on.
TEST_F(ComponentsMode, AnArrayBandStopsAtTheEdgeOfTheWorkArea) {
  Start();
  layed::LibraryDialogExchange& d = layed::LibraryDialog();
  d.repeat = true;
  d.columns = 4;
  d.rows = 3;
  d.pitchX = d.pitchY = 1000000;
  AnswerLibraryDialog("", "C0805", "C9");
  Function(1);
  ClickBoard(10 * kGrid, 50 * kGrid);
  const std::array<int32_t, 2> size = layed::ComponentCommand().ComponentArraySize;
  ASSERT_GT(size[0], 3000000);
  Main().OpenViewContext();
  layed::DrawDragFeedback(1, 219990000, 219995000);
  const LayoutComponentRecord r = Read(Component("C9"));
  EXPECT_EQ(r.x, 220000000 - size[0]);
  EXPECT_EQ(r.y, 220000000 - size[1]);
  EXPECT_EQ(Main().F_MsgLine.Caption(), " Component block create");
  // Esc ends the placement and deletes the first member.
  Option(10);
  EXPECT_EQ(Command().CommandState, 0);
  EXPECT_EQ(Component("C9"), 0);
}

// The side change of the move: refused with error 55 while traces run to a
// component with surface pads; a drilled component turns over.
TEST_F(ComponentsMode, TheSideChangeIsRefusedForSurfacePadsWithTraces) {
  struct Case {
    const char* name;
    int32_t pinX, pinY;  // its pin 1 on the board
    bool flips;
  };
  for (const Case c : {Case{"R1", 2492000, 3000000, true}, Case{"C4", 2905000, 5200000, false}}) {
    SCOPED_TRACE(c.name);
    Start();
    const int32_t id = Component(c.name);
    // A trace from the pin's node to a free point.
    N_SetNodeView(1);
    int32_t net = 0;
    const int32_t node = N_FindCompEntry(id, 1, net);
    ASSERT_NE(node, 0);
    const int32_t trace = T_CreateTrace(0, 1, net);
    ASSERT_NE(
        T_InsertRecord(trace, 0, KRN_REC_BEND, T_CreateBendPoint(0, 1, c.pinX - 500000, c.pinY), 2, 254000),
        0);
    ASSERT_NE(T_InsertRecord(trace, 0, KRN_REC_NODE, node, 2, 254000), 0);
    Function(4);
    ClickBoard(c.pinX, c.pinY);
    ASSERT_EQ(Command().CommandState, layed::kMoveComponentState);
    if (!c.flips) rt::TheUser().AnswerBox(1, std::string("Can't change side of ") + c.name);
    Option(2);
    EXPECT_FALSE(Main().F_OST(2).Value());
    EXPECT_EQ((Read(id).status & 2) != 0, c.flips);
    EXPECT_EQ(
        Main().F_MsgLine.Caption().find(c.flips ? "[Sold.Side] " : " [Comp.Side] ") != std::string::npos,
        true)
        << Main().F_MsgLine.Caption();
    ClickBoard(c.pinX, c.pinY);
    EXPECT_EQ(Command().CommandState, 0);
    EXPECT_EQ((Read(id).status & 2) != 0, c.flips);
    TearDown();
    SetUp();
  }
}

// A save that runs while a moved component follows the pointer (the host's
// save in a job) writes the component as drawn, not erased for the move: the
// design reopens with it drawn, so the views and the drill tools see it.
TEST_F(ComponentsMode, ASaveDuringAMoveWritesTheMovedComponentDrawn) {
  Start();
  const int32_t id = Component("C4");
  Function(4);
  ClickBoard(2905000, 5200000);
  ASSERT_EQ(Command().CommandState, layed::kMoveComponentState);
  ASSERT_EQ(Read(id).status & 5, 4);  // erased while it moves
  const std::string saved = rt::testing::Fixture::TempRoot() + "/MOVING.QDB";
  ASSERT_EQ(DB_SaveDataBase(saved.c_str()), 1) << DB_GetLastError();
  ClickBoard(2905000, 5200000);
  EXPECT_EQ(Command().CommandState, 0);
  TearDown();
  ASSERT_EQ(DB_LoadDataBase(saved.c_str()), 1) << DB_GetLastError();
  EXPECT_EQ(O_GetStatus(L_Component(id)) & 5, 1);
  SetUp();
}

// A component moved, turned, put on the other side or placed automatically
// under one end of an arc: the arc is fitted to the pin's new place with its
// old sweep, both ends on its circle (the film draws the arc to its circle,
// the view to its ends, which parted at the pin).
TEST_F(ComponentsMode, AnArcEndingOnAPinFollowsItsMoveTurnSideChangeAndPlacement) {
  struct Case {
    const char* what;
    int16_t option;  // -1 none, kPlaced the automatic placement
    int32_t dx, dy;
  };
  constexpr int16_t kPlaced = -2;
  for (const Case c : {Case{"moved", -1, 4 * kGrid, 3 * kGrid}, Case{"turned", 0, 0, 0},
                       Case{"other side", 2, 0, 0}, Case{"placed", kPlaced, 0, 0}}) {
    SCOPED_TRACE(c.what);
    // A half circle from pin 1 to a free point.
    ASSERT_NO_FATAL_FAILURE(StartWithATraceOnR1Pin1());
    const int32_t trace = trace_;
    ASSERT_NE(T_InsertArcRecord(trace, -1, 0, -254000, 0, 254000), 0);
    ASSERT_NE(
        T_InsertRecord(trace, -1, KRN_REC_BEND | 1, T_CreateBendPoint(0, 1, 1984000, 3000000), 2, 25400), 0);
    if (c.option == kPlaced) {
      PlaceOnlyR1Automatically();
      ASSERT_EQ(Main().F_MsgLine.Caption(), " Placement Completed");
    } else {
      Function(4);
      ClickBoard(3508000, 3000000);  // by pin 2
      ASSERT_EQ(Command().CommandState, layed::kMoveComponentState);
      if (c.option >= 0) Option(c.option);
      ClickBoard(3508000 + c.dx, 3000000 + c.dy);
    }
    ASSERT_EQ(Command().CommandState, 0);

    layedtest::HalfCircleTrace t;
    ASSERT_TRUE(layedtest::ReadHalfCircleTrace(trace, t));
    const TraceVertexRecord &start = t.start, &end = t.end;
    EXPECT_NE(std::pair(start.x, start.y), std::pair(2492000, 3000000)) << "the pin moved";
    EXPECT_EQ(std::pair(end.x, end.y), std::pair(1984000, 3000000));
    layedtest::ExpectStillAHalfCircle(t);
    TearDown();
    SetUp();
  }
}

// An OSC1 trace from R1.1 to a via and on to a bend, tear drops on the pin
// and the via: a move, turn, side change, position swap or automatic
// placement (every other component locked) of R1 stretches
// the pin's segment, whose drops at both ends go (left at the old place they
// would lie on R3's pad after the swap, a short to DRV2); the via's drop
// toward the bend stays. The same holds for drops the post-processor's
// artwork editing made in the relieve symbol.
TEST_F(ComponentsMode, TheTearDropsOfAMovedComponentsPinSegmentsGo) {
  struct Case {
    const char* what;
    int16_t option;        // -1 none, kPlaced the automatic placement
    int32_t x, y;          // the second click
    bool relieve = false;  // the drops made in the relieve symbol
  };
  constexpr int16_t kPlaced = -2;
  for (const Case c :
       {Case{"moved", -1, 3508000 + 4 * kGrid, 3000000 + 3 * kGrid}, Case{"turned", 0, 3508000, 3000000},
        Case{"other side", 2, 3508000, 3000000}, Case{"swapped with R3", 4, 7508000, 3400000},
        Case{"placed", kPlaced, 0, 0},
        Case{"moved, drops in the relieve symbol", -1, 3508000 + 4 * kGrid, 3000000 + 3 * kGrid, true}}) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(StartWithATraceOnR1Pin1());
    const int32_t trace = trace_, node = node_;
    const int32_t via = V_CreateVia(0, 1 | 2, 1984000, 3000000, 1, KRN_VIA_THROUGH_MASK);
    ASSERT_NE(T_InsertRecord(trace, -1, KRN_REC_VIA | 1, via, 2, 25400), 0);
    ASSERT_NE(
        T_InsertRecord(trace, -1, KRN_REC_BEND | 1, T_CreateBendPoint(0, 1, 1984000, 2300000), 2, 25400), 0);
    layed::TearDropOptions() = frame::kDefaultTearDrop;
    layed::TearDropOptions().onVias = 1;
    const int32_t symbol = c.relieve ? layed::Board().airgapMaskSymbol : layed::Board().copperSymbol;
    layed::Board().currentBoardSymbol = symbol;
    layed::PlaceTearDrops(2, 0, 0);
    layed::Board().currentBoardSymbol = 0;
    const auto drops = [node, via, symbol] {
      std::vector<std::string> found;
      const int32_t items = S_SymbolItemArray(symbol);
      for (int32_t k = 1; k <= OA_GetCount(items); ++k) {
        ItemRecord r;
        if (I_ReadItem(OA_Object(items, k), r) == 0 || (r.status & 4) == 0) continue;
        found.push_back(r.width == node                    ? "pin"
                        : r.width == -via && r.y < 3000000 ? "via to the bend"
                        : r.width == -via                  ? "via to the pin"
                                                           : "other");
      }
      std::sort(found.begin(), found.end());
      return found;
    };
    ASSERT_EQ(drops(), (std::vector<std::string>{"pin", "via to the bend", "via to the pin"}));
    if (c.option == kPlaced) {
      PlaceOnlyR1Automatically();
      ASSERT_EQ(Main().F_MsgLine.Caption(), " Placement Completed");
    } else {
      Function(4);
      if (c.option == 4) Option(4);
      ClickBoard(3508000, 3000000);  // by pin 2
      if (c.option >= 0 && c.option != 4) Option(c.option);
      ClickBoard(c.x, c.y);
    }
    ASSERT_EQ(Command().CommandState, 0);
    TraceVertexRecord pin;
    ASSERT_EQ(T_ReadRecord(trace, 1, pin), 1);
    ASSERT_NE(std::pair(pin.x, pin.y), std::pair(2492000, 3000000)) << "the pin moved";
    EXPECT_EQ(drops(), std::vector<std::string>{"via to the bend"});
    EXPECT_EQ(saved_design::CopperItemViolations(saved_design::CheckSavedDesign(1000)),
              std::vector<std::string>{});
    TearDown();
    SetUp();
  }
}

// With every component but R1 locked, automatic placement puts R1 at the
// board's lower left corner, its pads at (254,000, 254,000) and (1,270,000,
// 254,000). DRV2's copper that stays where it is lies there: a trace
// segment across pin 1, a via touching it (its segment going off clear of
// the pad), a copper item under pin 2. Put over it, R1's pads would short
// to DRV2 with no word of it; the run places R1 clear of that copper.
TEST_F(ComponentsMode, AutomaticPlacementKeepsPadsOffCopperThatStays) {
  for (const char* what : {"trace", "via", "copper item"}) {
    SCOPED_TRACE(what);
    Start();
    const int32_t net = PinNet(Component("R3"), 1);
    ASSERT_EQ(NetName(net), "DRV2");
    if (what != std::string("copper item")) {
      const int32_t trace = T_CreateTrace(0, 1, net);
      if (what == std::string("via")) {
        const int32_t via = V_CreateVia(0, 1 | 2, 254000, 374000, 1, KRN_VIA_THROUGH_MASK);
        ASSERT_NE(T_InsertRecord(trace, -1, KRN_REC_VIA | 1, via, 2, 25400), 0);
      } else {
        ASSERT_NE(
            T_InsertRecord(trace, -1, KRN_REC_BEND | 1, T_CreateBendPoint(0, 1, 254000, 254000), 2, 25400),
            0);
      }
      ASSERT_NE(
          T_InsertRecord(trace, -1, KRN_REC_BEND | 1, T_CreateBendPoint(0, 1, 254000, 1000000), 2, 25400), 0);
    } else {
      ItemRecord r;
      r.kind = KRN_ITEM_RECTANGLE;
      r.status = 1;
      r.link = net;
      r.x = 1220000;
      r.y = 204000;
      r.layerByte = 96 + 2;
      r.style = KRN_ITEM_FILLED;
      r.shape1 = r.shape2 = 100000;
      ASSERT_NE(OA_Add(S_SymbolItemArray(layed::Board().copperSymbol), layed::MakeItem(r, "")), 0);
    }
    ASSERT_TRUE(saved_design::CheckSavedDesign(1000).violations.empty());
    PlaceOnlyR1Automatically();
    EXPECT_EQ(Main().F_MsgLine.Caption(), " Placement Completed");
    int32_t pads[4] = {};
    ASSERT_NE(L_FrameCompEntries(Component("R1"), pads), 0);
    EXPECT_NE(std::pair(pads[0], pads[1]), std::pair(2392000, 2900000)) << "R1 was placed";
    const saved_design::Report report = saved_design::CheckSavedDesign(1000);
    EXPECT_TRUE(report.violations.empty()) << report.Describe();
    TearDown();
    SetUp();
  }
}

// The name text sized by pointing: along its direction the height is the
// least, 1; square to it the width; the width is shared by the name's
// characters, at least one.
TEST_F(ComponentsMode, ANameTextSizedByPointingNeverFallsBelowOne) {
  struct Case {
    int32_t dx, dy;  // from the text's origin
    const char* name;
    int32_t width, height;
  };
  const int32_t length = 1200000;
  for (const Case c : {Case{length, 0, "R1", length / 2 / 6, 1}, Case{0, length, "R1", 1, length / 6},
                       Case{length, 0, "", length / 6, 1}}) {
    SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy) + " '" + c.name + "'");
    Start();
    const int32_t r1 = Component("R1");
    Function(8);
    // R1's name text stands at (-150,000, 220,000) from its origin (3,000,000, 3,000,000).
    ClickBoard(2850000 + 40000, 3220000 + 30000);
    ASSERT_EQ(Command().CommandState, layed::kMoveComponentTextState);
    const int32_t text = L_CompText(r1, layed::ComponentCommand().CurrentCompText);
    ItemRecord before;
    ASSERT_GT(I_ReadItem(text, before), 0);
    Current().CurrentComponentName = c.name;
    Main().F_OST(2).SetValue(true);
    Main().OpenViewContext();
    layed::DrawDragFeedback(1, 3000000 + before.x + c.dx, 3000000 + before.y + c.dy);
    ItemRecord t;
    ASSERT_GT(I_ReadItem(text, t), 0);
    EXPECT_EQ(t.shape1, c.width);
    EXPECT_EQ(t.shape2, c.height);
    Main().F_OST(2).SetValue(false);
    Option(10);
    EXPECT_EQ(Command().CommandState, 0);
    TearDown();
    SetUp();
  }
}

// Each turn of the move band turns the component about the picked pin under
// the pointer; four turns bring it back to its first rotation.
TEST_F(ComponentsMode, FourTurnsOfTheMoveTurnAboutThePickedPin) {
  Start();
  const int32_t r1 = Component("R1");
  Function(4);
  ClickBoard(3508000, 3000000);
  ASSERT_EQ(Command().CommandState, layed::kMoveComponentState);
  ASSERT_EQ(Current().CurrentEntry, 2);
  SymbolEntryRecord pin;
  ASSERT_NE(L_ReadEntry(r1, 2, pin), 0);
  const std::pair<int32_t, int32_t> under = {pin.x, pin.y};
  for (const int32_t rotation : {90000, 180000, 270000, 0}) {
    Option(0);
    EXPECT_FALSE(Main().F_OST(0).Value());
    EXPECT_EQ(Read(r1).rotation, rotation);
    ASSERT_NE(L_ReadEntry(r1, 2, pin), 0);
    EXPECT_EQ(std::pair(pin.x, pin.y), under) << rotation;
  }
  Option(10);
  EXPECT_EQ(Command().CommandState, 0);
}

// Moving a name text shows the component's package where it stood as the
// net overlay; the end button puts the text back and takes the overlay off.
TEST_F(ComponentsMode, TheEndButtonPutsAMovedNameTextBack) {
  layed::LAYMAIN& main = Start();
  const int32_t r1 = Component("R1");
  const int32_t text = L_CompText(r1, OA_SearchMask(L_CompTextArray(r1), 1, 2));
  ItemRecord before;
  ASSERT_GT(I_ReadItem(text, before), 0);
  Function(8);
  ClickBoard(2850000 + 40000, 3220000 + 30000);
  ASSERT_EQ(Command().CommandState, layed::kMoveComponentTextState);
  EXPECT_NE(main.NetHighlightMetafile, 0);
  EXPECT_EQ(main.NetHighlightKind, 2);
  MoveTo(20 * kGrid, 20 * kGrid);
  ItemRecord moved;
  ASSERT_GT(I_ReadItem(text, moved), 0);
  EXPECT_NE(std::pair(moved.x, moved.y), std::pair(before.x, before.y));
  Option(10);
  EXPECT_EQ(Command().CommandState, 0);
  EXPECT_EQ(main.NetHighlightMetafile, 0);
  ItemRecord after;
  ASSERT_GT(I_ReadItem(text, after), 0);
  EXPECT_EQ(std::pair(after.x, after.y), std::pair(before.x, before.y));
}

}  // namespace
