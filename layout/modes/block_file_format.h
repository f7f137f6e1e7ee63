// The block file's text: records of comma-separated fields, one a line, each
// followed by an empty line, the end record "999" last. Reading checks the
// whole text before anything is made of it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace layed {

// Record types.
inline constexpr int32_t kBlockHeader = 90;
inline constexpr int32_t kBlockComponent = 600;
inline constexpr int32_t kBlockNet = 300;
inline constexpr int32_t kBlockNode = 301;
inline constexpr int32_t kBlockTrace = 700;
inline constexpr int32_t kBlockVertex = 701;
inline constexpr int32_t kBlockFreeVia = 500;
inline constexpr int32_t kBlockText = 800;
inline constexpr int32_t kBlockEnd = 999;

struct BlockRecord {
  int32_t line = 0;  // 1-based line of the file
  int32_t type = 0;
  std::vector<std::string> fields{std::string()};  // fields 1..n; 0 unused
  std::vector<int32_t> values{0};                  // their numbers, 0 for texts

  int32_t V(size_t n) const { return n < values.size() ? values[n] : 0; }
  std::string F(size_t n) const { return n < fields.size() ? fields[n] : std::string(); }
  size_t Count() const { return fields.size() - 1; }
};

struct BlockFileFault {
  int32_t line = 0;
  std::string reason;
};

// The records of the text up to the end record (empty lines and unknown
// record types skipped), or false with the first fault: a field that must
// be a number and is not, a value beyond 32 bits, a point beyond the board's
// +-220,000,000, a record short of its fields, a component id given twice, a
// node of a component no record before it makes, an arc record not between
// two point vertices of its trace, a via whose layer mask holds no copper
// layer, or no end record.
bool ParseBlockFile(std::string_view text, std::vector<BlockRecord>& records, BlockFileFault& fault);

// A number as the file writes it: a blank before a value of 0 or more.
std::string BlockNumber(int32_t value);
// An object id: "#" and its digits.
std::string BlockId(int32_t id);

}  // namespace layed
