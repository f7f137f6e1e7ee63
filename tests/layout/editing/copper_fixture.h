// A fresh design with the copper symbol current, as the Copper mode leaves
// it, and stand-ins for the window: the option buttons held in a set, the
// panel's width and gap, the markers placed where asked.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "frame/messages.h"
#include "frame/startup_defaults.h"
#include "frame/system_tables.h"
#include "layout/data/board.h"
#include "layout/data/editor_links.h"
#include "layout/data/editor_options.h"
#include "layout/data/item_groups.h"
#include "layout/data/items.h"
#include "layout/data/trace_picking.h"
#include "layout/editing/command_state.h"
#include "layout/editing/item_edit.h"
#include "platform/kernel.h"
#include "tests/layout/data/data_fixture.h"

namespace layedtest {

// Base for tests that edit copper items. The tests set options_, markers and the selection box,
// call the editing code, then read the symbol's items back through the kernel.
class CopperTest : public DataTest {
 protected:
  // At 100000 units per millimetre, these are 0.254 mm and 0.2 mm.
  static constexpr int32_t kWidth = 25400, kGap = 20000;
  void SetUp() override {
    DataTest::SetUp();
    // The symbols must exist before number 3, the copper symbol, can be made current.
    layed::EnsureBoardSymbols();
    layed::SelectBoardSymbol(3);
    ASSERT_NE(layed::CurrentSymbol(), 0);
    layed::ItemEdit() = {};
    layed::ItemEditData() = {};
    layed::Options() = {};
    layed::Command() = {};
    layed::Picks().pickAperture = 100;
    frame::SetNumberFormats();
    // Add puts items on layer 2 by default, and changing the layer by a box moves them to 29.
    frame::Startup().currentLayers = {2, 29};
    for (frame::LayerTableEntry& e : frame::LayerTable()) e.Shown = 1;
    savedHooks_ = layed::WindowHooks();
    savedLinks_ = layed::Links();
    layed::Links().traceWidth = [] { return kWidth; };
    layed::Links().traceGap = [] { return kGap; };
    // Reads yes_ at the time of the call, so a test can change the answer midway.
    layed::Links().confirmYesNo = [this](const std::string&) { return yes_; };
    layed::EditingWindow& w = layed::WindowHooks();
    w = {};
    w.optionDown = [this](int32_t i) { return options_.count(i) != 0; };
    w.releaseOption = [this](int32_t i) { options_.erase(i); };
    w.pressOption = [this](int32_t i) { options_.insert(i); };
    // Clears all three markers whatever argument it gets. Only the set field changes; the old
    // coordinates stay.
    w.clearMarkers = [](int32_t) {
      for (int32_t i = 0; i <= 2; ++i) layed::Options().markers[static_cast<size_t>(i)].set = 0;
    };
    w.placeMarker = [](int32_t x, int32_t y, int32_t, int32_t index) {
      layed::Marker& m = layed::Options().markers[static_cast<size_t>(index)];
      m = {0, -1, x, y};
    };
  }
  // The main window's hooks, when a test loaded it, are put back.
  void TearDown() override {
    // The installed hooks point into this object, so they go first, before the base class takes
    // down the design.
    layed::WindowHooks() = savedHooks_;
    layed::Links() = savedLinks_;
    DataTest::TearDown();
  }
  int32_t Symbol() const { return layed::CurrentSymbol(); }
  int32_t Items() const { return S_SymbolItemArray(Symbol()); }
  int32_t Count() const { return OA_GetCount(Items()); }
  // The index counts from 1. A failed read is reported but does not stop the test, and the record
  // then comes back as the call left it.
  ItemRecord Read(int32_t index) const {
    ItemRecord r;
    EXPECT_NE(I_ReadItem(OA_Object(Items(), index), r), 0) << index;
    return r;
  }
  // An item qualifies when it has at least one bit of the mask. The result keeps the order of the
  // item array.
  std::vector<ItemRecord> WithFlag(int32_t bit) const {
    std::vector<ItemRecord> out;
    for (int32_t k = 1; k <= Count(); ++k)
      if ((Read(k).status & bit) != 0) out.push_back(Read(k));
    return out;
  }
  // An item of the copper symbol, drawn (flag 1) unless other flags are given.
  int32_t Add(int32_t kind, int32_t x, int32_t y, int32_t s1, int32_t s2, int32_t flags = 1,
              int32_t layer = 2) {
    ItemRecord r;
    r.kind = kind;
    r.status = flags;
    r.x = x;
    r.y = y;
    r.shape1 = s1;
    r.shape2 = s2;
    r.layerByte = static_cast<uint8_t>(KRN_LAYOUT_LAYER_BYTE + layer);
    // Starting at 1 makes the check below fail if the call never writes its error result.
    int32_t error = 1, index = 0;
    layed::CreateItemInOwner(error, layed::kOwnerSymbol, Symbol(), r, "", index);
    EXPECT_EQ(error, 0);
    return index;
  }
  // A closed run of lines through the points (the first repeated at the end).
  std::pair<int32_t, int32_t> Run(const std::vector<std::pair<int32_t, int32_t>>& corners, int32_t flags,
                                  int32_t link = 0) {
    std::vector<layed::PolygonVertexRecord> points;
    for (const auto& [x, y] : corners) points.push_back({0, 1.0 * x, 1.0 * y});
    // Closing the run gives as many lines as corners: three corners make items 1 to 3 in an empty
    // symbol.
    points.push_back(points.front());
    ItemRecord r;
    r.kind = KRN_ITEM_LINE;
    r.status = flags;
    r.link = link;
    r.layerByte = KRN_LAYOUT_LAYER_BYTE + 2;
    int32_t error = 1, first = 0, last = 0;
    layed::CreatePolylineItems(error, Symbol(), r, points, first, last);
    EXPECT_EQ(error, 0);
    return {first, last};
  }
  // Takes a corner and a size, not two corners: Box(-10, -10, 4100, 100) ends at (4090, 90).
  void Box(int32_t x, int32_t y, int32_t w, int32_t h) { layed::Command().SelectionBox = {x, y, w, h}; }

  // The option buttons now down, by index. Tests may assign the set directly, and several can be
  // down at once.
  std::set<int32_t> options_;
  layed::EditingWindow savedHooks_;
  layed::EditorLinks savedLinks_;
  bool yes_ = true;
};

}  // namespace layedtest
