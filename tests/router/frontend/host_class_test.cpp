// The autorouter front end's class as the host drives it: Load with its own
// menu profile, its published state and its registry name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/kernel.h"
#include "platform/kernel_test.h"
#include "platform/runtime/forms/project.h"
#include "platform/runtime/testing/testing.h"
#include "platform/runtime/user/user.h"
#include "router/frontend/cls_qrtlayrt.h"
#include "router/frontend/rtmain.h"

namespace {

// Drives the front end's class through one session as the host would, with Sink recording each
// notice it sends back as "name|command". Load has to come first, since the QRTLAYRT string is
// read right after it; the shell request and the close then add one notice each, and their order
// is checked at the end.
struct Sink : host::NotifySink {
  void NotifyServer(std::string& Aname, std::string& sCommand) override {
    received.push_back(Aname + "|" + sCommand);
  }
  std::vector<std::string> received;
};

TEST(RouterFrontEndClass, LoadPublishAndClose) {
  rt::testing::Fixture fixture;
  KRN_ResetForTests();
  ASSERT_NE(DB_CreateDataBase("Untitled", "MAINHIER", "MAINPAGE"), 0);
  const std::string program = rt::testing::Fixture::TempRoot() + "/program";
  std::filesystem::create_directories(program);
  std::ofstream(program + "/ROUTFSI.MEN", std::ios::binary) << "FSI,1,0,0,Not Loaded\r\nENDMENU\r\n";
  Sink sink;
  host::ComClass* c = new layrt::clsQrtlayrt();
  c->Advise(&sink);
  c->SetSeverPath(program);
  int16_t mode = 2;
  ASSERT_TRUE(c->Load(mode));
  EXPECT_EQ(std::string(E_GetString("QRTLAYRT")), "Qarto32 - Standard Autorouter, 0, 0, 0, 0");
  rt::Default<layrt::RTMAIN>().AP_Shell("QRTLAYED", 2);
  std::string aname = "QRTLAYED";
  std::string command = "All,EX";
  // Addressed to All, the EX still closes this class: its published string goes away and SHUTDOWN
  // is the last notice the sink gets.
  c->NotifyMe(aname, command);
  EXPECT_EQ(E_GetString("QRTLAYRT"), nullptr);
  EXPECT_EQ(sink.received, (std::vector<std::string>{"QRTLAYED|SHELL,2", "QRTLAYRT|SHUTDOWN"}));
  c->Release();
  KRN_ResetForTests();
}

}  // namespace
