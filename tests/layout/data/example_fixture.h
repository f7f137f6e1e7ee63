// The bundled example design with its settings file's library lists and
// packaging preferences, the libraries read from the example's folder.
#pragma once

#include <string>

#include "frame/settings.h"
#include "qrt_paths.h"
#include "tests/layout/data/data_fixture.h"

namespace layedtest {

class ExampleTest : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    Open("examples/design/EXAMPLE.QDB");
    const std::string root = QRT_SOURCE_DIR;
    E_SetString("IniFile", (root + "/examples/settings/QARTO32.INI").c_str());
    frame::ReadIniFileName();
    frame::ReadLibraryLists();
    frame::ReadPackagingPreferences();
    frame::Settings().libDir = root + "/examples/lib";
  }
  void TearDown() override {
    frame::Settings() = {};
    DataTest::TearDown();
  }
};

}  // namespace layedtest
