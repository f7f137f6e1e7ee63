// Asking for a component by name, picking one among stacked components with
// a question per candidate, the block selection of components, and picking a
// node or a net at a point.
#include <gtest/gtest.h>

#include "frame/app_registry.h"
#include "frame/input_box.h"
#include "layout/data/component_ops.h"
#include "layout/data/editor_links.h"
#include "layout/data/nets.h"
#include "layout/data/trace_picking.h"
#include "tests/frame/test_main_window.h"
#include "tests/layout/data/example_fixture.h"

namespace {

using layedtest::ExampleTest;

// Adds a main window to the example design, so that the input box can be shown and answered by a
// scripted user.
class ComponentPick : public ExampleTest {
 protected:
  void SetUp() override {
    ExampleTest::SetUp();
    // The registry is shared by the whole program, so it is reset to keep entries of earlier tests
    // out of this one.
    frame::Registry() = frame::AppRegistry{};
    scope_.main().Show(0);
  }
  void TearDown() override {
    // A test may have stored a confirmYesNo that refers to its own local variables. It must be
    // dropped here, since those are gone once the test body ends.
    layed::Links() = {};
    ExampleTest::TearDown();
  }
  // Prepares the answer to an input box that is shown later, so it has to be called before the
  // function that asks. The text is captured by value because the handler runs after this function
  // has returned.
  static void Type(std::string text) {
    rt::TheUser().OnShown("QrtInpBG", [text](rt::Form& f) {
      // The cast is valid because the handler is registered under this form's name only.
      auto& box = static_cast<frame::QrtInpBG&>(f);
      rt::TheUser().SetText(box.InpText, text);
      rt::TheUser().Click(box.InpOK);
    });
  }
  frame_test::MainWindowScope scope_;
};

TEST_F(ComponentPick, AskingTakesAKnownNameAndReportsAnUnknownOne) {
  int32_t error = 0, id = 0, entry = 0;
  std::string name;
  // Blanks count as no answer: the call ends with an error but without a message, unlike an
  // unknown name.
  Type("   ");
  layed::AskForComponent(error, "Move", id, entry, name);
  EXPECT_EQ(error, 1);
  EXPECT_TRUE(Boxes().empty());
  Type("R99");
  layed::AskForComponent(error, "Move", id, entry, name);
  EXPECT_EQ(error, 1);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Component: R99 not found"});
  Type("R1");
  layed::AskForComponent(error, "Move", id, entry, name);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(id, OM_FindName(DB_LayCompMap(), "R1"));
  // No pad was picked, so a component found by name comes with entry 1.
  EXPECT_EQ(entry, 1);
  EXPECT_EQ(name, "R1");
}

TEST_F(ComponentPick, AskingForANetTakesAKnownNameAndReportsAnUnknownOne) {
  int32_t error = 0, net = 0;
  std::string name;
  NetRecord record;
  NodeRecord node;
  Type("NONET");
  layed::AskForNet(error, "Split", net, name, 0, record, node);
  EXPECT_EQ(error, 1);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Net/Bus: NONET not found"});
  error = 0;
  Type("GND");
  layed::AskForNet(error, "Split", net, name, 0, record, node);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(net, OM_FindName(DB_NetMap(), "GND"));
  EXPECT_EQ(name, "GND");
  // The net's record is filled along with its id, so the caller need not read it again.
  EXPECT_EQ(record.nodeCount, 18);

  // Blanks only: an empty answer, no message.
  Type("   ");
  layed::AskForNet(error, "Split", net, name, 0, record, node);
  EXPECT_EQ(error, 1);
  // The one message left is that of the unknown net above.
  EXPECT_EQ(Boxes().size(), 1u);
}

TEST_F(ComponentPick, StackedComponentsAreOfferedOneAfterTheOther) {
  LayoutComponentRecord r1;
  const int32_t r1Id = OM_FindName(DB_LayCompMap(), "R1");
  ASSERT_NE(L_ReadComponent(r1Id, r1), 0);
  // Same package, place and rotation as R1, so that every pad of the copy lies exactly on one of
  // R1's.
  const int32_t copy = L_CreateComponent(0, "R1B", 1, r1.partId, r1.packageId, 1, r1.x, r1.y, r1.rotation);
  ASSERT_NE(copy, 0);
  std::vector<std::string> questions;
  std::vector<bool> answers;
  layed::Links().confirmYesNo = [&](const std::string& q) {
    questions.push_back(q);
    // The answer belongs to the question just stored. An unexpected further question makes at()
    // throw instead of reading past the list.
    const bool yes = answers.at(questions.size() - 1);
    return yes;
  };
  SymbolEntryRecord pad;
  ASSERT_NE(L_ReadEntry(r1Id, 2, pad), 0);
  // The entry starts at 1, so the 2 checked at the end must come from the pad that was picked.
  int32_t error = 0, id = 0, entry = 1;
  std::string name;
  answers = {false, false};
  layed::PickComponent(error, pad.x, pad.y, id, entry, name);
  EXPECT_EQ(error, 1);
  // The original is offered before the copy, and each question names component, pad and side.
  EXPECT_EQ(questions,
            (std::vector<std::string>{"Select R1/2[Component Side]", "Select R1B/2[Component Side]"}));
  EXPECT_TRUE(Boxes().empty());

  // The questions also serve as the index into the answers, so they must be emptied before a
  // second round.
  questions.clear();
  answers = {false, true};
  layed::PickComponent(error, pad.x, pad.y, id, entry, name);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(id, copy);
  EXPECT_EQ(entry, 2);
  EXPECT_EQ(name, "R1B");
}

TEST_F(ComponentPick, TheBlockSelectionMarksTheComponentsWhoseOriginItHolds) {
  LayoutComponentRecord r1;
  const int32_t r1Id = OM_FindName(DB_LayCompMap(), "R1");
  ASSERT_NE(L_ReadComponent(r1Id, r1), 0);
  const int32_t copy =
      L_CreateComponent(0, "R1B", 1, r1.partId, r1.packageId, 1, r1.x + 1000, r1.y, r1.rotation);
  ASSERT_NE(copy, 0);
  O_Mask(L_Component(copy), 256, 256);  // a stale selection goes
  layed::Picks().pickAperture = 1000;
  int32_t error = 0;
  // The rectangle reaches 100 to each side of R1's origin. The copy's origin is 1000 to the right
  // and so outside, even though the two components overlap.
  layed::Picks().blockRectangle = {r1.x - 100, r1.y - 100, 200, 200};
  layed::SelectComponentsInRect(error, r1.x, r1.y, 1000);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(O_GetStatus(L_Component(r1Id)) & 256, 256);
  EXPECT_EQ(O_GetStatus(L_Component(copy)) & 256, 0);
  // No origin lies in this rectangle. The call reports an error and still clears the earlier
  // selection, so R1 loses its mark.
  layed::Picks().blockRectangle = {r1.x + 5000, r1.y + 5000, 10, 10};
  layed::SelectComponentsInRect(error, r1.x, r1.y, 1000);
  EXPECT_EQ(error, 1);
  EXPECT_EQ(O_GetStatus(L_Component(r1Id)) & 256, 0);
}

TEST_F(ComponentPick, ANetIsPickedAtAPinElseFromATraceElseNotAtAll) {
  layed::Picks().pickAperture = 2000;
  const int32_t r1Id = OM_FindName(DB_LayCompMap(), "R1");
  SymbolEntryRecord pad;
  ASSERT_NE(L_ReadEntry(r1Id, 1, pad), 0);
  int32_t pinNet = 0;
  N_SetNodeView(KRN_VIEW_LAYOUT);
  const int32_t pinNode = N_FindCompEntry(r1Id, 1, pinNet);
  ASSERT_NE(pinNode, 0);
  int32_t error = 1, net = 0, node = 0;
  std::string name;
  NetRecord record;
  NodeRecord nodeRecord;
  // The point is exactly on pad 1, so the pin's own node is found and the traces are not needed.
  layed::PickNetAt(error, pad.x, pad.y, net, name, node, record, nodeRecord);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(net, pinNet);
  EXPECT_EQ(node, pinNode);

  // A trace far from every pin: its net, node 0, the node record kept.
  const int32_t gnd = OM_FindName(DB_NetMap(), "GND");
  const int32_t x = 150000000, y = 150000000;
  const int32_t trace = T_CreateTrace(0, 1, gnd);
  // The bend points lie 500,000 to either side, so the picked point is in the middle of the
  // segment, far from both ends.
  for (const int32_t dx : {-500000, 500000}) {
    const int32_t bend = GetFreeID(KRN_HEAP_BEND_POINTS);
    ASSERT_GT(T_CreateBendPoint(bend, 1, x + dx, y), 0);
    ASSERT_NE(T_InsertRecord(trace, -1, KRN_REC_BEND, bend, 2, 5080), 0);
  }
  // A marker value: picking from a trace has no node to report and must leave this record as it
  // was.
  nodeRecord.x = 12345;
  error = 1;
  layed::PickNodeAt(error, x, y, net, name, node, record, nodeRecord);
  EXPECT_EQ(error, 1);
  layed::PickNetAt(error, x, y, net, name, node, record, nodeRecord);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(net, gnd);
  EXPECT_EQ(name, "GND");
  EXPECT_EQ(node, 0);
  EXPECT_EQ(nodeRecord.x, 12345);

  error = 0;
  // The point is 1,000,000 from the trace and the aperture only 2000, so nothing is hit. The net
  // found before must not remain in the result.
  layed::PickNetAt(error, x, y + 1000000, net, name, node, record, nodeRecord);
  EXPECT_EQ(error, 1);
  EXPECT_EQ(net, 0);
}

TEST_F(ComponentPick, AFreePinIsListedAsOftenAsPickedAndAPinWithANodeNotAtAll) {
  layed::Picks().pickAperture = 2000;
  const int32_t r1 = OM_FindName(DB_LayCompMap(), "R1");
  LayoutComponentRecord like;
  ASSERT_NE(L_ReadComponent(r1, like), 0);
  // Made directly in the kernel, so its pads have no nodes yet, and it is placed far from the
  // other components so that no other pin is in reach.
  const int32_t free = L_CreateComponent(0, "RX", 1, like.partId, like.packageId, 1, 150000000, 150000000, 0);
  ASSERT_NE(free, 0);
  SymbolEntryRecord freePad, usedPad;
  ASSERT_NE(L_ReadEntry(free, 1, freePad), 0);
  ASSERT_NE(L_ReadEntry(r1, 1, usedPad), 0);
  auto& list = layed::NetData().nodeList;
  // The size before the refused pick, so the sum checked later also shows that the used pin added
  // nothing.
  const size_t before = list.size();
  int32_t error = 0;
  layed::PickPinIntoList(error, 1, usedPad.x, usedPad.y);
  EXPECT_EQ(error, 1);
  // The same pin is picked twice on purpose: the list does not filter out duplicates.
  for (int32_t i = 0; i < 2; ++i) {
    error = 1;
    layed::PickPinIntoList(error, 1, freePad.x, freePad.y);
    EXPECT_EQ(error, 0);
  }
  ASSERT_EQ(list.size(), before + 2);
  for (size_t i = before; i < list.size(); ++i) {
    EXPECT_EQ(list[i].layoutComponentId, free);
    EXPECT_EQ(list[i].layoutEntry, 1);
    EXPECT_EQ(list[i].status, 1);
    EXPECT_EQ(std::pair(list[i].x, list[i].y), std::pair(freePad.x, freePad.y));
  }

  // The nearest node to a point on a pin is another one.
  int32_t net = 0;
  N_SetNodeView(KRN_VIEW_LAYOUT);
  const int32_t node = N_FindCompEntry(r1, 1, net);
  ASSERT_NE(node, 0);
  int32_t x = -1, y = -1;
  // The point lies on the pin's own node, so the nearest node would be that one at distance 0. The
  // search passes over it and returns another node, with its place in x and y.
  const int32_t nearest = layed::FindNearestNode(KRN_VIEW_LAYOUT, net, 0, 0, usedPad.x, usedPad.y, x, y);
  EXPECT_NE(nearest, 0);
  EXPECT_NE(nearest, node);
  EXPECT_NE(std::pair(x, y), std::pair(usedPad.x, usedPad.y));
}

}  // namespace
