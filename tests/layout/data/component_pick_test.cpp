// Asking for a component by name and picking one among stacked components
// with a question per candidate.
#include <gtest/gtest.h>

#include "frame/app_registry.h"
#include "frame/input_box.h"
#include "layout/data/component_ops.h"
#include "layout/data/editor_links.h"
#include "layout/data/nets.h"
#include "tests/frame/test_main_window.h"
#include "tests/layout/data/example_fixture.h"

namespace {

using layedtest::ExampleTest;

class ComponentPick : public ExampleTest {
 protected:
  void SetUp() override {
    ExampleTest::SetUp();
    frame::Registry() = frame::AppRegistry{};
    scope_.main().Show(0);
  }
  void TearDown() override {
    layed::Links() = {};
    ExampleTest::TearDown();
  }
  static void Type(std::string text) {
    rt::TheUser().OnShown("QrtInpBG", [text](rt::Form& f) {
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
  EXPECT_EQ(record.nodeCount, 18);
}

TEST_F(ComponentPick, StackedComponentsAreOfferedOneAfterTheOther) {
  LayoutComponentRecord r1;
  const int32_t r1Id = OM_FindName(DB_LayCompMap(), "R1");
  ASSERT_NE(L_ReadComponent(r1Id, r1), 0);
  const int32_t copy = L_CreateComponent(0, "R1B", 1, r1.partId, r1.packageId, 1, r1.x, r1.y, r1.rotation);
  ASSERT_NE(copy, 0);
  std::vector<std::string> questions;
  std::vector<bool> answers;
  layed::Links().confirmYesNo = [&](const std::string& q) {
    questions.push_back(q);
    const bool yes = answers.at(questions.size() - 1);
    return yes;
  };
  SymbolEntryRecord pad;
  ASSERT_NE(L_ReadEntry(r1Id, 2, pad), 0);
  int32_t error = 0, id = 0, entry = 1;
  std::string name;
  answers = {false, false};
  layed::PickComponent(error, pad.x, pad.y, id, entry, name);
  EXPECT_EQ(error, 1);
  EXPECT_EQ(questions,
            (std::vector<std::string>{"Select R1/2[Component Side]", "Select R1B/2[Component Side]"}));
  EXPECT_TRUE(Boxes().empty());

  questions.clear();
  answers = {false, true};
  layed::PickComponent(error, pad.x, pad.y, id, entry, name);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(id, copy);
  EXPECT_EQ(entry, 2);
  EXPECT_EQ(name, "R1B");
}

}  // namespace
