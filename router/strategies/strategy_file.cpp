/*
 * Converts a stored strategy between its 32-bit words and a text of one number per line, and
 * derives a strategy name from a file title.
 */
#include "router/strategies/strategy_file.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "platform/runtime/basic/basic.h"
#include "platform/runtime/basic/errors.h"

namespace layrt {

namespace {

// A line's leading number as a word; nothing beyond 32 bits.
std::optional<int32_t> LineWord(std::string_view line) {
  double value = 0;
  try {
    value = rt::Val(line);
  } catch (const rt::BasicError&) {
    return std::nullopt;
  }
  const double rounded = std::nearbyint(value);  // halves to even
  // The test is negated so that NaN fails it too; converting NaN or an out-of-range value to
  // int32_t would be undefined.
  if (!(rounded >= std::numeric_limits<int32_t>::min() && rounded <= std::numeric_limits<int32_t>::max()))
    return std::nullopt;
  return static_cast<int32_t>(rounded);
}

}  // namespace

std::string StrategyFileText(std::string_view bytes) {
  std::string text;
  // One to three bytes left over at the end are ignored.
  for (size_t at = 0; at + 4 <= bytes.size(); at += 4) {
    int32_t word = 0;
    std::memcpy(&word, bytes.data() + at, 4);
    if (word >= 0) text += ' ';
    text += std::to_string(word);
    text += "\r\n";
  }
  return text;
}

std::optional<std::vector<int32_t>> StrategyFileWords(std::string_view text) {
  std::vector<int32_t> words;
  while (!text.empty()) {
    // CR, LF or the pair ends a line. "5\r\n" gives the single word 5, while "5\r\n\r\n" gives 5
    // and 0, as the empty second line has no number.
    size_t end = text.find_first_of("\r\n");
    const std::string_view line = text.substr(0, end);
    if (end != std::string_view::npos && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')
      ++end;
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    const std::optional<int32_t> word = LineWord(line);
    if (!word) return std::nullopt;
    words.push_back(*word);
  }
  return words;
}

std::string StrategyNameOfTitle(std::string_view title) {
  return rt::UCase(std::string(title.substr(0, title.find('.'))));
}

}  // namespace layrt
