#include "post/services/paper_colours.h"

#include <cstddef>

#include "platform/kernel.h"

namespace layps {

namespace {

constexpr int32_t kInverted = 128;

// Each of red, green and blue at least this: too pale to see on white.
constexpr int32_t kPaleChannel = 0xE0;

// The 0x00BBGGRR colour a kernel colour code draws in now: a palette
// index, a display element, or (from 128 up) the inverse of one.
int32_t ColourOfCode(int32_t code) {
  if (code < 0) return ColourOfCode(0);
  const int32_t c = code & 255;
  if (c >= kInverted) return ColourOfCode(c - kInverted) ^ 0xFFFFFF;
  std::array<int32_t, 32> palette{};
  std::array<uint8_t, 64> elements{};
  E_MemCopy(palette.data(), E_SysTable(KRN_TABLE_PALETTE), 128);
  E_MemCopy(elements.data(), E_SysTable(KRN_TABLE_ELEMENTS), 64);
  const int32_t index = c < 32 ? c : elements[static_cast<size_t>(c < 64 ? c : c - 64)] & 31;
  return palette[static_cast<size_t>(index)] & 0xFFFFFF;
}

bool NearlyWhite(int32_t rgb) {
  for (int32_t shift : {0, 8, 16})
    if (((rgb >> shift) & 0xFF) < kPaleChannel) return false;
  return true;
}

std::array<uint8_t, 32> LayerColourCodes() {
  std::array<uint8_t, 32> codes{};
  E_MemCopy(codes.data(), E_SysTable(KRN_TABLE_LAYER_COLOURS), 32);
  return codes;
}

}  // namespace

PaperLayerColours::PaperLayerColours() : kept_(LayerColourCodes()) {
  std::array<uint8_t, 32> codes = kept_;
  for (uint8_t& code : codes)
    if (NearlyWhite(ColourOfCode(code))) code = static_cast<uint8_t>(code ^ kInverted);
  E_MemCopy(E_SysTable(KRN_TABLE_LAYER_COLOURS), codes.data(), 32);
}

PaperLayerColours::~PaperLayerColours() { E_MemCopy(E_SysTable(KRN_TABLE_LAYER_COLOURS), kept_.data(), 32); }

}  // namespace layps
