/*
 * Turns the density settings into the bytes of their design file object and back. The parser
 * refuses damaged input as a whole, so a caller gets either complete settings or nothing. Numbers
 * are put together byte by byte, which keeps the stored order the same on any machine.
 */
#include "layout/verify/density_data.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "platform/runtime/basic/basic.h"

namespace layed {

namespace {

int32_t ReadInt32(std::string_view bytes, size_t at) {
  uint32_t v = 0;
  // The step through uint8_t matters where char is signed: a byte of 0x80 or more would otherwise
  // be sign-extended and set all the bits above it. The caller must make sure four bytes follow
  // `at`.
  for (size_t i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i])) << (8 * i);
  return static_cast<int32_t>(v);
}

double ReadDouble(std::string_view bytes, size_t at) {
  uint64_t raw = 0;
  for (size_t i = 0; i < 8; ++i) raw |= static_cast<uint64_t>(static_cast<uint8_t>(bytes[at + i])) << (8 * i);
  return std::bit_cast<double>(raw);
}

void AppendInt32(std::string& out, int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  for (size_t i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

bool IsLength(double v) { return std::isfinite(v) && v >= 0 && v <= kMaxDensityLength; }

}  // namespace

std::string NetNameField(std::string_view name) { return rt::PadField(name, kNetNameLength); }

std::optional<StoredDensityData> ParseDensityData(std::string_view bytes) {
  if (bytes.size() < kDensityHeadSize) return std::nullopt;
  StoredDensityData data;
  data.traceClearance = ReadInt32(bytes, 0);
  data.layerMask = ReadInt32(bytes, 4);
  if (!IsLength(data.traceClearance)) return std::nullopt;
  // A tail shorter than a record is dropped without an error: 98 bytes hold the head, two records
  // and 10 ignored bytes.
  for (size_t at = kDensityHeadSize; at + kNetWidthRecordSize <= bytes.size(); at += kNetWidthRecordSize) {
    NetWidthEntry e{std::string(bytes.substr(at, kNetNameLength)), ReadDouble(bytes, at + 16)};
    if (!IsLength(e.width)) return std::nullopt;
    data.widths.push_back(std::move(e));
  }
  return data;
}

std::string SerializeDensityData(const StoredDensityData& data) {
  std::string out;
  AppendInt32(out, data.traceClearance);
  AppendInt32(out, data.layerMask);
  for (const NetWidthEntry& e : data.widths) {
    // Starting from zeros fills byte 15 and bytes 24 to 39, which nothing below writes.
    std::string record(kNetWidthRecordSize, '\0');
    const std::string name = NetNameField(e.name);
    std::memcpy(record.data(), name.data(), kNetNameLength);
    const auto raw = std::bit_cast<uint64_t>(e.width);
    for (size_t i = 0; i < 8; ++i) record[16 + i] = static_cast<char>((raw >> (8 * i)) & 0xFF);
    out += record;
  }
  return out;
}

}  // namespace layed
