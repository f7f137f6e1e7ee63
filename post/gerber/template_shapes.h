// The small writers of drill templates and their legends: a shape by its
// letter, a tool or patch symbol, and a text in a numbered text size.
#pragma once

#include <cstdint>
#include <string>

namespace layps {

// "L" a line from (x, y) to (a, b); "C" a circle of radius a about (x, y);
// "R" a rectangle outline with corner (x, y), width a and height b (both
// signed); any other letter nothing.
void WriteTemplateShape(int32_t& stop, const std::string& letter, int32_t x, int32_t y, int32_t a, int32_t b,
                        int32_t lineWidth);
// Kind 0 the tool symbol `number`@TO, another kind the patch symbol
// `number`@PT, centred at (x, y); drawn with the template line width so that
// its hairlines find an aperture. A missing symbol is a circle of radius
// size (patch) or size / 2 (tool).
void WriteToolSymbol(int32_t& stop, int32_t kind, int32_t number, int32_t size, int32_t x, int32_t y);
// Stroked text with the sizes and stroke width of text size `n`.
void WriteStyledText(int32_t& stop, int32_t x, int32_t y, const std::string& text, int32_t n,
                     int32_t rotation);

}  // namespace layps
