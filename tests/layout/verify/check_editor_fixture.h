// The editor up on a fresh design with a square board outline, for the
// clearance check's tests; the check's layer selection starts empty.
#pragma once

#include "layout/verify/clearance_setup.h"
#include "layout/window/laymain.h"
#include "tests/layout/window/tools_fixture.h"

namespace layedtest {

class CheckEditor : public EditorTools {
 protected:
  void SetUp() override {
    EditorTools::SetUp();
    main_ = &Start(JobDir());
    layed::ClearanceCheckSettings s = layed::ReadCheckSettings();
    s.LayerSelected = {};
    layed::StoreCheckSettings(s);
  }

  layed::LAYMAIN* main_ = nullptr;
};

}  // namespace layedtest
