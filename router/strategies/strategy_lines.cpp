/*
 * Converts strategy commands between blocks of stored words and indented text lines. StrategyLines
 * writes a record as text, with one Add function for each kind of command that has parameters.
 * StrategyWordsOfLines goes the other way: it finds each command line, lets the matching Read
 * function fill a block from the lines below it, and skips as many lines as that function reports.
 * Reading goes by line offset and fixed column, so the Add functions, the texts in NewCommandLines
 * and the columns in the Read functions have to change together.
 */
#include "router/strategies/strategy_lines.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "platform/runtime/basic/basic.h"
#include "platform/runtime/basic/errors.h"

namespace layrt {

namespace {

// Five blanks put a section's text at column 6 and ten put a sub-entry's at column 11. The column
// numbers in the Read functions count on these widths.
constexpr std::string_view kSection = "     ";
constexpr std::string_view kSub = "          ";
// Layers 2 and 29 are written CL and SL; the 26 between them, 3 to 28, take the letters A to Z.
constexpr int32_t kFirstLayer = 2, kLastLayer = 29;
// The two HUGE flags are bits added to mode 3: 7 is HUGE in X only, 11 in Y only and 15 in both.
constexpr int32_t kModeAny = 3, kHugeX = 4, kHugeY = 8;

// The keywords by command code.
constexpr std::array<const char*, 9> kKeywords = {"END",  "ROUTE",  "MITER",    "CLEAN UP", "VIA REDUCE",
                                                  "TEST", "FANOUT", "OPTIMIZE", "SETUP"};

// A line's text from a column (1-based) to its end, "" beyond it.
std::string_view From(std::string_view line, size_t column) {
  // A column past the end gives an empty view where substr alone would throw, so the readers can
  // ask for columns that a short line lacks.
  return column - 1 < line.size() ? line.substr(column - 1) : std::string_view();
}
std::string_view At(std::string_view line, size_t column, size_t n) {
  return From(line, column).substr(0, n);
}

std::string OnOff(bool on) { return on ? "ON" : "OFF"; }

// A double takes two neighbouring words of a block, in memory order. PutDouble is the exact
// inverse, so a value passes through both unchanged.
double WordsAsDouble(int32_t lo, int32_t hi) {
  double d = 0;
  const std::array<int32_t, 2> w{lo, hi};
  std::memcpy(&d, w.data(), sizeof d);
  return d;
}

void PutDouble(std::vector<int32_t>& block, size_t at, double d) {
  std::array<int32_t, 2> w{};
  std::memcpy(w.data(), &d, sizeof d);
  block[at] = w[0];
  block[at + 1] = w[1];
}

std::string Deviation(int32_t v) { return std::string(kSection) + "DEVIATION " + NumberText(v) + "%"; }

// A net class is routed (fanned out) for any value but 0, as the run takes it.
void AddNets(std::vector<std::string>& lines, int32_t power, int32_t signal) {
  lines.push_back(std::string(kSection) + "NET");
  lines.push_back(std::string(kSub) + "POWER " + OnOff(power != 0));
  lines.push_back(std::string(kSub) + "SIGNAL " + OnOff(signal != 0));
}

void AddPadTypes(std::vector<std::string>& lines, int32_t throughHole, int32_t smd) {
  lines.push_back(std::string(kSub) + "PMD " + OnOff(throughHole != 0));
  lines.push_back(std::string(kSub) + "SMD " + OnOff(smd != 0));
}

std::string Cost(const char* what, int32_t v) {
  // WITHOUT has no leading number, so ReadOptimize gets 0 back from it.
  return std::string(kSection) + what + (v == 0 ? std::string("WITHOUT") : NumberText(v));
}

void AddRoute(std::vector<std::string>& lines, const std::vector<int32_t>& w) {
  lines.push_back(Deviation(w[0]));
  AddNets(lines, w[1], w[2]);
  const int32_t mode = w[3];
  std::string direction = std::string(kSection) + "DIRECTION ";
  if (mode == 0) {
    direction += "X";
  } else if (mode == 1) {
    direction += "Y";
  } else if (mode == 2) {
    direction += "XY";
  } else {
    // A delta the run takes as no limit (negative, or beyond 32 bits in
    // thousandths) shows as HUGE: its box, left, would write its magnitude.
    const auto part = [](bool huge, double delta) {
      // The negated test makes NaN show as HUGE too. A delta of 2147483 still shows as a number,
      // since 2147483000 fits in 32 bits; 2147484 shows as HUGE.
      return huge || !(delta >= 0 && delta * 1000 <= INT32_MAX) ? std::string("HUGE") : NumberText(delta);
    };
    direction += "ANY (" + part((mode & kHugeX) != 0, WordsAsDouble(w[4], w[5])) + ", " +
                 part((mode & kHugeY) != 0, WordsAsDouble(w[6], w[7])) + ")";
  }
  lines.push_back(direction);
  lines.push_back(std::string(kSection) + "TYPE");
  AddPadTypes(lines, w[8], w[9]);
  if (w[10] >= 0 && w[10] <= 3)
    lines.push_back(std::string(kSection) + "VIA " +
                    (w[10] == 0 ? std::string("WITHOUT") : NumberText(w[10])));
}

void AddViaReduce(std::vector<std::string>& lines, const std::vector<int32_t>& w) {
  static constexpr std::array<const char*, 3> kModes = {"SIMPLE", "PARTIAL", "FULL"};
  lines.push_back(Deviation(w[0]));
  AddNets(lines, w[1], w[2]);
  // The range test also keeps the index inside kModes.
  if (w[3] >= 0 && w[3] <= 2)
    lines.push_back(std::string(kSection) + "REDUCE " + kModes[static_cast<size_t>(w[3])]);
  AddPadTypes(lines, w[4], w[5]);
}

void AddFanout(std::vector<std::string>& lines, const std::vector<int32_t>& w, int32_t version) {
  lines.push_back(Deviation(w[0]));
  // Version 1 shows fixed texts and leaves w[1] to w[6] unused. Read back by ReadFanout, these
  // lines give 2, 30, 300, 50, 50 and 0 for those words.
  if (version == 1) {
    for (const char* fixed :
         {"DIRECTION ANY", "DISTANCE 30 - 300 - 50 mils", "SHARED 50 mils", "TERMINAL WITH VIA"})
      lines.push_back(std::string(kSection) + fixed);
  } else {
    // Values the run takes like these show as them: no bit cleared is ANY,
    // any non-zero terminal value is without via.
    lines.push_back(std::string(kSection) + "DIRECTION " + (w[1] == 0 ? "IN" : w[1] == 1 ? "OUT" : "ANY"));
    lines.push_back(std::string(kSection) + "DISTANCE " + NumberText(w[2]) + " - " + NumberText(w[3]) +
                    " - " + NumberText(w[4]) + " mils");
    // SignedText puts a blank before a positive number, so 50 shows with two blanks after SHARED;
    // the reader skips them. NO reads back as 0.
    lines.push_back(std::string(kSection) + "SHARED " + (w[5] > 0 ? SignedText(w[5]) + " mils" : "NO"));
    lines.push_back(std::string(kSection) + "TERMINAL " + (w[6] == 0 ? "WITH VIA" : "WITHOUT VIA"));
  }
  AddNets(lines, w[7], w[8]);
}

void AddOptimize(std::vector<std::string>& lines, const std::vector<int32_t>& w) {
  lines.push_back(Deviation(w[0]));
  lines.push_back(Cost("TRACE COST RIGHT ", w[1]));
  lines.push_back(Cost("TRACE COST WRONG ", w[2]));
  lines.push_back(Cost("VIA  COST        ", w[3]));
}

void AddSetup(std::vector<std::string>& lines, const std::vector<int32_t>& w) {
  lines.push_back(std::string(kSection) + "LAYERS");
  StrategyLayers layers;
  const auto bit = [](int32_t mask, int32_t n) { return (static_cast<uint32_t>(mask) >> n) & 1u; };
  for (int32_t n = kFirstLayer; n <= kLastLayer; ++n) {
    const auto i = static_cast<size_t>(n);
    // Bit n of w[0] says that layer n is used, and bit n of w[1] that it runs vertically. The
    // result is 0 for unused, 1 for HOR and 2 for VER; the w[1] bit counts only when the w[0] bit
    // is set.
    layers.direction[i] = bit(w[0], n) == 0 ? 0 : bit(w[1], n) != 0 ? 2 : 1;
    layers.signal[i] = static_cast<int32_t>(bit(w[2], n));
    layers.power[i] = static_cast<int32_t>(bit(w[3], n));
  }
  for (std::string& line : LayerLines(layers)) lines.push_back(std::move(line));
  lines.push_back(std::string(kSection) + "CLEARANCE " + NumberText(w[4]) + " mils");
  lines.push_back(std::string(kSection) + "WIDTH & VIA");
  // Widths stand in w[5] and w[6] and the numbers after "#" in w[7] and w[8], power before signal
  // in each pair.
  lines.push_back(std::string(kSub) + "POWER  " + NumberText(w[5]) + "  mils #" + NumberText(w[7]));
  lines.push_back(std::string(kSub) + "SIGNAL " + NumberText(w[6]) + "  mils #" + NumberText(w[8]));
}

// The parameter line `k` after the command line at `at`; "" beyond the list.
class CommandLines {
 public:
  // Holds a reference, so the list must outlive this object, and the views it hands out last only
  // while the strings are unchanged.
  CommandLines(const std::vector<std::string>& lines, size_t at) : lines_(lines), at_(at) {}
  std::string_view operator()(size_t k) const {
    // A command cut short by the end of the list reads empty lines: numbers and ON/OFF fields
    // become 0, and fields set through Choose keep their value.
    return at_ + k < lines_.size() ? std::string_view(lines_[at_ + k]) : std::string_view();
  }
  // The rest of the line must be exactly "ON"; anything else, even a trailing blank, counts as
  // off.
  bool On(size_t k, size_t column) const { return From((*this)(k), column) == "ON"; }

 private:
  const std::vector<std::string>& lines_;
  size_t at_;
};

// A keyword's value, or the field as it was when the keyword is unknown.
void Choose(int32_t& field, std::string_view text,
            std::initializer_list<std::pair<const char*, int32_t>> choices) {
  for (const auto& [keyword, value] : choices)
    if (text == keyword) field = value;
}

// Fields whose keyword is unknown keep what the previous command of the same
// kind set: the blocks live through the whole walk.
struct Blocks {
  // Each size is the number of words that the command's block has in the stored form. The blocks
  // start as zeros, so an unknown keyword in the first command of a kind leaves 0.
  std::vector<int32_t> route = std::vector<int32_t>(11), reduce = std::vector<int32_t>(6),
                       fanout = std::vector<int32_t>(9), optimize = std::vector<int32_t>(4),
                       setup = std::vector<int32_t>(9);
};

// Like the other Read functions, returns how many parameter lines follow the command line; the
// caller adds the command line itself.
size_t ReadRoute(const CommandLines& l, std::vector<int32_t>& w) {
  w[0] = LineWhole(From(l(1), 16));
  w[1] = l.On(3, 17) ? 1 : 0;
  w[2] = l.On(4, 18) ? 1 : 0;
  const std::string_view direction = l(5);
  // Two characters are enough to tell the modes apart: "X", "Y", "XY", or "AN" for ANY.
  const std::string_view axes = At(direction, 16, 2);
  Choose(w[3], axes, {{"X", 0}, {"Y", 1}, {"XY", 2}});
  if (axes == "AN") {
    w[3] = kModeAny;
    std::string_view y;
    if (At(direction, 21, 1) == "H") {
      w[3] |= kHugeX;
      // "HUGE, " takes columns 21 to 26, so the Y part starts at 27. The words of a HUGE delta are
      // not written and keep what they held.
      y = From(direction, 27);
    } else {
      PutDouble(w, 4, LineNumber(From(direction, 21)));
      // A number has no fixed width, so Y is taken from behind the first blank: "12.5, 30)" gives
      // 12.5 for X and "30)", read as 30, for Y.
      const size_t blank = From(direction, 21).find(' ');
      y = blank == std::string_view::npos ? std::string_view() : From(direction, 21).substr(blank + 1);
    }
    if (y.substr(0, 1) == "H") {
      w[3] |= kHugeY;
    } else {
      PutDouble(w, 6, LineNumber(y));
    }
  }
  w[8] = l.On(7, 15) ? 1 : 0;
  w[9] = l.On(8, 15) ? 1 : 0;
  Choose(w[10], At(l(9), 10, 1), {{"W", 0}, {"1", 1}, {"2", 2}, {"3", 3}});
  return 9;
}

size_t ReadViaReduce(const CommandLines& l, std::vector<int32_t>& w) {
  w[0] = LineWhole(From(l(1), 16));
  w[1] = l.On(3, 17) ? 1 : 0;
  w[2] = l.On(4, 18) ? 1 : 0;
  Choose(w[3], From(l(5), 13), {{"SIMPLE", 0}, {"PARTIAL", 1}, {"FULL", 2}});
  w[4] = l.On(6, 15) ? 1 : 0;
  w[5] = l.On(7, 15) ? 1 : 0;
  return 7;
}

size_t ReadFanout(const CommandLines& l, std::vector<int32_t>& w) {
  w[0] = LineWhole(From(l(1), 16));
  Choose(w[1], From(l(2), 16), {{"IN", 0}, {"OUT", 1}, {"ANY", 2}});
  // The three distances stand between " - " marks, so a negative one reads
  // as itself.
  const std::string_view distance = From(l(3), 15);
  // In "30 - 300 - 50 mils" the marks are at 2 and 8, so the numbers are read from 0, 5 and 11 and
  // give 30, 300 and 50. A missing mark gives 0 for what would follow it.
  const size_t first = distance.find(" - ");
  const size_t second = first == std::string_view::npos ? first : distance.find(" - ", first + 3);
  w[2] = LineWhole(distance);
  w[3] = first == std::string_view::npos ? 0 : LineWhole(distance.substr(first + 3));
  w[4] = second == std::string_view::npos ? 0 : LineWhole(distance.substr(second + 3));
  w[5] = LineWhole(From(l(4), 13));
  Choose(w[6], From(l(5), 15), {{"WITH VIA", 0}, {"WITHOUT VIA", 1}});
  w[7] = l.On(7, 17) ? 1 : 0;
  w[8] = l.On(8, 18) ? 1 : 0;
  return 8;
}

size_t ReadOptimize(const CommandLines& l, std::vector<int32_t>& w) {
  w[0] = LineWhole(From(l(1), 16));
  for (size_t k = 1; k <= 3; ++k) w[k] = LineWhole(From(l(k + 1), 23));
  return 4;
}

size_t ReadSetup(const std::vector<std::string>& lines, size_t at, const StrategyLayers& current,
                 std::vector<int32_t>& w) {
  StrategyLayers layers;
  const auto n = static_cast<size_t>(SetupLayers(lines, at + 1, current, layers));
  // The block may still hold the masks of an earlier SETUP, and the loop below only adds bits, so
  // they are cleared first.
  for (size_t k = 0; k < 4; ++k) w[k] = 0;
  for (int32_t layer = kFirstLayer; layer <= kLastLayer; ++layer) {
    const auto i = static_cast<size_t>(layer);
    const auto bit = static_cast<int32_t>(1u << layer);
    // With CL HOR and SL VER, w[0] gets bits 2 and 29, which is 536870916, and w[1] only bit 29,
    // which is 536870912.
    if (layers.direction[i] != 0) w[0] |= bit;
    if (layers.direction[i] == 2) w[1] |= bit;
    if (layers.signal[i] != 0) w[2] |= bit;
    if (layers.power[i] != 0) w[3] |= bit;
  }
  const CommandLines l(lines, at);
  w[4] = LineWhole(From(l(n + 2), 16));
  for (size_t k = 0; k < 2; ++k) {
    const std::string_view widthLine = l(n + 4 + k);
    w[5 + k] = LineWhole(From(widthLine, 18));
    const size_t hash = widthLine.find('#');
    // A width line without "#" gives 0 here.
    w[7 + k] = hash == std::string_view::npos ? 0 : LineWhole(widthLine.substr(hash + 1));
  }
  return n + 5;
}

}  // namespace

std::optional<int32_t> CommandOfLine(std::string_view line) {
  // The whole line must equal the keyword, so indented parameter lines do not match. The position
  // in kKeywords is the code that gets stored, so reordering the table would change the meaning of
  // stored strategies.
  for (size_t code = 0; code < kKeywords.size(); ++code)
    if (line == kKeywords[code]) return static_cast<int32_t>(code);
  return std::nullopt;
}

std::string CommandKeyword(int32_t code) {
  return code >= 0 && code < static_cast<int32_t>(kKeywords.size()) ? kKeywords[static_cast<size_t>(code)]
                                                                    : "";
}

std::vector<std::string> StrategyLines(const RouterStrategyRecord& record) {
  std::vector<std::string> lines;
  for (const StrategyCommand& c : record.commands) {
    // A command without an Add function consists of its keyword line alone; a code outside the
    // table gives an empty line.
    lines.push_back(CommandKeyword(c.code));
    switch (c.code) {
      case kStrategyRoute: AddRoute(lines, c.block); break;
      case kStrategyViaReduce: AddViaReduce(lines, c.block); break;
      case kStrategyFanout: AddFanout(lines, c.block, record.version); break;
      case kStrategyOptimize: AddOptimize(lines, c.block); break;
      case kStrategySetup: AddSetup(lines, c.block); break;
      default: break;
    }
  }
  // Added for an empty record too, whose text is then just END.
  lines.emplace_back("END");
  return lines;
}

// The flag changes only blanks, in the DISTANCE and CLEARANCE lines. Both forms read back as the
// same words, because blanks before or after a number do not count.
std::vector<std::string> NewCommandLines(int32_t code, bool before) {
  std::vector<std::string> lines{CommandKeyword(code)};
  auto add = [&lines](std::initializer_list<const char*> texts) {
    for (const char* t : texts) lines.emplace_back(t);
  };
  switch (code) {
    case kStrategyRoute:
      add({"     DEVIATION 80%", "     NET", "          POWER ON", "          SIGNAL ON",
           "     DIRECTION ANY (HUGE, HUGE)", "     TYPE", "          PMD ON", "          SMD ON",
           "     VIA 3"});
      break;
    case kStrategyViaReduce:
      add({"     DEVIATION 80%", "     NET", "          POWER ON", "          SIGNAL ON", "     REDUCE FULL",
           "          PMD ON", "          SMD ON"});
      break;
    case kStrategyFanout:
      add({"     DEVIATION 90%", "     DIRECTION ANY",
           before ? "     DISTANCE 30 - 300 - 50 mils " : "     DISTANCE 30 - 300 - 50 mils",
           "     SHARED 50 mils", "     TERMINAL WITH VIA", "     NET", "          POWER ON",
           "          SIGNAL OFF"});
      break;
    case kStrategyOptimize:
      add({"     DEVIATION 90%", "     TRACE COST RIGHT 1", "     TRACE COST WRONG 2",
           "     VIA  COST        50"});
      break;
    case kStrategySetup:
      add({"     LAYERS", "          CL HOR POWER SIGNAL", "          SL VER POWER SIGNAL",
           before ? "     CLEARANCE 8 mils" : "     CLEARANCE  8 mils", "     WIDTH & VIA",
           "          POWER  16 mils  #1", "          SIGNAL 8 mils  #1"});
      break;
    default: break;
  }
  return lines;
}

std::vector<std::string> LayerLines(const StrategyLayers& layers) {
  std::vector<std::string> lines;
  auto add = [&](int32_t n, const std::string& name) {
    const auto i = static_cast<size_t>(n);
    const int32_t d = layers.direction[i];
    // An unused layer gets no line, so its power and signal marks do not appear in the text.
    if (d == 0) return;
    std::string line = std::string(kSub) + name + (d == 2 ? "VER " : "HOR ");
    // POWER with its blank fills columns 18 to 23 and moves SIGNAL to column 24; without POWER,
    // SIGNAL starts at 18. ParseLayerLines looks in both places.
    if (layers.power[i] != 0) line += "POWER ";
    if (layers.signal[i] != 0) line += "SIGNAL";
    lines.push_back(std::move(line));
  };
  add(kFirstLayer, "CL ");
  for (int32_t n = kFirstLayer + 1; n < kLastLayer; ++n)
    add(n, std::string(1, static_cast<char>('A' + n - 3)) + "  ");
  add(kLastLayer, "SL ");
  return lines;
}

int32_t ParseLayerLines(const std::vector<std::string>& lines, size_t at, StrategyLayers& layers) {
  int32_t count = 0;
  // Starts on the line after `at`. Layer lines have a blank in column 6, while a section line such
  // as CLEARANCE has a letter there and ends the run.
  for (size_t k = at + 1; k < lines.size() && At(lines[k], 6, 1) == " "; ++k) {
    const std::string_view line = lines[k];
    int32_t n = 0;
    // CL and SL are tested before the single letters; otherwise they would be taken for layers C
    // and S.
    if (At(line, 11, 2) == "CL") {
      n = kFirstLayer;
    } else if (At(line, 11, 2) == "SL") {
      n = kLastLayer;
    } else if (const std::string_view letter = At(line, 11, 1);
               letter.size() == 1 && letter[0] >= 'A' && letter[0] <= 'Z') {
      // The inverse of the naming in LayerLines: A is 3 and Z is 28.
      n = letter[0] - 'A' + 3;
    } else {
      continue;
    }
    const auto i = static_cast<size_t>(n);
    const std::string_view direction = At(line, 14, 3);
    layers.direction[i] = direction == "HOR" ? 1 : direction == "VER" ? 2 : 0;
    // A layer of signal nets only has SIGNAL where POWER would stand.
    layers.power[i] = At(line, 18, 6) == "POWER " ? 1 : 0;
    layers.signal[i] = At(line, 18, 6) == "SIGNAL" || At(line, 24, 6) == "SIGNAL" ? 1 : 0;
    // Counts lines, not distinct layers: a layer named twice counts twice and keeps the values of
    // its last line.
    ++count;
  }
  return count;
}

int32_t SetupLayers(const std::vector<std::string>& lines, size_t at, const StrategyLayers& current,
                    StrategyLayers& layers) {
  // Cleared first because the parser sets only the layers it finds. For the same reason `layers`
  // must not be the object passed as `current`, which is still needed when no layer line is found.
  layers = {};
  const int32_t count = ParseLayerLines(lines, at, layers);
  if (count == 0) layers = current;
  return count;
}

std::vector<int32_t> StrategyWordsOfLines(const std::vector<std::string>& lines,
                                          const StrategyLayers& current) {
  // The list starts with 2, followed by each command's code and block. The OPTIMIZE lines from
  // NewCommandLines and an END line give 2, 7, 90, 1, 2, 50, 0.
  std::vector<int32_t> words{2};
  Blocks b;
  for (size_t at = 0; at < lines.size();) {
    const std::optional<int32_t> code = CommandOfLine(lines[at]);
    if (!code) {
      // A line that is no command is passed over alone, so the walk picks up again at the next
      // keyword.
      ++at;
      continue;
    }
    words.push_back(*code);
    const CommandLines l(lines, at);
    // Stays null for commands without parameters, which add only their code.
    std::vector<int32_t>* block = nullptr;
    size_t read = 0;
    switch (*code) {
      case kStrategyRoute: read = ReadRoute(l, *(block = &b.route)); break;
      case kStrategyViaReduce: read = ReadViaReduce(l, *(block = &b.reduce)); break;
      case kStrategyFanout: read = ReadFanout(l, *(block = &b.fanout)); break;
      case kStrategyOptimize: read = ReadOptimize(l, *(block = &b.optimize)); break;
      case kStrategySetup: read = ReadSetup(lines, at, current, *(block = &b.setup)); break;
      default: break;
    }
    if (block) words.insert(words.end(), block->begin(), block->end());
    // Skips the parameter lines and the command line; a result past the end of the list simply
    // ends the loop.
    at += read + 1;
  }
  return words;
}

// Str puts a blank before a number that is not negative; dropping it gives "5" for 5 and "-5" for
// -5.
std::string NumberText(double v) { return rt::LTrim(rt::Str(v)); }

std::string SignedText(double v) { return rt::Str(v); }

// Reads the number at the start of the text and ignores what follows, so "80%" gives 80. Text
// without a number, a failed conversion and a value that is not finite all give 0, so reading a
// strategy's lines does not stop at a bad number.
double LineNumber(std::string_view text) {
  try {
    const double v = rt::Val(text);
    return std::isfinite(v) ? v : 0;
  } catch (const rt::BasicError&) {
    return 0;
  }
}

int32_t LineWhole(std::string_view text) { return rt::ClampLng(LineNumber(text)); }

}  // namespace layrt
