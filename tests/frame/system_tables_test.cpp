// The kernel's system tables as the library keeps them, the layer table and
// the layer visibility written back to the kernel.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "frame/kernel_names.h"
#include "frame/system_tables.h"
#include "platform/kernel.h"
#include "platform/kernel_test.h"

namespace {

// Tests write raw words into the kernel's tables, let the library load them and compare its copy,
// or change the library's layer table and read the kernel's mask back. Every test starts from a
// reset kernel with a new database.
class SystemTables : public ::testing::Test {
 protected:
  void SetUp() override {
    KRN_ResetForTests();
    // A failed assertion in SetUp makes the test framework skip the test body, so no test goes on
    // without a database.
    ASSERT_NE(DB_CreateDataBase("BOARD", "MAIN", "PAGE1"), 0);
  }
  void TearDown() override { KRN_ResetForTests(); }

  // The word number counts 32-bit words, hence the factor 4 for the byte offset.
  static void Put(int32_t table, int32_t word, int32_t value) {
    E_MemCopy(static_cast<char*>(E_SysTable(table)) + 4 * word, &value, 4);
  }
  // Table 11 is a mask of 32 layers in two 16-bit words: layers 0 to 15 in the first, 16 to 31 in
  // the second, lowest bit first. Layer 20 is bit 4 of the second word, 0x0010.
  static std::array<uint16_t, 2> Visibility() {
    std::array<uint16_t, 2> w{};
    E_MemCopy(w.data(), E_SysTable(11), 4);
    return w;
  }
  static void SetVisibility(uint16_t w0, uint16_t w1) {
    const uint16_t w[2] = {w0, w1};
    E_MemCopy(E_SysTable(11), w, 4);
  }
};

// In the indexed tables word 0 selects the entry and word n holds entry n: index 2 in table 5
// makes word 2, 50800, the grid step. Tables 9 and 10 are lists without such an index, and table 9
// has three words to an entry.
TEST_F(SystemTables, CurrentValuesFromTheIndexes) {
  Put(5, 0, 2);
  Put(5, 2, 50800);
  Put(6, 0, 9);
  Put(6, 9, 40000);
  Put(7, 0, 6);
  Put(7, 6, 2500);
  Put(9, 0, 30000);  // entry 0's width
  Put(9, 3, 40000);  // entry 1's width; words 1 and 2 are not read
  Put(10, 0, 17000);
  Put(21, 0, 3);
  Put(21, 3, 0);  // an indexed zoom of 0 gives 12,700
  frame::LoadSystemTables();
  const frame::SystemTables& t = frame::Tables();
  EXPECT_EQ(t.gridStep, 50800);
  EXPECT_EQ(t.snapStep, 40000);
  EXPECT_EQ(t.angleSnap, 2500);
  EXPECT_EQ(t.lineWidthList[0], 30000);
  EXPECT_EQ(t.lineWidthList[1], 40000);
  EXPECT_EQ(t.defaultGaps[0], 17000);
  EXPECT_EQ(t.defaultZoom, 12700);
  EXPECT_EQ(t.highlightColour, 223);
  // Display element 63's colour is the palette value at its index.
  EXPECT_EQ(t.displayColours[63].colour,
            t.paletteColours[static_cast<size_t>(t.displayColours[63].paletteIndex)]);
}

// One index is spoilt at a time and all five values are compared, so a bad index must neither be
// used nor disturb the other tables.
TEST_F(SystemTables, IndexesOutsideTheirListsTakeTheDefaults) {
  struct Case {
    int32_t table, index;
  };
  // Tables 5 and 6 have the unused slot 7, table 21 the unused slot 16.
  const Case cases[] = {{5, 7}, {5, 14}, {5, -1}, {6, 0}, {7, 7}, {8, 5}, {21, 16}, {21, 32}, {21, -5}};
  for (const Case& c : cases) {
    KRN_ResetForTests();
    ASSERT_NE(DB_CreateDataBase("BOARD", "MAIN", "PAGE1"), 0);
    frame::LoadSystemTables();
    // A copy by value, so the second load cannot change what it is compared with.
    const frame::SystemTables defaults = frame::Tables();
    Put(c.table, 0, c.index);
    frame::LoadSystemTables();
    const frame::SystemTables& t = frame::Tables();
    EXPECT_EQ(t.gridStep, defaults.gridStep) << c.table << " " << c.index;
    EXPECT_EQ(t.snapStep, defaults.snapStep) << c.table << " " << c.index;
    EXPECT_EQ(t.angleSnap, defaults.angleSnap) << c.table << " " << c.index;
    EXPECT_EQ(t.pickAperture, defaults.pickAperture) << c.table << " " << c.index;
    EXPECT_EQ(t.defaultZoom, defaults.defaultZoom) << c.table << " " << c.index;
  }
}

TEST_F(SystemTables, LayerTableAndVisibility) {
  // 0x0005 has bits 0 and 2 set, for layers 0 and 2; 0x2000 in the second word is bit 13, for
  // layer 29.
  SetVisibility(0x0005, 0x2000);
  frame::LoadLayerTable();
  const auto& layers = frame::LayerTable();
  for (int32_t n = 0; n < 32; ++n) {
    const int32_t shown = (n == 0 || n == 2 || n == 29) ? 1 : 0;
    EXPECT_EQ(layers[static_cast<size_t>(n)].Shown, shown) << n;
  }
  EXPECT_EQ(layers[2].Name, "Component Side");
  EXPECT_EQ(layers[29].Name, "Solder Side");
  const auto* codes = static_cast<const uint8_t*>(E_SysTable(2));
  EXPECT_EQ(layers[31].ColourCode, codes[31]);

  frame::SetLayerVisibility(20, 1);
  EXPECT_EQ(Visibility()[1], 0x2010);
  frame::SetLayerVisibility(20, -1);  // anything but 1 clears
  EXPECT_EQ(Visibility()[1], 0x2000);
  EXPECT_EQ(layers[20].Shown, 0);  // the layer table is not changed

  // Here -1 counts as shown, unlike in SetLayerVisibility above. Layer 1 turns 0x0005 into 0x0007,
  // and layer 31 turns 0x2000 into 0xA000.
  frame::LayerTable()[1].Shown = -1;
  frame::LayerTable()[31].Shown = 1;
  frame::ApplyLayerVisibility();
  EXPECT_EQ(Visibility(), (std::array<uint16_t, 2>{0x0007, 0xA000}));
}

// Passing -1 replaces the mask by two layers, 29 and 31 for side 2 or 0 and 2 for side 1. Passing
// 0 brings back the mask that stood before, so the calls have to come in pairs.
TEST_F(SystemTables, ComponentSideLayersRestoreTheMask) {
  SetVisibility(0x1234, 0x8765);
  frame::SetComponentSideLayers(-1, 2);
  EXPECT_EQ(Visibility(), (std::array<uint16_t, 2>{0, 0xA000}));
  frame::SetComponentSideLayers(0, 2);
  EXPECT_EQ(Visibility(), (std::array<uint16_t, 2>{0x1234, 0x8765}));
  frame::SetComponentSideLayers(-1, 1);
  EXPECT_EQ(Visibility(), (std::array<uint16_t, 2>{5, 0}));
  frame::SetComponentSideLayers(0, 1);
  EXPECT_EQ(Visibility(), (std::array<uint16_t, 2>{0x1234, 0x8765}));
}

}  // namespace

namespace {

// Numbers are tried from 1 and the first gap is taken, so N$1 and N$3 leave N$2. A prefix gets a
// number even when no net bears it alone. On error the name is set to the prefix.
TEST_F(SystemTables, NextFreeNames) {
  ASSERT_NE(N_CreateNet(0, 0, "N$1"), 0);
  ASSERT_NE(N_CreateNet(0, 0, "N$3"), 0);
  struct Case {
    std::string prefix;
    int32_t error;
    std::string name;
  };
  const Case cases[] = {
      {"N$", 0, "N$2"},
      {"GND", 0, "GND1"},
      {std::string(300, 'P'), 1, std::string(300, 'P')},  // too long a prefix: no name
  };
  for (const Case& c : cases) {
    // Start values that no case expects, so both outputs have to be written by the call.
    int32_t error = -1;
    std::string name = "old";
    frame::GetNextFreeName(error, DB_NetMap(), c.prefix, name);
    EXPECT_EQ(error, c.error) << c.prefix;
    EXPECT_EQ(name, c.name) << c.prefix;
  }
}

}  // namespace
