// The wildcard patterns that select the engine's net rows.
#include <gtest/gtest.h>

#include "router/engine/net_rows.h"

namespace {

// Runs a table of patterns against names through MatchNetPattern and compares each verdict with
// the expected one. The rows pin down case-sensitive matching, with # taking one digit.
TEST(NetPattern, MatchesNames) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  const Case cases[] = {
      {"GND*", "GND", true},       {"GND*", "GNDA", true},     {"GND*", "AGND", false},
      {"*GND", "AGND", true},      {"*GND", "GNDA", false},    {"*GND*", "XGNDY", true},
      {"A*B", "AB", true},         {"A*B", "A", true},         {"A*B", "AXB", false},
      {"N1#", "N10", true},        {"N1#", "N1A", false},      {"N1#", "N100", false},
      {"RESET#", "RESET#", false}, {"RESET#", "RESET1", true}, {"!1", "_1", true},
      {"!1", "!1", false},         {"?", "", false},           {"?X", "AX", true},
      {"gnd", "GND", false},       {"*", "", false},
  };
  // The table lists the pattern first, but the call takes the name first. A failing row prints
  // both, and the loop goes on to the next.
  for (const Case& c : cases)
    EXPECT_EQ(lrt::MatchNetPattern(c.name, c.pattern), c.match) << c.pattern << " " << c.name;
}

}  // namespace
