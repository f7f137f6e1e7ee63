// System tables, text sizes, layers and the process-wide string settings.
#include <cstring>

#include "tests/platform/kernel/design_builders.h"
#include "tests/platform/kernel/kernel_fixture.h"

namespace {

// Checks the kernel's system tables, text sizes, layer list and string settings, mostly by reading
// raw kernel memory and comparing it with known values. Small helpers turn a table number and an
// index into a byte offset and fetch the address anew on each call, so they see whatever design is
// current. Tests about a design create or load one first, then look at the same data through
// memory, through object calls or in the saved text. The string settings belong to the process
// instead, so their test expects values to survive a design being created and discarded.
class Tables : public KernelTest {};

// The index counts 32-bit words, so word 13 is read at byte 52. The table must exist: a null from
// E_SysTable is not checked here and would be dereferenced.
int32_t Word(int32_t table, int32_t word) {
  int32_t v = 0;
  std::memcpy(&v, static_cast<const uint8_t*>(E_SysTable(table)) + 4 * word, 4);
  return v;
}
uint8_t Byte(int32_t table, int32_t index) { return static_cast<const uint8_t*>(E_SysTable(table))[index]; }
// An entry is three 32-bit words, 12 bytes in all, so entry 21, word 2 is read at byte 260.
int32_t TextSize(int32_t entry, int32_t word) {
  int32_t v = 0;
  std::memcpy(&v, static_cast<const uint8_t*>(DB_TextSizeTable()) + 12 * entry + 4 * word, 4);
  return v;
}

TEST_F(Tables, DefaultsOfANewDesign) {
  ASSERT_TRUE(NewDesign());
  struct WordCase {
    int32_t table, word, value;
  };
  for (const WordCase& c : {WordCase{0, 4, 0x000080},  WordCase{0, 12, 0x0000FF}, WordCase{0, 16, 0x0080FF},
                            WordCase{0, 31, 0x000060}, WordCase{5, 0, 4},         WordCase{5, 1, 25400},
                            WordCase{5, 13, 200000},   WordCase{6, 0, 3},         WordCase{7, 1, 45000},
                            WordCase{8, 0, 2},         WordCase{8, 4, 5},         WordCase{9, 0, 25400},
                            WordCase{9, 45, 508000},   WordCase{10, 0, 20320},    WordCase{10, 1, 25400},
                            WordCase{21, 0, 8},        WordCase{21, 15, 2540000}, WordCase{21, 31, 5000000},
                            WordCase{12, 511, 0},      WordCase{17, 0, 0}}) {
    SCOPED_TRACE(testing::Message() << "table " << c.table << " word " << c.word);
    EXPECT_EQ(Word(c.table, c.word), c.value);
  }
  struct ByteCase {
    int32_t table, index, value;
  };
  for (const ByteCase& c :
       {ByteCase{1, 0, 15}, ByteCase{1, 2, 14}, ByteCase{1, 29, 16}, ByteCase{1, 31, 1}, ByteCase{1, 45, 8},
        ByteCase{1, 61, 2}, ByteCase{1, 63, 0}, ByteCase{1, 40, 7}, ByteCase{2, 2, 12}, ByteCase{2, 3, 16},
        ByteCase{2, 16, 29}, ByteCase{2, 17, 16}, ByteCase{2, 28, 27}, ByteCase{2, 29, 9},
        ByteCase{11, 0, 0xFF}, ByteCase{11, 3, 0xFF}}) {
    SCOPED_TRACE(testing::Message() << "table " << c.table << " byte " << c.index);
    EXPECT_EQ(Byte(c.table, c.index), c.value);
  }
  // Text sizes: layout size 5 is 50 mils; entry 16 repeats 17, schematic entries the layout ones.
  EXPECT_EQ(TextSize(21, 0), 21167);
  EXPECT_EQ(TextSize(21, 1), 21167);
  EXPECT_EQ(TextSize(21, 2), 15875);
  EXPECT_EQ(TextSize(16, 1), TextSize(17, 1));
  EXPECT_EQ(TextSize(5, 2), TextSize(21, 2));
  EXPECT_EQ(TextSize(0, 0), TextSize(1, 0));
  // Numbers without a table give null, both inside the range (3) and outside it (22 and -1), so
  // callers must test the address before reading.
  EXPECT_EQ(E_SysTable(3), nullptr);
  EXPECT_EQ(E_SysTable(22), nullptr);
  EXPECT_EQ(E_SysTable(-1), nullptr);
}

TEST_F(Tables, AddressesStayAndWritesLastUntilTheDesignChanges) {
  // These addresses are held across a load, a create and a discard. The kernel has to refill its
  // tables in place, or callers that keep a pointer would read stale memory.
  void* shown = E_SysTable(KRN_TABLE_LAYER_SHOWN);
  void* sizes = DB_TextSizeTable();
  // Without this check the later comparisons would also pass if both addresses were null.
  ASSERT_NE(shown, nullptr);
  LoadFixture();
  EXPECT_EQ(E_SysTable(KRN_TABLE_LAYER_SHOWN), shown);
  EXPECT_EQ(DB_TextSizeTable(), sizes);
  EXPECT_EQ(Byte(11, 0), 0xF7) << "the file's table";
  const uint8_t all[4] = {0xFF, 0xFF, 0xFF, 0xFF};
  ASSERT_EQ(E_MemCopy(shown, all, 4), 1);
  // The expected text is the base64 form of the four 0xFF bytes just written.
  EXPECT_NE(Saved().find("\"11\": \"/////w==\""), std::string::npos)
      << "a write through the address is saved";
  ASSERT_EQ(DB_CreateDataBase("Untitled", "H", "P"), 1);
  EXPECT_EQ(E_SysTable(KRN_TABLE_LAYER_SHOWN), shown);
  // Four 0xFF bytes read as one signed word give -1.
  EXPECT_EQ(Word(11, 0), -1);
  ASSERT_EQ(DB_DiscardDataBase(), 1);
  EXPECT_EQ(E_SysTable(KRN_TABLE_LAYER_SHOWN), shown);
  EXPECT_EQ(Word(5, 0), 4) << "no design open: the defaults";
}

TEST_F(Tables, MemCopyRefusesNullsAndNegativeCounts) {
  uint8_t a[4] = {1, 2, 3, 4};
  uint8_t b[4] = {0, 0, 0, 0};
  EXPECT_EQ(E_MemCopy(b, nullptr, 4), 0);
  EXPECT_EQ(E_MemCopy(nullptr, a, 4), 0);
  EXPECT_EQ(E_MemCopy(b, a, -1), 0);
  EXPECT_EQ(b[0], 0);
  // Copying {1, 2, 3} one place up must leave {1, 1, 2, 3}. A plain forward byte loop would smear
  // the first value and leave 1 in a[3].
  EXPECT_EQ(E_MemCopy(a + 1, a, 3), 1) << "overlap";
  EXPECT_EQ(a[3], 3);
}

TEST_F(Tables, IndexOutsideItsListIsRepairedOnLoad) {
  std::string text = ReadFile(FixturePath("every_kind.json"));
  // Display grid index 99 and zoom index 16 (the unused slot).
  const std::string grid = "\"5\": \"BAAAADhj";
  const std::string zoom = "\"21\": \"CAAAAGQA";
  // A missing pattern must stop the test here, since replacing at npos throws std::out_of_range.
  ASSERT_NE(text.find(grid), std::string::npos);
  ASSERT_NE(text.find(zoom), std::string::npos);
  // The replacement has the same length and differs only at the start, where the index is stored,
  // so the list values behind it stay as they were.
  text.replace(text.find(grid), grid.size(), "\"5\": \"YwAAADhj");
  text.replace(text.find(zoom), zoom.size(), "\"21\": \"EAAAAGQA");
  WriteFile(Path("index.json"), text);
  ASSERT_EQ(DB_LoadDataBase(Path("index.json").c_str()), 1) << DB_GetLastError();
  // A bad index does not fail the load: it falls back to the new design's default, 4 here and 8
  // for table 21.
  EXPECT_EQ(Word(5, 0), 4);
  EXPECT_EQ(Word(21, 0), 8);
  // The error text is filled although the load returned 1, because it also carries the repair
  // notes.
  const std::string repairs = DB_GetLastError();
  EXPECT_NE(repairs.find("system table 5: index 99"), std::string::npos) << repairs;
  EXPECT_NE(repairs.find("system table 21: index 16"), std::string::npos) << repairs;
}

TEST_F(Tables, LayersOfANewDesign) {
  ASSERT_TRUE(NewDesign());
  const int32_t layers = DB_LayerArray();
  struct Case {
    int32_t layer;
    const char* name;
    int32_t type;
  };
  for (const Case& c : {Case{0, "Top Silk", 2}, Case{1, "Top Mask", 3}, Case{2, "Component Side", 1},
                        Case{3, "Inner 1", 1}, Case{28, "Inner 26", 1}, Case{29, "Solder Side", 1},
                        Case{30, "Bottom Mask", 3}, Case{31, "Bottom Silk", 2}}) {
    // Array positions start at 1 and layer numbers at 0, so layer 3, "Inner 1", is at position 4,
    // the one renamed below.
    const int32_t h = OA_Object(layers, c.layer + 1);
    EXPECT_STREQ(O_GetName(h), c.name);
    EXPECT_EQ(O_GetStatus(h), c.type);
  }
  ASSERT_EQ(O_Rename(OA_Object(layers, 4), "GND plane"), 1);
  EXPECT_NE(Saved().find("{\"name\": \"GND plane\", \"type\": 1}"), std::string::npos);
}

class StringSettings : public KernelTest {};

TEST_F(StringSettings, KeysIgnoreCaseAndPadding) {
  struct Case {
    const char* set;
    const char* value;
    const char* get;
    const char* expected;  // nullptr: missing
  };
  // The rows run in order against one shared store, so a later row with the same key overrides an
  // earlier one. The last row shows that a key must match whole, not just by its beginning.
  const Case cases[] = {
      {"MW_QRTLAYED", "1", "mw_qrtlayed", "1"},
      {" QRTLAYED", "Caption|0|0|0|0", "QRTLAYED  ", "Caption|0|0|0|0"},
      {"IniFile", "C:\\Qarto32\\qarto32.ini", "INIFILE", "C:\\Qarto32\\qarto32.ini"},
      {"MW_QRTLAYED", "", "MW_QRTLAYED", nullptr},
      {"Key", " padded value ", "key", " padded value "},
      {"Missing", "x", "Missin", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    EXPECT_EQ(E_SetString(c.set, c.value), 1);
    const char* got = E_GetString(c.get);
    if (c.expected == nullptr) {
      EXPECT_EQ(got, nullptr);
    } else {
      ASSERT_NE(got, nullptr);
      EXPECT_STREQ(got, c.expected);
    }
  }
  EXPECT_EQ(E_SetString("   ", "x"), 0) << "an empty key";
  EXPECT_EQ(E_SetString(nullptr, "x"), 0);
  // Values are cut to 1,023 bytes and outlive design changes.
  const std::string long_(2000, 'v');
  // An overlong value is shortened, not refused, so the call still returns 1.
  ASSERT_EQ(E_SetString("Long", long_.c_str()), 1);
  ASSERT_EQ(DB_CreateDataBase("Untitled", "H", "P"), 1);
  ASSERT_EQ(DB_DiscardDataBase(), 1);
  EXPECT_EQ(std::strlen(E_GetString("LONG")), 1023u);
  // Relies on the value set by the "IniFile" row in the loop above.
  EXPECT_STREQ(E_GetString("iniFILE"), "C:\\Qarto32\\qarto32.ini");
}

}  // namespace
