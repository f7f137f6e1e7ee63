// Text helpers of the output files and the Gerber file reader.
#pragma once

#include <string>
#include <string_view>

namespace layps {

// The text with a blank for every control byte (line ends among them): a
// name from the design written into an output line stays one line.
std::string OneLine(std::string text);
// The text without its first "*".
std::string RemoveFirstStar(std::string_view text);
// Splits at every `separator` into the common field arrays (frame::Split);
// an empty text gives no field.
void SplitFieldsAtSeparator(std::string_view text, char separator);

}  // namespace layps
