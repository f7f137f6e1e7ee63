// The post-processor's display state: the colour sets, the text-size
// choices, the working layer selection and which placed bitmaps show.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "frame/design_attach.h"
#include "frame/system_tables.h"
#include "platform/kernel.h"
#include "platform/kernel_records.h"
#include "platform/runtime/controls/controls_list.h"
#include "platform/runtime/forms/forms.h"
#include "post/services/design_context.h"
#include "post/services/display_tables.h"
#include "post/services/output_constants.h"
#include "post/services/output_settings.h"
#include "post/services/window_link.h"
#include "tests/post/post_test_design.h"

namespace layps {
namespace {

// Gives each test rebuilt code tables and unit constants, an unbound window link and default
// colours. All of this is shared state reached through functions, so one test's settings would
// otherwise carry over into the next.
class DisplayTables : public testing::PostDesign {
 protected:
  void SetUp() override {
    PostDesign::SetUp();
    InitOutputCodeTables();
    InitUnitConstants();
    WindowLink() = PostWindowLink{};
    Colours() = ColourSet{};
  }
  void TearDown() override {
    // Tests bind callbacks that hold references to their own local variables. Those are gone once
    // the test body has returned, so the link is emptied before the design is torn down.
    WindowLink() = PostWindowLink{};
    PostDesign::TearDown();
  }
};

TEST_F(DisplayTables, ColourSetsByMode) {
  // Display element 63 on palette entry 5, element 62 on entry 9.
  auto* elements = static_cast<uint8_t*>(E_SysTable(1));
  auto* palette = static_cast<int32_t*>(E_SysTable(0));
  elements[63] = 5;
  elements[62] = 9;
  palette[5] = 0x123456;
  // The load has to follow the writes into the kernel's tables, as it is what brings them over.
  // The first case then sees element 63 as background 5 with RGB 0x123456, and element 62 as
  // foreground 9.
  LoadKernelSystemTables();
  Monocolours() = {3, 0x0000FF, 4, 6, 7};
  int32_t displayMode = 0;
  std::vector<int32_t> backgrounds;
  WindowLink().displayMode = [&displayMode] { return displayMode; };
  WindowLink().setViewBackground = [&backgrounds](int32_t rgb) { backgrounds.push_back(rgb); };
  struct Case {
    int32_t mode, display, apply;
    std::array<int32_t, 5> colours;  // background, its RGB, foreground, highlight, item
  };
  // The order of the rows matters: the unknown mode 7 keeps the colours in force, so it must stay
  // right after the black on white row whose values it repeats. The first two rows share mode 0
  // and differ only in the display, where 8 switches to the monocolours.
  const Case cases[] = {
      {0, 0, -1, {5, 0x123456, 9, 223, 223}},  // the screen's own colours
      {0, 8, -1, {3, 0x0000FF, 4, 6, 7}},      // monochrome display
      {1, 8, 0, {15, 0xFFFFFF, 12, 12, 0}},    // black on white
      {7, 0, 0, {15, 0xFFFFFF, 12, 12, 0}},    // unknown: unchanged
      {2, 0, -1, {3, 0x0000FF, 4, 6, 7}},      // monocolour print
  };
  for (const Case& c : cases) {
    displayMode = c.display;
    backgrounds.clear();
    SelectColourSet(c.mode, c.apply);
    const ColourSet& s = Colours();
    EXPECT_EQ(s.mode, c.mode);
    EXPECT_EQ((std::array<int32_t, 5>{s.background, s.backgroundRgb, s.foreground, s.highlight, s.item}),
              c.colours)
        << c.mode << " " << c.display;
    // A nonzero apply hands the background's RGB to the view exactly once. With 0 the colour set
    // still changes but the view is not told.
    EXPECT_EQ(backgrounds, c.apply != 0 ? std::vector<int32_t>{c.colours[1]} : std::vector<int32_t>{})
        << c.mode;
  }
}

TEST_F(DisplayTables, MonocolourPrintRecoloursThePanelSymbol) {
  const int32_t panel = SpecialSymbolId(SpecialSymbol::kPanelDimensions);
  ASSERT_EQ(S_CreateSymbol(panel, "@PANDIM"), panel);
  const int32_t items = S_SymbolItemArray(panel);
  for (int32_t width : {100, 200}) {
    ItemRecord line;
    line.kind = KRN_ITEM_LINE;
    line.status = 1;
    // Any byte other than the item colour 7 would do here; it has to differ so that the change can
    // be seen.
    line.layerByte = 98;
    line.style = 2;
    line.width = width;
    line.shape1 = 1000;
    ASSERT_NE(OA_Add(items, I_MakeItem(line)), 0);
  }
  Monocolours().item = 7;
  // Apply is 0, so the panel items are rewritten even when the view's background is left alone.
  SelectColourSet(2, 0);
  for (int32_t i = 1; i <= 2; ++i) {
    ItemRecord r;
    ASSERT_NE(I_ReadItem(OA_Object(items, i), r), 0);
    EXPECT_EQ(r.layerByte, 7);
    EXPECT_EQ(r.style, 2);  // the rest of the item stays
    // The widths 100 and 200 tell the two lines apart, which shows that each kept its own data and
    // its place in the array.
    EXPECT_EQ(r.width, 100 * i);
  }
}

class SizeForm : public rt::Form {
 public:
  SizeForm() : rt::Form("SIZEFORM") {}
  rt::ComboBox F_Tsize{this, "F_Tsize"};
};

TEST_F(DisplayTables, TextSizeChoicesInTheDimensioningUnit) {
  // Layout size n sits at index n + 16, and B counts six units each: 50,000 * 6 = 300,000 units,
  // at 100,000 to the millimetre, is 3 mm or 0.11811 inch. Size 15 gives 508,002 units, shown as
  // 5.080 mm or 0.2000 inch.
  frame::Tables().textSizeTable[17].B = 50000;  // layout size 1: 300,000 units, 3 mm
  frame::Tables().textSizeTable[31].B = 84667;  // layout size 15
  SizeForm form;
  // The stale entry shows that filling starts from an empty list: the count must be 15, not 16.
  // The second pass meets the 15 entries of the first in the same way.
  form.F_Tsize.AddItem("old");
  for (const auto& [unit, first, last] :
       {std::tuple{1, "3.000mm", "5.080mm"}, {0, "0.11811\"", "0.2000\""}}) {
    OutputSettings().dimension.DimUnit = unit;
    FillTextSizeChoices(form.F_Tsize);
    ASSERT_EQ(form.F_Tsize.ListCount(), 15) << unit;
    EXPECT_EQ(form.F_Tsize.List(0), first);
    EXPECT_EQ(form.F_Tsize.List(14), last);
    EXPECT_EQ(form.F_Tsize.ListIndex(), 0);  // current size 1
  }
}

TEST_F(DisplayTables, LayerSelectionHoldsTheCopperLayerOfTheSide) {
  frame::LayerTable()[29].Name = "SOLDER";
  // Side 0 selects layer 2 and side 1 layer 29. The second pass also proves that the earlier
  // selection is dropped, since layer 2 has to read 0 again.
  for (const auto& [side, layer] : {std::pair{0, 2}, {1, 29}}) {
    // The init-capture makes a copy under the same name, because a lambda can't capture a
    // structured binding directly before C++20.
    WindowLink().activeSide = [side = side] { return side; };
    InitLayerSelection();
    for (int32_t n = 0; n < 32; ++n) EXPECT_EQ(LayerSelection()[n].selected, n == layer ? 1 : 0) << n;
  }
  EXPECT_EQ(LayerSelection()[29].layer.Name, "SOLDER");
}

TEST_F(DisplayTables, BitmapsOfThisHierarchysLayoutOnShownLayers) {
  frame::SetLayerVisibility(3, 1);
  frame::SetLayerVisibility(20, 1);
  frame::SetLayerVisibility(21, 0);
  // Taken from the open design, so that h + 1 in the table is sure to be a different hierarchy.
  // Layer -1 has no visibility set above and still counts as shown.
  const int32_t h = frame::Design().currentHierarchy;
  struct Case {
    int32_t layer, hierarchy, viewKind;
    bool visible;
  };
  const Case cases[] = {
      {-1, h, 1, true},  {3, h, 1, true},       {20, h, 1, true},
      {21, h, 1, false}, {-1, h + 1, 1, false},  // another hierarchy
      {-1, h, 0, false},                         // a schematic page's bitmap
  };
  for (const Case& c : cases) {
    BitmapIndexEntry e;
    e.layer = c.layer;
    e.hierarchy = c.hierarchy;
    e.viewKind = c.viewKind;
    EXPECT_EQ(IsBitmapVisible(e), c.visible) << c.layer << " " << c.hierarchy << " " << c.viewKind;
  }
}

}  // namespace
}  // namespace layps
