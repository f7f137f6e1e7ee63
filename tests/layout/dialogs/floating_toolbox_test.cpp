// The floating toolbox: a button per shortcut of the settings, 20 to a row;
// a press of another mode's function switches the editor through its
// mailbox, a press while a command waits springs back.
#include <gtest/gtest.h>

#include <string>

#include "layout/dialogs/qrtshort.h"
#include "layout/editing/command_state.h"
#include "layout/window/laymain.h"
#include "platform/kernel_test.h"
#include "platform/runtime/forms/project.h"
#include "platform/runtime/user/user.h"
#include "tests/layout/window/editor_fixture.h"

namespace layedtest {
namespace {

rt::User& U() { return rt::TheUser(); }

constexpr const char* kTwoModes =
    "FSI,1,0,0,Components\r\n"
    "FSIKEY,1,0,0,1,-1,0,0,Place,PL,1\r\n"
    "FSIKEY,1,1,0,1,0,0,0,Move,MV,0\r\n"
    "FSI,9,2,0,Copper\r\n"
    "FSIKEY,9,0,0,1,-1,0,0,Items,IT,1\r\n"
    "FSIKEY,9,1,0,1,0,0,0,Edit,ED,1\r\n"
    "ENDMENU\r\n";

class FloatingToolbox : public EditorTest {
 protected:
  // The editor on `count` shortcuts, (1, 1) first and (9, 1) second, with
  // its toolbox shown.
  layed::QRTSHORT& Start(int32_t count) {
    std::string settings = "[ShortCutsLay]\r\n";
    for (int32_t k = 1; k <= count; ++k) settings += std::to_string(k) + (k == 2 ? "=9,1\r\n" : "=1,1\r\n");
    WriteSettings(settings);
    OpenDesign();
    MakeOutline(0, 0, 5000000, 5000000);
    cls_ = std::make_unique<Class>(sink_);
    StartNormal(*cls_, kTwoModes);
    main_ = &rt::Default<layed::LAYMAIN>();
    // Without shortcuts the menu item is disabled: the toolbox is shown as
    // its item would show it.
    if (main_->M_Short.Enabled()) {
      U().ClickMenu(main_->M_Short);
    } else {
      layed::ShowFloatingToolbox();
    }
    return rt::Default<layed::QRTSHORT>();
  }

  std::unique_ptr<Class> cls_;
  layed::LAYMAIN* main_ = nullptr;
};

TEST_F(FloatingToolbox, ButtonsTwentyToARow) {
  struct Case {
    int32_t count;
    float width;
    int32_t extraRows;
  };
  const Case cases[] = {{0, 100, 0}, {1, 520, 0}, {21, 8500, 1}};
  float oneRowHeight = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    layed::QRTSHORT& toolbox = Start(c.count);
    EXPECT_TRUE(toolbox.Visible());
    EXPECT_FLOAT_EQ(toolbox.Width(), c.width);
    EXPECT_EQ(toolbox.F_FSI(1).Visible(), c.count > 0);
    if (c.extraRows == 0) oneRowHeight = toolbox.Height();
    EXPECT_FLOAT_EQ(toolbox.Height(),
                    oneRowHeight + static_cast<float>(c.extraRows) * toolbox.F_FSI(1).Height());
    if (c.count == 21) {
      EXPECT_FLOAT_EQ(toolbox.F_FSI(21).Top(), toolbox.F_FSI(1).Height());
    }
    layed::CloseFloatingToolbox();
    EXPECT_FALSE(main_->M_Short.Checked());
    cls_.reset();
    KRN_ResetForTests();
  }
}

TEST_F(FloatingToolbox, CrossModePressSwitchesTheEditMode) {
  layed::QRTSHORT& toolbox = Start(2);
  ASSERT_EQ(layed::Command().EditMode, 1);
  U().Click(toolbox.F_FSI(2));
  EXPECT_EQ(main_->F_Short.Text(), "+9");
  EXPECT_EQ(layed::Command().EditMode, 9);
  EXPECT_TRUE(main_->F_FSI(1).Value());
  EXPECT_TRUE(toolbox.F_FSI(2).Value());
}

TEST_F(FloatingToolbox, PressWhileACommandWaitsSpringsBack) {
  layed::QRTSHORT& toolbox = Start(2);
  layed::Command().CommandState = 10;
  U().Click(toolbox.F_FSI(2));
  EXPECT_FALSE(toolbox.F_FSI(2).Value());
  EXPECT_EQ(layed::Command().EditMode, 1);
  layed::Command().CommandState = 0;
}

// The toolbox stays on top of every window: it goes while the editor is
// minimised (the autorouter's start minimises it) and comes back with it
// only while its Preferences entry is ticked.
TEST_F(FloatingToolbox, GoesWithTheMinimisedEditorAndComesBackWhileTicked) {
  layed::QRTSHORT& toolbox = Start(2);
  ASSERT_TRUE(toolbox.Visible());
  U().SetWindowState(*main_, 1);
  EXPECT_FALSE(toolbox.Visible());
  U().SetWindowState(*main_, 0);
  EXPECT_TRUE(toolbox.Visible());
  U().ClickMenu(main_->M_Short);  // closed
  U().SetWindowState(*main_, 1);
  U().SetWindowState(*main_, 0);
  EXPECT_FALSE(rt::Exists<layed::QRTSHORT>() && rt::Default<layed::QRTSHORT>().Visible());
}

}  // namespace
}  // namespace layedtest
