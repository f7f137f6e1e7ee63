// Part and symbol libraries: writing, reading back, temporary ids, refusals.
#include <filesystem>

#include <nlohmann/json.hpp>

#include "tests/platform/kernel/kernel_fixture.h"

namespace {

// Writes, reads, updates and refuses library files that hold symbols or parts outside a design. A
// library is opened by path, kind and mode; items inside it are opened by name, and symbols or
// parts are saved to or loaded from those item handles. Changes reach the disk only when the
// library closes, which also ends its item handles. SetUp loads the shared fixture design, which
// supplies the symbols to write and the ids and names that loaded objects can collide with.
class Libraries : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    LoadFixture();
  }
  // Writes the fixture's symbols 1 (package DIP14) and 2 (schematic NAND2) to a new library.
  std::string WriteSymbolLibrary() {
    const std::string path = Path("symbols.lib");
    const int32_t lib = E_OpenLibrary(path.c_str(), KRN_LIBRARY_SYMBOLS, KRN_LIB_WRITE);
    EXPECT_NE(lib, 0) << DB_GetLastError();
    // Symbol 2 goes first on purpose: with the order reversed against the ids, the directory
    // checks can tell writing order from id order. The checks here are EXPECT because ASSERT
    // cannot be used in a function that returns a value.
    for (auto [id, name] : {std::pair{2, "NAND2"}, std::pair{1, "DIP14"}}) {
      const int32_t item = E_OpenLibToWrite(lib, name);
      EXPECT_NE(item, 0);
      EXPECT_EQ(S_SaveSymbol(id, item), 1);
      EXPECT_EQ(E_CloseLibWrite(item), 1);
    }
    EXPECT_FALSE(std::filesystem::exists(path)) << "written when the library closes";
    EXPECT_EQ(E_CloseLibrary(lib), 1) << DB_GetLastError();
    return path;
  }
};

TEST_F(Libraries, SymbolsWrittenAndReadBack) {
  const std::string path = WriteSymbolLibrary();
  const int32_t lib = E_OpenLibrary(path.c_str(), KRN_LIBRARY_SYMBOLS, KRN_LIB_READ);
  ASSERT_NE(lib, 0) << DB_GetLastError();
  EXPECT_STREQ(E_GetLibDirName(lib, 0), "NAND2") << "directory in the order written";
  EXPECT_STREQ(E_GetLibDirName(lib, 1), "DIP14");
  EXPECT_EQ(E_GetLibDirName(lib, 2), nullptr);
  EXPECT_EQ(E_GetLibDirName(lib, -1), nullptr);
  EXPECT_EQ(E_OpenLibToRead(lib, "MISSING"), 0);
  EXPECT_EQ(E_OpenLibToWrite(lib, "X"), 0) << "opened to read";

  // Temporary ids -1 (package) and -2 (schematic symbol), then permanent ones.
  const int32_t package = E_OpenLibToRead(lib, "DIP14  ");
  ASSERT_NE(package, 0);
  EXPECT_EQ(S_LoadSymbol(-1, package), -1);
  EXPECT_EQ(S_LoadSymbol(-1, package), 0) << "the id is taken";
  EXPECT_EQ(S_LoadSymbol(-2, E_OpenLibToRead(lib, "NAND2")), -2);
  EXPECT_EQ(O_GetStatus(S_Symbol(-1)) & 3, KRN_SYMBOL_PACKAGE);
  EXPECT_EQ(O_GetStatus(S_Symbol(-2)) & 3, KRN_SYMBOL_SCHEMATIC);
  EXPECT_STREQ(O_GetName(S_Symbol(-1)), "DIP14");
  EXPECT_EQ(OA_GetCount(S_SymbolEntryArray(-1)), 2);
  EXPECT_EQ(OA_GetCount(S_SymbolItemArray(-1)), 3);
  EXPECT_EQ(OM_GetCount(S_SymbolPadStackMap(-1)), 1);
  EXPECT_EQ(OA_GetCount(S_PadStackItemArray(OM_Object(S_SymbolPadStackMap(-1), 1))), 5);
  // Id 0 asks for a free permanent id. The fixture's symbols hold 1 and 2, so the two temporary
  // ones become 3 and 4.
  EXPECT_EQ(OM_ChangeId(DB_SymbMap(), -1, 0), 3);
  EXPECT_EQ(OM_ChangeId(DB_SymbMap(), -2, 0), 4);
  EXPECT_EQ(E_CloseLibrary(lib), 1);
  EXPECT_EQ(E_OpenLibToRead(lib, "DIP14"), 0) << "the handle ended with the library";
  // The package handle was valid until the library closed. It must not load anything now, although
  // the design is still open.
  EXPECT_EQ(S_LoadSymbol(0, package), 0) << "item handles end with their library";

  // The loaded copy saves exactly as the original (apart from its id).
  nlohmann::ordered_json saved = nlohmann::ordered_json::parse(Saved());
  auto symbols = saved["symbols"];
  auto original = symbols[0];
  auto copy = symbols[2];
  ASSERT_EQ(copy["id"], 3);
  // Only the id may differ, so it is set equal before the whole objects are compared. The name is
  // part of that comparison, so two symbols of a design may share one, unlike parts.
  copy["id"] = 1;
  EXPECT_EQ(copy, original);
}

TEST_F(Libraries, AnUpdateReplacesItemsInPlaceAndAppendsNewOnes) {
  const std::string path = WriteSymbolLibrary();
  // Opening an existing library to write keeps its items, so DIP14 is still there afterwards
  // without being saved again.
  const int32_t lib = E_OpenLibrary(path.c_str(), KRN_LIBRARY_SYMBOLS, KRN_LIB_WRITE);
  ASSERT_NE(lib, 0);
  // The item name and the symbol's own name are separate: this symbol is called "@BRDNOTES" but is
  // stored below as "NOTES".
  ASSERT_EQ(O_Rename(S_Symbol(-85), "@BRDNOTES"), 1);
  for (auto [id, name] : {std::pair{-202, "NAND2"}, std::pair{-85, "NOTES"}}) {
    const int32_t item = E_OpenLibToWrite(lib, name);
    ASSERT_EQ(S_SaveSymbol(id, item), 1);
    ASSERT_EQ(E_CloseLibWrite(item), 1);
  }
  const int32_t unused = E_OpenLibToWrite(lib, "NOTHING");
  EXPECT_EQ(E_CloseLibWrite(unused), 1) << "an item that received nothing is dropped";
  // The first close ended the handle, even though the item was dropped.
  EXPECT_EQ(E_CloseLibWrite(unused), 0);
  ASSERT_EQ(E_CloseLibrary(lib), 1);
  const int32_t again = E_OpenLibrary(path.c_str(), KRN_LIBRARY_SYMBOLS, KRN_LIB_READ);
  ASSERT_NE(again, 0);
  // NAND2 was replaced and keeps the first place, DIP14 was not touched, and the new item follows
  // them. "NOTHING" must not take up a place.
  EXPECT_STREQ(E_GetLibDirName(again, 0), "NAND2");
  EXPECT_STREQ(E_GetLibDirName(again, 1), "DIP14");
  EXPECT_STREQ(E_GetLibDirName(again, 2), "NOTES");
  EXPECT_EQ(E_GetLibDirName(again, 3), nullptr);
  // The loaded symbol gets id 3, the next one free after the fixture's 1 and 2.
  EXPECT_EQ(S_LoadSymbol(0, E_OpenLibToRead(again, "NAND2")), 3);
  EXPECT_EQ(OA_GetCount(S_SymbolItemArray(3)), 1) << "the replaced item holds the notes symbol";
}

TEST_F(Libraries, PartsLoadUnderTheirIdsWithTheDesignBit) {
  const std::string path = Path("parts.lib");
  // The library is written by hand as JSON, so the test also fixes the file's layout. The first
  // part carries a key that the reader does not know and must skip.
  nlohmann::ordered_json doc = {
      {"format", "QRT-LIBRARY"},
      {"version", 1},
      {"kind", "QartoDLL00"},
      {"items",
       {{{"name", "74HC00"},
         {"part",
          {{"name", "74HC00"},
           {"status", 16},
           {"prefix", "U"},
           {"packageText", "DIP14"},
           {"gates", {{{"name", "A"}, {"symbol", "NAND2"}, {"pins", {{1, "A"}, {2, "B"}, {3, "Y"}}}}}},
           {"supplyPins", {{14, "VCC"}}},
           {"unknownKey", "ignored"}}}},
        {{"name", "7400"},
         {"part",
          {{"name", "7400"},
           {"status", 0},
           {"prefix", "U"},
           {"packageText", "DIP14"},
           {"gates", nlohmann::ordered_json::array()},
           {"supplyPins", nlohmann::ordered_json::array()}}}}}}};
  WriteFile(path, doc.dump(1));
  const int32_t lib = E_OpenLibrary(path.c_str(), KRN_LIBRARY_PARTS, KRN_LIB_READ);
  ASSERT_NE(lib, 0) << DB_GetLastError();
  const int32_t item = E_OpenLibToRead(lib, "74HC00");
  EXPECT_EQ(D_LoadDevice(-1, item), 0) << "the fixture's temporary part holds -1";
  // Frees the temporary id. Until then the load is refused instead of replacing the part that
  // holds it.
  ASSERT_EQ(OM_Delete(DB_DeviceMap(), -1), 1);
  EXPECT_EQ(D_LoadDevice(-1, item), -1);
  // The file gives status 16, and loading adds bit 1, so 17.
  EXPECT_EQ(O_GetStatus(OM_Object(DB_DeviceMap(), -1)), 17) << "bit 1: the part belongs to the design";
  EXPECT_STREQ(O_GetName(OM_Object(DB_DeviceMap(), -1)), "74HC00");
  EXPECT_EQ(OM_ChangeId(DB_DeviceMap(), -1, 0), 2);
  // Parts must be unique by name within a design. The copy just moved to id 2 already has this
  // name, so even a request for a new id fails.
  EXPECT_EQ(D_LoadDevice(0, item), 0) << "a part of that name exists";
  EXPECT_EQ(D_LoadDevice(0, E_OpenLibToRead(lib, "7400")), 0) << "so does the fixture's 7400";
  EXPECT_EQ(S_LoadSymbol(0, item), 0) << "a part item is no symbol";
  EXPECT_EQ(E_OpenLibToWrite(lib, "X"), 0);
  EXPECT_EQ(E_CloseLibrary(lib), 1);
}

TEST_F(Libraries, WrongKindsAndMalformedFilesDoNotOpen) {
  const std::string symbols = WriteSymbolLibrary();
  struct Case {
    const char* what;
    std::string text;  // "" keeps the written symbol library
    const char* kind;
    int32_t mode;
    const char* error;
  };
  const std::string good = ReadFile(symbols);
  // Parses the good text afresh for each case, so one change does not carry over into the next.
  // Item 0 is NAND2 and item 1 is DIP14, in writing order; giving item 1 the name NAND2 therefore
  // makes a duplicate.
  auto edited = [&](auto change) {
    auto j = nlohmann::ordered_json::parse(good);
    change(j);
    return j.dump(1);
  };
  const Case cases[] = {
      {"a symbol library opened as parts", "", KRN_LIBRARY_PARTS, KRN_LIB_READ, "not of kind \"QartoDLL00\""},
      {"the same to write", "", KRN_LIBRARY_PARTS, KRN_LIB_WRITE, "not of kind"},
      {"an unknown kind", "", "QartoXLL00", KRN_LIB_READ, "Unknown library kind"},
      {"an unknown mode", "", KRN_LIBRARY_SYMBOLS, 3, "mode"},
      {"syntax error", "{\"format\": ", KRN_LIBRARY_SYMBOLS, KRN_LIB_READ, "line 1"},
      {"newer version", edited([](auto& j) { j["version"] = 2; }), KRN_LIBRARY_SYMBOLS, KRN_LIB_READ,
       "version 2"},
      {"a design file", ReadFile(FixturePath("every_kind.json")), KRN_LIBRARY_SYMBOLS, KRN_LIB_READ,
       "no library"},
      {"two items of one name", edited([](auto& j) { j["items"][1]["name"] = "NAND2"; }), KRN_LIBRARY_SYMBOLS,
       KRN_LIB_READ, "\"NAND2\" appears twice"},
      {"a malformed item", edited([](auto& j) { j["items"][1]["symbol"].erase("entries"); }),
       KRN_LIBRARY_SYMBOLS, KRN_LIB_READ, "/items/1/symbol: missing key \"entries\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = Path("case.lib");
    WriteFile(path, c.text.empty() ? good : c.text);
    EXPECT_EQ(E_OpenLibrary(path.c_str(), c.kind, c.mode), 0);
    // Looks for a fragment only, so the wording around it may change while the cause must still be
    // named.
    EXPECT_NE(std::string(DB_GetLastError()).find(c.error), std::string::npos) << DB_GetLastError();
    // A refused open must not alter the file, even in write mode.
    EXPECT_EQ(ReadFile(path), c.text.empty() ? good : c.text) << "the file is left alone";
  }
  // A missing file is an error only when reading; the write mode below starts an empty library
  // instead.
  EXPECT_EQ(E_OpenLibrary(Path("missing.lib").c_str(), KRN_LIBRARY_SYMBOLS, KRN_LIB_READ), 0);
  EXPECT_NE(std::string(DB_GetLastError()).find("missing.lib"), std::string::npos);
  const int32_t created = E_OpenLibrary(Path("new.lib").c_str(), KRN_LIBRARY_SYMBOLS, KRN_LIB_WRITE);
  EXPECT_NE(created, 0) << "a missing file starts an empty library to write";
  EXPECT_EQ(E_GetLibDirName(created, 0), nullptr);
  EXPECT_EQ(E_CloseLibrary(created), 1);
  EXPECT_FALSE(std::filesystem::exists(Path("new.lib"))) << "nothing written, nothing created";
}

TEST_F(Libraries, AFailedWriteLeavesTheOldFile) {
  const std::string path = WriteSymbolLibrary();
  const std::string old = ReadFile(path);
  const int32_t lib = E_OpenLibrary(path.c_str(), KRN_LIBRARY_SYMBOLS, KRN_LIB_WRITE);
  ASSERT_NE(lib, 0);
  const int32_t item = E_OpenLibToWrite(lib, "NEW");
  ASSERT_EQ(S_SaveSymbol(-202, item), 1);
  ASSERT_EQ(E_CloseLibWrite(item), 1);
  // Set only after the library was opened and the item filled, so the failure strikes the write
  // that E_CloseLibrary performs and not an earlier open.
  rt::testing::Fixture::FailFileOpen("symbols.lib", 75);
  EXPECT_EQ(E_CloseLibrary(lib), 0);
  EXPECT_NE(std::string(DB_GetLastError()).find("symbols.lib"), std::string::npos) << DB_GetLastError();
  // The old contents must be there in full, without the item "NEW": a failed write may not leave a
  // half-written library.
  EXPECT_EQ(ReadFile(path), old);
}

}  // namespace
