// Text helpers of the Gerber header and the Gerber file reader.
#pragma once

#include <string>
#include <string_view>

namespace layps {

// The text without its first "*".
std::string RemoveFirstStar(std::string_view text);
// Splits at every `separator` into the common field arrays (frame::Split);
// an empty text gives no field.
void SplitFieldsAtSeparator(std::string_view text, char separator);

}  // namespace layps
