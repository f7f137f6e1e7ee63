// The Map menu's information lists on the example: captions, counts and
// details rows per kind, the grid's measured widths, texts of a component
// without a part, "*Missing*" for a node of a deleted component, and the
// kernel's node view put back as found.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "layout/dialogs/layinfoc.h"
#include "platform/kernel_node_view.h"
#include "platform/runtime/forms/project.h"
#include "platform/runtime/user/user.h"
#include "tests/form_shown.h"
#include "tests/layout/window/example_editor.h"

namespace layedtest {
namespace {

rt::User& U() { return rt::TheUser(); }

class InformationLists : public ExampleEditor {
 protected:
  void SetUp() override {
    ExampleEditor::SetUp();
    main_ = &StartOnExample();
  }
  // Opens the list of `kind` from the Map menu and runs `act` on it.
  void Open(int16_t kind, const std::function<void(layed::LAYINFOC&)>& act) {
    formtest::ActWhenShown<layed::LAYINFOC>("LAYINFOC", main_->M_Imap(kind), [&act](layed::LAYINFOC& f) {
      act(f);
      U().Click(f.F_Return);
    });
  }
  static std::vector<std::string> Row(layed::LAYINFOC& f, int32_t row) {
    std::vector<std::string> cells;
    for (int32_t c = 0; c < f.F_Info.Cols(); ++c) cells.push_back(f.F_Info.TextMatrix(row, c));
    return cells;
  }
  static int32_t Component(const char* name) { return OM_FindName(DB_LayCompMap(), name); }

  layed::LAYMAIN* main_ = nullptr;
};

TEST_F(InformationLists, EachKindHasItsCaptionCountAndHeaders) {
  struct Case {
    int16_t kind;
    const char* caption;
    std::vector<std::string> headers;
    bool status;
  };
  const Case cases[] = {
      {1, "Component Map", {"Pin", "Net", "Status"}, true},
      {2, "Part Map", {"Component", "Status"}, false},
      {3, "Package Map", {"Component"}, false},
      {4, "Symbol Map", {"Component"}, false},
      {5, "Net Map", {"LComponent", "Pin", "Status", "SComponent", "Entry", "Status"}, true},
      {6, "Bus Map", {"Net", "Member"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    Open(c.kind, [&c](layed::LAYINFOC& f) {
      EXPECT_EQ(f.Caption(), c.caption);
      EXPECT_EQ(Row(f, 0), c.headers);
      EXPECT_EQ(f.F_SinfoF.Visible(), c.status);
      // The widths are the sample texts' in the dialog's font.
      int32_t width = 350;
      for (int32_t col = 0; col < f.F_Info.Cols(); ++col) width += f.F_Info.ColWidth(col);
      EXPECT_EQ(static_cast<int32_t>(f.F_Info.Width()), width);
      EXPECT_EQ(static_cast<int32_t>(f.Width()), static_cast<int32_t>(f.F_Info.Left()) + width + 315);
      if (c.kind == 1) {
        EXPECT_EQ(f.F_Items.Caption(), " 29");
        EXPECT_EQ(f.F_Info.ColWidth(1), static_cast<int32_t>(f.TextWidth(std::string(15, 'B'))));
      }
      if (c.kind == 6) {
        EXPECT_EQ(f.F_Items.Caption(), " 0");
      }
    });
  }
}

TEST_F(InformationLists, ComponentRowsAndTheNodeViewFound) {
  const int32_t u3 = Component("U3");
  ASSERT_NE(L_ChangeCompDevice(u3, 0), 0);  // a package-only component
  for (const int32_t view : {0, 1}) {
    N_SetNodeView(view);
    Open(1, [](layed::LAYINFOC& f) {
      U().Choose(f.F_List, "U2");
      EXPECT_EQ(f.F_Sinfo.Caption(), "74HC00/DIP14");
      EXPECT_GT(f.F_Info.Rows(), 2);
      const std::vector<std::string> first = Row(f, 1);
      EXPECT_FALSE(first[1].empty());
      EXPECT_TRUE(first[2] == "C" || first[2] == "UnC");
      U().Choose(f.F_List, "U3");
      EXPECT_EQ(f.F_Sinfo.Caption().substr(0, 5), "none/");
    });
    EXPECT_EQ(N_GetNodeView(), view);
  }
}

TEST_F(InformationLists, NetRowsShowBothSidesAndMissingComponents) {
  // The first net and a layout component of one of its nodes, deleted.
  int32_t cursor = OM_GetFirst(DB_NetMap());
  const int32_t net = OM_SearchMask(DB_NetMap(), cursor, 0, 0);
  ASSERT_GT(net, 0);
  const std::string name = O_GetName(N_Net(net));
  Open(5, [&name](layed::LAYINFOC& f) {
    U().Choose(f.F_List, name);
    const std::vector<std::string> row = Row(f, 1);
    EXPECT_FALSE(row[0].empty());
    EXPECT_FALSE(row[3].empty());
    EXPECT_NE(row[0], "*Missing*");
  });
  NodeRecord node;
  int32_t nodes = N_NodeMap(net), nodeCursor = OM_GetFirst(nodes);
  ASSERT_NE(N_ReadNode(net, OM_SearchMask(nodes, nodeCursor, 0, 0), node), 0);
  ASSERT_NE(OM_Delete(DB_LayCompMap(), node.layoutComponentId), 0);
  Open(5, [&name](layed::LAYINFOC& f) {
    U().Choose(f.F_List, name);
    bool missing = false;
    for (int32_t r = 1; r < f.F_Info.Rows(); ++r) {
      const std::vector<std::string> row = Row(f, r);
      if (row[0] != "*Missing*") continue;
      missing = true;
      EXPECT_EQ(row[1], "");
      EXPECT_EQ(row[2], "");
      EXPECT_FALSE(row[3].empty());
    }
    EXPECT_TRUE(missing);
  });
}

}  // namespace
}  // namespace layedtest
