// Design data the output writers and the window share: a component's value
// text, the per-layer pad sizes of a pad stack, and the layer spans of
// buried and blind vias.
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

// bury 0: every via a through via. Otherwise each via met by a marked trace
// spans the copper layers its segments reach (outer sides included).
void SetBuriedViaSpans(int32_t bury);

}  // namespace layps
