// A fresh kernel with one open design and the editor's tables read from it,
// as the editor's (re)initialisation leaves them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/design_attach.h"
#include "frame/startup_defaults.h"
#include "frame/system_tables.h"
#include "layout/data/trace_picking.h"
#include "layout/data/view_state.h"
#include "platform/kernel.h"
#include "platform/kernel_test.h"
#include "platform/runtime/testing/testing.h"
#include "platform/runtime/user/user.h"
#include "qrt_paths.h"
#include "tests/layout/data/kernel_refusals.h"

namespace layedtest {

class DataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KRN_ResetForTests();
    ASSERT_NE(DB_CreateDataBase("BOARD", "MAIN", "PAGE1"), 0);
    Attach();
  }
  void TearDown() override {
    Refuse() = {};
    KRN_ResetForTests();
  }
  // Opens a design file of the tree (a path from its root) instead.
  void Open(const std::string& fixture) {
    ASSERT_NE(DB_LoadDataBase((std::string(QRT_SOURCE_DIR) + "/" + fixture).c_str()), 0) << DB_GetLastError();
    Attach();
  }
  static void Attach() {
    frame::Design().currentHierarchy = DB_CurHier();
    frame::InitStartupDefaults();
    frame::InitDefaultSettings();
    frame::LoadSystemTables();
    frame::LoadLayerTable();
    layed::View() = {};
    layed::Picks() = {};
  }
  static std::vector<std::string> Boxes() {
    std::vector<std::string> texts;
    for (const rt::BoxRecord& b : rt::TheUser().Boxes()) texts.push_back(b.prompt);
    return texts;
  }

  rt::testing::Fixture fixture_;
};

}  // namespace layedtest
