// Maps, walks and cursors, ids, handles, names and status matching.
#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/kernel/store/design_store.h"
#include "tests/platform/kernel/design_builders.h"
#include "tests/platform/kernel/kernel_fixture.h"

namespace {

// Drives the kernel's object maps and element arrays through their public calls, mostly on symbols
// because these accept explicit, automatic and negative ids. Objects are created under ids,
// reached through handles or cursor walks, and then renamed, masked, moved or deleted to see what
// follows along. Each test starts from a reset kernel with a new design, and some replace that
// design with a fixture or discard it midway. A cursor carries the position of a walk from one
// search call to the next, so the order of searches within a test matters.
class ObjectModel : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    ASSERT_TRUE(NewDesign());
  }
  // The map is asked for at each use, so the tests that reset or load midway do not hold on to an
  // old map handle.
  int32_t Symbols() { return DB_SymbMap(); }
};

// One walk over a map holding 5, 1, 3, -1, -2, acting on the map after a
// given member comes up.
struct WalkCase {
  const char* what;
  int32_t after;  // the member after which the action runs (0: none)
  std::function<void()> action;
  // The ids expected from the walk, in order, including what the action added or removed.
  std::vector<int32_t> visited;
};

TEST_F(ObjectModel, WalkOrderAndCursorsSurviveChangesDuringTheWalk) {
  const std::vector<WalkCase> cases = {
      {"plain walk", 0, [] {}, {1, 3, 5, -1, -2}},
      {"delete the current member", 3, [] { OM_Delete(DB_SymbMap(), 3); }, {1, 3, 5, -1, -2}},
      {"delete the next member", 3, [] { OM_Delete(DB_SymbMap(), 5); }, {1, 3, -1, -2}},
      {"delete a negative member ahead", 5, [] { OM_Delete(DB_SymbMap(), -1); }, {1, 3, 5, -2}},
      {"create a higher id", 3, [] { S_CreateSymbol(7, "NEW"); }, {1, 3, 5, 7, -1, -2}},
      {"create a lower id", 3, [] { S_CreateSymbol(2, "NEW"); }, {1, 3, 5, -1, -2}},
      {"create a negative id after the cursor", -1, [] { S_CreateSymbol(-3, "NEW"); }, {1, 3, 5, -1, -2, -3}},
  };
  for (const WalkCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The previous case changed the map, so each one starts again from a fresh kernel and the same
    // five symbols.
    KRN_ResetForTests();
    ASSERT_TRUE(NewDesign());
    for (int32_t id : {5, 1, 3, -1, -2}) ASSERT_EQ(S_CreateSymbol(id, "S"), id);
    std::vector<int32_t> visited;
    // The start cursor is 0, a place before the first member and not the id of a member.
    int32_t cursor = OM_GetFirst(Symbols());
    EXPECT_EQ(cursor, 0);
    // Value 0 under mask 0 accepts any status, so this visits the members whatever their kind. Id
    // 0 ends the loop.
    while (int32_t id = OM_SearchMask(Symbols(), cursor, 0, 0)) {
      visited.push_back(id);
      // The cursor is the id just returned, not a position in a list. That is why deleting member
      // 3 while standing on it still leads on to 5, and why a new 2 is already behind the walk
      // while a new 7 lies ahead. Negative ids come after the positive ones and run downwards, so
      // -3 follows -2.
      EXPECT_EQ(cursor, id);
      if (id == c.after) c.action();
    }
    EXPECT_EQ(visited, c.visited);
    EXPECT_EQ(cursor, KRN_END_CURSOR);
    // Searching on from the end finds nothing and keeps the end cursor.
    EXPECT_EQ(OM_SearchMask(Symbols(), cursor, 0, 0), 0);
    EXPECT_EQ(cursor, KRN_END_CURSOR);
  }
}

TEST_F(ObjectModel, EmptyMapsAndBadMapHandles) {
  int32_t cursor = OM_GetFirst(DB_ViaMap());
  EXPECT_EQ(cursor, 0);
  EXPECT_EQ(OM_SearchMask(DB_ViaMap(), cursor, 0, 0), 0);
  // A search that finds nothing also moves the cursor to the end, even on an empty map.
  EXPECT_EQ(cursor, KRN_END_CURSOR);
  // Bad handles are answered with 0 by each call; none of them raises an error the caller would
  // have to catch.
  for (int32_t bad : {0, 12345, -7, S_Symbol(1)}) {
    int32_t c = 0;
    EXPECT_EQ(OM_SearchMask(bad, c, 0, 0), 0);
    EXPECT_EQ(OM_GetCount(bad), 0);
    EXPECT_EQ(OM_Object(bad, 1), 0);
    EXPECT_EQ(OM_Delete(bad, 1), 0);
  }
  // With the design discarded, the map and the database itself have no handle left.
  ASSERT_EQ(DB_DiscardDataBase(), 1);
  EXPECT_EQ(DB_SymbMap(), 0);
  EXPECT_EQ(DB_DataBase(), 0);
}

TEST_F(ObjectModel, IdAllocation) {
  EXPECT_EQ(S_CreateSymbol(0, "A"), 1);
  EXPECT_EQ(S_CreateSymbol(3, "B"), 3);
  EXPECT_EQ(S_CreateSymbol(0, "C"), 2) << "the lowest free id";
  EXPECT_EQ(S_CreateSymbol(0, "D"), 4);
  // An explicit id is a demand: when it is taken the call fails and does not fall back to a free
  // one.
  EXPECT_EQ(S_CreateSymbol(3, "E"), 0) << "an explicit id that is taken";
  EXPECT_EQ(S_CreateSymbol(-85, "&HRF_DSP&"), -85) << "symbols accept negative ids";
  EXPECT_EQ(OM_Delete(Symbols(), 2), 1);
  EXPECT_EQ(S_CreateSymbol(0, "F"), 2) << "a deleted id is handed out again";
  // Left are 1, 2, 3, 4 and -85.
  EXPECT_EQ(OM_GetCount(Symbols()), 5);
}

TEST_F(ObjectModel, FarApartIdsKeepWalkOrderAndAllocation) {
  // Large ids next to small ones, then enough small ones that the large
  // ones come within the ids held densely.
  for (int32_t id : {2000000000, 300, 5, 299, -1, 1}) ASSERT_EQ(S_CreateSymbol(id, "S"), id);
  // Collects the ids of a full walk, so the order can be compared before and after the gaps are
  // filled.
  auto walk = [&] {
    std::vector<int32_t> ids;
    int32_t cursor = 0;
    while (int32_t id = OM_SearchMask(Symbols(), cursor, 0, 0)) ids.push_back(id);
    return ids;
  };
  EXPECT_EQ(walk(), (std::vector<int32_t>{1, 5, 299, 300, 2000000000, -1}));
  EXPECT_EQ(S_CreateSymbol(0, "S"), 2);
  // Fills 6 to 298 and leaves 3 and 4 as the only gaps below 299, which the next two automatic ids
  // must take.
  for (int32_t id = 6; id <= 298; ++id) ASSERT_EQ(S_CreateSymbol(id, "S"), id);
  EXPECT_EQ(S_CreateSymbol(0, "S"), 3);
  EXPECT_EQ(S_CreateSymbol(0, "S"), 4);
  EXPECT_EQ(S_CreateSymbol(0, "S"), 301) << "past the ids in use";
  // Ids 1 to 301, plus 2000000000 and -1.
  EXPECT_EQ(OM_GetCount(Symbols()), 303);
  const std::vector<int32_t> ids = walk();
  ASSERT_EQ(ids.size(), 303u);
  // The last element is left out because -1 ends the walk and would break the ascending order.
  EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end() - 1));
  EXPECT_EQ(ids[ids.size() - 2], 2000000000);
  EXPECT_EQ(ids.back(), -1);
  EXPECT_NE(S_Symbol(2000000000), 0);
  ASSERT_EQ(OM_Delete(Symbols(), 300), 1);
  ASSERT_EQ(OM_Delete(Symbols(), 2000000000), 1);
  EXPECT_EQ(S_CreateSymbol(0, "S"), 300);
  // A cursor may be set by hand to any id. From 299 the walk meets the refilled 300, then 301, and
  // goes straight to -1 because 2000000000 was deleted.
  int32_t cursor = 299;
  EXPECT_EQ(OM_SearchMask(Symbols(), cursor, 0, 0), 300);
  EXPECT_EQ(OM_SearchMask(Symbols(), cursor, 0, 0), 301);
  EXPECT_EQ(OM_SearchMask(Symbols(), cursor, 0, 0), -1);
}

TEST_F(ObjectModel, IdChangesAndTheNegativeIdsEachMapAllows) {
  LoadFixture();
  const int32_t traces = DB_TraceMap();
  EXPECT_EQ(OM_ChangeId(traces, 1, -2), 0) << "-1 is the only negative trace id";
  EXPECT_EQ(OM_ChangeId(traces, 1, -1), 0) << "the outline exists already";
  const int32_t outline = OM_Object(traces, -1);
  // Deleting the outline frees -1, so the same change of id that was refused above now succeeds
  // and returns the new id.
  EXPECT_EQ(OM_Delete(traces, -1), 1);
  EXPECT_EQ(OM_ChangeId(traces, 1, -1), -1);
  EXPECT_EQ(OM_Object(traces, 1), 0);
  // The id now names the former trace 1, which has a handle of its own; the old outline's handle
  // does not pass to it.
  EXPECT_NE(OM_Object(traces, -1), outline);

  // Symbol ids: references of components and gates follow.
  const int32_t handle = S_Symbol(1);
  EXPECT_EQ(OM_ChangeId(Symbols(), 1, 0), 3) << "0 takes the lowest free id";
  EXPECT_EQ(S_Symbol(3), handle) << "the object keeps its handle";
  EXPECT_EQ(OM_ChangeId(Symbols(), 2, 3), 0) << "a taken id";
  EXPECT_EQ(OM_ChangeId(DB_NetMap(), 1, 9), 0) << "nets do not change ids";
  // The saved text shows whether references to symbol 1 were rewritten to 3. The comma in the
  // second search keeps it from matching a longer number such as 12.
  const std::string saved = Saved();
  EXPECT_NE(saved.find("\"package\": 3"), std::string::npos);
  EXPECT_EQ(saved.find("\"package\": 1,"), std::string::npos);
}

TEST_F(ObjectModel, DeleteAllTakesEveryMemberButTheCurrentHierarchyAndPage) {
  LoadFixture();
  for (int32_t map :
       {DB_TraceMap(), DB_SymbMap(), DB_FileMap(), DB_NetMap(), DB_HierarchyMap(), DB_PageMap()}) {
    // The call reports success even for the hierarchy and page maps, where one member stays.
    EXPECT_EQ(OM_DeleteAll(map), 1);
  }
  EXPECT_EQ(OM_GetCount(DB_TraceMap()), 0) << "the outline too";
  EXPECT_EQ(OM_GetCount(DB_SymbMap()), 0) << "negative members too";
  EXPECT_EQ(OM_GetCount(DB_NetMap()), 0);
  EXPECT_EQ(OM_GetCount(DB_HierarchyMap()), 1);
  // The count alone would not tell which member survived; this checks that it is the current one.
  EXPECT_NE(OM_Object(DB_HierarchyMap(), DB_CurHier()), 0);
  EXPECT_EQ(OM_GetCount(DB_PageMap()), 1);
  EXPECT_NE(DB_Page(DB_CurPage()), 0);
  // A bus loses the members whose nets went.
  EXPECT_NE(Saved().find("\"members\": []"), std::string::npos);
  EXPECT_EQ(OM_DeleteAll(0), 0);
}

TEST_F(ObjectModel, HandlesGoStaleWithTheirObjects) {
  ASSERT_EQ(S_CreateSymbol(3, "S"), 3);
  const int32_t h = S_Symbol(3);
  ASSERT_NE(h, 0);
  EXPECT_EQ(S_Symbol(3), h) << "asking twice gives the same handle";
  EXPECT_NE(h, 3) << "handles are no ids";
  ASSERT_EQ(O_Mask(h, 0x100, 0x100), 1);
  // A new symbol has status 2, and setting bit 0x100 makes 0x102.
  EXPECT_EQ(O_GetStatus(h), 0x102);
  ASSERT_EQ(OM_Delete(Symbols(), 3), 1);
  EXPECT_EQ(S_Symbol(3), 0);
  // A stale handle reads as status 0 and an empty name, and writes through it return 0.
  EXPECT_EQ(O_GetStatus(h), 0);
  EXPECT_EQ(O_Mask(h, 1, 1), 0);
  EXPECT_STREQ(O_GetName(h), "");
  EXPECT_EQ(O_Rename(h, "X"), 0);
  // The same id and name are used again, so a difference in the handle can come only from the
  // object being a new one.
  ASSERT_EQ(S_CreateSymbol(3, "S"), 3);
  EXPECT_NE(S_Symbol(3), h) << "a handle is never reused";

  // Items: a deleted element's handle is stale, the others keep theirs.
  const int32_t array = S_SymbolItemArray(3);
  // The last argument is the status, 1 and 2 here, which later tells the two items apart.
  const int32_t a = I_MakeCircle(0, 0, 10, 1, 96, 0, 1);
  const int32_t b = I_MakeCircle(0, 0, 20, 1, 96, 0, 2);
  ASSERT_EQ(OA_Add(array, a), 1);
  ASSERT_EQ(OA_Add(array, b), 2);
  EXPECT_EQ(OA_Add(array, a), 0) << "an item already owned";
  ASSERT_EQ(OA_Delete(array, 1), 1);
  EXPECT_EQ(O_GetStatus(a), 0);
  // Elements are addressed by position: with the first one gone, b moves from 2 to 1 but keeps its
  // handle.
  EXPECT_EQ(OA_Object(array, 1), b);
  EXPECT_EQ(O_GetStatus(b), 2);

  // A load gives every object a new handle.
  const int32_t before = S_Symbol(3);
  LoadFixture();
  EXPECT_EQ(O_GetStatus(before), 0);
  EXPECT_EQ(O_GetStatus(b), 0);
}

TEST_F(ObjectModel, NamesTrailingBlanksCaseAndPrefixes) {
  ASSERT_EQ(S_CreateSymbol(1, "DIP14   "), 1);
  ASSERT_EQ(S_CreateSymbol(2, "  SO8"), 2);
  ASSERT_EQ(S_CreateSymbol(3, "DIP8"), 3);
  // Shares its name with symbol 1 after trimming, since symbol names need not be unique.
  ASSERT_EQ(S_CreateSymbol(-1, "DIP14"), -1);
  EXPECT_STREQ(O_GetName(S_Symbol(1)), "DIP14") << "trailing blanks are not stored";
  EXPECT_STREQ(O_GetName(S_Symbol(2)), "  SO8") << "leading blanks are kept";

  struct Case {
    const char* name;
    int32_t found;
  };
  // Trailing blanks are dropped from the searched name as well. Leading blanks, case and length
  // still count, so "SO8" does not find "  SO8" and "DIP1" does not find "DIP14".
  for (const Case& c : {Case{"DIP14", 1}, Case{"DIP14          ", 1}, Case{"dip14", 0}, Case{"SO8", 0},
                        Case{"  SO8 ", 2}, Case{"DIP1", 0}, Case{"", 0}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(OM_FindName(Symbols(), c.name), c.found);
  }
  // Every member of a name in walk order, the negative one last.
  int32_t cursor = 0;
  // Each call continues from the cursor the previous one left, so repeating the same search steps
  // through the namesakes.
  EXPECT_EQ(OM_SearchName(Symbols(), cursor, "DIP14"), 1);
  EXPECT_EQ(OM_SearchName(Symbols(), cursor, "DIP14"), -1);
  EXPECT_EQ(OM_SearchName(Symbols(), cursor, "DIP14"), 0);
  // Prefixes compare byte-exactly against the start of the stored name.
  std::vector<int32_t> found;
  cursor = 0;
  while (int32_t id = OM_SearchNamePrefix(Symbols(), cursor, "DIP")) found.push_back(id);
  EXPECT_EQ(found, (std::vector<int32_t>{1, 3, -1}));
  cursor = 0;
  EXPECT_EQ(OM_SearchNamePrefix(Symbols(), cursor, "dip"), 0);
  // Names are cut to 255 bytes.
  const std::string longName(300, 'N');
  ASSERT_EQ(S_CreateSymbol(9, longName.c_str()), 9);
  EXPECT_EQ(std::strlen(O_GetName(S_Symbol(9))), 255u);
}

TEST_F(ObjectModel, SearchByNameAndKind) {
  ASSERT_EQ(S_CreateSymbol(1, "R"), 1);
  ASSERT_EQ(S_CreateSymbol(2, "R"), 2);
  // Replaces the two low bits: status 2 becomes 1, while symbol 1 keeps its 2.
  ASSERT_EQ(O_Mask(S_Symbol(2), 1, 3), 1);  // a schematic symbol
  int32_t cursor = 0;
  // Symbol 1 has the right name but 2 & 3 is 2 and not 1, so the search passes over it.
  EXPECT_EQ(OM_SearchNameMask(Symbols(), cursor, "R", 1, 3), 2);
  cursor = 0;
  EXPECT_EQ(OM_SearchNameMask(Symbols(), cursor, "R ", 2, 2), 1);
  // Goes on from symbol 1; symbol 2 has the name, but its status 1 has no bit in mask 2.
  EXPECT_EQ(OM_SearchNameMask(Symbols(), cursor, "R", 2, 2), 0);
}

TEST_F(ObjectModel, UniqueNamesRefuseRenamesAndLoads) {
  LoadFixture();
  const int32_t page2 = DB_Page(2);
  // Trailing blanks are removed before the comparison, so this collides with the existing
  // "MAINPAGE".
  EXPECT_EQ(O_Rename(page2, "MAINPAGE  "), 0) << "pages are unique by name";
  EXPECT_STREQ(O_GetName(page2), "PAGE2");
  EXPECT_EQ(O_Rename(page2, "PAGE3"), 1);
  // Lookup by name follows the rename at once, and the old name finds nothing.
  EXPECT_EQ(OM_FindName(DB_PageMap(), "PAGE3"), 2);
  EXPECT_EQ(OM_FindName(DB_PageMap(), "PAGE2"), 0);
  EXPECT_EQ(O_Rename(page2, "PAGE3"), 1) << "its own name is no conflict";
  const int32_t hier2 = OM_Object(DB_HierarchyMap(), 2);
  EXPECT_EQ(O_Rename(hier2, "MAINHIER"), 0);
  EXPECT_EQ(O_Rename(OM_Object(DB_NetMap(), 2), "GND"), 0) << "nets are unique by name";
  EXPECT_EQ(O_Rename(S_Symbol(2), "DIP14"), 1) << "symbols are not";
  // The current hierarchy and page stay.
  EXPECT_EQ(OM_Delete(DB_PageMap(), 1), 0);
  EXPECT_EQ(OM_Delete(DB_HierarchyMap(), 1), 0);
  EXPECT_EQ(OM_Delete(DB_PageMap(), 2), 1);
}

TEST_F(ObjectModel, NextFreeNumberedName) {
  const int32_t files = DB_FileMap();
  // "@PEN 2" has a blank before the digit and so does not occupy number 2 of the prefix "@PEN";
  // the bare "1" and "2" occupy numbers of the empty prefix.
  for (const char* name : {"@PEN1", "@PEN3", "@PEN 2", "1", "2"}) ASSERT_NE(F_CreateFile(0, name), 0);
  struct Case {
    const char* prefix;
    int32_t n;
    const char* name;
  };
  // The gap between "@PEN1" and "@PEN3" gives 2, not one past the highest. Trailing blanks of the
  // prefix are dropped before the number is appended.
  for (const Case& c : {Case{"@PEN", 2, "@PEN2"}, Case{"@PEN    ", 2, "@PEN2"}, Case{"@PEN ", 2, "@PEN2"},
                        Case{"", 3, "3"}, Case{"X", 1, "X1"}}) {
    SCOPED_TRACE(c.prefix);
    char buffer[KRN_NAME_BUFFER] = "untouched";
    EXPECT_EQ(OM_FindNextFreeNumSuffix(files, c.prefix, buffer), c.n);
    EXPECT_STREQ(buffer, c.name);
  }
  char buffer[KRN_NAME_BUFFER] = "untouched";
  // A prefix that is too long returns 0 and leaves the caller's buffer as it was.
  const std::string tooLong(241, 'P');
  EXPECT_EQ(OM_FindNextFreeNumSuffix(files, tooLong.c_str(), buffer), 0);
  EXPECT_STREQ(buffer, "untouched");
}

// The three status-matching rules.
TEST_F(ObjectModel, StatusMatchingRules) {
  // ValueUnderMask wants (word & mask) == value. AllBits wants each mask bit set in the word,
  // except that mask -1 accepts any word. AnyBitPerGroup splits the mask into the record kind bits
  // and the rest, and wants one common bit in each part that the mask uses: word 4 under mask 2 |
  // 4 | 64 meets the kind part but lacks 64, so it fails.
  enum Rule { ValueUnderMask, AllBits, AnyBitPerGroup };
  struct Case {
    Rule rule;
    int32_t word, mask, value;
    bool match;
  };
  const Case cases[] = {
      {ValueUnderMask, 0x101, 0x100, 0x100, true},
      {ValueUnderMask, 0x101, 0x101, 0x100, false},
      {ValueUnderMask, 0x7, 0, 0, true},
      {ValueUnderMask, 0x2, 0x3, 0x1, false},
      {AllBits, 72, 72, 0, true},
      {AllBits, 8, 72, 0, false},
      {AllBits, 64 | 8 | 16, 88, 0, true},
      {AllBits, 0, -1, 0, true},
      {AllBits, 0, 0, 0, true},
      {AllBits, 5, 4, 0, true},
      {AnyBitPerGroup, 4 | 64, 2 | 4 | 64, 0, true},
      {AnyBitPerGroup, 4, 2 | 4 | 64, 0, false},
      {AnyBitPerGroup, 8 | 1024, 14, 0, true},
      {AnyBitPerGroup, 0x11, 0x10, 0, true},
      {AnyBitPerGroup, 0x100, 0x100, 0, true},
      {AnyBitPerGroup, 2 | 0x100, 8 | 0x100, 0, false},
  };
  const int32_t array = S_SymbolItemArray(S_CreateSymbol(0, "S"));
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "rule " << c.rule << " word " << c.word << " mask " << c.mask);
    switch (c.rule) {
      case ValueUnderMask: {
        const int32_t s = 50;
        ASSERT_EQ(S_CreateSymbol(s, "M"), s);
        // Mask -1 replaces the whole status, so the default status of a new symbol does not
        // disturb the case.
        O_Mask(S_Symbol(s), c.word, -1);
        // Starting at 49 makes symbol 50 the next candidate and skips the symbol that owns the
        // item array.
        int32_t cursor = 49;
        EXPECT_EQ(OM_SearchMask(Symbols(), cursor, c.value, c.mask) == s, c.match);
        OM_Delete(Symbols(), s);
        break;
      }
      case AllBits: {
        ASSERT_EQ(OA_Add(array, I_MakeCircle(0, 0, 1, 1, 96, 0, c.word)), 1);
        EXPECT_EQ(OA_SearchMask(array, 1, c.mask) == 1, c.match);
        // Empties the array again, so that the next item is also element 1.
        OA_Delete(array, 1);
        break;
      }
      case AnyBitPerGroup:
        // This rule is tested on the kernel's matching function directly, without building a
        // record.
        EXPECT_EQ(krn::MatchAnyPerGroup(c.word, c.mask, KRN_REC_KIND_MASK), c.match);
        break;
    }
  }
}

TEST_F(ObjectModel, MaskSettingRule) {
  const int32_t h = S_Symbol(S_CreateSymbol(0, "S"));  // status 2
  struct Case {
    int32_t value, mask, result;
  };
  // The new status is (old & ~mask) | (value & mask), and each case starts from the result of the
  // one before: 2 becomes 0x102, clearing bit 2 leaves 0x100, and mask 0 changes nothing whatever
  // the value.
  for (const Case& c : {Case{0x100, 0x100, 0x102}, Case{0, 0x2, 0x100}, Case{0x55, 0, 0x100},
                        Case{0x12345678, -1, 0x12345678}, Case{0, -1, 0}}) {
    ASSERT_EQ(O_Mask(h, c.value, c.mask), 1);
    EXPECT_EQ(O_GetStatus(h), c.result);
  }
  // OM_MaskAll reaches negative members too.
  ASSERT_EQ(S_CreateSymbol(-1, "T"), -1);
  ASSERT_EQ(OM_MaskAll(Symbols(), 0x400, 0x400), 1);
  EXPECT_EQ(O_GetStatus(S_Symbol(-1)), 0x402);
}

TEST_F(ObjectModel, ItemArraysAndLinks) {
  const int32_t array = S_SymbolItemArray(S_CreateSymbol(0, "S"));
  ItemRecord line = MakeItemRecord(KRN_ITEM_LINE, 0, 0, 96, 0, 1000, 0);
  line.status = 8;
  line.link = 3;
  line.gap = 250;
  const int32_t item = I_MakeItem(line);
  ASSERT_NE(item, 0);
  ASSERT_EQ(OA_Add(array, item), 1);
  ASSERT_EQ(OA_Add(array, I_MakeCircle(0, 0, 5, 1, 96, 0, 8)), 2);
  // The arguments after the array are the element to start from, the status bits and the link.
  // Starting at 2 misses the line, and link 0 finds the circle, which was made without one.
  EXPECT_EQ(IA_SearchMaskLink(array, 1, 8, 3), 1) << "made items keep their link";
  EXPECT_EQ(IA_SearchMaskLink(array, 2, 8, 3), 0);
  EXPECT_EQ(IA_SearchMaskLink(array, 1, 8, 0), 2);
  // Link 3 is in use, yet the answer is the lowest free number and not 4.
  EXPECT_EQ(IA_FindFreeLink(array), 1);
  line.link = 1;
  ASSERT_EQ(OA_Add(array, I_MakeItem(line)), 3);
  // With 1 and 3 taken, 2 is the next free link.
  EXPECT_EQ(IA_FindFreeLink(array), 2);
  line.kind = KRN_ITEM_TEXT;
  EXPECT_EQ(I_MakeItem(line), 0) << "texts are made with I_MakeText";
  EXPECT_EQ(OA_Add(DB_LayerArray(), I_MakeCircle(0, 0, 5, 1, 96, 0, 8)), 0) << "not an item array";
  // Positions run from 1 to the count, here 3, so 0 and 4 both lie outside and give 0.
  EXPECT_EQ(OA_Object(array, 0), 0);
  EXPECT_EQ(OA_Object(array, 4), 0);
  EXPECT_EQ(OA_Delete(array, 4), 0);
  // Layers are elements of the layer array, 1-based.
  EXPECT_EQ(OA_GetCount(DB_LayerArray()), 32);
  EXPECT_STREQ(O_GetName(OA_Object(DB_LayerArray(), 3)), "Component Side");
  EXPECT_EQ(O_GetStatus(OA_Object(DB_LayerArray(), 3)), KRN_LAYER_TYPE_COPPER);
  EXPECT_STREQ(O_GetName(OA_Object(DB_LayerArray(), 4)), "Inner 1");
  EXPECT_STREQ(O_GetName(OA_Object(DB_LayerArray(), 32)), "Bottom Silk");
}

TEST_F(ObjectModel, PadStacksFiledIntoMaps) {
  const int32_t map = DB_PadStackMap();
  // A pad stack is made without an id and belongs to no map until OM_Add files it; its hole can
  // already be set before that.
  const int32_t a = S_MakePadStack();
  ASSERT_NE(a, 0);
  ASSERT_EQ(S_ChangePadStackHole(a, 8000, 2), 1);
  EXPECT_EQ(OM_Add(map, a, 3), 3);
  EXPECT_EQ(OM_Object(map, 3), a) << "the pad stack keeps its handle";
  EXPECT_EQ(OM_Add(map, a, 4), 0) << "filed already";
  const int32_t b = S_MakePadStack();
  // Unlike creating a symbol under a taken id, filing does not fail here, so callers must use the
  // returned number and not the one they asked for.
  EXPECT_EQ(OM_Add(map, b, 3), 1) << "a taken number gives the lowest free one";
  EXPECT_EQ(OM_Add(DB_SymbMap(), S_MakePadStack(), 1), 0) << "no pad-stack map";
  PadStackRecord r;
  ASSERT_EQ(S_ReadPadStack(a, r), 1);
  EXPECT_EQ(r.holeDiameter, 8000);
  EXPECT_EQ(r.holeCategory, 2);
  // A package's own pad stacks.
  const int32_t package = S_CreateSymbol(0, "PKG");
  // Each package numbers its own pad stacks, so the first one filed here gets 1 although the
  // design's map already has a 1.
  const int32_t own = S_SymbolPadStackMap(package);
  EXPECT_EQ(OM_Add(own, S_MakePadStack(), 0), 1);
  EXPECT_EQ(OM_GetCount(own), 1);
  EXPECT_EQ(OA_Add(S_PadStackItemArray(OM_Object(own, 1)), I_MakeCircle(0, 0, 5, 0, 98, 16, 1)), 1);
}

}  // namespace
