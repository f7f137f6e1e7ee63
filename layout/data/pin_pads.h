// The pads of a placed component's pins on the board, read through the
// kernel's placement transform.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/kernel_records.h"

namespace layed {

// The pad stack of a component pin, with the placement its items are read
// under set; 0 when something cannot be read. `mirrored`: the part lies on
// the solder side.
int32_t PlacePinPadStack(int32_t component, int32_t entry, bool& mirrored);

// The board copper layer of a pad item read under its part's placement: the
// read keeps the package's layer, which a mirrored part shows on 31 - n.
int32_t PadItemBoardLayer(const ItemRecord& item, bool mirrored);

// Whether a pad of the component whose entry `counts` on board copper
// `layer` comes within `reach` of the point (or, given `reachFor`, within
// the reach it gives for each pad item's gap), measured to its items'
// frames (a turned or round pad by its frame, so never less than its
// copper). The placement is reset afterwards.
bool PinPadNear(int32_t component, int32_t x, int32_t y, int32_t reach, int32_t layer,
                const std::function<bool(int32_t entry)>& counts,
                const std::function<int32_t(int32_t itemGap)>& reachFor = {});

}  // namespace layed
