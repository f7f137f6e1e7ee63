// The item property window over items of a symbol in the editor's design:
// the rows each kind shows, typed values with their limits, the fill
// toggle, lists of widths, text sizes and layers, texts made anew, the undo
// list with Undo and Cancel, and the post-processor's parameter set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/startup_defaults.h"
#include "frame/system_tables.h"
#include "layout/data/editor_links.h"
#include "layout/data/item_groups.h"
#include "layout/data/items.h"
#include "layout/dialogs/layitmed.h"
#include "layout/editing/item_edit.h"
#include "platform/kernel.h"
#include "platform/runtime/testing/testing.h"
#include "tests/layout/data/kernel_refusals.h"
#include "tests/layout/window/tools_fixture.h"

namespace layedtest {
namespace {

constexpr int32_t kMm = 100000;

struct Shape {
  int32_t kind = 0;
  int32_t x = 0, y = 0;
  int32_t width = 0;
  int32_t s1 = 0, s2 = 0, s3 = 0, s4 = 0;
  int32_t rotation = 0;
  bool filled = false;
  std::string text{};
  int32_t status = 1;
};

class ItemPropertyDialog : public EditorTools {
 protected:
  void SetUp() override {
    EditorTools::SetUp();
    main_ = &Start(JobDir());
    if (frame::Startup().displayUnit != 1) U().ClickMenu(main_->M_Mm);
    symbol_ = S_CreateSymbol(0, "SHAPES");
    ASSERT_NE(symbol_, 0);
  }
  void TearDown() override {
    layed::UnloadItemEditDialog();
    layed::UnloadPostItemEditDialog();
    Refuse() = {};
    EditorTools::TearDown();
  }

  void Add(const Shape& s) {
    ItemRecord r;
    r.kind = s.kind;
    r.status = s.status;
    r.x = s.x;
    r.y = s.y;
    r.layerByte = 96 + 2;
    r.style = s.filled ? KRN_ITEM_FILLED : 0;
    r.width = s.width;
    r.rotation = s.rotation;
    r.shape1 = s.s1;
    r.shape2 = s.s2;
    r.shape3 = s.s3;
    r.shape4 = s.s4;
    int32_t error = 1;
    layed::CreateItemInOwner(error, layed::kOwnerSymbol, symbol_, r, s.text, index_);
    ASSERT_EQ(error, 0);
  }
  layed::ItemEditorParams Params() {
    layed::ItemEditorParams p = layed::LayoutItemEditorParams(&symbol_, &index_, &refresh_);
    p.editMode = [this] { return mode_; };
    p.bitmapMailbox = [this](const std::string& word) { mailbox_.push_back(word); };
    return p;
  }
  // Opens the window over the last item added.
  layed::LAYITMED& Open() {
    Add(shape_);
    refresh_ = true;
    int32_t error = 0;
    std::string read;
    layed::ReadCurrentItem(error, symbol_, index_, read);
    layed::ShowItemEditDialog(Params());
    return rt::Default<layed::LAYITMED>();
  }
  ItemRecord Stored() const {
    ItemRecord r;
    EXPECT_NE(I_ReadItem(S_SymbolItem(symbol_, index_), r), 0);
    return r;
  }
  std::string StoredText() const {
    ItemRecord r = Stored();
    return r.text != nullptr ? r.text : "";
  }
  static int32_t RowOf(layed::LAYITMED& f, const std::string& name) {
    for (int32_t r = 0; r < f.F_GD.Rows(); ++r)
      if (f.F_GD.TextMatrix(r, 0) == name) return r;
    ADD_FAILURE() << "no row " << name;
    return 0;
  }
  static std::string Cell(layed::LAYITMED& f, const std::string& name) {
    return f.F_GD.TextMatrix(RowOf(f, name), 1);
  }
  // Types the value into the row's edit box and presses Enter.
  static void Enter(layed::LAYITMED& f, const std::string& row, const std::string& value) {
    U().GridClick(f.F_GD, RowOf(f, row), 1);
    ASSERT_TRUE(f.F_TXT.Visible()) << row;
    U().SetText(f.F_TXT, value);
    U().Type(f.F_TXT, "{ENTER}");
  }
  static size_t Beeps() { return U().Beeps().size(); }

  layed::LAYMAIN* main_ = nullptr;
  int32_t symbol_ = 0;
  int32_t index_ = 0;
  bool refresh_ = false;
  int32_t mode_ = 9;
  std::vector<std::string> mailbox_;
  Shape shape_;
};

TEST_F(ItemPropertyDialog, ARectangleShowsItsRowsAndWritesItsRotationBackInEitherLocale) {
  shape_ = {KRN_ITEM_RECTANGLE, 10 * kMm, 20 * kMm, 25400, 5 * kMm, 3 * kMm, 0, 0, 45500};
  for (const bool comma : {false, true}) {
    SCOPED_TRACE(comma ? "decimal comma" : "decimal point");
    if (comma) rt::testing::Fixture::SetLocale(0x407, 0x407);
    layed::LAYITMED& f = Open();
    EXPECT_EQ(f.Caption(), "Properties in mm");
    EXPECT_FALSE(main_->M_UnitMenu.Enabled());
    EXPECT_EQ(f.F_GD.TextMatrix(0, 1), "RECTANGLE");
    const std::vector<std::string> names{"PosX", "PosY",   "SizeX",  "SizeY",
                                         "Rot",  "Filled", "LWidth", "Layer"};
    for (size_t r = 0; r < names.size(); ++r)
      EXPECT_EQ(f.F_GD.TextMatrix(static_cast<int32_t>(r + 1), 0), names[r]);
    EXPECT_EQ(Cell(f, "PosX"), comma ? "10,000" : "10.000");
    EXPECT_EQ(Cell(f, "Rot"), comma ? "45,5" : "45.5");
    EXPECT_EQ(Cell(f, "Filled"), "False");
    EXPECT_EQ(Cell(f, "Layer"), frame::LayerTable()[2].Name);
    Enter(f, "SizeX", "6");
    const ItemRecord r = Stored();
    EXPECT_EQ(r.shape1, 6 * kMm);
    EXPECT_EQ(r.rotation, 45500);
    EXPECT_EQ(r.x, 10 * kMm);
    EXPECT_EQ(r.width, 25400);
    EXPECT_EQ(mailbox_, (std::vector<std::string>{" ", "B"}));
    f.Unload();
    EXPECT_TRUE(main_->M_UnitMenu.Enabled());
    mailbox_.clear();
    rt::testing::Fixture::SetLocale(0x409, 0x409);
  }
}

// Only the row the user changed is written: the others keep the item's
// exact values, which their cells show rounded to the display grid.
TEST_F(ItemPropertyDialog, ChangingOneRowKeepsTheOthersExact) {
  shape_ = {KRN_ITEM_RECTANGLE, 5077202, 2033307, 25407, 500051, 300049, 0, 0, 12345};
  layed::LAYITMED& f = Open();
  EXPECT_EQ(Cell(f, "PosX"), "50.772");
  Enter(f, "Rot", "45.5");
  ItemRecord r = Stored();
  EXPECT_EQ(r.rotation, 45500);
  EXPECT_EQ((std::vector<int32_t>{r.x, r.y, r.shape1, r.shape2, r.width}),
            (std::vector<int32_t>{5077202, 2033307, 500051, 300049, 25407}));
  Enter(f, "SizeX", "6");
  r = Stored();
  EXPECT_EQ((std::vector<int32_t>{r.x, r.y, r.shape1, r.shape2, r.width, r.rotation}),
            (std::vector<int32_t>{5077202, 2033307, 6 * kMm, 300049, 25407, 45500}));
  f.Unload();
  // A text made anew keeps its exact place when only its turn changes.
  shape_ = {KRN_ITEM_TEXT, 1000007, 2000003, 15000, 60000, 50000, 0, 0, 0, false, "T"};
  layed::LAYITMED& g = Open();
  Enter(g, "Rot", "90");
  r = Stored();
  EXPECT_EQ((std::vector<int32_t>{r.x, r.y, r.rotation}), (std::vector<int32_t>{1000007, 2000003, 90000}));
  EXPECT_EQ(StoredText(), "T");
}

// The main window's links open the window over the item the Copper mode
// hands off (its target symbol and current item) and unload it again.
TEST_F(ItemPropertyDialog, TheMainWindowsLinksOpenItOverTheHandedOffItem) {
  shape_ = {KRN_ITEM_CIRCLE, 4 * kMm, 6 * kMm, 25400, 2 * kMm};
  Add(shape_);
  layed::ItemEditing& e = layed::ItemEditData();
  e.ItemEditTarget = {symbol_, true};
  e.CurrentItem = index_;
  e.ItemEditPending = true;
  ASSERT_TRUE(layed::Links().showItemEditDialog);
  layed::Links().showItemEditDialog();
  layed::LAYITMED& f = rt::Default<layed::LAYITMED>();
  EXPECT_TRUE(f.Visible());
  EXPECT_EQ(Cell(f, "Centx"), "4.000");
  EXPECT_EQ(Cell(f, "Radius"), "2.000");
  EXPECT_FALSE(e.ItemEditPending);
  ASSERT_TRUE(layed::Links().unloadItemEditDialog);
  layed::Links().unloadItemEditDialog();
  EXPECT_TRUE(main_->M_UnitMenu.Enabled());
  e = {};
}

TEST_F(ItemPropertyDialog, TypedValuesOutsideTheirRangesBeepAndChangeNothing) {
  struct Case {
    Shape shape;
    const char* row;
    const char* typed;
    bool taken;
  };
  const Shape line{KRN_ITEM_LINE, 10 * kMm, 10 * kMm, 25400, 2 * kMm, 0};
  const Shape rect{KRN_ITEM_RECTANGLE, 10 * kMm, 10 * kMm, 25400, 2 * kMm, 2 * kMm};
  const Shape circle{KRN_ITEM_CIRCLE, 10 * kMm, 10 * kMm, 25400, 2 * kMm};
  const Case cases[] = {
      {line, "LWidth", "-1", false},
      {line, "StartX", "-1", true},
      {line, "StartX", "2200.1", false},
      {line, "StartX", "2200", true},
      {rect, "Rot", "360", true},
      {rect, "Rot", "360.5", false},
      {rect, "Rot", "-360", true},
      {circle, "Radius", "-1", false},
      {circle, "Radius", "3", true},
      // Not a number: refused, not read as 0 or as the number it starts with.
      {line, "LWidth", "-", false},
      {line, "StartX", ".", false},
      {line, "StartX", "1-2", false},
      {line, "LWidth", "1.2.3", false},
      {rect, "Rot", "5-", false},
      {line, "StartX", "-.5", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.row) + " " + c.typed);
    shape_ = c.shape;
    layed::LAYITMED& f = Open();
    const ItemRecord before = Stored();
    const std::string cell = Cell(f, c.row);
    const size_t beeps = Beeps();
    Enter(f, c.row, c.typed);
    const ItemRecord after = Stored();
    if (!c.taken) {
      EXPECT_EQ(Cell(f, c.row), cell);
      EXPECT_EQ(f.F_TXT.Text(), cell);
      EXPECT_EQ(after.x, before.x);
      EXPECT_EQ(after.width, before.width);
      EXPECT_EQ(after.rotation, before.rotation);
      EXPECT_EQ(after.shape1, before.shape1);
    }
    EXPECT_EQ(Beeps() > beeps, !c.taken);
    EXPECT_EQ(f.UndoEntries(), c.taken ? 2u : 1u);
    f.Unload();
  }
  // A blank value beeps and is not written.
  shape_ = line;
  layed::LAYITMED& f = Open();
  U().GridClick(f.F_GD, RowOf(f, "dEndX"), 1);
  f.F_TXT.SetText("   ");
  const size_t beeps = Beeps();
  U().Type(f.F_TXT, "{ENTER}");
  EXPECT_EQ(Beeps(), beeps + 1);
  EXPECT_EQ(Stored().shape1, 2 * kMm);
  EXPECT_EQ(f.UndoEntries(), 1u);
  // Letters and a decimal comma cannot be typed into a number row.
  f.F_TXT.SetText("");
  U().Type(f.F_TXT, "1a,5");
  EXPECT_EQ(f.F_TXT.Text(), "15");
  EXPECT_EQ(Beeps(), beeps + 3);
}

// An arc's AngleB is its counter-clockwise sweep: 360 is the whole turn,
// not none, and a negative sweep runs clockwise, the same arc from the
// other end, not the rest of the circle.
TEST_F(ItemPropertyDialog, AnArcsSweepIsWrittenAsTheTurnTyped) {
  struct Case {
    const char* row;
    const char* typed;
    int32_t start, sweep;
    const char* shownStart;
    const char* shownSweep;
  };
  const Case cases[] = {
      {"AngleB", "360", 30000, 360000, "30", "360"},  {"AngleB", "-90", 300000, 90000, "300", "90"},
      {"AngleB", "45.5", 30000, 45500, "30", "45.5"}, {"AngleA", "-30", 330000, 60000, "330", "60"},
      {"AngleA", "360", 0, 60000, "0", "60"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.row) + " " + c.typed);
    shape_ = {KRN_ITEM_ARC, 10 * kMm, 10 * kMm, 25400, 2 * kMm, 30000, 60000};
    layed::LAYITMED& f = Open();
    Enter(f, c.row, c.typed);
    EXPECT_EQ(Stored().shape2, c.start);
    EXPECT_EQ(Stored().shape3, c.sweep);
    EXPECT_EQ(Stored().shape1, 2 * kMm);
    // The cells show the arc as stored.
    EXPECT_EQ(Cell(f, "AngleA"), c.shownStart);
    EXPECT_EQ(Cell(f, "AngleB"), c.shownSweep);
    f.Unload();
  }
}

TEST_F(ItemPropertyDialog, FillToggledTwiceRecordsTwoUndoEntriesAndUndoStepsBack) {
  shape_ = {KRN_ITEM_TRIANGLE, 10 * kMm, 10 * kMm, 25400, 1 * kMm, 2 * kMm, 3 * kMm, 0};
  layed::LAYITMED& f = Open();
  U().GridClick(f.F_GD, RowOf(f, "Filled"), 1);
  EXPECT_EQ(Stored().style, KRN_ITEM_FILLED);
  // The width of a filled item has no editor.
  U().GridClick(f.F_GD, RowOf(f, "LWidth"), 1);
  EXPECT_FALSE(f.F_TXT.Visible());
  EXPECT_FALSE(f.F_Tsize.Visible());
  U().GridClick(f.F_GD, RowOf(f, "Filled"), 1);
  EXPECT_EQ(Stored().style, 0);
  EXPECT_EQ(f.UndoEntries(), 3u);
  Enter(f, "VtxAx", "11");
  // Undo after three changes restores the state after the second.
  U().Click(f.F_UNDO);
  EXPECT_EQ(Stored().x, 10 * kMm);
  EXPECT_EQ(Stored().style, 0);
  EXPECT_EQ(f.UndoEntries(), 3u);
  EXPECT_TRUE(f.F_UNDO.Enabled());
  U().Click(f.F_UNDO);
  EXPECT_EQ(Stored().style, KRN_ITEM_FILLED);
  // Cancel: the state at activation, Undo disabled, the window still open.
  Enter(f, "VtxAy", "12");
  U().Click(f.F_Cncl);
  EXPECT_EQ(Stored().style, 0);
  EXPECT_EQ(Stored().y, 10 * kMm);
  EXPECT_FALSE(f.F_UNDO.Enabled());
  EXPECT_TRUE(f.Visible());
  EXPECT_EQ(Cell(f, "Filled"), "False");
  // One change, Undo, a new change, Undo: back to the activation state.
  Enter(f, "VtxAx", "13");
  U().Click(f.F_UNDO);
  Enter(f, "VtxAy", "14");
  U().Click(f.F_UNDO);
  EXPECT_EQ(Stored().x, 10 * kMm);
  EXPECT_EQ(Stored().y, 10 * kMm);
  EXPECT_FALSE(f.F_UNDO.Enabled());
}

TEST_F(ItemPropertyDialog, WidthAndLayerListsWriteTheChosenEntry) {
  shape_ = {KRN_ITEM_LINE, 10 * kMm, 10 * kMm, 25400, 2 * kMm, 0};
  mode_ = 5;
  layed::LAYITMED& f = Open();
  U().GridClick(f.F_GD, RowOf(f, "LWidth"), 1);
  ASSERT_TRUE(f.F_Tsize.Visible());
  EXPECT_TRUE(f.F_TXT.Visible());
  EXPECT_EQ(f.F_Tsize.ListCount(), 16);
  U().Choose(f.F_Tsize, 3);
  EXPECT_EQ(Stored().width, frame::Tables().lineWidthList[3]);
  // Every entry lands as the table holds it, also those the list shows
  // rounded to the millimetre grid (8 mil as 0.203).
  for (int32_t i = 0; i < f.F_Tsize.ListCount(); ++i) {
    U().GridClick(f.F_GD, RowOf(f, "LWidth"), 1);
    U().Choose(f.F_Tsize, i);
    EXPECT_EQ(Stored().width, frame::Tables().lineWidthList[static_cast<size_t>(i)]) << f.F_Tsize.List(i);
  }
  // The copper mode offers layers 2..29: the first entry is layer 2.
  frame::LayerTable()[4].Shown = 0;
  U().GridClick(f.F_GD, RowOf(f, "Layer"), 1);
  ASSERT_EQ(f.F_Tsize.ListCount(), 28);
  EXPECT_EQ(f.F_Tsize.List(0), frame::LayerTable()[2].Name);
  U().Choose(f.F_Tsize, 2);
  EXPECT_EQ(Stored().layerByte, 4 | 0x60);
  EXPECT_EQ(frame::LayerTable()[4].Shown, 1);
  f.Unload();
  // Modes 1 and 2 offer no layer list.
  mode_ = 1;
  layed::LAYITMED& g = Open();
  U().GridClick(g.F_GD, RowOf(g, "Layer"), 1);
  EXPECT_FALSE(g.F_Tsize.Visible());
}

// The grid's arrow keys move the current row but leave the list as it was
// filled: a choice from it belongs to the row whose values it shows, not to
// the row the keys moved to.
TEST_F(ItemPropertyDialog, AListChoiceAfterAnArrowKeyLandsOnTheListsRow) {
  struct Case {
    Shape shape;
    const char* listRow;
    const char* key;
    int32_t entry;
  };
  const Shape line{KRN_ITEM_LINE, 10 * kMm, 10 * kMm, 25400, 2 * kMm, 0};
  const Shape text{KRN_ITEM_TEXT, 10 * kMm, 10 * kMm, 15000, 60000, 50000, 0, 0, 0, false, "T"};
  const Case cases[] = {
      {line, "Layer", "{UP}", 20},                 // onto LWidth: no width from a layer list
      {text, "Layer", "{UP}", 30},                 // onto Txtsize: no size from a layer list
      {line, "LWidth", "{DOWN}", 5},               // onto Layer: no layer from a width list
      {line, "Layer", "{UP}{UP}{UP}{UP}{UP}", 9},  // onto StartX: the line stays put
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.listRow) + " " + c.key);
    shape_ = c.shape;
    layed::LAYITMED& f = Open();
    const ItemRecord before = Stored();
    U().GridClick(f.F_GD, RowOf(f, c.listRow), 1);
    ASSERT_TRUE(f.F_Tsize.Visible());
    const std::string chosen = f.F_Tsize.List(c.entry);
    U().Type(f.F_GD, c.key);
    ASSERT_NE(f.F_GD.Row(), RowOf(f, c.listRow));
    U().Choose(f.F_Tsize, c.entry);
    const ItemRecord after = Stored();
    const bool layer = std::string(c.listRow) == "Layer";
    EXPECT_EQ(after.layerByte, layer ? (c.entry | 0x60) : before.layerByte);
    EXPECT_EQ(after.width,
              layer ? before.width : frame::Tables().lineWidthList[static_cast<size_t>(c.entry)]);
    EXPECT_EQ((std::vector<int32_t>{after.x, after.y, after.shape1, after.shape2}),
              (std::vector<int32_t>{before.x, before.y, before.shape1, before.shape2}));
    EXPECT_EQ(Cell(f, c.listRow), chosen);
    f.Unload();
  }
}

TEST_F(ItemPropertyDialog, ATextIsMadeAnewWithItsSizeAndAFailedCreationKeepsIt) {
  shape_ = {KRN_ITEM_TEXT, 10 * kMm, 10 * kMm, 15000, 60000, 50000, 0, 0, 90000, false, "OLD"};
  layed::LAYITMED& f = Open();
  EXPECT_EQ(f.F_GD.TextMatrix(0, 1), "TEXT ");
  EXPECT_EQ(Cell(f, "Text"), "OLD");
  EXPECT_EQ(Cell(f, "Rot"), "90");
  // The text row takes letters.
  Enter(f, "Text", "NEW, ONE");
  EXPECT_EQ(StoredText(), "NEW, ONE");
  EXPECT_EQ(Stored().rotation, 90000);
  EXPECT_EQ(OA_GetCount(S_SymbolItemArray(symbol_)), 1);
  // A size from the list writes the width and both size values.
  U().GridClick(f.F_GD, RowOf(f, "Txtsize"), 1);
  ASSERT_TRUE(f.F_Tsize.Visible());
  U().Choose(f.F_Tsize, 4);
  const frame::TextSizeEntry& size = frame::Tables().textSizeTable[16 + 5];
  EXPECT_EQ(Stored().shape1, size.A);
  EXPECT_EQ(Stored().shape2, size.B);
  EXPECT_EQ(Stored().width, size.C);
  EXPECT_EQ(StoredText(), "NEW, ONE");
  // The kernel refuses the new text: the old one stays, no undo entry.
  const size_t entries = f.UndoEntries();
  Refuse().oaAddCall = 1;
  Enter(f, "Xpos", "20");
  Refuse() = {};
  EXPECT_EQ(StoredText(), "NEW, ONE");
  EXPECT_EQ(Stored().x, 10 * kMm);
  EXPECT_EQ(f.UndoEntries(), entries);
  // Undo makes the earlier text anew.
  U().Click(f.F_UNDO);
  EXPECT_EQ(StoredText(), "NEW, ONE");
  EXPECT_EQ(Stored().shape2, 50000);
  U().Click(f.F_Cncl);
  EXPECT_EQ(StoredText(), "OLD");
  EXPECT_EQ(OA_GetCount(S_SymbolItemArray(symbol_)), 1);
}

TEST_F(ItemPropertyDialog, TextsWithFixedFlagsRefuseTheirTextRowSilently) {
  for (const int32_t flags : {1026, 1028, 1032}) {
    SCOPED_TRACE(flags);
    shape_ = {KRN_ITEM_TEXT, 10 * kMm, 10 * kMm, 15000, 60000, 50000, 0, 0, 0, false, "R1", flags};
    layed::LAYITMED& f = Open();
    const size_t beeps = Beeps();
    Enter(f, "Text", "R2");
    EXPECT_EQ(StoredText(), "R1");
    EXPECT_EQ(Beeps(), beeps);
    EXPECT_EQ(f.F_TXT.Text(), "");
    f.Unload();
  }
  // Flags 4: the text is the caption and there is no Text row.
  shape_.status = 4;
  layed::LAYITMED& g = Open();
  EXPECT_EQ(g.F_GD.TextMatrix(0, 1), "R1");
  EXPECT_EQ(g.F_GD.TextMatrix(4, 0), "Txtsize");
  EXPECT_EQ(g.F_GD.TextMatrix(5, 0), "Layer");
}

// The post-processor's formats, its layer offset in the copper environment,
// and its Undo and Cancel re-highlighting and pressing the last option.
TEST_F(ItemPropertyDialog, ThePostProcessorsParameterSet) {
  shape_ = {KRN_ITEM_LINE, 10 * kMm, 10 * kMm, 15240, 2 * kMm, 0};
  Add(shape_);
  int32_t error = 0;
  std::string read;
  layed::ReadCurrentItem(error, symbol_, index_, read);
  int32_t pressed = 0;
  layed::ItemEditorParams p = Params();
  p.widthFormat = "##0.000#";
  p.textSizeFormat = "#0.0##";
  p.widthListFormat = "#0.000";
  p.rehighlightOnUndo = true;
  p.afterCancel = [&pressed] { ++pressed; };
  p.showOnLoad = true;
  mode_ = 5;
  refresh_ = true;
  layed::LoadPostItemEditDialog(p);
  layed::POSTITMED& f = rt::Default<layed::POSTITMED>();
  ASSERT_TRUE(f.Visible());
  EXPECT_EQ(Cell(f, "LWidth"), "0.1524");
  U().GridClick(f.F_GD, RowOf(f, "LWidth"), 1);
  EXPECT_EQ(f.F_Tsize.ListIndex(), -1);
  Enter(f, "LWidth", "2.54");
  EXPECT_EQ(Cell(f, "LWidth"), "2.54");
  U().Click(f.F_UNDO);
  U().Click(f.F_Cncl);
  U().GridClick(f.F_GD, RowOf(f, "Layer"), 1);
  U().Choose(f.F_Tsize, 0);
  EXPECT_EQ(Stored().layerByte, 2 | 0x60);
  EXPECT_EQ(pressed, 1);
  // Apply, Undo, Cancel, Apply: each re-highlights with " " then "B".
  EXPECT_EQ(mailbox_, (std::vector<std::string>{" ", "B", " ", "B", " ", "B", " ", "B"}));
  f.Unload();
  // A width of 254,000 shows 2.540 in the cell and in its list entry.
  shape_.width = 254000;
  Add(shape_);
  layed::ReadCurrentItem(error, symbol_, index_, read);
  refresh_ = true;
  layed::LoadPostItemEditDialog(p);
  layed::POSTITMED& g = rt::Default<layed::POSTITMED>();
  EXPECT_EQ(Cell(g, "LWidth"), "2.540");
  U().GridClick(g.F_GD, RowOf(g, "LWidth"), 1);
  ASSERT_GE(g.F_Tsize.ListIndex(), 0);
  EXPECT_EQ(g.F_Tsize.List(g.F_Tsize.ListIndex()), "2.540");
}

}  // namespace
}  // namespace layedtest
