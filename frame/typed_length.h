// A length typed in the display unit, as the dialogs read it.
#pragma once

#include <string_view>

namespace frame {

// The database units the text stands for: a decimal comma reads as a point,
// a trailing unit symbol is ignored, a text without a number is 0.
double ReadLength(std::string_view text);

}  // namespace frame
