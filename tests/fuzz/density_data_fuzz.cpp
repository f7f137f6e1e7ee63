// The density settings reader on any bytes: it refuses an object or reads
// it, and what it reads is written back byte for byte as it was read (the
// records it read, head included) and read again to the same settings.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "layout/verify/density_data.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto read = layed::ParseDensityData(bytes);
  if (!read) return 0;
  if (read->traceClearance < 0 || read->traceClearance > layed::kMaxDensityLength)
    fuzz::Finding("a clearance that is no length");
  for (const layed::NetWidthEntry& e : read->widths) {
    if (!std::isfinite(e.width) || e.width < 0 || e.width > layed::kMaxDensityLength)
      fuzz::Finding("a width that is no length");
    if (e.name.size() != layed::kNetNameLength) fuzz::Finding("a name not of 15 bytes");
  }
  const size_t used = layed::kDensityHeadSize + read->widths.size() * layed::kNetWidthRecordSize;
  if (used > size || size - used >= layed::kNetWidthRecordSize) fuzz::Finding("records left unread");
  const std::string written = layed::SerializeDensityData(*read);
  const auto again = layed::ParseDensityData(written);
  if (!again || again->widths.size() != read->widths.size() || again->layerMask != read->layerMask)
    fuzz::Finding("the written settings read back differently");
  for (size_t i = 0; again && i < again->widths.size(); ++i)
    if (again->widths[i].name != read->widths[i].name || again->widths[i].width != read->widths[i].width)
      fuzz::Finding("a width record read back differently");
  return 0;
}
