// The via pad stack editor on the editor's default via pad stack 1: sizes
// typed over rows of mixed shapes, in either unit, the limits of the airgap,
// the category and the sizes, the pads Accept writes, and a refused pad that
// leaves the pad stack as it was; the view shows the new pads at once.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "frame/startup_defaults.h"
#include "layout/data/view_state.h"
#include "layout/dialogs/layvpstk.h"
#include "layout/window/laymain.h"
#include "platform/runtime/surface/surface.h"
#include "tests/layout/data/kernel_refusals.h"
#include "tests/layout/window/tools_fixture.h"

namespace layedtest {
namespace {

struct Pad {
  int32_t kind = 0;
  int32_t size = 0;  // a circle's diameter, a square's side
  int32_t gap = 0;
  bool operator==(const Pad&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const Pad& p) {
    return out << "{kind " << p.kind << ", size " << p.size << ", gap " << p.gap << "}";
  }
};

class ViaPadStackDialog : public EditorTools {
 protected:
  void SetUp() override {
    EditorTools::SetUp();
    main_ = &Start(JobDir());
  }
  void Open(const std::function<void(layed::LAYVPSTK&)>& act) {
    U().OnShown("LAYVPSTK", [&act](rt::Form& f) { act(static_cast<layed::LAYVPSTK&>(f)); });
    U().ClickMenu(main_->M_ViaPstack);
  }
  // Edits the size column `column` of rows `first`..`last` with `text`.
  static void TypeSize(layed::LAYVPSTK& f, int32_t first, int32_t last, int32_t column,
                       const std::string& text) {
    if (first == last) {
      U().GridClick(f.F_Layer, first, column);
    } else {
      U().GridDrag(f.F_Layer, first, column, last, column);
    }
    ASSERT_TRUE(f.F_InPut.Visible());
    U().SetText(f.F_InPut, text);
    U().Type(f.F_InPut, "{ENTER}");
  }
  // The pads of via pad stack 1 by layer.
  static std::map<int32_t, Pad> Pads() {
    std::map<int32_t, Pad> pads;
    const int32_t items = S_PadStackItemArray(OM_Object(DB_PadStackMap(), 1));
    for (int32_t i = 1; i <= OA_GetCount(items); ++i) {
      ItemRecord r;
      const int32_t kind = I_ReadItem(OA_Object(items, i), r);
      if ((r.status & KRN_PAD_ITEM) == 0) continue;
      pads[r.layerByte & 31] = {kind, kind == KRN_ITEM_CIRCLE ? 2 * r.shape1 : r.shape1, r.gap};
    }
    return pads;
  }

  layed::LAYMAIN* main_ = nullptr;
};

// Rows 6 and 8 (layers 5 and 7) made square first; the others stay round.
TEST_F(ViaPadStackDialog, TypedSizesKeepRoundPadsEvenAndAcceptWritesThePads) {
  struct Case {
    const char* name;
    int32_t first, last, column;
    const char* text;
    std::map<int32_t, int32_t> sizes;  // layer: size
  };
  const Case cases[] = {
      {"the first comma is the decimal point", 2, 2, 2, "0,5", {{1, 50000}}},
      {"inches", 3, 3, 1, "0.1", {{2, 254000}}},
      {"mixed shapes",
       5,
       9,
       2,
       "1.234567",
       {{4, 123456}, {5, 123457}, {6, 123456}, {7, 123457}, {8, 123456}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open([&c](layed::LAYVPSTK& f) {
      for (const int32_t row : {6, 8})
        if (f.F_Layer.TextMatrix(row, 3) == "Round") U().GridClick(f.F_Layer, row, 3);
      TypeSize(f, c.first, c.last, c.column, c.text);
      U().SetText(f.F_Tgap, "0.01");
      U().Type(f.F_Tgap, "{ENTER}");
      U().Click(f.F_Accept);
    });
    const std::map<int32_t, Pad> pads = Pads();
    ASSERT_EQ(pads.size(), 30u);
    for (const auto& [layer, size] : c.sizes) {
      const Pad& pad = pads.at(layer);
      EXPECT_EQ(pad.size, size) << layer;
      EXPECT_EQ(pad.kind, layer == 5 || layer == 7 ? KRN_ITEM_RECTANGLE : KRN_ITEM_CIRCLE) << layer;
    }
    // 0.01 in the editor's unit.
    const int32_t gap = frame::Startup().displayUnit == 0 ? 25400 : 1000;
    for (const auto& [layer, pad] : pads) EXPECT_EQ(pad.gap, gap) << layer;
  }
}

TEST_F(ViaPadStackDialog, ValuesOutOfRangeBeepAndKeepTheOldValue) {
  using Shown = std::function<std::string(layed::LAYVPSTK&)>;
  using Typed = std::function<void(layed::LAYVPSTK&)>;
  const auto field = [](rt::TextBox layed::LAYVPSTK::*box, const char* text) {
    return Typed([box, text](layed::LAYVPSTK& f) {
      U().SetText(f.*box, text);
      U().Type(f.*box, "{ENTER}");
    });
  };
  struct Case {
    const char* name;
    Typed type;
    Shown shown;
  };
  const Case cases[] = {
      {"category 8", field(&layed::LAYVPSTK::F_Hc, "8"), [](layed::LAYVPSTK& f) { return f.F_Hc.Text(); }},
      {"category -1", field(&layed::LAYVPSTK::F_Hc, "-1"), [](layed::LAYVPSTK& f) { return f.F_Hc.Text(); }},
      {"airgap", field(&layed::LAYVPSTK::F_Tgap, "6mm"), [](layed::LAYVPSTK& f) { return f.F_Tgap.Text(); }},
      // Text that is no number is no airgap of 0 (a via shorted to a plane).
      {"airgap O.2", field(&layed::LAYVPSTK::F_Tgap, "O.2"),
       [](layed::LAYVPSTK& f) { return f.F_Tgap.Text(); }},
      {"category x", field(&layed::LAYVPSTK::F_Hc, "x"), [](layed::LAYVPSTK& f) { return f.F_Hc.Text(); }},
      {"pad size", [](layed::LAYVPSTK& f) { TypeSize(f, 4, 4, 2, "60"); },
       [](layed::LAYVPSTK& f) { return f.F_Layer.TextMatrix(4, 2); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    size_t beeps = 0;
    std::string before, after;
    Open([&](layed::LAYVPSTK& f) {
      before = c.shown(f);
      beeps = U().Beeps().size();
      c.type(f);
      after = c.shown(f);
      U().Click(f.F_Cancel);
    });
    EXPECT_EQ(U().Beeps().size(), beeps + 1);
    EXPECT_EQ(after, before);
  }
}

// Sizes and an airgap that their cells show rounded (12 and 24 mil hole and
// pads in millimetres, 0.2 mm of airgap in inches, or 8 mil in millimetres):
// a size cell opened and left as it shows, over one row or a dragged run,
// and the airgap confirmed unchanged keep the stored values; a size that is
// not a number beeps and changes nothing.
TEST_F(ViaPadStackDialog, ValuesLeftAsShownKeepTheirExactSizes) {
  const bool inches = frame::Startup().displayUnit == 0;
  const int32_t gap = inches ? 20000 : 20320;
  Open([inches](layed::LAYVPSTK& f) {
    TypeSize(f, 1, 1, 1, "0.012");
    TypeSize(f, 2, 3, 1, "0.024");
    U().SetText(f.F_Tgap, inches ? "0.007874" : "0.2032");
    U().Type(f.F_Tgap, "{ENTER}");
    U().Click(f.F_Accept);
  });
  const auto hole = [] {
    PadStackRecord r;
    EXPECT_EQ(S_ReadPadStack(OM_Object(DB_PadStackMap(), 1), r), 1);
    return r.holeDiameter;
  };
  ASSERT_EQ(hole(), 30480);
  std::map<int32_t, Pad> pads = Pads();
  ASSERT_EQ(pads.at(1), (Pad{KRN_ITEM_CIRCLE, 60960, gap}));
  size_t beeps = 0;
  Open([&beeps](layed::LAYVPSTK& f) {
    TypeSize(f, 1, 1, 2, f.F_Layer.TextMatrix(1, 2));
    TypeSize(f, 2, 3, 2, f.F_Layer.TextMatrix(2, 2));
    U().Type(f.F_Tgap, "{ENTER}");
    beeps = U().Beeps().size();
    TypeSize(f, 4, 5, 2, "x");
    U().Click(f.F_Accept);
  });
  EXPECT_EQ(U().Beeps().size(), beeps + 1);
  EXPECT_EQ(hole(), 30480);
  EXPECT_EQ(Pads(), pads);
}

// A drag between layer rows and the hole row edits the rows of its start:
// from layer 4 up to the hole the pads of layers 1..4 alone, from the hole
// down to layer 4 the hole alone.
TEST_F(ViaPadStackDialog, ADragAcrossTheHoleRowEditsOnlyTheRowsWhereItStarted) {
  const auto hole = [] {
    PadStackRecord r;
    EXPECT_EQ(S_ReadPadStack(OM_Object(DB_PadStackMap(), 1), r), 1);
    return r.holeDiameter;
  };
  const int32_t drilled = hole();
  std::map<int32_t, Pad> pads = Pads();
  Open([](layed::LAYVPSTK& f) {
    TypeSize(f, 5, 1, 2, "1.5");
    U().Click(f.F_Accept);
  });
  EXPECT_EQ(hole(), drilled);
  for (int32_t layer = 1; layer <= 4; ++layer) pads[layer].size = 150000;
  EXPECT_EQ(Pads(), pads);
  Open([](layed::LAYVPSTK& f) {
    TypeSize(f, 1, 5, 2, "0.5");
    U().Click(f.F_Accept);
  });
  EXPECT_EQ(hole(), 50000);
  EXPECT_EQ(Pads(), pads);
}

// A drawn rectangle and circle of 3 mm on layers 2 and 29 that are no pad
// items, without gap: the dialog shows the pads as before, and Accept
// writes them back as they were and leaves the drawn items alone.
TEST_F(ViaPadStackDialog, ItemsThatAreNoPadsAreNeitherShownNorWrittenAsPads) {
  const auto shown = [this] {
    std::string rows;
    Open([&rows](layed::LAYVPSTK& f) {
      for (const int32_t row : {3, 30})
        rows += f.F_Layer.TextMatrix(row, 2) + f.F_Layer.TextMatrix(row, 3) + ";";
      rows += f.F_Tgap.Text();
      U().Click(f.F_Accept);
    });
    return rows;
  };
  const std::string rows = shown();
  const std::map<int32_t, Pad> before = Pads();
  ASSERT_NE(before.at(2).gap, 0);
  const int32_t items = S_PadStackItemArray(OM_Object(DB_PadStackMap(), 1));
  for (const auto& [kind, layer] : {std::pair{KRN_ITEM_RECTANGLE, 2}, std::pair{KRN_ITEM_CIRCLE, 29}}) {
    ItemRecord drawn;
    drawn.kind = kind;
    drawn.style = KRN_ITEM_FILLED;
    drawn.layerByte = static_cast<uint8_t>(KRN_LAYOUT_LAYER_BYTE + layer);
    drawn.shape1 = drawn.shape2 = kind == KRN_ITEM_CIRCLE ? 150000 : 300000;
    ASSERT_NE(OA_Add(items, I_MakeItem(drawn)), 0);
  }
  const int32_t count = OA_GetCount(items);
  EXPECT_EQ(shown(), rows);
  EXPECT_EQ(Pads(), before);
  EXPECT_EQ(OA_GetCount(items), count);
}

// Pad stack 1 as a design may hold it: an oblong pad set off the centre and
// turned on layer 3, and a wider airgap on layer 5 than on the others.
// Accept writes anew only what the dialog changed: a new hole keeps every
// pad and gap; a size typed for layer 3 makes it the square the dialog
// shows, with its own gap.
TEST_F(ViaPadStackDialog, AcceptKeepsThePadsAndGapsOfRowsLeftAsTheyWere) {
  using Layers = std::map<int32_t, std::vector<int32_t>>;
  const int32_t items = S_PadStackItemArray(OM_Object(DB_PadStackMap(), 1));
  const auto pads = [items] {
    Layers layers;
    for (int32_t i = 1; i <= OA_GetCount(items); ++i) {
      ItemRecord r;
      const int32_t kind = I_ReadItem(OA_Object(items, i), r);
      if ((r.status & KRN_PAD_ITEM) == 0) continue;
      layers[r.layerByte & 31] = {kind, r.x, r.y, r.shape1, r.shape2, r.rotation, r.gap};
    }
    return layers;
  };
  const auto hole = [] {
    PadStackRecord r;
    EXPECT_EQ(S_ReadPadStack(OM_Object(DB_PadStackMap(), 1), r), 1);
    return r.holeDiameter;
  };
  Layers before = pads();
  const int32_t gap = before.at(3).back();
  for (int32_t i = OA_GetCount(items); i >= 1; --i) {
    ItemRecord r;
    I_ReadItem(OA_Object(items, i), r);
    if ((r.status & KRN_PAD_ITEM) == 0) continue;
    if ((r.layerByte & 31) == 5) {
      ASSERT_NE(I_ChangeItemGap(OA_Object(items, i), 3 * gap), 0);
    }
    if ((r.layerByte & 31) == 3) {
      ASSERT_NE(OA_Delete(items, i), 0);
    }
  }
  ItemRecord oblong;
  oblong.kind = KRN_ITEM_RECTANGLE;
  oblong.status = KRN_PAD_ITEM;
  oblong.style = KRN_ITEM_FILLED;
  oblong.layerByte = KRN_LAYOUT_LAYER_BYTE + 3;
  oblong.x = -20000;
  oblong.y = -30000;
  oblong.shape1 = 160000;
  oblong.shape2 = 60000;
  oblong.rotation = 30000;
  oblong.gap = gap;
  ASSERT_NE(OA_Add(items, I_MakeItem(oblong)), 0);
  before = pads();
  ASSERT_EQ(before.at(5).back(), 3 * gap);

  Open([](layed::LAYVPSTK& f) {
    TypeSize(f, 1, 1, 2, "0.5");
    U().Click(f.F_Accept);
  });
  EXPECT_EQ(hole(), 50000);
  EXPECT_EQ(pads(), before);

  Open([](layed::LAYVPSTK& f) {
    ASSERT_EQ(f.F_Layer.TextMatrix(4, 3), "Square");
    TypeSize(f, 4, 4, 2, "1");
    U().Click(f.F_Accept);
  });
  before[3] = {KRN_ITEM_RECTANGLE, -50000, -50000, 100000, 100000, 0, gap};
  EXPECT_EQ(pads(), before);
}

// A via of type 1 at the view's centre: after Accept with 3 mm pads the
// view shows them as a full redraw does, and Cancel leaves the view alone.
TEST_F(ViaPadStackDialog, AcceptShowsTheNewPadsInTheView) {
  const auto pixels = [this] { return rt::gdi::SurfaceImage(main_->ViewPicture.hDC()).value().pixels; };
  ASSERT_NE(
      V_CreateVia(0, 1, layed::View().viewCentreX, -layed::View().viewCentreNegY, 1, KRN_VIA_THROUGH_MASK),
      0);
  main_->RedrawBtn_Click();
  const auto before = pixels();
  Open([](layed::LAYVPSTK& f) {
    TypeSize(f, 2, 31, 2, "3");
    U().Click(f.F_Cancel);
  });
  EXPECT_EQ(pixels(), before);
  Open([](layed::LAYVPSTK& f) {
    TypeSize(f, 2, 31, 2, "3");
    U().Click(f.F_Accept);
  });
  const auto shown = pixels();
  main_->RedrawBtn_Click();
  EXPECT_NE(pixels(), before);
  EXPECT_EQ(shown, pixels());
}

TEST_F(ViaPadStackDialog, RefusedPadLeavesThePadStackAsItWas) {
  const std::map<int32_t, Pad> before = Pads();
  Open([](layed::LAYVPSTK& f) {
    TypeSize(f, 2, 31, 2, "1");
    Refuse().oaAddCall = 12;
    U().Click(f.F_Accept);
    Refuse().oaAddCall = 0;
  });
  EXPECT_EQ(LastBox(), "Can't create Via Pad Stack Item");
  EXPECT_EQ(Pads(), before);
}

}  // namespace
}  // namespace layedtest
