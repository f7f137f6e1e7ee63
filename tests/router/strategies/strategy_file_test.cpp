// Stored strategies: the record's one reader, the ".RSF" text both ways, and
// export and import through the design's file objects.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>

#include "platform/kernel.h"
#include "platform/kernel_test.h"
#include "router/strategies/strategy_file.h"
#include "router/strategies/strategy_record.h"
#include "router/strategies/strategy_transfer.h"
#include "tests/router/strategies/strategy_files_fixture.h"

namespace layrt_test {
namespace {

// The two halves of a double, low first, as the record stores them.
std::array<int32_t, 2> Halves(double d) {
  std::array<int32_t, 2> w{};
  // The copy takes the bytes as they lie in memory, so the low half comes first only on a
  // little-endian machine. For -1.5, whose bits are BFF8000000000000 in hex, the halves are 0 and
  // -1074266112.
  std::memcpy(w.data(), &d, sizeof d);
  return w;
}

// A word that isn't negative has a space where the minus sign would stand, and the last line ends
// in CR LF like the others.
TEST(StrategyFile, WordsAsLines) {
  EXPECT_EQ(layrt::StrategyFileText(layrt::StrategyBytes({1, 0})), " 1\r\n 0\r\n");
  EXPECT_EQ(layrt::StrategyFileText(layrt::StrategyBytes({-5, INT32_MIN, INT32_MAX})),
            "-5\r\n-2147483648\r\n 2147483647\r\n");
  // Whole words only.
  EXPECT_EQ(layrt::StrategyFileText(layrt::StrategyBytes({7}) + "ab"), " 7\r\n");
}

// One number outside int32 refuses the whole text, while a line without a number still counts as a
// word of 0. A bare LF ends a line too, and the last line needs no ending.
TEST(StrategyFile, LinesAsWords) {
  struct Case {
    const char* text;
    std::optional<std::vector<int32_t>> words;
  } cases[] = {
      {" 1\r\n 0\r\n", std::vector<int32_t>{1, 0}},
      {"  7\r\n-3\r\n", std::vector<int32_t>{7, -3}},
      {"2.5\r\n3.5\r\n-2.5\r\n", std::vector<int32_t>{2, 4, -2}},  // halves to even
      {"\r\nabc\r\n12abc\r\n", std::vector<int32_t>{0, 0, 12}},    // no number: 0
      {" 4\n 5", std::vector<int32_t>{4, 5}},
      {"-2147483648\r\n 2147483647\r\n", std::vector<int32_t>{INT32_MIN, INT32_MAX}},
      {" 2147483648\r\n", std::nullopt},
      {"-2147483649\r\n", std::nullopt},
      {" 1e400\r\n", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(layrt::StrategyFileWords(c.text), c.words) << c.text;
}

// The name is what stands before the first dot, in capitals, so "A.B.RSF" gives "A" and not "A.B".
TEST(StrategyFile, NameOfTitle) {
  const std::pair<const char*, const char*> cases[] = {
      {"night run.rsf", "NIGHT RUN"}, {"A.B.RSF", "A"}, {".RSF", ""}, {"plain", "PLAIN"}};
  for (const auto& [title, name] : cases) EXPECT_EQ(layrt::StrategyNameOfTitle(title), name) << title;
}

TEST(StrategyRecord, Reading) {
  const std::array<int32_t, 2> x = Halves(-1.5), y = Halves(0.25);
  // A ROUTE block without its code: deviation, power, signal, direction mode, the halves of the x
  // and y deltas, PMD, SMD and the via count.
  const std::vector<int32_t> route{50, 1, 1, 3, x[0], x[1], y[0], y[1], 1, 1, 3};
  struct Case {
    const char* what;
    std::vector<int32_t> words;
    // Cuts inside a word as well as between words: 2 bytes off {2} leave half a version word, and
    // 8 bytes off the "block cut" case leave command 7 with three of its four words.
    size_t dropBytes;
    int32_t code;
    std::vector<int32_t> read;  // the record's words when read whole
  } cases[] = {
      {"made by Create", {1, 0}, 0, 0, {1, 0}},
      {"empty", {}, 0, 106, {}},
      {"version cut", {2}, 2, 106, {}},
      {"unknown version", {3, 0}, 0, 105, {}},
      {"no END", {2, 3}, 0, 106, {}},
      {"block cut", {2, 7, 1, 2, 3, 4, 0}, 8, 106, {}},
      {"unknown codes skipped", {2, 9, -1, 5, 0}, 0, 0, {2, 5, 0}},
      {"words after END", {2, 2, 0, 77, 78}, 0, 0, {2, 2, 0}},
      {"route",
       [&] {
         std::vector<int32_t> w{2, 1};
         w.insert(w.end(), route.begin(), route.end());
         w.push_back(0);
         return w;
       }(),
       0,
       0,
       {}},
      {"via count out of range", {2, 1, 0, 1, 1, 3, 0, 0, 0, 0, 1, 1, 4, 0}, 0, 106, {}},
      {"reduce mode out of range", {2, 4, 0, 1, 1, 3, 1, 1, 0}, 0, 106, {}},
  };
  for (Case& c : cases) {
    // The table leaves this case's words to be read empty, so they are filled in here, which is
    // why the loop takes its cases by non-const reference.
    if (c.what == std::string("route")) c.read = c.words;
    std::string bytes = layrt::StrategyBytes(c.words);
    bytes.resize(bytes.size() - c.dropBytes);
    layrt::RouterStrategyRecord r;
    EXPECT_EQ(layrt::ReadStrategyRecord(layrt::BytesStrategyReader(bytes), r), c.code) << c.what;
    if (c.code == 0) {
      EXPECT_EQ(r.Words(), c.read) << c.what;
    } else {
      // A refused record keeps nothing of what was read before the fault: in {2, 3} command 3 is
      // complete, but the missing END drops it too.
      EXPECT_TRUE(r.commands.empty()) << c.what;
    }
  }
}

TEST_F(StrategyFiles, ExportThenImportKeepsTheBytes) {
  const std::array<int32_t, 2> x = Halves(-1.5);
  // Mode 7 means an x delta of HUGE, yet the halves of -1.5 stay beside it. They must survive, so
  // export and import have to carry the words as they are and not rebuild them from their meaning.
  const std::string bytes = layrt::StrategyBytes({2, 1, 50, 1, 1, 7, x[0], x[1], 0, 0, 1, 1, 3, 3, 0});
  Store("NIGHT", bytes);
  // The title gives a name other than NIGHT, so the import makes a second record and the
  // comparison below can't be met by the first one.
  const std::string path = dir_ + "/night run.rsf";
  ASSERT_EQ(layrt::ExportStrategy("NIGHT", path), 0);
  EXPECT_EQ(layrt::StrategyFileWords(FileText(path)),
            layrt::StrategyFileWords(layrt::StrategyFileText(bytes)));
  EXPECT_NE(FileText(path).find("-1074266112\r\n"), std::string::npos);  // the high half of -1.5
  std::string name;
  ASSERT_EQ(layrt::ImportStrategy(path, name), 0);
  EXPECT_EQ(name, "NIGHT RUN");
  EXPECT_EQ(Stored("NIGHT RUN"), bytes);
  const std::string again = dir_ + "/again.rsf";
  ASSERT_EQ(layrt::ExportStrategy("NIGHT RUN", again), 0);
  EXPECT_EQ(FileText(again), FileText(path));
  EXPECT_EQ(Boxes(), std::vector<std::string>{});
}

TEST_F(StrategyFiles, ImportRefusalsKeepTheStoredStrategy) {
  const std::string old = layrt::StrategyBytes({1, 3, 0});
  struct Case {
    const char* title;
    const char* text;
    int32_t code;
    int64_t objectLimit = 0;  // bytes a file object may hold; 0 no limit
  } cases[] = {
      {"KEEP.RSF", " 2\r\n 4294967296\r\n 0\r\n", 101},
      {".RSF", " 2\r\n 0\r\n", 102},
      {"KEEP.RSF", " 2\r\n 5\r\n 7\r\n 0\r\n", 101, 12},  // the new record cannot be written whole
  };
  for (const Case& c : cases) {
    Store("KEEP", old);
    WriteText(dir_ + "/" + c.title, c.text);
    // The limit is set after the old record is stored, so that only the import meets it. The third
    // text makes four words, 16 bytes, against a limit of 12.
    KRN_SetFileObjectLimit(c.objectLimit);
    std::string name;
    EXPECT_EQ(layrt::ImportStrategy(dir_ + "/" + c.title, name), c.code) << c.title;
    KRN_SetFileObjectLimit(0);
    EXPECT_EQ(Stored("KEEP"), old) << c.title;
  }
  std::string name;
  EXPECT_EQ(layrt::ImportStrategy(dir_ + "/MISSING.RSF", name), -1);
  // The count covers the whole test up to here, so the refusals in the table must not have raised
  // a box of their own.
  ASSERT_EQ(Boxes().size(), 1u);  // the file's read error, naming it
  // A title without "." is the name whole; the old record goes only now.
  WriteText(dir_ + "/KEEP", " 2\r\n 5\r\n 0\r\n");
  EXPECT_EQ(layrt::ImportStrategy(dir_ + "/KEEP", name), 0);
  EXPECT_EQ(Stored("KEEP"), layrt::StrategyBytes({2, 5, 0}));
}

TEST_F(StrategyFiles, FailedExportLeavesTheOldFile) {
  // An unknown strategy is refused before the target is created, hence no empty file is left
  // behind.
  EXPECT_EQ(layrt::ExportStrategy("NOWHERE", dir_ + "/x.rsf"), 100);
  EXPECT_FALSE(fs::exists(dir_ + "/x.rsf"));
  Store("ONE", layrt::StrategyBytes({1, 0}));
  const std::string path = dir_ + "/ONE.RSF";
  WriteText(path, "old");
  // Without write permission the export can't replace the text. This holds only for a user bound
  // by file permissions, which root is not.
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_EQ(layrt::ExportStrategy("ONE", path), -1);
  EXPECT_EQ(FileText(path), "old");
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(layrt::ExportStrategy("ONE", dir_ + "/missing/ONE.RSF"), -1);
  EXPECT_EQ(Boxes().size(), 1u);
}

}  // namespace
}  // namespace layrt_test
