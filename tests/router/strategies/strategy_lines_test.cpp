// Stored strategies as the designer's lines and back: every command form,
// the forms the designer inserts, and the layer lines of a SETUP.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "router/strategies/strategy_lines.h"
#include "router/strategies/strategy_record.h"

namespace layrt_test {
namespace {

// Gives the two words a delta takes up in a ROUTE block, in memory order, which is low half first
// on a little-endian machine: 1.5 becomes 0 and 1073217536.
std::array<int32_t, 2> Halves(double d) {
  std::array<int32_t, 2> w{};
  std::memcpy(w.data(), &d, sizeof d);
  return w;
}

// One ROUTE command with its code but without version or END, which the callers join on. The low
// two bits of the mode choose X, Y, XY or ANY (0 to 3); 4 added makes x HUGE and 8 makes y HUGE,
// so 7 is ANY with x HUGE and 15 is ANY with both. Power and PMD are on and signal and SMD off, so
// that a swapped pair would show.
std::vector<int32_t> Route(int32_t mode, double dx, double dy) {
  const auto x = Halves(dx), y = Halves(dy);
  return {1, 80, 1, 0, mode, x[0], x[1], y[0], y[1], 1, 0, 2};
}

// In a SETUP block layer n is bit n of a mask. CL is layer 2 and A is layer 3, which puts Z at 28.
constexpr int32_t kBit2 = 1 << 2, kBit3 = 1 << 3, kBit29 = 1 << 29;

// The router's own layers: 2 horizontal and 29 vertical, both nets on both.
layrt::StrategyLayers RouterLayers() {
  // These layers count only for a SETUP without layer lines. Its four masks, in order the layers
  // used, the vertical ones, those for signal and those for power, then become bits 2 and 29, bit
  // 29 alone, and bits 2 and 29 twice.
  layrt::StrategyLayers l;
  l.direction[2] = 1;
  l.direction[29] = 2;
  l.power[2] = l.power[29] = l.signal[2] = l.signal[29] = 1;
  return l;
}

// Goes through the stored byte form, so the tests start from what the record reader accepts. A
// refusal is reported here, but the record is still returned and the caller goes on with it.
layrt::RouterStrategyRecord Read(const std::vector<int32_t>& words) {
  layrt::RouterStrategyRecord r;
  EXPECT_EQ(layrt::ReadStrategyRecord(layrt::BytesStrategyReader(layrt::StrategyBytes(words)), r), 0);
  return r;
}

std::vector<int32_t> Join(std::initializer_list<std::vector<int32_t>> parts) {
  std::vector<int32_t> w;
  for (const auto& p : parts) w.insert(w.end(), p.begin(), p.end());
  return w;
}

// Each record is turned into lines and back, and the result must be the same words or the accepted
// ones. A case with no lines listed is checked by its words alone.
TEST(StrategyLines, RecordToLinesToRecord) {
  struct Case {
    const char* what;
    std::vector<int32_t> words;
    std::vector<std::string> lines;  // the command's lines, END left out
    std::vector<int32_t> accepted;   // empty: the words themselves
  } cases[] = {
      {"ANY with deltas",
       Join({{2}, Route(3, 1.5, 0.25), {0}}),
       {"ROUTE", "     DEVIATION 80%", "     NET", "          POWER ON", "          SIGNAL OFF",
        "     DIRECTION ANY (1.5, .25)", "     TYPE", "          PMD ON", "          SMD OFF", "     VIA 2"},
       {}},
      {"x HUGE", Join({{2}, Route(7, 0, 0.5), {0}}), {}, {}},
      // Routed with no limit, as HUGE is: shown and kept as HUGE.
      {"negative delta",
       Join({{2}, Route(3, -1.5, 0.25), {0}}),
       {"ROUTE", "     DEVIATION 80%", "     NET", "          POWER ON", "          SIGNAL OFF",
        "     DIRECTION ANY (HUGE, .25)", "     TYPE", "          PMD ON", "          SMD OFF", "     VIA 2"},
       Join({{2}, Route(7, 0, 0.25), {0}})},
      {"y HUGE", Join({{2}, Route(11, 2, 0), {0}}), {}, {}},
      {"both HUGE", Join({{2}, Route(15, 0, 0), {0}}), {}, {}},
      {"X, Y and XY", Join({{2}, Route(0, 0, 0), Route(1, 0, 0), Route(2, 0, 0), {0}}), {}, {}},
      {"via reduce",
       {2, 4, 60, 0, 1, 1, 1, 0, 0},
       {"VIA REDUCE", "     DEVIATION 60%", "     NET", "          POWER OFF", "          SIGNAL ON",
        "     REDUCE PARTIAL", "          PMD ON", "          SMD OFF"},
       {}},
      {"costs WITHOUT",
       {2, 7, 90, 0, 3, 0, 0},
       {"OPTIMIZE", "     DEVIATION 90%", "     TRACE COST RIGHT WITHOUT", "     TRACE COST WRONG 3",
        "     VIA  COST        WITHOUT"},
       {}},
      {"fanout",
       {2, 6, 90, 1, 30, 300, 50, 40, 1, 1, 0, 0},
       {"FANOUT", "     DEVIATION 90%", "     DIRECTION OUT", "     DISTANCE 30 - 300 - 50 mils",
        "     SHARED  40 mils", "     TERMINAL WITHOUT VIA", "     NET", "          POWER ON",
        "          SIGNAL OFF"},
       {}},
      {"fanout without shared", {2, 6, 90, 0, 0, 100, 0, 0, 0, 0, 1, 0}, {}, {}},
      // Any value but 0 is on, as the run takes it.
      {"nets given as other values",
       {2, 4, 60, 2, -1, 1, 1, 0, 6, 90, 1, 30, 300, 50, 40, 1, 7, 0, 0},
       {"VIA REDUCE", "     DEVIATION 60%", "     NET", "          POWER ON", "          SIGNAL ON",
        "     REDUCE PARTIAL", "          PMD ON", "          SMD OFF", "FANOUT", "     DEVIATION 90%",
        "     DIRECTION OUT", "     DISTANCE 30 - 300 - 50 mils", "     SHARED  40 mils",
        "     TERMINAL WITHOUT VIA", "     NET", "          POWER ON", "          SIGNAL OFF"},
       {2, 4, 60, 1, 1, 1, 1, 0, 6, 90, 1, 30, 300, 50, 40, 1, 1, 0, 0}},
      // Runs with fixed values and the block's nets, and shows them.
      {"version-1 fanout",
       {1, 6, 70, 0, 1, 2, 3, 4, 1, 0, 1, 0},
       {"FANOUT", "     DEVIATION 70%", "     DIRECTION ANY", "     DISTANCE 30 - 300 - 50 mils",
        "     SHARED 50 mils", "     TERMINAL WITH VIA", "     NET", "          POWER OFF",
        "          SIGNAL ON"},
       {2, 6, 70, 2, 30, 300, 50, 50, 0, 0, 1, 0}},
      {"setup",
       {2, 8, kBit2 | kBit3, kBit3, kBit3, kBit2, 10, 20, 8, 2, 3, 0},
       {"SETUP", "     LAYERS", "          CL HOR POWER ", "          A  VER SIGNAL",
        "     CLEARANCE 10 mils", "     WIDTH & VIA", "          POWER  20  mils #2",
        "          SIGNAL 8  mils #3"},
       {}},
      // No layer line: the router's layers are stored.
      {"setup without layer lines",
       {2, 8, 0, 0, 0, 0, 8, 16, 8, 1, 1, 0},
       {"SETUP", "     LAYERS", "     CLEARANCE 8 mils", "     WIDTH & VIA", "          POWER  16  mils #1",
        "          SIGNAL 8  mils #1"},
       {2, 8, kBit2 | kBit29, kBit29, kBit2 | kBit29, kBit2 | kBit29, 8, 16, 8, 1, 1, 0}},
      {"blockless", {2, 2, 3, 5, 0}, {"MITER", "CLEAN UP", "TEST"}, {}},
      {"made by Create", {1, 0}, {}, {2, 0}},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> lines = layrt::StrategyLines(Read(c.words));
    // Must stop the test and not just report, since back() on an empty vector is undefined.
    ASSERT_FALSE(lines.empty()) << c.what;
    EXPECT_EQ(lines.back(), "END") << c.what;
    if (!c.lines.empty()) {
      EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.end() - 1), c.lines) << c.what;
    }
    std::vector<int32_t> expected = c.accepted.empty() ? c.words : c.accepted;
    // Lines carry no version, and what is read from them is always version 2, so a version-1
    // record such as {1, 0} comes back as {2, 0}.
    expected[0] = 2;
    const std::vector<int32_t> words = layrt::StrategyWordsOfLines(lines, RouterLayers());
    EXPECT_EQ(words, expected) << c.what;
    // A second trip must change nothing more. The delta of -1.5, for instance, turns into HUGE
    // with a stored 0 on the first trip and has to stay so on the next.
    EXPECT_EQ(layrt::StrategyWordsOfLines(layrt::StrategyLines(Read(words)), RouterLayers()), words)
        << c.what;
  }
}

// The lines the designer inserts read as the values they show, before and
// after a command alike.
TEST(StrategyLines, InsertedCommands) {
  struct Case {
    int32_t code;
    // The words expected between the command's code and END; a command without a block, such as
    // MITER, has none. Mode 15 in the ROUTE block is ANY with both deltas HUGE.
    std::vector<int32_t> block;
  } cases[] = {
      {layrt::kStrategyRoute, {80, 1, 1, 15, 0, 0, 0, 0, 1, 1, 3}},
      {layrt::kStrategyViaReduce, {80, 1, 1, 2, 1, 1}},
      {layrt::kStrategyFanout, {90, 2, 30, 300, 50, 50, 0, 1, 0}},
      {layrt::kStrategyOptimize, {90, 1, 2, 50}},
      {layrt::kStrategySetup, {kBit2 | kBit29, kBit29, kBit2 | kBit29, kBit2 | kBit29, 8, 16, 8, 1, 1}},
      {layrt::kStrategyMiter, {}},
  };
  for (const Case& c : cases) {
    for (bool before : {true, false}) {
      std::vector<std::string> lines = layrt::NewCommandLines(c.code, before);
      // The inserted lines hold the command alone, so END is added to make a whole strategy of
      // them.
      lines.emplace_back("END");
      std::vector<int32_t> expected{2, c.code};
      expected.insert(expected.end(), c.block.begin(), c.block.end());
      expected.push_back(0);
      // No router layers are passed, so bits 2 and 29 of the SETUP masks can come only from the
      // layer lines that were inserted with it.
      EXPECT_EQ(layrt::StrategyWordsOfLines(lines, {}), expected) << c.code << " before " << before;
    }
  }
}

// Unknown keywords keep what the previous command of the kind set; distances
// read between their marks, negative ones too; a SETUP with layer lines has
// only their layers, a signal-only layer keeping its signal nets.
TEST(StrategyLines, LinesAsTyped) {
  const std::vector<std::string> lines = {"ROUTE",
                                          "     DEVIATION 10%",
                                          "     NET",
                                          "          POWER ON",
                                          "          SIGNAL ON",
                                          "     DIRECTION XY",
                                          "     TYPE",
                                          "          PMD OFF",
                                          "          SMD ON",
                                          "     VIA 1",
                                          "ROUTE",
                                          "     DEVIATION 20%",
                                          "     NET",
                                          "          POWER OFF",
                                          "          SIGNAL OFF",
                                          "     DIRECTION ??",
                                          "     TYPE",
                                          "          PMD ON",
                                          "          SMD ON",
                                          "     VIA ?",
                                          "FANOUT",
                                          "     DEVIATION 5%",
                                          "     DIRECTION ANY",
                                          "     DISTANCE  -5 -  12.5 -  7 mils ",
                                          "     SHARED NO",
                                          "     TERMINAL WITH VIA",
                                          "     NET",
                                          "          POWER ON",
                                          "          SIGNAL ON",
                                          "SETUP",
                                          "     LAYERS",
                                          "          Z  VER SIGNAL",
                                          "          CL ",
                                          "     CLEARANCE  8.5 mils",
                                          "     WIDTH & VIA",
                                          "          POWER   12 mils   #2",
                                          "          SIGNAL  6 mils#4",
                                          "END"};
  // The router's layers are passed although the SETUP has a layer line of its own, to show that
  // bits 2 and 29 are not mixed into its masks.
  const std::vector<int32_t> words = layrt::StrategyWordsOfLines(lines, RouterLayers());
  // After the version, each row is one command. Fractions don't round up here: 12.5 gives 12 and a
  // clearance of 8.5 gives 8. SHARED NO is stored as 0. In the SETUP row the power mask is 0, as Z
  // is for signal only, and after the clearance come both widths, 12 and 6, and then both via
  // numbers, 2 and 4, not the pairs in which the lines show them.
  const std::vector<int32_t> expected = {2, 1,       10,      1,       1,  2, 0,  0, 0, 0, 0, 1, 1,  //
                                         1, 20,      0,       0,       2,  0, 0,  0, 0, 1, 1, 1,     //
                                         6, 5,       2,       -5,      12, 7, 0,  0, 1, 1,           //
                                         8, 1 << 28, 1 << 28, 1 << 28, 0,  8, 12, 6, 2, 4, 0};
  EXPECT_EQ(words, expected);
}

}  // namespace
}  // namespace layrt_test
