// The BMP decoder on any bytes, as a file and as a device-independent
// bitmap: a decoded picture fits a surface and survives its own encoding, and
// a file is measured exactly when it decodes, to its size.
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/runtime/surface/surface.h"
#include "tests/fuzz/fuzz_support.h"

namespace g = rt::gdi;

namespace {

void Check(const std::optional<g::Image>& img) {
  if (!img) return;
  if (img->width < 1 || img->height < 1 || int64_t{img->width} * img->height > g::kMaxSurfacePixels ||
      img->pixels.size() != size_t(img->width) * size_t(img->height))
    fuzz::Finding("a decoded picture has an impossible size");
  const std::optional<g::Image> again = g::DecodeBmp(g::EncodeBmp24(*img));
  if (!again || again->width != img->width || again->height != img->height || again->pixels != img->pixels)
    fuzz::Finding("a decoded picture does not survive its own encoding");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  const std::optional<g::Image> img = g::DecodeBmp(bytes);
  const auto measured = g::MeasureBmp(bytes);
  if (measured.has_value() != img.has_value() || (img && *measured != std::pair{img->width, img->height}))
    fuzz::Finding("a picture's measure differs from its decoding");
  Check(img);
  Check(g::DecodeDib(bytes));
  return 0;
}
