// The input box as a user answers it, where it opens, and the F10 latch.
#include <gtest/gtest.h>

#include <string>

#include "frame/app_registry.h"
#include "frame/input_box.h"
#include "platform/runtime/testing/testing.h"
#include "platform/runtime/user/user.h"
#include "tests/frame/test_main_window.h"

namespace {

// Each test starts with a fresh registry and a shown main window. The answer to a box is
// registered as a handler before ShowInputBox is called, because the handler has to act while that
// call is still running. The returned text and the state of the form are checked afterwards.
class InputBox : public ::testing::Test {
 protected:
  void SetUp() override {
    frame::Registry() = frame::AppRegistry{};
    scope_.main().Show(0);
  }
  // Answers the next box by typing `text` and pressing `key` (13 Enter,
  // 27 Esc) or clicking a button (0: Accept, -1: Cancel).
  static void Answer(std::string text, int16_t key) {
    // Text and key are captured by value, since the handler runs after Answer has returned.
    rt::TheUser().OnShown("QrtInpBG", [text, key](rt::Form& f) {
      auto& box = static_cast<frame::QrtInpBG&>(f);
      rt::TheUser().SetText(box.InpText, text);
      if (key > 0) {
        rt::TheUser().Key(key);
      } else if (key == 0) {
        rt::TheUser().Click(box.InpOK);
      } else {
        rt::TheUser().Click(box.InpCancel);
      }
    });
  }

  // Members are destroyed in reverse order, so the main window is released before the runtime
  // fixture goes. Keep this order.
  rt::testing::Fixture fixture_;
  frame_test::MainWindowScope scope_;
};

TEST_F(InputBox, Answers) {
  struct Case {
    const char* typed;
    int16_t key;
    const char* answer;
  };
  // Accepted text comes back without its outer blanks. Cancel and Esc both give an empty text,
  // which a caller cannot tell from an accepted blank entry.
  const Case cases[] = {
      {"  R12  ", 0, "R12"}, {"   ", 0, ""}, {"R12", -1, ""}, {" GND ", 13, "GND"}, {"VCC", 27, ""},
  };
  for (const Case& c : cases) {
    Answer(c.typed, c.key);
    EXPECT_EQ(frame::ShowInputBox("Name:", "", ""), c.answer) << c.typed << " " << c.key;
    // The form has to be unloaded after every way of closing it.
    EXPECT_FALSE(rt::Default<frame::QrtInpBG>().Loaded());
  }
}

TEST_F(InputBox, PromptHeadingAndDefault) {
  std::string prompt, selected;
  // Capturing the locals by reference works here because the handler runs inside the ShowInputBox
  // call below.
  rt::TheUser().OnShown("QrtInpBG", [&](rt::Form& f) {
    auto& box = static_cast<frame::QrtInpBG&>(f);
    prompt = box.InpPrompt.Text();
    selected = box.InpText.SelText();
    rt::TheUser().Click(box.InpOK);
  });
  EXPECT_EQ(frame::ShowInputBox("Name:", "Net", "N$1"), "N$1");
  EXPECT_EQ(prompt, "Net\r\nName:");
  EXPECT_EQ(selected, "N$1");
  EXPECT_EQ(rt::Default<frame::QrtInpBG>().InpOK.Caption(), "Accept");
}

TEST_F(InputBox, Placement) {
  struct Case {
    float mainLeft, mainTop;
    int32_t modalDepth;
    float left, top;
  };
  const float sw = 15360, sh = 11520;  // the screen in twips
  // The box counts as 8070 by 1215 twips, so the furthest corner on the screen is 7290, 10305 and
  // the centred one 3645, 5152.5.
  const Case cases[] = {
      {600, 900, 0, 600, 900},                          // at the main window's corner
      {14000, 11000, 0, sw - 8070, sh - 1215},          // kept on the screen
      {600, 900, 1, (sw - 8070) / 2, (sh - 1215) / 2},  // centred while a dialog is open
  };
  for (const Case& c : cases) {
    scope_.main().SetLeft(c.mainLeft);
    scope_.main().SetTop(c.mainTop);
    frame::Registry().modalDepth = c.modalDepth;
    float left = -1, top = -1;
    rt::TheUser().OnShown("QrtInpBG", [&](rt::Form& f) {
      left = f.Left();
      top = f.Top();
      rt::TheUser().Click(static_cast<frame::QrtInpBG&>(f).InpCancel);
    });
    frame::ShowInputBox("Name:", "", "");
    EXPECT_EQ(left, c.left) << c.mainLeft << "," << c.mainTop << " depth " << c.modalDepth;
    EXPECT_EQ(top, c.top) << c.mainLeft << "," << c.mainTop << " depth " << c.modalDepth;
  }
}

// A query that reports the key also consumes it, so the second query is false. With a delay of 1
// the first query still misses the press and the one after it sees it.
TEST(AbortKey, F10Latch) {
  rt::testing::Fixture fixture;
  EXPECT_FALSE(frame::CheckAbortKey());
  rt::TheUser().AsyncKeyPress(0x79);
  EXPECT_TRUE(frame::CheckAbortKey());
  EXPECT_FALSE(frame::CheckAbortKey());
  rt::TheUser().AsyncKeyPress(0x79, 1);  // pressed after the next query
  EXPECT_FALSE(frame::CheckAbortKey());
  EXPECT_TRUE(frame::CheckAbortKey());
}

}  // namespace
