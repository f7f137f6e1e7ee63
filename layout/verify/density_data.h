// The design file object "@@DENSDATA" that keeps the density settings: an
// 8-byte head (trace clearance, layer mask) and 40-byte net width records
// (name in 15 bytes, a zero, the width as a double, 16 zeros), little-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace layed {

struct NetWidthEntry {
  std::string name;  // 15 characters, blank-padded, longer names cut
  double width = 0;  // database units
};

inline constexpr const char* kDensityObjectName = "@@DENSDATA";
inline constexpr size_t kNetNameLength = 15;
inline constexpr size_t kDensityHeadSize = 8;
inline constexpr size_t kNetWidthRecordSize = 40;
// Widths and clearances are lengths of at most one inch; a stored value
// beyond it marks the object as damaged.
inline constexpr double kMaxDensityLength = 2540000;

// A net name as the width records hold it.
std::string NetNameField(std::string_view name);

struct StoredDensityData {
  int32_t traceClearance = 0;
  int32_t layerMask = 0;
  std::vector<NetWidthEntry> widths;
};
// The head and the width records up to the first short one, names
// untrimmed. Nothing when the object is shorter than its head or holds a
// clearance or width that is no length (not a number, below 0 or above an
// inch).
std::optional<StoredDensityData> ParseDensityData(std::string_view bytes);
std::string SerializeDensityData(const StoredDensityData& data);

}  // namespace layed
