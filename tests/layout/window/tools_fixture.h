// The layout editor up on a fresh design with a 5,000,000-unit square board
// outline and its work folder set, for the tests of its menu tools.
#pragma once

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "layout/window/laymain.h"
#include "platform/kernel.h"
#include "platform/runtime/forms/project.h"
#include "platform/runtime/user/user.h"
#include "tests/layout/window/editor_fixture.h"

namespace layedtest {

inline rt::User& U() { return rt::TheUser(); }

class EditorTools : public EditorTest {
 protected:
  layed::LAYMAIN& Start(const std::string& jobDir) {
    WriteSettings("[ShortCutsLay]\r\n1=1,0\r\n[Qarto32]\r\nJobDir=" + jobDir + "\r\n");
    OpenDesign();
    MakeOutline(0, 0, 5000000, 5000000);
    cls_ = std::make_unique<Class>(sink_);
    StartNormal(*cls_);
    return rt::Default<layed::LAYMAIN>();
  }
  std::string JobDir() {
    const std::string dir = rt::testing::Fixture::TempRoot() + "/job";
    std::filesystem::create_directories(dir);
    return dir;
  }
  static bool HasNet(const char* name) { return OM_FindName(DB_NetMap(), name) != 0; }
  bool SentUp() const {
    return std::any_of(sink_.received.begin(), sink_.received.end(),
                       [](const std::string& s) { return s.find("All,UP") != std::string::npos; });
  }
  std::string LastBox() const { return U().Boxes().empty() ? std::string() : U().Boxes().back().prompt; }

  std::unique_ptr<Class> cls_;
};

}  // namespace layedtest
