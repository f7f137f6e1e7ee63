// The open design as saved, line by line, and the first place two such saves
// part: tests that require two ways through a command to leave one design.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/kernel.h"
#include "platform/runtime/testing/testing.h"

namespace savedlines {

// Saves the open design under the test's temporary root and reads it back.
inline std::vector<std::string> SaveAndRead() {
  const std::string path = rt::testing::Fixture::TempRoot() + "/SAVED.QDB";
  EXPECT_EQ(DB_SaveDataBase(path.c_str()), 1) << DB_GetLastError();
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The first line where two saved designs part, with the lines before it;
// empty when they are alike.
inline std::string FirstDifference(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  if (i == a.size() && i == b.size()) return "";
  std::ostringstream out;
  for (size_t k = i >= 4 ? i - 4 : 0; k < i; ++k) out << "  " << a[k] << "\n";
  out << "- " << (i < a.size() ? a[i] : "<end>") << "\n+ " << (i < b.size() ? b[i] : "<end>") << "\n";
  return out.str();
}

// A command cut short three ways leaves one design: ended by Esc, closed by
// the host's "EX", and closed by the host's release of the class.
// saved(escape, release) runs the command, ends it so and gives the design
// as saved.
template <class Saved>
void ExpectEveryCloseLeavesWhatEscLeft(Saved saved) {
  const std::vector<std::string> escaped = saved(true, false);
  ASSERT_FALSE(escaped.empty());
  EXPECT_EQ(FirstDifference(escaped, saved(false, false)), "") << "closed by \"EX\"";
  EXPECT_EQ(FirstDifference(escaped, saved(false, true)), "") << "closed by the release";
}

}  // namespace savedlines
