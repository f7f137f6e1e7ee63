/*
 * Cleans and splits text; the functions that change a text work on their own copy.
 */
#include "post/services/text_helpers.h"

#include "frame/text_routines.h"

namespace layps {

std::string OneLine(std::string text) {
  // The cast keeps bytes from 128 up, which a signed char would hold as negative and so below 32.
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = ' ';
  return text;
}

std::string RemoveFirstStar(std::string_view text) {
  std::string s(text);
  if (const size_t star = s.find('*'); star != std::string::npos) s.erase(star, 1);
  return s;
}

void SplitFieldsAtSeparator(std::string_view text, char separator) {
  frame::SplitAtSeparator(text, separator);
}

}  // namespace layps
