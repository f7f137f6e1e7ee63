// Splitting comma lists, typed numbers, kernel text copies, string edits and
// message texts with the default's blanks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/messages.h"
#include "frame/text_routines.h"
#include "platform/runtime/basic/errors.h"

namespace {

// SplitCommaList leaves its result in shared state that Split, SplitTexts and SplitValues read, so
// each split replaces the one before. Fields count from 1 and value 0 holds their number. An empty
// text is one empty field, texts keep their blanks and a field that is no number has the value 0.
TEST(SplitCommaList, FieldsAndValues) {
  struct Case {
    const char* text;
    std::vector<std::string> texts;
    std::vector<double> values;
  };
  const Case cases[] = {
      {"", {""}, {0}},
      {"a,,b", {"a", "", "b"}, {0, 0, 0}},
      {"a,", {"a", ""}, {0, 0}},
      {",", {"", ""}, {0, 0}},
      {"1.5, 2", {"1.5", " 2"}, {1.5, 2}},
      {"3,2", {"3", "2"}, {3, 2}},
      {"FSI,1,0, Components ", {"FSI", "1", "0", " Components "}, {0, 1, 0, 0}},
  };
  for (const Case& c : cases) {
    frame::SplitCommaList(c.text);
    ASSERT_EQ(frame::Split().Count(), static_cast<int32_t>(c.texts.size())) << c.text;
    EXPECT_EQ(frame::SplitValues(0), static_cast<double>(c.texts.size())) << c.text;
    for (size_t i = 0; i < c.texts.size(); ++i) {
      const auto n = static_cast<int32_t>(i + 1);
      EXPECT_EQ(frame::SplitTexts(n), c.texts[i]) << c.text << " field " << n;
      EXPECT_EQ(frame::SplitValues(n), c.values[i]) << c.text << " field " << n;
    }
  }
  // The last case left four fields, so 5 is the first number beyond them. Adding a case at the end
  // of the list can change this.
  EXPECT_THROW(frame::SplitTexts(5), rt::BasicError);  // beyond the last split
  EXPECT_THROW(frame::SplitValues(-1), rt::BasicError);
}

// The first comma is taken as the decimal point and reading stops at the first character that does
// not fit, so "2,5,1" gives 2.5 and "12mm" gives 12.
TEST(TextRoutines, TypedNumbersAndEdits) {
  EXPECT_EQ(frame::ValLocale("1,5"), 1.5);
  EXPECT_EQ(frame::ValLocale("1.5"), 1.5);
  EXPECT_EQ(frame::ValLocale("2,5,1"), 2.5);
  EXPECT_EQ(frame::ValLocale(""), 0);
  EXPECT_EQ(frame::ValLocale("12mm"), 12);
  EXPECT_EQ(frame::ValLocale("mm"), 0);
  EXPECT_EQ(frame::ReplaceCommaByPoint("1,5,2"), "1.5,2");
  EXPECT_EQ(frame::ReplaceCommaByPoint("15"), "15");
  EXPECT_EQ(frame::GetFirstWord("R12 resistor"), "R12");
  EXPECT_EQ(frame::GetFirstWord("R12"), "R12");
  // The word ends at the first blank, so a leading blank gives an empty word.
  EXPECT_EQ(frame::GetFirstWord(" R12"), "");
  std::string s = "   ";
  frame::RemoveBlanks(s);
  EXPECT_EQ(s, "");
  s = " a b  c ";
  frame::RemoveBlanks(s);
  EXPECT_EQ(s, "abc");
}

// At most 1023 characters are copied, and the zero at index 1023 ends the text. A null pointer
// reads as an empty text.
TEST(TextRoutines, ReadCStringIsBoundedByTheBuffer) {
  const std::string longText(3000, 'x');
  const std::string copy = frame::ReadCString(longText.c_str());
  EXPECT_EQ(copy.size(), 1023u);
  EXPECT_EQ(frame::TextBuffer()[1023], '\0');
  EXPECT_EQ(frame::ReadCString("GND"), "GND");
  EXPECT_EQ(frame::ReadCString(nullptr), "");
}

// The German texts come from the catalogue that the test project names in QARTO32_MESSAGES. A text
// found there loses its own outer blanks and gets those of the default, so callers can go on
// joining it to other text.
TEST(MessageText, LookupKeepsTheDefaultsBlanks) {
  struct Case {
    const char* defaultText;
    const char* number;
    const char* expected;
  };
  const Case cases[] = {
      {"Net/Bus: ", "99930", "Netz/Bus: "},           // catalogue "  Netz/Bus:" trimmed, one trailing blank
      {"  Net ", "99930", "  Netz/Bus: "},            // two leading, one trailing
      {"Layout Design", "99814 ", "Layout Entwurf"},  // a trailing blank in the number
      {"Function not aplicable", "15517", "Kupfer"},  // catalogue blanks are dropped
      {"Cant Read Menu Profile", "99394", "Cant Read Menu Profile"},  // no entry: the default
      {" Current ", "", " Current "},                                 // no number: the default
  };
  for (const Case& c : cases)
    EXPECT_EQ(frame::GetMessageText(c.defaultText, c.number), c.expected) << c.number;
  EXPECT_EQ(frame::GetYesNoText(-1), "Ja");
  EXPECT_EQ(frame::GetYesNoText(0), "No ");
}

}  // namespace
