// The artwork drawing pieces and the item drawing on a memory surface, read
// back from its draw log and the items' marks: the outline's corner marks,
// the tool marks without their symbols, a primitive shape of an unknown kind,
// items erased with and without deletion and the net area items of one key.
#include "post/services/artwork_drawing.h"

#include "post/services/item_drawing.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "frame/system_tables.h"
#include "layout/automation/copper_areas.h"
#include "layout/data/items.h"
#include "platform/kernel.h"
#include "platform/runtime/surface/surface.h"
#include "post/services/artworks.h"
#include "post/services/containment.h"
#include "post/services/design_context.h"
#include "tests/platform/kernel/pad_package.h"
#include "tests/post/post_test_design.h"

namespace {

// Draws on a 400 by 400 memory surface whose draw log is on, then judges the result from the
// logged operations or from the items' status bits and array counts. SetUp opens the surface as
// the current drawing context, so the drawing calls in the tests name no surface. A test that
// draws more than once clears the log in between, since entries pile up. The item tests first
// create a symbol, fill it through MakeItems and follow the items by handle.
class ArtworkDrawing : public layps::testing::PostDesign {
 protected:
  // The view is centred on (5000000, 500000), the point where the tests place their circles, tool
  // marks and component.
  void SetUp() override {
    PostDesign::SetUp();
    hdc_ = rt::gdi::CreateMemorySurface(400, 400, 0xFFFFFF);
    rt::gdi::EnableDrawLog(hdc_, true);
    ViewRecord v;
    v.zoom = 50000;
    v.width = v.height = 400;
    v.centreX = 5000000;
    v.centreY = 500000;
    v.drawMode = 4;
    ASSERT_EQ(G_OpenDC(hdc_, v), 1);
  }
  // Closes contexts until none is left, so one that a failed test left open cannot outlive the
  // surface deleted next.
  void TearDown() override {
    while (G_CloseDC() != 0) {}
    rt::gdi::DeleteSurface(hdc_);
    PostDesign::TearDown();
  }
  std::vector<rt::gdi::DrawLogRecord> Drawn(const std::string& operation) const {
    std::vector<rt::gdi::DrawLogRecord> found;
    for (const rt::gdi::DrawLogRecord& r : rt::gdi::DrawLog(hdc_))
      if (r.operation == operation) found.push_back(r);
    return found;
  }
  // Looks for a substring, so a call can be matched by its first arguments alone, as
  // "T_DrawAllRecords(-1" does.
  bool Logged(const std::string& what) const {
    return rt::gdi::DrawLogText(hdc_).find(what) != std::string::npos;
  }
  int32_t hdc_ = 0;
};

TEST_F(ArtworkDrawing, CornerMarksAreAThirdOfTheSideAtMostATenthOfAnInch) {
  ASSERT_EQ(T_CreateTrace(-1, 2, 0), -1);
  // The fifth point repeats the first and closes a rectangle of 10000000 by 600000.
  for (const auto& [x, y] : {std::pair{0, 0}, {10000000, 0}, {10000000, 600000}, {0, 600000}, {0, 0}})
    ASSERT_NE(T_InsertRecord(-1, 0, KRN_REC_BEND, T_CreateBendPoint(0, 1, x, y), 0, 0), 0);
  layps::DrawArtworkOutline(0, 0, 1);
  std::multiset<int64_t> lengths;
  // Each mark must be one segment of two points; the assertion guards the two indexes used for its
  // length.
  for (const rt::gdi::DrawLogRecord& r : Drawn("POLYLINE")) {
    ASSERT_EQ(r.logical.size(), 2u);
    lengths.insert(
        std::llround(std::hypot(r.logical[1].x - r.logical[0].x, r.logical[1].y - r.logical[0].y)));
  }
  // A short side gives 600000 / 3 = 200000. A long side would give 3333333 and is held to 254000.
  // Two sides of each length with a mark at both ends make four of each; the multiset ignores
  // drawing order but counts repeats.
  EXPECT_EQ(lengths,
            (std::multiset<int64_t>{200000, 200000, 200000, 200000, 254000, 254000, 254000, 254000}));

  // Without this the corner marks of the first call would still be in the log and could upset the
  // check that no line is drawn.
  rt::gdi::ClearDrawLog(hdc_);
  layps::DrawArtworkOutline(1, 0, 1);  // whole
  EXPECT_TRUE(Logged("T_DrawAllRecords(-1"));
  EXPECT_FALSE(Logged("G_Line"));
}

TEST_F(ArtworkDrawing, ToolMarksWithoutTheirSymbolsAreCircles) {
  struct Case {
    int32_t kind, radius;
  };
  // Kinds 0 and 2 take half of the 100000 passed as their radius, kind 1 the whole of it.
  for (const Case& c : {Case{0, 50000}, Case{1, 100000}, Case{2, 50000}}) {
    rt::gdi::ClearDrawLog(hdc_);
    layps::DrawToolMark(c.kind, 7, 100000, 5000000, 500000);
    EXPECT_TRUE(Logged("G_Circle(5000000, 500000, " + std::to_string(c.radius) + ")"))
        << c.kind << "\n"
        << rt::gdi::DrawLogText(hdc_);
  }
  rt::gdi::ClearDrawLog(hdc_);
  // An unknown kind must leave the log entirely empty, not merely without a circle.
  layps::DrawPrimitiveShape("X", 0, 0, 100000, 100000, 3, 0, 4);
  EXPECT_EQ(rt::gdi::DrawLogText(hdc_), "");
}

// Circles of a symbol: flag word, link and size word.
std::vector<int32_t> MakeItems(int32_t symbol, std::initializer_list<std::array<int32_t, 3>> items) {
  std::vector<int32_t> handles;
  for (const auto& [status, link, size] : items) {
    ItemRecord r;
    r.kind = KRN_ITEM_CIRCLE;
    r.status = status;
    r.link = link;
    r.width = size;
    r.x = 5000000;
    r.y = 500000;
    r.shape1 = 100000;
    int32_t error = 0, index = 0;
    layed::CreateItemInOwner(error, layed::kOwnerSymbol, symbol, r, "", index);
    EXPECT_EQ(error, 0);
    // Handles are kept rather than indexes, because deleting an item moves the later ones down.
    handles.push_back(S_SymbolItem(symbol, index));
  }
  return handles;
}

int32_t Marks(int32_t item) { return O_GetStatus(item); }

TEST_F(ArtworkDrawing, ErasedItemsLoseTheirMarkAndGoOnlyWhenDeleted) {
  ASSERT_NE(S_CreateSymbol(3, "ITEMS"), 0);
  const auto items = MakeItems(3, {{1, 0, 0}, {1, 0, 0}});
  layps::DrawOwnerItem(3, 1, 4);
  EXPECT_EQ(Marks(items[0]) & 1, 1);
  // Without deletion only bit 1 goes and both items stay in the array. With deletion the first
  // item leaves, and the second takes index 1.
  layps::EraseItem(false, 3, 1);
  EXPECT_EQ(Marks(items[0]) & 1, 0);
  EXPECT_EQ(OA_GetCount(S_SymbolItemArray(3)), 2);
  layps::EraseItem(true, 3, 1);
  EXPECT_EQ(OA_GetCount(S_SymbolItemArray(3)), 1);
  EXPECT_EQ(S_SymbolItem(3, 1), items[1]);

  // Items keeping the mask are each erased once.
  O_Mask(items[1], 8, 8);
  layps::EraseMaskedItems(3, false, 8);
  EXPECT_EQ(OA_GetCount(S_SymbolItemArray(3)), 1);
  // Bit 256 was not in the status of 1 the item was created with.
  EXPECT_EQ(Marks(items[1]) & 256, 256);
}

TEST_F(ArtworkDrawing, NetAreaItemsGoByNetAndKey) {
  ASSERT_NE(S_CreateSymbol(3, "@COPPAR"), 0);
  // Only items 1 and 4 match both link 7 and size 300. Item 2 differs in size and item 3 in link,
  // so these two remain and close up in their old order.
  const auto items = MakeItems(3, {{5, 7, 300}, {5, 7, 400}, {5, 8, 300}, {5, 7, 300}});
  layps::DeleteNetAreaItems(3, 7, 300);
  ASSERT_EQ(OA_GetCount(S_SymbolItemArray(3)), 2);
  EXPECT_EQ(S_SymbolItem(3, 1), items[1]);
  EXPECT_EQ(S_SymbolItem(3, 2), items[2]);
}

// A drilled pin whose pad lies on the component side only, in a solder-side
// pour: the opening pass shows its hole's opening there (the plated hole
// goes through the pour).
TEST_F(ArtworkDrawing, APinWithoutPadOnThePouredLayerShowsItsHoleOpening) {
  ASSERT_NE(N_CreateNet(1, 4, "GND"), 0);
  ASSERT_NE(MakeDrilledPadPackage(1, "TOP", 100000).stack, 0);
  ASSERT_NE(L_CreateComponent(1, "U1", 1, 0, 1, 0, 5000000, 500000, 0), 0);
  layps::EnsureSpecialSymbols();
  // The rectangle encloses the component at (5000000, 500000), so its pin lies inside the pour.
  AddPourArea(1, 29, {{4000000, 0}, {4000000, 1000000}, {6000000, 1000000}, {6000000, 0}});
  layps::ArtworkRecord a = layps::NewArtwork(29, "Solder");
  a.copperPourAreas = a.pmdPads = -1;
  // Entry 0 is a blank placeholder; the artwork drawn below is entry 1.
  layps::Artworks().assign(1, layps::ArtworkRecord{});
  layps::Artworks().push_back(a);
  layed::CollectCopperAreaOutlines(layps::PreparedCopperAreas(), 29);
  layps::DrawArtworkPadsExceptHr(1, true);
  // The gap comes from the system tables, so the expected radius follows a changed default.
  const int32_t radius = 50000 + frame::Tables().defaultGaps[0];
  EXPECT_TRUE(Logged("G_Circle(5000000, 500000, " + std::to_string(radius) + ")"))
      << rt::gdi::DrawLogText(hdc_);
}

}  // namespace
