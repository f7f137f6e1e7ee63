// A routing strategy as stored in the design: a file object named with the
// strategy prefix holding 32-bit little-endian words, the version first, then
// each command word followed by its fixed block, ending with END.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace layrt {

inline constexpr std::string_view kStrategyObjectPrefix = "LROUTER_BATCH_";

enum StrategyCommandCode : int32_t {
  kStrategyEnd = 0,
  kStrategyRoute = 1,
  kStrategyMiter = 2,
  kStrategyCleanUp = 3,
  kStrategyViaReduce = 4,
  kStrategyTest = 5,
  kStrategyFanout = 6,
  kStrategyOptimize = 7,
  kStrategySetup = 8,
};

// The message codes of reading a strategy (0 when read whole).
enum StrategyReadCode : int32_t {
  kStrategyRead = 0,
  kStrategyNotFound = 104,
  kStrategyUnknownVersion = 105,
  kStrategyBadFormat = 106,
};

// Words of the block following a command; 0 for blockless and unknown codes.
int32_t StrategyBlockWords(int32_t code);

struct StrategyCommand {
  int32_t code = kStrategyEnd;
  std::vector<int32_t> block;  // StrategyBlockWords(code) words
};

struct RouterStrategyRecord {
  int32_t version = 2;
  std::vector<StrategyCommand> commands;  // END not included
  // The stored words, END last.
  std::vector<int32_t> Words() const;
};

// The stored bytes of words.
std::string StrategyBytes(const std::vector<int32_t>& words);

// Reads up to n bytes into the buffer; returns the count read.
using StrategyByteSource = std::function<int32_t(void* buffer, int32_t n)>;

// The one reader of stored strategies: the run takes its commands one by one
// (running each before reading the next), the designer reads them all.
class StrategyRecordReader {
 public:
  explicit StrategyRecordReader(StrategyByteSource source) : source_(std::move(source)) {}
  // Reads the version word: kStrategyRead, kStrategyBadFormat (cut short)
  // or kStrategyUnknownVersion.
  int32_t Start();
  int32_t Version() const { return version_; }
  // The next known command with its block; unknown codes are skipped a word
  // at a time. kStrategyBadFormat when the record ends before END or within
  // a block.
  int32_t Next(StrategyCommand& command);

 private:
  bool ReadWords(int32_t* words, int32_t count);
  StrategyByteSource source_;
  int32_t version_ = 0;
};

// The strategy object of a name (0 when there is none).
int32_t FindStrategyObject(const std::string& name);
// A reader over the object's bytes from its start.
StrategyRecordReader ObjectStrategyReader(int32_t object);
// A reader over bytes held in memory.
StrategyRecordReader BytesStrategyReader(std::string_view bytes);

// Reads a whole record: kStrategyRead, or the failure's message code. A block
// value the designer cannot show (via count outside 0..3, reduction mode
// outside 0..2) is a format error too.
int32_t ReadStrategyRecord(StrategyRecordReader reader, RouterStrategyRecord& record);
int32_t ReadStoredStrategy(const std::string& name, RouterStrategyRecord& record);

// Replaces the named strategy's object with the record, written whole in a
// new object before the old one goes; false (the old kept) on failure.
bool StoreStrategy(const std::string& name, const std::vector<int32_t>& words);

}  // namespace layrt
