// The layout editor's class as the host holds it, on a fresh kernel with a
// settings file and a menu profile in a temporary program folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "layout/data/editor_options.h"
#include "layout/data/view_state.h"
#include "layout/editing/command_state.h"
#include "layout/window/cls_qrtlayed.h"
#include "platform/host.h"
#include "platform/kernel.h"
#include "platform/kernel_test.h"
#include "platform/runtime/testing/testing.h"
#include "platform/runtime/user/user.h"

namespace layedtest {

struct Sink : host::NotifySink {
  void NotifyServer(std::string& Aname, std::string& sCommand) override {
    received.push_back(Aname + "|" + sCommand);
  }
  std::vector<std::string> received;
};

// A class object as the host holds it.
struct Class {
  explicit Class(Sink& sink) : object(new layed::clsQrtlayed()) { object->Advise(&sink); }
  ~Class() { Release(); }
  void Release() {
    if (object != nullptr) object->Release();
    object = nullptr;
  }
  host::ComClass* operator->() { return object; }
  host::ComClass* object;
};

// A rectangular board outline from (x1, y1) to (x2, y2).
inline void MakeOutline(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  ASSERT_EQ(T_CreateTrace(-1, 2, 0), -1);
  for (const auto& [x, y] : {std::pair{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}, {x1, y1}})
    ASSERT_NE(T_InsertRecord(-1, 0, KRN_REC_BEND, T_CreateBendPoint(0, 1, x, y), 0, 0), 0);
}

inline const char* const kProfile =
    "FSI,1,0,0,Components\r\n"
    "FSIKEY,1,0,0,1,-1,0,0,Place,PL,1\r\n"
    "OSTKEY,1,0,0,1,1,-1,Rotate\r\n"
    "ENDMENU\r\n";

class EditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KRN_ResetForTests();
    layed::Command() = {};
    layed::View() = {};
    // As a new editor has them: no marker left from another test, where it
    // would show on this one's board.
    layed::Options() = {};
    program_ = rt::testing::Fixture::TempRoot() + "/program";
    std::filesystem::create_directories(program_);
    WriteSettings("[ShortCutsLay]\r\n1=1,0\r\n");
    E_SetString("AllAps", "QRTLAYED,QRTLAYPS,QRTLAYRT");
  }
  void TearDown() override { KRN_ResetForTests(); }

  void WriteSettings(const std::string& text) {
    const std::string ini = rt::testing::Fixture::TempRoot() + "/qarto32.ini";
    std::ofstream(ini) << text;
    E_SetString("IniFile", ini.c_str());
  }
  // The editor up on an open design, in a normal window.
  void StartNormal(Class& cls, const char* profile = kProfile) {
    if (DB_DataBase() == 0) OpenDesign();
    WriteProfile(profile);
    cls->SetSeverPath(program_);
    int16_t mode = 0;
    ASSERT_TRUE(cls->Load(mode));
  }
  void WriteProfile(const char* text) { std::ofstream(program_ + "/LAYFSI.MEN", std::ios::binary) << text; }
  static void OpenDesign() { ASSERT_NE(DB_CreateDataBase("BOARD", "MAIN", "PAGE1"), 0); }
  static std::vector<std::string> BoxTexts() {
    std::vector<std::string> texts;
    for (const rt::BoxRecord& b : rt::TheUser().Boxes()) texts.push_back(b.prompt);
    return texts;
  }

  rt::testing::Fixture fixture_;
  std::string program_;
  Sink sink_;
};

}  // namespace layedtest
