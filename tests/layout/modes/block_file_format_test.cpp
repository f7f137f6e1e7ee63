// The block file's text read whole before anything is made of it: the
// records up to the end record, texts with their commas, and the faults
// that refuse a file, each with its line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout/modes/block_file_format.h"

namespace {

using layed::BlockRecord;

// Five records are kept of the seven written: 123 is an unknown type, and the 600 after 999 is
// never reached.
TEST(BlockFileFormat, ReadsTheRecordsUpToTheEndAndSkipsEmptyLinesAndUnknownTypes) {
  const std::string text =
      "090, 1000, 2000\r\n\r\n600,#18,U3,LM358,none, 1, 0,-250, 300, 0,-150000, 550000\r\n\r\n"
      "123,anything\r\n\r\n800, 1, 0, 2, 0, 9525, 0, 0, 12700, 12700, 10, 20,A, B,C\r\n\r\n"
      "701, 8, 2, 20000, 0, 5, 6\r\n\r\n999\r\n600,#1,never read";
  std::vector<BlockRecord> records;
  layed::BlockFileFault fault;
  ASSERT_TRUE(layed::ParseBlockFile(text, records, fault)) << fault.line << ": " << fault.reason;
  ASSERT_EQ(records.size(), 5u);
  // The leading zero doesn't make the type octal: 090 reads as 90.
  EXPECT_EQ(records[0].type, 90);
  // Fields count from 1 with the type as the first, so V(3) is the record's second value.
  EXPECT_EQ(records[0].V(3), 2000);
  EXPECT_EQ(records[1].F(2), "#18");
  EXPECT_EQ(records[1].V(8), -250);
  // Empty lines count towards line numbers, though they give no record.
  EXPECT_EQ(records[1].line, 3);
  // Fields 13 on are the text, commas and all.
  EXPECT_EQ(records[2].F(13), "A, B,C");
  // A via without the trailing pad stack and layers reads as before.
  EXPECT_EQ(records[3].Count(), 7u);
  // The record has seven fields; a value asked for past the last one reads as 0.
  EXPECT_EQ(records[3].V(8), 0);
  // The end record is itself kept, as the last one.
  EXPECT_EQ(records[4].type, 999);
}

TEST(BlockFileFormat, RefusesABadFileNamingTheLine) {
  struct Case {
    const char* what;
    std::string text;
    int32_t line;
  };
  const Case cases[] = {
      {"a field not a number", "090, 10, 20\r\n\r\n500, 1x, 2\r\n\r\n999\r\n", 3},
      {"a value beyond 32 bits", "090, 10, 20\r\n\r\n701, 4, 2, 2147483648, 0, 1, 2\r\n999\r\n", 3},
      {"a point beyond the board", "500, 220000001, 0\r\n999\r\n", 1},
      {"a record short of its fields", "090, 10, 20\r\n600,#1,R1,none,RES\r\n999\r\n", 2},
      {"no end record", "090, 10, 20\r\n\r\n500, 1, 2\r\n\r\n", 5},
      {"a record type not a number", "090, 10, 20\r\nX,1\r\n999\r\n", 2},
      {"a text byte beyond 255", "800, 1, 0, 256, 0, 9525, 0, 0, 1, 1, 0, 0,T\r\n999\r\n", 1},
      {"a node of a component the file does not make",
       "600,#1,R1,RES,none, 1, 0, 0, 0, 0, 0, 0\r\n300,#3,VCC, 6\r\n301,#1, 1\r\n301,#9, 1\r\n999\r\n", 4},
      {"a component id twice",
       "600,#1,R1,RES,none, 1, 0, 0, 0, 0, 0, 0\r\n600,#1,R2,RES,none, 1, 0, 0, 0, 0, 0, 0\r\n999\r\n", 2},
      {"an arc at a trace's start",
       "700,#3,VCC\r\n701, 16, 10, 0, 10\r\n701, 5, 2, 20000, 0, 9, 0\r\n999\r\n", 2},
      {"an arc at a trace's end",
       "700,#3,VCC\r\n701, 5, 2, 20000, 0, 0, 0\r\n701, 16, 10, 0, 10\r\n700,#3,VCC\r\n999\r\n", 3},
      {"an arc whose radius disagrees with its centre",
       "700,#3,VCC\r\n701, 5, 2, 20000, 0, 0, 0\r\n701, 16, 100000, 0, 50000\r\n701, 5, 2, 20000, 0, 200000, "
       "0\r\n999\r\n",
       3},
  };
  for (const Case& c : cases) {
    std::vector<BlockRecord> records;
    layed::BlockFileFault fault;
    EXPECT_FALSE(layed::ParseBlockFile(c.text, records, fault)) << c.what;
    EXPECT_EQ(fault.line, c.line) << c.what << ": " << fault.reason;
    EXPECT_FALSE(fault.reason.empty()) << c.what;
    // Even when good records come before the fault none are handed back, so a caller can't build
    // part of a block.
    EXPECT_TRUE(records.empty()) << c.what;
  }
}

// The blank stands where a minus sign would, as in the \" 0,-250\" of a component record; ids
// carry no blank.
TEST(BlockFileFormat, NumbersCarryABlankUnlessNegative) {
  EXPECT_EQ(layed::BlockNumber(0), " 0");
  EXPECT_EQ(layed::BlockNumber(-5), "-5");
  EXPECT_EQ(layed::BlockNumber(2147483647), " 2147483647");
  EXPECT_EQ(layed::BlockId(42), "#42");
}

}  // namespace
