// The layout editor up on the bundled example, in a normal window.
#pragma once

#include <memory>
#include <string>

#include "layout/window/laymain.h"
#include "platform/kernel.h"
#include "platform/runtime/forms/project.h"
#include "qrt_paths.h"
#include "tests/layout/window/editor_fixture.h"

namespace layedtest {

class ExampleEditor : public EditorTest {
 protected:
  layed::LAYMAIN& StartOnExample() {
    const std::string design = std::string(QRT_SOURCE_DIR) + "/examples/design/EXAMPLE.QDB";
    EXPECT_NE(DB_LoadDataBase(design.c_str()), 0) << DB_GetLastError();
    cls_ = std::make_unique<Class>(sink_);
    StartNormal(*cls_);
    return rt::Default<layed::LAYMAIN>();
  }

  std::unique_ptr<Class> cls_;
};

}  // namespace layedtest
