// Texts by message number, with the built-in English default when the
// message library has none; the display number formats.
#pragma once

#include <string>
#include <string_view>

namespace frame {

// The library's text for `number` (a decimal text, trailing blanks allowed),
// trimmed and given the default's leading and trailing blanks; the default
// unchanged when there is none.
std::string GetMessageText(std::string_view defaultText, std::string_view number);

struct NumberFormats {
  std::string unitFormat[2];  // inch, millimetre
  std::string angleFormat;
};
NumberFormats& Formats();
void SetNumberFormats();

}  // namespace frame
