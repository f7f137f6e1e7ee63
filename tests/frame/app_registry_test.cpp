// The busy check, state strings, and commands for other applications.
#include <gtest/gtest.h>

#include <string>

#include "frame/app_registry.h"
#include "frame/library.h"
#include "platform/kernel.h"
#include "platform/kernel_test.h"
#include "platform/runtime/testing/testing.h"
#include "platform/runtime/user/user.h"
#include "tests/frame/test_main_window.h"

namespace {

std::string KernelString(const char* key) {
  const char* p = E_GetString(key);
  return p == nullptr ? std::string() : std::string(p);
}

class AppRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KRN_ResetForTests();
    frame::UseLibrary(frame::kLayoutEditor);
    frame::Registry() = frame::AppRegistry{};
  }
  void TearDown() override { KRN_ResetForTests(); }
  rt::testing::Fixture fixture_;
};

TEST_F(AppRegistryTest, StateStrings) {
  EXPECT_EQ(frame::FormatAppState("Qarto32 - Layout Design", 2, 0, 0, 0),
            "Qarto32 - Layout Design, 2, 0, 0, 0");
  EXPECT_EQ(frame::FormatAppState("Post", 0, -1, 15, 1), "Post, 0,-1, 15, 1");
  struct Case {
    const char* text;
    const char* caption;
    int32_t state, a, b, c;
    bool busy;
  };
  const Case cases[] = {
      {"Post, 2, 0,-1, 0", "Post", 2, 0, -1, 0, true},
      {"Post, 1, 0, 0, 0", "Post", 1, 0, 0, 0, false},
      {"Post, 1, 0", "Post", 1, 0, 0, 0, false},  // missing fields read as 0
      {"Post, 1, 0, 0", "Post", 1, 0, 0, 0, false},
      {"Post", "Post", 0, 0, 0, 0, false},
      {"", "", 0, 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    const frame::AppState s = frame::ParseAppState(c.text);
    EXPECT_EQ(s.caption, c.caption) << c.text;
    EXPECT_EQ(s.windowState, c.state) << c.text;
    EXPECT_EQ(s.editDialogOpen, c.a) << c.text;
    EXPECT_EQ(s.busyValue, c.b) << c.text;
    EXPECT_EQ(s.modalDepth, c.c) << c.text;
    EXPECT_EQ(s.Busy(), c.busy) << c.text;
  }
}

TEST_F(AppRegistryTest, BusyCheck) {
  struct App {
    const char* name;
    const char* running;  // the running flag's value, null for none
    const char* state;
  };
  struct Case {
    const char* allAps;
    std::vector<App> apps;
    int32_t quiet;
    int32_t flag;
    const char* caption;
    bool box;
  };
  const std::vector<Case> cases = {
      {"QRTLAYED,QRTLAYPS,QRTLAYRT", {{"QRTLAYPS", "1", "Post, 2, 0,-1, 0"}}, 0, 1, "Post", true},
      {"QRTLAYED,QRTLAYPS,QRTLAYRT", {{"QRTLAYPS", "1", "Post, 2, 0,-1, 0"}}, -1, 1, "Post", false},
      // The first busy application in "AllAps" order is the one reported.
      {"QRTLAYRT,QRTLAYPS",
       {{"QRTLAYPS", "1", "Post, 2, 0, 0, 1"}, {"QRTLAYRT", " 1 ", "Router, 0,-1, 0, 0"}},
       0,
       1,
       "Router",
       true},
      // Running flag gone: the stale state string does not count.
      {"QRTLAYED,QRTLAYPS", {{"QRTLAYPS", nullptr, "Post, 2, 0,-1, 0"}}, 0, 0, "", false},
      {"QRTLAYED,QRTLAYPS", {{"QRTLAYPS", "0", "Post, 2, 0,-1, 0"}}, 0, 0, "", false},
      // A state string of fewer than five fields: the missing ones are 0.
      {"QRTLAYPS", {{"QRTLAYPS", "1", "Post, 2, 0"}}, 0, 0, "", false},
      {"QRTLAYPS", {{"QRTLAYPS", "1", "Post, 2,-1"}}, 0, 1, "Post", true},
      // The library's own entry is skipped, also padded or in lower case.
      {" qrtlayed ,QRTLAYPS", {{"QRTLAYED", "1", "Self, 2, 0,-1, 0"}}, 0, 0, "", false},
      {"", {{"QRTLAYPS", "1", "Post, 2, 0,-1, 0"}}, 0, 0, "", false},
  };
  for (const Case& c : cases) {
    KRN_ResetForTests();
    rt::TheUser().Boxes().Clear();
    E_SetString("AllAps", c.allAps);
    for (const App& a : c.apps) {
      if (a.running != nullptr) E_SetString((std::string("MW_") + a.name).c_str(), a.running);
      E_SetString(a.name, a.state);
    }
    frame::LoadAppRegistry();
    int32_t flag = c.quiet;
    std::string caption;
    frame::CheckAppsBusy(flag, caption);
    EXPECT_EQ(flag, c.flag) << c.allAps;
    EXPECT_EQ(caption, c.caption) << c.allAps;
    ASSERT_EQ(rt::TheUser().Boxes().size(), c.box ? 1u : 0u) << c.allAps;
    if (c.box) {
      const rt::BoxRecord& b = rt::TheUser().Boxes()[0];
      EXPECT_EQ(b.prompt, std::string("Finish current operation for: ") + c.caption);
      EXPECT_EQ(b.title, "Qarto32");
      EXPECT_EQ(b.icon, 48);
      EXPECT_TRUE(b.systemModal);
    }
    for (const App& a : c.apps) {
      const bool running = a.running != nullptr && std::string(a.running) != "0";
      if (!running) {
        EXPECT_EQ(KernelString(a.name), "") << a.name;
      }
    }
  }
}

TEST_F(AppRegistryTest, PublishAndSend) {
  frame_test::MainWindowScope scope;
  frame_test::TestMain& main = scope.main();
  main.Show(0);
  main.SetWindowState(2);
  frame::Registry().modalDepth = 1;
  frame::PublishAppState(-1, 0);
  EXPECT_EQ(KernelString("QRTLAYED"), "Qarto32 - Test, 2, 0, 0, 1");
  frame::PublishAppState(0, 0);
  EXPECT_EQ(KernelString("QRTLAYED"), "");

  frame::SendToApp("QRTLIBSC", "SD");  // not up: nothing is sent
  E_SetString("QRTLIBSC", "Library Search, 0, 0, 0, 0");
  frame::SendToApp("QRTLIBSC", "SD");
  frame::SendToApp("QRTLAYED", "RD");  // never to itself
  frame::SendToAll("RD");
  EXPECT_EQ(main.calls, (std::vector<std::string>{"QRTLIBSC|QRTLIBSC,SD", "QRTLAYED|All,RD"}));
}

TEST_F(AppRegistryTest, StartOrActivate) {
  frame_test::MainWindowScope scope;
  frame_test::TestMain& main = scope.main();
  main.Show(0);
  // Not running: the host is asked to start it.
  frame::StartOrActivateApp("QRTLAYRT", 0);
  EXPECT_EQ(main.calls, (std::vector<std::string>{"QRTLAYRT|SHELL,0"}));
  // A caption that no window has: the activation fails and the start request follows.
  E_SetString("MW_QRTLAYRT", "1");
  E_SetString("QRTLAYRT", "No Such Window, 1, 0, 0, 0");
  main.calls.clear();
  frame::StartOrActivateApp("QRTLAYRT", 0);
  EXPECT_EQ(main.calls, (std::vector<std::string>{"QRTLAYRT|SHELL,0"}));
  // The start request fails too.
  main.shellFails = true;
  frame::StartOrActivateApp("QRTLAYRT", 0);
  ASSERT_EQ(rt::TheUser().Boxes().size(), 1u);
  EXPECT_EQ(rt::TheUser().Boxes()[0].prompt, "Can't start: QRTLAYRT");
  // Running under this caption: its window is activated, nothing started.
  main.shellFails = false;
  main.calls.clear();
  E_SetString("QRTLAYRT", "Qarto32 - Test, 0, 0, 0, 0");
  frame::StartOrActivateApp("QRTLAYRT", 0);
  EXPECT_TRUE(main.calls.empty());
}

}  // namespace
