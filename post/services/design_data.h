// Design data the output writers and the window share: a component's value
// text, the per-layer pad sizes of a pad stack, the layer spans of buried
// and blind vias, and the check that every value fits the board.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

struct LayoutComponentRecord;
struct PadStackRecord;

namespace layps {

// The value text of the component's first gate that has one; "none" else.
void GetComponentValueText(int32_t component, const LayoutComponentRecord& record, std::string& value);

// The pad-size table, by layer 0..31 and column: 0 shape flag (1 square),
// 1 size (side or diameter), 2 gap; an entry never set is empty. Row 0's
// shape and size columns hold the hole category and diameter unless a pad
// item on layer 0 sets them.
using PadSizeTable = std::array<std::array<std::optional<int32_t>, 3>, 32>;
const PadSizeTable& PadSizes();
void ReadPadStackLayerSizes(int32_t padStackNumber, PadStackRecord& record, int32_t& gap);

// bury 0: every via a through via. Otherwise each via met by a trace spans
// the copper layers its segments reach (outer sides included): the editor's
// burying, whatever the traces' marks.
void SetBuriedViaSpans(int32_t bury);

// The board's range: every coordinate, size, width and gap lies within
// +-220,000,000 units. Inside it the outputs compute without overflow.
inline constexpr int32_t kBoardValueLimit = 220000000;
// The first value of the design beyond the board's range, as
// "<object>: <name> = <value>"; empty when every value fits. Read once by
// each output run before it writes anything.
std::string FindValueBeyondBoard();
// Whether every value fits; otherwise the message naming the value, false.
bool DesignValuesFitTheBoard();

}  // namespace layps
