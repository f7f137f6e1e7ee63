// Strategy files (".RSF"): one line per stored word, " 5" or "-5", each
// ended by CR LF; the strategy's name comes from the file's title.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace layrt {

// The file text of the whole words of a stored object's bytes.
std::string StrategyFileText(std::string_view bytes);
// The words of a file's lines: each line's leading number (blanks skipped,
// "." the decimal point, halves rounded to even; none gives 0). Nothing when
// a number does not fit in 32 bits.
std::optional<std::vector<int32_t>> StrategyFileWords(std::string_view text);
// The strategy name of a file title: up to its first ".", upper case; a
// title without "." is the name whole.
std::string StrategyNameOfTitle(std::string_view title);

}  // namespace layrt
