// Events caused by code and by the user, lists, grids and picture strips.
#include <gtest/gtest.h>

#include "platform/runtime/controls/controls_basic.h"
#include "platform/runtime/controls/controls_grid.h"
#include "platform/runtime/controls/controls_list.h"
#include "platform/runtime/controls/controls_misc.h"
#include "platform/runtime/controls/controls_picture.h"
#include "platform/runtime/controls/controls_tab.h"
#include "tests/platform/runtime/forms_test_forms.h"

namespace {

using forms_test::ErrorOf;
using forms_test::Mark;
using forms_test::TraceFrom;
using Lines = std::vector<std::string>;

// A form with the controls under test, which the tests reach through rt::Default. The name given
// to the base class is the prefix of the trace lines the tests filter on. The members are declared
// below the constructor but are built before its body runs, so the body can already configure
// them.
class Panel : public rt::Form {
 public:
  Panel() : rt::Form("Panel") {
    Move(0, 0, 9000, 7000);
    int y = 100;
    // Each control is 400 high and the next starts 500 lower, so none covers another. The size of
    // 2500 by 400 also fixes the mouse position 1250,200 that the click test expects.
    for (rt::Control* c : std::initializer_list<rt::Control*>{&Box, &Check, &OptA, &OptB, &List, &Combo,
                                                              &ListCombo, &Scroll, &Grid, &QGrid, &Tab}) {
      c->Move(100, y, 2500, 400);
      y += 500;
    }
    Rib(0).Move(3000, 100, 400, 400);
    Rib(1).Move(3500, 100, 400, 400);
    // Both buttons share a group, so pressing one releases the other.
    Rib(0).SetGroupNumber(1);
    Rib(1).SetGroupNumber(1);
    Sorted.Move(4000, 600, 2500, 1500);
    Sorted.SetSorted(true);
    Multi.Move(4000, 2200, 2500, 1500);
    Multi.SetMultiSelect(2);
    // With this style the text can only be chosen from the list: SetText selects a matching item,
    // and a text without a match is error 383.
    ListCombo.SetStyle(2);
    Scroll.SetMax(10);
    Grid.SetRows(4);
    Grid.SetCols(3);
    QGrid.SetCols(5);
    QGrid.SetRows(4);
  }
  rt::TextBox Box{this, "Box"};
  rt::CheckBox Check{this, "Check"};
  rt::OptionButton OptA{this, "OptA"};
  rt::OptionButton OptB{this, "OptB"};
  rt::ListBox List{this, "List"};
  rt::ComboBox Combo{this, "Combo"};
  rt::ComboBox ListCombo{this, "ListCombo"};
  rt::HScrollBar Scroll{this, "Scroll"};
  rt::MSGrid Grid{this, "Grid"};
  rt::QartoGrid QGrid{this, "QGrid"};
  rt::SSTab Tab{this, "Tab"};
  rt::ControlArray<rt::SSRibbon> Rib{this, "Rib", 0, 1};
  rt::ListBox Sorted{this, "Sorted"};
  rt::ListBox Multi{this, "Multi"};
};

// All the work happens in the constructor and the object keeps nothing. Sorted and Multi stay
// empty, because their tests add their own lines.
struct Fill {
  explicit Fill(Panel& p) {
    for (const char* s : {"Alpha", "Beta", "Gamma"}) {
      p.List.AddItem(s);
      p.Combo.AddItem(s);
      p.ListCombo.AddItem(s);
    }
  }
};

TEST(ControlsEvents, ACodeAssignmentMadeTwiceRaisesItsEventOnce) {
  struct Case {
    const char* name;
    std::function<void(Panel&)> assign;
    Lines expected;
  };
  // Each assignment runs twice and the list holds the events of both runs, so one entry means the
  // second run raised nothing. "beta" is typed text for Combo, which raises Change, but picks the
  // item "Beta" in ListCombo, which raises Click. The ribbon reports its new state, -1 for
  // pressed, while the tab reports the tab it left. Grid assignments raise nothing.
  std::vector<Case> cases = {
      {"text", [](Panel& p) { p.Box.SetText("x"); }, {"Panel.Box.Change"}},
      {"check", [](Panel& p) { p.Check.SetValue(1); }, {"Panel.Check.Click"}},
      {"option", [](Panel& p) { p.OptA.SetValue(true); }, {"Panel.OptA.Click"}},
      {"option false", [](Panel& p) { p.OptA.SetValue(false); }, {}},
      {"list index", [](Panel& p) { p.List.SetListIndex(1); }, {"Panel.List.Click"}},
      {"combo text", [](Panel& p) { p.Combo.SetText("beta"); }, {"Panel.Combo.Change"}},
      {"list combo text", [](Panel& p) { p.ListCombo.SetText("beta"); }, {"Panel.ListCombo.Click"}},
      {"scroll", [](Panel& p) { p.Scroll.SetValue(4); }, {"Panel.Scroll.Change"}},
      {"ribbon", [](Panel& p) { p.Rib(1).SetValue(true); }, {"Panel.Rib(1).Click(-1)"}},
      {"tab", [](Panel& p) { p.Tab.SetTab(2); }, {"Panel.Tab.Click(0)"}},
      {"grid",
       [](Panel& p) {
         p.Grid.SetRow(2);
         p.Grid.SetTextMatrix(1, 1, "cell");
         p.QGrid.SetRow(2);
         p.QGrid.SetTextAt(1, 1, "cell");
       },
       {}},
  };
  for (auto& c : cases) {
    rt::testing::Fixture fx;
    auto& p = rt::Default<Panel>();
    Fill fill(p);
    // The mark is taken after filling, so events from building the form and its lists are not
    // counted.
    size_t t0 = Mark();
    c.assign(p);
    c.assign(p);
    EXPECT_EQ(TraceFrom(t0, {"Panel."}), c.expected) << c.name;
  }
}

TEST(ControlsEvents, CodeRaisesEventsAlsoOnHiddenAndDisabledControls) {
  rt::testing::Fixture fx;
  auto& p = rt::Default<Panel>();
  p.Load();  // loaded, never shown
  p.Check.SetEnabled(false);
  p.Check.SetVisible(false);
  size_t t0 = Mark();
  p.Check.SetValue(1);
  EXPECT_EQ(TraceFrom(t0, {"Panel."}), Lines{"Panel.Check.Click"});
  // The accepted range depends on the control: 3 is no check box state, and 11 lies above the
  // maximum of 10 set by the form.
  EXPECT_EQ(ErrorOf([&] { p.Check.SetValue(3); }), 380);
  EXPECT_EQ(ErrorOf([&] { p.Scroll.SetValue(11); }), 380);
  EXPECT_EQ(ErrorOf([&] { p.ListCombo.SetText("Delta"); }), 383);
}

TEST(ControlsEvents, TheUserRaisesTheEventAlsoWhenNothingChanges) {
  rt::testing::Fixture fx;
  auto& p = rt::Default<Panel>();
  Fill fill(p);
  p.Show();
  p.OptA.SetValue(true);
  p.List.SetListIndex(1);
  p.Combo.SetListIndex(1);
  // The option and both list choices are already set at this point, so the events after the mark
  // come from the user's action and not from a change of value.
  size_t t0 = Mark();
  rt::TheUser().Click(p.OptA);
  rt::TheUser().Choose(p.List, 1);
  rt::TheUser().Choose(p.Combo, "Beta");
  EXPECT_EQ(TraceFrom(t0, {"Panel.OptA.Click", "Panel.List.Click", "Panel.Combo.Click"}),
            (Lines{"Panel.OptA.Click", "Panel.List.Click", "Panel.Combo.Click"}));
  // A user click on an option releases the others without their events.
  rt::TheUser().Click(p.OptB);
  EXPECT_FALSE(p.OptA.Value());
  EXPECT_TRUE(p.OptB.Value());
  // A click on an editable combo lands on its text part: the focus only.
  size_t t1 = Mark();
  rt::TheUser().Click(p.Combo);
  EXPECT_EQ(TraceFrom(t1, {"Panel.Combo."}), Lines{"Panel.Combo.GotFocus"});
}

TEST(ControlsEvents, AUserClickRunsFocusMouseValueAndClickInOrder) {
  rt::testing::Fixture fx;
  auto& p = rt::Default<Panel>();
  p.Show();
  // This gives the text box the focus, so that the next click has a LostFocus to report.
  rt::TheUser().Click(p.Box);
  size_t t0 = Mark();
  rt::TheUser().Click(p.Check);
  // The pointer moves first, then the focus changes hands, and the press and release follow. Click
  // comes last. The mouse position is the middle of the control.
  EXPECT_EQ(TraceFrom(t0, {"Panel.Box.", "Panel.Check."}),
            (Lines{"Panel.Check.MouseMove(0,0,1250,200)", "Panel.Box.LostFocus", "Panel.Check.GotFocus",
                   "Panel.Check.MouseDown(1,0,1250,200)", "Panel.Check.MouseUp(1,0,1250,200)",
                   "Panel.Check.Click"}));
  EXPECT_EQ(p.Check.Value(), 1);
  // A ribbon's Click comes with the change, before MouseUp.
  size_t t1 = Mark();
  rt::TheUser().Click(p.Rib(0));
  EXPECT_EQ(TraceFrom(t1, {"Panel.Rib"}),
            (Lines{"Panel.Rib(0).MouseMove(0,0,200,200)", "Panel.Rib(0).MouseDown(1,0,200,200)",
                   "Panel.Rib(0).Click(-1)", "Panel.Rib(0).MouseUp(1,0,200,200)"}));
  size_t t2 = Mark();
  rt::TheUser().Click(p.Rib(1));
  // The button that is released reports first, with 0, and the pressed one follows with -1.
  EXPECT_EQ(TraceFrom(t2, {"Panel.Rib(0).Click", "Panel.Rib(1).Click"}),
            (Lines{"Panel.Rib(0).Click(0)", "Panel.Rib(1).Click(-1)"}));
  size_t t3 = Mark();
  rt::TheUser().Click(p.Rib(1));  // pressed in a group without all-up: stays pressed
  EXPECT_EQ(TraceFrom(t3, {"Panel.Rib(1).Click"}), Lines{});
}

TEST(ControlsEvents, AMailboxRaisesChangeInsideTheAssignmentAndNests) {
  rt::testing::Fixture fx;
  auto& p = rt::Default<Panel>();
  std::vector<std::string> seen;
  // The handler assigns to the box that called it, so Change runs again inside itself. The test
  // for an empty text ends the recursion at the second level: the handler sees "CMD", then "".
  p.Box.Change.connect([&] {
    seen.push_back(p.Box.Text());
    if (!p.Box.Text().empty()) p.Box.SetText("");  // takes the command, empties the mailbox
  });
  p.Box.SetText("CMD");
  EXPECT_EQ(seen, (std::vector<std::string>{"CMD", ""})) << "Change ran inside the assignment, nested";
  p.Box.SetText("");
  EXPECT_EQ(seen.size(), 2u) << "the same text raises nothing";
}

TEST(ControlsEvents, GridDoubleClickOrderAndTheHandlersThatStopIt) {
  // Variant 0 leaves the grid alone, variant 1 disables it during the first MouseUp, and variant 2
  // counts the MouseUp calls.
  for (int variant = 0; variant < 3; ++variant) {
    rt::testing::Fixture fx;
    auto& p = rt::Default<Panel>();
    p.Show();
    int inversions = 0;
    p.Grid.MouseUp.connect([&](int16_t, int16_t, float, float) {
      if (variant == 1) p.Grid.SetEnabled(false);  // disables itself on the first MouseUp
      if (variant == 2) ++inversions;              // inverts the clicked row
    });
    size_t t0 = Mark();
    rt::TheUser().GridDblClick(p.Grid, 2, 1);
    Lines events = TraceFrom(
        t0, {"Panel.Grid.MouseDown", "Panel.Grid.MouseUp", "Panel.Grid.Click", "Panel.Grid.DblClick"});
    // The arguments are cut off, because only the order of the events is compared.
    for (auto& e : events) e = e.substr(0, e.find('('));
    if (variant == 1) {
      // The Click of the first press still arrives after the grid is disabled, but the second
      // press no longer reaches it.
      EXPECT_EQ(events, (Lines{"Panel.Grid.MouseDown", "Panel.Grid.MouseUp", "Panel.Grid.Click"}));
    } else {
      // The second press reports DblClick in place of a second MouseDown, yet ends with its own
      // MouseUp. A handler on MouseUp thus runs twice for one double click.
      EXPECT_EQ(events, (Lines{"Panel.Grid.MouseDown", "Panel.Grid.MouseUp", "Panel.Grid.Click",
                               "Panel.Grid.DblClick", "Panel.Grid.MouseUp"}));
    }
    if (variant == 2) {
      EXPECT_EQ(inversions % 2, 0) << "a double-clicked row is inverted twice";
    }
    EXPECT_EQ(p.Grid.Row(), 2);
  }
}

TEST(ControlsEvents, GridRulesAndHeadingRow) {
  rt::testing::Fixture fx;
  auto& p = rt::Default<Panel>();
  p.Show();
  EXPECT_EQ(ErrorOf([&] { p.Grid.RemoveItem(0); }), 381) << "a fixed row";
  EXPECT_EQ(ErrorOf([&] { p.Grid.SetRows(0); }), 380);
  EXPECT_EQ(ErrorOf([&] { p.Grid.SetRow(9); }), 381);
  // Tabs split the text into cells, so the third part lands in column 2 of the new row 1.
  p.Grid.AddItem("a\tb\tc", 1);
  EXPECT_EQ(p.Grid.TextMatrix(1, 2), "c");
  // The drag runs upwards from row 3 to row 1. The selection is reported in ascending order all
  // the same.
  rt::TheUser().GridDrag(p.Grid, 3, 2, 1, 1);
  EXPECT_EQ(p.Grid.SelStartRow(), 1);
  EXPECT_EQ(p.Grid.SelEndRow(), 3);
  EXPECT_EQ(p.Grid.Row(), 3) << "Row stays at the start of the drag";

  p.QGrid.SetRow(2);
  size_t t0 = Mark();
  // Row 0 is the heading: a click there neither chooses a cell nor moves the current row. The mark
  // is not renewed, so the later trace covers both clicks and must hold one event.
  rt::TheUser().GridClick(p.QGrid, 0, 3);
  EXPECT_EQ(TraceFrom(t0, {"Panel.QGrid.CellChosen"}), Lines{});
  EXPECT_EQ(p.QGrid.Row(), 2);
  rt::TheUser().GridClick(p.QGrid, 3, 1);
  EXPECT_EQ(TraceFrom(t0, {"Panel.QGrid.CellChosen"}), Lines{"Panel.QGrid.CellChosen"});
  EXPECT_EQ(p.QGrid.Row(), 3);
  EXPECT_EQ(ErrorOf([&] { p.QGrid.AddItem("x", 0); }), 381);
  EXPECT_EQ(ErrorOf([&] { p.QGrid.RemoveItem(4); }), 381);
  // Two rows leave row 1 as the last one, so the current row moves there from 3.
  p.QGrid.SetRows(2);
  EXPECT_EQ(p.QGrid.Row(), 1) << "kept inside";
}

TEST(ControlsEvents, SortedListsAndMultiSelection) {
  rt::testing::Fixture fx;
  auto& p = rt::Default<Panel>();
  // Case is ignored when sorting, so NET_A and Net_a count as equal and keep the order in which
  // they were added. The list becomes NET_A, Net_a, net_b, net_c.
  for (const char* s : {"net_b", "NET_A", "net_c", "Net_a"}) p.Sorted.AddItem(s);
  EXPECT_EQ(p.Sorted.List(0), "NET_A");
  EXPECT_EQ(p.Sorted.List(1), "Net_a") << "after the items equal to it";
  p.Sorted.SetListIndex(2);
  p.Sorted.SetItemData(2, 77);
  size_t t0 = Mark();
  // Replacing a text changes the line in place: it raises no event and leaves the current item and
  // the item data alone.
  p.Sorted.SetList(2, "zzz");
  EXPECT_EQ(TraceFrom(t0, {"Panel."}), Lines{});
  EXPECT_EQ(p.Sorted.List(2), "zzz") << "not sorted again";
  EXPECT_EQ(p.Sorted.ListIndex(), 2);
  EXPECT_EQ(p.Sorted.ItemData(2), 77);
  // Writing past the end is an error, while reading past it gives an empty string.
  EXPECT_EQ(ErrorOf([&] { p.Sorted.SetList(4, "x"); }), 381);
  EXPECT_EQ(p.Sorted.List(9), "");

  for (const char* s : {"a", "b", "c", "d", "e"}) p.Multi.AddItem(s);
  for (int i : {0, 1, 3}) p.Multi.SetSelected(i, true);
  // Walk from the top, removing each selected line and going on at the same position.
  for (int i = 0; i < p.Multi.ListCount();) {
    // After a removal the next line moves up to position i, so i must not advance. Here a and b go
    // at 0, c moves i to 1, d goes at 1 and e moves i to 2, where the shorter list ends the loop.
    // The marks have to move along with their lines.
    if (p.Multi.Selected(i))
      p.Multi.RemoveItem(i);
    else
      ++i;
  }
  EXPECT_EQ(p.Multi.ListCount(), 2);
  EXPECT_EQ(p.Multi.List(0), "c");
  EXPECT_EQ(p.Multi.List(1), "e");
}

TEST(ControlsEvents, ListKeysAndInsertionKeepTheCurrentItem) {
  rt::testing::Fixture fx;
  auto& p = rt::Default<Panel>();
  Fill fill(p);
  p.List.SetListIndex(1);
  // Beta was at position 1, and the line inserted above it pushes it to 2.
  p.List.AddItem("First", 0);
  EXPECT_EQ(p.List.ListIndex(), 2) << "the current item stays current";
  // This removes the current item itself, so no item is current afterwards.
  p.List.RemoveItem(2);
  EXPECT_EQ(p.List.ListIndex(), -1);
  EXPECT_EQ(ErrorOf([&] { p.List.AddItem("x", 9); }), 5);
  p.List.Clear();
  EXPECT_EQ(p.List.ListCount(), 0);
}

TEST(ControlsEvents, PictureStripCells) {
  rt::testing::Fixture fx;
  auto& p = rt::Default<Panel>();
  struct Strip : rt::Form {
    Strip() : rt::Form("Strip") {}
    rt::PictureClip Clip{this, "Clip"};
  };
  auto s = rt::NewForm<Strip>();
  s->Clip.SetRows(1);
  s->Clip.SetCols(2);
  // No picture is set yet, so even cell 57 of a strip with two cells gives a blank picture with a
  // handle. Once a picture is set, the index is checked, and cell 2 is an error.
  rt::Picture blank = s->Clip.GraphicCell(57);
  EXPECT_EQ(blank.WidthPx(), 16);
  EXPECT_NE(blank.Handle(), 0);
  // The strip is 8 by 4 pixels, stored row by row. Columns 4 to 7 get a second colour, so each of
  // the two cells has its own.
  std::vector<uint32_t> px(8 * 4, 0x0000FF);
  for (int y = 0; y < 4; ++y)
    for (int x = 4; x < 8; ++x) px[static_cast<size_t>(y * 8 + x)] = 0x00FF00;
  s->Clip.SetPicture(rt::Picture::FromPixels(8, 4, px));
  rt::Picture second = s->Clip.GraphicCell(1);
  // Eight pixels over two columns make cells 4 wide. Cell 1 starts at column 4, so its first pixel
  // has the second colour.
  EXPECT_EQ(second.WidthPx(), 4);
  EXPECT_EQ(second.Pixels()[0], 0x00FF00u);
  EXPECT_EQ(second.Handle(), s->Clip.GraphicCell(1).Handle()) << "the same cell, the same handle";
  EXPECT_EQ(ErrorOf([&] { s->Clip.GraphicCell(2); }), 380);
  (void)p;
}

}  // namespace
