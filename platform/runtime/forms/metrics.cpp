/*
 * Measures text with a built-in table of character widths, so no installed font is consulted.
 * Widths are summed per line and the widest line counts, heights come from the number of lines,
 * and both are scaled from size 8 to the wanted size. Only a CR LF pair breaks a line; either
 * character alone adds no width.
 */
#include "platform/runtime/forms/metrics.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace rt {

int32_t CharAdvance(unsigned char c) {
  if (c == '\t') return 8;
  if (c < 32) return 0;
  if (c >= 128) return c == 176 ? 4 : 6;
  static const char* const kByWidth[] = {
      "",                                    // 0
      "",                                    // 1
      "'!,.:;ij|`l",                         // 2
      " \"()-/[\\]fIrt{}",                   // 3
      "*cksvxyzJ^",                          // 4
      "#$+<=>?_~abdeghnopqu0123456789FLTZ",  // 5
      "ABCDEHKNPRSUVXY&",                    // 6
      "GOQw",                                // 7
      "Mm%",                                 // 8
      "W@",                                  // 9
  };
  // strchr would also match the terminating zero, but c is at least 32 here. Characters in no row
  // get 6.
  for (int32_t w = 2; w <= 9; ++w)
    if (std::strchr(kByWidth[w], static_cast<char>(c))) return w;
  return 6;
}

static int64_t Scaled(int64_t units, float size) {
  // Adding 4 before dividing by 8 rounds halves up: 13 units at size 12 are 19.5 and become 20.
  return static_cast<int64_t>(std::floor((static_cast<double>(units) * size + 4) / 8));
}

int64_t TextWidthPx(std::string_view s, float size) {
  int64_t widest = 0, line = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == '\r' && i + 1 < s.size() && s[i + 1] == '\n') {
      widest = std::max(widest, line);
      line = 0;
      ++i;
      continue;
    }
    line += CharAdvance(c);
  }
  widest = std::max(widest, line);
  // Scaled once on the sum, so rounding does not add up per character.
  return Scaled(widest, size);
}

int64_t TextHeightPx(std::string_view s, float size) {
  // Empty text is one line high, and a closing CR LF adds another.
  int64_t lines = 1;
  for (size_t i = 0; i + 1 < s.size(); ++i)
    if (s[i] == '\r' && s[i + 1] == '\n') ++lines;
  return lines * Scaled(13, size);
}

}  // namespace rt
