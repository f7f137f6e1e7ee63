// The bundled example through the engine's exports, bound by name as the
// front end binds them: the load steps, the net rows and their filters, the
// object text at a pin, and the rows' settings across a reload.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/kernel.h"
#include "platform/kernel_test.h"
#include "platform/runtime/testing/testing.h"
#include "qrt_paths.h"
#include "tests/router/engine/engine_library.h"

namespace {

using lrt_test::EngineLibrary;
using Fn0 = int32_t();
using Fn1 = int32_t(int32_t);
using Fn2 = int32_t(int32_t, int32_t);

// Runs the engine library against a real board held in the kernel, so that the engine's answers
// can be compared with what the kernel reports for the same data. SetUp loads the database, then
// hands the engine the board frame and the layers in use; each test calls Load itself, since one
// of them loads several times with closes in between. The net tests work on a row buffer that is
// filled after loading and numbered from 1. TearDown closes the engine before the kernel is reset.
class ExampleBoard : public ::testing::Test {
 protected:
  void SetUp() override {
    KRN_ResetForTests();
    ASSERT_TRUE(lib_.Loaded());
    const std::string path = std::string(QRT_SOURCE_DIR) + "/examples/design/EXAMPLE.QDB";
    ASSERT_EQ(DB_LoadDataBase(path.c_str()), 1) << DB_GetLastError();
    int32_t frame[4] = {};
    ASSERT_EQ(T_FrameTraceLines(-1, KRN_LAYER_ALL, frame), 1);
    const int32_t board[5] = {frame[0], frame[1], frame[2], frame[3], 889000};
    frame_ = {frame[0], frame[1], frame[2], frame[3]};
    ASSERT_EQ(lib_.Bind<int32_t(const int32_t*)>("LRT_SetParameters")(board), 1);
    // Copper layers 2 and 29 in use.
    int32_t layers[105] = {};
    // A layer's switch sits at index 6 plus its number, so layers 2 and 29 are entries 8 and 35.
    layers[6 + 2] = layers[6 + 29] = 1;
    ASSERT_EQ(lib_.Bind<int32_t(const int32_t*)>("LRT_SetLayerParameters")(layers), 1);
  }
  void TearDown() override {
    lib_.Bind<Fn1>("LRT_DBaseClose")(0);
    KRN_ResetForTests();
  }

  // Components go in before nets, and the boxes come last. Passing false leaves the boxes out,
  // which is enough for tests that only read and change net rows.
  void Load(bool grid = true) {
    EXPECT_EQ(lib_.Bind<Fn0>("LRT_LoadComponents")(), 1);
    EXPECT_EQ(lib_.Bind<Fn0>("LRT_LoadNets")(), 1);
    if (grid) {
      EXPECT_EQ(lib_.Bind<Fn0>("LRT_PrepareBoxes")(), 1);
    }
    int32_t location = 0, reason = 0;
    lib_.Bind<int32_t(int32_t*, int32_t*)>("LRT_GetError")(&location, &reason);
    // Joins both values so that a failure prints them together: location 3 with reason 12 would
    // show as 3012.
    EXPECT_EQ(location * 1000 + reason, 0);
  }

  std::vector<std::string> ShownNames(int32_t count) {
    std::vector<std::string> names;
    char buffer[256];
    for (int32_t k = 1; k <= count; ++k) {
      EXPECT_GT(lib_.Bind<int32_t(int32_t, char*)>("LRT_GetNetsName")(k, buffer), 0);
      names.emplace_back(buffer);
    }
    return names;
  }

  int32_t RowWidth(int32_t k) {
    char name[256];
    // Width starts at -1, so a call that writes nothing cannot be taken for a row of width 0.
    int32_t enabled = 0, width = -1, via = 0;
    int16_t power = 0, fanout = 0;
    lib_.Bind<int32_t(int32_t, char*, int32_t*, int32_t*, int32_t*, int16_t*, int16_t*)>(
        "LRT_GetNetsRowData")(k, name, &enabled, &width, &via, &power, &fanout);
    return width;
  }

  std::string ObjectAt(int32_t x, int32_t y) {
    // The starting text shows up in the comparison if the engine reports success without writing
    // an answer.
    char text[512] = "unchanged";
    EXPECT_EQ(lib_.Bind<int32_t(int32_t, int32_t, char*)>("LRT_GetObject")(x, y, text), 1);
    return text;
  }

  // Copper pads of the placed components, counted through the kernel.
  static int32_t CopperPads() {
    int32_t pads = 0;
    const int32_t map = DB_LayCompMap();
    int32_t cursor = OM_GetFirst(map);
    // The loop has no step of its own: the search must move the cursor on, also after a skipped
    // component, and id 0 ends it.
    for (int32_t id; (id = OM_SearchMask(map, cursor, 0, 0)) != 0;) {
      LayoutComponentRecord c;
      if (L_ReadComponent(id, c) != 1 || !(c.status & KRN_COMP_SHOWN)) continue;
      SymbolEntryRecord entry;
      for (int32_t k = 1; S_ReadEntry(c.packageId, k, entry) == 1; ++k) {
        const int32_t stack = OM_Object(S_SymbolPadStackMap(c.packageId), entry.padStackIndex);
        const int32_t items = S_PadStackItemArray(stack);
        bool copper = false;
        for (int32_t i = 1; i <= OA_GetCount(items); ++i) {
          ItemRecord r;
          const int32_t layer = I_ReadItem(OA_Object(items, i), r) ? r.layerByte - KRN_LAYOUT_LAYER_BYTE : -1;
          copper = copper || (r.status != 0 && layer >= 2 && layer <= 29);
        }
        // Adds one for a pad with copper on at least one of layers 2 to 29, however many of its
        // items qualify.
        pads += copper;
      }
    }
    return pads;
  }

  // Declared before the library so that it is built first and destroyed last.
  rt::testing::Fixture runtime_;
  EngineLibrary lib_;
  struct {
    int32_t x0, y0, x1, y1;
  } frame_{};
};

TEST_F(ExampleBoard, LoadsPadsNetsAndRowsInNameOrder) {
  Load();
  int32_t count = 0, pins = 0, bytes = 0;
  lib_.Bind<int32_t(int32_t*, int32_t*)>("LRT_DBaseGetNode")(&count, &bytes);
  // The engine reports one node more than the pads counted through the kernel.
  EXPECT_EQ(count, CopperPads() + 1);
  lib_.Bind<int32_t(int32_t*, int32_t*, int32_t*)>("LRT_DBaseGetNet")(&count, &pins, &bytes);
  EXPECT_EQ(count, 26);

  int32_t rows = 0;
  lib_.Bind<int32_t(int32_t*)>("LRT_GetNumberOfNets")(&rows);
  ASSERT_EQ(rows, 26);
  EXPECT_EQ(lib_.Bind<Fn0>("LRT_InitAllNetsToBuffer")(), 1);
  const std::vector<std::string> names = ShownNames(rows);
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return std::strcmp(a.c_str(), b.c_str()) < 0;
  }));
  // The sort check accepts equal neighbours; the set would shrink below 26 if a name came twice.
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 26u);

  auto select = lib_.Bind<int32_t(int32_t, const char*, int32_t*, int32_t*)>("LRT_ReInitSelectedNets");
  int32_t shown = -1, zero = -1;
  struct Case {
    int32_t netClass;
    const char* pattern;
    std::vector<std::string> names;
  } cases[] = {
      {2, "*", {"GND", "VCC", "VIN"}},
      {0, "DRV#", {"DRV1", "DRV2"}},
      {0, "D#", {}},
      {1, "*N", {"CLK_N", "EN", "EN_N", "OSC_IN", "SENSE_IN"}},
  };
  // A # does not stretch over several characters, as D# finds neither DRV1 nor DRV2. VIN ends in N
  // but is missing from the class 1 result, so the class filters as well as the pattern.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    // A filter that matches no net still succeeds, with no rows shown.
    EXPECT_EQ(select(c.netClass, c.pattern, &shown, &zero), 1);
    EXPECT_EQ(zero, 0);
    EXPECT_EQ(ShownNames(shown), c.names);
  }
  EXPECT_EQ(select(0, "", &shown, &zero), 0);
  // Row numbers beyond the rows are refused.
  char buffer[256];
  for (int32_t k : {0, -1, rows + 1})
    EXPECT_EQ(lib_.Bind<int32_t(int32_t, char*)>("LRT_GetNetsName")(k, buffer), 0) << k;
  EXPECT_EQ(lib_.Bind<Fn2>("LRT_ChangeWidthNet")(rows + 1, 5), 0);
}

TEST_F(ExampleBoard, TheObjectAtAPinNamesItsNetComponentAndPin) {
  Load();
  N_SetNodeView(KRN_VIEW_LAYOUT);
  NetRecord net;
  ASSERT_EQ(N_ReadNet(1, net), 1);
  int32_t cursor = OM_GetFirst(N_NodeMap(1));
  const int32_t nodeId = OM_SearchMask(N_NodeMap(1), cursor, 0, 0);
  NodeRecord node;
  ASSERT_EQ(N_ReadNode(1, nodeId, node), 1);
  LayoutComponentRecord comp;
  ASSERT_EQ(L_ReadComponent(node.layoutComponentId, comp), 1);
  const std::string expected = " Net = \"" + std::string(net.name) + "\", Component = \"" + comp.name +
                               "\", Pin number = " + std::to_string(node.layoutEntry) + " ,HardLink = 0";
  // Only the beginning is compared, because the engine may add more text after the HardLink value.
  EXPECT_EQ(ObjectAt(node.x, node.y).substr(0, expected.size()), expected);
  // A point 3000 units to the right still finds the same pin, so the hit is not limited to the
  // exact centre.
  EXPECT_EQ(ObjectAt(node.x + 3000, node.y).substr(0, expected.size()), expected);
  EXPECT_EQ(ObjectAt(frame_.x0 - 1, frame_.y0), " ");
  EXPECT_EQ(ObjectAt(frame_.x1, frame_.y1 + 1), " ");
  EXPECT_EQ(ObjectAt(frame_.x0 + 100000, frame_.y0 + 100000), "");
}

TEST_F(ExampleBoard, AWidthSavedInTheRowsSurvivesAKeepingClose) {
  Load(false);
  lib_.Bind<Fn0>("LRT_InitAllNetsToBuffer")();
  // The new width is only in the buffer until the save; closing with 1 then keeps it for the next
  // load.
  EXPECT_EQ(lib_.Bind<Fn2>("LRT_ChangeWidthNet")(3, 12345), 1);
  lib_.Bind<Fn0>("LRT_SaveAllNetsFromBuffer")();
  lib_.Bind<Fn1>("LRT_DBaseClose")(1);
  Load(false);
  lib_.Bind<Fn0>("LRT_InitAllNetsToBuffer")();
  EXPECT_EQ(RowWidth(3), 12345);
  // Closing with 0 drops the saved settings, so row 3 is back at width 0 after the next load.
  lib_.Bind<Fn1>("LRT_DBaseClose")(0);
  Load(false);
  lib_.Bind<Fn0>("LRT_InitAllNetsToBuffer")();
  EXPECT_EQ(RowWidth(3), 0);
}

}  // namespace
