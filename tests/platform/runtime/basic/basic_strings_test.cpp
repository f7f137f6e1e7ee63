// String functions, fixed-length strings, arrays with bounds.
#include <functional>

#include <gtest/gtest.h>

#include "platform/runtime/basic/basic.h"
#include "tests/platform/runtime/basic_test_support.h"

namespace {

using basic_test::ErrorOf;
TEST(BasicStrings, BoundariesOfLeftRightMid) {
  struct Row {
    std::string got;
    const char* expected;
  };
  // Positions count from 1. A count that is too large is cut to the text, and a start after the
  // end gives an empty string. A start of 0 or a negative count is an error instead, as checked
  // below.
  const Row rows[] = {
      {rt::Left("abc", 5), "abc"},  {rt::Left("abc", 0), ""},         {rt::Right("abc", 2), "bc"},
      {rt::Right("abc", 9), "abc"}, {rt::Mid("abc", 2), "bc"},        {rt::Mid("abc", 4), ""},
      {rt::Mid("abc", 9, 2), ""},   {rt::Mid("abcdef", 2, 3), "bcd"}, {rt::Mid("abc", 3, 9), "c"},
      {rt::Mid("abc", 1, 0), ""},
  };
  for (const Row& r : rows) EXPECT_EQ(r.got, r.expected);

  EXPECT_EQ(ErrorOf([] { rt::Left("abc", -1); }), 5);
  EXPECT_EQ(ErrorOf([] { rt::Right("abc", -1); }), 5);
  EXPECT_EQ(ErrorOf([] { rt::Mid("abc", 0); }), 5);
  EXPECT_EQ(ErrorOf([] { rt::Mid("abc", 1, -1); }), 5);
}

TEST(BasicStrings, MidStatementNeverChangesTheLength) {
  struct Row {
    const char* s;
    int32_t start;
    int32_t n;
    const char* text;
    const char* expected;
  };
  // The number of characters replaced is the smallest of the count, the length of the new text and
  // the room left. From position 5 of "abcdef" two places remain, so "XYZ" with a count of 9
  // writes just "XY".
  const Row rows[] = {
      {"abcdef", 2, 3, "XYZW", "aXYZef"},
      {"abcdef", 5, 9, "XYZ", "abcdXY"},
      {"abcdef", 1, 1, "XYZ", "Xbcdef"},
      {"abcdef", 3, 9, "", "abcdef"},
  };
  for (const Row& r : rows) {
    std::string s = r.s;
    rt::MidAssign(s, r.start, r.n, r.text);
    EXPECT_EQ(s, r.expected);
  }
  std::string s = "abc";
  rt::MidAssign(s, 2, "ZZZZ");
  EXPECT_EQ(s, "aZZ");
  // The text has three characters here, so position 4 raises an error, although Mid would return
  // an empty string for it.
  EXPECT_EQ(ErrorOf([&] { rt::MidAssign(s, 4, 1, "x"); }), 5);
  EXPECT_EQ(ErrorOf([&] { rt::MidAssign(s, 0, 1, "x"); }), 5);
}

TEST(BasicStrings, Searching) {
  struct Row {
    int32_t got;
    int32_t expected;
  };
  // Results are positions from the start of the whole text, also when the search begins later or
  // runs backwards: InStr(4, "abcabc", "c") is 6. An empty search text is found at the start
  // position as long as that lies inside the text, so 3 gives 3 and 4 gives 0.
  const Row rows[] = {
      {rt::InStr("abcabc", "c"), 3},     {rt::InStr(4, "abcabc", "c"), 6}, {rt::InStr(7, "abcabc", "c"), 0},
      {rt::InStr("abc", ""), 1},         {rt::InStr(3, "abc", ""), 3},     {rt::InStr(4, "abc", ""), 0},
      {rt::InStr("abc", "C"), 0},        {rt::InStr("", "a"), 0},          {rt::InStr("abc", "abcd"), 0},
      {rt::InStrRev("abcabc", "bc"), 5}, {rt::InStrRev("abc", "x"), 0},    {rt::InStrRev("abc", ""), 3},
  };
  for (size_t i = 0; i < std::size(rows); ++i) EXPECT_EQ(rows[i].got, rows[i].expected) << "row " << i;
  EXPECT_EQ(ErrorOf([] { rt::InStr(0, "abc", "a"); }), 5);
}

TEST(BasicStrings, TrimRemovesBlanksOnly) {
  // The tab stops the trimming, so the blank before it stays too.
  EXPECT_EQ(rt::Trim("  a b \t "), "a b \t");
  EXPECT_EQ(rt::LTrim("\t a "), "\t a ");
  EXPECT_EQ(rt::RTrim("  a  "), "  a");
  EXPECT_EQ(rt::Trim("    "), "");
}

TEST(BasicStrings, Windows1252CaseMapping) {
  // a-z, the accented letters, the divide sign that is not a letter, s/oe/z
  // caron and y diaeresis whose capitals lie below 0xA0, sharp s unchanged.
  const std::string lower =
      "az\xE0\xE9\xFE\xF7\x9A\x9C\x9E\xFF\xDF"
      "1!";
  const std::string upper =
      "AZ\xC0\xC9\xDE\xF7\x8A\x8C\x8E\x9F\xDF"
      "1!";
  EXPECT_EQ(rt::UCase(lower), upper);
  EXPECT_EQ(rt::LCase(upper), lower);
  // The multiplication sign lies among the capitals but has no small letter; adding the usual 0x20
  // would turn it into the divide sign.
  EXPECT_EQ(rt::UCase("\xD7"), "\xD7");
  EXPECT_EQ(rt::LCase("\xD7"), "\xD7");
}

TEST(BasicStrings, CharactersAndRepeats) {
  EXPECT_EQ(rt::Chr(176), rt::kDegree);
  EXPECT_EQ(rt::Chr(34), "\"");
  // The length is given explicitly, because a literal holding just a zero byte would make an empty
  // string.
  EXPECT_EQ(rt::Chr(0), std::string(1, '\0'));
  // The byte counts as unsigned, so 0xB0 is 176 and not -80.
  EXPECT_EQ(rt::Asc("\xB0x"), 176);
  EXPECT_EQ(ErrorOf([] { rt::Chr(256); }), 5);
  EXPECT_EQ(ErrorOf([] { rt::Chr(-1); }), 5);
  EXPECT_EQ(ErrorOf([] { rt::Asc(""); }), 5);
  EXPECT_EQ(rt::Space(3), "   ");
  EXPECT_EQ(rt::String(3, '*'), "***");
  EXPECT_EQ(rt::String(2, "xy"), "xx");
  EXPECT_EQ(ErrorOf([] { rt::Space(-1); }), 5);
  EXPECT_EQ(rt::Replace("a.b.c", ".", ","), "a,b,c");
  // Matches are taken from the left and do not overlap: the first two letters become "b" and the
  // third remains.
  EXPECT_EQ(rt::Replace("aaa", "aa", "b"), "ba");
  EXPECT_EQ(rt::Replace("abc", "", "x"), "abc");
  EXPECT_EQ(rt::Hex(255), "FF");
  EXPECT_EQ(rt::Hex(0), "0");
  EXPECT_EQ(rt::Hex(-1), "FFFFFFFF");
  EXPECT_EQ(rt::Hex(-2147483647 - 1), "80000000");
}

TEST(BasicStrings, NamesAndPatternsIgnoreCase) {
  EXPECT_TRUE(rt::StrEqualNoCase("LayFSI.men", "LAYFSI.MEN"));
  EXPECT_FALSE(rt::StrEqualNoCase("a", "ab"));
  EXPECT_FALSE(rt::StrEqualNoCase("\xE0", "\xC0"));  // ASCII folding only
  struct Row {
    const char* name;
    const char* pattern;
    bool match;
  };
  // These are file masks: a semicolon separates alternatives, ? needs exactly one character, and
  // *.* also matches a name without a dot.
  const Row rows[] = {
      {"board.GBR", "*.gbr", true},
      {"board.gbr", "*.drl", false},
      {"a.b.c", "*.c", true},
      {"ab", "a?", true},
      {"a", "a?", false},
      {"noext", "*.*", true},
      {"x.ELB", "*.txt;*.elb", true},
      {"x.elb", "*.txt;*.doc", false},
      {"abc", "a*c*", true},
      {"abcd", "a*c", false},
      {"", "*", true},
      {"FILE1.TXT", "file?.txt", true},
  };
  for (const Row& r : rows) EXPECT_EQ(rt::Like(r.name, r.pattern), r.match) << r.name << " " << r.pattern;
}

TEST(BasicStrings, Utf8RoundTrip) {
  EXPECT_EQ(rt::FromUtf8("25\xC2\xB0 \xC3\xA4\xE2\x82\xAC"), "25\xB0 \xE4\x80");
  EXPECT_EQ(rt::ToUtf8("25\xB0 \xE4\x80"), "25\xC2\xB0 \xC3\xA4\xE2\x82\xAC");
  EXPECT_EQ(rt::FromUtf8("\xE4\xB8\xAD"), "?");  // outside Windows-1252
  EXPECT_EQ(rt::FromUtf8("a\xC3"), "a?");        // cut sequence
  // 0xFF cannot begin a UTF-8 sequence, so it alone is replaced and the following letter survives.
  EXPECT_EQ(rt::FromUtf8("\xFF"
                         "b"),
            "?b");
}

TEST(BasicFixedStrings, TruncateAndPad) {
  rt::FixedStr<5> f;
  EXPECT_EQ(f.str(), "     ");
  f = "abcdefg";
  EXPECT_EQ(f.str(), "abcde");
  f = "ab";
  EXPECT_EQ(std::string(f), "ab   ");
  // The type holds its characters and nothing else, no length and no terminator, so it can stand
  // in a record of fixed layout.
  static_assert(sizeof(rt::FixedStr<15>) == 15);
  EXPECT_EQ(rt::PadField("xy", 4), "xy  ");
  EXPECT_EQ(rt::PadField("xyz", 2), "xy");

#pragma pack(push, 1)
  // Packing puts the double directly after the name, at offset 19, for 4 + 15 + 8 = 27 bytes. With
  // normal alignment there would be padding before it.
  struct Record {
    int32_t x;
    char name[15];
    double v;
  };
#pragma pack(pop)
  static_assert(sizeof(Record) == 27);
  Record r{};
  rt::PadField(r.name, "U1");
  EXPECT_EQ(rt::FieldText(r.name), "U1             ");
  // The text has 23 characters and fills all 15 places, leaving no terminator, so FieldText has to
  // take the length from the array.
  rt::PadField(r.name, "A-very-long-name-indeed");
  EXPECT_EQ(rt::FieldText(r.name), "A-very-long-nam");
}

TEST(BasicArrays, BoundsAreChecked) {
  rt::VArray<int32_t> a;
  EXPECT_EQ(ErrorOf([&] { a.UBound(); }), 9);
  a.ReDim(1, 3);
  a(1) = 10;
  a(3) = 30;
  EXPECT_EQ(a.LBound(), 1);
  EXPECT_EQ(a.UBound(), 3);
  EXPECT_EQ(ErrorOf([&] { a(0); }), 9);
  EXPECT_EQ(ErrorOf([&] { a(4); }), 9);
  // Only the upper bound is passed; the lower bound stays 1, old elements keep their values and
  // the new one starts at 0.
  a.ReDimPreserve(4);
  EXPECT_EQ(a(1), 10);
  EXPECT_EQ(a(3), 30);
  EXPECT_EQ(a(4), 0);
  a.ReDimPreserve(1);
  EXPECT_EQ(a.UBound(), 1);
  EXPECT_EQ(a(1), 10);
  a.ReDim(0, 2);
  EXPECT_EQ(a(0), 0);
  a.Erase();
  EXPECT_TRUE(a.Empty());
  EXPECT_EQ(ErrorOf([&] { a.ReDim(3, 2); }), 9);
}

}  // namespace
