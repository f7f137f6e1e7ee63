/*
 * Converts stored strategies between 32-bit words and command records, and replaces them in the
 * design. A StrategyRecordReader pulls words through a byte source, over a file object or over
 * memory, and Start has to run before Next because it consumes the version word.
 * ReadStrategyRecord gathers commands up to END and leaves none in the record after a failure.
 * StoreStrategy writes a work object first, then swaps names so that a failed step can be undone.
 */
#include "router/strategies/strategy_record.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/kernel.h"

namespace layrt {

namespace {

// A new record is written under this name (outside the strategies' prefix,
// so no list shows it) and takes the strategy's name once written whole.
constexpr const char* kStrategyWorkObject = "LROUTER_NEWBATCH";
constexpr const char* kStrategyOldObject = "LROUTER_OLDBATCH";

// The block's value at a field that the designer shows from a fixed choice.
bool BlockShowable(const StrategyCommand& c) {
  // Indexing is in range because Next sizes the block by StrategyBlockWords first: 11 words for
  // ROUTE, so 10 is the last.
  if (c.code == kStrategyRoute) return c.block[10] >= 0 && c.block[10] <= 3;
  if (c.code == kStrategyViaReduce) return c.block[3] >= 0 && c.block[3] <= 2;
  return true;
}

}  // namespace

int32_t StrategyBlockWords(int32_t code) {
  switch (code) {
    case kStrategyRoute: return 11;
    case kStrategyViaReduce: return 6;
    case kStrategyFanout: return 9;
    case kStrategyOptimize: return 4;
    case kStrategySetup: return 9;
    default: return 0;
  }
}

std::vector<int32_t> RouterStrategyRecord::Words() const {
  std::vector<int32_t> words{version};
  // A version 2 record holding a single MITER gives the words 2, 2, 0: version, code without
  // block, END.
  for (const StrategyCommand& c : commands) {
    words.push_back(c.code);
    words.insert(words.end(), c.block.begin(), c.block.end());
  }
  words.push_back(kStrategyEnd);
  return words;
}

std::string StrategyBytes(const std::vector<int32_t>& words) {
  std::string bytes(words.size() * 4, '\0');
  // The words are copied in the machine's own byte order, which matches the stored little-endian
  // form on a little-endian host.
  if (!bytes.empty()) std::memcpy(bytes.data(), words.data(), bytes.size());
  return bytes;
}

bool StrategyRecordReader::ReadWords(int32_t* words, int32_t count) {
  const int32_t n = count * 4;
  // A short read counts as failure, even when some of the words did arrive.
  return source_(words, n) == n;
}

int32_t StrategyRecordReader::Start() {
  if (!ReadWords(&version_, 1)) return kStrategyBadFormat;
  if (version_ < 1 || version_ > 2) return kStrategyUnknownVersion;
  return kStrategyRead;
}

int32_t StrategyRecordReader::Next(StrategyCommand& command) {
  for (;;) {
    int32_t code = 0;
    if (!ReadWords(&code, 1)) return kStrategyBadFormat;
    // An unknown code has no known block length, so only its own word is skipped and the search
    // goes on: 9, 700, 3 yields CLEANUP.
    if (code < kStrategyEnd || code > kStrategySetup) continue;
    command.code = code;
    // Assigning replaces the block of an earlier call, so the caller may pass the same command
    // again.
    command.block.assign(static_cast<size_t>(StrategyBlockWords(code)), 0);
    if (!command.block.empty() &&
        !ReadWords(command.block.data(), static_cast<int32_t>(command.block.size())))
      return kStrategyBadFormat;
    return kStrategyRead;
  }
}

int32_t FindStrategyObject(const std::string& name) {
  return OM_FindName(DB_FileMap(), (std::string(kStrategyObjectPrefix) + name).c_str());
}

StrategyRecordReader ObjectStrategyReader(int32_t object) {
  F_Seek(object, 0, 0);
  return StrategyRecordReader([object](void* buffer, int32_t n) { return F_Read(object, buffer, n); });
}

StrategyRecordReader BytesStrategyReader(std::string_view bytes) {
  return StrategyRecordReader([bytes, at = size_t{0}](void* buffer, int32_t n) mutable {
    // `at` never passes the size, so the subtraction cannot wrap; at the end the count is 0, which
    // ReadWords takes as a failure. The viewed bytes must outlive the reader.
    const size_t count = std::min(bytes.size() - at, static_cast<size_t>(n));
    if (count > 0) std::memcpy(buffer, bytes.data() + at, count);
    at += count;
    return static_cast<int32_t>(count);
  });
}

int32_t ReadStrategyRecord(StrategyRecordReader reader, RouterStrategyRecord& record) {
  record = {};
  if (const int32_t r = reader.Start(); r != kStrategyRead) return r;
  record.version = reader.Version();
  for (;;) {
    StrategyCommand c;
    if (const int32_t r = reader.Next(c); r != kStrategyRead) {
      record.commands.clear();
      return r;
    }
    // Words after END are not read.
    if (c.code == kStrategyEnd) return kStrategyRead;
    if (!BlockShowable(c)) {
      record.commands.clear();
      return kStrategyBadFormat;
    }
    record.commands.push_back(std::move(c));
  }
}

int32_t ReadStoredStrategy(const std::string& name, RouterStrategyRecord& record) {
  record = {};
  const int32_t object = FindStrategyObject(name);
  if (object <= 0) return kStrategyNotFound;
  return ReadStrategyRecord(ObjectStrategyReader(object), record);
}

bool StoreStrategy(const std::string& name, const std::vector<int32_t>& words) {
  const int32_t map = DB_FileMap();
  const int32_t work = F_CreateFile(0, kStrategyWorkObject);
  if (work == 0) return false;
  const std::string bytes = StrategyBytes(words);
  const auto size = static_cast<int32_t>(bytes.size());
  if (F_Write(work, bytes.data(), size) != size) {
    OM_Delete(map, work);
    return false;
  }
  // The old record steps aside, not gone, until the new one has its name.
  const std::string full = std::string(kStrategyObjectPrefix) + name;
  const int32_t old = FindStrategyObject(name);
  // O_Rename returns 0 on failure. At this point the old record still has its name, so removing
  // the work object is enough.
  if (old > 0 && O_Rename(F_File(old), kStrategyOldObject) == 0) {
    OM_Delete(map, work);
    return false;
  }
  if (O_Rename(F_File(work), full.c_str()) == 0) {
    // The old record gets its name back before the unused work object is deleted.
    if (old > 0) O_Rename(F_File(old), full.c_str());
    OM_Delete(map, work);
    return false;
  }
  if (old > 0) OM_Delete(map, old);
  return true;
}

}  // namespace layrt
