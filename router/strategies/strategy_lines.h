// A stored strategy as the designer's text lines: a line per command at
// column 1, its parameters after it in five-blank section lines and ten-blank
// sub-lines at fixed places; the lines back to the stored words.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "router/strategies/strategy_record.h"

namespace layrt {

// Each layer's direction (0 none, 1 horizontal, 2 vertical) and whether
// power and signal nets may use it (1 or 0), layers 0..32.
struct StrategyLayers {
  std::array<int32_t, 33> direction{}, power{}, signal{};
};

// The command of a command line (a keyword alone at column 1).
std::optional<int32_t> CommandOfLine(std::string_view line);
std::string CommandKeyword(int32_t code);

// The lines of a record read whole, END last. A version-1 FANOUT shows the
// fixed values it runs with and its block's nets.
std::vector<std::string> StrategyLines(const RouterStrategyRecord& record);

// A command's line with its default parameter lines, as inserted before or
// after a selected command.
std::vector<std::string> NewCommandLines(int32_t code, bool before);

// The layer lines of the layers that have a direction: CL (layer 2), A..Z
// (layers 3..28), SL (layer 29).
std::vector<std::string> LayerLines(const StrategyLayers& layers);
// Reads the layer lines following lines[at] into the layers; the layers
// without a line keep their values. Returns the count of layer lines read.
int32_t ParseLayerLines(const std::vector<std::string>& lines, size_t at, StrategyLayers& layers);

// The layers of the SETUP whose "LAYERS" line is lines[at]: those of its
// layer lines, the others without direction; `current` when it has none.
// Returns the count of its layer lines.
int32_t SetupLayers(const std::vector<std::string>& lines, size_t at, const StrategyLayers& current,
                    StrategyLayers& layers);

// The stored words of the lines, version 2.
std::vector<int32_t> StrategyWordsOfLines(const std::vector<std::string>& lines,
                                          const StrategyLayers& current);

// Number texts of the lines: T without a blank, S with one for 0 and above.
std::string NumberText(double v);
std::string SignedText(double v);
// The number at the start of a text (a text without one gives 0), as is and
// rounded halves to even (saturated to 32 bits).
double LineNumber(std::string_view text);
int32_t LineWhole(std::string_view text);

}  // namespace layrt
