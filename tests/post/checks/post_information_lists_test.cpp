// The post-processor's information lists on the example: the Map menu's five
// kinds (no buses), its capitalised texts and its own failure messages.
#include <gtest/gtest.h>

#include <string>

#include "layout/dialogs/layinfoc.h"
#include "platform/kernel.h"
#include "platform/runtime/forms/project.h"
#include "platform/runtime/user/user.h"
#include "post/checks/postinfc.h"
#include "qrt_paths.h"
#include "tests/form_shown.h"
#include "tests/post/window/post_window.h"

namespace layps::testing {
namespace {

rt::User& U() { return rt::TheUser(); }

class PostInformationLists : public PostWindow {
 protected:
  // Loads the design before starting, so that the main window opens on it. The load check is an
  // EXPECT, so a failed load is reported here while the start still goes ahead.
  POSTMAIN& StartOnExample() {
    EXPECT_NE(DB_LoadDataBase(QRT_SOURCE_DIR "/examples/design/EXAMPLE.QDB"), 0);
    return Start();
  }
};

TEST_F(PostInformationLists, MapItemsOpenTheirKindsWithThePostProcessorsTexts) {
  POSTMAIN& main = StartOnExample();
  // U3 loses its device before a form opens, which gives the component list one part whose text
  // has to begin with "None/".
  ASSERT_NE(L_ChangeCompDevice(OM_FindName(DB_LayCompMap(), "U3"), 0), 0);
  struct Case {
    rt::Menu* menu;
    const char* caption;
  };
  const Case cases[] = {{&main.M_Cmap, "Component Map"},
                        {&main.M_Dmap, "Part Map"},
                        {&main.M_LSmap, "Package Map"},
                        {&main.M_SSmap, "Symbol Map"},
                        {&main.M_Nmap, "Net Map"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    formtest::ActWhenShown<layed::LAYINFOC>("POSTINFC", *c.menu, [&](layed::LAYINFOC& form) {
      EXPECT_EQ(form.Caption(), c.caption);
      EXPECT_EQ(static_cast<int32_t>(form.F_Info.Height()), 2355);
      // The cases are told apart by the menu's address. U2 and U3 are component names, so only the
      // component map is asked for them.
      if (c.menu == &main.M_Cmap) {
        EXPECT_EQ(form.F_Items.Caption(), " 29");
        U().Choose(form.F_List, "U2");
        EXPECT_EQ(form.F_Sinfo.Caption(), "74HC00/DIP14");
        U().Choose(form.F_List, "U3");
        EXPECT_EQ(form.F_Sinfo.Caption().substr(0, 5), "None/");
      }
      // Return ends this form so that the next pass can open its own.
      U().Click(form.F_Return);
    });
  }
}

TEST_F(PostInformationLists, FailuresUseThePostProcessorsMessages) {
  StartOnExample();
  // A kind the post-processor lacks lists nothing.
  layed::InfoMapKind() = layed::kBusMap;
  // Built and loaded by hand without a menu item, so the shared kind set just above is what Load
  // goes by.
  layed::LAYINFOC form(PostInfoListProfile());
  form.Load();
  EXPECT_EQ(form.Caption(), "");
  EXPECT_EQ(form.F_List.ListCount(), 0);
  layed::InfoMapKind() = layed::kNetMap;
  // The answer is queued first, because the box opens and is answered inside the call that
  // follows.
  U().AnswerBox(1);
  form.ShowNetInfo("NOSUCHNET");
  EXPECT_EQ(U().Boxes().back().prompt, "Net: NOSUCHNET not found");
  U().AnswerBox(1);
  form.ShowPartInfo("NOSUCHPART");
  EXPECT_EQ(U().Boxes().back().prompt, "Can't find Part: NOSUCHPART");
  form.Unload();
}

}  // namespace
}  // namespace layps::testing
