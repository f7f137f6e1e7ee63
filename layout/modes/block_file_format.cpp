#include "layout/modes/block_file_format.h"

#include <charconv>
#include <cstdlib>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "platform/kernel_arc_radius.h"
#include "platform/kernel_records.h"

namespace layed {

namespace {

constexpr int64_t kWorld = 220000000;

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// A whole number within 32 bits; a reason when it is none.
const char* ReadNumber(std::string_view text, int32_t& value) {
  text = Trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return "a number is missing";
  int64_t v = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (error == std::errc::result_out_of_range) return "a value beyond 32 bits";
  if (error != std::errc() || end != text.data() + text.size()) return "a field that is not a number";
  if (v < INT32_MIN || v > INT32_MAX) return "a value beyond 32 bits";
  value = static_cast<int32_t>(v);
  return nullptr;
}

// What a record type needs: its least field count, its numeric fields,
// those read when present, and its points (x field; y follows).
struct Shape {
  size_t least = 1;
  std::vector<size_t> numbers;
  std::vector<size_t> optional;
  std::vector<size_t> points;
};

Shape ShapeOf(int32_t type, int32_t vertexKind) {
  switch (type) {
    case kBlockHeader: return {3, {2, 3}, {}, {}};
    case kBlockComponent: return {12, {6, 7, 8, 9, 10, 11, 12}, {13, 14, 15}, {8, 11}};
    case kBlockNet: return {3, {}, {4}, {}};
    case kBlockNode: return {3, {3}, {}, {}};
    case kBlockTrace: return {3, {}, {}, {}};
    case kBlockFreeVia: return {3, {2, 3}, {4, 5, 6}, {2}};
    case kBlockText: return {13, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {}, {11}};
    case kBlockVertex:
      switch (vertexKind) {
        case 2: return {9, {2, 3, 4, 5, 7, 8, 9}, {}, {8}};
        case 4:
        case 8: return {7, {2, 3, 4, 5, 6, 7}, {8, 9, 10}, {6}};
        case 16: return {5, {2, 3, 4, 5}, {}, {3}};
        default: return {2, {2}, {}, {}};
      }
    default: return {};
  }
}

bool Known(int32_t type) {
  for (const int32_t t : {kBlockHeader, kBlockComponent, kBlockNet, kBlockNode, kBlockTrace, kBlockVertex,
                          kBlockFreeVia, kBlockText, kBlockEnd})
    if (t == type) return true;
  return false;
}

// Splits and checks one line; false with the reason.
bool ReadRecord(std::string_view line, BlockRecord& r, std::string& reason) {
  for (size_t start = 0;;) {
    const size_t comma = line.find(',', start);
    r.fields.emplace_back(line.substr(start, comma == std::string_view::npos ? comma : comma - start));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  r.values.assign(r.fields.size(), 0);
  if (const char* why = ReadNumber(r.fields[1], r.type)) {
    reason = std::string(why) + " for the record type";
    return false;
  }
  if (!Known(r.type)) return true;
  int32_t vertexKind = 0;
  if (r.type == kBlockVertex && r.Count() >= 2 && ReadNumber(r.fields[2], vertexKind) == nullptr)
    vertexKind &= 30;
  const Shape shape = ShapeOf(r.type, vertexKind);
  if (r.Count() < shape.least) {
    reason =
        "the record has " + std::to_string(r.Count()) + " fields, it needs " + std::to_string(shape.least);
    return false;
  }
  for (const std::vector<size_t>* list : {&shape.numbers, &shape.optional})
    for (const size_t n : *list) {
      if (n > r.Count()) continue;
      if (const char* why = ReadNumber(r.fields[n], r.values[n])) {
        reason = std::string(why) + " in field " + std::to_string(n);
        return false;
      }
    }
  for (const size_t n : shape.points)
    if (std::llabs(r.values[n]) > kWorld || std::llabs(r.values[n + 1]) > kWorld) {
      reason = "a point beyond 220,000,000 in fields " + std::to_string(n) + " and " + std::to_string(n + 1);
      return false;
    }
  // A via's layer mask, where the record gives one, holds a copper layer
  // 1..30: a via on none would reach the buried-via spans and the drill
  // output as a hole through no copper.
  const size_t viaLayers = r.type == kBlockFreeVia ? 5 : (r.type == kBlockVertex && vertexKind == 8) ? 9 : 0;
  if (viaLayers != 0 && viaLayers <= r.Count() && r.values[viaLayers] != 0 &&
      (r.values[viaLayers] & KRN_VIA_THROUGH_MASK) == 0) {
    reason = "a via's layer mask in field " + std::to_string(viaLayers) + " holds no copper layer 1..30";
    return false;
  }
  if (r.type == kBlockText &&
      (r.values[4] < 0 || r.values[4] > 255 || r.values[5] < 0 || r.values[5] > 255)) {
    reason = "a byte beyond 0..255 in field 4 or 5";
    return false;
  }
  if (r.type == kBlockText) {
    // The text keeps its commas: fields 13 on are one field.
    for (size_t n = 14; n <= r.Count(); ++n) r.fields[13] += "," + r.fields[n];
    r.fields.resize(14);
    r.values.resize(14);
  }
  return true;
}

// What the records before a record decide about it. A node joins a
// component made by a record before it: a component named twice, or a node
// of none, would put pins on another component's nets or stop the load
// half-way. An arc record stands between two point vertices of its trace:
// at either end of a trace it would be drawn from or to nowhere; its radius
// agrees with its centre offset, or the film and the view part at its ends.
class RecordOrder {
 public:
  // false with the fault.
  bool Take(const BlockRecord& r, BlockFileFault& fault) {
    if (r.type == kBlockVertex) return Vertex(r, fault);
    if (arcLine_ != 0) return Fail(fault, arcLine_, "an arc record has no point after it");
    afterPoint_ = false;
    if (r.type == kBlockComponent && !components_.insert(r.F(2)).second)
      return Fail(fault, r.line, "the component " + r.F(2) + " appears twice");
    if (r.type == kBlockNode && !components_.contains(r.F(2)))
      return Fail(fault, r.line, "the node's component " + r.F(2) + " has no component record before it");
    return true;
  }

 private:
  bool Vertex(const BlockRecord& r, BlockFileFault& fault) {
    const int32_t kind = r.V(2) & 30;
    if (kind == 16) {
      if (!afterPoint_) return Fail(fault, r.line, "an arc record has no point before it");
      if (!ArcRadiusFitsCentre(r.V(3), r.V(4), r.V(5)))
        return Fail(fault, r.line, "an arc record's radius disagrees with its centre offset");
      afterPoint_ = false;
      arcLine_ = r.line;
    } else if (kind == 2 || kind == 4 || kind == 8) {
      afterPoint_ = true;
      arcLine_ = 0;
    }
    return true;
  }
  static bool Fail(BlockFileFault& fault, int32_t line, std::string reason) {
    fault = {line, std::move(reason)};
    return false;
  }

  std::set<std::string> components_;
  bool afterPoint_ = false;
  int32_t arcLine_ = 0;  // the line of an arc still waiting for its end point
};

}  // namespace

bool ParseBlockFile(std::string_view text, std::vector<BlockRecord>& records, BlockFileFault& fault) {
  records.clear();
  int32_t number = 0;
  RecordOrder order;
  // Lines end at CR LF, CR or LF, as the file routines read them.
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    start = end + (text.substr(end, 2) == "\r\n" ? 2 : 1);
    ++number;
    if (Trim(line).empty()) continue;
    BlockRecord r;
    r.line = number;
    std::string reason;
    const bool read = ReadRecord(line, r, reason);
    if (read && !Known(r.type)) continue;
    if (!read) fault = {number, reason};
    if (!read || !order.Take(r, fault)) {
      records.clear();
      return false;
    }
    records.push_back(std::move(r));
    if (records.back().type == kBlockEnd) return true;
  }
  fault = {number + 1, "the end record 999 is missing"};
  records.clear();
  return false;
}

std::string BlockNumber(int32_t value) {
  return value >= 0 ? " " + std::to_string(value) : std::to_string(value);
}

std::string BlockId(int32_t id) { return "#" + std::to_string(id); }

}  // namespace layed
