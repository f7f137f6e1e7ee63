// Text metrics of the interface font: a fixed advance per character, so that
// every layout computed from TextWidth and TextHeight is the same everywhere.
#pragma once

#include <cstdint>
#include <string_view>

namespace rt {

// Advance of one character at size 8, in pixels.
int32_t CharAdvance(unsigned char c);
// Width of the widest line and height of all lines, in pixels, at `size`.
int64_t TextWidthPx(std::string_view s, float size);
int64_t TextHeightPx(std::string_view s, float size);

}  // namespace rt
