// Comparisons of checks and conditions: numeric when both sides are numbers.
#include "platform/host/value_compare.h"

#include <gtest/gtest.h>

namespace {

TEST(ValueCompare, NumbersAndTexts) {
  struct Case {
    const char* actual;
    const char* op;
    const char* expected;
    bool holds;
  };
  const Case cases[] = {
      {"10", ">", "9", true},  // numerically, not as texts
      {"10", "<", "9", false},
      {" 2", "=", "2", true},  // Str's leading blank
      {"2.50", "=", "2.5", true},
      {"-1", "<=", "0", true},
      {"abc", "<", "abd", true},  // texts
      {"10a", ">", "9", false},   // not a number: text order
      {"", "=", "0", false},
      {"", "=", "", true},
      {"Autorouting finished. 100.00 %", "contains", "finished", true},
      {"Autorouting finished.", "starts-with", "Auto", true},
      {"EXAMPLE.GBR", "ends-with", ".GBR", true},
      {"EXAMPLE.GBR", "ends-with", ".gbr", false},  // case counts
      {"a", "<>", "b", true},
      {"3", ">=", "3.0", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(host::Compare(c.actual, c.op, c.expected), c.holds)
        << c.actual << " " << c.op << " " << c.expected;
}

}  // namespace
