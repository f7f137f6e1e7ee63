// Conversions, rounding and number texts: Str, CStr, Val, ValLocale.
#include <cmath>
#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include "platform/runtime/basic/basic.h"
#include "platform/runtime/testing/testing.h"
#include "tests/platform/runtime/basic_test_support.h"

namespace {

using basic_test::ErrorOf;
using rt::testing::Fixture;

// Error number expected wherever a value does not fit its target type. The tests write other
// numbers in place: 5 for a bad argument, 11 for a division by zero.
constexpr int32_t kOverflow = 6;

TEST(BasicRounding, HalvesGoToTheEvenNeighbour) {
  struct Row {
    double x;
    int32_t expected;
  };
  // The last two rows start just outside the 32-bit range and come back into it by rounding:
  // 2147483647.4 becomes 2147483647. The range check therefore has to follow the rounding, or
  // these rows would raise an overflow.
  const Row rows[] = {
      {0.5, 0},
      {-0.5, 0},
      {1.5, 2},
      {-1.5, -2},
      {2.5, 2},
      {-2.5, -2},
      {2.4999, 2},
      {2.5001, 3},
      {2147483647.4, 2147483647},
      {-2147483648.4, -2147483647 - 1},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(rt::CLng(r.x), r.expected) << r.x;
    EXPECT_EQ(rt::Round(r.x), static_cast<double>(r.expected)) << r.x;
  }
  EXPECT_EQ(rt::CInt(32767.4), 32767);
  // -32768.5 is a tie whose even neighbour, -32768, still fits. The tie at 32767.5 goes to 32768
  // and overflows, so the two ends of the range behave differently.
  EXPECT_EQ(rt::CInt(-32768.5), -32768);
  EXPECT_EQ(rt::CInt(6.5), 6);
}

TEST(BasicRounding, OutOfRangeIsOverflow) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The even neighbour of 2147483647.5 is 2147483648, one more than the largest 32-bit value.
  EXPECT_EQ(ErrorOf([] { rt::CLng(2147483647.5); }), kOverflow);
  EXPECT_EQ(ErrorOf([] { rt::CLng(-2147483648.6); }), kOverflow);
  // A NaN compares false with both limits, so a check for "too small or too large" alone would let
  // it through.
  EXPECT_EQ(ErrorOf([&] { rt::CLng(nan); }), kOverflow);
  EXPECT_EQ(ErrorOf([] { rt::CInt(32767.5); }), kOverflow);
  EXPECT_EQ(ErrorOf([] { rt::CInt(-32769); }), kOverflow);
  EXPECT_EQ(ErrorOf([] { rt::CSng(1e39); }), kOverflow);
  // ClampLng raises nothing: it stops at the nearer limit, turns NaN into 0 and still rounds a tie
  // to even, so 2.5 gives 2.
  EXPECT_EQ(rt::ClampLng(1e300), 2147483647);
  EXPECT_EQ(rt::ClampLng(-1e300), -2147483647 - 1);
  EXPECT_EQ(rt::ClampLng(nan), 0);
  EXPECT_EQ(rt::ClampLng(2.5), 2);
}

TEST(BasicRounding, RoundWithDigitsWorksOnTheBinaryValue) {
  EXPECT_EQ(rt::Round(2.675, 2), 2.67);  // 267.49999999999997 is below the half
  // 0.125 and 0.375 are exact in binary, so times 100 they are true ties, 12.5 and 37.5, and go to
  // the even 12 and 38.
  EXPECT_EQ(rt::Round(0.125, 2), 0.12);
  EXPECT_EQ(rt::Round(0.375, 2), 0.38);
  EXPECT_EQ(rt::Round(-1.5), -2);
  EXPECT_EQ(ErrorOf([] { rt::Round(1.0, -1); }), 5);
}

TEST(BasicRounding, SinglePrecisionSteps) {
  // The expected literals are the nearest single-precision values written out as doubles. A result
  // that skipped the narrowing would stay at 25.4 and fail the exact comparison.
  EXPECT_EQ(rt::Sng(25.4), 25.399999618530273);
  EXPECT_EQ(rt::Sng(2083.265), 2083.264892578125);
  EXPECT_EQ(rt::Sng(0.1), 0.10000000149011612);
  EXPECT_EQ(rt::Sng(1 / 3.0), 0.3333333432674408);
  EXPECT_EQ(std::sqrt(rt::Sng(3) * rt::Sng(3) + rt::Sng(4) * rt::Sng(4)), 5.0);
  EXPECT_EQ(static_cast<double>(rt::CSng(2083.265)), rt::Sng(2083.265));
}

TEST(BasicArithmetic, IntegerDivisionAndRemainder) {
  struct Row {
    int32_t a, b, quotient, remainder;
  };
  // The quotient is cut toward zero and the remainder takes the sign of the dividend: -7 is 2 * -3
  // - 1. In the last row the quotient column is unused, because that division overflows.
  const Row rows[] = {{7, 2, 3, 1},    {-7, 2, -3, -1}, {7, -2, -3, 1},
                      {-7, -2, 3, -1}, {0, 5, 0, 0},    {-2147483647 - 1, -1, 0, 0}};
  for (const Row& r : rows) {
    // A divisor of -1 occurs in the last row alone, where the quotient would be 2147483648. Mod
    // must still give 0 there, although the plain C++ % operator is undefined for these operands.
    if (r.b == -1) {
      EXPECT_EQ(ErrorOf([&] { rt::IDiv(r.a, r.b); }), kOverflow);
    } else {
      EXPECT_EQ(rt::IDiv(r.a, r.b), r.quotient) << r.a << " \\ " << r.b;
    }
    EXPECT_EQ(rt::Mod(r.a, r.b), r.remainder) << r.a << " Mod " << r.b;
  }
  EXPECT_EQ(rt::IDiv(7.5, 2.5), 4);  // CLng first: 8 \ 2
  EXPECT_EQ(rt::Mod(6.5, 4.0), 2);   // 6 Mod 4
  EXPECT_EQ(rt::Mod(-7.5, 3), -2);   // mixed operands: -8 Mod 3
  EXPECT_EQ(rt::IDiv(int16_t{9}, 2.5), 4);
  EXPECT_EQ(ErrorOf([] { rt::IDiv(int64_t{1} << 40, 2); }), kOverflow);
  // The remainder would fit, but the operand 3e9 does not, and the operands are converted first.
  EXPECT_EQ(ErrorOf([] { rt::Mod(3e9, 2); }), kOverflow);
  EXPECT_EQ(ErrorOf([] { rt::IDiv(1, 0); }), 11);
  EXPECT_EQ(ErrorOf([] { rt::Mod(1, 0); }), 11);
  // 0.4 rounds to 0, so this is a division by zero and not 2.
  EXPECT_EQ(ErrorOf([] { rt::IDiv(1.0, 0.4); }), 11);
  EXPECT_EQ(rt::WrapAdd(2147483647, 1), -2147483647 - 1);
  EXPECT_EQ(rt::WrapSub(-2147483647 - 1, 1), 2147483647);
  // The product is 2 to the power 32, whose low 32 bits are all zero.
  EXPECT_EQ(rt::WrapMul(65536, 65536), 0);
  EXPECT_EQ(ErrorOf([] { rt::Sqr(-1); }), 5);
  EXPECT_EQ(ErrorOf([] { rt::Log(0); }), 5);
  // Fix cuts toward zero, while Int goes down to the next lower whole number, so they differ for
  // negative values.
  EXPECT_EQ(rt::Fix(-2.7), -2);
  EXPECT_EQ(rt::Int(-2.2), -3);
}

struct StrRow {
  double value;
  const char* str;
  const char* cstr;
};

// Both texts carry at most 15 significant digits, so 0.1 + 0.2 prints as .3. Str puts a blank
// where a minus sign would stand and drops the zero before the point; CStr does neither. Whole
// numbers of up to 15 digits are written out, and 1E+15, which has 16, switches to an exponent, as
// 0.00001 does at the small end.
const StrRow kStrRows[] = {
    {0, " 0", "0"},
    {-1, "-1", "-1"},
    {2.54, " 2.54", "2.54"},
    {1.0, " 1", "1"},
    {0.508, " .508", "0.508"},
    {-0.5, "-.5", "-0.5"},
    {0.0001, " .0001", "0.0001"},
    {0.00001, " 1E-05", "1E-05"},
    {0.1 + 0.2, " .3", "0.3"},
    {1 / 3.0, " .333333333333333", "0.333333333333333"},
    {123456789012345.0, " 123456789012345", "123456789012345"},
    {1234567890123456.0, " 1.23456789012346E+15", "1.23456789012346E+15"},
    {1E+15, " 1E+15", "1E+15"},
    {-1.5E-07, "-1.5E-07", "-1.5E-07"},
    {25.399999618530273, " 25.3999996185303", "25.3999996185303"},
    {1E+100, " 1E+100", "1E+100"},
    {-0.0, " 0", "0"},
};

TEST(BasicNumberText, StrAndCStrOfDoubles) {
  Fixture fx;
  for (const StrRow& r : kStrRows) {
    EXPECT_EQ(rt::Str(r.value), r.str) << r.value;
    EXPECT_EQ(rt::CStr(r.value), r.cstr) << r.value;
  }
  EXPECT_EQ(rt::Str(2), " 2");
  EXPECT_EQ(rt::Str(-2147483647 - 1), "-2147483648");
  EXPECT_EQ(rt::CStr(0), "0");
}

TEST(BasicNumberText, SingleHasSevenDigits) {
  Fixture fx;
  EXPECT_EQ(rt::StrSng(rt::CSng(25.4)), " 25.4");
  EXPECT_EQ(rt::CStrSng(rt::CSng(25.4)), "25.4");
  EXPECT_EQ(rt::StrSng(1.0f / 3.0f), " .3333333");
  // Eight whole digits do not fit into seven, so the number is rounded and takes an exponent;
  // 1234567 just fits and is written out.
  EXPECT_EQ(rt::StrSng(12345678.0f), " 1.234568E+07");
  EXPECT_EQ(rt::StrSng(1234567.0f), " 1234567");
  EXPECT_EQ(rt::CStrSng(-0.00001f), "-1E-05");
  EXPECT_EQ(rt::Str(0.1f), " .1");  // a Single keeps its own digits
  // Widening to double first exposes the single-precision error within the 15 digits.
  EXPECT_EQ(rt::Str(static_cast<double>(0.1f)), " .100000001490116");
}

TEST(BasicNumberText, CStrWritesTheUserLocaleSeparatorAndStrNever) {
  Fixture fx;
  fx.SetLocale(0x0409, 0x0407);
  EXPECT_EQ(rt::DecimalSeparator(), ',');
  for (const StrRow& r : kStrRows) {
    // The expected text is derived from the table, so the decimal mark is the one difference
    // allowed: 1.5E-07 becomes 1,5E-07 and the exponent stays as it is.
    std::string expected = r.cstr;
    if (expected.find('E') == std::string::npos || expected.find('.') != std::string::npos) {
      for (char& c : expected) {
        if (c == '.') c = ',';
      }
    }
    EXPECT_EQ(rt::CStr(r.value), expected) << r.value;
    EXPECT_EQ(rt::Str(r.value), r.str) << r.value;
  }
  EXPECT_EQ(rt::CStrSng(rt::CSng(25.4)), "25,4");
  // Val stops at the comma even though the user locale writes one.
  EXPECT_EQ(rt::Val("2,5"), 2);
}

TEST(BasicLocale, DecimalCommaLanguages) {
  Fixture fx;
  struct Row {
    uint32_t lcid;
    char sep;
  };
  const Row rows[] = {{0x0409, '.'}, {0x0809, '.'}, {0x0407, ','}, {0x0c07, ','}, {0x040c, ','},
                      {0x0410, ','}, {0x0413, ','}, {0x0416, ','}, {0x041d, ','}, {0x0406, ','},
                      {0x0414, ','}, {0x040b, ','}, {0x0415, ','}, {0x0405, ','}, {0x040e, ','},
                      {0x0419, ','}, {0x040a, ','}, {0x0411, '.'}, {0x0804, '.'}, {0x0408, '.'}};
  for (const Row& r : rows) {
    fx.SetLocale(0x0409, r.lcid);
    EXPECT_EQ(rt::DecimalSeparator(), r.sep) << std::hex << r.lcid;
  }
  fx.SetLocale(0x0407, 0x0409);  // only the user locale counts
  EXPECT_EQ(rt::DecimalSeparator(), '.');
}

TEST(BasicTextToNumber, ValAndValLocale) {
  struct Row {
    const char* text;
    double val;
    double valLocale;
  };
  // Val knows the point alone, while ValLocale takes the first comma or point as the decimal mark
  // and ends at the second: "1,2.3" gives 1.2. Blanks, tabs and line feeds inside a number are
  // skipped, but a carriage return ends it. An exponent letter without digits is ignored. Hex
  // texts of four digits are signed 16-bit values, so &HFFFF is -1 while &H10000 is 65536.
  const Row rows[] = {
      {"1,5", 1, 1.5},
      {"1.5", 1.5, 1.5},
      {"2,5,1", 2, 2.5},
      {"12,5", 12, 12.5},
      {"", 0, 0},
      {"12mm", 12, 12},
      {"2.54mm", 2.54, 2.54},
      {" 1 2 3", 123, 123},
      {"-.5", -0.5, -0.5},
      {"1.5e", 1.5, 1.5},
      {"1d2", 100, 100},
      {"1,2.3", 1, 1.2},
      {"  0,05\"", 0, 0.05},
      {"abc", 0, 0},
      {"\t7\n8", 78, 78},
      {"1.2.3", 1.2, 1.2},
      {"1E-2x", 0.01, 0.01},
      {"+ 4", 4, 4},
      {"1e 3", 1000, 1000},
      {"5\r6", 5, 5},
      {"1e-400", 0, 0},
      {"&HFF", 255, 255},
      {"&HFFFF", -1, -1},
      {"&H10000", 65536, 65536},
      {"&O17", 15, 15},
      {".", 0, 0},
      {"-", 0, 0},
      {"e5", 0, 0},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(rt::Val(r.text), r.val) << '"' << r.text << '"';
    EXPECT_EQ(rt::ValLocale(r.text), r.valLocale) << '"' << r.text << '"';
  }
  EXPECT_EQ(ErrorOf([] { rt::Val("1e400"); }), kOverflow);
  EXPECT_EQ(ErrorOf([] { rt::Val("&H123456789"); }), kOverflow);
  // Where Val raises an overflow, ValLocale falls back to 0.
  EXPECT_EQ(rt::ValLocale("1e400"), 0);
}

TEST(BasicErrors, TryAndGuardExport) {
  Fixture fx;
  EXPECT_EQ(RT_TRY(rt::Chr(300)), 5);
  EXPECT_EQ(rt::Err().Number(), 5);
  EXPECT_EQ(rt::Err().Description(), "Invalid procedure call or argument");
  EXPECT_EQ(rt::Try([] { throw std::out_of_range("x"); }), 9);
  EXPECT_EQ(rt::Try([] {}), 0);
  int32_t a = 0, b = 0;
  // b is 0, so IDiv raises 11 before b is assigned, while the earlier assignment to a stays in
  // effect.
  EXPECT_EQ(RT_TRY({
              int32_t x = 1, y = 2;
              a = x;
              b = y / rt::IDiv(b, b);
            }),
            11);
  EXPECT_EQ(a, 1);  // the statements before the error ran
  rt::Err().Clear();
  EXPECT_EQ(rt::Err().Number(), 0);

  EXPECT_EQ(rt::BasicError(9999).Description(), "Application-defined or object-defined error");
  EXPECT_EQ(rt::BasicError(75, "custom").Description(), "custom");

  // GuardExport turns an error into the given fallback value and records its number and the name
  // passed in. The successful call below adds no record, which is why two are counted.
  EXPECT_EQ(rt::GuardExport([]() -> int32_t { rt::Raise(62); }, -1, "ReadNext"), -1);
  EXPECT_EQ(rt::GuardExport([]() -> int32_t { throw std::bad_alloc(); }, -2), -2);
  EXPECT_EQ(rt::GuardExport([]() -> int32_t { return 4; }, -1), 4);
  ASSERT_EQ(rt::UnhandledErrors().size(), 2u);
  EXPECT_EQ(rt::UnhandledErrors()[0].where, "ReadNext");
  EXPECT_EQ(rt::UnhandledErrors()[1].number, 7);
  fx.ExpectUnhandled(62);
  fx.ExpectUnhandled(7);

  // A ScriptFault passes through both GuardExport and Try, so it is neither replaced by the
  // fallback nor turned into an error number.
  EXPECT_THROW(rt::GuardExport([]() -> int32_t { throw rt::ScriptFault("no answer"); }, 0), rt::ScriptFault);
  EXPECT_THROW(rt::Try([] { throw rt::ScriptFault("no answer"); }), rt::ScriptFault);
}

}  // namespace
